#pragma once

struct Table_Weapon;

// The bullet sprite `zvBullet` as the smoke trail on it reads it: the weapon
// row it keeps (null without a bullet record) and its flight direction,
// 1 up, 2 right, 3 down, 4 left. The bullet sprite implements it beside its
// node class, so a smoke emitter finds it in its parent.
class ZVBulletSpriteLink {
public:
    virtual ~ZVBulletSpriteLink() = default;

    virtual const Table_Weapon* GetWeaponRow() const = 0;
    virtual int GetDirection() const = 0;
};
