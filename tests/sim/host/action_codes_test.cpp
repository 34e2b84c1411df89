/*
 * Checks the table of action codes, the decoder that splits a batch with it, and the map and tank
 * methods that write records. A batch is a plain run of records, each a one-byte code followed by
 * its data, with no length stored in between. Writer and decoder must therefore agree on each
 * record's length, or everything after the first mismatch is misread. The tests first pin the
 * lengths, then decode batches built by hand, and last decode what the real writers append.
 */
#include "sim/world/battle_map_test_util.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>

using namespace zvbattletest;

namespace {

// Appends the bytes as they lie in memory, so numbers enter the batch in the host's byte order, as
// the decoder reads them.
void Put(std::vector<uint8_t>& out, const void* p, size_t n)
{
    const uint8_t* b = static_cast<const uint8_t*>(p);
    out.insert(out.end(), b, b + n);
}

void PutInt(std::vector<uint8_t>& out, int32_t v)
{
    Put(out, &v, 4);
}

// A code takes one signed byte, which is why the table test also tries 127 and -128.
void PutCode(std::vector<uint8_t>& out, int code)
{
    out.push_back(uint8_t(int8_t(code)));
}

} // namespace

TEST(ActionCodesTest, EveryCodeHasItsNameAndRecordLength)
{
    // The record lengths (bytes after the code) of the fixed records.
    struct Case {
        int code;
        const char* name;
        int length; // -1: computed from the record
    };
    const Case cases[] = {
        {0, "tank_create", -1},       {1, "tank_destroy", 20},        {2, "tank_move", 20},
        {3, "tank_move_aim", 20},     {4, "tank_lock_move", 20},      {5, "tank_fire_direct", 10},
        {6, "tank_set_direct", 5},    {7, "tank_onfire", 10},         {8, "bullet_move", 52},
        {9, "bullet_collision_event", 36}, {10, "bullet_destroy", 9}, {11, "kill_tank", 4},
        {12, "adapter_tank", 40},     {13, "building_destroy", 16},   {14, "building_occupy", 24},
        {15, "building_move", 20},    {16, "tank_levelup", 8},        {17, "tank_attachment", 20},
        {18, "tank_reset", 32},       {19, "building_create", 72},    {20, "baseupgrade_change", 12},
        {21, "resetting_map", -1},    {22, "tank_buff", 28},          {23, "tank_speed", 12},
        {24, "tank_event", 20},       {25, "report_update", -1},      {26, "unlockactive_event", 5},
        {27, "touch_event", 8},       {28, "playtalk", 8},            {29, "playbgm", 8},
    };
    // A new code without a row here fails at once, since battle_action_END moves with it.
    ASSERT_EQ(std::size(cases), size_t(battle_action_END));
    std::set<std::string> names;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_TRUE(ZVIsActionCode(c.code));
        EXPECT_EQ(ZVGetActionCodeInfo(c.code).code, c.code);
        EXPECT_STREQ(ZVGetActionName(c.code), c.name);
        EXPECT_EQ(ZVGetActionFixedLength(c.code), c.length);
        names.insert(c.name);
        // A fixed length needs no record data, so it is returned even when zero bytes are at hand.
        if (c.length >= 0) {
            uint8_t none = 0;
            EXPECT_EQ(ZVGetActionRecordLength(c.code, &none, 0), c.length);
        }
    }
    // The set drops duplicates, so a smaller size means two codes share a name.
    EXPECT_EQ(names.size(), std::size(cases));
    // The codes just outside the valid range, then the limits of a signed byte.
    for (int code : {-1, 30, 127, -128}) {
        EXPECT_FALSE(ZVIsActionCode(code));
        EXPECT_EQ(ZVGetActionFixedLength(code), -1);
    }
}

TEST(ActionCodesTest, ComputedRecordsTakeTheirLengthFromTheirHead)
{
    const uint8_t player = 1, tank = 2, other = 7;
    // Kind 1: guid, 440-byte player tank record, spawn; kind 2: 392-byte
    // record, spawn; any other kind has no body.
    EXPECT_EQ(ZVGetActionRecordLength(0, &player, 1), 450);
    // 1 kind byte + 392 + 1 spawn byte = 394. The same sum for a player, 1 + 8 + 440 + 1 = 450,
    // leaves 8 bytes for the guid.
    EXPECT_EQ(ZVGetActionRecordLength(0, &tank, 1), 394);
    EXPECT_EQ(ZVGetActionRecordLength(0, &other, 1), 1);
    // Without the kind byte the length cannot be known, which is reported as -1 rather than 0.
    EXPECT_EQ(ZVGetActionRecordLength(0, &tank, 0), -1);

    struct MapCase {
        int32_t width, height;
        long length;
    };
    // The length is 12 + 2 x width x height, so 10 x 8 gives 172. 65 x 64 is 4160 cells, above the
    // 4096 of a full map. The last two need checks of their own: -1 x -1 multiplies to a harmless
    // 1, and 65536 x 65536 wraps to 0 in 32 bits, so testing only the product would let both pass.
    for (MapCase c : {MapCase {64, 64, 12 + 8192}, MapCase {0, 0, 12}, MapCase {10, 8, 172}, MapCase {65, 64, -1},
                      MapCase {-1, -1, -1}, MapCase {65536, 65536, -1}}) {
        int32_t head[3] = {1000, c.width, c.height};
        EXPECT_EQ(ZVGetActionRecordLength(21, reinterpret_cast<const uint8_t*>(head), 12), c.length)
            << c.width << " x " << c.height;
        // One byte short of the three head values, so the height is incomplete.
        EXPECT_EQ(ZVGetActionRecordLength(21, reinterpret_cast<const uint8_t*>(head), 11), -1);
    }

    // Report: with both teams 0 it is 21 bytes with its code, with both above 0 it is 87.
    struct ReportCase {
        int team1, team2;
        long withCode;
    };
    // The bare record is 1 code byte and five 4-byte values, 21 in all. Each team above 0 adds a
    // 33-byte block: 54 with one, 87 with both. A negative team adds none, as -3 shows.
    for (ReportCase c : {ReportCase {0, 0, 21}, ReportCase {1, 2, 87}, ReportCase {1, 0, 54}, ReportCase {-3, 2, 54}}) {
        std::vector<uint8_t> head;
        PutInt(head, 14);
        PutInt(head, c.team1);
        // The first team's block lies before the second team's number, so that number starts at
        // byte 8 or at byte 41.
        if (c.team1 > 0)
            head.resize(head.size() + 33, 0);
        PutInt(head, c.team2);
        EXPECT_EQ(ZVGetActionRecordLength(25, head.data(), head.size()) + 1, c.withCode);
        EXPECT_EQ(ZVGetReportRecordLength(c.team1, c.team2) + 1, c.withCode);
        // With the second team's number cut by a byte, the length cannot be worked out.
        EXPECT_EQ(ZVGetActionRecordLength(25, head.data(), head.size() - 1), -1);
    }
}

TEST(ActionCodesTest, DecoderSplitsABatchAndStopsAtBrokenRecords)
{
    std::vector<uint8_t> body;
    PutCode(body, battle_kill_tank);
    PutInt(body, 77);
    PutCode(body, battle_resetting_map);
    PutInt(body, 1000);
    PutInt(body, 2);
    PutInt(body, 1);
    // Two cells of two bytes each, as the 2 x 1 head promises; the record is 12 + 4 = 16 bytes
    // after its code.
    body.insert(body.end(), {5, 6, 7, 8});
    PutCode(body, battle_playbgm);
    PutInt(body, 1000);
    PutInt(body, 3);

    std::vector<ZVActionEntry> entries;
    ASSERT_TRUE(ZVDecodeActionBatch(body.data(), body.size(), entries));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].code, battle_kill_tank);
    EXPECT_EQ(entries[0].Int(0), 77);
    EXPECT_EQ(entries[1].size, 16u);
    EXPECT_EQ(entries[1].data[15], 8);
    EXPECT_EQ(entries[2].Int(4), 3);
    EXPECT_EQ(entries[2].Int(8), 0); // past the record's end

    // A record cut short, and an unknown code: the entries before stay.
    for (size_t cut = 1; cut < body.size(); ++cut) {
        std::vector<ZVActionEntry> partial;
        // The first record ends at byte 5 and the second, 17 bytes with its code, at 22. Only a
        // cut there leaves whole records; any other falls inside one.
        bool whole = cut == 5 || cut == 5 + 17;
        EXPECT_EQ(ZVDecodeActionBatch(body.data(), cut, partial), whole) << cut;
    }
    std::vector<uint8_t> unknown = body;
    // Placed right after the first record. The length of an unknown code is not known, so the
    // decoder cannot skip it and stops with one entry.
    unknown.insert(unknown.begin() + 5, uint8_t(30));
    entries.clear();
    EXPECT_FALSE(ZVDecodeActionBatch(unknown.data(), unknown.size(), entries));
    EXPECT_EQ(entries.size(), 1u);
    entries.clear();
    // An empty batch is valid, even with a null pointer.
    EXPECT_TRUE(ZVDecodeActionBatch(nullptr, 0, entries));
    EXPECT_TRUE(entries.empty());
}

TEST(ActionCodesTest, DebugSwitchPrintsEachDecodedRecord)
{
    std::vector<uint8_t> body;
    PutCode(body, battle_tank_destroy);
    for (int v : {12, 3, 4, 1, 0})
        PutInt(body, v);
    PutCode(body, battle_adapter_tank);
    PutInt(body, 9);
    PutInt(body, 2);
    char name[32] = "Ann";
    Put(body, name, sizeof(name));
    PutCode(body, battle_report_update);
    for (int v : {14, 0, 0, 1, 2})
        PutInt(body, v);

    // The decoder prints to this temporary stream, so the exact text can be read back and
    // compared.
    std::FILE* log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    std::vector<ZVActionEntry> entries;
    ZVDecodeActionBatch(body.data(), body.size(), entries); // switched off: prints nothing
    ZVSetActionDebugPrint(true, log);
    EXPECT_TRUE(ZVIsActionDebugPrint());
    ASSERT_TRUE(ZVDecodeActionBatch(body.data(), body.size(), entries));
    // Switched off before the stream is closed, since the setting outlasts this test and later
    // decoding would print to a closed file.
    ZVSetActionDebugPrint(false);
    // Besides going back to the start, this is the positioning call C requires between writing a
    // stream and reading it.
    std::rewind(log);
    char buffer[1024] = {};
    size_t n = std::fread(buffer, 1, sizeof(buffer) - 1, log);
    std::fclose(log);
    const std::string text(buffer, n);
    // A full comparison also shows that the first decode, made before the switch was on, added no
    // line. The 32-byte name prints only up to its terminating zero.
    EXPECT_EQ(text, "[action 1 tank_destroy, 20 bytes] 12 3 4 1 0\n"
                    "[action 12 adapter_tank, 40 bytes] 9 2 \"Ann\"\n"
                    "[action 25 report_update, 20 bytes] report 14 team 0 team 0 values 1 2\n");
}

class ActionWritersTest : public BattleTest {};

// Every writer built so far appends exactly the record the shared table
// gives for its code: each batch decodes to the expected codes, whole.
TEST_F(ActionWritersTest, WritersAppendTheRecordsOfTheSharedTable)
{
    ZVBattleMap* map = SmallMap();
    ASSERT_NE(map, nullptr);
    ZVAITankShp* tank = PlaceAI(*map, kTank, 2, 2, 2);
    ASSERT_NE(tank, nullptr);
    ZVUserTankShp* player = PlacePlayer(*map, kTank, 5, 5, 1);
    ZVBtObjectShp* door = PlaceBuilding(*map, kDoorA, 7, 7, 1);
    door->data2 = 2;
    // A bullet owned by the tank gives SendBulletsDestroy something to report.
    ZVBulletBase* bullet = map->GetBullets().create_obj();
    bullet->pOwner = tank;

    struct Writer {
        const char* what;
        std::function<void()> write;
        std::vector<int> codes;
    };
    // The rows run in this order on one map and share its objects: the tank is used again after
    // SendActionDestroy, so a row must leave them usable for the next.
    const Writer writers[] = {
        {"CreateTank", [&] { PlaceAI(*map, kBigTank, 4, 0, 2); }, {battle_tank_create}},
        {"SendActionCreate", [&] { tank->SendActionCreate(tank_spwan_none); }, {battle_tank_create}},
        {"SendActionDestroy", [&] { tank->SendActionDestroy(bt_tank_destroy_killed, bt_infantry_death_none); },
         {battle_tank_destroy}},
        {"UpdateHpHub", [&] { tank->UpdateHpHub(); }, {battle_bullet_collision_event}},
        {"UpdateBuffToClient", [&] { tank->UpdateBuffToClient(); }, {battle_tank_buff}},
        {"UpdateSpeedToClient", [&] { tank->UpdateSpeedToClient(); }, {battle_tank_speed}},
        {"SetFlashPos", [&] { player->SetFlashPos(6, 6); }, {battle_tank_event}},
        {"SendMapTileToClient", [&] { map->SendMapTileToClient(1, 1, 1, 3, bt_damage_none); },
         {battle_bullet_collision_event}},
        {"SendBulletsDestroy", [&] { map->SendBulletsDestroy(tank, true); }, {battle_bullet_destroy}},
        {"DoChangeMissionDoor", [&] { map->DoChangeMissionDoor(1, false); }, {battle_building_occupy}},
        {"SendResetMapData", [&] { map->SendResetMapData(); }, {battle_resetting_map}},
        {"SendReport", [&] { map->SendReport(14, 1, "Ann", 0, nullptr, 0, 0); }, {battle_report_update}},
        {"SendRobotSound", [&] { map->SendRobotSound(3); }, {battle_playtalk}},
        {"SendBgm", [&] { map->SendBgm(3); }, {battle_playbgm}},
    };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.what);
        // Placing the objects and the previous row may have left records behind; emptying the
        // batch makes the codes below this writer's alone.
        DropBatch();
        w.write();
        DecodedBatch batch = Decode(m_Field.GetActionPacket());
        // A record longer or shorter than the table says shifts the reading, so the batch fails to
        // decode or shows codes that were not expected.
        EXPECT_TRUE(batch.ok);
        EXPECT_EQ(batch.Codes(), w.codes);
    }
}
