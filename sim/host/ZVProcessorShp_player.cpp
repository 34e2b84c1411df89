// The player's own requests: accepting and giving up missions, the choice of
// the tank in play, the revive, and the control of the player's followers.
// The slot's gate has checked the sender; each handler checks its body.
#include "sim/host/ZVProcessorShp.h"

#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "foundation/ZuvaPacket.h"
#include "sim/host/ZVAITankShp.h"
#include "sim/host/ZVUserShp.h"
#include "sim/host/ZVUserTankShp.h"
#include "sim/host/zv_host_msg.h"
#include "sim/host/zv_request_body.h"
#include "sim/world/ZVBattleMap.h"

#include <cstdint>

namespace {

using zvrequest::ReadInt;

constexpr int kFollowerLeftReport = 310;
constexpr int kFollowersStayReport = 311;
constexpr int kFollowersComeReport = 312;
constexpr uint32_t kHighestChoice = 50; // tank and attachment ids of request 48

// The follower of the sender's tank with that battle id, on the tank's map.
ZVAITankShp* FollowerOf(ZVUserTankShp& tank, int battleId)
{
    ZVAITankShp* ai = tank.m_pBattleMap->FindTankById(battleId);
    return ai && ai->GetHost() == &tank ? ai : nullptr;
}

void SendChoice(ZVUserShp* user, ZVUserTankShp& tank, int tankId, int attachmentId)
{
    if (tank.SelectTank(tankId, attachmentId))
        zvhostmsg::SendInts(user, zvhostmsg::kBestTankUse, {tankId, attachmentId});
}

} // namespace

void ZVProcessorShp::ProcessAcceptMission(ZVUserShp* user, ZuvaPacket*)
{
    ZVUserTankShp* tank = user->GetControlTank();
    tank->SetupMission(tank->m_pBattleMap->GetMapInfo());
}

void ZVProcessorShp::ProcessGiveUpMission(ZVUserShp* user, ZuvaPacket*)
{
    ZVUserTankShp* tank = user->GetControlTank();
    tank->GiveUpMission();
    // The tank goes on as the favourite, or as itself while it is in play.
    int tankId = user->GetDearTank();
    int attachmentId = user->GetDearTankAttachment();
    const ZVTankGameBase& game = tank->m_GameBase;
    if (tank->IsLive())
        tankId = game.pTankData->m_nId;
    if (!game.attachment.IsFree() && game.nAttachmentHp > 0)
        attachmentId = game.attachment.pRow->m_nId;
    SendChoice(user, *tank, tankId, attachmentId);
}

void ZVProcessorShp::ProcessRevive(ZVUserShp* user, ZuvaPacket*)
{
    user->GetControlTank()->ReviveTank(true);
}

void ZVProcessorShp::ProcessUseBestTank(ZVUserShp* user, ZuvaPacket* pk)
{
    int tankId = 0;
    int attachmentId = 0;
    if (!ReadInt(*pk, tankId) || !ReadInt(*pk, attachmentId))
        return;
    if (uint32_t(tankId) > kHighestChoice || uint32_t(attachmentId) > kHighestChoice)
        return;
    ZVUserTankShp* tank = user->GetControlTank();
    if (!tank->GetUser())
        return;
    if (!tank->IsLive()) {
        tank->ReviveTank(true);
        return;
    }
    SendChoice(user, *tank, tankId, attachmentId);
}

// Message 52 {int32 battle id}; report 310
void ZVProcessorShp::ProcessLeaveAITankFollow(ZVUserShp* user, ZuvaPacket* pk)
{
    int battleId = 0;
    if (!ReadInt(*pk, battleId))
        return;
    ZVUserTankShp* tank = user->GetControlTank();
    ZVAITankShp* follower = FollowerOf(*tank, battleId);
    if (!follower)
        return;
    follower->ReleaseFollow();
    tank->SendLeavelAIFollow(battleId);
    tank->SendReport(kFollowerLeftReport);
}

void ZVProcessorShp::ProcessAITankFollowControl(ZVUserShp* user, ZuvaPacket* pk)
{
    int type = 0;
    if (!ReadInt(*pk, type))
        return;
    ZVUserTankShp* tank = user->GetControlTank();
    tank->SetAIFollowControlType(uint8_t(type));
    tank->SendReport(type == 1 ? kFollowersStayReport : kFollowersComeReport);
}

void ZVProcessorShp::ProcessAITankFollowMoveOut(ZVUserShp* user, ZuvaPacket* pk)
{
    int battleId = 0;
    if (!ReadInt(*pk, battleId))
        return;
    ZVAITankShp* follower = FollowerOf(*user->GetControlTank(), battleId);
    if (follower && follower->GetAIMode() != ZVAITankShp::AI_Mode_Escort)
        follower->SetAIMode(ZVAITankShp::AI_Mode_Escort);
}
