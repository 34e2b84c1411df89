/*
 * Drives tanks one cell at a time through VectorMove and checks what stops a step, what it breaks,
 * pushes or hits, and what the ground does to its time. A step reports through its result, the
 * time and block arguments it may rewrite, the collision layers and the batch of action records.
 * Ground tiles and upper tiles are set separately, and most blocking rules differ between AI tanks
 * and players. The later tests cover teleports, the aim vector, transporter buildings and the
 * search for a landing cell.
 */
#include "tank_test_util.h"

namespace zvtanktest {
namespace {

using TankMoveTest = TankMapTest;

struct StepCase {
    int dx;
    int dy;
};

// Checks the four straight steps on empty ground, then that a step of (0, 0) is refused.
TEST_F(TankMoveTest, OneStepMovesTheFootprint)
{
    const StepCase cases[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const StepCase& c : cases) {
        ZVTankShp* tank = Place(kTank, 6, 6);
        // VectorMove takes the time by reference and may change it, so each case starts again from
        // 400.
        int time = 400;
        unsigned char block = 0;
        ASSERT_TRUE(tank->VectorMove(c.dx, c.dy, time, true, &block)) << c.dx << "," << c.dy;
        EXPECT_EQ(tank->m_GameBase.x, 6 + c.dx);
        EXPECT_EQ(tank->m_GameBase.y, 6 + c.dy);
        EXPECT_TRUE(LayerCovers(ctt_tank, 6 + c.dx, 6 + c.dy, 2, 2));
        // A 2 x 2 tank covers four cells, and a step of one cell overlaps its old place, so cells
        // left behind would push the count to 6.
        EXPECT_EQ(LayerCount(ctt_tank), 4) << "the old cells are cleared";
        EXPECT_EQ(time, 400);
        EXPECT_EQ(block, 0);
        EXPECT_EQ(tank->m_nQuietTime, kNow + 3000);
        EXPECT_TRUE(Actions().empty());
        // The next case counts the whole layer, so this tank must be out of it.
        tank->ClearFromMap();
    }
    ZVTankShp* tank = Place(kTank, 6, 6);
    int time = 400;
    EXPECT_FALSE(tank->VectorMove(0, 0, time, true, nullptr));
}

// The block value is the id of the tile that stopped the step, or 0 when the tank moved.
struct BlockCase {
    const char* what;
    Cell cell;
    uint8_t ground;
    bool moved;
    uint8_t block;
};

// A 2 x 2 AI tank at (4, 4) steps right: the cells ahead are (6, 4) and (6, 5).
TEST_F(TankMoveTest, TilesAheadStopAnAIStep)
{
    // The tank covers rows 4 and 5, so only those two cells of column 6 matter; (6, 6) lies one
    // row below its path.
    const BlockCase cases[] = {
        {"wall ahead of the top row", {6, 4}, kWall, false, kWall},
        {"wall ahead of the bottom row", {6, 5}, kWall, false, kWall},
        {"wall beside, not ahead", {6, 6}, kWall, true, 0},
        {"AI-blocking ground", {6, 4}, kAIBlock, false, kAIBlock},
        {"ground that never blocks an AI step", {6, 5}, kAIPass, true, 0},
        {"slow ground", {6, 4}, kSlow, true, 0},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.what);
        ZVTankShp* tank = Place(kTank, 4, 4);
        m_pMap->SetMapTileId(c.cell.x, c.cell.y, c.ground);
        int time = 400;
        unsigned char block = 0;
        EXPECT_EQ(tank->VectorMove(1, 0, time, true, &block), c.moved);
        EXPECT_EQ(block, c.block);
        EXPECT_EQ(tank->m_GameBase.x, c.moved ? 5 : 4);
        EXPECT_EQ(tank->m_nQuietTime, kNow + 3000) << "set even when refused";
        tank->ClearFromMap();
        // Puts the ground back, or the next case would meet this tile as well.
        m_pMap->SetMapTileId(c.cell.x, c.cell.y, 0);
    }
}

// Whether tiles stop a step depends on who drives and on the block argument: a player's tank goes
// through unless it is in the AI move state, and an AI tank is stopped only if the caller asks for
// the block value.
TEST_F(TankMoveTest, BlockingTilesAreThePlayersCallersCheck)
{
    m_pMap->SetMapTileId(6, 4, kWall);
    ZVUserTankShp* player = PlacePlayer(kTank, 4, 4);
    int time = 400;
    unsigned char block = 0;
    EXPECT_TRUE(player->VectorMove(1, 0, time, true, &block));
    EXPECT_EQ(block, 0);

    // Move state 5 gives a player's tank the AI's blocking rules.
    m_pMap->SetMapTileId(7, 4, kWall);
    player->m_nMoveState = ZVTankShp::kMoveStateAsAI;
    EXPECT_FALSE(player->VectorMove(1, 0, time, true, &block));
    EXPECT_EQ(block, kWall);

    // Without a block output an AI tank is not stopped by tiles.
    ZVTankShp* tank = Place(kTank, 4, 10);
    m_pMap->SetMapTileId(6, 10, kWall);
    EXPECT_TRUE(tank->VectorMove(1, 0, time, true, nullptr));
}

// At most one of pushed and broken is set; with neither, the step was refused and the crate stayed
// where it was.
struct PushCase {
    const char* what;
    bool player;
    uint8_t crate;
    uint8_t beyondGround; // at (7, 4)
    uint8_t beyondUpper;
    bool moved;
    bool pushed; // the crate stands at (7, 4) with a push record
    bool broken; // the crate is gone with a tile record
};

// A crate moves one cell on if the cell beyond is free and otherwise breaks, letting the tank
// through. A metal crate with no room breaks only for a player and stops an AI tank.
TEST_F(TankMoveTest, CratesArePushedOrBroken)
{
    const PushCase cases[] = {
        {"crate into open ground", false, kCrate, 0, 0, true, true, false},
        {"crate against a wall breaks", false, kCrate, kWall, 0, true, false, true},
        {"crate against another crate breaks", false, kCrate, 0, kCrate, true, false, true},
        {"metal crate into open ground", false, kMetalCrate, 0, 0, true, true, false},
        {"metal crate against a wall stops an AI tank", false, kMetalCrate, kWall, 0, false, false, false},
        {"metal crate against a wall breaks for a player", true, kMetalCrate, kWall, 0, true, false, true},
        {"crate against a wall breaks for a player", true, kCrate, kWall, 0, true, false, true},
    };
    for (const PushCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The two helpers return different pointer types, so one side is cast to the common base.
        ZVTankShp* tank = c.player ? static_cast<ZVTankShp*>(PlacePlayer(kTank, 4, 4)) : Place(kTank, 4, 4);
        m_pMap->SetMapTileId2(6, 4, c.crate);
        m_pMap->SetMapTileId(7, 4, c.beyondGround);
        m_pMap->SetMapTileId2(7, 4, c.beyondUpper);
        int time = 400;
        unsigned char block = 0;
        EXPECT_EQ(tank->VectorMove(1, 0, time, true, &block), c.moved);
        // A refused step names the crate itself, not the wall behind it.
        EXPECT_EQ(block, c.moved ? 0 : c.crate);

        const std::vector<ZVActionEntry> events = ActionsOf(battle_bullet_collision_event);
        if (c.pushed) {
            EXPECT_EQ(m_pMap->GetMapTileId2(6, 4), 0);
            EXPECT_EQ(m_pMap->GetMapTileId2(7, 4), c.crate);
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].Int(4), bce_tile_push);
            // The push record holds the old cell, the new cell and the time of the step, so the
            // crate slides for the same 400 as the tank.
            EXPECT_EQ(EventValues(events[0]), (std::vector<int> {6, 4, 7, 4, 400, 0, 0}));
        } else if (c.broken) {
            EXPECT_EQ(m_pMap->GetMapTileId2(6, 4), 0);
            // The tile behind is untouched, so a second crate survives when the first one breaks
            // against it.
            EXPECT_EQ(m_pMap->GetMapTileId2(7, 4), c.beyondUpper);
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].Int(4), bce_barrier);
            // After the cell comes 2 for an upper tile; the rolling ground test below expects 1
            // for a ground tile.
            EXPECT_EQ(EventValues(events[0]), (std::vector<int> {6, 4, 2, 0, 0, 0, 0}));
        } else {
            EXPECT_EQ(m_pMap->GetMapTileId2(6, 4), c.crate);
            EXPECT_TRUE(events.empty());
        }
        EXPECT_EQ(Actions().size(), events.size()) << "no other records";
        TakeOff(tank);
        m_pMap->SetMapTileId2(6, 4, 0);
        m_pMap->SetMapTileId2(7, 4, 0);
        m_pMap->SetMapTileId(7, 4, 0);
        // The next case expects exactly one event or none, so this case's records have to go.
        ClearBatch();
    }
}

// The tank covers columns 13 and 14, and the crate stands in column 15, the last one. The cell
// beyond would be column 16, which in a map stored row by row is the first cell of row 5.
TEST_F(TankMoveTest, ACrateAtTheMapEdgeBreaksAndNothingIsWrittenOffTheMap)
{
    ZVTankShp* tank = Place(kTank, 13, 4);
    m_pMap->SetMapTileId2(15, 4, kCrate);
    int time = 400;
    EXPECT_TRUE(tank->VectorMove(1, 0, time, true, nullptr));
    EXPECT_EQ(m_pMap->GetMapTileId2(15, 4), 0);
    EXPECT_EQ(m_pMap->GetMapTileId2(0, 5), 0) << "never wrapped into the next row";
    ASSERT_EQ(EventsOfKind(bce_barrier).size(), 1u);
}

TEST_F(TankMoveTest, AnAIRamHitsTheEnemyAheadAndIsBlockedByIt)
{
    ZVTankShp* rammer = Place(kTank, 4, 4, 1);
    PlaceAI(kTank, 6, 4, 2);
    // Placing tanks may write records of its own; from here on the batch holds only those of the
    // step.
    ClearBatch();
    int time = 400;
    unsigned char block = 0;
    EXPECT_FALSE(rammer->VectorMove(1, 0, time, true, &block));
    EXPECT_EQ(block, kAIBlock) << "the marker of a tank in the way";
    // The ram's hit records (kinds 2 and 3) follow the ram record.
    const std::vector<ZVActionEntry> a = EventsOfKind(bce_explode);
    // The enemy covers both cells ahead, but an AI tank that is blocked rams only the first of
    // them.
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].code, battle_bullet_collision_event);
    EXPECT_EQ(a[0].Int(0), kMapId);
    EXPECT_EQ(a[0].Int(4), bce_explode);
    EXPECT_EQ(EventValues(a[0]), (std::vector<int> {6, 4, 0, 0, 0, 0, 0}));
}

// An enemy tank does not stop a player. Each covered cell ahead counts as a ram of its own, from
// top to bottom, so one 2 x 2 enemy is hit twice in a single step.
TEST_F(TankMoveTest, APlayerRamsEveryCoveredCellAheadAndDrivesOn)
{
    ZVUserTankShp* player = PlacePlayer(kTank, 4, 4, 1);
    PlaceAI(kTank, 6, 4, 2);
    ClearBatch();
    int time = 400;
    EXPECT_TRUE(player->VectorMove(1, 0, time, true, nullptr));
    const std::vector<ZVActionEntry> rams = EventsOfKind(bce_explode);
    ASSERT_EQ(rams.size(), 2u);
    EXPECT_EQ(EventValues(rams[0]), (std::vector<int> {6, 4, 0, 0, 0, 0, 0}));
    EXPECT_EQ(EventValues(rams[1]), (std::vector<int> {6, 5, 0, 0, 0, 0, 0}));
}

// The friend covers (6, 5), one of the two cells ahead, which is enough to refuse the step without
// a ram record.
TEST_F(TankMoveTest, FriendsAheadAreNotRammedButBlockAnAITank)
{
    ZVTankShp* tank = Place(kTank, 4, 4, 1);
    PlaceAI(kTank, 6, 5, 1);
    ClearBatch();
    int time = 400;
    unsigned char block = 0;
    EXPECT_FALSE(tank->VectorMove(1, 0, time, true, &block));
    EXPECT_EQ(block, kAIBlock);
    EXPECT_TRUE(Actions().empty());
}

struct RamAttachmentCase {
    int attachmentHp;
    // action 17 values after the battle id: id, level, hp, max hp, per record
    std::vector<std::vector<int>> attachmentRecords;
    std::vector<int> codes;
};

// The 40-hp ram attachment costs 20 hp per rammed cell; the player's tank
// rams both cells of the enemy ahead.
TEST_F(TankMoveTest, ARamAttachmentPaysForEachRamAndIsRemovedWhenSpent)
{
    const RamAttachmentCase cases[] = {
        // 10 - 20 < 0: removed at the first ram; the second rams with the row's damage
        // (each ram record 9 is followed by the hit's records 9 kind 2 and 3)
        {10, {{0, 0, 0, 0}}, {17, 9, 9, 9, 9, 9, 9}},
        // 20 left after the first ram, removed at the second
        {40, {{kRamAttachment, 1, 20, 40}, {0, 0, 0, 0}}, {17, 9, 9, 9, 17, 9, 9, 9}},
    };
    for (const RamAttachmentCase& c : cases) {
        SCOPED_TRACE(c.attachmentHp);
        // Set up by hand because the attachment and its remaining hit points have to be in the
        // state before InitTank reads it.
        ZVUserTankShp* player = m_Feild.CreateTankLink();
        ZVTankGameBase state = State(kTank, 4, 4);
        state.attachment.pRow = TankAttachmentTableManager::GetInstance()->GetDataById(kRamAttachment);
        state.attachment.nLevel = 1;
        state.nAttachmentHp = c.attachmentHp;
        player->InitTank(m_pMap, state, 1, false, false, tank_spwan_none);
        ZVAITankShp* enemy = PlaceAI(kTank, 6, 4, 2);
        ClearBatch();

        int time = 400;
        EXPECT_TRUE(player->VectorMove(1, 0, time, true, nullptr));
        std::vector<std::vector<int>> records;
        for (const ZVActionEntry& e : ActionsOf(battle_tank_attachment)) {
            // Checked apart from the list, because the battle id changes with every case.
            EXPECT_EQ(e.Int(0), player->GetBattleId());
            records.push_back({e.Int(4), e.Int(8), e.Int(12), e.Int(16)});
        }
        EXPECT_EQ(records, c.attachmentRecords);
        // In both cases the attachment is gone in the end: 10 does not cover the first cost of 20,
        // and 40 is used up exactly by two.
        EXPECT_EQ(player->m_GameBase.attachment.pRow, nullptr);
        EXPECT_EQ(player->GetAttchmentHp(), 0);
        // The order is part of the check: the attachment pays before the ram is reported, so a 17
        // stands ahead of the 9 it belongs to. Once the attachment is gone, the second ram has no
        // 17 before it.
        EXPECT_EQ(Codes(), c.codes);

        TakeOff(player);
        TakeOff(enemy);
        ClearBatch();
    }
}

struct CrushCase {
    const char* what;
    bool player;
    int victim;
    int victimTeam;
    bool moved;
    int hostageBuff; // buff 13 of the mover afterwards
    size_t rams;     // the ram damage finds only enemies that count as targets
};

// Enemy infantry never stops these tanks. A hostage gives no ram record, and only a player's tank
// picks it up, which raises buff 13 by one; for an AI tank the step simply goes through. Friendly
// infantry blocks an AI tank like any friend.
TEST_F(TankMoveTest, InfantryIsCrushedOrTakenAlong)
{
    const CrushCase cases[] = {
        {"AI tank over enemy infantry", false, kInfantry, 2, true, 0, 1},
        {"AI tank against friendly infantry", false, kInfantry, 1, false, 0, 0},
        {"AI tank over an enemy hostage", false, kHostage, 2, true, 0, 0},
        {"player over enemy infantry", true, kInfantry, 2, true, 0, 1},
        {"player takes an enemy hostage along", true, kHostage, 2, true, 1, 0},
    };
    for (const CrushCase& c : cases) {
        SCOPED_TRACE(c.what);
        ZVTankShp* mover = c.player ? static_cast<ZVTankShp*>(PlacePlayer(kTank, 4, 4, 1)) : Place(kTank, 4, 4, 1);
        ZVAITankShp* victim = PlaceAI(c.victim, 6, 5, c.victimTeam);
        ClearBatch();
        int time = 400;
        unsigned char block = 0;
        EXPECT_EQ(mover->VectorMove(1, 0, time, true, &block), c.moved);
        EXPECT_EQ(block, c.moved ? 0 : kAIBlock);
        EXPECT_EQ(mover->m_GameBase.buffs[tank_buff_13], c.hostageBuff);
        const std::vector<ZVActionEntry> buffs = ActionsOf(battle_tank_buff);
        if (c.hostageBuff > 0) {
            ASSERT_EQ(buffs.size(), 1u);
            EXPECT_EQ(buffs[0].Int(0), mover->GetBattleId());
            // The buff counters follow the 4-byte battle id, one signed byte for each, so the
            // buff's number is its place in the list.
            EXPECT_EQ(int8_t(buffs[0].data[4 + tank_buff_13]), 1);
        } else {
            EXPECT_TRUE(buffs.empty());
        }
        EXPECT_EQ(EventsOfKind(bce_explode).size(), c.rams);
        TakeOff(mover);
        TakeOff(victim);
        ClearBatch();
    }
}

// Infantry is stopped by enemy infantry without hurting it. A copter is kept in a layer of its
// own, so the tank ahead neither blocks it nor gets rammed.
TEST_F(TankMoveTest, InfantryAndCoptersDoNotRam)
{
    ZVTankShp* soldier = Place(kInfantry, 4, 4, 1);
    PlaceAI(kInfantry, 5, 4, 2);
    ClearBatch();
    int time = 300;
    unsigned char block = 0;
    EXPECT_FALSE(soldier->VectorMove(1, 0, time, true, &block)) << "infantry does not crush infantry";
    EXPECT_EQ(block, kAIBlock);

    ZVTankShp* copter = Place(kCopter, 8, 8, 1);
    PlaceAI(kTank, 10, 8, 2);
    ClearBatch();
    EXPECT_TRUE(copter->VectorMove(1, 0, time, true, &block)) << "copters fly over tanks";
    EXPECT_TRUE(LayerCovers(ctt_copter, 9, 8, 2, 2));
    EXPECT_TRUE(Actions().empty());
}

struct SlowCase {
    const char* what;
    int tankId;
    Cell slowCell;
    bool touch;
    int expectedTime;
};

// The ground counts where the tank stood before the step, which is columns 4 and 5. Slow ground at
// (6, 4) is covered only afterwards, so that step still takes 400.
TEST_F(TankMoveTest, SlowGroundUnderTheTankMakesTheStep650Ms)
{
    const SlowCase cases[] = {
        {"normal tank on slow ground", kTank, {5, 5}, true, 650},
        {"without touch", kTank, {5, 5}, false, 400},
        {"slow ground only ahead", kTank, {6, 4}, true, 400},
        {"not a normal tank", kSpecial, {4, 4}, true, 400},
    };
    for (const SlowCase& c : cases) {
        SCOPED_TRACE(c.what);
        ZVTankShp* tank = Place(c.tankId, 4, 4);
        m_pMap->SetMapTileId(c.slowCell.x, c.slowCell.y, kSlow);
        int time = 400;
        EXPECT_TRUE(tank->VectorMove(1, 0, time, c.touch, nullptr));
        EXPECT_EQ(time, c.expectedTime);
        tank->ClearFromMap();
        m_pMap->SetMapTileId(c.slowCell.x, c.slowCell.y, 0);
    }
}

struct FireCase {
    const char* what;
    int tankId;
    int team;
    bt_map_levelhard hard;
    size_t flames;
};

// Burning goes by the cells the tank has reached, unlike slow ground. The 3 x 3 tank starts in
// column 3 and ends on columns 4 to 6, exactly the painted area, so all 9 cells burn; its old
// place would give only 6.
TEST_F(TankMoveTest, FireGroundBurnsEachCellOfANormalTank)
{
    const FireCase cases[] = {
        {"3 x 3 tank into burning ground", kBigTank, 1, bt_map_levelhard_normal, 9},
        {"team 2 on hell difficulty is spared", kBigTank, 2, bt_map_levelhard_hell, 0},
        {"team 1 on hell difficulty burns", kBigTank, 1, bt_map_levelhard_hell, 9},
        {"not a normal tank", kBoss, 1, bt_map_levelhard_normal, 0},
    };
    PaintGround(4, 3, 3, 3, kFire);
    for (const FireCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Set in every case, since the level stays as the case before left it.
        m_Feild.SetLevelHard(c.hard);
        ZVTankShp* tank = Place(c.tankId, 3, 3, c.team);
        int time = 400;
        EXPECT_TRUE(tank->VectorMove(1, 0, time, true, nullptr));
        const std::vector<ZVActionEntry> flames = ActionsOf(battle_tank_event);
        // Stops the test on a wrong count, before the loop compares the records one by one.
        ASSERT_EQ(flames.size(), c.flames);
        for (size_t i = 0; i < flames.size(); ++i) {
            // Flames come row by row from the top-left cell, so record 5 belongs to column 4 + 2
            // and row 3 + 1, the cell (6, 4).
            const int cx = 4 + int(i % 3);
            const int cy = 3 + int(i / 3);
            EXPECT_EQ((std::vector<int> {flames[i].Int(0), flames[i].Int(4), flames[i].Int(8), flames[i].Int(12),
                                         flames[i].Int(16)}),
                      (std::vector<int> {tank->GetBattleId(), 6, cx, cy, 0}));
        }
        tank->ClearFromMap();
        ClearBatch();
    }
}

// A tile of this kind ahead is removed and reported instead of stopping the tank.
TEST_F(TankMoveTest, RollingGroundAheadIsRunOver)
{
    m_pMap->SetMapTileId(6, 5, kRolling);
    ZVTankShp* tank = Place(kTank, 4, 4);
    int time = 400;
    EXPECT_TRUE(tank->VectorMove(1, 0, time, true, nullptr));
    EXPECT_EQ(m_pMap->GetMapTileId(6, 5), 0);
    const std::vector<ZVActionEntry> events = EventsOfKind(bce_barrier);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(EventValues(events[0]), (std::vector<int> {6, 5, 1, 0, 0, 0, 0}));

    tank->ClearFromMap();
    ClearBatch();
    // Column 10 is right ahead of the copter, which covers columns 8 and 9, so a ground tank here
    // would have cleared the tile.
    m_pMap->SetMapTileId(10, 10, kRolling);
    ZVTankShp* copter = Place(kCopter, 8, 10);
    EXPECT_TRUE(copter->VectorMove(1, 0, time, true, nullptr));
    EXPECT_EQ(m_pMap->GetMapTileId(10, 10), kRolling) << "copters leave the ground alone";
}

// Two moves are left on buff 7. The first step counts down to 1 and ends buff 8 with a single buff
// record. The second reaches 0, removes buff 7 and sends the restored speed before the buff
// record.
TEST_F(TankMoveTest, StepsUseUpTheBuff7MovesAndEndHiding)
{
    ZVTankShp* tank = Place(kTank, 4, 4);
    tank->AddBuff(tank_buff_7, 1);
    tank->m_GameBase.nBuffTimer27 = 2;
    tank->AddBuff(tank_buff_8, 1);
    int time = 400;
    EXPECT_TRUE(tank->VectorMove(1, 0, time, true, nullptr));
    EXPECT_EQ(tank->m_GameBase.nBuffTimer27, 1);
    EXPECT_EQ(tank->m_GameBase.buffs[tank_buff_8], 0);
    // The batch was not cleared after the AddBuff calls, so this also shows that they write no
    // record themselves.
    EXPECT_EQ(Codes(), (std::vector<int> {battle_tank_buff})) << "hiding ended";
    ClearBatch();

    EXPECT_TRUE(tank->VectorMove(1, 0, time, true, nullptr));
    EXPECT_EQ(tank->m_GameBase.buffs[tank_buff_7], 0);
    EXPECT_EQ(tank->m_GameBase.nBuffTimer27, 0);
    EXPECT_EQ(Codes(), (std::vector<int> {battle_tank_speed, battle_tank_buff}));
    const std::vector<ZVActionEntry> speed = ActionsOf(battle_tank_speed);
    EXPECT_EQ(speed[0].Int(4), 400) << "back to the row's move time";
}

struct FlashCase {
    bool doubleFlash;
    Cell target;
    Cell placed;
    int event;
};

// Both teleports do the same to the tank and differ in the event number sent to the clients, 4 or
// 8. A target outside the map is pulled to the nearest valid cell: (-3, 40) becomes (0, 15), and
// the record carries that corrected cell.
TEST_F(TankMoveTest, TeleportsPlaceTheTankAndTellTheClients)
{
    const FlashCase cases[] = {
        {false, {10, 8}, {10, 8}, 4},
        {true, {2, 12}, {2, 12}, 8},
        {false, {-3, 40}, {0, 15}, 4}, // clamped into the map
    };
    for (const FlashCase& c : cases) {
        ZVTankShp* tank = Place(kTank, 4, 4);
        if (c.doubleFlash)
            tank->SetFlashFlashPos(c.target.x, c.target.y);
        else
            tank->SetFlashPos(c.target.x, c.target.y);
        EXPECT_EQ(tank->m_GameBase.x, c.placed.x);
        EXPECT_EQ(tank->m_GameBase.y, c.placed.y);
        EXPECT_TRUE(m_pMap->GetCollisionTiled(ctt_tank, c.placed.x, c.placed.y));
        EXPECT_FALSE(m_pMap->GetCollisionTiled(ctt_tank, 4, 4));
        const std::vector<ZVActionEntry> a = Actions();
        ASSERT_EQ(a.size(), 1u);
        EXPECT_EQ(a[0].code, battle_tank_event);
        EXPECT_EQ((std::vector<int> {a[0].Int(0), a[0].Int(4), a[0].Int(8), a[0].Int(12), a[0].Int(16)}),
                  (std::vector<int> {tank->GetBattleId(), c.event, c.placed.x, c.placed.y, bt_direction_right}));
        tank->ClearFromMap();
        ClearBatch();
    }
}

// A refused teleport leaves the cell alone and sends nothing. A henchman is refused because its
// place comes from its host.
TEST_F(TankMoveTest, TeleportsRefuseDeadTanksAndHenchmen)
{
    ZVTankShp* dead = Place(kTank, 4, 4);
    dead->m_GameBase.nHp = 0;
    dead->SetFlashPos(10, 10);
    EXPECT_EQ(dead->m_GameBase.x, 4);

    ZVTankShp* boss = Place(kBoss, 8, 8);
    ZVAITankShp* escort = boss->CreateHenchman(kEscort, 0, -2, bt_direction_up, false);
    ASSERT_NE(escort, nullptr);
    // The henchman's cell is worked out from its host, so it is read here instead of being written
    // as a number.
    const int x = escort->m_GameBase.x;
    escort->SetFlashFlashPos(1, 1);
    EXPECT_EQ(escort->m_GameBase.x, x);
    EXPECT_TRUE(Actions().empty());
}

TEST_F(TankMoveTest, MoveVectorTowardsTheAimCell)
{
    ZVTankShp* tank = Place(kTank, 2, 3);
    tank->m_nAimX = 5;
    tank->m_nAimY = 3;
    int dx = 0;
    // An odd start value, so the check below can tell an untouched dy from one set to 0.
    int dy = 7;
    EXPECT_TRUE(tank->GetMoveVecByAimPos(dx, dy));
    // The aim is three columns away, but the vector holds only the direction, one cell per step.
    EXPECT_EQ(dx, 1);
    EXPECT_EQ(dy, 7) << "unchanged where the aim is level";
    tank->m_nAimX = 2;
    // Standing on the aim cell leaves no direction to go, which gives false.
    EXPECT_FALSE(tank->GetMoveVecByAimPos(dx, dy));
}

struct TouchCase {
    const char* what;
    int building;
    int data3;
    int nextStep;
    bool result;
    int data3After;
    int nextStepAfter;
};

// A pad in state 2 goes back to 0, while state 1 stays. A stage plate works only in state 0, and
// the touch clears its next step so that it fires once. Other buildings answer true and keep their
// values; without a building row the answer is false.
TEST_F(TankMoveTest, TransporterPadsAndStagePlates)
{
    const TouchCase cases[] = {
        {"a pad reset by the touch", kPad, 2, 0, true, 0, 0},
        {"a running pad", kPad, 1, 0, true, 1, 0},
        {"a stage plate fires once", kStagePlate, 0, 2, true, 0, 0},
        {"an inactive stage plate", kStagePlate, 1, 2, false, 1, 2},
        {"not a transporter", kHouse, 2, 3, true, 2, 3},
    };
    ZVTankShp* tank = Place(kTank, 1, 1);
    for (const TouchCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new building for each case, so no state carries over from the one before.
        ZVBtObjectShp b;
        b.m_pBuilding = BuildingTableManager::GetInstance()->GetDataById(c.building);
        ASSERT_NE(b.m_pBuilding, nullptr);
        b.data3 = c.data3;
        b.m_nNextActiveIdx = uint8_t(c.nextStep);
        EXPECT_EQ(tank->TransPortTouch(&b), c.result);
        EXPECT_EQ(b.data3, c.data3After);
        EXPECT_EQ(b.m_nNextActiveIdx, c.nextStepAfter);
    }
    ZVBtObjectShp rowless;
    EXPECT_FALSE(tank->TransPortTouch(&rowless));
}

struct RemedyCase {
    bt_direction_type dir;
    Cell start;
    std::vector<Cell> walls;
    Cell expected;
};

// The start coordinate is the tank's front edge, and the search goes backwards from there. Facing
// left, columns 6 and 7 are blocked and 8 is free, so x becomes 8. Facing right or down the front
// is the far edge, so the 2 x 2 size is taken off to get the top-left cell. If the search runs off
// the map, the start cell stays.
TEST_F(TankMoveTest, LandingCellsAreMovedBackUntilTheTankFits)
{
    const RemedyCase cases[] = {
        {bt_direction_right, {10, 4}, {{10, 5}}, {8, 4}},  // column 10 blocked, 9 fits: 9 - 2 + 1
        {bt_direction_left, {6, 4}, {{6, 4}, {7, 5}}, {8, 4}},
        {bt_direction_up, {4, 6}, {{5, 6}}, {4, 7}},
        {bt_direction_down, {4, 9}, {{4, 9}}, {4, 7}},     // row 8 fits: 8 - 2 + 1
        {bt_direction_left, {14, 4}, {{14, 4}, {15, 4}}, {14, 4}}, // the scan leaves the map
    };
    for (const RemedyCase& c : cases) {
        // The tank lends only its size to the search; it stands at (1, 1), clear of every wall in
        // the table.
        ZVTankShp* tank = Place(kTank, 1, 1);
        for (const Cell& w : c.walls)
            m_pMap->SetMapTileId(w.x, w.y, kWall);
        // Both values go in as the wanted cell and come back as the corrected one.
        int x = c.start.x;
        int y = c.start.y;
        tank->SetPosRemedy(x, y, c.dir);
        EXPECT_EQ(x, c.expected.x) << "dir " << c.dir;
        EXPECT_EQ(y, c.expected.y) << "dir " << c.dir;
        for (const Cell& w : c.walls)
            m_pMap->SetMapTileId(w.x, w.y, 0);
        tank->ClearFromMap();
    }
}

} // namespace
} // namespace zvtanktest
