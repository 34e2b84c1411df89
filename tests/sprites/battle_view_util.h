/*
 * Gives each tank and building view test a small world to run in. Before each test the art, the
 * table rows and the display switches are loaded and the fake map is put in the scene, so the
 * views find them when they are built. The helpers then turn a few numbers into a zeroed record
 * and a view built from it. Tests read results from the view, from the map's lists and from the
 * recorded sounds. At the end the views still listed are released before the lists are emptied.
 */
#pragma once

// The battle tank and building views' tests: a small map of our own behind
// the views' map link (a 32 x 32 tile map with one ground layer, lists of
// the filed views and the battlefield's answers), extra tank rows and the
// building rows the cases need, and the map and team-tag art.

#include "data/BaseUpgradeTableManager.h"
#include "data/BuildingTableManager.h"
#include "player/PlayerDataBase.h"
#include "engine/render/TileMap.h"
#include "sim/host/ZVTankBasePk.h"
#include "sim/world/ZVMapRecords.h"
#include "sprites/ZVLatticeLink.h"
#include "sprites/building/ZVBtObject.h"
#include "sprites/bullet/zvExplode.h"
#include "sprites/tank/BattleTank.h"
#include "fake_lattice.h"
#include "sprites_test_util.h"

#include <cstring>
#include <string>

namespace zvtest {

// Tank rows of these tests: kind 3, hovering, drawn above, row 658, the
// cloaking hull 58, a 4 x 4 tank of three HP layers, a 2 x 3 tank.
inline std::string BattleTankRow(int id, int body, int weaponPic, int kind, int aiClass, int w, int h, int layers)
{
    // The numbers are columns of the row: 7 holds the HP layers, 18 and 19 the size in cells, 20
    // the kind and 21 the AI class.
    return Row(id, 26,
               {{2, std::to_string(body)}, {3, std::to_string(weaponPic)}, {4, "1"}, {7, std::to_string(layers)},
                {8, "300"}, {9, "100"}, {18, std::to_string(w)}, {19, std::to_string(h)},
                {20, std::to_string(kind)}, {21, std::to_string(aiClass)}, {22, "0_100_100_0_0_0"},
                {23, "0_0_0_100_100"}, {24, "150_250"}, {25, "move1"}, {26, "pick1"}});
}

// Building rows: look, size, z, max life, kind, part name and frames.
inline std::string BuildingRow(int id, int look, int w, int h, int maxLife, int kind, const char* part = "0",
                               int partFrames = 0)
{
    return Row(id, BuildingTableManager::kHighestColumn,
               {{2, std::to_string(look)}, {3, std::to_string(w)}, {4, std::to_string(h)}, {5, "3"},
                {6, std::to_string(maxLife)}, {10, std::to_string(kind)}, {15, part},
                {16, std::to_string(partFrames)}});
}

class BattleViewTest : public SpriteTest {
protected:
    void SetUp() override
    {
        SpriteTest::SetUp();
        for (const char* atlas : {"main/map/build/anim.plist", "main/ui/anim.plist"})
            ASSERT_TRUE(zvengine::FrameCache::Instance()->addAtlas(ContentFile(atlas))) << atlas;
        ASSERT_TRUE(LoadTableRows<TankDataTableManager>({
            BattleTankRow(60, 1, 1, 3, 0, 2, 2, 1),
            BattleTankRow(61, 1, 1, 8, 0, 2, 2, 1),
            BattleTankRow(62, 1, 1, 0, 2, 2, 2, 1),
            BattleTankRow(658, 1, 1, 0, 0, 2, 2, 1),
            BattleTankRow(58, 58, 0, 0, 0, 2, 2, 1),
            BattleTankRow(64, 6, 0, 0, 0, 4, 4, 3),
            BattleTankRow(63, 1, 1, 0, 0, 2, 3, 1),
        }));
        // Id and look are separate: rows 401 to 408 share look 400 and row 420 borrows look 53.
        // Row 60 is the door of 3 x 1 cells.
        ASSERT_TRUE(LoadTableRows<BuildingTableManager>({
            BuildingRow(52, 52, 2, 2, 100, 1, "tower", 4),
            BuildingRow(54, 54, 4, 4, 100, 1),
            BuildingRow(53, 53, 3, 3, 100, 1),
            BuildingRow(60, 60, 3, 1, 100, 3),
            BuildingRow(86, 86, 6, 2, 100, 1),
            BuildingRow(401, 400, 2, 2, 100, 1),
            BuildingRow(402, 400, 2, 2, 100, 1),
            BuildingRow(406, 400, 2, 2, 100, 1),
            BuildingRow(407, 400, 2, 2, 100, 1),
            BuildingRow(408, 400, 2, 2, 100, 1),
            BuildingRow(418, 418, 1, 1, 100, 3),
            BuildingRow(420, 53, 3, 3, 100, 1),
            BuildingRow(430, 409, 2, 2, 100, 1),
            BuildingRow(426, 26, 2, 2, 100, 6),
            BuildingRow(250, 200, 1, 1, 0, 2),
        }));
        // The switches are static and a test may turn one off, so each test sets them afresh.
        PlayerDataBase::m_settingdata.bShowHpBar = 1;
        PlayerDataBase::m_settingdata.bShowHeadIcon = 1;
        ASSERT_TRUE(m_Map.map);
        scene()->addChild(m_Map.map.get());
    }
    void TearDown() override
    {
        // The loops walk the map's lists, so Release must not add or remove entries in them. The
        // base class goes last, mirroring SetUp.
        for (auto& t : m_Map.tanks)
            t->Release();
        for (auto& b : m_Map.buildings)
            b->Release();
        m_Map.tanks.clear();
        m_Map.buildings.clear();
        SpriteTest::TearDown();
    }

    static ZVTankBasePk Record(int tankId, int x, int y, int team, const char* name = "")
    {
        ZVTankBasePk r;
        // Zeroing leaves no buffs, no escort offsets and a name that stays terminated, as the copy
        // below stops one byte short of its end.
        std::memset(&r, 0, sizeof r);
        r.nTankDataId = tankId;
        r.x = int16_t(x);
        r.y = int16_t(y);
        r.nTeamId = int16_t(team);
        r.nHp = r.nMaxHp = 100;
        r.nWeaponDirect = bt_direction_up;
        std::strncpy(r.szName, name, sizeof r.szName - 1);
        return r;
    }
    BattleTank* aiTank(const ZVTankBasePk& rec, zvengine::Node* host = nullptr)
    {
        BattleTank* t = BattleTank::create();
        // Without a host the tank stands on the map; with one it becomes an escort on that node.
        // EXPECT is used since ASSERT needs a void function.
        EXPECT_TRUE(t->init_data(&m_Map, rec, host, true));
        return t;
    }
    BattleTank* playerTank(const ZVTankBasePk& rec)
    {
        ZVPlayerTankBasePk p;
        std::memset(&p, 0, sizeof p);
        p.base = rec;
        BattleTank* t = BattleTank::create();
        EXPECT_TRUE(t->init_data(&m_Map, p, true, false));
        return t;
    }
    static ZVBuildingPk BuildingRecord(int id, int x, int y, int team, int life, const char* name = "")
    {
        ZVBuildingPk r;
        std::memset(&r, 0, sizeof r);
        r.nBuildingId = id;
        // Cells are numbered row by row: with 32 to a row, 5, 5 is 5 * 32 + 5 = 165.
        r.nCellIndex = y * FakeLattice::kSize + x;
        r.nTeam = int8_t(team);
        r.nState = uint8_t(life);
        std::strncpy(r.szName, name, sizeof r.szName - 1);
        return r;
    }
    ZVBtObject* building(const ZVBuildingPk& rec)
    {
        ZVBtObject* b = ZVBtObject::create();
        EXPECT_TRUE(b->init_data(&m_Map, BuildingTableManager::GetInstance()->GetDataById(rec.nBuildingId), rec));
        return b;
    }

    // How many times the file was played.
    int played(const std::string& file) const
    {
        int n = 0;
        // Counts over the whole test so far, so an expected number includes earlier plays.
        for (const auto& c : m_Sound.recorder().calls())
            if (c.op == zvengine::RecordingAudioBackend::Op::Play && c.file == file)
                ++n;
        return n;
    }

    // The views are built with this object's address, so it has to outlive them; hence the release
    // in TearDown.
    FakeLattice m_Map;
};

} // namespace zvtest
