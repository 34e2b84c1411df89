/*
 * Fills the settings controls from the stored SettingData and writes changes back through their
 * listeners. init_data loads the layout and must succeed first; the LAN controls wait for the
 * first setVisible(true). Switches and sliders share a path: change the static settings, save,
 * apply to the music or the running battle, click. Restart, give-up and relogin only open a
 * dialog, and its static OK handlers find the box again through g_pBattleFeildScene. Sharing hides
 * the page, waits, captures the screen and then hands the picture to the device SDK.
 */
#include "battle/hud/zvSettingBox.h"

#include "app/ClientProcessor.h"
#include "app/ZVDeviceSDKCom.h"
#include "app/zv_texts.h"
#include "battle/scene/BattleFeildScene.h"
#include "battle/view/BattleFeild.h"
#include "data/MapInfoTableManager.h"
#include "engine/core/ActionKinds.h"
#include "engine/core/ComposedActions.h"
#include "engine/core/Director.h"
#include "engine/core/InstantActions.h"
#include "engine/platform/ScreenCapture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "foundation/ZuvaPacket.h"
#include "foundation/zv_screen.h"
#include "player/PlayerDataBase.h"
#include "ui/zvCom.h"
#include "ui/zvDialogBox.h"

#include <cstdio>

using namespace zvengine;

// The settings page: building, switches and sliders, confirmations and the
// screenshot share (the LAN page is in zvSettingBox_lan.cpp).

namespace {

constexpr const char* kLayout = "main/ui/%s/SettingBox.uib";
constexpr const char* kClickSound = "audio/effect/move_click%s";
constexpr Color4B kShadow{0, 0, 0, 255};
constexpr Vec2 kShadowOffset{2, -2};
constexpr int kRestartText = 205, kGameOverText = 135, kReloginText = 305;
constexpr int kTwoButtons = 2;
constexpr int kDialogTextSize = 24;

void PlayClick()
{
    char path[64];
    std::snprintf(path, sizeof path, kClickSound, ".mp3");
    zvCom::playAudio(path, false, PlayerDataBase::GetEffectVolume());
}

PlayerDataBase* Store()
{
    return PlayerDataBase::CreateSingleInstance();
}

SettingData& Settings()
{
    return PlayerDataBase::m_settingdata;
}

void SaveSettings()
{
    Store()->SaveSetting();
}

void SendAccount(int16_t id, const void* body = nullptr, int len = 0, bool encrypt = false)
{
    ZuvaPacket pk;
    pk.set_msg_type(id);
    if (body)
        pk.set(body, len);
    // Encryption comes after the body has been put in, since it works on what the packet holds at
    // that moment.
    if (encrypt)
        pk.xxtea_en();
    ClientProcessor::GetInstance()->send_msg(&pk);
}

// A check box's listener runs before the box toggles.
uint8_t NewState(EngineObject* sender)
{
    // A selected box gives 0 and an unselected one 1, the state it is about to take. A sender that
    // is no check box also gives 0, so the setting would be turned off.
    auto* box = dynamic_cast<CheckBox*>(sender);
    return box && !box->isSelected() ? 1 : 0;
}

// Turns the slider's 0 to 100 into a fraction, 35 into 0.35. A sender that is no slider gives 0.
float Percent(EngineObject* sender)
{
    auto* slider = dynamic_cast<Slider*>(sender);
    return slider ? float(slider->getPercent()) / 100.0f : 0.0f;
}

// Reads the volume back through GetMusicVolume, so the new switch or level has to be stored before
// this is called.
void ApplyMusicVolume()
{
    zvCom::setVolume(Store()->nBgmAudioId, PlayerDataBase::GetMusicVolume());
}

// Null unless the battle scene is the one on screen, so settings are not pushed into a battle that
// another scene has replaced.
BattleFeild* RunningView()
{
    BattleFeildScene* scene = g_pBattleFeildScene;
    if (!scene || Director::Instance()->getRunningScene() != scene)
        return nullptr;
    return scene->GetBattleFeild();
}

} // namespace

zvSettingBox* zvSettingBox::create()
{
    return zvengine::create<zvSettingBox>();
}

bool zvSettingBox::init_data()
{
    const Size visible = Director::Instance()->getVisibleSize();
    std::string error;
    // When the layout cannot be loaded nothing has been added yet; the reason goes to stderr and
    // the caller gets false.
    Widget* root = LoadLayout(LayoutPathForScreen(kLayout, visible), &error);
    if (!root) {
        std::fprintf(stderr, "error! zvSettingBox: %s\n", error.c_str());
        return false;
    }
    root->setPosition(zv_screen_offset(visible.width, visible.height), 0);
    addChild(root);
    pRoot = root;
    pNodeMain = root->getChildByName("Node_Main");
    pNodeLAN = root->getChildByName("Node_LAN");
    pNodeBI = root->getChildByName("Node_BI");
    BindMain();
    // The host rows exist from the start so that scanner answers are
    // listed; the page's controls are bound when the box is first shown.
    if (pNodeLAN)
        pLanList = dynamic_cast<ListView*>(pNodeLAN->getChildByName("vl_LAN_List"));
    if (pLanList && pLanList->getItemCount() > 0) {
        Widget* tmpl = pLanList->getItem(0);
        // The layout's first row is the pattern for the others. A failed copy or insert ends the
        // loop, leaving a shorter list; without the break the count would never rise and the loop
        // would not end.
        while (int(pLanList->getItemCount()) < kLanRows) {
            Widget* copy = tmpl->clone();
            if (!copy || !pLanList->pushBackItem(copy))
                break;
        }
        for (int i = 0; i < int(pLanList->getItemCount()); ++i) {
            Widget* row = pLanList->getItem(size_t(i));
            // The tag is the row's index, set on the pattern row as well as on the copies so that
            // the listener can tell the rows apart.
            row->setTag(i);
            row->setClickListener([this](EngineObject* sender) { selectLANPlayerInfoCallback(sender); });
        }
    }
    ClearObjectToLANList();
    return true;
}

// Wires the main page by child name. A name that the layout lacks, or that belongs to another kind
// of widget, is skipped without an error.
void zvSettingBox::BindMain()
{
    Node* main = pNodeMain.get();
    if (!main)
        return;
    auto text = [main](const char* name, int chat) {
        if (auto* t = dynamic_cast<Text*>(main->getChildByName(name))) {
            t->setString(ZVChatText(chat));
            t->enableShadow(kShadow, kShadowOffset);
        }
    };
    text("txf_main", 139);
    text("txf_music", 136);
    text("txf_effect", 137);
    text("txf_scale", 383);
    text("txf_showheadicon", 207);
    text("txf_showhudbar", 208);
    text("txf_showDamageTxf", 361);
    text("txf_keepposControlTxf", 373);
    text("txf_share", 81);

    using Handler = void (zvSettingBox::*)(EngineObject*);
    // Sets the listener and returns the widget for further setup. The other helpers cast the
    // result afterwards, so a widget of an unexpected kind still gets its listener and only misses
    // its title or value.
    auto bind = [this, main](const char* name, Handler handler) -> Widget* {
        auto* w = dynamic_cast<Widget*>(main->getChildByName(name));
        if (w)
            w->setClickListener([this, handler](EngineObject* sender) { (this->*handler)(sender); });
        return w;
    };
    auto button = [&](const char* name, Handler handler, int chat, float size) {
        if (auto* b = dynamic_cast<Button*>(bind(name, handler))) {
            b->setTitleText(ZVChatText(chat));
            b->setTitleFontSize(size);
            if (Label* title = b->getTitleLabel())
                title->enableShadow(kShadow, kShadowOffset);
            b->setVisible(true);
        }
    };
    bind("btn_close", &zvSettingBox::closeCallback);
    button("btn_cancel", &zvSettingBox::closeCallback, 111, 20);
    button("btn_relogin", &zvSettingBox::reloginCallback, 304, 18);
    button("btn_restart", &zvSettingBox::restartCallback, 30, 18);
    button("btn_gameover", &zvSettingBox::gameoverCallback, 134, 18);

    const SettingData& s = Settings();
    auto slider = [&](const char* name, Handler handler, float value) {
        // Adding 0.5 rounds to the nearest percent: 0.576 becomes 58.1 and then 58, where a plain
        // cut would give 57.
        if (auto* sl = dynamic_cast<Slider*>(bind(name, handler)))
            sl->setPercent(int(value * 100.0f + 0.5f));
    };
    slider("sld_music", &zvSettingBox::sliderMusicVolumeCallback, PlayerDataBase::GetMusicVolume());
    slider("sld_effect", &zvSettingBox::sliderEffectVolumeCallback, s.fEffectVolume);
    slider("sld_scale", &zvSettingBox::sliderEffectScaleCallback, s.fViewScale);
    auto check = [&](const char* name, Handler handler, uint8_t on) {
        if (auto* ck = dynamic_cast<CheckBox*>(bind(name, handler)))
            ck->setSelected(on != 0);
    };
    check("ck_music", &zvSettingBox::checkMusicVolumeCallback, s.bMusicOn);
    check("ck_effect", &zvSettingBox::checkEffectVolumeCallback, s.bEffectOn);
    check("ck_showheadicon", &zvSettingBox::checkShowHeadIconCallback, s.bShowHeadIcon);
    check("ck_showhudbar", &zvSettingBox::checkShowHurtBarCallback, s.bShowHpBar);
    check("ck_showDamageTxf", &zvSettingBox::checkShowDamageCallback, s.bShowDamage);
    check("ck_keepposControlTxf", &zvSettingBox::checkKeepposControlCallback, s.bKeepJoystick);
    // The number only finds the button. The share channel is read later from the button's tag,
    // which is not set here.
    for (int i = 1; i <= 4; ++i) {
        const std::string name = "Btn_share" + std::to_string(i);
        bind(name.c_str(), &zvSettingBox::shareToCallback);
    }
}

void zvSettingBox::setVisible(bool visible)
{
    Node::setVisible(visible);
    if (!visible || bShownOnce)
        return;
    // Set before the binding, so LAN controls get their listeners once and later showings only
    // change visibility.
    bShownOnce = true;
    BindLan();
}

// Gives up the box's own references; the widgets stay in the tree as its descendants. pRoot is not
// touched.
void zvSettingBox::Release()
{
    pLanList.reset();
    pBtnLanFresh.reset();
    pBtnLanJoin.reset();
    pEnemyCheck.reset();
    pSelectedRow.reset();
    pNodeMain.reset();
    pNodeLAN.reset();
    pNodeBI.reset();
}

// Serves both btn_close and btn_cancel. Changes take effect as they are made, so cancelling takes
// nothing back.
void zvSettingBox::closeCallback(EngineObject*)
{
    setVisible(false);
    PlayClick();
}

void zvSettingBox::checkMusicVolumeCallback(EngineObject* sender)
{
    Settings().bMusicOn = NewState(sender);
    SaveSettings();
    ApplyMusicVolume();
    PlayClick();
}

void zvSettingBox::sliderMusicVolumeCallback(EngineObject* sender)
{
    Settings().fMusicVolume = Percent(sender);
    SaveSettings();
    ApplyMusicVolume();
    PlayClick();
}

void zvSettingBox::checkEffectVolumeCallback(EngineObject* sender)
{
    Settings().bEffectOn = NewState(sender);
    SaveSettings();
    PlayClick();
}

void zvSettingBox::sliderEffectVolumeCallback(EngineObject* sender)
{
    Settings().fEffectVolume = Percent(sender);
    SaveSettings();
    // The click comes after the new level is stored, and PlayClick reads the effect volume anew,
    // so it doubles as a sample of the setting.
    PlayClick();
}

void zvSettingBox::checkShowHeadIconCallback(EngineObject* sender)
{
    Settings().bShowHeadIcon = NewState(sender);
    SaveSettings();
    // The running battle is told at once to refresh its head icons; with no battle on screen the
    // stored value is enough.
    if (BattleFeild* view = RunningView())
        view->update_showheadicon();
    PlayClick();
}

void zvSettingBox::checkShowHurtBarCallback(EngineObject* sender)
{
    Settings().bShowHpBar = NewState(sender);
    SaveSettings();
    PlayClick();
}

void zvSettingBox::checkShowDamageCallback(EngineObject* sender)
{
    Settings().bShowDamage = NewState(sender);
    SaveSettings();
    PlayClick();
}

void zvSettingBox::checkKeepposControlCallback(EngineObject* sender)
{
    Settings().bKeepJoystick = NewState(sender);
    SaveSettings();
    PlayClick();
}

void zvSettingBox::sliderEffectScaleCallback(EngineObject* sender)
{
    Settings().fViewScale = Percent(sender);
    BattleFeildScene* scene = g_pBattleFeildScene;
    if (!scene || !scene->GetBattleFeild())
        return;
    // UpdateSceneScale takes no argument, so the new scale has to be in the settings before this
    // call.
    scene->GetBattleFeild()->UpdateSceneScale();
    PlayClick();
    SaveSettings();
}

// Only asks. The restart itself happens in restartCallbackOK, which the dialog gets as a plain
// static function without a box pointer.
void zvSettingBox::restartCallback(EngineObject*)
{
    if (zvDialogBox* box = zvDialogBox::create())
        box->init_data2(ZVChatText(kRestartText).c_str(), &zvSettingBox::restartCallbackOK, kTwoButtons,
                        kDialogTextSize, nullptr, nullptr);
    PlayClick();
}

void zvSettingBox::gameoverCallback(EngineObject*)
{
    if (zvDialogBox* box = zvDialogBox::create())
        box->init_data2(ZVChatText(kGameOverText).c_str(), &zvSettingBox::gameoverCallbackOK, kTwoButtons,
                        kDialogTextSize, nullptr, nullptr);
    PlayClick();
}

void zvSettingBox::reloginCallback(EngineObject*)
{
    if (zvDialogBox* box = zvDialogBox::create())
        box->init_data2(ZVChatText(kReloginText).c_str(), &zvSettingBox::reloginCallbackOK, kTwoButtons,
                        kDialogTextSize, nullptr, nullptr);
    PlayClick();
}

// The battle may have changed while the dialog was open, so scene, view, map row and box are
// looked up anew, and the answer is dropped if one is missing.
void zvSettingBox::restartCallbackOK(void*)
{
    BattleFeildScene* scene = g_pBattleFeildScene;
    BattleFeild* view = scene ? scene->GetBattleFeild() : nullptr;
    const Table_MapInfo* row = view ? view->GetMapRow() : nullptr;
    if (!row || !scene->GetSettingBox())
        return;
    scene->GetSettingBox()->setVisible(false);
    // Mission and training maps restart on the client from the row's id; other map types send a
    // reset request instead, and nothing is restarted here.
    if (row->m_nMapType == BattleFeildScene::kMissionMapMode || row->m_nMapType == BattleFeildScene::kTrainingMapMode)
        BattleFeildScene::restartBattleFeild(row->m_nId);
    else
        SendAccount(kResetRequest);
    PlayClick();
}

void zvSettingBox::gameoverCallbackOK(void*)
{
    BattleFeildScene* scene = g_pBattleFeildScene;
    if (!scene || !scene->GetSettingBox())
        return;
    scene->GetSettingBox()->setVisible(false);
    // The battle is not ended here; the request goes out with no body.
    SendAccount(kGiveUpRequest);
    PlayClick();
}

void zvSettingBox::reloginCallbackOK(void*)
{
    BattleFeildScene* scene = g_pBattleFeildScene;
    // Unlike the other two confirmations this one goes on without a scene: only hiding the box
    // depends on it, while leaving the game scene and logging out happen regardless.
    if (scene && scene->GetSettingBox())
        scene->GetSettingBox()->setVisible(false);
    PlayClick();
    BattleFeildScene::exitGameScene(nullptr);
    ZVDeviceSDKCom::Logout();
}

void zvSettingBox::shareToCallback(EngineObject* sender)
{
    // The page is hidden before the delay so that the screen can be drawn without it by the time
    // of the capture. The sender is a button inside this box, so it lives as long as the box's
    // tree.
    setVisible(false);
    runAction(SequenceAction::create(
        {DelayAction::create(kCaptureDelay), CallbackAction::create([this, sender] { startCapture(sender); })}));
}

void zvSettingBox::startCapture(EngineObject* sender)
{
    auto* node = dynamic_cast<Node*>(sender);
    // The capture's callback brings no sender, so the channel is kept in a member until
    // afterCapture reads it. A sender that is no node gives 0, which matches no channel.
    nShareChannel = node ? node->getTag() : 0;
    // The result arrives through a callback, and this counted reference keeps the box alive until
    // then, even if its scene lets go of it.
    RefPtr<zvSettingBox> self(this);
    ScreenCapture::Instance()->capture(kCaptureFile, [self](bool succeeded, const std::string& path) {
        self->afterCapture(succeeded, path);
    });
}

void zvSettingBox::afterCapture(bool succeeded, const std::string& path)
{
    std::printf("afterCapture+++++++++++++++++++++++++++++++++++++++++++\n");
    // A failed capture ends here, with nothing shared and no achievement progress.
    if (!succeeded)
        return;
    // The share calls are given no path, so the picture's path has to be stored first.
    ZVDeviceSDKCom::szCurScenePtc = path;
    switch (nShareChannel) {
    case 1:
        ZVDeviceSDKCom::PavoShare("", "");
        break;
    case 2:
        ZVDeviceSDKCom::DaxShare("", "");
        break;
    case 3:
        ZVDeviceSDKCom::PavoFeedShare("", "");
        break;
    case 4:
        ZVDeviceSDKCom::DaxFeedShare("", "");
        break;
    default:
        break;
    }
    PlayerDataBase* store = Store();
    if (!store->m_player)
        return;
    // Progress is counted as soon as the share call returns, without waiting for its outcome, and
    // also when the channel matched no case.
    store->m_player->achieve.AddAchieveValue(kShareAchieve, 1);
    // The whole achieve record is sent as raw bytes, so its memory layout is the message format
    // and a changed field changes the packet. This is the one request in this file that is
    // encrypted.
    SendAccount(kAchieveRequest, &store->m_player->achieve, int(sizeof store->m_player->achieve), true);
}
