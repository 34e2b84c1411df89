/*
 * Keeps a tank's buffs as one signed byte per kind, with 0 meaning off, plus countdown values for
 * the timed kinds. addBuff and removeBuff keep byte and timer in step. A ring buff can end in two
 * steps: SetRemoveRingBuff negates its byte, and CheckRemoveRingBuff later clears it and reports
 * that once. An index out of range is ignored and gives false or 0.
 */
#include "player/ZVTankGameBase.h"

#include <algorithm>
#include <cstring>

namespace {

bool IsValidBuff(int k)
{
    return k >= 0 && k < tank_buff_max;
}

bool IsStackBuff(int k)
{
    return k >= tank_buff_13 && k <= tank_buff_15;
}

bool IsRingBuff(int k)
{
    return k >= tank_buff_16 && k <= tank_buff_20;
}

} // namespace

bool ZVTankGameBase::isHaveBuff(int k) const
{
    if (!IsValidBuff(k))
        return false;
    // Buff 10 counts only while positive. For the others a negative byte is still on, so a ring
    // buff marked for removal stays in effect until it is cleared.
    return k == tank_buff_10 ? buffs[k] > 0 : buffs[k] != 0;
}

int ZVTankGameBase::getHaveBuff(int k) const
{
    return IsValidBuff(k) ? buffs[k] : 0;
}

// Returns true when the buff was off or is a stacking one; a refresh returns false even though the
// timer or the strength may have changed.
bool ZVTankGameBase::addBuff(int k, int8_t v)
{
    if (!IsValidBuff(k))
        return false;
    // The timed buffs restart their timer even when they are already on.
    switch (k) {
    case tank_buff_7:
        // Buffs 2 and 7 share this timer, so whichever is added last sets the time for both.
        nBuffTimer27 = 60;
        break;
    case tank_buff_2:
        nBuffTimer27 = int16_t(GetAttributeCom(ttt_buff2_time, 3) + 30);
        break;
    case tank_buff_3:
        nBuffTimer3 = int16_t(GetAttributeCom(ttt_buff3_time, 3) + 4);
        break;
    case tank_buff_6:
        nBuffTimer6 = int16_t(GetAttributeCom(ttt_buff6_time, 3) + 8);
        break;
    default:
        break;
    }
    if (IsStackBuff(k)) {
        buffs[k] = int8_t(buffs[k] + v);
        return true;
    }
    if (buffs[k] == 0) {
        buffs[k] = v;
        return true;
    }
    // The stronger ring wins. A byte marked for removal is negative, so adding 2 over -3 stores 2
    // and cancels the removal.
    if (IsRingBuff(k) && v > buffs[k])
        buffs[k] = v;
    return false;
}

bool ZVTankGameBase::subBuff(int k, int8_t v)
{
    if (!IsValidBuff(k))
        return false;
    if (buffs[k] <= 0) {
        buffs[k] = 0;
        return false;
    }
    // Stops at 0: taking 5 from 3 leaves the buff off and still returns true.
    buffs[k] = int8_t(std::max(0, buffs[k] - v));
    return true;
}

bool ZVTankGameBase::removeBuff(int k)
{
    if (!IsValidBuff(k))
        return false;
    switch (k) {
    case tank_buff_2:
    case tank_buff_7:
        nBuffTimer27 = 0;
        break;
    case tank_buff_3:
        nBuffTimer3 = 0;
        break;
    case tank_buff_6:
        nBuffTimer6 = 0;
        break;
    default:
        break;
    }
    const bool was = buffs[k] != 0;
    buffs[k] = 0;
    return was;
}

void ZVTankGameBase::clearBuff()
{
    std::memset(buffs, 0, sizeof buffs);
    nBuffTimer27 = 0;
}

void ZVTankGameBase::SetRemoveRingBuff(int k)
{
    // Keeps the strength as a negative number; a byte already marked is not flipped back.
    if (IsValidBuff(k) && buffs[k] > 0)
        buffs[k] = int8_t(-buffs[k]);
}

bool ZVTankGameBase::CheckRemoveRingBuff(int k)
{
    if (!IsValidBuff(k) || buffs[k] >= 0)
        return false;
    buffs[k] = 0;
    return true;
}
