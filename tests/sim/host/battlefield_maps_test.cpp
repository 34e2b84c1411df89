/*
 * Checks how a battlefield creates, finds and releases its maps, and that blocks for maps and
 * player tanks return to their pools. The tests work on the fixture's m_Field: CreateMap sets a
 * map up once and hands the same one back for the same id, while a map that cannot be made leaves
 * nothing behind. DoFree must clear the battle's state so that the next CreateMap can reuse a
 * pooled block. Pool counts are compared exactly, so they depend on how many maps and tanks a test
 * created before.
 */
#include "sim/world/battle_map_test_util.h"

using namespace zvbattletest;

// Adds nothing to the shared fixture; it gives these tests their own suite name.
class BattlefieldMapsTest : public BattleTest {};

TEST_F(BattlefieldMapsTest, CreateMapTwiceGivesOneMapSetUpOnce)
{
    ZVBattleMap* first = m_Field.CreateMap(kMapSmall, -1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(m_Field.m_nSetupCalls, 1);
    // Drawing an id moves the counter on. If the second CreateMap takes none, the next draw gives
    // exactly nextId + 1.
    const int nextId = m_Field.CreateClientObjIdx();
    // The second call asks for another difficulty, so a repeated setup would show in m_nHardValue.
    ZVBattleMap* again = m_Field.CreateMap(kMapSmall, 3);
    EXPECT_EQ(again, first);
    EXPECT_EQ(m_Field.m_nSetupCalls, 1);
    EXPECT_EQ(m_Field.GetMaps().count(), 1);
    // Nothing was set up a second time: no new ids, the first difficulty.
    EXPECT_EQ(m_Field.CreateClientObjIdx(), nextId + 1);
    EXPECT_EQ(first->m_nHardValue, kHardNormal);
    EXPECT_EQ(m_Field.FindMap(kMapSmall), first);
    EXPECT_EQ(first->GetBattleFeild(), &m_Field);
}

TEST_F(BattlefieldMapsTest, MapsThatCannotBeMadeLeaveNoMapOfTheirId)
{
    struct Case {
        int id;
        bool printsMissing;
    };
    // No row; a row without map data; a row whose file did not decrypt;
    // stored data without a row.
    const Case cases[] = {{4242, false}, {kMapNoData, true}, {kMapBadFile, true}, {kMapNoRow, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The error text goes to standard output, so it is captured around this one call and the
        // check covers the current case alone.
        testing::internal::CaptureStdout();
        EXPECT_EQ(m_Field.CreateMap(c.id, -1), nullptr);
        const std::string out = testing::internal::GetCapturedStdout();
        // Compares presence with expectation in both directions: a map that should fail silently
        // also fails the test if it prints the line.
        EXPECT_EQ(out.find("error! InitGame fail! no find map id = " + std::to_string(c.id)) != std::string::npos,
                  c.printsMissing)
            << out;
        EXPECT_EQ(m_Field.FindMap(c.id), nullptr);
        EXPECT_EQ(m_Field.GetMaps().count(), 0);
    }
    // The block taken for a map that failed went back to the pool.
    EXPECT_EQ(m_Field.GetMaps().pool_count(), 1);
    // The failures happen before the setup step that this counter records.
    EXPECT_EQ(m_Field.m_nSetupCalls, 0);
}

TEST_F(BattlefieldMapsTest, DoFreeReturnsMapsAndPlayerTanksToThePools)
{
    ZVBattleMap* small = m_Field.CreateMap(kMapSmall, -1);
    ZVBattleMap* full = m_Field.CreateMap(kMapFull, -1);
    // Everything below uses both pointers, so a missing map has to end the test here.
    ASSERT_TRUE(small && full);
    PlacePlayer(*small, kTank, 1, 1, 1);
    PlacePlayer(*full, kTank, 2, 2, 2);
    ASSERT_NE(PlaceAI(*small, kTank, 4, 4, 2), nullptr);
    PlaceBuilding(*full, kBase, 5, 5, 1);
    // Type, difficulty, income and worker count all get values other than their defaults, so the
    // checks after DoFree prove a reset.
    m_Field.SetType(BATTLEFEILD_TYPE_BATTLE);
    m_Field.SetLevelHard(bt_map_levelhard_hell);
    m_Field.GetTeamInfo(1)->nIncome = 30;
    m_Field.GetTeamInfo(2)->nWorkerCount = 8;
    EXPECT_EQ(m_Field.GetPlayerCount(), 2);

    // From here on, small and full point at pooled blocks. They serve for comparing addresses, not
    // for reading the old maps.
    m_Field.DoFree();
    EXPECT_EQ(m_Field.FindMap(kMapSmall), nullptr);
    EXPECT_EQ(m_Field.FindMap(kMapFull), nullptr);
    EXPECT_EQ(m_Field.GetMaps().count(), 0);
    EXPECT_TRUE(m_Field.GetMaps().empty());
    // Two maps were made, so two blocks must be waiting; the two player tanks are checked in the
    // same way below.
    EXPECT_EQ(m_Field.GetMaps().pool_count(), 2);
    EXPECT_EQ(m_Field.GetPlayerCount(), 0);
    EXPECT_TRUE(m_Field.GetPlayerTanks().empty());
    EXPECT_EQ(m_Field.GetPlayerTanks().pool_count(), 2);
    EXPECT_EQ(m_Field.GetType(), BATTLEFEILD_TYPE_NONE);
    EXPECT_EQ(m_Field.GetLevelHard(), bt_map_levelhard_normal);
    EXPECT_EQ(m_Field.GetTeamInfo(1)->nIncome, 0);
    EXPECT_EQ(m_Field.GetTeamInfo(2)->nWorkerCount, ZVTeamInfo::kStartWorkers);
    // Valid team numbers are 1 and 2; a number on either side gives null.
    EXPECT_EQ(m_Field.GetTeamInfo(0), nullptr);
    EXPECT_EQ(m_Field.GetTeamInfo(3), nullptr);
    // The id counter restarts with the battle, so the first id drawn is 1 again.
    EXPECT_EQ(m_Field.CreateClientObjIdx(), 1);

    // The next battle reuses the pooled blocks.
    ZVBattleMap* reused = m_Field.CreateMap(kMapFull, -1);
    ASSERT_NE(reused, nullptr);
    EXPECT_EQ(m_Field.GetMaps().pool_count(), 1);
    // Either block may come back first, since the order inside the pool is not part of the rule.
    EXPECT_TRUE(reused == small || reused == full);
    EXPECT_EQ(reused->GetMapId(), kMapFull);
    // The old battle left an AI tank on one map and a building on the other, so whichever block
    // returns, a leftover of its kind would show here or in the next check.
    EXPECT_EQ(reused->GetAITanks().count(), 0);
    EXPECT_EQ(reused->GetBuildings().count(), 0);
    ZVUserTankShp* tank = m_Field.CreateTankLink();
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(m_Field.GetPlayerTanks().pool_count(), 1);
    // A tank that was created but not linked to a user can also be removed, taking the pool from 1
    // back to 2.
    m_Field.RemoveLinkTank(tank);
    EXPECT_EQ(m_Field.GetPlayerCount(), 0);
    EXPECT_EQ(m_Field.GetPlayerTanks().pool_count(), 2);
}

TEST_F(BattlefieldMapsTest, MaxFriendCountIsElementSixOfTheMapRow)
{
    EXPECT_EQ(m_Field.GetMaxFriendCount(MapInfoTableManager::GetInstance()->GetDataById(kMapSmall)), 3);
    // A missing row counts as no friends, so callers may pass a failed lookup straight on.
    EXPECT_EQ(m_Field.GetMaxFriendCount(nullptr), 0);
}
