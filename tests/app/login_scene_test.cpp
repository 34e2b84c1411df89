// The login scene: what it shows at start, the channel row, the server list,
// the privacy consent, logins with their time-out and connect failure, the
// automatic login, the start button and the way into the battle scene
// against the local account server.

#include "login_fixture.h"
#include "support/zv_table_fixture.h"
#include "tools/account-server/zv_account_server.h"
#include "zv_build_settings.h"

#include <gmock/gmock.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

using namespace apptest;
using namespace zvengine;

// A TCP listener on loopback that accepts and never answers, or (closed)
// a port where nothing listens.
class SilentPeer {
public:
    // The port is left at zero, so the kernel picks a free one and tests do not fight over a fixed
    // number. No accept call is needed: the kernel completes the handshake for connections waiting
    // in the backlog, so a client sees itself connected and then hears nothing.
    SilentPeer()
    {
        m_Fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_Fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_Fd, 4);
        // bind does not write the chosen port back into the structure; getsockname is what fetches
        // it.
        socklen_t len = sizeof a;
        ::getsockname(m_Fd, reinterpret_cast<sockaddr*>(&a), &len);
        m_Port = ntohs(a.sin_port);
    }
    ~SilentPeer() { Close(); }
    // The descriptor is set to -1, so the destructor may call this again after a test has closed
    // the peer early. m_Port keeps its value, which gives a test the number of a port that now
    // refuses connections.
    void Close()
    {
        if (m_Fd >= 0)
            ::close(m_Fd);
        m_Fd = -1;
    }
    int Port() const { return m_Port; }

private:
    int m_Fd = -1;
    int m_Port = 0;
};

TEST_F(LoginTest, WhatShowsAtStartFollowsTheVersionCheck)
{
    for (int checked : {0, 1}) {
        SCOPED_TRACE(checked);
        // Each pass starts from an empty director, so the scene of the first pass cannot influence
        // what the second one shows.
        director()->purge();
        PlayerDataBase::CreateSingleInstance()->m_version_checked = uint8_t(checked);
        LoginMainScene* scene = Enter();
        ASSERT_NE(scene, nullptr);
        // The guest name box shows while the version check is still open (0) and is hidden once it
        // is done (1).
        EXPECT_EQ(Get(scene, "Image_InputName")->isVisible(), checked == 0);
        EXPECT_FALSE(Get(scene, "Btn_ykLogin")->isVisible());
        // Before the Java side reports its layout no channel button shows.
        for (const char* b : {"Btn_pavoLogin", "Btn_daxLogin", "Btn_keltoLogin", "Btn_hovenLogin", "Btn_lumoLogin",
                              "Btn_QuorLogin"})
            EXPECT_FALSE(Get(scene, b)->isVisible()) << b;
        EXPECT_EQ(Get<Button>(scene, "Btn_Start")->getTitleText(), ZVChatText(21));
        EXPECT_EQ(Get<TextField>(scene, "inputname")->getPlaceholder(), ZVChatText(84));
        EXPECT_EQ(Get<Button>(scene, "Btn_ykLogin")->getTitleText(), ZVChatText(85));
        EXPECT_EQ(Get<Text>(scene, "Text_LoginPls")->getString(), ZVChatText(418));
        EXPECT_EQ(Get<Text>(scene, "Txf_Version")->getString(), "1.0.36");
        EXPECT_FALSE(Get(scene, "Panel_LoadingWheel")->isVisible());
        EXPECT_FALSE(Get(scene, "LoadingWheel")->isVisible());
        EXPECT_FALSE(Get(scene, "Image_SelectServerList")->isVisible());
    }
}

TEST_F(LoginTest, ThePrivacyBoxShowsOnceAndASavedNicknameIsLocked)
{
    LoginMainScene* first = Enter();
    EXPECT_TRUE(Get(first, "Node_yinsibox")->isVisible());
    // The flag is already stored when the box is first shown, not when the player answers it, so
    // the second entry below finds it set.
    EXPECT_TRUE(UserDefaults::Instance()->getBoolForKey("firstOpenYinsiBox"));
    EXPECT_TRUE(Get<TextField>(first, "inputname")->isTouchEnabled());

    UserDefaults::Instance()->setStringForKey("youke_nickname", "Tanker");
    // The purge drops the first scene but not the stored preferences, which are all that the
    // second scene has to go by.
    director()->purge();
    LoginMainScene* second = Enter();
    EXPECT_FALSE(Get(second, "Node_yinsibox")->isVisible());
    EXPECT_EQ(Get<TextField>(second, "inputname")->getString(), "Tanker");
    EXPECT_FALSE(Get<TextField>(second, "inputname")->isTouchEnabled());
}

TEST_F(LoginTest, TheChannelRowFollowsTheJavaSidesPositions)
{
    // The index stands for the channel and the value for its place in the row counted from 1, with
    // 0 for a hidden button. Here places 1 to 4 belong to indexes 6, 2, 3 and 7, which gives the
    // order of the names below. The array has to be filled before Enter.
    const uint8_t layout[10] = {0, 0, 2, 3, 0, 0, 1, 4, 0, 0};
    std::memcpy(ZVDeviceSDKCom::isLoginOpen, layout, sizeof layout);
    LoginMainScene* scene = Enter();
    const Vec2 c = Get(scene, "Node_Buttom/Node_Center")->getPosition();
    const char* order[] = {"Btn_keltoLogin", "Btn_pavoLogin", "Btn_daxLogin", "Btn_hovenLogin"};
    for (int k = 0; k < 4; ++k) {
        Node* b = Get(scene, order[k]);
        EXPECT_TRUE(b->isVisible()) << order[k];
        // The buttons stand 224 apart and the row is centred on Node_Center: four of them lie at
        // -336, -112, 112 and 336 from its x.
        EXPECT_FLOAT_EQ(b->getPosition().x, c.x + 224.0f * float(k) - 224.0f * 1.5f) << order[k];
        EXPECT_FLOAT_EQ(b->getPosition().y, c.y);
    }
    EXPECT_FALSE(Get(scene, "Btn_lumoLogin")->isVisible());
    EXPECT_FALSE(Get(scene, "Btn_QuorLogin")->isVisible());

    // The guest button toggles the guest box against the channel row.
    const bool boxShown = Get(scene, "Image_InputName")->isVisible();
    // After the click the name box has the opposite state, and Btn_lumoLogin takes the state the
    // box had before, even though the layout itself left that button hidden.
    scene->openYouKeBoxCallback(nullptr);
    EXPECT_NE(Get(scene, "Image_InputName")->isVisible(), boxShown);
    EXPECT_EQ(Get(scene, "Btn_lumoLogin")->isVisible(), boxShown);
}

TEST_F(LoginTest, TheServerListShowsListedServersTwoARow)
{
    ServiceListTableManager::ReleaseInstance();
    using zvtest::Row;
    const int last = ServiceListTableManager::kHighestColumn;
    // Only servers 1, 3 and 4 make it into the list: server 2 has 0 in column 5, and mainServer50
    // is left out although its column 5 is 1. That gives one full row and one half row.
    ASSERT_TRUE(zvtest::LoadTableRows<ServiceListTableManager>({
        Row(1, last, {{1, "mainServer1"}, {2, "127.0.0.1"}, {3, "28200"}, {4, "One"}, {5, "1"}}),
        Row(2, last, {{1, "mainServer2"}, {2, "127.0.0.2"}, {3, "28202"}, {4, "Two"}, {5, "0"}}),
        Row(3, last, {{1, "mainServer3"}, {2, "127.0.0.3"}, {3, "28203"}, {4, "Three"}, {5, "3"}}),
        Row(4, last, {{1, "mainServer4"}, {2, "127.0.0.4"}, {3, "28204"}, {4, "Four"}, {5, "7"}}),
        Row(5, last, {{1, "mainServer50"}, {2, "127.0.0.5"}, {3, "28250"}, {4, "Fifty"}, {5, "1"}}),
    }));
    // The key is the server's name from column 1 followed by "Acc". It is stored before the list
    // is built, because the list reads it for the third text of the button.
    UserDefaults::Instance()->setStringForKey("mainServer3Acc", "Tanker Lv 7");
    PlayerDataBase::CreateSingleInstance()->m_server_no = 1;
    LoginMainScene* scene = Enter();
    EXPECT_EQ(Get<Text>(scene, "Image_SelectServer/Text_ServerName")->getString(), "One");
    EXPECT_EQ(Get<Text>(scene, "Image_SelectServer/Text_ServerName1")->getString(), ZVChatText(403));
    EXPECT_EQ(PlayerDataBase::m_pPlayerDataBase->m_server_port, 28200);

    scene->openServerBoxCallback(nullptr);
    EXPECT_TRUE(Get(scene, "Image_SelectServerList")->isVisible());
    auto* list = Get<ListView>(scene, "Image_SelectServerList/ListView");
    ASSERT_EQ(list->getItemCount(), 2u);
    EXPECT_FALSE(Get(scene, "Image_SelectServerList/Panel_ServerListTamplete")->isVisible());
    // Rows are found by their tag, which counts from 0, and the tag of a button inside a row is
    // the server's number.
    auto server = [&](int row, const char* which) { return FindChildAs<Button>(list->getItemByTag(row), which); };
    EXPECT_EQ(server(0, "Server1")->getTag(), 1);
    EXPECT_EQ(server(0, "Server2")->getTag(), 3);
    EXPECT_EQ(server(1, "Server1")->getTag(), 4);
    // An odd number of servers leaves the second button of the last row without a server, so it
    // has to be hidden.
    EXPECT_FALSE(server(1, "Server2")->isVisible());
    auto* three = server(0, "Server2");
    EXPECT_EQ(FindChildAs<Text>(three, "Text_1")->getString(), "Three");
    // Column 5 picks the state text: 3 gives text 405 in red here, while 1 gave text 403 for the
    // selected server above.
    EXPECT_EQ(FindChildAs<Text>(three, "Text_2")->getString(), ZVChatText(405));
    EXPECT_EQ(FindChildAs<Text>(three, "Text_2")->getTextColor(), (Color4B{255, 65, 25, 255}));
    EXPECT_EQ(FindChildAs<Text>(three, "Text_3")->getString(), ZVChatText(409) + ":Tanker Lv 7");
    EXPECT_EQ(FindChildAs<Text>(server(0, "Server1"), "Text_3")->getString(), "");
    // An unknown state tag leaves the template's text as it was.
    EXPECT_EQ(FindChildAs<Text>(server(1, "Server1"), "Text_2")->getString(), "");

    // Opening again rebuilds the list instead of adding to it.
    scene->openServerBoxCallback(nullptr);
    EXPECT_EQ(list->getItemCount(), 2u);

    // The callback learns the server from the tag of the button it is given, here 3, and then
    // updates the preferences, the store and the label of the selected server together.
    scene->selectServerCallback(three);
    EXPECT_EQ(UserDefaults::Instance()->getIntegerForKey("mainServer"), 3);
    PlayerDataBase* store = PlayerDataBase::m_pPlayerDataBase;
    EXPECT_EQ(store->m_server_no, 3);
    EXPECT_STREQ(store->m_server_host, "127.0.0.3");
    EXPECT_EQ(store->m_server_port, 28203);
    EXPECT_EQ(Get<Text>(scene, "Image_SelectServer/Text_ServerAcc")->getString(), ZVChatText(409) + ":Tanker Lv 7");
    EXPECT_FALSE(Get(scene, "Image_SelectServerList")->isVisible());
    // The saved line is emptied again, so that it is not left for a later reader of the same key.
    UserDefaults::Instance()->setStringForKey("mainServer3Acc", "");
}

TEST_F(LoginTest, LoginButtonsNeedThePrivacyTick)
{
    // The method is registered before the first attempt, so the empty call list below shows that
    // the scene held the login back, not that the bridge lacked the method.
    bridge.addMethod(ZVDeviceSDKCom::kJavaClass, "PavoLogin", "(I)V");
    LoginMainScene* scene = Enter();
    PlayerDataBase::m_pPlayerDataBase->m_server_no = 1;
    scene->doPavoLoginCallback(nullptr);
    ASSERT_EQ(screens.dialogs.size(), 1u);
    EXPECT_EQ(screens.dialogs.back().text, ZVChatText(372));
    EXPECT_TRUE(bridge.calls().empty());

    // Ticking the box: the click runs before the box toggles.
    auto* check = Get<CheckBox>(scene, "Node_yinsi/check");
    // The callback finds the box still unticked and must record the opposite, 1. Called directly,
    // it does not move the tick, so the line with setSelected plays the engine's part before the
    // next login.
    scene->checkYinshiCallback(check);
    EXPECT_EQ(PlayerDataBase::m_settingdata.bPrivacyAccepted, 1);
    EXPECT_TRUE(screens.Has("sound.playAudio audio/effect/move_click.mp3"));
    check->setSelected(true);
    scene->doPavoLoginCallback(nullptr);
    ASSERT_EQ(bridge.callsOf("PavoLogin").size(), 1u);
    EXPECT_EQ(bridge.callsOf("PavoLogin")[0].args, JavaArgs{int32_t(1)});
    EXPECT_TRUE(ZVDeviceSDKCom::isInit);

    // Closing the privacy box withdraws the consent in both places, the tick and the saved
    // setting. Accepting sets both again and hides the box.
    scene->closeYinsiBoxCallback(nullptr);
    EXPECT_FALSE(check->isSelected());
    EXPECT_EQ(PlayerDataBase::m_settingdata.bPrivacyAccepted, 0);
    scene->acceptYinsiBoxCallback(nullptr);
    EXPECT_TRUE(check->isSelected());
    EXPECT_FALSE(Get(scene, "Node_yinsibox")->isVisible());
    EXPECT_EQ(PlayerDataBase::m_settingdata.bPrivacyAccepted, 1);
}

TEST_F(LoginTest, ALoginWithoutAnswerTimesOutAfterFifteenSeconds)
{
    SilentPeer peer;
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    std::strcpy(store->m_server_host, "127.0.0.1");
    LoginMainScene* scene = Enter();
    // Entering the scene can write the chosen server's port into the store, as the server list
    // test shows, so the peer's port is set afterwards.
    store->m_server_port = peer.Port();
    scene->doLogin("acc", ZV_LOGIN_PASSWORD, "Tanker", "", 1, zv_login_type(3));
    EXPECT_TRUE(Get(scene, "LoadingWheel")->isVisible());
    EXPECT_TRUE(Get(scene, "Panel_LoadingWheel")->isVisible());
    // Tag 101 is the time-out. Tag 103 is a second action that exists only once the nickname has
    // been accepted; the test of the empty nickname expects it to be missing.
    EXPECT_NE(scene->getActionByTag(101), nullptr);
    EXPECT_NE(scene->getActionByTag(103), nullptr);
    scene->doLogin("other", ZV_LOGIN_PASSWORD, "Other", "", 1, zv_login_type(3)); // ignored
    run(0.2);
    EXPECT_GE(ClientProcessor::GetInstance()->GetSocket(), 0);
    EXPECT_STREQ(ClientProcessor::GetInstance()->GetAccount(), "acc");
    // 0.2 + 14.6 = 14.8 seconds, just before the limit, so the wheel must still turn. The next 0.3
    // lead to 15.1, just past it.
    run(14.6);
    EXPECT_TRUE(Get(scene, "LoadingWheel")->isVisible());
    run(0.3);
    EXPECT_FALSE(Get(scene, "LoadingWheel")->isVisible());
    EXPECT_EQ(scene->getActionByTag(101), nullptr);
    ASSERT_FALSE(screens.dialogs.empty());
    EXPECT_TRUE(screens.Has("dialog " + ZVChatText(327)));
    // A negative socket means that the time-out closed the connection as well as the wheel.
    EXPECT_LT(ClientProcessor::GetInstance()->GetSocket(), 0);
}

TEST_F(LoginTest, AConnectFailureShowsTheErrnoAndForgetsTheSavedLogin)
{
    SilentPeer peer;
    const int port = peer.Port();
    // The port number is read first and the listener closed after that, so a connect to it is
    // refused at once instead of running into the time-out.
    peer.Close();
    SettingData& s = PlayerDataBase::m_settingdata;
    s.nLoginType = 3;
    std::strcpy(s.szAccount, "acc");
    std::strcpy(s.szNickName, "Tanker");
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    // The saved login above would otherwise start by itself, and its own failure would mix with
    // the one that doLogin causes below.
    std::strcpy(ZVDeviceSDKCom::_packageName, LoginMainScene::kPublisherPackages[0]); // no automatic login
    LoginMainScene* scene = Enter();
    std::strcpy(store->m_server_host, "127.0.0.1");
    store->m_server_port = port;
    // An earlier dialog of the same failure goes first.
    Node* earlier = Node::create();
    // The node bears the name that the new dialog will get, "zvDialogBox" with the text number
    // 328. It is a plain child of the scene and not a recorded dialog, so screens.dialogs must
    // still hold exactly one entry.
    scene->addChild(earlier, 100, std::string("zvDialogBox328"));
    scene->doLogin("acc", ZV_LOGIN_PASSWORD, "Tanker", "", 1, zv_login_type(3));
    run(0.2);
    EXPECT_EQ(scene->getChildByName("zvDialogBox328"), nullptr);
    ASSERT_EQ(screens.dialogs.size(), 1u);
    EXPECT_EQ(screens.dialogs.back().name, "zvDialogBox328");
    // The expected text is built with strerror, because its wording depends on the platform.
    EXPECT_EQ(screens.dialogs.back().text, ZVChatText(328) + " Errno(" + std::strerror(ECONNREFUSED) + ")");
    EXPECT_EQ(s.nLoginType, 0);
    EXPECT_STREQ(s.szAccount, "");
    EXPECT_EQ(s.nChannel, 1);
    EXPECT_FALSE(Get(scene, "LoadingWheel")->isVisible());
    EXPECT_EQ(scene->getActionByTag(101), nullptr);
}

TEST_F(LoginTest, AnEmptyNicknameIsRefused)
{
    LoginMainScene* scene = Enter();
    // The field is emptied along with the argument, so neither source can supply a nickname.
    Get<TextField>(scene, "inputname")->setString("");
    scene->doLogin("acc", ZV_LOGIN_PASSWORD, "", "", 1, zv_login_type(3));
    EXPECT_TRUE(screens.Has("dialog Invalid nickname!"));
    EXPECT_NE(scene->getActionByTag(101), nullptr) << "the time-out stays";
    EXPECT_EQ(scene->getActionByTag(103), nullptr);

    // A nickname longer than 32 characters is cut.
    director()->purge();
    // A fresh scene is needed, because the time-out of the refused login is still pending in the
    // first one and a pending login makes doLogin ignore the next.
    scene = Enter();
    SilentPeer peer;
    std::strcpy(PlayerDataBase::m_pPlayerDataBase->m_server_host, "127.0.0.1");
    PlayerDataBase::m_pPlayerDataBase->m_server_port = peer.Port();
    scene->doLogin("acc", ZV_LOGIN_PASSWORD, std::string(40, 'n').c_str(), "", 1, zv_login_type(3));
    EXPECT_EQ(std::string(scene->GetNickname()), std::string(32, 'n'));
}

TEST_F(LoginTest, TheAutomaticLoginNeedsASavedLoginOutsideThePublisherEditions)
{
    struct Case {
        const char* name;
        int kind;
        const char* account;
        const char* package;
        bool logsIn;
    };
    // The last two rows hold a complete saved login, so only their package name can hold the
    // automatic login back.
    const Case cases[] = {
        {"saved", 3, "acc", "org.zuva.tanks.desktop", true},
        {"no kind", 0, "acc", "", false},
        {"no account", 3, "", "", false},
        {"first publisher", 3, "acc", LoginMainScene::kPublisherPackages[0], false},
        {"second publisher", 3, "acc", LoginMainScene::kPublisherPackages[1], false},
    };
    SilentPeer peer;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        director()->purge();
        // The settings and the package name are static and outlive the purge, so each case writes
        // all of them before it enters the scene.
        PlayerDataBase::m_settingdata.nLoginType = c.kind;
        std::strcpy(PlayerDataBase::m_settingdata.szAccount, c.account);
        std::strcpy(PlayerDataBase::m_settingdata.szNickName, "Tanker");
        std::strcpy(ZVDeviceSDKCom::_packageName, c.package);
        LoginMainScene* scene = Enter();
        std::strcpy(PlayerDataBase::m_pPlayerDataBase->m_server_host, "127.0.0.1");
        PlayerDataBase::m_pPlayerDataBase->m_server_port = peer.Port();
        // Entering does not log in yet; the automatic login starts within the frames run below.
        // This gap is what allows the store to be pointed at the peer after Enter.
        EXPECT_EQ(scene->getActionByTag(101), nullptr);
        run(0.1);
        EXPECT_EQ(scene->getActionByTag(101) != nullptr, c.logsIn);
    }
}

// Runs the whole way from the login scene to the battle against a real account server in the same
// process. The fake Java side answers the guest login, the scene then connects to the server, and
// Until drives both ends in turn.
class WorldEntryTest : public LoginTest {
protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        server = std::make_unique<zvaccount::AccountServer>();
        ASSERT_TRUE(server->OpenDb(accounts.file("accounts.db"))) << server->LastError();
        // Port 0 lets the system choose; EnterWithNickname reads the result from server->Port().
        ASSERT_TRUE(server->Listen(0)) << server->LastError();
        PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
        std::strcpy(store->m_server_host, "127.0.0.1");
        // The guest login of the Java side: it answers with the device
        // account at once, on the engine's thread.
        ZVDeviceSDKCom::RegisterNatives();
        bridge.addMethod(ZVDeviceSDKCom::kJavaClass, "MibLogin", "(I)V", [this](const JavaArgs&) {
            bridge.callNative(javanative::kOnLogin,
                              {std::string("guest-7"), std::string(""), std::string(""), int32_t(1), int32_t(3)});
            return JavaValue{};
        });
        bridge.addMethod(ZVDeviceSDKCom::kJavaClass, "Init", "(Ljava/lang/String;Ljava/lang/String;"
                         "Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;"
                         "Ljava/lang/String;ZLjava/lang/String;I)V");
        PlayerDataBase::m_settingdata.bPrivacyAccepted = 1;
    }
    void TearDown() override
    {
        // The services are deleted while the server still exists, and the base fixture goes last,
        // in the reverse order of SetUp.
        DeleteServices();
        server.reset();
        LoginTest::TearDown();
    }
    // Frames of 0.1 s with the server pumped, until done() or the wait ends.
    bool Until(const std::function<bool()>& done, int waitMs = 10000)
    {
        // The limit is real time while the scene advances by 0.1 s a frame, so a long scene delay
        // passes quickly. The server works only when polled here; without Poll no login would be
        // answered. A condition that already holds returns without a frame.
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            advance(0.1f);
            server->Poll(1);
        }
        return true;
    }
    LoginMainScene* EnterWithNickname()
    {
        LoginMainScene* scene = Enter();
        // Set after Enter, which may have put the port of the chosen server into the store.
        PlayerDataBase::m_pPlayerDataBase->m_server_port = server->Port();
        Get<TextField>(scene, "inputname")->setString("Tanker");
        Get<CheckBox>(scene, "Node_yinsi/check")->setSelected(true);
        return scene;
    }

    // Declared before the server, so the directory with the database file is destroyed after it.
    zvtest::TempDir accounts;
    std::unique_ptr<zvaccount::AccountServer> server;
};

TEST_F(WorldEntryTest, TheStartButtonLogsInAsGuestAndEntersTheBattleSceneAfterTheCurtain)
{
    // A value other than 0, so that the 0 expected at the end proves that entering the battle
    // reset it.
    PlayerDataBase::CreateSingleInstance()->nBattleMode = 2;
    LoginMainScene* scene = EnterWithNickname();
    // The reference keeps the login scene alive after the director has dropped it; GetRoot is
    // still read from it at the end.
    RefPtr<LoginMainScene> keep(scene);
    LANCScaner::GetInstance()->SetBindAddress("127.0.0.1");
    Tap(Get(scene, "Btn_Start"));
    EXPECT_GE(LANCScaner::GetInstance()->GetSocket(), 0) << "the start button opens the LAN socket";
    ASSERT_EQ(bridge.callsOf("MibLogin").size(), 1u);
    EXPECT_TRUE(Get(scene, "LoadingWheel")->isVisible());
    // The log has to be checked for entries before back() is used. Searching with rfind at
    // position 0 tests whether the entry starts with the word.
    ASSERT_TRUE(Until([&] { return !effects.log.empty() && effects.log.back().rfind("DoLoading", 0) == 0; }));
    const double covered = director()->getTotalTime();
    ASSERT_TRUE(Until([&] { return effects.battle != nullptr; }));
    const double entered = director()->getTotalTime();
    // The battle scene comes 1.5 s after the curtain. Time moves in steps of 0.1 s, so the
    // tolerance allows one frame and some rounding: 1.6 passes and 1.7 fails.
    EXPECT_NEAR(entered - covered, 1.5, 0.11);
    EXPECT_EQ(effects.log.back().substr(effects.log.back().find(" mode ")), " mode 0");
    advance(0);
    EXPECT_EQ(running(), effects.battle);
    EXPECT_EQ(PlayerDataBase::m_pPlayerDataBase->nBattleMode, 0);
    EXPECT_EQ(scene->GetRoot(), nullptr) << "the login scene let go of its nodes";
}

TEST_F(WorldEntryTest, TheStartButtonRefusesAnEmptyNickname)
{
    LoginMainScene* scene = EnterWithNickname();
    Get<TextField>(scene, "inputname")->setString("");
    scene->enterWorldCallback(nullptr);
    EXPECT_TRUE(screens.Has("dialog Invalid nickname!"));
    // The nickname is checked before anything else happens: neither the Java login nor the LAN
    // socket may have been started.
    EXPECT_TRUE(bridge.callsOf("MibLogin").empty());
    EXPECT_LT(LANCScaner::GetInstance()->GetSocket(), 0);
}

TEST_F(WorldEntryTest, WithoutABattleSceneTheLoginSceneStaysAndTheConnectionCloses)
{
    effects.failBattle = true;
    LoginMainScene* scene = EnterWithNickname();
    scene->enterWorldCallback(nullptr);
    // The login itself succeeds here and only the last step fails, so the scene has to return to a
    // usable state: still running with its nodes, disconnected, and with wheel and curtain gone.
    ASSERT_TRUE(Until([&] { return screens.Has("dialog " + ZVChatText(LoginMainScene::kNoBattleSceneText)); }));
    EXPECT_EQ(running(), scene);
    EXPECT_NE(scene->GetRoot(), nullptr);
    EXPECT_LT(ClientProcessor::GetInstance()->GetSocket(), 0);
    EXPECT_FALSE(Get(scene, "LoadingWheel")->isVisible());
    EXPECT_FALSE(effects.curtain->isVisible());
    EXPECT_TRUE(FrameCache::Instance()->hasFrame("name_cn.png")) << "the scene's frames are back";
}

} // namespace
