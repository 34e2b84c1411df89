#pragma once

#include "engine/core/Node.h"
#include "sim/world/ZVBulletBase.h"

// One bullet on the battlefield, mirroring the host's bullet record. Here
// is what the battle's records ask of it; the flight and the pictures come
// with the bullet view.
class zvBullet : public zvengine::Node {
public:
    static zvBullet* create();
    const char* kindName() const override { return "zvBullet"; }

    int GetBulletId() const { return m_BulletBasePk.nObjId; }
    // A newer record of the same bullet (stand-in body in zvBullet_seams.cpp).
    void update_data(const ZVBulletBasePk& rec);

    ZVBulletBasePk m_BulletBasePk{};

protected:
    ~zvBullet() override = default;
};
