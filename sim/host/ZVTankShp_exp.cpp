/*
 * Runs the tank's step for each tick and handles its experience, levels, timed buffs and respawn
 * roll, with helpers that send the attachment and level records. Experience is split between the
 * tank and its followers in AddExp and stored through SetExp; CheckLevelUp turns the stored amount
 * into levels and then refills and reports the tank. The tick goes through buffs, attachment and
 * weapons in that order and stops once the map is freed.
 */
#include "sim/host/ZVTankShp.h"

#include "data/TankDataTableManager.h"
#include "foundation/zv_clock.h"
#include "foundation/zv_random.h"
#include "sim/host/ZVActionCodes.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/host/ZVUserTankShp.h"
#include "sim/host/zv_tank_combat.h"
#include "sim/world/ZVBattleMap.h"

#include <algorithm>
#include <cstdint>

using namespace zvtankcombat;

namespace {

constexpr int kTopLevel = 7;
constexpr int kMissionLevel = 3; // a player tank reaching it counts mission kind 4
constexpr int kMinShare = 5;
constexpr int kGapPercent = 30;
constexpr int kMaxGap = 3;

// Experience to leave level n: more than 75 n + 99.
int LevelStep(int level)
{
    // Level 1 costs 175 and level 6 costs 550.
    return 75 * level + 100;
}

int ClampInt(int64_t v)
{
    return int(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

} // namespace

void zvtankcombat::SendAttachment(ZVTankShp& tank)
{
    ZVBattleFeildShp* feild = tank.GetBattleFeild();
    if (!feild)
        return;
    const Table_TankAttachment* row = tank.m_GameBase.attachment.pRow;
    const int hp = tank.GetAttchmentHp();
    const int maxHp = tank.GetAttchmentMaxHp();
    // The 20 matches the five 4-byte values written below. Without a packet no record is written.
    if (ZuvaPacket* batch = feild->BeginAction(battle_tank_attachment, 20)) {
        batch->set_int(tank.m_GameBase.nBattleId);
        batch->set_int(row ? row->m_nId : 0);
        batch->set_int(tank.m_GameBase.attachment.nLevel);
        batch->set_int(hp);
        batch->set_int(maxHp);
    }
}

void zvtankcombat::CountLevelMission(ZVTankShp& tank)
{
    // The cast relies on a tank that answers false to IsAI being a ZVUserTankShp.
    if (!tank.IsAI())
        static_cast<ZVUserTankShp&>(tank).UpdateMission(bt_mission_tank_level3, 1, true);
}

void zvtankcombat::SendLevel(ZVTankShp& tank)
{
    ZVBattleFeildShp* feild = tank.GetBattleFeild();
    if (!feild)
        return;
    if (ZuvaPacket* batch = feild->BeginAction(battle_tank_levelup, 8)) {
        batch->set_int(tank.m_GameBase.nBattleId);
        batch->set_int(tank.m_GameBase.nLevel);
    }
}

void ZVTankShp::Process()
{
    if (!m_pBattleMap || m_pBattleMap->IsFree())
        return;
    ProcessBuff();
    if (m_pBattleMap->IsFree())
        return;
    ProcessAttachmentPss();
    if (m_pBattleMap->IsFree())
        return;
    ProcessWeapon();
}

void ZVTankShp::AddExp(int exp, int levelGap)
{
    ZVBattleMap* map = m_pBattleMap;
    if (!map)
        return;
    ZVTankShp* sharers[ZVBattleMap::kMaxFollowers] = {};
    const int count = std::clamp(map->GetFollowTank(this, sharers), 0, ZVBattleMap::kMaxFollowers);
    // The tank counts as one sharer, so 100 with one follower is 50 each.
    if (count > 0)
        exp /= count + 1;

    int64_t share = exp;
    // Each level of gap is worth 30 %, up to three levels. A share of 50 becomes 80 at a gap of 2,
    // and 5 at a gap of -5.
    const int gap = std::min(levelGap < 0 ? -levelGap : levelGap, kMaxGap);
    if (levelGap > 0)
        share += share * kGapPercent * gap / 100;
    else if (levelGap < 0)
        share -= share * kGapPercent * gap / 100;
    // The floor applies after the split, so every receiver is given at least 5 before its own
    // bonus, even when exp was 0.
    share = std::max<int64_t>(share, kMinShare);

    auto give = [share](ZVTankShp& receiver) {
        const int64_t bonus = share * (100 + receiver.m_GameBase.GetAttributeCom(ttt_exp_bonus, 3)) / 100;
        receiver.SetExp(ClampInt(int64_t(receiver.m_GameBase.nExp) + bonus));
    };
    for (int i = 0; i < count; ++i)
        if (sharers[i])
            give(*sharers[i]);
    give(*this);
}

void ZVTankShp::CheckLevelUp()
{
    const Table_TankData* row = m_GameBase.pTankData;
    if (!row || row->m_nKind != 0)
        return;
    const int startLevel = m_GameBase.nLevel;
    // Levels only run up to 7; a special tank above it keeps its level.
    while (m_GameBase.nLevel < kTopLevel && m_GameBase.nExp > LevelStep(m_GameBase.nLevel) - 1) {
        // What is left after paying for a level carries over: 300 at level 1 leaves 125 at level
        // 2, short of the 250 needed there.
        m_GameBase.nExp -= LevelStep(m_GameBase.nLevel);
        ++m_GameBase.nLevel;
        // Tested inside the loop, so a gain of several levels at once still counts the mission.
        if (m_GameBase.nLevel == kMissionLevel)
            CountLevelMission(*this);
    }
    // Without a battlefield the new level is kept, but there is no refill and no report.
    if (m_GameBase.nLevel == startLevel || !GetBattleFeild())
        return;

    const int chance = m_GameBase.GetAttributeCom(44, 3);
    if (chance > 0 && chance >= GetRandom(1, 100)) {
        const tank_buff_type kind = tank_buff_type(GetRandom(0, 3));
        if (AddBuff(kind, 1)) {
            UpdateBuffToClient();
            if (kind == tank_buff_2)
                UpdateSpeedToClient();
        }
    }
    // Comes after the level and buff changes, so the refill uses the maximum that holds with them.
    SetHp(GetMaxHp());
    InitAttachMent();
    SendLevel(*this);
    UpdateHpHub();
}

void ZVTankShp::ProcessBuff()
{
    const uint64_t now = ZVGetTimeTick();
    bool removed = false;
    if (m_GameBase.nBuff0EndTime != 0 && now >= m_GameBase.nBuff0EndTime) {
        m_GameBase.nBuff0EndTime = 0;
        removed |= RemoveBuff(tank_buff_0);
    }
    const bool quietOver = m_nQuietTime != 0 && now > m_nQuietTime;
    if (m_GameBase.nBuff4EndTime != 0 && now >= m_GameBase.nBuff4EndTime) {
        m_GameBase.nBuff4EndTime = 0;
        if (RemoveBuff(tank_buff_4)) {
            removed = true;
            // With the quiet time over the step goes on, so hiding can return in this tick and one
            // update carries both changes.
            if (!quietOver) {
                UpdateBuffToClient();
                return;
            }
        }
    }
    // Automatic hiding comes back 3 s after the last move or shot.
    if (quietOver && m_GameBase.isHaveAutoHideBuff() && !m_GameBase.isHaveBuff(tank_buff_8)
        && AddBuff(tank_buff_8, 1)) {
        UpdateBuffToClient();
        return;
    }
    if (removed)
        UpdateBuffToClient();
}

void ZVTankShp::UpdateAxe()
{
    // A count of 3 lasts three hits, and the third removes the buff. A timer at 0 does not count.
    if (m_GameBase.nBuffTimer6 <= 0)
        return;
    if (--m_GameBase.nBuffTimer6 > 0)
        return;
    if (RemoveBuff(tank_buff_6))
        UpdateBuffToClient();
    m_GameBase.nBuffTimer6 = 0;
}

bool ZVTankShp::CheckChongSheng()
{
    if (!m_pBattleMap || !GetBattleFeild())
        return false;
    const int chance = m_GameBase.attr.Get(ttt_respawn);
    // A chance of 30 succeeds on rolls 0 to 29.
    if (chance <= 0 || GetRandom(0, 99) >= chance)
        return false;
    SetHp(GetMaxHp());
    UpdateHpHub();
    return true;
}
