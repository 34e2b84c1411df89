/*
 * Builds a bullet's picture from its host record and weapon row, refreshes it from later records,
 * and supplies the timed effects that looks are put together from. init_data files the view with
 * the lattice map, places it on its cell and only then starts the look, which depends on the row
 * and the position. update_data moves the same view to a newer record. The destructor takes down
 * what lives outside the view: beams, loop sound and the map's filing.
 */
#include "sprites/bullet/zvBullet.h"

#include "data/WeaponTableManager.h"
#include "engine/core/ActionKinds.h"
#include "engine/core/ComposedActions.h"
#include "engine/core/InstantActions.h"
#include "engine/render/Animation.h"
#include "engine/render/FrameCache.h"
#include "engine/render/TileMap.h"
#include "foundation/zv_geometry.h"
#include "sprites/ZVLatticeLink.h"
#include "sprites/ZVSpriteLinks.h"
#include "sprites/bullet/ZVBulletFieldLink.h"
#include "sprites/bullet/zvLightning.h"
#include "ui/zvBattleEffects.h"
#include "ui/zvCom.h"

#include <cstdio>

using namespace zvengine;

namespace {
ZVBulletFieldLink* g_pBulletField = nullptr;
} // namespace

void ZVSetBulletField(ZVBulletFieldLink* field)
{
    // A plain pointer with no ownership, so the field must be cleared here before it is destroyed.
    g_pBulletField = field;
}

ZVBulletFieldLink* ZVGetBulletField()
{
    return g_pBulletField;
}

void OffsetObliquePos(bt_direction_type d, Vec2& p)
{
    const Size cell = ZVGetBattleCellSize();
    if (d == bt_direction_up || d == bt_direction_left)
        p.x += cell.width;
    if (d == bt_direction_down || d == bt_direction_left)
        p.y += cell.height;
}

zvBullet* zvBullet::create()
{
    return zvengine::create<zvBullet>();
}

zvBullet::~zvBullet()
{
    if (pLatticeMap)
        pLatticeMap->ForgetBulletView(this);
    // Beams and bolts live on the map, not under the bullet: they leave with
    // it, and so does its loop sound.
    for (auto& beam : pBeamNode) {
        // Moving the reference out empties the slot first and keeps the node alive until this pass
        // ends, even if its parent lets go of it meanwhile.
        RefPtr<Node> node = std::move(beam);
        if (auto* laser = dynamic_cast<zvLightningLaser*>(node.get()))
            laser->remove_this();
        else if (auto* laser2 = dynamic_cast<zvLightningLaser2*>(node.get()))
            laser2->remove_this();
        else if (node)
            node->removeFromParent();
    }
    if (nLoopSoundId != 0)
        zvCom::stop(nLoopSoundId);
    nLoopSoundId = 0;
    listMoveLeg.clear();
}

int zvBullet::GetBulletType() const
{
    return pWeapon ? pWeapon->m_nKind : -1;
}

Vec2 zvBullet::CellPoint(int x, int y) const
{
    TileLayer* ground = pLatticeMap ? pLatticeMap->GetGroundLayerNode() : nullptr;
    if (ground)
        return ground->getPositionAt(x, y);
    // Without a ground layer, cell (3, 2) lies at (3w, -2h): rows count downwards while y points
    // up.
    const Size cell = ZVGetBattleCellSize();
    return {float(x) * cell.width, -float(y) * cell.height};
}

// Starts at the cell's point and adds corrections. A one-wide bullet (size 1, 0) on a flight step
// ends at (+w/2, +h/2) in all four straight directions: up gives +w, +h/2, then -w/2; right gives
// +w, -w/2, then +h/2.
Vec2 zvBullet::BulletPoint(int x, int y, bt_direction_type d, bool atStep) const
{
    const Size cell = ZVGetBattleCellSize();
    const float w = cell.width, h = cell.height;
    Vec2 p = CellPoint(x, y);
    if (bOblique) {
        OffsetObliquePos(d, p);
        return p;
    }
    p.x += w;
    bool shift = atStep;
    if (!atStep && pWeapon) {
        const int t = pWeapon->m_nKind;
        shift = !(t == 12 || t == 26 || t == 29 || t == 63) && pWeapon->m_nMoveKind != 0;
    }
    if (shift) {
        if (d == bt_direction_up || d == bt_direction_down)
            p.y += h / 2;
        else if (d == bt_direction_right || d == bt_direction_left)
            p.x -= w / 2;
    }
    if (pWeapon && pWeapon->m_nBulletSize[0] == 1 && pWeapon->m_nBulletSize[1] == 0) {
        if (d == bt_direction_up || d == bt_direction_down)
            p.x -= w / 2;
        else if (d == bt_direction_right || d == bt_direction_left)
            p.y += h / 2;
    }
    return p;
}

bool zvBullet::init_data(ZVLatticeLink* map, ZVBulletBasePk& rec)
{
    if (!map || !map->HasBattleView() || !map->GetTileMapNode() || !Sprite::init())
        return false;
    if (pLatticeMap && pLatticeMap != map)
        pLatticeMap->ForgetBulletView(this);
    pLatticeMap = map;
    map->FileBulletView(this);
    pWeapon = WeaponTableManager::GetInstance()->GetDataById(rec.nWeaponId);
    if (!pWeapon)
        return false;
    // Without remaining cells the view gets no parent here, so only references held elsewhere keep
    // it alive.
    if (rec.nCellsLeft > 0)
        map->GetTileMapNode()->addChild(this, pWeapon->m_nStartOffset[2]);
    SetDirectType(bt_direction_type(rec.nDirect));
    nTeam = rec.nTeamId;
    nBulletId = rec.nObjId;
    // Filed again because the first filing ran before nBulletId was set, and the map files a view
    // under the id it has at that moment.
    map->FileBulletView(this);
    nMoveLeft = rec.nCellsLeft;
    nGridX = rec.x;
    nGridY = rec.y;
    bOblique = rec.nDiagonal;
    nRangeExtra = rec.nBlastBonus;
    // Explosion size plus the record's bonus: a size of 3 with a bonus of 2 gives 5. HeavyBlast
    // and Carpet work from these sums.
    m_nAimN = pWeapon->m_nExplodeSize[0] + nRangeExtra;
    m_nAimC = pWeapon->m_nExplodeSize[1] + nRangeExtra;
    setPosition(BulletPoint(nGridX, nGridY, nDirect, false));

    const int* smoke = pWeapon->m_nSmoke;
    // The tag test keeps a second init_data from adding another trail. The first two smoke values
    // are milliseconds, so 500 becomes 0.5 s.
    if (pWeapon->m_nMoveKind != 0 && smoke[0] > 0 && !getChildByTag(kSmokeTag)) {
        if (zvEffectSmoke* trail = zvEffectSmoke::create()) {
            addChild(trail, 0, kSmokeTag);
            trail->init_data(0, 0, float(smoke[0]) / 1000, float(smoke[1]) / 1000, Vec2{float(smoke[2]), float(smoke[3])},
                             uint8_t(smoke[4] & 0xff));
        }
    }
    const float volume = ZVGetSoundDistanceFactor(nGridX, nGridY);
    // Repeating actions of an earlier look would otherwise run on beside the new ones.
    stopAllActions();
    if (!InitLook(rec, volume))
        return false;
    if (pWeapon->m_nMinDistMargin)
        InitAimGrid();
    return true;
}

void zvBullet::update_data(ZVBulletBasePk& rec)
{
    if (!pLatticeMap || !pLatticeMap->HasBattleView() || !pLatticeMap->GetTileMapNode())
        return;
    // Overwritten before the test, so an unknown weapon id leaves the view without a row, and
    // GetBulletType then returns -1.
    pWeapon = WeaponTableManager::GetInstance()->GetDataById(rec.nWeaponId);
    if (!pWeapon)
        return;
    setPosition(BulletPoint(rec.x, rec.y, bt_direction_type(rec.nDirect), false));
    SetDirectType(bt_direction_type(rec.nDirect));
    nTeam = rec.nTeamId;
    if (nBulletId != rec.nObjId) {
        nBulletId = rec.nObjId;
        pLatticeMap->FileBulletView(this);
    }
    nMoveLeft = rec.nCellsLeft;
    nGridX = rec.x;
    nGridY = rec.y;
    const int t = pWeapon->m_nKind;
    if (t == 15 || t == 16) {
        stopActionByTag(kTagHide);
        // Whole flight time in milliseconds, widened so the product can't overflow 32 bits. At 100
        // ms a cell, 60 cells give 6000 and keep the fast frames; 61 cells get slow frames and
        // hide after 6 s.
        if (int64_t(pWeapon->m_nStepTime) * pWeapon->m_nDistance <= 6000) {
            init_animation(t, 0.2f);
        } else {
            init_animation(t, 0.5f);
            set_hide(6.0f);
        }
    }
}

void zvBullet::SetDirectType(bt_direction_type d)
{
    nDirect = d;
    // Angles are counted from left, the unrotated direction. Any other direction keeps the last
    // rotation.
    switch (d) {
    case bt_direction_up: setRotation(90); break;
    case bt_direction_right: setRotation(180); break;
    case bt_direction_down: setRotation(270); break;
    case bt_direction_left: setRotation(0); break;
    default: break;
    }
}

bool zvBullet::initPicture(int kind)
{
    char name[48];
    std::snprintf(name, sizeof name, "bullet%d_1.png", kind);
    SpriteFrame* frame = FrameCache::Instance()->getFrame(name);
    if (!frame)
        return false;
    setFrame(frame);
    return true;
}

void zvBullet::init_animation(int kind, float delay)
{
    // Stopped before the new frames are looked up, so if none are found the view rests on its last
    // picture.
    stopActionByTag(kTagFrames);
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "bullet%d_", kind);
    Animation* anim = zvCom::createAnimation(prefix, 9, delay, 0, -1);
    if (!anim)
        return;
    Action* a = runAction(AnimateAction::create(anim));
    a->setTag(kTagFrames);
}

void zvBullet::set_spin(float seconds, float degrees)
{
    stopActionByTag(kTagSpin);
    runAction(RepeatForeverAction::create(RotateAction::by(seconds, degrees)))->setTag(kTagSpin);
}

void zvBullet::set_blink(float seconds)
{
    runAction(RepeatForeverAction::create(BlinkAction::create(seconds, 10)))->setTag(kTagBlink);
}

void zvBullet::set_hide(float seconds)
{
    runAction(SequenceAction::create({DelayAction::create(seconds), CallbackAction::create([this] { OnHide(this); })}))
        ->setTag(kTagHide);
}

void zvBullet::set_scale_flash(float seconds)
{
    runAction(RepeatForeverAction::create(
                  SequenceAction::create({ScaleAction::to(seconds, 0.5f), ScaleAction::to(seconds, 1.0f)})))
        ->setTag(kTagScaleFlash);
}

void zvBullet::set_swell(float seconds)
{
    // The factors 0.8 and 1.25 cancel out, so each cycle returns to whatever scale the look had
    // set, unlike the fixed 0.5 and 1.0 of set_scale_flash.
    runAction(RepeatForeverAction::create(
        SequenceAction::create({ScaleAction::by(seconds, 0.8f), ScaleAction::by(seconds, 1.0f / 0.8f)})));
}

void zvBullet::set_fadedelay(float seconds)
{
    setOpacity(0);
    runAction(FadeAction::in(seconds));
}

void zvBullet::set_fadedelay_ok(Node*)
{
    setOpacity(255);
}

void zvBullet::OnHide(Node*)
{
    ZVBulletFieldLink* field = ZVGetBulletField();
    if (!field || !pLatticeMap || !pLatticeMap->HasBattleView())
        return;
    // The player's own team still sees the bullet at half opacity; for others it disappears.
    if (nTeam == field->GetMyTeam())
        setOpacity(127);
    else
        setVisible(false);
}

void zvBullet::push_move(bt_direction_type d, int cells)
{
    listMoveLeg.emplace_back(d, cells);
}

void zvBullet::remove_this()
{
    // This can drop the last reference, so a caller that goes on using the view must hold one of
    // its own.
    if (getParent())
        removeFromParent();
}
