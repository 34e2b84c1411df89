/*
 * Fills and shows the battle's on-screen parts: hint line, map title, health bars, mission button,
 * base panel and reward icons. Many texts and bars are looked up by child name and skipped if
 * absent, and their values come from the map row, the player store or the caller. The health bars
 * hide themselves after a few seconds. The base, settings and mission record panels compete with
 * the control layer, which showControlLayer brings back only when none of the three is visible.
 */
#include "battle/scene/BattleFeildScene.h"

#include "app/zv_texts.h"
#include "battle/hud/zvSettingBox.h"
#include "battle/view/BattleFeild.h"
#include "engine/core/ActionKinds.h"
#include "engine/core/ComposedActions.h"
#include "engine/core/InstantActions.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/platform/MessageBox.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Layout.h"
#include "battle/input/ControlLayer.h"
#include "data/ChatTableManager.h"
#include "data/MapInfoTableManager.h"
#include "player/ZVItem.h"
#include "ui/zvDrawHudBar.h"
#include "ui/zvItem.h"
#include "player/PlayerDataBase.h"
#include "ui/zvCom.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace zvengine;

namespace {

constexpr const char* kOpenUiSound = "audio/effect/open_ui.mp3";
constexpr const char* kTeamSound = "audio/effect/team.mp3";
constexpr const char* kVersion = "1.0.36";
constexpr float kHeldInputRepeat = 0.4f;
constexpr float kHudShownSeconds = 4.0f;
constexpr int kMapTitleText = 300, kVersionText = 359;
constexpr int kBaseHint = 17, kCloseBaseHint = 281;
constexpr int kMissionAcceptText = 290, kMissionDoneText = 293;
constexpr float kPulseScale = 1.5f, kPulseUp = 0.1f, kPulseDown = 0.25f, kPulsePause = 3.0f;
// Place and size of the mission block inside the save record, bytes 1384 to 1495. It has to follow
// any change to the layout of ZV_DB_GameSaveTemp.
constexpr size_t kMissionBlockAt = 1384, kMissionBlockBytes = 112;

Color3B ToBytes(const Color4F& c)
{
    // Clamps to 0 to 255 and rounds to the nearest step: 0.5 becomes int(128.0) = 128.
    auto b = [](float v) { return uint8_t(v <= 0 ? 0 : v >= 1 ? 255 : int(v * 255.0f + 0.5f)); };
    return {b(c.r), b(c.g), b(c.b)};
}

// A missing parent, a missing child and a child of another type all give null, so callers need a
// single test.
template <class T>
T* Under(Node* parent, const char* name)
{
    return parent ? dynamic_cast<T*>(parent->getChildByName(name)) : nullptr;
}

// Shows a panel for 4 s; a new call restarts the 4 s.
void ShowForAWhile(Node* panel)
{
    // The hide left from an earlier call would otherwise end the new showing too soon.
    panel->stopAllActions();
    panel->runAction(SequenceAction::create(
        {VisibilityAction::show(), DelayAction::create(kHudShownSeconds), VisibilityAction::hide()}));
}

// Gives 0 without a save, which SetJunka treats the same as having no mission.
int CurrentMissionId()
{
    const ZV_DB_GameSaveTemp* save = PlayerDataBase::CreateSingleInstance()->m_game_save.get();
    return save ? ZVSaveCurrentMissionId(*save) : 0;
}

} // namespace

void BattleFeildScene::SetInstruction(int textId)
{
    if (!pTxfHelp)
        return;
    // Text id 0 is the way to hide the hint line; it is not looked up.
    if (textId == 0) {
        pTxfHelp->setVisible(false);
        return;
    }
    SetInstruction(ZVChatText(textId).c_str());
}

void BattleFeildScene::SetInstruction(const char* text)
{
    if (!pTxfHelp)
        return;
    pTxfHelp->setString(text ? text : "");
    pTxfHelp->setVisible(true);
}

void BattleFeildScene::enterSettingCallback(EngineObject*)
{
    if (pSettingBox)
        pSettingBox->setVisible(true);
    // Zeroing the acceleration keeps a direction held at this moment from carrying on behind the
    // settings panel.
    if (IsViewReady()) {
        *pBattleFeild->GetAcceleration() = {};
        pBattleFeild->fInputDelay = kHeldInputRepeat;
        zvCom::playAudio(kOpenUiSound, false, PlayerDataBase::GetEffectVolume());
    }
}

void BattleFeildScene::enterTopInfoCallback(EngineObject*)
{
    // The data is copied before the panel is toggled, so it opens with the save's present state.
    SetMissionRecord();
    missionRecord.setVisible(!missionRecord.isVisible());
    zvCom::playAudio(kOpenUiSound, false, PlayerDataBase::GetEffectVolume());
}


void BattleFeildScene::SetJunka(int junka)
{
    if (!pTxfJunka)
        return;
    if (CurrentMissionId() != 0) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", junka);
        pTxfJunka->setString(text);
    } else {
        pTxfJunka->setString("N/A");
    }
}

// Reads the amount back from the label, so it is only as current as the last SetJunka. "N/A" does
// not parse as a number and gives 0.
int BattleFeildScene::GetJunka() const
{
    return pTxfJunka ? std::atoi(pTxfJunka->getString().c_str()) : 0;
}

void BattleFeildScene::UpdateMapInfoText()
{
    const Table_MapInfo* row = pBattleFeild ? pBattleFeild->GetMapRow() : nullptr;
    if (!row || !pMapInfoNode)
        return;
    if (auto* title = Under<Text>(pMapInfoNode.get(), "Txf_Map")) {
        const ZV_DB_PlayerBasePk* player = PlayerDataBase::CreateSingleInstance()->m_player.get();
        // Without player data the title uses difficulty 1.
        const auto hard = bt_map_levelhard(player ? player->nLevelHard : 1);
        const std::string level = ChatTableManager::GetInstance()->GetMapLevelString(hard);
        char text[256];
        // The door plate bytes are taken as signed, so a stored 255 is shown as -1.
        std::snprintf(text, sizeof text, "%s(%d-%d)(%s)", ZVChatText(kMapTitleText).c_str(),
                      int(int8_t(row->m_nDoorPlate[0])), int(int8_t(row->m_nDoorPlate[1])), level.c_str());
        title->setString(text);
    }
    // The blank inside the child name is part of the lookup; without it the label would not be
    // found.
    if (auto* version = Under<Text>(pMapInfoNode.get(), "Txf_ Version")) {
        char text[128];
        std::snprintf(text, sizeof text, "%s:%s", ZVChatText(kVersionText).c_str(), kVersion);
        version->setString(text);
    }
}

// Training maps show the damage pair in place of the Junka pair, and other maps the reverse, so
// both pairs are set on each call.
void BattleFeildScene::UpdateMapModeText()
{
    const Table_MapInfo* row = pBattleFeild ? pBattleFeild->GetMapRow() : nullptr;
    if (!row || !pTopRight)
        return;
    const bool training = row->m_nMapType == kTrainingMapMode;
    for (const char* name : {"Txf_Junka", "Image_Junka"})
        if (Node* n = pTopRight->getChildByName(name))
            n->setVisible(!training);
    for (const char* name : {"Txf_Damge", "Image_Damge"})
        if (Node* n = pTopRight->getChildByName(name))
            n->setVisible(training);
}

void BattleFeildScene::SetXunLianDamage(int damage)
{
    if (auto* t = Under<Text>(pTopRight.get(), "Txf_Damge"))
        t->setString(std::to_string(damage));
}

void BattleFeildScene::SetBaseHud(int hp, int maxHp)
{
    if (!pBaseHurBar)
        return;
    // A base without a maximum shows an empty bar, never NaN.
    if (auto* bar = Under<LoadingBar>(pBaseHurBar.get(), "LoadingBar_Hp"))
        bar->setPercent(maxHp != 0 ? float(hp) / float(maxHp) * 100.0f : 0.0f);
    ShowForAWhile(pBaseHurBar.get());
}

void BattleFeildScene::SetTargetHud(float ratio, int layer, int tankId)
{
    if (!pTargetHurBar)
        return;
    // An empty last layer hides the bar at once. With layer 2 or above a ratio of 0 still shows,
    // as an empty bar.
    if (ratio <= 0 && layer <= 1) {
        pTargetHurBar->stopAllActions();
        pTargetHurBar->setVisible(false);
        return;
    }
    // Remembers whose health is shown, so StopTargetHud can tell whether the bar has since moved
    // to another tank.
    pTargetHurBar->setTag(tankId);
    Color4F front{0, 1, 0, 1}, back{1, 0, 0, 1};
    zvDrawHudBar::GETBARCOLOR(layer, front, back);
    if (auto* bar = Under<LoadingBar>(pTargetHurBar.get(), "LoadingBar_Hp")) {
        bar->setPercent(ratio * 100.0f);
        bar->setColor(ToBytes(front));
    }
    // The panel behind the bar takes the back colour; its alpha goes in separately, rounded in the
    // same way as ToBytes does.
    if (auto* panel = dynamic_cast<Layout*>(pTargetHurBar.get()))
        panel->setBackgroundColor(ToBytes(back), uint8_t(back.a <= 0 ? 0 : back.a >= 1 ? 255 : int(back.a * 255.0f + 0.5f)));
    ShowForAWhile(pTargetHurBar.get());
}

void BattleFeildScene::StopTargetHud(int tankId)
{
    if (pTargetHurBar && pTargetHurBar->getTag() == tankId) {
        pTargetHurBar->stopAllActions();
        pTargetHurBar->setVisible(false);
    }
}

namespace {

// Pulses the button three times and reports the text in chat after the first pulse. Each pulse
// takes 0.35 seconds and each of the two pauses 3, so the whole run lasts 7.05 seconds.
void PulseMissionButton(Button* button, BattleFeildScene* scene, int textId)
{
    button->setVisible(true);
    button->stopAllActions();
    // A stopped pulse can leave the button enlarged, so the scale is put back before the new run.
    button->setScale(1.0f);
    // Builds a new action at each call, since the sequence needs three separate pulses.
    auto pulse = [] {
        return SequenceAction::create({ScaleAction::to(kPulseUp, kPulseScale), ScaleAction::to(kPulseDown, 1.0f)});
    };
    button->runAction(SequenceAction::create(
        {pulse(), CallbackAction::create([scene, textId] { scene->ReportChat(ZVChatText(textId).c_str(), 1); }),
         DelayAction::create(kPulsePause), pulse(), DelayAction::create(kPulsePause), pulse()}));
}

} // namespace

void BattleFeildScene::acceptMissionOK()
{
    SetJunka(PlayerDataBase::CreateSingleInstance()->nBattleJunka);
    if (pBtnMissionRecord)
        PulseMissionButton(pBtnMissionRecord.get(), this, kMissionAcceptText);
    zvCom::playAudio(kTeamSound, false, PlayerDataBase::GetEffectVolume());
}

void BattleFeildScene::doneMissionOK()
{
    if (pBtnMissionRecord)
        PulseMissionButton(pBtnMissionRecord.get(), this, kMissionDoneText);
}

void BattleFeildScene::SetMissionRecord()
{
    const ZV_DB_GameSaveTemp* save = PlayerDataBase::CreateSingleInstance()->m_game_save.get();
    // Without a save the record keeps the data it had.
    if (!save)
        return;
    // These checks catch a block that would run past the save or no longer fit the record; they
    // cannot notice fields that moved within the save.
    static_assert(kMissionBlockAt + kMissionBlockBytes <= sizeof(ZV_DB_GameSaveTemp));
    static_assert(sizeof missionRecord.missionData == kMissionBlockBytes);
    std::memcpy(missionRecord.missionData, reinterpret_cast<const uint8_t*>(save) + kMissionBlockAt,
                kMissionBlockBytes);
}

// Counterpart of CloseBase: shows the base and its backing plane, hides the controls and clears
// held movement.
void BattleFeildScene::EnterBattleBase()
{
    SetInstruction(kBaseHint);
    if (baseManager)
        baseManager->setVisible(true);
    if (pPlaneBlock)
        pPlaneBlock->setVisible(true);
    if (pControlLayer)
        pControlLayer->setVisible(false);
    if (IsViewReady()) {
        *pBattleFeild->GetAcceleration() = {};
        pBattleFeild->fInputDelay = kHeldInputRepeat;
    }
}

void BattleFeildScene::CloseBase()
{
    if (baseManager)
        baseManager->setVisible(false);
    if (pPlaneBlock)
        pPlaneBlock->setVisible(false);
    SetInstruction(kCloseBaseHint);
    // While a camera path exists the controls stay hidden, even though the base is closed.
    if (pControlLayer && !(pBattleFeild && pBattleFeild->pCameraPath))
        pControlLayer->setVisible(true);
}

// Only ever shows the layer; if one of the panels is still up, the call does nothing.
void BattleFeildScene::showControlLayer()
{
    const bool covered = (baseManager && baseManager->isVisible()) || missionRecord.isVisible() ||
                         (pSettingBox && pSettingBox->isVisible());
    if (pControlLayer && !covered)
        pControlLayer->setVisible(true);
}

namespace {

// The icon node carries the reward's kind as its user data.
void MarkIcon(zvItem* item, intptr_t kind)
{
    Node* icon = item->getIconButton() ? static_cast<Node*>(item->getIconButton()) : item;
    icon->setUserData(reinterpret_cast<void*>(kind));
}

} // namespace

zvItem* BattleFeildScene::createRewardItemBox(Node* parent, int type, int value, int animIndex, float x,
                                              bool hideCount)
{
    // A packed value holds the id in the thousands and the count in the last three digits: 12003
    // is id 12, count 3.
    const int id = value / 1000, count = value % 1000;
    zvItem* item = zvItem::create();
    if (!item)
        return nullptr;
    bool made = false;
    switch (type) {
    case 1:
        // Tank ids 0 and 50 to 999 are refused with a message, so a value of 50000 (id 50) returns
        // null and nothing is added to the parent.
        if (id == 0 || (id >= 50 && id <= 999)) {
            char text[64];
            std::snprintf(text, sizeof text, "reward_tank nValue = %d", value);
            MessageBox::Instance()->show("Table Error", text);
            return nullptr;
        }
        made = item->init_tank(id, hideCount ? 0 : count);
        MarkIcon(item, zvItem::kUserValueTank);
        (item->getIconButton() ? static_cast<Node*>(item->getIconButton()) : item)->setTag(-value);
        break;
    case 2: {
        ZVItem thing{};
        thing.nId = uint16_t(id);
        made = item->init_data(thing, count, 0);
        MarkIcon(item, zvItem::kUserValueEquip);
        break;
    }
    case 3: {
        ZVItem thing{};
        // A value below 1000 is a bare id with a count of 1: 45 means one of item 45, while 45003
        // means three of it.
        thing.nId = uint16_t(value < 1000 ? value : id);
        made = item->init_data(thing, hideCount ? 0 : (value < 1000 ? 1 : count), 0);
        MarkIcon(item, zvItem::kUserValueItem);
        break;
    }
    case 4:
    // Types 4 and 5 become kinds 1 and 2, and here the whole value is the amount, not a packed
    // pair.
    case 5: made = item->init_junka(type - 3, hideCount ? 0 : value); break;
    default: return nullptr;
    }
    (void)made;
    // Without a parent the item is returned unattached, and placing it is up to the caller.
    if (parent)
        parent->addChild(item);
    // A negative index means no reward animation.
    if (animIndex >= 0)
        item->doRewardAnim(type, animIndex, x);
    return item;
}
