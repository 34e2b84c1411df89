#pragma once

// The battle scene entered with logged pumps (no host traffic reaches it),
// fed join snapshots and action batches built by the shared record builder.
// The stand-ins of later parts note their calls in the seam log.

#include "battle/scene/BattleFeildScene.h"
#include "battle/view/BattleFeild.h"
#include "engine/ui/LoadingBar.h"
#include "foundation/zv_seam_log.h"
#include "sprites/tank/BattleTank.h"
#include "tests/battle/battle_scene_fixture.h"
#include "tests/support/zv_battle_records.h"

#include <algorithm>
#include <string>

namespace battletest {

// Map 2001: a 64 x 64 mission map (mode 3) that is no city map.
constexpr int kRecordsMap = 2001;
constexpr int kOwnBattleId = 11, kOtherBattleId = 12, kAIBattleId = 13;
constexpr int kTowerObject = 40;
constexpr int kLightTank = 1, kScoutTank = 3;

class BattleRecordsTest : public BattleSceneTest {
protected:
    void SetUp() override
    {
        BattleSceneTest::SetUp();
        ZVSetBattlePumps(&pumps);
        scene = Enter();
        ASSERT_NE(scene, nullptr);
        ASSERT_TRUE(store->m_player);
        store->m_player->nGuid = kGuid;
        // The world of the host's own start goes, as before a map switch.
        if (view())
            view()->Release();
        ZVSeamCalls().clear();
    }

    zvbattlerecords::Snapshot BaseSnapshot(int mapId = kRecordsMap) const
    {
        zvbattlerecords::Snapshot s;
        s.mapId = mapId;
        s.width = 64;
        s.height = 64;
        s.team = 1;
        s.junka = 77;
        s.buildings.push_back({zvbattlerecords::BuildingRecord(mapId, kTowerObject, 52, 10 * 64 + 10, 1)});
        s.aiTanks.push_back({zvbattlerecords::TankRecord(kAIBattleId, mapId, kScoutTank, 20, 20)});
        return s;
    }
    // As a map switch does, the view is released before the snapshot.
    void Feed(const zvbattlerecords::Snapshot& s, bool release = true)
    {
        if (release && view())
            view()->Release();
        ZuvaPacket pk;
        zvbattlerecords::WriteSnapshot(pk, s);
        scene->start_battle_game(&pk);
    }
    void Feed(zvbattlerecords::Batch& b) { scene->battle_action(&b.packet()); }
    // The snapshot, then the own tank and another player's tank by batch.
    void EnterWithTanks()
    {
        Feed(BaseSnapshot());
        ASSERT_TRUE(scene->IsViewReady());
        zvbattlerecords::Batch b;
        b.CreatePlayer(kGuid, zvbattlerecords::PlayerRecord(kGuid, kOwnBattleId, kRecordsMap, kLightTank, 5, 5));
        b.CreatePlayer(kGuid + 1,
                       zvbattlerecords::PlayerRecord(kGuid + 1, kOtherBattleId, kRecordsMap, kLightTank, 30, 30, 2));
        Feed(b);
        ASSERT_NE(view()->GetControlTank(), nullptr);
        ZVSeamCalls().clear();
    }

    BattleFeild* view() const { return scene->GetBattleFeild(); }
    // A loading bar of the tank info bar, in percent (-1 when missing).
    float InfoBarPercent(const char* name) const
    {
        zvengine::Node* bar = scene->GetTankInfoBar().GetBarNode();
        auto* b = bar ? dynamic_cast<zvengine::LoadingBar*>(bar->getChildByName(name)) : nullptr;
        return b ? b->getPercent() : -1.0f;
    }
    BattleTank* tank(int id) const { return view()->latticeMap.find_tank(id); }
    static int Calls(const std::string& prefix)
    {
        const auto& calls = ZVSeamCalls();
        return int(std::count_if(calls.begin(), calls.end(),
                                 [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }
    static bool Called(const std::string& call)
    {
        const auto& calls = ZVSeamCalls();
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    static constexpr uint64_t kGuid = 0x1234567890ull;
    PumpLog pumps;
    BattleFeildScene* scene = nullptr;
};

} // namespace battletest
