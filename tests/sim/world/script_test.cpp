// The map's script: stages, the one-time touch tiles, the map reset,
// plates and buttons switching gates, powered plates, sluices and doors.

#include "map_script_test_util.h"

#include <cstring>

using namespace zvscripttest;

namespace {

constexpr uint8_t kReset = 116;
// The second gate pair. A press must turn an event with id 164, and the ground tiles of its run,
// into 163.
constexpr uint8_t kWetOpen = 163, kWetShut = 164;
// Link number that ties a plate to its gates: the plate holds it in data1, the gate's event in
// value1, and the two must be equal for the plate to switch that gate.
constexpr int kLink = 5;

// Tests wrap a map call in After, which hands back the actions sent during it. Stages and Touches
// then reduce that batch to plain numbers in sending order, so that comparing whole vectors
// catches a missing, an extra or a reordered action alike.
class ScriptEventTest : public ScriptTest {
protected:
    // A fatal ASSERT cannot be used in a function that returns a value, so a null tank is recorded
    // as a failure here and still returned to the caller.
    ZVUserTankShp* Player(ZVBattleMap& map, StepUser& user, int x, int y)
    {
        ZVUserTankShp* tank = LinkedPlayer(map, user, x, y);
        EXPECT_NE(tank, nullptr);
        return tank;
    }

    // The stage is one signed byte at offset 4, behind the map id in the int at offset 0. It is
    // the stage reached, not the step taken: index 255 moved by 3 is reported as 2.
    static std::vector<int> Stages(const DecodedBatch& batch)
    {
        std::vector<int> stages;
        for (const ZVActionEntry& e : ActionsOfCode(batch, battle_unlockactive_event))
            stages.push_back(e.Get<int8_t>(4));
        return stages;
    }

    // Unlike the stage, the kind is a full int at offset 4.
    static std::vector<int> Touches(const DecodedBatch& batch)
    {
        std::vector<int> kinds;
        for (const ZVActionEntry& e : ActionsOfCode(batch, battle_touch_event))
            kinds.push_back(e.Int(4));
        return kinds;
    }
};

// The order of the three touches matters. The AI tank comes first, so the player's success
// afterwards also shows that an AI touch does not use the tile up. The second player comes last
// and must find it spent.
TEST_F(ScriptEventTest, ATouchTileFiresOnceAndOnlyForPlayers)
{
    ZVBattleMap* map = PaintedMap(kMapScript, 10, 6, {"", "", "", "...t"}, {{'t', {btgrd_unlock1}}});
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->GetCollisionTiled(ctt_building, 3, 3)) << "a touch tile blocks unless it is a strike point";

    ZVAITankShp* ai = PlaceAI(*map, kTank, 3, 3, 2);
    EXPECT_TRUE(After([&] { map->CheckTrrigleTouch(3, 3, ai); }).entries.empty()) << "AI tanks fire nothing";
    // The AI tank stands on the cell that the player enters next, so it leaves the unit list
    // first.
    map->GetAITanks().remove_obj(ai);

    ZVUserTankShp* first = Player(*map, m_User1, 2, 3);
    // This touch comes from a real move, which shows that SetPos itself reaches the touch check.
    // The other touches in this test call CheckTrrigleTouch directly, with the touched cell as an
    // argument.
    const DecodedBatch fired = After([&] {
        int time = 0;
        first->SetPos(3, 3, time, true);
    });
    ASSERT_TRUE(fired.ok);
    EXPECT_EQ(Stages(fired), std::vector<int>({kStageSteps}));
    EXPECT_EQ(Touches(fired), std::vector<int>({1}));
    ASSERT_EQ(ActionsOfCode(fired, battle_touch_event).size(), 1u);
    EXPECT_EQ(ActionsOfCode(fired, battle_touch_event)[0].Int(0), kMapScript);
    EXPECT_EQ(ActionsOfCode(fired, battle_unlockactive_event)[0].Int(0), kMapScript);
    EXPECT_EQ(map->m_nActiveIdx, kStageSteps);

    ZVUserTankShp* second = Player(*map, m_User2, 4, 4);
    const DecodedBatch again = After([&] { map->CheckTrrigleTouch(3, 3, second); });
    EXPECT_TRUE(again.entries.empty()) << "once per map life";
    EXPECT_EQ(map->m_nActiveIdx, kStageSteps);
}

// Every case touches the tile at (0, 1) while the player stands at (3, 3): the cell passed in
// decides what fires, not the position of the tank.
TEST_F(ScriptEventTest, EachTouchKindRunsItsSlot)
{
    struct TouchCase {
        const char* name;
        uint8_t tile;
        int mission; // the toucher's current mission
        int stage;   // the active index after the touch
    };
    // The index of a new map is 0, so the expected stage equals the step: kind 2 adds the weapon
    // id, kind 3 adds 1. A stage of 0 means that no unlock action may be sent at all.
    const TouchCase cases[] = {
        {"kind 2: a net bomb, then the stage moves by the weapon id", btgrd_unlock2, 0, kNetBombWeapon},
        {"kind 3: training, for a player without a mission", btgrd_unlock3, 0, 1},
        {"kind 3: a player on a mission trains nothing", btgrd_unlock3, 4, 0},
    };
    for (const TouchCase& c : cases) {
        SCOPED_TRACE(c.name);
        ZVBattleMap* map = PaintedMap(kMapScript, 10, 6, {"", "x"}, {{'x', {c.tile}}});
        ASSERT_NE(map, nullptr);
        ZVUserTankShp* player = Player(*map, m_User1, 3, 3);
        // Mission id 0 in the first slot counts as having no mission, which is the condition for
        // kind 3 to move the stage.
        player->m_Missions[0].nMissionId = c.mission;
        const DecodedBatch batch = After([&] { map->CheckTrrigleTouch(0, 1, player); });
        EXPECT_EQ(map->m_nActiveIdx, c.stage);
        EXPECT_EQ(Stages(batch).size(), c.stage != 0 ? 1u : 0u);
        EXPECT_EQ(Touches(batch), std::vector<int>({c.tile - btgrd_unlock1 + 1})) << "the effect is always played";
        // Frees the map so that the next case loads kMapScript again with an unspent touch tile
        // and the stage back at 0.
        m_Field.DoFree();
    }
}

// Changes both tile layers and an event's values directly, then touches the reset tile. The live
// map must return to the stored data, and a single action must carry both layers to the clients.
TEST_F(ScriptEventTest, TheMapResetTileRestoresAndResendsTheWholeMap)
{
    const Palette palette {{'r', {kReset}}, {'P', {uint8_t(kPlate)}}, {'g', {kGateShut}}, {'w', {kWall, 0}}};
    ZVBattleMap* map = PaintedMap(kMapScript, 8, 5, {"P...w", "..r..", "gg..."}, palette);
    ASSERT_NE(map, nullptr);
    const ZVMapDataInfo* stored = ZVTiledMapManagerShp::GetInstance()->GetMapInfoById(kMapScript);
    ASSERT_NE(stored, nullptr);
    const int buildings = map->GetBuildingCount();
    // The pointer is read again after the reset, so the event object itself has to survive; just
    // its two values go back to 0.
    ZVEventObjectShp* marker = PlaceEvent(*map, 88, 6, 4, 3);
    marker->value1 = 7;
    marker->value2 = 8;
    map->SetMapTileId(4, 0, 0);
    map->SetMapTileId(0, 2, kGateOpen);
    map->SetMapTileId2(6, 3, kCrate);

    ZVUserTankShp* player = Player(*map, m_User1, 1, 1);
    const DecodedBatch batch = After([&] { map->CheckTrrigleTouch(2, 1, player); });
    ASSERT_TRUE(batch.ok);
    const std::vector<ZVActionEntry> reset = ActionsOfCode(batch, battle_resetting_map);
    ASSERT_EQ(reset.size(), 1u);
    const ZVActionEntry& e = reset[0];
    // Three ints (map id, width, height) take 12 bytes, then come 40 ground bytes and 40 upper
    // bytes, 92 in all. The upper layer therefore starts at 12 + 40 = 52.
    ASSERT_EQ(e.size, size_t(12 + 2 * 8 * 5));
    EXPECT_EQ(e.Int(0), kMapScript);
    EXPECT_EQ(e.Int(4), 8);
    EXPECT_EQ(e.Int(8), 5);
    EXPECT_EQ(std::memcmp(e.data + 12, stored->btGround, 40), 0);
    EXPECT_EQ(std::memcmp(e.data + 52, stored->btUpper, 40), 0);
    EXPECT_EQ(map->GetMapTileId(4, 0), kWall);
    EXPECT_EQ(map->GetMapTileId(0, 2), kGateShut);
    EXPECT_EQ(map->GetMapTileId2(6, 3), 0);
    EXPECT_EQ(map->GetBuildingCount(), buildings) << "no building is made again";
    EXPECT_EQ(marker->value1, 0);
    EXPECT_EQ(marker->value2, 0);
    EXPECT_TRUE(map->GetCollisionTiled(ctt_gate, 0, 2));
}

// A gate area of four cells at (2..5, 4) controlled from (2, 4), and a plate
// linked to it.
class GateTest : public ScriptEventTest {
protected:
    // The plate's building comes from its painted tile, but gate tiles make no event of their own,
    // so the gate's event is placed by hand on the leftmost cell of the run. Switching starts at
    // that cell and goes right.
    void SetUp() override
    {
        ScriptEventTest::SetUp();
        m_pMap = PaintedMap(kMapScript, 10, 8, {"", ".P", "", "", "..hhhh"}, {{'P', {uint8_t(kPlate)}}, {'h', {kGateShut}}});
        ASSERT_NE(m_pMap, nullptr);
        m_pPlate = m_pMap->GetBuildingByPosition(1, 1);
        ASSERT_NE(m_pPlate, nullptr);
        m_pPlate->data1 = kLink;
        m_pGate = PlaceEvent(*m_pMap, kGateShut, 2, 4, 0);
        m_pGate->value1 = kLink;
    }

    // One letter for each cell from x = 2 to 5: 'o' open, 'x' shut. Any other tile shows as '?',
    // so a failure message tells a wrong tile from a gate that did not switch.
    std::string Row4()
    {
        std::string row;
        for (int x = 2; x <= 5; ++x)
            row += m_pMap->GetMapTileId(x, 4) == kGateOpen ? 'o' : m_pMap->GetMapTileId(x, 4) == kGateShut ? 'x' : '?';
        return row;
    }

    ZVBattleMap* m_pMap = nullptr;
    ZVBtObjectShp* m_pPlate = nullptr;
    ZVEventObjectShp* m_pGate = nullptr;
};

// Plates toggle their gates instead of setting them. Entering the cell opens the shut run, leaving
// it shuts the run, and one more release opens it again. Code that expects "released" to mean
// "shut" would be wrong.
TEST_F(GateTest, APlatePressedAndReleasedSwitchesItsGates)
{
    // The tank starts one cell above the plate. An AI tank is enough to press it, while the
    // one-time touch tiles answer players.
    ZVAITankShp* tank = PlaceAI(*m_pMap, kTank, 1, 0, 1);
    const DecodedBatch pressed = After([&] {
        int time = 0;
        tank->SetPos(1, 1, time, true);
    });
    EXPECT_EQ(m_pPlate->data2, 1);
    EXPECT_EQ(Row4(), "oooo");
    EXPECT_EQ(m_pGate->id, kGateOpen);
    EXPECT_EQ(EventsOfKind(pressed, bce_barrier).size(), 4u) << "every switched cell is told";

    const DecodedBatch released = After([&] {
        int time = 0;
        tank->SetPos(1, 2, time, true);
    });
    EXPECT_EQ(m_pPlate->data2, 0);
    EXPECT_EQ(Row4(), "xxxx");
    EXPECT_EQ(EventsOfKind(released, bce_barrier).size(), 4u);

    // Released again while the gate shows shut: it opens all the same.
    m_pMap->TriggleRelease(m_pPlate);
    EXPECT_EQ(Row4(), "oooo");
    EXPECT_EQ(m_pGate->id, kGateOpen);
}

// The run starts at (2, 4). The event on cell 3 is no gate object, so that cell still switches;
// the sluice event on cell 4 ends the run. Cells 4 and 5 stay shut, which gives "ooxx".
TEST_F(GateTest, AGateRunStopsAtTheNextGateObjectOrTheAreaEnd)
{
    PlaceEvent(*m_pMap, 9, 3, 4, 9)->value1 = 99; // a flame: not a gate object
    // The foreign link 99 keeps the sluice from answering the plate itself, so its cell could
    // change just by the run from (2, 4) going too far.
    PlaceEvent(*m_pMap, kSluiceOpen, 4, 4, 0)->value1 = 99;
    m_pMap->SetMapTileId(6, 4, kGateShut); // beyond the area
    m_pMap->TrrigleTouch(m_pPlate);
    EXPECT_EQ(Row4(), "ooxx");
    EXPECT_EQ(m_pMap->GetMapTileId(6, 4), kGateShut);
}

TEST_F(GateTest, GatesAnswerTheirLinkAndTheSecondPairSwitchesToo)
{
    m_pGate->value1 = kLink + 1;
    m_pMap->TrrigleTouch(m_pPlate);
    EXPECT_EQ(Row4(), "xxxx") << "linked to another plate";

    // A second gate pair that answers every plate.
    m_pMap->SetMapTileId(2, 6, kWetShut);
    m_pMap->SetMapTileId(3, 6, kWetShut);
    // These tiles were set after the map was made and so missed the pass that marks gate
    // collision. Marking the cells by hand makes them match a shut gate loaded from the map file.
    m_pMap->SetCollisionTiled(ctt_gate, 2, 6, true);
    m_pMap->SetCollisionTiled(ctt_gate, 3, 6, true);
    ZVEventObjectShp* wet = PlaceEvent(*m_pMap, kWetShut, 2, 6, 0);
    m_pMap->TrrigleTouch(m_pPlate);
    EXPECT_EQ(wet->id, kWetOpen);
    EXPECT_EQ(m_pMap->GetMapTileId(2, 6), kWetOpen);
    EXPECT_EQ(m_pMap->GetMapTileId(3, 6), kWetOpen);

    // Only plates of row 88 are pressed.
    ZVBtObjectShp* other = PlaceBuilding(*m_pMap, kSolidBlock, 8, 1, 0);
    m_pMap->TrrigleTouch(other);
    // A null building must be ignored; getting past this call is the check.
    m_pMap->TriggleRelease(nullptr);
    EXPECT_EQ(other->data2, 0);
}

TEST_F(GateTest, AButtonsUnlockStepFiresOnceOnItsFirstPressOrRelease)
{
    for (bool pressFirst : {true, false}) {
        SCOPED_TRACE(pressFirst ? "press first" : "release first");
        // The first round uses up the plate's step, so each round puts the stage back to 0 and the
        // step to 3.
        m_pMap->m_nActiveIdx = 0;
        m_pPlate->m_nNextActiveIdx = 3;
        const DecodedBatch first = After([&] {
            if (pressFirst)
                m_pMap->TrrigleTouch(m_pPlate);
            else
                m_pMap->TriggleRelease(m_pPlate);
        });
        EXPECT_EQ(Stages(first), std::vector<int>({3}));
        EXPECT_EQ(m_pPlate->m_nNextActiveIdx, 0);
        // The first event moved the stage from 0 to 3 and cleared the step. The gates still toggle
        // on these two calls, but with a step of 0 no stage is announced and the index stays at 3.
        const DecodedBatch next = After([&] {
            m_pMap->TriggleRelease(m_pPlate);
            m_pMap->TrrigleTouch(m_pPlate);
        });
        EXPECT_TRUE(Stages(next).empty());
        EXPECT_EQ(m_pMap->m_nActiveIdx, 3);
    }
}

TEST_F(GateTest, APlateReachedByPowerTurnsOnAndBackOff)
{
    m_pPlate->data2 = 0;
    // Builds a circuit along row 1: the post at (3, 1), a line tile at (2, 1) and the plate at (1,
    // 1). ProcessTriggleMovePush works out from it whether the plate has power.
    m_pMap->SetMapTileId(2, 1, kLine[2]);
    ZVBtObjectShp* post = PlaceBuilding(*m_pMap, kPost, 3, 1, 0);
    m_pMap->SetMapTileId(3, 1, kFloor);

    const DecodedBatch on = After([&] { m_pMap->ProcessTriggleMovePush(); });
    EXPECT_EQ(m_pPlate->m_pBuilding->m_nId, kPlateOn);
    EXPECT_EQ(Row4(), "oooo");
    EXPECT_EQ(m_pMap->GetMapTileId(1, 1), kPlateOn);
    const std::vector<ZVActionEntry> occupy = ActionsOfCode(on, battle_building_occupy);
    ASSERT_EQ(occupy.size(), 1u);
    EXPECT_EQ(occupy[0].Int(8), kPlateOn);
    // The batch also holds the barrier events of the switched gate cells, so this looks for one
    // that names the plate's cell: values 0 and 1 are x and y, value 3 is the new tile.
    bool tileSent = false;
    for (const ZVActionEntry& e : EventsOfKind(on, bce_barrier))
        tileSent = tileSent || (EventValue(e, 0) == 1 && EventValue(e, 1) == 1 && EventValue(e, 3) == kPlateOn);
    EXPECT_TRUE(tileSent);

    const DecodedBatch idle = After([&] { m_pMap->ProcessTriggleMovePush(); });
    EXPECT_TRUE(idle.entries.empty()) << "still powered: nothing changes";

    // Removing the line tile cuts the plate off. The next pass must put back its building row and
    // its tile and toggle the gates shut, while the post keeps its own row.
    m_pMap->SetMapTileId(2, 1, 0);
    m_pMap->ProcessTriggleMovePush();
    EXPECT_EQ(m_pPlate->m_pBuilding->m_nId, kPlate);
    EXPECT_EQ(Row4(), "xxxx");
    EXPECT_EQ(m_pMap->GetMapTileId(1, 1), kPlate);
    EXPECT_EQ(post->m_pBuilding->m_nId, kPost);
}

// Three runs cover the cases of one call: mission 7's shut sluice, mission 8's open one and
// mission 9's shut one. Opening for a mission also closes the open sluices of others.
TEST_F(ScriptEventTest, SluicesFollowTheirMission)
{
    const Palette palette {{'s', {kSluiceShut}}, {'o', {kSluiceOpen}}};
    ZVBattleMap* map = PaintedMap(kMapScript, 10, 4, {"sss..ooo", "", "s"}, palette);
    ASSERT_NE(map, nullptr);
    PlaceEvent(*map, kSluiceShut, 0, 0, 0)->value1 = 7;
    PlaceEvent(*map, kSluiceOpen, 5, 0, 0)->value1 = 8;
    PlaceEvent(*map, kSluiceShut, 0, 2, 0)->value1 = 9;
    auto row = [&](int y, int from, int to) {
        std::string s;
        for (int x = from; x <= to; ++x)
            s += map->GetMapTileId(x, y) == kSluiceOpen ? 'o' : map->GetMapTileId(x, y) == kSluiceShut ? 's' : '?';
        return s;
    };
    const DecodedBatch opened = After([&] { map->DoSluice(7); });
    EXPECT_EQ(row(0, 0, 2), "ooo") << "mission 7's sluice opens";
    EXPECT_EQ(row(0, 5, 7), "sss") << "another mission's sluice closes";
    EXPECT_EQ(row(2, 0, 0), "s") << "a closed sluice of another mission stays";
    // Three cells opened and three closed; the cell of mission 9 did not change and sends nothing.
    EXPECT_EQ(EventsOfKind(opened, bce_barrier).size(), 6u);
    // Closing mirrors opening: mission 7's run shuts and mission 8's run opens again.
    map->DoSluiceClose(7);
    EXPECT_EQ(row(0, 0, 2), "sss");
    EXPECT_EQ(row(0, 5, 7), "ooo");
    for (ZVEventObjectShp* e : map->GetEventObjects())
        EXPECT_TRUE(e->id == kSluiceShut || e->id == kSluiceOpen) << "sluice events keep their ids";
}

// A tank that notes the doors it is offered.
class DoorTank : public ZVTankShp {
public:
    // Storing the pointer shows which door was offered as well as how often.
    bool NextDoorTouch(ZVBtObjectShp* door) override
    {
        m_Doors.push_back(door);
        return true;
    }
    std::vector<ZVBtObjectShp*> m_Doors;
};

TEST_F(ScriptEventTest, ADoorIsOfferedToATankStandingExactlyOnIt)
{
    ZVBattleMap* map = OpenMap(kMapDrawnA, 10, 6);
    ASSERT_NE(map, nullptr);
    ZVBtObjectShp* door = PlaceBuilding(*map, kDoor, 4, 2, 0);
    // Both tanks are locals, so they join the map through InitTank and must be taken down with
    // DoFree before the test returns.
    DoorTank small;
    ZVTankGameBase game = TankState(kTank, 4, 2);
    game.nBattleId = m_Field.CreateClientObjIdx();
    small.InitTank(map, game, 1, false, true, tank_spwan_none);
    map->CheckTrrigleTouch(4, 2, &small);
    EXPECT_EQ(small.m_Doors, std::vector<ZVBtObjectShp*>({door}));

    DoorTank big;
    // Its position is one cell up and left of the door, so the body reaches (4, 2) although the
    // tank's own x and y differ from the door's.
    ZVTankGameBase bigGame = TankState(kBigTank, 3, 1);
    bigGame.nBattleId = m_Field.CreateClientObjIdx();
    big.InitTank(map, bigGame, 1, false, true, tank_spwan_none);
    map->CheckTrrigleTouch(4, 2, &big);
    EXPECT_TRUE(big.m_Doors.empty()) << "its footprint covers the door, but it does not stand on it";
    small.DoFree();
    big.DoFree();
}

TEST_F(ScriptEventTest, ANewStageWakesWhatWaitsForIt)
{
    ZVBattleMap* map = OpenMap(kMapDrawnA, 10, 6);
    ASSERT_NE(map, nullptr);
    SetPathLines(kMapDrawnA, {{{1, 1}, {2, 1}}});
    ZVBtObjectShp* producer = PlaceBuilding(*map, kProducerA, 5, 2, 2);
    producer->m_nLockActiveIdx = 1;
    producer->data3 = 1000;
    ZVBtObjectShp* later = PlaceBuilding(*map, kProducerB, 5, 2, 2);
    later->m_nLockActiveIdx = 2;
    ZVBtObjectShp* shuttle = PlaceBuilding(*map, kShuttle, 1, 1, 0);
    map->InitBuildings();
    shuttle->m_nLockActiveIdx = 1;
    // The exact comparisons with now below hold only while the tick does not advance between this
    // line and the stage changes.
    const uint64_t now = ZVGetTimeTick();
    // Cleared so that waking this producer a stage too early would show as a timer other than 0.
    later->m_nTimer = 0;

    const DecodedBatch batch = After([&] { map->DoNextActiveIdxToAllObject(1); });
    EXPECT_EQ(Stages(batch), std::vector<int>({1}));
    // A producer's delay may be stretched by up to half: data3 = 1000 gives 1000 to 1500. With
    // data3 = 0 nothing is left to stretch, hence the exact value expected for the other producer
    // at the end.
    EXPECT_GE(producer->m_nTimer, now + 1000);
    EXPECT_LE(producer->m_nTimer, now + 1500);
    EXPECT_EQ(shuttle->m_nTimer, now + 1000);
    EXPECT_EQ(later->m_nTimer, 0u) << "not its stage yet";

    // 255 + 3 = 258, which is 2 in eight bits. That is the stage the second producer is locked to,
    // so the wrapped index must wake it.
    map->m_nActiveIdx = 255;
    EXPECT_EQ(Stages(After([&] { map->DoNextActiveIdxToAllObject(3); })), std::vector<int>({2})) << "8-bit wrap";
    EXPECT_EQ(later->m_nTimer, now) << "its delay is data3 = 0";
}

} // namespace
