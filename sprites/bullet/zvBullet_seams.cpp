/*
 * Creates bullets through the engine's factory, and overwrites a bullet's stored record before
 * logging its id and position.
 */
#include "foundation/zv_seam_log.h"
#include "sprites/bullet/zvBullet.h"

zvBullet* zvBullet::create()
{
    return zvengine::create<zvBullet>();
}

void zvBullet::update_data(const ZVBulletBasePk& rec)
{
    m_BulletBasePk = rec;
    ZVSeamCall("zvBullet::update_data %d %d %d", rec.nObjId, rec.x, rec.y);
}
