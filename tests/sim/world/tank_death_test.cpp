// The death of a tank on the battle map: the respawn roll, the killer's
// credit, the records, hostages, producers, the kill report and the living
// count; and waking the units around a hit.

#include "combat_test_util.h"

#include <climits>
#include <cstring>

namespace zvcombattest {
namespace {

// Calls the death handling directly instead of dealing damage, so that armour, hit rolls and
// bullets cannot change the outcome. A test usually drops the pending batch after its setup,
// kills, and reads what the death alone has sent.
class TankDeathTest : public CombatTest {
protected:
    // The hit points go to 0 before DoDead, as they would after a deadly hit. The killer may be
    // null. The map is taken from m_pMap at the time of the call, so a test can point that at
    // another map.
    void Kill(ZVTankShp& victim, ZVTankShp* killer, bt_infantry_deathtype death = bt_infantry_death_none)
    {
        victim.m_GameBase.nHp = 0;
        m_pMap->DoDead(&victim, killer, death, Weapon(kShell));
    }

    // Skips dead units and keeps the order of the map's list; the hostage test relies on that
    // order to match units with cells.
    std::vector<ZVAITankShp*> UnitsOfRow(int tankId)
    {
        std::vector<ZVAITankShp*> out;
        for (ZVAITankShp* t : m_pMap->GetAITanks())
            if (t->IsLive() && t->m_GameBase.pTankData->m_nId == tankId)
                out.push_back(t);
        return out;
    }
};

// Chances of 100 and 0 make the roll certain, so no random seed is needed. A respawn must leave no
// trace of a death: no kill or destroy action, no experience for the killer, full hit points and a
// cell that stays occupied.
TEST_F(TankDeathTest, ARespawnedTankHasNotDied)
{
    for (int chance : {100, 0}) {
        SCOPED_TRACE(chance);
        DropBatch();
        // The first victim lives on at (8, 8), so the second one needs another cell.
        const int x = chance == 100 ? 8 : 10;
        ZVAITankShp* killer = AI(kT, 1, 1, 1);
        ZVAITankShp* victim = AI(kT, x, 8, 2);
        victim->m_GameBase.attr.attr[ttt_respawn] = int16_t(chance);
        Kill(*victim, killer);
        const DecodedBatch batch = Batch();
        const bool lives = chance == 100;
        EXPECT_EQ(victim->IsLive(), lives);
        EXPECT_EQ(victim->m_GameBase.nHp, lives ? 1000 : 0);
        EXPECT_EQ(ActionsOf(batch, battle_kill_tank).size(), lives ? 0u : 1u);
        EXPECT_EQ(ActionsOf(batch, battle_tank_destroy).size(), lives ? 0u : 1u);
        EXPECT_EQ(killer->m_GameBase.nExp, lives ? 0 : kTankExp);
        EXPECT_EQ(m_pMap->GetCollisionTiled(ctt_tank, x, 8), lives);
    }
}

TEST_F(TankDeathTest, AnAIDeathCancelsItsBulletsAndIsAnnounced)
{
    ZVAITankShp* killer = AI(kT, 1, 1, 1);
    ZVAITankShp* victim = AI(kT, 8, 8, 2);
    // The shot is fired before DropBatch, so its launch is not in the batch that is examined
    // below.
    ZVBulletBase* shot = Fire(kShell, *victim, 8, 7, bt_direction_up);
    DropBatch();
    Kill(*victim, killer, bt_infantry_death_2);
    const DecodedBatch batch = Batch();
    // Filters the batch down to three codes but keeps their order: the victim's bullets are
    // cancelled first, then the kill is announced, then the tank is removed.
    std::vector<int> codes;
    for (const ZVActionEntry& e : batch.entries)
        if (e.code == battle_bullet_destroy || e.code == battle_kill_tank || e.code == battle_tank_destroy)
            codes.push_back(e.code);
    EXPECT_EQ(codes, (std::vector<int> {battle_bullet_destroy, battle_kill_tank, battle_tank_destroy}));
    const auto cancel = ActionsOf(batch, battle_bullet_destroy);
    EXPECT_EQ(cancel[0].Int(4), shot->nObjId);
    EXPECT_EQ(cancel[0].Get<int8_t>(8), 0);
    EXPECT_EQ(ActionsOf(batch, battle_kill_tank)[0].Int(0), victim->GetBattleId());
    const ZVActionEntry gone = ActionsOf(batch, battle_tank_destroy)[0];
    // Five ints: battle id, x, y, the way the tank was destroyed and the infantry death type. The
    // last one is the value given to Kill, passed through unchanged even though the victim here is
    // no foot unit.
    EXPECT_EQ((std::vector<int> {gone.Int(0), gone.Int(4), gone.Int(8), gone.Int(12), gone.Int(16)}),
              (std::vector<int> {victim->GetBattleId(), 8, 8, bt_tank_destroy_killed, bt_infantry_death_2}));
    EXPECT_FALSE(m_pMap->GetCollisionTiled(ctt_tank, 8, 8));
    // The object is still asked after its cancel, so it has to be marked free rather than deleted
    // at once.
    EXPECT_TRUE(shot->IsFree());
}

// One flag covers both rewards, the experience and the healing, because they are granted or
// refused together.
struct CreditCase {
    const char* name;
    int victimRow;
    int killerRow;
    bool killerAlive;
    bool credited;
};

TEST_F(TankDeathTest, OnlyALiveOrdinaryKillerOfACountingVictimGetsCredit)
{
    const CreditCase cases[] = {
        {"ordinary kill", kT, kT, true, true},
        {"victim of AI class 7", kNoCredit, kT, true, false},
        {"killer that is no ordinary tank", kT, kSpecial, true, false},
        {"dead killer", kT, kT, false, false},
    };
    for (const CreditCase& c : cases) {
        SCOPED_TRACE(c.name);
        ZVAITankShp* killer = AI(c.killerRow, 1, 1, 1);
        killer->m_GameBase.nHp = 500;
        // This attribute heals a credited killer by its value: 500 + 100 = 600. Without credit the
        // killer stays at 500.
        killer->m_GameBase.attr.attr[37] = 100;
        ZVAITankShp* victim = AI(c.victimRow, 8, 8, 2);
        // Killed after its setup, so it is still passed to DoDead as a valid pointer with no hit
        // points. Its health is not compared later, as 500 no longer applies.
        if (!c.killerAlive)
            killer->m_GameBase.nHp = 0;
        Kill(*victim, killer);
        EXPECT_EQ(killer->m_GameBase.nExp, c.credited ? kTankExp : 0);
        if (c.killerAlive) {
            EXPECT_EQ(killer->m_GameBase.nHp, c.credited ? 600 : 500);
        }
        // The units leave the map before they are freed, so that the next case can use cells (1,
        // 1) and (8, 8) again.
        for (ZVAITankShp* t : {killer, victim}) {
            t->ClearFromMap();
            t->DoFree();
        }
    }
}

// Each buff value is a number of units: 2 in tank_buff_13 leaves two of kHostage1, 1 in
// tank_buff_15 leaves one of kHostage3, and the unset buff between them leaves none. They fill the
// victim's cells row by row, so (7, 7) is left empty. All of them join team 0.
TEST_F(TankDeathTest, HostagesStayBehindAtTheirCells)
{
    ZVAITankShp* victim = AI(kT2, 6, 6, 2);
    victim->m_GameBase.buffs[tank_buff_13] = 2;
    victim->m_GameBase.buffs[tank_buff_15] = 1;
    DropBatch();
    Kill(*victim, nullptr);
    const auto first = UnitsOfRow(kHostage1);
    const auto third = UnitsOfRow(kHostage3);
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(third.size(), 1u);
    EXPECT_TRUE(UnitsOfRow(kHostage2).empty());
    const std::pair<int, int> cells[3] = {{6, 6}, {7, 6}, {6, 7}};
    const ZVAITankShp* units[3] = {first[0], first[1], third[0]};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(units[i]->m_GameBase.x, cells[i].first);
        EXPECT_EQ(units[i]->m_GameBase.y, cells[i].second);
        EXPECT_EQ(const_cast<ZVAITankShp*>(units[i])->GetTeamId(), 0);
        EXPECT_TRUE(m_pMap->GetCollisionTiled(ctt_tank, cells[i].first, cells[i].second));
    }
    EXPECT_FALSE(m_pMap->GetCollisionTiled(ctt_tank, 7, 7));
    EXPECT_EQ(Count(battle_tank_create), 3u);
}

// Without a killer the name is empty, but a killer team is still reported.
struct ReportCase {
    const char* name;
    bool withKiller;
    int victimTeam;
    int reportedKillerTeam;
    const char* killerName;
};

// When nobody made the kill, the other team gets it: 3 - 1 = 2 and 3 - 2 = 1. In the report each
// name starts right after its team's int. The killer's name has 33 bytes from offset 8, so the
// victim's team is at 41 and its name at 45.
TEST_F(TankDeathTest, AKillOnAMapOfTypeOneIsReported)
{
    const ReportCase cases[] = {
        {"by a tank", true, 2, 1, "ai"},
        {"by nobody, team 1 falls", false, 1, 2, ""},
        {"by nobody, team 2 falls", false, 2, 1, ""},
    };
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.name);
        DropBatch();
        ZVAITankShp* killer = c.withKiller ? AI(kT, 1, 1, 3 - c.victimTeam) : nullptr;
        ZVAITankShp* victim = AI(kT, 8, 8, c.victimTeam);
        victim->SetName("victim");
        Kill(*victim, killer);
        const DecodedBatch batch = Batch();
        const auto reports = ActionsOf(batch, battle_report_update);
        ASSERT_EQ(reports.size(), 1u);
        const ZVActionEntry& r = reports[0];
        EXPECT_EQ(r.Int(0), 4);
        EXPECT_EQ(r.Int(4), c.reportedKillerTeam);
        EXPECT_STREQ(reinterpret_cast<const char*>(r.data + 8), c.killerName);
        EXPECT_EQ(r.Int(41), c.victimTeam);
        EXPECT_STREQ(reinterpret_cast<const char*>(r.data + 45), "victim");
    }
}

TEST_F(TankDeathTest, NoReportOnOtherMapTypes)
{
    ZVBattleMap* other = m_Field.CreateMap(kMapCombat2, -1);
    ASSERT_NE(other, nullptr);
    // Kill works on m_pMap, so this moves the death to the second map. The kill action is still
    // expected there, which shows that the missing report is not a missing death.
    m_pMap = other;
    ZVAITankShp* victim = AI(kT, 8, 8, 2);
    Kill(*victim, AI(kT, 1, 1, 1));
    EXPECT_EQ(Count(battle_report_update), 0u);
    EXPECT_EQ(Count(battle_kill_tank), 1u);
}

TEST_F(TankDeathTest, ACountedDeathLowersItsTeamsLivingCountNotBelowZero)
{
    m_pMap->m_nSpawnCount[1][1] = 1;
    // The first death lowers the count from 1 to 0; the second finds 0 and must leave it there
    // instead of going to -1.
    for (int expected : {0, 0}) {
        ZVAITankShp* victim = AI(kT, 8, 8, 2);
        victim->m_nCounted = 1;
        Kill(*victim, nullptr);
        EXPECT_EQ(m_pMap->m_nSpawnCount[1][1], expected);
    }
    ZVAITankShp* uncounted = AI(kT, 8, 8, 2);
    // The last unit's m_nCounted was not set, so its death must not touch the 3.
    m_pMap->m_nSpawnCount[1][1] = 3;
    Kill(*uncounted, nullptr);
    EXPECT_EQ(m_pMap->m_nSpawnCount[1][1], 3);
}

// Equal bounds demand an exact wait; different bounds allow for a random part.
struct ProducerCase {
    const char* name;
    int data3;
    bool baseNearby;
    uint64_t minWait;
    uint64_t maxWait;
};

// A nearby base cuts the default wait from 9,800,000 to 180,000. A wait carried by the tank itself
// in data3 takes the place of both and may vary by a fifth: 1000 gives 800 to 1200.
TEST_F(TankDeathTest, AProducerWaitsForItsNextTank)
{
    const ProducerCase cases[] = {
        {"alone", 0, false, 9'800'000, 9'800'000},
        {"a base nearby", 0, true, 180'000, 180'000},
        {"its own wait", 1000, false, 800, 1200},
    };
    for (const ProducerCase& c : cases) {
        SCOPED_TRACE(c.name);
        ZVBtObjectShp* producer = PlaceBuilding(*m_pMap, kProducer, 2, 2, 2);
        ZVBtObjectShp* base = c.baseNearby ? PlaceBuilding(*m_pMap, kMainBase, 8, 2, 2) : nullptr;
        ZVAITankShp* product = AI(kT, 3, 3, 2);
        product->data3 = c.data3;
        // Producer and product point at each other. The death has to clear both pointers, or the
        // producer would keep one to a dead tank.
        product->SetBindBuilding(producer);
        producer->m_pCarryTank = product;
        DropBatch();
        Kill(*product, nullptr);
        EXPECT_GE(producer->m_nTimer, Now() + c.minWait);
        EXPECT_LE(producer->m_nTimer, Now() + c.maxWait);
        EXPECT_EQ(producer->m_pCarryTank, nullptr);
        EXPECT_EQ(product->GetBindBuilding(), nullptr);
        EXPECT_EQ(Count(battle_kill_tank), 1u);
        // Takes this case's buildings out of play before the next one places a producer at (2, 2)
        // again.
        producer->m_pBuilding = nullptr;
        if (base)
            base->m_pBuilding = nullptr;
        m_pMap->GetBuildingCount();
    }
}

// The death type picks the counter, and a kill goes into one of them: the crushed foot unit adds
// to the total of 2 but not to the normal kills.
TEST_F(TankDeathTest, APlayerKillerCountsItsKills)
{
    ZVUserTankShp* player = Player(kT, 1, 1, 1, true);
    ZVAITankShp* tank = AI(kT, 8, 8, 2);
    ZVAITankShp* foot = AI(kFoot, 10, 8, 2);
    Kill(*tank, player);
    Kill(*foot, player, bt_infantry_death_crushed);
    const ZVUserBattleStats& s = player->m_Stats;
    EXPECT_EQ(s.nKills, 2);
    EXPECT_EQ(s.nCounters[ZVUserBattleStats::kNormalKills], 1);
    EXPECT_EQ(s.nCounters[ZVUserBattleStats::kInfantryCrushed], 1);
    EXPECT_EQ(s.nCounters[ZVUserBattleStats::kInfantryDeath1], 0);
}

// The size 6 is the side of the square, not its radius: 7 - 3 = 4 is the first cell and 9 the
// last. The units at (6, 6) and (8, 7) lie inside and (12, 12) outside; (7, 8) is inside too but
// belongs to the team passed in. Waking startles just the foot unit.
TEST_F(TankDeathTest, AHitWakesTheSleepersAroundIt)
{
    ZVAITankShp* near = AI(kT, 6, 6, 2);
    ZVAITankShp* nearFoot = AI(kFoot, 8, 7, 2);
    ZVAITankShp* far = AI(kT, 12, 12, 2);
    ZVAITankShp* friendTank = AI(kT, 7, 8, 1);
    ASSERT_TRUE(near->m_bAsleep);
    m_pMap->DoWakeUpOthers(7, 7, 6, 1); // cells 4..9 on both axes, not team 1
    EXPECT_FALSE(near->m_bAsleep);
    EXPECT_FALSE(nearFoot->m_bAsleep);
    EXPECT_TRUE(nearFoot->m_bStartled);
    EXPECT_FALSE(near->m_bStartled);
    EXPECT_TRUE(far->m_bAsleep);
    EXPECT_TRUE(friendTank->m_bAsleep);

    // A blast size from a table may be anything: the square covers the map.
    m_pMap->DoWakeUpOthers(7, 7, INT_MAX, 1);
    EXPECT_FALSE(far->m_bAsleep);
    EXPECT_TRUE(friendTank->m_bAsleep);
}

} // namespace
} // namespace zvcombattest
