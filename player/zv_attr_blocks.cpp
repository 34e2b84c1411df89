/*
 * Builds attribute blocks from the tables and the player's entries, and reads single values back
 * out. Configured tank attributes go in first, then AddEquipSkill lays the entry's equipment and
 * skills on top and takes them back if the entry is overloaded. Attachments have no configured
 * part. An entry with nStep 0 gets no equipment or skills.
 */
#include "player/zv_attr_blocks.h"

#include "data/TankDataTableManager.h"
#include "data/UserAttachmentTableManager.h"
#include "data/UserTankDataTableManager.h"
#include "player/ZV_DB_PlayerBasePk.h"
#include "player/zv_stat_formulas.h"

namespace zvrules {

namespace {

constexpr int kWeightKind = 77;
constexpr int kAttachmentCode = 1000;

int Capacity(const Table_UserTankData* row, const ZV_OBJ_ATTR& a, int g)
{
    return GetMaxWeight(row, a, g);
}

int Capacity(const Table_UserAttachment* row, const ZV_OBJ_ATTR& a, int g)
{
    return GetMaxAttachmentWeight(row, a, g);
}

template <class Row>
void AddEquipSkill(ZV_OBJ_ATTR& block, const ZV_DB_TankInfo& entry, const Row& row)
{
    // The snapshot holds the block before equipment, so an overloaded entry can be returned to it.
    const ZV_OBJ_ATTR before = block;
    entry.GetTankAttrByEquipSkill(block, row.m_vSkills);
    const auto& t = row.m_vGenerationThresholds;
    const int g = zv_generation_by_step(t.data(), int(t.size()), entry.nStep);
    // Capacity is measured with the equipment already added, so weight capacity gained from the
    // items themselves counts towards carrying them. Equal weight and capacity is still allowed.
    if (Capacity(&row, block, g) < entry.GetCurEquipsWeight()) {
        // Saved before the restore, which would otherwise wipe it.
        const int16_t capacity = block.attr[kWeightKind];
        block = before;
        block.attr[kWeightKind] = capacity;
    }
}

void SetConfig(int id, ZV_OBJ_ATTR& block)
{
    if (const Table_TankData* tank = TankDataTableManager::GetInstance()->GetDataById(id))
        tank->SetConfigAttr(block.attr);
}

bool IsPackedKind(int kind)
{
    return kind == 6 || kind == 14 || kind == 16 || kind == 26 || kind == 58;
}

int ValueOf(const ZV_OBJ_ATTR* blocks, int id, int kind, int weapon)
{
    if (!blocks || id < 1 || id > kAttrBlocks || !ZV_OBJ_ATTR::IsValidKind(kind))
        return 0;
    // Reads the slot as unsigned, so a packed value above 32767 is not taken as negative.
    const int v = uint16_t(blocks[id - 1].attr[kind]);
    if (!IsPackedKind(kind))
        return v;
    // Packed kinds hold weapon x 100 + value: 305 gives 5 for weapon 3 and 0 for any other weapon.
    return weapon != 0 && v / 100 == weapon ? v - weapon * 100 : 0;
}

} // namespace

void UpdateAttrByEquipSkill(const ZV_DB_PlayerBasePk& rec, ZV_OBJ_ATTR* tankAttr, ZV_OBJ_ATTR* attachmentAttr)
{
    if (!tankAttr || !attachmentAttr)
        return;
    for (int k = 0; k < kAttrBlocks; ++k) {
        tankAttr[k].Clear();
        attachmentAttr[k].Clear();
    }
    // Must come before the equipment pass, because the overload check restores whatever the block
    // held at that point.
    for (int id = 1; id <= kAttrBlocks; ++id)
        SetConfig(id, tankAttr[id - 1]);
    for (int id = 1; id <= kAttrBlocks; ++id) {
        const ZV_DB_TankInfo& entry = rec.tanks[id - 1];
        const Table_UserTankData* row = UserTankDataTableManager::GetInstance()->GetDataById(id);
        if (row && entry.nStep != 0)
            AddEquipSkill(tankAttr[id - 1], entry, *row);
    }
    for (int id = 1; id <= kAttrBlocks; ++id) {
        const ZV_DB_TankInfo& entry = rec.attachments[id - 1];
        const Table_UserAttachment* row = UserAttachmentTableManager::GetInstance()->GetDataById(id);
        if (row && entry.nStep != 0)
            AddEquipSkill(attachmentAttr[id - 1], entry, *row);
    }
}

// Does not clear the block itself, unlike the full rebuild, so an attachment's values are added to
// what the caller's block already holds. The entry must belong to the same id: 7 means tank 7,
// while 7000 means attachment 7.
void UpdateOneAttrByEquipSkill(int id, ZV_OBJ_ATTR& block, const ZV_DB_TankInfo& entry)
{
    if (id < kAttachmentCode) {
        SetConfig(id, block);
        const Table_UserTankData* row = UserTankDataTableManager::GetInstance()->GetDataById(id);
        if (row && entry.nStep != 0)
            AddEquipSkill(block, entry, *row);
        return;
    }
    const Table_UserAttachment* row = UserAttachmentTableManager::GetInstance()->GetDataById(id / kAttachmentCode);
    if (row && entry.nStep != 0)
        AddEquipSkill(block, entry, *row);
}

int GetAttrValueByTankIdAndType(const ZV_OBJ_ATTR* tankAttr, int id, int kind, int weapon)
{
    return ValueOf(tankAttr, id, kind, weapon);
}

int GetAttrValueByAttachmentIdAndType(const ZV_OBJ_ATTR* attachmentAttr, int id, int kind, int weapon)
{
    return ValueOf(attachmentAttr, id, kind, weapon);
}

} // namespace zvrules
