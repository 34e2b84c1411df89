// Base upgrades on the battle map: the bit on the base and action 20, walls
// rebuilt from the stored map, new turrets and producer tanks, team income,
// the wave bonus, the strike timer and the spawn transporters' bits.

#include "combat_test_util.h"

#include "data/BaseUpgradeTableManager.h"

#include <set>
#include <utility>

namespace zvcombattest {
namespace {

constexpr int kMapWalls = 1230; // 32 x 32 with stored walls around (20, 20)
constexpr int kWallsSide = 32;
// The base's corner cell. In kWalls, (12, 12) is rebuilt and (11, 12) is not, so the upgrade's
// reach ends 8 cells before this corner.
constexpr int kBaseX = 20, kBaseY = 20;

constexpr int kBase53 = 53, kBase428 = 428;
constexpr int kTransporter = 54;
constexpr int kTurret410 = 645, kTurret428 = 646;
constexpr uint8_t kMetalWall = 45; // upper tile, metal

constexpr int kIncome = 7;
constexpr int kProjected5 = 100, kProjected20 = 300;
// Must stay a row id that no test loads into the tank table. Upgrade 8 points at it to reach the
// case where the old tank goes and no new one can be made.
constexpr int kNoTankRow = 999;

// A stored upper tile, what is left of it before the upgrade, and what each
// wall upgrade makes of it.
struct WallCell {
    // stored goes into the map file and before is written to the live map by the test. The two
    // differ so that a rebuild has something to restore. after2 and after14 are the live tiles
    // expected after upgrades 2 and 14.
    int x, y;
    uint8_t stored;
    uint8_t before;
    uint8_t after2;
    uint8_t after14;
};
// The result depends on the stored tile, not on what stands there now: a stored 5 becomes 4 under
// upgrade 2 and 21 under upgrade 14. A cell whose result equals its before value must not be sent
// to the clients, so new rows also change the expected set of records.
constexpr WallCell kWalls[] = {
    {14, 18, 5, 0, 4, 21},
    {15, 18, 6, 0, 4, 21},
    {16, 18, 2, 0, 1, 16},
    {17, 18, 17, 0, 16, 16},
    {18, 18, 4, kMetalWall, kMetalWall, kMetalWall}, // metal stays
    {19, 18, 8, 7, 7, 26},                           // already whole for upgrade 2
    {20, 18, 0, 9, 9, 9},                            // nothing stored: untouched
    {12, 12, 5, 0, 4, 21},                           // the ring's corner
    {11, 12, 5, 0, 0, 0},                            // one cell outside the ring
    {2, 2, 5, 0, 0, 0},
};

class BaseUpgradeTest : public CombatTest {
protected:
    // The order matters: the tables and the map file have to exist before CreateMap, which needs
    // both. The final DropBatch throws away whatever creation sent, so a test sees its own
    // records.
    void SetUp() override
    {
        CombatTest::SetUp();
        // Column 11 is the upgrade's parameter and its meaning depends on the upgrade: a tank row
        // for 7 and 8, an amount for 5, 10 and 20. Row 12 is left out on purpose, because two
        // tests use 12 as an upgrade the table does not know. Adding it would break them.
        ASSERT_TRUE(Load<BaseUpgradeTableManager>({
            Row(2, 11, {}), Row(4, 11, {}), Row(5, 11, {{11, std::to_string(kProjected5)}}), Row(6, 11, {}),
            Row(7, 11, {{11, std::to_string(kT2)}}), Row(8, 11, {{11, std::to_string(kNoTankRow)}}),
            Row(10, 11, {{11, std::to_string(kIncome)}}), Row(11, 11, {}), Row(13, 11, {}), Row(14, 11, {}), Row(18, 11, {}), Row(19, 11, {}),
            Row(20, 11, {{11, std::to_string(kProjected20)}}), Row(21, 11, {}),
        }));
        ASSERT_TRUE(Load<BuildingTableManager>({
            Row(kBase53, 16, {{3, "2"}, {4, "2"}, {6, "50"}, {9, "2"}, {10, "1"}}),
            Row(kBase428, 16, {{3, "2"}, {4, "2"}, {6, "80"}, {9, "2"}, {10, "1"}}),
            Row(kTransporter, 16, {{3, "1"}, {4, "1"}, {9, "3"}, {10, "4"}}),
        }));
        ASSERT_TRUE(Load<TankDataTableManager>({CombatTankRow(kTurret410, 1, {}), CombatTankRow(kTurret428, 1, {})}));
        ASSERT_TRUE(Load<TerrainTableManager>({TerrainRow(kMetalWall, 2, {{3, "1"}, {6, "1"}, {12, "1"}})}));
        // A list split by underscores. The base AI level has to stay at index 4, the fifth place.
        const std::string mapRow14 = "0_0_0_0_" + std::to_string(kBaseAILevel) + "_0_3_0_0";
        ASSERT_TRUE(Load<MapInfoTableManager>({Row(kMapWalls, 25, {{4, "1"}, {5, "100"}, {6, "100"}, {7, "100"},
                                                                   {14, mapRow14}, {24, "m"}})}));
        std::vector<uint32_t> ground(kWallsSide * kWallsSide, 0);
        std::vector<uint32_t> upper(ground.size(), 0);
        // The layer is stored row by row, so (14, 18) lands at 18 * 32 + 14 = 590. Cells not
        // listed in kWalls stay 0, which means nothing is stored there.
        for (const WallCell& w : kWalls)
            upper[size_t(w.y * kWallsSide + w.x)] = w.stored;
        // The map file carries its own map name.
        StoreMapFile(m_Dir, kMapWalls,
                     zvtest::TmxMap(kWallsSide, kWallsSide, ground, upper, zvtest::TmxCompression::zlib,
                                    zvtest::TmxCompression::zlib, "map" + std::to_string(kMapWalls)));
        m_pMap = m_Field.CreateMap(kMapWalls, -1);
        ASSERT_NE(m_pMap, nullptr);
        DropBatch();
    }

    // Puts the base down with PlaceBuilding. Tests that need the base's turrets call
    // CreateBuilding instead, which fills the henchmen slots.
    ZVBtObjectShp* Base(int row = kMainBase, int team = 1)
    {
        return PlaceBuilding(*m_pMap, row, kBaseX, kBaseY, team);
    }

    // k is the upgrade number, counted from 1. The matching bit in the base's other data is k - 1.
    static void Upgrade(ZVBattleMap* map, ZVBtObjectShp* b, int k)
    {
        map->SetBaseUpgradeBuilding(b, bt_BaseUpgradeInfo(k));
    }

    // The action-1 records of a batch: {battle id, destroy kind}.
    std::vector<std::pair<int, int>> Removed(const DecodedBatch& batch)
    {
        // The numbers given to Int are byte offsets into the record. A vector keeps repeated
        // removals visible, so a caller can check the exact count as well as the set.
        std::vector<std::pair<int, int>> out;
        for (const ZVActionEntry& e : ActionsOf(batch, battle_tank_destroy))
            out.emplace_back(e.Int(0), e.Int(12));
        return out;
    }
};

TEST_F(BaseUpgradeTest, WallUpgradesRebuildTheStoredWallsAroundTheBase)
{
    for (const int k : {2, 14}) {
        SCOPED_TRACE(k);
        // Both passes share one map, so the tiles have to be put back first. Otherwise (14, 18)
        // would enter the second pass as 4, the result of upgrade 2, instead of 0.
        for (const WallCell& w : kWalls)
            m_pMap->SetMapTileId2(w.x, w.y, w.before);
        ZVBtObjectShp* base = Base();
        DropBatch();
        Upgrade(m_pMap, base, k);

        std::set<std::pair<int, int>> changed;
        for (const WallCell& w : kWalls) {
            const uint8_t expected = k == 2 ? w.after2 : w.after14;
            EXPECT_EQ(m_pMap->GetMapTileId2(w.x, w.y), expected) << w.x << "," << w.y;
            // Upgrade 2 gives five changed cells and upgrade 14 gives six. The extra one is (19,
            // 18), which already holds 7, the result of upgrade 2, but turns into 26 under upgrade
            // 14.
            if (expected != w.before)
                changed.insert({w.x, w.y});
        }
        // Only cells whose tile changed are sent, as layer-2 tile records.
        const DecodedBatch batch = Batch();
        std::set<std::pair<int, int>> sent;
        for (const ZVActionEntry& e : Events(batch, bce_barrier)) {
            EXPECT_EQ(V(e, 2), 2);
            sent.insert({V(e, 0), V(e, 1)});
        }
        // Comparing whole sets catches both a missing record and a record for a cell that kept its
        // tile, such as the metal wall.
        EXPECT_EQ(sent, changed);

        // int32 base client id; uint64 other-data bits, last
        ASSERT_FALSE(batch.entries.empty());
        // The bit change has to follow the wall records. Its 12 bytes are a 4-byte id and an
        // 8-byte mask at offset 4. For upgrade 14 the mask is 1 << 13 = 8192.
        const ZVActionEntry& last = batch.entries.back();
        EXPECT_EQ(last.code, battle_baseupgrade_change);
        EXPECT_EQ(last.size, 12u);
        EXPECT_EQ(last.Int(0), base->m_nClientObjId);
        EXPECT_EQ(last.Get<uint64_t>(4), uint64_t(1) << (k - 1));
        EXPECT_TRUE(base->CheckBaseUpgrade(bt_BaseUpgradeInfo(k)));
        // Frees the spot and drops the bit just set, so the next pass begins with a new base
        // without upgrades.
        m_pMap->RemoveBtObject(base, false);
    }
}

TEST_F(BaseUpgradeTest, WallsNeedTheStoredMap)
{
    ZVBtObjectShp* base = Base();
    // The live map starts with the stored 5 here, so the cell must be emptied to show whether a
    // rebuild took place.
    m_pMap->SetMapTileId2(14, 18, 0);
    // Released after the map was made: the live map holds its own tiles and keeps working, but the
    // upgrade has no stored layer to rebuild from. The base still takes the bit and still
    // announces it once.
    ZVTiledMapManagerShp::ReleaseInstance();
    DropBatch();
    Upgrade(m_pMap, base, 2);
    EXPECT_EQ(m_pMap->GetMapTileId2(14, 18), 0);
    EXPECT_TRUE(base->CheckBaseUpgrade(bt_BaseUpgradeInfo(2)));
    EXPECT_EQ(Count(battle_baseupgrade_change), 1u);
}

TEST_F(BaseUpgradeTest, IncomeWaveBonusAndStrikeTimerGoToTheBasesTeam)
{
    ZVTeamInfo* team1 = m_Field.GetTeamInfo(1);
    ZVTeamInfo* team2 = m_Field.GetTeamInfo(2);
    // Starting from 2 shows that the upgrade adds to the income and does not overwrite it: 2 + 7 =
    // 9.
    team1->nIncome = 2;

    Upgrade(m_pMap, Base(kMainBase, 1), 10);
    EXPECT_EQ(team1->nIncome, 2 + kIncome);
    EXPECT_EQ(team2->nIncome, 0);
    // A base of team 0 has no team to pay. It takes the upgrade bit all the same, and neither
    // team's income moves.
    ZVBtObjectShp* neutral = PlaceBuilding(*m_pMap, kBase53, 4, 4, 0);
    Upgrade(m_pMap, neutral, 10);
    EXPECT_EQ(team1->nIncome, 2 + kIncome);
    EXPECT_EQ(team2->nIncome, 0);
    EXPECT_TRUE(neutral->CheckBaseUpgrade(bt_BaseUpgradeInfo(10)));

    // The first index of m_nSpawnCount is the team less one, so a base of team 2 raises [1][2] and
    // leaves [0][2] alone.
    Upgrade(m_pMap, PlaceBuilding(*m_pMap, kBase428, 8, 8, 2), 4);
    EXPECT_EQ(m_pMap->m_nSpawnCount[1][2], 1);
    EXPECT_EQ(m_pMap->m_nSpawnCount[0][2], 0);

    // The strike needs a shooter and a time. The base takes its own team's god object and a timer
    // 3000 to 7000 ms ahead, and the test accepts the whole range.
    ZVBtObjectShp* striker = PlaceBuilding(*m_pMap, kBase53, 26, 26, 2);
    Upgrade(m_pMap, striker, 21);
    EXPECT_EQ(striker->m_pGodObj, m_pMap->GetGodObj(2));
    EXPECT_GE(striker->m_nTimer, Now() + 3000);
    EXPECT_LE(striker->m_nTimer, Now() + 7000);
}

TEST_F(BaseUpgradeTest, TransporterUpgradesReachOnlyTheOwnTeamsTransportersNearby)
{
    ZVBtObjectShp* base = Base();
    // The enemy transporter stands 3 cells away, nearer than the own one at 5, so distance cannot
    // explain why it is skipped. The far one is of the right team but 18 cells off on both axes,
    // which leaves distance as the reason.
    ZVBtObjectShp* own = PlaceBuilding(*m_pMap, kTransporter, kBaseX + 5, kBaseY, 1);
    ZVBtObjectShp* enemy = PlaceBuilding(*m_pMap, kTransporter, kBaseX - 3, kBaseY, 2);
    ZVBtObjectShp* far = PlaceBuilding(*m_pMap, kTransporter, 2, 2, 1);
    for (const int k : {11, 18, 19}) {
        SCOPED_TRACE(k);
        Upgrade(m_pMap, base, k);
        const auto bit = bt_BaseUpgradeInfo(k);
        EXPECT_TRUE(own->CheckBaseUpgrade(bit));
        EXPECT_FALSE(enemy->CheckBaseUpgrade(bit));
        EXPECT_FALSE(far->CheckBaseUpgrade(bit));
    }
}

// The turret upgrade takes the base's turrets away (action 1 kind 4) and
// puts two new ones in the slots they left, however often it runs.
TEST_F(BaseUpgradeTest, TurretUpgradesReplaceTheTurretsEachTime)
{
    // CreateBuilding gives the base its first two turrets, which the first step then has to
    // replace.
    ZVBtObjectShp* base = m_pMap->CreateBuilding(kMainBase, kBaseX, kBaseY, 1, 0, 0, 0, 0);
    ASSERT_NE(base, nullptr);
    struct Step {
        int k;
        int baseRow;
        int turretRow;
    };
    // Upgrade 6 runs twice to show that turrets made by an upgrade are replaced just like the
    // first ones. Upgrade 13 also moves the base itself to row 428, while 6 leaves its row as it
    // was.
    for (const Step& s : {Step {6, kMainBase, kTurret410}, Step {6, kMainBase, kTurret410},
                          Step {13, kBase428, kTurret428}}) {
        SCOPED_TRACE(s.k);
        std::vector<ZVAITankShp*> old;
        // A slot of 0 is empty. The tanks are looked up before the upgrade because FindTankById
        // gives nothing for a dead tank.
        for (int id : base->m_nHenchmen)
            if (id > 0)
                old.push_back(m_pMap->FindTankById(id));
        ASSERT_EQ(old.size(), 2u);
        std::set<std::pair<int, int>> expectRemoved;
        for (ZVAITankShp* t : old)
            expectRemoved.insert({t->GetBattleId(), int(bt_tank_destroy_follow_saved)});
        DropBatch();
        Upgrade(m_pMap, base, s.k);

        EXPECT_EQ(base->m_pBuilding->m_nId, s.baseRow);
        for (ZVAITankShp* t : old)
            EXPECT_FALSE(t->IsLive());
        const DecodedBatch batch = Batch();
        const auto removed = Removed(batch);
        const std::set<std::pair<int, int>> removedSet(removed.begin(), removed.end());
        EXPECT_EQ(removedSet, expectRemoved);
        // Slot 0 belongs to (20, 22) and slot 1 to (22, 20). The order is part of the check, since
        // new turrets must take over the slots of the old ones.
        const ZVPoint cells[2] = {{kBaseX, kBaseY + 2}, {kBaseX + 2, kBaseY}};
        for (int i = 0; i < 2; ++i) {
            ZVAITankShp* turret = m_pMap->FindTankById(base->m_nHenchmen[i]);
            ASSERT_NE(turret, nullptr) << "slot " << i;
            EXPECT_EQ(turret->m_GameBase.pTankData->m_nId, s.turretRow);
            EXPECT_EQ(turret->m_GameBase.x, cells[i].x);
            EXPECT_EQ(turret->m_GameBase.y, cells[i].y);
        }
        EXPECT_EQ(base->m_nHenchmen[2], 0);
        EXPECT_EQ(base->m_nHenchmen[3], 0);
        // Runs after the last use of the old pointers. Nothing from this step's old list may be
        // read once the map has processed its tanks.
        m_pMap->ProcessAITanks();
    }
}

TEST_F(BaseUpgradeTest, ProducerUpgradesGiveTheTeamsProducersNearbyANewTank)
{
    ZVBtObjectShp* base = m_pMap->CreateBuilding(kMainBase, kBaseX, kBaseY, 1, 0, 0, 0, 0);
    ASSERT_NE(base, nullptr);
    ZVBtObjectShp* producer = PlaceBuilding(*m_pMap, kProducer, kBaseX + 3, kBaseY, 1);
    ZVBtObjectShp* enemyProducer = PlaceBuilding(*m_pMap, kProducer, kBaseX - 4, kBaseY - 4, 2);
    // This producer is bound to one of the base's own turrets. It is near and of the right team,
    // so the turret survives because it is a henchman of the base and for no other reason.
    ZVBtObjectShp* turretProducer = PlaceBuilding(*m_pMap, kProducer, kBaseX, kBaseY + 3, 1);
    ZVAITankShp* product = AI(kT, kBaseX + 4, kBaseY + 1, 1);
    const int productId = product->GetBattleId();
    // Producer and product are linked both ways, by the tank's bound building and the building's
    // m_pCarryTank. The upgrade has to renew both links for the new tank.
    product->SetBindBuilding(producer);
    producer->m_pCarryTank = product;
    ZVAITankShp* turret = m_pMap->FindTankById(base->m_nHenchmen[0]);
    ASSERT_NE(turret, nullptr);
    turret->SetBindBuilding(turretProducer);
    DropBatch();

    Upgrade(m_pMap, base, 7);
    EXPECT_FALSE(product->IsLive());
    ZVAITankShp* made = m_pMap->FindTankByBinduilding(producer);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->m_GameBase.pTankData->m_nId, kT2);
    EXPECT_EQ(producer->m_pCarryTank, made);
    EXPECT_EQ(m_pMap->FindTankByBinduilding(enemyProducer), nullptr);
    EXPECT_EQ(m_pMap->FindTankByBinduilding(turretProducer), turret) << "a base turret stays";
    EXPECT_TRUE(turret->IsLive());
    const DecodedBatch batch = Batch();
    const auto removed = Removed(batch);
    // One removal in total: the enemy producer had no tank, and the turret must not be reported as
    // gone.
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0], std::make_pair(productId, int(bt_tank_destroy_follow_saved)));
    EXPECT_EQ(ActionsOf(batch, battle_tank_create).size(), 1u);

    // Without the upgrade's tank row the old tank still goes, and none comes.
    Upgrade(m_pMap, base, 8);
    // The tank made by upgrade 7 is now the old one. It is removed even though row 999 gives no
    // replacement, so the producer ends up with no tank.
    EXPECT_FALSE(made->IsLive());
    EXPECT_EQ(m_pMap->FindTankByBinduilding(producer), nullptr);
}

TEST_F(BaseUpgradeTest, TheProjectedValueSumsTheRepairUpgradesTheBaseHas)
{
    ZVBtObjectShp* base = Base();
    EXPECT_EQ(base->GetBaseUpgradeProjValue(), 0);
    // Sets the bit directly on the object and so goes round the table check in
    // SetBaseUpgradeBuilding. That is how upgrade 12, which has no row, can be set below. The sum
    // ends at 100 + 300 + 0 = 400.
    base->SetBaseUpgrade(bt_BaseUpgradeInfo(5), true);
    EXPECT_EQ(base->GetBaseUpgradeProjValue(), kProjected5);
    base->SetBaseUpgrade(bt_BaseUpgradeInfo(20), true);
    base->SetBaseUpgrade(bt_BaseUpgradeInfo(12), true); // no table row: counts 0
    EXPECT_EQ(base->GetBaseUpgradeProjValue(), kProjected5 + kProjected20);
}

TEST_F(BaseUpgradeTest, OnlyBasesTakeUpgradesThatTheTableKnows)
{
    ZVBtObjectShp* house = PlaceBuilding(*m_pMap, kHouse, 4, 4, 1);
    ZVBtObjectShp* base = Base();
    DropBatch();
    // Three refusals: a building that is no base, an upgrade without a table row, and no building
    // at all. Each has to leave before the bit, the income or the record is touched.
    Upgrade(m_pMap, house, 10);
    Upgrade(m_pMap, base, 12);
    Upgrade(m_pMap, nullptr, 10);
    EXPECT_EQ(house->m_nOtherData, 0u);
    EXPECT_EQ(base->m_nOtherData, 0u);
    EXPECT_EQ(m_Field.GetTeamInfo(1)->nIncome, 0);
    EXPECT_EQ(Count(battle_baseupgrade_change), 0u);
}

} // namespace
} // namespace zvcombattest
