#include "city/CitySceneUI.h"

#include "app/ClientProcessor.h"
#include "battle/view/BattleFeild.h"
#include "data/TankAttachmentTableManager.h"
#include "data/UserAttachmentTableManager.h"
#include "engine/core/ActionKinds.h"
#include "foundation/ZuvaPacket.h"
#include "player/PlayerDataBase.h"
#include "player/ZV_DB_PlayerBasePk.h"
#include "ui/zvWidgetHelpers.h"

// The best set and unloading the attachment: the battle host changes the
// player's tank (battle message 48) and answers with what it applied
// (message 49), which only then becomes the record's choice.

namespace {

constexpr int16_t kMsgUseBestTank = 48;
constexpr int16_t kMsgSelectTank = 11;
constexpr float kThrottleSeconds = 0.5f;
constexpr int kAttachmentUnit = 1000;

void SendChoice(int tank, int attachment)
{
    ZuvaPacket pk;
    pk.set_msg_type(kMsgUseBestTank);
    pk.set_int(tank);
    pk.set_int(attachment);
    BattleFeild::SendBattleMsg(&pk);
}

} // namespace

// Both buttons share one throttle: true when a press within the last 0.5 s
// holds this one back; otherwise the throttle starts.
bool CitySceneUI::BestSetThrottled()
{
    if (getActionByTag(action_best_throttle))
        return true;
    zvengine::Action* delay = zvengine::DelayAction::create(kThrottleSeconds);
    delay->setTag(action_best_throttle);
    runAction(delay);
    return false;
}

void CitySceneUI::selectTankBest(zvengine::EngineObject*)
{
    const ZV_DB_PlayerBasePk* record = PlayerDataBase::CreateSingleInstance()->m_player.get();
    if (!record || BestSetThrottled())
        return;
    int tank = record->nDearTank;
    int attachment = record->nDearAttachment;
    if (m_nSelectTankId >= kAttachmentUnit) {
        const Table_UserAttachment* user =
            UserAttachmentTableManager::GetInstance()->GetDataById(m_nSelectTankId / kAttachmentUnit);
        if (const Table_TankAttachment* last = user ? user->GetMaxLevelTankAttacment() : nullptr)
            attachment = last->m_nId;
    } else if (m_nSelectTankId >= 1) {
        tank = m_nSelectTankId;
    }
    // With this phone hosting, the answer may arrive inside the send.
    SendChoice(tank, attachment);
    closeAllLayout();
    PlayEffect("audio/effect/move_click%s");
}

void CitySceneUI::selectTankAttachmentBestXieZai(zvengine::EngineObject*)
{
    const ZV_DB_PlayerBasePk* record = PlayerDataBase::CreateSingleInstance()->m_player.get();
    if (!record || BestSetThrottled())
        return;
    SendChoice(record->nDearTank, 0);
    closeAllLayout();
    PlayEffect("audio/effect/move_click%s");
}

void CitySceneUI::ret_selectTankBest(int tankId, int attachmentId)
{
    ZV_DB_PlayerBasePk* record = PlayerDataBase::CreateSingleInstance()->m_player.get();
    if (!record)
        return;
    const int oldTank = record->nDearTank;
    const int oldAttachment = record->nDearAttachment;
    record->nDearTank = tankId;
    record->nDearAttachment = attachmentId;
    if (record->szHeadIcon[0] == 0)
        SetHeadIcon();
    if (ClientProcessor* account = ClientProcessor::GetInstance()) {
        ZuvaPacket pk;
        pk.set_msg_type(kMsgSelectTank);
        pk.set_int(tankId);
        pk.set_int(attachmentId);
        pk.xxtea_en();
        account->send_msg(&pk);
    }
    UpdateInitMoney();
    UpdateMyCostMoney();
    if (oldAttachment != 0 && attachmentId == 0 && oldTank == tankId)
        PlayEffect("audio/effect/caixie%s");
    else if (oldTank != tankId || oldAttachment != attachmentId)
        PlayEffect("audio/effect/ok%s");
}
