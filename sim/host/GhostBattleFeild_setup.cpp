// The host's map set-up: a new battle map furnished from the object layer of
// its map file (ranges, positions and path lines of the map row, buildings
// with their turrets, doors, placed AI tanks and the "set" adjustments).
#include "sim/host/GhostBattleFeild.h"

#include "data/BuildingTableManager.h"
#include "data/MapInfoTableManager.h"
#include "data/TankDataTableManager.h"
#include "foundation/zv_clock.h"
#include "foundation/zv_random.h"
#include "sim/host/ZVAITankShp.h"
#include "sim/world/ZVBattleMap.h"
#include "sim/world/ZVTiledMapManagerShp.h"
#include "sim/world/ZVTiledObjectLayer.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Laid by MarkFootprint under rows without collision: on the corner cell whatever is there, on the
// other cells only where the ground is empty.
constexpr uint8_t kBuildingFloor = 183;
constexpr uint8_t kMarkerTile = 124;
constexpr int kMarkerEventKind = 3;
constexpr int kSolidKind = 1;
constexpr int kOwnTileKinds[2] = {3, 4}; // clear the ground tiles of their own id
constexpr int kItemClass = 1;
constexpr int kBaseTurrets = ZVBtObjectShp::kHenchmen;
// Houses marked 300 by a "set" object take this row.
constexpr int kMarkedHouse = 300;
constexpr int kMarkedHouseRow = 421;
// Used when a "set" object has no "ai_mode". It reaches both a placed tank's AI mode and the low
// part of a producer's data2.
constexpr int kDefaultSetMode = 6;

bool IsNamedBase(int id)
{
    return id == 410 || id == 53 || id == 428;
}

bool IsHouse(int id)
{
    return id == 58 || id == 51;
}

bool IsProducer(int id)
{
    return id == 87 || id == 93 || id == 95;
}

// The two turrets every base of these rows stands with, unless its map
// object already put a turret at that offset.
struct DefaultTurrets {
    int baseId;
    int tankId;
};
constexpr DefaultTurrets kDefaultTurrets[] = {{410, 645}, {428, 646}};
// Offsets are in cells from the base's own x, y. AddTurrets indexes its taken flags by position in
// this array, so the two must stay the same length.
constexpr ZVPoint kDefaultTurretOffsets[] = {{0, 2}, {2, 0}};

std::string Key(const char* stem, int n)
{
    return stem + std::to_string(n);
}

// The wrap matters to SetStageWindow, which treats 0 as "not given": 256 becomes 0 and is ignored,
// while -1 becomes 255 and is stored.
uint8_t StageIndex(const ZVTiledObject& o, std::string_view key)
{
    return uint8_t(o.Int(key)); // taken modulo 256
}

// True when the w x h footprint (at least its corner cell) lies on the map;
// otherwise the object is reported and skipped.
bool OnMapOrReport(const ZVBattleMap& map, const ZVTiledObject& o, int x, int y, int w, int h)
{
    if (map.FitsOnMap(x, y, std::max(w, 1), std::max(h, 1)))
        return true;
    std::printf("error! map %d: \"%s\" object \"%.32s\" at %d, %d (%d x %d) leaves the map\n", map.GetMapId(),
                o.Text("type"), o.Text("name"), x, y, w, h);
    return false;
}

// An empty name of a team-1 main base becomes "B01", "B02", ... in file order.
void NameBuilding(ZVBtObjectShp& b, const char* name, int team, int& bases)
{
    b.SetName(name);
    // The test reads the stored name rather than the argument, so it runs after SetName. The
    // counter moves only when a number is handed out, which keeps the numbers consecutive across
    // "build" and "set" objects; past 99 the name simply grows to three digits.
    if (b.m_szName[0] == 0 && team == 1 && IsNamedBase(b.m_pBuilding->m_nId)) {
        char text[ZVBtObjectShp::kNameSize];
        std::snprintf(text, sizeof(text), "B%02d", ++bases);
        b.SetName(text);
    }
}

// The tank row is looked up first because its size decides whether the turret fits. An unknown id
// or a footprint that leaves the map adds nothing and is not reported. The starting side is
// random.
void AddTurret(ZVBattleMap& map, ZVBtObjectShp& b, int tankId, int dx, int dy)
{
    const Table_TankData* row = TankDataTableManager::GetInstance()->GetDataById(tankId);
    if (!row || !map.FitsOnMap(b.x + dx, b.y + dy, row->m_nWidth, row->m_nHeight))
        return;
    b.TheBaseAddTurret(&map, tankId, dx, dy, bt_direction_type(GetRandom(bt_direction_up, bt_direction_left)), false);
}

// Turrets named by the map object go first, so that the defaults can see which offsets are
// occupied. Both loops stop once the map is free, because placing a turret can end the battle.
void AddTurrets(ZVBattleMap& map, ZVBtObjectShp& b, const ZVTiledObject& o)
{
    bool taken[std::size(kDefaultTurretOffsets)] = {};
    for (int n = 1; n <= kBaseTurrets && !map.IsFree(); ++n) {
        const int v = o.Int(Key("henchman", n));
        if (v <= 0)
            continue;
        // The value packs tank id x 10000 + dx x 100 + dy: 6450200 gives tank 645, dx 2, dy 0,
        // which is the second default offset. Here both pairs stay positive, unlike the escort
        // values of placed tanks.
        const int dx = v / 100 % 100;
        const int dy = v % 100;
        // The offset is marked before AddTurret runs, so it counts as occupied even when that call
        // places nothing.
        for (size_t k = 0; k < std::size(kDefaultTurretOffsets); ++k)
            taken[k] = taken[k] || (kDefaultTurretOffsets[k] == ZVPoint {dx, dy});
        AddTurret(map, b, v / 10000, dx, dy);
    }
    for (const DefaultTurrets& d : kDefaultTurrets) {
        if (b.m_pBuilding->m_nId != d.baseId)
            continue;
        for (size_t k = 0; k < std::size(kDefaultTurretOffsets) && !map.IsFree(); ++k) {
            if (!taken[k])
                AddTurret(map, b, d.tankId, kDefaultTurretOffsets[k].x, kDefaultTurretOffsets[k].y);
        }
    }
}

// How a building made from the map file stands on its cells: a solid row
// marks the building layer (and some clear their own tiles) or clears the
// ground; any other row lays its floor tile.
void MarkFootprint(ZVBattleMap& map, const ZVBtObjectShp& b)
{
    // Expects x, y and the building row to be set, and the footprint to have passed the map check
    // already, since the cells are written without a further test.
    const Table_Building& row = *b.m_pBuilding;
    const bool ownTile = row.m_nKind == kOwnTileKinds[0] || row.m_nKind == kOwnTileKinds[1];
    for (int dy = 0; dy < row.m_nHeight; ++dy) {
        for (int dx = 0; dx < row.m_nWidth; ++dx) {
            const int x = b.x + dx;
            const int y = b.y + dy;
            if (!row.m_bCollision) {
                if ((dx == 0 && dy == 0) || map.GetMapTileId(x, y) == 0)
                    map.SetMapTileId(x, y, kBuildingFloor);
            } else if (row.m_nKind == kSolidKind || ownTile) {
                map.SetCollisionTiled(ctt_building, x, y, true);
                // Only a ground tile whose id equals the building's row id is removed; other
                // ground under the building stays, and the collision mark is set either way.
                if (ownTile && map.GetMapTileId(x, y) == row.m_nId)
                    map.SetMapTileId(x, y, 0);
            } else {
                map.SetMapTileId(x, y, 0);
            }
        }
    }
}

// A stage that reads as 0 leaves the building's value alone, so a later "set" object changes only
// the stages it gives.
void SetStageWindow(ZVBtObjectShp& b, const ZVTiledObject& o)
{
    if (const uint8_t next = StageIndex(o, "nextunlockactive"))
        b.m_nNextActiveIdx = next;
    if (const uint8_t lock = StageIndex(o, "lockactive"))
        b.m_nLockActiveIdx = lock;
    if (const uint8_t relock = StageIndex(o, "relockactive"))
        b.m_nReLockActiveIdx = relock;
}

// Zero means "keep", so a "set" object can replace a value but cannot put it back to 0. The
// pointer table ties "data1" to "data4" to the matching fields in order.
void SetDataValues(ZVObjShp& target, const ZVTiledObject& o)
{
    int32_t* values[] = {&target.data1, &target.data2, &target.data3, &target.data4};
    for (int n = 1; n <= 4; ++n) {
        if (const int v = o.Int(Key("data", n)))
            *values[n - 1] = v;
    }
}

} // namespace

// Objects are handled in file order, and a "set" object looks up what stands on its cell at that
// moment. It therefore affects only buildings, tanks and doors that come before it in the file.
void GhostBattleFeild::SetupTheMap(ZVBattleMap* map)
{
    Table_MapInfo* row = map ? map->GetMapInfo() : nullptr;
    if (!row)
        return;
    const ZVTiledObjectLayer* layer = ZVTiledMapManagerShp::GetInstance()->GetObjectLayerById(map->GetMapId());
    const std::vector<ZVTiledObject>* objects = layer ? layer->GetObjectGroup("obj") : nullptr;
    // The tile sizes are divisors when path points are turned into cells, so a layer without
    // positive sizes is refused before anything is made.
    if (!objects || layer->nTileWidth <= 0 || layer->nTileHeight <= 0)
        return;
    SetupMapLists(*map, *row, *layer, *objects);

    // One counter for the whole pass, shared by "build" and "set" objects, so automatic base names
    // do not repeat.
    int bases = 0;
    for (const ZVTiledObject& object : *objects) {
        const std::string_view type = object.Text("type");
        if (type == "build")
            SetupMapBuilding(*map, object, bases);
        else if (type == "door")
            SetupMapDoor(*map, object);
        else if (type == "tank")
            SetupMapTank(*map, object);
        else if (type == "set")
            SetupMapChange(*map, object, bases);
        // A trigger under a new tank or turret may have ended the battle.
        if (map->IsFree())
            return;
    }
    // Runs after the "set" objects, so it sees the final rows, teams and stages. It is skipped
    // when the battle ended during the loop.
    map->InitBuildings();
}

void GhostBattleFeild::SetupMapLists(ZVBattleMap& map, Table_MapInfo& row, const ZVTiledObjectLayer& layer,
                                     const std::vector<ZVTiledObject>& objects)
{
    // Kept by the row for the life of the process: only the first set-up of
    // a map id fills them.
    const bool ranges = !row.m_pRangeList;
    // Each flag is taken before its list is created. Afterwards the pointer is set and could no
    // longer tell whether this call has to fill the list.
    const bool positions = !row.m_pPosList;
    const bool lines = !row.m_pPathLines;
    if (ranges)
        row.m_pRangeList = std::make_unique<std::vector<PlRangeList>>();
    if (positions)
        row.m_pPosList = std::make_unique<std::vector<PlPosList>>();
    if (lines)
        row.m_pPathLines = std::make_unique<std::vector<zvPlPath>>();

    for (const ZVTiledObject& o : objects) {
        const std::string_view type = o.Text("type");
        const int x = o.Cell("t_x");
        const int y = o.Cell("t_y");
        if (type == "range" && ranges) {
            const PlRangeList range {x, y, o.Cell("t_w"), o.Cell("t_h"), o.Int("team"), o.Int("data1"), o.Int("direct")};
            // A range with no width or height is still kept if its corner lies on the map, because
            // the check counts at least one cell.
            if (OnMapOrReport(map, o, x, y, range.width, range.height))
                row.m_pRangeList->push_back(range);
        } else if (type == "pos" && positions) {
            if (OnMapOrReport(map, o, x, y, 1, 1))
                row.m_pPosList->push_back(PlPosList {x, y, o.Int("team"), o.Int("data1"), o.Int("direct")});
        } else if (type == "line" && lines && o.polylinePoints.size() >= 2) {
            // Lines with fewer than two points are passed over. The points start empty and are
            // filled below in drawing order.
            zvPlPath path {o.Int("team"), o.Int("data1"), {}};
            bool onMap = true;
            // With 64-pixel tiles, an object at t_x 4.5 and a point 32 pixels to its right give
            // 4.5 + 0.5 = 5.0 before the conversion to a cell. Rounding the object's own position
            // first would lose that half cell.
            for (const ZVPoint& p : o.polylinePoints) {
                // Pixel offsets from the object's own (fractional) cell.
                const ZVPoint cell {zv_coord_to_cell(o.Coord("t_x") + double(p.x) / layer.nTileWidth),
                                    zv_coord_to_cell(o.Coord("t_y") + double(p.y) / layer.nTileHeight)};
                // One point off the map drops the entire path. The short circuit means only the
                // first such point is reported.
                onMap = onMap && OnMapOrReport(map, o, cell.x, cell.y, 1, 1);
                path.points.push_back(cell);
            }
            if (onMap)
                row.m_pPathLines->push_back(std::move(path));
        }
    }
}

// The row, position and team must be in place before the helpers run: NameBuilding reads the row
// and team, AddTurrets the position, and MarkFootprint both row and position.
void GhostBattleFeild::SetupMapBuilding(ZVBattleMap& map, const ZVTiledObject& o, int& bases)
{
    Table_Building* row = BuildingTableManager::GetInstance()->GetDataById(o.Int("typeid"));
    if (!row)
        return;
    const int x = o.Cell("t_x");
    const int y = o.Cell("t_y");
    if (!OnMapOrReport(map, o, x, y, row->m_nWidth, row->m_nHeight))
        return;
    // Taken only after the row and footprint checks, so a refused object uses no building entry.
    ZVBtObjectShp* b = map.GetBuildings().create_obj();
    if (!b)
        return;
    b->m_nClientObjId = CreateClientObjIdx();
    b->m_pBuilding = row;
    b->m_nState = row->m_nMaxHp;
    b->x = x;
    b->y = y;
    b->m_nTeam = int8_t(o.Int("team"));
    b->InitBaseUpgrade();
    NameBuilding(*b, o.Text("name"), b->m_nTeam, bases);
    b->m_nMissionDone = o.Int("missiondone");
    AddTurrets(map, *b, o);
    // A turret may have ended the battle; the building and the ground are then left as they are.
    if (map.IsFree())
        return;
    // Assigned directly, so zeros are stored too, whereas SetDataValues would skip them.
    b->data1 = o.Int("data1");
    b->data2 = o.Int("data2");
    b->data3 = o.Int("data3");
    b->data4 = o.Int("data4");
    MarkFootprint(map, *b);
    SetStageWindow(*b, o);
}

void GhostBattleFeild::SetupMapDoor(ZVBattleMap& map, const ZVTiledObject& o)
{
    const int x = o.Cell("t_x");
    const int y = o.Cell("t_y");
    if (!OnMapOrReport(map, o, x, y, 1, 1))
        return;
    if (ZVEventObjectShp* door = map.GetEventObjects().create_obj()) {
        // The door keeps the ground tile found on its cell now, so a building handled earlier that
        // changed this tile also changes the door's id.
        door->id = map.GetMapTileId(x, y);
        door->x = x;
        door->y = y;
        // SetupMapChange searches for this kind, which is how a later "set" object on the same
        // cell finds the door.
        door->kind = int8_t(obj_map_event_none);
        door->value1 = o.Int("data1");
    }
}

// The cell is tried in a fixed order: building, AI tank, marker tile, then event object. The first
// match takes the change and ends the call, so a tank standing on a building's cell is not
// reached.
void GhostBattleFeild::SetupMapChange(ZVBattleMap& map, const ZVTiledObject& o, int& bases)
{
    const int x = o.Cell("t_x");
    const int y = o.Cell("t_y");
    if (!OnMapOrReport(map, o, x, y, 1, 1))
        return;
    const int mode = o.Int("ai_mode", kDefaultSetMode);
    int directMode = o.Int("ai_direct_mode");
    // Zero counts as "not given": the two guard modes then get a random direction mode, other
    // modes none.
    if (directMode == 0)
        directMode = mode == ZVAITankShp::AI_Mode_Guard || mode == ZVAITankShp::AI_Mode_GuardUntilWoken
            ? ZVAITankShp::AIDirect_Mode_Random
            : ZVAITankShp::AIDirect_Mode_None;

    if (ZVBtObjectShp* b = map.GetBuildingByPosition(x, y)) {
        // A non-zero "data1" on the same object replaces this again in SetDataValues below.
        if (b->m_pBuilding->m_nClass == kItemClass && o.Has("item"))
            b->data1 = o.Int("item");
        if (o.Int("data1") == kMarkedHouse && IsHouse(b->m_pBuilding->m_nId)) {
            if (Table_Building* marked = BuildingTableManager::GetInstance()->GetDataById(kMarkedHouseRow)) {
                b->m_pBuilding = marked;
                // The state held the old row's full hit points, so it is refilled from the new
                // row.
                b->m_nState = marked->m_nMaxHp;
            }
        }
        // Team 0 keeps the building's team. The result is needed before naming, because a base
        // that moves to team 1 here may receive a number.
        const int team = o.Int("team") != 0 ? o.Int("team") : b->m_nTeam;
        NameBuilding(*b, o.Text("name"), team, bases);
        b->m_nTeam = int8_t(team);
        SetDataValues(*b, o);
        if (const int done = o.Int("missiondone"))
            b->m_nMissionDone = done;
        SetStageWindow(*b, o);
        if (IsProducer(b->m_pBuilding->m_nId)) {
            // Packs direction x 100 + AI mode, replacing any "data2" just copied: the defaults,
            // mode 6 and direction 1, give 106.
            b->data2 = mode + 100 * o.Int("direct", 1);
            // SetStageWindow has already run, so a lock given by this same object also keeps the
            // timer from being set.
            if (b->m_nLockActiveIdx == 0) {
                // The start is spread by up to half the delay: 3000 gives between 3000 and about
                // 4500 ticks from now. The delay comes from the object's own value, not from the
                // building's data3, whose last digit is replaced below (3005 with mode 2 becomes
                // 3002).
                const int delay = std::max(o.Int("data3"), 0);
                b->m_nTimer = ZVGetTimeTick() + uint64_t(delay) + uint64_t(GetRandom(0, delay / 2));
            }
            // The producer reads the last digit as its tanks' direction mode.
            if (directMode > 0)
                b->data3 = b->data3 / 10 * 10 + directMode;
        }
        return;
    }
    if (ZVAITankShp* tank = ZVAsAITank(map.GetTankByPosition(x, y))) {
        if (const int team = o.Int("team"))
            tank->SetTeamId(team);
        SetDataValues(*tank, o);
        if (const int done = o.Int("missiondone"))
            tank->m_nMissionTag = done;
        // Both modes are written even when the object gives neither, so any "set" object on a tank
        // resets them to the defaults worked out above. The other fields keep their values when 0.
        tank->SetAIMode(ZVAITankShp::AI_Mode(mode));
        tank->m_nDirectMode = ZVAITankShp::AIDirect_Mode(directMode);
        return;
    }
    if (map.GetMapTileId(x, y) == kMarkerTile) {
        if (ZVEventObjectShp* marker = map.GetEventObjects().create_obj()) {
            marker->id = kMarkerTile;
            marker->x = x;
            marker->y = y;
            marker->kind = int8_t(kMarkerEventKind);
            marker->value1 = o.Int("data1");
        }
        return;
    }
    // Zero values keep what the event object already has.
    if (ZVEventObjectShp* event = map.GetEventObjectByPosition(x, y, obj_map_event_none, 0)) {
        if (const int v = o.Int("data1"))
            event->value1 = v;
        if (const int v = o.Int("data2"))
            event->value2 = v;
    }
}
