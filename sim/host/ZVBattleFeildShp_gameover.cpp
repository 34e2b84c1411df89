/*
 * Ends a battle for its players and updates their missions on the way there. NoteGameOver is the
 * centre: most results reach just the players whose first mission has the given id, while the
 * result that means everybody lost goes to the whole list, then sends tanks to storage through
 * AllPeopleGoHome and detaches the maps through FreeMaps. The loops advance their iterator before
 * touching a tank, so they no longer stand on an entry that a call below might remove.
 */
#include "sim/host/ZVBattleFeildShp.h"

#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "foundation/zv_random.h"
#include "sim/host/ZVUserShp.h"
#include "sim/host/zv_host_msg.h"

namespace {

constexpr int kLostForEverybody = 2;
constexpr int kBaseAlarmAttr = 64;
constexpr int kBurnBuff = 5;

// int32 result; int8 flag
void SendGameOver(ZVUserShp* user, int result, int8_t flag)
{
    if (!user)
        return;
    ZuvaPacket pk;
    pk.set_msg_type(zvhostmsg::kGameOver);
    pk.set_int(result);
    pk.set_int8(flag);
    user->SendMsgToClient(&pk);
}

} // namespace

void ZVBattleFeildShp::OnBaseUnderAttack(ZVBattleMap* map, int team)
{
    for (auto it = m_PlayerTanks.begin(); it != m_PlayerTanks.end();) {
        ZVUserTankShp* tank = *it++;
        if (!tank || !tank->IsLive() || tank->m_pBattleMap != map || tank->GetTeamId() != team)
            continue;
        const int chance = tank->m_GameBase.GetAttributeCom(kBaseAlarmAttr, 3);
        // The roll must be strictly below the chance: with a chance of 30, a roll of 29 passes and
        // 30 does not. A tank that already has the buff is left alone.
        if (chance > 0 && GetRandom(1, 100) < chance && !tank->m_GameBase.isHaveBuff(tank_buff_2)) {
            tank->AddBuff(tank_buff_2, 1);
            tank->UpdateBuffToClient();
        }
    }
}

void ZVBattleFeildShp::UpdateAllPlayerMissionDoneByType(ZVBattleMap* map, bt_mission_type type)
{
    for (auto it = m_PlayerTanks.begin(); it != m_PlayerTanks.end();) {
        ZVUserTankShp* tank = *it++;
        if (tank && tank->m_pBattleMap == map)
            tank->UpdateMission(type, 1, true);
    }
}

void ZVBattleFeildShp::UpdateAllPlayerMissionDone(ZVBattleMap* map, int missionId, int value)
{
    for (auto it = m_PlayerTanks.begin(); it != m_PlayerTanks.end();) {
        ZVUserTankShp* tank = *it++;
        if (!tank || tank->m_pBattleMap != map)
            continue;
        if (BtMissionSlot* slot = tank->getMissionById(missionId)) {
            slot->nValue = value;
            slot->nState = BtMissionSlot::State_Done;
            tank->UpdateMissionDataToClient(1);
        }
    }
}

// Message 49 {int32 tank id; int32 attachment id}; message 43 {int32 result;
// int8 flag}
void ZVBattleFeildShp::NoteGameOver(int result, int missionId, int8_t flag)
{
    for (auto it = m_PlayerTanks.begin(); it != m_PlayerTanks.end();) {
        ZVUserTankShp* tank = *it++;
        if (!tank)
            continue;
        if (result == kLostForEverybody) {
            // The player's own first mission id is used here, not missionId, so this result fails
            // whatever mission that player has.
            if (BtMissionSlot* slot = tank->getMissionById(tank->m_Missions[0].nMissionId);
                slot && slot->nMissionId != 0) {
                slot->nState = BtMissionSlot::State_Failed;
                tank->UpdateMissionDataToClient(1);
            }
            SendGameOver(tank->m_pUser, kLostForEverybody, flag);
            tank->ClearGameInfo();
            continue;
        }
        // Order matters: NoticeBattleEnd is called only when the first mission matches, and its
        // false answer leaves the player without a message and with the game info uncleared.
        if (tank->m_Missions[0].nMissionId != missionId || !tank->NoticeBattleEnd(result))
            continue;
        if (tank->IsLive() && tank->m_pUser) {
            const ZVTankGameBase& game = tank->m_GameBase;
            int tankId = game.pTankData->m_nId;
            int attachmentId = 0;
            // Ids count from 1 and generations are looked up from 0, so attachment id 7 asks for
            // index 6; a negative generation leaves attachmentId at 0.
            if (!game.attachment.IsFree()
                && tank->m_pUser->GetAttachmentGeneration(game.attachment.GetUserAttachmentId() - 1) >= 0)
                attachmentId = game.attachment.pRow->m_nId;
            if (tank->SelectTank(tankId, attachmentId))
                zvhostmsg::SendInts(tank->m_pUser, zvhostmsg::kBestTankUse, {tankId, attachmentId});
        }
        SendGameOver(tank->m_pUser, result, flag);
        tank->ClearGameInfo();
    }
    // Once, after every player's own end: going home first would put each
    // tank into a storage that the later players' ClearGameInfo empties.
    if (result == kLostForEverybody) {
        AllPeopleGoHome();
        FreeMaps();
    }
}

void ZVBattleFeildShp::AllPeopleGoHome()
{
    for (auto it = m_PlayerTanks.begin(); it != m_PlayerTanks.end();) {
        ZVUserTankShp* tank = *it++;
        if (!tank || !tank->IsLive())
            continue;
        // Hit points, attachment and burn buff are put right first because AddStorageTank is given
        // m_GameBase as it stands at that moment.
        tank->m_GameBase.nHp = tank->GetMaxHp();
        tank->InitAttachMent();
        tank->RemoveBuff(tank_buff_type(kBurnBuff));
        tank->AddStorageTank(tank->m_GameBase, false);
        tank->SendActionDestroy(bt_tank_destroy_stopped, bt_infantry_death_none);
        // Needs m_pBattleMap, so it comes before ClearFromMap and ClearTank.
        if (ZVBattleMap* map = tank->m_pBattleMap)
            map->SendBulletsDestroy(tank, false);
        tank->ClearFromMap();
        tank->ClearTank();
    }
}

// Message 29 {int32 0; int32 0}
void ZVBattleFeildShp::AllPeopleUpdateMap()
{
    for (auto it = m_PlayerTanks.begin(); it != m_PlayerTanks.end();) {
        ZVUserTankShp* tank = *it++;
        if (!tank || !tank->m_pUser)
            continue;
        tank->SaveGameTempToClient();
        zvhostmsg::SendInts(tank->m_pUser, zvhostmsg::kSelectBattleMap, {0, 0});
    }
}

// Message 60 {ZVTeamInfo, 216 raw bytes}
void ZVBattleFeildShp::FreeMaps()
{
    // Maps are detached but their entries stay in m_Maps; the tick's walk releases a map through
    // ReleaseMap once it reports IsFree.
    for (const auto& entry : m_Maps) {
        if (entry.second)
            entry.second->DetachBattleFeild();
    }
    // Cleared before the sends below, so clients receive the emptied team data.
    for (ZVTeamInfo& info : m_TeamInfo)
        info.clearAllForSession();
    for (auto it = m_PlayerTanks.begin(); it != m_PlayerTanks.end();) {
        ZVUserTankShp* tank = *it++;
        if (!tank || !tank->IsLive() || !tank->m_pUser)
            continue;
        ZVTeamInfo* info = GetTeamInfo(tank->GetTeamId());
        if (!info)
            continue;
        ZuvaPacket pk;
        pk.set_msg_type(zvhostmsg::kTeamInfo);
        pk.set(info, int(sizeof *info));
        tank->m_pUser->SendMsgToClient(&pk);
    }
}
