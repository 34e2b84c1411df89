/*
 * Checks how a battle map finds, counts and disposes of its buildings, event objects, tanks and
 * followers. Tests place objects directly on a small map and then ask for them by cell, id, team,
 * owner or bound building. A look-up by position means the object's corner, a look-up by collision
 * means its whole footprint, and the tank look-ups ending in ByPos first ask the collision layers.
 * Dead tanks stay in the list but are passed over by the look-ups for live ones, while objects
 * without a table row are disposed of during a walk. The last tests follow tanks on their way on
 * and off the map and decode the records this sends.
 */
#include "battle_map_test_util.h"

#include "sim/host/ZVUserTankShp.h"

#include <vector>

using namespace zvbattletest;

class BattleMapObjectTest : public BattleTest {};

// Works on a lone object without map or tables, so the row can be changed freely between the
// checks.
TEST(BtObjectTest, CentreOtherDataAndBaseUpgrades)
{
    Table_Building row;
    ZVBtObjectShp b;
    b.x = 10;
    b.y = 4;
    EXPECT_EQ(b.GetCenterX(), 10); // no row
    b.m_pBuilding = &row;
    struct Case {
        int size, centre;
    };
    // The centre is the corner plus (size - 1) / 2 in whole numbers, so even sizes lean toward the
    // corner: size 4 gives 10 + 1 = 11 and size 5 gives 12. The y values lie 6 lower because the
    // corner is (10, 4).
    for (Case c : {Case {1, 10}, Case {2, 10}, Case {3, 11}, Case {4, 11}, Case {5, 12}}) {
        row.m_nWidth = c.size;
        row.m_nHeight = c.size;
        EXPECT_EQ(b.GetCenterX(), c.centre) << c.size;
        EXPECT_EQ(b.GetCenterY(), c.centre - 6) << c.size;
    }

    // Valid bits are 0 to 63. Anything else has to be turned away before the shift, since shifting
    // a 64-bit value by 64 or by a negative number is undefined in C++.
    EXPECT_FALSE(b.CheckOtherData(64));
    EXPECT_FALSE(b.CheckOtherData(-1));
    b.SetOtherData(64, true);
    b.SetOtherData(-1, true);
    EXPECT_EQ(b.m_nOtherData, 0u);
    // The top bit needs a 64-bit shift. A 32-bit one would lose it.
    b.SetOtherData(63, true);
    EXPECT_EQ(b.m_nOtherData, uint64_t(1) << 63);
    // Upgrades count from 1 and bits from 0, so upgrade 1 is bit 0.
    b.SetBaseUpgrade(bt_BaseUpgradeInfo(1), true);
    EXPECT_TRUE(b.CheckOtherData(0));
    EXPECT_TRUE(b.CheckBaseUpgrade(bt_BaseUpgradeInfo(1)));
    b.SetOtherData(63, false);
    b.SetBaseUpgrade(bt_BaseUpgradeInfo(1), false);
    EXPECT_EQ(b.m_nOtherData, 0u);

    struct Upgrades {
        int id;
        uint64_t bits;
    };
    // The row id decides which upgrades a base already has: 410 starts with upgrade 6 (bit 5), 428
    // with 6 and 13 (bits 5 and 12), and 300 with none. The bits are set to 0 before each case so
    // that nothing carries over.
    for (Upgrades u : {Upgrades {410, 1u << 5}, Upgrades {428, (1u << 5) | (1u << 12)}, Upgrades {300, 0}}) {
        row.m_nId = u.id;
        b.m_nOtherData = 0;
        b.InitBaseUpgrade();
        EXPECT_EQ(b.m_nOtherData, u.bits) << u.id;
    }

    b.m_nHenchmen[2] = 77;
    EXPECT_TRUE(b.IsMyHenchman(77));
    EXPECT_FALSE(b.IsMyHenchman(78));
    // The name has 40 characters and is cut to the first 32.
    b.SetName("0123456789012345678901234567890123456789");
    EXPECT_EQ(std::string(b.m_szName), "01234567890123456789012345678901");
}

TEST_F(BattleMapObjectTest, BuildingsAreFoundByCellFootprintAndData)
{
    ZVBattleMap* map = SmallMap();
    ASSERT_NE(map, nullptr);
    ZVBtObjectShp* base = PlaceBuilding(*map, kBase, 5, 5, 1);
    ZVBtObjectShp* doorA = PlaceBuilding(*map, kDoorA, 1, 1, 2);
    ZVBtObjectShp* doorB = PlaceBuilding(*map, kDoorA, 2, 1, 1);
    // The two doors share a row and data1 and differ in team, data3 and m_nMissionDone, so each
    // filter below can pick out one of them.
    doorA->data1 = 7;
    doorA->data3 = 3;
    doorB->data1 = 7;
    doorB->m_nMissionDone = 9;

    // The base is 2 x 2 with its corner at (5, 5) and covers 5 to 6 on both axes. (6, 6) therefore
    // hits by footprint but not by position, and (7, 7) and (4, 5) lie just outside.
    EXPECT_EQ(map->FindBuildingByCollisionGrid({6, 6}), base);
    EXPECT_EQ(map->GetBuildingByPosition(6, 6), nullptr);
    EXPECT_EQ(map->GetBuildingByPosition(5, 5), base);
    EXPECT_EQ(map->FindBuildingByGrid({5, 5}), base);
    EXPECT_EQ(map->FindBuildingByCollisionGrid({7, 7}), nullptr);
    EXPECT_EQ(map->FindBuildingByCollisionGrid({4, 5}), nullptr);
    EXPECT_EQ(map->GetBuildingByClientId(doorB->m_nClientObjId), doorB);
    EXPECT_EQ(map->GetBuildingByClientId(-5), nullptr);

    // After the row come team, data3 and m_nMissionDone, and -1 leaves that filter open. The
    // filters have to hold together: team 1 with data3 3 gives 0, because one door has the team
    // and the other the data.
    EXPECT_EQ(map->GetBuildingCount(kDoorA, -1, -1, -1), 2);
    EXPECT_EQ(map->GetBuildingCount(kDoorA, 2, -1, -1), 1);
    EXPECT_EQ(map->GetBuildingCount(kDoorA, -1, 3, -1), 1);
    EXPECT_EQ(map->GetBuildingCount(kDoorA, -1, -1, 9), 1);
    EXPECT_EQ(map->GetBuildingCount(kDoorA, 1, 3, -1), 0);
    EXPECT_EQ(map->GetBaseCount(-1, -1, -1), 1);
    EXPECT_EQ(map->GetBaseCount(2, -1, -1), 0);
    // The first in list order wins.
    EXPECT_EQ(map->GetBuildingByDataType(kDoorA, 7, -1, -1), doorA);
    EXPECT_EQ(map->GetBuildingByDataType(kDoorA, 7, 1, -1), doorB);
    EXPECT_EQ(map->GetBuildingByDataType(kDoorA, 7, -1, 9), doorB);
    EXPECT_EQ(map->GetBuildingByDataType(kDoorA, 8, -1, -1), nullptr);
}

TEST_F(BattleMapObjectTest, WalksDisposeOfBuildingsWithoutARow)
{
    ZVBattleMap* map = SmallMap();
    ASSERT_NE(map, nullptr);
    PlaceBuilding(*map, kBase, 0, 0, 1);
    ZVBtObjectShp* broken = PlaceBuilding(*map, kBase, 3, 3, 1);
    ZVBtObjectShp* last = PlaceBuilding(*map, kItem, 6, 6, 0);
    // Without its row the building has no size or class, so no look-up can judge it. It stays
    // counted until a walk comes across it.
    broken->m_pBuilding = nullptr;
    EXPECT_EQ(map->GetBuildings().count(), 3);

    // A lookup walks past the broken one and still finds the next.
    EXPECT_EQ(map->FindBuildingByCollisionGrid({6, 6}), last);
    // The walk returned the broken building to the pool and still went on to the one behind it, so
    // it must not depend on the entry it has just released.
    EXPECT_EQ(map->GetBuildings().count(), 2);
    EXPECT_EQ(map->GetBuildings().pool_count(), 1);
    EXPECT_EQ(map->GetBuildingCount(), 2);
}

TEST_F(BattleMapObjectTest, EnemyBuildingsCountByTeamClassAndCarrier)
{
    ZVBattleMap* map = SmallMap();
    ASSERT_NE(map, nullptr);
    ZVBtObjectShp* neutral = PlaceBuilding(*map, kBase, 0, 0, 0);
    PlaceBuilding(*map, kDecor, 3, 0, 2);
    PlaceBuilding(*map, kItem, 4, 0, 2);
    ZVBtObjectShp* own = PlaceBuilding(*map, kBase, 6, 0, 1);
    ZVBtObjectShp* carrier = PlaceBuilding(*map, kCarrier, 0, 4, 2);
    ZVBtObjectShp* enemy = PlaceBuilding(*map, kBase, 6, 4, 2);
    (void)own;

    struct Case {
        ZVPoint cell;
        bool byCarrier, withNeutral;
        ZVBtObjectShp* found;
    };
    // The asking team is 1 in all cases. The cells are mostly not the corners, so the footprint is
    // tested along with the filters.
    const Case cases[] = {
        {{1, 1}, false, false, nullptr}, // neutral only with withNeutral
        {{1, 1}, false, true, neutral},
        {{3, 0}, false, true, nullptr},  // class 0 never
        {{4, 0}, false, true, nullptr},  // items (class 1) never
        {{7, 1}, false, true, nullptr},  // own team
        {{7, 5}, false, false, enemy},
        {{1, 5}, false, false, carrier}, // a carrier counts as itself without byCarrier
        {{1, 5}, true, false, nullptr},  // ... and only through its tank with it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cell.x << "," << c.cell.y << " " << c.byCarrier << c.withNeutral);
        EXPECT_EQ(map->FindEnmyBuildingByCollisionGrid(c.cell, 1, c.byCarrier, c.withNeutral), c.found);
    }

    // The tank stands on its carrier. Both links are needed: FindTankByBinduilding is answered
    // through the tank's bound building, and the other link is the building's m_pCarryTank.
    ZVAITankShp* carried = PlaceAI(*map, kTank, 0, 4, 2);
    ASSERT_NE(carried, nullptr);
    carrier->m_pCarryTank = carried;
    carried->SetBindBuilding(carrier);
    EXPECT_EQ(map->FindTankByBinduilding(carrier), carried);
    EXPECT_EQ(map->FindTankByBinduilding(enemy), nullptr);
    // With byCarrier set, the carrier counts as an enemy through its tank, and the result is still
    // the building and not the tank.
    EXPECT_EQ(map->FindEnmyBuildingByCollisionGrid({1, 5}, 1, true, false), carrier);
    // A tank of the asking team makes the carrier no enemy.
    carried->SetTeamId(1);
    EXPECT_EQ(map->FindEnmyBuildingByCollisionGrid({1, 5}, 1, true, false), nullptr);
    carried->SetTeamId(2);
    // A carrier whose tank is dead is no target by this route, although both links are still in
    // place.
    carried->m_GameBase.nHp = 0;
    EXPECT_EQ(map->FindEnmyBuildingByCollisionGrid({1, 5}, 1, true, false), nullptr);
}

TEST_F(BattleMapObjectTest, EventObjectsAreFoundByCellKindAndId)
{
    ZVBattleMap* map = SmallMap();
    ASSERT_NE(map, nullptr);
    ZVEventObjectShp* a = PlaceEvent(*map, 124, 2, 2, 3);
    ZVEventObjectShp* b = PlaceEvent(*map, 125, 2, 2, 3);
    // An id of 0 takes any event of that kind on the cell, and the one placed first wins. With an
    // id given, the second of two events on one cell can be reached. The kind and the exact cell
    // have to match in either case.
    EXPECT_EQ(map->GetEventObjectByPosition(2, 2, obj_map_event(3), 0), a);
    EXPECT_EQ(map->GetEventObjectByPosition(2, 2, obj_map_event(3), 125), b);
    EXPECT_EQ(map->GetEventObjectByPosition(2, 2, obj_map_event(4), 0), nullptr);
    EXPECT_EQ(map->GetEventObjectByPosition(2, 3, obj_map_event(3), 0), nullptr);
}

class BattleMapTankTest : public BattleTest {};

TEST_F(BattleMapTankTest, PlayersComeFirstUnlessHiddenAndAITanksFirstByPosition)
{
    ZVBattleMap* map = SmallMap();
    ASSERT_NE(map, nullptr);
    ZVUserTankShp* player = PlacePlayer(*map, kTank, 4, 4, 2);
    ZVAITankShp* ai = PlaceAI(*map, kTank, 4, 4, 2);
    ASSERT_NE(ai, nullptr);
    const ZVPoint cell {4, 4};

    // The footprint look-ups ask the players first, while GetTankByPosition asks the AI tanks
    // first. Both tanks share one cell so that the order shows.
    EXPECT_EQ(map->FindEnmyTankByCollision(cell, 1, false, false, false), player);
    EXPECT_EQ(map->FindTankByCollision(cell, false), player);
    EXPECT_EQ(map->GetTankByPosition(4, 4), ai);

    player->AddBuff(tank_buff_1, 1); // hidden
    ASSERT_TRUE(player->IsHide());
    // A hidden player is passed over and the search goes on to the AI tanks. The third argument
    // lets hidden tanks be found again.
    EXPECT_EQ(map->FindEnmyTankByCollision(cell, 1, false, false, false), ai);
    EXPECT_EQ(map->FindEnmyTankByCollision(cell, 1, true, false, false), player);
    EXPECT_EQ(map->FindTankByCollision(cell, false), ai);

    // A player tank on another map is not on this one.
    ZVBattleMap* other = m_Field.CreateMap(kMapFull, -1);
    ASSERT_NE(other, nullptr);
    // A player belongs to a map through this pointer. Its cell alone is not enough, as the same
    // coordinates exist on other maps.
    player->m_pBattleMap = other;
    EXPECT_EQ(map->FindEnmyTankByCollision(cell, 1, true, false, false), ai);
    ai->m_GameBase.nHp = 0;
    EXPECT_EQ(map->FindEnmyTankByCollision(cell, 1, true, false, false), nullptr);
    EXPECT_EQ(map->GetTankByPosition(4, 4), nullptr);
    player->m_pBattleMap = map;
    // The player is still hidden at this point, so the look-up by position takes no notice of
    // hiding. It comes to the player because the AI tank on the cell is dead.
    EXPECT_EQ(map->GetTankByPosition(4, 4), player);
}

TEST_F(BattleMapTankTest, EnemyLookupFiltersTeamRepairIgnoredAndFootprint)
{
    ZVBattleMap* map = SmallMap();
    ASSERT_NE(map, nullptr);
    ZVAITankShp* big = PlaceAI(*map, kBigTank, 2, 2, 2);
    ZVAITankShp* friendly = PlaceAI(*map, kTank, 6, 2, 1);
    ZVAITankShp* ignored = PlaceAI(*map, kIgnored, 8, 2, 2);
    ZVAITankShp* copter = PlaceAI(*map, kCopter, 8, 6, 2);
    ASSERT_TRUE(big && friendly && ignored && copter);

    // Half-open footprint: a 2 x 2 tank at (2, 2) covers 2..3 x 2..3.
    EXPECT_EQ(map->FindEnmyTankByCollision({3, 3}, 1, false, false, false), big);
    EXPECT_EQ(map->FindEnmyTankByCollision({4, 3}, 1, false, false, false), nullptr);
    // Team 2 asks about its own tank here. The fourth argument adds tanks of the asking team, and
    // the fifth then limits those to damaged ones, as a repair shot needs.
    EXPECT_EQ(map->FindEnmyTankByCollision({3, 3}, 2, false, false, false), nullptr);
    EXPECT_EQ(map->FindEnmyTankByCollision({3, 3}, 2, false, true, false), big);
    EXPECT_EQ(map->FindEnmyTankByCollision({6, 2}, 1, false, true, false), friendly);
    EXPECT_EQ(map->FindEnmyTankByCollision({6, 2}, 1, false, true, true), nullptr); // not hurt
    // A single lost hit point is enough to count as damaged.
    friendly->m_GameBase.nHp -= 1;
    EXPECT_EQ(map->FindEnmyTankByCollision({6, 2}, 1, false, true, true), friendly);
    // This tank's row keeps it out of the enemy look-up even though hidden tanks are allowed. The
    // general look-up on the next line still finds it.
    EXPECT_EQ(map->FindEnmyTankByCollision({8, 2}, 1, true, false, false), nullptr); // ignored
    EXPECT_EQ(map->FindTankByCollision({8, 2}, true), ignored);

    // The position lookups first ask the collision layers.
    EXPECT_EQ(map->FindEnmyTankByPos({3, 3}, 1, false, false, false, false), big);
    // The tank has not moved, but with its bit gone the position look-ups no longer see it. Code
    // that moves tanks must therefore keep the layer in step with them.
    map->SetCollisionTiled(ctt_tank, 3, 3, false);
    EXPECT_EQ(map->FindEnmyTankByPos({3, 3}, 1, false, false, false, false), nullptr);
    EXPECT_EQ(map->FindTankByPos({3, 3}, true, true), nullptr);
    EXPECT_TRUE(map->GetCollisionTiled(ctt_copter, 8, 6));
    EXPECT_FALSE(map->GetCollisionTiled(ctt_tank, 8, 6));
    // Copters mark a layer of their own. Without the last flag only the ground layer is asked,
    // which is empty at (8, 6), and the copter is not found.
    EXPECT_EQ(map->FindEnmyTankByPos({8, 6}, 1, false, false, false, false), nullptr);
    EXPECT_EQ(map->FindEnmyTankByPos({8, 6}, 1, false, false, false, true), copter);
    EXPECT_EQ(map->FindTankByPos({8, 6}, false, true), copter);
}

// The cell look-ups answer from an index of the AI tanks by cell; it must
// follow every move and give the tank a walk over all tanks would give.
TEST_F(BattleMapTankTest, CellLookupsFollowMovesAndTakeTheOldestOfOverlappingTanks)
{
    ZVBattleMap* map = SmallMap();
    ASSERT_NE(map, nullptr);
    // Covers 2 to 3 on both axes, so it shares (3, 3) with the next tank. Age decides between
    // them, not the nearer corner.
    ZVAITankShp* big = PlaceAI(*map, kBigTank, 2, 2, 2);
    ZVAITankShp* small = PlaceAI(*map, kTank, 3, 3, 2); // made later, its corner nearer (3, 3)
    // Covers x from -1 to 0 and y from 6 to 7. The index has to keep a tank whose corner is off
    // the map, because part of it can still be hit at (0, 7).
    ZVAITankShp* edge = PlaceAI(*map, kBigTank, -1, 6, 2); // its corner is off the map
    ASSERT_TRUE(big && small && edge);
    EXPECT_EQ(map->FindTankByCollision({3, 3}, true), big);
    EXPECT_EQ(map->FindTankByCollision({2, 2}, true), big);
    EXPECT_EQ(map->FindTankByCollision({0, 7}, true), edge);
    EXPECT_EQ(map->FindTankByCollision({1, 7}, true), nullptr);

    int moveTime = 0;
    // After the move the big tank covers 6 to 7 by 4 to 5. The old cells must lose it at once,
    // which lets the smaller tank come through at (3, 3).
    big->SetPos(6, 4, moveTime, false);
    EXPECT_EQ(map->FindTankByCollision({3, 3}, true), small);
    EXPECT_EQ(map->FindTankByCollision({2, 2}, true), nullptr);
    EXPECT_EQ(map->FindEnmyTankByCollision({7, 5}, 1, true, false, false), big);
    EXPECT_EQ(map->FindEnmyTankByPos({7, 5}, 1, true, false, false, false), big);
    EXPECT_EQ(map->GetTankByPosition(6, 4), big);
    EXPECT_EQ(map->GetTankByPosition(2, 2), nullptr);

    // Takes the tank out through the list and not through the map. The cell index has to notice
    // this as well, or it would return an object that is back in the pool.
    map->GetAITanks().remove_obj(small);
    EXPECT_EQ(map->FindTankByCollision({3, 3}, true), nullptr);

    // More tanks on one cell than a look-up collects at once: still the
    // oldest live one.
    std::vector<ZVAITankShp*> stack;
    for (int i = 0; i < 40; ++i) {
        stack.push_back(PlaceAI(*map, kTank, 8, 1, 2));
        ASSERT_NE(stack.back(), nullptr);
    }
    EXPECT_EQ(map->FindTankByCollision({8, 1}, true), stack[0]);
    EXPECT_EQ(map->GetTankByPosition(8, 1), stack[0]);
    // The dead tank is still in the list and in front, so the look-up has to go past it to the
    // next oldest.
    stack[0]->m_GameBase.nHp = 0;
    EXPECT_EQ(map->FindTankByCollision({8, 1}, true), stack[1]);
    EXPECT_EQ(map->GetTankByPosition(8, 1), stack[1]);
}

TEST_F(BattleMapTankTest, CountsAndIdLookupsTakeLiveTanksOnly)
{
    ZVBattleMap* map = SmallMap();
    ASSERT_NE(map, nullptr);
    ZVAITankShp* a = PlaceAI(*map, kTank, 1, 1, 2);
    ZVAITankShp* b = PlaceAI(*map, kTank, 2, 1, 2);
    ZVAITankShp* c = PlaceAI(*map, kTank, 3, 1, 2);
    ZVAITankShp* d = PlaceAI(*map, kTank, 4, 1, 1);
    ZVAITankShp* ignored = PlaceAI(*map, kIgnored, 5, 1, 2);
    ASSERT_TRUE(a && b && c && d && ignored);

    ZVTankShp* out[4] = {};
    // The last argument is the room in the output array. Three tanks match, but with room for two
    // the search stops at 2, and the tanks come in the order they were made.
    EXPECT_EQ(map->FindTanksByType(kTank, 2, out, 2), 2);
    EXPECT_EQ(out[0], a);
    EXPECT_EQ(out[1], b);
    EXPECT_EQ(map->FindTanksByType(kTank, 2, out, 4), 3);
    // Team 2 has four tanks here and the count is 3, since the one with the ignored row does not
    // count.
    EXPECT_EQ(map->GetTankCountByTeamId(2), 3);
    EXPECT_EQ(map->FindTankById(c->GetBattleId()), c);
    EXPECT_EQ(map->FindTankById(0), nullptr);

    // An owner guid marks the tank as standing in for a player. Guid 0 means no owner and must
    // find nothing, otherwise the first tank without an owner would match.
    b->m_GameBase.nOwnerGuid = 0xABCDEF0123ull;
    c->m_nMissionTag = 5;
    d->m_nMissionTag = 5;
    EXPECT_EQ(map->FindTankByGhstPlayerGuid(0xABCDEF0123ull), b);
    EXPECT_EQ(map->FindTankByGhstPlayerGuid(0), nullptr);
    EXPECT_EQ(map->GetTankGhstPlayerCount(), 1);
    // Counts by mission tag without regard to team: c is of team 2 and d of team 1.
    EXPECT_EQ(map->GetEnmyTankCountByMissionDone(5), 2);

    // The object keeps its id and tag when it dies, so each look-up has to check for life itself.
    c->m_GameBase.nHp = 0;
    EXPECT_EQ(map->FindTankById(c->GetBattleId()), nullptr);
    EXPECT_EQ(map->GetTankCountByTeamId(2), 2);
    EXPECT_EQ(map->GetEnmyTankCountByMissionDone(5), 1);

    // Counting disposes of AI tanks that lost their row; the dead one stays.
    EXPECT_EQ(map->GetOtherCount(), 5);
    d->m_GameBase.pTankData = nullptr;
    EXPECT_EQ(map->GetOtherCount(), 4);
    EXPECT_EQ(map->GetAITanks().pool_count(), 1);
}

TEST_F(BattleMapTankTest, FollowGroupsHoldAtMostThreeAndSkipSummonedUnits)
{
    ZVBattleMap* map = SmallMap();
    ASSERT_NE(map, nullptr);
    ZVUserTankShp* player = PlacePlayer(*map, kTank, 0, 0, 1);
    // Placed first so that it would take the first slot if summoned units were let in.
    // GetFollowTank leaves it out, while the two follower counts include it, which is why they
    // give 5 and not 4.
    ZVAITankShp* summoned = PlaceAI(*map, kSummoned, 1, 0, 1);
    ZVAITankShp* f1 = PlaceAI(*map, kTank, 2, 0, 1);
    ZVAITankShp* f2 = PlaceAI(*map, kTank, 3, 0, 1);
    ZVAITankShp* f3 = PlaceAI(*map, kTank, 4, 0, 1);
    ZVAITankShp* f4 = PlaceAI(*map, kTank, 5, 0, 1);
    for (ZVAITankShp* f : {summoned, f1, f2, f3, f4}) {
        ASSERT_NE(f, nullptr);
        f->SetHost(player);
    }

    ZVTankShp* out[3] = {};
    // Four followers qualify, but the result is capped at the three places of the array. f4 is
    // left out because it was made last.
    EXPECT_EQ(map->GetFollowTank(player, out), 3);
    EXPECT_EQ(out[0], f1);
    EXPECT_EQ(out[1], f2);
    EXPECT_EQ(out[2], f3);
    // From a follower: the host first, then the others, never itself.
    EXPECT_EQ(map->GetFollowTank(f2, out), 3);
    EXPECT_EQ(out[0], player);
    EXPECT_EQ(out[1], f1);
    EXPECT_EQ(out[2], f3);

    EXPECT_EQ(map->GetFollowTankCount(player), 5);
    EXPECT_EQ(map->GetTankFollowerCount(player), 5);
    EXPECT_EQ(map->GetFollowTankCount(nullptr), 0);
    f4->m_GameBase.nHp = 0;
    EXPECT_EQ(map->GetFollowTankCount(player), 4);
}

TEST_F(BattleMapTankTest, LeavingTanksAreDroppedAsTargets)
{
    ZVBattleMap* map = SmallMap();
    ASSERT_NE(map, nullptr);
    ZVAITankShp* hunter = PlaceAI(*map, kTank, 1, 1, 2);
    ZVAITankShp* other = PlaceAI(*map, kTank, 2, 1, 2);
    ZVAITankShp* prey = PlaceAI(*map, kTank, 5, 5, 1);
    ASSERT_TRUE(hunter && other && prey);
    hunter->SetTarget(prey);
    // The other tank has a target of its own that is not leaving. RemoveAITarget must clear the
    // references to the given tank and leave the rest alone.
    other->SetTarget(hunter);
    map->RemoveAITarget(prey);
    EXPECT_EQ(hunter->GetTarget(), nullptr);
    EXPECT_EQ(other->GetTarget(), hunter);
}

TEST_F(BattleMapTankTest, CreateTankAnnouncesANewTankWithItsModes)
{
    ZVBattleMap* map = SmallMap();
    ASSERT_NE(map, nullptr);
    DropBatch();
    ZVTankGameBase game = TankState(kBigTank, 3, 4);
    ZVAITankShp* tank = map->CreateTank(game, "escort", "icon.png", 2, ZVAITankShp::AI_Mode_Follow,
                                        ZVAITankShp::AIDirect_Mode_Player, nullptr, tank_spwan_appear);
    ASSERT_NE(tank, nullptr);
    // The new id is also written back into the state that was passed in, so the caller can go on
    // using it.
    EXPECT_EQ(tank->GetBattleId(), 3); // after the two god objects
    EXPECT_EQ(game.nBattleId, 3);
    EXPECT_EQ(std::string(tank->m_szName), "escort");
    EXPECT_EQ(std::string(tank->m_szHeadIcon), "icon.png");
    EXPECT_EQ(tank->GetTeamId(), 2);
    EXPECT_EQ(tank->GetAIMode(), ZVAITankShp::AI_Mode_Follow);
    EXPECT_EQ(tank->m_nDirectMode, ZVAITankShp::AIDirect_Mode_Player);
    EXPECT_EQ(tank->m_GameBase.nHp, 200);
    // The 2 x 2 tank at (3, 4) has to mark all four cells, x 3 to 4 and y 4 to 5. The position
    // look-ups would miss it on any cell left out.
    for (int y = 4; y < 6; ++y)
        for (int x = 3; x < 5; ++x)
            EXPECT_TRUE(map->GetCollisionTiled(ctt_tank, x, y));

    DecodedBatch batch = Decode(m_Field.GetActionPacket());
    ASSERT_TRUE(batch.ok);
    ASSERT_EQ(batch.Codes(), std::vector<int> {battle_tank_create});
    // The record starts with a single action byte, which moves everything behind it by one: the
    // battle id is at 1 + 328 = 329 and the way of appearing at 1 + 392 = 393.
    EXPECT_EQ(batch.entries[0].Get<int8_t>(0), kActionCreateTank);
    EXPECT_EQ(batch.entries[0].Int(1 + 328), 3);                 // battle id
    EXPECT_EQ(batch.entries[0].Get<int8_t>(1 + 392), tank_spwan_appear);
}

TEST_F(BattleMapTankTest, SaveFollowTankKeepsThreeFollowersAndTakesThemOff)
{
    ZVBattleMap* map = SmallMap();
    ASSERT_NE(map, nullptr);
    ZVUserTankShp* player = PlacePlayer(*map, kTank, 0, 0, 1);
    std::vector<ZVAITankShp*> followers;
    for (int i = 0; i < 4; ++i) {
        ZVAITankShp* f = PlaceAI(*map, kTank, 2 + i, 3, 1);
        ASSERT_NE(f, nullptr);
        f->SetHost(player);
        // The experience values 10 to 13 serve as marks, showing which follower landed in which
        // saved slot.
        f->m_GameBase.nExp = 10 + i;
        followers.push_back(f);
    }
    followers[0]->SetName("first follower");
    followers[1]->SetHeadIcon("http://example.invalid/head.png");
    // A shot in flight that belongs to the second follower. It has to go with its owner, or it
    // would keep pointing at a tank that has left the map.
    ZVBulletBase* shot = map->GetBullets().create_obj();
    shot->pOwner = followers[1];
    shot->nObjId = 555;
    player->m_TempFollow[2].game.pTankData = TankRow(kBigTank); // cleared first
    // Read before the save, which takes the follower off the map.
    const int firstId = followers[0]->GetBattleId();
    DropBatch();

    map->SaveFollowTank(player);
    // Slot i must hold follower i. The saved row is that of the small tank even in slot 2, so the
    // big tank's row put there earlier is gone. The cells are free again as well, so other tanks
    // can enter them.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(player->m_TempFollow[i].game.nExp, 10 + i);
        EXPECT_EQ(player->m_TempFollow[i].game.pTankData, TankRow(kTank));
        EXPECT_FALSE(followers[size_t(i)]->IsLive());
        EXPECT_FALSE(map->GetCollisionTiled(ctt_tank, 2 + i, 3));
    }
    EXPECT_EQ(std::string(player->m_TempFollow[0].szName), "first follower");
    EXPECT_EQ(std::string(player->m_TempFollow[1].szHeadIcon), "http://example.invalid/head.png");
    // The fourth stays on the map.
    EXPECT_TRUE(followers[3]->IsLive());
    EXPECT_EQ(followers[3]->GetHost(), player);
    EXPECT_TRUE(map->GetCollisionTiled(ctt_tank, 5, 3));

    DecodedBatch batch = Decode(m_Field.GetActionPacket());
    ASSERT_TRUE(batch.ok);
    // The shot's record sits between the first and second tank, so a follower's shots are
    // destroyed just before the follower itself is.
    EXPECT_EQ(batch.Codes(), (std::vector<int> {battle_tank_destroy, battle_bullet_destroy, battle_tank_destroy,
                                                battle_tank_destroy}));
    // The destroy record holds the battle id, the cell (2, 3) and the kind at bytes 0, 4, 8 and
    // 12. The kind tells the clients that the tank was saved and not shot.
    EXPECT_EQ(batch.entries[0].Int(0), firstId);
    EXPECT_EQ(batch.entries[0].Int(4), 2);
    EXPECT_EQ(batch.entries[0].Int(8), 3);
    EXPECT_EQ(batch.entries[0].Int(12), bt_tank_destroy_follow_saved);
    EXPECT_EQ(batch.entries[1].Int(4), 555);
    EXPECT_EQ(batch.entries[1].Get<int8_t>(8), 0);

    // A null player has to be accepted and do nothing.
    map->SaveFollowTank(nullptr);
}
