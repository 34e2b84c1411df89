#include "sim/world/ZVBattleMap.h"

#include "data/BaseUpgradeTableManager.h"
#include "data/BuildingTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/zv_ground_rules.h"
#include "player/ZVTeamInfo.h"
#include "foundation/zv_clock.h"
#include "foundation/zv_random.h"
#include "sim/host/ZVAITankShp.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/world/ZVBattleMap_steps.h"
#include "sim/world/ZVTiledMapManagerShp.h"

#include <cstddef>

// A finished base upgrade: its bit on the base, its effect on the map once,
// and action 20 with the base's upgrade bits.

namespace {

constexpr int kBaseRows[] = {410, 53, 428};
constexpr int kProducerRow = 87;
constexpr int kTransporterRow = 54;
constexpr int kReach = 10;
constexpr int kMaxFound = 20;
constexpr int kWallMargin = 8;
constexpr uint64_t kStrikeFirstMs = 5'000;
constexpr int kStrikeSpreadMs = 2'000;

// The wall tile a stored upper tile is restored to: its whole form, or the
// reinforced form for upgrade 14.
int RestoredWall(int stored, bool reinforced)
{
    if (stored >= 1 && stored <= 15) {
        const int plain = 1 + (stored - 1) / 3 * 3;
        return reinforced ? 16 + (plain - 1) / 3 * 5 : plain;
    }
    if (stored >= 16 && stored <= 40)
        return 16 + (stored - 16) / 5 * 5;
    return stored;
}

bool IsBase(const ZVBtObjectShp& b)
{
    for (int id : kBaseRows)
        if (b.m_pBuilding->m_nId == id)
            return true;
    return false;
}

#pragma pack(push, 1)
struct BaseUpgradeChangePk {
    int32_t nBuildingId;
    uint64_t nOtherData;
};
#pragma pack(pop)
static_assert(sizeof(BaseUpgradeChangePk) == 12);
static_assert(offsetof(BaseUpgradeChangePk, nOtherData) == 4);

} // namespace

// A tank bound to the base goes without a trace: its bullets vanish, the
// clients are told, and it leaves the map.
void ZVBattleMap::TakeAwayTank(ZVTankShp& tank)
{
    SendBulletsDestroy(&tank, false);
    tank.SendActionDestroy(bt_tank_destroy_type(4), bt_infantry_deathtype(0));
    tank.ClearFromMap();
    tank.DoFree();
}

void ZVBattleMap::RestoreBaseWalls(const ZVBtObjectShp& base, bool reinforced)
{
    const ZVMapDataInfo* stored = ZVTiledMapManagerShp::GetInstance()->GetMapInfoById(GetMapId());
    if (!stored || !zv_map_size_is_valid(stored->nWidth, stored->nHeight))
        return;
    const int x0 = base.x - kWallMargin, y0 = base.y - kWallMargin;
    const int x1 = base.x + base.GetWidth() + kWallMargin - 1, y1 = base.y + base.GetHeight() + kWallMargin - 1;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            if (CheckGrdAmbit(x, y) || x >= stored->nWidth || y >= stored->nHeight)
                continue;
            const int was = stored->btUpper[y * stored->nWidth + x];
            const int now = GetMapTileId2(x, y);
            if (was == 0 || zv_grd_is_metal(now))
                continue;
            const int tile = RestoredWall(was, reinforced);
            if (tile != now)
                SetMapTileIdToClient(x, y, 2, uint8_t(tile), true, bt_damage_type(0));
        }
    }
}

void ZVBattleMap::SetBaseUpgradeBuilding(ZVBtObjectShp* base, bt_BaseUpgradeInfo k)
{
    if (!base || !m_pMapInfo || !base->m_pBuilding || !IsBase(*base) || !m_pBattleFeild)
        return;
    const Table_BaseUpgrade* row = BaseUpgradeTableManager::GetInstance()->GetDataById(int(k));
    if (!row)
        return;
    base->SetBaseUpgrade(k, true);
    const int team = base->m_nTeam;
    const ZVPoint centre {base->GetCenterX(), base->GetCenterY()};
    TankDataTableManager& tanks = *TankDataTableManager::GetInstance();

    switch (int(k)) {
    case 2:
    case 14:
        RestoreBaseWalls(*base, int(k) == 14);
        break;
    case 6:
    case 13: {
        DoBuildingChange(base, int(k) == 6 ? 410 : 428);
        const int turret = int(k) == 6 ? 645 : 646;
        if (!tanks.GetDataById(turret))
            break;
        for (int id : base->m_nHenchmen)
            if (ZVTankShp* tank = id != 0 ? FindTankById(id) : nullptr)
                TakeAwayTank(*tank);
        base->TheBaseAddTurret(this, turret, 0, 2, bt_direction_type(GetRandom(1, 4)), false);
        base->TheBaseAddTurret(this, turret, 2, 0, bt_direction_type(GetRandom(1, 4)), false);
        break;
    }
    case 7: case 8: case 9: case 15: case 16: case 17: {
        ZVBtObjectShp* found[kMaxFound] = {};
        int n = 0;
        FindBuidingByRangeCenter(centre, team, kReach, found, n, kMaxFound, kProducerRow);
        Table_TankData* product = tanks.GetDataById(row->m_nValue);
        for (int i = 0; i < n; ++i) {
            ZVBtObjectShp& producer = *found[i];
            ZVAITankShp* bound = FindTankByBinduilding(&producer);
            if (bound && base->IsMyHenchman(bound->GetBattleId()))
                continue;
            if (bound) {
                TakeAwayTank(*bound);
                producer.m_pCarryTank = nullptr;
            }
            if (product)
                zvmapstep::ProduceTankFor(*this, producer, *product);
            if (IsFree())
                return;
        }
        break;
    }
    case 11: case 18: case 19: {
        ZVBtObjectShp* found[kMaxFound] = {};
        int n = 0;
        FindBuidingByRangeCenter(centre, team, kReach, found, n, kMaxFound, kTransporterRow);
        for (int i = 0; i < n; ++i)
            found[i]->SetBaseUpgrade(k, true);
        break;
    }
    case 4:
        if (team == 1 || team == 2)
            m_nSpawnCount[team - 1][kSpawnWaveBonus] += 1;
        break;
    case 10:
        if (team == 1 || team == 2)
            if (ZVTeamInfo* info = m_pBattleFeild->GetTeamInfo(team))
                info->nIncome += row->m_nValue;
        break;
    case 21:
        base->m_pGodObj = GetGodObj(team);
        base->m_nTimer = ZVGetTimeTick() + kStrikeFirstMs + uint64_t(int64_t(GetRandom(-kStrikeSpreadMs, kStrikeSpreadMs)));
        break;
    default:
        break;
    }
    if (IsFree())
        return;
    const BaseUpgradeChangePk pk {base->m_nClientObjId, base->m_nOtherData};
    AppendAction(battle_baseupgrade_change, &pk, int(sizeof pk));
}

int ZVBtObjectShp::GetBaseUpgradeProjValue() const
{
    int percent = 0;
    for (int upgrade : {5, 12, 20}) {
        if (!CheckBaseUpgrade(bt_BaseUpgradeInfo(upgrade)))
            continue;
        if (const Table_BaseUpgrade* row = BaseUpgradeTableManager::GetInstance()->GetDataById(upgrade))
            percent += row->m_nValue;
    }
    return percent;
}
