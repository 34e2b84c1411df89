// The player's followers: AI tanks that follow the player's tank, the ones
// that wait through a map change, and the items handed on to them.
#include "sim/host/ZVUserTankShp.h"

#include "data/BuildingTableManager.h"
#include "sim/host/ZVAITankShp.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/host/zv_host_msg.h"
#include "sim/world/ZVBattleMap.h"

namespace {

constexpr int16_t kMsgLeaveAIFollow = 52;

// Items that restore hit points, and the buff each buff item gives.
constexpr int kRepairKinds[] = {201, 202};
struct BuffItem {
    int kind;
    tank_buff_type buff;
};
constexpr BuffItem kBuffItems[] = {
    {204, tank_buff_0}, {205, tank_buff_1}, {206, tank_buff_2}, {208, tank_buff_3}, {209, tank_buff_6},
};

bool NeedsRepair(ZVTankShp& tank)
{
    if (tank.m_GameBase.nHp < tank.GetMaxHp())
        return true;
    return !tank.m_GameBase.attachment.IsFree() && tank.m_GameBase.nAttachmentHp < tank.GetAttchmentMaxHp();
}

// Whether a follower can use an item of the kind.
bool Needs(ZVTankShp& tank, int kind)
{
    for (int repair : kRepairKinds)
        if (kind == repair)
            return NeedsRepair(tank);
    for (const BuffItem& item : kBuffItems)
        if (kind == item.kind)
            return !tank.m_GameBase.isHaveBuff(item.buff);
    return true;
}

} // namespace

void ZVUserTankShp::PassOnItemToFollow(ZVBtObjectShp* item)
{
    if (!item || !item->m_pBuilding || !m_pBattleMap)
        return;
    ZVTankShp* followers[ZVBattleMap::kMaxFollowers] = {};
    const int n = m_pBattleMap->GetFollowTank(this, followers);
    const int kind = item->m_pBuilding->m_nPicture;
    for (int i = 0; i < n; ++i) {
        if (Needs(*followers[i], kind)) {
            followers[i]->ItemTouch(item);
            return;
        }
    }
}

void ZVUserTankShp::AdoptFollower(ZVAITankShp& tank)
{
    tank.SetHost(this);
    tank.SetAIMode(ZVAITankShp::AI_Mode_Follow);
    tank.m_nDirectMode = ZVAITankShp::AIDirect_Mode_Random;
    tank.StopMove(ZVAITankShp::zv_ai_state_decide);
    if (tank.AddBuff(tank_buff_12, 1))
        tank.UpdateBuffToClient();
}

// Message 50 {int32 battle id of the follower}
void ZVUserTankShp::SendAllTempFollowAiTanks()
{
    ZVBattleFeildShp* feild = GetBattleFeild();
    if (!IsLive() || !feild)
        return;
    for (TempFollowTank& slot : m_TempFollow) {
        if (!slot.game.pTankData)
            continue;
        slot.game.x = m_GameBase.x;
        slot.game.y = m_GameBase.y;
        ZVAITankShp* tank = m_pBattleMap->CreateTank(slot.game, slot.szName, slot.szHeadIcon, GetTeamId(),
                                                     ZVAITankShp::AI_Mode_Follow, ZVAITankShp::AIDirect_Mode_Random,
                                                     this, tank_spwan_none);
        if (!tank)
            continue;
        AdoptFollower(*tank);
        // The view must know the tank before it hears that it follows.
        feild->ProcessActionMsgs();
        zvhostmsg::SendInts(m_pUser, zvhostmsg::kAcceptAIFollow, {tank->GetBattleId()});
    }
    ClearTempFollowTanks();
}

void ZVUserTankShp::SendLeavelAIFollow(int battleId)
{
    zvhostmsg::SendInts(m_pUser, kMsgLeaveAIFollow, {battleId});
}
