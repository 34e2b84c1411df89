/*
 * Checks how the battle price of a tank and its attachment comes from table rows and a percentage
 * discount in the computed attribute blocks. The fixture loads the tank, attachment and
 * attachment-level tables and sets discounts in block 0, which serves id 1. The test checks the
 * single prices first, then the sums that GetMyCost and its two variants build from them.
 */
#include "player/zv_attr_blocks.h"
#include "player/zv_battle_cost.h"

#include "rules_tables.h"

#include <gtest/gtest.h>

namespace {

using playertest::Row;

// User tanks 1 (cost 200) and 2 (cost 90); attachment 1 (50 per level) with
// levels 101 -> 102 -> 103; level 104 belongs to no attachment.
class BattleCost : public playertest::RulesTest {
protected:
    void SetUp() override
    {
        playertest::RulesTest::SetUp();
        ASSERT_TRUE(playertest::Load<UserTankDataTableManager>({
            Row(1, 12, {{10, "200"}}), Row(2, 12, {{10, "90"}}),
        }));
        ASSERT_TRUE(playertest::Load<UserAttachmentTableManager>({Row(1, 12, {{3, "101"}, {4, "50"}})}));
        ASSERT_TRUE(playertest::Load<TankAttachmentTableManager>({
            Row(101, 8, {{3, "1"}, {5, "102"}}),
            Row(102, 8, {{3, "1"}, {5, "103"}}),
            Row(103, 8, {{3, "1"}, {5, "103"}}),
            Row(104, 8, {{5, "104"}}),
        }));
        // Attribute 29 acts as a percentage off: tank 1 costs 200 less 10 % = 180, and attachment
        // 1 at level 2 costs 2 x 50 less 20 % = 80.
        tanks[0].attr[29] = 10;
        attachments[0].attr[29] = 20;
        rec->nDearTank = 1;
    }

    ZV_OBJ_ATTR tanks[zvrules::kAttrBlocks]{};
    ZV_OBJ_ATTR attachments[zvrules::kAttrBlocks]{};
};

TEST_F(BattleCost, PricesLessTheDiscount)
{
    EXPECT_EQ(zvrules::GetTankPrice(tanks, 1), 180);
    EXPECT_EQ(zvrules::GetTankPrice(tanks, 2), 90);
    EXPECT_EQ(zvrules::GetTankPrice(tanks, 3), 0) << "no row";
    EXPECT_EQ(zvrules::GetAttachmentPrice(attachments, 1, 2), 80);
    EXPECT_EQ(zvrules::GetAttachmentPrice(attachments, 2, 2), 0);

    auto* levels = TankAttachmentTableManager::GetInstance();
    EXPECT_EQ(zvrules::GetAttachmentChainLevel(levels->GetDataById(101)), 1);
    // Level 103 names itself as its successor, which ends the chain.
    EXPECT_EQ(zvrules::GetAttachmentChainLevel(levels->GetDataById(103)), 3);
    EXPECT_EQ(zvrules::GetAttachmentChainLevel(nullptr), 0);

    struct Case {
        int attachment, cost;
    };
    // Level 103 adds 3 x 50 less 20 % = 120; 0, 104 and the rowless 999 add nothing to the tank's
    // 180.
    const Case cases[] = {{0, 180}, {102, 180 + 80}, {103, 180 + 120}, {104, 180}, {999, 180}};
    for (const Case& c : cases) {
        rec->nDearAttachment = c.attachment;
        EXPECT_EQ(zvrules::GetMyCost(*rec, tanks, attachments), c.cost) << c.attachment;
    }
    rec->nDearAttachment = 101;
    // The tank comes from the argument but the attachment still from the record: level 101 costs
    // 50 less 20 % = 40.
    EXPECT_EQ(zvrules::GetMyCostOnTank(*rec, tanks, attachments, 2), 90 + 40);
    EXPECT_EQ(zvrules::GetMyCostOnTankAttachment(*rec, tanks, attachments, 1, 3), 180 + 120);
}

} // namespace
