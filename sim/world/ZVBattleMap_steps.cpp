#include "sim/world/ZVBattleMap_steps.h"

#include "data/BaseUpgradeTableManager.h"
#include "data/BuildingTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/WeaponTableManager.h"
#include "foundation/zv_clock.h"

#include <algorithm>

namespace {

using zvmapstep::AppendEvent;
using zvmapstep::IsSparedByHazard;

// The unit type (tank-row column 3) of medics, which heal their host.
constexpr int kMedicUnitType = 18;
// Event-object id of hazard ground, which bursts every 3 s.
constexpr int kHazardGroundId = 84;
constexpr int kHazardDamagePerLevel = 200;
// Event-object id whose values a map reset clears.
constexpr int kResetEventId = 88;
// Weapon of the net bomb that falls on the air-strike points every 30 s.
constexpr int kNetBombWeapon = 93;
// Row of the base-upgrade table that prices the repair of a base.
constexpr int kRepairUpgradeRow = 1;
// Message that tells every player the next repair time of a base.
constexpr int16_t kBaseUpgradeTimeMsg = 62;
// Row-class values (column 9) of the buildings that are repaired every 3 s.
constexpr int kClassBase = 2;
constexpr int kClassRepaired = 3;

bool IsMainBase(int rowId)
{
    return rowId == 410 || rowId == 53 || rowId == 428;
}

bool IsHenchmanOfHost(ZVTankShp& tank)
{
    ZVTankShp* host = tank.GetHost();
    if (!host)
        return false;
    for (int i = 0; i < ZVTankShp::kHenchmen; ++i)
        if (host->GetHenchman(i) == &tank)
            return true;
    return false;
}

void MarkFootprint(ZVBattleMap& map, ZVTankShp& tank)
{
    const CollisionTiledType layer = tank.IsCopter() ? ctt_copter : ctt_tank;
    for (int row = 0; row < tank.GetHeight(); ++row)
        for (int col = 0; col < tank.GetWidth(); ++col)
            map.SetCollisionTiled(layer, tank.m_GameBase.x + col, tank.m_GameBase.y + row, true);
}

// The 3-second repair of an AI tank's hull and attachment; true when a heal
// was applied.
bool RepairAITank(ZVAITankShp& tank)
{
    ZVTankGameBase& game = tank.m_GameBase;
    const int ringBonus = game.getHaveBuff(tank_buff_18);
    bool healed = false;
    const int maxHp = tank.GetMaxHp();
    if (game.nHp < maxHp) {
        const int segments = game.pTankData->m_nHpSegments;
        if (segments < 2) {
            const int heal = tank.GetRepairHp() + maxHp * ringBonus / 100;
            if (heal > 0) {
                tank.SetHp(game.nHp + heal);
                healed = true;
            }
        } else {
            // A boss heals only up to the top of its current phase.
            const int ceiling = maxHp * tank.m_nBossPhase / segments;
            const int heal = tank.GetRepairHp() + ringBonus * ceiling / 100;
            if (heal > 0) {
                const int hp = game.nHp + heal;
                if (hp >= ceiling)
                    game.nHp = ceiling;
                else
                    tank.SetHp(hp);
                healed = true;
            }
        }
    }
    const int attachmentMax = tank.GetAttchmentMaxHp();
    if (!game.attachment.IsFree() && game.nAttachmentHp > 0 && game.nAttachmentHp < attachmentMax) {
        const int heal = tank.GetAttchmentRepairHp() + attachmentMax * ringBonus / 100;
        if (heal > 0) {
            tank.SetAttachmentHp(game.nAttachmentHp + heal);
            healed = true;
        }
    }
    return healed;
}

// A medic heals its living host by a twentieth of the host's maximum.
void MedicHeal(ZVBattleMap& map, ZVAITankShp& medic)
{
    ZVTankShp* host = medic.GetHost();
    if (!host || !host->IsLive() || medic.m_GameBase.pTankData->m_nWeaponPic != kMedicUnitType)
        return;
    const int before = host->m_GameBase.nHp;
    const int hostMax = host->GetMaxHp();
    host->SetHp(before + hostMax / 20);
    if (host->m_GameBase.nHp == before)
        return;
    AppendEvent(map, ZVMakeCollisionEvent(host->m_pBattleMap ? host->m_pBattleMap->GetMapId() : 0, bce_tank_hp,
                                          host->GetBattleId(), host->m_GameBase.nHp, hostMax,
                                          host->m_GameBase.nAttachmentHp, host->GetAttchmentMaxHp()));
}

// A base of a team with a player is repaired at that player's cost, by 1 to
// 4 points as its upgrades allow; the price is for the whole rate, also
// when the last points fill it up.
void RepairBaseByPlayer(ZVBattleMap& map, ZVBtObjectShp& base, const Table_BaseUpgrade& repairRow)
{
    ZVBattleFeildShp* feild = map.GetBattleFeild();
    ZVUserTankShp* player = feild->GetOnePlayer(&map, nullptr, base.m_nTeam);
    if (!player || !base.CheckBaseUpgrade(bt_BaseUpgradeInfo(1)))
        return;
    int rate = base.CheckBaseUpgrade(bt_BaseUpgradeInfo(5)) ? 2 : 1;
    if (base.CheckBaseUpgrade(bt_BaseUpgradeInfo(12)))
        ++rate;
    if (base.CheckBaseUpgrade(bt_BaseUpgradeInfo(20)))
        ++rate;
    const int cost = rate * repairRow.m_nCost;
    const int junka = player->GetJunka();
    if (junka < cost)
        return;
    player->SetJunka(junka - cost);
    const int before = base.m_nState;
    base.m_nState = std::min(base.m_nState + rate, base.m_pBuilding->m_nMaxHp);
    if (base.m_nState == before)
        return;
    // int32 base client object id; int32 upgrade 1; uint64 next repair time (ms)
    ZuvaPacket msg;
    msg.set_msg_type(kBaseUpgradeTimeMsg);
    msg.set_int(base.m_nClientObjId);
    msg.set_int(kRepairUpgradeRow);
    msg.set_uint64(ZVGetTimeTick() + uint64_t(std::max(repairRow.m_nCoolTime, 0)));
    feild->SendMsgToAllClient(&msg);
}

// Bases and repairable buildings gain state every 3 s; false when the map
// was freed on the way.
bool RepairBuildings(ZVBattleMap& map)
{
    const Table_BaseUpgrade* repairRow = BaseUpgradeTableManager::GetInstance()->GetDataById(kRepairUpgradeRow);
    if (!repairRow)
        return true;
    ZVBattleFeildShp* feild = map.GetBattleFeild();
    const bool battle = feild->GetType() == BATTLEFEILD_TYPE_BATTLE;
    const ZVTeamInfo* team2 = feild->GetTeamInfo(2);
    ZVList<ZVBtObjectShp>& buildings = map.GetBuildings();
    map.GetBuildingCount();

    for (auto it = buildings.begin(); it != buildings.end();) {
        ZVBtObjectShp* b = *it++;
        const Table_Building* row = b->m_pBuilding;
        if (!row) {
            buildings.remove_obj(b);
            continue;
        }
        if ((row->m_nClass != kClassBase && row->m_nClass != kClassRepaired) || row->m_nMaxHp <= 0 ||
            b->m_nState == row->m_nMaxHp)
            continue;
        const int before = b->m_nState;
        if (IsMainBase(row->m_nId)) {
            if (b->m_nTeam == 2 && battle) {
                const int regen = std::min(team2 ? team2->nBaseCount / 2 : 0, 3);
                b->m_nState = std::min(b->m_nState + regen, row->m_nMaxHp);
            } else {
                RepairBaseByPlayer(map, *b, *repairRow);
                if (map.IsFree())
                    return false;
            }
        } else if (b->m_nDirect) {
            // Hit since the last repair: this repair is skipped.
            b->m_nDirect = 0;
        } else {
            b->m_nState = std::min(b->m_nState + 1, row->m_nMaxHp);
        }
        if (b->m_nState != before)
            AppendEvent(map, ZVMakeCollisionEvent(map.GetMapId(), bce_building_hp, b->m_nClientObjId, b->m_nState,
                                                  row->m_nId, b->m_nTeam));
    }
    return true;
}

} // namespace

ZVAITankShp* ZVBattleMap::NextLiveAITank(ZVList<ZVAITankShp>::iterator& it)
{
    while (it != m_AITanks.end()) {
        ZVAITankShp* tank = *it++;
        if (!tank->m_GameBase.pTankData)
            DisposeRowlessAITank(tank);
        else if (tank->IsLive())
            return tank;
    }
    return nullptr;
}

void ZVBattleMap::ProcessEventsPer1s()
{
    if (!m_pBattleFeild)
        return;
    // Rowless tanks go first: a walk nested in a tank's step would dispose
    // of them under this walk's feet.
    GetOtherCount();
    // A dead tank has left the collision layers and must not come back
    // into them.
    for (auto it = m_AITanks.begin(); ZVAITankShp* tank = NextLiveAITank(it);) {
        // Re-marks the footprint in case a neighbour's departure cleared a
        // shared cell. Henchmen ride on their host outside the layers: their
        // moves never clear a mark, so they get none.
        if (!IsHenchmanOfHost(*tank))
            MarkFootprint(*this, *tank);
        if (tank->m_GameBase.subBuff(tank_buff_11, 1) && tank->m_GameBase.getHaveBuff(tank_buff_11) == 0)
            tank->UpdateBuffToClient();
        tank->ProcessEventsPer1s();
        if (IsFree())
            return;
    }
}

void ZVBattleMap::ProcessEventsPer3s()
{
    if (!m_pBattleFeild)
        return;

    // Rowless tanks go first: a walk nested in a hit would dispose of them
    // under this walk's feet.
    GetOtherCount();
    // A dead tank is neither repaired back to life nor burned again.
    for (auto it = m_AITanks.begin(); ZVAITankShp* tank = NextLiveAITank(it);) {
        ZVTankGameBase& game = tank->m_GameBase;
        bool changed = false;
        if (tank->m_nHitFlag)
            tank->m_nHitFlag = 0; // hit since the last step: this repair is skipped
        else if (!game.isHaveBuff(tank_buff_9))
            changed = RepairAITank(*tank);

        if (game.subBuff(tank_buff_5, 1)) {
            ZVTankShp* burner = zvmapstep::FindTankByBattleId(*this, game.nBurnAttacker);
            DoAttackFixed(game.nBurnDamage, *tank, burner, bt_damage_burn, bt_infantry_death_1);
            if (IsFree())
                return;
            if (!tank->IsLive())
                continue;
            changed = true;
            if (game.getHaveBuff(tank_buff_5) == 0)
                tank->UpdateBuffToClient();
        }
        MedicHeal(*this, *tank);
        if (changed)
            tank->UpdateHpHub();
    }

    if (!RepairBuildings(*this))
        return;

    for (auto it = m_EventObjs.begin(); it != m_EventObjs.end();) {
        ZVEventObjectShp* event = *it++;
        if (event->id != kHazardGroundId)
            continue;
        const ZVPoint cell {event->x, event->y};
        AppendEvent(*this, ZVMakeCollisionEvent(GetMapId(), bce_ground_effect, cell.x, cell.y));
        if (GetCollisionTiled(ctt_tank, cell)) {
            ZVTankShp* tank = FindEnmyTankByCollision(cell, 0, true, false, false);
            if (tank && !IsSparedByHazard(*this, *tank)) {
                AppendEvent(*this, ZVMakeCollisionEvent(GetMapId(), bce_explode, cell.x, cell.y));
                DoAttack(zvmapstep::Difficulty(*this) * kHazardDamagePerLevel, *tank, nullptr, false,
                         bt_infantry_death_crushed);
                if (IsFree())
                    return;
            }
        }
        DestroyGrid(10, cell, 2, nullptr, bt_damage_none);
        if (IsFree())
            return;
    }
}

void ZVBattleMap::ProcessEventsPer30s()
{
    Table_Weapon* netBomb = WeaponTableManager::GetInstance()->GetDataById(kNetBombWeapon);
    for (auto it = m_EventObjs.begin(); it != m_EventObjs.end();) {
        ZVEventObjectShp* event = *it++;
        if (event->kind != obj_map_event_air_strike)
            continue;
        ProcessPlaneFightNetBomb(GetGodObj(2), netBomb, event->x, event->y, 0, false);
        // The strike may end the battle; the event list is then gone.
        if (IsFree())
            return;
    }
}

void ZVBattleMap::UpdateMapEvents()
{
    for (ZVEventObjectShp* event : m_EventObjs) {
        if (event->id == kResetEventId) {
            event->value1 = 0;
            event->value2 = 0;
        }
    }
}
