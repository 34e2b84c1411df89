// The base storage requests through the command processor: buying,
// deploying, flying back, AI control, merging, selling and splitting.
#include "sim/host/player_tank_test_util.h"

#include "data/UserTankDataTableManager.h"
#include "sim/host/zv_host_msg.h"

#include <functional>
#include <string>

namespace zvplayertanktest {
namespace {

// User attachment 3 is the five-row chain 111 -> ... -> 115 (100 hp a
// grade, battle cost 60).
constexpr int kFiveUser = 3;
// The ids are consecutive, which lets the helpers turn a grade into a row id and back by adding or
// subtracting.
constexpr int kFive1 = 111, kFive3 = 113, kFive5 = 115;

// Each test fills the player's storage directly with the helpers, sends one request, and then
// compares the storage, the junka and the recorded messages. Entries are looked up by battle id
// after a request, because an entry that was deployed, sold or merged away is gone from the list.
class ProcessorStorageTest : public PlayerTankTest {
protected:
    // The parent's SetUp calls this hook while it loads the tables, so the added row is in place
    // before the battle opens. The parent's rows are kept, since some tests mix both chains.
    std::vector<std::string> UserAttachmentTable() override
    {
        std::vector<std::string> rows = PlayerTankTest::UserAttachmentTable();
        rows.push_back(Row(kFiveUser, 12, {{3, "111"}, {4, "60"}, {12, "1_2_3"}}));
        return rows;
    }
    std::vector<std::string> TankAttachmentTable() override
    {
        std::vector<std::string> rows = PlayerTankTest::TankAttachmentTable();
        // Column 5 names the next grade, and the last row names itself: 114 leads to 115 and 115
        // to 115, which is how the chain ends. Column 8 gives the hit points, 100 for row 111, 300
        // for 113 and 500 for 115.
        for (int id = kFive1; id <= kFive5; ++id)
            rows.push_back(Row(id, 13, {{3, "3"}, {5, std::to_string(std::min(id + 1, kFive5))},
                                        {8, std::to_string((id - kFive1 + 1) * 100)}}));
        return rows;
    }

    // Ids and the messages about the storage, so that a refusal can be
    // seen to change nothing.
    std::vector<int> StorageIds() const
    {
        // Keeps the order of the list, so comparing two results also notices entries that changed
        // places.
        std::vector<int> ids;
        for (const ZVTankGameBase* e : m_pTank->m_StorageList)
            ids.push_back(e->nBattleId);
        return ids;
    }
    ZVTankGameBase* Newest() const
    {
        // Returns the end of the list, which is the newest entry because new ones are appended;
        // null when the storage is empty.
        ZVTankGameBase* last = nullptr;
        for (ZVTankGameBase* e : m_pTank->m_StorageList)
            last = e;
        return last;
    }
    // Works for the five-row chain alone: row 113 gives 113 - 111 + 1 = 3, while row 101 of the
    // other chain would give -9. An entry without an attachment gives 0.
    static int Grade(const ZVTankGameBase& e) { return e.attachment.pRow ? e.attachment.pRow->m_nId - kFive1 + 1 : 0; }
    ZVTankGameBase* Five(int grade)
    {
        ZVTankGameBase e = Entry(0, kFive1 + grade - 1);
        // Set to 2, not the 1 a purchase gives, so that a test can see the level carried over to a
        // split-off part.
        e.attachment.nLevel = 2;
        return Store(e);
    }
    // Experience 40 and a single hit point are there to be changed: a successful merge sets them
    // to 0 and to full, and a failed one across a level gap leaves them as they are.
    ZVTankGameBase* Tank(int tankId, int level, int rank, int attachmentId = 0)
    {
        ZVTankGameBase e = Entry(tankId, attachmentId);
        e.nLevel = int16_t(level);
        e.nGeneration = int16_t(rank);
        e.nExp = 40;
        e.nHp = 1;
        return Store(e);
    }

};

TEST_F(ProcessorStorageTest, ATankIsBoughtAtTheSidesLevel)
{
    m_User.m_TankPrices[kSecond] = 100;
    m_pTank->SetJunka(150);
    // The tank's level is taken from this value at purchase, hence the 2 expected below.
    m_Feild.GetTeamInfo(1)->nTeamLevel = 2;
    Forget();
    // The second value is the grade of an attachment and stays 0 for a tank.
    Request(9, {kSecond, 0});
    ZVTankGameBase* bought = Newest();
    ASSERT_NE(bought, nullptr);
    EXPECT_EQ(bought->pTankData->m_nId, kSecond);
    EXPECT_EQ(bought->nLevel, 2);
    EXPECT_EQ(bought->nHp, bought->GetBaseHp());
    EXPECT_EQ(bought->nWeaponDirect, bt_direction_up);
    // 150 - 100 = 50.
    EXPECT_EQ(m_pTank->GetJunka(), 50);
    EXPECT_EQ(FirstInts(zvhostmsg::kStoreTank), (std::vector<int> {bought->nBattleId}));
    EXPECT_EQ(m_pTank->m_Stats.nBestTankId, kSecond);

    // Attribute 47 is the chance of a first level; the side's level comes on top.
    m_User.m_TankAttr[kFirst - 1].attr[47] = 101;
    Request(9, {kFirst, 0});
    // The side's level 2 plus the one level the attribute gives.
    EXPECT_EQ(Newest()->nLevel, 3);
}

TEST_F(ProcessorStorageTest, APurchaseIsRefusedWithoutChangingAnything)
{
    m_User.m_TankPrices[kSecond] = 100;
    // -1 marks a tank the player does not own. Id 45 gets 0 instead, so it passes as owned and is
    // stopped by its missing table row.
    m_User.m_Generations[kWeak] = -1;
    m_User.m_Generations[45] = 0;
    // One less than the price of 100 set above.
    m_pTank->SetJunka(99);
    struct Case {
        const char* what;
        std::function<void()> request;
    };
    // Filling the base comes last because it changes the storage for good. Attachment ids are sent
    // as the user attachment id times 1000, so 3000 with grade 0 names a real attachment with an
    // unusable grade, and 44000 one that has no row.
    const Case cases[] = {
        {"tank 0", [&] { Request(9, {0, 0}); }},
        {"a negative id", [&] { Request(9, {-3, 0}); }},
        {"not the player's tank", [&] { Request(9, {kWeak, 0}); }},
        {"too little money", [&] { Request(9, {kSecond, 0}); }},
        {"no tank row", [&] { Request(9, {45, 0}); }},
        {"a short body", [&] { Request(9, {kFirst}); }},
        {"grade 0 of an attachment", [&] { Request(9, {kFiveUser * 1000, 0}); }},
        {"an attachment without a row", [&] { Request(9, {44 * 1000, 1}); }},
        {"a full base", [&] { Request(9, {kFirst, 0}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (std::string(c.what) == "a full base")
            while (!m_pTank->IsStorageFull())
                Store(Entry(kFirst));
        // Taken after the base has been filled, so the entries added for that case do not look
        // like a change made by the request.
        const std::vector<int> before = StorageIds();
        Forget();
        c.request();
        EXPECT_EQ(StorageIds(), before);
        EXPECT_EQ(m_pTank->GetJunka(), 99);
        EXPECT_TRUE(m_User.m_Messages.empty());
    }
}

TEST_F(ProcessorStorageTest, AnAttachmentIsBoughtAtItsGrade)
{
    m_User.m_AttachmentPrices[kFive3] = 40;
    m_User.m_AttachmentGenerations[kFiveUser] = 1;
    m_pTank->SetJunka(100);
    // 3007 divided by 1000 is 3, the user attachment; the remainder 7 has no effect, and the grade
    // comes from the second value. The price is looked up by the grade's row, 113, but ownership
    // by the user attachment.
    Request(9, {kFiveUser * 1000 + 7, 3});
    ZVTankGameBase* bought = Newest();
    ASSERT_NE(bought, nullptr);
    EXPECT_EQ(bought->pTankData, nullptr);
    EXPECT_EQ(Grade(*bought), 3);
    EXPECT_EQ(bought->attachment.nLevel, 1);
    EXPECT_EQ(bought->nAttachmentHp, bought->GetBaseAttchmentMaxHp());
    EXPECT_EQ(m_pTank->GetJunka(), 60);
    EXPECT_EQ(m_pTank->m_Stats.nBestTankId, 0) << "only tanks count for the best tank";
    Request(9, {kFiveUser * 1000, 9});
    // Asking for grade 9 follows the chain from 111 and stops at 115, whose next row is itself.
    EXPECT_EQ(Grade(*Newest()), 5) << "a grade past the chain is its last";
}

// A stored tank goes onto the field at a building or dropped on a cell;
// base upgrades of the building give it their buffs.
TEST_F(ProcessorStorageTest, AStoredTankIsDeployed)
{
    ZVBtObjectShp* base = Building(kMissionDoor, 1, 6, 6);
    base->SetBaseUpgrade(bt_BaseUpgradeInfo(11), true);
    base->SetBaseUpgrade(bt_BaseUpgradeInfo(18), true);
    // The id is kept rather than the pointer, because deploying takes the entry out of the
    // storage.
    const int id = Store(Entry(kSecond))->nBattleId;
    Forget();
    Request(14, {id, base->m_nClientObjId});
    ASSERT_TRUE(m_pTank->IsLive());
    // The tank on the field keeps the battle id of its storage entry, so the client can match the
    // two.
    EXPECT_EQ(m_pTank->GetBattleId(), id);
    EXPECT_EQ((std::vector<int> {m_pTank->m_GameBase.x, m_pTank->m_GameBase.y}), (std::vector<int> {6, 6}));
    EXPECT_EQ(m_pTank->GetStorageObjCount(), 0);
    EXPECT_EQ(FirstInts(zvhostmsg::kRemoveStoreTank), (std::vector<int> {id}));
    EXPECT_EQ(m_User.MessagesOf(zvhostmsg::kGoBaseResetCD).size(), 1u);
    EXPECT_TRUE(m_pTank->m_GameBase.isHaveBuff(tank_buff_2));
    EXPECT_TRUE(m_pTank->m_GameBase.isHaveBuff(tank_buff_0));
    // The two upgrades lead to buffs 2 and 0; buff 3 is checked to make sure nothing beyond them
    // is handed out.
    EXPECT_FALSE(m_pTank->m_GameBase.isHaveBuff(tank_buff_3));
    EXPECT_EQ(ActionsOf(battle_tank_buff).size(), 1u);
    EXPECT_EQ(ActionsOf(battle_tank_speed).size(), 1u);

    // At a door's arrival point there is no return cooldown; a drop takes
    // the cell it names.
    struct Case {
        int building;
        int x, y;
        bool cooldown;
    };
    // Belongs to side 0, yet the player may deploy here, while a base door of another side is
    // refused in the next test.
    ZVBtObjectShp* arrival = Building(kMapDoor, 0, 9, 3);
    for (const Case& c : {Case {arrival->m_nClientObjId, 9, 3, false}, Case {-1, 12, 13, true}}) {
        // The player has one tank on the field at a time, so the previous one must be taken off
        // before the next request can succeed.
        m_pTank->ClearFromMap();
        m_pTank->ClearTank();
        const int next = Store(Entry(kFirst))->nBattleId;
        Forget();
        // Building id -1 announces a drop, and the cell follows as two further values.
        if (c.building == -1)
            Request(14, {next, -1, c.x, c.y});
        else
            Request(14, {next, c.building});
        ASSERT_TRUE(m_pTank->IsLive());
        EXPECT_EQ((std::vector<int> {m_pTank->m_GameBase.x, m_pTank->m_GameBase.y}), (std::vector<int> {c.x, c.y}));
        EXPECT_EQ(m_User.MessagesOf(zvhostmsg::kGoBaseResetCD).size(), c.cooldown ? 1u : 0u);
    }
}

TEST_F(ProcessorStorageTest, ADeploymentIsRefusedWhereTheRulesSaySo)
{
    ZVBtObjectShp* enemyBase = Building(kMissionDoor, 2, 6, 6);
    ZVBtObjectShp* own = Building(kMissionDoor, 1, 2, 2);
    const int id = Store(Entry(kSecond))->nBattleId;
    // Stored without a tank row, so there is nothing that could drive onto the field, even at the
    // player's own door.
    const int bare = Store(Entry(0, kGrade1))->nBattleId;
    struct Case {
        const char* what;
        std::vector<int32_t> body;
    };
    // The map has 16 x 16 cells, so x runs from 0 to 15 and 16 is the first value outside. The
    // cases with a bad entry use the player's own door, so the building is not what stops them.
    const Case cases[] = {
        {"another side's base door", {id, enemyBase->m_nClientObjId}},
        {"an unknown building", {id, 9999}},
        {"an unknown entry", {4242, own->m_nClientObjId}},
        {"a bare attachment", {bare, own->m_nClientObjId}},
        {"a drop off the map", {id, -1, 16, 3}},
        {"a drop without its cell", {id, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Forget();
        Request(14, c.body);
        EXPECT_FALSE(m_pTank->IsLive());
        // Both entries must survive each refusal; one taken out before a check failed would be
        // lost to the player.
        EXPECT_EQ(m_pTank->GetStorageObjCount(), 2);
        EXPECT_TRUE(m_User.m_Messages.empty());
    }
    // With a tank in play, the request that follows is refused although its entry and its door are
    // both valid.
    Put(kFirst);
    Request(14, {id, own->m_nClientObjId});
    EXPECT_EQ(m_pTank->GetStorageObjCount(), 2) << "not while a tank is on the field";
}

// Flying back stores the tank where the side has a spawn transporter (or
// the client left a spawn point); else at the side's spawn map.
TEST_F(ProcessorStorageTest, FlyingBackStoresTheTank)
{
    struct Case {
        const char* what;
        int spawnPoint;
        std::function<void()> setUp;
        bool stored;
        bool moves;
    };
    // Filled in by the last case's setUp, which captures it by reference, so it has to be declared
    // ahead of the table and is null until then.
    ZVBattleMap* spawn = nullptr;
    const Case cases[] = {
        {"nowhere to go", 0, [] {}, false, false},
        {"a spawn point left by the client", 1, [] {}, true, false},
        {"a transporter here", 0, [&] { Building(kMissionDoor, 1, 12, 12); }, true, false},
        {"a transporter on another map", 0,
         [&] {
             spawn = OtherMap(kSideMap);
             BuildingOn(spawn, kMissionDoor, 1, 2, 2);
         },
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the player back on the first map with a known state before every case.
        m_pTank->Init(m_pMap, 1);
        Put(kFirst);
        c.setUp();
        // Read before the request, because storing the tank clears the one on the field.
        const int id = m_pTank->GetBattleId();
        Forget();
        Request(16, {c.spawnPoint});
        EXPECT_EQ(m_pTank->IsLive(), !c.stored);
        EXPECT_EQ(m_pTank->GetStorageTank(id) != nullptr, c.stored);
        // The player changes maps only if the transporter stands elsewhere; with one on the
        // current map the tank is stored and the map stays.
        EXPECT_EQ(m_pTank->m_pBattleMap, c.moves ? spawn : m_pMap);
        EXPECT_EQ(m_User.MessagesOf(zvhostmsg::kSelectBattleMap).size(), c.moves ? 1u : 0u);
        if (c.stored) {
            EXPECT_EQ(FirstInts(zvhostmsg::kStoreTank), (std::vector<int> {id}));
        }
        // Clearing the row pointer keeps the object in the list but stops it from being a
        // transporter, so one case cannot provide the way back for the next.
        for (ZVBtObjectShp* b : m_pMap->GetBuildings())
            b->m_pBuilding = nullptr;
        m_pTank->ClearFromMap();
        m_pTank->ClearTank();
        m_pTank->m_StorageList.clear_objs();
    }
    // A spawn-point flag other than 0 and 1, or a full base, leaves the
    // tank on the field.
    Put(kFirst);
    // With this transporter, flag 0 would store the tank, as in the third case above. The refusals
    // below therefore come from the flag 2 and then from the full base.
    Building(kMissionDoor, 1, 12, 12);
    Request(16, {2});
    EXPECT_TRUE(m_pTank->IsLive());
    while (!m_pTank->IsStorageFull())
        Store(Entry(kSecond));
    Request(16, {0});
    EXPECT_TRUE(m_pTank->IsLive());
}

// A stored tank handed to the AI: an AI tank of the player's side at the
// building, in mode 5, named after the player (action 12).
TEST_F(ProcessorStorageTest, AStoredTankIsHandedToTheAI)
{
    m_pTank->SetName("Ace");
    ZVBtObjectShp* base = Building(kMissionDoor, 1, 6, 6);
    const int id = Store(Entry(kSecond))->nBattleId;
    Forget();
    // No building has id 0, so the request changes nothing and the same entry can be used for the
    // valid request below.
    Request(17, {id, 0});
    EXPECT_EQ(m_pTank->GetStorageObjCount(), 1) << "building id 0";
    Request(17, {id, base->m_nClientObjId});
    EXPECT_EQ(m_pTank->GetStorageObjCount(), 0);
    EXPECT_EQ(FirstInts(zvhostmsg::kRemoveStoreTank), (std::vector<int> {id}));
    // Found under the entry's old battle id, which the AI tank takes over.
    ZVAITankShp* ai = m_pMap->FindTankById(id);
    ASSERT_NE(ai, nullptr);
    EXPECT_EQ(ai->GetTeamId(), 1);
    EXPECT_EQ(ai->GetAIMode(), ZVAITankShp::AI_Mode_PathUntilTarget);
    EXPECT_EQ((std::vector<int> {ai->m_GameBase.x, ai->m_GameBase.y}), (std::vector<int> {6, 6}));
    const std::vector<ZVActionEntry> adapted = ActionsOf(battle_adapter_tank);
    ASSERT_EQ(adapted.size(), 1u);
    EXPECT_EQ(adapted[0].Int(0), id);
    EXPECT_EQ(adapted[0].Int(4), 1);
    // The action holds the tank's id at byte 0, the value 1 at byte 4 and the player's name from
    // byte 8. The comparison reads up to a terminating zero, so the name has to be stored with
    // one.
    EXPECT_STREQ(reinterpret_cast<const char*>(adapted[0].data + 8), "Ace");
}

// Merging two tanks: the higher one gains a level (a rank past level 7);
// at the top a merge is refused with message 34 {175} and the lower one
// is used up all the same.
TEST_F(ProcessorStorageTest, MergingTanksRaisesTheHigherOne)
{
    // Counts tanks that reach level 3. Of the cases below just the first ends at that level, so
    // the final value is 1.
    Missions({kLevelMission});
    struct Case {
        int levelA, rankA, levelB, rankB;
        int level, rank;
        bool refused;
    };
    // Two tanks of level 2 give level 3. At level 7 the level starts again at 0 and the rank goes
    // up by one, so 7/0 becomes 0/1. Level 7 with rank 2 has nowhere to go and stays.
    const Case cases[] = {
        {2, 0, 2, 0, 3, 0, false},
        {7, 0, 7, 0, 0, 1, false},
        {7, 2, 7, 2, 7, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelA * 10 + c.rankA);
        m_pTank->m_StorageList.clear_objs();
        ZVTankGameBase* a = Tank(kFirst, c.levelA, c.rankA);
        ZVTankGameBase* b = Tank(kSecond, c.levelB, c.rankB);
        // Copied before the request, since the entry behind b no longer exists afterwards.
        const int aId = a->nBattleId, bId = b->nBattleId;
        Forget();
        Request(20, {aId, bId});
        // With equal levels the entry named first is the one that stays.
        ASSERT_EQ(StorageIds(), (std::vector<int> {aId}));
        EXPECT_EQ(a->nLevel, c.level);
        EXPECT_EQ(a->nGeneration, c.rank);
        // Experience and hit points are reset in the refused case as well, in contrast to a merge
        // that fails over a level gap.
        EXPECT_EQ(a->nExp, 0);
        EXPECT_EQ(a->nHp, a->GetBaseHp());
        EXPECT_EQ(FirstInts(zvhostmsg::kRet), c.refused ? std::vector<int> {175} : std::vector<int> {});
        EXPECT_EQ(FirstInts(zvhostmsg::kStoreTank), (std::vector<int> {aId}));
        EXPECT_EQ(FirstInts(zvhostmsg::kRemoveStoreTank), (std::vector<int> {bId}));
    }
    EXPECT_EQ(m_pTank->m_Missions[0].nValue, 1) << "a tank reaching level 3";
}

// Tanks levels apart: the merge fails when the gap beats a roll of 0 up to
// the higher level and then a coin (above 50 of 1..100); the lower tank is
// used up, the higher one keeps its state and message 34 {175} says so.
TEST_F(ProcessorStorageTest, AMergeAcrossALevelGapCanFail)
{
    struct Case {
        const char* what;
        int low, high;
        int failuresAtLeast, failuresAtMost; // of 200 seeded merges
    };
    // For levels 0 and 7 the gap of 7 beats the rolls 0 to 6, seven of eight, and the coin halves
    // that: 7/16, or about 88 of 200. For 6 and 7 the gap of 1 beats only a roll of 0: 1/8 times
    // 1/2 is 1/16, about 13 of 200. A gap of 0 beats no roll. The limits are wide because the
    // sequence behind a seed depends on the C library.
    const Case cases[] = {
        {"level 0 with level 7 fails about 7 in 16", 0, 7, 60, 120},
        {"level 6 with level 7 fails about 1 in 16", 6, 7, 3, 30},
        {"the same level never fails", 5, 5, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int failures = 0;
        for (unsigned seed = 1; seed <= 200; ++seed) {
            // A fixed seed per round makes a run repeatable on the same platform, and a failure
            // names the seed that caused it.
            std::srand(seed);
            m_pTank->m_StorageList.clear_objs();
            ZVTankGameBase* low = Tank(kFirst, c.low, 0);
            ZVTankGameBase* high = Tank(kSecond, c.high, 0);
            const int lowId = low->nBattleId, highId = high->nBattleId;
            Forget();
            Request(20, {highId, lowId});
            ASSERT_EQ(StorageIds(), (std::vector<int> {highId})) << seed;
            // The lower tank is used up whether the merge works or not, so this is checked before
            // the outcome is known.
            EXPECT_EQ(FirstInts(12), (std::vector<int> {lowId})) << seed;
            if (FirstInts(34) == std::vector<int> {175}) {
                ++failures;
                EXPECT_EQ(high->nLevel, c.high) << seed;
                // A failed merge leaves the values Tank() set, 40 experience and 1 hit point, and
                // sends no storage update for the higher tank.
                EXPECT_EQ(high->nExp, 40) << seed;
                EXPECT_EQ(high->nHp, 1) << seed;
                EXPECT_TRUE(FirstInts(10).empty()) << seed;
            } else {
                EXPECT_TRUE(FirstInts(34).empty()) << seed;
                // Works back from the new level to the old one: 6 came from 5, while 0 came from
                // 7, because a rise past level 7 starts again at 0 with a higher rank.
                EXPECT_EQ(high->nLevel == 0 ? 7 : high->nLevel - 1, c.high) << seed;
                EXPECT_EQ(high->nExp, 0) << seed;
                EXPECT_EQ(FirstInts(10), (std::vector<int> {highId})) << seed;
            }
        }
        EXPECT_GE(failures, c.failuresAtLeast);
        EXPECT_LE(failures, c.failuresAtMost);
    }
}

// Merging takes the tanks' attachments off first, into entries of their own.
TEST_F(ProcessorStorageTest, MergingTanksKeepsTheirAttachments)
{
    ZVTankGameBase* a = Tank(kFirst, 1, 0, kGrade1);
    ZVTankGameBase* b = Tank(kSecond, 1, 0, kGrade2);
    // 7 and 9 match no table row, so the expected values show whether an attachment kept its own
    // points or was given those of its row.
    a->nAttachmentHp = 7;
    b->nAttachmentHp = 9;
    const int aId = a->nBattleId;
    Request(20, {aId, b->nBattleId});
    // The merged tank and one entry for each of the two attachments.
    ASSERT_EQ(m_pTank->GetStorageObjCount(), 3);
    std::vector<std::vector<int>> bare;
    for (const ZVTankGameBase* e : m_pTank->m_StorageList)
        if (!e->pTankData)
            bare.push_back({e->attachment.pRow->m_nId, e->nAttachmentHp});
    EXPECT_EQ(bare, (std::vector<std::vector<int>> {{kGrade1, 7}, {kGrade2, 400}}))
        << "the second one starts at its row's hit points";
    EXPECT_TRUE(m_pTank->GetStorageTank(aId)->attachment.IsFree());
}

TEST_F(ProcessorStorageTest, MergingATankWithAnAttachmentMountsIt)
{
    ZVTankGameBase* tank = Tank(kFirst, 1, 0, kGrade1);
    ZVTankGameBase* bare = Five(2);
    const int bareId = bare->nBattleId;
    Forget();
    // The attachment is named first and the tank second, yet the tank is the entry that stays: for
    // this pair the kinds decide, not the order.
    Request(20, {bareId, tank->nBattleId});
    EXPECT_EQ(Grade(*tank), 2);
    EXPECT_EQ(m_pTank->GetStorageTank(bareId), nullptr);
    ZVTankGameBase* old = Newest();
    ASSERT_FALSE(old->pTankData);
    EXPECT_EQ(old->attachment.pRow->m_nId, kGrade1) << "the old attachment is kept";
    // The changed tank is reported first, then the new entry that holds its former attachment.
    EXPECT_EQ(FirstInts(zvhostmsg::kStoreTank), (std::vector<int> {tank->nBattleId, old->nBattleId}));
    EXPECT_EQ(FirstInts(zvhostmsg::kRemoveStoreTank), (std::vector<int> {bareId}));
}

// Two attachments of one chain add up their grades; what is left over the
// chain's last grade stays in the second one.
TEST_F(ProcessorStorageTest, MergingAttachmentsAddsTheirGrades)
{
    struct Case {
        int a, b;
        int afterA, afterB; // 0: the second is used up
        bool refused;
    };
    // 3 + 4 = 7 fills the first to 5 and leaves 2 in the second. 2 + 1 = 3 fits, so the second is
    // used up. If either one is already at grade 5 the merge is refused, whichever is named first.
    const Case cases[] = {
        {3, 4, 5, 2, false}, {2, 1, 3, 0, false}, {5, 1, 5, 1, true}, {1, 5, 1, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a * 10 + c.b);
        m_pTank->m_StorageList.clear_objs();
        ZVTankGameBase* a = Five(c.a);
        ZVTankGameBase* b = Five(c.b);
        const int bId = b->nBattleId;
        Forget();
        Request(20, {a->nBattleId, bId});
        EXPECT_EQ(Grade(*a), c.afterA);
        if (c.afterB == 0) {
            EXPECT_EQ(m_pTank->GetStorageTank(bId), nullptr);
            EXPECT_EQ(FirstInts(zvhostmsg::kRemoveStoreTank), (std::vector<int> {bId}));
        } else {
            // Reading through b is allowed here because the entry still exists; in the other
            // branch it has been removed.
            EXPECT_EQ(Grade(*b), c.afterB);
        }
        EXPECT_EQ(m_User.m_Messages.empty(), c.refused);
    }
    m_pTank->m_StorageList.clear_objs();
    ZVTankGameBase* five = Five(2);
    ZVTankGameBase* other = Store(Entry(0, kGrade1));
    Forget();
    Request(20, {five->nBattleId, other->nBattleId});
    // Merging an entry with itself has to be refused, or it would be both the one that grows and
    // the one that is used up.
    Request(20, {five->nBattleId, five->nBattleId});
    EXPECT_TRUE(m_User.m_Messages.empty()) << "different chains; one entry with itself";
}

TEST_F(ProcessorStorageTest, SellingPaysHalfOfBothPricesAtOnce)
{
    // An odd price shows the rounding: half of 101 is 50, and half of the attachment's 60 is 30,
    // so 5 junka become 85.
    UserTankDataTableManager::GetInstance()->GetDataById(kFirst)->m_nBattleCost = 101;
    const int id = Tank(kFirst, 0, 0, kFive1)->nBattleId;
    m_pTank->SetJunka(5);
    Forget();
    Request(21, {id});
    EXPECT_EQ(m_pTank->GetStorageObjCount(), 0);
    EXPECT_EQ(m_pTank->GetJunka(), 5 + 50 + 30);
    EXPECT_EQ(m_User.MessagesOf(zvhostmsg::kUpdateMyData).size(), 1u);
    // The id no longer leads to an entry, so a repeated request pays nothing.
    Request(21, {id});
    EXPECT_EQ(m_pTank->GetJunka(), 85) << "sold once";
}

// Splitting takes a tank's attachment off, or an attachment of grade p
// into grades p - 1 and 1; grade 1 cannot be split.
TEST_F(ProcessorStorageTest, SplittingTakesAttachmentsApart)
{
    ZVTankGameBase* three = Five(3);
    // Above grade 2's maximum of 200 but below grade 3's 300, so the points have to come down when
    // the grade does.
    three->nAttachmentHp = 280;
    const int threeId = three->nBattleId;
    Forget();
    Request(22, {threeId});
    EXPECT_EQ(Grade(*three), 2);
    EXPECT_EQ(three->nAttachmentHp, three->GetBaseAttchmentMaxHp()) << "capped at grade 2's maximum";
    ZVTankGameBase* split = Newest();
    EXPECT_EQ(Grade(*split), 1);
    EXPECT_EQ(split->nAttachmentHp, split->GetBaseAttchmentMaxHp());
    // The split-off part takes over the level 2 that Five() gave the original.
    EXPECT_EQ(split->attachment.nLevel, 2);
    EXPECT_EQ(FirstInts(zvhostmsg::kStoreTank), (std::vector<int> {threeId, split->nBattleId}));

    Forget();
    Request(22, {split->nBattleId});
    EXPECT_TRUE(m_User.m_Messages.empty()) << "grade 1";
    ZVTankGameBase* plain = Tank(kFirst, 0, 0);
    Request(22, {plain->nBattleId});
    EXPECT_TRUE(m_User.m_Messages.empty()) << "a tank without an attachment";

    ZVTankGameBase* armed = Tank(kSecond, 0, 0, kGrade2);
    Request(22, {armed->nBattleId});
    EXPECT_TRUE(armed->attachment.IsFree());
    // A tank's attachment comes off whole, still at grade 2; taking it apart into lower grades
    // would need another request on the new entry.
    EXPECT_EQ(Newest()->attachment.pRow->m_nId, kGrade2);
}

} // namespace
} // namespace zvplayertanktest
