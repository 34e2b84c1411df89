#pragma once

// The battle client on a phone of its own: a data store, recording screens on
// the battle scene (with its view, panels and city screen as a case needs)
// and a GameProcessor wired to both. Host messages are built as the host
// writes them and handed to the client's dispatcher as the local link does.

#include "app/ClientProcessor.h"
#include "app/GameProcessor.h"
#include "data/ChatTableManager.h"
#include "data/MapInfoTableManager.h"
#include "foundation/zv_clock.h"
#include "player/PlayerDataBase.h"
#include "player/player_tables.h"
#include "screen_fakes.h"
#include "support/zv_table_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace apptest {

// A message body: little-endian values appended in order.
class Body {
public:
    Body& i8(int8_t v) { return raw(&v, 1); }
    Body& i32(int32_t v) { return raw(&v, 4); }
    Body& i64(int64_t v) { return raw(&v, 8); }
    Body& u64(uint64_t v) { return raw(&v, 8); }
    Body& zeros(size_t n)
    {
        m_Bytes.append(n, '\0');
        return *this;
    }
    Body& raw(const void* p, size_t n)
    {
        m_Bytes.append(static_cast<const char*>(p), n);
        return *this;
    }
    template <class T>
    Body& rec(const T& value)
    {
        return raw(&value, sizeof value);
    }
    const std::string& str() const { return m_Bytes; }
    operator const std::string&() const { return m_Bytes; }

private:
    std::string m_Bytes;
};

// Chat texts the battle client shows.
inline std::vector<std::string> BattleChatRows()
{
    std::vector<std::string> rows;
    for (int id : {35, 36, 287, 302, 306, 326, 329, 330, 331, 332, 390, 391, 500})
        rows.push_back(zvtest::Row(id, 1, {{1, "text-" + std::to_string(id)}}));
    return rows;
}

inline void DeliverTo(GameProcessor& client, int16_t id, const std::string& body)
{
    ZuvaPacket pk;
    pk.set_msg_type(id);
    if (!body.empty())
        pk.set(body.data(), int(body.size()));
    client.OnRecvPkMsgProcess(&pk);
}

// Maps of the battle-client cases (map table: column 4 map type, 10 main
// map, 16 missions).
constexpr int kCityMap = 1000;
constexpr int kMissionMap = 3000;
constexpr int kTrainingMap = 4000;

class BattleClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZVClock::Drive(kStartMs);
        ChatTableManager::ReleaseInstance();
        MapInfoTableManager::ReleaseInstance();
        ASSERT_TRUE(zvtest::LoadTableRows<ChatTableManager>(BattleChatRows()));
        ASSERT_TRUE(playertest::Load<MapInfoTableManager>({
            zvtest::Row(kCityMap, 25, {{4, "2"}, {10, "1"}}),
            zvtest::Row(kMissionMap, 25, {{4, "3"}}),
            zvtest::Row(kTrainingMap, 25, {{4, "4"}}),
        }));
        PlayerDataBase::m_settingdata.SetDefaults();
        PlayerDataBase::m_btend_rewardcache_data = {};
        client->SetDataBase(store.get());
        client->SetAccountClient(account.get());
        client->SetLinks(screens.Links());
        screens.running = ZVRunningSceneLink::Kind::battle;
        screens.hasBattleScene = true;
        screens.localHost = true;
        ShowMap(kCityMap);
    }
    void TearDown() override
    {
        ChatTableManager::ReleaseInstance();
        MapInfoTableManager::ReleaseInstance();
        ZVClock::Release();
    }

    void ShowMap(int mapId) { screens.mapRow = MapInfoTableManager::GetInstance()->GetDataById(mapId); }
    void Deliver(int16_t id, const std::string& body = {}) { DeliverTo(*client, id, body); }

    static constexpr uint64_t kStartMs = 2'000'000;

    FakeScreens screens;
    std::unique_ptr<PlayerDataBase> store = std::make_unique<PlayerDataBase>();
    std::unique_ptr<ClientProcessor> account = std::make_unique<ClientProcessor>();
    std::unique_ptr<GameProcessor> client = std::make_unique<GameProcessor>();
};

} // namespace apptest
