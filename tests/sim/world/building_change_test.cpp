// Buildings made and changed during a battle: the turrets of the main bases,
// how a new building marks its footprint, the records of a change into
// another row, and items that are never made.

#include "explode_test_util.h"

#include <algorithm>
#include <set>
#include <utility>

namespace zvexplodetest {
namespace {

constexpr int kTurret410 = 645;
constexpr int kTurret428 = 646;
constexpr int kGreatBase = 428;  // 2 x 2 base
constexpr int kPlainBase = 53;   // 2 x 2 base without turrets
constexpr int kSolid = 350;      // 2 x 2, solid footprint, kind 1
constexpr int kOwnTile = 201;    // 2 x 2, solid footprint, kind 3: clears its own tile id
constexpr int kOtherKind = 352;  // 2 x 2, solid footprint, kind 5
constexpr int kTankItem = 250;   // 2 x 2 item (kind 2)

class BuildingChangeTest : public ExplodeTest {
protected:
    void SetUp() override
    {
        ExplodeTest::SetUp();
        ASSERT_TRUE(Load<TankDataTableManager>({CombatTankRow(kTurret410, 1, {}), CombatTankRow(kTurret428, 1, {})}));
        // Columns 3 and 4 give the size. Column 6 is the state a building starts with: the 60 and
        // 40 of the two bases come back as m_nState in the change test. Column 7 set to 1 makes
        // the footprint solid, and column 10 is the kind that decides how solid ground is cleared.
        ASSERT_TRUE(Load<BuildingTableManager>({
            Row(kGreatBase, 16, {{3, "2"}, {4, "2"}, {6, "60"}, {9, "2"}, {10, "1"}}),
            Row(kPlainBase, 16, {{3, "2"}, {4, "2"}, {6, "40"}, {9, "2"}, {10, "1"}}),
            Row(kSolid, 16, {{3, "2"}, {4, "2"}, {6, "10"}, {7, "1"}, {9, "1"}, {10, "1"}}),
            Row(kOwnTile, 16, {{3, "2"}, {4, "2"}, {6, "10"}, {7, "1"}, {9, "1"}, {10, "3"}}),
            Row(kOtherKind, 16, {{3, "2"}, {4, "2"}, {6, "10"}, {7, "1"}, {9, "1"}, {10, "5"}}),
            Row(kTankItem, 16, {{3, "2"}, {4, "2"}, {6, "1"}, {10, "2"}}),
        }));
    }

    // Filters the map's whole tank list. Liveness is checked before the row, so the row pointer of
    // a dead tank is not read. The result follows list order and holds the map's own pointers, so
    // fetch it again after tanks come or go.
    std::vector<ZVAITankShp*> LiveOfRow(int tankId)
    {
        std::vector<ZVAITankShp*> out;
        for (ZVAITankShp* t : m_pMap->GetAITanks())
            if (t->IsLive() && t->m_GameBase.pTankData->m_nId == tankId)
                out.push_back(t);
        return out;
    }
};

struct TurretCase {
    int baseId;
    int turretId;
};

TEST_F(BuildingChangeTest, MainBasesAreMadeWithTwoTurretsBesideThem)
{
    int x = 2;
    for (const TurretCase& c : {TurretCase {kMainBase, kTurret410}, TurretCase {kGreatBase, kTurret428}}) {
        SCOPED_TRACE(c.baseId);
        // Drops the records gathered so far, so the batch decoded below holds only what this one
        // creation sent.
        DropBatch();
        ZVBtObjectShp* base = m_pMap->CreateBuilding(c.baseId, x, 4, 2, 0, 0, 0, 0);
        ASSERT_NE(base, nullptr);
        const std::vector<ZVAITankShp*> turrets = LiveOfRow(c.turretId);
        ASSERT_EQ(turrets.size(), 2u);
        // Sets make the check independent of the order in which the turrets were made. Two turrets
        // on one cell would collapse into one entry and fail the comparison.
        std::set<std::pair<int, int>> cells;
        std::set<std::pair<int, int>> offsets;
        for (ZVAITankShp* t : turrets) {
            cells.insert({t->m_GameBase.x, t->m_GameBase.y});
            offsets.insert({t->m_nHenchOffsetX, t->m_nHenchOffsetY});
            EXPECT_EQ(t->GetTeamId(), 2);
            EXPECT_GE(t->m_GameBase.nBodyDirect, 1);
            EXPECT_LE(t->m_GameBase.nBodyDirect, 4);
            EXPECT_EQ(t->m_GameBase.nWeaponDirect, t->m_GameBase.nBodyDirect);
            EXPECT_TRUE(base->IsMyHenchman(t->GetBattleId()));
            EXPECT_TRUE(m_pMap->GetCollisionTiled(ctt_tank, t->m_GameBase.x, t->m_GameBase.y));
        }
        // The base covers two by two cells from (x, 4), so one turret stands just below it and one
        // just to its right. With x = 2 that is (2, 6) and (4, 4): the base's corner plus the
        // offsets (0, 2) and (2, 0).
        EXPECT_EQ(cells, (std::set<std::pair<int, int>> {{x, 6}, {x + 2, 4}}));
        EXPECT_EQ(offsets, (std::set<std::pair<int, int>> {{0, 2}, {2, 0}}));
        // 0 marks a free slot. The two turrets took the first two, which leaves these for later
        // additions.
        EXPECT_EQ(base->m_nHenchmen[2], 0);
        EXPECT_EQ(base->m_nHenchmen[3], 0);
        const DecodedBatch batch = Batch();
        EXPECT_TRUE(ActionsOf(batch, battle_tank_create).empty()) << "turrets of a new base are not announced";
        EXPECT_EQ(ActionsOf(batch, battle_building_create).size(), 1u);
        // Six columns keep the bases apart: the first with its turrets reaches columns 2 to 4, the
        // second starts at 8.
        x += 6;
    }
    // Counts tanks of every row, so a turret of an unexpected row would be noticed too.
    const int tanks = m_pMap->GetAITanks().count();
    ASSERT_NE(m_pMap->CreateBuilding(kPlainBase, 10, 10, 1, 0, 0, 0, 0), nullptr);
    EXPECT_EQ(m_pMap->GetAITanks().count(), tanks) << "base 53 has no turrets";
}

// Fills the two slots left after creation, then tries once more. The refused turret must leave no
// trace: no tank, no slot change, no record and no blocked cell.
TEST_F(BuildingChangeTest, AFifthTurretFindsNoSlot)
{
    ZVBtObjectShp* base = m_pMap->CreateBuilding(kMainBase, 4, 4, 2, 0, 0, 0, 0);
    ASSERT_NE(base, nullptr);
    DropBatch();
    // Offsets count from the base's corner at (4, 4), so these two land on (7, 4) and (4, 7). The
    // final true asks for the create record that turrets made with the base go without.
    base->TheBaseAddTurret(m_pMap, kT, 3, 0, bt_direction_left, true);
    base->TheBaseAddTurret(m_pMap, kT, 0, 3, bt_direction_down, true);
    EXPECT_EQ(Count(battle_tank_create), 2u) << "announced when asked";
    // A copy, so the slots after the fifth attempt can be compared with the full set from before
    // it.
    const std::vector<int32_t> slots(std::begin(base->m_nHenchmen), std::end(base->m_nHenchmen));
    EXPECT_EQ(std::count(slots.begin(), slots.end(), 0), 0);
    const int tanks = m_pMap->GetAITanks().count();

    DropBatch();
    base->TheBaseAddTurret(m_pMap, kT, 3, 3, bt_direction_up, true);
    EXPECT_EQ(m_pMap->GetAITanks().count(), tanks);
    EXPECT_EQ(std::vector<int32_t>(std::begin(base->m_nHenchmen), std::end(base->m_nHenchmen)), slots);
    EXPECT_EQ(Count(battle_tank_create), 0u);
    // (4 + 3, 4 + 3) is the cell the refused turret would have taken.
    EXPECT_FALSE(m_pMap->GetCollisionTiled(ctt_tank, 7, 7));
}

// Ground ids are bytes here, so row id 201 can lie on the ground as a tile, while 350 or 352 would
// not fit. One buildingLayer value stands for all four cells.
struct FootprintCase {
    const char* name;
    int buildingId;
    uint8_t before[4]; // ground of (5, 5), (6, 5), (5, 6), (6, 6)
    uint8_t after[4];
    bool buildingLayer;
};

TEST_F(BuildingChangeTest, ANewBuildingMarksItsFootprintByItsRow)
{
    const FootprintCase cases[] = {
        {"no solid footprint: floor tiles over whatever was there", kMainBase, {kBrick, kMetal, 0, kGrass},
         {kFloor, kFloor, kFloor, kFloor}, false},
        {"solid, kind 1: cleared ground in the building layer", kSolid, {kBrick, kMetal, 0, kGrass}, {0, 0, 0, 0},
         true},
        {"solid, kind 3: only its own tile is cleared", kOwnTile, {kOwnTile, kBrick, kOwnTile, 0}, {0, kBrick, 0, 0},
         true},
        {"solid, another kind: nothing", kOtherKind, {kBrick, kMetal, 0, kGrass}, {kBrick, kMetal, 0, kGrass}, false},
    };
    const std::pair<int, int> cells[4] = {{5, 5}, {6, 5}, {5, 6}, {6, 6}};
    for (const FootprintCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share these four cells and nothing removes the earlier building, so ground and
        // building layer are both set again first. Without the layer reset, the true left by the
        // kind 3 case would make the last case fail.
        for (int i = 0; i < 4; ++i) {
            m_pMap->SetMapTileId(cells[i].first, cells[i].second, c.before[i]);
            m_pMap->SetCollisionTiled(ctt_building, cells[i].first, cells[i].second, false);
        }
        DropBatch();
        ASSERT_NE(m_pMap->CreateBuilding(c.buildingId, 5, 5, 0, 0, 0, 0, 0), nullptr);
        for (int i = 0; i < 4; ++i) {
            // In the kind 3 case (5, 5) and (5, 6) go from 201 to 0 while the brick at (6, 5)
            // stays, yet the building layer is set on all four cells.
            EXPECT_EQ(m_pMap->GetMapTileId(cells[i].first, cells[i].second), c.after[i]) << i;
            EXPECT_EQ(m_pMap->GetCollisionTiled(ctt_building, cells[i].first, cells[i].second), c.buildingLayer) << i;
        }
        EXPECT_EQ(CountEvents(bce_barrier), 0u) << "the clients learn the footprint from the building record";
    }
}

struct ChangeCase {
    const char* name;
    int to;
    int state;
    bool hpRecord;
};

TEST_F(BuildingChangeTest, AChangedBuildingSendsItsNewRowAndStateUnlessABase)
{
    const ChangeCase cases[] = {
        {"into base 410: the occupy record only", kMainBase, 50, false},
        {"into base 53: the occupy record only", kPlainBase, 40, false},
        {"into base 428: the occupy record only", kGreatBase, 60, false},
        {"into a house: also its new state", kHouse, 10, true},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ZVBtObjectShp* b = PlaceBuilding(*m_pMap, kSwitchA, 3, 3, 2);
        // A value that no case expects, so 50, 40, 60 or 10 can only have come from the new row.
        b->m_nState = 1;
        DropBatch();
        m_pMap->DoBuildingChange(b, c.to);
        EXPECT_EQ(b->m_pBuilding->m_nId, c.to);
        EXPECT_EQ(b->m_nState, c.state);
        const DecodedBatch batch = Batch();
        const auto occupy = ActionsOf(batch, battle_building_occupy);
        ASSERT_EQ(occupy.size(), 1u);
        // Int takes byte offsets and the fields are four bytes wide, so 0 to 20 reads six
        // neighbours: map, building, new row, team 2 and two zeros.
        EXPECT_EQ((std::vector<int> {occupy[0].Int(0), occupy[0].Int(4), occupy[0].Int(8), occupy[0].Int(12),
                                     occupy[0].Int(16), occupy[0].Int(20)}),
                  (std::vector<int> {m_pMap->GetMapId(), b->m_nClientObjId, c.to, 2, 0, 0}));
        const auto hp = Events(batch, bce_building_hp);
        ASSERT_EQ(hp.size(), c.hpRecord ? 1u : 0u);
        if (c.hpRecord) {
            EXPECT_EQ((std::vector<int> {V(hp[0], 0), V(hp[0], 1), V(hp[0], 2), V(hp[0], 3), V(hp[0], 4)}),
                      (std::vector<int> {b->m_nClientObjId, c.state, c.to, 2, 0}));
        }
        EXPECT_TRUE(LiveOfRow(kTurret410).empty() && LiveOfRow(kTurret428).empty()) << "a change makes no turrets";
    }
}

struct ItemCase {
    const char* name;
    int data1, data2;
    bool made;
};

TEST_F(BuildingChangeTest, ATankOrAttachmentItemNeedsATankOrAnAttachment)
{
    const ItemCase cases[] = {
        {"neither: never made", 0, 0, false},
        {"a tank", kT, 0, true},
        {"an attachment", 0, 5, true},
    };
    Table_Building* row = BuildingTableManager::GetInstance()->GetDataById(kTankItem);
    ASSERT_NE(row, nullptr);
    int x = 1;
    for (const ItemCase& c : cases) {
        SCOPED_TRACE(c.name);
        DropBatch();
        m_pMap->CreateTachItem(row, x, 2, c.data1, c.data2, 3, 4);
        EXPECT_EQ(Count(battle_building_create), c.made ? 1u : 0u);
        ZVBtObjectShp* item = m_pMap->GetBuildingByPosition(x, 2);
        // Stopping here on a mismatch keeps the checks below from using a null item.
        ASSERT_EQ(item != nullptr, c.made);
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
                EXPECT_EQ(m_pMap->GetCollisionTiled(ctt_item, x + dx, 2 + dy), c.made) << dx << "," << dy;
        if (c.made) {
            EXPECT_EQ((std::vector<int> {item->data1, item->data2, item->data3, item->data4, item->m_nTeam}),
                      (std::vector<int> {c.data1, c.data2, 3, 4, 0}));
            // Exact equality needs Now() to read the same as when the item was made, so the clock
            // must not be advanced in between.
            EXPECT_EQ(item->m_nTimer, Now() + 4000);
        }
        // Items two cells wide start at 1, 4 and 7, so a free column separates them and no case
        // sees another's cells.
        x += 3;
    }
}

} // namespace
} // namespace zvexplodetest
