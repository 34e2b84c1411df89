// Battle tank views of both teams with their signs (names in team colour,
// team tags, HP bars, level stars) beside a damaged building, drawn by the
// desktop backend. Set ZV_SCREENSHOT_DIR to keep the picture.
#include "data/BuildingTableManager.h"
#include "data/ZVGameDataLoader.h"
#include "data/game_tables_test_util.h"
#include "player/PlayerDataBase.h"
#include "sim/host/ZVTankBasePk.h"
#include "sim/world/ZVMapRecords.h"
#include "tests/engine/desktop/desktop_test_util.h"
#include "tests/sprites/fake_lattice.h"
#include "ui/zvDrawHudBar.h"

#include <cstring>
#include <filesystem>

using namespace zvengine;

// The GL drivers' leak suppressions come with the tank row scene of this
// program.

namespace {

// SetUp loads the packed game tables and turns the HP bars on, the test body builds the map and
// fills it through tank(), and TearDown releases the views and the map before the desktop fixture
// closes. The tables are released on both sides so that no rows pass between tests.
class BattleSignsSceneTest : public zvtest::DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        zvgametest::ReleaseAllTables();
        zvgametest::ContentRoot root(ZV_PACKED_CONTENT_DIR);
        ASSERT_TRUE(ZVLoadBaseChat());
        ASSERT_TRUE(ZVLoadGameTables());
        m_Saved = PlayerDataBase::m_settingdata;
        PlayerDataBase::m_settingdata.bShowHpBar = 1;
    }
    void TearDown() override
    {
        for (auto& t : m_pMap->tanks)
            t->Release();
        for (auto& b : m_pMap->buildings)
            b->Release();
        m_pMap.reset();
        PlayerDataBase::m_settingdata = m_Saved;
        DesktopTest::TearDown();
        zvgametest::ReleaseAllTables();
    }
    BattleTank* tank(int row, int x, int y, int team, const char* name, int level, int hp)
    {
        ZVTankBasePk r;
        // Zeroing the whole record also ends the name: strncpy below copies at most size - 1
        // bytes, so the last byte stays 0 even when a name fills the field.
        std::memset(&r, 0, sizeof r);
        r.nTankDataId = row;
        r.nTeamId = int16_t(team);
        r.nLevel = int16_t(level);
        // Team 1 aims right and the other team left, so the ally at x 5 and the enemy at x 16 face
        // each other.
        r.nWeaponDirect = team == 1 ? bt_direction_right : bt_direction_left;
        std::strncpy(r.szName, name, sizeof r.szName - 1);
        BattleTank* t = BattleTank::create();
        EXPECT_TRUE(t->init_data(m_pMap.get(), r, nullptr, true));
        t->SetPosition(x, y);
        t->SetHp(hp, 100, 0, 0);
        return t;
    }

    std::unique_ptr<zvtest::FakeLattice> m_pMap;
    SettingData m_Saved{};
};

TEST_F(BattleSignsSceneTest, TanksOfBothTeamsWithSignsBesideADamagedBuilding)
{
    if (!open(true))
        return;
    for (const char* atlas : {"main/tank/body/anim.plist", "main/tank/weapon/anim.plist", "main/tank/explode/anim.plist",
                              "main/tank/effect/anim.plist", "main/map/build/anim.plist", "main/ui/anim.plist"})
        ASSERT_TRUE(FrameCache::Instance()->addAtlas(atlas)) << atlas;
    const Color4B background{20, 30, 60, 255};
    director()->setClearColor({background.r / 255.0f, background.g / 255.0f, background.b / 255.0f, 1});
    m_pMap = std::make_unique<zvtest::FakeLattice>();
    ASSERT_TRUE(m_pMap->map);
    m_pMap->viewerTeam = 1;
    const float scale = 2.5f;
    m_pMap->map->setScale(scale);
    m_pMap->map->setPosition(-120, -620);
    m_pScene->addChild(m_pMap->map.get());

    BattleTank* ally = tank(1, 5, 14, 1, "Ally", 3, 90);
    BattleTank* enemy = tank(2, 16, 14, 2, "Enemy", 7, 40);
    ZVBuildingPk rec{};
    rec.nBuildingId = 52;
    // Cells are numbered row by row: row 18, column 10 gives 18 * 32 + 10 = 586.
    rec.nCellIndex = 18 * zvtest::FakeLattice::kSize + 10;
    rec.nTeam = 2;
    const Table_Building* row = BuildingTableManager::GetInstance()->GetDataById(52);
    ASSERT_NE(row, nullptr);
    // Three tenths of full HP, rounded down. The multiplication comes first, as 3 / 10 alone would
    // be 0: a row with 200 HP gives 60. The result fits the byte while full HP is at most 853.
    rec.nState = uint8_t(row->m_nMaxHp * 3 / 10);
    ZVBtObject* house = ZVBtObject::create();
    ASSERT_TRUE(house->init_data(m_pMap.get(), row, rec));
    house->set_life_state(rec.nState);
    house->SetHud(rec.nState);

    Image image = drawn(20);
    ASSERT_TRUE(image.isValid());
    if (const char* dir = std::getenv("ZV_SCREENSHOT_DIR")) {
        EXPECT_TRUE(image.saveToPng((std::filesystem::path(dir) / "sprites_battle_signs.png").string()));
    }
    const Size design = director()->getVisibleSize();
    // Turns a point on the tile map into design units by the map's scale and offset: local (200,
    // 400) gives (-120 + 500, -620 + 1000) = (380, 380). With another scale than the map's, the
    // samples below would miss the views.
    auto onScreen = [&](Vec2 local) {
        Vec2 m = m_pMap->map->getPosition();
        return Vec2{m.x + local.x * scale, m.y + local.y * scale};
    };
    for (BattleTank* t : {ally, enemy}) {
        Color4B body = zvtest::PixelAtDesign(image, onScreen(t->getPosition()), design);
        EXPECT_GT(zvtest::ColourDistance(body, background), 30) << t->GetNickName();
        // The HP bar's fill, just above its lower edge at its left end.
        Vec2 bar = t->getPosition() + t->GetHpBar()->getPosition() + Vec2{-20, 2};
        Color4B fill = zvtest::PixelAtDesign(image, onScreen(bar), design);
        EXPECT_GT(zvtest::ColourDistance(fill, background), 30) << t->GetNickName();
        EXPECT_TRUE(t->GetHpBar()->isVisible());
    }
    EXPECT_EQ(std::string(enemy->GetNickName()), "Enemy");
    EXPECT_GT(zvtest::ColourDistance(zvtest::PixelAtDesign(image, onScreen(house->getPosition()), design), background),
              30)
        << "the building";
    EXPECT_NE(house->pMainSprite->getFrame(), house->vecFrames.front().get()); // a damaged stage
    // This point is inside the scaled map, but the tiles there are all 0 and draw nothing, so the
    // exact clear colour must show.
    EXPECT_EQ(zvtest::ColourDistance(zvtest::PixelAtDesign(image, {1240, 40}, design), background), 0);
}

} // namespace
