#pragma once

#include "foundation/zv_types.h"
#include "player/ZVStorageTankPk.h"
#include "player/ZV_OBJ_ATTR.h"
#include "player/zv_player_types.h"

#include <cstdint>
#include <type_traits>

struct Table_TankData;
struct Table_TankAttachment;
struct Table_UserAttachment;
struct Table_Weapon;

// The side unit of a tank. Mounted when its level row, that row's user
// attachment and a user attachment id 1..50 all exist.
struct AttachMentBase {
    int32_t nLevel; // the attachment's generation 0..2 for a player's attachment
    ZV_OBJ_ATTR attr;
    Table_TankAttachment* pRow;

    bool IsFree() const;
    // Record n of the row's level chain (the first for n <= 1, the last when
    // the chain is shorter); nLevel is not changed.
    void SetLevel(int n);
    const Table_UserAttachment* GetUserAttachment() const;
    int GetUserAttachmentId() const;
};

static_assert(std::is_trivially_copyable_v<AttachMentBase>);

// The plain state of one simulated tank. Created zero-filled; every tank
// class embeds one and copies a given state into it when it is placed.
struct ZVTankGameBase {
    ZV_OBJ_ATTR attr;
    Table_TankData* pTankData; // null: no tank (an attachment only, or empty)
    int32_t nBattleId;
    uint64_t nOwnerGuid; // 0 for AI
    int16_t x, y;        // top-left cell of the footprint
    int32_t nBodyDirect;   // bt_direction_type
    int32_t nWeaponDirect; // bt_direction_type
    int32_t nHp;
    int32_t nExp;
    int16_t nLevel;      // above 7 marks a special tank
    int16_t nGeneration; // 0..2
    int8_t buffs[tank_buff_max];
    uint64_t nBuff0EndTime; // kept by the tank classes
    uint64_t nBuff4EndTime; // kept by the tank classes
    int32_t nBurnDamage;    // dealt by buff 5 every 3 s
    int32_t nBurnAttacker;  // battle id of the unit that set buff 5
    uint64_t nWeaponReadyTime[6];
    AttachMentBase attachment;
    uint64_t nAttachmentReadyTime; // kept by the tank classes
    int8_t nAttachmentCharge;      // kept by the tank classes
    int32_t nAttachmentHp;
    int16_t nBuffTimer27; // buffs 2 and 7
    int16_t nBuffTimer6;
    int16_t nBuffTimer3;

    // Hit points and size.
    int GetBaseHp() const;
    int GetBaseAttchmentMaxHp() const;
    int GetWidth() const;
    int GetHeight() const;
    int GetSize(bt_direction_type d) const;
    int GetCenterX() const;
    int GetCenterY() const;

    // Attributes.
    bool HasLiveAttachment() const;
    int GetAttribute(int kind, bool attachment) const;
    int GetAttributeCom(int kind, int mode) const;
    int GetRenXing() const;
    bool IsHaveRingCom() const;
    // user: anything with GetTankAttr() and GetAttachmentAttr() giving the
    // player's 50 computed blocks each (the host's player, ZVUserShp).
    template <class User>
    void SetupAttribute(User* user, bool resetHp)
    {
        if (user)
            SetupAttributeFromBlocks(user->GetTankAttr(), user->GetAttachmentAttr(), resetHp);
    }
    void SetupAttributeFromBlocks(const ZV_OBJ_ATTR* tankAttr, const ZV_OBJ_ATTR* attachmentAttr, bool resetHp);
    void SetUpAttributeByHard(bt_map_levelhard hard, int bonus);

    // Buffs.
    bool isHaveBuff(int k) const;
    int getHaveBuff(int k) const;
    bool addBuff(int k, int8_t v);
    bool subBuff(int k, int8_t v);
    bool removeBuff(int k);
    void clearBuff();
    void SetRemoveRingBuff(int k);
    bool CheckRemoveRingBuff(int k);

    // Effect tests (attribute 50 bits) and unit kinds.
    bool isUnValidFrameBuff() const;
    bool isUnValidElecBuff() const;
    bool isHaveAutoHideBuff() const;
    bool isHaveHide2CritBuff() const;
    bool isHaveExplodeGroundFlame() const;
    bool isInfantry() const;
    bool isTank() const;
    int isMeleeAttack() const;

    // Combat numbers.
    int GetBaseMoveSpeed() const;
    int GetBaseDirectSpeed() const;
    int GetDodge(int x) const;
    int GetCritDamage(const Table_Weapon* weapon, int damage, bool attachment, int extra, int* chanceOut) const;
    int ReliefDamage(int damage, bt_damage_type type, bool attachment, bt_map_levelhard hard) const;
    int GetBtObjDamage(const Table_Weapon* weapon, bool attachment) const;
    int GetWeaponDamage(const Table_Weapon* weapon, bool attachment) const;
    int GetWeaponDamage(int slot, bool attachment) const;

    void get(ZVStorageTankPk& out) const;

private:
    const ZV_OBJ_ATTR* LiveBlock(bool attachment) const;
    bool HasEffectBit(int bit) const;
};

static_assert(std::is_trivially_copyable_v<ZVTankGameBase>);
static_assert(std::is_standard_layout_v<ZVTankGameBase>);
