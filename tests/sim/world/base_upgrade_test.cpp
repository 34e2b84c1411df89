// A finished base upgrade on the battle map: its bit and action 20, the
// walls restored around the base, new turrets, transporters that share the
// upgrade, the team's income and the base's strikes.

#include "combat_test_util.h"

#include "data/BaseUpgradeTableManager.h"

namespace zvcombattest {
namespace {

constexpr int kTransporter = 54;
constexpr int kTurret645 = 645;
constexpr int kIncomeValue = 7;

class BaseUpgradeTest : public CombatTest {
protected:
    void SetUp() override
    {
        CombatTest::SetUp();
        std::vector<std::string> rows;
        for (int k : {2, 4, 6, 10, 11, 14, 21})
            rows.push_back(Row(k, 11, {{8, "1000"}, {11, std::to_string(k == 10 ? kIncomeValue : 0)}}));
        ASSERT_TRUE(Load<BaseUpgradeTableManager>(rows));
        std::vector<std::string> buildings = {
            Row(kMainBase, 16, {{3, "2"}, {4, "2"}, {6, "50"}, {9, "2"}, {10, "1"}}),
            Row(kHouse, 16, {{3, "1"}, {4, "1"}, {6, "10"}, {9, "1"}, {10, "1"}}),
            Row(kTransporter, 16, {{3, "1"}, {4, "1"}, {6, "10"}, {9, "3"}}),
        };
        ASSERT_TRUE(Load<BuildingTableManager>(buildings));
        std::vector<std::string> tanks = CombatTankRows();
        tanks.push_back(CombatTankRow(kTurret645, 1, {}));
        ASSERT_TRUE(Load<TankDataTableManager>(tanks));
        m_pBase = PlaceBuilding(*m_pMap, kMainBase, 6, 6, 1);
        DropBatch();
    }

    void Upgrade(int k) { m_pMap->SetBaseUpgradeBuilding(m_pBase, bt_BaseUpgradeInfo(k)); }
    int Turrets()
    {
        int n = 0;
        for (ZVAITankShp* t : m_pMap->GetAITanks())
            n += t->IsLive() && t->m_GameBase.pTankData && t->m_GameBase.pTankData->m_nId == kTurret645 ? 1 : 0;
        return n;
    }

    ZVBtObjectShp* m_pBase = nullptr;
};

TEST_F(BaseUpgradeTest, TheUpgradeBitIsSetAndSent)
{
    Upgrade(4);
    EXPECT_TRUE(m_pBase->CheckBaseUpgrade(bt_BaseUpgradeInfo(4)));
    const DecodedBatch batch = Batch();
    const auto changes = ActionsOf(batch, battle_baseupgrade_change);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].size, 12u);
    EXPECT_EQ(changes[0].Int(0), m_pBase->m_nClientObjId);
    EXPECT_EQ(changes[0].Get<uint64_t>(4), m_pBase->m_nOtherData);
    EXPECT_NE(m_pBase->m_nOtherData, 0u);
}

TEST_F(BaseUpgradeTest, NotABaseOrAnUnknownUpgradeChangesNothing)
{
    ZVBtObjectShp* house = PlaceBuilding(*m_pMap, kHouse, 1, 1, 1);
    m_pMap->SetBaseUpgradeBuilding(house, bt_BaseUpgradeInfo(4));
    m_pMap->SetBaseUpgradeBuilding(nullptr, bt_BaseUpgradeInfo(4));
    Upgrade(3); // no table row
    EXPECT_EQ(house->m_nOtherData, 0u);
    EXPECT_FALSE(m_pBase->CheckBaseUpgrade(bt_BaseUpgradeInfo(3)));
    EXPECT_EQ(Count(battle_baseupgrade_change), 0u);
}

TEST_F(BaseUpgradeTest, NewTurretsReplaceTheOldOnesWhileSlotsAreFree)
{
    Upgrade(6);
    EXPECT_EQ(Turrets(), 2);
    // The old two go, two new ones take the two free slots.
    Upgrade(6);
    EXPECT_EQ(Turrets(), 2);
    // With all four slots holding ids, the last two go and none come.
    Upgrade(6);
    EXPECT_EQ(Turrets(), 0);
    for (int id : m_pBase->m_nHenchmen)
        EXPECT_NE(id, 0);
}

TEST_F(BaseUpgradeTest, TransportersOfTheBasesTeamNearbyShareTheUpgrade)
{
    ZVBtObjectShp* own = PlaceBuilding(*m_pMap, kTransporter, 10, 10, 1);
    ZVBtObjectShp* enemy = PlaceBuilding(*m_pMap, kTransporter, 11, 11, 2);
    Upgrade(11);
    EXPECT_TRUE(own->CheckBaseUpgrade(bt_BaseUpgradeInfo(11)));
    EXPECT_FALSE(enemy->CheckBaseUpgrade(bt_BaseUpgradeInfo(11)));
}

TEST_F(BaseUpgradeTest, IncomeAndStrikesGoToTheBasesTeam)
{
    const int income = m_Field.GetTeamInfo(1)->nIncome;
    Upgrade(10);
    EXPECT_EQ(m_Field.GetTeamInfo(1)->nIncome, income + kIncomeValue);

    Upgrade(21);
    EXPECT_EQ(m_pBase->m_pGodObj, m_pMap->GetGodObj(1));
    EXPECT_GE(m_pBase->m_nTimer, Now() + 3000);
    EXPECT_LE(m_pBase->m_nTimer, Now() + 7000);
}

class BaseWallTest : public BaseUpgradeTest {
protected:
    void SetUp() override
    {
        BaseUpgradeTest::SetUp();
        std::vector<uint32_t> upper(kSide * kSide, 0);
        upper[2 * kSide + 2] = 5;   // a broken wall
        upper[2 * kSide + 4] = 5;   // covered by metal later
        upper[kSide - 1] = 5;       // out of the base's reach
        upper[3 * kSide + 2] = 12;
        const std::vector<uint32_t> ground(kSide * kSide, 0);
        StoreMapFile(m_Dir, kMapCombat2, zvtest::TmxMapFor(kMapCombat2, kSide, kSide, ground, upper));
        m_pWalled = m_Field.CreateMap(kMapCombat2, -1);
        ASSERT_NE(m_pWalled, nullptr);
        ASSERT_EQ(m_pWalled->GetMapTileId2(2, 2), 5);
        m_pWalled->SetMapTileId2(4, 2, kMetal);
        m_pWallBase = PlaceBuilding(*m_pWalled, kMainBase, 4, 4, 1);
        DropBatch();
    }
    ZVBattleMap* m_pWalled = nullptr;
    ZVBtObjectShp* m_pWallBase = nullptr;
};

struct WallCase {
    int upgrade;
    int broken, twelve;
};

TEST_F(BaseWallTest, WallsAroundTheBaseAreRestored)
{
    const WallCase cases[] = {{2, 4, 10}, {14, 21, 31}};
    for (const WallCase& c : cases) {
        SCOPED_TRACE(c.upgrade);
        m_pWalled->SetMapTileId2(2, 2, 5);
        m_pWalled->SetMapTileId2(2, 3, 12);
        m_pWalled->SetBaseUpgradeBuilding(m_pWallBase, bt_BaseUpgradeInfo(c.upgrade));
        EXPECT_EQ(m_pWalled->GetMapTileId2(2, 2), c.broken);
        EXPECT_EQ(m_pWalled->GetMapTileId2(2, 3), c.twelve);
        EXPECT_EQ(m_pWalled->GetMapTileId2(4, 2), kMetal);
        EXPECT_EQ(m_pWalled->GetMapTileId2(kSide - 1, 0), 5);
        EXPECT_EQ(m_pWalled->GetMapTileId2(3, 2), 0);
        EXPECT_EQ(CountEvents(bce_barrier), 2u);
        DropBatch();
    }
}

} // namespace
} // namespace zvcombattest
