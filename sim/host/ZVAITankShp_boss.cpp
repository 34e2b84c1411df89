/*
 * Armed skills run in two steps. A Ready method checks the tank id, the hit points and timer 1,
 * then marks the boss with buff 3, sets m_bSkillArmed and holds it still for 1.5 s;
 * StartBossSpecSkill later takes the mark off, casts and sets timer 1 again, so the cooldown
 * counts from the cast and not from the arming. Casts made while moving skip the arming and depend
 * on timers or chance alone. A cast, an attack or a move can kill the tank or free the map, so the
 * code tests for both before it goes on.
 */
#include "sim/host/ZVAITankShp.h"

#include "data/MapInfoTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/WeaponTableManager.h"
#include "foundation/zv_clock.h"
#include "foundation/zv_geometry.h"
#include "foundation/zv_random.h"
#include "sim/host/ZVActionCodes.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/host/ZVUserTankShp.h"
#include "sim/world/ZVBattleMap.h"

#include <algorithm>

// Bosses and special units by tank id: when their skills are armed and
// fired, what they cast while moving, their jumps at the end of a path and
// their stages on death. The weapon-ready times of slots 0 to 3 serve as the
// bosses' skill timers; timer 1 is also the cooldown after an armed skill.

namespace {

constexpr uint64_t kArmedWaitMs = 1500;
constexpr uint64_t kDefaultSkillPeriodMs = 12'000;
constexpr int kRobotVoice = 1;
constexpr int kMaxFound = 20;
constexpr int kMaxPathJumps = 3;

// The hit-point fraction of a cooldown: hp x span / max, 0 without a maximum.
int64_t HpShare(int64_t hp, int64_t maxHp, int64_t span)
{
    // Multiplies before dividing, because integer division first would give 0 for every hp below
    // the maximum. With 300 of 1000 hp and a span of 20000 the result is 6000. The 64-bit operands
    // keep the product from overflowing.
    return maxHp > 0 ? hp * span / maxHp : 0;
}

struct ArmedSkill {
    int id;
    int skill;
    uint64_t cooldownBase;
    int64_t cooldownByHp;
    uint64_t actionWait;
};

// The skill an armed boss fires at its next decision, its cooldown (timer 1)
// of base + hp x byHp / max ms and its wait.
constexpr ArmedSkill kArmedSkills[] = {
    {602, 100, 5'000, 20'000, 1500},   {605, 101, 10'000, 30'000, 1500}, {611, 102, 20'000, 10'000, 1500},
    {627, 102, 20'000, 10'000, 1500},  {628, 102, 20'000, 10'000, 1500}, {629, 102, 20'000, 10'000, 1500},
    {612, 103, 30'000, 30'000, 500},   {655, 119, 30'000, 10'000, 500},  {665, 121, 20'000, 10'000, 500},
    {670, 121, 20'000, 10'000, 500},
};

// Henchmen that volley on their own when their boss is hit: 1 in chance,
// each one without forced shots left gets shots.
struct HurtVolley {
    int id;
    int chance;
    int8_t shots;
};
// Example: each hit on boss 605 has a chance of 1 in 3 to give 10 forced shots to every living
// henchman that has none left.
constexpr HurtVolley kHurtVolleys[] = {{602, 4, 10}, {605, 3, 10}, {612, 3, 5}};

bool OneIn(int n)
{
    return GetRandom(1, n) == 1;
}

} // namespace

bool ZVAITankShp::IsBossTimerDue(int timer) const
{
    const uint64_t t = m_GameBase.nWeaponReadyTime[timer];
    // A timer that was never set is 0 and counts as due, so the first skill waits only for its
    // other conditions.
    return t == 0 || t <= ZVGetTimeTick();
}

void ZVAITankShp::SetBossTimer(int timer, uint64_t ms)
{
    m_GameBase.nWeaponReadyTime[timer] = ZVGetTimeTick() + ms;
}

uint64_t ZVAITankShp::SkillPeriod(const Table_Weapon* weapon)
{
    // A negative cooldown is raised to 0 first; cast straight to uint64_t it would become an
    // enormous period and the skill would never come due again.
    return weapon ? uint64_t(std::max(weapon->m_nCoolDown, 0)) : kDefaultSkillPeriodMs;
}

int ZVAITankShp::BossTankId() const
{
    // Without a table row the id is 0, which matches no boss, so the callers that compare ids do
    // nothing.
    return m_GameBase.pTankData ? m_GameBase.pTankData->m_nId : 0;
}

ZVUserTankShp* ZVAITankShp::EnemyPlayer()
{
    ZVBattleFeildShp* feild = GetBattleFeild();
    if (!feild || !m_pBattleMap)
        return nullptr;
    // Team 1 looks for a player of team 2; a tank of any other team looks for one of team 1.
    ZVUserTankShp* player = feild->GetOnePlayer(m_pBattleMap, nullptr, GetTeamId() == 1 ? 2 : 1);
    return player && player->IsLive() ? player : nullptr;
}

// The caller must have checked m_pBattleMap, which is used here without a test.
bool ZVAITankShp::ArmSkill(bool needsBuffChange)
{
    const bool changed = AddBuff(tank_buff_3, 1);
    // Leaves before the delay and the flag are touched, so a refused arming changes no timing and
    // a later hit can try again.
    if (needsBuffChange && !changed)
        return false;
    if (changed)
        UpdateBuffToClient();
    SetActionDelay(kArmedWaitMs);
    m_pBattleMap->SendRobotSound(kRobotVoice);
    m_bSkillArmed = true;
    return true;
}

void ZVAITankShp::DropBuff(tank_buff_type kind)
{
    // The client hears of it only when a buff was really removed, so this may be called on a tank
    // without the buff.
    if (RemoveBuff(kind))
        UpdateBuffToClient();
}

void ZVAITankShp::InitBossState()
{
    const int id = BossTankId();
    if (id != 632 && id != 633 && id != 634)
        return;
    // Applies to 632, its next stage 633, and 634. Timer 3 starts 60 s ahead, since a timer left
    // at 0 would be due at once.
    m_nBossCount = 2;
    SetBossTimer(3, 60'000);
    if (id == 633) {
        SetActionDelay(4'000);
        UseSpecialSkill(115);
    }
}

bool ZVAITankShp::ReadyBossSpecSkillByGoaway()
{
    if (m_bSkillArmed || !m_pBattleMap || BossTankId() != 602)
        return false;
    if (GetHpPc() >= 51 || !IsBossTimerDue(1))
        return false;
    // Arms even when buff 3 brings no change, unlike the self-arming on a hit, which passes true.
    return ArmSkill(false);
}

bool ZVAITankShp::ReadyBossSpecSkillByMove()
{
    if (m_bSkillArmed || !m_pBattleMap)
        return false;
    const int id = BossTankId();
    // Each id let through here needs a row in kArmedSkills. Without one StartBossSpecSkill would
    // only disarm the boss, and with timer 1 still due it would arm again and again.
    if (id != 605 && id != 612 && id != 655 && id != 665 && id != 670)
        return false;
    if (GetHpPc() >= 51 || !IsBossTimerDue(1))
        return false;
    return ArmSkill(false);
}

// Returns true only when this tank armed itself. Volleys given to henchmen and the arming of a
// host both end in false.
bool ZVAITankShp::ReadyBossSpecSkillByHurt()
{
    ZVBattleMap* map = m_pBattleMap;
    if (!map || !IsLive())
        return false;
    const int id = BossTankId();
    for (const HurtVolley& v : kHurtVolleys) {
        if (v.id != id || !OneIn(v.chance))
            continue;
        for (int i = 0; i < kHenchmen; ++i) {
            ZVAITankShp* henchman = ZVAsAITank(GetHenchman(i));
            // Henchmen that still have forced shots keep their count, so quick repeated hits do
            // not add up.
            if (henchman && henchman->IsLive() && henchman->m_nForcedShots < 1)
                henchman->m_nForcedShots = v.shots;
        }
    }
    if (id == 670 && OneIn(5)) {
        if (ZVUserTankShp* player = EnemyPlayer()) {
            const bt_direction_type toPlayer =
                zv_get_direct_by_move(m_GameBase.GetCenterX(), m_GameBase.GetCenterY(),
                                      player->m_GameBase.GetCenterX(), player->m_GameBase.GetCenterY());
            // The forced idle skill is used only when the player is not in the direction the body
            // faces.
            if (toPlayer != m_GameBase.nBodyDirect) {
                ProcessBossSpecSkillByIdle(true);
                if (!IsLive() || map->IsFree())
                    return false;
            }
        }
    }
    if (m_bSkillArmed)
        return false;

    // Boss 611 needs hit points below 76 per cent, 627 to 629 below 91; both need timer 1 due.
    const bool selfArmed = (id == 611 && GetHpPc() < 76 && IsBossTimerDue(1)) ||
        (id >= 627 && id <= 629 && IsBossTimerDue(1) && GetHpPc() < 91);
    if (selfArmed) {
        if (!ArmSkill(true))
            return false;
        m_nAIState = zv_ai_state_wait;
        MissingTarget();
        return true;
    }

    // A hurt henchman of a 635 or 659 host has its host arm the volley of
    // every henchman of its kind.
    const bool of635 = id >= 636 && id <= 638;
    const bool of659 = id >= 660 && id <= 663;
    if (!of635 && !of659)
        return false;
    ZVAITankShp* host = ZVAsAITank(GetHost());
    // The timer is the host's, but the hit points are those of the hurt henchman: the host arms
    // when one part is at half strength or less, whatever its own state.
    if (!host || !host->IsLive() || host->BossTankId() != (of635 ? 635 : 659) || !host->IsBossTimerDue(1) ||
        GetHpPc() > 50)
        return false;
    // For host 635 the 636 henchmen are marked whichever of 636 to 638 was hit; for host 659 only
    // those with the id of the hurt one.
    const int kind = of635 ? 636 : id;
    for (int i = 0; i < kHenchmen; ++i) {
        ZVTankShp* henchman = host->GetHenchman(i);
        if (!henchman || !henchman->IsLive() || henchman->m_GameBase.pTankData->m_nId != kind)
            continue;
        // Timer 1 moves only when the volley is fired, so it is still due if a second hit lands
        // during the 1.5 s wait. A mark that does not change ends the attempt here, before the
        // host's wait is started afresh.
        if (!henchman->AddBuff(tank_buff_3, 1))
            return false;
        henchman->UpdateBuffToClient();
    }
    host->StopMove(zv_ai_state_wait);
    host->SetActionDelay(kArmedWaitMs);
    map->SendRobotSound(kRobotVoice);
    host->m_bSkillArmed = true;
    return false;
}

void ZVAITankShp::StartBossSpecSkill()
{
    if (!m_GameBase.pTankData || !m_pBattleMap || !m_bSkillArmed)
        return;
    DropBuff(tank_buff_3);
    // Cleared before the branches below, so the boss is disarmed whichever way this method ends.
    m_bSkillArmed = false;
    const int id = BossTankId();
    // Read before the cast, so the cooldown follows the strength the boss had when it fired.
    const int64_t hp = m_GameBase.nHp;
    const int64_t maxHp = GetMaxHp();

    if (id == 635 || id == 659) {
        uint64_t d = 15'000;
        for (int i = 0; i < kHenchmen; ++i) {
            ZVAITankShp* henchman = ZVAsAITank(GetHenchman(i));
            if (!henchman || !henchman->IsLive())
                continue;
            if (henchman->BossTankId() == 636) {
                henchman->UseSpecialSkill(116);
                if (m_pBattleMap->IsFree())
                    return;
                henchman->DropBuff(tank_buff_3);
                // A weak 636 shortens the next cooldown. At 300 of 1000 hp the share is 0.3, d
                // becomes 10000 and timer 1 is set to 25 s; at 0.25 or less it is 20 s, and with
                // no 636 at half or below it stays 30 s. If several qualify, the last one in the
                // list decides.
                const double share = double(henchman->m_GameBase.nHp) / double(std::max(henchman->GetMaxHp(), 1));
                if (share <= 0.25)
                    d = 5'000;
                else if (share <= 0.5)
                    d = 10'000;
                continue;
            }
            // Other henchmen cast nothing themselves; their own henchmen get 20 forced shots,
            // replacing any count left over.
            for (int j = 0; j < kHenchmen; ++j) {
                ZVAITankShp* sub = ZVAsAITank(henchman->GetHenchman(j));
                if (!sub)
                    continue;
                sub->m_nForcedShots = 20;
                henchman->DropBuff(tank_buff_3);
            }
        }
        SetBossTimer(1, 15'000 + d);
        SetActionDelay(kArmedWaitMs);
        return;
    }

    const ArmedSkill* armed = nullptr;
    for (const ArmedSkill& a : kArmedSkills)
        if (a.id == id)
            armed = &a;
    if (!armed)
        return;
    UseSpecialSkill(armed->skill);
    if (!IsLive() || m_pBattleMap->IsFree())
        return;
    // The weaker the boss, the sooner it can arm again. Boss 602 waits 5000 + 20000 = 25 s at full
    // hp, but 5000 + 6000 = 11 s at 300 of 1000.
    SetBossTimer(1, armed->cooldownBase + uint64_t(HpShare(hp, maxHp, armed->cooldownByHp)));
    SetActionDelay(armed->actionWait);
    if (id == 612 && AddBuff(tank_buff_7, 1)) {
        UpdateBuffToClient();
        UpdateSpeedToClient();
    }
}

void ZVAITankShp::ProcessBossSpecSkillByMove()
{
    ZVBattleMap* map = m_pBattleMap;
    if (!map || !IsLive())
        return;
    const int id = BossTankId();
    if (id == 628) {
        // Boss 628 uses timer 1 for its armed skill as well, so a cast here puts off the next
        // arming by 15 s, and the armed skill's cooldown holds back this cast.
        if (IsBossTimerDue(1)) {
            SetBossTimer(1, 15'000);
            UseSpecialSkill(105);
        }
    } else if (id == 632 || id == 633 || id == 634) {
        const bool copy = id == 633;
        // Timer 0 runs the aimed skills and needs a target; the cast on timer 1 below does not.
        if (GetTarget() && IsBossTimerDue(0)) {
            const int skill = OneIn(2) ? (copy ? 117 : 106) : (copy ? 118 : 107);
            if (Table_Weapon* weapon = UseSpecialSkill(skill)) {
                SetBossTimer(0, SkillPeriod(weapon));
                StopMove(zv_ai_state_decide);
                // Only ever moves the deadline later, so a longer wait that is already set
                // survives.
                SetActionDelayTim(2'500);
            } else {
                // When the cast returns no weapon the boss keeps moving, and the timer is still
                // set so that it does not retry on every call.
                SetBossTimer(0, kDefaultSkillPeriodMs);
            }
            if (!IsLive() || map->IsFree())
                return;
        }
        if (IsBossTimerDue(1))
            SetBossTimer(1, SkillPeriod(UseSpecialSkill(copy ? 108 : 110)));
    } else if (id == 665) {
        if (OneIn(3)) {
            for (int i = 0; i < kHenchmen; ++i) {
                ZVAITankShp* henchman = ZVAsAITank(GetHenchman(i));
                if (henchman && henchman->IsLive() && henchman->m_nForcedShots < 1)
                    henchman->m_nForcedShots = 5;
            }
        }
    } else if (id == 670 && IsBossTimerDue(2)) {
        // The rotation skips two calls, then casts one skill every 12 s.
        static constexpr int kRotation[7] = {0, 0, 122, 123, 115, 119, 125};
        const int r = m_nBossRotation;
        // The step at the end of this branch never stores more than 6, so a higher value is one
        // set from outside it. It casts 122 at once, and the rotation resumes from 1 after 2 s.
        if (r > 6) {
            UseSpecialSkill(122);
            SetBossTimer(2, 2'000);
            m_nBossRotation = 1;
            return;
        }
        // A zero entry leaves timer 2 due, so the next call moves straight on. From 0, two calls
        // pass idle, the third casts 122, then come 123, 115, 119 and 125, after which the index
        // returns to 0.
        if (r >= 0 && kRotation[r] != 0) {
            UseSpecialSkill(kRotation[r]);
            SetBossTimer(2, 12'000);
        }
        m_nBossRotation = int8_t(r >= 6 ? 0 : r + 1);
    }
}

void ZVAITankShp::OnStop()
{
    ProcessBossStopMove();
}

// Boss 635 at the end of its path jumps to the end of another one and walks
// it back.
void ZVAITankShp::ProcessBossStopMove()
{
    ZVBattleMap* map = m_pBattleMap;
    if (!map || BossTankId() != 635 || !IsPathMode() || !m_pPath || m_pPath->points.empty())
        return;
    // Jumps only from the last cell: on a path of 5 points the index must be 4.
    if (m_nPathIdx != int(m_pPath->points.size()) - 1)
        return;
    const Table_MapInfo* info = map->GetMapInfo();
    if (!info || !info->m_pPathLines)
        return;
    const zvPlPath* choices[kMaxPathJumps] = {};
    int n = 0;
    for (const zvPlPath& path : *info->m_pPathLines) {
        if (n >= kMaxPathJumps)
            break;
        // Takes the first three other paths in table order that have points and a positive data1;
        // later ones are never chosen. With none the boss stays on its path.
        if (&path != m_pPath && path.data1 > 0 && !path.points.empty())
            choices[n++] = &path;
    }
    if (n == 0)
        return;
    const zvPlPath* next = choices[GetRandom(0, n - 1)];
    m_nBossCount = 0;
    const ZVPoint end = next->points.back();
    int time = 0;
    SetPos(end.x, end.y, time, true);
    if (!IsLive() || map->IsFree())
        return;
    m_nPathIdx = int(next->points.size()) - 1;
    m_nTurnPref = -1;
    m_pPath = next;
    // SetAIMode looks for a path that starts or ends on the tank's cell and otherwise falls back
    // to free roaming, so the move to the end point has to come first.
    SetAIMode(AI_Mode_PathPatrol);
    SendTankEvent(3);
    m_nStopWaits = 0;
    SetActionDelay(500);
}

// int32 battle id; int32 event; int32 x; int32 y; int32 body direction
void ZVAITankShp::SendTankEvent(int event)
{
    SendTankEventAt(event, m_GameBase.x, m_GameBase.y);
}

void ZVAITankShp::SendTankEventAt(int event, int x, int y)
{
    ZVBattleFeildShp* feild = GetBattleFeild();
    if (!feild)
        return;
    // 20 is the size in bytes of the five int32 values written below; a change to the fields must
    // change it too.
    if (ZuvaPacket* batch = feild->BeginAction(battle_tank_event, 20)) {
        batch->set_int(GetBattleId());
        batch->set_int(event);
        batch->set_int(x);
        batch->set_int(y);
        batch->set_int(m_GameBase.nBodyDirect);
    }
}

// Stages follow one another as 632 to 633, and 659 to 665 to 670. The other cases return null and
// only act on tanks tied to the dead one.
ZVTankShp* ZVAITankShp::ProcessBossOnDead(ZVTankShp* killer, bool* replaced)
{
    ZVBattleMap* map = m_pBattleMap;
    if (!map || !m_GameBase.pTankData)
        return nullptr;
    const int id = BossTankId();
    auto replaceBy = [&](int nextId) {
        ZVAITankShp* copy = map->SpawnCopyTank(this, nextId);
        if (copy && replaced)
            *replaced = true;
        return copy;
    };
    switch (id) {
    case 632:
        return replaceBy(633);
    case 637:
    case 638: {
        ZVTankShp* host = GetHost();
        if (!host)
            return nullptr;
        const int maxHp = GetMaxHp();
        ZVTankShp* found[kHenchmen] = {};
        const int n = host->FindHechmanByType(636, found, kHenchmen);
        int ids[kHenchmen] = {};
        for (int i = 0; i < n; ++i)
            ids[i] = found[i]->GetBattleId();
        for (int i = 0; i < n; ++i) {
            // Pool blocks are reused, and an attack may free a tank further down the list, so the
            // stored battle id shows whether the pointer still means the same tank. A 636 whose hp
            // does not exceed the dead part's maximum is spared: with a maximum of 500, one at 800
            // is hit and one at 500 is not.
            if (found[i]->GetBattleId() != ids[i] || found[i]->m_GameBase.nHp <= maxHp)
                continue;
            map->DoAttack(maxHp, *found[i], killer, false, bt_infantry_death_crushed);
            if (map->IsFree())
                return nullptr;
        }
        return nullptr;
    }
    case 659: {
        ZVAITankShp* copy = replaceBy(665);
        if (!copy)
            return nullptr;
        map->SendBgm(17);
        copy->SetAIMode(AI_Mode_PathPatrol);
        struct Guard {
            int id, x, y;
        };
        // The positions are the four corners and the middle of a square from 0 to 6.
        static constexpr Guard kGuards[] = {{667, 6, 6}, {668, 0, 6}, {667, 0, 0}, {668, 6, 0}, {666, 3, 3}};
        for (const Guard& g : kGuards) {
            if (ZVAITankShp* guard = copy->CreateHenchman(g.id, g.x, g.y, bt_direction_up, false))
                guard->SendActionCreate(tank_spwan_none);
            if (map->IsFree())
                return nullptr;
        }
        return copy;
    }
    case 665: {
        if (!GetBattleFeild())
            return nullptr;
        ZVAITankShp* copy = replaceBy(670);
        if (!copy)
            return nullptr;
        if (ZVUserTankShp* player = copy->EnemyPlayer()) {
            const bt_direction_type dir =
                zv_get_direct_by_move(copy->m_GameBase.GetCenterX(), copy->m_GameBase.GetCenterY(),
                                      player->m_GameBase.GetCenterX(), player->m_GameBase.GetCenterY());
            if (dir != bt_direction_none) {
                copy->m_GameBase.nBodyDirect = dir;
                copy->m_GameBase.nWeaponDirect = dir;
                copy->SendSetDirectToClient(dir);
            }
            copy->SetActionDelay(4'000);
            // The wait and the protection both last 4 s, so the new stage cannot be hurt while it
            // stands idle. Both are given only when there is a live enemy player.
            copy->m_nProtectTime = ZVGetTimeTick() + 4'000;
        }
        return copy;
    }
    case 670: {
        ZVTankShp* minions[kMaxFound] = {};
        const int n = map->FindTanksByType(669, GetTeamId(), minions, kMaxFound);
        // The minions' deaths are credited to the enemy player, or to nobody if there is none, and
        // not to the killer passed in.
        ZVTankShp* by = EnemyPlayer();
        int ids[kMaxFound] = {};
        for (int i = 0; i < n; ++i)
            ids[i] = minions[i]->GetBattleId();
        for (int i = 0; i < n; ++i) {
            // One death may bring others with it, so the id and the life of each minion are
            // checked again just before its turn.
            if (minions[i]->GetBattleId() != ids[i] || !minions[i]->IsLive())
                continue;
            map->DoDead(minions[i], by, bt_infantry_death_none, nullptr);
            if (map->IsFree())
                return nullptr;
        }
        return nullptr;
    }
    default:
        return nullptr;
    }
}
