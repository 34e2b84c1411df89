/*
 * Turns a few numbers into table rows and battle records, and brings up a map on which tests can
 * create views from them. TankRow and WeaponRow build the row text, LoadTanks and LoadWeapons hand
 * it to the shared table managers, and the record builders refer to those rows by id. SetUp loads
 * no table, so a test has to do that before it creates a tank or bullet. The records take the id
 * of the current map, so they must be built after it is loaded. OnMap and Plays then read back
 * what appeared and what was heard.
 */
#pragma once

// The battlefield view on a 64 x 64 map with the placeholder atlases the
// tank, effect and bullet views use, the recording audio engine and small
// tank and weapon tables of our own.

#include "lattice_fixture.h"

#include "data/WeaponTableManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/render/FrameCache.h"
#include "player/PlayerDataBase.h"
#include "sim/host/ZVTankBasePk.h"
#include "sim/world/ZVBulletBase.h"
#include "sprites/bullet/zvBullet.h"
#include "tests/ui/sound_test.h"

#include <cstdlib>
#include <string>

namespace battletest {

// Tank rows: footprint w x h, kind (column 20), AI class (21), turn time (9).
inline std::string TankRow(int id, int w, int h, int kind = 0, int aiClass = 0, int turn = 100)
{
    // Columns without a parameter are the same for every tank. TankRow(5, 5, 3, 0, 2), for
    // example, puts 5 and 3 in columns 18 and 19, 0 in 20, 2 in 21 and the default 100 in 9.
    return zvtest::Row(id, TankDataTableManager::kHighestColumn,
                       {{2, "1"}, {3, "1"}, {4, "1"}, {8, "300"}, {9, std::to_string(turn)}, {18, std::to_string(w)},
                        {19, std::to_string(h)}, {20, std::to_string(kind)}, {21, std::to_string(aiClass)},
                        {22, "0_100_100_0_0_0"}, {23, "0_0_0_100_100"}, {24, "150_250"}, {25, "move1"}, {26, "pick1"}});
}

// The numbers beside the fields are table columns. Text fields are already in the table's
// underscore form and are held as bare pointers, so they must live until WeaponRow has copied
// them.
struct WeaponSpec {
    int id;
    int type;                       // column 3
    int msPerCell = 100;            // 7
    int distance = 10;              // 10
    const char* size = "1_1";       // 14
    const char* extent = "1_1";     // 15
    int step = 1;                   // 22
    int aimGrid = 0;                // 23
    const char* sound = "gun1";     // 31
    const char* smoke = "0_0_0_0_0"; // 33
};

inline std::string WeaponRow(const WeaponSpec& w)
{
    return zvtest::Row(w.id, WeaponTableManager::kHighestColumn,
                       {{3, std::to_string(w.type)}, {7, std::to_string(w.msPerCell)}, {10, std::to_string(w.distance)},
                        {14, w.size}, {15, w.extent}, {22, std::to_string(w.step)}, {23, std::to_string(w.aimGrid)},
                        {24, "0_0_0_0"}, {25, "0_0_0_0"}, {26, "0_0_0_0"}, {29, "0_0"}, {30, "0_0_5"},
                        {31, w.sound}, {32, "1_1_10_100"}, {33, w.smoke}});
}

class FieldTest : public LatticeTest {
protected:
    void SetUp() override
    {
        LatticeTest::SetUp();
        // The atlases go in before the map is made, so frames can be found by name from then on. A
        // failed load ends SetUp at once.
        for (const char* atlas : {"main/tank/body/anim.plist", "main/tank/weapon/anim.plist",
                                  "main/tank/bullet/anim.plist", "main/tank/attach/anim.plist", "main/ui/anim.plist"})
            ASSERT_TRUE(zvengine::FrameCache::Instance()->addAtlas(atlas)) << atlas;
        zvtest::RecordedSound::SetVolumes(true, 1.0f, true, 0.5f);
        // A fixed seed makes choices drawn from rand() the same on every run.
        std::srand(11);
        PlayerDataBase* db = PlayerDataBase::CreateSingleInstance();
        // Sound distance is measured from this cell: (26, 10) lies 16 columns away and is heard at
        // half strength.
        db->nCameraCellX = 10;
        db->nCameraCellY = 10;
        initMap(Bytes(64, 64));
        ASSERT_TRUE(lattice().pTiledMap);
    }
    void TearDown() override
    {
        LatticeTest::TearDown();
        // The weapon table and the move sound id are static and outlive the fixture, so leaving
        // them would carry them into the next test.
        WeaponTableManager::ReleaseInstance();
        zvTank::m_nAudioMoveId = 0;
    }
    void LoadTanks(const std::vector<std::string>& rows)
    {
        ASSERT_TRUE(zvtest::LoadTableRows<TankDataTableManager>(rows));
    }
    void LoadWeapons(const std::vector<WeaponSpec>& rows)
    {
        std::vector<std::string> text;
        for (const WeaponSpec& w : rows)
            text.push_back(WeaponRow(w));
        ASSERT_TRUE(zvtest::LoadTableRows<WeaponTableManager>(text));
    }
    ZVPlayerTankBasePk PlayerRec(int id, int tankData, int x, int y, int team = 1, int dir = 2)
    {
        // Fields not set below stay zero. The cell is not clamped here, so a test can pass one off
        // the map, such as (63, -3).
        ZVPlayerTankBasePk rec{};
        rec.base.nMapId = lattice().GetMapId();
        rec.base.nBattleId = id;
        rec.base.nTankDataId = tankData;
        rec.base.x = int16_t(x);
        rec.base.y = int16_t(y);
        rec.base.nTeamId = int16_t(team);
        rec.base.nWeaponDirect = dir;
        return rec;
    }
    ZVTankBasePk TankRec(int id, int tankData, int x, int y, int host = 0, int ox = 0, int oy = 0, int team = 1)
    {
        ZVTankBasePk rec{};
        rec.nMapId = lattice().GetMapId();
        rec.nBattleId = id;
        rec.nTankDataId = tankData;
        rec.x = int16_t(x);
        rec.y = int16_t(y);
        rec.nTeamId = int16_t(team);
        // Host 0 makes a tank that stands on its own; for an escort the two offsets give its cell
        // within the host and must fit in eight signed bits.
        rec.nHostBattleId = host;
        rec.nHenchOffsetX = int8_t(ox);
        rec.nHenchOffsetY = int8_t(oy);
        return rec;
    }
    ZVBulletBasePk BulletRec(int id, int weapon, int x, int y, int dir, int cells = 5, int team = 1)
    {
        ZVBulletBasePk rec{};
        rec.nMapId = lattice().GetMapId();
        rec.nTeamId = team;
        rec.nObjId = id;
        rec.nWeaponId = weapon;
        rec.x = x;
        rec.y = y;
        rec.nDirect = dir;
        // Left and total start equal, so the bullet has its whole range ahead of it.
        rec.nCellsLeft = cells;
        rec.nCellsTotal = cells;
        return rec;
    }
    zvengine::Vec2 Cell(int x, int y) { return lattice().pGroundLayer->getPositionAt(x, y); }
    template <class T>
    std::vector<T*> OnMap()
    {
        // Looks at direct children of the map only, so an escort hanging under its host is not
        // found. Classes derived from T are included.
        std::vector<T*> out;
        for (zvengine::Node* n : lattice().pTiledMap->getChildren())
            if (auto* t = dynamic_cast<T*>(n))
                out.push_back(t);
        return out;
    }
    std::vector<zvengine::RecordingAudioBackend::Call> Plays()
    {
        // Returns copies in the order played, so a list taken earlier does not change when more
        // sounds follow.
        std::vector<zvengine::RecordingAudioBackend::Call> out;
        for (const auto& c : m_Sound.recorder().calls())
            if (c.op == zvengine::RecordingAudioBackend::Op::Play)
                out.push_back(c);
        return out;
    }

    // As a member it exists before SetUp and until after TearDown, so it spans both.
    zvtest::RecordedSound m_Sound;
};

} // namespace battletest
