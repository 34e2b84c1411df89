// Items taken by the tanks that enter them: who may take them, what the
// clients are told, and what is left on the map.

#include "map_script_test_util.h"

using namespace zvscripttest;

namespace {

class ItemTouchTest : public ScriptTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, then every test gets its own 10 x 6 map.
        ScriptTest::SetUp();
        m_pMap = OpenMap(kMapDrawnA, 10, 6);
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests use m_pMap
        // without checking it again.
        ASSERT_NE(m_pMap, nullptr);
    }

    // Counts only objects that have a building row of kind 2. The row is tested for null first,
    // and each match adds 1 because the condition is a bool.
    int ItemsOnMap()
    {
        int n = 0;
        for (ZVBtObjectShp* b : m_pMap->GetBuildings())
            n += b->m_pBuilding && b->m_pBuilding->m_nKind == 2;
        return n;
    }

    ZVBattleMap* m_pMap = nullptr;
};

TEST_F(ItemTouchTest, ATakenItemLeavesAtOnceAndNamesItsTaker)
{
    m_pMap->CreateTachItem(BuildingRow(kBigItem), 3, 3, 0, 0, 0, 0);
    ZVBtObjectShp* item = m_pMap->GetBuildingByPosition(3, 3);
    ASSERT_NE(item, nullptr);
    // The id is copied before the move because the object leaves the map during it; item must not
    // be read afterwards.
    const int itemId = item->m_nClientObjId;
    ZVUserTankShp* player = LinkedPlayer(*m_pMap, m_User1, 2, 4);

    const DecodedBatch batch = After([&] {
        int time = 0;
        // The move ends at (3, 4), not at the (3, 3) the item was created on, and must still take
        // it.
        player->SetPos(3, 4, time, true);
    });
    ASSERT_TRUE(batch.ok);
    const std::vector<ZVActionEntry> taken = ActionsOfCode(batch, battle_building_destroy);
    ASSERT_EQ(taken.size(), 1u);
    // The entry's values lie four bytes apart: map id at 0, item id at 4, taker at 8 and a zero at
    // 12.
    EXPECT_EQ(taken[0].Int(0), kMapDrawnA);
    EXPECT_EQ(taken[0].Int(4), itemId);
    EXPECT_EQ(taken[0].Int(8), player->GetBattleId()) << "the taker in place of the building id";
    EXPECT_EQ(taken[0].Int(12), 0);
    // The item flag must be gone from the whole 2 x 2 block, not just from the cell the tank
    // entered.
    for (int y = 3; y < 5; ++y)
        for (int x = 3; x < 5; ++x)
            EXPECT_FALSE(m_pMap->GetCollisionTiled(ctt_item, x, y)) << x << "," << y;
    EXPECT_EQ(m_pMap->GetBuildings().count(), 0) << "back in the pool, not waiting for a walk";
}

TEST_F(ItemTouchTest, OnlyPlayersAndOrdinaryAITanksTakeItems)
{
    struct TakerCase {
        const char* name;
        bool player;
        int tankId;
        bool takes;
    };
    const TakerCase cases[] = {
        {"a player", true, kTank, true},
        {"an AI tank of tank kind 0", false, kTank, true},
        {"an AI tank of another kind", false, kTankKind2, false},
        {"a helicopter", false, kCopter, false},
    };
    // All cases share one map and one cell, so each has to clear away what it leaves behind.
    for (const TakerCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_pMap->CreateTachItem(BuildingRow(kItem), 6, 2, 0, 0, 0, 0);
        // Player and AI tanks are sibling types; casting one branch to the common base gives the
        // conditional a single type.
        ZVTankShp* tank = c.player ? static_cast<ZVTankShp*>(LinkedPlayer(*m_pMap, m_User1, 6, 1))
                                   : PlaceAI(*m_pMap, c.tankId, 6, 1, 2);
        ASSERT_NE(tank, nullptr);
        // The touch is called directly, without a move, so only the kind of tank decides the
        // outcome.
        const DecodedBatch batch = After([&] { m_pMap->CheckItemTouch(6, 2, tank); });
        EXPECT_EQ(ActionsOfCode(batch, battle_building_destroy).size(), c.takes ? 1u : 0u);
        EXPECT_EQ(ItemsOnMap(), c.takes ? 0 : 1);
        EXPECT_EQ(m_pMap->GetCollisionTiled(ctt_item, 6, 2), !c.takes);
        // The next case starts on an empty cell.
        if (!c.takes)
            if (ZVBtObjectShp* left = m_pMap->GetBuildingByPosition(6, 2)) {
                // Flag and object are both removed; a leftover item would make the next
                // ItemsOnMap() one too high.
                m_pMap->SetCollisionTiled(ctt_item, 6, 2, false);
                m_pMap->GetBuildings().remove_obj(left);
            }
        if (!c.player)
            m_pMap->GetAITanks().remove_obj(static_cast<ZVAITankShp*>(tank));
    }
}

TEST_F(ItemTouchTest, OneTouchTakesEveryItemOnTheCell)
{
    m_pMap->CreateTachItem(BuildingRow(kItem), 5, 5, 0, 0, 0, 0);
    // The big item created at (4, 4) reaches (5, 5) too, so one touch there has two items to take.
    m_pMap->CreateTachItem(BuildingRow(kBigItem), 4, 4, 0, 0, 0, 0);
    m_pMap->CreateTachItem(BuildingRow(kItem), 7, 5, 0, 0, 0, 0);
    ZVAITankShp* tank = PlaceAI(*m_pMap, kTank, 5, 4, 1);
    const DecodedBatch batch = After([&] { m_pMap->CheckItemTouch(5, 5, tank); });
    EXPECT_EQ(ActionsOfCode(batch, battle_building_destroy).size(), 2u);
    EXPECT_EQ(ItemsOnMap(), 1) << "the item on another cell stays";
    EXPECT_TRUE(m_pMap->GetCollisionTiled(ctt_item, 7, 5));

    ZVTankShp loose;
    m_pMap->CreateTachItem(BuildingRow(kItem), 1, 1, 0, 0, 0, 0);
    m_pMap->CheckItemTouch(1, 1, &loose);
    m_pMap->CheckItemTouch(1, 1, nullptr);
    // The two are the item left at (7, 5) and the new one at (1, 1). A null tank is refused as
    // well.
    EXPECT_EQ(ItemsOnMap(), 2) << "a tank without a row takes nothing";
}

} // namespace
