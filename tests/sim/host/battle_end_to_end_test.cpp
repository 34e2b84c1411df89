// A whole battle on the packed sample content, the way a phone hosts one:
// the local player on the new player's first battle (map 501) and one LAN
// guest that joins over TCP on 127.0.0.1. The guest buys a tank, drops it
// by the enemy's base, moves, turns and shoots the base until its side
// captures it; the local player moves and shoots; the map's waves come in;
// the guest's tank dies without a reserve, which ends the battle for both.
// Every action batch either player receives decodes to its end with the
// shared action-code table.

#include "sim/host/ghost_test_util.h"

#include "data/BuildingTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/WeaponTableManager.h"
#include "data/ZVGameDataLoader.h"
#include "player/zv_player_rules.h"
#include "sim/host/ZVTankBasePk.h"
#include "sim/host/zv_host_msg.h"

#include <cstdlib>
#include <set>

namespace {

using namespace zvghosttest;

constexpr int kFirstBattle = 501;
constexpr int kEnemyBase = 428;
constexpr uint8_t kBuildingFloor = 183;
constexpr int kFrameMs = 16;
constexpr uint64_t kGuestGuid = 9001;
constexpr int kGuestTank = 1;

// What one player saw in the action batches.
struct BatchLog {
    long batches = 0;
    long broken = 0;
    std::set<int> codes;
    std::set<int> entered;     // AI tanks of side 2 announced on their own (no host)
    std::set<int> killed;
    std::vector<int> captures; // side that took a building (action 14)
    std::set<int> movers;      // battle ids of action 2
    std::set<int> shooters;    // owners of action 8

    void Add(const uint8_t* body, size_t size)
    {
        ++batches;
        std::vector<ZVActionEntry> entries;
        if (!ZVDecodeActionBatch(body, size, entries))
            ++broken;
        for (const ZVActionEntry& e : entries) {
            codes.insert(e.code);
            if (e.code == battle_tank_create && e.Get<int8_t>(0) == kActionCreateTank) {
                ZVTankBasePk tank {};
                if (e.size >= 1 + sizeof tank) {
                    std::memcpy(&tank, e.data + 1, sizeof tank);
                    if (tank.nHostBattleId == 0 && tank.nTeamId == 2)
                        entered.insert(tank.nBattleId);
                }
            } else if (e.code == battle_kill_tank) {
                killed.insert(e.Int(0));
            } else if (e.code == battle_building_occupy) {
                captures.push_back(e.Int(12));
            } else if (e.code == battle_tank_move) {
                movers.insert(e.Int(0));
            } else if (e.code == battle_bullet_move) {
                shooters.insert(e.Int(12));
            }
        }
    }
};

class DecodingSink : public ZVLocalClientSink {
public:
    void OnRecvPkMsgProcess(ZuvaPacket* pk) override
    {
        if (pk->get_msg_type() == zvhostmsg::kActionBatch)
            m_Log.Add(pk->data(), pk->get_msg_len());
        else if (pk->get_msg_type() == zvhostmsg::kGameOver && pk->get_msg_len() >= 4)
            std::memcpy(&m_nResult, pk->data(), sizeof m_nResult);
    }
    BatchLog m_Log;
    int32_t m_nResult = -1;
};

class BattleEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BeginHostFixture(m_pSavedStore, m_Store, 3);
        ZVInstallPlayerRules();
        ASSERT_TRUE(ZVLoadBaseChat()) << "no packed content in " << ZV_PACKED_CONTENT_DIR;
        ASSERT_TRUE(ZVLoadGameTables(ZVStoreMapFile));
        m_Store->m_player->InitData(1);
        m_Store->m_player->nGuid = kHostGuid;
        m_Store->UpdateAttrByEquipSkill();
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

    // One frame of the battle scene: the host pumps and ticks, the clock
    // moves on, the guest takes in what arrived.
    void Frame()
    {
        ZVPumpBattleHost(*m_Server, kFrameMs / 1000.f);
        ZVClock::Advance(kFrameMs);
        if (m_Guest)
            m_Guest->Collect();
    }
    template <class Pred>
    bool FramesUntil(Pred pred, int frames)
    {
        for (int i = 0; i < frames; ++i) {
            Frame();
            if (pred())
                return true;
            // The guest's bytes need a moment on the loopback.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return false;
    }
    void Local(int16_t type, const std::string& body)
    {
        ZuvaPacket pk;
        pk.set_msg_type(type);
        pk.set(body.data(), int(body.size()));
        m_Server->SendMsgByLocalHost(&pk);
    }
    static std::string Ints(std::initializer_list<int32_t> values)
    {
        std::string body;
        for (int32_t v : values)
            Put(body, v);
        return body;
    }
    static std::string Turn(bt_direction_type dir) { return std::string(1, char(dir)); }
    static std::string Fire() { return std::string(1, '\0') + Ints({0}); }
    // Everything the guest received so far, by type.
    BatchLog GuestBatches()
    {
        BatchLog log;
        for (const zvtest::PeerFrame* f : m_Guest->OfType(zvhostmsg::kActionBatch))
            log.Add(reinterpret_cast<const uint8_t*>(f->body.data()), f->body.size());
        return log;
    }

    PlayerDataBase* m_pSavedStore = nullptr;
    std::unique_ptr<PlayerDataBase> m_Store;
    zvgametest::ContentRoot m_Root {ZV_PACKED_CONTENT_DIR};
    DecodingSink m_Sink;
    std::unique_ptr<GhostServer> m_Server;
    std::unique_ptr<Guest> m_Guest;
};

TEST_F(BattleEndToEndTest, ALocalPlayerAndALanGuestFightTheFirstBattleToItsEnd)
{
    ASSERT_TRUE(m_Server->StartBattleFeild(kFirstBattle, bt_map_levelhard_normal));
    ZVUserTankShp* host = m_Server->GetLocalLink().GetControlTank();
    ASSERT_TRUE(host && host->IsLive());
    ZVBattleMap* map = host->m_pBattleMap;
    std::set<int> atStart;
    for (ZVAITankShp* ai : map->GetAITanks())
        atStart.insert(ai->GetBattleId());

    // The guest joins on loopback as a player who owns tank 1.
    ASSERT_TRUE(m_Server->InitListien(0));
    m_Guest = std::make_unique<Guest>(uint16_t(m_Server->GetListenPort()));
    ASSERT_TRUE(m_Guest->ok());
    JoinData data;
    data.tankStep[kGuestTank - 1] = 10;
    ASSERT_TRUE(m_Guest->Send(1, JoinBody(kGuestGuid, "guest", 0, &data)));
    ASSERT_TRUE(FramesUntil([&] { return !m_Guest->OfType(zvhostmsg::kWorldSnapshot).empty(); }, 500));
    GhostLink* link = m_Server->FindLinkByClientGuid(kGuestGuid);
    ASSERT_NE(link, nullptr);
    ZVUserTankShp* guest = link->GetControlTank();
    ASSERT_NE(guest, nullptr);
    // The join places the guest's tank beside the host player's; for the
    ASSERT_TRUE(guest->IsLive()) << "a joined guest has a tank on the field";
    EXPECT_LE(std::abs(guest->m_GameBase.x - host->m_GameBase.x), 3);
    EXPECT_LE(std::abs(guest->m_GameBase.y - host->m_GameBase.y), 3);
    // drop by the enemy's base below it leaves the field and its base again.
    const int placed = guest->GetBattleId();
    ASSERT_TRUE(guest->LeaveFieldIntoStorage(true, bt_tank_destroy_removed));
    guest->RemoveStorageTank(placed);
    ASSERT_FALSE(guest->IsLive());

    // The guest has earned some battle money and buys a tank into its base.
    guest->SetJunka(500);
    ASSERT_TRUE(m_Guest->Send(9, Ints({kGuestTank, 0})));
    ASSERT_TRUE(FramesUntil([&] { return !m_Guest->OfType(zvhostmsg::kStoreTank).empty(); }, 500));
    int32_t stored = 0;
    std::memcpy(&stored, m_Guest->OfType(zvhostmsg::kStoreTank).back()->body.data(), sizeof stored);

    // It drops the tank by the enemy's base, moves up to it, turns and
    // shoots. The base and its turrets are nearly down, so a hit takes each.
    ZVBtObjectShp* base = nullptr;
    for (ZVBtObjectShp* b : map->GetBuildings())
        if (b->m_pBuilding && b->m_pBuilding->m_nId == kEnemyBase && b->m_nTeam == 2)
            base = b;
    ASSERT_NE(base, nullptr);
    // Shots reach a building only on its floor tiles (183) and only from a
    // weapon that wrecks buildings (weapon column 21). The sample map has
    // grass under its solid bases and no sample weapon wrecks, so the test
    // lays the floor and arms the guest's gun as a game's data has them.
    for (int dy = 0; dy < base->GetHeight(); ++dy)
        for (int dx = 0; dx < base->GetWidth(); ++dx)
            map->SetMapTileId(base->x + dx, base->y + dy, kBuildingFloor);
    Table_Weapon* gun = TankDataTableManager::GetInstance()->GetDataById(kGuestTank)->m_pWeapons[0];
    ASSERT_NE(gun, nullptr);
    gun->m_nWreckMode = 1;
    base->m_nState = 1;
    std::vector<int> turrets;
    for (int id : base->m_nHenchmen) {
        if (ZVAITankShp* turret = map->FindTankById(id)) {
            turret->m_GameBase.nHp = 1;
            turrets.push_back(id);
        }
    }
    ASSERT_EQ(turrets.size(), 2u);
    // From above, clear of the base's turrets at its left and right.
    ASSERT_TRUE(m_Guest->Send(14, Ints({stored, -1, base->x - 1, base->y - 2})));
    ASSERT_TRUE(FramesUntil([&] { return guest->IsLive(); }, 500));
    ASSERT_TRUE(m_Guest->Send(4, MoveBody(base->x, base->y - 2)));
    ASSERT_TRUE(FramesUntil([&] { return guest->m_GameBase.x == base->x; }, 500));
    ASSERT_TRUE(m_Guest->Send(6, Turn(bt_direction_down)));

    // Meanwhile the local player drives back and forth and fires. A map
    // the battle has released is never read again.
    const int hostId = host->GetBattleId();
    auto running = [&] { return m_Sink.m_nResult < 0 && !map->IsFree(); };
    int frame = 0;
    ASSERT_TRUE(FramesUntil(
        [&] {
            if (!running())
                return true;
            if (++frame % 25 == 0) {
                m_Guest->Send(7, Fire());
                const int x = host->m_GameBase.x;
                Local(4, MoveBody(frame % 50 == 0 ? x + 1 : x - 1, host->m_GameBase.y));
                Local(7, Fire());
            }
            return base->m_nTeam == 1;
        },
        3000));
    ASSERT_TRUE(running()) << "the battle goes on after the capture";

    // Waves keep coming while the fight goes on.
    ASSERT_TRUE(FramesUntil([&] { return !running() || !m_Sink.m_Log.entered.empty(); }, 2000));
    ASSERT_TRUE(running());

    // The guest's tank is destroyed; without a tank in its base nothing
    // brings it back, and on this map that ends the battle for everybody.
    if (guest->IsLive())
        map->DoAttack(100000, *guest, nullptr, false, bt_infantry_death_none);
    ASSERT_TRUE(FramesUntil([&] { return !m_Guest->OfType(zvhostmsg::kGameOver).empty(); }, 500));
    EXPECT_EQ(m_Sink.m_nResult, 2);
    int32_t guestResult = 0;
    std::memcpy(&guestResult, m_Guest->OfType(zvhostmsg::kGameOver)[0]->body.data(), sizeof guestResult);
    EXPECT_EQ(guestResult, 2);
    for (int i = 0; i < 20; ++i)
        Frame();
    EXPECT_EQ(m_Server->GetBattleFeild().FindMap(kFirstBattle), nullptr) << "the battle's maps are released";

    // What both players saw, and that all of it decoded.
    const BatchLog& seen = m_Sink.m_Log;
    const BatchLog guestSeen = GuestBatches();
    for (const BatchLog* log : {&seen, &guestSeen}) {
        EXPECT_GT(log->batches, 0);
        EXPECT_EQ(log->broken, 0) << "every batch decodes to its end";
        EXPECT_TRUE(log->movers.count(hostId) && log->movers.count(stored)) << "both players' moves";
        EXPECT_TRUE(log->shooters.count(hostId) && log->shooters.count(stored)) << "both players' shots";
        EXPECT_EQ(log->captures, (std::vector<int> {1}));
        EXPECT_TRUE(log->killed.count(stored)) << "the guest's tank";
        EXPECT_TRUE(log->killed.count(turrets[0]) && log->killed.count(turrets[1])) << "the base's turrets";
        EXPECT_FALSE(log->entered.empty()) << "the waves";
    }
}

} // namespace
