// The lattice map's terrain: base files by size, the byte layers, markers,
// host-only tiles, water and map resets.
#include "lattice_fixture.h"

#include "battle/view/BT_Ground.h"

#include <gtest/gtest.h>

namespace {

using battletest::LatticeTest;
using zvengine::TileLayer;

// A value the client receives in the map bytes but leaves out of its three layers; both layers are
// tested with it below.
constexpr uint8_t kHostOnly = 130; // terrain row "host_marker"

// Size in cells. The three sizes used below have the same area: 64 * 64, 128 * 32 and 32 * 128 are
// each 4096.
struct SizeCase {
    int w, h;
};

class LatticeSizes : public LatticeTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(LatticeSizes, ByteLayersLandInTheThreeLayersByTheOverlayRules)
{
    const auto [w, h] = GetParam();
    Bytes b(w, h);
    // Four tile values show the rules: 1 and 60 stay in the layer they came from, 47 moves to the
    // overlay whichever layer held it, and 103 stays in its own layer and is copied to the overlay
    // as well.
    b.g(1, 1, 1);
    b.g(2, 1, 47);
    b.g(3, 1, 103);
    b.u(4, 1, 47);
    b.u(5, 1, 103);
    b.u(6, 1, 60);
    b.g(7, 1, kHostOnly);
    b.u(8, 1, kHostOnly);
    // The last byte of the array; a mix-up of width and height would put it in another cell on the
    // two oblong maps.
    b.g(w - 1, h - 1, 2);
    initMap(b);
    ASSERT_TRUE(lattice().pTiledMap);
    EXPECT_EQ(lattice().pTiledMap->getMapWidth(), w);
    EXPECT_EQ(lattice().pTiledMap->getParent(), m_pView.get());
    EXPECT_EQ(lattice().pGroundLayer->getLocalZOrder(), 2);
    EXPECT_EQ(lattice().pUpperLayer->getLocalZOrder(), 3);
    EXPECT_EQ(lattice().pOverLayer->getLocalZOrder(), 6);
    struct Cell {
        int x, y;
        uint32_t ground, upper, over;
    } cells[] = {
        {0, 0, 0, 0, 0}, // the file's marker 101 is gone from all three
        {1, 1, 1, 0, 0},     {2, 1, 0, 0, 47},   {3, 1, 103, 0, 103}, {4, 1, 0, 0, 47},
        {5, 1, 0, 103, 103}, {6, 1, 0, 60, 0},   {7, 1, 0, 0, 0},     {8, 1, 0, 0, 0},
        {w - 1, h - 1, 2, 0, 0},
    };
    for (const Cell& c : cells) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(gidAt(1, c.x, c.y), c.ground);
        EXPECT_EQ(gidAt(2, c.x, c.y), c.upper);
        EXPECT_EQ(gidAt(3, c.x, c.y), c.over);
    }
    // Every tile of the two lower layers is a sprite of its own.
    EXPECT_EQ(lattice().pGroundLayer->getBatchedTileCount(), 0u);
    EXPECT_EQ(lattice().pUpperLayer->getBatchedTileCount(), 0u);
    EXPECT_NE(lattice().pGroundLayer->getTile(1, 1), nullptr);
    EXPECT_EQ(lattice().pGroundLayer->getTexture()->getFilter(), zvengine::TextureFilter::Linear);
    // The ground background stands under the layers; map 1000 has no second.
    ASSERT_TRUE(lattice().pGround);
    EXPECT_EQ(lattice().pGround->getParent(), lattice().pTiledMap.get());
    EXPECT_FALSE(lattice().pGroundOver);
    EXPECT_TRUE(m_Box.shown().empty());
    // Drawn: the frame records the map's tiles.
    advance(0);
    EXPECT_GT(m_Backend.quadCount(), 0u);
}

// The generated names, such as 128x32, have just letters and digits, as the test framework
// requires.
INSTANTIATE_TEST_SUITE_P(BaseSizes, LatticeSizes, ::testing::Values(SizeCase{64, 64}, SizeCase{128, 32}, SizeCase{32, 128}),
                         [](const auto& info) { return std::to_string(info.param.w) + "x" + std::to_string(info.param.h); });

TEST_F(LatticeTest, AnUnsupportedSizeShowsTheMessageAndBuildsNothing)
{
    // 100 x 40 matches none of the three base sizes, so the map stops before layers or grounds are
    // made.
    Bytes b(100, 40);
    initMap(b);
    ASSERT_EQ(m_Box.shown().size(), 1u);
    EXPECT_EQ(m_Box.shown()[0].title, "Error");
    EXPECT_EQ(m_Box.shown()[0].text, "Error! MapFile is unvalid.nW = 100 ,nH = 40");
    EXPECT_FALSE(lattice().pTiledMap);
    EXPECT_FALSE(lattice().pGroundLayer);
    EXPECT_FALSE(lattice().pGround);
    // After the refusal the lattice has size 0. Look-ups must still answer with nothing instead of
    // indexing empty storage.
    EXPECT_EQ(lattice().get_building_count(), 0);
    EXPECT_EQ(lattice().find_building_bycol(1, 1), nullptr);
    EXPECT_EQ(lattice().find_event_object(1, 1), nullptr);
    lattice().create_eventobj(1, 1, obj_map_event_shield); // off a map of size 0: nothing
    EXPECT_TRUE(lattice().vecEventObjects.empty());
}

TEST_F(LatticeTest, AMapIdWithoutRowGivesTheControlsBackAndBuildsNothing)
{
    std::vector<bool> touch;
    // Records each call, so the comparison below demands exactly one, and that it switches touch
    // on.
    m_pView->setTouchEnabled = [&touch](bool on) { touch.push_back(on); };
    Bytes b(64, 64);
    initMap(b, 424242);
    EXPECT_EQ(touch, std::vector<bool>{true});
    EXPECT_FALSE(lattice().pTiledMap);
    EXPECT_EQ(m_pView->pMapInfo, nullptr);
}

TEST_F(LatticeTest, BaseMarkersMakeTheirBuildingsOnceAndClearTheirCells)
{
    Bytes b(64, 64);
    // Marker and building id differ by 267: 138 makes 405, 139 makes 406, 140 makes 407 and 141
    // makes 408.
    b.g(10, 4, 139);
    b.g(12, 20, 138);
    b.g(63, 10, 141); // last column: only its cells on the map are cleared
    // Clearing (64, 10) without a range check would write index 10 * 64 + 64 = 704, which is this
    // cell. Its 1 must survive.
    b.g(0, 11, 1);    // the cell a wrapped write would reach
    b.g(63, 63, 140); // the corner
    initMap(b);
    ASSERT_EQ(lattice().get_building_count(), 4);
    struct Made {
        int id, x, y;
    } made[] = {{406, 10, 4}, {405, 12, 20}, {408, 63, 10}, {407, 63, 63}};
    for (const Made& m : made) {
        SCOPED_TRACE(m.id);
        ZVBtObject* base = nullptr;
        // Searches by row id, so the test doesn't depend on the order in which the markers were
        // met.
        for (int i = 0; i < lattice().get_building_count(); ++i)
            if (lattice().get_building_byindex(i)->pBuildingRow->m_nId == m.id)
                base = lattice().get_building_byindex(i);
        ASSERT_NE(base, nullptr);
        EXPECT_EQ(base->nCellX, m.x);
        EXPECT_EQ(base->nCellY, m.y);
        // For the two bases in column 63 some of these cells are off the map, where the layer is
        // expected to answer 0 too.
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
                EXPECT_EQ(gidAt(1, m.x + dx, m.y + dy), 0u);
    }
    EXPECT_EQ(gidAt(1, 0, 11), 1u);
    // Four bases were made, but the menu is updated once for the whole map.
    EXPECT_EQ(m_Base.menuUpdates, 1);

    // A reset repaints and clears the markers again, but builds nothing.
    m_pView->resetting_map(battletest::kMap, b.ground.data(), b.upper.data(), 64 * 64);
    EXPECT_EQ(lattice().get_building_count(), 4);
    EXPECT_EQ(gidAt(1, 10, 4), 0u);
    EXPECT_EQ(gidAt(1, 11, 5), 0u);
    EXPECT_EQ(gidAt(1, 0, 11), 1u);
    EXPECT_EQ(m_Base.menuUpdates, 1);
}

TEST_F(LatticeTest, AResetRepaintsStandingBuildingsAndIgnoresWhatItCannotApply)
{
    Bytes b(64, 64);
    b.g(5, 5, 1);
    initMap(b);
    EXPECT_EQ(building(88, 30, 30), nullptr); // a ground tile, not a view
    EXPECT_EQ(gidAt(1, 30, 30), 88u);
    // Its third row would be row 64, off the map, so only rows 62 and 63 are painted.
    ZVBtObject* trigger = building(60, 62, 62); // 2 x 3 over the last row and column
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(gidAt(1, 62, 62), 183u);
    EXPECT_EQ(gidAt(1, 63, 63), 183u);

    Bytes other(64, 64);
    other.g(5, 5, 2);
    // This call and the next have to be refused whole: one names another map, the other is a
    // single byte short. Cell (5, 5) therefore still shows the old 1 afterwards.
    m_pView->resetting_map(battletest::kMap + 1, other.ground.data(), other.upper.data(), 64 * 64); // other map
    m_pView->resetting_map(battletest::kMap, other.ground.data(), other.upper.data(), 64 * 64 - 1); // too short
    EXPECT_EQ(gidAt(1, 5, 5), 1u);
    m_pView->resetting_map(battletest::kMap, other.ground.data(), other.upper.data(), 64 * 64);
    EXPECT_EQ(gidAt(1, 5, 5), 2u);
    // The bytes hold 0 here, so the 183 comes from the building being painted again after the
    // terrain.
    EXPECT_EQ(gidAt(1, 62, 62), 183u); // the trigger building's footprint again
    EXPECT_EQ(gidAt(1, 63, 63), 183u);
    EXPECT_EQ(gidAt(1, 30, 30), 0u); // building 88 has no view to repaint from
}

TEST_F(LatticeTest, WaterCyclesThroughItsEightFramesEveryTenthOfASecond)
{
    Bytes b(64, 64);
    // One water tile in the ground layer and one in the upper layer, to show that the single
    // action on the ground layer drives both.
    b.g(5, 5, 73);
    b.u(6, 6, 118);
    b.g(7, 7, 1);
    initMap(b);
    EXPECT_NE(lattice().pGroundLayer->getActionByTag(BattleLatticeMap::kWaterActionTag), nullptr);
    // The map's bytes show until the first step.
    EXPECT_EQ(gidAt(1, 5, 5), 73u);
    EXPECT_EQ(gidAt(2, 6, 6), 118u);
    advance(0.05f);
    EXPECT_EQ(gidAt(1, 5, 5), 73u);
    // Together with the step before, this makes 0.1 s, when the first change is due.
    advance(0.05f);
    // The cycle starts at 71 whatever byte the cell held, so 73 goes back to 71 first. Ten entries
    // cover the eight frames and the wrap to 71 and 72.
    const uint32_t cycle[] = {71, 72, 73, 74, 75, 117, 118, 119, 71, 72};
    for (uint32_t frame : cycle) {
        EXPECT_EQ(gidAt(1, 5, 5), frame);
        EXPECT_EQ(gidAt(2, 6, 6), frame);
        EXPECT_EQ(gidAt(1, 7, 7), 1u);
        advance(0.1f);
    }
    // A new terrain write starts the cycle again, with one water action.
    initMap(b);
    EXPECT_EQ(BattleFeild::stc_map_anim_idx, 0);
    // A second action left on the layer would move the frames on twice as fast.
    EXPECT_EQ(lattice().pGroundLayer->getNumberOfRunningActions(), 1u);
}

TEST_F(LatticeTest, AnotherSizeReplacesTheTileMapAndTheSameSizeKeepsIt)
{
    Bytes square(64, 64), wide(128, 32);
    initMap(square);
    zvengine::TileMap* first = lattice().pTiledMap.get();
    // The same size reuses the tile map, which the pointer comparison below shows.
    initMap(square);
    EXPECT_EQ(lattice().pTiledMap.get(), first);
    EXPECT_EQ(m_pView->getChildrenCount(), 1u);
    initMap(wide);
    ASSERT_TRUE(lattice().pTiledMap);
    EXPECT_EQ(lattice().pTiledMap->getMapWidth(), 128);
    // Still one child, so the old tile map was taken off the view and not left under the new one.
    EXPECT_EQ(m_pView->getChildrenCount(), 1u);
    EXPECT_EQ(lattice().pGroundLayer->getLayerWidth(), 128);
}

TEST_F(LatticeTest, ReleaseEmptiesTheListsAndDropsTheTileMap)
{
    Bytes b(64, 64);
    b.g(10, 4, 139);
    initMap(b);
    // Kind 2 goes to vecItems, while the base made by the marker goes to vecBuildings; with the
    // event and the tank, all four lists have something to lose.
    building(250, 3, 3, 1, 77); // a pick-up item
    lattice().create_eventobj(8, 8, obj_map_event_shield);
    BattleTank* tank = BattleTank::create();
    lattice().add_tank(tank);
    // Set to something other than 0, so that the reset by Release() can be seen.
    lattice().nActiveIndex = 3;
    ASSERT_EQ(lattice().vecItems.size(), 1u);
    // Keeps the old map alive after Release(), so its parent can be read. It also keeps the new
    // map from getting the same address, which the last comparison relies on.
    zvengine::RefPtr<zvengine::TileMap> map = lattice().pTiledMap;
    m_pView->Release();
    EXPECT_TRUE(lattice().vecTanks.empty());
    EXPECT_TRUE(lattice().vecBuildings.empty());
    EXPECT_TRUE(lattice().vecItems.empty());
    EXPECT_TRUE(lattice().vecEventObjects.empty());
    EXPECT_FALSE(lattice().pTiledMap);
    EXPECT_FALSE(lattice().pGroundLayer);
    EXPECT_FALSE(lattice().pGround);
    EXPECT_EQ(map->getParent(), nullptr);
    EXPECT_EQ(lattice().pBattleFeild, nullptr);
    EXPECT_EQ(lattice().nActiveIndex, 0);
    // A later map builds a new tile map.
    initMap(b);
    // Release() cleared the lattice's link to its view, so this also shows that init_map() can
    // start again from that state.
    ASSERT_TRUE(lattice().pTiledMap);
    EXPECT_NE(lattice().pTiledMap.get(), map.get());
}

} // namespace
