#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

class ZVTankShp;
struct Table_Weapon;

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
static_assert(offsetof(ZVBulletBasePk, nWeaponId) == 16);
static_assert(offsetof(ZVBulletBasePk, nAttachment) == 20);
static_assert(offsetof(ZVBulletBasePk, x) == 24);
static_assert(offsetof(ZVBulletBasePk, nDirect) == 32);
static_assert(offsetof(ZVBulletBasePk, nCellsTotal) == 40);
static_assert(offsetof(ZVBulletBasePk, nPierce) == 44);
static_assert(offsetof(ZVBulletBasePk, nBlastBonus) == 48);

// A bullet in a battle map's bullet pool. The pool hands out zeroed records
// and parks them without a destructor, so the bullet stays a plain record.
class ZVBulletBase : public ZVBulletBasePk {
public:
    ZVTankShp* pOwner;      // not owned; null once the bullet is freed
    Table_Weapon* pWeapon;  // not owned; null once the bullet is freed
    int32_t nDamage;        // the owner's weapon damage at creation
    uint64_t nNextStepTime; // ms
    uint64_t nStartTime;    // ms; non-zero while waiting to be launched
    uint64_t nNextEventTime; // ms
    uint8_t nInherited;     // copied to every bullet this one spawns

    // The 52 bytes that action 8 carries.
    const ZVBulletBasePk& GetPk() const { return *this; }
    // No owner, or an owner that is no longer a live tank.
    bool IsFree() const;
};

static_assert(std::is_trivially_copyable_v<ZVBulletBase>);
static_assert(std::is_trivially_default_constructible_v<ZVBulletBase>);
static_assert(std::is_trivially_destructible_v<ZVBulletBase>);
