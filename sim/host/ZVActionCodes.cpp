/*
 * Measures, splits and prints the records of an action batch from one table indexed by action
 * code. A code has either a layout string, which yields both its length and its printed values, or
 * a pair of functions that work these out from the record's own bytes. The decoder finds the next
 * record only through the length of the current one, so a wrong length for one code misplaces
 * everything behind it. The debug switch and its stream are state shared by the whole file, and
 * the decoder consults them for each record.
 */
#include "sim/host/ZVActionCodes.h"

#include <cctype>
#include <cinttypes>
#include <cstdlib>

namespace {

// Sizes of the records that action 0 carries.
constexpr int kPlayerTankRecord = 440;
constexpr int kTankRecord = 392;
// Counted in cells, not bytes: a cell takes 2 bytes in the record, so a full map of 64 x 64 makes
// a record of 12 + 2 * 4096 = 8204 bytes.
constexpr int kMapCellsMax = 4096;
// Bytes of a name field in the report. The field takes all 33 whatever the length of its text, and
// is absent for a team of 0 or below.
constexpr int kReportName = 33;

// Both function pointers are null here, so a code must be tested before computeLength is called
// through its entry.
const ZVActionCodeInfo kUnknownCode = {-1, "unknown", nullptr, nullptr, nullptr};

bool g_bDebugPrint = false;
// Null means stdout, chosen when a record is printed. The stream is borrowed: nothing here closes
// it, so it must stay open while printing is on.
std::FILE* g_pDebugStream = nullptr;

// Walks a layout: calls f(letter, size) for every value.
template <class F>
void ForEachLayoutValue(const char* layout, F f)
{
    for (const char* p = layout; p && *p;) {
        char letter = *p++;
        int size = 0;
        switch (letter) {
        case 'i': size = 4; break;
        case 'h': size = 2; break;
        case 'c': size = 1; break;
        case 'q': size = 8; break;
        default: {
            char* end = nullptr;
            // The digits after the letter are the size, and p moves past them: "iit32" gives (i,
            // 4), (i, 4), (t, 32). A letter without digits gives size 0.
            size = int(std::strtol(p, &end, 10));
            p = end;
        }
        }
        f(letter, size);
    }
}

// Adds up the value sizes, for example "iit32" = 4 + 4 + 32 = 40 bytes. Padding inside a record
// counts only where the layout spells it out as r<N>.
int LayoutLength(const char* layout)
{
    int total = 0;
    ForEachLayoutValue(layout, [&](char, int size) { total += size; });
    return total;
}

// Records are packed, so an int may start at any address. Copying the bytes avoids a misaligned
// read and takes them in the machine's own byte order.
int32_t ReadInt(const uint8_t* p)
{
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Stops at the first zero byte or after size bytes, so a field filled to its end needs no
// terminator. Replacing unprintable bytes, line breaks among them, keeps the record on one log
// line.
void PrintText(std::FILE* stream, const uint8_t* p, int size)
{
    std::fputc('"', stream);
    for (int i = 0; i < size && p[i]; ++i)
        std::fputc(std::isprint(p[i]) ? p[i] : '?', stream);
    std::fputc('"', stream);
}

void PrintLayout(std::FILE* stream, const char* layout, const uint8_t* data, size_t size)
{
    size_t pos = 0;
    ForEachLayoutValue(layout, [&](char letter, int n) {
        // This return leaves only the lambda, not the walk: a value that would reach past the
        // record is skipped unread.
        if (pos + size_t(n) > size)
            return;
        const uint8_t* p = data + pos;
        pos += size_t(n);
        switch (letter) {
        case 'i': std::fprintf(stream, " %" PRId32, ReadInt(p)); break;
        case 'h': {
            int16_t v;
            std::memcpy(&v, p, 2);
            std::fprintf(stream, " %d", int(v));
            break;
        }
        // Printed as a number and with its sign: byte 0xFF shows as -1.
        case 'c': std::fprintf(stream, " %d", int(int8_t(*p))); break;
        case 'q': {
            uint64_t v;
            std::memcpy(&v, p, 8);
            std::fprintf(stream, " %" PRIu64, v);
            break;
        }
        case 't':
            std::fputc(' ', stream);
            PrintText(stream, p, n);
            break;
        default: break; // raw bytes: the length says enough
        }
    });
}

// The kind byte decides the length: 1 + 8 + 440 + 1 = 450 for a player tank, 1 + 392 + 1 = 394 for
// the other tank kind. A record of any other kind consists of the kind byte alone.
long TankCreateLength(const uint8_t* record, size_t available)
{
    if (available < 1)
        return -1;
    if (int8_t(record[0]) == kActionCreatePlayerTank)
        return 1 + 8 + kPlayerTankRecord + 1;
    if (int8_t(record[0]) == kActionCreateTank)
        return 1 + kTankRecord + 1;
    return 1;
}

// Needs the 12-byte head of map id, width and height. The cell count is multiplied in 64 bits, so
// two large sides cannot wrap round to a small product and pass the limit. A side of 0 is accepted
// and leaves just the head.
long ResetMapLength(const uint8_t* record, size_t available)
{
    if (available < 12)
        return -1;
    int32_t width = ReadInt(record + 4);
    int32_t height = ReadInt(record + 8);
    // The host never sends more than a map's 4,096 cells.
    if (width < 0 || height < 0 || int64_t(width) * height > kMapCellsMax)
        return -1;
    return ZVGetResetMapRecordLength(width, height);
}

long ReportLength(const uint8_t* record, size_t available)
{
    if (available < 8)
        return -1;
    int32_t team1 = ReadInt(record + 4);
    // The second team's position depends on the first: offset 8 when team 1 has no name, 8 + 33 =
    // 41 when it has one. Reading team 2 therefore needs 12 or 45 bytes, which is why availability
    // is tested a second time.
    size_t team2At = 8 + (team1 > 0 ? kReportName : 0);
    if (available < team2At + 4)
        return -1;
    return ZVGetReportRecordLength(team1, ReadInt(record + team2At));
}

// The offsets follow TankCreateLength: the spawn value is the last byte, at 449 for a player tank
// and at 393 for the other kind.
void PrintTankCreate(std::FILE* stream, const ZVActionEntry& e)
{
    const int kind = e.Get<int8_t>(0);
    std::fprintf(stream, " kind %d", kind);
    if (kind == kActionCreatePlayerTank)
        std::fprintf(stream, " guid %" PRIu64 " spawn %d", e.Get<uint64_t>(1),
                     int(e.Get<int8_t>(1 + 8 + kPlayerTankRecord)));
    else if (kind == kActionCreateTank)
        std::fprintf(stream, " battle id %d spawn %d", e.Int(1 + 328), int(e.Get<int8_t>(1 + kTankRecord)));
}

void PrintResetMap(std::FILE* stream, const ZVActionEntry& e)
{
    std::fprintf(stream, " map %d %d x %d", e.Int(0), e.Int(4), e.Int(8));
}

// Walks the record with a running position because the optional names shift what follows. It must
// step over the same fields that ZVGetReportRecordLength counts.
void PrintReport(std::FILE* stream, const ZVActionEntry& e)
{
    size_t pos = 0;
    std::fprintf(stream, " report %d", e.Int(pos));
    pos += 4;
    for (int party = 0; party < 2; ++party) {
        int team = e.Int(pos);
        pos += 4;
        std::fprintf(stream, " team %d", team);
        // The entry's getters check their bounds themselves, but PrintText reads through a bare
        // pointer, so the name's full extent is tested first.
        if (team > 0 && pos + kReportName <= e.size) {
            std::fputc(' ', stream);
            PrintText(stream, e.data + pos, kReportName);
            pos += kReportName;
        }
    }
    std::fprintf(stream, " values %d %d", e.Int(pos), e.Int(pos + 4));
}

// The value layouts follow the writers' order; see the header for the letters.
const ZVActionCodeInfo kActionCodes[] = {
    {battle_tank_create, "tank_create", nullptr, TankCreateLength, PrintTankCreate},
    // id, x, y, destroy kind, death kind
    {battle_tank_destroy, "tank_destroy", "iiiii", nullptr, nullptr},
    // id, MovePk {x, y, event, extra}
    {battle_tank_move, "tank_move", "iiiii", nullptr, nullptr},
    // id, MovePk
    {battle_tank_move_aim, "tank_move_aim", "iiiii", nullptr, nullptr},
    // id, x, y, lock flag, lock time
    {battle_tank_lock_move, "tank_lock_move", "iiiii", nullptr, nullptr},
    // id, weapon direction, flag, turn speed
    {battle_tank_fire_direct, "tank_fire_direct", "icci", nullptr, nullptr},
    // id, body direction
    {battle_tank_set_direct, "tank_set_direct", "ic", nullptr, nullptr},
    // id, weapon argument, world direction, body direction
    {battle_tank_onfire, "tank_onfire", "iicc", nullptr, nullptr},
    // the 52-byte bullet record
    {battle_bullet_move, "bullet_move", "iiiiicr3iiiiicccccr3", nullptr, nullptr},
    // map id, kind, 7 values
    {battle_bullet_collision_event, "bullet_collision_event", "iiiiiiiii", nullptr, nullptr},
    // map id, bullet id, explode
    {battle_bullet_destroy, "bullet_destroy", "iic", nullptr, nullptr},
    // id
    {battle_kill_tank, "kill_tank", "i", nullptr, nullptr},
    // id, team, name
    {battle_adapter_tank, "adapter_tank", "iit32", nullptr, nullptr},
    // map id, object id, building id, freed
    {battle_building_destroy, "building_destroy", "iiii", nullptr, nullptr},
    // map id, object id, building id, team, levels
    {battle_building_occupy, "building_occupy", "iiiiii", nullptr, nullptr},
    // map id, object id, x, y, moving, sunk
    {battle_building_move, "building_move", "iiiiccr2", nullptr, nullptr},
    // id, level
    {battle_tank_levelup, "tank_levelup", "ii", nullptr, nullptr},
    // id, attachment id, level, hp, max hp
    {battle_tank_attachment, "tank_attachment", "iiiii", nullptr, nullptr},
    // id, exp, level, hp, max, attachment id, hp, max
    {battle_tank_reset, "tank_reset", "iiiiiiii", nullptr, nullptr},
    // the 72-byte building record
    {battle_building_create, "building_create", "iit32cr3iicccr1hhhhq", nullptr, nullptr},
    // object id, other-data bits
    {battle_baseupgrade_change, "baseupgrade_change", "iq", nullptr, nullptr},
    {battle_resetting_map, "resetting_map", nullptr, ResetMapLength, PrintResetMap},
    // id, 24 buff counters
    {battle_tank_buff, "tank_buff", "ir24", nullptr, nullptr},
    // id, move speed, turn speed
    {battle_tank_speed, "tank_speed", "iii", nullptr, nullptr},
    // id, event kind, x, y, value
    {battle_tank_event, "tank_event", "iiiii", nullptr, nullptr},
    {battle_report_update, "report_update", nullptr, ReportLength, PrintReport},
    // map id, active index
    {battle_unlockactive_event, "unlockactive_event", "ic", nullptr, nullptr},
    // map id, touch kind
    {battle_touch_event, "touch_event", "ii", nullptr, nullptr},
    // map id, talk id
    {battle_playtalk, "playtalk", "ii", nullptr, nullptr},
    // map id, music id
    {battle_playbgm, "playbgm", "ii", nullptr, nullptr},
};
// Look-ups index the table by code, so the entry for code n must stand at position n. This checks
// only the number of entries; a swapped pair would still compile.
static_assert(sizeof(kActionCodes) / sizeof(kActionCodes[0]) == battle_action_END);

} // namespace

const ZVActionCodeInfo& ZVGetActionCodeInfo(int code)
{
    return ZVIsActionCode(code) ? kActionCodes[code] : kUnknownCode;
}

bool ZVIsActionCode(int code)
{
    return code >= 0 && code < battle_action_END;
}

const char* ZVGetActionName(int code)
{
    return ZVGetActionCodeInfo(code).name;
}

// Unknown codes need no test of their own, since the unknown entry has a null layout as well.
int ZVGetActionFixedLength(int code)
{
    const char* layout = ZVGetActionCodeInfo(code).layout;
    return layout ? LayoutLength(layout) : -1;
}

int ZVGetReportRecordLength(int team1, int team2)
{
    // Gives 20 bytes with no names, 53 with one and 86 with both.
    return 4 + 4 + (team1 > 0 ? kReportName : 0) + 4 + (team2 > 0 ? kReportName : 0) + 4 + 4;
}

int ZVGetResetMapRecordLength(int width, int height)
{
    return 12 + 2 * width * height;
}

long ZVGetActionRecordLength(int code, const uint8_t* record, size_t available)
{
    // Must come first: the table is indexed directly below, and a code outside it has neither a
    // layout nor a length function.
    if (!ZVIsActionCode(code))
        return -1;
    const ZVActionCodeInfo& info = kActionCodes[code];
    return info.layout ? LayoutLength(info.layout) : info.computeLength(record, available);
}

// Appends to out without clearing it. Entries point into body rather than copying it, so body must
// outlive them and stay unchanged.
bool ZVDecodeActionBatch(const uint8_t* body, size_t size, std::vector<ZVActionEntry>& out)
{
    size_t pos = 0;
    while (pos < size) {
        // The code byte is signed: 200 becomes -56 and is refused as unknown instead of indexing
        // past the table.
        int code = int8_t(body[pos]);
        long length = ZVGetActionRecordLength(code, body + pos + 1, size - pos - 1);
        // The negative case is tested before the cast, which would turn -1 into a huge size. As
        // pos is below size here, the subtraction cannot wrap.
        if (length < 0 || size_t(length) > size - pos - 1)
            return false;
        ZVActionEntry entry;
        entry.code = code;
        entry.data = body + pos + 1;
        entry.size = size_t(length);
        out.push_back(entry);
        // Printed as soon as it is decoded, so when a later record fails, the log still shows the
        // ones before it.
        if (g_bDebugPrint)
            ZVPrintActionRecord(entry, g_pDebugStream ? g_pDebugStream : stdout);
        // One code byte plus the record: a kill_tank at 0 is 1 + 4 bytes, so the next code is at
        // 5.
        pos += 1 + size_t(length);
    }
    return true;
}

void ZVSetActionDebugPrint(bool on, std::FILE* stream)
{
    // Both values are replaced on each call, so turning printing on again without a stream goes
    // back to stdout.
    g_bDebugPrint = on;
    g_pDebugStream = stream;
}

bool ZVIsActionDebugPrint()
{
    return g_bDebugPrint;
}

// Codes with a layout print through it and computed ones through their own function; an unknown
// code gets just the bracketed head.
void ZVPrintActionRecord(const ZVActionEntry& entry, std::FILE* stream)
{
    const ZVActionCodeInfo& info = ZVGetActionCodeInfo(entry.code);
    std::fprintf(stream, "[action %d %s, %zu bytes]", entry.code, info.name, entry.size);
    if (info.layout)
        PrintLayout(stream, info.layout, entry.data, entry.size);
    else if (info.print)
        info.print(stream, entry);
    std::fputc('\n', stream);
}
