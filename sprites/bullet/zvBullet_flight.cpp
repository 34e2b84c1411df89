/*
 * Flies the bullet view cell by cell and plays its impact. move_bullet tests the cell the view
 * stands on, writes the next cell into nGridX and nGridY and starts a timed move. When that move
 * ends, move_bulletEnd tries another step, then one queued leg, and otherwise removes the view.
 * The wall and tank tests take their cells from nGridX, nGridY and nDirect, so these must be
 * current before a step is tried. col_event then picks explosion, crater, shake and sound by
 * weapon kind.
 */
#include "sprites/bullet/zvBullet.h"

#include "data/BuildingTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/WeaponTableManager.h"
#include "data/zv_ground_rules.h"
#include "engine/core/ActionKinds.h"
#include "engine/core/ComposedActions.h"
#include "engine/core/InstantActions.h"
#include "engine/render/Animation.h"
#include "foundation/zv_random.h"
#include "player/PlayerDataBase.h"
#include "sprites/ZVLatticeLink.h"
#include "sprites/ZVSpriteLinks.h"
#include "sprites/building/ZVBtObject.h"
#include "sprites/bullet/ZVBulletFieldLink.h"
#include "sprites/bullet/zvExplode.h"
#include "sprites/tank/BattleTank.h"
#include "ui/zvBattleEffects.h"
#include "ui/zvCom.h"

#include <algorithm>
#include <cstdio>

// The bullet view's own flight: one engine move per cell, the local tests
// against the map as this client sees it, and the impact's look. None of it
// decides anything; the host's records do.

using namespace zvengine;

namespace {

constexpr uint32_t kBuildingGround = 183;
constexpr int kCopterKind = 8;
constexpr int kOwnSideClass = 5;
constexpr float kHeard = 0.2f;
constexpr int kFlameFrames = 9, kChiliFrames = 4;

bool Straight(bt_direction_type d)
{
    // Relies on the four straight directions lying next to each other in the enum, with up first
    // and left last.
    return d >= bt_direction_up && d <= bt_direction_left;
}

bool Vertical(bt_direction_type d)
{
    return d == bt_direction_up || d == bt_direction_down;
}

// The volume must exceed the limit, not just reach it. A caller can pass a lower limit to let
// fainter sounds through.
void PlayEffect(const char* name, float volume, float above = kHeard)
{
    if (volume <= above)
        return;
    char path[96];
    std::snprintf(path, sizeof path, "audio/effect/%s%s", name, ".mp3");
    zvCom::playAudio(path, false, volume * PlayerDataBase::GetEffectVolume());
}

} // namespace

bool zvBullet::move_bullet(int x, int y, bt_direction_type d)
{
    ZVBulletFieldLink* field = ZVGetBulletField();
    Node* map = pLatticeMap ? pLatticeMap->GetTileMapNode() : nullptr;
    if (!field || !map || !pLatticeMap->HasBattleView() || !pWeapon)
        return false;
    const int step = pWeapon->m_nMoveKind;
    // The edge of the map is tested first, so the other tests start from a cell on the map.
    // Bullets that don't move skip the wall test, and only tank mode 0 looks for tanks.
    if (field->IsBulletCellOff(x, y) || (step != 0 && col_barrier(x, y, nDirect)) ||
        (pWeapon->m_nTankMode == 0 && col_tanks(pLatticeMap))) {
        // Set before the impact because kinds 31 to 34 show an explosion only after a hit.
        bHitEnd = 1;
        col_event(d, x, y, false);
        return false;
    }
    // The count includes the cell the bullet stands on: with 3 left it takes two steps, 3 to 2 and
    // 2 to 1, and is then spent.
    if (nMoveLeft < 2) {
        col_event(d, x, y, true);
        return false;
    }
    int vx = 0, vy = 0;
    zv_get_bullet_movevec(d, vx, vy, step, bOblique != 0);
    SetDirectType(d);
    // The grid moves to the new cell at once while the picture is still on its way. When the step
    // ends the two agree again, and the next tests read the cell just reached.
    nGridX = x + vx;
    nGridY = y + vy;
    --nMoveLeft;
    Vec2 target = BulletPoint(nGridX, nGridY, d, true);
    const float t = float(pWeapon->m_nStepTime) / 1000;
    const int type = pWeapon->m_nKind;
    TimedAction* action = nullptr;
    if (step == 0) {
        // A bullet with move kind 0 stays in place but still uses up one step time per count, so
        // its life lasts as long as a flight would.
        action = DelayAction::create(t);
    } else if (type == 3) {
        // Kind 3 is drawn about 17 points further ahead. The extra doesn't add up over the flight,
        // since each target is worked out afresh from its cell.
        switch (d) {
        case bt_direction_up: target.y += 17; break;
        case bt_direction_right: target.x += 17.5f; break;
        case bt_direction_down: target.y -= 17; break;
        case bt_direction_left: target.x -= 17.5f; break;
        default: break;
        }
        action = MoveAction::to(t, target);
    } else if (type == 67) {
        return false;
    } else {
        action = MoveAction::to(t, target);
        if (type == 2) {
            Sprite* flame = create_flame(d, nGridX, nGridY, 0);
            // The flame needs the same half-cell shift that BulletPoint gives one-wide bullets, or
            // it would run beside the path.
            if (flame && !bOblique && pWeapon->m_nBulletSize[0] == 1 && pWeapon->m_nBulletSize[1] == 0) {
                const Size cell = ZVGetBattleCellSize();
                Vec2 p = flame->getPosition();
                if (Vertical(d))
                    p.x -= cell.width / 2;
                else if (Straight(d))
                    p.y += cell.height / 2;
                flame->setPosition(p);
            }
        }
    }
    runAction(SequenceAction::create({action, CallbackAction::create([this] { move_bulletEnd(); })}));
    return true;
}

void zvBullet::move_bulletEnd()
{
    // Kept through the call: the view may leave its parent here.
    RefPtr<zvBullet> keep(this);
    if (move_bullet(nGridX, nGridY, nDirect))
        return;
    if (!listMoveLeg.empty()) {
        // Copied out by value, because pop_front destroys the element.
        const auto [d, cells] = listMoveLeg.front();
        listMoveLeg.pop_front();
        // A leg's count also includes the present cell. It starts where the last leg stopped,
        // whether that one hit something or ran out, so an impact can also play at a turn.
        nMoveLeft = cells;
        nDirect = d;
        // Only one leg is tried per call. If it can't take a step either, the view is removed
        // along with the legs still queued.
        if (move_bullet(nGridX, nGridY, d))
            return;
    }
    remove_this();
}

void zvBullet::delayMove(Node*)
{
    if (!pLatticeMap || !pLatticeMap->HasBattleView())
        return;
    // remove_this below may drop the parent's reference while this method is still running.
    RefPtr<zvBullet> keep(this);
    setVisible(true);
    PlayRowSound(ZVGetSoundDistanceFactor(nGridX, nGridY));
    if (!move_bullet(nGridX, nGridY, nDirect))
        remove_this();
}

void zvBullet::GetBulletCollisionRange(ZVPoint* points, int& count) const
{
    count = 0;
    if (!pWeapon)
        return;
    const int w = pWeapon->m_nBulletSize[0];
    if (!Straight(nDirect)) {
        // Without a straight direction there is no across axis, so only the bullet's own cell
        // counts.
        points[count++] = {nGridX, nGridY};
        return;
    }
    if (w < 1)
        return;
    // Cells before the bullet's own. A width of 3 at x = 10 covers 9 to 11; an even width reaches
    // one further on the high side, so 4 covers 9 to 12.
    const int c = w / 2 - (w % 2 == 0 ? 1 : 0);
    // Callers pass arrays of kMaxRange points, so wider bullets are cut to their first eight
    // cells: 12 at x = 10 gives 5 to 12.
    const int n = std::min(w, kMaxRange);
    for (int i = 0; i < n; ++i)
        points[count++] = Vertical(nDirect) ? ZVPoint{nGridX - c + i, nGridY} : ZVPoint{nGridX, nGridY - c + i};
}

// The cell arguments go unread; the cells come from the view's own grid position.
bool zvBullet::col_barrier(int, int, bt_direction_type d) const
{
    ZVBulletFieldLink* field = ZVGetBulletField();
    if (!field || !pWeapon || !pLatticeMap)
        return false;
    ZVPoint range[kMaxRange];
    int count = 0;
    GetBulletCollisionRange(range, count);
    const bool piercing = pWeapon->m_nWallMode != 0;
    for (int r = 0; r < count; ++r) {
        const ZVPoint cell = range[r];
        // A wide bullet stops as soon as one of its cells leaves the map, even while its middle is
        // still on it.
        if (field->IsBulletCellOff(cell.x, cell.y))
            return true;
        uint32_t g = 0, u = 0;
        field->GetBulletCellTiles(cell.x, cell.y, g, u);
        // The tile alone doesn't stop a bullet here; the building views decide. Piercing bullets
        // skip this branch and follow the plain tile rule below.
        if (g == kBuildingGround && !piercing) {
            for (int b = 0; b < field->GetBulletBuildingCount(); ++b) {
                const ZVBtObject* building = field->GetBulletBuilding(b);
                if (!building || !building->pBuildingRow)
                    continue;
                // A shielded building is tested for every team, the bullet's own included. Without
                // a shield, only another team's building counts, and only if its row doesn't let
                // bullets pass.
                const bool tested =
                    building->IsHaveShield() || (!building->pBuildingRow->m_bBulletPass && building->nTeam != nTeam);
                if (!tested)
                    continue;
                for (int k = 0; k < count; ++k)
                    if (pLatticeMap->check_collision_building(range[k], *building))
                        return true;
            }
            // No building stopped the bullet, so the cell is open to it and the tile rule must not
            // have the last word.
            continue;
        }
        // Either layer is enough to block: an open ground tile under a blocking upper tile still
        // stops the bullet.
        if (zv_grd_is_block_bullet(int(g), int(d), piercing) || zv_grd_is_block_bullet(int(u), int(d), piercing))
            return true;
    }
    return false;
}

bool zvBullet::col_tanks(ZVLatticeLink*) const
{
    ZVBulletFieldLink* field = ZVGetBulletField();
    if (!field || !pWeapon)
        return false;
    ZVPoint range[kMaxRange];
    int count = 0;
    GetBulletCollisionRange(range, count);
    if (count == 0)
        return false;
    // The cells' bounds reject a tank whose footprint lies apart from them
    // before anything else of it is read: a step tests every tank of the
    // map, and nearly all lie apart. The tests that follow decide as before.
    int minX = range[0].x, maxX = range[0].x, minY = range[0].y, maxY = range[0].y;
    for (int k = 1; k < count; ++k) {
        minX = std::min(minX, range[k].x);
        maxX = std::max(maxX, range[k].x);
        minY = std::min(minY, range[k].y);
        maxY = std::max(maxY, range[k].y);
    }
    const bool ownSide = pWeapon->m_nWeaponClass == kOwnSideClass;
    int tanks = 0;
    const RefPtr<BattleTank>* list = field->GetBulletTanks(tanks);
    for (int i = 0; i < tanks; ++i) {
        BattleTank* tank = list[i].get();
        if (!tank)
            continue;
        const int x = tank->GetGridX(), y = tank->GetGridY();
        // Footprints end before their far edge: a tank at x = 4 with width 2 holds cells 4 and 5,
        // so a bullet whose lowest cell is 6 passes it.
        if (x > maxX || y > maxY || x + tank->GetGridWidth() <= minX || y + tank->GetGridHeight() <= minY)
            continue;
        // Tanks must hang under the same parent as the bullet, which leaves out those not placed
        // on this map.
        if (tank->getParent() != getParent())
            continue;
        if (tank->m_pTankData && tank->m_pTankData->m_nKind == kCopterKind)
            continue;
        if (tank->isInfantry() || tank->IsInanity())
            continue;
        const bool sameTeam = tank->GetTeamId() == nTeam;
        // Weapons of the own-side class meet only tanks of the bullet's team; the others meet only
        // tanks of different teams.
        if (ownSide ? !sameTeam : sameTeam)
            continue;
        for (int k = 0; k < count; ++k)
            if (field->IsBulletCellInTank(range[k], *tank))
                return true;
    }
    return false;
}

zvExplode* zvBullet::create_explode(int kind, int x, int y, bt_direction_type d, float frameDelay, float startDelay,
                                    float scale, bool withSound, int loops)
{
    Node* map = pLatticeMap ? pLatticeMap->GetTileMapNode() : nullptr;
    if (!map || !pWeapon)
        return nullptr;
    zvExplode* e = zvExplode::create();
    if (!e)
        return nullptr;
    const Size cell = ZVGetBattleCellSize();
    const float w = cell.width, h = cell.height;
    Vec2 p = CellPoint(x, y);
    // Picks the corner of the cell that the explosion sits on. Move kind 0 takes +w, and diagonal
    // flight uses the bullet's own corner. Straight flight depends on whether the row has a
    // minimum distance: without one, right keeps the cell's point, down takes +w and +h, and the
    // rest +w. With 24-point cells, a downward hit at cell point (48, -48) lands at (72, -24).
    if (pWeapon->m_nMoveKind == 0) {
        p.x += w;
    } else if (bOblique) {
        OffsetObliquePos(d, p);
    } else if (pWeapon->m_nMinDistMargin) {
        if (d == bt_direction_up)
            p = {p.x + w, p.y + h};
        else if (d == bt_direction_right || d == bt_direction_down)
            p.x += w;
    } else if (d == bt_direction_right) {
    } else if (d == bt_direction_down) {
        p = {p.x + w, p.y + h};
    } else {
        p.x += w;
    }
    map->addChild(e, kEffectZ);
    e->SetGrid(Vec2{float(x), float(y)});
    e->init_data(kind, p, frameDelay, startDelay, scale, withSound, loops);
    return e;
}

namespace {

Sprite* MakeFlame(Node* map, Vec2 at, int z, const char* prefix, int frames, float delay, int loops,
                  float startDelay)
{
    Sprite* flame = Sprite::create();
    if (!flame)
        return nullptr;
    flame->setPosition(at);
    map->addChild(flame, z);
    Animation* anim = zvCom::createAnimation(prefix, frames, delay, 0, loops);
    // A single frame returns before any action is set, so the start delay is ignored and the
    // picture stays until something else removes it.
    if (anim && anim->getFrameCount() == 1) {
        // One frame only: the picture stays.
        flame->setFrame(anim->getFrames()[0].get());
        return flame;
    }
    std::vector<TimedAction*> steps;
    if (startDelay > 0) {
        // Hidden at once, or the flame would show during its delay.
        flame->setVisible(false);
        steps.push_back(DelayAction::create(startDelay));
        steps.push_back(VisibilityAction::show());
    }
    if (anim)
        steps.push_back(AnimateAction::create(anim));
    // The flame leaves the map by itself, so the returned pointer is good only while the map or
    // another holder keeps the node.
    steps.push_back(RemoveSelfAction::create());
    flame->runAction(SequenceAction::create(steps));
    return flame;
}

} // namespace

Sprite* zvBullet::create_flame(bt_direction_type d, int x, int y, float startDelay)
{
    Node* map = pLatticeMap ? pLatticeMap->GetTileMapNode() : nullptr;
    if (!map || !pWeapon)
        return nullptr;
    const Size cell = ZVGetBattleCellSize();
    const float w = cell.width, h = cell.height;
    Vec2 p = CellPoint(x, y);
    if (pWeapon->m_nMoveKind == 0) {
        p.x += w;
    } else if (bOblique) {
        switch (d) {
        case bt_direction_up: p = {p.x + 1.5f * w, p.y - 0.5f * h}; break;
        case bt_direction_right: p = {p.x - 0.5f * w, p.y - 0.5f * h}; break;
        case bt_direction_down: p = {p.x - 0.5f * w, p.y + 1.5f * h}; break;
        case bt_direction_left: p = {p.x + 1.5f * w, p.y + 1.5f * h}; break;
        default: break;
        }
    } else {
        // Each offset lies one cell behind the spot BulletPoint gives for a flight step. Flying
        // up, the bullet is drawn at +h/2 and the flame at -h/2. A flame made for the next cell
        // therefore burns where the bullet is now. Direction none keeps the cell's point.
        switch (d) {
        case bt_direction_up: p = {p.x + w, p.y - 0.5f * h}; break;
        case bt_direction_right: p.x -= 0.5f * w; break;
        case bt_direction_down: p = {p.x + w, p.y + 1.5f * h}; break;
        case bt_direction_left: p.x += 1.5f * w; break;
        default: break;
        }
    }
    return MakeFlame(map, p, pWeapon->m_nStartOffset[2], "bullet2_", kFlameFrames, 0.1f, 1, startDelay);
}

Sprite* zvBullet::create_chili(bt_direction_type d, int x, int y, float startDelay)
{
    // Makes a flame only to learn its place, layer and parent. These are read before it is
    // removed, since removal may free it.
    Sprite* placed = create_flame(d, x, y, 0);
    if (!placed)
        return nullptr;
    // Same place as a flame, the pepper's frames four times over.
    const Vec2 at = placed->getPosition();
    const int z = placed->getLocalZOrder();
    Node* map = placed->getParent();
    placed->removeFromParent();
    return MakeFlame(map, at, z, "bullet57_", kChiliFrames, 0.05f, 4, startDelay);
}

// Picks kind 8 or 9 with equal chance. Each has its own scale, and the callers here give kind 9
// twice that of kind 8.
zvExplode* zvBullet::RandomBlast(int x, int y, bt_direction_type d, float scale8, float scale9)
{
    if (GetRandom(1, 2) == 1)
        return create_explode(8, x, y, d, 0.1f, 0, scale8, false, 1);
    return create_explode(9, x, y, d, 0.1f, 0, scale9, false, 1);
}

void zvBullet::Crater(Vec2 at, float scale)
{
    Node* map = pLatticeMap ? pLatticeMap->GetTileMapNode() : nullptr;
    zvBlackKeng* crater = map ? zvBlackKeng::create() : nullptr;
    if (!crater)
        return;
    crater->init_data(12.0f, 255, 1);
    // Half a cell below the blast. Layer 1 keeps the crater under the explosions, which are added
    // at kEffectZ.
    crater->setPosition(at.x, at.y - ZVGetBattleCellSize().height / 2);
    if (scale != 1)
        crater->setScale(scale);
    map->addChild(crater, 1);
}

void zvBullet::Quake(int distance, int within, int count, float amplitude, float delay, float step)
{
    // The limit itself is already too far: with 32, a distance of 31 shakes the view and 32
    // doesn't.
    if (distance >= within)
        return;
    if (ZVBulletFieldLink* field = ZVGetBulletField())
        field->set_quake(count, amplitude, delay, step);
}

Node* zvBullet::HeavyBlast(bt_direction_type d, int x, int y, float effectScale, float craterScale)
{
    Node* map = pLatticeMap ? pLatticeMap->GetTileMapNode() : nullptr;
    if (!map)
        return nullptr;
    if (pWeapon->m_nMoveKind != 0) {
        // An area of even size has no middle cell. Flying right with an aim width of 4, an impact
        // at x = 10 is drawn from cell 9; the same goes for y when flying down.
        if (m_nAimN % 2 == 0 && d == bt_direction_right)
            --x;
        if (m_nAimC % 2 == 0 && d == bt_direction_down)
            --y;
    }
    zvExplode* blast = zvExplode::create();
    if (!blast)
        return nullptr;
    map->addChild(blast, kEffectZ);
    Vec2 p = CellPoint(x, y);
    p.x += ZVGetBattleCellSize().width;
    blast->init_data_no_anim(13, p, 0);
    // A scale of 0 means the blast keeps the size it already has.
    if (effectScale > 0)
        blast->setScale(effectScale);
    Crater(blast->getPosition(), craterScale);
    return blast;
}

Node* zvBullet::Carpet(bt_direction_type d, bool flames)
{
    const int n = m_nAimN, c = m_nAimC;
    if (n < 1 || c < 1)
        return nullptr;
    // First cell of the area, one further along than a centred one: 5 wide at nGridX = 10 starts
    // at 9 and ends at 13. The shift in the loop makes up for it.
    const int x0 = nGridX + 1 - (n - 1) / 2, y0 = nGridY + 1 - (c - 1) / 2;
    bool byRow = false;
    int first = 0, last = 0, dir = 1;
    switch (d) {
    case bt_direction_up: byRow = true, first = y0 + c - 1, last = y0, dir = -1; break;
    case bt_direction_down: byRow = true, first = y0, last = y0 + c - 1, dir = 1; break;
    case bt_direction_right: first = x0 + n - 1, last = x0, dir = -1; break;
    case bt_direction_left: first = x0, last = x0 + n - 1, dir = 1; break;
    default: return nullptr;
    }
    const Size cell = ZVGetBattleCellSize();
    Node* lastNode = nullptr;
    // Ends one past the last line, so both ends are included in either direction. Flying up with
    // y0 = 9 and c = 5, rows 13 down to 9 go off with delays of 0 to 0.4 s.
    for (int k = 0, line = first; line != last + dir; ++k, line += dir) {
        const float delay = 0.1f * float(k);
        const int across = byRow ? n : c;
        for (int i = 0; i < across; ++i) {
            const int x = byRow ? x0 + i : line;
            const int y = byRow ? line : y0 + i;
            Node* node = flames ? static_cast<Node*>(create_flame(bt_direction_none, x, y, delay))
                                : create_explode(1, x, y, bt_direction_none, 0.1f, delay, 0.5f, true, 1);
            if (!node)
                continue;
            const Vec2 p = node->getPosition();
            // Brings the area back over the bullet. In the 5-wide case the middle column is 11;
            // where create_explode adds one cell width, taking off 1.5 leaves the middle half a
            // cell right of column 10's point.
            node->setPosition(p.x - 1.5f * cell.width, p.y + 1.5f * cell.height);
            lastNode = node;
        }
    }
    return lastNode;
}

void zvBullet::col_event(bt_direction_type d, int x, int y, bool rangeSpent)
{
    Node* map = pLatticeMap ? pLatticeMap->GetTileMapNode() : nullptr;
    if (!map || !pLatticeMap->HasBattleView() || !pWeapon)
        return;
    const float v = ZVGetSoundDistanceFactor(x, y);
    PlayerDataBase* db = PlayerDataBase::CreateSingleInstance();
    // Distance from the impact to the camera's cell, used only to decide whether the view shakes.
    const int q = zv_get_distance_from2point(x, y, db->nCameraCellX, db->nCameraCellY);
    const float h = ZVGetBattleCellSize().height;
    // Holds the node that gets the one-wide shift at the end. Cases that leave it null skip that
    // shift.
    Node* made = nullptr;
    auto lowered = [h](Node* node) {
        if (node)
            node->setPosition(node->getPosition().x, node->getPosition().y - h / 2);
    };
    switch (pWeapon->m_nKind) {
    // These kinds end without any impact look.
    case 0: case 17: case 18: case 35: case 42: case 48: case 51: case 54: case 55: case 65: case 67:
        break;
    case 2: {
        int vx = 0, vy = 0;
        zv_get_bullet_movevec(d, vx, vy, 1, bOblique != 0);
        // create_flame draws one cell behind the cell it is given, so passing the next cell ahead
        // puts a straight shot's flame on the impact cell.
        made = create_flame(d, x + vx, y + vy, 0);
        break;
    }
    case 3:
        // The area must measure at least 4 both ways for the larger fixed blast: 4 by 3 still gets
        // the small random one.
        if (m_nAimC < 4 || m_nAimN < 4)
            made = RandomBlast(x, y, d, 0.4f, 0.8f);
        else
            made = create_explode(8, x, y, d, 0.1f, 0, 0.9f, false, 1);
        PlayEffect("expld1", v);
        break;
    case 5:
        Quake(q, 32, 8, 1.5f, 0.8f, 0.1f);
        break;
    case 6: case 15: case 28: case 66:
        Quake(q, 32, 2, 2.0f, 0, 0.1f);
        made = create_explode(3, x, y, d, 0.1f, 0, 0.8f, false, 1);
        // The crater takes the explosion's position, so there is none if the explosion couldn't be
        // made, and kind 66 leaves none at all.
        if (pWeapon->m_nKind != 66 && made)
            Crater(made->getPosition(), 1);
        PlayEffect("expld2", v);
        break;
    case 7: case 8: case 9:
        Quake(q, 32, 2, 2.0f, 0, 0.1f);
        made = create_explode(4, x, y, d, 0.1f, 0, 1.0f, false, 1);
        PlayEffect("expld2", v);
        break;
    case 11: case 44: case 20: {
        const bool small = pWeapon->m_nKind == 20;
        made = create_explode(5, x, y, d, 0.05f, 0, small ? 0.55f : 1.0f, false, 1);
        lowered(made);
        // Kind 20 is heard at any volume above 0, the others only above the usual limit.
        PlayEffect("dianqiu", v, small ? 0.0f : kHeard);
        break;
    }
    case 13:
        HeavyBlast(d, x, y, 0, 3.0f);
        Quake(q, 17, 30, 2.0f, 0, 0.05f);
        PlayEffect("expld4", v);
        break;
    case 50: case 64:
        HeavyBlast(d, x, y, pWeapon->m_nKind == 50 ? 0.45f : 0.72f, 1);
        Quake(q, 17, 15, 1.0f, 0, 0.05f);
        PlayEffect("expld4", v);
        break;
    case 16:
        made = create_explode(6, x, y, d, 0.1f, 0, 1.0f, false, 1);
        PlayEffect("expld1", v);
        break;
    case 19: case 25: case 36: case 39:
        made = RandomBlast(x, y, d, 0.75f, 1.5f);
        PlayEffect("expld1", v);
        break;
    case 24: case 56:
        Quake(q, 32, 2, 1.0f, 0, 0.075f);
        made = RandomBlast(x, y, d, 0.9f, 1.8f);
        PlayEffect("expld6", v);
        break;
    case 30:
        made = Carpet(d, false);
        break;
    case 57:
        made = Carpet(d, true);
        break;
    case 31: case 32: case 33: case 34:
        // Shown only when a wall, a tank or the map's edge stopped the bullet; one that ran out of
        // cells just disappears.
        if (bHitEnd)
            made = create_explode(1, x, y, d, 0.1f, 0, 0.5f, false, 1);
        break;
    case 41:
        Quake(q, 32, 2, 2.0f, 0, 0.1f);
        made = RandomBlast(x, y, d, 1.0f, 2.0f);
        PlayEffect("expld2", v);
        break;
    case 43: case 49: case 58:
        Quake(q, 32, 3, 2.5f, 0, 0.1f);
        made = create_explode(4, x, y, d, 0.1f, 0, pWeapon->m_nKind == 58 ? 1.25f : 2.0f, false, 1);
        PlayEffect("expld2", v);
        break;
    case 45:
        if (rangeSpent)
            break;
        made = RandomBlast(x, y, d, 0.4f, 0.8f);
        PlayEffect("expld1", v);
        break;
    case 46:
        made = create_explode(11, x, y, d, 0.075f, 0, 1.5f, false, 1);
        PlayEffect("repair_ball", v);
        break;
    case 47: {
        // Average of the row's two explosion sizes, without the record's bonus: 6 and 4 give 5, so
        // the wave is built with 5w/3 and 0.2.
        const float u = float(pWeapon->m_nExplodeSize[0] + pWeapon->m_nExplodeSize[1]) / 2;
        const float w = ZVGetBattleCellSize().width;
        if (zvEffcShockWave* wave = zvEffcShockWave::create()) {
            Color4F yellow{1, 1, 0, 1};
            map->addChild(wave, kEffectZ);
            wave->init_data(u * w / 3, 3.0f, yellow, u / 25);
            const Vec2 p = CellPoint(x, y);
            wave->setPosition(p.x + w, p.y);
        }
        break;
    }
    case 53:
        made = create_explode(14, x, y, d, 0.1f, 0, 0.5f, false, 2);
        if (made)
            made->setScale(1.25f);
        break;
    default:
        made = RandomBlast(x, y, d, 0.4f, 0.8f);
        PlayEffect("expld1", v);
        break;
    }
    // The same half-cell shift as in BulletPoint, so the impact of a one-wide bullet lies on its
    // flight line. Diagonal flight has no such shift there and so gets none here.
    if (made && !bOblique && pWeapon->m_nBulletSize[0] == 1 && pWeapon->m_nBulletSize[1] == 0) {
        const Size cell = ZVGetBattleCellSize();
        Vec2 p = made->getPosition();
        if (Vertical(d))
            p.x -= cell.width / 2;
        else if (Straight(d))
            p.y += cell.height / 2;
        made->setPosition(p);
    }
}
