// The platform bridge through the recording Java side: every method with
// its signature and arguments, the login fallback, the one-time SDK start,
// the logout, and the native entry points reaching the scenes.

#include "shell_fixture.h"
#include "app/LoginMainScene.h"
#include "data/BaseChatTableManager.h"
#include "data/ServiceListTableManager.h"
#include "support/zv_table_fixture.h"

#include <gmock/gmock.h>

namespace {

using namespace apptest;
using zvengine::JavaArgs;
using zvengine::JavaValue;

// Exercises ZVDeviceSDKCom in both directions over a bridge that records calls instead of running
// Java. Outgoing calls need the method declared on the bridge first, by name and signature; the
// test then calls the static function and reads the record back. Incoming calls go through
// callNative to the registered entry points, and their effects are read from the recording
// screens, static fields and the data store. Much of that state is static or in singletons, so
// each case first sets the values it checks.
const char* const kInitSig = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;"
                             "Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;"
                             "ZLjava/lang/String;I)V";
// Shared by the four share calls and by c2j_recharge, whose numbers therefore travel as text:
// Rechange(1, 12, 60) arrives as "1", "12", "60".
const char* const kStr3 = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

class BridgeTest : public ShellTest {
protected:
    // Makes one Java method exist for the bridge. Without an answer the call is just recorded; a
    // method whose result the caller uses needs one, as getLocalMacAddress does.
    void Declare(const char* name, const char* sig, zvengine::RecordingJavaBridge::Answer answer = {})
    {
        bridge.addMethod(ZVDeviceSDKCom::kJavaClass, name, sig, std::move(answer));
    }
    // Fails the test unless the method was called exactly once, but still returns a record: an
    // empty one for no call, the first one for several. The result refers to the member last, so
    // the next Only overwrites what an earlier reference shows.
    const zvengine::RecordingJavaBridge::Call& Only(const char* name)
    {
        static zvengine::RecordingJavaBridge::Call none;
        auto calls = bridge.callsOf(name);
        EXPECT_EQ(calls.size(), 1u) << name;
        last = calls.empty() ? none : calls.front();
        return last;
    }
    // Keeps the record alive after Only returns; a reference into its local list of calls would
    // dangle.
    zvengine::RecordingJavaBridge::Call last;
};

TEST_F(BridgeTest, EveryJavaMethodIsCalledWithItsSignatureAndArguments)
{
    // The call runs twice per case, first with the method missing and then with it declared. The
    // args are what the Java side must receive, types included: an int32_t does not match the same
    // number as text.
    struct Case {
        const char* name;
        const char* sig;
        std::function<void()> call;
        JavaArgs args;
    };
    // The share functions take only two texts; this path is the third argument expected from each
    // of them, so it must be set before the cases run.
    ZVDeviceSDKCom::szCurScenePtc = "/w/capture.png";
    const Case cases[] = {
        {"CreateRole", "(Ljava/lang/String;Ljava/lang/String;)V", [] { ZVDeviceSDKCom::CreateRole("77", "Tanker"); },
         {std::string("77"), std::string("Tanker")}},
        {"NotifyZone", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
         [] { ZVDeviceSDKCom::NotifyZone("3", "Local", "77", "Tanker"); },
         {std::string("3"), std::string("Local"), std::string("77"), std::string("Tanker")}},
        {"DaxShare", kStr3, [] { ZVDeviceSDKCom::DaxShare("", ""); },
         {std::string(), std::string(), std::string("/w/capture.png")}},
        {"PavoShare", kStr3, [] { ZVDeviceSDKCom::PavoShare("t", "x"); },
         {std::string("t"), std::string("x"), std::string("/w/capture.png")}},
        {"PavoFeedShare", kStr3, [] { ZVDeviceSDKCom::PavoFeedShare("", ""); },
         {std::string(), std::string(), std::string("/w/capture.png")}},
        {"DaxFeedShare", kStr3, [] { ZVDeviceSDKCom::DaxFeedShare("", ""); },
         {std::string(), std::string(), std::string("/w/capture.png")}},
        {"c2j_recharge", kStr3, [] { ZVDeviceSDKCom::Rechange(1, 12, 60); },
         {std::string("1"), std::string("12"), std::string("60")}},
        {"doGuangGao", "(III)V", [] { ZVDeviceSDKCom::doGuangGao(1, 4, 2); }, {int32_t(1), int32_t(4), int32_t(2)}},
        {"select_landscape_protrait", "(I)V", [] { ZVDeviceSDKCom::select_landscape_protrait(2); }, {int32_t(2)}},
        {"saveApplicationSOVersion", "(Ljava/lang/String;)V", [] { ZVDeviceSDKCom::saveApplicationSOVersion(10037); },
         {std::string("10037")}},
        {"doRestratApplication", "()V", [] { ZVDeviceSDKCom::doRestratApplication(); }, {}},
        {"PavoLogin", "(I)V", [] { ZVDeviceSDKCom::PavoLogin(3); }, {int32_t(3)}},
        {"DaxLogin", "(I)V", [] { ZVDeviceSDKCom::DaxLogin(3); }, {int32_t(3)}},
        {"MibLogin", "(I)V", [] { ZVDeviceSDKCom::MibLogin(3); }, {int32_t(3)}},
        {"KeltoLogin", "(I)V", [] { ZVDeviceSDKCom::KeltoLogin(3); }, {int32_t(3)}},
        {"HovenLogin", "(I)V", [] { ZVDeviceSDKCom::HovenLogin(3); }, {int32_t(3)}},
        {"LumoLogin", "(I)V", [] { ZVDeviceSDKCom::LumoLogin(3); }, {int32_t(3)}},
        {"QuorLogin", "(I)V", [] { ZVDeviceSDKCom::QuorLogin(3); }, {int32_t(3)}},
    };
    // Each name stands in the table once, so no earlier case has declared the method that the
    // first call must find missing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bridge.clear();
        c.call(); // a missing method does nothing
        EXPECT_TRUE(bridge.calls().empty());
        Declare(c.name, c.sig);
        c.call();
        // The silent first call left no record, so exactly one call here proves that the second
        // one got through.
        const auto& call = Only(c.name);
        EXPECT_EQ(call.className, ZVDeviceSDKCom::kJavaClass);
        EXPECT_EQ(call.signature, c.sig);
        EXPECT_EQ(call.args, c.args);
    }
    // The only call here with a result: the answer's text comes back to the caller, and once the
    // method is removed the same call gives an empty string.
    Declare("getLocalMacAddress", "()Ljava/lang/String;", [](const JavaArgs&) { return JavaValue(std::string("aa:bb")); });
    EXPECT_EQ(ZVDeviceSDKCom::getLocalMacAddress(), "aa:bb");
    bridge.removeMethod(ZVDeviceSDKCom::kJavaClass, "getLocalMacAddress", "()Ljava/lang/String;");
    EXPECT_EQ(ZVDeviceSDKCom::getLocalMacAddress(), "");
}

TEST_F(BridgeTest, AChannelLoginWithoutTheIndexVariantTakesThePlainOne)
{
    // Only the variant without arguments exists, so the index 5 has nowhere to go; the recorded
    // signature shows which variant was taken.
    Declare("KeltoLogin", "()V");
    ZVDeviceSDKCom::KeltoLogin(5);
    EXPECT_EQ(Only("KeltoLogin").signature, "()V");
}

TEST_F(BridgeTest, InitSdkPassesTheServiceListOnceAProcess)
{
    ServiceListTableManager::ReleaseInstance();
    using zvtest::Row;
    const int last = ServiceListTableManager::kHighestColumn;
    // Column 1 holds the key, column 2 its value, and verifyServer has its port in column 3. The
    // 80-character id is longer than what is passed on, and the keys left out show what a missing
    // entry gives.
    ASSERT_TRUE(zvtest::LoadTableRows<ServiceListTableManager>({
        Row(1, last, {{1, "AntiAddiction"}, {2, "1"}}),
        Row(2, last, {{1, "pavoAppId"}, {2, std::string(80, 'p')}}),
        Row(3, last, {{1, "daxAppKey"}, {2, "dk"}}),
        Row(4, last, {{1, "HovenKey"}, {2, "hk"}}),
        Row(5, last, {{1, "verifyServer"}, {2, "127.0.0.1"}, {3, "28201"}}),
    }));
    Declare("Init", kInitSig);
    ZVDeviceSDKCom::InitSDK();
    // The second start must leave no trace: Only would fail on two records.
    ZVDeviceSDKCom::InitSDK();
    const auto& call = Only("Init");
    // The order follows kInitSig: eight strings, the flag, the server and its port. The id of 80
    // characters is cut to 64, absent keys become empty strings, and the port text "28201" arrives
    // as a number.
    const JavaArgs expected = {std::string(64, 'p'), std::string(), std::string(), std::string("dk"),
                               std::string(),        std::string(), std::string(), std::string("hk"),
                               true,                 std::string("127.0.0.1"), int32_t(28201)};
    EXPECT_EQ(call.args, expected);
    EXPECT_TRUE(ZVDeviceSDKCom::isAntiAddiction);
    ServiceListTableManager::ReleaseInstance();
}

TEST_F(BridgeTest, LogoutForgetsTheSavedLoginAndReportsTheZoneAgain)
{
    // A reference to the static settings, so the checks below see what Logout itself wrote. Each
    // field starts with a value that differs from the one expected afterwards, except bShowHpBar,
    // which must survive.
    SettingData& s = PlayerDataBase::m_settingdata;
    s.nLoginType = 3;
    std::strcpy(s.szAccount, "acc");
    std::strcpy(s.szNickName, "nick");
    std::strcpy(s.szHeadIcon, "token");
    s.nChannel = 9;
    s.bShowHpBar = 1;
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    store->m_login_done = 1;
    // Gives the client an account of its own, so the empty account checked below can only come
    // from the logout.
    ClientProcessor::GetInstance()->SetConnectInfo("acc", "123456", "nick", "", 1, zv_login_type(3));
    // An undeclared method would be skipped without a record, and the last check would fail.
    Declare("Logout", "()V");
    ZVDeviceSDKCom::Logout();
    EXPECT_EQ(s.nLoginType, 0);
    EXPECT_STREQ(s.szAccount, "");
    EXPECT_STREQ(s.szNickName, "");
    EXPECT_STREQ(s.szHeadIcon, "");
    EXPECT_EQ(s.nChannel, 1);
    EXPECT_EQ(s.bShowHpBar, 1) << "what follows the login stays";
    EXPECT_EQ(store->m_login_done, 0);
    EXPECT_STREQ(ClientProcessor::GetInstance()->GetAccount(), "");
    Only("Logout");
}

TEST_F(BridgeTest, NativeEntryPointsReachTheScenes)
{
    namespace jn = zvengine::javanative;
    // Has to come before any callNative, which reaches the entry points registered here.
    ZVDeviceSDKCom::RegisterNatives();

    // The layout array: its real length, at most ten bytes, the rest zeroed.
    std::memset(ZVDeviceSDKCom::isLoginOpen, 9, sizeof ZVDeviceSDKCom::isLoginOpen);
    EXPECT_TRUE(bridge.callNative(jn::kGetPlatformInfo, {std::vector<uint8_t>{1, 0, 2}, std::string("org.x")}));
    EXPECT_THAT(ZVDeviceSDKCom::isLoginOpen, testing::ElementsAre(1, 0, 2, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_STREQ(ZVDeviceSDKCom::_packageName, "org.x");
    EXPECT_TRUE(bridge.callNative(jn::kGetPlatformInfo,
                                  {std::vector<uint8_t>(14, 4), std::string(200, 'n')}));
    EXPECT_THAT(ZVDeviceSDKCom::isLoginOpen, testing::Each(4));
    // The 200 characters are cut to 127, and the text is still terminated.
    EXPECT_EQ(std::strlen(ZVDeviceSDKCom::_packageName), 127u);

    // Adverts and updates only with a battle scene (and, for adverts, kind 1
    // and a city screen).
    bridge.callNative(jn::kOnGuangGaoBack, {int32_t(1), int32_t(5)});
    bridge.callNative(jn::kOnUpdateGame, {});
    EXPECT_EQ(screens.Count("city.SetPendingAdvert"), 0);
    EXPECT_EQ(screens.Count("battle.sendUpdateGame"), 0);
    screens.hasBattleScene = true;
    screens.hasCity = true;
    // Both screens are present now, so the kind 0 alone keeps this advert from the city.
    bridge.callNative(jn::kOnGuangGaoBack, {int32_t(0), int32_t(5)});
    EXPECT_EQ(screens.Count("city.SetPendingAdvert"), 0);
    bridge.callNative(jn::kOnGuangGaoBack, {int32_t(1), int32_t(5)});
    bridge.callNative(jn::kOnUpdateGame, {});
    EXPECT_TRUE(screens.Has("city.SetPendingAdvert 5"));
    EXPECT_TRUE(screens.Has("battle.sendUpdateGame"));

    // The saved library: a dialog of base text 8 whose button restarts.
    BaseChatTableManager::ReleaseInstance();
    ASSERT_TRUE(zvtest::LoadTableRows<BaseChatTableManager>({zvtest::Row(8, 1, {{1, "restart now"}})}));
    // Declared before the callback, so that a restart made too early, without the button, would be
    // recorded and caught.
    Declare("doRestratApplication", "()V");
    bridge.callNative(jn::kSaveSoVersionOk, {});
    ASSERT_EQ(screens.dialogs.size(), 1u);
    EXPECT_EQ(screens.dialogs.back().text, "restart now");
    EXPECT_TRUE(bridge.callsOf("doRestratApplication").empty());
    // Only the button may restart: there was no call before the press and there is exactly one
    // after it.
    screens.Press(1);
    Only("doRestratApplication");
    BaseChatTableManager::ReleaseInstance();

    // Logins only while the login scene runs.
    bridge.callNative(jn::kOnLogin, {std::string("a"), std::string("n"), std::string("h"), int32_t(1), int32_t(3)});
    bridge.callNative(jn::kOnVerifyLogin, {std::string("code"), int32_t(4), std::string("127.0.0.1"), int32_t(1)});
    // The server number is the trace checked for both logins; still 0, it shows that neither of
    // them set one.
    EXPECT_EQ(PlayerDataBase::CreateSingleInstance()->m_server_no, 0);
}

} // namespace
