/*
 * Tests the collection that numbers pairs of a weapon and a bonus kind for user tanks and
 * attachments, and the player attributes that refer to those numbers. The fixture loads small
 * tables and calls CreateData, which gives the entries consecutive ids from 1. AddAttrValue then
 * rolls an entry and a bonus from an item's seed and writes both into a block of shorts, and the
 * two Get...AttrValue methods sum the values whose ids match. The last test covers the size limit.
 * The managers are shared instances, so they are released around every test.
 */
#include "data/ItemBaseTableManager.h"
#include "tank_weapon_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace {

using zvtabletest::TankWeaponTablesTest;
using zvtabletest::Tabs;

// The item record of the player data as AddAttrValue reads it.
struct SeedItem {
    uint16_t nId;
    uint32_t nRandSeed;
};

// The ten ids lie at 101 to 110 and their values at 111 to 120, so slot i pairs block[101 + i]
// with block[111 + i]. The blocks of 128 shorts in the tests hold both ranges.
constexpr int kIdSlot = 101;
constexpr int kValueSlot = 111;

class WeaponCollectTest : public TankWeaponTablesTest {
protected:
    void SetUp() override
    {
        TankWeaponTablesTest::SetUp();
        // The base fixture does not release the item table, so this class must do it before and
        // after each test.
        ItemBaseTableManager::ReleaseInstance();
    }
    void TearDown() override
    {
        ItemBaseTableManager::ReleaseInstance();
        TankWeaponTablesTest::TearDown();
    }

    // User tanks 1 (no flags) and 2 (flags 1 and 2), 3 without a tank type,
    // 4 without weapons; attachment 1 with levels 101, 102 and the weaponless
    // 103, attachment 2 kept out of both kinds, attachment 3 out of kind 2.
    void LoadFixture()
    {
        // Weapons are loaded first and each later table follows the ones it refers to; CreateData
        // needs them all in place.
        ASSERT_TRUE(Load<WeaponTableManager>({"1\tw", "2\tw", "3\tw", "10\tw", "11\tw", "12\tw", "13\tw"}));
        ASSERT_TRUE(Load<TankDataTableManager>(
            {"1\tt\t0\t0\t1\t2", "2\tt\t0\t0\t1\t3", "4\tt\t0\t0\t0\t0"}));
        // User tank 2 is listed before 1 on purpose: the expected entries come in id order, not in
        // row order.
        ASSERT_TRUE(Load<UserTankDataTableManager>(
            {Tabs({"2", "u", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "1_2"}), "1\tu", "3\tu",
             "4\tu"}));
        ASSERT_TRUE(Load<UserAttachmentTableManager>({
            Tabs({"1", "a", "0", "101"}),
            Tabs({"2", "a", "0", "201", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "3"}),
            Tabs({"3", "a", "0", "301", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "2"}),
        }));
        // The sixth value links the levels: 101 leads to 102 and 102 to 103, while the last level
        // of a chain holds its own id. Level 102 lists weapon 10 again after 11, which must not
        // give a second pair of entries for attachment 1.
        ASSERT_TRUE(Load<TankAttachmentTableManager>({
            Tabs({"101", "l", "0", "1", "0", "102", "0", "10"}),
            Tabs({"102", "l", "0", "1", "0", "103", "0", "11_10"}),
            Tabs({"103", "l", "0", "1", "0", "103", "0", "0"}),
            Tabs({"201", "l", "0", "2", "0", "201", "0", "13"}),
            Tabs({"301", "l", "0", "3", "0", "301", "0", "13"}),
        }));
        ASSERT_TRUE(Collect()->CreateData());
    }

    void LoadItem(int id, int level)
    {
        // The level is the ninth column; the bonus rolled by AddAttrValue depends on it.
        ASSERT_TRUE(Load<ItemBaseTableManager>(
            {Tabs({std::to_string(id), "i", "item", "0", "0", "0", "1", "1", std::to_string(level)}), "1\ti"}));
    }

    static WeaponCollectTableManager* Collect() { return WeaponCollectTableManager::GetInstance(); }
    static Table_Weapon* Weapon(int id) { return WeaponTableManager::GetInstance()->GetDataById(id); }
    static Table_UserTankData* UserTank(int id) { return UserTankDataTableManager::GetInstance()->GetDataById(id); }
    static Table_UserAttachment* Attachment(int id)
    {
        return UserAttachmentTableManager::GetInstance()->GetDataById(id);
    }
};

using Entry = std::tuple<int, Table_UserTankData*, Table_UserAttachment*, Table_Weapon*, int>;

TEST_F(WeaponCollectTest, EntriesFollowUserTankWeaponAndKindThenAttachments)
{
    LoadFixture();
    constexpr int k1 = Table_WeaponCollect::addt_damage;
    constexpr int k2 = Table_WeaponCollect::addt_cooldown;
    // Each weapon gives a damage entry and then a cooldown entry unless a flag drops one. The two
    // flags of user tank 2 remove damage for its first weapon and cooldown for its second, leaving
    // entries 5 and 6. User tanks 3 and 4 and attachment 2 add nothing.
    const std::vector<Entry> expected = {
        {1, UserTank(1), nullptr, Weapon(1), k1},     {2, UserTank(1), nullptr, Weapon(1), k2},
        {3, UserTank(1), nullptr, Weapon(2), k1},     {4, UserTank(1), nullptr, Weapon(2), k2},
        {5, UserTank(2), nullptr, Weapon(1), k2},     {6, UserTank(2), nullptr, Weapon(3), k1},
        {7, nullptr, Attachment(1), Weapon(10), k1},  {8, nullptr, Attachment(1), Weapon(10), k2},
        {9, nullptr, Attachment(1), Weapon(11), k1},  {10, nullptr, Attachment(1), Weapon(11), k2},
        {11, nullptr, Attachment(3), Weapon(13), k1},
    };
    std::vector<Entry> actual;
    for (int id = 1; id <= Collect()->GetSize(); ++id) {
        const Table_WeaponCollect* e = Collect()->GetDataById(id);
        ASSERT_NE(e, nullptr);
        actual.emplace_back(e->m_nId, e->m_pUserTank, e->m_pUserAttachment, e->m_pWeapon, int(e->m_addt));
    }
    // The pointers are compared by address, so entries must refer to the managers' own rows.
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(Collect()->GetDataById(0), nullptr);
    EXPECT_EQ(Collect()->GetDataById(12), nullptr);
    EXPECT_EQ(Collect()->GetDataById(-5), nullptr);

    // Without a reset, a second build would append to the first and give 22 entries.
    ASSERT_TRUE(Collect()->CreateData());
    EXPECT_EQ(Collect()->GetSize(), 11) << "building again starts over";
}

TEST_F(WeaponCollectTest, AttrValuesSumTheMatchingCollectionSlots)
{
    LoadFixture();
    short block[128] = {};
    // Id 1 occurs twice, so its values add up to 5 + 1 = 6 for entry 1. Ids 99 and -1 belong to no
    // entry, and their large values would stand out in any sum that took them in.
    const std::pair<short, short> slots[] = {{1, 5}, {3, 7}, {2, 11}, {7, 13}, {99, 100}, {-1, 50}, {1, 1}};
    for (int i = 0; i < 7; ++i) {
        block[kIdSlot + i] = slots[i].first;
        block[kValueSlot + i] = slots[i].second;
    }
    const auto k1 = Table_WeaponCollect::addt_damage;
    const auto k2 = Table_WeaponCollect::addt_cooldown;
    EXPECT_EQ(Collect()->GetTankAttrValue(block, k1, Weapon(1), UserTank(1)), 6);
    EXPECT_EQ(Collect()->GetTankAttrValue(block, k1, Weapon(2), UserTank(1)), 7);
    EXPECT_EQ(Collect()->GetTankAttrValue(block, k2, Weapon(1), UserTank(1)), 11);
    // The damage entry for this tank and weapon was dropped by a flag, so there is no id to match
    // and the sum is 0.
    EXPECT_EQ(Collect()->GetTankAttrValue(block, k1, Weapon(1), UserTank(2)), 0);
    EXPECT_EQ(Collect()->GetTankAttrValue(block, k1, Weapon(1), nullptr), 0);
    // Slot 3 holds id 7, the damage entry of attachment 1 with weapon 10. It counts although
    // weapon 13 is passed, because for attachments only the kind and the attachment are compared.
    EXPECT_EQ(Collect()->GetAttachmentAttrValue(block, k1, Weapon(13), Attachment(1)), 13)
        << "an attachment entry matches whatever weapon is passed";
    EXPECT_EQ(Collect()->GetAttachmentAttrValue(block, k2, Weapon(10), Attachment(1)), 0);
    EXPECT_EQ(Collect()->GetAttachmentAttrValue(block, k1, Weapon(10), nullptr), 0);
}

struct RollCase {
    const char* name;
    uint32_t seed;
    int level;
    int id;    // the rolled collection id
    int bonus; // added to the slot's value
};

TEST_F(WeaponCollectTest, AddAttrValueRollsAnEntryAndItsBonusFromTheSeed)
{
    LoadFixture();
    // id = ((a x 16 + b + 119) mod 11) + 1 and f = (d1 + d2 x 16) / 5 from
    // the seed's nibbles; 9..15 read as -7..-1.
    const RollCase cases[] = {
        {"seed 0: entry 10, cooldown v / 20", 0, 50, 10, 2},
        {"seed 0, level above 600: cooldown capped at 30", 0, 700, 10, 30},
        {"a 1, b 2, f 16: entry 6, damage m + f x m / 100", 0x35021, 50, 6, 15 + 16 * 15 / 100},
        {"negative f truncates toward zero", 0x90F0, 50, 9, 15 + (-23 * 15) / 100},
    };
    for (const RollCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The item table is emptied so that row 900 carries the level of this case and not that of
        // the one before.
        ItemBaseTableManager::ReleaseInstance();
        LoadItem(900, c.level);
        short block[128] = {};
        int position = 0;
        SeedItem item{900, c.seed};
        Collect()->AddAttrValue(block, &item, &position);
        // One roll moves the seed position on by one.
        EXPECT_EQ(position, 1);
        EXPECT_EQ(block[kIdSlot], c.id);
        EXPECT_EQ(block[kValueSlot], c.bonus);
        for (int i = 1; i < WeaponCollectTableManager::kAttrSlots; ++i)
            EXPECT_EQ(block[kIdSlot + i], 0);
    }
    // Integer division drops the fraction of -3.45 and gives -3, not -4, so the last case expects
    // 15 - 3 = 12.
    EXPECT_EQ((-23 * 15) / 100, -3);
}

TEST_F(WeaponCollectTest, AddAttrValueSlotChoice)
{
    LoadFixture();
    LoadItem(900, 50);
    SeedItem item{900, 0}; // rolls entry 10 with a bonus of 2
    {
        short block[128] = {};
        // The id sits in the second slot, behind another one, with free slots after it. The search
        // must find it and add 2 to 7 rather than open a new slot.
        block[kIdSlot] = 5;
        block[kIdSlot + 1] = 10;
        block[kValueSlot + 1] = 7;
        int position = 0;
        Collect()->AddAttrValue(block, &item, &position);
        EXPECT_EQ(block[kValueSlot + 1], 9) << "the slot already holding the id gets the bonus";
        EXPECT_EQ(block[kIdSlot + 2], 0);
    }
    {
        short block[128] = {};
        block[kIdSlot] = 5;
        block[kIdSlot + 1] = -3;
        int position = 0;
        Collect()->AddAttrValue(block, &item, &position);
        EXPECT_EQ(block[kIdSlot + 1], 10) << "a non-positive id is a free slot";
        EXPECT_EQ(block[kValueSlot + 1], 2);
    }
    {
        short block[128] = {};
        // The slots get ids 1 to 9 and then 11, so entry 10 is neither present nor able to find a
        // free slot.
        for (int i = 0; i < WeaponCollectTableManager::kAttrSlots; ++i)
            block[kIdSlot + i] = short(i + 1 == 10 ? 11 : i + 1);
        short before[128];
        // The whole block is compared with a copy, so a write outside the slots would be noticed
        // too.
        std::copy(block, block + 128, before);
        int position = 0;
        Collect()->AddAttrValue(block, &item, &position);
        EXPECT_TRUE(std::equal(block, block + 128, before)) << "ten other ids: nothing changes";
    }
    {
        short block[128] = {};
        int position = 0;
        SeedItem unknown{901, 0};
        Collect()->AddAttrValue(block, &unknown, &position);
        EXPECT_EQ(block[kIdSlot], 0) << "no item row";
        SeedItem* none = nullptr;
        position = 4;
        // A null item or a null position ends the call before anything is written: the position
        // stays 4 and the block stays empty.
        Collect()->AddAttrValue(block, none, &position);
        Collect()->AddAttrValue(block, &item, static_cast<int*>(nullptr));
        EXPECT_EQ(position, 4);
        EXPECT_EQ(block[kIdSlot], 0);
    }
}

TEST_F(WeaponCollectTest, EmptyCollectionChangesNoAttribute)
{
    LoadItem(900, 50);
    // No fixture tables are loaded, so the build succeeds with no entries. The roll takes a
    // remainder by the collection size, 11 in the fixture, so size 0 must never reach that
    // division.
    ASSERT_TRUE(Collect()->CreateData());
    ASSERT_EQ(Collect()->GetSize(), 0);
    short block[128] = {};
    int position = 0;
    SeedItem item{900, 0x35021};
    Collect()->AddAttrValue(block, &item, &position);
    for (short v : block)
        EXPECT_EQ(v, 0);
    EXPECT_EQ(position, 1) << "the seed position moves on as for any collection";
}

// 50 user tanks with two weapons give 200 entries; each attachment with one
// level adds two, or one when kept out of kind 2.
bool LoadSizedTables(int attachments, int halfAttachments)
{
    std::vector<std::string> tanks, users, userAttachments, levels;
    for (int id = 1; id <= 50; ++id) {
        tanks.push_back(std::to_string(id) + "\tt\t0\t0\t1\t2");
        users.push_back(std::to_string(id) + "\tu");
    }
    for (int id = 1; id <= attachments + halfAttachments; ++id) {
        // Ids above the first count get flag 2, which removes the cooldown entry and makes it
        // possible to reach an odd total.
        std::string flags = id > attachments ? "2" : "0";
        std::string level = std::to_string(1000 + id);
        userAttachments.push_back(Tabs({std::to_string(id), "a", "0", level, "0", "0", "0", "0", "0", "0", "0",
                                        "0", "0", "0", flags}));
        levels.push_back(Tabs({level, "l", "0", std::to_string(id), "0", level, "0", "1"}));
    }
    using zvtabletest::LoadRows;
    // The && chain stops at the first table that fails and keeps the order in which the tables
    // depend on each other.
    return LoadRows(*WeaponTableManager::GetInstance(), {"1\tw", "2\tw"}) &&
           LoadRows(*TankDataTableManager::GetInstance(), tanks) &&
           LoadRows(*UserTankDataTableManager::GetInstance(), users) &&
           LoadRows(*UserAttachmentTableManager::GetInstance(), userAttachments) &&
           LoadRows(*TankAttachmentTableManager::GetInstance(), levels);
}

TEST_F(WeaponCollectTest, CollectionOf256EntriesIsAcceptedAnd257Refused)
{
    // 200 entries from the tanks and 28 x 2 = 56 from the attachments make 256; one more
    // attachment with a single entry makes 257.
    ASSERT_TRUE(LoadSizedTables(28, 0));
    EXPECT_TRUE(Collect()->CreateData());
    EXPECT_EQ(Collect()->GetSize(), 256);

    ReleaseAll();
    ASSERT_TRUE(LoadSizedTables(28, 1));
    // The capture must start before the build, since the refusal is reported on standard output.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(Collect()->CreateData());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("WeaponCollectTableManager::GetInstance()->GetSize() > 255"),
              std::string::npos);
    // A refused build returns false but leaves its entries in place.
    EXPECT_EQ(Collect()->GetSize(), 257);
}

} // namespace
