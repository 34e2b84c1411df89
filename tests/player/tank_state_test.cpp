/*
 * Checks the values ZVTankGameBase computes: hit points, size and centre, attribute lookups, unit
 * kinds, and the filling and export of its state. Each test starts from the fixture's zeroed tank
 * 1, sets the few fields it needs and reads the result back, so the expected numbers are table row
 * values plus what the test put in. Lookups draw on two attribute blocks, the tank's own and the
 * attachment's. Mount supplies the attachment row and its current hit points; some reads need
 * those above zero, others only the block.
 */
#include "player/ZVTankGameBase.h"

#include "tank_tables.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace playertest;

class TankState : public TankStateFixture {};

TEST_F(TankState, BaseHitPointsGrowWithTheLevelFactor)
{
    t.attr.attr[ttt_hp] = 50;
    t.attr.SetBigInt(70000);
    t.attr.attr[ttt_hp_lv] = 10; // a quarter (2) per level step
    struct Case {
        int level, hp;
    };
    // Row HP 1000, attribute 50 and the big value 70000 make 71050. The factor adds 10 / 4 = 2 for
    // each of level + 1 steps, so level 0 already gains 2 and level 7 gains 16.
    for (const Case& c : {Case{0, 71052}, Case{3, 71058}, Case{7, 71066}}) {
        t.nLevel = int16_t(c.level);
        EXPECT_EQ(t.GetBaseHp(), c.hp) << c.level;
    }
    t.pTankData = nullptr;
    t.nLevel = 0;
    EXPECT_EQ(t.GetBaseHp(), 70052) << "no row adds no row HP";

    EXPECT_EQ(t.GetBaseAttchmentMaxHp(), 0) << "no attachment row";
    Mount(101, 1);
    t.attachment.attr.attr[ttt_hp] = 5;
    t.attachment.attr.attr[ttt_hp_lv] = 8;
    t.nLevel = 3;
    // The steps come from the tank's level, 3 + 1 = 4, since attachment.nLevel is still 0 here.
    EXPECT_EQ(t.GetBaseAttchmentMaxHp(), 5 + 300 + 2 * 4);
}

TEST_F(TankState, SizeAndCentre)
{
    t.x = 10;
    t.y = 20;
    EXPECT_EQ(t.GetWidth(), 2);
    EXPECT_EQ(t.GetHeight(), 3);
    EXPECT_EQ(t.GetSize(bt_direction_up), 2);
    EXPECT_EQ(t.GetSize(bt_direction_down), 2);
    EXPECT_EQ(t.GetSize(bt_direction_right), 3);
    EXPECT_EQ(t.GetSize(bt_direction_left), 3);
    // The centre is the position plus (size - 1) / 2 in whole cells: width 2 adds 0, height 3 adds
    // 1.
    EXPECT_EQ(t.GetCenterX(), 10) << "even width";
    EXPECT_EQ(t.GetCenterY(), 21) << "odd height";
    t.pTankData = Tank(2);
    EXPECT_EQ(t.GetCenterX(), 11);
    EXPECT_EQ(t.GetCenterY(), 20);
    // Without a row the tank counts as a single cell, so its centre is its own position.
    t.pTankData = nullptr;
    EXPECT_EQ(t.GetWidth(), 1);
    EXPECT_EQ(t.GetHeight(), 1);
    EXPECT_EQ(t.GetCenterX(), 10);
    EXPECT_EQ(t.GetCenterY(), 20);
}

TEST_F(TankState, AttachmentMountingAndLevels)
{
    EXPECT_TRUE(t.attachment.IsFree());
    Mount(102, 0);
    EXPECT_FALSE(t.attachment.IsFree());
    EXPECT_FALSE(t.HasLiveAttachment()) << "mounted but without hit points";
    t.nAttachmentHp = 1;
    EXPECT_TRUE(t.HasLiveAttachment());

    struct Case {
        int n, row;
    };
    for (const Case& c : {Case{-5, 101}, Case{1, 101}, Case{2, 102}, Case{3, 103}, Case{9, 103}}) {
        // Each round starts at 103, the end of the chain. Its links lead only forward, so reaching
        // 101 or 102 takes a walk from the chain's first row. Levels outside 1 to 3 stop at the
        // nearest end.
        t.attachment.pRow = Level(103);
        t.attachment.nLevel = 2;
        t.attachment.SetLevel(c.n);
        EXPECT_EQ(t.attachment.pRow, Level(c.row)) << c.n;
        EXPECT_EQ(t.attachment.nLevel, 2) << "the level field is not changed";
    }
    t.attachment.pRow = nullptr;
    t.attachment.SetLevel(2);
    EXPECT_EQ(t.attachment.pRow, nullptr);
}

TEST_F(TankState, AttributeReadsByBlockAndMode)
{
    t.attr.attr[40] = 3;
    t.attachment.attr.attr[40] = 9;
    t.attr.attr[ttt_toughness] = 4;
    t.attachment.attr.attr[ttt_toughness] = 6;
    EXPECT_EQ(t.GetAttribute(40, false), 3);
    EXPECT_EQ(t.GetAttribute(40, true), 0) << "no live attachment";
    EXPECT_EQ(t.GetAttributeCom(40, 3), 3);
    EXPECT_EQ(t.GetRenXing(), 6) << "the attachment block counts even when not live";
    Mount(101, 10);
    EXPECT_EQ(t.GetAttribute(40, true), 9);
    EXPECT_EQ(t.GetAttributeCom(40, 1), 3);
    EXPECT_EQ(t.GetAttributeCom(40, 2), 9);
    // Mode 0 gives 9 here, not 12, so the two blocks are not added up.
    EXPECT_EQ(t.GetAttributeCom(40, 0), 9);
    EXPECT_EQ(t.GetAttribute(200, false), 0);

    EXPECT_FALSE(t.IsHaveRingCom());
    t.attr.attr[ttt_ring_c] = 1;
    EXPECT_TRUE(t.IsHaveRingCom());

    struct Bits {
        int own, side;
        bool frame, elec, hide, crit, flame;
    };
    // 6 is 2 + 4 and 24 is 8 + 16, so every flag has its own bit, and either block can supply it.
    // A block of -1 has all bits set yet raises no flag: a negative value counts as none, and in
    // the last row it does not hide the 16 in the other block.
    const Bits cases[] = {
        {1, 0, true, false, false, false, false},  {6, 0, false, true, true, false, false},
        {0, 24, false, false, false, true, true},  {-1, 0, false, false, false, false, false},
        {-1, 16, false, false, false, false, true},
    };
    for (const Bits& c : cases) {
        t.attr.attr[ttt_effect_bits] = int16_t(c.own);
        t.attachment.attr.attr[ttt_effect_bits] = int16_t(c.side);
        t.nAttachmentHp = 0; // the side block's bits count without hit points
        EXPECT_EQ(t.isUnValidFrameBuff(), c.frame) << c.own << "/" << c.side;
        EXPECT_EQ(t.isUnValidElecBuff(), c.elec) << c.own << "/" << c.side;
        EXPECT_EQ(t.isHaveAutoHideBuff(), c.hide) << c.own << "/" << c.side;
        EXPECT_EQ(t.isHaveHide2CritBuff(), c.crit) << c.own << "/" << c.side;
        EXPECT_EQ(t.isHaveExplodeGroundFlame(), c.flame) << c.own << "/" << c.side;
    }
}

TEST_F(TankState, UnitKinds)
{
    EXPECT_FALSE(t.isTank()) << "no hit points";
    t.nHp = 1;
    EXPECT_TRUE(t.isTank());
    EXPECT_FALSE(t.isInfantry());
    t.pTankData = Tank(2);
    EXPECT_TRUE(t.isInfantry());
    EXPECT_EQ(t.isMeleeAttack(), 0);
    Mount(101, 5);
    EXPECT_EQ(t.isMeleeAttack(), 5);
    // This attachment is live too, so the 0 comes from its row; the last check gets 0 from row 101
    // because the hit points are gone.
    Mount(103, 5);
    EXPECT_EQ(t.isMeleeAttack(), 0) << "attack kind 3";
    Mount(101, 0);
    EXPECT_EQ(t.isMeleeAttack(), 0);
}

// SetupAttribute needs only these two getters from a user. Slots are found by id - 1, so ids up to
// 50 need 50 entries.
struct FakeUser {
    ZV_OBJ_ATTR tanks[50];
    ZV_OBJ_ATTR attachments[50];
    ZV_OBJ_ATTR* GetTankAttr() { return tanks; }
    ZV_OBJ_ATTR* GetAttachmentAttr() { return attachments; }
};

TEST_F(TankState, SetupTakesTheUsersComputedBlocks)
{
    FakeUser user{};
    user.tanks[0].attr[ttt_hp] = 11;
    user.tanks[49].attr[ttt_hp] = 49;
    user.attachments[0].attr[ttt_hp] = 7;
    Mount(102, 1);
    t.SetupAttribute(&user, false);
    EXPECT_EQ(t.attr.attr[ttt_hp], 11);
    // Row 102 is a level of attachment 1, so it reads slot 0: the slot follows the attachment, not
    // the level row.
    EXPECT_EQ(t.attachment.attr.attr[ttt_hp], 7);
    EXPECT_EQ(t.nHp, 0);
    EXPECT_EQ(t.nAttachmentHp, 1);
    t.SetupAttribute(&user, true);
    // With true, hit points are refilled to the new maximum: 1000 + 11 and 400 + 7. With false
    // they kept their old 0 and 1.
    EXPECT_EQ(t.nHp, 1011);
    EXPECT_EQ(t.nAttachmentHp, 407);

    t.pTankData = Tank(50);
    t.SetupAttribute(&user, true);
    EXPECT_EQ(t.attr.attr[ttt_hp], 49) << "tank 50 reads slot 49";
    EXPECT_EQ(t.nHp, 59);

    FakeUser* none = nullptr;
    // The block is set by hand first, as a null user has nothing to copy and must leave it alone.
    t.attr.attr[ttt_hp] = 0;
    t.SetupAttribute(none, true);
    EXPECT_EQ(t.attr.attr[ttt_hp], 0);
}

TEST_F(TankState, StorageRecordExport)
{
    ZVStorageTankPk pk;
    // The 0x7f fill tells bytes that get() skips from bytes it writes as zero.
    std::memset(&pk, 0x7f, sizeof pk);
    const ZVStorageTankPk untouched = pk;
    t.pTankData = nullptr;
    t.get(pk);
    EXPECT_EQ(0, std::memcmp(&pk, &untouched, sizeof pk)) << "neither tank nor attachment";

    t.nBattleId = 42;
    Mount(101, 9999);
    t.attachment.nLevel = 2;
    t.get(pk);
    EXPECT_EQ(pk.nBattleId, 42);
    EXPECT_EQ(pk.nTankId, 0x7f7f7f7f) << "attachment only: offset 0 and the attachment part";
    EXPECT_EQ(pk.nTankAttachmentId, 101);
    EXPECT_EQ(pk.nAttachmentHp, 300) << "capped at the maximum";
    EXPECT_EQ(pk.nAttachmentMaxHp, 300);
    EXPECT_EQ(pk.nAttachmentLevel, 2);

    // Filled again so that values from the export above cannot pass for new ones.
    std::memset(&pk, 0x7f, sizeof pk);
    t.pTankData = Tank(1);
    t.nHp = 500;
    t.nExp = 77;
    t.nLevel = 3;
    t.nGeneration = 2;
    t.nAttachmentHp = 12;
    t.buffs[0] = 1;
    t.buffs[23] = -4;
    t.get(pk);
    EXPECT_EQ(pk.nTankId, 1);
    EXPECT_EQ(pk.nHp, 500);
    EXPECT_EQ(pk.nMaxHp, 1000);
    EXPECT_EQ(pk.nExp, 77);
    EXPECT_EQ(pk.nLevel, 3);
    EXPECT_EQ(pk.nGeneration, 2);
    EXPECT_EQ(pk.nAttachmentHp, 12);
    EXPECT_EQ(pk.reserved30[0], 0x7f) << "bytes 30 and 31 stay as the caller filled them";
    EXPECT_EQ(pk.reserved30[1], 0x7f);
    EXPECT_EQ(pk.buffs[0], 1);
    EXPECT_EQ(pk.buffs[23], -4);

    t.nHp = 5000;
    t.get(pk);
    EXPECT_EQ(pk.nHp, 1000);
}

} // namespace
