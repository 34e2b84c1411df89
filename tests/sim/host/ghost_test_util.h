#pragma once

// The battle host with its real listener on 127.0.0.1, the local player's
// link wired to a recording sink, and LAN guests as raw TCP peers that speak
// the framed battle channel. Tables and the 10 x 8 map 1000 are packed and
// loaded the way the game loads them; the clock is driven.

#include "sim/world/battle_map_test_util.h"

#include "data/WeaponTableManager.h"
#include "foundation/ZuvaPacket.h"
#include "foundation/zv_clock.h"
#include "player/PlayerDataBase.h"
#include "player/ZV_OBJ_ATTR.h"
#include "player/player_tables.h"
#include "sim/host/GhostProcessor.h"
#include "sim/host/GhostServer.h"
#include "sim/host/MovePk.h"
#include "sim/host/ZVActionCodes.h"
#include "sim/host/ZVLocalClientSink.h"
#include "sim/host/ZVUserTankShp.h"
#include "sim/host/zv_host_pump.h"
#include "support/zv_loopback_peer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/socket.h>

namespace zvghosttest {

using playertest::Load;
using playertest::Row;

constexpr int kMap = zvbattletest::kMapSmall; // 10 x 8
constexpr int kMapW = zvbattletest::kSmallW;
constexpr int kMapH = zvbattletest::kSmallH;
constexpr int kTank = 1;       // 1 x 1, weapon 1 in slot 0, turret picture 1, ram 30
constexpr int kPlainTank = 2;  // 1 x 1, no weapon
constexpr int kWeapon = 1;
constexpr uint64_t kHostGuid = 7001;

// Message 1 as a guest writes it.
struct JoinData {
    ZV_OBJ_ATTR tankAttr[ZVUserShp::kKinds] {};
    ZV_OBJ_ATTR attachmentAttr[ZVUserShp::kKinds] {};
    uint16_t tankStep[ZVUserShp::kKinds] {};
    uint16_t attachmentStep[ZVUserShp::kKinds] {};
    int32_t tili = 0;
    int32_t level = 0;
    uint8_t mission[ZVUserShp::kMissionBytes] {};
};

template <class T>
void Put(std::string& out, const T& value)
{
    out.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

inline void PutText(std::string& out, const std::string& text, size_t width)
{
    std::string field = text.substr(0, width);
    field.resize(width, '\0');
    out += field;
}

inline std::string GameBaseBody(const JoinData& d)
{
    std::string body;
    Put(body, d.tankAttr);
    Put(body, d.attachmentAttr);
    Put(body, d.tankStep);
    Put(body, d.attachmentStep);
    return body;
}

inline std::string JoinBody(uint64_t guid, const std::string& name, int8_t enemy, const JoinData* data)
{
    std::string body;
    Put(body, guid);
    PutText(body, name, 32);
    PutText(body, "icon/" + name, 256);
    Put(body, enemy);
    Put(body, int8_t(data ? 1 : 0));
    if (data) {
        body += GameBaseBody(*data);
        Put(body, data->tili);
        Put(body, data->level);
        Put(body, data->mission);
    }
    return body;
}

inline std::string MoveBody(int x, int y, int event = 0, int extra = 0)
{
    MovePk move {x, y, event, extra};
    std::string body;
    Put(body, move);
    return body;
}

inline std::string ReportName(const ZVActionEntry& report)
{
    // Action 25: report id, then team and 33-byte name of the first party.
    const size_t at = 8;
    if (report.size < at + 33)
        return {};
    return std::string(reinterpret_cast<const char*>(report.data + at), strnlen(reinterpret_cast<const char*>(report.data + at), 33));
}

// What the local player's view receives.
class RecordingSink : public ZVLocalClientSink {
public:
    struct Msg {
        int16_t type;
        std::vector<uint8_t> body;
        const ZuvaPacket* object;
    };

    void OnRecvPkMsgProcess(ZuvaPacket* pk) override
    {
        m_Msgs.push_back({pk->get_msg_type(), std::vector<uint8_t>(pk->data(), pk->data() + pk->get_msg_len()), pk});
    }

    std::vector<const Msg*> OfType(int16_t type) const
    {
        std::vector<const Msg*> out;
        for (const Msg& m : m_Msgs)
            if (m.type == type)
                out.push_back(&m);
        return out;
    }

    std::vector<Msg> m_Msgs;
};

class RecordingExitHook : public ZVHostExitHook {
public:
    void OnUserExit(const char* title, const char* text) override { m_Calls.push_back(std::string(title) + "|" + text); }
    std::vector<std::string> m_Calls;
};

// A LAN guest: a plain TCP peer on 127.0.0.1.
class Guest {
public:
    explicit Guest(uint16_t port) : m_Peer(zvtest::LoopbackPeer::ConnectTo(port)) {}

    bool ok() const { return m_Peer.fd() >= 0; }
    bool Send(int16_t type, const std::string& body) { return m_Peer.Send(zvtest::MakeFrame(type, body)); }
    bool SendRaw(const std::string& bytes) { return m_Peer.Send(bytes); }

    // Takes in what has arrived, without waiting.
    void Collect()
    {
        for (zvtest::PeerFrame& f : m_Peer.ReadFrames(1u << 20, 0))
            m_Frames.push_back(std::move(f));
    }
    std::vector<const zvtest::PeerFrame*> OfType(int16_t type)
    {
        Collect();
        std::vector<const zvtest::PeerFrame*> out;
        for (const zvtest::PeerFrame& f : m_Frames)
            if (f.type == type)
                out.push_back(&f);
        return out;
    }
    // The host closed its end (everything sent before was taken in).
    bool ClosedByHost()
    {
        Collect();
        pollfd p {m_Peer.fd(), POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0)
            return false;
        char c;
        return ::recv(m_Peer.fd(), &c, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
    }
    void Close() { m_Peer.Close(); }

    std::vector<zvtest::PeerFrame> m_Frames;

private:
    zvtest::LoopbackPeer m_Peer;
};

inline void LoadGhostTables()
{
    using namespace zvbattletest;
    const std::string mapRow14 = "0_0_0_0_" + std::to_string(kBaseAILevel) + "_0_3_0_0";
    ASSERT_TRUE(Load<MapInfoTableManager>({Row(kMap, 25, {{4, "2"}, {5, "100"}, {6, "150"}, {7, "200"}, {10, "1"},
                                                          {14, mapRow14}, {24, "m"}})}));
    ASSERT_TRUE(Load<WeaponTableManager>({Row(kWeapon, 33, {{3, "1"}, {4, "10"}, {8, "500"}, {10, "4"},
                                                            {14, "1_1"}, {15, "1_1"}})}));
    ASSERT_TRUE(Load<TankDataTableManager>({
        Row(kGodTank, 21, {{2, "1"}, {6, "500"}, {18, "1"}, {19, "1"}}),
        Row(kTank, 21, {{2, "1"}, {3, "1"}, {4, std::to_string(kWeapon)}, {6, "100"}, {8, "300"}, {9, "100"},
                        {17, "30"}, {18, "1"}, {19, "1"}}),
        Row(kPlainTank, 21, {{2, "1"}, {6, "100"}, {8, "300"}, {9, "100"}, {18, "1"}, {19, "1"}}),
    }));
    ASSERT_TRUE(Load<TerrainTableManager>({Row(kSeparateTile, 17, {{2, "1"}, {4, "1"}, {8, "0_0_0_0_0_0"}})}));
}

// Host fixtures run on the test's own player data store, from empty tables
// and an empty map store, with the clock driven and the generator seeded.
inline void BeginHostFixture(PlayerDataBase*& savedStore, std::unique_ptr<PlayerDataBase>& store, unsigned seed)
{
    savedStore = PlayerDataBase::m_pPlayerDataBase;
    store = std::make_unique<PlayerDataBase>();
    PlayerDataBase::m_pPlayerDataBase = store.get();
    zvgametest::ReleaseAllTables();
    ZVTiledMapManagerShp::ReleaseInstance();
    ZVClock::Drive(5'000'000);
    std::srand(seed);
}

// After the fixture's server is gone: the clock, the map store, the tables
// and the game's data store back as they were.
inline void EndHostFixture(PlayerDataBase* savedStore)
{
    ZVClock::Release();
    ZVTiledMapManagerShp::ReleaseInstance();
    zvgametest::ReleaseAllTables();
    PlayerDataBase::m_pPlayerDataBase = savedStore;
}

// The host with map 1000 stored; a battle is started by StartHost. The data
// store the battle start reads is the test's own.
class GhostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BeginHostFixture(m_pSavedStore, m_Store, 7);
        LoadGhostTables();
        zvbattletest::StoreFixtureMaps(m_Dir);
        m_Server = std::make_unique<GhostServer>();
        m_Server->SetLocalClientSink(&m_Sink);
        m_Server->SetExitHook(&m_Exit);
        m_Server->SetListenAddress("127.0.0.1");
    }
    void TearDown() override
    {
        m_Server.reset();
        EndHostFixture(m_pSavedStore);
    }

    GhostBattleFeild& Field() { return m_Server->GetBattleFeild(); }
    GhostLink& Local() { return m_Server->GetLocalLink(); }

    // Starts the battle on map 1000 and places the host player's tank. The
    // store's player is new there, so the start links the tank without
    // placing it and fills the storage with the first-visit tank; the test
    // places the tank itself and begins with an empty storage and sink.
    ZVUserTankShp* StartHost(int x = 1, int y = 1, int tankId = kTank)
    {
        m_Store->m_player->nGuid = kHostGuid;
        EXPECT_TRUE(m_Server->StartBattleFeild(kMap, bt_map_levelhard_normal));
        ZVBattleMap* map = Field().FindMap(kMap);
        ZVUserTankShp* tank = Local().GetControlTank();
        EXPECT_NE(map, nullptr);
        EXPECT_NE(tank, nullptr);
        if (!map || !tank)
            return nullptr;
        tank->m_StorageList.clear_objs();
        m_Sink.m_Msgs.clear();
        ZVTankGameBase state = zvbattletest::TankState(tankId, x, y);
        state.nBattleId = Field().CreateClientObjIdx();
        tank->InitTank(map, state, 1, false, false, tank_spwan_none);
        tank->SetName("host");
        return tank;
    }

    void Listen()
    {
        ASSERT_TRUE(m_Server->InitListien(0));
        m_nPort = uint16_t(m_Server->GetListenPort());
        ASSERT_NE(m_nPort, 0);
    }

    void Pump() { ZVPumpBattleHost(*m_Server, 0.016f); }
    template <class Pred>
    bool PumpUntil(Pred pred, int rounds = 500)
    {
        for (int i = 0; i < rounds; ++i) {
            Pump();
            if (pred())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // A guest whose link the host has accepted.
    std::unique_ptr<Guest> Connect()
    {
        const int before = m_Server->GetLinks().count();
        auto guest = std::make_unique<Guest>(m_nPort);
        EXPECT_TRUE(guest->ok());
        EXPECT_TRUE(PumpUntil([&] { return m_Server->GetLinks().count() > before; }));
        return guest;
    }
    GhostLink* LinkOf(uint64_t guid) { return m_Server->FindLinkByClientGuid(guid); }

    // Joins and waits for the snapshot.
    std::unique_ptr<Guest> Join(uint64_t guid, const std::string& name, int8_t enemy = 0,
                                const JoinData* data = nullptr)
    {
        auto guest = Connect();
        EXPECT_TRUE(guest->Send(1, JoinBody(guid, name, enemy, data)));
        EXPECT_TRUE(PumpUntil([&] { return !guest->OfType(2).empty(); })) << name;
        return guest;
    }

    void Request(int16_t type, const std::string& body = {})
    {
        ZuvaPacket pk;
        pk.set_msg_type(type);
        if (!body.empty())
            pk.set(body.data(), int(body.size()));
        m_Server->SendMsgByLocalHost(&pk);
    }

    PlayerDataBase* m_pSavedStore = nullptr;
    std::unique_ptr<PlayerDataBase> m_Store;
    zvtest::TempDir m_Dir;
    RecordingSink m_Sink;
    RecordingExitHook m_Exit;
    std::unique_ptr<GhostServer> m_Server;
    uint16_t m_nPort = 0;
};

// The host player's tank at (2, 2) facing up, batch and sink emptied.
class HostTankTest : public GhostTest {
protected:
    void SetUp() override
    {
        GhostTest::SetUp();
        m_pTank = StartHost(2, 2);
        ASSERT_NE(m_pTank, nullptr);
        m_pTank->m_GameBase.nWeaponDirect = bt_direction_up;
        Flush();
    }
    void Flush()
    {
        Field().ProcessActionMsgs();
        m_Sink.m_Msgs.clear();
    }

    ZVUserTankShp* m_pTank = nullptr;
};

} // namespace zvghosttest
