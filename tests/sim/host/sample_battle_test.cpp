// The main job's fight as the game starts it, on the packed sample content:
// the new player's first battle on map 501 is set up by its map file (the
// player's start, bases with turrets, spawn transporters, the door, a walker
// with its escorts and raiders) and its waves spawn; nothing is placed by
// hand.

#include "sim/host/ghost_test_util.h"

#include "data/ZVGameDataLoader.h"
#include "player/zv_player_rules.h"
#include "sim/host/zv_host_msg.h"
#include "sim/host/zv_host_pump.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace {

constexpr int kFirstBattle = 501;
constexpr int kFrameMs = 16;

class SampleBattleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zvghosttest::BeginHostFixture(m_pSavedStore, m_Store, 1);
        ZVInstallPlayerRules();
        ASSERT_TRUE(ZVLoadBaseChat()) << "no packed content in " << ZV_PACKED_CONTENT_DIR;
        ASSERT_TRUE(ZVLoadGameTables(ZVStoreMapFile));
        m_Store->m_player->InitData(1);
        m_Store->UpdateAttrByEquipSkill();
        m_Server = std::make_unique<GhostServer>();
        m_Server->SetLocalClientSink(&m_Sink);
    }
    void TearDown() override
    {
        m_Server.reset();
        zvghosttest::EndHostFixture(m_pSavedStore);
    }

    zvgametest::ContentRoot m_Root {ZV_PACKED_CONTENT_DIR};
    PlayerDataBase* m_pSavedStore = nullptr;
    std::unique_ptr<PlayerDataBase> m_Store;
    zvghosttest::RecordingSink m_Sink;
    std::unique_ptr<GhostServer> m_Server;
};

std::vector<ZVBtObjectShp*> BuildingsOf(ZVBattleMap& map, int buildingId, int team)
{
    std::vector<ZVBtObjectShp*> out;
    for (ZVBtObjectShp* b : map.GetBuildings())
        if (b->m_pBuilding && b->m_pBuilding->m_nId == buildingId && b->m_nTeam == team)
            out.push_back(b);
    return out;
}

TEST_F(SampleBattleTest, TheFirstBattleIsSetUpByItsMapFileAndItsWavesSpawn)
{
    ASSERT_TRUE(m_Server->StartBattleFeild(kFirstBattle, bt_map_levelhard_normal));
    ZVUserTankShp* player = m_Server->GetLocalLink().GetControlTank();
    ASSERT_NE(player, nullptr);
    ZVBattleMap* map = player->m_pBattleMap;
    ASSERT_NE(map, nullptr);

    // The start puts the player at the file's start position.
    const PlPosList* start = map->GetMapInfo()->GetPosByData1(1, 1);
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(player->IsLive());
    EXPECT_EQ((std::vector<int> {player->m_GameBase.x, player->m_GameBase.y}), (std::vector<int> {start->x, start->y}));

    const std::vector<ZVBtObjectShp*> home = BuildingsOf(*map, 410, 1);
    ASSERT_EQ(home.size(), 1u);
    EXPECT_STREQ(home[0]->m_szName, "B01");
    EXPECT_EQ(std::count_if(std::begin(home[0]->m_nHenchmen), std::end(home[0]->m_nHenchmen),
                            [&](int id) { return map->FindTankById(id) != nullptr; }),
              2);
    EXPECT_EQ(BuildingsOf(*map, 428, 2).size(), 1u);
    ZVBtObjectShp* points[ZVBattleMap::kMaxSpawnPoints] = {};
    EXPECT_EQ(map->GetSpwanTrans(2, points), 3);
    EXPECT_EQ(map->GetSpwanTrans(1, points), 1);
    EXPECT_EQ(map->GetEventObjects().count(), 1) << "the door";

    int walkers = 0;
    for (ZVAITankShp* t : map->GetAITanks()) {
        if (t->IsLive() && t->m_GameBase.pTankData->m_nId == 52) {
            ++walkers;
            EXPECT_STREQ(t->m_szName, "Walker");
            EXPECT_EQ(t->m_nHenchmanCount, 2);
        }
    }
    EXPECT_EQ(walkers, 1);
    ZVAITankShp* changed = ZVAsAITank(map->GetTankByPosition(20, 40));
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->GetAIMode(), ZVAITankShp::AI_Mode_GuardUntilWoken) << "by the file's \"set\" object";

    std::set<int> atStart;
    for (ZVAITankShp* t : map->GetAITanks())
        if (t->IsLive())
            atStart.insert(t->GetBattleId());
    std::set<int> entered[3];
    for (int frame = 0; frame < 8000 / kFrameMs; ++frame) {
        ZVPumpBattleHost(*m_Server, kFrameMs / 1000.f);
        ZVClock::Advance(kFrameMs);
        ASSERT_FALSE(map->IsFree());
        for (ZVAITankShp* t : map->GetAITanks()) {
            const int team = t->GetTeamId();
            if (t->IsLive() && !atStart.count(t->GetBattleId()) && (team == 1 || team == 2))
                entered[team].insert(t->GetBattleId());
        }
    }
    // Two waves in 8 s: three enemies each (one per transporter), one friend.
    EXPECT_EQ(entered[2].size(), 6u);
    EXPECT_EQ(entered[1].size(), 2u);
}

// The short lost battle of map 2101: the player arrives beside the home
// side's one weak base and is left alone; the enemy's wrecker next to the
// base shoots it down, and the battle ends lost for everybody within
// seconds.
TEST_F(SampleBattleTest, TheShortBattleMapIsLostWhenItsWeakBaseFallsWithinSeconds)
{
    constexpr int kShortBattle = 2101, kWeakBase = 411, kLostForEverybody = 2;
    ASSERT_TRUE(m_Server->StartBattleFeild(kShortBattle, bt_map_levelhard_normal));
    ZVUserTankShp* player = m_Server->GetLocalLink().GetControlTank();
    ASSERT_NE(player, nullptr);
    ZVBattleMap* map = player->m_pBattleMap;
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(BuildingsOf(*map, kWeakBase, 1).size(), 1u);
    ASSERT_TRUE(player->IsLive());
    EXPECT_TRUE(player->IsIgnored()) << "the arriving player is left alone";
    const int hp = player->m_GameBase.nHp;

    int frames = 0, lowest = hp;
    for (; frames < 10000 / kFrameMs && m_Sink.OfType(zvhostmsg::kGameOver).empty(); ++frames) {
        lowest = std::min(lowest, int(player->m_GameBase.nHp));
        ZVPumpBattleHost(*m_Server, kFrameMs / 1000.f);
        ZVClock::Advance(kFrameMs);
    }
    const auto over = m_Sink.OfType(zvhostmsg::kGameOver);
    ASSERT_EQ(over.size(), 1u) << "no battle end in 10 s";
    int32_t result = 0;
    ASSERT_GE(over[0]->body.size(), sizeof result);
    std::memcpy(&result, over[0]->body.data(), sizeof result);
    EXPECT_EQ(result, kLostForEverybody);
    EXPECT_GT(frames * kFrameMs, 2000) << "the base stood a few shots";
    EXPECT_EQ(lowest, hp) << "the player was hit before the end";
}

} // namespace
