#pragma once

#include "sim/world/ZVBulletBase.h"

class BattleTank;
class zvBullet;

// What a bullet view asks of the battlefield view above it: child bullets,
// the firing tank's view and the player's team. The battlefield view
// registers itself while it exists; without one, bullets make no children
// and see no team.
class ZVBulletFieldLink {
public:
    virtual zvBullet* CreateBullet(ZVBulletBasePk& rec, float delay) = 0;
    virtual BattleTank* find_tank(int battleId) = 0;
    virtual int GetMyTeam() const = 0;

protected:
    ~ZVBulletFieldLink() = default;
};

void ZVSetBulletField(ZVBulletFieldLink* field);
ZVBulletFieldLink* ZVGetBulletField();
