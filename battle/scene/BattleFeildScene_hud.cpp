#include "battle/scene/BattleFeildScene.h"

#include "app/ClientProcessor.h"
#include "app/zv_texts.h"
#include "battle/hud/zvSettingBox.h"
#include "battle/view/BattleFeild.h"
#include "engine/core/ActionKinds.h"
#include "engine/core/ComposedActions.h"
#include "engine/core/InstantActions.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "foundation/ZuvaPacket.h"
#include "player/PlayerDataBase.h"
#include "ui/zvCom.h"

#include <cstring>

using namespace zvengine;

namespace {

constexpr const char* kOpenUiSound = "audio/effect/open_ui.mp3";
constexpr float kHeldInputRepeat = 0.4f;
constexpr float kChatShownSeconds = 12.0f;
constexpr float kChatFadeSeconds = 6.0f;
constexpr float kChatBlinkSeconds = 1.0f;
constexpr int16_t kChatRequest = 48;
constexpr int kChatBytes = 100;
constexpr int kInputDetached = 1;

} // namespace

void BattleFeildScene::SetInstruction(int textId)
{
    if (!pTxfHelp)
        return;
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
    if (pBattleFeild) {
        pBattleFeild->fInputDelay = kHeldInputRepeat;
        zvCom::playAudio(kOpenUiSound, false, PlayerDataBase::GetEffectVolume());
    }
}

void BattleFeildScene::enterTopInfoCallback(EngineObject*)
{
    SetMissionRecord();
    missionRecord.setVisible(!missionRecord.isVisible());
    zvCom::playAudio(kOpenUiSound, false, PlayerDataBase::GetEffectVolume());
}

void BattleFeildScene::openChatListView(EngineObject*)
{
    if (!pChatNode || !pBtnChatOpen)
        return;
    pBtnChatOpen->setVisible(false);
    pChatNode->stopAllActions();
    pChatNode->setOpacity(255);
    pChatNode->setVisible(true);
    Button* open = pBtnChatOpen.get();
    pChatNode->runAction(SequenceAction::create({DelayAction::create(kChatShownSeconds),
                                                 FadeAction::to(kChatFadeSeconds, 0), VisibilityAction::toggle(),
                                                 CallbackAction::create([open] { open->setVisible(true); })}));
}

void BattleFeildScene::closeChatListView(EngineObject*)
{
    if (!pChatNode || !pBtnChatOpen)
        return;
    pBtnChatOpen->setVisible(true);
    pChatNode->stopAllActions();
    pChatNode->setVisible(false);
}

void BattleFeildScene::sendChat(EngineObject* sender, int event)
{
    auto* field = dynamic_cast<TextField*>(sender);
    if (!field)
        return;
    if (event != kInputDetached) {
        field->stopAllActions();
        return;
    }
    if (!pCitySceneUI)
        return;
    // Request 48: char[100] the line, cut and zero-filled.
    char line[kChatBytes] = {};
    std::strncpy(line, field->getString().c_str(), sizeof line);
    ZuvaPacket pk;
    pk.set_msg_type(kChatRequest);
    pk.set(line, int(sizeof line));
    ClientProcessor::GetInstance()->send_msg(&pk);
    field->setString("_");
    field->runAction(RepeatForeverAction::create(BlinkAction::create(kChatBlinkSeconds, 1)));
}

void BattleFeildScene::SetMissionRecord() {}
