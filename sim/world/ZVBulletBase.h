#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

class ZVBattleMap;
class ZVTankShp;
struct Table_Weapon;
struct ZVPoint;

// The wire record of a bullet (action 8), also the first 52 bytes of the
// bullet itself, which the host copies straight into the batch.
//   0 int32 map id; 4 int32 owner team; 8 int32 object id; 12 int32 owner
//   battle id; 16 int32 weapon id; 20 uint8 attachment flag; 21 3 zero;
//   24 int32 x; 28 int32 y; 32 int32 direction; 36 int32 cells left;
//   40 int32 cells total; 44 uint8 pierce steps; 45 uint8 diagonal flag;
//   46 uint8 trail code; 47 uint8 trail turns; 48 uint8 blast bonus; 49 3 zero
struct ZVBulletBasePk {
    int32_t nMapId;
    int32_t nTeamId;
    int32_t nObjId;
    int32_t nOwnerId;
    int32_t nWeaponId;
    uint8_t nAttachment;
    uint8_t pad21[3];
    int32_t x;
    int32_t y;
    int32_t nDirect;
    int32_t nCellsLeft;
    int32_t nCellsTotal;
    uint8_t nPierce;
    uint8_t nDiagonal;
    uint8_t nTrailCode;
    uint8_t nTrailTurns;
    uint8_t nBlastBonus;
    uint8_t pad49[3];
};

static_assert(sizeof(ZVBulletBasePk) == 52);
static_assert(std::is_trivially_copyable_v<ZVBulletBasePk>);
static_assert(offsetof(ZVBulletBasePk, nObjId) == 8);
static_assert(offsetof(ZVBulletBasePk, nWeaponId) == 16);
static_assert(offsetof(ZVBulletBasePk, nAttachment) == 20);
static_assert(offsetof(ZVBulletBasePk, x) == 24);
static_assert(offsetof(ZVBulletBasePk, nDirect) == 32);
static_assert(offsetof(ZVBulletBasePk, nCellsLeft) == 36);
static_assert(offsetof(ZVBulletBasePk, nCellsTotal) == 40);
static_assert(offsetof(ZVBulletBasePk, nPierce) == 44);
static_assert(offsetof(ZVBulletBasePk, nDiagonal) == 45);
static_assert(offsetof(ZVBulletBasePk, nTrailCode) == 46);
static_assert(offsetof(ZVBulletBasePk, nBlastBonus) == 48);

// A bullet in a battle map's bullet pool. The pool hands out zeroed records
// and parks them without a destructor, so the bullet stays a plain record.
//
// The owner is a tank in a pool of its own: its block may be parked and
// reused for another tank while the bullet still names it. The owner counts
// only while it still carries the battle id stored at offset 12.
class ZVBulletBase : public ZVBulletBasePk {
public:
    ZVTankShp* pOwner;       // not owned; null once the bullet is freed
    Table_Weapon* pWeapon;   // not owned; null once the bullet is freed
    int32_t nDamage;         // the owner's weapon damage at creation
    uint64_t nNextStepTime;  // ms
    uint64_t nStartTime;     // ms; non-zero while waiting to be launched
    uint64_t nNextEventTime; // ms
    uint8_t nInherited;      // copied to every bullet this one spawns
    uint32_t nChain;         // the shot's chain (ZVBulletChains); 0: none
    ZVBattleMap* pMap;       // the map whose pool holds the bullet

    // The 52 bytes that action 8 carries.
    const ZVBulletBasePk& GetPk() const { return *this; }
    // The tank that fired, while it is still that tank (alive or not); null
    // once its block was freed or reused.
    ZVTankShp* GetOwner() const;
    // No owner, or an owner that is no longer a live tank.
    bool IsFree() const;
    // Ends the bullet: its bullet-layer mark goes, owner and weapon are
    // dropped. Nothing when either is already gone.
    void SetFree();
    // The middle cell of the weapon's footprint width (both axes use the
    // width); the plain cell without a weapon.
    int GetCenterX() const;
    int GetCenterY() const;
    // One cell step: the map's collision test of the covered cells, then the
    // move and, for straight bullets, the test against other bullets. True
    // when the bullet moved on.
    bool DoMove();
    // The test against other teams' bullets on the bullet's cell; true when
    // it stops here.
    bool CollisionByBullet();
    // The power the bullet uses on a tile at the cell.
    int Get_grd_destroy_damage(const ZVPoint& cell) const;
};

static_assert(std::is_trivially_copyable_v<ZVBulletBase>);
static_assert(std::is_trivially_default_constructible_v<ZVBulletBase>);
static_assert(std::is_trivially_destructible_v<ZVBulletBase>);
