/*
 * Drives whole battlefield ticks under a controlled clock and checks what they run and what
 * players receive. Join links a RecordingUser to a tank on the map, TickAt moves the clock to an
 * offset from m_nStart and runs one tick, and the overridden steps write their names to m_Steps
 * before calling the real ones. Actions raised before or during a tick collect in a batch that
 * reaches the players' logs, where Decode or BodyReader unpacks it. The battle must be freed while
 * its users still exist, because tanks keep pointers to them.
 */
#include "sim/world/battle_map_test_util.h"

#include "data/BaseUpgradeTableManager.h"
#include "data/BtMissionTableManager.h"

#include "sim/host/battle_user_fake.h"
#include "sim/host/zv_host_msg.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zvbattletest {
namespace {

using zvbattleusertest::BodyReader;
using zvbattleusertest::RecordingUser;

// A battlefield that notes each part of a tick as it runs, then runs it.
class StepRecordingFeild : public ZVBattleFeildShp {
public:
    // TickAt clears this list, so it holds the steps of the latest tick in the order they ran.
    std::vector<std::string> m_Steps;

protected:
    void Process() override
    {
        // The name is noted before the base call, so a step started from inside another one
        // appears after it.
        m_Steps.push_back("tick");
        ZVBattleFeildShp::Process();
    }
    void ProcessEventsPer1s() override
    {
        m_Steps.push_back("1s");
        ZVBattleFeildShp::ProcessEventsPer1s();
    }
    void ProcessEventsPer0p5s() override
    {
        m_Steps.push_back("0.5s");
        ZVBattleFeildShp::ProcessEventsPer0p5s();
    }
    void ProcessEventsPer3s() override
    {
        m_Steps.push_back("3s");
        ZVBattleFeildShp::ProcessEventsPer3s();
    }
    void ProcessEventsPer30s() override
    {
        m_Steps.push_back("30s");
        ZVBattleFeildShp::ProcessEventsPer30s();
    }
};

class BattlefieldTickTest : public BattleTest {
protected:
    void SetUp() override
    {
        BattleTest::SetUp();
        // Read just before InitGame, so offsets count from the moment the timers are armed. A
        // later reading would shift borders such as 499 against 500.
        m_nStart = ZVGetTimeTick();
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(m_Tick.InitGame(BATTLEFEILD_TYPE_BATTLE, kMapSmall, 1, bt_map_levelhard_normal));
        m_pMap = m_Tick.FindMap(kMapSmall);
        ASSERT_NE(m_pMap, nullptr);
    }
    void TearDown() override
    {
        // Frees the battle before the shared fixture goes, while the users in m_Users are still
        // alive.
        m_Tick.DoFree();
        BattleTest::TearDown();
    }

    // A linked player whose tank stands on the map.
    ZVUserTankShp* Join(RecordingUser& user, int x, int y, int tankId = kTank)
    {
        ZVUserTankShp* tank = m_Tick.CreateTankLink();
        // The tank stores the address of the user, so the user must not move or die while the
        // battle runs.
        tank->Link(m_pMap, &user, user.GetTeam(), false);
        ZVTankGameBase game = TankState(tankId, x, y);
        // The battle id comes from the battlefield's own counter, so tests can match records to
        // this tank through GetBattleId.
        game.nBattleId = m_Tick.CreateClientObjIdx();
        tank->InitTank(m_pMap, game, user.GetTeam(), false, false, tank_spwan_none);
        return tank;
    }
    void TickAt(uint64_t offset)
    {
        // The offset is absolute, not a step from the previous call: TickAt(500) after TickAt(499)
        // moves the clock by 1 ms.
        ZVClock::Drive(m_nStart + offset);
        m_Tick.m_Steps.clear();
        m_Tick.ProcessTick(10);
    }
    // Counts batch messages, not the actions inside them; a tick with several actions still adds
    // one.
    static int Batches(const RecordingUser& user) { return int(user.MessagesOf(zvhostmsg::kActionBatch).size()); }

    // Players outlive the battle, which unlinks them when it is freed.
    RecordingUser& NewUser(int team = 1, uint64_t guid = 0)
    {
        // Each user sits behind its own pointer, so the returned reference and the address held by
        // a tank survive growth of the vector.
        m_Users.push_back(std::make_unique<RecordingUser>(team, guid));
        return *m_Users.back();
    }

    // Declared before m_Tick and therefore destroyed after it, so the battlefield can still reach
    // its users while it is torn down.
    std::vector<std::unique_ptr<RecordingUser>> m_Users;
    StepRecordingFeild m_Tick;
    ZVBattleMap* m_pMap = nullptr;
    uint64_t m_nStart = 0;
};

TEST_F(BattlefieldTickTest, RunsNothingWithoutPlayersOrWithoutABattle)
{
    RecordingUser& user = NewUser();
    struct Case {
        const char* name;
        bool withPlayer;
        BATTLEFEILD_TYPE type;
    };
    const Case cases[] = {
        {"no player tanks", false, BATTLEFEILD_TYPE_BATTLE},
        {"battle type 0", true, BATTLEFEILD_TYPE_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp has already started a battle and the second case follows the first, so each case
        // begins by releasing what is there.
        m_Tick.DoFree();
        ASSERT_TRUE(m_Tick.InitGame(BATTLEFEILD_TYPE_BATTLE, kMapSmall, 1, bt_map_levelhard_normal));
        m_pMap = m_Tick.FindMap(kMapSmall);
        // The previous case left the clock 60 s further on, so the start has to be read again for
        // the offset to mean the same.
        m_nStart = ZVGetTimeTick();
        if (c.withPlayer)
            Join(user, 1, 1);
        // Set after InitGame and Join, so in the second case the type alone keeps the tick from
        // running.
        m_Tick.SetType(c.type);
        user.m_Messages.clear();
        // Leaves one action waiting in the batch, which makes a wrongly sent or cleared batch
        // visible.
        m_pMap->SendBgm(3);
        const uint32_t pending = m_Tick.GetActionPacket().get_msg_len();
        const uint64_t next1s = m_Tick.GetNextTime1s();

        // 60 s is past the due time of each timer, so an empty step list cannot be explained by
        // nothing being due.
        TickAt(60'000);
        EXPECT_TRUE(m_Tick.m_Steps.empty());
        EXPECT_TRUE(user.m_Messages.empty());
        EXPECT_EQ(m_Tick.GetActionPacket().get_msg_len(), pending) << "the batch waits for a running tick";
        // An idle battlefield leaves its timers alone as well; they are not moved on while nothing
        // runs.
        EXPECT_EQ(m_Tick.GetNextTime1s(), next1s);
    }
}

TEST_F(BattlefieldTickTest, StepsRunInOrderWhenDueAndRearmFromNow)
{
    RecordingUser& user = NewUser();
    Join(user, 1, 1);
    using Steps = std::vector<std::string>;
    struct Case {
        uint64_t at;
        Steps steps;
    };
    // A step is due once the clock reaches its time, and is then set to now plus its period. At
    // 14'999 the 3 s step moves to 17'999, so it is absent at 15'000 and still absent at 17'500.
    const Case timeline[] = {
        {0, {"tick"}},
        {499, {"tick"}},
        {500, {"tick", "0.5s"}},
        {1000, {"tick", "1s", "0.5s"}},
        {3000, {"tick", "1s", "0.5s", "3s"}},
        {14'999, {"tick", "1s", "0.5s", "3s"}},
        // The first 30 s step comes 15 s after the start.
        {15'000, {"tick", "30s"}},
        // 2.5 s late: each due step runs once.
        {17'500, {"tick", "1s", "0.5s"}},
        {45'000, {"tick", "1s", "0.5s", "3s", "30s"}},
        {74'999, {"tick", "1s", "0.5s", "3s"}},
        {75'000, {"tick", "30s"}},
    };
    for (const Case& c : timeline) {
        SCOPED_TRACE(c.at);
        TickAt(c.at);
        EXPECT_EQ(m_Tick.m_Steps, c.steps);
        if (c.at == 17'500) {
            // The 1 s step was last set at 14'999 and due at 15'999. Run at 17'500, it moves to
            // 18'500 instead of making up the missed second.
            EXPECT_EQ(m_Tick.GetNextTime1s(), m_nStart + 18'500) << "no catch-up";
            EXPECT_EQ(m_Tick.GetNextTime0p5s(), m_nStart + 18'000);
            // This timer was not due at 17'500, so it keeps the value it got at 14'999.
            EXPECT_EQ(m_Tick.GetNextTime3s(), m_nStart + 17'999);
        }
    }
    // The last 30 s step ran at 75'000, which puts the next one at 105'000.
    EXPECT_EQ(m_Tick.GetNextTime30s(), m_nStart + 105'000);
}

TEST_F(BattlefieldTickTest, OneBatchGoesToEveryPlayerAndNoneWhenEmpty)
{
    // The two players belong to different teams, which shows that the batch is not split by side.
    RecordingUser& first = NewUser(1, 11);
    RecordingUser& second = NewUser(2, 12);
    Join(first, 1, 1);
    Join(second, 5, 5);
    // A tank with no user attached stands in the list too; sending must step over it.
    ZVUserTankShp* unlinked = m_Tick.CreateTankLink();
    ASSERT_NE(unlinked, nullptr);

    // Two actions in a known order; the decoded codes must come out in the same order.
    m_pMap->SendBgm(7);
    m_pMap->SendRobotSound(4);
    TickAt(0);
    const auto a = first.MessagesOf(zvhostmsg::kActionBatch);
    const auto b = second.MessagesOf(zvhostmsg::kActionBatch);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(a[0].body, b[0].body);
    // Equal addresses show that the battlefield builds the packet once and does not copy it for
    // each receiver.
    EXPECT_EQ(a[0].packet, b[0].packet) << "one packet handed to every player";
    DecodedBatch batch = Decode(a[0].body.data(), a[0].body.size());
    ASSERT_TRUE(batch.ok);
    EXPECT_EQ(batch.Codes(), (std::vector<int> {battle_playbgm, battle_playtalk}));
    // Int takes an offset into the entry; the music number follows the first four bytes.
    EXPECT_EQ(batch.entries[0].Int(4), 7);
    // The batch is emptied after sending, so the next tick would not repeat these actions.
    EXPECT_EQ(m_Tick.GetActionPacket().get_msg_len(), 0u);

    TickAt(100);
    EXPECT_EQ(Batches(first), 1) << "an empty batch is not sent";
    EXPECT_EQ(Batches(second), 1);
}

TEST_F(BattlefieldTickTest, ThreeSecondStepPaysJunka)
{
    RecordingUser& user = NewUser();
    ZVUserTankShp* tank = Join(user, 1, 1);
    struct Case {
        int junka;
        int income;
        int expected;
        bool told;
    };
    // With no income a tank below 10 gains 1, so 9 becomes 10 and 0 becomes 1. With an income of
    // 25 the sum is 4 + 25 = 29, not 30, so the gift is not added on top.
    const Case cases[] = {
        {9, 0, 10, true},   // the floor gift up to 10
        {10, 0, 10, false}, // nothing from 10 on
        {0, 0, 1, true},
        {4, 25, 29, true},  // the team's income instead
    };
    uint64_t at = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.junka);
        // Written directly into the field so that setting up a case sends no message of its own.
        tank->m_nJunka = c.junka;
        m_Tick.GetTeamInfo(1)->nIncome = c.income;
        user.m_Messages.clear();
        // Moving on by exactly 3000 ms makes the 3 s step due once per case.
        at += 3000;
        TickAt(at);
        EXPECT_EQ(tank->GetJunka(), c.expected);
        const auto told = user.MessagesOf(zvhostmsg::kUpdateMyData);
        // A player is told only when the amount changed; the case that stays at 10 expects no
        // message.
        ASSERT_EQ(told.size(), c.told ? 1u : 0u);
        if (c.told) {
            BodyReader r(told[0].body);
            EXPECT_EQ(r.Int8(), zvhostmsg::kMyDataJunka);
            EXPECT_EQ(r.Int(), tank->GetBattleId());
            // The message carries the new total, not the amount gained: in the last case 29, not
            // 25.
            EXPECT_EQ(r.Int(), c.expected);
        }
    }
}

TEST_F(BattlefieldTickTest, ThreeSecondRepairSkipsOnceAfterAHit)
{
    RecordingUser& user = NewUser();
    ZVUserTankShp* tank = Join(user, 1, 1);
    // The 5 set here is the amount one repair step gives back, as the second tick shows.
    tank->m_GameBase.attr.attr[17] = 5;
    // Read after the attribute is set, so the limit belongs to the tank as it will be repaired.
    const int maxHp = tank->GetMaxHp();
    // Missing 20 points leaves room for a full repair of 5 without meeting the upper limit.
    tank->m_GameBase.nHp = maxHp - 20;
    tank->m_nHitFlag = 1;

    TickAt(3000);
    EXPECT_EQ(tank->m_GameBase.nHp, maxHp - 20) << "a hit skips the next repair";
    // The skipped step clears the flag, so one hit costs one repair and not the following ones.
    EXPECT_EQ(tank->m_nHitFlag, 0);

    TickAt(6000);
    // From 20 points missing to 15: one repair of 5, with nothing added for the step that was
    // skipped.
    EXPECT_EQ(tank->m_GameBase.nHp, maxHp - 15);
    const auto batches = user.MessagesOf(zvhostmsg::kActionBatch);
    ASSERT_FALSE(batches.empty());
    // The last batch is the one from the 6000 ms tick, in which the repair took place.
    DecodedBatch batch = Decode(batches.back().body.data(), batches.back().body.size());
    ASSERT_TRUE(batch.ok);
    int hpRecords = 0;
    for (const ZVActionEntry& e : batch.entries) {
        // Other actions may share the batch, so the count takes only hit point records that name
        // this tank.
        if (e.code != battle_bullet_collision_event || e.Int(4) != bce_tank_hp || e.Int(8) != tank->GetBattleId())
            continue;
        ++hpRecords;
        EXPECT_EQ(e.Int(12), maxHp - 15);
    }
    EXPECT_EQ(hpRecords, 1);
}

// Message 62 {int32 building; int32 upgrade; uint64 0} to every player when a
// base-upgrade slot has run out.
TEST_F(BattlefieldTickTest, ExpiredBaseUpgradeSlotsAreAnnouncedAndFreed)
{
    RecordingUser& first = NewUser(1);
    RecordingUser& second = NewUser(2);
    Join(first, 1, 1);
    Join(second, 5, 5);
    // The slots belong to team 2, yet the loop below expects the messages at the player of team 1
    // as well.
    ZVTeamInfo* info = m_Tick.GetTeamInfo(2);
    ASSERT_EQ(info->nWorkerCount, ZVTeamInfo::kStartWorkers);
    // Upgrade ids without a table row have no life time left.
    info->workers[1] = {42, 901, ZVGetTimeTick() + 60'000};
    // The usable slots are 0 to nWorkerCount - 1, so index kStartWorkers is the first one the tick
    // must leave alone.
    info->workers[ZVTeamInfo::kStartWorkers] = {44, 903, 0}; // beyond the usable slots
    info->coolings[2] = {43, 902, 0};

    TickAt(0);
    for (const RecordingUser* user : {&first, &second}) {
        // Worker slots are announced before cooling slots, so index 0 is the worker's message and
        // index 1 the cooling one.
        const auto sent = user->MessagesOf(zvhostmsg::kBaseBuilding);
        ASSERT_EQ(sent.size(), 2u);
        BodyReader worker(sent[0].body);
        EXPECT_EQ(worker.Int(), 42);
        EXPECT_EQ(worker.Int(), 901);
        EXPECT_EQ(worker.Get<uint64_t>(), 0u);
        EXPECT_TRUE(worker.AtEnd());
        BodyReader cooling(sent[1].body);
        EXPECT_EQ(cooling.Int(), 43);
        EXPECT_EQ(cooling.Int(), 902);
    }
    // An owner id of 0 marks a free slot.
    EXPECT_EQ(info->workers[1].ownerId, 0);
    EXPECT_EQ(info->coolings[2].ownerId, 0);
    EXPECT_EQ(info->workers[ZVTeamInfo::kStartWorkers].ownerId, 44);
}

// A worker slot whose time is up completes its upgrade on the base wherever
// it stands; a cooling slot only frees its place.
TEST_F(BattlefieldTickTest, AnExpiredWorkerSlotCompletesItsUpgrade)
{
    constexpr int kIncomeUpgrade = 10;
    constexpr int kIncome = 7;
    // The upgrade row carries the 7 that must show up as the team's income once the upgrade
    // completes.
    ASSERT_TRUE(Load<BaseUpgradeTableManager>({Row(kIncomeUpgrade, 11, {{11, std::to_string(kIncome)}})}));
    ASSERT_TRUE(Load<BuildingTableManager>({Row(410, 16, {{3, "2"}, {4, "2"}, {6, "50"}, {9, "2"}, {10, "1"}})}));
    RecordingUser& user = NewUser(1);
    Join(user, 6, 6);
    ZVBtObjectShp* base = PlaceBuilding(*m_pMap, 410, 1, 1, 1);
    ZVTeamInfo* info = m_Tick.GetTeamInfo(1);
    // Both slots name the same base and upgrade and differ only in their list, so whatever happens
    // once must come from one of the two.
    info->workers[0] = {base->m_nClientObjId, kIncomeUpgrade, ZVGetTimeTick()};
    info->coolings[0] = {base->m_nClientObjId, kIncomeUpgrade, ZVGetTimeTick()};

    TickAt(0);
    // If the cooling slot completed the upgrade too, the income would be 14 instead of 7.
    EXPECT_EQ(info->nIncome, kIncome) << "the upgrade is applied once";
    EXPECT_TRUE(base->CheckBaseUpgrade(bt_BaseUpgradeInfo(kIncomeUpgrade)));
    EXPECT_EQ(info->workers[0].ownerId, 0);
    EXPECT_EQ(info->coolings[0].ownerId, 0);
    // Both slots are announced when they run out, although only the worker slot has an effect on
    // the base.
    EXPECT_EQ(user.MessagesOf(zvhostmsg::kBaseBuilding).size(), 2u);
    int changes = 0;
    for (const auto& sent : user.MessagesOf(zvhostmsg::kActionBatch)) {
        const DecodedBatch batch = Decode(sent.body.data(), sent.body.size());
        // Adds 1 for each change record that names this base, so a repeated announcement would
        // raise the sum above 1.
        for (const ZVActionEntry& e : batch.entries)
            changes += e.code == battle_baseupgrade_change && e.Int(0) == base->m_nClientObjId;
    }
    EXPECT_EQ(changes, 1);
}

TEST_F(BattlefieldTickTest, InitGameSetsTeamCodesAndRefusesAMapItCannotMake)
{
    EXPECT_EQ(m_Tick.GetTeamInfo(1)->nTeamCode, 1);
    EXPECT_EQ(m_Tick.GetTeamInfo(2)->nTeamCode, 2);

    struct Case {
        int mapId;
        int team2Code;
    };
    // Map 33'001 gives team 2 the code 3 even though InitGame fails, so the team codes do not
    // depend on the map being made.
    for (const Case& c : {Case {kMapNoData, 2}, Case {kMapNoRow, 2}, Case {33'001, 3}}) {
        SCOPED_TRACE(c.mapId);
        // Clears the battle from SetUp or from the previous case, so the codes checked below come
        // from this InitGame call.
        m_Tick.DoFree();
        EXPECT_FALSE(m_Tick.InitGame(BATTLEFEILD_TYPE_BATTLE, c.mapId, 1, bt_map_levelhard_normal));
        EXPECT_EQ(m_Tick.FindMap(c.mapId), nullptr);
        EXPECT_EQ(m_Tick.GetTeamInfo(2)->nTeamCode, c.team2Code);
    }
}

TEST_F(BattlefieldTickTest, LostBattleSendsEverybodyHomeAndReleasesTheMaps)
{
    RecordingUser& first = NewUser(1, 11);
    RecordingUser& second = NewUser(2, 12);
    ZVUserTankShp* a = Join(first, 1, 1);
    // The second player gets another tank type, so a mix-up between the two storage lists would
    // show in the stored id.
    ZVUserTankShp* b = Join(second, 5, 5, kBigTank);
    // Nearly dead, so the stored tank can reach its base hit points only if it was healed on the
    // way home.
    b->m_GameBase.nHp = 10;

    // The first and last arguments come back in the message as the int 2 and the byte 1.
    m_Tick.NoteGameOver(2, 0, 1);
    for (RecordingUser* user : {&first, &second}) {
        const auto over = user->MessagesOf(zvhostmsg::kGameOver);
        ASSERT_EQ(over.size(), 1u);
        BodyReader r(over[0].body);
        EXPECT_EQ(r.Int(), 2);
        EXPECT_EQ(r.Int8(), 1);
    }
    // Every player keeps its own tank in its base, at full health, whatever
    // its place in the list.
    for (ZVUserTankShp* tank : {a, b}) {
        ASSERT_EQ(tank->m_StorageList.count(), 1);
        const ZVTankGameBase* stored = tank->m_StorageList.front();
        ASSERT_NE(stored->pTankData, nullptr);
        EXPECT_EQ(stored->nHp, stored->GetBaseHp());
        EXPECT_FALSE(tank->IsLive());
    }
    EXPECT_EQ(b->m_StorageList.front()->pTankData->m_nId, kBigTank);
    // Right after the end the map is only marked free, so m_pMap may still be read here. The
    // following tick releases it.
    EXPECT_TRUE(m_pMap->IsFree()) << "detached";

    TickAt(0);
    EXPECT_EQ(m_Tick.FindMap(kMapSmall), nullptr) << "released by the next map walk";
    // The player tanks outlast the map, so their pointers to it have to be cleared when it goes.
    EXPECT_EQ(a->m_pBattleMap, nullptr);
    EXPECT_EQ(b->m_pBattleMap, nullptr);

    // A player who leaves now still gives its tank back.
    a->LeaveGame();
    EXPECT_EQ(first.GetControlTank(), nullptr);
    EXPECT_EQ(m_Tick.GetPlayerCount(), 1);
}

// A survive mission (map kind 3, mission kind 8) and the training ground
// (map kind 4) end when their time has passed: the music stops, and the map
// leaves the battle and is released in the same walk.
TEST_F(BattlefieldTickTest, TimedMissionsEndTheirMap)
{
    constexpr int kSurvive = 77;
    // The mission row sets kind 8 and a limit of 1, which the cases below meet as one minute.
    ASSERT_TRUE(Load<BtMissionTableManager>({Row(kSurvive, 13, {{4, "8"}, {5, "1"}})}));
    struct Case {
        const char* name;
        int mapKind;
        int missionId;
        int missionMs;
        bool ends;
    };
    // The limit must be exceeded, not just reached: 60'001 ms ends the survive mission and 60'000
    // ms does not. Training with mission id 0 goes on even after 200 s, and map kind 2 ignores the
    // time altogether.
    const Case cases[] = {
        {"survived the minute", 3, kSurvive, 60'001, true},
        {"a minute exactly", 3, kSurvive, 60'000, false},
        {"training over", 4, 60'001, 120'001, true},
        {"training without a mission", 4, 0, 200'000, false},
        {"an ordinary map", 2, kSurvive, 500'000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Tick.DoFree();
        ASSERT_TRUE(m_Tick.InitGame(BATTLEFEILD_TYPE_BATTLE, kMapSmall, 1, bt_map_levelhard_normal));
        m_pMap = m_Tick.FindMap(kMapSmall);
        m_nStart = ZVGetTimeTick();
        Table_MapInfo* row = m_pMap->GetMapInfo();
        // GetMapInfo gives a row that can be changed in place, so each case writes both fields
        // again rather than rely on what the last one left.
        row->m_nMapType = c.mapKind;
        row->m_vMissions = {kSurvive};
        RecordingUser& user = NewUser();
        ZVUserTankShp* tank = Join(user, 1, 1);
        tank->m_Missions[0].nMissionId = c.missionId;
        // The start is moved back instead of the clock forward, so a single tick at offset 0
        // decides the case and none of the timed steps is due.
        tank->m_nMissionStartTick = ZVGetTimeTick() - uint64_t(c.missionMs);

        TickAt(0);
        EXPECT_EQ(m_Tick.FindMap(kMapSmall) == nullptr, c.ends);
        bool musicStopped = false;
        // The stop has to reach the player in the same tick that takes the map away, since no
        // later tick is run.
        for (const auto& m : user.MessagesOf(zvhostmsg::kActionBatch)) {
            DecodedBatch batch = Decode(m.body.data(), m.body.size());
            // A music number of 0 means stop. The flag gathers over all entries, because the
            // record may stand anywhere in a batch.
            for (const ZVActionEntry& e : batch.entries)
                musicStopped = musicStopped || (e.code == battle_playbgm && e.Int(4) == 0);
        }
        EXPECT_EQ(musicStopped, c.ends);
        if (c.ends) {
            EXPECT_EQ(tank->m_pBattleMap, nullptr);
        }
    }
}

TEST_F(BattlefieldTickTest, PlayerListsStopAtTwenty)
{
    // Places the tanks row by row: index i stands in column i % kSmallW of row i / kSmallW, so no
    // two share a position.
    for (int i = 0; i < 22; ++i)
        Join(NewUser(1, 100 + i), i % kSmallW, i / kSmallW);
    RecordingUser& enemy = NewUser(2);
    ZVUserTankShp* near = Join(enemy, 9, 7);
    // The array has room beyond the cap, so a list that ran over would show as a wrong count
    // rather than a write past the end.
    ZVUserTankShp* out[ZVBattleFeildShp::kMaxPlayersOut + 4] = {};
    EXPECT_EQ(m_Tick.GetMapPlayers(m_pMap, out), ZVBattleFeildShp::kMaxPlayersOut);
    EXPECT_EQ(m_Tick.GetNearPlayers(m_pMap, near, 100, out), ZVBattleFeildShp::kMaxPlayersOut);
    // At range 1 nobody is listed although the asking tank stands at distance 0, so it does not
    // count itself.
    EXPECT_EQ(m_Tick.GetNearPlayers(m_pMap, near, 1, out), 0);
    // The count is not capped: 22 tanks of team 1 and one of team 2 make 23.
    EXPECT_EQ(m_Tick.GetPlayerTankCount(m_pMap), 23);
}

} // namespace
} // namespace zvbattletest
