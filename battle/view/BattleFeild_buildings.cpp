/*
 * Applies building records to the battle view: an item being taken, a building falling, changing
 * hands or moving, and power lines going dead. The Do... methods ignore records for another map,
 * look the object up by its client id and then change the node, the lattice map's lists and the
 * sounds together. A fall can lead through BuildingFallEffects into DestroyPowerLine and
 * CastPowerLine, which rewrite ground tiles. A move runs as a chain, where BuildingStep walks one
 * cell and its end callback asks for the next. Effects have to run before a node leaves its
 * parent, because they still read its cell, size and parent.
 */
#include "battle/view/BattleFeild.h"

#include "battle/scene/BattleFeildScene.h"
#include "data/BuildingTableManager.h"
#include "data/ChatTableManager.h"
#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/TerrainTableManager.h"
#include "data/zv_ground_rules.h"
#include "engine/core/ActionKinds.h"
#include "engine/core/ComposedActions.h"
#include "engine/core/InstantActions.h"
#include "engine/render/TileMap.h"
#include "foundation/zv_geometry.h"
#include "player/PlayerDataBase.h"
#include "sim/world/ZVMapRecords.h"
#include "sprites/building/ZVBtObject.h"
#include "sprites/bullet/zvExplode.h"
#include "sprites/tank/BattleTank.h"
#include "ui/zvCom.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace zvengine;

namespace {

constexpr int kBoxBuilding = 250;
constexpr int kFloatingKind = 4;
// Row ids in the chat table, reported when the controlled tank opens a box: the first for a tank,
// the second for an attachment.
constexpr int kBoxTankText = 294, kBoxAttachmentText = 295;
constexpr int kFallRounds = 20;
// CastPowerLine puts this tile in place of a line tile whose row has m_nSeparateMove set.
constexpr uint32_t kPowerOffTile = 150;
// Both ends count. A floating building stops once its footprint covers such a ground tile with no
// water on the upper layer; kPowerOffTile (150) lies inside the range.
constexpr uint32_t kFloatStopFirst = 142, kFloatStopLast = 154;

// BattleFeild_collision.cpp has its own copy of this id list, so a new base id must be added in
// both places.
bool IsBase(int buildingId)
{
    return buildingId == 53 || buildingId == 410 || buildingId == 428;
}

bool IsPowerSource(int buildingId)
{
    return buildingId == 94 || buildingId == 98;
}

// Both ends are possible: rand() may return 0 or RAND_MAX, so RandTo(0.2f) gives 0 to 0.2.
float RandTo(float top)
{
    return top * float(std::rand()) / float(RAND_MAX);
}

// Both bounds are included: RandIn(1, 2) is 1 + rand() % 2, so 1 or 2. An empty or reversed range
// gives lo, which also keeps the divisor above zero.
int RandIn(int lo, int hi)
{
    return hi <= lo ? lo : lo + std::rand() % (hi - lo + 1);
}

// The name comes straight from table columns, so a null or empty one means silence. The factor
// scales the player's effect volume, and a path too long for the buffer is cut by snprintf.
void PlayNamed(const char* name, float factor = 1.0f)
{
    if (!name || !*name)
        return;
    char path[96];
    std::snprintf(path, sizeof path, "audio/effect/%s.mp3", name);
    zvCom::playAudio(path, false, factor * PlayerDataBase::GetEffectVolume());
}

void ReportText(int textId)
{
    if (!g_pBattleFeildScene)
        return;
    if (const Table_Chat* row = ChatTableManager::GetInstance()->GetDataById(textId))
        g_pBattleFeildScene->ReportChat(row->m_szText.c_str(), 1);
}

// Tile 0 is an empty cell and gives null, just like a lookup that finds no row, so callers need
// only one test.
const Table_Terrain* TerrainOf(uint32_t tile)
{
    return tile ? TerrainTableManager::GetInstance()->GetDataById(int(tile)) : nullptr;
}

// Moves one cell, with y growing downwards. Any value other than the four directions leaves the
// cell as it is.
void Step(bt_direction_type d, int& x, int& y)
{
    switch (d) {
    case bt_direction_up: --y; break;
    case bt_direction_right: ++x; break;
    case bt_direction_down: ++y; break;
    case bt_direction_left: --x; break;
    default: break;
    }
}

// Where a walk along a line of a type goes after entering a cell in
// direction d; 0 ends it. Junctions (7) are walked apart.
bt_direction_type LineTurn(int type, bt_direction_type d)
{
    // Types 1 and 2 run straight; 3 to 6 are corners. Type 3 joins the left and bottom sides:
    // entered while heading right it leaves downwards, entered while heading up it leaves to the
    // left. Heading down or left into it gives none, since the line has no opening on that side.
    switch (type) {
    case 1: return (d == bt_direction_up || d == bt_direction_down) ? d : bt_direction_none;
    case 2: return (d == bt_direction_right || d == bt_direction_left) ? d : bt_direction_none;
    case 3: return d == bt_direction_right ? bt_direction_down : d == bt_direction_up ? bt_direction_left : bt_direction_none;
    case 4: return d == bt_direction_left ? bt_direction_down : d == bt_direction_up ? bt_direction_right : bt_direction_none;
    case 5: return d == bt_direction_left ? bt_direction_up : d == bt_direction_down ? bt_direction_right : bt_direction_none;
    case 6: return d == bt_direction_right ? bt_direction_up : d == bt_direction_down ? bt_direction_left : bt_direction_none;
    default: return bt_direction_none;
    }
}

} // namespace

// Any taker that is found gets SetFat, but sounds and chat are for the player's own tank alone.
// The item leaves the map in every case, even when the taker is not in view. The caller must have
// checked pBuildingRow, which is read here without a test.
void BattleFeild::PickUpItem(ZVBtObject* item, int takerId)
{
    BattleTank* taker = find_tank(takerId);
    if (taker)
        taker->SetFat();
    if (taker && taker == pControlTank.get()) {
        if (item->pBuildingRow->m_nId == kBoxBuilding) {
            // A box holds a tank id in nObjData1 or an attachment id in nObjData2. The tank wins
            // if both are set, and a box with neither makes no sound or report.
            if (item->nObjData1 >= 1) {
                if (const Table_TankData* row = TankDataTableManager::GetInstance()->GetDataById(item->nObjData1))
                    PlayNamed(row->m_szPickSound);
                ReportText(kBoxTankText);
            } else if (item->nObjData2 >= 1) {
                if (const Table_TankAttachment* row =
                        TankAttachmentTableManager::GetInstance()->GetDataById(item->nObjData2))
                    PlayNamed(row->m_szSound);
                ReportText(kBoxAttachmentText);
            }
        } else {
            // An item's column 15 names its pick-up sound.
            PlayNamed(item->pBuildingRow->m_szAnim);
        }
    }
    // Erasing the list entry may drop the last reference, so this one holds the item until both
    // node calls below are done.
    RefPtr<ZVBtObject> keep(item);
    std::erase_if(latticeMap.vecItems, [item](const RefPtr<ZVBtObject>& b) { return b.get() == item; });
    item->RemoveSignNode();
    item->removeFromParent();
}

// Plays the fall and updates what depended on the building, but leaves removing it to
// DoBuildingDestroy. A base takes its own branch and returns early, so the trigger and power line
// steps are for other buildings.
void BattleFeild::BuildingFallEffects(ZVBtObject* building)
{
    const int x = building->nCellX, y = building->nCellY;
    const int w = building->GetGridWidth(), h = building->GetGridHeight();
    const int id = building->pBuildingRow->m_nId;
    if (IsBase(id)) {
        Node* parent = building->getParent();
        for (int i = 0; i < kFallRounds; ++i) {
            // The origin may lie one cell outside the base on each side: with x = 10 and w = 3,
            // RandIn picks from 9 to 13. The random factor is multiplied by the round, so the
            // timing value is 0 in round 0 and between 2.85 and 6.65 in round 19.
            const Vec2 a = latticeMap.FootprintCentre(RandIn(x - 1, x + w), RandIn(y - 1, y + h), w, h);
            AddExplode(parent, 2, a, 0.1f, float(i) * (0.15f + RandTo(0.2f)), 2.0f, false);
            const Vec2 b = latticeMap.FootprintCentre(RandIn(x - 1, x + w), RandIn(y - 1, y + h), w, h);
            // Heard from the base, not from cell (0, 0).
            if (zvExplode* e = AddExplode(parent, 9, b, 0.1f, float(i) * (0.15f + RandTo(0.2f)), 2.0f, true))
                e->SetGrid(Vec2{float(x), float(y)});
        }
        // The view jumps to the player's own falling base, unless a camera path is already in
        // control.
        if (building->nTeam == nMyTeam && !pCameraPath)
            setCameraGridPos(x, y);
        set_quake(15, 5, 0, 0.1f);
        PlayNamed("expld3");
        return;
    }
    if (building->pBuildingRow->m_nKind == BattleLatticeMap::kTriggerBuildingKind)
        latticeMap.RemoveAllTankTrrigleBtObject(building);
    else if (IsPowerSource(id))
        DestroyPowerLine(building);
    PlayerDataBase* db = PlayerDataBase::CreateSingleInstance();
    // Effects fade with the distance from the camera cell. At d = 8 the factor is 24 / 32 = 0.75.
    // The quake reaches up to d = 31, but the sound ends at d = 25 (7 / 32 = 0.22), as d = 26
    // gives 0.19 and fails the 0.2 test.
    const int d = zv_get_distance_from2point(db->nCameraCellX, db->nCameraCellY, x, y);
    if (d < 32) {
        set_quake(2, 2, 0, 0.1f);
        const float factor = float(32 - d) / 32;
        if (factor > 0.2f)
            PlayNamed("expld5", factor);
    }
    AddExplode(latticeMap.pTiledMap.get(), 2, latticeMap.FootprintCentre(x, y, w, h), 0.1f, 0, 2.0f, false);
}

// Handles both items and buildings. For an item nBuildingId carries the id of the tank that took
// it, so it goes to PickUpItem and no fall is played.
void BattleFeild::DoBuildingDestroy(ZVBuildingDestroyPk& rec)
{
    ZVBtObject* building = latticeMap.find_bt_object(rec.nClientObjId);
    if (!building || !building->pBuildingRow || rec.nMapId != latticeMap.GetMapId())
        return;
    if (building->pBuildingRow->m_nKind == BattleLatticeMap::kItemBuildingKind) {
        PickUpItem(building, rec.nBuildingId);
        return;
    }
    // Keeps the building alive after it is erased from vecBuildings, since its row and node are
    // still used further down.
    RefPtr<ZVBtObject> keep(building);
    // The flag is one byte; the rest of its word is padding.
    if (uint8_t(rec.nFreed) == 0)
        BuildingFallEffects(building);
    // The list is already without the building when the base menu is refreshed below.
    std::erase_if(latticeMap.vecBuildings, [building](const RefPtr<ZVBtObject>& b) { return b.get() == building; });
    if (IsBase(building->pBuildingRow->m_nId) && pBaseManager)
        pBaseManager->updateBaseUpgradeMune();
    building->RemoveSignNode();
    building->removeFromParent();
}

// The object is found by its client id and then given the record's building id and new team. Only
// a building of kind 0 also gets full life, a fresh life bar and the explosion; for the others the
// change of owner is silent.
void BattleFeild::DoBuildingOccupy(ZVBuildingOccupyPk& rec)
{
    if (rec.nMapId != latticeMap.GetMapId())
        return;
    ZVBtObject* building = latticeMap.find_bt_object(rec.nClientObjId);
    if (!building)
        return;
    building->SetId(rec.nBuildingId);
    building->SetTeam(rec.nTeam);
    const Table_Building* row = building->pBuildingRow;
    if (!row || row->m_nKind != 0)
        return;
    building->set_life_state(row->m_nMaxHp);
    building->SetHud(row->m_nMaxHp);
    AddExplode(building->getParent(), 2,
               latticeMap.FootprintCentre(building->nCellX, building->nCellY, row->m_nWidth, row->m_nHeight), 0.1f, 0,
               2.0f, false);
    PlayNamed("expld5", 0.6f);
}

// Stores the target cell in nObjData1 and nObjData2, where BuildingStep reads it before each step.
// A new record during a walk therefore just changes the target, and the building goes on from the
// cell it was already entering.
void BattleFeild::DoBuildingMove(ZVBuildingMovePk& rec)
{
    if (rec.nMapId != latticeMap.GetMapId())
        return;
    ZVBtObject* building = latticeMap.find_bt_object(rec.nClientObjId);
    if (!building)
        return;
    building->nObjData1 = rec.x;
    building->nObjData2 = rec.y;
    building->bMoving = int8_t(rec.nMoving);
    if (rec.nSunk) {
        building->nCellX = rec.x;
        building->nCellY = rec.y;
        // A sunk building is placed at once. The walk must be stopped first, or its move would
        // pull the node away again and its callback would start another step.
        building->stopActionByTag(kBuildingMoveTag);
        building->setPosition(
            latticeMap.FootprintCentre(rec.x, rec.y, building->GetGridWidth(), building->GetGridHeight()));
        return;
    }
    BuildingStep(building);
}

// Closes the chain: each finished step asks for the next one, until BuildingStep returns false and
// schedules nothing more.
void BattleFeild::moveBtObjectEnd(Node*, ZVBtObject* building)
{
    if (building)
        BuildingStep(building);
}

// Tries to move the building one cell towards its target and returns true if it did. The checks
// come before any change, so a refused step leaves the cell and the running action untouched.
// After a refusal no callback is pending, and it takes a new record to set the building moving
// again.
bool BattleFeild::BuildingStep(ZVBtObject* b)
{
    const int w = b->GetGridWidth(), h = b->GetGridHeight();
    if (w <= 0 || h <= 0 || !latticeMap.pGroundLayer || !latticeMap.pUpperLayer)
        return false;
    // One entry for each cell along the longer side. The loop below is bounded by this size as
    // well as by the returned count.
    std::vector<ZVPoint> cells(size_t(std::max(w, h)));
    int count = 0;
    const bt_direction_type d =
        RetMoveCollisionPoints(ZVPoint{b->nCellX, b->nCellY}, ZVPoint{w, h}, ZVPoint{b->nObjData1, b->nObjData2},
                               cells.data(), count);
    // A result outside the four directions means there is no step to take, which ends the walk.
    // The test relies on up and left being the lowest and highest of the four values.
    if (d < bt_direction_up || d > bt_direction_left)
        return false;
    const bool floating = b->pBuildingRow && b->pBuildingRow->m_nKind == kFloatingKind;
    TileLayer* ground = latticeMap.pGroundLayer.get();
    TileLayer* upper = latticeMap.pUpperLayer.get();
    for (int i = 0; i < count && i < int(cells.size()); ++i) {
        const ZVPoint c = cells[size_t(i)];
        // One cell off the map, or blocked on either layer for this direction, stops the whole
        // footprint.
        if (latticeMap.check_obj_grd_lim(c.x, c.y) ||
            zv_grd_is_block_move(int(ground->getGid(c.x, c.y)), d, floating) ||
            zv_grd_is_block_move(int(upper->getGid(c.x, c.y)), d, floating))
            return false;
    }
    // This looks at the cells the building covers now, not those ahead, so a floating building
    // halts after it has come to rest on such a tile.
    if (floating)
        for (int cy = b->nCellY; cy < b->nCellY + h; ++cy)
            for (int cx = b->nCellX; cx < b->nCellX + w; ++cx) {
                const uint32_t g = ground->getGid(cx, cy);
                if (g >= kFloatStopFirst && g <= kFloatStopLast && !zv_grd_is_water(int(upper->getGid(cx, cy))))
                    return false;
            }
    // The cell changes at the start of the step while the picture follows over
    // kBuildingStepSeconds, so code that reads nCellX during a walk gets the cell being entered.
    int x = b->nCellX, y = b->nCellY;
    Step(d, x, y);
    b->nCellX = x;
    b->nCellY = y;
    b->stopActionByTag(kBuildingMoveTag);
    if (TimedAction* walk = SequenceAction::create(
            {MoveAction::to(kBuildingStepSeconds, latticeMap.FootprintCentre(x, y, w, h)),
             CallbackAction::create([this, b] { moveBtObjectEnd(b, b); })})) {
        // Without the tag, neither a sunk record nor the next step could stop this walk.
        walk->setTag(kBuildingMoveTag);
        b->runAction(walk);
    }
    return true;
}

// Looks for line ends touching the four sides of the footprint and cuts each line from there;
// diagonal corner cells are not tried. For a 2 by 3 building at (10, 10) that is row 9 and row 13
// for x 10 to 11, and columns 9 and 12 for y 10 to 12.
void BattleFeild::DestroyPowerLine(ZVBtObject* building)
{
    if (!building || !building->pBuildingRow || !latticeMap.pGroundLayer)
        return;
    const int x = building->nCellX, y = building->nCellY;
    const int w = building->GetGridWidth(), h = building->GetGridHeight();
    struct Side {
        int types[4];
        bt_direction_type away;
    };
    // The tile is read as earlier walks left it, so a cell they cleared to 0 has no row and starts
    // nothing. Every start gets fresh visit marks.
    auto start = [this](int cx, int cy, const Side& side) {
        if (latticeMap.check_obj_grd_lim(cx, cy))
            return;
        const Table_Terrain* row = TerrainOf(latticeMap.pGroundLayer->getGid(cx, cy));
        if (!row || std::find(std::begin(side.types), std::end(side.types), int(row->m_nPowerLine)) ==
                        std::end(side.types))
            return;
        std::vector<uint8_t> visit(kPowerVisitBytes, 0);
        CastPowerLine(cx, cy, side.away, obj_castline_off, visit.data());
    };
    // Each list holds the line types open towards the building from that side. Above it these are
    // 1, 3, 4 and 7, which have an opening at the bottom; type 2 runs past without touching it.
    const Side up{{1, 3, 4, 7}, bt_direction_up}, right{{2, 3, 6, 7}, bt_direction_right},
        down{{1, 5, 6, 7}, bt_direction_down}, left{{2, 4, 5, 7}, bt_direction_left};
    for (int j = 0; j < w; ++j)
        start(x + j, y - 1, up);
    for (int j = 0; j < h; ++j)
        start(x + w, y + j, right);
    for (int j = 0; j < w; ++j)
        start(x + j, y + h, down);
    for (int j = 0; j < h; ++j)
        start(x - 1, y + j, left);
}

void BattleFeild::CastPowerLine(int x, int y, bt_direction_type d, obj_castline_event event, uint8_t* visit)
{
    // A ring of metal line tiles without a junction never changes, so a walk
    // round it would never end: a run between junctions passes each cell
    // once. Loops through a junction end there, by the visit marks.
    const int cells = latticeMap.nWidth * latticeMap.nHeight;
    // A plain run is followed in the loop, and only a junction recurses, once for each branch. The
    // recursion depth thus grows with the junctions on the path and not with the length of the
    // line.
    std::function<void(int, int, bt_direction_type)> walk = [&](int cx, int cy, bt_direction_type dir) {
        std::vector<uint8_t> passed(size_t(std::max(cells, 0)), 0);
        while (true) {
            // The bounds test must come first, because the cell is used as an index into passed
            // right after it.
            if (latticeMap.check_obj_grd_lim(cx, cy) || !latticeMap.pGroundLayer)
                return;
            uint8_t& here = passed[size_t(cy * latticeMap.nWidth + cx)];
            if (here)
                return;
            here = 1;
            const uint32_t tile = latticeMap.pGroundLayer->getGid(cx, cy);
            // The row is fetched before the tile is replaced, so the type used for turning below
            // is still that of the old tile.
            const Table_Terrain* row = TerrainOf(tile);
            if (!row || row->m_nPowerLine == 0)
                return;
            const int type = row->m_nPowerLine;
            // Three outcomes: a tile with m_nSeparateMove becomes kPowerOffTile, another one that
            // is not metal is cleared, and the remaining metal tiles stay. An explosion is added
            // in all three cases.
            if (event == obj_castline_off) {
                if (row->m_nSeparateMove)
                    latticeMap.SetGroundTile(cx, cy, kPowerOffTile);
                else if (!row->m_nMetal)
                    latticeMap.SetGroundTile(cx, cy, 0);
                const Vec2 at = CellPosition(cx, cy) + Vec2{BattleLatticeMap::grd_with / 2, 0};
                if (RandIn(1, 2) == 1)
                    AddExplode(latticeMap.pTiledMap.get(), 9, at, 0.1f, 0, 0.8f, false);
                else
                    AddExplode(latticeMap.pTiledMap.get(), 8, at, 0.1f, 0, 0.4f, false);
            }
            if (type == 7) {
                const int index = cy * latticeMap.nWidth + cx;
                // The marks are indexed by cell number, so without a buffer, or with a cell beyond
                // kPowerVisitBytes, the walk ends at the junction instead of branching.
                if (!visit || index < 0 || index >= kPowerVisitBytes)
                    return;
                const bt_direction_type from = zv_get_opposite_direct(dir);
                for (bt_direction_type next :
                     {bt_direction_up, bt_direction_right, bt_direction_down, bt_direction_left}) {
                    // The way back is skipped. A walk that enters heading up tries up, right and
                    // left, but not down.
                    if (next == from)
                        continue;
                    // A mark that is already set means a branch has come back to a junction still
                    // being worked on. The walk ends here, and the outer call goes on with its
                    // next branch.
                    if (visit[index]) {
                        visit[index] = 0;
                        return;
                    }
                    const uint8_t before = visit[index];
                    visit[index] = 1;
                    int nx = cx, ny = cy;
                    Step(next, nx, ny);
                    walk(nx, ny, next);
                    // Each branch starts with the mark as it was before the previous one, so the
                    // test above does not stop the remaining branches.
                    visit[index] = before;
                }
                return;
            }
            dir = LineTurn(type, dir);
            if (dir == bt_direction_none)
                return;
            Step(dir, cx, cy);
        }
    };
    walk(x, y, d);
}
