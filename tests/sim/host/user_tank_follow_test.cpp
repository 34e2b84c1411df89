/*
 * Exercises AI tanks that follow the player's tank: followers waiting in slots return to the map,
 * an item is passed to one of them, and a free AI tank is adopted and released. The fixture either
 * fills a waiting slot directly or creates a live follower through the map. Results are read from
 * the AI tank's own fields, from the messages the user received and from the batched actions. The
 * last two are compared by exact list or count, so they have to be emptied just before the step
 * being measured.
 */
#include "sim/host/player_tank_test_util.h"

#include <cstring>

namespace zvplayertanktest {
namespace {

constexpr int16_t kMsgAcceptAIFollow = 50;

class UserTankFollowTest : public PlayerTankTest {
protected:
    // A follower of the player's tank, as the map makes one.
    ZVAITankShp* Follower(int x, int y)
    {
        ZVTankGameBase state = State(kFollowerTank, x, y);
        ZVAITankShp* tank = m_pMap->CreateTank(state, "", "", 1, ZVAITankShp::AI_Mode_Follow,
                                               ZVAITankShp::AIDirect_Mode_Random, m_pTank, tank_spwan_none);
        // EXPECT is used because gtest's ASSERT macros only work in functions returning void; a
        // null tank is reported but still returned.
        EXPECT_NE(tank, nullptr);
        return tank;
    }
    // Fills a waiting slot without any live tank. The position 0, 0 does not matter, since a
    // returning follower takes the cell of the player's tank.
    void Wait(int slot, const char* name, int exp)
    {
        ZVUserTankShp::TempFollowTank& t = m_pTank->m_TempFollow[slot];
        t.game = State(kFollowerTank, 0, 0);
        t.game.nExp = exp;
        std::strncpy(t.szName, name, sizeof t.szName - 1);
    }
};

TEST_F(UserTankFollowTest, WaitingFollowersComeBackEachAnnouncedFirst)
{
    Put(kFirst, 5, 6);
    Wait(0, "first", 11);
    // Slot 1 stays empty, so the return has to skip a gap and still keep slot order.
    Wait(2, "third", 33);
    Forget();
    m_pTank->SendAllTempFollowAiTanks();

    std::vector<ZVAITankShp*> back;
    for (ZVAITankShp* ai : m_pMap->GetAITanks())
        back.push_back(ai);
    ASSERT_EQ(back.size(), 2u);
    // In slot order: 11 was stored in slot 0 and 33 in slot 2.
    const int exps[] = {11, 33};
    for (size_t i = 0; i < back.size(); ++i) {
        ZVAITankShp& f = *back[i];
        EXPECT_EQ(f.GetHost(), m_pTank);
        EXPECT_EQ(f.GetAIMode(), ZVAITankShp::AI_Mode_Follow);
        EXPECT_EQ(f.m_nDirectMode, ZVAITankShp::AIDirect_Mode_Random);
        EXPECT_TRUE(f.m_GameBase.isHaveBuff(tank_buff_12)) << "the follower mark";
        EXPECT_EQ(f.m_GameBase.x, 5);
        EXPECT_EQ(f.m_GameBase.y, 6);
        EXPECT_EQ(f.m_GameBase.nExp, exps[i]);
    }
    EXPECT_EQ(std::string(back[0]->m_szName), "first");

    // Each tank reaches the view in a batch before its message 50.
    ASSERT_EQ(m_User.Types(), (std::vector<int16_t> {8, kMsgAcceptAIFollow, 8, kMsgAcceptAIFollow}));
    // The type list asserted above guarantees two messages of each kind, so index i pairs a
    // follower with its own batch and its own message 50.
    const auto accepted = m_User.MessagesOf(kMsgAcceptAIFollow);
    const auto batches = m_User.MessagesOf(ZVBattleFeildShp::kActionBatchMsg);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(RecordOf<int32_t>(accepted[i]), back[i]->GetBattleId());
        std::vector<ZVActionEntry> entries;
        ASSERT_TRUE(ZVDecodeActionBatch(batches[i].body.data(), batches[i].body.size(), entries));
        // A batch may hold other actions too, so it is searched for a create entry at no fixed
        // place.
        bool created = false;
        for (const ZVActionEntry& e : entries)
            created = created || e.code == battle_tank_create;
        EXPECT_TRUE(created) << i;
    }
    for (const ZVUserTankShp::TempFollowTank& slot : m_pTank->m_TempFollow)
        EXPECT_EQ(slot.game.pTankData, nullptr) << "the waiting slots are emptied";
}

TEST_F(UserTankFollowTest, WaitingFollowersNeedTheTankInPlay)
{
    // The player's tank is never put on the map here, so the call must leave the slot filled for a
    // later try.
    Wait(1, "waiting", 0);
    m_pTank->SendAllTempFollowAiTanks();
    EXPECT_EQ(m_pMap->GetAITanks().count(), 0);
    EXPECT_TRUE(m_User.m_Messages.empty());
    EXPECT_NE(m_pTank->m_TempFollow[1].game.pTankData, nullptr) << "they go on waiting";
}

TEST_F(UserTankFollowTest, AnItemGoesToTheFirstFollowerThatNeedsIt)
{
    Put(kFirst, 5, 5);
    ZVAITankShp* a = Follower(3, 3);
    ZVAITankShp* b = Follower(8, 8);
    // Only the first follower has the shield. It is never taken off in the loop, which is why
    // buffA is true in each case.
    a->AddBuff(tank_buff_0, 1);
    struct Case {
        const char* what;
        int kind;
        int hurtA, hurtB; // hit points taken off first
        int hpA, hpB;     // afterwards
        bool buffA, buffB;
    };
    // Repair items restore 30 % of 300 hit points.
    const Case cases[] = {
        {"everybody at full health", 202, 0, 0, 300, 300, true, false},
        {"the hurt one is repaired", 202, 0, 100, 300, 290, true, false},
        {"the first hurt one", 202, 100, 100, 290, 200, true, false},
        {"the one without the shield", 204, 0, 0, 300, 300, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        a->m_GameBase.nHp = 300 - c.hurtA;
        b->m_GameBase.nHp = 300 - c.hurtB;
        // The last case gives b the shield, so hit points and this buff are set afresh for each
        // case.
        b->RemoveBuff(tank_buff_0);
        m_pTank->PassOnItemToFollow(Item(c.kind));
        EXPECT_EQ(a->m_GameBase.nHp, c.hpA);
        EXPECT_EQ(b->m_GameBase.nHp, c.hpB);
        EXPECT_EQ(a->m_GameBase.isHaveBuff(tank_buff_0), c.buffA);
        EXPECT_EQ(b->m_GameBase.isHaveBuff(tank_buff_0), c.buffB);
    }
    // Any other item goes to the first follower.
    m_pTank->PassOnItemToFollow(Item(205));
    EXPECT_TRUE(a->m_GameBase.isHaveBuff(tank_buff_1));
    EXPECT_FALSE(b->m_GameBase.isHaveBuff(tank_buff_1));
}

// Adoption and the one release every path shares (a lost host or way, a
// lost escort, request 51): its wait of 500 ms never brings a later
// deadline forward.
TEST_F(UserTankFollowTest, AdoptedAndReleasedFollowers)
{
    Put(kFirst, 5, 5);
    ZVTankGameBase state = State(kFollowerTank, 9, 9);
    ZVAITankShp* ai = m_pMap->CreateTank(state, "", "", 1, ZVAITankShp::AI_Mode_Free,
                                         ZVAITankShp::AIDirect_Mode_None, nullptr, tank_spwan_none);
    ASSERT_NE(ai, nullptr);
    struct Case {
        const char* what;
        int deadlineMs; // from now, before the release
        int afterMs;    // from now, after it
    };
    const Case cases[] = {
        {"a due tank waits 500 ms", 0, 500},
        {"a later deadline stays", 2000, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A chance other than 0 makes the reset by ReleaseFollow visible.
        ai->m_nAutoFireChance = 20;
        ClearBatch();
        m_pTank->AdoptFollower(*ai);
        EXPECT_EQ(ai->GetHost(), m_pTank);
        EXPECT_EQ(ai->GetAIMode(), ZVAITankShp::AI_Mode_Follow);
        EXPECT_TRUE(ai->m_GameBase.isHaveBuff(tank_buff_12));
        EXPECT_EQ(ActionsOf(battle_tank_buff).size(), 1u);
        ClearBatch();

        // Set after the adoption, so that the release alone decides what becomes of this deadline.
        ai->SetActionDelay(c.deadlineMs);
        ai->ReleaseFollow();
        EXPECT_EQ(ai->GetHost(), nullptr);
        EXPECT_EQ(ai->GetAIMode(), ZVAITankShp::AI_Mode_Free);
        EXPECT_EQ(ai->m_nDirectMode, ZVAITankShp::AIDirect_Mode_None);
        EXPECT_EQ(ai->m_nAutoFireChance, 0);
        // The clock stands still here, so the result is the later of the old deadline and now +
        // 500: 0 gives 500, while 2000 stays 2000.
        EXPECT_EQ(ai->m_nActionTime, ZVGetTimeTick() + c.afterMs);
        EXPECT_FALSE(ai->m_GameBase.isHaveBuff(tank_buff_12));
        EXPECT_EQ(ActionsOf(battle_tank_buff).size(), 1u);
    }
}

} // namespace
} // namespace zvplayertanktest
