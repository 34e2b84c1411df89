/*
 * Carries a bullet over the map one step at a time and settles what it runs into. DoMove has the
 * map test the covered cells, shifts x and y, and for straight bullets calls CollisionByBullet at
 * the new place. Bullets share the map's ctt_bullet layer, so a mark is lifted before the position
 * changes and set again after the test. Map calls can free this bullet or end the battle, so both
 * are checked again after them.
 */
#include "sim/world/ZVBulletBase.h"

#include "data/WeaponTableManager.h"
#include "foundation/zv_geometry.h"
#include "sim/host/ZVTankShp.h"
#include "sim/world/ZVBattleMap.h"

#include <algorithm>
#include <cstdio>

namespace {

// Footprint middle of a width: x + w/2 for an odd width, x + w/2 - 1 for an
// even one.
int CentreOf(int at, int w)
{
    // At 10, widths 3 and 4 both give 11, and width 2 gives 10.
    return w % 2 != 0 ? at + w / 2 : at + w / 2 - 1;
}

constexpr int kPushDistForBonus = 3;
constexpr int kAxePowerBonus = 6;

} // namespace

ZVTankShp* ZVBulletBase::GetOwner() const
{
    if (!pOwner || nOwnerId == 0 || pOwner->GetBattleId() != nOwnerId)
        return nullptr;
    return pOwner;
}

bool ZVBulletBase::IsFree() const
{
    const ZVTankShp* owner = GetOwner();
    return !owner || !owner->IsLive();
}

void ZVBulletBase::SetFree()
{
    // A second call stops here, so it cannot wipe a mark another bullet has since set on the cell.
    if (!pOwner || !pWeapon)
        return;
    if (pMap)
        pMap->SetCollisionTiled(ctt_bullet, x, y, false);
    pOwner = nullptr;
    pWeapon = nullptr;
}

int ZVBulletBase::GetCenterX() const
{
    return pWeapon ? CentreOf(x, pWeapon->m_nBulletSize[0]) : x;
}

int ZVBulletBase::GetCenterY() const
{
    return pWeapon ? CentreOf(y, pWeapon->m_nBulletSize[0]) : y;
}

bool ZVBulletBase::DoMove()
{
    ZVBattleMap* map = pMap;
    if (!pWeapon || !GetOwner() || !map || map->CheckGrdAmbit(x, y))
        return false;
    if (map->CollisionByBullet(*this))
        return false;
    // The hit may have ended the battle or the bullet.
    if (map->IsFree() || !pWeapon)
        return false;
    const bool marks = pWeapon->m_nNoStartMark == 0;
    if (marks)
        map->SetCollisionTiled(ctt_bullet, x, y, false);

    const int s = pWeapon->m_nMoveKind;
    // A diagonal runs 45 degrees counter-clockwise of nDirect: with s = 1 from (5, 5), up leads to
    // (4, 4) and right to (6, 4). It sets no mark and skips the bullet test.
    if (nDiagonal) {
        switch (nDirect) {
        case bt_direction_up: x -= s; y -= s; break;
        case bt_direction_right: x += s; y -= s; break;
        case bt_direction_down: x += s; y += s; break;
        case bt_direction_left: x -= s; y += s; break;
        default: return false;
        }
        return true;
    }
    switch (nDirect) {
    case bt_direction_up: y -= s; break;
    case bt_direction_right: x += s; break;
    case bt_direction_down: y += s; break;
    case bt_direction_left: x -= s; break;
    default: return false;
    }
    // Tested while this bullet's own mark is off the layer, or it would meet itself.
    if (CollisionByBullet())
        return false;
    if (map->IsFree() || !pWeapon)
        return false;
    if (marks)
        map->SetCollisionTiled(ctt_bullet, x, y, true);
    return true;
}

bool ZVBulletBase::CollisionByBullet()
{
    ZVBattleMap* map = pMap;
    ZVTankShp* owner = GetOwner();
    if (!pWeapon || !owner || !map || !map->GetCollisionTiled(ctt_bullet, x, y))
        return false;
    // Meetings are counted; debug builds trace the first and then one in
    // kTraceEvery, so a clump of bullets cannot flood the output.
    const int64_t meeting = map->CountBulletMeeting();
#ifndef NDEBUG
    constexpr int64_t kTraceEvery = 1024;
    if (meeting % kTraceEvery == 1)
        std::printf("inter CollisionByBullet %d >>>>>++++++++++++++++++%d,  (%d,%d) meeting %lld\n", nWeaponId,
                    nDirect, x, y, static_cast<long long>(meeting));
#else
    (void)meeting;
#endif
    ZVBulletBase* found[ZVBattleMap::kMaxBulletsOnCell] = {};
    int count = 0;
    map->FindAllBulletFromTankGrpByPos(x, y, found, count, owner->GetTeamId());

    const int myClass = pWeapon->m_nNoStartMark;
    bool hit = false;
    for (int i = 0; i < count; ++i) {
        ZVBulletBase* other = found[i];
        // An earlier explosion of this loop may have ended it already.
        if (!other->pWeapon || other->IsFree())
            continue;
        const int otherClass = other->pWeapon->m_nNoStartMark;
        // Two class 1 bullets pass each other; a class 2 bullet is left alone whatever this one
        // is.
        if ((otherClass == 1 && myClass == 1) || otherClass == 2)
            continue;
        // A mode 2 bullet survives and still counts as a hit. This comes before the class 3 rule,
        // so class 3 does not slip past it.
        if (other->pWeapon->m_nTankMode == 2) {
            hit = true;
            continue;
        }
        if (otherClass != 0 && myClass == 3)
            continue;
        hit = true;
        map->DoExplode(*other);
        if (map->IsFree())
            return true;
        map->SendBulletDestroy(other->nObjId, true);
        // An explode size of 1 gives 6 and 3 gives 7; if the blast has already dropped the weapon,
        // 6 is used.
        const int size = other->pWeapon ? std::max(other->pWeapon->m_nExplodeSize[0] + 4, 6) : 6;
        map->DoWakeUpOthers(other->GetCenterX(), other->GetCenterY(), size, 0);
        other->SetFree();
        // The other bullet's blast can free this one too, and the final return reads pWeapon.
        if (!pWeapon)
            return true;
    }
    return hit && pWeapon->m_nTankMode != 2;
}

int ZVBulletBase::Get_grd_destroy_damage(const ZVPoint& cell) const
{
    if (!pWeapon)
        return 0;
    int p = pWeapon->m_nWreckMode;
    if (p == 0)
        return 0;
    const ZVTankShp* owner = GetOwner();
    if (!owner)
        return p;
    if (owner->m_GameBase.nBuffTimer6 > 0)
        p += kAxePowerBonus;
    // Measured from where the owner stands now, not from where it fired. Wreck mode 2 with the
    // timer running and a distance of 3 gives 2 + 6 + 1 = 9.
    if (!nAttachment &&
        zv_get_distance_from2point(cell.x, cell.y, owner->m_GameBase.x, owner->m_GameBase.y) <= kPushDistForBonus)
        p += 1;
    return p;
}
