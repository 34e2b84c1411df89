/*
 * Carries calls between the game and the phone's Java code in both directions. Outgoing operations
 * pack their arguments to match a JNI signature and go to whichever bridge is current. Incoming
 * callbacks are unpacked by small lambdas; they either fill the static login-button and package
 * fields or go on to the login scene, the battle scene or the dialog, and are dropped when that
 * target is absent. The service list must be loaded before the SDK is initialised, and the natives
 * must be registered on the bridge in use before Java can report back.
 */
#include "app/ZVDeviceSDKCom.h"

#include "app/ClientProcessor.h"
#include "app/LoginMainScene.h"
#include "app/ZVShellLinks.h"
#include "app/zv_texts.h"
#include "data/ServiceListTableManager.h"
#include "engine/core/Director.h"
#include "engine/platform/JavaBridge.h"
#include "player/PlayerDataBase.h"
#include "zv_build_settings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using zvengine::JavaArgs;
using zvengine::JavaBridge;
using zvengine::JavaValue;

namespace {

// Not owned: only the pointer is kept, so a bridge set here must outlive its use.
JavaBridge* s_bridge = nullptr;

// JNI signature of a static method taking three strings and returning nothing; the share calls and
// Rechange use it.
const char* const kStr3 = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

// Looks the bridge up anew on each call, so a SetBridge takes effect from the next call. The
// arguments must match the signature in number, order and type.
JavaValue Call(const char* name, const char* signature, JavaArgs args = {})
{
    return ZVDeviceSDKCom::Bridge()->callStatic(ZVDeviceSDKCom::kJavaClass, name, signature, args);
}

// A channel login: the variant with the server index, else the one without.
void ChannelLogin(const char* name, int serverIndex)
{
    JavaBridge* bridge = ZVDeviceSDKCom::Bridge();
    // The lookup shows whether the Java class has the (I)V variant. Without it the index is
    // dropped and the login goes out with no argument.
    zvengine::JavaMethod withIndex = bridge->findStaticMethod(ZVDeviceSDKCom::kJavaClass, name, "(I)V");
    if (withIndex.found()) {
        bridge->callStatic(withIndex, {int32_t(serverIndex)});
        return;
    }
    Call(name, "()V");
}

// A service-list value cut to the bridge's 64-character buffers.
std::string Entry(const char* name, std::string Table_ServiceList::*column = &Table_ServiceList::m_szAddr)
{
    // A name without a row gives an empty string, which the atoi calls in InitSDK then read as 0.
    // A value of 70 characters comes back as its first 64.
    const Table_ServiceList* row = ServiceListTableManager::GetInstance()->GetDataByName(name);
    if (!row)
        return {};
    return (row->*column).substr(0, ZVDeviceSDKCom::kIdLength);
}

// A value that holds no string, such as the result of a void method, becomes an empty string
// instead of throwing as std::get would.
std::string Text(const JavaValue& v)
{
    const std::string* s = std::get_if<std::string>(&v);
    return s ? *s : std::string();
}

// The integer counterpart of Text: any other held type reads as 0.
int Int(const JavaValue& v)
{
    const int32_t* i = std::get_if<int32_t>(&v);
    return i ? *i : 0;
}

// Null when no scene runs or another scene is in front, which is how late login callbacks get
// ignored.
LoginMainScene* RunningLogin()
{
    return dynamic_cast<LoginMainScene*>(zvengine::Director::Instance()->getRunningScene());
}

// True also means that clients.battle is not null, so callers may dereference it right after this
// check.
bool HasBattleScene()
{
    ZVBattleFeildSceneLink* battle = ZVShell().clients.battle;
    return battle && battle->HasBattleScene();
}

// Holds no state and only forwards to the static operations, so Link can hand out one shared
// instance for the whole run.
class BridgeLink final : public ZVDeviceSDKLink {
public:
    void NotifyZone(const char* zoneId, const char* zoneName, const char* roleId, const char* roleName) override
    {
        ZVDeviceSDKCom::NotifyZone(zoneId, zoneName, roleId, roleName);
    }
    void CreateRole(const char* roleId, const char* roleName) override
    {
        ZVDeviceSDKCom::CreateRole(roleId, roleName);
    }
    void Logout() override { ZVDeviceSDKCom::Logout(); }
    void doRestratApplication() override { ZVDeviceSDKCom::doRestratApplication(); }
};

} // namespace

void ZVDeviceSDKCom::SetBridge(JavaBridge* bridge)
{
    s_bridge = bridge;
}

JavaBridge* ZVDeviceSDKCom::Bridge()
{
    return s_bridge ? s_bridge : JavaBridge::Instance();
}

ZVDeviceSDKLink* ZVDeviceSDKCom::Link()
{
    static BridgeLink link;
    return &link;
}

// The chosen bridge stays in place. Clearing isInit lets InitSDK run again.
void ZVDeviceSDKCom::Reset()
{
    std::memset(isLoginOpen, 0, sizeof isLoginOpen);
    std::memset(_packageName, 0, sizeof _packageName);
    isAntiAddiction = false;
    isInit = false;
    szCurScenePtc.clear();
}

// Registers on the bridge that is current now; after a later SetBridge the new bridge needs its
// own registration.
void ZVDeviceSDKCom::RegisterNatives()
{
    namespace jn = zvengine::javanative;
    JavaBridge* bridge = Bridge();
    // The strings made by Text live until the handler call ends, so the char pointers are valid
    // only during it and a handler must copy what it keeps.
    bridge->registerNative(jn::kOnLogin, jn::kOnLoginSig, [](const JavaArgs& a) {
        onLogin(Text(a[0]).c_str(), Text(a[1]).c_str(), Text(a[2]).c_str(), Int(a[3]), Int(a[4]));
    });
    bridge->registerNative(jn::kOnVerifyLogin, jn::kOnVerifyLoginSig, [](const JavaArgs& a) {
        onVerifyLogin(Text(a[0]).c_str(), Int(a[1]), Text(a[2]).c_str(), Int(a[3]));
    });
    bridge->registerNative(jn::kOnGuangGaoBack, jn::kOnGuangGaoBackSig,
                           [](const JavaArgs& a) { onGuangGaoBack(Int(a[0]), Int(a[1])); });
    bridge->registerNative(jn::kOnUpdateGame, jn::kOnUpdateGameSig, [](const JavaArgs&) { onUpdateGame(); });
    bridge->registerNative(jn::kGetPlatformInfo, jn::kGetPlatformInfoSig, [](const JavaArgs& a) {
        // An argument that is no byte array is passed on as null with length 0, which hides every
        // login button.
        const auto* bytes = std::get_if<std::vector<uint8_t>>(&a[0]);
        GetPlatformInfo(bytes ? bytes->data() : nullptr, bytes ? bytes->size() : 0, Text(a[1]).c_str());
    });
    bridge->registerNative(jn::kSaveSoVersionOk, jn::kSaveSoVersionOkSig,
                           [](const JavaArgs&) { saveApplicationSOVersionOK(); });
}

void ZVDeviceSDKCom::InitSDK()
{
    if (isInit)
        return;
    // Set before the Java call, so Init is sent once per run however often this is called.
    isInit = true;
    // The entry is read as a number: "1" turns the flag on, while "0", a missing row or a word
    // such as "true" leaves it off.
    isAntiAddiction = std::atoi(Entry("AntiAddiction").c_str()) != 0;
    // The order of these names is the order of the first eight string parameters of Init; moving
    // one would hand Java the wrong value without any error.
    static const char* const kIds[] = {"pavoAppId", "pavoAppKey", "daxAppId", "daxAppKey",
                                       "KeltoId",   "KeltoKey",   "HovenId",  "HovenKey"};
    JavaArgs args;
    for (const char* name : kIds)
        args.emplace_back(Entry(name));
    // The bool must stay a bool here to match the Z in the signature, just as the port below is
    // cast to int32_t to match the I.
    args.emplace_back(isAntiAddiction);
    args.emplace_back(Entry("verifyServer"));
    // The port comes from the same row as the server address but is stored as text in another
    // column, hence the second argument to Entry and the conversion.
    args.emplace_back(int32_t(std::atoi(Entry("verifyServer", &Table_ServiceList::m_szPort).c_str())));
    Call("Init",
         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;"
         "Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;ZLjava/lang/String;I)V",
         std::move(args));
}

void ZVDeviceSDKCom::PavoLogin(int i) { ChannelLogin("PavoLogin", i); }
void ZVDeviceSDKCom::DaxLogin(int i) { ChannelLogin("DaxLogin", i); }
void ZVDeviceSDKCom::MibLogin(int i) { ChannelLogin("MibLogin", i); }
void ZVDeviceSDKCom::KeltoLogin(int i) { ChannelLogin("KeltoLogin", i); }
void ZVDeviceSDKCom::HovenLogin(int i) { ChannelLogin("HovenLogin", i); }
void ZVDeviceSDKCom::LumoLogin(int i) { ChannelLogin("LumoLogin", i); }
void ZVDeviceSDKCom::QuorLogin(int i) { ChannelLogin("QuorLogin", i); }

void ZVDeviceSDKCom::CreateRole(const char* roleId, const char* roleName)
{
    Call("CreateRole", "(Ljava/lang/String;Ljava/lang/String;)V", {std::string(roleId), std::string(roleName)});
}

void ZVDeviceSDKCom::NotifyZone(const char* zoneId, const char* zoneName, const char* roleId, const char* roleName)
{
    Call("NotifyZone", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
         {std::string(zoneId), std::string(zoneName), std::string(roleId), std::string(roleName)});
}

// Wipes the login part of the settings and saves them, then clears the login state held in memory,
// and tells the Java side last, when nothing of the old login is left here.
void ZVDeviceSDKCom::Logout()
{
    SettingData& s = PlayerDataBase::m_settingdata;
    auto* bytes = reinterpret_cast<uint8_t*>(&s);
    std::memset(bytes + offsetof(SettingData, nLoginType), 0, 101);
    std::memset(bytes + offsetof(SettingData, szHeadIcon), 0, sizeof s.szHeadIcon);
    // Comes after the wipes, so the settings are saved with channel 1 whatever the wipes cleared.
    s.nChannel = 1;
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    store->SaveSetting();
    store->m_login_done = 0;
    ClientProcessor::GetInstance()->ClearVerifyInfo();
    ClientProcessor::GetInstance()->ClearUserInfo();
    Call("Logout", "()V");
}

// Like the other share calls, sends szCurScenePtc as its third string, with whatever it holds at
// the time of the call.
void ZVDeviceSDKCom::DaxShare(const char* title, const char* text)
{
    Call("DaxShare", kStr3, {std::string(title), std::string(text), szCurScenePtc});
}
void ZVDeviceSDKCom::PavoShare(const char* title, const char* text)
{
    Call("PavoShare", kStr3, {std::string(title), std::string(text), szCurScenePtc});
}
void ZVDeviceSDKCom::PavoFeedShare(const char* title, const char* text)
{
    Call("PavoFeedShare", kStr3, {std::string(title), std::string(text), szCurScenePtc});
}
void ZVDeviceSDKCom::DaxFeedShare(const char* title, const char* text)
{
    Call("DaxFeedShare", kStr3, {std::string(title), std::string(text), szCurScenePtc});
}

// The numbers travel as decimal text because the Java method takes three strings: 5 is sent as
// "5".
void ZVDeviceSDKCom::Rechange(int a, int b, int c)
{
    Call("c2j_recharge", kStr3, {std::to_string(a), std::to_string(b), std::to_string(c)});
}

void ZVDeviceSDKCom::doGuangGao(int a, int b, int c)
{
    Call("doGuangGao", "(III)V", {int32_t(a), int32_t(b), int32_t(c)});
}

void ZVDeviceSDKCom::select_landscape_protrait(int orientation)
{
    Call("select_landscape_protrait", "(I)V", {int32_t(orientation)});
}

// Empty when the Java call gives back no string.
std::string ZVDeviceSDKCom::getLocalMacAddress()
{
    return Text(Call("getLocalMacAddress", "()Ljava/lang/String;"));
}

void ZVDeviceSDKCom::saveApplicationSOVersion(int version)
{
    Call("saveApplicationSOVersion", "(Ljava/lang/String;)V", {std::to_string(version)});
}

void ZVDeviceSDKCom::doRestratApplication()
{
    Call("doRestratApplication", "()V");
}

// Overwrites all ten entries and leaves the package name alone; the overload with arguments
// replaces this layout with the one Java reports.
void ZVDeviceSDKCom::GetPlatformInfo()
{
    static const uint8_t kDefault[kLoginButtons] = {0, 0, 2, 3, 5, 0, 1, 4, 0, 0};
    std::memcpy(isLoginOpen, kDefault, sizeof isLoginOpen);
}

void ZVDeviceSDKCom::openURL(const std::string& url)
{
    // The desktop has no browser hand-off; the address is only shown.
    std::fprintf(stderr, "open URL: %s\n", url.c_str());
}

// Does nothing unless the login scene is running, so a platform login that finishes after the
// scene has changed has no effect.
void ZVDeviceSDKCom::onLogin(const char* account, const char* nickname, const char* head, int channelValue,
                             int loginType)
{
    if (LoginMainScene* login = RunningLogin())
        login->doLogin(account, ZV_LOGIN_PASSWORD, nickname, head, channelValue, zv_login_type(loginType));
}

void ZVDeviceSDKCom::onVerifyLogin(const char* code, int serverIndex, const char* host, int port)
{
    if (LoginMainScene* login = RunningLogin())
        login->doVerifyLogin(code, serverIndex, host, port);
}

// Only kind 1 is handled. The value reaches the mail box only while the battle scene shows its
// city screen; at other times it is dropped.
void ZVDeviceSDKCom::onGuangGaoBack(int kind, int value)
{
    if (kind != 1 || !HasBattleScene())
        return;
    if (ZVCitySceneLink* city = ZVShell().clients.battle->GetCityScene())
        city->SetPendingAdvert(value);
}

// The request goes out through the battle scene, so a report that arrives in any other scene is
// not sent or kept for later.
void ZVDeviceSDKCom::onUpdateGame()
{
    if (HasBattleScene())
        ZVShell().clients.battle->sendUpdateGame();
}

void ZVDeviceSDKCom::GetPlatformInfo(const uint8_t* layout, size_t length, const char* packageName)
{
    // The Java array may be shorter than the ten buttons: the rest are hidden.
    std::memset(isLoginOpen, 0, sizeof isLoginOpen);
    // The smaller length wins: 6 bytes fill entries 0 to 5 and leave 6 to 9 at zero, while 12
    // bytes are cut to ten.
    if (layout)
        std::memcpy(isLoginOpen, layout, std::min(length, sizeof isLoginOpen));
    // Clearing first and copying at most 127 characters keeps the last byte zero, so the name is
    // terminated even when it is cut.
    std::memset(_packageName, 0, sizeof _packageName);
    if (packageName)
        std::strncpy(_packageName, packageName, sizeof _packageName - 1);
}

void ZVDeviceSDKCom::saveApplicationSOVersionOK()
{
    ZVDialogBoxLink* dialog = ZVShell().clients.dialog;
    if (!dialog)
        return;
    // Kind 1 gives a single button, so the player is offered only the restart. The lambda captures
    // nothing and ignores its argument, which is why the user data can be null.
    dialog->init_data_cpp11(ZVBaseText(8).c_str(), [](void*) { doRestratApplication(); }, 1, 24, nullptr);
}
