// What the player's tank does with the items and doors it touches.
#include "sim/host/player_tank_test_util.h"

#include "data/UserTankDataTableManager.h"
#include "sim/host/zv_host_msg.h"

namespace zvplayertanktest {
namespace {

constexpr int16_t kMsgCollectItem = 27;
constexpr int16_t kMsgSave = 30;

// Builds the touched objects and hands them straight to ItemTouch or NextDoorTouch, so no test has
// to drive the tank onto them. What happened is then read from the player's state, the recorded
// messages and the action batch.
class UserTankDoorsTest : public PlayerTankTest {
protected:
    // The item carries its tank in data1 to data4. The generation comes before the attachment
    // level, in the fields as in the arguments, and both are plain ints that are easy to swap.
    ZVBtObjectShp* CapturedTank(int tankId, int attachmentId = 0, int generation = 0, int attachmentLevel = 0)
    {
        ZVBtObjectShp* item = Item(kCapturedTankKind);
        item->data1 = tankId;
        item->data2 = attachmentId;
        item->data3 = generation;
        item->data4 = attachmentLevel;
        return item;
    }
    // The door is built on the cell where the player's tank stands now, so Put has to come before
    // it.
    ZVBtObjectShp* Door(int doorId, int team = 0)
    {
        const ZVTankGameBase& g = m_pTank->m_GameBase;
        return Building(doorId, team, g.x, g.y);
    }
    // Reads the kind from offset 12 of the destroy action. It gives -1 unless there is exactly one
    // such action, so a tank destroyed twice fails the comparison as well.
    int DestroyKind()
    {
        const std::vector<ZVActionEntry> destroys = ActionsOf(battle_tank_destroy);
        return destroys.size() == 1 ? destroys[0].Int(12) : -1;
    }
    // Reads the whole body as consecutive ints, so it suits only messages that hold nothing else.
    std::vector<int> Ints(const RecordingUser::Message& m) const
    {
        std::vector<int> out;
        BodyReader r(m.body);
        while (!r.AtEnd())
            out.push_back(r.Int());
        return out;
    }

    static constexpr int kCapturedTankKind = 200;
};

// A captured tank needs a base that holds at most 26 objects; it goes in
// at the side's level with the item's generation and attachment.
TEST_F(UserTankDoorsTest, ACapturedTankGoesIntoABaseWithRoom)
{
    // Differs from the other numbers on the item, so the level found below can only be the side's.
    m_Feild.GetTeamInfo(1)->nTeamLevel = 3;
    // The two sides of the limit: at 26 the tank still goes in and makes 27, at 27 the touch
    // returns false and the count stays.
    for (const int held : {26, 27}) {
        SCOPED_TRACE(held);
        m_pTank->m_StorageList.clear_objs();
        for (int i = 0; i < held; ++i)
            Store(Entry(kFirst));
        Forget();
        const bool taken = m_pTank->ItemTouch(CapturedTank(kSecond, kGrade2, 1, 2));
        if (held == 27) {
            EXPECT_FALSE(taken) << "the item stays on the map";
            EXPECT_EQ(m_pTank->GetStorageObjCount(), 27);
            EXPECT_TRUE(m_User.MessagesOf(zvhostmsg::kStoreTank).empty());
            continue;
        }
        EXPECT_TRUE(taken);
        ASSERT_EQ(m_pTank->GetStorageObjCount(), 27);
        // A new entry is appended, so the loop leaves the pointer on the captured tank.
        ZVTankGameBase* last = nullptr;
        for (ZVTankGameBase* entry : m_pTank->m_StorageList)
            last = entry;
        ASSERT_EQ(last->pTankData->m_nId, kSecond);
        EXPECT_EQ(last->nLevel, 3) << "the side's level";
        EXPECT_EQ(last->nGeneration, 1);
        EXPECT_EQ(last->nWeaponDirect, bt_direction_up);
        EXPECT_EQ(last->attachment.pRow->m_nId, kGrade2);
        EXPECT_EQ(last->attachment.nLevel, 2);
        EXPECT_EQ(last->nHp, last->GetBaseHp());
        EXPECT_EQ(FirstInts(zvhostmsg::kStoreTank), (std::vector<int> {last->nBattleId}));
    }
    m_User.m_nTeam = 0;
    // Emptied first, so that the refusal comes from the missing side and not from a full base.
    m_pTank->m_StorageList.clear_objs();
    EXPECT_FALSE(m_pTank->ItemTouch(CapturedTank(kSecond))) << "a player without a side takes nothing";
    EXPECT_EQ(m_pTank->GetStorageObjCount(), 0);
}

// The best tank is the dearest: a captured tank replaces it when its price
// is at least the best's; a tank without a price replaces only a best tank
// without one.
TEST_F(UserTankDoorsTest, ACapturedTankBecomesTheBestTankByPrice)
{
    // Prices belong to the table rows and not to single tanks, so they are set here once for all
    // cases.
    UserTankDataTableManager* users = UserTankDataTableManager::GetInstance();
    users->GetDataById(kFirst)->m_nBattleCost = 100;
    users->GetDataById(kSecond)->m_nBattleCost = 50;
    users->GetDataById(kBest)->m_nBattleCost = 100;
    struct Case {
        int best;
        int captured;
        int after;
    };
    // Without a best tank even the price 50 wins. Against 100, a price of 50 loses and an equal
    // 100 replaces. kFollowerTank has no price: it loses to 100 but replaces kHighRow, which has
    // none either.
    const Case cases[] = {
        {0, kSecond, kSecond},            {kFirst, kSecond, kFirst},       {kFirst, kBest, kBest},
        {kFirst, kFollowerTank, kFirst}, {kHighRow, kFollowerTank, kFollowerTank},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.captured);
        // Five tanks would still fit, but each case starts from an empty base so that only the
        // price decides.
        m_pTank->m_StorageList.clear_objs();
        m_pTank->m_Stats.nBestTankId = c.best;
        EXPECT_TRUE(m_pTank->ItemTouch(CapturedTank(c.captured)));
        EXPECT_EQ(m_pTank->m_Stats.nBestTankId, c.after);
    }
}

TEST_F(UserTankDoorsTest, MoneyItemsPayWithTheTanksBonus)
{
    Missions({kJunkaMission});
    // The user's attributes are indexed by tank id minus 1. Attribute 30 is a percentage: 200 + 25
    // % = 250.
    m_User.m_TankAttr[kFirst - 1].attr[30] = 25;
    Put(kFirst);
    ZVBtObjectShp* money = Item(203);
    // The amount comes from the item's building row, not from the data fields of the item on the
    // map.
    money->m_pBuilding->m_nData12 = 200;
    Forget();
    EXPECT_TRUE(m_pTank->ItemTouch(money));
    EXPECT_EQ(m_pTank->GetJunka(), 250);
    ASSERT_EQ(m_User.MessagesOf(zvhostmsg::kUpdateMyData).size(), 1u);
    // The mission counts the money with the bonus, not the 200 of the item.
    EXPECT_EQ(m_pTank->m_Missions[0].nValue, 250);
}

TEST_F(UserTankDoorsTest, ADiscoveryCountsAlsoWhenTheListIsFull)
{
    Missions({kDiscoverMission});
    // The ids 301 to 306 are kept as 1 to 6. They come round again after six items, and a repeated
    // discovery takes a slot of its own instead of being merged.
    for (int i = 0; i < ZVUserTankShp::kDiscoverySlots; ++i) {
        EXPECT_TRUE(m_pTank->ItemTouch(Item(301 + i % 6)));
        EXPECT_EQ(m_pTank->m_nDescovers[i], 1 + i % 6);
    }
    Forget();
    // The touch still returns true, so the item is used up although no slot is left; both counters
    // move on from 12 to 13.
    EXPECT_TRUE(m_pTank->ItemTouch(Item(304)));
    EXPECT_TRUE(m_User.MessagesOf(kMsgCollectItem).empty()) << "the thirteenth is not kept";
    EXPECT_EQ(m_pTank->m_Missions[0].nValue, 13);
    EXPECT_EQ(m_pTank->m_Stats.nCounters[ZVUserBattleStats::kDiscoveries], 13);
}

// The own base door (54 of the player's side) takes the tank into the base.
TEST_F(UserTankDoorsTest, TheOwnBaseDoorTakesTheTankIntoTheBase)
{
    Put(kFirst);
    // Taken before the touch, because the stored entry is looked up by the id the tank had on the
    // field.
    const int id = m_pTank->GetBattleId();
    ZVBtObjectShp* enemyDoor = Door(kMissionDoor, 2);
    ClearBatch();
    // True does not mean that the tank went in. A foreign door and a full base return it too, so
    // the tests look at IsLive and the storage instead.
    EXPECT_TRUE(m_pTank->NextDoorTouch(enemyDoor));
    EXPECT_TRUE(m_pTank->IsLive()) << "another side's door";

    // Filled to the storage limit itself, so the own tank cannot be added.
    for (int i = 0; i < ZVUserTankShp::kMaxStorage; ++i)
        Store(Entry(kSecond));
    EXPECT_TRUE(m_pTank->NextDoorTouch(Door(kMissionDoor, 1)));
    EXPECT_TRUE(m_pTank->IsLive()) << "a full base leaves the tank on the field";
    // Covers both refused touches, since the batch was last cleared before the enemy door was
    // tried.
    EXPECT_TRUE(Actions().empty());

    m_pTank->m_StorageList.clear_objs();
    Forget();
    EXPECT_TRUE(m_pTank->NextDoorTouch(Door(kMissionDoor, 1)));
    EXPECT_FALSE(m_pTank->IsLive());
    // Only the tank has left the field; the player stays on the same map and can send out another.
    EXPECT_EQ(m_pTank->m_pBattleMap, m_pMap);
    ASSERT_NE(m_pTank->GetStorageTank(id), nullptr) << "stored under its battle id";
    EXPECT_EQ(FirstInts(zvhostmsg::kStoreTank), (std::vector<int> {id}));
    EXPECT_EQ(DestroyKind(), bt_tank_destroy_removed);
    EXPECT_EQ(LayerCount(ctt_tank), 0);
}

// A stage door sends everybody home, frees the battle's maps and opens the
// next stage's map.
TEST_F(UserTankDoorsTest, AStageDoorOpensTheNextStage)
{
    StoreOpenMap(kSideMap);
    Missions({kKillMission});
    Put(kFirst);
    ZVBtObjectShp* door = Door(kStageDoor);
    // A stage door names the next map in data1, a map door in data2. The mission in m_nMissionDone
    // is the one that ends as done.
    door->data1 = kSideMap;
    door->m_nMissionDone = kKillMission;
    Forget();
    EXPECT_TRUE(m_pTank->NextDoorTouch(door));
    EXPECT_TRUE(m_pMap->IsFree());
    ZVBattleMap* next = m_Feild.FindMap(kSideMap);
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->IsFree());
    EXPECT_EQ(m_pTank->m_pBattleMap, next);
    EXPECT_FALSE(m_pTank->IsLive()) << "the tank waits in the base";
    EXPECT_EQ(m_pTank->GetStorageTankCount(), 1);
    EXPECT_EQ(m_pTank->m_Missions[0].nState, BtMissionSlot::State_Done);
    const std::vector<int16_t> types = m_User.Types();
    ASSERT_GE(types.size(), 2u);
    // The save goes out before the map choice, which has to be the last message.
    EXPECT_EQ(types[types.size() - 2], kMsgSave);
    EXPECT_EQ(types.back(), zvhostmsg::kSelectBattleMap);
    // A map door sends the arrival point and the tank's battle id here; a stage change sends 0 for
    // both.
    EXPECT_EQ(Ints(m_User.m_Messages.back()), (std::vector<int> {0, 0}));
    EXPECT_TRUE(m_User.m_Exits.empty());
}

TEST_F(UserTankDoorsTest, AStageDoorToAMissingMapEndsThePlayersBattle)
{
    Put(kFirst);
    ZVBtObjectShp* door = Door(kStageDoor);
    // No map has this id. The touch still returns true, and the failure shows only as an exit of
    // the player with the error text.
    door->data1 = 777;
    EXPECT_TRUE(m_pTank->NextDoorTouch(door));
    EXPECT_EQ(m_User.m_Exits, (std::vector<std::string> {"Error!|pMapObj == NULL"}));
}

// A map door takes the tank into the base and over to the door's map,
// with its followers; message 29 names the arrival point and the old id.
TEST_F(UserTankDoorsTest, AMapDoorTakesThePlayerToItsMap)
{
    ZVBattleMap* side = OtherMap(kSideMap);
    ASSERT_NE(side, nullptr);
    // The arrival point is found by its number, here 7, and by its kind: the kDoorArrival building
    // below carries the same number, yet the message has to name this one.
    ZVBtObjectShp* arrival = BuildingOn(side, kMapDoor, 0, 3, 3, 7);
    BuildingOn(side, kDoorArrival, 0, 5, 5, 7);
    Put(kFirst);
    const int id = m_pTank->GetBattleId();
    ZVTankGameBase followerState = State(kFollowerTank, 9, 9);
    ZVAITankShp* follower = m_pMap->CreateTank(followerState, "f", "", 1, ZVAITankShp::AI_Mode_Follow,
                                               ZVAITankShp::AIDirect_Mode_Random, m_pTank, tank_spwan_none);
    ASSERT_NE(follower, nullptr);
    // Ties the follower to the player; the touch then has to move it from the map into
    // m_TempFollow.
    m_pTank->AdoptFollower(*follower);
    ZVBtObjectShp* door = Door(kMapDoor);
    // data2 is the target map and data3 the number of the arrival point on it.
    door->data2 = kSideMap;
    door->data3 = 7;
    Forget();

    EXPECT_TRUE(m_pTank->NextDoorTouch(door));
    EXPECT_EQ(m_pTank->m_pBattleMap, side);
    EXPECT_FALSE(m_pTank->IsLive());
    EXPECT_NE(m_pTank->GetStorageTank(id), nullptr);
    EXPECT_NE(m_pTank->m_TempFollow[0].game.pTankData, nullptr) << "the follower waits for the player";
    // The own base door does send this message for the same kind of storing.
    EXPECT_TRUE(m_User.MessagesOf(zvhostmsg::kStoreTank).empty()) << "stored without notice";
    // The stage is reported, then the batch with the tank's leaving, then
    // the map change.
    std::vector<int16_t> types;
    // Only the three types whose order matters are kept, so other messages may come in between.
    for (int16_t type : m_User.Types())
        if (type == zvhostmsg::kNewStageDone || type == zvhostmsg::kActionBatch || type == zvhostmsg::kSelectBattleMap)
            types.push_back(type);
    EXPECT_EQ(types, (std::vector<int16_t> {zvhostmsg::kNewStageDone, zvhostmsg::kActionBatch,
                                            zvhostmsg::kSelectBattleMap}));
    EXPECT_EQ(Ints(m_User.MessagesOf(zvhostmsg::kNewStageDone)[0]), (std::vector<int> {1002}));
    EXPECT_EQ(Ints(m_User.MessagesOf(zvhostmsg::kSelectBattleMap)[0]), (std::vector<int> {arrival->m_nClientObjId, id}));
    EXPECT_FALSE(m_pMap->IsFree()) << "a main map stays";
}

// Leaving the training ground through a map door: back to the main map
// with the favourite tank, an empty base, no missions, and the ground
// leaves the battle once nobody is left on it.
TEST_F(UserTankDoorsTest, LeavingTheTrainingGroundRestoresTheFavouriteTank)
{
    ZVBattleMap* ground = OtherMap(kTrainingMap);
    ASSERT_NE(ground, nullptr);
    // The training door on the main map is where the player comes back; the last message has to
    // carry its object id.
    ZVBtObjectShp* back = Building(kTrainingDoor, 0, 12, 12);
    m_User.m_nDearTank = kSecond;
    m_User.m_Generations[kSecond] = 1;
    m_pTank->Init(ground, 1);
    // Tank, level and generation differ from the favourite's, so the entry found in the base
    // cannot be a copy of the tank that was driven on the ground.
    ZVTankGameBase state = State(kBest, 2, 2);
    state.nLevel = 5;
    state.SetupAttribute(&m_User, true);
    m_pTank->InitTank(ground, state, 1, false, false, tank_spwan_none);
    m_pTank->SetupXunLianChang();
    Missions({kKillMission});
    const int id = m_pTank->GetBattleId();
    ZVBtObjectShp* door = BuildingOn(ground, kMapDoor, 0, 2, 2);
    Forget();

    EXPECT_TRUE(m_pTank->NextDoorTouch(door));
    EXPECT_EQ(m_pTank->m_pBattleMap, m_pMap);
    ASSERT_EQ(m_pTank->GetStorageObjCount(), 1);
    // The favourite takes over the battle id of the training tank, so the id in the map message
    // still finds an entry.
    const ZVTankGameBase* stored = m_pTank->GetStorageTank(id);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->pTankData->m_nId, kSecond);
    EXPECT_EQ(stored->nLevel, 0);
    EXPECT_EQ(stored->nGeneration, 1);
    EXPECT_EQ(m_pTank->m_Missions[0].nMissionId, 0);
    EXPECT_EQ(m_pTank->GetMissionTime(), 0);
    ASSERT_EQ(m_User.MessagesOf(zvhostmsg::kUpdateBattleMission).size(), 1u);
    ASSERT_EQ(m_User.MessagesOf(zvhostmsg::kSelectBattleMap).size(), 1u);
    EXPECT_EQ(Ints(m_User.MessagesOf(zvhostmsg::kSelectBattleMap)[0]), (std::vector<int> {back->m_nClientObjId, id}));
    // The player was the only one on the ground, so it is released at once; the main map in the
    // test above stays.
    EXPECT_TRUE(ground->IsFree());
}

// The map-selection door: the tank leaves the field (into the base only
// during a mission), its hostages stay on the map, message 44.
TEST_F(UserTankDoorsTest, TheMapSelectionDoorOpensTheMapChoice)
{
    Put(kFirst, 6, 6);
    Forget();
    EXPECT_TRUE(m_pTank->NextDoorTouch(Door(kArrivalPoint)));
    EXPECT_FALSE(m_pTank->IsLive());
    EXPECT_EQ(m_User.MessagesOf(zvhostmsg::kOpenSelectMapDoor).size(), 1u);
    EXPECT_EQ(DestroyKind(), bt_tank_destroy_follow_saved);
    EXPECT_EQ(LayerCount(ctt_tank), 0) << "the tank's footprint goes with it";
    EXPECT_EQ(m_pTank->GetStorageObjCount(), 0) << "stored only during a mission";

    // A running mission is what makes the same door store the tank. The first touch took it off
    // the field, so it has to be put there again.
    Missions({kKillMission});
    Put(kFirst, 6, 6);
    const int id = m_pTank->GetBattleId();
    // The tank carries two hostages. Leaving turns them into two live kHostageA tanks on the map,
    // and the stored copy has to drop to 0.
    m_pTank->m_GameBase.buffs[tank_buff_13] = 2;
    Forget();
    EXPECT_TRUE(m_pTank->NextDoorTouch(Door(kArrivalPoint)));
    int hostages = 0;
    for (ZVAITankShp* ai : m_pMap->GetAITanks())
        hostages += ai->IsLive() && ai->m_GameBase.pTankData->m_nId == kHostageA ? 1 : 0;
    EXPECT_EQ(hostages, 2);
    const ZVTankGameBase* stored = m_pTank->GetStorageTank(id);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->buffs[tank_buff_13], 0) << "the hostages are not carried twice";
    EXPECT_EQ(FirstInts(zvhostmsg::kStoreTank), (std::vector<int> {id}));
}

// The training-ground door: refused with report 390 during a mission,
// else over to map 500 with the training set in the base.
TEST_F(UserTankDoorsTest, TheTrainingGroundDoorOpensTheTrainingGround)
{
    m_User.m_nGeneration = -1;
    m_User.m_Generations = {{kFirst, 0}, {kSecond, 0}};
    Put(kFirst);
    Missions({kKillMission});
    Forget();
    EXPECT_TRUE(m_pTank->NextDoorTouch(Door(kTrainingDoor)));
    EXPECT_EQ(FirstInts(zvhostmsg::kSingleReport), (std::vector<int> {390}));
    // The report is the only message: a refusal neither stores the tank nor opens the map.
    EXPECT_EQ(m_User.m_Messages.size(), 1u);
    EXPECT_TRUE(m_pTank->IsLive());
    EXPECT_EQ(m_Feild.FindMap(kTrainingMap), nullptr);

    // Ends the mission, the one thing that blocked the door.
    Missions({});
    // Created ahead of the touch so that an arrival point can stand on it. The door gets no data
    // fields: its kind alone decides the map, and arrival number 1 is used.
    ZVBattleMap* ground = OtherMap(kTrainingMap);
    ASSERT_NE(ground, nullptr);
    ZVBtObjectShp* arrival = BuildingOn(ground, kMapDoor, 0, 4, 4, 1);
    const int id = m_pTank->GetBattleId();
    // Set so that the reset to 0 by the touch can be seen.
    m_pTank->m_bIgnore = 1;
    Forget();
    EXPECT_TRUE(m_pTank->NextDoorTouch(Door(kTrainingDoor)));
    EXPECT_EQ(m_pTank->m_pBattleMap, ground);
    EXPECT_EQ(m_pTank->m_bIgnore, 0);
    EXPECT_EQ(m_pTank->GetStorageTankCount(), 3) << "tanks 1 and 2 of the set, and the player's own";
    EXPECT_NE(m_pTank->GetStorageTank(id), nullptr);
    ASSERT_EQ(m_User.MessagesOf(zvhostmsg::kSelectBattleMap).size(), 1u);
    EXPECT_EQ(Ints(m_User.MessagesOf(zvhostmsg::kSelectBattleMap)[0]), (std::vector<int> {arrival->m_nClientObjId, id}));
}

} // namespace
} // namespace zvplayertanktest
