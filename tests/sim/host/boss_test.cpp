// Bosses and special units by tank id: when they arm and fire their skills,
// the rotation of boss 670, the stages on death, the 669 minions, the
// hiding and ambushes of bosses 632 to 634 on their own maps, and the
// training gates.

#include "boss_test_util.h"

#include "sim/host/ZVUserTankShp.h"

#include <cstdlib>

namespace zvbosstest {
namespace {

// Names the moment at which a boss may arm its skill; Ready turns each value into the matching
// call.
enum class Hook { Goaway, Move, Hurt };

// Adds small queries over bullets, action records and AI tanks to the boss fixture. They look at
// the current map through m_pMap, so they follow a test that switches maps.
class BossSkillTest : public BossTest {
protected:
    // Sets hit points as a share of kBossHp, rounded down. It writes the field directly, so none
    // of the reactions to being hit take place.
    static void SetHpPc(ZVAITankShp* tank, int pc) { tank->m_GameBase.nHp = kBossHp * pc / 100; }
    static bool Ready(ZVAITankShp* tank, Hook hook)
    {
        switch (hook) {
        case Hook::Goaway: return tank->ReadyBossSpecSkillByGoaway();
        case Hook::Move: return tank->ReadyBossSpecSkillByMove();
        // The default branch serves Hook::Hurt, so the function returns a value on each path.
        default: return tank->ReadyBossSpecSkillByHurt();
        }
    }
    // Counts all live bullets of the weapon on the map, so a test has to call ClearBullets first
    // if it wants those of one cast.
    int NewBulletsOf(int weaponId)
    {
        int n = 0;
        // Bullets marked free may still be in the list and must not count.
        for (ZVBulletBase* b : m_pMap->GetBullets())
            n += !b->IsFree() && b->nWeaponId == weaponId;
        return n;
    }
    // The weapon of the first live bullet, or 0.
    int FirstWeapon()
    {
        for (ZVBulletBase* b : m_pMap->GetBullets())
            if (!b->IsFree())
                return b->nWeaponId;
        return 0;
    }
    // action 24 records of a tank: {event, x, y}
    std::vector<std::vector<int>> TankEvents(const ZVTankShp* tank)
    {
        std::vector<std::vector<int>> out;
        // Reads the action records gathered since the last ClearBatch and keeps their order, so
        // callers clear first to see a single step.
        for (const ZVActionEntry& e : ActionsOf(battle_tank_event))
            if (e.Int(0) == tank->GetBattleId())
                out.push_back({e.Int(4), e.Int(8), e.Int(12)});
        return out;
    }
    ZVAITankShp* Newest()
    {
        ZVAITankShp* last = nullptr;
        // Walks to the end of the list and relies on new tanks being added there; the result is
        // null when the map has none.
        for (ZVAITankShp* t : m_pMap->GetAITanks())
            last = t;
        return last;
    }
    ZVAITankShp* FindRow(int id)
    {
        // Dead tanks can still be listed, so a boss that has just changed its stage is skipped and
        // the new one is found.
        for (ZVAITankShp* t : m_pMap->GetAITanks())
            if (t->IsLive() && t->m_GameBase.pTankData->m_nId == id)
                return t;
        return nullptr;
    }
};

struct ArmCase {
    const char* name;
    int id;
    Hook hook;
    int hpPc;
    // When false, the skill timer is set one second ahead, which must prevent arming.
    bool timerDue;
    bool buffOn; // buff 3 already set
    bool arms;
};

TEST_F(BossSkillTest, BossesArmTheirSkillsAtTheirHitPoints)
{
    // The pairs of rows fix the borders: 602 arms at 50 % but not at 51 %, 611 at 75 % but not at
    // 76 %. Buff 3 being on already stops 611 when hit, yet does not stop 670 on the move.
    const ArmCase cases[] = {
        {"602, target out of reach, at half hit points", 602, Hook::Goaway, 50, true, false, true},
        {"602 above half", 602, Hook::Goaway, 51, true, false, false},
        {"602 while its cooldown runs", 602, Hook::Goaway, 50, false, false, false},
        {"602 does not arm on the move", 602, Hook::Move, 50, true, false, false},
        {"605 on the move", 605, Hook::Move, 50, true, false, true},
        {"670 on the move", 670, Hook::Move, 20, true, true, true},
        {"611 hit below 76 %", 611, Hook::Hurt, 75, true, false, true},
        {"611 hit at 76 %", 611, Hook::Hurt, 76, true, false, false},
        {"611 hit with buff 3 already on", 611, Hook::Hurt, 50, true, true, false},
        {"628 hit below 91 %", 628, Hook::Hurt, 90, true, false, true},
        {"an ordinary boss row", kSkillUser, Hook::Move, 10, true, false, false},
    };
    for (const ArmCase& c : cases) {
        SCOPED_TRACE(c.name);
        ZVAITankShp* boss = Boss(c.id);
        SetHpPc(boss, c.hpPc);
        // Timer 1 holds the time from which the skill may arm again; 0 lies in the past and is
        // therefore due.
        boss->m_GameBase.nWeaponReadyTime[1] = c.timerDue ? 0 : ZVGetTimeTick() + 1000;
        boss->m_GameBase.buffs[tank_buff_3] = c.buffOn ? 1 : 0;
        // Starts from the moving state, so the change to waiting that a hit causes can be seen.
        boss->m_nAIState = ZVAITankShp::zv_ai_state_move;
        // Kept so that the cases that do not arm can show that the next decision was not put off.
        const uint64_t deadline = boss->m_nActionTime;
        ClearBatch();
        EXPECT_EQ(Ready(boss, c.hook), c.arms);
        EXPECT_EQ(boss->m_bSkillArmed, c.arms);
        if (c.arms) {
            EXPECT_EQ(boss->m_GameBase.buffs[tank_buff_3], 1);
            // Arming puts off the next decision by 1.5 s; the shot itself belongs to that
            // decision.
            EXPECT_EQ(boss->m_nActionTime, ZVGetTimeTick() + 1500);
            const auto talks = ActionsOf(battle_playtalk);
            ASSERT_EQ(talks.size(), 1u);
            EXPECT_EQ(talks[0].Int(4), 1);
            // The buff record is sent when the buff changes. Boss 670 arms with the buff already
            // on, so its case expects none.
            EXPECT_EQ(ActionsOf(battle_tank_buff).size(), c.buffOn ? 0u : 1u);
            if (c.hook == Hook::Hurt) {
                // A hit can arm a boss in the middle of a move, so that path also has to stop it.
                EXPECT_EQ(boss->m_nAIState, ZVAITankShp::zv_ai_state_wait);
            }
            // Armed, it arms nothing more.
            EXPECT_FALSE(Ready(boss, c.hook));
        } else {
            EXPECT_EQ(boss->m_nActionTime, deadline);
            EXPECT_TRUE(ActionsOf(battle_playtalk).empty());
        }
        // Takes the boss off the map so that it cannot disturb the next case.
        TakeOff(boss);
    }
}

// The cooldown is the base plus a share of cooldownByHp equal to the hit points left. Boss 602 at
// 40 % gets 5000 + 8000, about 13000 ms. A wait of 0 marks the row without a skill, for which no
// timer may change.
struct FireCase {
    const char* name;
    int id;
    int bullets;
    int lastWeapon; // of the pattern; 0 none
    int cooldownBase;
    int cooldownByHp;
    int wait;
};

// An armed skill goes off at the boss's next decision; its cooldown grows
// with the hit points the boss has left.
TEST_F(BossSkillTest, AnArmedBossFiresItsSkillAtItsNextDecision)
{
    PlacePlayerOn(m_pMap, 2, 28); // beyond the bosses' sight
    // The bullet number is the total for the cast, while lastWeapon has to occur at least once
    // among them.
    const FireCase cases[] = {
        {"602: skill 100", 602, 72, 221, 5000, 20000, 1500},
        {"605: skill 101", 605, 16, 72, 10000, 30000, 1500},
        {"612: skill 103, and it speeds up", 612, 16, 79, 30000, 30000, 500},
        {"655: skill 119 alone", 655, 1, 19, 30000, 10000, 500},
        {"665: skill 121", 665, 5, 275, 20000, 10000, 500},
        {"an ordinary row only disarms", kSkillUser, 0, 0, 0, 0, 0},
    };
    for (const FireCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClearBullets();
        ZVAITankShp* boss = Boss(c.id);
        SetHpPc(boss, 40);
        // A guard looks around between its decisions and does not wander off.
        boss->m_nAIMode = ZVAITankShp::AI_Mode_Guard;
        // Pushes timer 3 far beyond the case, so that nothing hanging on it can add bullets to the
        // count.
        boss->m_GameBase.nWeaponReadyTime[3] = ZVGetTimeTick() + 100'000;
        // Armed by hand, which keeps this test independent of the arming conditions checked before
        // it.
        boss->m_bSkillArmed = true;
        boss->m_GameBase.buffs[tank_buff_3] = 1;
        // Read before the decision, so the ordinary row can show that its timer was left alone.
        const uint64_t readyBefore = boss->m_GameBase.nWeaponReadyTime[1];
        Advance(1500);
        Due(boss);
        // Cleared just before Process, so the speed record counted below comes from this decision.
        ClearBatch();
        boss->Process();

        const uint64_t now = ZVGetTimeTick();
        EXPECT_FALSE(boss->m_bSkillArmed);
        EXPECT_EQ(boss->m_GameBase.buffs[tank_buff_3], 0);
        // Counts what the whole decision fired, so an ordinary shot added to the skill would also
        // fail here.
        EXPECT_EQ(int(m_pMap->GetBullets().count()), c.bullets);
        if (c.lastWeapon) {
            EXPECT_GT(NewBulletsOf(c.lastWeapon), 0);
        }
        if (c.wait) {
            EXPECT_EQ(boss->m_GameBase.nWeaponReadyTime[1],
                      now + uint64_t(c.cooldownBase) + uint64_t(int64_t(kBossHp * 40 / 100) * c.cooldownByHp / kBossHp));
            EXPECT_EQ(boss->m_nActionTime, now + uint64_t(c.wait));
        } else {
            EXPECT_EQ(boss->m_GameBase.nWeaponReadyTime[1], readyBefore);
        }
        if (c.id == 612) {
            // Boss 612 gets buff 7 along with its bullets, and the clients are told its new speed
            // once.
            EXPECT_EQ(boss->m_GameBase.buffs[tank_buff_7], 1);
            EXPECT_EQ(ActionsOf(battle_tank_speed).size(), 1u);
        }
        TakeOff(boss);
    }
}

// Two calls without a skill, then 122, 123, 115, 119 and 125 one every 12 s,
// and around again.
TEST_F(BossSkillTest, BossSixSeventyRotatesItsSkillsOnItsTimer)
{
    PlacePlayerOn(m_pMap, 2, 14);
    ZVAITankShp* boss = Boss(670);
    struct Step {
        uint64_t advance;
        int weapon; // first bullet of the cast; 0 none
    };
    // Call 3 comes at the same time as the first cast and fires nothing. At call 8 the 12 s are
    // over, but the round begins with its two empty calls. These do not restart the timer, so call
    // 10 can fire without further waiting.
    const Step steps[] = {
        {0, 0}, {0, 0}, {0, 272}, {0, 0}, {12000, 276}, {12000, 234}, {12000, 19}, {12000, 276},
        {12000, 0}, {0, 0}, {0, 272},
    };
    int i = 0;
    for (const Step& s : steps) {
        // Two different skills begin with weapon 276, so the call number is needed to tell which
        // step failed.
        SCOPED_TRACE(testing::Message() << "call " << i++);
        ClearBullets();
        Advance(s.advance);
        boss->ProcessBossSpecSkillByMove();
        EXPECT_EQ(FirstWeapon(), s.weapon);
        if (s.weapon) {
            // Checked after a cast only; calls without a skill are not expected to move the timer.
            EXPECT_EQ(boss->m_GameBase.nWeaponReadyTime[2], ZVGetTimeTick() + 12000);
        }
    }
    // A rotation that went past its end starts again at once.
    boss->m_nBossRotation = 9;
    Advance(12000);
    ClearBullets();
    boss->ProcessBossSpecSkillByMove();
    EXPECT_EQ(FirstWeapon(), 272);
    // After such a restart the next skill is 2 s away, not the usual 12 s.
    EXPECT_EQ(boss->m_GameBase.nWeaponReadyTime[2], ZVGetTimeTick() + 2000);
    EXPECT_EQ(boss->m_nBossRotation, 1);
}

TEST_F(BossSkillTest, BossSixThirtyTwoComesBackAsSixThirtyThreeWithItsOwnTimers)
{
    // A local path whose address is compared later. The boss borrows the pointer, so the path must
    // outlive its use.
    const zvPlPath path {2, 5, {{10, 10}, {11, 10}, {12, 10}}};
    ZVAITankShp* boss = Boss(632);
    EXPECT_EQ(boss->m_nBossCount, 2);
    EXPECT_EQ(boss->m_GameBase.nWeaponReadyTime[3], ZVGetTimeTick() + 60000);
    // Path, position on it and mission tag get values that a fresh boss would not have by chance,
    // so finding them on 633 proves that they were handed over.
    boss->m_pPath = &path;
    boss->m_nPathIdx = 1;
    boss->m_nMissionTag = 9;
    ZVUserTankShp* killer = PlacePlayerOn(m_pMap, 2, 25);
    // Read before the death, because the reward would be paid during DoDead.
    const int exp = killer->m_GameBase.nExp;
    ClearBatch();
    // Does the whole change in one call: 632 dies and 633 is on the map when it returns.
    m_pMap->DoDead(boss, killer, bt_infantry_death_none, nullptr);

    ZVAITankShp* stage = FindRow(633);
    ASSERT_NE(stage, nullptr);
    EXPECT_FALSE(boss->IsLive());
    EXPECT_EQ(stage->GetTeamId(), 2);
    EXPECT_EQ(stage->m_pPath, &path);
    EXPECT_EQ(stage->m_nPathIdx, 1);
    EXPECT_EQ(stage->m_nMissionTag, 9);
    // The new stage has the same count that 632 started with.
    EXPECT_EQ(stage->m_nBossCount, 2);
    EXPECT_EQ(stage->m_nActionTime, ZVGetTimeTick() + 4000) << "it waits 4 s";
    // This timer starts again from the moment of the change instead of carrying on from 632.
    EXPECT_EQ(stage->m_GameBase.nWeaponReadyTime[3], ZVGetTimeTick() + 60000);
    EXPECT_EQ(stage->m_GameBase.nHp, stage->GetMaxHp());
    // The cast mixes two weapons, so both are added up to reach the 13 bullets.
    EXPECT_EQ(NewBulletsOf(234) + NewBulletsOf(236), 13) << "skill 115 at once";
    EXPECT_EQ(killer->m_GameBase.nExp, exp) << "a boss that goes on is no kill";

    // Its volleys while moving: a pair (117 or 118) when timer 0 is due and
    // it has a target, skill 108 on timer 1, each re-armed by its period.
    stage->SetTarget(killer);
    // The second round shows that both timers become due again after their period and that the
    // volley repeats unchanged.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ClearBullets();
        // Set again in each round, because the volley switches the state to deciding.
        stage->m_nAIState = ZVAITankShp::zv_ai_state_move;
        stage->ProcessBossSpecSkillByMove();
        const uint64_t now = ZVGetTimeTick();
        EXPECT_EQ(NewBulletsOf(227), 2);
        EXPECT_EQ(NewBulletsOf(228), 4);
        // Each timer takes the period of its own weapon, so the two can drift apart when the
        // periods differ.
        EXPECT_EQ(stage->m_GameBase.nWeaponReadyTime[0], now + SkillPeriodOf(227));
        EXPECT_EQ(stage->m_GameBase.nWeaponReadyTime[1], now + SkillPeriodOf(228));
        EXPECT_EQ(stage->m_nAIState, ZVAITankShp::zv_ai_state_decide) << "it stops to fire";
        ClearBullets();
        // Called again without moving the clock, when neither timer can be due.
        stage->ProcessBossSpecSkillByMove();
        EXPECT_EQ(m_pMap->GetBullets().count(), 0) << "both timers run";
        // One millisecond more than the period of 228. The next round fires both, so the period of
        // 227 must not be longer than that.
        Advance(SkillPeriodOf(228) + 1);
    }
}

TEST_F(BossSkillTest, OtherBossesChangeOnDeath)
{
    ZVUserTankShp* player = PlacePlayerOn(m_pMap, 2, 25);

    // 659 becomes 665 with five henchmen, to music 17.
    ZVAITankShp* first = Boss(659);
    ClearBatch();
    m_pMap->DoDead(first, player, bt_infantry_death_none, nullptr);
    ZVAITankShp* second = FindRow(665);
    ASSERT_NE(second, nullptr);
    std::vector<int> guards;
    for (int i = 0; i < ZVTankShp::kHenchmen; ++i)
        if (ZVTankShp* h = second->GetHenchman(i))
            guards.push_back(h->m_GameBase.pTankData->m_nId);
    EXPECT_EQ(guards, (std::vector<int> {kGuardA, kGuardB, kGuardA, kGuardB, kFanLeader}));
    // One record for boss 665 and five for its henchmen.
    EXPECT_EQ(ActionsOf(battle_tank_create).size(), 6u);
    const auto music = ActionsOf(battle_playbgm);
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0].Int(4), 17);

    // 665 becomes 670, facing the player and protected for 4 s.
    ClearBatch();
    // The boss that came out of the first death dies in turn, so the stages are chained as in a
    // battle.
    m_pMap->DoDead(second, player, bt_infantry_death_none, nullptr);
    ZVAITankShp* third = FindRow(670);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->m_GameBase.nBodyDirect, bt_direction_left);
    EXPECT_EQ(ActionsOf(battle_tank_set_direct).size(), 1u);
    EXPECT_EQ(third->m_nActionTime, ZVGetTimeTick() + 4000);
    EXPECT_TRUE(third->IsGod());
    // One millisecond past the 4 s, so the protection must be over.
    Advance(4001);
    EXPECT_FALSE(third->IsGod());

    // 670 takes its side's 669 minions with it.
    ZVAITankShp* own = Boss(kMinion, 2, 2);
    // The last argument puts this minion on team 1, while the other one keeps the default side of
    // the boss.
    ZVAITankShp* other = Boss(kMinion, 6, 2, bt_direction_right, bt_direction_right, 1);
    m_pMap->DoDead(third, player, bt_infantry_death_none, nullptr);
    EXPECT_FALSE(own->IsLive());
    EXPECT_TRUE(other->IsLive());

    // A dying 637 hurts the 636 henchmen of its host that can take it.
    ZVAITankShp* host = Boss(kSkillUser, 10, 10, bt_direction_right, bt_direction_right);
    // The three henchmen share one host, since the damage is passed on to the henchmen of the same
    // host.
    ZVAITankShp* dying = host->CreateHenchman(kHenchman637, 0, 0, bt_direction_up, false);
    ZVAITankShp* strong = host->CreateHenchman(kHenchman636, 2, 0, bt_direction_up, false);
    ZVAITankShp* weak = host->CreateHenchman(kHenchman636, 4, 0, bt_direction_up, false);
    ASSERT_TRUE(dying && strong && weak);
    // Read before the death, because this maximum is the measure for who can bear the damage.
    const int dyingMax = dying->GetMaxHp();
    strong->m_GameBase.nHp = strong->GetMaxHp();
    strong->m_GameBase.attr.attr[ttt_toughness] = 100;
    // Exactly the dying unit's maximum, which is the border: such a henchman is spared rather than
    // killed.
    weak->m_GameBase.nHp = dyingMax;
    const int strongHp = strong->m_GameBase.nHp;
    ASSERT_GT(strongHp, dyingMax);
    // There is no killer here, so the damage to the others cannot depend on one.
    m_pMap->DoDead(dying, nullptr, bt_infantry_death_none, nullptr);
    EXPECT_LT(strong->m_GameBase.nHp, strongHp);
    EXPECT_EQ(weak->m_GameBase.nHp, dyingMax);
}

// Boss 635 at the end of its path jumps to the end of another one and walks
// it back.
TEST_F(BossSkillTest, BossSixThirtyFiveJumpsToAnotherPathAtTheEndOfItsOwn)
{
    Table_MapInfo* row = MapInfoTableManager::GetInstance()->GetDataById(kBossMap);
    // Path 1 starts where the boss will stand, and path 2 lies far away, so a jump shows clearly
    // in the coordinates.
    row->m_pPathLines = std::make_unique<std::vector<zvPlPath>>(std::vector<zvPlPath> {
        {0, 1, {{2, 2}, {3, 2}, {4, 2}}},
        {0, 2, {{20, 20}, {20, 21}}},
    });
    // Taken after the new list is in place, because assigning it replaces the old one. The
    // addresses of its elements are compared below.
    const std::vector<zvPlPath>& paths = *row->m_pPathLines;
    ZVAITankShp* boss = Boss(635, 2, 2);
    boss->SetAIMode(ZVAITankShp::AI_Mode_PathPatrol);
    ASSERT_EQ(boss->m_pPath, &paths[0]);
    // The boss is still at the beginning of its path, so an ordinary stop must not move it to the
    // other one.
    boss->OnStop();
    EXPECT_EQ(boss->m_GameBase.x, 2) << "not yet at the end";

    ClearBatch();
    // Index 2 is the last of the three points, which is what makes the following stop the end of
    // the path.
    boss->m_nPathIdx = 2;
    boss->m_nStopWaits = 3;
    boss->OnStop();
    EXPECT_EQ(boss->m_pPath, &paths[1]);
    EXPECT_EQ(boss->m_GameBase.x, 20);
    EXPECT_EQ(boss->m_GameBase.y, 21);
    // The other path has two points, so its end is index 1 at (20, 21), and walking back starts
    // from there.
    EXPECT_EQ(boss->m_nPathIdx, 1);
    // The count of stops is cleared, so the waits on the old path do not carry over.
    EXPECT_EQ(boss->m_nStopWaits, 0);
    EXPECT_EQ(boss->m_nActionTime, ZVGetTimeTick() + 500);
    const auto events = TankEvents(boss);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], (std::vector<int> {3, 20, 21}));
}

// A 669 unit first schedules its timers; later it teleports near the player
// and has every 669 of its side fire once.
TEST_F(BossSkillTest, MinionsScheduleTheirTimersThenTeleportNearThePlayer)
{
    ZVUserTankShp* player = PlacePlayerOn(m_pMap, 16, 16);
    ZVAITankShp* minion = Boss(kMinion, 2, 2);
    ZVAITankShp* mate = Boss(kMinion, 28, 2);
    ClearBatch();
    uint64_t now = ZVGetTimeTick();
    // With no timers set the first call only draws them; neither the teleport nor the volley
    // happens yet.
    minion->ProcessBossSpecSkillByIdle(false);
    const uint64_t teleport = minion->m_GameBase.nWeaponReadyTime[1];
    const uint64_t volley = minion->m_GameBase.nWeaponReadyTime[2];
    // The delay varies, so the test checks a range: 20 to 30 s for the teleport and 15 to 20 s for
    // the volley.
    EXPECT_GE(teleport, now + 20000);
    EXPECT_LE(teleport, now + 30000);
    EXPECT_GE(volley, now + 15000);
    EXPECT_LE(volley, now + 20000);
    EXPECT_EQ(minion->m_GameBase.x, 2);
    EXPECT_TRUE(TankEvents(minion).empty());

    // 30 s is the longest possible delay, so both timers are due whatever values were drawn.
    Advance(30000);
    now = ZVGetTimeTick();
    minion->ProcessBossSpecSkillByIdle(false);
    const auto events = TankEvents(minion);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0][0], 8);
    // The landing place varies as well, so the distance to the player's centre is checked on each
    // axis.
    EXPECT_LE(std::abs(minion->m_GameBase.x - player->m_GameBase.GetCenterX()), 10);
    EXPECT_LE(std::abs(minion->m_GameBase.y - player->m_GameBase.GetCenterY()), 10);
    EXPECT_EQ(minion->m_nActionTime, now + 1000);
    EXPECT_GE(minion->m_GameBase.nWeaponReadyTime[1], now + 20000);
    EXPECT_EQ(minion->m_nForcedShots, 1);
    // The mate made no call of its own; the shot was ordered for it by the other minion.
    EXPECT_EQ(mate->m_nForcedShots, 1);
}

// On its map 38001 boss 632 leaves the field when its phase changes.
TEST_F(BossSkillTest, OnItsOwnMapBossSixThirtyTwoHidesWhenItsPhaseChanges)
{
    // Replaces the map that the fixture's helpers use, so the boss created next stands on the new
    // one.
    m_pMap = UseMap(kHidingMap);
    ZVAITankShp* boss = Boss(632);
    boss->ProcessBossSpecSkillByIdle(false);
    // The map alone is not enough; at full hit points no phase has changed.
    EXPECT_NE(boss->GetAIMode(), ZVAITankShp::AI_Mode_Hidden) << "full hit points";

    // Falling to 70 % is the change of phase that the next call notices.
    SetHpPc(boss, 70);
    ClearBatch();
    boss->ProcessBossSpecSkillByIdle(false);
    EXPECT_EQ(boss->GetAIMode(), ZVAITankShp::AI_Mode_Hidden);
    EXPECT_EQ(boss->m_nBossPhase, 3);
    EXPECT_GT(boss->m_GameBase.x, 10);
    EXPECT_GT(boss->m_GameBase.y, 10);
    const auto events = TankEvents(boss);
    ASSERT_EQ(events.size(), 1u);
    // Event 1 is sent when the boss disappears; the ambush test sees event 2 when it comes back.
    EXPECT_EQ(events[0][0], 1);
    // The idle skill rests for 8 s after hiding, the same pause as between the steps of the
    // ambush.
    EXPECT_EQ(boss->m_nIdleSkillTime, ZVGetTimeTick() + 8000);
}

// Hidden on map 38002: a net bomb, then a call for help, then back on the
// path of a range around the player.
TEST_F(BossSkillTest, OnItsAmbushMapAHiddenBossBombsThenReappearsNearThePlayer)
{
    m_pMap = UseMap(kAmbushMap);
    Table_MapInfo* row = MapInfoTableManager::GetInstance()->GetDataById(kAmbushMap);
    // The range runs from (0, 0) to (12, 12), names path 7 and sets the direction down. The player
    // at (5, 5) lies inside it, so this entry decides where the boss comes back.
    row->m_pRangeList = std::make_unique<std::vector<PlRangeList>>(
        std::vector<PlRangeList> {{0, 0, 12, 12, 0, 7, bt_direction_down}});
    // The 7 here matches the one in the range. Its first point, (3, 14), is where the boss must
    // appear.
    row->m_pPathLines = std::make_unique<std::vector<zvPlPath>>(
        std::vector<zvPlPath> {{0, 7, {{3, 14}, {3, 15}, {3, 16}}}});
    ZVUserTankShp* player = PlacePlayerOn(m_pMap, 5, 5);
    ZVAITankShp* boss = Boss(632, 20, 20);
    // Put into hiding by hand, so the test starts at the ambush without playing the phase change
    // first.
    boss->SetAIMode(ZVAITankShp::AI_Mode_Hidden);
    boss->m_nBossPhase = 2;
    boss->m_nBossCount = 0;

    struct Step {
        int weapon; // the bullet it drops on the player
        uint64_t wait;
    };
    // The order matters: the first due call drops weapon 93, the second weapon 99, and the third,
    // after the loop, ends the hiding.
    for (const Step& s : {Step {93, 8000}, Step {99, 8000}}) {
        SCOPED_TRACE(s.weapon);
        ClearBullets();
        // Sets the idle skill to be due right now, so each round runs exactly one step of the
        // sequence.
        boss->m_nIdleSkillTime = ZVGetTimeTick();
        boss->ProcessBossSpecSkillByIdle(false);
        EXPECT_GT(NewBulletsOf(s.weapon), 0);
        EXPECT_EQ(boss->m_nIdleSkillTime, ZVGetTimeTick() + s.wait);
        EXPECT_EQ(boss->GetAIMode(), ZVAITankShp::AI_Mode_Hidden);
        Advance(s.wait);
    }
    boss->m_nIdleSkillTime = ZVGetTimeTick();
    ClearBatch();
    boss->ProcessBossSpecSkillByIdle(false);
    EXPECT_EQ(boss->GetAIMode(), ZVAITankShp::AI_Mode_PathPatrol);
    EXPECT_EQ(boss->m_GameBase.x, 3);
    // The boss stands at the start of the path and not at the player, although the range was
    // chosen by the player's position.
    EXPECT_EQ(boss->m_GameBase.y, 14);
    EXPECT_EQ(boss->m_GameBase.nBodyDirect, bt_direction_down);
    EXPECT_EQ(boss->m_nActionTime, ZVGetTimeTick() + 2000);
    EXPECT_EQ(boss->m_nIdleSkillTime, ZVGetTimeTick() + 2000);
    const auto events = TankEvents(boss);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], (std::vector<int> {2, 3, 14}));
    EXPECT_TRUE(player->IsLive());
}

// The gate of a training room sends a trainee down its lane toward the
// player below it, and rests its timers.
TEST_F(BossSkillTest, ATrainingGateSendsATraineeDownItsLane)
{
    PlacePlayerOn(m_pMap, 12, 28);
    ZVAITankShp* instructor = Boss(kSkillUser, 10, 2, bt_direction_up, bt_direction_up);
    // The offset (0, 4) from the instructor at (10, 2) puts the gate at (10, 6), which is why the
    // trainee is expected at y 6.
    ZVAITankShp* gate = instructor->CreateHenchman(kGate621, 0, 4, bt_direction_up, false);
    ASSERT_NE(gate, nullptr);
    // Counts the instructor and the gate too, so the later checks look at the difference alone.
    const int before = m_pMap->GetAITanks().count();
    const uint64_t now = ZVGetTimeTick();
    instructor->InformHenchTrainroomWork();

    ASSERT_EQ(m_pMap->GetAITanks().count(), before + 1);
    ZVAITankShp* trainee = Newest();
    const int laneX = trainee->m_GameBase.x;
    // The lane varies between x 11 and 13, so the aim is compared with the lane that was drawn,
    // not with a fixed number.
    EXPECT_GE(laneX, 11);
    EXPECT_LE(laneX, 13);
    EXPECT_EQ(trainee->m_GameBase.y, 6) << "spawned at the gate's foot";
    EXPECT_EQ(trainee->m_nAimX, laneX);
    EXPECT_EQ(trainee->m_nAimY, 12);
    EXPECT_EQ(trainee->m_nNoTargetSteps, 2);
    // Sending one trainee sets two timers: 20 s on the first and 2 s on the second.
    EXPECT_EQ(gate->m_GameBase.nWeaponReadyTime[0], now + 20000);
    EXPECT_EQ(gate->m_GameBase.nWeaponReadyTime[1], now + 2000);

    // A lane blocked right below the gate sends the trainee nowhere.
    PaintGround(10, 10, 6, 1, kBrick);
    // No time has passed, and the two timers set above still run. A trainee comes anyway, so a
    // gate with one timer free is enough.
    instructor->InformHenchTrainroomWork();
    ASSERT_EQ(m_pMap->GetAITanks().count(), before + 2);
    const ZVAITankShp* blocked = Newest();
    // The trainee is still created; an aim of (0, 0) means it was given no destination.
    EXPECT_EQ(blocked->m_nAimX, 0);
    EXPECT_EQ(blocked->m_nAimY, 0);

    // A moving instructor, or a gate with every timer running, sends none.
    instructor->m_nAIState = ZVAITankShp::zv_ai_state_move;
    instructor->InformHenchTrainroomWork();
    // Back to deciding, so that in the last call the running timers are the one reason left for
    // sending nobody.
    instructor->m_nAIState = ZVAITankShp::zv_ai_state_decide;
    for (uint64_t& t : gate->m_GameBase.nWeaponReadyTime)
        t = ZVGetTimeTick() + 1000;
    instructor->InformHenchTrainroomWork();
    EXPECT_EQ(m_pMap->GetAITanks().count(), before + 2);
}

} // namespace
} // namespace zvbosstest
