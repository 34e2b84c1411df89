#pragma once

#include "app/ZVDeviceSDKLink.h"

#include <cstdint>
#include <string>

namespace zvengine {
class JavaBridge;
}

// The native half of the bridge to the app's Java side: static operations
// that call the Java bridge class's static methods, and the native entry
// points through which the Java side reports back (RegisterNatives).
class ZVDeviceSDKCom {
public:
    static constexpr const char* kJavaClass = "org/zuva/tanks/ZVDeviceBridge";
    static constexpr int kLoginButtons = 10;
    static constexpr int kIdLength = 64;

    static inline uint8_t isLoginOpen[kLoginButtons] = {};
    static inline char _packageName[128] = {};
    static inline bool isAntiAddiction = false;
    static inline bool isInit = false;
    static inline std::string szCurScenePtc;

    // The bridge the calls go through (null: the engine's installed one).
    static void SetBridge(zvengine::JavaBridge* bridge);
    static zvengine::JavaBridge* Bridge();
    // Registers the native entry points on the bridge.
    static void RegisterNatives();
    // Forgets the state of a run (tests).
    static void Reset();

    static void InitSDK();
    static void PavoLogin(int serverIndex);
    static void DaxLogin(int serverIndex);
    static void MibLogin(int serverIndex);
    static void KeltoLogin(int serverIndex);
    static void HovenLogin(int serverIndex);
    static void LumoLogin(int serverIndex);
    static void QuorLogin(int serverIndex);
    static void CreateRole(const char* roleId, const char* roleName);
    static void NotifyZone(const char* zoneId, const char* zoneName, const char* roleId, const char* roleName);
    static void Logout();
    static void DaxShare(const char* title, const char* text);
    static void PavoShare(const char* title, const char* text);
    static void PavoFeedShare(const char* title, const char* text);
    static void DaxFeedShare(const char* title, const char* text);
    static void Rechange(int a, int b, int c);
    static void doGuangGao(int a, int b, int c);
    static void select_landscape_protrait(int orientation);
    static std::string getLocalMacAddress();
    static void saveApplicationSOVersion(int version);
    static void doRestratApplication();
    // The default login-button layout.
    static void GetPlatformInfo();
    static void openURL(const std::string& url);

    // Native entry points (the Java side calls them on the engine's thread).
    static void onLogin(const char* account, const char* nickname, const char* head, int channelValue,
                        int loginType);
    static void onVerifyLogin(const char* code, int serverIndex, const char* host, int port);
    static void onGuangGaoBack(int kind, int value);
    static void onUpdateGame();
    static void GetPlatformInfo(const uint8_t* layout, size_t length, const char* packageName);
    static void saveApplicationSOVersionOK();

    // The bridge as the account-server client calls it.
    static ZVDeviceSDKLink* Link();
};
