// A scripted battle on the host's public paths, pinned by a digest of
// everything the players receive: 200 AI tanks of both teams roam, hunt and
// shoot on a 64 x 64 map with brick walls that bullets break and steel that
// they do not, three followers find their way behind the player, the local
// player and a LAN guest joined through the listener on 127.0.0.1 move and
// fire through the request processor, for 2,000 ticks of a driven clock from
// a seeded generator. The digest covers every message to the local player's
// sink and every frame the guest reads, in order.
//
// The run is the same on every machine: the guest's requests are handed to
// the host only once they have arrived, so each lands in a known tick.
// ZV_PRINT_BATTLE_DIGEST=1 prints the digest, to record it anew when the
// battle's rules change on purpose.

#include "sim/host/ghost_test_util.h"

#include "data/TerrainTableManager.h"
#include "data/WeaponTableManager.h"
#include "support/zv_map_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

using namespace zvghosttest;

constexpr uint64_t kRecordedDigest = 0xe37a2356ee22f927ull; // the join places the guest

constexpr int kMapId = 1900;
constexpr int kSide = 64;
constexpr int kTicks = 2000;
constexpr int kFrameMs = 16;
constexpr int kAITanks = 200;
constexpr int kFollowers = 3;
constexpr uint64_t kGuestGuid = 4242;

// Tanks: 1 x 1 gunner, 2 x 2 with a free turret, a copter, the players' 2 x 2.
constexpr int kGunner = 1;
constexpr int kHeavy = 2;
constexpr int kCopter = 3;
constexpr int kPlayerTank = 4;
constexpr int kGun = 1;   // reach 6, breaks brick
constexpr int kShell = 2; // reach 7, a 3 x 3 blast
// Tiles: brick breaks to open ground, thick brick to brick, steel never.
constexpr uint8_t kBrick = 10;
constexpr uint8_t kThickBrick = 12;
constexpr uint8_t kSteel = 11;

constexpr int16_t kJoin = 1;
constexpr int16_t kMove = 4;
constexpr int16_t kDirect = 6;
constexpr int16_t kFire = 7;

struct Message {
    int16_t type;
    std::string body;
};

// FNV-1a over the local stream, then the guest's, each in its own order:
// count, then per message type, body length, body. How the guest's reads
// interleave with the local sink does not enter.
uint64_t BattleDigest(const std::vector<Message>& local, const std::vector<Message>& guest)
{
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* p, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            h ^= static_cast<const uint8_t*>(p)[i];
            h *= 1099511628211ull;
        }
    };
    for (const std::vector<Message>* stream : {&local, &guest}) {
        const uint64_t count = stream->size();
        mix(&count, sizeof count);
        for (const Message& m : *stream) {
            const uint32_t len = uint32_t(m.body.size());
            mix(&m.type, sizeof m.type);
            mix(&len, sizeof len);
            mix(m.body.data(), m.body.size());
        }
    }
    return h;
}

class StreamSink : public ZVLocalClientSink {
public:
    void OnRecvPkMsgProcess(ZuvaPacket* pk) override
    {
        m_Msgs.push_back({pk->get_msg_type(), std::string(reinterpret_cast<const char*>(pk->data()), pk->get_msg_len())});
    }
    std::vector<Message> m_Msgs;
};

void LoadTables()
{
    using zvbattletest::kGodTank;
    ASSERT_TRUE(Load<MapInfoTableManager>({Row(kMapId, 25, {{4, "2"}, {5, "100"}, {6, "150"}, {7, "200"}, {10, "1"},
                                                            {14, "0_0_0_0_10_0_3_0_0"}, {24, "m"}})}));
    ASSERT_TRUE(Load<TerrainTableManager>({
        Row(kBrick, 17, {{2, "1"}, {3, "1"}, {6, "1"}, {8, "0_0_0_0_0_0"}, {15, "1"}}),
        Row(kThickBrick, 17, {{2, "1"}, {3, "1"}, {6, "1"}, {7, std::to_string(kBrick)}, {8, "0_0_0_0_0_0"}, {15, "1"}}),
        Row(kSteel, 17, {{2, "1"}, {3, "1"}, {6, "1"}, {8, "0_0_0_0_0_0"}, {12, "1"}, {15, "1"}}),
    }));
    ASSERT_TRUE(Load<WeaponTableManager>({
        Row(kGun, 33, {{3, "1"}, {4, "12"}, {5, "100"}, {7, "60"}, {8, "700"}, {10, "6"}, {14, "1_1"}, {21, "1"},
                       {22, "1"}}),
        Row(kShell, 33, {{3, "1"}, {4, "30"}, {5, "100"}, {7, "80"}, {8, "900"}, {10, "7"}, {14, "1_1"},
                         {15, "3_3"}, {21, "1"}, {22, "1"}}),
    }));
    const std::string gun = std::to_string(kGun);
    const std::string shell = std::to_string(kShell);
    ASSERT_TRUE(Load<TankDataTableManager>({
        Row(kGodTank, 21, {{2, "1"}, {6, "500"}, {18, "1"}, {19, "1"}}),
        Row(kGunner, 21, {{2, "1"}, {3, "1"}, {4, gun}, {6, "60"}, {8, "300"}, {9, "100"}, {18, "1"}, {19, "1"}}),
        Row(kHeavy, 21, {{2, "1"}, {3, "1"}, {4, shell}, {6, "150"}, {8, "400"}, {9, "150"}, {18, "2"}, {19, "2"}}),
        Row(kCopter, 21, {{2, "1"}, {3, "1"}, {4, gun}, {6, "50"}, {8, "250"}, {9, "100"}, {18, "1"}, {19, "1"},
                          {20, "8"}}),
        Row(kPlayerTank, 21, {{2, "1"}, {3, "1"}, {4, shell}, {6, "5000"}, {8, "300"}, {9, "100"}, {18, "2"},
                              {19, "2"}}),
    }));
}

// Bands of 8 rows: a wall row of brick with openings, a steel post and a
// thick-brick end; the other rows are open.
uint8_t TileAt(int x, int y)
{
    if (y % 8 != 4)
        return 0;
    const int k = x % 16;
    if (k == 0)
        return kThickBrick;
    if (k == 12)
        return kSteel;
    return k < 10 ? kBrick : 0;
}

bool StoreMap()
{
    std::vector<uint32_t> ground;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            ground.push_back(TileAt(x, y));
    return zvtest::StoreTmxMap(kMapId, kSide, kSide, ground, std::vector<uint32_t>(ground.size(), 0));
}

bt_direction_type Toward(int dx, int dy)
{
    if (dx == 0 && dy == 0)
        return bt_direction_none;
    if (std::abs(dx) >= std::abs(dy))
        return dx < 0 ? bt_direction_left : bt_direction_right;
    return dy < 0 ? bt_direction_up : bt_direction_down;
}

class BattleDigestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BeginHostFixture(m_pSavedStore, m_Store, 19);
        ASSERT_NO_FATAL_FAILURE(LoadTables());
        ASSERT_TRUE(StoreMap());
        m_Server = std::make_unique<GhostServer>();
        m_Server->SetLocalClientSink(&m_Sink);
        m_Server->SetListenAddress("127.0.0.1");
    }
    void TearDown() override
    {
        m_Guest.reset();
        m_Server.reset();
        EndHostFixture(m_pSavedStore);
    }

    GhostBattleFeild& Field() { return m_Server->GetBattleFeild(); }

    ZVTankGameBase State(int tankId, int x, int y, bt_direction_type dir)
    {
        ZVTankGameBase s = zvbattletest::TankState(tankId, x, y);
        s.nBattleId = Field().CreateClientObjIdx();
        s.nBodyDirect = dir;
        s.nWeaponDirect = dir;
        return s;
    }

    void StartHost()
    {
        m_Store->m_player->nGuid = kHostGuid;
        ASSERT_TRUE(m_Server->StartBattleFeild(kMapId, bt_map_levelhard_normal));
        m_pMap = Field().FindMap(kMapId);
        m_pHost = m_Server->GetLocalLink().GetControlTank();
        ASSERT_NE(m_pMap, nullptr);
        ASSERT_NE(m_pHost, nullptr);
        ZVTankGameBase state = State(kPlayerTank, 31, 30, bt_direction_up);
        m_pHost->InitTank(m_pMap, state, 1, true, false, tank_spwan_none);
        m_pHost->SetName("host");
    }

    // Two rows a band: 2 x 2 tanks in rows 8k + 1..2, 1 x 1 tanks in row
    // 8k + 6, none near the players' start.
    void PlaceAITanks()
    {
        std::vector<std::pair<int, ZVPoint>> slots;
        for (int band = 0; band < kSide / 8; ++band) {
            for (int x = 1; x + 1 < kSide - 1; x += 3)
                slots.push_back({kHeavy, {x, band * 8 + 1}});
            for (int x = 1; x < kSide - 1; x += 2)
                slots.push_back({kGunner, {x, band * 8 + 6}});
        }
        int placed = 0;
        for (size_t i = 0; i < slots.size() && placed < kAITanks - kFollowers; ++i) {
            const ZVPoint at = slots[(i * 37) % slots.size()].second;
            int tankId = slots[(i * 37) % slots.size()].first;
            if (at.x >= 24 && at.x <= 40 && at.y >= 24 && at.y <= 36)
                continue;
            if (tankId == kGunner && placed % 9 == 0)
                tankId = kCopter;
            // One in four fights on the players' side.
            const int team = placed % 4 == 0 ? 1 : 2;
            ZVTankGameBase s = State(tankId, at.x, at.y, bt_direction_type(1 + placed % 4));
            ZVAITankShp* ai = m_pMap->CreateTank(s, "", "", team, ZVAITankShp::AI_Mode_Free,
                                                 ZVAITankShp::AIDirect_Mode_Random, nullptr, tank_spwan_none);
            ASSERT_NE(ai, nullptr);
            // Most are awake; the rest wake when a player or a blast comes near.
            ai->m_bAsleep = placed % 3 == 0;
            ++placed;
        }
        ASSERT_EQ(placed, kAITanks - kFollowers);
        for (int i = 0; i < kFollowers; ++i) {
            ZVTankGameBase s = State(kPlayerTank, 27 + 3 * i, 34, bt_direction_up);
            ZVAITankShp* f = m_pMap->CreateTank(s, "escort", "", 1, ZVAITankShp::AI_Mode_Follow,
                                                ZVAITankShp::AIDirect_Mode_Random, m_pHost, tank_spwan_none);
            ASSERT_NE(f, nullptr);
            m_pHost->AdoptFollower(*f);
        }
    }

    int HostLinkFd()
    {
        GhostLink* link = m_Server->FindLinkByClientGuid(kGuestGuid);
        return link ? link->GetSocket() : -1;
    }

    // The guest connects and joins through the listener; the one pump that
    // accepts it also reads the join and answers with the world snapshot.
    void JoinGuest()
    {
        ASSERT_TRUE(m_Server->InitListien(0));
        m_Guest = std::make_unique<Guest>(uint16_t(m_Server->GetListenPort()));
        ASSERT_TRUE(m_Guest->ok());
        const std::string join = JoinBody(kGuestGuid, "guest", 0, nullptr);
        ASSERT_TRUE(m_Guest->Send(kJoin, join));
        ASSERT_TRUE(zvtest::WaitReadable(m_Server->GetSocket()));
        m_Server->update(0.f);
        ASSERT_EQ(m_Server->GetLinks().count(), 1);
        GhostLink* link = *m_Server->GetLinks().begin();
        ASSERT_TRUE(zvtest::WaitBytesQueued(link->GetSocket(), ZV_FRAME_HEADER_LEN + join.size()));
        m_Server->HeartBeat(kZVBattleSceneHeartBeatMs);
        m_pGuestTank = link->GetControlTank();
        ASSERT_NE(m_pGuestTank, nullptr);
        ZVTankGameBase state = State(kPlayerTank, 34, 30, bt_direction_up);
        m_pGuestTank->InitTank(m_pMap, state, 1, true, false, tank_spwan_none);
    }

    // The tank's footprint at (x, y) lies on the map on open ground, clear of
    // other tanks.
    bool IsOpen(ZVUserTankShp& tank, int x, int y)
    {
        if (x < 0 || y < 0 || x + tank.GetWidth() > kSide || y + tank.GetHeight() > kSide)
            return false;
        for (int cy = y; cy < y + tank.GetHeight(); ++cy) {
            for (int cx = x; cx < x + tank.GetWidth(); ++cx) {
                if (m_pMap->GetMapTileId(cx, cy) != 0 ||
                    (m_pMap->GetCollisionTiled(ctt_tank, cx, cy) && !ZVBattleMap::CollisionToTank({cx, cy}, tank)))
                    return false;
            }
        }
        return true;
    }

    // A few cells toward the nearest enemy, turn to it and fire.
    std::vector<std::pair<int16_t, std::string>> Orders(ZVUserTankShp& tank)
    {
        std::vector<std::pair<int16_t, std::string>> orders;
        if (!tank.IsLive())
            return orders;
        const ZVTankGameBase& me = tank.m_GameBase;
        ZVAITankShp* nearest = nullptr;
        int best = 1 << 30;
        for (ZVAITankShp* ai : m_pMap->GetAITanks()) {
            const int d = std::abs(ai->m_GameBase.x - me.x) + std::abs(ai->m_GameBase.y - me.y);
            if (ai->IsLive() && ai->GetTeamId() == 2 && d < best) {
                best = d;
                nearest = ai;
            }
        }
        if (!nearest)
            return orders;
        const int dx = nearest->m_GameBase.x - me.x;
        const int dy = nearest->m_GameBase.y - me.y;
        const bt_direction_type dir = Toward(dx, dy);
        if (best > 5) {
            // Up to four cells on, as far as the way is open, as the view
            // only asks for moves the tank can make.
            const int sx = dir == bt_direction_right ? 1 : dir == bt_direction_left ? -1 : 0;
            const int sy = dir == bt_direction_down ? 1 : dir == bt_direction_up ? -1 : 0;
            const int want = 1 + m_nOrders++ % 4;
            int run = 0;
            while (run < want && IsOpen(tank, me.x + sx * (run + 1), me.y + sy * (run + 1)))
                ++run;
            if (run > 0)
                orders.push_back({kMove, MoveBody(me.x + sx * run, me.y + sy * run)});
        }
        std::string direct;
        Put(direct, int8_t(dir));
        orders.push_back({kDirect, direct});
        std::string fire;
        Put(fire, int8_t(0));
        Put(fire, int32_t(0));
        orders.push_back({kFire, fire});
        return orders;
    }

    void RunBattle()
    {
        for (int tick = 0; tick < kTicks; ++tick) {
            if (tick % 12 == 0) {
                for (auto& [type, body] : Orders(*m_pHost)) {
                    ZuvaPacket pk;
                    pk.set_msg_type(type);
                    pk.set(body.data(), int(body.size()));
                    m_Server->SendMsgByLocalHost(&pk);
                }
            }
            if (tick % 20 == 7 && HostLinkFd() >= 0) {
                auto orders = Orders(*m_pGuestTank);
                size_t bytes = 0;
                for (auto& [type, body] : orders) {
                    ASSERT_TRUE(m_Guest->Send(type, body));
                    bytes += ZV_FRAME_HEADER_LEN + body.size();
                }
                // The pump that follows reads them all.
                if (bytes) {
                    ASSERT_TRUE(zvtest::WaitBytesQueued(HostLinkFd(), bytes));
                }
            }
            ZVClock::Advance(kFrameMs);
            ZVPumpBattleHost(*m_Server, kFrameMs / 1000.f);
            m_Guest->Collect();
        }
        // Every frame sent has left the host; read up to the last one.
        GhostLink* link = m_Server->FindLinkByClientGuid(kGuestGuid);
        ASSERT_NE(link, nullptr);
        for (int i = 0; i < 100 && link->GetSendTail() > 0; ++i)
            link->write_buff();
        ASSERT_EQ(link->GetSendTail(), 0);
        ASSERT_TRUE(m_Guest->Send(24, {}));
        ASSERT_TRUE(zvtest::WaitBytesQueued(link->GetSocket(), ZV_FRAME_HEADER_LEN));
        link->processRead();
        size_t before = m_Guest->m_Frames.size();
        for (int i = 0; i < 500 && (m_Guest->m_Frames.size() == before || m_Guest->m_Frames.back().type != 25); ++i) {
            m_Guest->Collect();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_FALSE(m_Guest->m_Frames.empty());
        ASSERT_EQ(m_Guest->m_Frames.back().type, 25) << "the answer to the last request closes the guest's stream";
    }

    std::vector<Message> GuestStream() const
    {
        std::vector<Message> out;
        for (const zvtest::PeerFrame& f : m_Guest->m_Frames)
            out.push_back({f.type, f.body});
        return out;
    }

    PlayerDataBase* m_pSavedStore = nullptr;
    std::unique_ptr<PlayerDataBase> m_Store;
    StreamSink m_Sink;
    std::unique_ptr<GhostServer> m_Server;
    std::unique_ptr<Guest> m_Guest;
    ZVBattleMap* m_pMap = nullptr;
    ZVUserTankShp* m_pHost = nullptr;
    ZVUserTankShp* m_pGuestTank = nullptr;
    int m_nOrders = 0;
};

// The codes of every batch of a stream, counted.
std::map<int, int> ActionCounts(const std::vector<Message>& stream, int& batches)
{
    std::map<int, int> counts;
    batches = 0;
    for (const Message& m : stream) {
        if (m.type != ZVBattleFeildShp::kActionBatchMsg)
            continue;
        ++batches;
        zvbattletest::DecodedBatch batch =
            zvbattletest::Decode(reinterpret_cast<const uint8_t*>(m.body.data()), m.body.size());
        EXPECT_TRUE(batch.ok);
        for (const ZVActionEntry& e : batch.entries)
            ++counts[e.code];
    }
    return counts;
}

TEST_F(BattleDigestTest, EveryBatchAndMessageOfTheScriptedBattleIsAsRecorded)
{
    ASSERT_NO_FATAL_FAILURE(StartHost());
    ASSERT_NO_FATAL_FAILURE(PlaceAITanks());
    ASSERT_NO_FATAL_FAILURE(JoinGuest());
    ASSERT_NO_FATAL_FAILURE(RunBattle());

    const std::vector<Message> guest = GuestStream();
    ASSERT_FALSE(guest.empty());
    EXPECT_EQ(guest.front().type, 2) << "the world snapshot comes first";

    // The battle did what it is here for: tanks moved, shot, broke walls,
    // blew up and died, and both players saw it.
    int localBatches = 0;
    int guestBatches = 0;
    const std::map<int, int> local = ActionCounts(m_Sink.m_Msgs, localBatches);
    const std::map<int, int> seen = ActionCounts(guest, guestBatches);
    EXPECT_GT(localBatches, kTicks / 2);
    EXPECT_GT(guestBatches, kTicks / 2);
    for (int code : {battle_tank_create, battle_tank_destroy, battle_tank_move, battle_tank_move_aim,
                     battle_bullet_move, battle_bullet_collision_event, battle_bullet_destroy, battle_kill_tank}) {
        EXPECT_GT(local.count(code) ? local.at(code) : 0, 0) << ZVGetActionName(code);
        EXPECT_GT(seen.count(code) ? seen.at(code) : 0, 0) << ZVGetActionName(code);
    }

    const uint64_t digest = BattleDigest(m_Sink.m_Msgs, guest);
    if (const char* print = std::getenv("ZV_PRINT_BATTLE_DIGEST"); print && *print && *print != '0')
        std::printf("battle digest: 0x%016llxull (%zu local messages, %zu guest frames)\n",
                    static_cast<unsigned long long>(digest), m_Sink.m_Msgs.size(), guest.size());
    EXPECT_EQ(digest, kRecordedDigest) << std::hex << "0x" << digest;
}

} // namespace
