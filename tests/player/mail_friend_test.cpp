/*
 * Checks the fixed-size mail and friend lists of a player: adding, finding, and clearing entries
 * that are out of date. Both lists mark a free entry with a zero guid and clear an entry in place,
 * so the others keep their positions. Age is measured against a clock that the fixture drives to a
 * fixed second, which lets the tests sit exactly on the time limits.
 */
#include "player/ZV_DB_ActiveMail.h"
#include "player/ZV_DB_Friend.h"

#include "player_tables.h"

#include "foundation/zv_clock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using playertest::Row;

// In seconds, like the stored send and request times; the clock is driven in milliseconds, hence
// the factor 1000 in SetUp.
constexpr uint64_t kNow = 1700000000;

class MailFriends : public playertest::TablesTest {
protected:
    void SetUp() override
    {
        playertest::TablesTest::SetUp();
        std::memset(mails.get(), 0, sizeof *mails);
        std::memset(friends.get(), 0, sizeof *friends);
        ZVClock::Drive(kNow * 1000);
    }
    void TearDown() override
    {
        // The clock is shared by the whole process, so it must not stay driven after the test.
        ZVClock::Release();
        playertest::TablesTest::TearDown();
    }

    static ZV_DB_ActiveMail Mail(uint64_t guid, uint64_t id, uint64_t sent)
    {
        ZV_DB_ActiveMail m;
        // Clearing the raw bytes leaves the reward slots empty and sets any padding to zero as
        // well.
        std::memset(&m, 0, sizeof m);
        m.nGuid = guid;
        m.nMailId = id;
        m.nOtherGuid = 77;
        m.nSendTime = sent;
        std::strcpy(m.szText, "hello");
        return m;
    }
    static ZV_DB_Friend Friend(uint64_t guid, uint8_t accepted, uint64_t requested)
    {
        ZV_DB_Friend f;
        std::memset(&f, 0, sizeof f);
        f.nGuid = guid;
        f.nAccepted = accepted;
        f.nRequestTime = requested;
        f.nLevel = 12;
        return f;
    }

    std::unique_ptr<ZV_DB_MailData> mails = std::make_unique<ZV_DB_MailData>();
    std::unique_ptr<ZV_DB_FriendData> friends = std::make_unique<ZV_DB_FriendData>();
};

TEST_F(MailFriends, RewardSlotsFillTheFirstEmptyOne)
{
    ZV_DB_ActiveMail m = Mail(1, 1000, kNow);
    // Slot 1 is left free between used ones, and slot 3 has a negative type, so only slots 0 and 2
    // count as rewards.
    m.rewards[0] = {4, 100};
    m.rewards[2] = {5, 10};
    m.rewards[3] = {-1, 5};
    EXPECT_EQ(m.GetRewardNum(), 2);
    // Goes into slot 1, the first gap, and not behind the last used slot.
    EXPECT_TRUE(m.AddReward({3, 7001}));
    EXPECT_EQ(m.rewards[1].type, 3);
    EXPECT_TRUE(m.AddReward({1, 2005}));
    EXPECT_EQ(m.rewards[3].value, 2005) << "a negative type counts as empty";
    // These two take slots 4 and 5, which fills the six slots; the next reward is refused.
    EXPECT_TRUE(m.AddReward({1, 1}));
    EXPECT_TRUE(m.AddReward({1, 2}));
    EXPECT_FALSE(m.AddReward({1, 3}));
    EXPECT_EQ(m.GetRewardNum(), 6);
}

TEST_F(MailFriends, NewMailGuidComesFromTheClockAndACounter)
{
    ZV_DB_ActiveMail a{}, b{};
    a.Init();
    b.Init();
    EXPECT_EQ(a.nSendTime, kNow);
    EXPECT_EQ(b.nGuid - a.nGuid, 1u);
    // The guid is the send time x 100 plus a counter, less a fixed offset: 170000000000 -
    // 164881093900 = 5118906100 before the counter. Adding the offset back and dividing by 100
    // drops the counter, which must therefore stay below 100.
    EXPECT_EQ((a.nGuid + 164881093900ull) / 100, kNow);
}

TEST_F(MailFriends, SystemMailsReplaceTheirOwnIdAndTheListHasFiftySlots)
{
    EXPECT_TRUE(mails->AddMail(Mail(1, 5, kNow)));
    EXPECT_TRUE(mails->AddMail(Mail(2, 1000, kNow)));
    // Two mails were added and this still reads 1: it is a flag, not a count.
    EXPECT_EQ(mails->nChanged, 1);
    // Mail id 5 belongs to a system mail, of which the list keeps one; ids 1000 and 2000 are
    // player mails and may repeat.
    EXPECT_TRUE(mails->AddMail(Mail(3, 5, kNow)));
    EXPECT_EQ(mails->GetMailCount(), 2) << "system mail 5 replaced in place";
    EXPECT_EQ(mails->mails[0].nGuid, 3u);
    EXPECT_TRUE(mails->AddMail(Mail(4, 1000, kNow)));
    EXPECT_EQ(mails->GetMailCount(), 3) << "player mails never replace";
    ASSERT_NE(mails->GetMailByGuid(4), nullptr);
    EXPECT_EQ(mails->GetMailByGuid(4)->nMailId, 1000u);
    EXPECT_EQ(mails->GetMailByGuid(99), nullptr);

    // Guids start at 10 to stay clear of those used above.
    for (uint64_t g = 10; mails->GetMailCount() < 50; ++g)
        ASSERT_TRUE(mails->AddMail(Mail(g, 2000, kNow)));
    EXPECT_FALSE(mails->AddMail(Mail(100, 2000, kNow)));
    // Replacing needs no empty slot, so it works even when the list is full.
    EXPECT_TRUE(mails->AddMail(Mail(101, 5, kNow))) << "a system mail still replaces its own";
}

TEST_F(MailFriends, OverdueMailsAreClearedByAgeAndTableFlag)
{
    ASSERT_TRUE(playertest::Load<ActiveMailTableManager>({
        Row(5, 14, {{1, "a"}, {2, "b"}, {3, "c"}, {14, "0"}}),
        Row(6, 14, {{1, "a"}, {2, "b"}, {3, "c"}, {14, "1"}}),
    }));
    mails->mails[0] = Mail(1, 1000, kNow - 604800);     // exactly 7 days: kept
    // The limit is 7 x 86400 = 604800 seconds, and only a greater age clears the mail.
    mails->mails[1] = Mail(2, 1000, kNow - 604801);     // older: cleared
    mails->mails[2] = Mail(3, 5, kNow);                 // inactive row: cleared
    mails->mails[3] = Mail(4, 6, kNow - 10000000);      // active row: kept at any age
    mails->mails[4] = Mail(5, 7, kNow);                 // no row: kept
    mails->mails[5] = Mail(6, 1000, kNow + 50);         // sent "later" than now: kept
    // Subtracting a later send time from now would wrap around in unsigned arithmetic, and a
    // signed reading would turn this one negative. Either could make the mail look very old.
    mails->mails[6] = Mail(7, 1000, 1ull << 63);        // far ahead, past the signed range: kept
    mails->mails[7] = Mail(8, 1000, ~0ull);             // as far ahead as the field goes: kept
    // A reward on a mail that is due to go shows that the reward slots are cleared along with the
    // rest.
    mails->mails[1].rewards[0] = {4, 9};
    mails->DeleteMailForOverdue();
    // Eight mails less the two cleared.
    EXPECT_EQ(mails->GetMailCount(), 6);
    EXPECT_EQ(mails->mails[0].nGuid, 1u);
    EXPECT_EQ(mails->mails[3].nGuid, 4u);
    EXPECT_EQ(mails->mails[4].nGuid, 5u);
    EXPECT_EQ(mails->mails[5].nGuid, 6u);
    EXPECT_EQ(mails->mails[6].nGuid, 7u);
    EXPECT_EQ(mails->mails[7].nGuid, 8u);
    ZV_DB_ActiveMail zero;
    std::memset(&zero, 0, sizeof zero);
    EXPECT_EQ(0, std::memcmp(&mails->mails[1], &zero, sizeof zero)) << "every field cleared";
    EXPECT_EQ(0, std::memcmp(&mails->mails[2], &zero, sizeof zero));
}

TEST_F(MailFriends, FriendsAreUniqueByGuid)
{
    EXPECT_TRUE(friends->Add(Friend(5, 1, kNow)));
    EXPECT_FALSE(friends->Add(Friend(5, 0, kNow))) << "already present";
    EXPECT_FALSE(friends->Add(Friend(0, 0, kNow))) << "a zero guid marks a free entry";
    EXPECT_EQ(friends->GetCount(), 1);
    EXPECT_EQ(friends->nChanged, 1);
    ASSERT_NE(friends->GetFriendByGuid(5), nullptr);
    EXPECT_EQ(friends->GetFriendByGuid(5)->nLevel, 12);
    // Free entries hold guid 0, so a plain search for 0 would return one of them.
    EXPECT_EQ(friends->GetFriendByGuid(0), nullptr);
    EXPECT_EQ(friends->GetFriendByGuid(6), nullptr);
    for (uint64_t g = 10; friends->GetCount() < 100; ++g)
        ASSERT_TRUE(friends->Add(Friend(g, 1, kNow)));
    // Guid 500 is new, so it is the limit of 100 entries that refuses it.
    EXPECT_FALSE(friends->Add(Friend(500, 1, kNow)));
}

TEST_F(MailFriends, UnansweredRequestsLapseAfterThreeDays)
{
    // The limit is 3 x 86400 = 259200 seconds. Unlike the mail limit, reaching it is enough to
    // clear the request.
    friends->friends[0] = Friend(1, 0, kNow - 259200);  // exactly 3 days: cleared
    friends->friends[1] = Friend(2, 0, kNow - 259199);  // kept
    friends->friends[2] = Friend(3, 1, kNow - 9999999); // accepted: kept
    friends->friends[3] = Friend(4, 0, kNow + 100);     // request time ahead: kept
    friends->friends[4] = Friend(5, 0, 1ull << 63);     // far ahead, past the signed range: kept
    friends->friends[5] = Friend(6, 0, ~0ull);          // as far ahead as the field goes: kept
    friends->DeleteFriendActForOverdue();
    EXPECT_EQ(friends->friends[0].nGuid, 0u);
    EXPECT_EQ(friends->friends[0].nLevel, 0);
    EXPECT_EQ(friends->friends[1].nGuid, 2u);
    EXPECT_EQ(friends->friends[2].nGuid, 3u);
    EXPECT_EQ(friends->friends[3].nGuid, 4u);
    EXPECT_EQ(friends->friends[4].nGuid, 5u);
    EXPECT_EQ(friends->friends[5].nGuid, 6u);
    // One more second brings friend 2 from 259199 to 259200, so this pass clears it and leaves 3,
    // 4, 5 and 6.
    ZVClock::Advance(1000);
    friends->DeleteFriendActForOverdue();
    EXPECT_EQ(friends->GetCount(), 4);
}

} // namespace
