/*
 * Checks the exact bytes of the records a battle map sends, so that a moved, resized or unfilled
 * field fails a test. The layout test turns hand-made records into bytes, while the fixture tests
 * place buildings, tanks, bullets and events on a map and let it write the records. Snapshot
 * pieces go into a packet the test owns. Reports and other events queue in the field's shared
 * action batch, which is cleared with DropBatch before the calls under test and then split into
 * entries by Decode. Expected offsets are plain numbers, independent of the struct declarations.
 */
#include "battle_map_test_util.h"

#include "sim/host/ZVTankBasePk.h"
#include "sim/world/ZVCollisionEventPk.h"
#include "sim/world/ZVMapRecords.h"

#include <cstring>

using namespace zvbattletest;

namespace {

// Copying with memcpy allows a read at an unaligned offset, such as the int at 4 + 73 + 44 = 121.
// There is no bounds check, so assert the buffer size before reading from a packet of varying
// length.
template <class T>
T At(const std::vector<uint8_t>& bytes, size_t offset)
{
    T v {};
    std::memcpy(&v, bytes.data() + offset, sizeof(T));
    return v;
}

// Copies the whole object, including bytes that belong to no named field, which is how the zero
// checks on the gaps between fields can work.
template <class Record>
std::vector<uint8_t> BytesOf(const Record& r)
{
    std::vector<uint8_t> bytes(sizeof(Record));
    std::memcpy(bytes.data(), &r, sizeof(Record));
    return bytes;
}

std::vector<uint8_t> PacketBytes(ZuvaPacket& packet)
{
    return std::vector<uint8_t>(packet.data(), packet.data() + packet.get_msg_len());
}

} // namespace

TEST(MapRecordLayoutTest, SmallBuildingRecordsPutEachFieldAtItsOffset)
{
    // The move record has four ints and two flag bytes, 18 bytes in use, and still takes 20. The
    // checks on bytes 18 and 19 cover that tail.
    static_assert(sizeof(ZVBuildingDestroyPk) == 16 && sizeof(ZVBuildingOccupyPk) == 24 &&
                  sizeof(ZVBuildingMovePk) == 20 && sizeof(ZVCollisionEventPk) == 36 && sizeof(ZVBuildingPk) == 72);

    std::vector<uint8_t> destroy = BytesOf(ZVBuildingDestroyPk {11, 22, 33, 1});
    EXPECT_EQ(At<int32_t>(destroy, 0), 11);
    EXPECT_EQ(At<int32_t>(destroy, 4), 22);
    EXPECT_EQ(At<int32_t>(destroy, 8), 33);
    EXPECT_EQ(At<int32_t>(destroy, 12), 1);

    std::vector<uint8_t> occupy = BytesOf(ZVBuildingOccupyPk {11, 22, 57, 2, 3, 4});
    const int occupyValues[6] = {11, 22, 57, 2, 3, 4};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(At<int32_t>(occupy, size_t(4 * i)), occupyValues[i]);

    ZVBuildingMovePk move {};
    move.nMapId = 11;
    move.nClientObjId = 22;
    move.x = -3;
    move.y = 40;
    move.nMoving = 1;
    move.nSunk = 1;
    std::vector<uint8_t> moveBytes = BytesOf(move);
    EXPECT_EQ(At<int32_t>(moveBytes, 8), -3);
    EXPECT_EQ(At<int32_t>(moveBytes, 12), 40);
    EXPECT_EQ(moveBytes[16], 1);
    EXPECT_EQ(moveBytes[17], 1);
    EXPECT_EQ(moveBytes[18], 0);
    EXPECT_EQ(moveBytes[19], 0);

    // The seven arguments fill the first seven ints, with bce_tile_push going out as 6; the last
    // two ints must be zero.
    std::vector<uint8_t> event = BytesOf(ZVMakeCollisionEvent(1000, bce_tile_push, 1, 2, 3, 4, 250));
    const int expected[9] = {1000, 6, 1, 2, 3, 4, 250, 0, 0};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(At<int32_t>(event, size_t(4 * i)), expected[i]);
}

class BattleMapRecordTest : public BattleTest {};

TEST_F(BattleMapRecordTest, BuildingRecordCarriesNameCellTeamCodeAndTruncatedData)
{
    ZVBattleMap* map = SmallMap();
    ASSERT_NE(map, nullptr);
    // The team code is wider than its field in the record: 0x1203 goes out as its low byte 0x03,
    // at offset 54.
    m_Field.GetTeamInfo(2)->nTeamCode = 0x1203;
    ZVBtObjectShp* b = PlaceBuilding(*map, kBase, 3, 2, 2);
    b->SetName("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345-too-long");
    b->m_nState = 0x1234;
    // Each of the four data values is cut to its low 16 bits: 0x17fff becomes 0x7fff, 65541
    // becomes 5, and 40000 reads back as 40000 - 65536 = -25536. The value -2 fits and keeps its
    // sign.
    b->data1 = 0x00017fff;
    b->data2 = -2;
    b->data3 = 65536 + 5;
    b->data4 = 40000;
    b->m_nOtherData = 0x8000000000000021ull;

    ZVBuildingPk pk;
    map->GetBuildingPk(*b, pk);
    std::vector<uint8_t> bytes = BytesOf(pk);
    EXPECT_EQ(At<int32_t>(bytes, 0), kMapSmall);
    EXPECT_EQ(At<int32_t>(bytes, 4), b->m_nClientObjId);
    // The length is given explicitly so that the comparison covers exactly 32 characters and does
    // not depend on the terminator, which the next check tests by itself.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 8), 32), "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
    EXPECT_EQ(bytes[40], 0); // a 32-character name is terminated right after the field
    // The name field ends at 8 + 33 = 41 and the next int starts at 44, so these three bytes are
    // filler and must be zero.
    EXPECT_EQ(bytes[41] | bytes[42] | bytes[43], 0);
    EXPECT_EQ(At<int32_t>(bytes, 44), kBase);
    // The cell is sent as one row-major index: y * width + x = 2 * 10 + 3 = 23.
    EXPECT_EQ(At<int32_t>(bytes, 48), 2 * kSmallW + 3);
    EXPECT_EQ(bytes[52], 0x34);
    EXPECT_EQ(int8_t(bytes[53]), 2);
    EXPECT_EQ(bytes[54], 0x03);
    EXPECT_EQ(bytes[55], 0);
    EXPECT_EQ(At<int16_t>(bytes, 56), 0x7fff);
    EXPECT_EQ(At<int16_t>(bytes, 58), -2);
    EXPECT_EQ(At<int16_t>(bytes, 60), 5);
    EXPECT_EQ(At<int16_t>(bytes, 62), int16_t(40000));
    EXPECT_EQ(At<uint64_t>(bytes, 64), 0x8000000000000021ull);

    // A neutral building sends no team code.
    b->m_nTeam = 0;
    // Reusing the filled record shows that the team code byte is overwritten with 0, not left at 3
    // from the first call.
    map->GetBuildingPk(*b, pk);
    EXPECT_EQ(BytesOf(pk)[54], 0);
}

TEST_F(BattleMapRecordTest, SnapshotPiecesListBuildingsTanksAndEventObjects)
{
    ZVBattleMap* map = SmallMap();
    ASSERT_NE(map, nullptr);
    PlaceBuilding(*map, kBase, 0, 0, 1);
    ZVBtObjectShp* transporter = PlaceBuilding(*map, kTransporter, 4, 4, 0);
    transporter->data1 = 7;
    transporter->data2 = 6;
    PlaceBuilding(*map, kItem, 8, 0, 0)->m_pBuilding = nullptr; // disposed of on the way

    ZuvaPacket buildings;
    buildings.set_int(map->GetBuildingCount());
    map->GetBuildingsBase(buildings);
    std::vector<uint8_t> b = PacketBytes(buildings);
    // The count is followed by two entries, because the building without a table row is left out
    // of both count and list. Each entry is a 72-byte record and a flag byte; the transporter's
    // flag is 1 and adds data1 and data2, giving 72 + 1 + 8 = 81 bytes.
    ASSERT_EQ(b.size(), 4u + 73u + 72u + 9u);
    EXPECT_EQ(At<int32_t>(b, 0), 2);
    EXPECT_EQ(At<int32_t>(b, 4 + 44), kBase);
    EXPECT_EQ(b[4 + 72], 0);
    EXPECT_EQ(At<int32_t>(b, 4 + 73 + 44), kTransporter);
    EXPECT_EQ(b[4 + 73 + 72], 1);
    EXPECT_EQ(At<int32_t>(b, 4 + 73 + 73), 7);
    EXPECT_EQ(At<int32_t>(b, 4 + 73 + 77), 6);

    ZVAITankShp* idle = PlaceAI(*map, kTank, 1, 5, 2);
    ZVAITankShp* moving = PlaceAI(*map, kTank, 2, 5, 2);
    ZVAITankShp* broken = PlaceAI(*map, kTank, 3, 5, 2);
    ASSERT_TRUE(idle && moving && broken);
    moving->m_nAIState = ZVAITankShp::zv_ai_state_move;
    moving->m_nAimX = 9;
    moving->m_nAimY = 1;
    // A tank without table data must drop out of the count as well as the list, or a reader would
    // expect one entry too many.
    broken->m_GameBase.pTankData = nullptr;
    ZuvaPacket tanks;
    tanks.set_int(map->GetOtherCount());
    map->GetOtherTankBase(tanks);
    std::vector<uint8_t> t = PacketBytes(tanks);
    // An idle tank takes 392 bytes plus a zero flag. A moving one sets the flag and appends its
    // aim cell as two ints, so the second entry starts at 4 + 393 = 397 and its aim at 790.
    ASSERT_EQ(t.size(), 4u + (392u + 1u) + (392u + 9u));
    EXPECT_EQ(At<int32_t>(t, 0), 2);
    EXPECT_EQ(At<int32_t>(t, 4 + 328), idle->GetBattleId());
    EXPECT_EQ(At<int32_t>(t, 4 + 304), kMapSmall);
    EXPECT_EQ(t[4 + 392], 0);
    EXPECT_EQ(At<int32_t>(t, 4 + 393 + 328), moving->GetBattleId());
    EXPECT_EQ(t[4 + 393 + 392], 1);
    EXPECT_EQ(At<int32_t>(t, 4 + 393 + 393), 9);
    EXPECT_EQ(At<int32_t>(t, 4 + 393 + 397), 1);

    // 25 event objects of a non-zero kind and some of kind 0: the first 20 go.
    for (int i = 0; i < 30; ++i)
        PlaceEvent(*map, 100 + i, i % 10, i / 10, i % 6 == 5 ? 0 : 1 + i % 3);
    ZuvaPacket events;
    map->GetEventObjsBase(events);
    std::vector<uint8_t> e = PacketBytes(events);
    ASSERT_EQ(e.size(), 4u + 20u * 9u);
    EXPECT_EQ(At<int32_t>(e, 0), 20);
    size_t pos = 4;
    int written = 0;
    // Repeats the expected selection: i = 5, 11 and 17 are skipped as kind 0, so the twentieth
    // object written is i = 22. Each entry is 9 bytes, x and y as ints and the kind as one byte;
    // the id is not sent.
    for (int i = 0; i < 30 && written < 20; ++i) {
        if (i % 6 == 5)
            continue;
        EXPECT_EQ(At<int32_t>(e, pos), i % 10);
        EXPECT_EQ(At<int32_t>(e, pos + 4), i / 10);
        EXPECT_EQ(int8_t(e[pos + 8]), 1 + i % 3);
        pos += 9;
        ++written;
    }
}

TEST_F(BattleMapRecordTest, ReportsCarryNamesOnlyForTeamsAboveZero)
{
    ZVBattleMap* map = SmallMap();
    ASSERT_NE(map, nullptr);
    DropBatch();
    // The three calls cover no team, both teams and only the first team above zero. Names passed
    // for team 0 or -1 must not appear in the record.
    map->SendReport(14, 0, "never sent", 0, nullptr, 5, 6);
    map->SendReport(15, 1, "Commander-with-a-name-far-beyond-32-chars", 2, "Bo", 7, 8);
    map->SendReport(16, 2, nullptr, -1, "x", 9, 10);

    DecodedBatch batch = Decode(m_Field.GetActionPacket());
    ASSERT_TRUE(batch.ok);
    ASSERT_EQ(batch.Codes(), std::vector<int>(3, battle_report_update));
    ASSERT_EQ(batch.entries[0].size + 1, 21u);
    // A name takes 33 bytes, 32 characters and a terminator, so two names give 4 + 4 + 33 + 4 + 33
    // + 8 = 86 bytes of body. The second team is therefore at 8 + 33 = 41 and the last two ints
    // start at 45 + 33 = 78.
    ASSERT_EQ(batch.entries[1].size + 1, 87u);
    const ZVActionEntry& none = batch.entries[0];
    EXPECT_EQ(none.Int(0), 14);
    EXPECT_EQ(none.Int(4), 0);
    EXPECT_EQ(none.Int(8), 0);
    EXPECT_EQ(none.Int(12), 5);
    EXPECT_EQ(none.Int(16), 6);

    const ZVActionEntry& both = batch.entries[1];
    EXPECT_EQ(both.Int(4), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(both.data + 8)), "Commander-with-a-name-far-beyond");
    EXPECT_EQ(both.Int(41), 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(both.data + 45)), "Bo");
    // The rest of the field after a short name must be zero, not leftover memory.
    for (int i = 2; i < 33; ++i)
        EXPECT_EQ(both.data[45 + i], 0);
    EXPECT_EQ(both.Int(78), 7);
    EXPECT_EQ(both.Int(82), 8);

    const ZVActionEntry& first = batch.entries[2];
    ASSERT_EQ(first.size, 4u + 4u + 33u + 4u + 8u);
    for (int i = 0; i < 33; ++i)
        EXPECT_EQ(first.data[8 + i], 0); // a missing name is sent as zeros
    EXPECT_EQ(first.Int(41), -1);
    // With no second name, the last two ints follow the team directly, at 45 instead of 78.
    EXPECT_EQ(first.Int(45), 9);
}

TEST_F(BattleMapRecordTest, MapSendersWriteTheirRecords)
{
    ZVBattleMap* map = m_Field.CreateMap(kMapFull, -1);
    ASSERT_NE(map, nullptr);
    ZVAITankShp* shooter = PlaceAI(*map, kTank, 1, 1, 2);
    ZVAITankShp* quiet = PlaceAI(*map, kTank, 3, 1, 2);
    ASSERT_TRUE(shooter && quiet);
    // Both bullets belong to the shooter, so one SendBulletsDestroy call must write two records,
    // in creation order.
    for (int id : {41, 42}) {
        ZVBulletBase* bullet = map->GetBullets().create_obj();
        bullet->pOwner = shooter;
        bullet->nObjId = id;
    }
    DropBatch();

    map->SendBulletsDestroy(quiet, true); // no bullets: nothing
    EXPECT_EQ(m_Field.GetActionPacket().get_msg_len(), 0u);
    map->SendBulletsDestroy(shooter, true);
    // No bullet 43 was created; the record is written from the id and flag passed in.
    map->SendBulletDestroy(43, false);
    map->SendRobotSound(7);
    map->SendBgm(0);
    map->SendResetMapData();

    DecodedBatch batch = Decode(m_Field.GetActionPacket());
    ASSERT_TRUE(batch.ok);
    ASSERT_EQ(batch.Codes(), (std::vector<int> {battle_bullet_destroy, battle_bullet_destroy, battle_bullet_destroy,
                                                battle_playtalk, battle_playbgm, battle_resetting_map}));
    EXPECT_EQ(batch.entries[0].Int(0), kMapFull);
    EXPECT_EQ(batch.entries[0].Int(4), 41);
    EXPECT_EQ(batch.entries[0].Get<int8_t>(8), 1);
    EXPECT_EQ(batch.entries[1].Int(4), 42);
    EXPECT_EQ(batch.entries[2].Int(4), 43);
    EXPECT_EQ(batch.entries[2].Get<int8_t>(8), 0);
    EXPECT_EQ(batch.entries[3].Int(4), 7);
    EXPECT_EQ(batch.entries[4].Int(4), 0);
    const ZVActionEntry& reset = batch.entries[5];
    // The body is the map id, width and height, then two layers of 64 * 64 = 4096 one-byte tiles,
    // ground first. The size must hold before the memcmp calls read that far.
    ASSERT_EQ(reset.size, 12u + 8192u);
    EXPECT_EQ(reset.Int(4), 64);
    EXPECT_EQ(reset.Int(8), 64);
    EXPECT_EQ(0, std::memcmp(reset.data + 12, map->GetGroundLayer(), 4096));
    EXPECT_EQ(0, std::memcmp(reset.data + 12 + 4096, map->GetUpperLayer(), 4096));
}

TEST_F(BattleMapRecordTest, ClosingMissionDoorsOfOneTeamLeavesTheOthers)
{
    ZVBattleMap* map = SmallMap();
    ASSERT_NE(map, nullptr);
    ZVBtObjectShp* door1 = PlaceBuilding(*map, kDoorA, 1, 1, 1);
    ZVBtObjectShp* door2 = PlaceBuilding(*map, kDoorB, 2, 1, 2);
    ZVBtObjectShp* door3 = PlaceBuilding(*map, kDoorA, 3, 1, 2);
    // This door shares team and building row with door3 but is not given data2 = 2, so it must
    // keep its team.
    ZVBtObjectShp* notMission = PlaceBuilding(*map, kDoorA, 4, 1, 2);
    for (ZVBtObjectShp* d : {door1, door2, door3})
        d->data2 = 2;
    ZVAITankShp* guard = PlaceAI(*map, kTank, 3, 1, 2);
    ASSERT_NE(guard, nullptr);
    // A tank carried by a door has to change team together with it: the guard goes from 2 to 0 on
    // closing and to 1 on opening.
    door3->m_pCarryTank = guard;
    DropBatch();

    // Closing moves the mission doors of the given team to team 0. Door1 belongs to team 1, so it
    // stays as it is and gets no record.
    map->DoChangeMissionDoor(2, false);
    EXPECT_EQ(door1->m_nTeam, 1);
    EXPECT_EQ(door2->m_nTeam, 0);
    EXPECT_EQ(door3->m_nTeam, 0);
    EXPECT_EQ(notMission->m_nTeam, 2);
    EXPECT_EQ(guard->GetTeamId(), 0);
    DecodedBatch closed = Decode(m_Field.GetActionPacket());
    ASSERT_TRUE(closed.ok);
    ASSERT_EQ(closed.Codes(), std::vector<int>(2, battle_building_occupy));
    const int expected[2][6] = {{kMapSmall, door2->m_nClientObjId, kDoorB, 0, 0, 0},
                                {kMapSmall, door3->m_nClientObjId, kDoorA, 0, 0, 0}};
    for (int r = 0; r < 2; ++r)
        for (int f = 0; f < 6; ++f)
            EXPECT_EQ(closed.entries[size_t(r)].Int(size_t(4 * f)), expected[r][f]);

    DropBatch();
    map->DoChangeMissionDoor(1, true);
    EXPECT_EQ(door1->m_nTeam, 1);
    EXPECT_EQ(door2->m_nTeam, 1);
    EXPECT_EQ(guard->GetTeamId(), 1);
    DecodedBatch opened = Decode(m_Field.GetActionPacket());
    // Three records are expected although door1 was already in team 1, so opening reports a door
    // even when its team does not change.
    EXPECT_EQ(opened.Codes(), std::vector<int>(3, battle_building_occupy));
}
