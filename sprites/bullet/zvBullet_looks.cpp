/*
 * Gives a bullet its look, chosen by the weapon row's kind number: a picture or frame animation,
 * actions such as fading and spinning, and for some kinds a sound, extra bullets or a plane
 * passing over. InitLook picks the branch and reads pWeapon and nMoveLeft, so both must be set
 * before it runs. Extra bullets made here are copies of the incoming record with their id set to
 * 0, handed to the bullet field with a delay. Planes and the aim grid are added to the lattice's
 * tile map instead, so they don't move with the bullet.
 */
#include "sprites/bullet/zvBullet.h"

#include "data/WeaponTableManager.h"
#include "engine/core/ActionKinds.h"
#include "engine/core/ComposedActions.h"
#include "engine/core/InstantActions.h"
#include "engine/render/FrameCache.h"
#include "foundation/zv_geometry.h"
#include "foundation/zv_random.h"
#include "player/PlayerDataBase.h"
#include "sprites/ZVLatticeLink.h"
#include "sprites/bullet/ZVBulletFieldLink.h"
#include "sprites/tank/BattleTank.h"
#include "ui/zvBattleEffects.h"
#include "ui/zvCom.h"

#include <cstdio>
#include <cstring>
#include <string>

using namespace zvengine;

namespace {

bool IsAny(int t, std::initializer_list<int> set)
{
    for (int v : set)
        if (v == t)
            return true;
    return false;
}

void PlaySound(const char* path, float volume)
{
    zvCom::playAudio(path, false, volume * PlayerDataBase::GetEffectVolume());
}

// The weapon table's sound column may fill its 32 bytes without a NUL.
std::string RowSound(const Table_Weapon& row)
{
    return std::string(row.m_szText, strnlen(row.m_szText, sizeof row.m_szText));
}

} // namespace

void zvBullet::PlayRowSound(float volume)
{
    // A volume of exactly 0.2 is silent too, and so is a bullet without a weapon row.
    if (volume <= 0.2f || !pWeapon)
        return;
    // Folder, sound name and ending take at most 13 + 32 + 4 = 49 characters, so the buffer holds
    // them with the NUL.
    char path[96];
    std::snprintf(path, sizeof path, "audio/effect/%s%s", RowSound(*pWeapon).c_str(), ".mp3");
    PlaySound(path, volume);
}

void zvBullet::Child(const ZVBulletBasePk& rec, float delay)
{
    ZVBulletFieldLink* field = ZVGetBulletField();
    if (!field)
        return;
    ZVBulletBasePk copy = rec;
    field->CreateBullet(copy, delay);
}

// Both sequences run side by side and last twice the given seconds. The swell ends at scale 1, so
// a different scale set earlier is not restored.
void zvBullet::FadeOutIn(float seconds, bool swell)
{
    runAction(SequenceAction::create({FadeAction::out(seconds), FadeAction::in(seconds)}));
    if (swell)
        runAction(SequenceAction::create({ScaleAction::to(seconds, 2.0f), ScaleAction::to(seconds, 1.0f)}));
}

bool zvBullet::InitLook(const ZVBulletBasePk& rec, float volume)
{
    const int t = pWeapon->m_nKind;
    // Half the flight in seconds: 10 steps of 200 give 10 * 200 * 0.5 / 1000 = 1.0, so fading out
    // and in again spans the whole flight.
    const float half = float(nMoveLeft) * float(pWeapon->m_nStepTime) * 0.5f / 1000;
    if (IsAny(t, {0, 2, 67}))
        return true;
    if (t == 1) {
        PlayRowSound(volume);
        initPicture(1);
    } else if (t == 3 || t == 6) {
        initPicture(t);
        if (t == 3)
            set_spin(1.0f, 360);
        FadeOutIn(half, true);
    } else if (t == 5) {
        return InitCluster(rec);
    } else if (t == 9) {
        init_animation(9, 0.5f);
        set_spin(0.9f, 360);
    } else if (t == 11) {
        init_animation(11, 0.1f);
    } else if (IsAny(t, {12, 26, 29, 63})) {
        return InitLightningStrike(rec, volume);
    } else if (t == 62) {
        InitStorm(volume);
    } else if (t == 13 || t == 64) {
        set_blink(2.0f);
        set_swell(0.2f);
        initPicture(13);
    } else if (t == 14) {
        ZVBulletBasePk child = rec;
        child.nObjId = 0;
        child.nWeaponId = kBurstWeapon;
        Child(child, 0.2f);
        initPicture(14);
    } else if (t == 15 || t == 16) {
        // Widened to 64 bits before multiplying, so large table values don't overflow an int. A
        // step time of 300 over 20 cells gives 6000 and takes the fast animation; 21 cells give
        // 6300 and take the slow one with set_hide.
        if (int64_t(pWeapon->m_nStepTime) * pWeapon->m_nDistance <= 6000) {
            init_animation(t, 0.2f);
        } else {
            init_animation(t, 0.5f);
            set_hide(6.0f);
        }
        PlaySound("audio/effect/beep.mp3", volume);
    } else if (t == 17 || t == 18) {
        init_animation(t, 0.5f);
        set_spin(2.0f, 360);
    } else if (IsAny(t, {28, 30, 42, 48, 51, 57})) {
        InitPlanePass(t, rec.nTeamId);
        initPicture(t);
        PlayRowSound(volume);
    } else if (IsAny(t, {31, 32, 33, 34})) {
        // The copies carry id 0 and a record with id 0 skips this block, so one shot becomes three
        // bullets and not an endless chain.
        if (rec.nObjId != 0) {
            ZVBulletBasePk child = rec;
            child.nObjId = 0;
            // The counts drop once, before both calls, so for kinds 31 and 32 both copies have one
            // cell less than the first bullet.
            if (t == 31 || t == 32) {
                --child.nCellsLeft;
                --child.nCellsTotal;
            }
            Child(child, 0.15f);
            Child(child, 0.3f);
        }
        initPicture(t);
        if (volume > 0.2f) {
            char path[96];
            std::snprintf(path, sizeof path, "audio/effect/heavymechinegun%d%s", GetRandom(1, 2), ".mp3");
            PlaySound(path, volume);
        }
    } else if (t == 35 || t == 36) {
        // Without a field or the owner's tank the picture is attach12_1.png, the same as for
        // generation 0; generation 2 gives attach12_3.png.
        int generation = 1;
        if (ZVBulletFieldLink* field = ZVGetBulletField())
            if (BattleTank* tank = field->find_tank(rec.nOwnerId))
                generation = tank->m_tankBasePk.base.nGeneration + 1;
        char name[48];
        std::snprintf(name, sizeof name, "attach12_%d.png", generation);
        if (!setFrame(name))
            return false;
        set_spin(2.0f, 360);
    } else if (IsAny(t, {43, 49, 58})) {
        setScale(t == 58 ? 1.5f : 2.0f);
        init_animation(9, 0.35f);
        set_spin(0.75f, t == 49 ? -360.0f : 360.0f);
        set_fadedelay(0.5f);
    } else if (t == 46) {
        init_animation(46, 0.1f);
        set_scale_flash(1.0f);
    } else if (t == 50) {
        init_animation(10, 0.4f);
        // A picture only: no record, no flight, never found by id.
        if (zvBullet* glow = zvBullet::create()) {
            glow->initPicture(13);
            glow->setPosition(30, 24);
            glow->setScale(0.7f);
            addChild(glow);
            glow->set_blink(2.0f);
            glow->set_swell(0.2f);
        }
    } else if (IsAny(t, {52, 60, 61})) {
        InitLaser(rec, volume);
    } else if (t == 53) {
        if (rec.nObjId != 0) {
            ZVBulletBasePk child = rec;
            child.nObjId = 0;
            Child(child, 0.15f);
        }
        initPicture(53);
    } else if (t == 65) {
        setScaleX(1.0f);
        setScaleY(1.8f);
        initPicture(54);
        setOpacity(0);
        runAction(FadeAction::to(0.5f, 160));
    } else if (IsAny(t, {4, 7, 8, 10, 20, 22, 23, 24, 25, 27, 37, 39, 41, 44, 56})) {
        // For these kinds the kind number is also the animation number. The last branch does the
        // same with initPicture, so a new kind without its own branch ends up there.
        init_animation(t, 0.4f);
    } else {
        initPicture(t);
    }
    return true;
}

// Surrounds the bomb with c bullets along its own line and 4 * n that get a sideways leg, all of
// the cluster weapon. A weapon row with either explosion size below 1 is refused before anything
// is made.
bool zvBullet::InitCluster(const ZVBulletBasePk& rec)
{
    if (pWeapon->m_nExplodeSize[0] < 1 || pWeapon->m_nExplodeSize[1] < 1)
        return false;
    const int n = m_nAimN, c = m_nAimC;
    const Table_Weapon* sub = WeaponTableManager::GetInstance()->GetDataById(kClusterWeapon);
    const float f = sub ? float(nMoveLeft) * float(sub->m_nStepTime) * 0.5f / 1000 : 0;
    ZVBulletFieldLink* field = ZVGetBulletField();
    // The wait equals the delay given to CreateBullet, so that the fade doesn't run ahead of the
    // child's launch.
    auto fadeChild = [f](zvBullet* child, float delay) {
        if (child)
            child->runAction(
                SequenceAction::create({DelayAction::create(delay), FadeAction::out(f), FadeAction::in(f)}));
    };
    if (sub && field) {
        for (int i = 0; i < c; ++i) {
            ZVBulletBasePk child = rec;
            child.nWeaponId = kClusterWeapon;
            // Id 0, so that the host's records for the bomb's id always reach
            // the bomb itself.
            child.nObjId = 0;
            // With c = 5 and 10 cells left the bullets get 12, 11, 10, 9 and 8 cells, at 0.15,
            // 0.45, 0.75, 1.05 and 1.35 seconds, which spreads them around the bomb's own count.
            child.nCellsLeft = rec.nCellsLeft + c / 2 - i;
            const float delay = 0.15f + 0.3f * float(i);
            fadeChild(field->CreateBullet(child, delay), delay);
        }
        bt_direction_type a = bt_direction_none, b = bt_direction_none;
        switch (rec.nDirect) {
        case 1: a = bt_direction_right, b = bt_direction_left; break;
        case 2: a = bt_direction_up, b = bt_direction_down; break;
        case 3: a = bt_direction_left, b = bt_direction_right; break;
        case 4: a = bt_direction_down, b = bt_direction_up; break;
        default: break;
        }
        for (int i = 0; i < n; ++i) {
            const float s = 0.3f + 0.3f * float(i);
            ZVBulletBasePk child = rec;
            child.nWeaponId = kClusterWeapon;
            child.nObjId = 0;
            // The counts repeat every c rounds: c = 3 and 10 cells left give 11, 10, 9, 11 and so
            // on. The test for 0 avoids a remainder by zero.
            child.nCellsLeft = rec.nCellsLeft + c / 2 - (c != 0 ? i % c : i);
            for (int side = 0; side < 2; ++side) {
                int x = rec.x, y = rec.y;
                // Both sides start from the record's cell again, so the shifts of 1 and -1 don't
                // add up.
                zv_set_pos_by_directoffset(x, y, bt_direction_type(rec.nDirect), side == 0 ? 1 : -1);
                child.x = x;
                child.y = y;
                const bt_direction_type leg = side == 0 ? a : b;
                // For n = 8 the calls are GetRandom(0, 3) and GetRandom(3, 5), giving each side
                // one short and one longer leg.
                const int near = GetRandom(0, n / 4 + 1);
                const int far = GetRandom(n / 4 + 1, n / 2 + 1);
                for (int cells : {near, far}) {
                    zvBullet* v = field->CreateBullet(child, s);
                    if (v)
                        v->push_move(leg, cells);
                    fadeChild(v, s);
                }
            }
        }
    }
    FadeOutIn(f, true);
    return true;
}

void zvBullet::InitPlanePass(int type, int team)
{
    // Added before the early return, so the flight has the same length whether or not a plane can
    // be shown.
    ++nMoveLeft;
    Node* map = pLatticeMap ? pLatticeMap->GetTileMapNode() : nullptr;
    zvPlane* plane = zvPlane::create();
    if (!plane || !map)
        return;
    int kind = 21;
    switch (type) {
    case 30: kind = 22; break;
    case 42: kind = 30; break;
    case 48:
    case 51: kind = 46; break;
    case 57: kind = 60; break;
    default: break;
    }
    plane->init_data(kind, team, 3.0f);
    if (type == 48 || type == 51)
        plane->setOpacity(128);
    // An m_nAimN of 3 gives scale 0.6, and 5 gives 1.1.
    if (type == 30 || type == 57)
        plane->setScale(0.6f + 0.25f * float(m_nAimN - 3));
    // The plane covers 2 * d in 3 seconds, 1200 units or 2400 for kinds 48 and 51, and is level
    // with the bullet's cell half way.
    const float d = (type == 48 || type == 51) ? 1200.0f : 600.0f;
    const float w = ZVGetBattleCellSize().width;
    const Vec2 p = CellPoint(nGridX, nGridY);
    Vec2 from, to;
    float rotation = 0;
    switch (nDirect) {
    case bt_direction_up: from = {p.x + w, p.y - d}, to = {p.x + w, p.y + d}; break;
    case bt_direction_right: from = {p.x + d, p.y}, to = {p.x - d, p.y}, rotation = -90; break;
    case bt_direction_down: from = {p.x + w, p.y + d}, to = {p.x + w, p.y - d}, rotation = 180; break;
    case bt_direction_left: from = {p.x - d, p.y}, to = {p.x + d, p.y}, rotation = 90; break;
    default: from = to = p; break;
    }
    plane->setRotation(rotation);
    plane->setPosition(from);
    map->addChild(plane, kEffectZ);
    plane->runAction(MoveAction::to(3.0, to));
}

// Marks the aim range on the map. For a moving weapon the cell is first pushed nMoveLeft cells
// ahead, so nMoveLeft must already be final.
void zvBullet::InitAimGrid()
{
    Node* map = pLatticeMap ? pLatticeMap->GetTileMapNode() : nullptr;
    if (!map)
        return;
    ZVPoint cell{nGridX, nGridY};
    const bool moving = pWeapon->m_nMoveKind != 0;
    if (moving)
        zv_set_pos_by_directdist(cell, nDirect, nMoveLeft, bOblique != 0);
    const int n = m_nAimN, c = m_nAimC;
    // An odd size has a middle cell, so 3 gives an offset of 1. An even size has none: 4 gives 1,
    // or 2 when the bullet moves right, and the other axis does the same for down.
    const int ox = n % 2 ? n / 2 : (moving && nDirect == bt_direction_right ? n / 2 : n / 2 - 1);
    const int oy = c % 2 ? c / 2 : (moving && nDirect == bt_direction_down ? c / 2 : c / 2 - 1);
    zvAimRangeGrid* grid = zvAimRangeGrid::create();
    if (!grid || !grid->init_data(n, c, true))
        return;
    grid->setPosition(CellPoint(cell.x - ox, cell.y - oy));
    map->addChild(grid, kEffectZ);
}
