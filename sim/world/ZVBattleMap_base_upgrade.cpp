/*
 * Turns the number of a finished upgrade into its effect on the map. SetBaseUpgradeBuilding marks
 * the base, picks one branch by the number, and at the end tells the clients the base's new bits.
 * The branches restore walls, raise a counter or income, start a timer, mark nearby buildings, or
 * swap turrets and producer tanks. Swapped tanks leave through TakeAwayTank before their
 * successors are placed, and IsFree is tested along the way because such steps may detach the map.
 */
#include "sim/world/ZVBattleMap_steps.h"

#include "data/BaseUpgradeTableManager.h"
#include "data/BuildingTableManager.h"
#include "data/MapInfoTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/zv_ground_rules.h"
#include "foundation/zv_clock.h"
#include "foundation/zv_random.h"
#include "sim/world/ZVTiledMapManagerShp.h"

#include <algorithm>
#include <iterator>

// A completed base upgrade: its bit on the base and its one-off effect on
// the map. Upgrades whose effect lasts (repair, strikes, spawn buffs) are
// read from the bit by the steps that use them.

namespace {

constexpr int kWallRing = 8; // cells around the base whose walls come back
constexpr int kNearRange = 10;
constexpr int kMaxNear = 20;
constexpr int kTankProducer = 87;
constexpr int kSpawnTransporter = 54;
constexpr uint64_t kStrikeFirstMs = 5'000;
constexpr int kStrikeSpreadMs = 2'000;

// The upgrades and the base row each one turns the base into, with the tank
// row of its new turrets.
struct TurretUpgrade {
    int upgrade;
    int baseRow;
    int turretRow;
};
constexpr TurretUpgrade kTurretUpgrades[] = {{6, 410, 645}, {13, 428, 646}};
constexpr int kTurretOffsets[2][2] = {{0, 2}, {2, 0}};

constexpr int kProducerUpgrades[] = {7, 8, 9, 15, 16, 17};
constexpr int kTransporterUpgrades[] = {11, 18, 19};
// SetBaseUpgradeBuilding has no branch for these: it sets their bit, and GetBaseUpgradeProjValue
// adds up their table values.
constexpr int kProjectedUpgrades[] = {5, 12, 20};

// Stored wall tiles by kind: each range comes back as its plain wall (2) or
// its reinforced wall (14).
struct WallRange {
    int first;
    int last;
    uint8_t plain;
    uint8_t reinforced;
};
// A stored 5 comes back as 4, or as 21 when reinforced. A stored 23 gives 21 both ways, so the
// plain upgrade does not weaken a wall stored as reinforced.
constexpr WallRange kWallRanges[] = {
    {1, 3, 1, 16},    {4, 6, 4, 21},    {7, 9, 7, 26},    {10, 12, 10, 31}, {13, 15, 13, 36},
    {16, 20, 16, 16}, {21, 25, 21, 21}, {26, 30, 26, 26}, {31, 35, 31, 31}, {36, 40, 36, 36},
};

uint8_t RestoredWall(uint8_t stored, bool reinforced)
{
    for (const WallRange& r : kWallRanges)
        if (stored >= r.first && stored <= r.last)
            return reinforced ? r.reinforced : r.plain;
    return stored;
}

// Rows 410 and 428 are also what the turret upgrades turn a base into, so a base that took one can
// still take others.
bool IsUpgradableBase(int rowId)
{
    return rowId == 410 || rowId == 53 || rowId == 428;
}

template <size_t N>
bool IsOneOf(const int (&ids)[N], int k)
{
    return std::find(std::begin(ids), std::end(ids), k) != std::end(ids);
}

} // namespace

int ZVBtObjectShp::GetBaseUpgradeProjValue() const
{
    int sum = 0;
    for (int k : kProjectedUpgrades) {
        if (!CheckBaseUpgrade(bt_BaseUpgradeInfo(k)))
            continue;
        if (const Table_BaseUpgrade* row = BaseUpgradeTableManager::GetInstance()->GetDataById(k))
            sum += row->m_nValue;
    }
    return sum;
}

void ZVBattleMap::SetBaseUpgradeBuilding(ZVBtObjectShp* base, bt_BaseUpgradeInfo k)
{
    if (!base || !m_pBattleFeild || !m_pMapInfo || !base->m_pBuilding || !IsUpgradableBase(base->m_pBuilding->m_nId))
        return;
    const Table_BaseUpgrade* row = BaseUpgradeTableManager::GetInstance()->GetDataById(k);
    if (!row)
        return;
    // Set only after the table row is found, so an unknown upgrade leaves the base unchanged.
    base->SetBaseUpgrade(k, true);
    const int team = base->m_nTeam;
    if (k == 2 || k == 14) {
        RestoreBaseWalls(*base, k == 14);
    } else if (k == 4) {
        // Teams 1 and 2 map to indices 0 and 1; the test keeps other team numbers out of the
        // array.
        if (team == 1 || team == 2)
            ++m_nSpawnCount[team - 1][2];
    } else if (k == 10) {
        if (ZVTeamInfo* info = m_pBattleFeild->GetTeamInfo(team))
            info->nIncome += row->m_nValue;
    } else if (k == 21) {
        base->m_pGodObj = GetGodObj(team);
        // Due 3 to 7 seconds from now. A negative random part wraps as uint64_t and the sum wraps
        // back: 5000 and -1500 add 3500.
        base->m_nTimer = ZVGetTimeTick() + kStrikeFirstMs + uint64_t(int64_t(GetRandom(-kStrikeSpreadMs, kStrikeSpreadMs)));
    } else if (IsOneOf(kProducerUpgrades, k)) {
        RenewProducerTanks(*base, row->m_nValue);
    } else if (IsOneOf(kTransporterUpgrades, k)) {
        ZVBtObjectShp* near[kMaxNear] = {};
        int count = 0;
        FindBuidingByRangeCenter({base->GetCenterX(), base->GetCenterY()}, team, kNearRange, near, count, kMaxNear,
                                 kSpawnTransporter);
        for (int i = 0; i < count; ++i)
            near[i]->SetBaseUpgrade(k, true);
    } else {
        // Only 6 and 13 match here; another upgrade that gets this far, such as 5, has just its
        // bit set.
        for (const TurretUpgrade& t : kTurretUpgrades)
            if (t.upgrade == k)
                ReplaceBaseTurrets(*base, t.baseRow, t.turretRow);
    }
    if (IsFree())
        return;
    // int32 base client object id; uint64 other-data bits
    if (ZuvaPacket* batch = m_pBattleFeild->BeginAction(battle_baseupgrade_change, 12)) {
        batch->set_int(base->m_nClientObjId);
        batch->set_uint64(base->m_nOtherData);
    }
}

// The stored map says what each wall was; the live map is read only to see what stands there now.
void ZVBattleMap::RestoreBaseWalls(ZVBtObjectShp& base, bool reinforced)
{
    const ZVMapDataInfo* stored = ZVTiledMapManagerShp::GetInstance()->GetMapInfoById(GetMapId());
    if (!stored || !zv_map_size_is_valid(stored->nWidth, stored->nHeight))
        return;
    // With base.x = 20 and a width of 4 the columns run from 12 to 31, eight cells on either side.
    const int x0 = base.x - kWallRing;
    const int y0 = base.y - kWallRing;
    const int x1 = base.x + base.GetWidth() + kWallRing - 1;
    const int y1 = base.y + base.GetHeight() + kWallRing - 1;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // The stored map is checked by its own size too, since y * nWidth + x would otherwise
            // read a wrong cell or run past the end.
            if (CheckGrdAmbit(x, y) || x >= stored->nWidth || y >= stored->nHeight)
                continue;
            const uint8_t wall = stored->btUpper[y * stored->nWidth + x];
            const uint8_t now = GetMapTileId2(x, y);
            // Cells stored as empty are not cleared, and metal standing there now is not
            // overwritten.
            if (wall == 0 || zv_grd_is_metal(now))
                continue;
            const uint8_t restored = RestoredWall(wall, reinforced);
            SetMapTileId2(x, y, restored);
            if (restored != now)
                SendMapTileToClient(x, y, 2, restored, bt_damage_none);
        }
    }
}

// Takes a tank off the map without a death: its bullets vanish unexploded
// and the clients see it removed.
void ZVBattleMap::TakeAwayTank(ZVTankShp& tank)
{
    // DoFree has to stay last, because the calls before it still work on the tank.
    SendBulletsDestroy(&tank, false);
    tank.SendActionDestroy(bt_tank_destroy_follow_saved, bt_infantry_death_none);
    tank.ClearFromMap();
    tank.DoFree();
}

// Changes the base's row first, then removes the old turrets, then adds two new ones. If turretRow
// has no table row, it stops after the first step and the old turrets stay.
void ZVBattleMap::ReplaceBaseTurrets(ZVBtObjectShp& base, int baseRow, int turretRow)
{
    DoBuildingChange(&base, baseRow);
    if (IsFree() || !TankDataTableManager::GetInstance()->GetDataById(turretRow))
        return;
    for (int32_t& slot : base.m_nHenchmen) {
        if (slot <= 0)
            continue;
        ZVAITankShp* turret = FindTankById(slot);
        // The slot is emptied with its turret, so the new turrets find room.
        slot = 0;
        // A slot can name a tank that is no longer found; it is emptied all the same.
        if (turret)
            TakeAwayTank(*turret);
        if (IsFree())
            return;
    }
    for (const auto& [dx, dy] : kTurretOffsets) {
        base.TheBaseAddTurret(this, turretRow, dx, dy, bt_direction_type(GetRandom(1, 4)), false);
        if (IsFree())
            return;
    }
}

void ZVBattleMap::RenewProducerTanks(ZVBtObjectShp& base, int tankDataId)
{
    ZVBtObjectShp* producers[kMaxNear] = {};
    int count = 0;
    FindBuidingByRangeCenter({base.GetCenterX(), base.GetCenterY()}, base.m_nTeam, kNearRange, producers, count,
                             kMaxNear, kTankProducer);
    Table_TankData* row = TankDataTableManager::GetInstance()->GetDataById(tankDataId);
    for (int i = 0; i < count; ++i) {
        ZVBtObjectShp& producer = *producers[i];
        if (ZVAITankShp* bound = FindTankByBinduilding(&producer)) {
            // A tank that the base counts among its own henchmen stays, and its producer gets no
            // new one.
            if (base.IsMyHenchman(bound->GetBattleId()))
                continue;
            TakeAwayTank(*bound);
            if (IsFree())
                return;
        }
        if (row) {
            zvmapstep::PlaceProducerTank(*this, producer, *row);
            if (IsFree())
                return;
        }
    }
}
