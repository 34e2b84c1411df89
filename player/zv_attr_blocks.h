#pragma once

// The computed attribute blocks of the player's 50 tanks and 50
// attachments (block id - 1): configured attributes of the tank rows, then
// each owned entry's equipment, gems, suits and skills; an overloaded entry
// keeps only the weight capacity it gained.

#include "player/ZV_OBJ_ATTR.h"

struct ZV_DB_PlayerBasePk;
struct ZV_DB_TankInfo;

namespace zvrules {

constexpr int kAttrBlocks = 50;

// Rebuilds both sets of 50 blocks from the record.
void UpdateAttrByEquipSkill(const ZV_DB_PlayerBasePk& rec, ZV_OBJ_ATTR* tankAttr, ZV_OBJ_ATTR* attachmentAttr);
// The same for one tank (id below 1000) or attachment (id x 1000) into a
// caller's block, from that tank's or attachment's entry.
void UpdateOneAttrByEquipSkill(int id, ZV_OBJ_ATTR& block, const ZV_DB_TankInfo& entry);
// One value of the block of id 1..50 (0 otherwise); the weapon-packed kinds
// give their value only for the named weapon.
int GetAttrValueByTankIdAndType(const ZV_OBJ_ATTR* tankAttr, int id, int kind, int weapon);
int GetAttrValueByAttachmentIdAndType(const ZV_OBJ_ATTR* attachmentAttr, int id, int kind, int weapon);

} // namespace zvrules
