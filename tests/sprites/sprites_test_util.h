/*
 * Sets up and drives tank views for tests. Helpers turn short specs into table rows; the fixture
 * loads these rows and the atlases, makes a view of a row and steps the clock; Shown turns a
 * sprite's picture back into a frame name to compare. SetUp has to run before tank(), which finds
 * its row by id. Tables, random seed and sound settings are shared by the whole program, so SetUp
 * sets them afresh, and TearDown releases the tables after the render side is gone.
 */
#pragma once

// The tank sprites' tests: a running scene on the recording backend, the
// recording audio engine, the driven clock, the generated placeholder art
// of the build's content tree and small tank, weapon and attachment tables
// written as table text.

#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/WeaponTableManager.h"
#include "data/game_tables_test_util.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/FrameCache.h"
#include "sprites/ZVSpriteLinks.h"
#include "sprites/tank/zvBody.h"
#include "sprites/tank/zvTank.h"
#include "sprites/tank/zvWeapon.h"
#include "tests/engine/render/render_test_util.h"
#include "tests/support/zv_table_fixture.h"
#include "tests/ui/sound_test.h"
#include "ui/ZVEffectSprite.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace zvtest {

// rel is given without a leading slash, as one is put in between.
inline std::string ContentFile(const std::string& rel)
{
    return std::string(ZV_PACKED_CONTENT_DIR) + "/" + rel;
}

// Weapon rows: bullet kind (column 3), sound (31), fire effect (32).
inline std::string WeaponRow(int id, int kind, const char* sound, const char* effect = "1_1_10_100")
{
    // Columns count from 1. The fire effect holds id, loops, scale in tenths and milliseconds a
    // frame: "1_2_5_50" plays effect 1 twice at half size with 0.05 s a frame.
    return Row(id, 33, {{3, std::to_string(kind)}, {14, "1_1"}, {15, "1_1"}, {24, "0_0_0_0"}, {25, "0_0_0_0"},
                        {26, "0_0_0_0"}, {29, "0_0"}, {30, "0_0_0"}, {31, sound}, {32, effect}, {33, "0_0_0_0_0"}});
}

// The rows below fill this by position, so the order of the fields matters: a field put in the
// middle would shift the values after it in each row that names them.
struct TankRowSpec {
    int id;
    int body;
    // 0 means no turret: the tank then fires from its hull.
    int weaponPic;
    int weapon1 = 0;
    int weapon2 = 0;
    // 7 makes the row an infantry figure.
    int kind = 0;
    // An infantry row with 7 here never lies down.
    int aiClass = 0;
    int turn = 100;
    // The first number plus one is the count of move pictures, so the default has one.
    const char* offsets = "0_100_100_0_0_0";
    const char* sound = "move1";
    int width = 2;
    int height = 2;
};

inline std::string TankRow(const TankRowSpec& t)
{
    return Row(t.id, 26,
               {{2, std::to_string(t.body)}, {3, std::to_string(t.weaponPic)}, {4, std::to_string(t.weapon1)},
                {5, std::to_string(t.weapon2)}, {8, "300"}, {9, std::to_string(t.turn)},
                {18, std::to_string(t.width)}, {19, std::to_string(t.height)}, {20, std::to_string(t.kind)},
                {21, std::to_string(t.aiClass)}, {22, t.offsets}, {23, "0_0_0_100_100"}, {24, "150_250"},
                {25, t.sound}, {26, "pick1"}});
}

// The fixture tables; the ids say what each row is for.
inline void LoadSpriteTables()
{
    // Weapons are loaded before the tanks, whose rows refer to them by id in columns 4 and 5 and
    // hold pointers to them.
    ASSERT_TRUE(LoadTableRows<WeaponTableManager>({
        WeaponRow(1, 2, "gun1"),
        WeaponRow(2, 1, "gun2"),
        WeaponRow(3, 3, "cannon"),
        WeaponRow(52, 52, "cannon"),
        WeaponRow(61, 61, "missile"),
        WeaponRow(14, 14, "boom", "2_1_10_100"),
        WeaponRow(12, 12, "flame", "3_1_10_100"),
        WeaponRow(29, 29, "flame", "3_1_10_100"),
        WeaponRow(67, 67, "pulse", "1_2_5_50"),
        WeaponRow(45, 45, "gun1", "0_1_10_100"),
    }));
    // By position, {1, 1, 1, 1, 52} is id 1 with body 1, turret picture 1 and weapons 1 and 52. Id
    // and body are separate numbers: row 4 has body 45 and row 207 body 200.
    ASSERT_TRUE(LoadTableRows<TankDataTableManager>({
        TankRow({1, 1, 1, 1, 52}),
        TankRow({2, 2, 2, 61, 2, 0, 0, 150, "0_100_100_0_0_0", "move2"}),
        TankRow({3, 3, 0, 14, 3}),
        TankRow({4, 45, 0, 12}),
        TankRow({5, 47, 0, 29}),
        TankRow({6, 48, 0, 1}),
        TankRow({7, 53, 0, 1}),
        TankRow({8, 1, 0, 45}),
        TankRow({9, 3, 0, 1, 0, 0, 0, -1}),
        TankRow({25, 1, 0, 1}),
        TankRow({20, 2, 20, 67}),
        TankRow({30, 2, 30, 1}),
        TankRow({33, 2, 33, 1}),
        TankRow({32, 2, 32, 1}),
        TankRow({526, 4, 0, 1, 0, 8}),
        TankRow({200, 200, 0, 1, 0, 7, 0, 0, "0_100_100_0_0_0", "move1", 1, 1}),
        TankRow({201, 201, 0, 1, 0, 7, 0, 0, "0_100_100_0_0_0", "move1", 1, 1}),
        TankRow({202, 202, 0, 1, 0, 7, 0, 0, "0_100_100_0_0_0", "move1", 1, 1}),
        TankRow({204, 204, 20, 1, 0, 7, 0, 0, "0_100_100_0_0_0", "move1", 1, 1}),
        TankRow({207, 200, 0, 1, 0, 7, 7, 0, "0_100_100_0_0_0", "move1", 1, 1}),
        TankRow({635, 5, 0, 1}),
        TankRow({653, 53, 0, 1}),
        TankRow({40, 2, 0, 1, 0, 0, 0, 100, "1_100_100_0_0_0", "abcdefghijklmnopqrstuvwxyz012345"}),
        TankRow({41, 2, 0, 1, 0, 0, 0, 100, "0_100_100_0_0_0", "move2"}),
    }));
    ASSERT_TRUE(LoadTableRows<TankAttachmentTableManager>({
        Row(101, 13, {{3, "1"}, {4, "1"}, {5, "101"}, {7, "0"}, {11, "0.5"}, {12, "-2.5"}, {13, "pick1"}}),
    }));
}

// A tank view on the recording backend with the placeholder art loaded.
class SpriteTest : public RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        zvengine::FileUtils::Instance()->addSearchPath(ZV_PACKED_CONTENT_DIR);
        for (const char* atlas : {"main/tank/body/anim.plist", "main/tank/weapon/anim.plist",
                                  "main/tank/attach/anim.plist", "main/tank/effect/anim.plist",
                                  "main/tank/bullet/anim.plist", "main/tank/explode/anim.plist"})
            ASSERT_TRUE(zvengine::FrameCache::Instance()->addAtlas(ContentFile(atlas))) << atlas;
        LoadSpriteTables();
        RecordedSound::SetVolumes(true, 1.0f, true, 0.5f);
        // A fixed seed makes random choices, such as the idle wait, repeat from run to run; tests
        // that need variety seed again.
        std::srand(7);
    }
    void TearDown() override
    {
        // The sound distance hook and the move sound id outlive the fixture, so they are reset
        // here or the next test would start with them.
        ZVSetSoundDistance(nullptr);
        zvTank::m_nAudioMoveId = 0;
        RenderTest::TearDown();
        zvgametest::ReleaseAllTables();
    }

    // Kept out of SetUp because only the infantry tests need these atlases; they call it after the
    // base SetUp.
    void loadInfantryArt()
    {
        for (const char* atlas : {"jiqiangbing", "huojianbing", "huoyanbing", "dianchibing", "rz1_a", "bing_huoshao",
                                  "bing_etd"})
            ASSERT_TRUE(zvengine::FrameCache::Instance()->addAtlas(ContentFile("main/tank/body/" + std::string(atlas) +
                                                                               ".plist")));
    }

    // A view of the row, a child of the running scene.
    zvTank* tank(int id, int generation = 0, bool shadow = true)
    {
        // init_data comes before addChild, so the view enters the running scene complete. The
        // scene then holds it, and the caller has nothing to release.
        zvTank* view = zvTank::create();
        view->init_data(id, generation, shadow);
        scene()->addChild(view);
        return view;
    }

    // seconds of frames of step.
    void run(double seconds, float step = 0.01f)
    {
        // Adding 0.5 rounds to the nearest frame count. A quotient such as 19.99 for 0.2 s would
        // otherwise be cut to 19 frames instead of 20. Less than half a step runs no frame at all.
        int frames = int(seconds / step + 0.5);
        for (int i = 0; i < frames; ++i)
            advance(step);
    }

    RecordedSound m_Sound;
};

// The frame-cache name of what a sprite shows; empty for none.
inline std::string Shown(const zvengine::Sprite* sprite)
{
    return sprite ? zvengine::FrameCache::Instance()->getName(sprite->getFrame()) : std::string();
}

} // namespace zvtest
