#pragma once

#include "engine/platform/JavaBridge.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace zvengine {

class MainQueue;

// The Java side of a phone without channel SDKs, for the desktop game: it
// has every static method the game calls, logs each call, and answers where
// such a phone would: the guest login ("MibLogin") reports a login with the
// device account, a saved library version is confirmed, the MAC address is
// the fixed text phones give apps without the permission. Channel logins,
// sharing, payment and adverts have no SDK behind them and never answer.
// Answers arrive on the main thread through MainQueue, as the Java side
// calls the game on the engine's thread.
class DesktopJavaBridge : public JavaBridge {
public:
    static constexpr const char* kBridgeClass = "org/zuva/tanks/ZVDeviceBridge";

    struct Options {
        std::string className = kBridgeClass;
        std::string account = "desktop-guest";
        int channelValue = 1;
        int guestLoginType = 1;
        std::string packageName = "org.zuva.tanks.desktop";
        std::string macAddress = "02:00:00:00:00:00";
        // Login-button layout: no channel SDK, so no channel button shows.
        std::array<uint8_t, 10> loginLayout{};
        // What a restart request does; the desktop only logs it by default.
        std::function<void()> restart;
        FILE* log = stderr;
        MainQueue* queue = nullptr; // MainQueue::Instance() when null
    };

    DesktopJavaBridge();
    explicit DesktopJavaBridge(Options options);

    // The Java side's start-up report of its login layout and package name.
    void start();

protected:
    bool hasStaticMethod(const std::string& className, const std::string& name,
                         const std::string& signature) override;
    JavaValue invokeStatic(const JavaMethod& method, const JavaArgs& args) override;

private:
    void Post(const char* native, JavaArgs args);
    void Log(const JavaMethod& method, const JavaArgs& args) const;

    Options m_Options;
    // Answers still queued when the bridge goes are dropped.
    std::shared_ptr<int> m_Alive = std::make_shared<int>(0);
};

} // namespace zvengine
