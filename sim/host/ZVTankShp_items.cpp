/*
 * Applies the effect of an item box that a tank has touched. ItemTouch takes the kind from the
 * box's building row and sends attachments to TouchAttachmentItem, while the other kinds are
 * looked up in a table of effect functions. An effect that reports no benefit hands the item on
 * through PassOnItemToFollow. The result of ItemTouch tells whether the box is used up, which is
 * separate from whether it helped. Effects change the tank first and send the client updates
 * afterwards.
 */
#include "sim/host/ZVTankShp.h"

#include "data/BuildingTableManager.h"
#include "data/TankAttachmentTableManager.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/host/ZVUserShp.h"
#include "sim/host/ZVUserTankShp.h"
#include "sim/host/zv_tank_combat.h"
#include "sim/world/ZVBattleMap.h"
#include "sim/world/ZVBtObjectShp.h"

#include <algorithm>
#include <cstdint>

using namespace zvtankcombat;

namespace {

// These values are compared with m_nPicture of the box's Table_Building row.
enum ItemKind : int {
    kItemAttachment = 200,
    kItemLevelStar = 201,
    kItemRepair = 202,
    kItemShield = 204,
    kItemHide = 205,
    kItemSpeed = 206,
    kItemBuff3 = 208,
    kItemBuff6 = 209,
};
constexpr int kStarTopLevel = 3; // a level star above it only repairs
constexpr int kMissionLevel = 3;

// Rows of one family share m_pFirst, so comparing the results compares families; a row without
// m_pFirst stands for itself, and null stays null.
const Table_TankAttachment* Family(const Table_TankAttachment* row)
{
    return row && row->m_pFirst ? row->m_pFirst : row;
}

int Percent(int64_t value, int pct)
{
    // The product needs 64 bits: 30000000 * 150 is 4500000000, past the int range, although the
    // result 45000000 fits. Division drops the fraction, so 10 percent of 333 is 33.
    return int(std::clamp<int64_t>(value * pct / 100, INT32_MIN, INT32_MAX));
}

bool NeedsRepair(ZVTankShp& tank)
{
    if (tank.m_GameBase.nHp < tank.GetMaxHp())
        return true;
    return !tank.m_GameBase.attachment.IsFree() && tank.m_GameBase.nAttachmentHp < tank.GetAttchmentMaxHp();
}

void RepairHp(ZVTankShp& tank, int pct)
{
    // The sum is kept within int but not capped at max hp here; it goes to SetHp as it is.
    const int64_t hp = int64_t(tank.m_GameBase.nHp) + Percent(tank.GetMaxHp(), pct);
    tank.SetHp(int(std::clamp<int64_t>(hp, INT32_MIN, INT32_MAX)));
}

void RepairAttachment(ZVTankShp& tank, int pct)
{
    if (tank.m_GameBase.attachment.IsFree())
        return;
    const int maxHp = tank.GetAttchmentMaxHp();
    const int64_t hp = int64_t(tank.m_GameBase.nAttachmentHp) + Percent(maxHp, pct);
    // Written straight to the field, so the cap has to be here: max 400, hp 350 and 25 percent
    // give 450, stored as 400.
    tank.m_GameBase.nAttachmentHp = int(std::min<int64_t>(maxHp, hp));
}

// A freshly mounted attachment starts without charges or energy; true when
// either counter was set.
bool ClearAttachmentCounters(ZVTankGameBase& game)
{
    bool changed = false;
    for (int kind : {tank_buff_22, tank_buff_23}) {
        if (game.buffs[kind] > 0) {
            game.buffs[kind] = 0;
            changed = true;
        }
    }
    return changed;
}

// False when the box stays on the map: the player's base storage has no
// room for what the pick-up would put there.
bool TouchAttachmentItem(ZVTankShp& tank, ZVBtObjectShp& item)
{
    Table_TankAttachment* picked = item.data1 == 0 && item.data2 > 0
        ? TankAttachmentTableManager::GetInstance()->GetDataById(item.data2)
        : nullptr;
    // A box that names no known attachment is used up without effect.
    if (!picked)
        return true;
    const int level = item.data3;
    AttachMentBase& mounted = tank.m_GameBase.attachment;
    const bool player = !tank.IsAI();
    ZVUserTankShp* self = player ? static_cast<ZVUserTankShp*>(&tank) : nullptr;
    ZVUserShp* owner = self ? self->m_pUser : nullptr;
    const bool hasAttachment = !mounted.IsFree();
    // Equality also proves that mounted.pRow is set, because picked is not null and Family gives
    // null only for null. The m_pNext reads below rely on this.
    const bool sameFamily = hasAttachment && Family(mounted.pRow) == Family(picked);

    auto announce = [&tank]() {
        SendAttachment(tank);
        tank.UpdateHpHub();
    };

    // The same family one level up.
    if (sameFamily && mounted.pRow->m_pNext && mounted.pRow->m_pNext != mounted.pRow) {
        mounted.pRow = mounted.pRow->m_pNext;
        mounted.nLevel = level;
        if (player)
            tank.m_GameBase.SetupAttribute(owner, false);
        tank.InitAttachMent();
        announce();
        return true;
    }
    // An AI tank has no storage, so the old attachment is simply replaced.
    if (!player) {
        mounted.pRow = picked;
        mounted.nLevel = level;
        tank.InitAttachMent();
        if (ClearAttachmentCounters(tank.m_GameBase))
            tank.UpdateBuffToClient();
        announce();
        return true;
    }
    if (!hasAttachment) {
        mounted.pRow = picked;
        mounted.nLevel = level;
        tank.m_GameBase.SetupAttribute(owner, false);
        tank.InitAttachMent();
        announce();
        return true;
    }

    // Tested before anything changes, so that a refused box leaves the tank as it was.
    if (self->IsStorageFull())
        return false;
    ZVTankGameBase stored {};
    stored.nBattleId = tank.GetBattleFeild()->CreateClientObjIdx();
    // Locked, or the family's top level already mounted: the pick-up goes
    // to the base storage as it is.
    if (self->m_bLockAttachment || (sameFamily && mounted.pRow->m_pNext == mounted.pRow)) {
        stored.attachment.pRow = picked;
        stored.attachment.nLevel = level;
        stored.SetupAttribute(owner, true);
        self->AddStorageTankAttachment(stored, true);
        return true;
    }
    // mounted refers to the tank's own attachment, so it must be copied out before the next lines
    // overwrite it.
    stored.attachment = mounted;
    mounted.pRow = picked;
    mounted.nLevel = level;
    tank.m_GameBase.SetupAttribute(owner, false);
    tank.InitAttachMent();
    ClearAttachmentCounters(tank.m_GameBase);
    announce();
    self->AddStorageTankAttachment(stored, true);
    return true;
}

// A pick-up's effect; false when it did not help, so that the item is
// passed on.
using ItemEffect = bool (*)(ZVTankShp& tank, int pct);

bool LevelStar(ZVTankShp& tank, int pct)
{
    ZVTankGameBase& game = tank.m_GameBase;
    // Level 3 still rises to 4; from 4 on, a star repairs to full whatever pct says, or is passed
    // on when nothing is damaged.
    if (game.nLevel > kStarTopLevel) {
        if (!NeedsRepair(tank))
            return false;
        tank.SetHp(tank.GetMaxHp());
        tank.InitAttachMent();
        tank.UpdateHpHub();
        return true;
    }
    ++game.nLevel;
    if (game.nLevel == kMissionLevel)
        CountLevelMission(tank);
    // Runs after the level has gone up, so the percentage is taken from the max hp reported at the
    // new level.
    RepairHp(tank, pct);
    // The new level may carry the stored exp over the next threshold.
    tank.SetExp(game.nExp);
    RepairAttachment(tank, pct);
    tank.UpdateHpHub();
    SendLevel(tank);
    return true;
}

bool RepairItem(ZVTankShp& tank, int pct)
{
    if (!NeedsRepair(tank))
        return false;
    RepairHp(tank, pct);
    RepairAttachment(tank, pct);
    tank.UpdateHpHub();
    return true;
}

// One instance per buff gives plain functions that fit the effect table; the unnamed percentage is
// there just to match ItemEffect.
template <tank_buff_type Buff>
bool BuffItem(ZVTankShp& tank, int)
{
    if (!tank.AddBuff(Buff, 1))
        return false;
    tank.UpdateBuffToClient();
    return true;
}

// A picked-up shield lasts until it is taken away.
bool ShieldItem(ZVTankShp& tank, int pct)
{
    // Cleared before the buff is added, so the end time of an earlier shield cannot cut this one
    // short.
    tank.m_GameBase.nBuff0EndTime = 0;
    return BuffItem<tank_buff_0>(tank, pct);
}

bool SpeedItem(ZVTankShp& tank, int pct)
{
    if (!BuffItem<tank_buff_2>(tank, pct))
        return false;
    // The buff message alone does not cover the speed, which has its own update.
    tank.UpdateSpeedToClient();
    return true;
}

// Item kinds 203 and 207 (money) and the rest have no base effect.
constexpr struct {
    // Must not be 0, the kind ItemTouch uses for an item without a row; that is why row can be
    // read after a match.
    int kind;
    ItemEffect effect;
} kItemEffects[] = {
    {kItemLevelStar, LevelStar},          {kItemRepair, RepairItem},
    {kItemShield, ShieldItem},            {kItemHide, BuffItem<tank_buff_1>},
    {kItemSpeed, SpeedItem},              {kItemBuff3, BuffItem<tank_buff_3>},
    {kItemBuff6, BuffItem<tank_buff_6>},
};

} // namespace

bool ZVTankShp::ItemTouch(ZVBtObjectShp* item)
{
    if (!item || !m_pBattleMap || !GetBattleFeild())
        return false;
    const Table_Building* row = item->m_pBuilding;
    const int kind = row ? row->m_nPicture : 0;
    if (kind == kItemAttachment)
        return TouchAttachmentItem(*this, *item);
    for (const auto& rule : kItemEffects) {
        if (rule.kind != kind)
            continue;
        // The item counts as touched either way, so the result below stays true even when it was
        // passed on.
        if (!rule.effect(*this, row->m_nData12))
            PassOnItemToFollow(item);
        // Any of these pick-ups puts out a fire.
        if (OnField(*this) && RemoveBuff(tank_buff_5))
            UpdateBuffToClient();
        break;
    }
    return true;
}
