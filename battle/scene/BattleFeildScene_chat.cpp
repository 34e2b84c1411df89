// The chat panel (report lines, opening, closing, typing a line), going
// back to base by helicopter, and the scene's small requests to the battle
// host and the account server.

#include "battle/scene/BattleFeildScene.h"

#include "app/ClientProcessor.h"
#include "battle/scene/ZVBattleRecordReader.h"
#include "battle/view/BattleFeild.h"
#include "battle/view/BattleLatticeMap.h"
#include "data/MapInfoTableManager.h"
#include "engine/core/ActionKinds.h"
#include "engine/core/ComposedActions.h"
#include "engine/core/InstantActions.h"
#include "engine/render/Sprite.h"
#include "engine/render/TileMap.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/TextField.h"
#include "foundation/ZuvaPacket.h"
#include "player/PlayerDataBase.h"
#include "sprites/tank/BattleTank.h"
#include "ui/zvBattleEffects.h"
#include "ui/zvCom.h"
#include "ui/zvReportText.h"

#include <cstdio>
#include <cstring>
#include <string>

using namespace zvengine;

namespace {

// The msg_ types are sent through BattleFeild::SendBattleMsg and the acc_ types through
// SendAccount. The receiver tells requests apart by these numbers, so they cannot be changed on
// this side alone.
enum : int16_t {
    msg_go_back_base = 16,
    msg_ai_control = 17,
    msg_lock_attachment = 18,
    msg_ask_time = 24,
    msg_follow_move_out = 54,
    acc_chat = 48,
    acc_update_game = 62,
};

constexpr float kChatWidth = 400;
// Bounds the length count that times the fade, so a line holds the panel for at most 1024 / 10 + 6
// = 108.4 seconds.
constexpr size_t kChatLengthCap = 1024;
constexpr float kChatBaseSeconds = 6.0f, kChatFadeSeconds = 3.0f;
constexpr float kChatOpenSeconds = 12.0f, kChatOpenFadeSeconds = 6.0f;
constexpr float kChatBlinkSeconds = 1.0f;
constexpr int kChatBytes = 100;
// The one text field event that sends the line; sendChat answers the others by stopping the blink.
constexpr int kInputDetached = 1;
constexpr uint8_t kLockPending = 255;
constexpr float kCopterStarSeconds = 1.0f;
constexpr float kCopterSendDelay = 1.0f;
constexpr const char* kCopterSound = "audio/effect/helicopter.mp3";

// Kinds 2 and 3 have a colour of their own; any other number, such as the 1 used by the mission
// button's report, gets the default.
Color3B KindColour(int kind)
{
    switch (kind) {
    case 2: return {250, 250, 250};
    case 3: return {200, 200, 250};
    default: return {151, 223, 220};
    }
}

// Cuts UTF-8 text to at most maxBytes without splitting a character.
std::string CutAtCharacter(const std::string& text, size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    size_t end = maxBytes;
    // Bytes of the form 10xxxxxx continue a character, so the cut moves back until it stands
    // before a first byte. With maxBytes 99 and a three-byte character in bytes 98 to 100, byte 99
    // is a continuation, end drops to 98 and the whole character is left out.
    while (end > 0 && (uint8_t(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

// Without a client the packet is dropped silently; the caller gets no result to check.
void SendAccount(ZuvaPacket* pk)
{
    if (ClientProcessor* client = ClientProcessor::GetInstance())
        client->send_msg(pk);
}

} // namespace

// Adds one line at the bottom and restarts the panel's show, hold and fade sequence. A null text
// counts as an empty line: it still adds an item and still brings the panel up.
void BattleFeildScene::ReportChat(const char* text, int kind)
{
    if (!pChatList || !pChatNode)
        return;
    const char* line = text ? text : "";
    // Runs before the new line is added, so CompleteDone reaches only the older lines.
    for (const RefPtr<Widget>& item : pChatList->getItems())
        if (auto* report = dynamic_cast<zvReportText*>(item.get()))
            report->CompleteDone();
    zvReportText* report = zvReportText::create();
    if (!report)
        return;
    report->SetText(line, KindColour(kind), kChatWidth);
    pChatList->pushBackItem(report);
    // Trims from the front, so the oldest lines go first. The new line is already counted, and the
    // jump to the bottom then works on the final list.
    while (pChatList->getItemCount() > size_t(kMaxChatLines))
        pChatList->removeItem(0);
    pChatList->jumpToBottom();
    if (pBtnChatOpen)
        pBtnChatOpen->setVisible(false);

    const size_t length = strnlen(line, kChatLengthCap);
    // A sequence still running from an earlier line would go on fading the panel and toggle it
    // under the new text. It may have been cut off half faded, so opacity and visibility are both
    // set again.
    pChatNode->stopAllActions();
    pChatNode->setOpacity(255);
    pChatNode->setVisible(true);
    Button* open = pBtnChatOpen.get();
    // A 40-byte line holds for 40 / 10 + 6 = 10 seconds, then fades for 3. The length is in bytes,
    // so text with multi-byte characters stays longer. The toggle hides the panel only because it
    // was made visible just above. The callback holds a plain pointer, so the button must live as
    // long as the sequence can run.
    pChatNode->runAction(SequenceAction::create(
        {DelayAction::create(double(length) / 10.0 + kChatBaseSeconds), FadeAction::to(kChatFadeSeconds, 0),
         VisibilityAction::toggle(), CallbackAction::create([open] {
             if (open)
                 open->setVisible(true);
         })}));
}

// Shows the existing lines for a fixed 12 seconds plus a 6 second fade, whatever their length. A
// line that arrives meanwhile replaces this sequence through ReportChat.
void BattleFeildScene::openChatListView(EngineObject*)
{
    if (!pChatNode || !pBtnChatOpen)
        return;
    pBtnChatOpen->setVisible(false);
    pChatNode->stopAllActions();
    pChatNode->setOpacity(255);
    pChatNode->setVisible(true);
    Button* open = pBtnChatOpen.get();
    pChatNode->runAction(SequenceAction::create({DelayAction::create(kChatOpenSeconds),
                                                 FadeAction::to(kChatOpenFadeSeconds, 0), VisibilityAction::toggle(),
                                                 CallbackAction::create([open] { open->setVisible(true); })}));
}

void BattleFeildScene::closeChatListView(EngineObject*)
{
    if (!pChatNode || !pBtnChatOpen)
        return;
    pBtnChatOpen->setVisible(true);
    // The pending sequence must go as well: its toggle would make the hidden panel visible again.
    pChatNode->stopAllActions();
    pChatNode->setVisible(false);
}

// Sends the typed line when the field detaches, then leaves a blinking underscore in the field
// until its next event.
void BattleFeildScene::sendChat(EngineObject* sender, int event)
{
    auto* field = dynamic_cast<TextField*>(sender);
    if (!field)
        return;
    if (event != kInputDetached) {
        field->stopAllActions();
        return;
    }
    // Without the city UI nothing is sent and the typed text stays in the field.
    if (!pCitySceneUI)
        return;
    // Request 48: char[100], the line cut at a character so that its
    // terminating zero fits, zero-filled.
    char line[kChatBytes] = {};
    const std::string text = CutAtCharacter(field->getString(), sizeof line - 1);
    std::memcpy(line, text.data(), text.size());
    ZuvaPacket pk;
    pk.set_msg_type(acc_chat);
    pk.set(line, int(sizeof line));
    SendAccount(&pk);
    field->setString("_");
    field->stopAllActions(); // one blink, however often the field detaches
    field->runAction(RepeatForeverAction::create(BlinkAction::create(kChatBlinkSeconds, 1)));
}

// Starts the hold before the return to base. A call while one is pending changes nothing, so
// repeated calls do not lengthen the wait; StopPlayerGoBackBase cancels it.
void BattleFeildScene::ReadyPlayerGoBackBase()
{
    if (pGoBackBaseAction)
        return;
    pGoBackBaseAction = runAction(SequenceAction::create(
        {DelayAction::create(kGoBackHoldSeconds), CallbackAction::create([this] { StartPlayerGoBackBase(); })}));
}

void BattleFeildScene::StopPlayerGoBackBase()
{
    if (!pGoBackBaseAction)
        return;
    stopAction(pGoBackBaseAction.get());
    // Dropping the reference is what lets ReadyPlayerGoBackBase start a new hold.
    pGoBackBaseAction.reset();
    tankInfoBar.stopFlashEffect();
}

void BattleFeildScene::StartPlayerGoBackBase()
{
    // Cleared before the checks below, so a new hold can be started even if this one ends in an
    // early return.
    pGoBackBaseAction.reset();
    tankInfoBar.stopFlashEffect();
    if (!IsViewReady())
        return;
    BattleTank* own = pBattleFeild->GetControlTank();
    BattleLatticeMap& map = pBattleFeild->latticeMap;
    if (!own || !map.pGroundLayer || !map.pTiledMap)
        return;
    own->setVisible(false);
    // The star and the helicopter share this one point, taken from the tank's cell while the tank
    // is hidden.
    Vec2 at = map.pGroundLayer->getPositionAt(own->GetGridX(), own->GetGridY());
    at.x += BattleLatticeMap::grd_with;
    if (zvEffectFlashStar* star = zvEffectFlashStar::create()) {
        map.pTiledMap->addChild(star);
        star->init_data(kCopterStarSeconds);
        star->setPosition(at);
    }
    // Queued before the helicopter is made, so a missing sprite frame ends only the show and the
    // request still goes out.
    runAction(SequenceAction::create(
        {DelayAction::create(kCopterSendDelay), CallbackAction::create([this] { StartPlayerGoBackBase2(); })}));
    zvCom::playAudio(kCopterSound, false, PlayerDataBase::GetEffectVolume());

    Sprite* copter = Sprite::createWithFrameName("body57_1a1.png");
    if (!copter)
        return;
    map.pTiledMap->addChild(copter, BattleFeild::kCopterZ);
    copter->setPosition(at);
    const float half = copter->getContentSize().width / 2;
    // Both rotors are children of the helicopter, so they move with it and leave with it. Each
    // turns once a second.
    for (float y : {110.0f, 30.0f})
        if (Sprite* rotor = Sprite::createWithFrameName("body47_ef1.png")) {
            rotor->setPosition(half, y);
            rotor->setScale(3.0f);
            rotor->setColor({55, 55, 0});
            rotor->runAction(RepeatForeverAction::create(BlinkAction::create(1.0, 10)));
            rotor->runAction(RepeatForeverAction::create(RotateAction::by(1.0, 360)));
            copter->addChild(rotor);
        }
    copter->setScale(1.5f);
    copter->setOpacity(0);
    // Fading in takes 0.25 seconds and the wait 0.75, so the climb begins at 1.0 second, the
    // moment the delayed request is due. The sprite removes itself after the 1.5 second climb.
    copter->runAction(SequenceAction::create(
        {SpawnAction::create({ScaleAction::to(0.25, 1.0f), FadeAction::to(0.25, 255)}), DelayAction::create(0.75),
         EaseAction::in(MoveAction::to(1.5, {at.x, at.y + 1000}), 2.0f), RemoveSelfAction::create()}));
}

void BattleFeildScene::StartPlayerGoBackBase2()
{
    // A second has passed since the first step, so the view and the tank are checked again.
    if (!IsViewReady())
        return;
    BattleTank* own = pBattleFeild->GetControlTank();
    if (!own)
        return;
    int flag = 0;
    const Table_MapInfo* row = pBattleFeild->GetMapRow();
    // Flag 1 needs both a map that allows the helicopter's return and a tank whose movement is not
    // locked; the spawn point is then made at the tank's present cell, before the request. In all
    // other cases the request still goes out, with flag 0.
    if (row && row->m_nConsole[Table_MapInfo::map_console_copter_back] != 0 && own->m_nLockMove == 0) {
        pBattleFeild->CreateStayTankSpawnPoint(own->GetGridX(), own->GetGridY());
        flag = 1;
    }
    SendPlayerGoBackBase(flag);
}

void BattleFeildScene::battle_gobase_reset_cd(ZuvaPacket* pk)
{
    ZVBattleRecordReader r(pk, "go back cooldown");
    const int seconds = r.Int();
    // The value is used only if the read succeeded, so a packet that is too short leaves the
    // running cooldown alone.
    if (r.ok())
        tankInfoBar.CoodingForPlayerBackBase(float(seconds));
}

void BattleFeildScene::SendPlayerGoBackBase(int flag)
{
    ZuvaPacket pk;
    pk.set_msg_type(msg_go_back_base);
    pk.set_int(flag);
    BattleFeild::SendBattleMsg(&pk);
}

// The receiver reads the two numbers by position, so their order is part of the message.
void BattleFeildScene::SendAIControlTank(int storageId, int buildingClientId)
{
    ZuvaPacket pk;
    pk.set_msg_type(msg_ai_control);
    pk.set_int(storageId);
    pk.set_int(buildingClientId);
    BattleFeild::SendBattleMsg(&pk);
}

void BattleFeildScene::SendLockAttachment()
{
    // Set before the message is handed over, so anything that runs during the send already sees
    // the pending value.
    bLockAttachment = kLockPending;
    ZuvaPacket pk;
    pk.set_msg_type(msg_lock_attachment);
    BattleFeild::SendBattleMsg(&pk);
}

void BattleFeildScene::SendAskGameTime()
{
    ZuvaPacket pk;
    pk.set_msg_type(msg_ask_time);
    BattleFeild::SendBattleMsg(&pk);
}

void BattleFeildScene::sendFollowTankMoveOut(int tankId)
{
    ZuvaPacket pk;
    pk.set_msg_type(msg_follow_move_out);
    pk.set_int(tankId);
    BattleFeild::SendBattleMsg(&pk);
}

// Unlike the requests above, this one goes to the account server; the type is the whole message.
void BattleFeildScene::sendUpdateGame()
{
    ZuvaPacket pk;
    pk.set_msg_type(acc_update_game);
    SendAccount(&pk);
}
