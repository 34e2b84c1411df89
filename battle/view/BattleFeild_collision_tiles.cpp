/*
 * Applies wall and water events to the map's two tile layers while sprites and fades show the
 * change over time. Pushed, sliding and growing walls write their final gids at once but keep
 * those tiles hidden; a moving or stretching sprite remembers its cells and gid, and an end
 * callback shows the tiles when the motion is over. A removed wall clears its tiles first and then
 * only its picture shrinks. The water gate visits the cells of its ranges and picks the change
 * from the pair of ground and upper gids, with fading water replaced only after its fade.
 */
#include "battle/view/BattleFeild.h"

#include "battle/view/TileGridSprite.h"
#include "data/MapInfoTableManager.h"
#include "data/zv_ground_rules.h"
#include "engine/core/ActionKinds.h"
#include "engine/core/ComposedActions.h"
#include "engine/core/InstantActions.h"
#include "engine/render/TileMap.h"
#include "foundation/zv_geometry.h"
#include "player/PlayerDataBase.h"
#include "sim/world/ZVCollisionEventPk.h"
#include "sprites/building/ZVBtObject.h"
#include "ui/zvCom.h"

#include <algorithm>
#include <cstdlib>

using namespace zvengine;

// Collision events that lift tiles off their layers (pushed, sliding and
// growing or shrinking walls) and the water gates.

namespace {

constexpr uint32_t kFootprintTile = 183;
// What a ground cell becomes when its water is taken out, by a draining gate or by the removal of
// a wall.
constexpr uint32_t kDrainedGround = 150;
constexpr float kWallSecondsPerCell = 0.15f;
constexpr float kSlideSeconds = 0.5f;
constexpr float kWaterFadeSeconds = 0.75f;
// Size of the array that receives a gate's ranges; the loop over them stops at this count.
constexpr int kMaxRanges = 20;

// Rows count downwards, so up lowers y. Any other direction leaves the cell where it is;
// CollisionWallLine refuses such values before it steps.
void StepBy(bt_direction_type d, int& x, int& y)
{
    switch (d) {
    case bt_direction_up: --y; break;
    case bt_direction_right: ++x; break;
    case bt_direction_down: ++y; break;
    case bt_direction_left: --x; break;
    default: break;
    }
}

// The cells a wall line covers: from the start (left out) n cells in d.
int LineCells(bt_direction_type d, int sx, int sy, int ex, int ey)
{
    // Only the axis of d counts: up from (3, 9) to (3, 5) gives 4, and a difference in x would be
    // ignored.
    return (d == bt_direction_up || d == bt_direction_down) ? std::abs(ey - sy) : std::abs(ex - sx);
}

void SetShown(TileLayer* layer, int x, int y, bool shown)
{
    if (Sprite* s = layer ? layer->getTile(x, y) : nullptr)
        s->setVisible(shown);
}

// Picks the ground a gate can flood. Where this is false, flooding skips the cell and draining
// looks for water in the ground tile itself.
bool FloodsUnder(uint32_t ground)
{
    return ground == kFootprintTile || zv_grd_is_separate(int(ground));
}

} // namespace

// Shared end step of pushed and sliding tiles. A pushed sprite is a child of the upper layer and
// is removed here; a sliding one hangs on the ground layer and is removed by the next action of
// its own sequence.
void BattleFeild::moveBarrierEnd(Node*, TileGridSprite* sprite)
{
    if (!sprite)
        return;
    TileLayer* upper = latticeMap.pUpperLayer.get();
    SetShown(upper, int(sprite->ptCell.x), int(sprite->ptCell.y), true);
    if (upper && sprite->getParent() == upper)
        sprite->removeFromParent();
}

// Walks the cells CollisionWallLine wrote, from the start, end and direction stored on the sprite.
// A gid of 0 marks a removed wall, which has no tiles to reveal.
void BattleFeild::createBarrierEnd(Node*, TileGridSprite* sprite)
{
    if (!sprite || !sprite->pLatticeMap || sprite->nTileGid == 0)
        return;
    const bt_direction_type d = bt_direction_type(sprite->nDirection);
    int x = int(sprite->ptCell.x), y = int(sprite->ptCell.y);
    const int n = LineCells(d, x, y, int(sprite->fEndX), int(sprite->fEndY));
    for (int i = 0; i < n; ++i) {
        StepBy(d, x, y);
        SetShown(sprite->pLatticeMap->pUpperLayer.get(), x, y, true);
    }
}

// Values 0 to 3 are the source and target cells, value 4 the travel time in milliseconds, so 250
// moves for 0.25 seconds.
void BattleFeild::CollisionPushTile(const ZVCollisionEventPk& rec)
{
    const int x = rec.nValue[0], y = rec.nValue[1], tx = rec.nValue[2], ty = rec.nValue[3];
    TileLayer* upper = latticeMap.pUpperLayer.get();
    if (!upper || latticeMap.check_obj_grd_lim(x, y) || latticeMap.check_obj_grd_lim(tx, ty))
        return;
    Sprite* t = upper->getTile(x, y);
    if (!t)
        return;
    const uint32_t gid = upper->getGid(x, y);
    // The tile's own offset from the standard position of its cell. Added to the target position,
    // it keeps the picture from jumping when the real tile takes over.
    const Vec2 lift = t->getPosition() - upper->getPositionAt(x, y);
    TileGridSprite* moving = TileGridSprite::create();
    if (moving) {
        moving->pLatticeMap = &latticeMap;
        moving->nTileGid = int32_t(gid);
        moving->ptCell.x = float(tx);
        moving->ptCell.y = float(ty);
        moving->setFrame(t->getFrame());
        moving->setAnchorPoint(t->getAnchorPoint());
        moving->setPosition(t->getPosition());
        upper->addChild(moving);
        moving->runAction(SequenceAction::create(
            {MoveAction::to(float(rec.nValue[4]) / 1000, upper->getPositionAt(tx, ty) + lift),
             CallbackAction::create([this, moving] { moveBarrierEnd(moving, moving); })}));
    }
    // Done after the sprite has copied frame, anchor and position, since clearing the cell may
    // take the tile sprite away.
    upper->setGid(x, y, 0);
    upper->setGid(tx, ty, gid);
    SetShown(upper, tx, ty, false);
}

void BattleFeild::CollisionSlideTile(const ZVCollisionEventPk& rec)
{
    const int x = rec.nValue[0], y = rec.nValue[1], tx = rec.nValue[2], ty = rec.nValue[3];
    const uint32_t tile = uint32_t(rec.nValue[4]);
    TileLayer* upper = latticeMap.pUpperLayer.get();
    TileLayer* ground = latticeMap.pGroundLayer.get();
    if (!upper || latticeMap.check_obj_grd_lim(tx, ty))
        return;
    // Written before the source is examined: with no ground tile to start from, the tile still
    // appears, at once and without a slide.
    upper->setGid(tx, ty, tile);
    Sprite* from = ground && !latticeMap.check_obj_grd_lim(x, y) ? ground->getTile(x, y) : nullptr;
    Sprite* to = upper->getTile(tx, ty);
    if (!from || !to)
        return;
    TileGridSprite* moving = TileGridSprite::create();
    if (!moving)
        return;
    moving->pLatticeMap = &latticeMap;
    moving->nTileGid = int32_t(tile);
    moving->ptCell.x = float(tx);
    moving->ptCell.y = float(ty);
    moving->setFrame(to->getFrame());
    moving->setAnchorPoint(to->getAnchorPoint());
    moving->setPosition(from->getPosition());
    ground->addChild(moving);
    moving->runAction(SequenceAction::create({MoveAction::to(kSlideSeconds, to->getPosition()),
                                              CallbackAction::create([this, moving] { moveBarrierEnd(moving, moving); }),
                                              RemoveSelfAction::create()}));
    // Hidden only when a sprite exists that will reveal it; the early returns above leave the tile
    // visible.
    to->setVisible(false);
}

// A nonzero value 4 grows a wall of that gid, 0 removes one. The checks come before the first
// write.
void BattleFeild::CollisionWallLine(const ZVCollisionEventPk& rec)
{
    const int sx = rec.nValue[0], sy = rec.nValue[1], ex = rec.nValue[2], ey = rec.nValue[3];
    const uint32_t tile = uint32_t(rec.nValue[4]);
    TileLayer* upper = latticeMap.pUpperLayer.get();
    TileLayer* ground = latticeMap.pGroundLayer.get();
    if (!upper || !ground || !latticeMap.pTiledMap)
        return;
    const bt_direction_type d = zv_get_direct_by_vector(ex - sx, ey - sy);
    if (d < bt_direction_up || d > bt_direction_left)
        return;
    // Every cell the line writes lies on the map, so the line is never
    // longer than the map.
    const int n = LineCells(d, sx, sy, ex, ey);
    if (n < 1 || n > std::max(latticeMap.nWidth, latticeMap.nHeight) || latticeMap.check_obj_grd_lim(sx, sy))
        return;
    {
        // A dry run over the line, so that an event leading off the map changes no cell instead of
        // some of them.
        int x = sx, y = sy;
        for (int i = 0; i < n; ++i) {
            StepBy(d, x, y);
            if (latticeMap.check_obj_grd_lim(x, y))
                return;
        }
    }
    // The offset leads to the edge of the start cell where the wall begins, and the anchor lies on
    // that same edge of the picture, so scaling moves only the far end.
    struct Look {
        Vec2 offset;
        float rx, ry;
        Vec2 anchor;
        bool scalesY;
    };
    // Order up, right, down, left, indexed by d - 1. For right, offset {24, 12} and anchor {0,
    // 0.5} pin the picture's left edge to the right side of the start cell.
    static constexpr Look kLooks[4] = {{{12, 24}, 24, 192, {0.5f, 0}, true},
                                       {{24, 12}, 48, 192, {0, 0.5f}, false},
                                       {{12, 0}, 24, 192, {0.5f, 1}, true},
                                       {{0, 12}, 48, 192, {1, 0.5f}, false}};
    const Look& look = kLooks[d - 1];
    TileGridSprite* wall = TileGridSprite::create();
    if (!wall || !wall->initPicture("map/brick.png", Rect{{look.rx, look.ry}, {24, 24}}))
        return;
    wall->pLatticeMap = &latticeMap;
    wall->nDirection = int32_t(d);
    wall->nTileGid = int32_t(tile);
    wall->ptCell.x = float(sx);
    wall->ptCell.y = float(sy);
    wall->fEndX = float(ex);
    wall->fEndY = float(ey);
    const Sprite* startTile = ground->getTile(sx, sy);
    const Vec2 base = startTile ? startTile->getPosition() : ground->getPositionAt(sx, sy);
    wall->setAnchorPoint(look.anchor);
    wall->setPosition(base + look.offset);
    latticeMap.pTiledMap->addChild(wall, 3);

    const uint32_t water = BattleLatticeMap::WaterFrame(stc_map_anim_idx);
    // The picture is one cell of 24 by 24, so scale n covers n cells. Four cells grow from nearly
    // 0 to 4 in 4 * 0.15 = 0.6 seconds.
    const float from = tile ? 0.0001f : float(n);
    const float to = tile ? float(n) : 0.0f;
    int x = sx, y = sy;
    for (int i = 0; i < n; ++i) {
        StepBy(d, x, y);
        if (tile) {
            // Water on the upper layer would be overwritten by the wall, so over separate ground
            // it moves down to the ground layer. Removal goes the other way: water found in the
            // ground layer moves back up and leaves kDrainedGround.
            if (zv_grd_is_water(int(upper->getGid(x, y))) && zv_grd_is_separate(int(ground->getGid(x, y))) && water)
                ground->setGid(x, y, water);
            upper->setGid(x, y, tile);
            SetShown(upper, x, y, false);
        } else if (zv_grd_is_water(int(ground->getGid(x, y)))) {
            ground->setGid(x, y, kDrainedGround);
            if (water)
                upper->setGid(x, y, water);
        } else {
            upper->setGid(x, y, 0);
        }
    }
    if (look.scalesY)
        wall->setScaleY(from);
    else
        wall->setScaleX(from);
    // The callback reads the wall's fields, so it has to run before the sprite removes itself.
    wall->runAction(SequenceAction::create(
        {look.scalesY ? ScaleAction::to(float(n) * kWallSecondsPerCell, 1, to)
                      : ScaleAction::to(float(n) * kWallSecondsPerCell, to, 1),
         CallbackAction::create([this, wall] { createBarrierEnd(wall, wall); }), RemoveSelfAction::create()}));
}

// Value 0 names the gate, which must exist and gives the sound its position; value 1 selects the
// ranges whose cells change.
void BattleFeild::CollisionWaterGate(const ZVCollisionEventPk& rec, bool flood)
{
    ZVBtObject* gate = latticeMap.find_bt_object(rec.nValue[0]);
    TileLayer* upper = latticeMap.pUpperLayer.get();
    TileLayer* ground = latticeMap.pGroundLayer.get();
    if (!gate || !latticeMap.pMapRow || !upper || !ground)
        return;
    PlRangeList* ranges[kMaxRanges] = {};
    const int count = std::min(latticeMap.pMapRow->GetRangesById(rec.nValue[1], ranges), kMaxRanges);
    const uint32_t water = BattleLatticeMap::WaterFrame(stc_map_anim_idx);
    for (int r = 0; r < count; ++r) {
        const PlRangeList* range = ranges[r];
        if (!range)
            continue;
        for (int y = range->y; y < range->y + range->height; ++y)
            for (int x = range->x; x < range->x + range->width; ++x) {
                if (latticeMap.check_obj_grd_lim(x, y))
                    continue;
                const uint32_t g = ground->getGid(x, y);
                const uint32_t u = upper->getGid(x, y);
                if (!flood) {
                    if (FloodsUnder(g) && zv_grd_is_water(int(u))) {
                        if (Sprite* s = upper->getTile(x, y)) {
                            s->setOpacity(255);
                            s->runAction(FadeAction::to(kWaterFadeSeconds, 0));
                        }
                        // The tile changes on the view node, not on the fading
                        // tile sprite, which the change may take away.
                        const uint32_t after = u == 163 ? 76 : u == 164 ? 77 : 0;
                        // Gids 163 and 164 turn into 76 and 77, which flooding turns back; other
                        // water leaves the cell empty. Layer and tile are fetched again because
                        // either may have changed during the delay.
                        runAction(SequenceAction::create(
                            {DelayAction::create(kWaterFadeSeconds), CallbackAction::create([this, x, y, after] {
                                 TileLayer* layer = latticeMap.pUpperLayer.get();
                                 if (!layer)
                                     return;
                                 // Undoes the fade, in case the layer goes on using this sprite
                                 // for the new gid.
                                 if (Sprite* s = layer->getTile(x, y))
                                     s->setOpacity(255);
                                 layer->setGid(x, y, after);
                             })}));
                    } else if (!FloodsUnder(g) && zv_grd_is_water(int(g))) {
                        ground->setGid(x, y, kDrainedGround);
                    }
                    continue;
                }
                if (!FloodsUnder(g))
                    continue;
                // An empty upper cell gets water that fades in from 0. Gids 82 and 83 stay, and
                // the water goes beneath them into the ground layer.
                if (u == 0) {
                    if (!water)
                        continue;
                    upper->setGid(x, y, water);
                    if (Sprite* s = upper->getTile(x, y)) {
                        s->setOpacity(0);
                        s->runAction(FadeAction::to(kWaterFadeSeconds, 255));
                    }
                } else if (u == 82 || u == 83) {
                    if (water)
                        ground->setGid(x, y, water);
                } else if (u == 76) {
                    upper->setGid(x, y, 163);
                } else if (u == 77) {
                    upper->setGid(x, y, 164);
                }
            }
    }
    // One sound per event, however many cells changed, and none at a factor of 0.2 or less.
    const float factor = GetVlomeByDstn(gate->nCellX, gate->nCellY);
    if (factor > 0.2f)
        zvCom::playAudio("audio/effect/waterwork.mp3", false, factor * PlayerDataBase::GetEffectVolume());
}
