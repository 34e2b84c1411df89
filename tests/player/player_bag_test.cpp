/*
 * Checks the player's bag of 100 slots: stacking, removal, and new equipment instances. The bag is
 * kept without gaps, so a removal shifts the later slots down and slot numbers or pointers taken
 * before it may then refer to another item. Adding and removing pieces either works in full or
 * changes nothing, which the tests check by comparing the bytes of the whole record.
 */
#include "player/ZV_DB_PlayerBasePk.h"

#include "player_tables.h"

#include "data/ItemBaseTableManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

class PlayerBag : public playertest::TablesTest {
protected:
    void SetUp() override
    {
        playertest::TablesTest::SetUp();
        std::memset(rec.get(), 0, sizeof *rec);
    }
    // Writes a slot directly, past the stacking rules and the limit of 9999.
    void Put(int slot, int id, int count)
    {
        rec->bag[slot].item.nId = uint16_t(id);
        rec->bag[slot].nCount = int16_t(count);
    }
    void FillBag(int id)
    {
        for (int i = 0; i < ZV_DB_PlayerBasePk::kBagSlots; ++i)
            Put(i, id, 1);
    }
    // Copies the raw record, so a change outside the bag is noticed too.
    std::vector<uint8_t> Bytes() const
    {
        const auto* p = reinterpret_cast<const uint8_t*>(rec.get());
        return std::vector<uint8_t>(p, p + sizeof *rec);
    }

    std::unique_ptr<ZV_DB_PlayerBasePk> rec = std::make_unique<ZV_DB_PlayerBasePk>();
};

TEST_F(PlayerBag, AddItemStacksThenUsesEmptySlots)
{
    Put(0, 50, 9997);
    // Two pieces fill the first stack to 9999 and the other three open slot 1.
    EXPECT_TRUE(rec->AddItem(50, 5));
    EXPECT_EQ(rec->bag[0].nCount, 9999);
    EXPECT_EQ(rec->bag[1].item.nId, 50);
    EXPECT_EQ(rec->bag[1].nCount, 3);
    EXPECT_EQ(rec->GetItemCount(50), 10002);

    EXPECT_TRUE(rec->AddItem(50, 4));
    EXPECT_EQ(rec->bag[1].nCount, 7) << "the first stack with room takes it";
    EXPECT_TRUE(rec->AddItem(60, 2));
    EXPECT_EQ(rec->bag[2].item.nId, 60);
    EXPECT_EQ(rec->GetBagItemCount(), 3);
    EXPECT_EQ(rec->GetBagItemEmptyCount(), 97);
}

TEST_F(PlayerBag, AddItemIsAllOrNothing)
{
    // Alternates two other ids so that the bag is full and only slot 0 can take more of item 50.
    for (int i = 0; i < ZV_DB_PlayerBasePk::kBagSlots; ++i)
        Put(i, 70 + i % 2, 1);
    Put(0, 50, 9997);
    const std::vector<uint8_t> before = Bytes();
    // Slot 0 has room for two of the five pieces. The room must be counted before anything is
    // written, or the record would be left half changed.
    EXPECT_FALSE(rec->AddItem(50, 5)) << "3 pieces find no empty slot";
    EXPECT_EQ(Bytes(), before) << "the stack is not topped up either";
    EXPECT_TRUE(rec->AddItem(50, 2));
    EXPECT_EQ(rec->bag[0].nCount, 9999);
}

TEST_F(PlayerBag, AddItemKeepsStacksWithinTheirLimit)
{
    // 25,000 pieces need three slots; an int16 slot could not hold them.
    EXPECT_TRUE(rec->AddItem(80, 25000));
    EXPECT_EQ(rec->bag[0].nCount, 9999);
    EXPECT_EQ(rec->bag[1].nCount, 9999);
    EXPECT_EQ(rec->bag[2].nCount, 5002);
    EXPECT_EQ(rec->GetItemCount(80), 25000);

    const std::vector<uint8_t> before = Bytes();
    // The id is stored in 16 bits, where 70000 would turn into 4464, a different item; ids outside
    // the range and negative counts are refused.
    for (auto [id, n] : {std::pair{0, 5}, std::pair{-1, 5}, std::pair{70000, 5}, std::pair{80, -3}})
        EXPECT_FALSE(rec->AddItem(id, n)) << id << " " << n;
    EXPECT_TRUE(rec->AddItem(81, 0)) << "nothing to add";
    EXPECT_EQ(Bytes(), before);
}

TEST_F(PlayerBag, RemoveItemTakesFromTheFrontAndKeepsTheBagCompact)
{
    Put(0, 11, 4);
    Put(1, 12, 1);
    Put(2, 30, 10);
    Put(3, 13, 1);
    Put(4, 14, 1);
    Put(5, 15, 1);
    Put(6, 16, 1);
    Put(7, 30, 5);
    Put(8, 17, 1);
    // 15 pieces are held. The first stack gives its 10 and disappears, the second gives 2 and
    // keeps 3, moving from slot 7 to slot 6.
    rec->RemoveItem(30, 12);
    EXPECT_EQ(rec->bag[2].item.nId, 13) << "slot 2 removed, later slots moved down";
    EXPECT_EQ(rec->bag[6].item.nId, 30);
    EXPECT_EQ(rec->bag[6].nCount, 3);
    EXPECT_EQ(rec->bag[7].item.nId, 17);
    EXPECT_EQ(rec->GetBagItemCount(), 8);
    EXPECT_TRUE(rec->bag[99].IsEmpty());

    const std::vector<uint8_t> before = Bytes();
    // Only three pieces are left, so asking for four takes none.
    rec->RemoveItem(30, 4);
    rec->RemoveItem(0, 1);
    EXPECT_EQ(Bytes(), before) << "too few pieces or id 0: nothing";
    rec->RemoveItem(30, 3);
    EXPECT_EQ(rec->GetItemCount(30), 0);
    EXPECT_EQ(rec->bag[6].item.nId, 17);
}

TEST_F(PlayerBag, RemoveEquipRefusesPositionsOutsideTheBag)
{
    FillBag(5);
    // A different id in the last slot makes the shift visible in a bag that is otherwise uniform.
    rec->bag[99].item.nId = 9;
    const std::vector<uint8_t> before = Bytes();
    for (int slot : {-1, -100, 100, 1000})
        rec->RemoveEquip(slot);
    EXPECT_EQ(Bytes(), before);
    rec->RemoveEquip(0);
    EXPECT_EQ(rec->bag[98].item.nId, 9);
    EXPECT_TRUE(rec->bag[99].IsEmpty());
    // Slot 99 is empty by now, so the count stays at 99.
    rec->RemoveEquip(99);
    EXPECT_EQ(rec->GetBagItemCount(), 99);
}

TEST_F(PlayerBag, AddEquipMakesANewInstanceInTheFirstEmptySlot)
{
    using playertest::Row;
    // Equipment of kind 1 quality 1 (gem-slot chance 30 %), and a material.
    ASSERT_TRUE(playertest::Load<ItemBaseTableManager>({
        Row(200, 17, {{2, "gun"}, {4, "1"}, {6, "1"}, {7, "1"}, {8, "10"}, {10, "1"}, {11, "5"}}),
        Row(300, 17, {{2, "ore"}, {4, "2"}, {6, "5"}, {7, "1"}, {8, "1"}, {10, "1"}, {11, "1"}}),
    }));
    // Occupies slot 0, which makes slot 1 the first empty one.
    Put(0, 1, 1);
    std::srand(7);
    int withSlots = 0;
    for (int i = 0; i < 40; ++i) {
        ZV_DB_Item* slot = rec->AddEquip(200, 1);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot, &rec->bag[1]);
        EXPECT_EQ(slot->item.nId, 200);
        EXPECT_EQ(slot->nCount, 1) << "the appraisal mark";
        // The slot count sits above the gem pairs, so the remainder is 0 whether or not slots were
        // rolled.
        EXPECT_EQ(slot->item.nGemWord % ZVItem::kSlotUnit, 0u) << "all gem slots empty";
        EXPECT_LE(slot->item.GetFillisterNum(), 4);
        withSlots += slot->item.GetFillisterNum() > 0;
        // Frees slot 1 again, so each round starts from the same bag.
        rec->RemoveEquip(1);
    }
    // At a 30 % chance, 40 rounds without a single gem slot come up less than once in a million
    // runs.
    EXPECT_GT(withSlots, 0);
    EXPECT_LT(withSlots, 40);

    ZV_DB_Item* ore = rec->AddEquip(300, 0);
    ASSERT_NE(ore, nullptr);
    EXPECT_EQ(ore->item.nGemWord, 0u) << "no gem slots outside equipment";

    EXPECT_EQ(rec->AddEquip(0, 0), nullptr);
    FillBag(5);
    EXPECT_EQ(rec->AddEquip(200, 0), nullptr) << "full bag";
}

} // namespace
