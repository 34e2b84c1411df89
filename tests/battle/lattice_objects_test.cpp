// Look-ups, clamps, footprint tests, map events and the ground background.
#include "lattice_fixture.h"

#include "battle/view/BT_Ground.h"
#include "battle/view/TileGridSprite.h"
#include "battle/view/zv_view_tilemap.h"
#include "engine/render/Sprite.h"
#include "sprites/building/ZVEventObject.h"

#include <gtest/gtest.h>

namespace {

using battletest::LatticeTest;
using zvengine::RefPtr;

// Only the footprint is set, as these tests look at cells and not at the row's id.
Table_TankData TankRow(int w, int h)
{
    Table_TankData row;
    row.m_nWidth = w;
    row.m_nHeight = h;
    return row;
}

class LatticeObjects : public LatticeTest {
protected:
    void SetUp() override
    {
        LatticeTest::SetUp();
        // A blank 64 x 64 map, so tests can place objects at once; valid cells run from 0 to 63 on
        // both axes.
        initMap(Bytes(64, 64));
        ASSERT_TRUE(lattice().pTiledMap);
    }
    // Host id 0 means the tank escorts nobody. The row is kept by address, not copied.
    BattleTank* tank(int id, int x, int y, Table_TankData& row, int team = 1, int host = 0)
    {
        BattleTank* t = BattleTank::create();
        t->m_pTankData = &row;
        t->m_tankBasePk.base.nBattleId = id;
        t->m_tankBasePk.base.nHostBattleId = host;
        t->m_tankBasePk.base.nTeamId = int16_t(team);
        t->SetGridCell(x, y);
        lattice().add_tank(t);
        return t;
    }
    // Members rather than locals, because tanks in the lattice still point at these rows when the
    // fixture is torn down.
    Table_TankData two = TankRow(2, 2), three = TankRow(3, 3);
};

TEST_F(LatticeObjects, LimitsAndClampsKeepFootprintsOnTheMap)
{
    // True means the cell is off the map.
    EXPECT_TRUE(lattice().check_obj_grd_lim(64, 0));
    EXPECT_TRUE(lattice().check_obj_grd_lim(-1, 5));
    EXPECT_TRUE(lattice().check_obj_grd_lim(0, 64));
    EXPECT_FALSE(lattice().check_obj_grd_lim(63, 63));
    // The upper bound is the map size less the footprint: x = 63 with width 3 becomes 64 - 3 = 61.
    // A width of 80 would give -16, so the lower bound 0 has to win.
    struct Case {
        int x, y, w, h, ex, ey;
    } cases[] = {{63, -2, 3, 3, 61, 0}, {10, 70, 2, 2, 10, 62}, {5, 5, 80, 1, 0, 5}, {-4, -4, 1, 1, 0, 0}};
    for (const Case& c : cases) {
        int x = c.x, y = c.y;
        lattice().clamp_obj_grd_lim(x, y, c.w, c.h);
        EXPECT_EQ(x, c.ex) << c.x << "," << c.y;
        EXPECT_EQ(y, c.ey) << c.x << "," << c.y;
    }
    // The camera clamp is static and takes no footprint; its limits are apart from those above.
    int cx = 20, cy = 5;
    BattleLatticeMap::clamp_camera_grd_lim(cx, cy);
    EXPECT_EQ(cx, 6);
    EXPECT_EQ(cy, 0);
}

TEST_F(LatticeObjects, TheOneStepTestHitsOnlyTheFootprintTheStepEnters)
{
    // The mover covers x and y 5 to 6. A step right enters column 7 in rows 5 to 6: a tank at (7,
    // 6) shares cell (7, 6) and is hit, while one at (7, 7) starts a row lower and is missed. The
    // other directions work the same way.
    BattleTank* mover = tank(1, 5, 5, two);
    struct Case {
        int dx, dy, bx, by;
        bool hit;
    } cases[] = {
        {1, 0, 7, 6, true},  {1, 0, 7, 7, false}, {-1, 0, 3, 5, true}, {-1, 0, 2, 5, false},
        {0, 1, 5, 7, true},  {0, 1, 6, 8, false}, {0, -1, 6, 3, true}, {0, -1, 7, 3, false},
        {1, 0, 4, 5, false}, // behind the mover
    };
    for (const Case& c : cases) {
        // The test takes both tanks as arguments, so this one needn't be in the lattice, and each
        // round starts with a new tank.
        RefPtr<BattleTank> other(BattleTank::create());
        other->m_pTankData = &two;
        other->SetGridCell(c.bx, c.by);
        EXPECT_EQ(lattice().check_collision_tank(c.dx, c.dy, *mover, *other), c.hit)
            << c.dx << "," << c.dy << " against " << c.bx << "," << c.by;
    }
    // Covers x 7 to 9 and y 4 to 6. A step right enters column 7 beside the mover's rows and hits;
    // a step left or down doesn't reach it.
    ZVBtObject* base = building(53, 7, 4); // 3 x 3
    ASSERT_NE(base, nullptr);
    EXPECT_TRUE(lattice().check_collision_building(1, 0, *mover, *base));
    EXPECT_FALSE(lattice().check_collision_building(-1, 0, *mover, *base));
    EXPECT_FALSE(lattice().check_collision_building(0, 1, *mover, *base));
    // (9, 6) is the last cell of the footprint, (10, 6) the first one past it.
    EXPECT_TRUE(lattice().check_collision_building(ZVPoint{9, 6}, *base));
    EXPECT_FALSE(lattice().check_collision_building(ZVPoint{10, 6}, *base));
}

TEST_F(LatticeObjects, TankLookUpsFindTheFirstMatchAndSkipTheExcepted)
{
    // Tank a covers 5 to 6 and b covers 6 to 8 on both axes, so they share just (6, 6). A look-up
    // there returns a, which was added first, unless a is excepted or another team is asked for.
    BattleTank* a = tank(11, 5, 5, two, 1);
    BattleTank* b = tank(12, 6, 6, three, 2, 11);
    BattleTank* c = tank(13, 20, 20, two, 2, 11);
    EXPECT_EQ(lattice().find_tank(12), b);
    EXPECT_EQ(lattice().find_tank(99), nullptr);
    EXPECT_EQ(lattice().find_tank_by_collision(ZVPoint{6, 6}, nullptr, 0), a);
    EXPECT_EQ(lattice().find_tank_by_collision(ZVPoint{6, 6}, a, 0), b);
    EXPECT_EQ(lattice().find_tank_by_collision(ZVPoint{5, 5}, a, 0), nullptr);
    // Team 0 accepts tanks of either team; 2 passes over a, which is of team 1.
    EXPECT_EQ(lattice().find_tank_by_collision(ZVPoint{6, 6}, nullptr, 2), b);
    std::vector<BattleTank*> escorts;
    lattice().find_bttank_byhostid(11, escorts);
    EXPECT_EQ(escorts, (std::vector<BattleTank*>{b, c}));
    // Tank a has host id 0, yet asking for 0 doesn't add it, and the two escorts found before stay
    // in the vector.
    lattice().find_bttank_byhostid(0, escorts);
    EXPECT_EQ(escorts.size(), 2u);
    EXPECT_EQ(lattice().get_tank_count(), 3);
    EXPECT_EQ(lattice().get_tank_byindex(2), c);
    // Valid indices are 0 to 2; one past the end gives null instead of reading beyond the list.
    EXPECT_EQ(lattice().get_tank_byindex(3), nullptr);
    // Placed at the footprint centre of the ground layer's cell position.
    zvengine::Vec2 cell = lattice().pGroundLayer->getPositionAt(5, 5);
    // A cell is 24 units, so half of a two-cell footprint is 24. Rows run downwards while y grows
    // upwards: from the top edge at cell.y + 24, half the height leads back to cell.y.
    EXPECT_EQ(a->getPosition(), (zvengine::Vec2{cell.x + 24, cell.y + 24 - 24}));
    // The once-a-second step moves every tank's shown effect ring on: ring
    // 3, added last, is shown first, then the step wraps round to ring 1.
    for (BattleTank* t : {a, c}) {
        // Ring n is the child with tag 99 + n, so ring 1 has tag 100 and ring 3 has tag 102.
        t->AddEffectRing(1);
        t->AddEffectRing(3);
        EXPECT_FALSE(t->getChildByTag(100)->isVisible());
        EXPECT_TRUE(t->getChildByTag(102)->isVisible());
    }
    lattice().update1sec(1);
    for (BattleTank* t : {a, c}) {
        EXPECT_TRUE(t->getChildByTag(100)->isVisible());
        EXPECT_FALSE(t->getChildByTag(102)->isVisible());
    }
}

TEST_F(LatticeObjects, TheViewAnswersTheTanksControlAndTrees)
{
    BattleTank* a = tank(11, 5, 5, two);
    BattleTank* b = tank(12, 9, 9, two);
    // The tanks ask their map, and the lattice answers from the view's pControlTank, so both links
    // have to be set.
    a->m_pMap = b->m_pMap = &lattice();
    m_pView->pControlTank = a;
    EXPECT_TRUE(lattice().IsControlTank(*a));
    EXPECT_FALSE(lattice().IsControlTank(*b));
    // Hidden only when every footprint cell is an overlay tree.
    ASSERT_TRUE(lattice().pOverLayer);
    // Fills three of the four footprint cells and leaves out (6, 6), to show that one open cell is
    // enough to keep the tank visible.
    for (int y = 5; y < 7; ++y)
        for (int x = 5; x < 7; ++x)
            if (x != 6 || y != 6)
                lattice().pOverLayer->setGid(x, y, BattleLatticeMap::kTileOverlayOnly);
    EXPECT_FALSE(lattice().IsTankInTrees(*a));
    lattice().pOverLayer->setGid(6, 6, BattleLatticeMap::kTileOverlayOnly);
    EXPECT_TRUE(lattice().IsTankInTrees(*a));
    EXPECT_FALSE(lattice().IsTankInTrees(*b));
    // Drops the view's reference to the tank before teardown starts.
    m_pView->pControlTank.reset();
}

TEST_F(LatticeObjects, BuildingLookUpsCountsAndOwnBases)
{
    // find_bt_mybases() goes by this team, so the base of team 2 below is left out of its result.
    m_pView->nMyTeam = 1;
    // Bases stand at x = 0, 4, 8, 12 and 16, each 3 wide with one free column between them, and
    // have object ids 100 to 104. Object 102 is therefore the one at x = 8.
    for (int i = 0; i < 5; ++i)
        building(53, 4 * i, 40, 1, 100 + i);
    building(53, 30, 30, 2, 200);
    ZVBtObject* item = building(250, 50, 50, 1, 300);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(lattice().get_building_count(), 6); // items are apart
    EXPECT_EQ(lattice().get_building_count(1, 53), 5);
    EXPECT_EQ(lattice().get_building_count(2, 53), 1);
    EXPECT_EQ(lattice().find_bt_object(300), item);
    EXPECT_EQ(lattice().find_bt_object(102)->nCellX, 8);
    ZVBtObject* mine[4] = {};
    // Five own bases exist but the array has four places: the search stops when it is full, and
    // its last entry is object 103.
    EXPECT_EQ(lattice().find_bt_mybases(mine), 4);
    EXPECT_EQ(mine[3]->nObjectId, 103);
    EXPECT_EQ(lattice().find_building(30, 30, 1)->nObjectId, 200);
    EXPECT_EQ(lattice().find_building(30, 30, 0), nullptr);
    // This look-up accepts any footprint cell: the base at (30, 30) reaches to (32, 32), so column
    // 33 is outside. A negative column gives null.
    EXPECT_EQ(lattice().find_building_bycol(32, 32)->nObjectId, 200);
    EXPECT_EQ(lattice().find_building_bycol(33, 32), nullptr);
    EXPECT_EQ(lattice().find_building_bycol(-1, 40), nullptr);
    // A destroyed building is forgotten by the tanks that stood in it.
    BattleTank* t = tank(1, 30, 30, two);
    t->AddTriggleObject(lattice().find_bt_object(200));
    // Clears the building from the tanks' trigger lists, which would otherwise keep a pointer to
    // an object about to go.
    lattice().RemoveAllTankTrrigleBtObject(lattice().find_bt_object(200));
    EXPECT_EQ(t->GetTriggleObjectCount(), 0u);
}

TEST_F(LatticeObjects, EventObjectsAndShieldsOnTriggerFootprints)
{
    lattice().create_eventobj(8, 8, obj_map_event_shield);
    lattice().create_eventobj(9, 8, obj_map_event_air_strike);
    // Column 64 is the first one past the edge, so nothing is added and the list stays at two.
    lattice().create_eventobj(64, 8, obj_map_event_shield); // off the map
    ASSERT_EQ(lattice().vecEventObjects.size(), 2u);
    ZVEventObject* shield = lattice().find_event_object(8, 8);
    ASSERT_NE(shield, nullptr);
    EXPECT_EQ(shield->getParent(), lattice().pTiledMap.get());
    EXPECT_EQ(shield->getLocalZOrder(), BattleLatticeMap::kEventZ);
    zvengine::Vec2 cell = lattice().pGroundLayer->getPositionAt(8, 8);
    // An event takes one cell of 24 units, so its centre is 12 from the cell position on both
    // axes.
    EXPECT_EQ(shield->getPosition(), (zvengine::Vec2{cell.x + 12, cell.y + 12}));
    ASSERT_TRUE(shield->pEffectSprite);
    // The shield's one child is its animated sprite; the air strike has nothing to show and so no
    // child.
    EXPECT_EQ(shield->getChildrenCount(), 1u);
    EXPECT_EQ(lattice().find_event_object(9, 8)->getChildrenCount(), 0u);
    // Nine frames at 0.1 s, and round again.
    auto* frames = zvengine::FrameCache::Instance();
    EXPECT_TRUE(shield->pEffectSprite->isFrameDisplayed(frames->getFrame("effect25_1.png")));
    // Frame nine runs from 0.8 to 0.9 s, so 0.85 s falls in its middle. Another 0.1 s is 0.05 s
    // into the second round, back on frame one. Times away from the borders keep rounding out of
    // the result.
    advance(0.85f);
    EXPECT_TRUE(shield->pEffectSprite->isFrameDisplayed(frames->getFrame("effect25_9.png")));
    advance(0.1f);
    EXPECT_TRUE(shield->pEffectSprite->isFrameDisplayed(frames->getFrame("effect25_1.png")));
    // Initialising a second time has to replace the sprite; adding one would leave two children.
    shield->init_data(obj_map_event_shield, 8, 8);
    EXPECT_EQ(shield->getChildrenCount(), 1u);

    // Cell and kind must both match, so a shield isn't removed by an air strike's removal.
    lattice().remove_eventobj(8, 8, obj_map_event_air_strike); // kind differs
    EXPECT_EQ(lattice().vecEventObjects.size(), 2u);
    lattice().remove_eventobj(8, 8, obj_map_event_shield);
    EXPECT_EQ(lattice().find_event_object(8, 8), nullptr);
    ZVEventObject* strike = lattice().find_event_object(9, 8);
    // Removal by pointer needs neither the cell nor the kind.
    lattice().remove_eventobj(strike);
    EXPECT_TRUE(lattice().vecEventObjects.empty());

    // On a trigger building's footprint the event is the building's shield.
    ZVBtObject* trigger = building(60, 20, 20); // 2 x 3, paints 183
    ASSERT_NE(trigger, nullptr);
    ASSERT_EQ(gidAt(1, 21, 22), 183u);
    lattice().create_eventobj(21, 22, obj_map_event_shield);
    EXPECT_TRUE(lattice().vecEventObjects.empty());
    EXPECT_TRUE(trigger->IsHaveShield());
    lattice().remove_eventobj(20, 20, obj_map_event_shield);
    EXPECT_FALSE(trigger->IsHaveShield());
}

TEST_F(LatticeObjects, SlowGroundUnderAFootprintIsFoundRowByRow)
{
    Bytes b(64, 64);
    // (31, 31) is the last of the four cells under a tank at (30, 30), so the scan has to go
    // through the whole footprint to find it.
    b.g(31, 31, 2); // sand slows
    initMap(b);
    BattleTank* t = tank(1, 30, 30, two);
    EXPECT_EQ(lattice().check_barrier_move_speeddown(t), 1);
    // Cells in column or row 64 have to be skipped: (64, 63) would be index 63 * 64 + 64 = 4096,
    // one past the last byte.
    BattleTank* edge = tank(2, 63, 63, two); // half of it off the map
    EXPECT_EQ(lattice().check_barrier_move_speeddown(edge), 0);
}

TEST_F(LatticeTest, GroundsFollowTheDifficultyAndFallBackToThePlainFile)
{
    // Nightmare and hell share the file ending in _n. Where a ground has none, as ground 1 does,
    // the plain file is loaded instead.
    struct Case {
        int map;
        bt_map_levelhard hard;
        const char* file;
    } cases[] = {
        {battletest::kMap, bt_map_levelhard_normal, "map/ground/ground1.tmx"},
        {battletest::kMap, bt_map_levelhard_hell, "map/ground/ground1.tmx"}, // no hard file: falls back
        {battletest::kHardGroundMap, bt_map_levelhard_nightmare, "map/ground/ground3_n.tmx"},
        {battletest::kHardGroundMap, bt_map_levelhard_hell, "map/ground/ground3_n.tmx"},
        {battletest::kHardGroundMap, bt_map_levelhard_normal, "map/ground/ground3.tmx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.hard));
        RefPtr<BT_Ground> ground(BT_Ground::create());
        ground->init_data(MapInfoTableManager::GetInstance()->GetDataById(c.map), c.hard);
        // The wanted file is loaded separately and compared cell by cell, which shows which file
        // the ground really used.
        RefPtr<zvengine::TileMap> expected(ZVLoadViewTileMap(c.file));
        ASSERT_TRUE(expected);
        zvengine::TileMap* got = ground->GetGroundMap();
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(ground->getPosition(), (zvengine::Vec2{-768, -768}));
        zvengine::TileLayer* a = got->getLayer("1");
        zvengine::TileLayer* e = expected->getLayer("1");
        bool same = true;
        for (int y = 0; y < e->getLayerHeight(); ++y)
            for (int x = 0; x < e->getLayerWidth(); ++x)
                same = same && a->getGid(x, y) == e->getGid(x, y);
        EXPECT_TRUE(same);
    }
}

TEST_F(LatticeTest, AnimatedGroundTilesRunTheirFramesUntilReleased)
{
    RefPtr<BT_Ground> ground(BT_Ground::create());
    m_Scene().addChild(ground.get()); // actions run on nodes of the running scene
    ground->init_data(1);
    zvengine::TileLayer* layer = ground->GetGroundMap()->getLayer("1");
    int animated = 0, still = 0;
    zvengine::Sprite* probe = nullptr;
    uint32_t probeGid = 0;
    for (int y = 0; y < layer->getLayerHeight(); ++y)
        for (int x = 0; x < layer->getLayerWidth(); ++x) {
            uint32_t gid = layer->getGid(x, y);
            zvengine::Sprite* tile = layer->getTile(x, y);
            // Tiles 26 to 30 are the animated ones, and each should run exactly one action. Other
            // cells may have no sprite at all, so the branch below tests the pointer before using
            // it.
            if (gid >= 26 && gid <= 30) {
                ++animated;
                EXPECT_EQ(tile->getNumberOfRunningActions(), 1u);
                EXPECT_FLOAT_EQ(tile->getScale(), 1.005f);
                // Keeps the first animated tile in reading order; the comma puts both assignments
                // under this one condition.
                if (!probe)
                    probe = tile, probeGid = gid;
            } else if (tile && tile->getNumberOfRunningActions() == 0) {
                ++still;
            }
        }
    // Stops the test if no animated tile was found, because probe would be null below.
    ASSERT_GT(animated, 0);
    EXPECT_GT(still, 0);
    auto* frames = zvengine::FrameCache::Instance();
    // Frame names count one higher than the tile: tile 26 uses ground27_1.png, ground27_2.png and
    // so on.
    std::string prefix = "ground" + std::to_string(probeGid + 1) + "_";
    EXPECT_TRUE(probe->isFrameDisplayed(frames->getFrame(prefix + "1.png")));
    advance(0.05f);
    EXPECT_TRUE(probe->isFrameDisplayed(frames->getFrame(prefix + "1.png")));
    // 0.15 s in total, by which time the second frame shows; at 0.05 s it was still the first.
    advance(0.1f);
    EXPECT_TRUE(probe->isFrameDisplayed(frames->getFrame(prefix + "2.png")));
    // Release stops the actions but leaves the tile sprites in place, as probe is read again right
    // after it.
    ground->Release();
    EXPECT_EQ(probe->getNumberOfRunningActions(), 0u);
    ground->Release(); // twice: nothing further
    RefPtr<BT_Ground> empty(BT_Ground::create());
    // A failed load leaves the ground without a map, and releasing it in that state must still
    // work.
    empty->init_data(999); // no such file: no ground map
    EXPECT_EQ(empty->GetGroundMap(), nullptr);
    empty->Release();
}

TEST_F(LatticeTest, GroundTwentyAddsTheSecondGroundOverTheLayers)
{
    // Column 2 is the ground number; 20 is the one that brings the second ground.
    ASSERT_TRUE(zvtest::LoadTableRows<MapInfoTableManager>(
        {zvtest::Row(77, MapInfoTableManager::kHighestColumn, {{2, "20"}, {24, "map77"}, {25, "1_1"}})}));
    initMap(Bytes(32, 128), 77);
    ASSERT_TRUE(lattice().pGroundOver);
    EXPECT_EQ(lattice().pGroundOver->getParent(), lattice().pTiledMap.get());
    // 6 is above the ground layer at 2 and the upper layer at 3, while the first ground stays
    // beneath them at 0.
    EXPECT_EQ(lattice().pGroundOver->getLocalZOrder(), 6);
    EXPECT_NE(lattice().pGroundOver->GetGroundMap(), nullptr);
    EXPECT_EQ(lattice().pGround->getLocalZOrder(), 0);
}

// A plain TEST without the fixture: a new sprite belongs to no map and needs no scene or tables.
TEST(TileGridSprite, StartsEmpty)
{
    RefPtr<TileGridSprite> s(TileGridSprite::create());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->nTileGid, 0);
    EXPECT_EQ(s->pLatticeMap, nullptr);
    EXPECT_EQ(s->nDirection, 0);
    EXPECT_EQ(s->ptCell.x, 0);
}

} // namespace
