/*
 * Answers questions about a tank's size, hit points, attributes and effects from its table rows
 * and two attribute blocks, its own and its attachment's. SetupAttributeFromBlocks loads those
 * blocks, and the hit point formulas and attribute getters then read them, so it has to run before
 * their results mean anything for a player's tank. Some getters count the attachment only while it
 * is mounted and has hit points; others read its block regardless. get() exports the state into a
 * storage record.
 */
#include "player/ZVTankGameBase.h"

#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/UserAttachmentTableManager.h"

#include <algorithm>
#include <cstring>

// A missing row or user attachment gives id 0 and so counts as free. When this returns false, pRow
// is not null and the id minus 1 is a valid index into 50 blocks.
bool AttachMentBase::IsFree() const
{
    int id = GetUserAttachmentId();
    return id < 1 || id > 50;
}

const Table_UserAttachment* AttachMentBase::GetUserAttachment() const
{
    return pRow ? pRow->m_pUserAttachment : nullptr;
}

int AttachMentBase::GetUserAttachmentId() const
{
    const Table_UserAttachment* user = GetUserAttachment();
    return user ? user->m_nId : 0;
}

void AttachMentBase::SetLevel(int n)
{
    if (!pRow || !pRow->m_pFirst)
        return;
    // The walk starts at the first record, not the current one, so the level can go down as well
    // as up. n = 3 takes two steps.
    Table_TankAttachment* level = pRow->m_pFirst;
    // Chains are a few records long; the bound also ends a broken cycle.
    for (int i = 1; i < n && i < 64; ++i) {
        Table_TankAttachment* next = level->m_pNext;
        // A chain ends with a null link or with a record that links to itself.
        if (!next || next == level)
            break;
        level = next;
    }
    pRow = level;
}

int ZVTankGameBase::GetBaseHp() const
{
    const int rowHp = pTankData ? pTankData->m_nHp : 0;
    // The per-level part is cut to whole quarters before it is multiplied: an attribute of 10 at
    // nLevel 4 adds 2 * 5 = 10, not 12.
    return attr.Get(ttt_hp) + rowHp + attr.GetBigInt() + (attr.Get(ttt_hp_lv) / 4) * (nLevel + 1);
}

int ZVTankGameBase::GetBaseAttchmentMaxHp() const
{
    if (!attachment.pRow)
        return 0;
    const ZV_OBJ_ATTR& a = attachment.attr;
    // The per-level part grows with the tank's nLevel, not with the attachment's own nLevel.
    return a.Get(ttt_hp) + attachment.pRow->m_nHp + a.GetBigInt() + (a.Get(ttt_hp_lv) / 4) * (nLevel + 1);
}

int ZVTankGameBase::GetWidth() const
{
    return pTankData ? pTankData->m_nWidth : 1;
}

int ZVTankGameBase::GetHeight() const
{
    return pTankData ? pTankData->m_nHeight : 1;
}

int ZVTankGameBase::GetSize(bt_direction_type d) const
{
    // Gives the extent across direction d: the height when facing left or right, otherwise the
    // width.
    return d == bt_direction_right || d == bt_direction_left ? GetHeight() : GetWidth();
}

namespace {

int CentreOf(int origin, int size)
{
    // An even size has no middle cell, so the lower of the two middle ones is taken. From origin
    // 10, sizes 3 and 4 both give 11, and size 2 gives 10.
    return size % 2 ? origin + size / 2 : origin + size / 2 - 1;
}

} // namespace

int ZVTankGameBase::GetCenterX() const
{
    return pTankData ? CentreOf(x, GetWidth()) : x;
}

int ZVTankGameBase::GetCenterY() const
{
    return pTankData ? CentreOf(y, GetHeight()) : y;
}

bool ZVTankGameBase::HasLiveAttachment() const
{
    return !attachment.IsFree() && nAttachmentHp > 0;
}

// Returns null when the attachment is asked for but is not mounted or has no hit points left, so
// callers must test the result.
const ZV_OBJ_ATTR* ZVTankGameBase::LiveBlock(bool withAttachment) const
{
    if (!withAttachment)
        return &attr;
    return HasLiveAttachment() ? &attachment.attr : nullptr;
}

int ZVTankGameBase::GetAttribute(int kind, bool withAttachment) const
{
    const ZV_OBJ_ATTR* b = LiveBlock(withAttachment);
    return b ? b->Get(kind) : 0;
}

// Mode 1 reads the tank, mode 2 the attachment, and other modes take the larger. A missing
// attachment counts as 0, so a tank value of -5 then gives 0.
int ZVTankGameBase::GetAttributeCom(int kind, int mode) const
{
    if (mode == 1)
        return GetAttribute(kind, false);
    if (mode == 2)
        return GetAttribute(kind, true);
    return std::max(GetAttribute(kind, false), GetAttribute(kind, true));
}

int ZVTankGameBase::GetRenXing() const
{
    // Reads the attachment's block without the live test, so its toughness still counts after its
    // hit points are gone.
    return std::max(attr.Get(ttt_toughness), attachment.attr.Get(ttt_toughness));
}

bool ZVTankGameBase::IsHaveRingCom() const
{
    for (int kind : {ttt_ring_a, ttt_ring_b, ttt_ring_c, ttt_ring_d})
        if (attr.Get(kind) > 0)
            return true;
    return false;
}

bool ZVTankGameBase::HasEffectBit(int bit) const
{
    const int own = attr.Get(ttt_effect_bits);
    // The sign test comes first because a negative number has high bits set and could match bits
    // that were never granted.
    if (own > 0 && (own & bit))
        return true;
    const int side = attachment.attr.Get(ttt_effect_bits);
    return side > 0 && (side & bit);
}

bool ZVTankGameBase::isUnValidFrameBuff() const
{
    return HasEffectBit(1);
}

bool ZVTankGameBase::isUnValidElecBuff() const
{
    return HasEffectBit(2);
}

bool ZVTankGameBase::isHaveAutoHideBuff() const
{
    return HasEffectBit(4);
}

bool ZVTankGameBase::isHaveHide2CritBuff() const
{
    return HasEffectBit(8);
}

bool ZVTankGameBase::isHaveExplodeGroundFlame() const
{
    return HasEffectBit(16);
}

bool ZVTankGameBase::isInfantry() const
{
    return pTankData && pTankData->m_nKind == 7;
}

bool ZVTankGameBase::isTank() const
{
    return pTankData && nHp > 0;
}

// Returns the attachment's kind number, not just 0 or 1; kind 3 and an attachment that is not live
// give 0.
int ZVTankGameBase::isMeleeAttack() const
{
    if (!HasLiveAttachment() || !attachment.pRow)
        return 0;
    const int kind = attachment.pRow->m_nKind;
    return kind == 3 ? 0 : kind;
}

void ZVTankGameBase::SetupAttributeFromBlocks(const ZV_OBJ_ATTR* tankAttr, const ZV_OBJ_ATTR* attachmentAttr,
                                              bool resetHp)
{
    // Blocks are indexed by id - 1, so a row id outside 1..50 keeps the attributes it already has.
    if (tankAttr && pTankData && pTankData->m_nId >= 1 && pTankData->m_nId <= 50) {
        attr = tankAttr[pTankData->m_nId - 1];
        // Must follow the block copy, because the formula reads the new attributes.
        if (resetHp)
            nHp = GetBaseHp();
    }
    if (attachmentAttr && !attachment.IsFree()) {
        attachment.attr = attachmentAttr[attachment.GetUserAttachmentId() - 1];
        if (resetHp)
            nAttachmentHp = GetBaseAttchmentMaxHp();
    }
}

// Writes only the parts that exist. With an attachment alone the tank fields keep what the caller
// had in them, and with neither part the record is not touched, so the caller should pass a
// cleared one.
void ZVTankGameBase::get(ZVStorageTankPk& out) const
{
    if (pTankData) {
        out.nBattleId = nBattleId;
        out.nTankId = pTankData->m_nId;
        out.nMaxHp = GetBaseHp();
        // New attributes can lower the maximum below the current hit points, so the exported value
        // is capped.
        out.nHp = std::min(nHp, out.nMaxHp);
        out.nExp = nExp;
        out.nLevel = nLevel;
        out.nGeneration = nGeneration;
    } else if (attachment.pRow) {
        out.nBattleId = nBattleId;
    } else {
        return;
    }
    if (attachment.pRow) {
        out.nTankAttachmentId = attachment.pRow->m_nId;
        out.nAttachmentLevel = int16_t(attachment.nLevel);
        out.nAttachmentMaxHp = GetBaseAttchmentMaxHp();
        out.nAttachmentHp = std::min(nAttachmentHp, out.nAttachmentMaxHp);
    }
    std::memcpy(out.buffs, buffs, sizeof out.buffs);
}
