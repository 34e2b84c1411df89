/*
 * Exercises the placing of ghost players, AI tanks built from stored player profiles, when the
 * host makes a map. A test sets spawn points and profiles, calls Make, and looks at the tanks left
 * on the map; InitGame does the placing for side 1, and a direct call to SpawnGhostPlayers serves
 * side 2. The number placed is random, so the count tests check bounds over several seeds. A
 * nonzero owner guid is what tells a ghost from a computer tank.
 */
#include "sim/host/battle_start_test_util.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace {

using namespace zvstarttest;

constexpr uint64_t kGhostGuid = 5000;

// Ghost players of the data store placed by the host's battlefield when it
// makes a map.
class GhostPlayersTest : public StartTest {
protected:
    void TearDown() override
    {
        // The maps are freed before the base fixture cleans up; m_Field itself is destroyed later,
        // after TearDown.
        m_Field.DoFree();
        StartTest::TearDown();
    }

    // A profile whose chosen tank (and attachment) it owns.
    ZV_DB_GhstPlayerBasePk Profile(uint64_t guid, int tankId = kSecondTank, int attachment = 0)
    {
        ZV_DB_GhstPlayerBasePk p {};
        p.nGuid = guid;
        std::snprintf(p.szNickName, sizeof(p.szNickName), "ghost%llu", static_cast<unsigned long long>(guid));
        std::strcpy(p.szHeadIcon, "head.png");
        p.nLevel = 20;
        p.nDearTank = tankId;
        p.nDearAttachment = attachment;
        // Id 0 stands for no tank: slot -1 would lie before the array, and the profile then owns
        // no tank.
        if (tankId >= 1 && tankId <= 50)
            p.tanks[tankId - 1].nStep = 5; // generation 1
        p.attachments[kAttachment - 1].nStep = 2; // generation 1
        return p;
    }
    void StoreProfiles(int count)
    {
        // Replaces the earlier profiles; the guids run on from 5000, so they are distinct.
        m_Store->m_ghost_players.clear();
        for (int i = 0; i < count; ++i)
            m_Store->m_ghost_players.push_back(Profile(kGhostGuid + uint64_t(i)));
    }
    // n spawn points of a kind and side, on distinct cells of the 10 x 8 map.
    static std::vector<PlPosList> Points(int n, int kind, int side, int direct = 0)
    {
        // Point 39 lies at (9, 3). The 80 cells are used up at i = 80, so longer lists start again
        // at (0, 0).
        std::vector<PlPosList> out;
        for (int i = 0; i < n; ++i)
            out.push_back({i % 10, (i / 10) % 8, side, kind, direct});
        return out;
    }
    // The pointers belong to the map and are good until the next Make or DoFree.
    std::vector<ZVAITankShp*> Ghosts(ZVBattleMap& map)
    {
        std::vector<ZVAITankShp*> out;
        for (ZVAITankShp* t : map.GetAITanks())
            if (t->IsLive() && t->m_GameBase.nOwnerGuid != 0)
                out.push_back(t);
        return out;
    }
    // Frees the previous map first, so that each call places its ghosts from nothing. EXPECT is
    // used because the ASSERT macros need a void function; callers check the result for null.
    ZVBattleMap* Make(int mapId)
    {
        m_Field.DoFree();
        EXPECT_TRUE(m_Field.InitGame(BATTLEFEILD_TYPE_BATTLE, mapId, 1, bt_map_levelhard_normal));
        return m_Field.FindMap(mapId);
    }

    GhostBattleFeild m_Field;
};

TEST_F(GhostPlayersTest, TheCountFollowsThePlayersLevel)
{
    // 40 points and 20 profiles are more than the largest expected count of 8, so the level is
    // what limits the number.
    SetPositions(kCity, Points(40, 1, 1));
    StoreProfiles(20);
    struct Case {
        int level;
        int most;
    };
    for (const Case& c : {Case {4, 3}, Case {25, 8}}) {
        Record().nLevel = c.level;
        int highest = 0;
        for (int seed = 1; seed <= 30; ++seed) {
            // Seeding before the map is made keeps each draw repeatable.
            std::srand(unsigned(seed));
            ZVBattleMap* map = Make(kCity);
            ASSERT_NE(map, nullptr);
            const int n = int(Ghosts(*map).size());
            EXPECT_GE(n, 1) << c.level;
            EXPECT_LE(n, c.most) << c.level;
            highest = std::max(highest, n);
        }
        // One draw proves little, so the highest of 30 has to exceed the 3 allowed at level 4.
        if (c.level >= 5) {
            EXPECT_GT(highest, 3) << "from level 5 on more than 3 can come";
        }
    }
}

TEST_F(GhostPlayersTest, EachProfileAppearsOnceAtMostAsOftenAsStored)
{
    SetPositions(kCity, Points(40, 1, 1));
    StoreProfiles(2);
    Record().nLevel = 25;
    for (int seed = 1; seed <= 10; ++seed) {
        std::srand(unsigned(seed));
        ZVBattleMap* map = Make(kCity);
        ASSERT_NE(map, nullptr);
        // A second call finds both profiles on the map already.
        m_Field.SpawnGhostPlayers(kCity, 1);
        std::set<uint64_t> guids;
        for (ZVAITankShp* t : Ghosts(*map))
            guids.insert(t->m_GameBase.nOwnerGuid);
        EXPECT_LE(Ghosts(*map).size(), 2u);
        EXPECT_EQ(guids.size(), Ghosts(*map).size()) << "no profile twice";
    }
}

TEST_F(GhostPlayersTest, GhostsStandOnTheirSidesSpawnPoints)
{
    StoreProfiles(10);
    Record().nLevel = 25;
    struct Case {
        const char* what;
        int map;
        std::vector<PlPosList> points;
        int side;
        bool spawns;
    };
    // The usable points follow 100 of kind 0 and so begin at index 100, one past the part that is
    // read.
    std::vector<PlPosList> late = Points(100, 0, 1);
    std::vector<PlPosList> usable = Points(50, 1, 1);
    late.insert(late.end(), usable.begin(), usable.end());
    const Case cases[] = {
        {"spawn points of kind 1 and the side", kCity, Points(20, 1, 1, 3), 1, true},
        {"only the first 100 points count", kCity, late, 1, false},
        {"the other side's points are drawn but not used", kCity, Points(20, 1, 2), 1, false},
        {"side 2 uses its own points", kCity, Points(20, 1, 2), 2, true},
        {"map 501 never gets ghosts", kNewPlayerMap, Points(20, 1, 1), 1, false},
        {"without points no ghosts", kCity, {}, 1, false},
    };
    for (const Case& c : cases) {
        SetPositions(c.map, c.points);
        ZVBattleMap* map = Make(c.map);
        ASSERT_NE(map, nullptr) << c.what;
        // Make has already placed side 1. In the side 2 case the points gave side 1 nothing, so
        // the ghosts found come from this call.
        if (c.side != 1)
            m_Field.SpawnGhostPlayers(c.map, c.side);
        const std::vector<ZVAITankShp*> ghosts = Ghosts(*map);
        EXPECT_EQ(!ghosts.empty(), c.spawns) << c.what;
        for (const ZVAITankShp* t : ghosts) {
            const auto on = std::find_if(c.points.begin(), c.points.end(), [&](const PlPosList& p) {
                return p.x == t->m_GameBase.x && p.y == t->m_GameBase.y;
            });
            // Asserted, because the lines below dereference the iterator.
            ASSERT_NE(on, c.points.end()) << c.what;
            EXPECT_EQ(on->data1, 1) << c.what;
            EXPECT_EQ(on->team, c.side) << c.what;
            EXPECT_EQ(t->m_nTeamId, c.side) << c.what;
            // A point with direction 0 gives no heading to compare with.
            if (on->direct != 0) {
                EXPECT_EQ(t->m_GameBase.nBodyDirect, on->direct) << c.what;
            }
        }
    }
}

TEST_F(GhostPlayersTest, AGhostIsBuiltFromItsProfile)
{
    // With one point and one profile the outcome is certain: one ghost at (0, 0), with the point's
    // direction 2 checked below as right.
    SetPositions(kCity, Points(1, 1, 1, 2));
    m_Store->m_ghost_players = {Profile(kGhostGuid, kThirdTank, kAttachmentLevel1)};
    ZVBattleMap* map = Make(kCity);
    ASSERT_NE(map, nullptr);
    const std::vector<ZVAITankShp*> ghosts = Ghosts(*map);
    ASSERT_EQ(ghosts.size(), 1u);
    const ZVAITankShp& t = *ghosts[0];
    EXPECT_STREQ(t.m_szName, "ghost5000");
    EXPECT_STREQ(t.m_szHeadIcon, "head.png");
    EXPECT_EQ(t.m_GameBase.nOwnerGuid, kGhostGuid);
    ASSERT_NE(t.m_GameBase.pTankData, nullptr);
    EXPECT_EQ(t.m_GameBase.pTankData->m_nId, kThirdTank);
    EXPECT_EQ(t.m_GameBase.nGeneration, 1) << "the profile's fragments";
    EXPECT_EQ(t.m_GameBase.attachment.pRow, TankAttachmentTableManager::GetInstance()->GetDataById(kAttachmentLevel1));
    EXPECT_EQ(t.m_GameBase.attachment.nLevel, 1);
    EXPECT_GT(t.m_GameBase.nAttachmentHp, 0);
    EXPECT_EQ(t.m_GameBase.x, 0);
    EXPECT_EQ(t.m_GameBase.nBodyDirect, bt_direction_right);
    EXPECT_TRUE(t.GetAIMode() == ZVAITankShp::AI_Mode_Guard || t.GetAIMode() == ZVAITankShp::AI_Mode_Free);
    EXPECT_EQ(t.m_nSpawnerMade, 0);

    // Announced as an ordinary tank that appears.
    zvbattletest::DecodedBatch batch = zvbattletest::Decode(m_Field.GetActionPacket());
    ASSERT_TRUE(batch.ok);
    const auto create = std::find_if(batch.entries.begin(), batch.entries.end(),
                                     [](const ZVActionEntry& e) { return e.code == battle_tank_create; });
    ASSERT_NE(create, batch.entries.end());
    // The entry is packed: one byte for the kind, the tank record from byte 1, and the way of
    // appearing in the byte after it.
    EXPECT_EQ(create->Get<int8_t>(0), kActionCreateTank);
    EXPECT_EQ(create->Get<uint64_t>(1 + offsetof(ZVTankBasePk, nGhostGuid)), kGhostGuid);
    EXPECT_EQ(create->Get<int8_t>(1 + sizeof(ZVTankBasePk)), tank_spwan_appear);
}

TEST_F(GhostPlayersTest, AProfileWithoutATankBecomesAComputerTank)
{
    SetPositions(kCity, Points(1, 1, 1));
    m_Store->m_ghost_players = {Profile(kGhostGuid, 0)};
    ZVBattleMap* map = Make(kCity);
    ASSERT_NE(map, nullptr);
    // The tank has no owner guid, so Ghosts would not list it; it is looked up among the AI tanks
    // instead.
    ASSERT_EQ(map->GetOtherCount(), 1);
    const ZVAITankShp& t = **map->GetAITanks().begin();
    EXPECT_STREQ(t.m_szName, " com");
    EXPECT_EQ(t.m_GameBase.nOwnerGuid, 0u);
    ASSERT_NE(t.m_GameBase.pTankData, nullptr);
    EXPECT_EQ(t.m_GameBase.pTankData->m_nId, kAITankA) << "the map's first AI tank";
}

} // namespace
