/*
 * Binds the shared rule functions in zvrules to the store's own data. Each method is a single
 * forwarding call: the static ones pass on just their arguments, while the others add the player
 * record, the computed attribute blocks or both. UpdateAttrByEquipSkill fills those blocks and the
 * price and cost queries read them, so it has to run after a change to the record before their
 * answers are current. The stat formulas take their block from the caller instead.
 */
#include "player/PlayerDataBase.h"

#include "player/zv_attr_blocks.h"
#include "player/zv_battle_cost.h"
#include "player/zv_mission_reward.h"
#include "player/zv_stat_formulas.h"

// The store's names for the shared rules; the rules themselves read only
// what they are given, so the battle host uses them on its own blocks.

void PlayerDataBase::UpdateAttrByEquipSkill()
{
    // The player record is the input and the two block arrays are the output. Both go into one
    // call, so tanks and attachments are rebuilt from the same state of the record.
    zvrules::UpdateAttrByEquipSkill(*m_player, m_tank_attr, m_attachment_attr);
}

// Works on a block of the caller's choice. Neither the player record nor the store's arrays are
// passed, so it can also build a block that does not belong to this store.
void PlayerDataBase::UpdateOneAttrByEquipSkill(int id, ZV_OBJ_ATTR& block, const ZV_DB_TankInfo& entry)
{
    zvrules::UpdateOneAttrByEquipSkill(id, block, entry);
}

// The id is a user tank id, not an array index: id 1 belongs to entry 0 of m_tank_attr and id 50
// to entry 49.
int PlayerDataBase::GetAttrValueByTankIdAndType(int id, tank_technique_base_type kind, int weapon) const
{
    return zvrules::GetAttrValueByTankIdAndType(m_tank_attr, id, kind, weapon);
}

int PlayerDataBase::GetAttrValueByAttachmentIdAndType(int id, tank_technique_base_type kind, int weapon) const
{
    return zvrules::GetAttrValueByAttachmentIdAndType(m_attachment_attr, id, kind, weapon);
}

// The caller picks the block, which must belong to the same tank as the row; for the player's own
// tank with user id 3 that is m_tank_attr[2].
int PlayerDataBase::GetMaxHp(const Table_TankData* tank, const ZV_OBJ_ATTR& a)
{
    return zvrules::GetMaxHp(tank, a);
}

int PlayerDataBase::GetAttachmentMaxHp(const Table_TankAttachment* attachment, const ZV_OBJ_ATTR& a)
{
    return zvrules::GetAttachmentMaxHp(attachment, a);
}

int PlayerDataBase::GetSpeed(const Table_TankData* tank, const ZV_OBJ_ATTR& a)
{
    return zvrules::GetSpeed(tank, a);
}

int PlayerDataBase::GetDirectSpeed(const Table_TankData* tank, const ZV_OBJ_ATTR& a)
{
    return zvrules::GetDirectSpeed(tank, a);
}

int PlayerDataBase::GetTankWeight(const Table_UserTankData* user, const ZV_OBJ_ATTR& a, int i)
{
    return zvrules::GetTankWeight(user, a, i);
}

int PlayerDataBase::GetAttachmentWeight(const Table_UserAttachment* user, const ZV_OBJ_ATTR& a, int i)
{
    return zvrules::GetAttachmentWeight(user, a, i);
}

int PlayerDataBase::GetMaxWeight(const Table_UserTankData* user, const ZV_OBJ_ATTR& a, int generation)
{
    return zvrules::GetMaxWeight(user, a, generation);
}

int PlayerDataBase::GetMaxAttachmentWeight(const Table_UserAttachment* user, const ZV_OBJ_ATTR& a, int generation)
{
    return zvrules::GetMaxAttachmentWeight(user, a, generation);
}

int PlayerDataBase::GetTankCrit(const ZV_OBJ_ATTR& a)
{
    return zvrules::GetTankCrit(a);
}

int PlayerDataBase::GetTankDodge(const ZV_OBJ_ATTR& a)
{
    return zvrules::GetTankDodge(a);
}

int PlayerDataBase::GetTankRenXing(const ZV_OBJ_ATTR& a)
{
    return zvrules::GetTankRenXing(a);
}

// The difficulty comes from the player record, not from a saved battle, whose own nLevelHard
// HostBattle may use instead. This holds for all four of these methods, and m_player must be set.
int PlayerDataBase::GetTankDefine1(const ZV_OBJ_ATTR& a) const
{
    return zvrules::GetTankDefine1(a, m_player->nLevelHard);
}

int PlayerDataBase::GetTankDefine2(const ZV_OBJ_ATTR& a) const
{
    return zvrules::GetTankDefine2(a, m_player->nLevelHard);
}

int PlayerDataBase::GetTankDefine3(const ZV_OBJ_ATTR& a) const
{
    return zvrules::GetTankDefine3(a, m_player->nLevelHard);
}

int PlayerDataBase::GetTankDefine4(const ZV_OBJ_ATTR& a) const
{
    return zvrules::GetTankDefine4(a, m_player->nLevelHard);
}

Table_Weapon* PlayerDataBase::GetChangeWeapon(const ZV_OBJ_ATTR& a)
{
    return zvrules::GetChangeWeapon(a);
}

// Generation and level are not looked up in the player record; the caller passes those of the tank
// it means.
int PlayerDataBase::GetWeaponDamage(const Table_TankData* tank, const Table_Weapon* weapon, int generation,
                                    const ZV_OBJ_ATTR& a, int level)
{
    return zvrules::GetWeaponDamage(tank, weapon, generation, a, level);
}

int PlayerDataBase::GetAttachmentWeaponDamage(const Table_TankAttachment* attachment, const Table_Weapon* weapon,
                                              int generation, const ZV_OBJ_ATTR& a, int level)
{
    return zvrules::GetAttachmentWeaponDamage(attachment, weapon, generation, a, level);
}

int PlayerDataBase::GetShootCDTank(const Table_TankData* tank, const Table_Weapon* weapon, const ZV_OBJ_ATTR& a)
{
    return zvrules::GetShootCDTank(tank, weapon, a);
}

int PlayerDataBase::GetShootCDAttachment(const Table_UserAttachment* user, const Table_Weapon* weapon,
                                         const ZV_OBJ_ATTR& a)
{
    return zvrules::GetShootCDAttachment(user, weapon, a);
}

int PlayerDataBase::GetShootDist(const Table_Weapon* weapon, const ZV_OBJ_ATTR& a)
{
    return zvrules::GetShootDist(weapon, a);
}

int PlayerDataBase::GetTankPrice(int id) const
{
    return zvrules::GetTankPrice(m_tank_attr, id);
}

int PlayerDataBase::GetAttachmentPrice(int id, int level) const
{
    return zvrules::GetAttachmentPrice(m_attachment_attr, id, level);
}

// Nothing is cached: the record and both block arrays are handed over on every call. A change to
// the record is therefore seen at once, but changed discounts only after the blocks are rebuilt.
int PlayerDataBase::GetMyCost() const
{
    return zvrules::GetMyCost(*m_player, m_tank_attr, m_attachment_attr);
}

int PlayerDataBase::GetMyCostOnTank(int id) const
{
    return zvrules::GetMyCostOnTank(*m_player, m_tank_attr, m_attachment_attr, id);
}

int PlayerDataBase::GetMyCostOnTankAttachment(int id, int level) const
{
    return zvrules::GetMyCostOnTankAttachment(*m_player, m_tank_attr, m_attachment_attr, id, level);
}

int PlayerDataBase::GetMissionRewardPinzRand(const Table_BtMission* mission)
{
    return zvrules::GetMissionRewardPinzRand(mission);
}

// The list is passed on without its capacity, so the caller must provide enough room; count is a
// reference, so the callee can update it.
void PlayerDataBase::DoReward2Item(ZV_RewardBase* list, int& count, int type, const Table_BtMission* mission,
                                   const Table_MapInfo* map, int value, bool halving) const
{
    zvrules::DoReward2Item(*m_player, list, count, type, mission, map, value, halving);
}
