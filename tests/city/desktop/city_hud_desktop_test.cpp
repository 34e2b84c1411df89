// The city screen on the desktop backend: the layer built from its packed
// layout over a battle map, drawn offscreen, its HUD checked by colour at
// chosen points against the map that shows around it.
#include "app/ZVGameInfo.h"
#include "battle/view/BattleFeild.h"
#include "battle/view/BattleLatticeMap.h"
#include "city/CitySceneUI.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/FrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "player/PlayerDataBase.h"
#include "player/ZV_DB_PlayerBasePk.h"
#include "tests/engine/desktop/desktop_test_util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

ZV_GL_LEAK_SUPPRESSIONS()

namespace {

using namespace zvengine;

constexpr int kSide = 64;

class CityHudDesktop : public zvtest::DesktopTest {
protected:
    void TearDown() override
    {
        if (m_pCity) {
            m_pCity->Release();
            m_pCity->removeFromParent();
        }
        m_pCity.reset();
        if (m_pView) {
            m_pView->Release();
            m_pView->removeFromParent();
        }
        m_pView.reset();
        delete PlayerDataBase::m_pPlayerDataBase;
        PlayerDataBase::m_pPlayerDataBase = nullptr;
        DesktopTest::TearDown();
    }

    RefPtr<BattleFeild> m_pView;
    RefPtr<CitySceneUI> m_pCity;
};

TEST_F(CityHudDesktop, TheCityHudDrawsOverTheBattleMap)
{
    if (!open(true))
        return;
    InstallFileUtilsAsFileReader();
    ASSERT_TRUE(ZVInitGameInfo());
    // The attachments' atlas carries the level star, on the units' page.
    for (const char* atlas : {"main/ui/anim.plist", "main/ui/HeadIcon/anim.plist", "main/ui/ItemIcon/anim.plist",
                              "main/tank/attach/anim.plist"})
        ASSERT_TRUE(FrameCache::Instance()->addAtlas(atlas)) << atlas;
    ZV_DB_PlayerBasePk& record = *PlayerDataBase::CreateSingleInstance()->m_player;
    std::strcpy(record.szNickName, "Tanker");
    record.nLevel = 2;
    record.nExp = 250;
    record.nJunka = 1200;
    record.nCooza = 30;
    record.nTiLi = 50;

    // The battle map: plain grass under the camera.
    std::vector<uint8_t> ground(kSide * kSide, 1), upper(kSide * kSide, 0);
    m_pView = BattleFeild::create();
    m_pScene->addChild(m_pView.get());
    m_pView->setPosition(667, 375);
    m_pView->init_map(1000, bt_map_levelhard_normal, ground.data(), upper.data(), kSide, kSide);
    ASSERT_TRUE(m_pView->latticeMap.pTiledMap);
    m_pCity = CitySceneUI::create();
    ASSERT_TRUE(m_pCity);
    m_pScene->addChild(m_pCity.get(), 2);

    Image frame = drawn(2);
    ASSERT_TRUE(frame.isValid());
    std::vector<uint8_t> png;
    if (const char* out = std::getenv("ZV_CITY_HUD_SHOT"); out && frame.encodePng(png))
        zvtest::WriteBytes(out, png);
    const Size design = director()->getVisibleSize();
    auto at = [&](Node* node, Vec2 local) {
        return zvtest::PixelAtDesign(frame, node->convertToWorldSpace(local), design);
    };
    // The map shows in the middle, where the HUD leaves it free.
    const Color4B grass = zvtest::PixelAtDesign(frame, {667, 375}, design);
    EXPECT_GT(grass.g, grass.r + 20) << "grass in the middle";
    // The bars' dark backs over the map, away from their texts.
    for (Node* bar : {m_pCity->m_pTopLeftBar.get(), m_pCity->m_pTopRightBar.get()}) {
        const Color4B back = at(bar, {bar->getContentSize().width - 6, 6});
        EXPECT_LT(back.r + back.g + back.b, 160) << bar->getName();
        EXPECT_GT(zvtest::ColourDistance(back, grass), 40) << bar->getName();
    }
    // The menu buttons and the friends button draw their pictures.
    for (Node* button : {m_pCity->m_pMainPlane->getChildByName("Btn_1"), m_pCity->m_pMainPlane->getChildByName("Btn_5"),
                         static_cast<Node*>(m_pCity->m_pBtnFriends.get())}) {
        const Size size = button->getContentSize();
        EXPECT_GT(zvtest::ColourDistance(at(button, {size.width / 2, size.height / 2}), grass), 30)
            << button->getName();
    }
    EXPECT_EQ(m_pCity->m_pNameText->getString(), "Tanker");
    EXPECT_EQ(m_pCity->m_pJunkaText->getString(), "1200");
    // The name's text draws in the bar: some light pixels along it.
    const Size name = m_pCity->m_pNameText->getContentSize();
    int light = 0;
    for (float x = 0; x < name.width; x += 1) {
        const Color4B p = at(m_pCity->m_pNameText.get(), {x, name.height / 2});
        light += p.r + p.g + p.b > 450;
    }
    EXPECT_GT(light, 3) << "the name is written";
}

// A new player's record opens the tank house: the tank info panel beside it
// draws tank 1's store card (its hull, not the panel's back, at the card's
// view) and the chart inside its ring.
TEST_F(CityHudDesktop, TheTankHouseShowsTheFirstTankBesideIt)
{
    if (!open(true))
        return;
    InstallFileUtilsAsFileReader();
    ASSERT_TRUE(ZVInitGameInfo());
    for (const char* atlas : {"main/ui/anim.plist", "main/ui/HeadIcon/anim.plist", "main/ui/ItemIcon/anim.plist",
                              "main/tank/body/anim.plist", "main/tank/weapon/anim.plist", "main/tank/attach/anim.plist"})
        ASSERT_TRUE(FrameCache::Instance()->addAtlas(atlas)) << atlas;
    PlayerDataBase::CreateSingleInstance()->m_player->InitData(7);
    m_pCity = CitySceneUI::create();
    ASSERT_TRUE(m_pCity);
    m_pScene->addChild(m_pCity.get(), 2);
    m_pCity->openTankHouseBox(nullptr);

    Image frame = drawn(2);
    ASSERT_TRUE(frame.isValid());
    std::vector<uint8_t> png;
    if (const char* out = std::getenv("ZV_CITY_GARAGE_SHOT"); out && frame.encodePng(png))
        zvtest::WriteBytes(out, png);
    const Size design = director()->getVisibleSize();
    Node* panel = m_pCity->m_pTankInfoUI.get();
    ASSERT_TRUE(panel->isVisible());
    const Color4B back = zvtest::PixelAtDesign(frame, panel->convertToWorldSpace({6, 6}), design);
    Node* plane = panel->getChildByName("TankPlane");
    ASSERT_NE(plane, nullptr);
    // The hull's middle, left of its centre where the turret leaves it free.
    const Vec2 view = plane->convertToWorldSpace({24 - 12, 21});
    EXPECT_GT(zvtest::ColourDistance(zvtest::PixelAtDesign(frame, view, design), back), 40) << "the tank's hull";
    // The chart's polygon fills part of its ring's inside.
    Node* chart = panel->getChildByName("Image_6SizeDesc");
    ASSERT_NE(chart, nullptr);
    const Size ring = chart->getContentSize();
    const Vec2 centre = chart->convertToWorldSpace({ring.width / 2, ring.height / 2});
    EXPECT_GT(zvtest::ColourDistance(zvtest::PixelAtDesign(frame, centre, design), back), 40) << "the chart";
    // ... and stays inside the ring: the panel's back well outside it.
    const Vec2 outside = chart->convertToWorldSpace({ring.width / 2, ring.height + 40});
    EXPECT_LT(zvtest::ColourDistance(zvtest::PixelAtDesign(frame, outside, design), back), 12) << "beyond the ring";
}

} // namespace
