/*
 * Checks how items move between the bag and the equipment slots of tanks and attachments, and what
 * the worn items then contribute. AddTankEquip and RemoveTankEquip are tested for their effects
 * and for leaving the record alone when they refuse. Later tests put items on directly and follow
 * them through weight, capacity, suits, gems and skills into the attribute blocks. An overloaded
 * tank loses most of its equipment's effect there, so weight and attributes have to agree on the
 * same capacity. The last test covers the bag order.
 */
#include "player/ZV_DB_PlayerBasePk.h"
#include "player/zv_attr_blocks.h"

#include "rules_tables.h"

#include <gtest/gtest.h>

namespace {

using playertest::ItemRow;
using playertest::Row;

// Items (weight by kind, quality and level):
//   1001 kind 1, q1, L100: attack 10, HP 50 (weight 43)
//   1002 kind 1, q1, L100: attack 5, suit 7 (43)
//   1003 kind 2, q2, L100: capacity 30, suit 7 (51)
//   1004 kind 3, q1, L200: suit 7 (44)
//   1005 kind 1, q3, L400 (166)
//   1006 material, 1007 material gift, 5 a gem (all defences +4)
// User tank 1: slots kind 1, 1, 2, 3 (the last from generation 1),
//   capacity 200, 300, 400; skills: group 0 = 50 (capacity 10, 20), 51 (HP
//   100, 200); group 1 = 52 (capacity 5). Thresholds 1, 10, 20.
// Suit 7: 2 pieces crit +3, 3 pieces dodge +2.
// Attachment 1: one kind-1 slot, capacity 100; thresholds 1, 5.
class ItemEquip : public playertest::RulesTest {
protected:
    void SetUp() override
    {
        playertest::RulesTest::SetUp();
        playertest::LoadItems({
            ItemRow(5, 5, 1, 1, 1, "18", "4"),
            ItemRow(1001, 1, 1, 100, 1, "1_7", "10_50"),
            ItemRow(1002, 1, 1, 100, 1, "1", "5", 7),
            ItemRow(1003, 2, 2, 100, 1, "77", "30", 7),
            ItemRow(1004, 3, 1, 200, 1, "0", "0", 7),
            ItemRow(1005, 1, 3, 400),
            ItemRow(1006, 5, 1, 10),
            ItemRow(1007, 6, 1, 5),
        });
        ASSERT_TRUE(playertest::Load<UserTankDataTableManager>({
            Row(1, 12, {{3, "1_1_2_3"}, {4, "0_0_0_1"}, {5, "200_300_400"}, {6, "50_51"}, {7, "52"}, {12, "1_10_20"}}),
        }));
        // The entry 5007 shows up as 5 in attribute 7 of the computed block; this configured HP
        // remains when the equipment is dropped.
        ASSERT_TRUE(playertest::Load<TankDataTableManager>({Row(1, 16, {{14, "5007"}})}));
        ASSERT_TRUE(playertest::Load<SkillBaseTableManager>({
            Row(50, 7, {{5, "77"}, {6, "10_20"}, {7, "1_1"}}),
            Row(51, 7, {{5, "7"}, {6, "100_200"}, {7, "1_1"}}),
            Row(52, 7, {{5, "77"}, {6, "5"}, {7, "1"}}),
        }));
        ASSERT_TRUE(playertest::Load<EquipSuitTableManager>({
            Row(7, 12, {{3, "15"}, {4, "3"}, {5, "66"}, {6, "2"}}),
        }));
        ASSERT_TRUE(playertest::Load<UserAttachmentTableManager>({
            Row(1, 12, {{3, "101"}, {6, "1"}, {7, "0"}, {8, "100"}, {12, "1_5"}}),
        }));
        // Step 1 reaches only the first of the thresholds 1, 10, 20: the tank is owned at
        // generation 0, with capacity 200 and the kind-3 slot still closed.
        rec->tanks[0].nStep = 1;
    }

    // Fills the bag from slot 0 in list order and leaves later slots as they were. The count is
    // the slot index plus 1, which shows later whether a count stayed with its slot or moved
    // along.
    void Bag(std::initializer_list<int> ids)
    {
        int i = 0;
        for (int id : ids) {
            rec->bag[i].Clear();
            rec->bag[i].item.nId = uint16_t(id);
            rec->bag[i].item.nGemWord = uint32_t(id) * 3; // tells the instances apart
            rec->bag[i].item.nRandSeed = 0;
            rec->bag[i].nCount = int16_t(i + 1);
            ++i;
        }
    }
    // Puts an item on without the kind, capacity and duplicate checks of AddTankEquip, so a test
    // can build an overloaded tank. Id 0 empties the slot.
    static void Wear(ZV_DB_TankInfo& entry, int slot, int id)
    {
        entry.equips[slot].Clear();
        entry.equips[slot].nId = uint16_t(id);
    }
    int BagId(int i) const { return rec->bag[i].item.nId; }
};

TEST_F(ItemEquip, RefusalsLeaveTheRecordUntouched)
{
    Bag({1001, 1001, 1006, 1004, 1005, 0});
    rec->bag[5].item.nId = 9999; // no item row
    struct Case {
        const char* what;
        // The owner is a tank id from 1 to 50, or an attachment id times 1000, so 51000 means
        // attachment 51. Slot -1 asks for the first slot that fits. Results are 1 for success, 0
        // for a refused request, -1 for too much weight and -2 for an item id already worn.
        int owner, bagSlot, slot, result;
    };
    const Case cases[] = {
        {"bag slot past the bag", 1, 100, -1, 0},
        {"negative bag slot", 1, -1, -1, 0},
        {"empty bag slot", 1, 10, -1, 0},
        {"bag item without a row", 1, 5, -1, 0},
        {"tank id 0", 0, 0, -1, 0},
        {"tank id 51", 51, 0, -1, 0},
        {"attachment id 51", 51000, 0, -1, 0},
        {"tank without a user row", 2, 0, -1, 0},
        {"attachment not owned", 1000, 0, -1, 0},
        {"no slot of the item's kind", 1, 2, -1, 0},
        {"the kind-3 slot needs generation 1", 1, 3, 3, 0},
    };
    for (const Case& c : cases) {
        // A fresh snapshot for each case ties a changed record to the call that changed it.
        auto before = Snapshot();
        EXPECT_EQ(rec->AddTankEquip(c.owner, c.bagSlot, c.slot), c.result) << c.what;
        EXPECT_TRUE(Unchanged(*before)) << c.what;
    }

    // The bag then reads 1001, 1006, 1004, 1005, 9999, so the calls below find the second 1001 in
    // slot 0 and 1005 in slot 3.
    ASSERT_EQ(rec->AddTankEquip(1, 0, -1), 1); // one 1001 worn; the bag moves down
    ASSERT_EQ(BagId(0), 1001);
    auto before = Snapshot();
    EXPECT_EQ(rec->AddTankEquip(1, 0, 1), -2) << "the same item id is worn already";
    EXPECT_TRUE(Unchanged(*before));
    // 43 worn + 166 is over the capacity of 200.
    EXPECT_EQ(rec->AddTankEquip(1, 3, 1), -1);
    EXPECT_TRUE(Unchanged(*before));
}

TEST_F(ItemEquip, EquipFillsSwapsAndUnequips)
{
    Bag({1001, 1002, 1003});
    ASSERT_EQ(rec->AddTankEquip(1, 0, -1), 1);
    const ZV_DB_TankInfo& t = rec->tanks[0];
    EXPECT_EQ(t.equips[0].nId, 1001);
    EXPECT_EQ(t.equips[0].nGemWord, 1001u * 3) << "gem word and seed move with the item";
    EXPECT_EQ(BagId(0), 1002) << "the bag closed up";
    EXPECT_EQ(BagId(2), 0);

    // The wished slot 0 is taken: 1001 goes back into 1002's bag slot, which
    // keeps its count field.
    ASSERT_EQ(rec->AddTankEquip(1, 0, 0), 1);
    EXPECT_EQ(t.equips[0].nId, 1002);
    EXPECT_EQ(BagId(0), 1001);
    EXPECT_EQ(rec->bag[0].item.nGemWord, 1001u * 3);
    EXPECT_EQ(rec->bag[0].nCount, 2);

    // Slots 0 and 1 both take kind 1; 1002 holds slot 0, so 1001 lands in slot 1.
    ASSERT_EQ(rec->AddTankEquip(1, 0, 7), 1) << "a wished slot outside the lists is ignored";
    EXPECT_EQ(t.equips[1].nId, 1001);
    ASSERT_EQ(rec->AddTankEquip(1, 0, -1), 1);
    EXPECT_EQ(t.equips[2].nId, 1003);
    EXPECT_EQ(rec->GetBagItemCount(), 0);

    // The returned pointer leads to the bag slot that received the item, here the first one
    // because the bag is empty. Its count starts again at 0.
    ZV_DB_Item* back = rec->RemoveTankEquip(1, 1);
    ASSERT_EQ(back, &rec->bag[0]);
    EXPECT_EQ(back->item.nId, 1001);
    EXPECT_EQ(back->nCount, 0);
    EXPECT_EQ(t.equips[1].nId, 0);

    auto before = Snapshot();
    EXPECT_EQ(rec->RemoveTankEquip(1, 1), nullptr) << "empty slot";
    EXPECT_EQ(rec->RemoveTankEquip(1, 8), nullptr);
    EXPECT_EQ(rec->RemoveTankEquip(52, 0), nullptr);
    EXPECT_TRUE(Unchanged(*before));
    // With no empty bag slot the item would have nowhere to go, so it has to stay worn.
    for (ZV_DB_Item& slot : rec->bag)
        slot.item.nId = 1006;
    auto full = Snapshot();
    EXPECT_EQ(rec->RemoveTankEquip(1, 0), nullptr) << "full bag";
    EXPECT_TRUE(Unchanged(*full));
}

TEST_F(ItemEquip, AttachmentsEquipByTheirCode)
{
    Bag({1001});
    // A step of at least 1 makes the attachment owned; without it the same owner code is refused
    // with 0.
    rec->attachments[0].nStep = 1;
    ASSERT_EQ(rec->AddTankEquip(1000, 0, -1), 1);
    EXPECT_EQ(rec->attachments[0].equips[0].nId, 1001);
    EXPECT_EQ(rec->GetEquipWeightByAttachMentIdx(0), 43);
    ASSERT_NE(rec->RemoveTankEquip(1000, 0), nullptr);
    EXPECT_EQ(rec->attachments[0].equips[0].nId, 0);
}

TEST_F(ItemEquip, CapacityCountsItemsAndLearntWeightSkills)
{
    const Table_UserTankData* row = UserTankDataTableManager::GetInstance()->GetDataById(1);
    ZV_DB_TankInfo& t = rec->tanks[0];
    Wear(t, 2, 1003);
    t.skills[0] = 2; // skill 50 at level 2: +20
    t.skills[1] = 2; // skill 51 is not a weight skill
    // Each skill group has its own run of levels: group 0 starts at index 0 and group 1 at index
    // 8.
    t.skills[8] = 1; // skill 52, group 1: from generation 1
    // Generation 0 gives 250 and leaves skill 52 out although it is learnt. Generation 1 uses the
    // second capacity and adds that skill's 5, giving 355.
    EXPECT_EQ(ZV_DB_PlayerBasePk::GetMaxWeight(row, t, 0), 200 + 30 + 20);
    EXPECT_EQ(ZV_DB_PlayerBasePk::GetMaxWeight(row, t, 1), 300 + 30 + 20 + 5);
    // The row lists three capacities, for generations 0 to 2, so generation 3 has none and the
    // items and skills do not count either.
    EXPECT_EQ(ZV_DB_PlayerBasePk::GetMaxWeight(row, t, 3), 0);
    // Skill 50 has values for levels 1 and 2 only, so level 3 adds nothing and 200 + 30 remains.
    t.skills[0] = 3; // past the skill's levels
    EXPECT_EQ(ZV_DB_PlayerBasePk::GetMaxWeight(row, t, 0), 230);

    Wear(t, 0, 1005);
    EXPECT_EQ(t.GetCurEquipsWeight(), 51 + 166);
    EXPECT_EQ(rec->GetEquipWeightByTankIdx(0), 217);
    // The index is zero-based, so 50 is just past the last tank.
    EXPECT_EQ(rec->GetEquipWeightByTankIdx(50), 0);
}

TEST_F(ItemEquip, BlockSumsEquipmentGemsSuitsAndSkills)
{
    const Table_UserTankData* row = UserTankDataTableManager::GetInstance()->GetDataById(1);
    ZV_DB_TankInfo& t = rec->tanks[0];
    Wear(t, 0, 1002);
    // One gem slot, with gem 5 in the lowest two decimal digits.
    t.equips[0].nGemWord = 1 * ZVItem::kSlotUnit + 5;
    Wear(t, 2, 1003);
    Wear(t, 3, 1004);
    t.skills[0] = 2;
    t.skills[1] = 2;
    EXPECT_EQ(t.GetEquipSuitCount(7), 3);
    EXPECT_EQ(t.GetEquipSuitCount(8), 0) << "no suit row";

    ZV_OBJ_ATTR a{};
    t.GetTankAttrByEquipSkill(a, row->m_vSkills);
    EXPECT_EQ(a.attr[1], 5);
    EXPECT_EQ(a.attr[18], 4) << "gem";
    // Capacity 30 comes from item 1003 and 20 from skill 50 at level 2, added into one attribute.
    EXPECT_EQ(a.attr[77], 30 + 20);
    EXPECT_EQ(a.attr[7], 200) << "skill 51 at level 2";
    EXPECT_EQ(a.attr[15], 3) << "suit stage 0";
    EXPECT_EQ(a.attr[66], 2) << "suit stage 1";

    Wear(t, 3, 0);
    ZV_OBJ_ATTR two{};
    // The learnt levels are still set; without the lists nothing says which skills they belong to.
    t.GetTankAttrByEquipSkill(two, nullptr);
    EXPECT_EQ(two.attr[15], 3);
    EXPECT_EQ(two.attr[66], 0) << "two pieces give stage 0 only";
    EXPECT_EQ(two.attr[7], 0) << "no skill lists, no skills";
}

TEST_F(ItemEquip, ComputedBlocksDropTheEquipmentOfAnOverloadedTank)
{
    ZV_OBJ_ATTR tanks[zvrules::kAttrBlocks], attachments[zvrules::kAttrBlocks];
    Wear(rec->tanks[0], 0, 1001);
    rec->attachments[0].nStep = 1;
    Wear(rec->attachments[0], 0, 1001);
    zvrules::UpdateAttrByEquipSkill(*rec, tanks, attachments);
    EXPECT_EQ(tanks[0].attr[7], 5 + 50) << "configured HP and the item's";
    EXPECT_EQ(tanks[0].attr[1], 10);
    EXPECT_EQ(attachments[0].attr[7], 50);

    ZV_OBJ_ATTR one{};
    // The single-block form must match the full update byte for byte, or a tank's values would
    // depend on which of the two ran last.
    zvrules::UpdateOneAttrByEquipSkill(1, one, rec->tanks[0]);
    EXPECT_EQ(std::memcmp(&one, &tanks[0], sizeof one), 0);
    ZV_OBJ_ATTR oneAttachment{};
    zvrules::UpdateOneAttrByEquipSkill(1000, oneAttachment, rec->attachments[0]);
    EXPECT_EQ(std::memcmp(&oneAttachment, &attachments[0], sizeof one), 0);
    ZV_OBJ_ATTR none{};
    // Attachment 2 has no user row, so the block stays empty even though the entry passed in wears
    // 1001.
    zvrules::UpdateOneAttrByEquipSkill(2000, none, rec->attachments[0]);
    EXPECT_EQ(none.attr[7], 0);

    // 1001 + 1005 + 1003 weigh 260; capacity 200 + 30 from 1003.
    Wear(rec->tanks[0], 1, 1005);
    Wear(rec->tanks[0], 2, 1003);
    // The arrays still hold the earlier results. Getting 5 and not 55 or more shows that the
    // update rebuilds a block and does not add to it.
    zvrules::UpdateAttrByEquipSkill(*rec, tanks, attachments);
    EXPECT_EQ(tanks[0].attr[7], 5) << "only the configured HP";
    EXPECT_EQ(tanks[0].attr[1], 0);
    EXPECT_EQ(tanks[0].attr[77], 30) << "the gained capacity stays";

    // Without ownership even the 30 capacity from 1003 disappears, unlike in the overloaded case.
    rec->tanks[0].nStep = 0;
    zvrules::UpdateAttrByEquipSkill(*rec, tanks, attachments);
    EXPECT_EQ(tanks[0].attr[7], 5) << "not owned: configured attributes only";
    EXPECT_EQ(tanks[0].attr[77], 0);
}

TEST_F(ItemEquip, BagSortGroupsKindsByLevel)
{
    Bag({1003, 1006, 1007, 1001, 1005, 9999, 1004});
    EXPECT_TRUE(rec->ArrangeItems());
    // Kind outranks level: 1003 (kind 2, level 100) stands before 1004 (kind 3, level 200). Within
    // kind 1 the level 400 item precedes the level 100 one. The id without a row goes behind the
    // known items, and empty slots come last.
    const int expected[] = {1007, 1006, 1005, 1001, 1003, 1004, 9999, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(BagId(i), expected[i]) << i;
    auto before = Snapshot();
    EXPECT_FALSE(rec->ArrangeItems()) << "an ordered bag";
    EXPECT_TRUE(Unchanged(*before));
}

} // namespace
