// The prompt clicks (a map marker's text, recruiting a follower) and the
// base upgrades a player starts and cancels. An upgrade is booked in a
// worker or cooling slot of the player's team; the map applies it when the
// slot expires. The slot's gate has checked the sender; each handler reads
// its whole body before it changes anything.
#include "sim/host/ZVProcessorShp.h"

#include "data/BaseUpgradeTableManager.h"
#include "data/BuildingTableManager.h"
#include "data/LevelUpTableManager.h"
#include "data/WeaponTableManager.h"
#include "foundation/ZuvaPacket.h"
#include "foundation/zv_clock.h"
#include "player/ZVTeamInfo.h"
#include "sim/host/ZVAITankShp.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/host/ZVUserShp.h"
#include "sim/host/ZVUserTankShp.h"
#include "sim/host/zv_host_msg.h"
#include "sim/host/zv_request_body.h"
#include "sim/world/ZVBattleMap.h"
#include "sim/world/ZVCollisionEventPk.h"

#include <algorithm>
#include <cstdint>

namespace {

using zvrequest::ReadInts;

constexpr int kPromptMarker = 1;
constexpr int kPromptRecruit = 3;
constexpr obj_map_event kMarkerEvent = obj_map_event(3);
constexpr int kMostFollowers = 3;
constexpr int kFollowerTakenReport = 308;
constexpr int kFollowerRefusedReport = 309;

// Upgrades with a rule of their own at the start.
constexpr int kRepairUpgrade = 1;  // the base's hit points, priced by the repair rate
constexpr int kStrikeUpgrade = 3;  // an air strike at once
constexpr int kStrikeWeapon = 285;
constexpr int kStrikePlanes = 12;

bool IsTeam(int team)
{
    return team == 1 || team == 2;
}

void SendToAll(ZVBattleFeildShp& feild, int16_t type, int building, int upgrade, const uint64_t* endTime)
{
    ZuvaPacket pk;
    pk.set_msg_type(type);
    pk.set_int(building);
    pk.set_int(upgrade);
    if (endTime)
        pk.set_uint64(*endTime);
    feild.SendMsgToAllClient(&pk);
}

// Reduced by the building's projected value, a percentage.
uint64_t Shortened(uint64_t now, int ms, int percent)
{
    const int64_t left = int64_t(ms) - int64_t(ms) * percent / 100;
    return now + uint64_t(std::max<int64_t>(left, 0));
}

// What requests 61 and 63 name and what both need: a control tank in a
// battlefield, of side 1 or 2, and an upgrade the table knows.
struct UpgradeRequest {
    int building = 0;
    int upgrade = 0;
    ZVUserTankShp* tank = nullptr;
    ZVBattleFeildShp* feild = nullptr;
    const Table_BaseUpgrade* row = nullptr;
    ZVTeamInfo* info = nullptr;
    int team = 0;

    bool Read(ZVUserShp* user, ZuvaPacket& pk)
    {
        int body[2] = {};
        if (!ReadInts(pk, body))
            return false;
        building = body[0];
        upgrade = body[1];
        tank = user->GetControlTank();
        feild = tank->GetBattleFeild();
        row = BaseUpgradeTableManager::GetInstance()->GetDataById(upgrade);
        team = tank->GetTeamId();
        info = feild && IsTeam(team) ? feild->GetTeamInfo(team) : nullptr;
        return row && info;
    }
};

void Recruit(ZVUserShp* user, ZVUserTankShp& tank, int battleId)
{
    ZVBattleMap& map = *tank.m_pBattleMap;
    const int followers = map.GetFollowTankCount(&tank);
    const Table_LevelUp* level = LevelUpTableManager::GetInstance()->GetDataById(user->GetLevel());
    if (!level || followers >= level->m_nFollowerMax || followers >= kMostFollowers) {
        tank.SendReport(kFollowerRefusedReport);
        return;
    }
    ZVAITankShp* ai = map.FindTankById(battleId);
    // Only an ordinary tank of the player's own side can be won over.
    if (!ai || !ai->IsLive() || !ai->IsNormalTank() || ai->GetTeamId() != tank.GetTeamId())
        return;
    tank.AdoptFollower(*ai);
    zvhostmsg::SendInts(user, zvhostmsg::kAcceptAIFollow, {battleId});
    tank.SendReport(kFollowerTakenReport);
}

} // namespace

// Body: int32 kind; int32 id; int32 x; int32 y. Message 36 {int32 1;
// int32 id; int32 the marker's value}
void ZVProcessorShp::ProcessClickPrompt(ZVUserShp* user, ZuvaPacket* pk)
{
    int body[4] = {};
    if (!ReadInts(*pk, body))
        return;
    const int kind = body[0];
    const int id = body[1];
    ZVUserTankShp* tank = user->GetControlTank();
    if (kind == kPromptMarker) {
        if (const ZVEventObjectShp* marker = tank->m_pBattleMap->GetEventObjectByPosition(body[2], body[3], kMarkerEvent, id))
            zvhostmsg::SendInts(user, zvhostmsg::kClickPrompt, {kPromptMarker, id, marker->value1});
    } else if (kind == kPromptRecruit) {
        Recruit(user, *tank, id);
    }
}

// Body: int32 building client id; int32 upgrade id. Message 62 to all
// {int32 building; int32 upgrade; uint64 end time, 0 for none}; action 9
// kind 4 when the repair changed the base's hit points.
void ZVProcessorShp::ProcessBaseUpgradeBuilding(ZVUserShp* user, ZuvaPacket* pk)
{
    UpgradeRequest r;
    if (!r.Read(user, *pk))
        return;
    const int buildingId = r.building;
    const int upgrade = r.upgrade;
    ZVUserTankShp* tank = r.tank;
    ZVBattleFeildShp* feild = r.feild;
    const Table_BaseUpgrade* row = r.row;
    const int team = r.team;
    ZVBattleMap* map = tank->m_pBattleMap;
    ZVBtObjectShp* base = map->GetBuildingByClientId(buildingId);
    if (!base || !base->m_pBuilding)
        return;
    ZVTeamInfo& info = *r.info;
    if (info.getBastUpgradeWorker(buildingId, upgrade) || info.getBastUpgradeCoollingItem(buildingId, upgrade))
        return;
    // The slot is found before anything is charged: an upgrade that cannot
    // be booked costs nothing.
    BastUpgradeWorker* slot = nullptr;
    if (row->m_nWorkTime > 0)
        slot = info.getBastUpgradeWorkerEmptyOne();
    else if (row->m_nCoolTime > 0)
        slot = info.getBastUpgradeCoollingItemEmptyOne();
    if ((row->m_nWorkTime > 0 || row->m_nCoolTime > 0) && !slot)
        return;

    int64_t charge = row->m_nCost;
    Table_Weapon* strike = nullptr;
    ZVTankShp* god = nullptr;
    if (upgrade == kRepairUpgrade) {
        int rate = base->CheckBaseUpgrade(bt_BaseUpgradeInfo(5)) ? 2 : 1;
        for (int extra : {12, 20})
            rate += base->CheckBaseUpgrade(bt_BaseUpgradeInfo(extra)) ? 1 : 0;
        charge *= rate;
        if (tank->GetJunka() < charge)
            return;
        base->SetBaseUpgrade(bt_BaseUpgradeInfo(kRepairUpgrade), true);
        const int hp = int(std::min<int64_t>(int64_t(base->m_nState) + rate, base->m_pBuilding->m_nMaxHp));
        if (hp != base->m_nState) {
            base->m_nState = hp;
            const ZVCollisionEventPk record = ZVMakeCollisionEvent(
                map->GetMapId(), bce_building_hp, base->m_nClientObjId, hp, base->m_pBuilding->m_nId, base->m_nTeam);
            feild->AppendAction(battle_bullet_collision_event, &record, int(sizeof record));
        }
    } else {
        if (tank->GetJunka() < charge)
            return;
        if (upgrade == kStrikeUpgrade) {
            strike = WeaponTableManager::GetInstance()->GetDataById(kStrikeWeapon);
            god = map->GetGodObj(base->m_nTeam);
            if (!strike || !god)
                return;
        }
    }
    tank->SetJunka(int(tank->GetJunka() - charge));
    if (strike)
        map->ProcessPlanesFight(god, strike, base->GetCenterX(), base->GetCenterY(), kStrikePlanes, false);

    const uint64_t now = ZVGetTimeTick();
    const int percent = base->GetBaseUpgradeProjValue();
    uint64_t end = 0;
    if (row->m_nWorkTime > 0) {
        end = Shortened(now, row->m_nWorkTime, percent);
        if (int32_t* paid = feild->GetWorkerCharge(team, int(slot - info.workers)))
            *paid = int32_t(charge);
    } else if (row->m_nCoolTime > 0) {
        end = upgrade == kRepairUpgrade ? now + uint64_t(row->m_nCoolTime) : Shortened(now, row->m_nCoolTime, percent);
    }
    if (slot)
        *slot = BastUpgradeWorker {buildingId, upgrade, end};
    SendToAll(*feild, zvhostmsg::kBaseBuilding, buildingId, upgrade, &end);
}

// Body: int32 building client id; int32 upgrade id. Message 64 to all
// {int32 building; int32 upgrade}
void ZVProcessorShp::ProcessBaseUpgradeBuildingCancel(ZVUserShp* user, ZuvaPacket* pk)
{
    UpgradeRequest r;
    if (!r.Read(user, *pk) || r.row->m_nWorkTime <= 0)
        return;
    const int buildingId = r.building;
    const int upgrade = r.upgrade;
    ZVUserTankShp* tank = r.tank;
    ZVBattleFeildShp* feild = r.feild;
    const int team = r.team;
    ZVTeamInfo& info = *r.info;
    // Only a job that is still running is refunded, once, by what it cost.
    BastUpgradeWorker* job = info.getBastUpgradeWorker(buildingId, upgrade);
    if (!job)
        return;
    int32_t* paid = feild->GetWorkerCharge(team, int(job - info.workers));
    const int64_t refund = paid ? *paid : 0;
    if (paid)
        *paid = 0;
    info.clearBaseUpgradeWork(buildingId, upgrade);
    tank->SetJunka(int(std::clamp<int64_t>(tank->GetJunka() + refund, 0, INT32_MAX)));
    SendToAll(*feild, zvhostmsg::kBaseBuildingCancel, buildingId, upgrade, nullptr);
}
