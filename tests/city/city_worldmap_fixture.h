/*
 * Lets city map tests drive the screen by touch and then read back what it sent. Setup puts a
 * recorder on each of the two outgoing paths, enters the city and sets a known player state. A
 * test touches doors or dialogs, then searches the battle list or the account client's list by
 * packet type. Both recorders must be in place before the city is entered, so that requests made
 * on entry are caught too.
 */
#pragma once

// The city screen on the city map 1000 with the world map's requests
// captured: battle requests through the view's test route, account
// requests through a recording account client in the game's slot.

#include "tests/city/city_screen_fixture.h"

#include "app/ClientProcessor.h"
#include "foundation/ZuvaPacket.h"
#include "sprites/tank/WorldSceneTank.h"
#include "support/zv_sent_packet.h"
#include "ui/zvDialogBox.h"

#include <cstdint>
#include <vector>

namespace citytest {

using zvtest::SentPacket;

// One list serves the whole process and outlives each test, so setup has to empty it.
inline std::vector<SentPacket>& BattleSent()
{
    static std::vector<SentPacket> sent;
    return sent;
}

class WorldMapAccount final : public ClientProcessor {
public:
    void send_msg(ZuvaPacket* pk) override { sent.push_back(SentPacket::Of(pk)); }
    std::vector<SentPacket> sent;
};

class WorldMapTest : public CityScreenTest {
protected:
    void SetUp() override
    {
        CityScreenTest::SetUp();
        BattleSent().clear();
        BattleFeild::pSendRoute = [](ZuvaPacket* pk) { BattleSent().push_back(SentPacket::Of(pk)); };
        account = new WorldMapAccount;
        account->SetDataBase(store);
        account->SetLinks(ZVShell().clients);
        // The slot holds an owning pointer: the old client is freed before the new one takes its
        // place, and the fixture never deletes `account` itself.
        delete ClientProcessor::m_pClientProcessor;
        ClientProcessor::m_pClientProcessor = account;
        city = EnterCity();
        // A fatal failure here skips the test body, but TearDown still runs and clears the route.
        ASSERT_NE(city, nullptr);
        ASSERT_NE(view(), nullptr);
        city->m_myTankData.base.nTankDataId = battletest::kLightTank;
        view()->nLevelHard = bt_map_levelhard_normal;
        // Set by the entry into a map only.
        BattleFeild::bLocalHost = false;
        store->m_player->nTiLi = 50;
        store->m_player->nCooza = 50;
    }
    void TearDown() override
    {
        BattleFeild::pSendRoute = nullptr;
        CityScreenTest::TearDown();
    }

    zvengine::Node* Inner() const { return city->m_pMapScrollView->getInnerContainer(); }
    zvengine::Button* Door(const char* name) const
    {
        return dynamic_cast<zvengine::Button*>(Inner()->getChildByName(name));
    }
    WorldSceneTank* Tank() const { return dynamic_cast<WorldSceneTank*>(city->m_pWorldTank.get()); }
    // The touch of a door as the widget reports it.
    void TouchDoor(const char* name)
    {
        zvengine::Button* door = Door(name);
        // On a missing door this returns from the helper only; the calling test carries on.
        ASSERT_NE(door, nullptr) << name;
        city->touchMissionDoor(door, zvengine::TouchEventType::Began);
        city->touchMissionDoor(door, zvengine::TouchEventType::Ended);
    }
    // The open dialog on the running scene, or null.
    zvDialogBox* Dialog() const
    {
        for (zvengine::Node* n : running()->getChildren())
            if (auto* box = dynamic_cast<zvDialogBox*>(n))
                return box;
        return nullptr;
    }
    std::string DialogText() const
    {
        zvDialogBox* box = Dialog();
        // No dialog and a dialog without text both give an empty string, so a text comparison
        // fails instead of crashing.
        return box && box->getText() ? box->getText()->getString() : std::string();
    }
    static int Count(const std::vector<SentPacket>& sent, int16_t type)
    {
        int n = 0;
        for (const SentPacket& s : sent)
            n += s.type == type;
        return n;
    }
    // Returns the first match, or null. The pointer goes into the vector, so a later recorded
    // packet may invalidate it.
    static const SentPacket* FindSent(const std::vector<SentPacket>& sent, int16_t type)
    {
        for (const SentPacket& s : sent)
            if (s.type == type)
                return &s;
        return nullptr;
    }
    void SaveMission(int32_t mission, int32_t map = 0)
    {
        if (!store->m_game_save)
            store->m_game_save = std::make_unique<ZV_DB_GameSaveTemp>();
        // Wipes any earlier save, so repeated calls don't mix.
        std::memset(store->m_game_save.get(), 0, sizeof(ZV_DB_GameSaveTemp));
        store->m_game_save->nMapId = map;
        // The mission id fills the first four bytes of the state. SaveMission(0, 2001) therefore
        // leaves them zero and sets only the map.
        std::memcpy(store->m_game_save->baseState, &mission, 4);
    }

    CitySceneUI* city = nullptr;
    WorldMapAccount* account = nullptr;
};

} // namespace citytest
