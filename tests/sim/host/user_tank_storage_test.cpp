/*
 * Drives a player's tank storage and the choice of a new main tank, and checks the outcome in the
 * player object, in the messages recorded by the fake user and in the actions queued for the
 * battle. The storage tests fill one list with tanks and bare attachments, then repair, remove,
 * save or bring entries into play. The selection tests call SelectTank on a tank already placed
 * and compare ids, money and messages. Recorded messages pile up until cleared, so an expectation
 * covers what ran since the last clear.
 */
#include "sim/host/player_tank_test_util.h"

#include "player/ZV_DB_GameSaveTemp.h"
#include "sim/host/zv_host_msg.h"

#include <functional>

namespace zvplayertanktest {
namespace {

// Message types looked up in the fake user's record: 11 comes for each entry a repair pass
// changed, 12 for a removal request. FirstInts reads the leading int of the bodies, which for both
// is the battle id.
constexpr int16_t kMsgRepaired = 11;
constexpr int16_t kMsgRemoved = 12;

class UserTankStorageTest : public PlayerTankTest {};

// The step is the maximum divided by 50 in whole numbers, raised to 1 when that gives 0, and the
// result stops at the maximum. With a maximum of 1000, 970 goes to 990 and then to 1000, not 1010;
// with a maximum of 30 the step is 1.
TEST_F(UserTankStorageTest, RepairAddsAFiftiethOfTheMaximumEachPass)
{
    ZVTankGameBase* hurt = Store(Entry(kFirst));
    hurt->nHp = 970;
    ZVTankGameBase* weak = Store(Entry(kWeak));
    weak->nHp = 10;
    ZVTankGameBase* full = Store(Entry(kSecond));
    ZVTankGameBase* withAttachment = Store(Entry(kSecond, kGrade1));
    withAttachment->nAttachmentHp = 290;
    // Hit points of 0 and 1 stand on either side of the repair rule: 0 stays 0, while 1 grows by 6
    // a pass to 7, 13 and 19.
    ZVTankGameBase* brokenBare = Store(Entry(0, kGrade1));
    brokenBare->nAttachmentHp = 0;
    ZVTankGameBase* hurtBare = Store(Entry(0, kGrade1));
    hurtBare->nAttachmentHp = 1;

    struct Pass {
        int hurt, weak, attachment, bare;
        // Battle ids in the order they must be sent, which is the order of storing. An entry
        // already at its maximum sends nothing, so the third pass names two entries instead of
        // four.
        std::vector<int> sent;
    };
    const Pass passes[] = {
        {990, 11, 296, 7, {hurt->nBattleId, weak->nBattleId, withAttachment->nBattleId, hurtBare->nBattleId}},
        {1000, 12, 300, 13, {hurt->nBattleId, weak->nBattleId, withAttachment->nBattleId, hurtBare->nBattleId}},
        {1000, 13, 300, 19, {weak->nBattleId, hurtBare->nBattleId}},
    };
    for (const Pass& p : passes) {
        m_User.m_Messages.clear();
        m_pTank->RepairStorageTank();
        EXPECT_EQ(hurt->nHp, p.hurt);
        EXPECT_EQ(weak->nHp, p.weak) << "a maximum below 50 repairs 1 a pass";
        EXPECT_EQ(withAttachment->nAttachmentHp, p.attachment);
        EXPECT_EQ(withAttachment->nHp, 500);
        EXPECT_EQ(hurtBare->nAttachmentHp, p.bare);
        EXPECT_EQ(brokenBare->nAttachmentHp, 0) << "a broken attachment is never repaired";
        EXPECT_EQ(full->nHp, 500);
        EXPECT_EQ(FirstInts(kMsgRepaired), p.sent);
    }
    const ZVStorageTankPk last = RecordOf<ZVStorageTankPk>(m_User.MessagesOf(kMsgRepaired)[0]);
    EXPECT_EQ(last.nTankId, kWeak);
    EXPECT_EQ(last.nHp, 13);
    EXPECT_EQ(last.nMaxHp, 30);
}

TEST_F(UserTankStorageTest, EntriesAreAddedFoundAndRemoved)
{
    ZVTankGameBase burning = Entry(kSecond, kGrade2);
    burning.nBattleId = 501;
    burning.nExp = 44;
    // One buff that storing must clear and one it must keep, so wiping the whole array would fail
    // the test just as clearing nothing would.
    burning.buffs[tank_buff_5] = 3;
    burning.buffs[tank_buff_3] = 1;
    EXPECT_TRUE(m_pTank->AddStorageTank(burning, true));
    ZVTankGameBase bare = Entry(0, kSingle);
    bare.nBattleId = 502;
    EXPECT_TRUE(m_pTank->AddStorageTankAttachment(bare, true));
    ZVTankGameBase noTank = Entry(0, kSingle);
    EXPECT_FALSE(m_pTank->AddStorageTank(noTank, true)) << "a tank entry needs a tank";

    EXPECT_EQ(m_pTank->GetStorageObjCount(), 2);
    EXPECT_EQ(m_pTank->GetStorageTankCount(), 1);
    ASSERT_NE(m_pTank->GetStorageTank(501), nullptr);
    EXPECT_EQ(m_pTank->GetStorageTank(501)->buffs[tank_buff_5], 0) << "the base puts the fire out";
    EXPECT_EQ(m_pTank->GetStorageTank(501)->buffs[tank_buff_3], 1);
    EXPECT_EQ(m_pTank->GetStorageTank(503), nullptr);

    const auto stored = m_User.MessagesOf(zvhostmsg::kStoreTank);
    ASSERT_EQ(stored.size(), 2u);
    const ZVStorageTankPk tank = RecordOf<ZVStorageTankPk>(stored[0]);
    EXPECT_EQ(tank.nBattleId, 501);
    EXPECT_EQ(tank.nTankId, kSecond);
    EXPECT_EQ(tank.nHp, 500);
    EXPECT_EQ(tank.nExp, 44);
    EXPECT_EQ(tank.nTankAttachmentId, kGrade2);
    EXPECT_EQ(tank.nAttachmentMaxHp, 400);
    // The stored entry still has tank_buff_3 at 1, yet the record sent out holds zeros throughout.
    // The buffs have to be left out of the record, not wiped in the entry.
    for (int8_t b : tank.buffs)
        EXPECT_EQ(b, 0) << "storage records carry no buffs";
    const ZVStorageTankPk attachment = RecordOf<ZVStorageTankPk>(stored[1]);
    EXPECT_EQ(attachment.nBattleId, 502);
    EXPECT_EQ(attachment.nTankId, 0);
    EXPECT_EQ(attachment.nTankAttachmentId, kSingle);
    EXPECT_EQ(attachment.nAttachmentHp, 80);

    m_pTank->RemoveStorageTank(501);
    m_pTank->RemoveStorageTank(999);
    EXPECT_EQ(m_pTank->GetStorageObjCount(), 1);
    EXPECT_EQ(m_pTank->GetStorageTank(501), nullptr);
    EXPECT_EQ(FirstInts(kMsgRemoved), (std::vector<int> {501, 999})) << "an unknown id is still reported";

    m_pTank->m_pUser = nullptr;
    EXPECT_FALSE(m_pTank->AddStorageTank(burning, true));
    EXPECT_FALSE(m_pTank->AddStorageTankAttachment(bare, true));
    EXPECT_EQ(m_pTank->GetStorageObjCount(), 1) << "no storage without a player";
}

TEST_F(UserTankStorageTest, TheStorageHoldsWhatTheBattleSaveKeeps)
{
    // Odd turns store tanks and even turns bare attachments, so the limit is reached with a mix
    // and must count both kinds together.
    for (int i = 0; i < ZVUserTankShp::kMaxStorage; ++i)
        ASSERT_NE(Store(i % 2 ? Entry(kFirst) : Entry(0, kSingle)), nullptr) << i;
    m_User.m_Messages.clear();
    ZVTankGameBase more = Entry(kSecond);
    EXPECT_FALSE(m_pTank->AddStorageTank(more, true));
    EXPECT_FALSE(m_pTank->AddStorageTankAttachment(more, true));
    EXPECT_EQ(m_pTank->GetStorageObjCount(), ZVUserTankShp::kMaxStorage);
    EXPECT_TRUE(m_User.m_Messages.empty());

    // A saved battle keeps every entry.
    m_pTank->SaveGameTempToClient();
    const auto saved = m_User.MessagesOf(30);
    ASSERT_EQ(saved.size(), 1u);
    ZV_DB_GameSaveTemp save {};
    ASSERT_EQ(saved[0].body.size(), sizeof save);
    std::memcpy(&save, saved[0].body.data(), sizeof save);
    // The array has a fixed number of places. With a storage limit below that number the last
    // places would be empty here, so the two sizes have to change together.
    for (const ZV_DB_GameSaveTankEntry& entry : save.tanks)
        EXPECT_FALSE(entry.IsEmpty());

    // A picked-up attachment that needs a storage place stays on the map,
    // and the mounted one stays on the tank.
    Put(kFirst, 4, 4, kSingle);
    // Both lock settings must refuse, and the check has to come before the mounted attachment is
    // taken off, or kSingle would be lost with nowhere to go.
    for (bool locked : {true, false}) {
        m_pTank->m_bLockAttachment = locked;
        ZVBtObjectShp* box = Item(200);
        box->data2 = kGrade1;
        EXPECT_FALSE(m_pTank->ItemTouch(box)) << locked;
        EXPECT_EQ(m_pTank->m_GameBase.attachment.pRow->m_nId, kSingle);
        EXPECT_EQ(m_pTank->GetStorageObjCount(), ZVUserTankShp::kMaxStorage);
    }
    m_pTank->RemoveStorageTank((*m_pTank->m_StorageList.begin())->nBattleId);
    ZVBtObjectShp* box = Item(200);
    box->data2 = kGrade1;
    EXPECT_TRUE(m_pTank->ItemTouch(box)) << "with a place free the swap goes ahead";
    EXPECT_EQ(m_pTank->m_GameBase.attachment.pRow->m_nId, kGrade1);
}

TEST_F(UserTankStorageTest, AStoredTankGoesIntoPlayWithItsAttachment)
{
    ZVTankGameBase* stored = Store(Entry(kBest, kGrade2));
    stored->nHp = 700;
    stored->nExp = 40;
    stored->buffs[tank_buff_22] = 3;
    stored->buffs[tank_buff_23] = 2;
    stored->buffs[tank_buff_3] = 1;
    stored->x = 7;
    stored->y = 3;
    // The copy is taken first because the removal drops the entry from the list, and the stored
    // pointer must not be used after it. The count of 0 further down shows that going into play
    // doesn't put the entry back.
    ZVTankGameBase state = *stored;
    m_pTank->RemoveStorageTank(state.nBattleId);
    // A nonzero value is set so that the 0 expected later proves that InitTankTake resets it.
    m_pTank->SetAIFollowControlType(1);
    m_User.m_Messages.clear();
    m_pTank->InitTankTake(m_pMap, state, 1, true, tank_spwan_none);

    const ZVTankGameBase& game = m_pTank->m_GameBase;
    ASSERT_TRUE(m_pTank->IsLive());
    EXPECT_EQ(game.pTankData->m_nId, kBest);
    EXPECT_EQ(game.attachment.pRow->m_nId, kGrade2);
    EXPECT_EQ(game.nHp, 700);
    EXPECT_EQ(game.nExp, 40);
    EXPECT_EQ(game.nAttachmentHp, 400);
    EXPECT_EQ(game.buffs[tank_buff_22], 0) << "the attachment's charges start empty";
    EXPECT_EQ(game.buffs[tank_buff_23], 0);
    EXPECT_EQ(game.buffs[tank_buff_3], 1);
    EXPECT_EQ(m_pTank->GetAIFollowControlType(), 0);
    for (const ZVUserTankShp::TrailCell& cell : m_pTank->m_Trail)
        EXPECT_TRUE(cell.x == 7 && cell.y == 3);
    EXPECT_EQ(m_pTank->GetStorageObjCount(), 0);
    const auto created = ActionsOf(battle_tank_create);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].data[0], 1) << "announced as a player's tank";
    EXPECT_EQ(m_User.Types(), std::vector<int16_t> {zvhostmsg::kGoBaseResetCD});
}

// The prices are the basis of the sums in the tests: tanks cost 50, 100 and 200, the chain's
// grades 100, 250 and 400, the single attachment 20. Before each test a kSecond tank stands at (6,
// 5), and Forget drops what placing it recorded.
class SelectTankTest : public PlayerTankTest {
protected:
    void SetUp() override
    {
        PlayerTankTest::SetUp();
        m_User.m_TankPrices = {{kFirst, 50}, {kSecond, 100}, {kBest, 200}};
        m_User.m_AttachmentPrices = {{kGrade1, 100}, {kGrade2, 250}, {kGrade3, 400}, {kSingle, 20}};
        Put(kSecond, 6, 5);
        m_nOldId = m_pTank->GetBattleId();
        Forget();
    }
    // SelectTank takes both ids by reference and may change them: a request for kBest can come
    // back as kFirst. Members hold them so that a test can compare what was asked with what was
    // granted.
    bool Select(int tank, int attachment)
    {
        m_nTank = tank;
        m_nAttachment = attachment;
        return m_pTank->SelectTank(m_nTank, m_nAttachment);
    }
    int TankId() const { return m_pTank->m_GameBase.pTankData ? m_pTank->m_GameBase.pTankData->m_nId : 0; }
    int AttachmentId() const
    {
        const AttachMentBase& a = m_pTank->m_GameBase.attachment;
        return a.IsFree() ? 0 : a.pRow->m_nId;
    }

    int m_nOldId = 0;
    int m_nTank = 0;
    int m_nAttachment = 0;
};

TEST_F(SelectTankTest, RefusalsChangeNothing)
{
    struct Case {
        const char* what;
        int tank, attachment;
        // Runs just before the call. The lines at the loop's end undo its changes, so a new case
        // that touches other state needs its own line there.
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"tank id 0", 0, 0, [] {}},
        {"no tank row", 99, 0, [] {}},
        {"not owned", kBest, 0, [this] { m_User.m_Generations[kBest] = -1; }},
        {"no level row", kBest, 0, [this] { m_User.m_nLevel = 9; }},
        {"not a main map", kBest, 0, [this] { m_pMap->GetMapInfo()->m_nMainMap = 0; }},
        {"too little money in a mission", kBest, kGrade1,
         [this] {
             Missions({kKillMission});
             m_pTank->m_nJunka = 200;
             m_User.m_nDearTank = kFirst; // 200 + 50 is less than 200 + 100
         }},
        {"the fallback tank not owned", kHighRow, 0, [this] { m_User.m_Generations[kFirst] = -1; }},
        {"no tank in play", kBest, 0, [this] { m_pTank->m_GameBase.nHp = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        const int junka = m_pTank->m_nJunka;
        const int dear = m_User.m_nDearTank;
        EXPECT_FALSE(Select(c.tank, c.attachment));
        EXPECT_EQ(m_pTank->GetBattleId(), m_nOldId);
        EXPECT_EQ(TankId(), kSecond);
        EXPECT_EQ(m_pTank->m_nJunka, junka);
        EXPECT_EQ(m_User.m_nDearTank, dear);
        EXPECT_TRUE(m_User.m_Messages.empty());
        EXPECT_TRUE(Actions().empty());
        // Back to the fixture's player.
        m_User.m_Generations.clear();
        m_User.m_nLevel = 1;
        m_User.m_nDearTank = 0;
        m_pMap->GetMapInfo()->m_nMainMap = 1;
        m_pTank->m_GameBase.nHp = 500;
        Missions({});
    }
}

// The old favourite's price is credited before the new tank and attachment are charged: 400 + 100
// - 200 - 250 = 50. Without the credit the choice would be refused, as 400 is less than 450.
TEST_F(SelectTankTest, DuringAMissionTheBattleMoneyPays)
{
    Missions({kKillMission});
    m_pTank->m_nJunka = 400;
    m_User.m_nDearTank = kSecond; // the favourite is worth 100 more
    // Two different numbers show that the tank's generation goes to nGeneration and the
    // attachment's to nLevel.
    m_User.m_nGeneration = 2;
    m_User.m_nAttachmentGeneration = 1;
    ASSERT_TRUE(Select(kBest, kGrade2));
    EXPECT_EQ(m_pTank->m_nJunka, 400 + 100 - 200 - 250);
    EXPECT_EQ(m_nTank, kBest);
    EXPECT_EQ(m_nAttachment, kGrade2);
    EXPECT_EQ(m_User.m_nDearTank, kBest);
    EXPECT_EQ(m_User.m_nDearAttachment, kGrade2);

    const ZVTankGameBase& game = m_pTank->m_GameBase;
    EXPECT_EQ(TankId(), kBest);
    EXPECT_EQ(AttachmentId(), kGrade2);
    EXPECT_NE(m_pTank->GetBattleId(), m_nOldId);
    // The new tank takes over the old one's cell but not its condition: its hit points start
    // afresh and its battle id is new.
    EXPECT_EQ(game.x, 6);
    EXPECT_EQ(game.y, 5);
    EXPECT_EQ(game.nHp, 800);
    EXPECT_EQ(game.nAttachmentHp, 400);
    EXPECT_EQ(game.nGeneration, 2);
    EXPECT_EQ(game.attachment.nLevel, 1);
    EXPECT_EQ(game.nWeaponDirect, bt_direction_up);
    EXPECT_TRUE(m_pTank->IsLive());

    // The old tank leaves quietly (action 1 kind 4), the new one arrives.
    const auto gone = ActionsOf(battle_tank_destroy);
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(gone[0].Int(0), m_nOldId);
    EXPECT_EQ(gone[0].Int(12), 4);
    EXPECT_EQ(ActionsOf(battle_tank_create).size(), 1u);
    EXPECT_EQ(m_User.MessagesOf(zvhostmsg::kUpdateMyData).size(), 1u);
    EXPECT_EQ(m_User.MessagesOf(zvhostmsg::kGoBaseResetCD).size(), 1u);
}

// Level 1 has a budget of 500 and level 2 one of 100. The tank is paid first, and the rest buys
// the highest grade of the chain it covers, whichever grade was asked for: 300 left gives grade 2
// at 250, since grade 3 costs 400.
TEST_F(SelectTankTest, OutsideAMissionTheLevelBudgetPays)
{
    struct Case {
        const char* what;
        int level, tank, attachment;
        int ownedGrade; // the user attachment's generation, -1 not owned
        int tankAfter, attachmentAfter;
    };
    const Case cases[] = {
        // Budget 500 - 200 = 300: grade 2 (250) is the last one it pays for.
        {"climbs the chain", 1, kBest, kGrade1, 0, kBest, kGrade2},
        {"from the first grade", 1, kBest, kGrade3, 0, kBest, kGrade2},
        {"not owned", 1, kBest, kGrade1, -1, kBest, 0},
        {"no attachment row", 1, kBest, 77, 0, kBest, 0},
        // Budget 100 - 100 = 0 pays for no grade.
        {"first grade too dear", 2, kSecond, kGrade1, 0, kSecond, 0},
        // Budget 100 - 200 < 0: tank 1 without an attachment.
        {"tank too dear", 2, kBest, kSingle, 0, kFirst, 0},
        {"a row above the player's kinds", 1, kHighRow, 0, 0, kFirst, 0},
    };
    // The player isn't placed again between cases, so a selection starts from the tank the case
    // before it left in play.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_User.m_nLevel = c.level;
        m_User.m_AttachmentGenerations[kChainUser] = c.ownedGrade;
        m_pTank->m_nJunka = 40;
        ASSERT_TRUE(Select(c.tank, c.attachment));
        EXPECT_EQ(m_nTank, c.tankAfter);
        EXPECT_EQ(m_nAttachment, c.attachmentAfter);
        EXPECT_EQ(TankId(), c.tankAfter);
        EXPECT_EQ(AttachmentId(), c.attachmentAfter);
        EXPECT_EQ(m_pTank->m_nJunka, 40) << "the money is untouched";
        EXPECT_TRUE(m_User.MessagesOf(zvhostmsg::kUpdateMyData).empty());
        Forget();
    }
}

// Without a row for the fallback tank the choice is refused before the old
// tank leaves, so the player is never left without one.
class SelectTankWithoutFallbackTest : public SelectTankTest {
protected:
    std::vector<std::string> TankTable() override
    {
        std::vector<std::string> rows = PlayerTankRows();
        rows.erase(rows.begin() + 1); // tank 1
        return rows;
    }
};

TEST_F(SelectTankWithoutFallbackTest, TheOldTankStays)
{
    // Both requests need the missing fallback, by different routes: kBest costs 200 against a
    // budget of 100, and kHighRow lies above the player's kinds whatever the budget.
    m_User.m_nLevel = 2; // budget 100 is below tank 12's price
    EXPECT_FALSE(Select(kBest, 0));
    EXPECT_FALSE(Select(kHighRow, 0));
    EXPECT_EQ(m_pTank->GetBattleId(), m_nOldId);
    EXPECT_EQ(TankId(), kSecond);
    EXPECT_TRUE(Actions().empty());
    EXPECT_EQ(m_User.m_nDearTank, 0);
}

} // namespace
} // namespace zvplayertanktest
