/*
 * Creates bullet views from records and answers the questions bullets ask about the field: tiles,
 * bounds, tanks and buildings, all read from the lattice map. A new bullet either flies at once or
 * waits hidden for its delay. Ending one only sets fields on its view. The field's shake is here
 * too.
 */
#include "battle/view/BattleFeild.h"

#include "engine/core/ActionKinds.h"
#include "engine/core/ComposedActions.h"
#include "engine/core/InstantActions.h"
#include "foundation/zv_random.h"
#include "sprites/bullet/zvBullet.h"
#include "sprites/tank/BattleTank.h"

#include <vector>

using namespace zvengine;

// Returns null for another map, or when the bullet could not be made, placed or moved; a caller
// must expect that.
zvBullet* BattleFeild::CreateBullet(ZVBulletBasePk& rec, float delay)
{
    if (rec.nMapId != latticeMap.GetMapId())
        return nullptr;
    zvBullet* bullet = zvBullet::create();
    if (!bullet)
        return nullptr;
    // Kept across the construction: the view may not join the map.
    RefPtr<zvBullet> keep(bullet);
    bullet->init_data(&latticeMap, rec);
    if (delay > 0) {
        // Off the map (no cells left) it would never be shown or flown.
        if (!bullet->getParent())
            return nullptr;
        // The bullet is already on the map but stays hidden until delayMove runs at the end of the
        // wait.
        bullet->setVisible(false);
        bullet->runAction(SequenceAction::create(
            {DelayAction::create(delay), CallbackAction::create([bullet] { bullet->delayMove(bullet); })}));
        return bullet;
    }
    // A bullet that cannot make its first move is taken off again at once.
    if (!bullet->move_bullet(rec.x, rec.y, bt_direction_type(rec.nDirect))) {
        bullet->remove_this();
        return nullptr;
    }
    return bullet;
}

zvBullet* BattleFeild::FindBullet(BattleLatticeMap* map, int id)
{
    if (!map || id <= 0 || !map->pTiledMap)
        return nullptr;
    zvBullet* bullet = map->FindBulletView(id);
    return bullet && bullet->nBulletId == id ? bullet : nullptr;
}

// Nothing is deleted here. The view is left with no moves and with bHitEnd telling whether it ends
// in an explosion.
void BattleFeild::RemoveBullet(BattleLatticeMap* map, int id, bool explode)
{
    if (zvBullet* bullet = FindBullet(map, id)) {
        bullet->nMoveLeft = 0;
        bullet->bHitEnd = explode ? 1 : 0;
    }
}

bool BattleFeild::IsBulletCellOff(int x, int y) const
{
    return latticeMap.check_obj_grd_lim(x, y);
}

// Both results are 0 for a cell off the map, and each is 0 when its layer is missing.
void BattleFeild::GetBulletCellTiles(int x, int y, uint32_t& ground, uint32_t& upper) const
{
    ground = upper = 0;
    if (latticeMap.check_obj_grd_lim(x, y))
        return;
    if (latticeMap.pGroundLayer)
        ground = latticeMap.pGroundLayer->getGid(x, y);
    if (latticeMap.pUpperLayer)
        upper = latticeMap.pUpperLayer->getGid(x, y);
}

// The pointer leads into vecTanks itself, so it must not be kept across a change to that list.
const RefPtr<BattleTank>* BattleFeild::GetBulletTanks(int& count) const
{
    count = int(latticeMap.vecTanks.size());
    return latticeMap.vecTanks.data();
}

int BattleFeild::GetBulletBuildingCount() const
{
    return latticeMap.get_building_count();
}

ZVBtObject* BattleFeild::GetBulletBuilding(int index) const
{
    return latticeMap.get_building_byindex(index);
}

bool BattleFeild::IsBulletCellInTank(const ZVPoint& cell, const BattleTank& tank) const
{
    return latticeMap.check_collision_tank(cell, tank);
}

// Each random shift is followed by its exact opposite, so the field ends where it began.
// set_quake(15, 5, 0, 0.1f) makes 30 moves of 0.1 seconds, 3 seconds in all, with up to 5 units on
// each axis.
void BattleFeild::set_quake(int count, float amplitude, float delay, float step)
{
    std::vector<TimedAction*> steps;
    if (delay > 0)
        steps.push_back(DelayAction::create(delay));
    for (int i = 0; i < count; ++i) {
        const Vec2 shift{zvRandomFloat(-amplitude, amplitude), zvRandomFloat(-amplitude, amplitude)};
        steps.push_back(MoveAction::by(step, shift));
        steps.push_back(MoveAction::by(step, Vec2{-shift.x, -shift.y}));
    }
    if (!steps.empty())
        runAction(SequenceAction::create(steps));
}
