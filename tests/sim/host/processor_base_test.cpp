// Prompt clicks, recruiting followers, and starting and cancelling base
// upgrades through the command processor.
#include "sim/host/player_tank_test_util.h"

#include "data/BaseUpgradeTableManager.h"
#include "data/WeaponTableManager.h"
#include "sim/host/zv_host_msg.h"

#include <functional>

namespace zvplayertanktest {
namespace {

// These are row ids of the base_upgrade table that SetUp writes. Rows 5, 12 and 20 in that table
// hold nothing but a value, so they can shorten or strengthen other upgrades but have no price or
// time of their own.
constexpr int kRepair = 1, kStrike = 3, kWork = 7, kCooling = 9;
// SetUp writes no weapon table, so the strike upgrade finds this row in a single test, which loads
// it itself.
constexpr int kStrikeWeapon = 285;

// The tests act on one base of side 1 and read the outcome from three places: the player's junka,
// the side's worker and cooling slots, and the recorded messages. Prices and times in the
// expectations follow from the table rows and the two upgrades that SetUp gives the base.
class ProcessorBaseTest : public PlayerTankTest {
protected:
    void SetUp() override
    {
        PlayerTankTest::SetUp();
        // A fatal assertion leaves just the function it stands in, so a failure in the parent's
        // SetUp comes back here with m_pTank possibly still null.
        if (HasFatalFailure())
            return;
        // Columns 7 cost, 8 work time, 9 cooling time, 11 value.
        LoadPacked<BaseUpgradeTableManager>(m_Dir, "base_upgrade.txt",
            {Row(kRepair, 11, {{7, "10"}, {8, "6000"}}), Row(kStrike, 11, {{7, "50"}}), Row(5, 11, {{11, "20"}}),
             Row(12, 11, {{11, "10"}}), Row(20, 11, {{11, "5"}}), Row(kWork, 11, {{7, "100"}, {8, "10000"}}),
             Row(kCooling, 11, {{7, "30"}, {9, "8000"}})});
        Put(kFirst, 2, 2);
        m_pBase = Building(kKeptBase, 1, 8, 8);
        // Starting at 40 makes the repair visible: three points more give the 43 the booking test
        // expects.
        m_pBase->m_nState = 40;
        // Upgrades 5 and 12 carry the values 20 and 10, which add up to the 30 % taken off every
        // time below. Row 20 would add 5 more, but it is not set on the base; with it 10000 would
        // shrink to 6500 and not to 7000.
        m_pBase->SetBaseUpgrade(bt_BaseUpgradeInfo(5), true);
        m_pBase->SetBaseUpgrade(bt_BaseUpgradeInfo(12), true);
        m_pTank->SetJunka(1000);
        // Comes last so that whatever the preparation sent is not counted by a test that expects
        // no messages.
        Forget();
    }
    // Message 62: building, upgrade, end time.
    struct Booked {
        int building, upgrade;
        uint64_t end;
        // The defaulted comparison lets whole vectors of bookings be compared at once, which
        // checks their number and order too.
        bool operator==(const Booked&) const = default;
    };
    // The reads must follow the layout of the body, two int32 values and then a 64-bit end time,
    // because the reader moves on with every call.
    std::vector<Booked> Bookings() const
    {
        std::vector<Booked> out;
        for (const RecordingUser::Message& m : m_User.MessagesOf(zvhostmsg::kBaseBuilding)) {
            BodyReader r(m.body);
            const int building = r.Int();
            const int upgrade = r.Int();
            out.push_back({building, upgrade, r.Get<uint64_t>()});
        }
        return out;
    }
    // Returns the live team object, so slots looked at after a request show what that request did.
    // Side 1 must exist, as the pointer is not checked.
    ZVTeamInfo& Team() { return *m_Feild.GetTeamInfo(1); }
    // Places an AI tank directly on the map, without a request from the player. The result can be
    // null, so callers assert it before use.
    ZVAITankShp* Tank(int tankId, int team, int x, int y)
    {
        ZVTankGameBase state = State(tankId, x, y);
        return m_pMap->CreateTank(state, "", "", team, ZVAITankShp::AI_Mode_Free, ZVAITankShp::AIDirect_Mode_Random,
                                  nullptr, tank_spwan_none);
    }

    ZVBtObjectShp* m_pBase = nullptr;
};

TEST_F(ProcessorBaseTest, APromptOnAMarkerAnswersWithItsValue)
{
    // The three requests that miss differ from the matching {1, 124, 5, 6} in one value each: y is
    // 5, the id is 125, the kind is 2. Silence therefore shows that cell, id and kind are all
    // compared.
    ZVEventObjectShp* marker = m_pMap->GetEventObjects().create_obj();
    *marker = ZVEventObjectShp {124, 5, 6, 3, 306, 0, 0};
    Request(35, {1, 124, 5, 5});
    Request(35, {1, 125, 5, 6});
    Request(35, {2, 124, 5, 6});
    EXPECT_TRUE(m_User.m_Messages.empty()) << "another cell, another id, another kind";
    Request(35, {1, 124, 5, 6});
    ASSERT_EQ(m_User.MessagesOf(zvhostmsg::kClickPrompt).size(), 1u);
    // Copied into a local so that the reader has bytes that outlive the expression which looked
    // them up.
    const std::vector<uint8_t> body = m_User.MessagesOf(zvhostmsg::kClickPrompt)[0].body;
    BodyReader r(body);
    // A braced list is evaluated from left to right, so the three reads take the values in body
    // order; as plain function arguments they would have no fixed order.
    EXPECT_EQ((std::vector<int> {r.Int(), r.Int(), r.Int()}), (std::vector<int> {1, 124, 306}));
}

// An ordinary tank of the player's own side can be recruited while the
// player's level allows another follower, and never a fourth one.
TEST_F(ProcessorBaseTest, RecruitingAFollower)
{
    ZVAITankShp* friendly = Tank(kSecond, 1, 9, 9);
    ZVAITankShp* enemy = Tank(kSecond, 2, 11, 11);
    // The enemy is of an ordinary kind and this one is on the player's own side, so each of the
    // two has one reason to be turned down.
    ZVAITankShp* special = Tank(kHighRow, 1, 13, 13);
    ASSERT_TRUE(friendly && enemy && special);
    for (ZVAITankShp* refused : {enemy, special}) {
        Request(35, {3, refused->GetBattleId(), 0, 0});
        EXPECT_EQ(refused->GetHost(), nullptr);
    }
    // These refusals are silent, unlike a refusal for the follower limit, which reports 309
    // further down.
    EXPECT_TRUE(m_User.m_Messages.empty()) << "another side's tank and a special tank are not won over";

    Request(35, {3, friendly->GetBattleId(), 0, 0});
    EXPECT_EQ(friendly->GetHost(), m_pTank);
    EXPECT_EQ(friendly->GetAIMode(), ZVAITankShp::AI_Mode_Follow);
    EXPECT_TRUE(friendly->m_GameBase.isHaveBuff(tank_buff_12));
    EXPECT_EQ(FirstInts(zvhostmsg::kAcceptAIFollow), (std::vector<int> {friendly->GetBattleId()}));
    EXPECT_EQ(FirstInts(zvhostmsg::kSingleReport), (std::vector<int> {308}));

    struct Case {
        const char* what;
        int level;
        int followerMax;
        int followers;
    };
    const Case refusals[] = {
        {"the level's limit", 1, 1, 1},
        {"never a fourth", 1, 9, 3},
        {"no level row", 9, 9, 1},
    };
    for (const Case& c : refusals) {
        SCOPED_TRACE(c.what);
        m_User.m_nLevel = c.level;
        // The limit is written into the row of level 1 in the loaded table, whatever level the
        // case gives the player; level 9 has no row to write to.
        LevelUpTableManager::GetInstance()->GetDataById(1)->m_nFollowerMax = c.followerMax;
        // AdoptFollower links the tank without a request, so the count can be raised past what a
        // request would grant. The friendly tank recruited above already counts: the first case
        // adds none, and the second adds two, at x = 5 and x = 7, so that they do not share a
        // cell.
        while (m_pMap->GetFollowTankCount(m_pTank) < c.followers) {
            ZVAITankShp* more = Tank(kSecond, 1, 3 + m_pMap->GetFollowTankCount(m_pTank) * 2, 12);
            ASSERT_NE(more, nullptr);
            m_pTank->AdoptFollower(*more);
        }
        ZVAITankShp* candidate = Tank(kSecond, 1, 14, 3);
        ASSERT_NE(candidate, nullptr);
        Forget();
        Request(35, {3, candidate->GetBattleId(), 0, 0});
        EXPECT_EQ(candidate->GetHost(), nullptr);
        EXPECT_EQ(FirstInts(zvhostmsg::kSingleReport), (std::vector<int> {309}));
        EXPECT_TRUE(m_User.MessagesOf(zvhostmsg::kAcceptAIFollow).empty());
        // Frees cell (14, 3) for the candidate of the next case.
        TakeOff(candidate);
    }
}

// A start books a worker (or cooling) slot, shortened by the base's
// projected value, charges the cost and tells every player (message 62).
TEST_F(ProcessorBaseTest, AnUpgradeIsBookedAndCharged)
{
    // The end times below are compared exactly, so the tick must stay the same from this read to
    // the last request.
    const uint64_t now = ZVGetTimeTick();
    const int base = m_pBase->m_nClientObjId;
    Request(61, {base, kWork});
    EXPECT_EQ(m_pTank->GetJunka(), 900);
    // 10000 less 30 % is 7000; the 100 junka are charged in full, as the shortening applies to
    // time and not to price.
    EXPECT_EQ(Bookings(), (std::vector<Booked> {{base, kWork, now + 7000}})) << "30 % shorter";
    EXPECT_TRUE(Team().workers[0].IsHolding(base, kWork));

    Request(61, {base, kCooling});
    EXPECT_EQ(m_pTank->GetJunka(), 870);
    EXPECT_TRUE(Team().coolings[0].IsHolding(base, kCooling));
    // This row has a cooling time and no work time, so it takes a cooling slot and leaves the
    // workers alone: 8000 less 30 % is 5600.
    EXPECT_EQ(Team().coolings[0].endTime, now + 5600);

    // The repair costs its price once per repair rate (2 with upgrade 5, 1
    // more for 12) and mends that many points at once.
    Forget();
    Request(61, {base, kRepair});
    // Price 10 times rate 3 is 30, and 870 - 30 = 840. The same rate gives the points, 40 + 3 =
    // 43.
    EXPECT_EQ(m_pTank->GetJunka(), 840);
    EXPECT_TRUE(m_pBase->CheckBaseUpgrade(bt_BaseUpgradeInfo(kRepair)));
    EXPECT_EQ(m_pBase->m_nState, 43);
    const std::vector<ZVActionEntry> hp = EventsOfKind(bce_building_hp);
    ASSERT_EQ(hp.size(), 1u);
    EXPECT_EQ(EventValues(hp[0]), (std::vector<int> {base, 43, kKeptBase, 1, 0, 0, 0}));
    // The points are added at once, yet the job still occupies its time: 6000 less 30 % is 4200.
    EXPECT_EQ(Bookings(), (std::vector<Booked> {{base, kRepair, now + 4200}}));
}

TEST_F(ProcessorBaseTest, AnUpgradeThatCannotBeBookedCostsNothing)
{
    const int base = m_pBase->m_nClientObjId;
    // Booked for real, so worker slot 0 is held and the first case below meets a running job.
    Request(61, {base, kWork});
    Forget();
    struct Case {
        const char* what;
        std::vector<int32_t> body;
        std::function<void()> setUp;
    };
    const Case cases[] = {
        {"the same upgrade again", {base, kWork}, [] {}},
        {"every worker busy", {base, kRepair},
         [&] {
             // Starts at 1 because slot 0 already holds the job booked above. The owners 901 and
             // up stand for other bases, and the end time lies ahead so the slots count as busy.
             for (int i = 1; i < ZVTeamInfo::kStartWorkers; ++i)
                 Team().workers[i] = BastUpgradeWorker {900 + i, kWork, ZVGetTimeTick() + 1000};
         }},
        {"an unknown upgrade", {base, 44}, [] {}},
        {"an unknown building", {4242, kCooling}, [] {}},
        {"too little money", {base, kCooling}, [&] { m_pTank->SetJunka(29); }},
        {"the strike without its weapon", {base, kStrike}, [] {}},
        {"a player of no side", {base, kCooling}, [&] { m_User.m_nTeam = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.setUp();
        // Read after setUp, since one case changes the money itself; the check is that the request
        // leaves the amount alone.
        const int junka = m_pTank->GetJunka();
        Forget();
        Request(61, c.body);
        EXPECT_EQ(m_pTank->GetJunka(), junka);
        EXPECT_TRUE(m_User.m_Messages.empty());
        // A refused repair must not mend either, so no building event may be in the batch.
        EXPECT_TRUE(ActionsOf(battle_bullet_collision_event).empty());
    }
    EXPECT_EQ(Team().coolings[0].ownerId, 0);
    EXPECT_FALSE(m_pBase->CheckBaseUpgrade(bt_BaseUpgradeInfo(kRepair)));
}

TEST_F(ProcessorBaseTest, TheStrikeUpgradeIsPaidWhenItsWeaponExists)
{
    // Row 285 is what turns the refusal of the previous test into a paid booking: 1000 - 50 = 950.
    LoadPacked<WeaponTableManager>(m_Dir, "weapon.txt", {Row(kStrikeWeapon, 33, {{3, "1"}, {4, "10"}})});
    Request(61, {m_pBase->m_nClientObjId, kStrike});
    EXPECT_EQ(m_pTank->GetJunka(), 950);
    EXPECT_EQ(Bookings(), (std::vector<Booked> {{m_pBase->m_nClientObjId, kStrike, 0}})) << "no slot, no end time";
}

// A cancel clears the running job and refunds exactly what its start
// charged, once; without a job it does nothing.
TEST_F(ProcessorBaseTest, ACancelRefundsWhatTheStartCharged)
{
    const int base = m_pBase->m_nClientObjId;
    Request(61, {base, kRepair});
    Request(61, {base, kCooling});
    // The repair costs 10 times rate 3, the cooling upgrade its plain 30, which leaves 940.
    ASSERT_EQ(m_pTank->GetJunka(), 1000 - 30 - 30);
    Forget();
    Request(63, {base, kCooling});
    EXPECT_TRUE(m_User.m_Messages.empty()) << "a cooling-only upgrade cannot be cancelled";

    Request(63, {base, kRepair});
    // 940 + 30 = 970. Refunding the bare table price of 10 would give 950, so the refund has to
    // use the same rate as the charge.
    EXPECT_EQ(m_pTank->GetJunka(), 970) << "three times the price, as charged";
    EXPECT_EQ(Team().workers[0].ownerId, 0);
    ASSERT_EQ(m_User.MessagesOf(zvhostmsg::kBaseBuildingCancel).size(), 1u);
    const std::vector<uint8_t> body = m_User.MessagesOf(zvhostmsg::kBaseBuildingCancel)[0].body;
    BodyReader r(body);
    EXPECT_EQ((std::vector<int> {r.Int(), r.Int()}), (std::vector<int> {base, kRepair}));

    Forget();
    // The job was cleared by the first cancel, and the work upgrade was never started, so neither
    // request finds anything to refund.
    Request(63, {base, kRepair});
    Request(63, {base, kWork});
    EXPECT_EQ(m_pTank->GetJunka(), 970);
    EXPECT_TRUE(m_User.m_Messages.empty()) << "nothing more for repeated cancels";
}

} // namespace
} // namespace zvplayertanktest
