/*
 * Pins the byte layout of the records that travel as raw bodies, then checks the calls that take
 * such bodies in. Sizes and offsets matter because a body is accepted only at its exact length and
 * its bytes land in the fields without conversion. Patterned bodies show that copying loses or
 * moves nothing; short and long ones show that a refusal leaves the record as it was. The last two
 * tests read values packed into item and attribute fields.
 */
#include "player/ZVStorageTankPk.h"
#include "player/ZVTeamInfo.h"
#include "player/ZV_DB_ActiveMail.h"
#include "player/ZV_DB_Friend.h"
#include "player/ZV_DB_GameSaveTemp.h"
#include "player/ZV_DB_GhstPlayerBasePk.h"
#include "player/ZV_DB_PlayerBasePk.h"
#include "player/ZV_OBJ_ATTR.h"
#include "player/zv_record_body.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

struct SizeCase {
    const char* name;
    size_t actual;
    size_t expected;
};

// Sizes can be traced to their parts: a tank entry is 4 + 8 x 12 + 24 x 2 = 148 bytes. The wire
// sizes are constants and not sizeof, because they are odd: 50 x 664 + 1 for mails and 100 x 320 +
// 1 for friends, where a struct with wider fields would be padded at the end.
TEST(RecordLayout, SizesAreTheExchangedSizes)
{
    const SizeCase cases[] = {
        {"ZV_DB_PlayerBasePk", sizeof(ZV_DB_PlayerBasePk), 17960},
        {"ZV_DB_GhstPlayerBasePk", sizeof(ZV_DB_GhstPlayerBasePk), 15448},
        {"ZV_DB_GameSaveTemp", sizeof(ZV_DB_GameSaveTemp), 1536},
        {"ZV_DB_GameSaveTankEntry", sizeof(ZV_DB_GameSaveTankEntry), 48},
        {"ZVTeamInfo", sizeof(ZVTeamInfo), 216},
        {"BastUpgradeWorker", sizeof(BastUpgradeWorker), 16},
        {"ZVStorageTankPk", sizeof(ZVStorageTankPk), 64},
        {"ZV_DB_TankInfo", sizeof(ZV_DB_TankInfo), 148},
        {"ZVItem", sizeof(ZVItem), 12},
        {"ZV_DB_Item", sizeof(ZV_DB_Item), 16},
        {"ZVShopItem", sizeof(ZVShopItem), 8},
        {"ZV_DB_Shop", sizeof(ZV_DB_Shop), 128},
        {"ZV_DB_AchieveData", sizeof(ZV_DB_AchieveData), 180},
        {"ZV_DB_WeekGiftMission", sizeof(ZV_DB_WeekGiftMission), 32},
        {"ZV_DB_ActiveMail", sizeof(ZV_DB_ActiveMail), 664},
        {"ZV_DB_Friend", sizeof(ZV_DB_Friend), 320},
        {"ZV_OBJ_ATTR", sizeof(ZV_OBJ_ATTR), 256},
        {"ZV_RewardBase", sizeof(ZV_RewardBase), 8},
        {"ZV_DB_MailData wire", ZV_DB_MailData::kWireSize, 33201},
        {"ZV_DB_FriendData wire", ZV_DB_FriendData::kWireSize, 32001},
    };
    for (const SizeCase& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;
}

// These six blocks lie end to end from 512 to 17860, in the order tanks, attachments, bag, flags,
// shops, achievements. A change in the size of one entry shifts the blocks behind it.
TEST(RecordLayout, PlayerRecordBlocksSitWhereTheyTravel)
{
    using P = ZV_DB_PlayerBasePk;
    struct BlockCase {
        P::Block block;
        size_t offset, size;
    };
    const BlockCase cases[] = {
        {P::block_tanks, 512, 7400},   {P::block_attachments, 7912, 7400}, {P::block_bag, 15312, 1600},
        {P::block_flags, 16912, 256},  {P::block_achieve, 17680, 180},     {P::block_shops, 17168, 512},
    };
    for (const BlockCase& c : cases) {
        EXPECT_EQ(P::GetBlockOffset(c.block), c.offset) << c.block;
        EXPECT_EQ(P::GetBlockSize(c.block), c.size) << c.block;
    }
    // Tank t and attachment k sit at 512 + (t - 1) x 148 and 7912 + (k - 1) x 148.
    P rec{};
    // Gives a member's distance from the start of the record. Last elements are measured on
    // purpose, since they show a wrong entry size that the start of a block would hide.
    auto at = [&](const void* p) { return size_t(static_cast<const uint8_t*>(p) - reinterpret_cast<uint8_t*>(&rec)); };
    EXPECT_EQ(at(&rec.tanks[9]), 512u + 9 * 148);
    EXPECT_EQ(at(&rec.attachments[49]), 7912u + 49 * 148);
    EXPECT_EQ(at(&rec.bag[99].nCount), 15312u + 99 * 16 + 12);
    EXPECT_EQ(at(&rec.shops[3].items[15].value), 17168u + 3 * 128 + 15 * 8 + 4);
    EXPECT_EQ(at(&rec.achieve.items[29].nGetFlag), 17680u + 29 * 6 + 4);
    EXPECT_EQ(at(&rec.weekGift.data[15]), 17956u);
    EXPECT_EQ(at(&rec.tanks[0].skills[23]), 512u + 100 + 46);
}

TEST(RecordLayout, FieldOffsetsOfTheSmallerRecords)
{
    struct OffsetCase {
        const char* name;
        size_t actual, expected;
    };
// Builds the failure text and the offset from the same type and field, so a row cannot name one
// field and measure another.
#define ZV_OFF(T, f, off) OffsetCase{#T "." #f, offsetof(T, f), off}
    const OffsetCase cases[] = {
        ZV_OFF(ZV_DB_GameSaveTemp, nLevelHard, 4),       ZV_OFF(ZV_DB_GameSaveTemp, nBattleJunka, 8),
        ZV_OFF(ZV_DB_GameSaveTemp, counters, 12),        ZV_OFF(ZV_DB_GameSaveTemp, nCounter36, 36),
        ZV_OFF(ZV_DB_GameSaveTemp, tanks, 40),           ZV_OFF(ZV_DB_GameSaveTemp, baseState, 1384),
        ZV_OFF(ZV_DB_GameSaveTemp, values, 1448),        ZV_OFF(ZV_DB_GameSaveTemp, values1496, 1496),
        ZV_OFF(ZV_DB_GameSaveTemp, nValue1520, 1520),    ZV_OFF(ZV_DB_GameSaveTemp, nValue1524, 1524),
        ZV_OFF(ZV_DB_GameSaveTemp, nMissionTime, 1528),  ZV_OFF(ZV_DB_GameSaveTankEntry, nExp, 8),
        ZV_OFF(ZV_DB_GameSaveTankEntry, buffs, 14),      ZV_OFF(ZV_DB_GameSaveTankEntry, nBuffTimer27, 38),
        ZV_OFF(ZV_DB_GameSaveTankEntry, nTankAttachmentId, 44),
        ZV_OFF(ZV_DB_GhstPlayerBasePk, nTiLi, 432),      ZV_OFF(ZV_DB_GhstPlayerBasePk, nLevel, 440),
        ZV_OFF(ZV_DB_GhstPlayerBasePk, nDianZhan, 460),  ZV_OFF(ZV_DB_GhstPlayerBasePk, tanks, 464),
        ZV_OFF(ZV_DB_GhstPlayerBasePk, attachments, 7864), ZV_OFF(ZV_DB_GhstPlayerBasePk, achieve, 15264),
        ZV_OFF(ZVStorageTankPk, nLevel, 20),             ZV_OFF(ZVStorageTankPk, nTankAttachmentId, 24),
        ZV_OFF(ZVStorageTankPk, nAttachmentLevel, 28),   ZV_OFF(ZVStorageTankPk, nAttachmentHp, 32),
        ZV_OFF(ZVStorageTankPk, buffs, 40),              ZV_OFF(ZVTeamInfo, nTeamLevel, 12),
        ZV_OFF(ZVTeamInfo, workers, 16),                 ZV_OFF(ZVTeamInfo, nWorkerCount, 144),
        ZV_OFF(ZVTeamInfo, coolings, 152),               ZV_OFF(BastUpgradeWorker, endTime, 8),
        ZV_OFF(ZV_DB_ActiveMail, szNickName, 25),        ZV_OFF(ZV_DB_ActiveMail, szText, 89),
        ZV_OFF(ZV_DB_ActiveMail, szHeadIcon, 345),       ZV_OFF(ZV_DB_ActiveMail, nSendTime, 608),
        ZV_OFF(ZV_DB_ActiveMail, rewards, 616),          ZV_OFF(ZV_DB_Friend, szHeadIcon, 41),
        ZV_OFF(ZV_DB_Friend, nLevel, 304),               ZV_OFF(ZV_DB_Friend, nOnline, 308),
        ZV_OFF(ZV_DB_Friend, nAccepted, 309),            ZV_OFF(ZV_DB_Friend, nRequestTime, 312),
        ZV_OFF(ZV_DB_TankInfo, equips, 4),               ZV_OFF(ZV_DB_TankInfo, skills, 100),
        ZV_OFF(ZVItem, nGemWord, 4),                     ZV_OFF(ZVItem, nRandSeed, 8),
        ZV_OFF(ZV_DB_Item, nCount, 12),                  ZV_OFF(ZVShopItem, value, 4),
    };
#undef ZV_OFF
    for (const OffsetCase& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;
}

// The factor 7 is odd, so values repeat only after 256 positions; neighbouring bytes differ, and a
// shifted or dropped byte shows.
template <class T>
std::vector<uint8_t> Pattern()
{
    std::vector<uint8_t> bytes(sizeof(T));
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 7 + 3);
    return bytes;
}

// Takes a patterned body in, copies the record through its type and compares the whole result,
// padding bytes included. A failed ASSERT leaves only this helper, so the remaining record types
// are still tried.
template <class T>
void ExpectRoundTrip(const char* name)
{
    std::vector<uint8_t> in = Pattern<T>();
    T rec;
    std::memset(&rec, 0, sizeof rec);
    ASSERT_TRUE(zv_accept_record_body(rec, in.data(), in.size())) << name;
    T copy = rec; // through the type, as the store keeps it
    std::vector<uint8_t> out(sizeof(T));
    std::memcpy(out.data(), &copy, sizeof copy);
    EXPECT_EQ(in, out) << name;
}

TEST(RecordLayout, PatternedRecordsCopyInAndOutByteForByte)
{
    ExpectRoundTrip<ZV_DB_PlayerBasePk>("player");
    ExpectRoundTrip<ZV_DB_GhstPlayerBasePk>("ghost");
    ExpectRoundTrip<ZV_DB_GameSaveTemp>("save");
    ExpectRoundTrip<ZVTeamInfo>("team");
    ExpectRoundTrip<ZVStorageTankPk>("storage");
    ExpectRoundTrip<ZV_DB_ActiveMail>("mail");
    ExpectRoundTrip<ZV_DB_Friend>("friend");
}

// The chosen bytes have to survive as received, otherwise a record sent back would differ from the
// one that came in; 17959 is its last byte.
TEST(RecordLayout, PlayerRecordKeepsTheBytesTheClientNeverReads)
{
    std::vector<uint8_t> in = Pattern<ZV_DB_PlayerBasePk>();
    ZV_DB_PlayerBasePk rec;
    ASSERT_TRUE(zv_accept_record_body(rec, in.data(), in.size()));
    const auto* raw = reinterpret_cast<const uint8_t*>(&rec);
    for (size_t off : {size_t(426), size_t(452), size_t(464), size_t(471), size_t(480), size_t(502), size_t(17860),
                       size_t(17923), size_t(17925), size_t(17959)})
        EXPECT_EQ(raw[off], in[off]) << off;
}

TEST(RecordLayout, BodiesAreTakenOnlyAtTheirExactSize)
{
    // One byte longer than the record, so even the oversized length below stays inside the buffer.
    std::vector<uint8_t> big(sizeof(ZV_DB_PlayerBasePk) + 1, 0xab);
    ZV_DB_PlayerBasePk rec{};
    rec.nLevel = 7;
    for (size_t len : {size_t(0), sizeof(rec) - 1, sizeof(rec) + 1}) {
        EXPECT_FALSE(zv_accept_record_body(rec, big.data(), len)) << len;
        EXPECT_EQ(rec.nLevel, 7) << len;
    }
    // The right length does not make up for a null pointer.
    EXPECT_FALSE(zv_accept_record_body(rec, nullptr, sizeof rec));

    // The bag is replaced as a whole, 100 entries of 16 bytes. One byte less is refused with
    // nothing copied, and an invalid block number is refused even at a valid length.
    std::vector<uint8_t> bag(1600, 0x11);
    EXPECT_FALSE(rec.SetBlock(ZV_DB_PlayerBasePk::block_bag, bag.data(), 1599));
    EXPECT_EQ(rec.bag[0].item.nId, 0);
    EXPECT_FALSE(rec.SetBlock(ZV_DB_PlayerBasePk::Block(-1), bag.data(), 1600));
    EXPECT_TRUE(rec.SetBlock(ZV_DB_PlayerBasePk::block_bag, bag.data(), 1600));
    // The id spans two bytes of 0x11, which read as 0x1111.
    EXPECT_EQ(rec.bag[0].item.nId, 0x1111);
    EXPECT_EQ(rec.flags[0], 0) << "the block after the bag is untouched";

    std::vector<uint8_t> mails(ZV_DB_MailData::kWireSize, 0);
    // The change mark is the last byte of the body, so a body cut by one byte would lose it.
    mails.back() = 1;
    auto* mailData = new ZV_DB_MailData{};
    EXPECT_FALSE(mailData->SetFromBody(mails.data(), mails.size() - 1));
    EXPECT_EQ(mailData->nChanged, 0);
    EXPECT_TRUE(mailData->SetFromBody(mails.data(), mails.size()));
    EXPECT_EQ(mailData->nChanged, 1);
    delete mailData;

    std::vector<uint8_t> friends(ZV_DB_FriendData::kWireSize, 0);
    // The id opens the first friend entry, low byte first, so this single byte makes it 5 on a
    // little-endian machine.
    friends[0] = 5;
    auto* friendData = new ZV_DB_FriendData{};
    EXPECT_FALSE(friendData->SetFromBody(friends.data(), friends.size() - 1));
    EXPECT_EQ(friendData->GetCount(), 0);
    EXPECT_TRUE(friendData->SetFromBody(friends.data(), friends.size()));
    EXPECT_EQ(friendData->friends[0].nGuid, 5u);
    delete friendData;
}

// Under the slot count, the word holds gem ids as pairs of decimal digits, lowest pair first: 512
// reads as 12 for slot 0 and 05 for slot 1. An empty slot, one beyond the count and a negative
// index give 0 alike.
TEST(RecordLayout, GemWordReadsSlotCountAndDigitPairs)
{
    ZVItem item{};
    item.nGemWord = 3 * ZVItem::kSlotUnit + 512;
    EXPECT_EQ(item.GetFillisterNum(), 3);
    EXPECT_EQ(item.GetGemId(0), 12);
    EXPECT_EQ(item.GetGemId(1), 5);
    EXPECT_EQ(item.GetGemId(2), 0);
    EXPECT_EQ(item.GetGemId(3), 0) << "beyond the slot count";
    EXPECT_EQ(item.GetGemId(-1), 0);
}

// Slot 99 keeps the low 16 bits and slot 100 the high ones, so 0x12345 splits into 0x2345 and 0x1.
// Add has to work on the joined value: adding 0x10000 changes only slot 100, which is thus no free
// slot for another attribute.
TEST(RecordLayout, AttributeKind99IsOne32BitValueOverTwoSlots)
{
    ZV_OBJ_ATTR a{};
    a.SetBigInt(0x12345);
    EXPECT_EQ(a.attr[99], 0x2345);
    EXPECT_EQ(a.attr[100], 0x1);
    EXPECT_EQ(a.Get(99), 0x12345);
    a.Add(99, 0x10000);
    EXPECT_EQ(a.Get(99), 0x22345);
    a.Add(7, 5);
    EXPECT_EQ(a.Get(7), 5);
    // The 256 bytes hold 128 slots of 16 bits, numbered 0 to 127; an index outside them gives 0.
    EXPECT_EQ(a.Get(128), 0);
    EXPECT_EQ(a.Get(-1), 0);
}

} // namespace
