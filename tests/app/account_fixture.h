#pragma once

// The account-server client against the local account server on loopback:
// phones (a client, its own data store and recording screens each) and one
// server with a fresh record file, pumped in turn from the test's thread.
// The game clock is driven; network waits use the wall clock and are bounded.

#include "screen_fakes.h"
#include "app/ClientProcessor.h"
#include "data/ChatTableManager.h"
#include "data/ServiceListTableManager.h"
#include "foundation/zv_clock.h"
#include "player/PlayerDataBase.h"
#include "player/store_fakes.h"
#include "support/zv_table_fixture.h"
#include "support/zv_test_support.h"
#include "tools/account-server/zv_account_server.h"
#include "zv_build_settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace apptest {

constexpr int kServerNo = 3;
constexpr zv_login_type kGuestLogin = zv_login_type(3);
constexpr uint64_t kStartMs = 1'000'000;

// One phone: the client, the store it fills and the screens it calls.
struct Phone {
    Phone() : store(std::make_unique<PlayerDataBase>()), client(std::make_unique<ClientProcessor>())
    {
        ZVPlayerLinks links;
        links.userDefaults = &defaults;
        links.account = client.get();
        store->SetLinks(links);
        client->SetDataBase(store.get());
        client->SetLinks(screens.Links());
    }

    ZV_DB_PlayerBasePk& record() { return *store->m_player; }

    storetest::FakeUserDefaults defaults;
    FakeScreens screens;
    std::unique_ptr<PlayerDataBase> store;
    std::unique_ptr<ClientProcessor> client;
};

class AccountTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::srand(7);
        ZVClock::Drive(kStartMs);
        ChatTableManager::ReleaseInstance();
        ServiceListTableManager::ReleaseInstance();
        ASSERT_TRUE(zvtest::LoadTableRows<ChatTableManager>({
            zvtest::Row(68, 1, {{1, "Likes"}}),
            zvtest::Row(329, 1, {{1, "text-329"}}),
            zvtest::Row(330, 1, {{1, "text-330"}}),
            zvtest::Row(331, 1, {{1, "text-331"}}),
            zvtest::Row(332, 1, {{1, "text-332"}}),
            zvtest::Row(337, 1, {{1, "link lost"}}),
            zvtest::Row(384, 1, {{1, "text-384"}}),
            zvtest::Row(388, 1, {{1, "heartbeat lost"}}),
            zvtest::Row(401, 1, {{1, "text-401"}}),
            zvtest::Row(500, 1, {{1, "maintenance at noon"}}),
        }));
        ASSERT_TRUE(zvtest::LoadTableRows<ServiceListTableManager>({zvtest::Row(
            1, ServiceListTableManager::kHighestColumn,
            {{1, "mainServer3"}, {2, "127.0.0.1"}, {3, "0"}, {4, "Local three"}, {5, "1"}})}));
        PlayerDataBase::m_settingdata.SetDefaults();
        PlayerDataBase::m_btend_rewardcache_data = {};

        server = std::make_unique<zvaccount::AccountServer>();
        ASSERT_TRUE(server->OpenDb(dir.file("accounts.db"))) << server->LastError();
        ASSERT_TRUE(server->Listen(0)) << server->LastError();
        phone = &AddPhone();
    }

    void TearDown() override
    {
        phones.clear();
        server.reset();
        ZVClock::Release();
        ChatTableManager::ReleaseInstance();
        ServiceListTableManager::ReleaseInstance();
        PlayerDataBase::m_settingdata.SetDefaults();
    }

    Phone& AddPhone()
    {
        phones.push_back(std::make_unique<Phone>());
        Phone& p = *phones.back();
        std::strcpy(p.store->m_server_host, "127.0.0.1");
        p.store->m_server_port = server->Port();
        p.store->m_server_no = kServerNo;
        return p;
    }

    // Pumps every phone and the server until done() or about three seconds.
    template <class Done>
    bool PumpUntil(Done done, int waitMs = 3000)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        while (std::chrono::steady_clock::now() < end) {
            for (auto& p : phones)
                p->client->update(0);
            server->Poll(1);
            if (done())
                return true;
        }
        return done();
    }
    void PumpFor(int ms)
    {
        PumpUntil([] { return false; }, ms);
    }
    // Proofs that the link was read up to now, for checks that something
    // did not happen. Requests and replies keep their order on the link:
    // once a heartbeat sent now is counted, the server has read every
    // request sent before it; once stamina pushed now (a new value, on any
    // scene) is in the phone's record, the phone has handled every reply
    // pushed before it.
    bool ServerHasRead(Phone& p)
    {
        const int before = server->HeartbeatsReceived();
        p.client->SendHeartBeatForClient();
        return PumpUntil([&] { return server->HeartbeatsReceived() > before; });
    }
    bool PhoneHasRead(Phone& p, uint64_t guid)
    {
        int tili = 0;
        server->Db().UpdateRecord(guid, [&](ZV_DB_PlayerBasePk& r) {
            r.nTiLi = r.nTiLi == 77 ? 78 : 77;
            tili = r.nTiLi;
            return true;
        });
        return tili != 0 && server->PushTili(guid) && PumpUntil([&] { return p.record().nTiLi == tili; });
    }

    bool Connect(Phone& p, const char* account, const char* password = ZV_LOGIN_PASSWORD,
                 const char* nickname = "Tanker")
    {
        int error = 0;
        return p.client->ConnectServer(account, password, nickname, "", 1, kGuestLogin, &error);
    }
    // Connects and waits until the login reply was handled.
    bool Login(Phone& p, const char* account = "guest-1", const char* nickname = "Tanker")
    {
        int before = p.screens.Count("login.loadResource");
        return Connect(p, account, ZV_LOGIN_PASSWORD, nickname) &&
               PumpUntil([&] { return p.screens.Count("login.loadResource") > before; });
    }

    // Puts the phone on the battle scene (of a city map with a shown map when
    // city), as after the first login.
    static void EnterBattle(Phone& p, bool city = false)
    {
        p.screens.running = ZVRunningSceneLink::Kind::battle;
        p.screens.hasBattleScene = true;
        p.screens.hasCity = city;
        p.screens.mapRow = city ? &p.screens.defaultMapRow : nullptr;
    }
    // Connects and waits for the record (the battle scene calls no loadResource).
    bool LoginInBattle(Phone& p, const char* account = "guest-1", const char* nickname = "Tanker")
    {
        return Connect(p, account, ZV_LOGIN_PASSWORD, nickname) &&
               PumpUntil([&] { return p.record().nGuid != 0; });
    }

    // The server's copy of a player's record and battle save.
    ZV_DB_PlayerBasePk ServerRecord(uint64_t guid)
    {
        ZV_DB_PlayerBasePk record{};
        EXPECT_TRUE(server->Db().LoadRecord(guid, record));
        return record;
    }
    ZV_DB_GameSaveTemp ServerSave(uint64_t guid)
    {
        ZV_DB_GameSaveTemp save{};
        EXPECT_TRUE(server->Db().LoadSave(guid, save));
        return save;
    }

    // Sends a request as the game's screens do.
    void Send(Phone& p, int16_t id, const void* body = nullptr, size_t len = 0, bool encrypt = false)
    {
        ZuvaPacket pk;
        pk.set_msg_type(id);
        pk.set(body, int(len));
        if (encrypt)
            pk.xxtea_en();
        p.client->send_msg(&pk);
    }
    // A battle save (request 3) kept for resending before it is sent, as the
    // battle client relays one.
    void SendSave(Phone& p, int32_t mapId)
    {
        ZV_DB_GameSaveTemp save{};
        save.nMapId = mapId;
        save.nBattleJunka = mapId * 2;
        ZuvaPacket pk;
        pk.set_msg_type(ZV_ACC_SAVE_GAMETEMP);
        pk.set(&save, int(sizeof save));
        pk.xxtea_en();
        p.client->SaveTempData(&pk);
        p.client->send_msg(&pk);
    }

    zvtest::TempDir dir;
    std::unique_ptr<zvaccount::AccountServer> server;
    std::vector<std::unique_ptr<Phone>> phones;
    Phone* phone = nullptr;
};

} // namespace apptest
