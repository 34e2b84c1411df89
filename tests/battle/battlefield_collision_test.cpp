// Collision events of the action batch on the battlefield view: tile
// changes with their explosions, water phases and throttled sounds, tank
// hit points and damage numbers, building life and the base warning,
// lifted and growing tiles, water gates, flames and event removal.
#include "view_effects_fixture.h"

#include "battle/view/TileGridSprite.h"
#include "data/MapInfoTableManager.h"
#include "engine/render/TileMap.h"
#include "engine/ui/TextAtlas.h"
#include "sprites/building/ZVEventObject.h"
#include "sprites/bullet/zvBullet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using battletest::ViewEffectsTest;
using zvengine::Node;
using zvengine::Vec2;

class CollisionTest : public ViewEffectsTest {
protected:
    zvengine::TileLayer* ground() { return lattice().pGroundLayer.get(); }
    zvengine::TileLayer* upper() { return lattice().pUpperLayer.get(); }
};

TEST_F(CollisionTest, TileChangesExplodeTurnToWaterAndCheckTheirLayer)
{
    Node* map = lattice().pTiledMap.get();
    // Brick (3, effect 3_10_0_100_0_0) on the upper layer goes to grass.
    upper()->setGid(10, 10, 3);
    Event(bce_barrier, 10, 10, 2, 0, 1);
    EXPECT_EQ(gidAt(2, 10, 10), 0u);
    ASSERT_EQ(ExplodeKinds(map), std::vector<int>{3});
    // A burnable tile (5) taken by fire always burns, and is never heard.
    upper()->setGid(11, 10, 5);
    Event(bce_barrier, 11, 10, 2, 0, 3);
    EXPECT_EQ(Count(ExplodeKinds(map), 15), 1);
    // A tile without a terrain row drops the whole record.
    upper()->setGid(12, 10, 18);
    Event(bce_barrier, 12, 10, 2, 0, 1);
    EXPECT_EQ(gidAt(2, 12, 10), 18u);
    // Water takes the frame of the current phase.
    struct Case {
        int phase;
        uint32_t tile;
    };
    for (Case c : {Case{6, 118}, Case{2, 73}}) {
        BattleFeild::stc_map_anim_idx = c.phase;
        Event(bce_barrier, 13, 10, 1, 71, 1);
        EXPECT_EQ(gidAt(1, 13, 10), c.tile) << c.phase;
        Event(bce_barrier, 13, 10, 1, 1, 1);
    }
    // Layer 3 is refused with the message box; nothing changes.
    Event(bce_barrier, 14, 10, 3, 4, 1);
    ASSERT_EQ(m_Box.shown().size(), 1u);
    EXPECT_EQ(m_Box.shown()[0].title, "Errror");
    EXPECT_EQ(m_Box.shown()[0].text, "case bce_barrier nSelectLayer unvalid.");
    // Another map's record and a cell off the map are ignored.
    Event(bce_barrier, 15, 10, 1, 2, 1, 0, 0, lattice().GetMapId() + 1);
    Event(bce_barrier, 64, 10, 1, 2, 1);
    EXPECT_EQ(gidAt(1, 15, 10), 0u);
}

TEST_F(CollisionTest, TileSoundsShareTheStartThrottleAndAreHeardByDistance)
{
    SetCamera(10, 10);
    ground()->setGid(10, 10, 104);
    ground()->setGid(11, 10, 104);
    Event(bce_barrier, 10, 10, 1, 1, 1);
    Event(bce_barrier, 11, 10, 1, 1, 1); // within 300 ms: silent
    EXPECT_EQ(Heard("audio/effect/cha.mp3"), 1);
    advance(0.31f);
    Event(bce_barrier, 12, 10, 2, 76, 1); // a door opens
    EXPECT_EQ(Heard("audio/effect/door_open.mp3"), 1);
    advance(0.31f);
    // Far away (factor 0.125): changed but not heard, and the throttle is
    // left for the next near sound.
    Event(bce_barrier, 38, 10, 2, 77, 1);
    EXPECT_EQ(gidAt(2, 38, 10), 77u);
    Event(bce_barrier, 13, 10, 2, 78, 1);
    EXPECT_EQ(Heard("audio/effect/door_close.mp3"), 0);
    EXPECT_EQ(Heard("audio/effect/gate_click.mp3"), 1);
}

TEST_F(CollisionTest, BrickCrumbleAndGroundAnimation)
{
    Event(bce_barrier, 10, 10, 2, 105, 1);
    EXPECT_EQ(gidAt(2, 10, 10), 105u);
    int crumbles = 0;
    for (Node* n : upper()->getChildren())
        if (n->getLocalZOrder() == 2 && n->getNumberOfRunningActions() > 0)
            ++crumbles;
    EXPECT_EQ(crumbles, 1);
    advance(0.2f, 6); // six frames of 0.15 s, then it goes
    crumbles = 0;
    for (Node* n : upper()->getChildren())
        if (n->getLocalZOrder() == 2)
            ++crumbles;
    EXPECT_EQ(crumbles, 0);

    ground()->setGid(11, 10, 1);
    Event(bce_ground_effect, 11, 10);
    EXPECT_GT(ground()->getTile(11, 10)->getNumberOfRunningActions(), 0);
    EXPECT_EQ(Heard("audio/effect/chi2.mp3"), 1);
}

TEST_F(CollisionTest, TankHitPointsFlashSoundAndFeedTheBars)
{
    LoadWeapons({{700, 7}});
    ASSERT_TRUE(zvtest::LoadTableRows<BulletEffectTableManager>({zvtest::Row(7, 2, {{1, "3"}, {2, "2"}})}));
    BattleTank* own = AddOwnTank(1, battletest::kSmallTank, 10, 10);
    BattleTank* enemy = AddTank(2, battletest::kSmallTank, 12, 10, 2);
    ASSERT_TRUE(own && enemy);
    enemy->SetHp(100, 100, 0, 0);
    Node* target = m_pHud->GetTargetHurBar();
    ASSERT_NE(target, nullptr);
    target->setVisible(false);
    // Hit by the own tank: two repeats 0.1 s apart at the full factor.
    Event(bce_tank_hp, 2, 60, 100, 0, 0, 1, 700);
    EXPECT_EQ(enemy->m_tankBasePk.base.nHp, 60);
    EXPECT_EQ(Heard("audio/effect/hat3.mp3"), 0);
    advance(0.11f, 3);
    EXPECT_EQ(Heard("audio/effect/hat3.mp3"), 2);
    // The target bar shows the struck tank at 60 %.
    EXPECT_TRUE(target->isVisible());
    EXPECT_EQ(target->getTag(), 2);
    EXPECT_FLOAT_EQ(BarPercent(target), 60);
    // The same hit points again: no flash, no sound, the bars still follow.
    target->setVisible(false);
    Event(bce_tank_hp, 2, 60, 100, 0, 0, 1, 700);
    advance(0.11f, 3);
    EXPECT_EQ(Heard("audio/effect/hat3.mp3"), 2);
    EXPECT_TRUE(target->isVisible());
    // The own tank's hit points reach the info bar; no attacker, no target bar.
    target->setVisible(false);
    Event(bce_tank_hp, 1, 50, 80, 5, 10, 0, 0);
    advance(0.01f);
    EXPECT_FLOAT_EQ(InfoBarHpPercent(), 62.5f);
    EXPECT_FALSE(target->isVisible());
    // A tank without a view is ignored.
    Event(bce_tank_hp, 99, 1, 1, 0, 0, 1, 700);
}

TEST_F(CollisionTest, DamageNumbersByResultCodeAndTheTrainingCounter)
{
    BattleTank* own = AddOwnTank(1, battletest::kSmallTank, 10, 10);
    BattleTank* enemy = AddTank(2, battletest::kSmallTank, 12, 10, 2);
    BattleTank* other = AddTank(3, battletest::kSmallTank, 14, 10, 2);
    ASSERT_TRUE(own && enemy && other);
    Node* map = lattice().pTiledMap.get();
    auto numbers = [map] {
        int n = 0;
        for (Node* c : map->getChildren())
            n += dynamic_cast<zvengine::TextAtlas*>(c) != nullptr;
        return n;
    };
    struct Case {
        int result;
        const char* frame; // null: a number
        int z;
    };
    const Case cases[] = {{111, "sp_absorb.png", 11}, {150, "sp_miss.png", 10}, {12, nullptr, 11}, {5, nullptr, 10}};
    // The child a call adds (children are kept in z order).
    auto added = [map](const std::function<void()>& call) -> Node* {
        const std::vector<Node*> before = map->getChildren();
        call();
        for (Node* n : map->getChildren())
            if (std::find(before.begin(), before.end(), n) == before.end())
                return n;
        return nullptr;
    };
    for (const Case& c : cases) {
        Node* shown = added([&] { Event(bce_tank_hit, 2, 1, 40, 1, c.result, 12, 10); });
        ASSERT_NE(shown, nullptr) << c.result;
        EXPECT_EQ(shown->getLocalZOrder(), c.z) << c.result;
        if (c.frame) {
            auto* s = dynamic_cast<zvengine::Sprite*>(shown);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->getFrame(), zvengine::FrameCache::Instance()->getFrame(c.frame)) << c.result;
        } else {
            auto* text = dynamic_cast<zvengine::TextAtlas*>(shown);
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->getString(), "40");
            EXPECT_EQ(text->getCharMapFile(), "main/ui/damge_pu1.png");
        }
        EXPECT_EQ(shown->getPosition(), (Cell(12, 10) + Vec2{12, 12}));
    }
    EXPECT_EQ(*PlayerDataBase::CreateSingleInstance()->nXunLianDamage, 160);
    auto* training = dynamic_cast<zvengine::Text*>(m_pHud->GetTopRight()->getChildByName("Txf_Damge"));
    ASSERT_NE(training, nullptr);
    EXPECT_EQ(training->getString(), "160");
    // Hits on the own tank use its own atlas, healing the third.
    auto atlas = [&](int target, int attacker, int kind) {
        auto* text = dynamic_cast<zvengine::TextAtlas*>(
            added([&] { Event(bce_tank_hit, target, attacker, 7, kind, 0, 10, 10); }));
        return text ? text->getCharMapFile() : std::string();
    };
    EXPECT_EQ(atlas(1, 2, 1), "main/ui/damge_pu2.png");
    EXPECT_EQ(atlas(2, 1, 5), "main/ui/damge_pu3.png");
    // Between two other tanks: nothing shown; the numbers fade away.
    const size_t before = map->getChildren().size();
    Event(bce_tank_hit, 3, 2, 9, 1, 0, 14, 10);
    EXPECT_EQ(map->getChildren().size(), before);
    advance(0.35f, 3);
    EXPECT_EQ(numbers(), 0);
}

TEST_F(CollisionTest, BuildingLifeShakesAndTheOwnBaseWarnsOncePerThreeSeconds)
{
    m_pView->nMyTeam = 1;
    ZVBtObject* base = building(battletest::kBaseRow, 20, 20, 1, 5);
    ZVBtObject* enemyBase = building(battletest::kBaseRow, 40, 40, 2, 6);
    ASSERT_TRUE(base && enemyBase);
    base->set_life_state(1000);
    enemyBase->set_life_state(1000);
    Event(bce_building_hp, 5, 900);
    EXPECT_EQ(base->nLife, 900);
    // The hit shakes it: smoke round its border.
    EXPECT_GT(Count(ExplodeKinds(lattice().pTiledMap.get()), 13), 0);
    Event(bce_building_hp, 5, 800);
    EXPECT_EQ(Heard("audio/effect/wm_thebaseisunderattack.mp3"), 1);
    EXPECT_TRUE(Reported("base under attack"));
    EXPECT_NE(m_pHud->getActionByTag(BattleFeild::kBaseWarningTag), nullptr);
    EXPECT_FLOAT_EQ(BarPercent(m_pHud->GetBaseHurBar()), 80);
    Event(bce_building_hp, 6, 500);
    EXPECT_EQ(Heard("audio/effect/wm_thebaseisunderattack.mp3"), 1);
    advance(1.0f, 4);
    Event(bce_building_hp, 5, 700);
    EXPECT_EQ(Heard("audio/effect/wm_thebaseisunderattack.mp3"), 2);
    // Kind 4 is not bound to the shown map; without a view the row and team
    // of the record are used, without a hit mark.
    Event(bce_building_hp, 77, 300, battletest::kBaseRow, 1, 0, 0, 0, 4242);
    EXPECT_FLOAT_EQ(BarPercent(m_pHud->GetBaseHurBar()), 30);
    EXPECT_EQ(Heard("audio/effect/wm_thebaseisunderattack.mp3"), 2);
}

TEST_F(CollisionTest, PushedAndSlidingTilesComeBackAtTheirTarget)
{
    upper()->setGid(10, 10, 3);
    Event(bce_tile_push, 10, 10, 11, 10, 200);
    EXPECT_EQ(gidAt(2, 10, 10), 0u);
    EXPECT_EQ(gidAt(2, 11, 10), 3u);
    EXPECT_FALSE(upper()->getTile(11, 10)->isVisible());
    advance(0.25f);
    advance(0.05f);
    EXPECT_TRUE(upper()->getTile(11, 10)->isVisible());
    for (Node* n : upper()->getChildren())
        EXPECT_EQ(dynamic_cast<TileGridSprite*>(n), nullptr);
    // A target off the map changes nothing.
    Event(bce_tile_push, 11, 10, 64, 10, 200);
    EXPECT_EQ(gidAt(2, 11, 10), 3u);

    ground()->setGid(20, 20, 1);
    Event(bce_tile_lift, 20, 20, 20, 19, 66);
    EXPECT_EQ(gidAt(2, 20, 19), 66u);
    EXPECT_FALSE(upper()->getTile(20, 19)->isVisible());
    advance(0.3f, 2);
    advance(0.05f);
    EXPECT_TRUE(upper()->getTile(20, 19)->isVisible());
    Event(bce_tile_lift, 20, 20, 20, -1, 66);
    EXPECT_EQ(gidAt(2, 20, 19), 66u);
}

TEST_F(CollisionTest, WallLinesGrowAndShrinkOverTheirLength)
{
    Node* map = lattice().pTiledMap.get();
    auto walls = [map] {
        int n = 0;
        for (Node* c : map->getChildren())
            n += dynamic_cast<TileGridSprite*>(c) != nullptr;
        return n;
    };
    Event(bce_barrier_line, 5, 5, 5, 2, 30);
    for (int y : {4, 3, 2}) {
        EXPECT_EQ(gidAt(2, 5, y), 30u) << y;
        EXPECT_FALSE(upper()->getTile(5, y)->isVisible()) << y;
    }
    EXPECT_EQ(gidAt(2, 5, 5), 0u);
    ASSERT_EQ(walls(), 1);
    advance(0.4f);
    EXPECT_FALSE(upper()->getTile(5, 3)->isVisible());
    advance(0.1f);
    EXPECT_TRUE(upper()->getTile(5, 3)->isVisible());
    EXPECT_EQ(walls(), 0);
    // The same line with tile 0 clears it and shrinks.
    Event(bce_barrier_line, 5, 5, 5, 2, 0);
    for (int y : {4, 3, 2})
        EXPECT_EQ(gidAt(2, 5, y), 0u) << y;
    EXPECT_EQ(walls(), 1);
    advance(0.5f);
    EXPECT_EQ(walls(), 0);
    // A line leaving the map, and one of no direction, are ignored whole.
    Event(bce_barrier_line, 60, 5, 70, 5, 30);
    EXPECT_EQ(gidAt(2, 61, 5), 0u);
    EXPECT_EQ(walls(), 0);
    Event(bce_barrier_line, 7, 7, 7, 7, 30);
    EXPECT_EQ(walls(), 0);
}

TEST_F(CollisionTest, WaterGatesDrainAndFloodTheirRanges)
{
    Table_MapInfo* row = MapInfoTableManager::GetInstance()->GetDataById(battletest::kMap);
    ASSERT_NE(row, nullptr);
    row->m_pRangeList = std::make_unique<std::vector<PlRangeList>>(
        std::vector<PlRangeList>{{10, 10, 2, 1, 0, 9, 0}, {0, 0, 1, 1, 0, 8, 0}, {63, 63, 3, 3, 0, 9, 0}});
    ZVBtObject* gate = building(battletest::kHouseRow, 12, 12, 1, 7);
    ASSERT_NE(gate, nullptr);
    ground()->setGid(10, 10, 125); // separate ground
    ground()->setGid(11, 10, 183); // a footprint
    ground()->setGid(63, 63, 125);
    upper()->setGid(11, 10, 76);
    upper()->setGid(63, 63, 0);
    BattleFeild::stc_map_anim_idx = 1;
    Event(bce_waterworks_off, 7, 9); // floods
    EXPECT_EQ(gidAt(2, 10, 10), 72u);
    EXPECT_EQ(upper()->getTile(10, 10)->getOpacity(), 0);
    EXPECT_EQ(gidAt(2, 11, 10), 163u);
    EXPECT_EQ(gidAt(2, 63, 63), 72u);
    EXPECT_EQ(gidAt(2, 0, 0), 0u); // another range id
    EXPECT_EQ(Heard("audio/effect/waterwork.mp3"), 1);
    advance(0.4f, 2);
    EXPECT_EQ(upper()->getTile(10, 10)->getOpacity(), 255);

    Event(bce_waterworks_on, 7, 9); // drains
    EXPECT_EQ(gidAt(2, 11, 10), 163u);
    advance(0.4f, 2);
    advance(0.01f);
    EXPECT_EQ(gidAt(2, 10, 10), 0u);
    EXPECT_EQ(Heard("audio/effect/waterwork.mp3"), 2);
    // Without the gate's view nothing happens.
    Event(bce_waterworks_off, 99, 9);
    EXPECT_EQ(gidAt(2, 10, 10), 0u);
}

TEST_F(CollisionTest, FlamesEventsExplosionsAndBulletTurns)
{
    Event(bce_ground_flame, 8, 9, 1);
    ZVEventObject* flame = lattice().find_event_object(8, 9);
    ASSERT_NE(flame, nullptr);
    EXPECT_EQ(flame->getName(), "ground_flame8_9");
    EXPECT_EQ(flame->getLocalZOrder(), 2);
    EXPECT_EQ(flame->getPosition(), (Cell(8, 9) + Vec2{12, 18}));
    ASSERT_EQ(flame->getChildren().size(), 1u);
    EXPECT_GT(flame->getChildren()[0]->getNumberOfRunningActions(), 0);
    Event(bce_ground_flame, 8, 9, 1); // a second one replaces the first
    EXPECT_EQ(lattice().vecEventObjects.size(), 1u);
    Event(bce_ground_flame, 8, 9, 0);
    EXPECT_TRUE(lattice().vecEventObjects.empty());
    Event(bce_ground_flame, 8, 9, 1);
    Event(bce_event_removed, 8, 9, 9);
    EXPECT_TRUE(lattice().vecEventObjects.empty());

    Event(bce_explode, 3, 4);
    ASSERT_EQ(ExplodeKinds(lattice().pTiledMap.get()), std::vector<int>{1});

    LoadWeapons({{1001, 1}});
    ZVBulletBasePk rec = BulletRec(31, 1001, 20, 20, 4);
    zvBullet* bullet = m_pView->CreateBullet(rec, 1.0f);
    ASSERT_NE(bullet, nullptr);
    Event(bce_bullet_turn, 21, 22, 1, 0, 0, 31);
    EXPECT_EQ(bullet->nGridX, 21);
    EXPECT_EQ(bullet->nGridY, 22);
    EXPECT_EQ(bullet->nDirect, bt_direction_up);
    // Kinds outside 1..14 are ignored.
    ZVCollisionEventPk odd = ZVMakeCollisionEvent(lattice().GetMapId(), bt_collision_event_type(15), 1, 1);
    m_pView->DoCollisionEvent(odd);
}

} // namespace
