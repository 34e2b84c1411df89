#include "battle/view/BattleFeild.h"

#include "engine/core/ActionKinds.h"
#include "engine/core/ComposedActions.h"
#include "engine/core/InstantActions.h"
#include "sprites/bullet/zvBullet.h"

using namespace zvengine;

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
        bullet->setVisible(false);
        bullet->runAction(SequenceAction::create(
            {DelayAction::create(delay), CallbackAction::create([bullet] { bullet->delayMove(bullet); })}));
        return bullet;
    }
    if (!bullet->move_bullet(rec.x, rec.y, rec.nDirect)) {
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

void BattleFeild::RemoveBullet(BattleLatticeMap* map, int id, bool explode)
{
    if (zvBullet* bullet = FindBullet(map, id)) {
        bullet->nMoveLeft = 0;
        bullet->bHitEnd = explode ? 1 : 0;
    }
}
