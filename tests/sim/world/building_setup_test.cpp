// Buildings after the map set-up (house draws, strike towers, producers,
// income), the flood and drain of a changed waterworks, and what removing
// a building or an event object sends and leaves behind.

#include "map_script_test_util.h"

#include "player/ZVTeamInfo.h"

using namespace zvscripttest;

namespace {

// What open and shut gate tiles turn into under water. Two separate ids remember the gate's
// position, so draining can bring back the right one.
constexpr uint8_t kWetOpen = 163, kWetShut = 164;

class BuildingSetupTest : public ScriptTest {};

// Each comparison adds 0 or 1. Every building in the list must still have its row; DoFreeBtObject
// leaves m_pBuilding null.
int DrawnHouses(ZVBattleMap& map)
{
    int n = 0;
    for (ZVBtObjectShp* b : map.GetBuildings())
        n += b->m_pBuilding->m_nClass == 1 && b->data1 == 300;
    return n;
}

TEST_F(BuildingSetupTest, HousesAreDrawnOnlyOnMapsOfType3)
{
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        // Seeding before InitBuildings makes each round's draw repeatable.
        std::srand(seed);
        ZVBattleMap* map = OpenMap(kMapHouses, 10, 6);
        ASSERT_NE(map, nullptr);
        for (int i = 0; i < 3; ++i)
            PlaceBuilding(*map, kHouseRows[i], i, 0, 0);
        map->InitBuildings();
        const int drawn = DrawnHouses(*map);
        // Two draws among three houses: picking the first and the third marks two, picking the
        // second twice marks only one.
        EXPECT_GE(drawn, 1);
        EXPECT_LE(drawn, 2) << "two draws, repeats allowed";
        // Clears the field so the next seed opens a map without this round's houses.
        m_Field.DoFree();
    }
    // The same three houses on a map of another type stay undrawn, so the map type decides and not
    // the house rows.
    ZVBattleMap* other = OpenMap(kMapDrawnA, 10, 6);
    ASSERT_NE(other, nullptr);
    for (int i = 0; i < 3; ++i)
        PlaceBuilding(*other, kHouseRows[i], i, 0, 0);
    other->InitBuildings();
    EXPECT_EQ(DrawnHouses(*other), 0);
}

TEST_F(BuildingSetupTest, TowersProducersAndIncomeAreSetUp)
{
    ZVBattleMap* map = OpenMap(kMapDrawnA, 10, 6);
    ASSERT_NE(map, nullptr);
    // Copies, not pointers: InitBuildings changes the team info in place, and the gains below are
    // measured against these values.
    const ZVTeamInfo before1 = *m_Field.GetTeamInfo(1);
    const ZVTeamInfo before2 = *m_Field.GetTeamInfo(2);
    // Two income buildings for team 1, one for team 2 and one neutral. If the neutral one were
    // credited to either team, that team's sum would be wrong.
    PlaceBuilding(*map, kIncome, 0, 0, 1);
    PlaceBuilding(*map, kIncome, 1, 0, 1);
    PlaceBuilding(*map, kIncome, 2, 0, 2);
    PlaceBuilding(*map, kIncome, 3, 0, 0);
    ZVBtObjectShp* tower = PlaceBuilding(*map, kStrikeTower, 4, 0, 2);
    ZVBtObjectShp* neutralTower = PlaceBuilding(*map, kStrikeTower, 5, 0, 0);
    ZVBtObjectShp* producer = PlaceBuilding(*map, kProducerC, 6, 2, 2);
    ZVBtObjectShp* spawner = PlaceBuilding(*map, kItemSpawner, 0, 3, 0);
    const uint64_t now = ZVGetTimeTick();
    map->InitBuildings();

    EXPECT_EQ(m_Field.GetTeamInfo(1)->nIncome, before1.nIncome + 2 * kIncomeValue);
    EXPECT_EQ(m_Field.GetTeamInfo(1)->nBaseCount, before1.nBaseCount + 2);
    EXPECT_EQ(m_Field.GetTeamInfo(2)->nIncome, before2.nIncome + kIncomeValue);
    EXPECT_EQ(m_Field.GetTeamInfo(2)->nBaseCount, before2.nBaseCount + 1);
    EXPECT_EQ(tower->m_pGodObj, map->GetGodObj(2));
    // The tower's timer is only bounded, from 4000 to 9000 after now. The producer and the spawner
    // are due at now exactly, which needs the clock to stand still from the reading of now through
    // InitBuildings.
    EXPECT_GE(tower->m_nTimer, now + 4000);
    EXPECT_LE(tower->m_nTimer, now + 9000);
    EXPECT_EQ(neutralTower->m_pGodObj, nullptr);
    EXPECT_EQ(producer->m_nTimer, now);
    EXPECT_EQ(spawner->m_nTimer, now);
}

TEST_F(BuildingSetupTest, AWaterworksFloodsAndDrainsItsRanges)
{
    const Palette palette {
        {'f', {kFloor}}, {'l', {kSep, 82}}, {'s', {kSep}}, {'#', {kWall}}, {'~', {kWaterGround}},
    };
    ZVBattleMap* map = PaintedMap(kMapDrawnA, 8, 4,
                                  {
                                      "........",
                                      ".flss...",
                                      ".#~s..f.",
                                      "......f.",
                                  },
                                  palette);
    ASSERT_NE(map, nullptr);
    // Gate tiles on the upper layer (a map file would store them below).
    map->SetMapTileId2(3, 1, kGateOpen);
    map->SetMapTileId2(4, 1, kGateShut);
    // Each range starts with x, y, width and height; the sixth value is its id. The first covers
    // columns 1 to 4 of rows 1 and 2. The second would reach (10, 7), but on this 8 x 4 map only
    // (6, 3) and (7, 3) exist.
    SetRanges(kMapDrawnA, {PlRangeList {1, 1, 4, 2, 0, 3, 0}, PlRangeList {6, 3, 5, 5, 0, 3, 0},
                           PlRangeList {6, 2, 1, 1, 0, 4, 0}});
    ZVBtObjectShp* works = PlaceBuilding(*map, kDrain, 0, 0, 1);
    // Selects the ranges with id 3, so the one with id 4 at (6, 2) must stay dry. data2 plays no
    // part in the tiles checked here and comes back as the third value of the event.
    works->data1 = 3;
    works->data2 = 9;

    const DecodedBatch flood = After([&] { map->DoBuildingChange(works, kFlood); });
    EXPECT_EQ(map->GetMapTileId2(1, 1), kWaterUpper) << "floor under open sky";
    EXPECT_EQ(map->GetMapTileId(2, 1), kWaterUpper) << "a line keeps its place; the water goes under it";
    EXPECT_EQ(map->GetMapTileId2(2, 1), 82);
    EXPECT_EQ(map->GetMapTileId2(3, 1), kWetOpen);
    EXPECT_EQ(map->GetMapTileId2(4, 1), kWetShut);
    EXPECT_EQ(map->GetMapTileId2(2, 2), 0) << "water ground is not flooded";
    EXPECT_EQ(map->GetMapTileId2(3, 2), kWaterUpper);
    EXPECT_EQ(map->GetMapTileId2(4, 2), 0) << "open ground is not flooded";
    EXPECT_EQ(map->GetMapTileId2(6, 3), kWaterUpper) << "the part of a range inside the map";
    EXPECT_EQ(map->GetMapTileId2(6, 2), 0) << "a range of another id";
    ASSERT_TRUE(flood.ok);
    // The change into kFlood is reported as bce_waterworks_off, and the change back into kDrain as
    // bce_waterworks_on.
    const std::vector<ZVActionEntry> flooded = EventsOfKind(flood, bce_waterworks_off);
    ASSERT_EQ(flooded.size(), 1u);
    EXPECT_EQ(EventValue(flooded[0], 0), works->m_nClientObjId);
    EXPECT_EQ(EventValue(flooded[0], 1), 3);
    EXPECT_EQ(EventValue(flooded[0], 2), 9);
    EXPECT_EQ(flood.entries.front().code, battle_bullet_collision_event) << "before the change record";
    EXPECT_EQ(EventsOfKind(flood, bce_barrier).size(), 0u) << "the clients apply the same change";

    // Draining is not an exact undo. Upper water is cleared and gates get their dry ids back, but
    // water on the lower layer becomes kSinkGround: (2, 1) does not return to kSep, and (2, 2),
    // which was water before the flood, is drained as well.
    const DecodedBatch drain = After([&] { map->DoBuildingChange(works, kDrain); });
    EXPECT_EQ(map->GetMapTileId2(1, 1), 0);
    EXPECT_EQ(map->GetMapTileId2(3, 1), kGateOpen);
    EXPECT_EQ(map->GetMapTileId2(4, 1), kGateShut);
    EXPECT_EQ(map->GetMapTileId(2, 1), kSinkGround) << "the water under the line drains to mud";
    EXPECT_EQ(map->GetMapTileId(2, 2), kSinkGround);
    EXPECT_EQ(map->GetMapTileId(1, 2), kWall);
    EXPECT_EQ(map->GetMapTileId2(3, 2), 0);
    EXPECT_EQ(EventsOfKind(drain, bce_waterworks_on).size(), 1u);
}

TEST_F(BuildingSetupTest, RemovingAnEventObjectTellsTheClientsOnlyWhenItWasOnTheMap)
{
    ZVBattleMap* map = OpenMap(kMapDrawnA, 10, 6);
    ASSERT_NE(map, nullptr);
    ZVEventObjectShp* e = PlaceEvent(*map, 124, 3, 4, 6);
    // Has the same field values as the placed object but was never put on the map, so removal has
    // to go by the object itself and not by equal contents.
    ZVEventObjectShp stray {124, 3, 4, 6, 0, 0, 0};
    EXPECT_TRUE(After([&] { map->RemoveEventObject(&stray); }).entries.empty());
    EXPECT_EQ(map->GetEventObjects().count(), 1);
    const DecodedBatch batch = After([&] { map->RemoveEventObject(e); });
    const std::vector<ZVActionEntry> removed = EventsOfKind(batch, bce_event_removed);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].Int(0), kMapDrawnA);
    // The values given at placing, 3, 4 and 6, followed by zeros. The 124 is not among these
    // seven.
    const int values[7] = {3, 4, 6, 0, 0, 0, 0};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(EventValue(removed[0], i), values[i]) << i;
    EXPECT_EQ(map->GetEventObjects().count(), 0);
}

TEST_F(BuildingSetupTest, ARemovedTransporterSetsItsRiderDownAndARemovedProducerTakesItsProduct)
{
    ZVBattleMap* map = OpenMap(kMapDrawnA, 10, 6);
    ASSERT_NE(map, nullptr);
    ZVAITankShp* rider = PlaceAI(*map, kTank, 1, 1, 2);
    ZVBtObjectShp* shuttle = PlaceBuilding(*map, kShuttle, 1, 1, 0);
    // The link runs both ways, carrier to tank and tank to carrier, so both sides are set by hand
    // here.
    shuttle->m_pCarryTank = rider;
    rider->SetBindBuilding(shuttle);
    const DecodedBatch dropped = After([&] { map->DoFreeBtObject(shuttle); });
    EXPECT_TRUE(rider->IsLive()) << "the rider stays in the game";
    EXPECT_EQ(rider->m_pBattleMap, map);
    EXPECT_EQ(rider->GetBindBuilding(), nullptr);
    EXPECT_TRUE(map->GetCollisionTiled(ctt_tank, 1, 1));
    // The building's own record is the only one sent: the clients get no kill or destroy record
    // for the rider.
    EXPECT_EQ(dropped.Codes(), std::vector<int>({battle_building_destroy}));

    ZVBtObjectShp* producer = PlaceBuilding(*map, kProducerA, 5, 2, 2);
    ZVAITankShp* product = PlaceAI(*map, kTank, 6, 3, 2);
    producer->m_pCarryTank = product;
    product->SetBindBuilding(producer);
    // Taken before the removal, since the records below are matched against the id of a tank that
    // is no longer live by then.
    const int productId = product->GetBattleId();
    const DecodedBatch removed = After([&] { map->DoFreeBtObject(producer); });
    EXPECT_FALSE(product->IsLive());
    ASSERT_TRUE(removed.ok);
    const std::vector<ZVActionEntry> kills = ActionsOfCode(removed, battle_kill_tank);
    ASSERT_EQ(kills.size(), 1u);
    EXPECT_EQ(kills[0].Int(0), productId);
    const std::vector<ZVActionEntry> gone = ActionsOfCode(removed, battle_tank_destroy);
    ASSERT_EQ(gone.size(), 1u) << "the clients see the product go";
    EXPECT_EQ(gone[0].Int(0), productId);
    // Unlike the rider's cell, the product's cell is free again.
    EXPECT_FALSE(map->GetCollisionTiled(ctt_tank, 6, 3));
    EXPECT_EQ(producer->m_pBuilding, nullptr);
}

} // namespace
