/*
 * Hands item buildings straight to ZVTankShp::ItemTouch and checks the tank's state, the action
 * records and, for players, the storage list and the messages to the user. The result tells
 * whether the item is used up, which is true even when the item changes nothing; only a null item
 * or a tank outside a map gives false. Repairs, buffs, level stars and attachment boxes are
 * covered in turn. Records gather in a batch, so a test clears it before a step whose records it
 * wants to count.
 */
#include "tank_combat_test_util.h"

namespace zvcombattest {
namespace {

// Adds items and user-linked tanks to the combat fixture.
class TankItemsTest : public TankCombatTest {
protected:
    // An item building of a kind at a cell, in the map's building pool.
    ZVBtObjectShp* Item(int kind, int data1 = 0, int data2 = 0, int data3 = 0)
    {
        ZVBtObjectShp* item = m_pMap->GetBuildings().create_obj();
        item->m_pBuilding = BuildingTableManager::GetInstance()->GetDataById(ItemBuilding(kind));
        // The item gets a client id but no position, which is enough because the tests call
        // ItemTouch themselves instead of driving onto it.
        item->m_nClientObjId = m_Feild.CreateClientObjIdx();
        // For an attachment box (kind 200) the second value is the attachment id and the third its
        // level; a first value other than 0 makes the box do nothing.
        item->data1 = data1;
        item->data2 = data2;
        item->data3 = data3;
        return item;
    }
    // A player's tank linked to the fixture user.
    ZVUserTankShp* PlaceLinkedPlayer(int tankId, int x, int y, int attachmentId = 0)
    {
        ZVUserTankShp* tank = m_Feild.CreateTankLink();
        // Linked before InitTank, so the user is already there while the tank is set up.
        tank->m_pUser = &m_User;
        ZVTankGameBase state = State(tankId, x, y);
        if (attachmentId)
            state.attachment.pRow = Attachment(attachmentId);
        tank->InitTank(m_pMap, state, 1, false, false, tank_spwan_none);
        return tank;
    }
    // The attachment records (action 17): id, level, hp, max hp.
    std::vector<std::vector<int>> AttachmentRecords()
    {
        std::vector<std::vector<int>> out;
        // The battle id at offset 0 is left out, so expected lists need only the four attachment
        // values.
        for (const ZVActionEntry& e : ActionsOf(battle_tank_attachment))
            out.push_back({e.Int(4), e.Int(8), e.Int(12), e.Int(16)});
        return out;
    }

    // One user serves all linked tanks of a test and collects the messages sent to it, while the
    // storage lists belong to the tanks.
    FixtureUser m_User;
};

// One repair gives this tank 300 hit points and its attachment 30 of 100. The steps run through
// both parts hurt, only the attachment hurt, the cap (90 + 30 stops at 100) and nothing to repair.
TEST_F(TankItemsTest, RepairRestoresAShareOfTheMaxima)
{
    ZVTankShp* tank = PlaceWith(kGunner, 4, 4, kAttachA1);
    tank->m_GameBase.nHp = 500;
    EXPECT_TRUE(tank->ItemTouch(Item(202)));
    EXPECT_EQ(tank->m_GameBase.nHp, 800);
    EXPECT_EQ(tank->m_GameBase.nAttachmentHp, 100) << "already full";
    EXPECT_EQ(EventsOfKind(bce_tank_hp).size(), 1u);

    tank->m_GameBase.nHp = tank->GetMaxHp();
    tank->m_GameBase.nAttachmentHp = 50;
    ClearBatch();
    EXPECT_TRUE(tank->ItemTouch(Item(202)));
    EXPECT_EQ(tank->m_GameBase.nHp, tank->GetMaxHp());
    EXPECT_EQ(tank->m_GameBase.nAttachmentHp, 80) << "only the attachment's share";

    tank->m_GameBase.nAttachmentHp = 90;
    EXPECT_TRUE(tank->ItemTouch(Item(202)));
    EXPECT_EQ(tank->m_GameBase.nAttachmentHp, 100) << "capped at the maximum";

    // Clears the record of the last repair, so the empty check speaks for the full tank alone.
    ClearBatch();
    EXPECT_TRUE(tank->ItemTouch(Item(202))) << "a full tank still uses the item up";
    EXPECT_TRUE(EventsOfKind(bce_tank_hp).empty());
}

struct BuffItemCase {
    int kind;
    tank_buff_type buff;
    bool speed; // action 23 follows
};

TEST_F(TankItemsTest, BuffItemsAndBurning)
{
    // Kinds 203 and 207 are absent because they give no buff; ItemsWithoutEffect covers them.
    const BuffItemCase cases[] = {
        {204, tank_buff_0, false},
        {205, tank_buff_1, false},
        {206, tank_buff_2, true},
        {208, tank_buff_3, false},
        {209, tank_buff_6, false},
    };
    for (const BuffItemCase& c : cases) {
        SCOPED_TRACE(c.kind);
        ZVTankShp* tank = Place(kGunner, 4, 4);
        tank->m_GameBase.buffs[tank_buff_5] = 1;
        // A shield end time that is not 0, so that kind 204 has something to reset; the other
        // kinds do not check it.
        tank->m_GameBase.nBuff0EndTime = kNow + 100;
        ClearBatch();
        EXPECT_TRUE(tank->ItemTouch(Item(c.kind)));
        EXPECT_EQ(tank->m_GameBase.buffs[c.buff], 1);
        EXPECT_EQ(tank->m_GameBase.buffs[tank_buff_5], 0) << "a pick-up puts the fire out";
        EXPECT_EQ(ActionsOf(battle_tank_buff).size(), 2u) << "the buff, then the fire";
        EXPECT_EQ(ActionsOf(battle_tank_speed).size(), c.speed ? 1u : 0u);
        if (c.kind == 204) {
            EXPECT_EQ(tank->m_GameBase.nBuff0EndTime, 0u) << "a picked-up shield does not run out";
        }

        // The first touch has already set the buff and put out the fire, so a repeated one has no
        // change left to report.
        ClearBatch();
        EXPECT_TRUE(tank->ItemTouch(Item(c.kind))) << "already on: used up all the same";
        EXPECT_TRUE(ActionsOf(battle_tank_buff).empty());
        tank->ClearFromMap();
    }
}

// Here the fire keeps burning: being used up is not enough to put it out. An item without a
// building row also counts as used up.
TEST_F(TankItemsTest, ItemsWithoutEffect)
{
    ZVTankShp* tank = Place(kGunner, 4, 4);
    tank->m_GameBase.buffs[tank_buff_5] = 1;
    for (int kind : {203, 207}) {
        EXPECT_TRUE(tank->ItemTouch(Item(kind)));
        EXPECT_EQ(tank->m_GameBase.buffs[tank_buff_5], 1) << kind;
    }
    ZVBtObjectShp* rowless = m_pMap->GetBuildings().create_obj();
    EXPECT_TRUE(tank->ItemTouch(rowless));
    // One check for all three touches above, as the batch was not cleared between them.
    EXPECT_TRUE(Actions().empty());
    EXPECT_FALSE(tank->ItemTouch(nullptr));
    ZVTankShp loose;
    EXPECT_FALSE(loose.ItemTouch(Item(202))) << "not on a map";
}

// Up to level 3 a star adds a level and repairs the same share as a repair item: 500 to 800 for
// the tank and 10 to 40 for the attachment. From level 4 on it fills both up completely and sends
// no level record.
TEST_F(TankItemsTest, LevelStar)
{
    ZVTankShp* tank = PlaceWith(kGunner, 4, 4, kAttachA1);
    tank->m_GameBase.nHp = 500;
    tank->m_GameBase.nAttachmentHp = 10;
    EXPECT_TRUE(tank->ItemTouch(Item(201)));
    EXPECT_EQ(tank->m_GameBase.nLevel, 1);
    EXPECT_EQ(tank->m_GameBase.nHp, 800);
    EXPECT_EQ(tank->m_GameBase.nAttachmentHp, 40);
    const std::vector<ZVActionEntry> levels = ActionsOf(battle_tank_levelup);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0].Int(4), 1);

    // Above level 3 a star only repairs, and a full tank passes it on.
    tank->m_GameBase.nLevel = 4;
    tank->m_GameBase.nHp = 10;
    ClearBatch();
    EXPECT_TRUE(tank->ItemTouch(Item(201)));
    EXPECT_EQ(tank->m_GameBase.nLevel, 4);
    EXPECT_EQ(tank->m_GameBase.nHp, tank->GetMaxHp());
    EXPECT_EQ(tank->m_GameBase.nAttachmentHp, tank->GetAttchmentMaxHp());
    EXPECT_TRUE(ActionsOf(battle_tank_levelup).empty());
    ClearBatch();
    EXPECT_TRUE(tank->ItemTouch(Item(201)));
    EXPECT_TRUE(EventsOfKind(bce_tank_hp).empty());

    // The star's level may carry stored exp over the next threshold.
    ZVTankShp* keen = Place(kSingle, 10, 10);
    // Level 3 is the last one a star can raise. It makes level 4, then 400 of the 475 stored
    // points pay for level 5 and 75 remain.
    keen->m_GameBase.nLevel = 3;
    keen->m_GameBase.nExp = 475;
    ClearBatch();
    EXPECT_TRUE(keen->ItemTouch(Item(201)));
    EXPECT_EQ(keen->m_GameBase.nLevel, 5);
    EXPECT_EQ(keen->m_GameBase.nExp, 75);
}

TEST_F(TankItemsTest, AnAITankMountsOrUpgradesAnAttachment)
{
    ZVAITankShp* ai = PlaceAI(kGunner, 4, 4, 2);
    ClearBatch();
    // Naming the class in the call runs ZVTankShp's own ItemTouch, even where a derived tank
    // overrides it.
    EXPECT_TRUE(ai->ZVTankShp::ItemTouch(Item(200, 0, kAttachA1, 2)));
    EXPECT_EQ(ai->m_GameBase.attachment.pRow, Attachment(kAttachA1));
    EXPECT_EQ(ai->m_GameBase.attachment.nLevel, 2);
    EXPECT_EQ(AttachmentRecords(), (std::vector<std::vector<int>> {{kAttachA1, 2, 100, 100}}));
    EXPECT_EQ(EventsOfKind(bce_tank_hp).size(), 1u);

    ClearBatch();
    // Low on purpose: the upgraded attachment has to arrive with its full 200 hit points, not with
    // the 5 left on the old one.
    ai->m_GameBase.nAttachmentHp = 5;
    EXPECT_TRUE(ai->ZVTankShp::ItemTouch(Item(200, 0, kAttachA1, 1)));
    EXPECT_EQ(ai->m_GameBase.attachment.pRow, Attachment(kAttachA2)) << "same family: one level up";
    EXPECT_EQ(AttachmentRecords(), (std::vector<std::vector<int>> {{kAttachA2, 1, 200, 200}}));

    // Another family replaces it and its charges.
    ai->m_GameBase.buffs[tank_buff_22] = 2;
    ClearBatch();
    EXPECT_TRUE(ai->ZVTankShp::ItemTouch(Item(200, 0, kCharge4, 0)));
    EXPECT_EQ(ai->m_GameBase.attachment.pRow, Attachment(kCharge4));
    EXPECT_EQ(ai->m_GameBase.buffs[tank_buff_22], 0);
    EXPECT_EQ(ActionsOf(battle_tank_buff).size(), 1u);
}

// All three boxes are used up, yet nothing is mounted and no record is written.
TEST_F(TankItemsTest, AttachmentBoxesThatAreIgnored)
{
    ZVAITankShp* ai = PlaceAI(kGunner, 4, 4, 2);
    ClearBatch();
    EXPECT_TRUE(ai->ZVTankShp::ItemTouch(Item(200, 1, kAttachA1, 0))) << "first int set";
    EXPECT_TRUE(ai->ZVTankShp::ItemTouch(Item(200, 0, 0, 0))) << "no id";
    EXPECT_TRUE(ai->ZVTankShp::ItemTouch(Item(200, 0, 999, 0))) << "no such attachment";
    EXPECT_EQ(ai->m_GameBase.attachment.pRow, nullptr);
    EXPECT_TRUE(Actions().empty());
}

TEST_F(TankItemsTest, APlayerSwapsAttachmentsAndStoresTheOldOne)
{
    // Adds 20 to the 100 hit points of family A, which gives the 120 expected after mounting.
    m_User.m_AttachAttr[0].attr[ttt_hp] = 20; // user attachment 1: family A
    ZVUserTankShp* player = PlaceLinkedPlayer(kGunner, 4, 4);
    EXPECT_TRUE(player->ZVTankShp::ItemTouch(Item(200, 0, kAttachA1, 1)));
    EXPECT_EQ(player->m_GameBase.attachment.pRow, Attachment(kAttachA1));
    EXPECT_EQ(player->m_GameBase.nAttachmentHp, 120) << "the player's attachment block applies";
    // The tank carried nothing before, so there was nothing to store.
    EXPECT_TRUE(m_User.MessagesOf(10).empty());

    ClearBatch();
    EXPECT_TRUE(player->ZVTankShp::ItemTouch(Item(200, 0, kCharge2, 1)));
    EXPECT_EQ(player->m_GameBase.attachment.pRow, Attachment(kCharge2));
    ASSERT_EQ(player->m_StorageList.count(), 1);
    const ZVTankGameBase& stored = *player->m_StorageList.front();
    // A stored entry without tank data stands for an attachment alone, and the message shows the
    // same with tank id 0.
    EXPECT_EQ(stored.pTankData, nullptr);
    EXPECT_EQ(stored.attachment.pRow, Attachment(kAttachA1));
    const std::vector<FixtureUser::Message> store = m_User.MessagesOf(10);
    ASSERT_EQ(store.size(), 1u);
    // The size is checked first because the copy below reads a whole struct from the message body.
    ASSERT_EQ(store[0].body.size(), sizeof(ZVStorageTankPk));
    ZVStorageTankPk pk {};
    std::memcpy(&pk, store[0].body.data(), sizeof pk);
    EXPECT_EQ(pk.nBattleId, stored.nBattleId);
    EXPECT_EQ(pk.nTankId, 0) << "attachment fields only";
    EXPECT_EQ(pk.nTankAttachmentId, kAttachA1);
}

// In the first two cases the mounted attachment stays and the box's content goes to storage, so
// the pick-up is not lost. A lock is one reason, being at the top of its family the other.
TEST_F(TankItemsTest, ALockedOrTopLevelAttachmentSendsThePickUpToStorage)
{
    ZVUserTankShp* locked = PlaceLinkedPlayer(kGunner, 4, 4, kAttachA1);
    locked->m_bLockAttachment = 1;
    EXPECT_TRUE(locked->ZVTankShp::ItemTouch(Item(200, 0, kCharge2, 2)));
    EXPECT_EQ(locked->m_GameBase.attachment.pRow, Attachment(kAttachA1)) << "the mounted one stays";
    ASSERT_EQ(locked->m_StorageList.count(), 1);
    EXPECT_EQ(locked->m_StorageList.front()->attachment.pRow, Attachment(kCharge2));
    EXPECT_EQ(locked->m_StorageList.front()->attachment.nLevel, 2);
    EXPECT_TRUE(AttachmentRecords().empty());

    ZVUserTankShp* top = PlaceLinkedPlayer(kGunner, 8, 8, kAttachA2);
    EXPECT_TRUE(top->ZVTankShp::ItemTouch(Item(200, 0, kAttachA1, 0)));
    EXPECT_EQ(top->m_GameBase.attachment.pRow, Attachment(kAttachA2));
    EXPECT_EQ(top->m_StorageList.count(), 1);

    // A family without any next level swaps like a stranger.
    ZVUserTankShp* lone = PlaceLinkedPlayer(kGunner, 12, 8, kLoneAttach);
    lone->m_GameBase.nAttachmentHp = 5;
    ClearBatch();
    EXPECT_TRUE(lone->ZVTankShp::ItemTouch(Item(200, 0, kLoneAttach, 2)));
    EXPECT_EQ(lone->m_GameBase.attachment.nLevel, 2);
    EXPECT_EQ(lone->m_GameBase.nAttachmentHp, 60) << "the new one comes at full hit points";
    EXPECT_EQ(lone->m_StorageList.count(), 1);
    EXPECT_EQ(AttachmentRecords(), (std::vector<std::vector<int>> {{kLoneAttach, 2, 60, 60}}));
}

} // namespace
} // namespace zvcombattest
