#pragma once

#include "player/ZVItem.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

struct Table_UserAttachment;
struct ZV_OBJ_ATTR;

// One tank or attachment the player owns (or not: fragment count 0).
// Skill levels: three groups of eight; group g, position p is the p-th skill
// of the row's skill list g; 0 = not learnt.
struct ZV_DB_TankInfo {
    static constexpr int kEquipSlots = 8;
    static constexpr int kSkills = 24;

    uint16_t nStep; // fragment count (suipian)
    uint8_t pad2[2];
    ZVItem equips[kEquipSlots];
    uint16_t skills[kSkills];

    // Generations (-1 not owned, 0..2) by this record's fragment count and the
    // thresholds of the named row.
    int GetGeneration(int tankId) const;
    int GetAttachmentGeneration(int attachmentId) const;
    int GetAttachmentGeneration(const Table_UserAttachment* row) const;
    int GetTankAttachmentGeneration(int tankAttachmentId) const;

    // Weight of the 8 equipped items (items without a row weigh 0).
    int GetCurEquipsWeight() const;
    // Equipped items of a suit; 0 when the suit has no row.
    int GetEquipSuitCount(int suit) const;
    // Adds the equipment (with its random attributes), the gems, the suit
    // stages and the learnt skills into block; skills is the row's three
    // skill lists (null: none).
    void GetTankAttrByEquipSkill(ZV_OBJ_ATTR& block, const std::vector<short>* skills) const;
};

static_assert(sizeof(ZV_DB_TankInfo) == 148);
static_assert(std::is_trivially_copyable_v<ZV_DB_TankInfo>);
static_assert(offsetof(ZV_DB_TankInfo, nStep) == 0);
static_assert(offsetof(ZV_DB_TankInfo, equips) == 4);
static_assert(offsetof(ZV_DB_TankInfo, skills) == 100);

// A tank with its attachment, as one choice of the player.
struct TankDBCom {
    int32_t nTankId;
    ZV_DB_TankInfo tank;
    int32_t nTankAttachmentId;
    ZV_DB_TankInfo attachment;

    int GetGeneration() const { return tank.GetGeneration(nTankId); }
    int GetAttachmentGeneration() const { return attachment.GetTankAttachmentGeneration(nTankAttachmentId); }
};

static_assert(std::is_trivially_copyable_v<TankDBCom>);

// The generation rule: -1 below the first threshold (or without thresholds),
// then 0, 1, 2; no more than three thresholds count.
int zv_generation_by_step(const int16_t* thresholds, int count, int step);
