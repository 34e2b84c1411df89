/*
 * Builds the login screen from a layout and carries a login from the button press to the server
 * connection. init looks up the widgets and wires their clicks; onEntryTransitionDone then starts
 * the music, the network pump and, if an account is stored, an automatic login. doLogin and
 * doVerifyLogin follow one pattern: show the wheel, start a tagged timeout, then connect from a
 * second tagged action, and the tags keep a second attempt from starting. The server picker writes
 * its choice to PlayerDataBase, where the channel logins read the server number.
 */
#include "app/LoginMainScene.h"

#include "app/ClientProcessor.h"
#include "app/GameProcessor.h"
#include "app/UpdateLayerScene.h"
#include "app/ZVDeviceSDKCom.h"
#include "app/ZVLoginEffectsLink.h"
#include "app/ZVShellLinks.h"
#include "app/zv_node_ref.h"
#include "app/zv_texts.h"
#include "data/ServiceListTableManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/ActionKinds.h"
#include "engine/core/ComposedActions.h"
#include "engine/core/Director.h"
#include "engine/core/InstantActions.h"
#include "engine/platform/UserDefaults.h"
#include "engine/render/FrameCache.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "foundation/zv_screen.h"
#include "player/PlayerDataBase.h"
#include "sim/host/GhostServer.h"
#include "zv_build_settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace zvengine;

namespace {

// The zero fill and the size - 1 limit guarantee a terminator, and a null source gives an empty
// text. The cut is made by bytes, so use CopyWholeCharacters where a character must not be split.
void CopyText(char* dst, size_t size, const char* src)
{
    std::memset(dst, 0, size);
    if (src)
        std::strncpy(dst, src, size - 1);
}

// At most size - 1 bytes of a UTF-8 text, never half a character: the
// nickname travels in a 32-byte field.
void CopyWholeCharacters(char* dst, size_t size, const char* src)
{
    std::memset(dst, 0, size);
    if (!src)
        return;
    // With size 32 and eleven three-byte characters (33 bytes), n starts at 31. Byte 31 is a
    // continuation byte, so n steps back to 30, the first byte of the eleventh character, and ten
    // whole characters are copied. A text that fits ends at its terminator and skips the loop.
    size_t n = strnlen(src, size - 1);
    if (src[n] != 0)
        while (n > 0 && (static_cast<unsigned char>(src[n]) & 0xC0) == 0x80)
            --n;
    std::memcpy(dst, src, n);
}

} // namespace

LoginMainScene* LoginMainScene::create()
{
    return zvengine::create<LoginMainScene>();
}

LoginMainScene::LoginMainScene() = default;

std::string LoginMainScene::LayoutPath()
{
    return LayoutPathForScreen(kLayout, Director::Instance()->getVisibleSize());
}

LoginMainScene::~LoginMainScene()
{
    ReleaseAll();
}

// Gives null until init has stored the layout root, so callers check the result.
Node* LoginMainScene::Find(const char* name) const
{
    return m_pRoot ? FindByPath(m_pRoot, std::string("//") + name) : nullptr;
}

// A null widget is accepted, which lets init pass a lookup's result straight in. The listener
// holds a bare pointer to this scene, so it must not fire once the scene is gone.
void LoginMainScene::Bind(Widget* widget, Callback callback)
{
    if (!widget)
        return;
    widget->setTouchEnabled(true);
    widget->setClickListener([this, callback](EngineObject* sender) { (this->*callback)(sender); });
}

bool LoginMainScene::init()
{
    std::fprintf(stderr, "+++++++++++ LoginMainScene::init\n");
    if (!Scene::init()) {
        Director::Instance()->end();
        return false;
    }
    m_nEffectExplodePlayIdx = 0;
    m_nTankMoveCount = 70;
    // An atlas that does not load is only logged, and init goes on.
    for (const char* atlas : kAtlases)
        if (!FrameCache::Instance()->addAtlas(atlas))
            std::fprintf(stderr, "error! LoginMainScene: atlas %s does not load\n", atlas);
    Director* director = Director::Instance();
    director->setClearColor({0, 0, 0, 0});

    // Both the effects link and the curtain it makes are optional; init carries on without them.
    if (ZVLoginEffectsLink* effects = ZVShell().effects) {
        if (Node* curtain = effects->CreateLoadingCurtain()) {
            ZVRetainNode(m_pLoading, curtain);
            addChild(curtain, 2);
            curtain->setVisible(false);
        }
    }

    const Size visible = director->getVisibleSize();
    Widget* root = LoadLayout(LayoutPath());
    if (!root)
        return false;
    root->setPosition(zv_screen_offset(visible.width, visible.height), 0);
    addChild(root);
    // Find searches below m_pRoot, so this must come before the lookups that follow.
    ZVRetainNode(m_pRoot, root);

    ZVRetainNode(m_pGameName, dynamic_cast<Sprite*>(Find("GameName")));
    if (m_pGameName)
        m_pGameName->setFrame("name_cn.png");
    ZVRetainNode(m_pGameName2, Find("GameName2"));
    ZVRetainNode(m_pEffectExplode, Find("Node_EffectExplode"));
    ZVRetainNode(m_pButtom, Find("Node_Buttom"));
    // This is the one named node init cannot do without, since the login buttons and the name
    // input are looked up beneath it. Other nodes may be absent and are then skipped.
    if (!m_pButtom) {
        std::fprintf(stderr, "error! LoginMainScene: the layout has no Node_Buttom\n");
        return false;
    }

    if (auto* hint = FindChildAs<Text>(m_pButtom, "Text_LoginPls")) {
        hint->setString(ZVChatText(418));
        hint->setScale(0.8f);
    }
    // Ties a button's name in the layout to the member that keeps it, its click handler, its first
    // visibility and its slot. The slot must match the button's index in
    // ZVDeviceSDKCom::isLoginOpen, because updateLoginBtn reads both arrays with the same index.
    struct Channel {
        const char* name;
        Button* LoginMainScene::*member;
        Callback callback;
        int slot;
        bool shown;
    };
    const Channel channels[] = {
        {"Btn_pavoLogin", &LoginMainScene::m_pBtnPavo, &LoginMainScene::doPavoLoginCallback, 2, true},
        {"Btn_daxLogin", &LoginMainScene::m_pBtnDax, &LoginMainScene::doDaxLoginCallback, 3, true},
        {"Btn_keltoLogin", &LoginMainScene::m_pBtnKelto, &LoginMainScene::doKeltoLoginCallback, 6, false},
        {"Btn_hovenLogin", &LoginMainScene::m_pBtnHoven, &LoginMainScene::doHovenLoginCallback, 7, false},
        {"Btn_lumoLogin", &LoginMainScene::m_pBtnLumo, &LoginMainScene::doLumoLoginCallback, 8, false},
        {"Btn_QuorLogin", &LoginMainScene::m_pBtnQuor, &LoginMainScene::doQuorLoginCallback, 9, false},
    };
    for (const Channel& c : channels) {
        auto* button = FindChildAs<Button>(m_pButtom, c.name);
        ZVRetainNode(this->*c.member, button);
        if (!button)
            continue;
        Bind(button, c.callback);
        button->setPressedZoomEnabled(true);
        button->setVisible(c.shown);
        // A plain copy of the pointer; the reference that keeps the button alive is the one held
        // by its member.
        m_pLoginBtn[c.slot] = button;
    }
    ZVRetainNode(m_pBtnYk, FindChildAs<Button>(m_pButtom, "Btn_ykLogin"));
    if (m_pBtnYk) {
        m_pBtnYk->setVisible(true);
        Bind(m_pBtnYk, &LoginMainScene::openYouKeBoxCallback);
    }

    ZVRetainNode(m_pImageInputName, FindChildAs<Widget>(m_pButtom, "Image_InputName"));
    if (m_pImageInputName)
        m_pImageInputName->setVisible(false);
    // Until the version is checked, the nickname input is shown in place of the channel buttons.
    const bool checked = PlayerDataBase::CreateSingleInstance()->m_version_checked != 0;
    if (m_pImageInputName)
        m_pImageInputName->setVisible(!checked);
    // Not the last word for Dax and Pavo: updateLoginBtn, at the end of init, sets the visibility
    // of slotted buttons again from isLoginOpen.
    for (Button* b : {m_pBtnYk, m_pBtnDax, m_pBtnPavo})
        if (b)
            b->setVisible(checked);
    // The guest button has no slot in m_pLoginBtn, so updateLoginBtn does not bring it back and it
    // stays hidden after init.
    if (m_pBtnYk)
        m_pBtnYk->setVisible(false);

    Button* start = m_pImageInputName ? FindChildAs<Button>(m_pImageInputName, "Btn_Start") : nullptr;
    if (start) {
        Bind(start, &LoginMainScene::enterWorldCallback);
        if (Label* title = start->getTitleLabel())
            title->enableShadow({0, 0, 0, 255}, {2, -2}, 0);
        start->setPressedZoomEnabled(true);
    }
    ZVRetainNode(m_pInputName, m_pImageInputName ? FindChildAs<TextField>(m_pImageInputName, "inputname") : nullptr);

    ZVRetainNode(m_pLoadingWheelPanel, dynamic_cast<Widget*>(Find("Panel_LoadingWheel")));
    if (m_pLoadingWheelPanel) {
        // Stretched to the visible size so that the panel covers the screen whatever size the
        // layout gave it.
        m_pLoadingWheelPanel->setContentSize(visible);
        m_pLoadingWheelPanel->setVisible(false);
    }
    ZVRetainNode(m_pLoadingWheel, Find("LoadingWheel"));
    if (m_pLoadingWheel) {
        m_pLoadingWheel->setVisible(false);
        // The wheel turns all the time from here on; ShowWheel only changes whether it is seen.
        m_pLoadingWheel->runAction(RepeatForeverAction::create(RotateAction::by(1.0, 360)));
    }

    const std::string saved = UserDefaults::Instance()->getStringForKey("youke_nickname", "");
    if (m_pInputName) {
        // A saved nickname is filled in and locked against editing. doLogin falls back on this
        // field when its caller passes no nickname.
        if (!saved.empty()) {
            m_pInputName->setString(saved);
            m_pInputName->setTouchEnabled(false);
        } else {
            m_pInputName->setTouchEnabled(true);
        }
    }

    if (Node* yinsi = Find("Node_yinsi")) {
        ZVRetainNode(m_pCheck, FindChildAs<CheckBox>(yinsi, "check"));
        if (m_pCheck) {
            // Starts from the stored consent. ChannelLogin refuses to go on while this box is not
            // ticked.
            m_pCheck->setSelected(PlayerDataBase::m_settingdata.bPrivacyAccepted != 0);
            Bind(m_pCheck, &LoginMainScene::checkYinshiCallback);
        }
        Bind(FindChildAs<Widget>(yinsi, "yinsi"), &LoginMainScene::openYinsiBoxCallback);
    }

    ZVRetainNode(m_pYinsiBox, Find("Node_yinsibox"));
    if (m_pYinsiBox) {
        UserDefaults* defaults = UserDefaults::Instance();
        // The flag is stored when the box is first shown, not when it is accepted, so the box
        // opens by itself only once, even if the player never answers it.
        if (defaults->getBoolForKey("firstOpenYinsiBox", false)) {
            m_pYinsiBox->setVisible(false);
        } else {
            m_pYinsiBox->setVisible(true);
            defaults->setBoolForKey("firstOpenYinsiBox", true);
        }
    }

    ZVRetainNode(m_pSelectServerList, dynamic_cast<Widget*>(Find("Image_SelectServerList")));
    if (m_pSelectServerList) {
        m_pSelectServerList->setVisible(false);
        if (auto* title = FindChildAs<Text>(m_pSelectServerList, "Text_ServerName"))
            title->setString(ZVChatText(408));
        Bind(FindChildAs<Widget>(m_pSelectServerList, "Button_Close"), &LoginMainScene::closeServerBoxCallback);
    }
    ZVRetainNode(m_pSelectServer, dynamic_cast<Widget*>(Find("Image_SelectServer")));
    if (m_pSelectServer) {
        m_pSelectServer->setVisible(true);
        Bind(m_pSelectServer, &LoginMainScene::openServerBoxCallback);
        // The panel and its arrow button both open the list.
        Bind(FindChildAs<Widget>(m_pSelectServer, "Button_Downlist"), &LoginMainScene::openServerBoxCallback);
    }
    // Needs m_pSelectServer, so it comes after the lookup above. Besides filling the panel it sets
    // the server port in PlayerDataBase.
    updateSelectServerInfo();

    if (m_pYinsiBox) {
        if (auto* close = FindChildAs<Button>(m_pYinsiBox, "btn_close")) {
            close->setTitleText(ZVChatText(387));
            Bind(close, &LoginMainScene::closeYinsiBoxCallback);
        }
        if (auto* ok = FindChildAs<Button>(m_pYinsiBox, "btn_ok")) {
            ok->setTitleText(ZVChatText(386));
            Bind(ok, &LoginMainScene::acceptYinsiBoxCallback);
        }
    }
    if (m_pBtnYk)
        m_pBtnYk->setTitleText(ZVChatText(85));
    if (m_pInputName)
        m_pInputName->setPlaceholder(ZVChatText(84));
    if (start)
        start->setTitleText(ZVChatText(21));
    // The node may be absent, in which case Bind ignores the null.
    Bind(dynamic_cast<Widget*>(Find("tc_shilingtishi")), &LoginMainScene::openShiLingTishiCallback);

    // Runs last because it needs both the filled slots and m_pButtom.
    updateLoginBtn();
    return true;
}

void LoginMainScene::onEnter()
{
    Scene::onEnter();
}

void LoginMainScene::onEntryTransitionDone()
{
    Scene::onEntryTransitionDone();
    if (auto* version = dynamic_cast<Text*>(Find("Txf_Version")))
        version->setString(UpdateLayerScene::kClientVersion);

    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    AudioEngine* audio = AudioEngine::Instance();
    // The track's id is kept in the shared store, so the music started by another scene can be
    // stopped here, and this one can be stopped later in the same way.
    audio->stop(store->nBgmAudioId);
    store->nBgmAudioId = audio->play("audio/login.mp3", true, PlayerDataBase::GetMusicVolume());

    // This timer is what drives the account client, the game client and the in-process host while
    // the login screen is up; without it a login would get no further updates from here.
    schedule("update100ms", [this](float dt) { update100ms(dt); }, kPumpSeconds);

    // Runs a step once after a delay, handing it the scene itself as the node.
    auto after = [this](float seconds, void (LoginMainScene::*step)(Node*)) {
        runAction(SequenceAction::create(
            {DelayAction::create(seconds), CallbackAction::create([this, step] { (this->*step)(this); })}));
    };
    after(2.0f, &LoginMainScene::PlayEffectExplodeNext);
    for (int i = 0; i < 7; ++i)
        PlayEffectExplodeRandom(this);
    // The eight calls are spread out at 1, 6, 11 and so on up to 36 seconds after entry.
    for (int i = 0; i < 8; ++i)
        after(1.0f + 5.0f * float(i), &LoginMainScene::PlayCreateRandomTankMove);

    const SettingData& s = PlayerDataBase::m_settingdata;
    bool publisher = false;
    for (const char* name : kPublisherPackages)
        publisher = publisher || std::strcmp(ZVDeviceSDKCom::_packageName, name) == 0;
    // An automatic login needs a login type and an account in the settings, and is left out for
    // the packages in kPublisherPackages. connectMainServer clears both settings after a
    // connection error, which also ends the automatic login on later entries.
    if (s.nLoginType != 0 && s.szAccount[0] != 0 && !publisher)
        RunTagged(Node::kNoTag, 0.1f, &LoginMainScene::autoLogin);
}

// While the delay runs, the tag lets getActionByTag see that the step is pending and lets
// stopActionByTag cancel it. With kNoTag the step can be neither found nor stopped that way.
void LoginMainScene::RunTagged(int tag, float seconds, void (LoginMainScene::*step)())
{
    Action* action =
        SequenceAction::create({DelayAction::create(seconds), CallbackAction::create([this, step] { (this->*step)(); })});
    if (tag != Node::kNoTag)
        action->setTag(tag);
    runAction(action);
}

void LoginMainScene::ShowWheel(bool shown)
{
    if (m_pLoadingWheelPanel)
        m_pLoadingWheelPanel->setVisible(shown);
    if (m_pLoadingWheel)
        m_pLoadingWheel->setVisible(shown);
}

void LoginMainScene::OneButtonDialog(const std::string& text, const char* name)
{
    // Without a dialog link nothing is shown. The name is what lets a caller find the dialog again
    // and remove it, as connectMainServer does.
    if (ZVDialogBoxLink* dialog = ZVShell().clients.dialog)
        dialog->init_data2(text.c_str(), nullptr, 1, 24, nullptr, nullptr, name);
}

void LoginMainScene::autoLogin()
{
    const SettingData& s = PlayerDataBase::m_settingdata;
    // The settings hold fixed-width fields that may be filled to the last byte, so each copy is
    // one byte longer and zeroed to be sure of a terminator.
    char account[sizeof s.szAccount + 1] = {};
    char nickname[sizeof s.szNickName + 1] = {};
    char token[sizeof s.szHeadIcon + 1] = {};
    std::memcpy(account, s.szAccount, sizeof s.szAccount);
    std::memcpy(nickname, s.szNickName, sizeof s.szNickName);
    std::memcpy(token, s.szHeadIcon, sizeof s.szHeadIcon);
    doLogin(account, ZV_LOGIN_PASSWORD, nickname, token, s.nChannel, zv_login_type(s.nLoginType));
}

void LoginMainScene::doLogin(const char* account, const char* password, const char* nickname, const char* head,
                             int channelValue, zv_login_type loginType)
{
    // A pending timeout means an attempt is already running, so a second press or an automatic
    // login arriving meanwhile is ignored.
    if (getActionByTag(kLoginTimeoutTag))
        return;
    ShowWheel(true);
    RunTagged(kLoginTimeoutTag, kLoginTimeout, &LoginMainScene::loginTimeout);
    if (getActionByTag(kConnectTag))
        return;
    const char* name = nickname && nickname[0] ? nickname : (m_pInputName ? m_pInputName->getString().c_str() : "");
    // Kept in a member because connectMainServer runs later and passes it on.
    CopyWholeCharacters(m_szNickname, sizeof m_szNickname, name);
    if (m_szNickname[0] == 0) {
        OneButtonDialog("Invalid nickname!");
        return;
    }
    ClientProcessor::GetInstance()->SetConnectInfo(account, password, m_szNickname, head, channelValue, loginType);
    // The texts are copied because the connection starts only after kConnectDelay, when the
    // caller's buffers may be gone; autoLogin, for one, passes arrays from its own stack. A null
    // pointer becomes an empty text.
    m_Connect = {account ? account : "", password ? password : "", head ? head : "", channelValue, loginType};
    RunTagged(kConnectTag, kConnectDelay, &LoginMainScene::connectMainServer);
}

void LoginMainScene::connectMainServer()
{
    ClientProcessor* client = ClientProcessor::GetInstance();
    int error = 0;
    // On success the wheel and the timeout are left running: the login is not finished yet, and
    // closeLoginWheel ends both.
    if (client->ConnectServer(m_Connect.account.c_str(), m_Connect.password.c_str(), m_szNickname,
                              m_Connect.head.c_str(), m_Connect.channelValue, m_Connect.loginType, &error))
        return;
    // Only a failure with an error number is reported and clears the stored account; with 0 the
    // attempt just ends quietly.
    if (error != 0) {
        RefPtr<Node> running(Director::Instance()->getRunningScene());
        // An earlier dialog of the same name is removed first, so repeated failures do not pile
        // up.
        if (running)
            running->removeChildByName("zvDialogBox328");
        char text[512];
        std::snprintf(text, sizeof text, "%s Errno(%s)", ZVChatText(328).c_str(), std::strerror(error));
        OneButtonDialog(text, "zvDialogBox328");
        SettingData& s = PlayerDataBase::m_settingdata;
        // A login type of 0 keeps onEntryTransitionDone from trying this account again by itself.
        s.nLoginType = 0;
        std::memset(s.szAccount, 0, sizeof s.szAccount);
        std::memset(s.szNickName, 0, sizeof s.szNickName);
        std::memset(s.szHeadIcon, 0, sizeof s.szHeadIcon);
        s.nChannel = 1;
        PlayerDataBase::CreateSingleInstance()->SaveSetting();
    }
    ShowWheel(false);
    client->OnClose(en_disconnet_send_overflow, false);
    // The timeout must go, or it would report the same attempt a second time, and doLogin would
    // turn away a new attempt until it had fired.
    stopActionByTag(kLoginTimeoutTag);
}

// Reached only when nothing has stopped the tagged action in time. It closes the connection too,
// so an attempt reported as failed does not go on in the background.
void LoginMainScene::loginTimeout()
{
    ShowWheel(false);
    OneButtonDialog(ZVChatText(327));
    ClientProcessor::GetInstance()->OnClose(en_disconnet_socket_error, false);
}

void LoginMainScene::verifyLoginTimeout()
{
    loginTimeout();
}

void LoginMainScene::doVerifyLogin(const char* code, int serverIndex, const char* host, int port)
{
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    // The server is stored before the check for a running attempt, so the choice takes effect even
    // when this call starts no login.
    store->m_server_no = serverIndex;
    CopyText(store->m_server_host, 66, host);
    store->m_server_port = port;
    if (getActionByTag(kLoginTimeoutTag))
        return;
    ShowWheel(true);
    RunTagged(kLoginTimeoutTag, kLoginTimeout, &LoginMainScene::verifyLoginTimeout);
    if (getActionByTag(kConnectTag))
        return;
    ClientProcessor* client = ClientProcessor::GetInstance();
    // Details of an earlier login are cleared before the new code is set; keep this order.
    client->ClearUserInfo();
    client->ClearVerifyInfo();
    client->SetVerifyCode(code);
    RunTagged(kConnectTag, kConnectDelay, &LoginMainScene::connectVerifyServer);
}

void LoginMainScene::connectVerifyServer()
{
    ClientProcessor* client = ClientProcessor::GetInstance();
    int error = 0;
    // No account is passed: this connection relies on the code that doVerifyLogin has set.
    if (client->ConnectServer("", "", "", "", 1, zv_login_type_none, &error))
        return;
    // Unlike connectMainServer, a failure here shows no dialog and leaves the stored account
    // alone.
    ShowWheel(false);
    client->OnClose(en_disconnet_send_overflow, false);
    stopActionByTag(kLoginTimeoutTag);
}

// Ends the waiting for good: with the timeout stopped, no failure is reported later and a new
// attempt can start.
void LoginMainScene::closeLoginWheel()
{
    ShowWheel(false);
    stopActionByTag(kLoginTimeoutTag);
}

// Hides the wheel only. The timeout keeps running, so the attempt can still fail with a dialog,
// and doLogin still ignores new ones.
void LoginMainScene::HideLoadingWheel()
{
    ShowWheel(false);
}

// The measured time is ignored and each call counts as kPumpSeconds. The 100 given to HeartBeat is
// a separate number, so a change to the pump interval has to be carried over to it.
void LoginMainScene::update100ms(float)
{
    ClientProcessor::GetInstance()->update(kPumpSeconds);
    GameProcessor::GetInstance()->update(kPumpSeconds);
    GhostServer* host = GhostServer::GetInstance();
    host->update(kPumpSeconds);
    host->HeartBeat(100);
}

void LoginMainScene::openYinsiBoxCallback(EngineObject*)
{
    if (m_pYinsiBox)
        m_pYinsiBox->setVisible(true);
}

void LoginMainScene::acceptYinsiBoxCallback(EngineObject*)
{
    // This scene starts the SDK only after consent: here, or in ChannelLogin with the box ticked.
    ZVDeviceSDKCom::InitSDK();
    if (m_pYinsiBox)
        m_pYinsiBox->setVisible(false);
    if (m_pCheck)
        m_pCheck->setSelected(true);
    PlayerDataBase::m_settingdata.bPrivacyAccepted = 1;
    PlayerDataBase::CreateSingleInstance()->SaveSetting();
}

// Closing the box counts as a refusal: the tick is removed and the refusal saved, so channel
// logins are turned down until the box is ticked again.
void LoginMainScene::closeYinsiBoxCallback(EngineObject*)
{
    if (m_pYinsiBox)
        m_pYinsiBox->setVisible(false);
    if (m_pCheck)
        m_pCheck->setSelected(false);
    PlayerDataBase::m_settingdata.bPrivacyAccepted = 0;
    PlayerDataBase::CreateSingleInstance()->SaveSetting();
}

void LoginMainScene::checkYinshiCallback(EngineObject* sender)
{
    if (auto* box = dynamic_cast<CheckBox*>(sender))
        PlayerDataBase::m_settingdata.bPrivacyAccepted = box->isSelected() ? 0 : 1;
    if (ZVSoundLink* sound = ZVShell().clients.sound)
        sound->playAudio("audio/effect/move_click.mp3", false, PlayerDataBase::GetEffectVolume());
    PlayerDataBase::CreateSingleInstance()->SaveSetting();
}

// Shared gate of the channel buttons: it calls the given SDK login with the server number from the
// store. If the box is not ticked, or the layout has none, only a dialog appears.
void LoginMainScene::ChannelLogin(void (*login)(int))
{
    if (m_pCheck && m_pCheck->isSelected()) {
        ZVDeviceSDKCom::InitSDK();
        login(PlayerDataBase::CreateSingleInstance()->m_server_no);
    } else {
        OneButtonDialog(ZVChatText(372));
    }
}

void LoginMainScene::doPavoLoginCallback(EngineObject*) { ChannelLogin(&ZVDeviceSDKCom::PavoLogin); }
void LoginMainScene::doDaxLoginCallback(EngineObject*) { ChannelLogin(&ZVDeviceSDKCom::DaxLogin); }
void LoginMainScene::doKeltoLoginCallback(EngineObject*) { ChannelLogin(&ZVDeviceSDKCom::KeltoLogin); }
void LoginMainScene::doHovenLoginCallback(EngineObject*) { ChannelLogin(&ZVDeviceSDKCom::HovenLogin); }
void LoginMainScene::doLumoLoginCallback(EngineObject*) { ChannelLogin(&ZVDeviceSDKCom::LumoLogin); }
void LoginMainScene::doQuorLoginCallback(EngineObject*) { ChannelLogin(&ZVDeviceSDKCom::QuorLogin); }
void LoginMainScene::doYouKeLoginCallback(EngineObject*) { ChannelLogin(&ZVDeviceSDKCom::MibLogin); }

void LoginMainScene::openYouKeBoxCallback(EngineObject*)
{
    if (!m_pImageInputName)
        return;
    m_pImageInputName->setVisible(!m_pImageInputName->isVisible());
    // Read after the switch above, so the channel buttons show exactly when the name input does
    // not.
    const bool channels = !m_pImageInputName->isVisible();
    for (Button* b : {m_pBtnPavo, m_pBtnDax, m_pBtnKelto, m_pBtnHoven, m_pBtnLumo, m_pBtnQuor})
        if (b)
            b->setVisible(channels);
}

void LoginMainScene::closeYouKeBoxCallback(EngineObject*)
{
    if (m_pImageInputName)
        m_pImageInputName->setVisible(false);
}

void LoginMainScene::openShiLingTishiCallback(EngineObject*)
{
    // The address comes from the service table; without a row of that name the press does nothing.
    if (const Table_ServiceList* row = ServiceListTableManager::GetInstance()->GetDataByName("shilingtishi"))
        ZVDeviceSDKCom::openURL(row->m_szAddr);
}

void LoginMainScene::updateLoginBtn()
{
    int shown = 0;
    for (int i = 0; i < kLoginButtons; ++i) {
        Button* button = m_pLoginBtn[i];
        if (!button)
            continue;
        const int v = ZVDeviceSDKCom::isLoginOpen[i];
        if (v == 0) {
            button->setVisible(false);
            continue;
        }
        button->setVisible(true);
        // A value in this range is also a place in the row: 1 moves the button to slot 0, and
        // lower slots are placed further left.
        if (v >= 1 && v <= kLoginButtons) {
            std::swap(m_pLoginBtn[v - 1], m_pLoginBtn[i]);
            ++shown;
        }
    }
    // Without Node_Center the row is laid out around the origin of m_pButtom.
    Node* centre = m_pButtom ? FindChild(m_pButtom, "Node_Center") : nullptr;
    const Vec2 c = centre ? centre->getPosition() : Vec2{};
    int k = 0;
    for (Button* button : m_pLoginBtn) {
        if (!button || !button->isVisible())
            continue;
        // Centres the row on c. Three counted buttons stand at -1, 0 and +1 spacings from the
        // centre, and two at -0.5 and +0.5. k advances only for visible buttons, so hidden ones
        // leave no gap.
        button->setPosition(c.x + kButtonSpacing * float(k) - kButtonSpacing * float(shown - 1) / 2, c.y);
        ++k;
    }
}

// Turns a server's state into a label and colour. A state that is not in the table, such as the
// "0" that keeps a server out of the list, leaves the text as it was.
void LoginMainScene::SetServerTextTag(Text* text, const std::string& tag)
{
    if (!text)
        return;
    struct State {
        const char* tag;
        int textId;
        Color4B colour;
    };
    static const State kStates[] = {{"1", 403, {35, 235, 45, 255}},
                                    {"2", 404, {35, 235, 45, 255}},
                                    {"3", 405, {255, 65, 25, 255}},
                                    {"4", 406, {250, 5, 5, 255}}};
    for (const State& s : kStates) {
        if (tag == s.tag) {
            text->setString(ZVChatText(s.textId));
            text->setTextColor(s.colour);
            return;
        }
    }
}

namespace {

// For server 3 the key is "mainServer3Acc". A missing key and an empty value both give an empty
// text here, unlike in updateSelectServerInfo, which tells them apart.
std::string AccountSummary(int serverNo)
{
    char key[32];
    std::snprintf(key, sizeof key, "mainServer%dAcc", serverNo);
    return UserDefaults::Instance()->getStringForKey(key, "");
}

} // namespace

void LoginMainScene::updateSelectServerInfo()
{
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    const Table_ServiceList* row = ServiceListTableManager::GetInstance()->GetMainServerById(store->m_server_no);
    // Leaving here also leaves the stored port unchanged, since it is set further down.
    if (!row || !m_pSelectServer)
        return;
    if (auto* name = FindChildAs<Text>(m_pSelectServer, "Text_ServerName"))
        name->setString(row->m_szShowName);
    SetServerTextTag(FindChildAs<Text>(m_pSelectServer, "Text_ServerName1"), row->m_szState);
    store->m_server_port = std::atoi(row->m_szPort.c_str());
    if (auto* acc = FindChildAs<Text>(m_pSelectServer, "Text_ServerAcc")) {
        char key[32];
        std::snprintf(key, sizeof key, "mainServer%dAcc", store->m_server_no);
        UserDefaults* defaults = UserDefaults::Instance();
        // A key that is there but empty still counts as saved.
        const std::string marker = "\x01";
        const std::string value = defaults->getStringForKey(key, marker);
        // No key gives text 407 alone. A saved "abc" gives text 409 followed by ":abc", and a
        // saved empty value gives text 409 and a bare colon.
        acc->setString(value == marker ? ZVChatText(407) : ZVChatText(409) + ":" + value);
    }
}

void LoginMainScene::openServerBoxCallback(EngineObject*)
{
    if (m_pSelectServerList)
        m_pSelectServerList->setVisible(true);
    // The list is built anew at each opening, so it shows the current table and account texts.
    updateSelectServerList();
}

void LoginMainScene::closeServerBoxCallback(EngineObject*)
{
    if (m_pSelectServerList)
        m_pSelectServerList->setVisible(false);
}

void LoginMainScene::updateSelectServerList()
{
    if (!m_pSelectServerList)
        return;
    auto* templ = FindChildAs<Widget>(m_pSelectServerList, "Panel_ServerListTamplete");
    auto* list = FindChildAs<ListView>(m_pSelectServerList, "ListView");
    if (!templ || !list)
        return;
    // The template stays hidden and serves only as the source of the clones.
    templ->setVisible(false);
    list->removeAllItems();
    ServiceListTableManager* servers = ServiceListTableManager::GetInstance();
    int j = 0;
    // Server numbers 1 to 49 are tried. Those without a row or with state "0" are passed over and
    // take up no place in the list.
    for (int no = 1; no < 50; ++no) {
        const Table_ServiceList* row = servers->GetMainServerById(no);
        if (!row || row->m_szState == "0")
            continue;
        Widget* line = nullptr;
        Button* button = nullptr;
        if (j % 2 == 0) {
            line = templ->clone();
            line->setVisible(true);
            line->setTag(j / 2);
            list->pushBackItem(line);
            button = FindChildAs<Button>(line, "Server1");
            // Hidden until a second server claims it, so an odd count leaves no blank button on
            // the last line.
            if (Node* second = FindChild(line, "Server2"))
                second->setVisible(false);
        } else {
            line = list->getItemByTag(j / 2);
            button = line ? FindChildAs<Button>(line, "Server2") : nullptr;
        }
        // Counted before the button is checked, so a missing button does not shift the servers
        // after it.
        ++j;
        if (!button)
            continue;
        button->setVisible(true);
        // The tag carries the server number to selectServerCallback, which has no other way to
        // tell the buttons apart.
        button->setTag(no);
        if (auto* t = FindChildAs<Text>(button, "Text_1"))
            t->setString(row->m_szShowName);
        SetServerTextTag(FindChildAs<Text>(button, "Text_2"), row->m_szState);
        if (auto* t = FindChildAs<Text>(button, "Text_3")) {
            const std::string acc = AccountSummary(no);
            t->setString(acc.empty() ? std::string() : ZVChatText(409) + ":" + acc);
        }
        Bind(button, &LoginMainScene::selectServerCallback);
    }
}

void LoginMainScene::selectServerCallback(EngineObject* sender)
{
    auto* button = dynamic_cast<Node*>(sender);
    if (!button)
        return;
    const int no = button->getTag();
    const Table_ServiceList* row = ServiceListTableManager::GetInstance()->GetMainServerById(no);
    // An unknown number changes nothing, neither the saved choice nor the store.
    if (!row)
        return;
    UserDefaults::Instance()->setIntegerForKey("mainServer", no);
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    store->m_server_no = no;
    CopyText(store->m_server_host, 66, row->m_szAddr.c_str());
    // Only number and host are set above; this call adds the port from the same row and refreshes
    // the panel.
    updateSelectServerInfo();
    if (m_pSelectServerList)
        m_pSelectServerList->setVisible(false);
}

// Gives back everything the scene holds: Release covers most nodes, and the name field and the two
// server panels follow here. A new retained member must be added to one of the two methods, or its
// reference is never returned.
void LoginMainScene::ReleaseAll()
{
    Release();
    ZVReleaseNode(m_pInputName);
    ZVReleaseNode(m_pSelectServerList);
    ZVReleaseNode(m_pSelectServer);
}

void LoginMainScene::Release()
{
    ZVReleaseNode(m_pRoot);
    ZVReleaseNode(m_pLoading);
    ZVReleaseNode(m_pLoadingWheelPanel);
    ZVReleaseNode(m_pLoadingWheel);
    ZVReleaseNode(m_pImageInputName);
    ZVReleaseNode(m_pEffectExplode);
    ZVReleaseNode(m_pGameName);
    ZVReleaseNode(m_pGameName2);
    ZVReleaseNode(m_pYinsiBox);
    ZVReleaseNode(m_pCheck);
    ZVReleaseNode(m_pButtom);
    // Goes through the addresses of the members, so that ZVReleaseNode works on the members
    // themselves and not on copies.
    for (Button** b : {&m_pBtnPavo, &m_pBtnDax, &m_pBtnYk, &m_pBtnKelto, &m_pBtnHoven, &m_pBtnLumo, &m_pBtnQuor})
        ZVReleaseNode(*b);
    // The slots hold no references of their own, so they are only cleared; releasing them as well
    // would give the same buttons back twice.
    for (Button*& b : m_pLoginBtn)
        b = nullptr;
}
