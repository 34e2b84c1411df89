// A dead player tank coming back, the favourite tank restored, the training
// ground's base storage, and a dead player moving on to the side's spawn
// map.
#include "sim/host/player_tank_test_util.h"

#include "sim/host/zv_host_msg.h"

#include <functional>
#include <memory>

namespace zvplayertanktest {
namespace {

class UserTankReviveTest : public PlayerTankTest {
protected:
    // The player's tank died on its map: off the field, still linked.
    void Die()
    {
        if (m_pTank->IsLive()) {
            m_pTank->ClearFromMap();
            m_pTank->ClearTank();
        }
        Forget();
    }
    int TankId() const { return m_pTank->m_GameBase.pTankData ? m_pTank->m_GameBase.pTankData->m_nId : 0; }
};

TEST_F(UserTankReviveTest, ARevivalIsRefusedWhereTheRulesSaySo)
{
    ZVBtObjectShp* start = Building(kArrivalPoint, 0, 8, 8);
    m_User.m_nDearTank = kFirst;
    struct Case {
        const char* what;
        bool force;
        std::function<void()> setUp;
    };
    const Case cases[] = {
        {"a live tank", true, [&] { Put(kFirst); }},
        {"a map that is no main map", true, [&] { m_pMap->GetMapInfo()->m_nMainMap = 0; }},
        {"a mission runs", false, [&] { Missions({kKillMission}); }},
        {"tanks wait at the own base door", false,
         [&] {
             Building(kMissionDoor, 1, 2, 2);
             Store(Entry(kSecond));
         }},
        {"no start building", true, [&] { start->m_pBuilding = nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Die();
        c.setUp();
        const int stored = m_pTank->GetStorageObjCount();
        const bool wasLive = m_pTank->IsLive();
        EXPECT_FALSE(m_pTank->ReviveTank(c.force));
        EXPECT_EQ(m_pTank->IsLive(), wasLive);
        EXPECT_EQ(m_pTank->GetStorageObjCount(), stored);
        // Back to a dead tank on the main map, no mission, nothing stored.
        m_pMap->GetMapInfo()->m_nMainMap = 1;
        Missions({});
        m_pTank->m_StorageList.clear_objs();
        for (ZVBtObjectShp* b : m_pMap->GetBuildings())
            if (b->m_pBuilding && b->m_pBuilding->m_nId == kMissionDoor)
                b->m_pBuilding = nullptr;
        Die();
    }
}

// During a mission a revive takes the newest stored tank out of the base
// and puts it at the map's start building; the map's AI leaves it alone.
TEST_F(UserTankReviveTest, DuringAMissionTheNewestStoredTankComesBack)
{
    Building(kArrivalPoint, 0, 8, 8);
    Missions({kKillMission});
    ZVTankGameBase* older = Store(Entry(kFirst));
    ZVTankGameBase* newer = Store(Entry(kSecond));
    Store(Entry(0, kGrade1));
    const int olderId = older->nBattleId;
    const int newerId = newer->nBattleId;
    Die();

    EXPECT_FALSE(m_pTank->ReviveTank(false)) << "not by itself during a mission";
    EXPECT_TRUE(m_pTank->ReviveTank(true));
    EXPECT_TRUE(m_pTank->IsLive());
    EXPECT_EQ(TankId(), kSecond);
    EXPECT_EQ(m_pTank->GetBattleId(), newerId);
    EXPECT_EQ((std::vector<int> {m_pTank->m_GameBase.x, m_pTank->m_GameBase.y}), (std::vector<int> {8, 8}));
    EXPECT_EQ(m_pTank->GetStorageTank(newerId), nullptr);
    EXPECT_NE(m_pTank->GetStorageTank(olderId), nullptr);
    EXPECT_EQ(m_pTank->GetStorageObjCount(), 2) << "the bare attachment is no tank to revive";
    EXPECT_EQ(FirstInts(zvhostmsg::kRemoveStoreTank), (std::vector<int> {newerId}));
    EXPECT_EQ(m_User.MessagesOf(zvhostmsg::kGoBaseResetCD).size(), 1u);
    EXPECT_TRUE(m_pTank->IsIgnored());
}

// Without a mission the favourite tank comes back with the player's
// generations and full hit points.
TEST_F(UserTankReviveTest, OtherwiseTheFavouriteTankComesBack)
{
    Building(kArrivalPoint, 0, 8, 8);
    m_User.m_nDearTank = kSecond;
    m_User.m_nDearAttachment = kGrade2;
    m_User.m_Generations[kSecond] = 2;
    m_User.m_AttachmentGenerations[kChainUser] = 1;
    Store(Entry(kFirst));
    Die();
    EXPECT_TRUE(m_pTank->ReviveTank(false));
    const ZVTankGameBase& g = m_pTank->m_GameBase;
    EXPECT_EQ(TankId(), kSecond);
    EXPECT_EQ(g.nGeneration, 2);
    ASSERT_NE(g.attachment.pRow, nullptr);
    EXPECT_EQ(g.attachment.pRow->m_nId, kGrade2);
    EXPECT_EQ(g.attachment.nLevel, 1);
    EXPECT_EQ(g.nHp, g.GetBaseHp());
    EXPECT_EQ(g.nAttachmentHp, g.GetBaseAttchmentMaxHp());
    EXPECT_EQ(g.nWeaponDirect, bt_direction_up);
    EXPECT_EQ(m_pTank->GetStorageObjCount(), 1) << "the base keeps its tank";

    Die();
    m_User.m_nDearTank = 0;
    EXPECT_FALSE(m_pTank->ReviveTank(true)) << "a favourite without a tank row";
}

// The new player's first battle revives from the base only, at the map's
// start position; with an empty base there is no revival.
TEST_F(UserTankReviveTest, OnTheFirstBattleTheBaseRevivesThePlayer)
{
    ZVBattleMap* first = OtherMap(kFirstBattleMap);
    ASSERT_NE(first, nullptr);
    first->GetMapInfo()->m_pPosList = std::make_unique<std::vector<PlPosList>>(
        std::vector<PlPosList> {{3, 3, 2, 1, 0}, {6, 7, 1, 1, 0}});
    m_pTank->Init(first, 1);
    ZVTankGameBase* only = Store(Entry(kSecond));
    const int id = only->nBattleId;
    Store(Entry(0, kGrade1));
    Die();

    EXPECT_TRUE(m_pTank->ReviveTank(false));
    EXPECT_EQ(m_pTank->m_pBattleMap, first);
    EXPECT_EQ(m_pTank->GetBattleId(), id);
    EXPECT_EQ((std::vector<int> {m_pTank->m_GameBase.x, m_pTank->m_GameBase.y}), (std::vector<int> {6, 7}));
    EXPECT_TRUE(m_User.MessagesOf(zvhostmsg::kGoBaseResetCD).empty()) << "no return cooldown";

    Die();
    EXPECT_FALSE(m_pTank->ReviveTank(true)) << "only a bare attachment is left";
    EXPECT_FALSE(m_pTank->IsLive());
    EXPECT_EQ(m_pTank->GetStorageObjCount(), 1);
}

TEST_F(UserTankReviveTest, ResetMakesTheTankTheFavouriteAgain)
{
    m_User.m_nDearTank = kSecond;
    m_User.m_nDearAttachment = kGrade2;
    m_User.m_Generations[kSecond] = 1;
    // The attachment's generation is the player's for its user attachment,
    // not for the level row's own id.
    m_User.m_nAttachmentGeneration = -1;
    m_User.m_AttachmentGenerations[kChainUser] = 2;
    Put(kBest);
    m_pTank->m_GameBase.nLevel = 5;
    m_pTank->m_GameBase.nExp = 300;
    m_pTank->RetsetTank();
    const ZVTankGameBase& g = m_pTank->m_GameBase;
    EXPECT_EQ(TankId(), kSecond);
    EXPECT_EQ(g.nLevel, 0);
    EXPECT_EQ(g.nExp, 0);
    EXPECT_EQ(g.nGeneration, 1);
    EXPECT_EQ(g.nHp, g.GetBaseHp());
    ASSERT_NE(g.attachment.pRow, nullptr);
    EXPECT_EQ(g.attachment.pRow->m_nId, kGrade2);
    EXPECT_EQ(g.attachment.nLevel, 2);
    EXPECT_EQ(g.nAttachmentHp, g.GetBaseAttchmentMaxHp());

    // A favourite the player does not own changes nothing; an attachment
    // the player does not own keeps the mounted one.
    m_User.m_Generations[kSecond] = -1;
    m_pTank->m_GameBase.nLevel = 4;
    m_pTank->RetsetTank();
    EXPECT_EQ(g.nLevel, 4);
    m_User.m_Generations[kSecond] = 0;
    m_User.m_nDearAttachment = kSingle;
    m_pTank->RetsetTank();
    EXPECT_EQ(g.nLevel, 0);
    EXPECT_EQ(g.attachment.pRow->m_nId, kGrade2);
}

TEST_F(UserTankReviveTest, TheTrainingGroundsBaseHoldsTheOwnedSet)
{
    m_User.m_nGeneration = -1;
    m_User.m_Generations = {{kFirst, 0}, {kSecond, 2}};
    m_User.m_nAttachmentGeneration = -1;
    m_User.m_AttachmentGenerations = {{kChainUser, 1}};
    Store(Entry(kBest));
    m_pTank->m_bIgnore = 1;
    m_pTank->SetupXunLianChang();
    EXPECT_EQ(m_pTank->m_bIgnore, 0);
    std::vector<std::vector<int>> entries;
    for (const ZVTankGameBase* e : m_pTank->m_StorageList) {
        if (e->pTankData) {
            entries.push_back({e->pTankData->m_nId, e->nLevel, e->nGeneration, e->nHp == e->GetBaseHp()});
        } else {
            entries.push_back({-e->attachment.pRow->m_nId, e->attachment.nLevel, 0,
                               e->nAttachmentHp == e->GetBaseAttchmentMaxHp()});
        }
    }
    EXPECT_EQ(entries, (std::vector<std::vector<int>> {{kFirst, 3, 0, 1}, {kSecond, 3, 2, 1}, {-kGrade3, 1, 0, 1}}))
        << "owned tanks at level 3, owned attachments at their last grade";
    EXPECT_TRUE(m_User.m_Messages.empty());

}

// However much the player owns, one place stays for the tank the player
// brings in.
class TrainingSetCapTest : public UserTankReviveTest {
protected:
    std::vector<std::string> TankTable() override
    {
        std::vector<std::string> rows = PlayerTankRows();
        for (int id = 13; id <= 40; ++id)
            rows.push_back(TankRow(id, 1, {}));
        return rows;
    }
};

TEST_F(TrainingSetCapTest, TheSetLeavesAPlaceForThePlayersTank)
{
    m_pTank->SetupXunLianChang();
    EXPECT_EQ(m_pTank->GetStorageObjCount(), ZVUserTankShp::kMaxStorage - 1);
    Put(kFirst);
    EXPECT_TRUE(m_pTank->LeaveFieldIntoStorage(false, bt_tank_destroy_stopped));
    EXPECT_TRUE(m_pTank->IsStorageFull());
}

// A dead player without the helicopter goes on at the side's spawn map
// when this map has no spawn transporter of the side: message 29 {0, 0}.
TEST_F(UserTankReviveTest, ADeadPlayerMovesOnToTheSidesSpawnMap)
{
    ZVBattleMap* spawn = OtherMap(kSideMap);
    ASSERT_NE(spawn, nullptr);
    BuildingOn(spawn, kMissionDoor, 1, 2, 2);
    m_pMap->GetMapInfo()->m_nConsole[Table_MapInfo::map_console_copter_back] = 0;
    Store(Entry(kSecond));
    struct Case {
        const char* what;
        std::function<void()> setUp;
        bool moves;
    };
    const Case cases[] = {
        {"no transporter here", [] {}, true},
        {"a transporter of the side here", [&] { Building(kMissionDoor, 1, 12, 12); }, false},
        {"revived here",
         [&] {
             Building(kArrivalPoint, 0, 8, 8);
             m_User.m_nDearTank = kFirst;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_pTank->Init(m_pMap, 1);
        Put(kFirst);
        c.setUp();
        Forget();
        m_pMap->DoDead(m_pTank, nullptr, bt_infantry_death_none, nullptr);
        EXPECT_EQ(m_pTank->m_pBattleMap, c.moves ? spawn : m_pMap);
        EXPECT_EQ(FirstInts(zvhostmsg::kSingleReport), (std::vector<int> {302})) << "one reserve tank left";
        EXPECT_EQ(m_User.MessagesOf(zvhostmsg::kSelectBattleMap).size(), c.moves ? 1u : 0u);
        if (c.moves) {
            EXPECT_EQ(RecordOf<int64_t>(m_User.MessagesOf(zvhostmsg::kSelectBattleMap)[0]), 0);
            EXPECT_FALSE(m_pTank->IsLive());
        }
        Die();
        for (ZVBtObjectShp* b : m_pMap->GetBuildings())
            b->m_pBuilding = nullptr;
        m_pTank->m_StorageList.clear_objs();
        Store(Entry(kSecond));
    }
}

} // namespace
} // namespace zvplayertanktest
