/*
 * Each LatticeTest gets a fresh BattleFeild under a running scene; shared managers, caches and
 * search paths are filled before the view is made and put back after it is released, so tests
 * don't inherit each other's state. A test writes terrain into Bytes, passes it through initMap()
 * to the view, and reads the outcome with lattice() and gidAt(). building() comes after initMap(),
 * because it takes the map id and width from the lattice. Drawing, message boxes and base menu
 * updates end in recorders owned by the fixture, which tests can query afterwards.
 */
#pragma once

// A battlefield view on a running scene drawn into a recording backend, with
// the built content tree (base maps, ground maps, atlases) on the search
// paths, the sample terrain and map tables, and small building and tank
// tables of our own: the bases 405..408 the markers make, the ground-tile
// building 88, a trigger building (kind 3), a base of id 53 and the
// spawn building 54.

#include "app/ZVBattlePanelLinks.h"
#include "battle/view/BattleFeild.h"
#include "battle/view/BattleLatticeMap.h"
#include "data/BuildingTableManager.h"
#include "data/MapInfoTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/TerrainTableManager.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MessageBox.h"
#include "engine/render/FrameCache.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/RecordingBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "foundation/zv_file.h"
#include "sim/world/ZVMapRecords.h"
#include "sprites/building/ZVBtObject.h"
#include "sprites/tank/BattleTank.h"
#include "tests/support/zv_engine_fixture.h"
#include "tests/support/zv_table_fixture.h"

#include <cstring>
#include <string>
#include <vector>

namespace battletest {

// The empty overrides satisfy the link's interface. Menu updates are counted, so a test can tell
// one update for a whole map from one per base.
class RecordingBaseManager : public ZVBattleBaseManagerLink {
public:
    void ClearStorage() override {}
    void AddStorage(const ZVStorageTankPk&) override {}
    void updateSelectBaseUpgradeTeamTims() override {}
    void updateSelectBaseUpgradeTeamTimOne(int, bt_BaseUpgradeInfo, uint64_t) override {}
    void updateBaseUpgradeCostColor() override {}
    void cancelBaseUpgradeBuilding(int, bt_BaseUpgradeInfo) override {}
    void updateBaseUpgradeMune() override { ++menuUpdates; }
    int menuUpdates = 0;
};

// The null test comes first, since building a std::string from a null path is undefined.
inline bool ReadContent(const char* path, std::vector<uint8_t>& out)
{
    return path && ZVReadPlainFile((std::string(ZV_PACKED_CONTENT_DIR) + "/" + path).c_str(), out);
}

// Maps of the sample table used here: 1000 (ground 1, no hard-level file),
// 2001 (ground 3, which has one).
constexpr int kMap = 1000;
constexpr int kHardGroundMap = 2001;

class LatticeTest : public zvtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        auto* files = zvengine::FileUtils::Instance();
        // FileUtils is shared by the whole process, so the old paths are saved here and restored
        // at the end of TearDown().
        m_SearchPaths = files->getSearchPaths();
        files->addSearchPath(ZV_PACKED_CONTENT_DIR, true);
        director()->setRenderer(&m_Renderer);
        m_pScene = runScene();
        // Errors are recorded in m_Box instead of being shown. TearDown() takes the recorder out
        // again because it dies with the fixture.
        zvengine::MessageBox::SetInstance(&m_Box);
        ZVSetFileReader(ReadContent);
        ASSERT_TRUE(TerrainTableManager::GetInstance()->LoadFileByName(ZV_SOURCE_DIR "/content/table/terrain.txt"));
        ASSERT_TRUE(MapInfoTableManager::GetInstance()->LoadFileByName(ZV_SOURCE_DIR "/content/table/map_info.txt"));
        std::vector<std::string> buildings;
        // Columns 3 and 4 are width and height, column 10 the kind. Row 60 below is thus 2 wide, 3
        // high and of kind 3.
        for (int id = 405; id <= 408; ++id)
            buildings.push_back(zvtest::Row(id, BuildingTableManager::kHighestColumn, {{3, "2"}, {4, "2"}, {10, "1"}}));
        buildings.push_back(zvtest::Row(88, BuildingTableManager::kHighestColumn, {{3, "1"}, {4, "1"}}));
        buildings.push_back(zvtest::Row(60, BuildingTableManager::kHighestColumn, {{3, "2"}, {4, "3"}, {10, "3"}}));
        buildings.push_back(zvtest::Row(53, BuildingTableManager::kHighestColumn, {{3, "3"}, {4, "3"}, {10, "1"}}));
        // Spawn buildings of the re-entry selector.
        buildings.push_back(zvtest::Row(54, BuildingTableManager::kHighestColumn, {{3, "2"}, {4, "2"}, {10, "1"}}));
        buildings.push_back(zvtest::Row(250, BuildingTableManager::kHighestColumn, {{3, "1"}, {4, "1"}, {10, "2"}}));
        ASSERT_TRUE(zvtest::LoadTableRows<BuildingTableManager>(buildings));
        // Animations look up frames by name in the shared cache, so both atlases are loaded before
        // a view exists.
        ASSERT_TRUE(zvengine::FrameCache::Instance()->addAtlas("main/tank/effect/anim.plist"));
        ASSERT_TRUE(zvengine::FrameCache::Instance()->addAtlas("main/map/ground/anim/anim.plist"));
        m_pView = BattleFeild::create();
        m_Scene().addChild(m_pView.get());
        m_pView->pBaseManager = &m_Base;
        // The water frame index is static and outlives a view; without this reset a test would
        // begin where the last one stopped.
        BattleFeild::stc_map_anim_idx = 0;
    }
    void TearDown() override
    {
        // The view may be null, as TearDown() also runs after a failed assertion in SetUp(). It is
        // released before the tables, because the view and its buildings point at table rows.
        if (m_pView)
            m_pView->Release();
        m_pView = nullptr;
        zvengine::MessageBox::SetInstance(nullptr);
        TerrainTableManager::ReleaseInstance();
        MapInfoTableManager::ReleaseInstance();
        BuildingTableManager::ReleaseInstance();
        TankDataTableManager::ReleaseInstance();
        ZVSetFileReader(nullptr);
        EngineTest::TearDown();
        zvengine::FrameCache::Instance()->removeAllFrames();
        zvengine::ProgramCache::Instance()->removeAllPrograms();
        zvengine::TextureCache::Instance()->removeAllTextures();
        zvengine::FileUtils::Instance()->setSearchPaths(m_SearchPaths);
    }

    zvengine::Scene& m_Scene() { return *m_pScene; }
    BattleLatticeMap& lattice() { return m_pView->latticeMap; }

    // Zeroed layers of a w x h map, written through set().
    struct Bytes {
        int w, h;
        std::vector<uint8_t> ground, upper;
        Bytes(int width, int height) : w(width), h(height), ground(size_t(width * height)), upper(size_t(width * height)) {}
        // No range check: x = 64 in row 10 of a 64-wide map gives index 704, which is cell (0,
        // 11).
        void g(int x, int y, uint8_t v) { ground[size_t(y * w + x)] = v; }
        void u(int x, int y, uint8_t v) { upper[size_t(y * w + x)] = v; }
    };
    void initMap(const Bytes& b, int mapId = kMap, bt_map_levelhard hard = bt_map_levelhard_normal)
    {
        m_pView->init_map(mapId, hard, b.ground.data(), b.upper.data(), b.w, b.h);
    }
    // Layer 1 is the ground, 2 the upper layer and other numbers the overlay. A layer that doesn't
    // exist answers 0xffffffff, which can't be mistaken for an empty cell's 0.
    uint32_t gidAt(int layer, int x, int y)
    {
        zvengine::TileLayer* l = layer == 1   ? lattice().pGroundLayer.get()
                                 : layer == 2 ? lattice().pUpperLayer.get()
                                              : lattice().pOverLayer.get();
        return l ? l->getGid(x, y) : 0xffffffffu;
    }

    // A building view of a row of the building fixture at cell (x, y).
    ZVBtObject* building(int id, int x, int y, int team = 1, int objectId = 0)
    {
        // Zeroed first, so fields not set here have a known value. The result may be null:
        // building 88 is painted as a ground tile and gets no view.
        ZVBuildingPk rec;
        std::memset(&rec, 0, sizeof rec);
        rec.nMapId = lattice().GetMapId();
        rec.nClientObjId = objectId;
        rec.nBuildingId = id;
        rec.nCellIndex = y * lattice().nWidth + x;
        rec.nTeam = int8_t(team);
        return m_pView->create_building(rec);
    }

    std::vector<std::string> m_SearchPaths;
    zvengine::RecordingBackend m_Backend;
    zvengine::Renderer m_Renderer{&m_Backend};
    zvengine::Scene* m_pScene = nullptr;
    zvengine::MessageBoxRecorder m_Box;
    RecordingBaseManager m_Base;
    // Declared last and so destroyed first, before the recorders it was given pointers to.
    zvengine::RefPtr<BattleFeild> m_pView;
};

} // namespace battletest
