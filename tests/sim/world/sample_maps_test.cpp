/*
 * Loads the packed sample content through the real start-up calls and checks each map twice: as
 * decoded tiles in the map store, and as raw XML read again from its file. The tables and the
 * store are shared singletons, so the fixture empties them around each test. The base chat is
 * loaded first, then the game tables, which hand each map file to the store; the rows of the
 * map-info table then drive the loop over the maps.
 */
#include "data/MapInfoTableManager.h"
#include "data/ZVGameDataLoader.h"
#include "data/game_tables_test_util.h"
#include "data/zv_ground_rules.h"
#include "foundation/ZVDataFile.h"
#include "sim/world/ZVTiledMapManagerShp.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <string>

namespace {

class SampleMapsTest : public ::testing::Test {
protected:
    // Releasing before the test as well as after it keeps tables or maps left by another test in
    // the same process from hiding a failed load.
    void SetUp() override
    {
        zvgametest::ReleaseAllTables();
        ZVTiledMapManagerShp::ReleaseInstance();
    }
    void TearDown() override
    {
        ZVTiledMapManagerShp::ReleaseInstance();
        zvgametest::ReleaseAllTables();
    }
};

// What the object-layer set-up needs of the same file: the map property
// "name" reading "map<id>" and the object group "obj".
void ExpectNameAndObjectGroup(int id, const std::string& xml, bool& gzipSeen)
{
    tinyxml2::XMLDocument document;
    // A failed ASSERT here leaves only this helper; the caller carries on with the next map.
    ASSERT_EQ(document.Parse(xml.data(), xml.size()), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* map = document.FirstChildElement("map");
    ASSERT_NE(map, nullptr);
    // If the property is missing the name stays empty, and the comparison below fails instead of
    // being skipped.
    std::string name;
    for (auto* group = map->FirstChildElement("properties"); group; group = group->NextSiblingElement("properties")) {
        for (auto* p = group->FirstChildElement("property"); p; p = p->NextSiblingElement("property")) {
            if (p->Attribute("name", "name"))
                name = p->Attribute("value") ? p->Attribute("value") : "";
        }
    }
    EXPECT_EQ(name, "map" + std::to_string(id));
    bool hasObj = false;
    for (auto* group = map->FirstChildElement("objectgroup"); group; group = group->NextSiblingElement("objectgroup"))
        hasObj = hasObj || group->Attribute("name", "obj");
    EXPECT_TRUE(hasObj);
    // The flag is shared by all maps and is never set back to false, so one gzip layer in any of
    // them is enough.
    for (auto* layer = map->FirstChildElement("layer"); layer; layer = layer->NextSiblingElement("layer")) {
        if (auto* data = layer->FirstChildElement("data"))
            gzipSeen = gzipSeen || data->Attribute("compression", "gzip");
    }
}

} // namespace

// Start-up as the app runs it over the packed sample content: every row of
// the map-info table has its map file, and each loads with tiles that the
// terrain table places on the layer they are drawn on.
TEST_F(SampleMapsTest, EveryPackedSampleMapLoadsThroughTheStartUpLoad)
{
    zvgametest::ContentRoot root(ZV_PACKED_CONTENT_DIR);
    ASSERT_TRUE(ZVLoadBaseChat()) << "no packed content in " << ZV_PACKED_CONTENT_DIR;
    ASSERT_TRUE(ZVLoadGameTables(ZVStoreMapFile));

    const auto& rows = MapInfoTableManager::GetInstance()->GetDataMap();
    ASSERT_FALSE(rows.empty());
    ZVTiledMapManagerShp* store = ZVTiledMapManagerShp::GetInstance();
    // Equal counts together with a successful lookup of each id show that no row lacks its map and
    // that the store holds no extra one.
    EXPECT_EQ(store->GetMapCount(), int(rows.size()));
    bool gzipSeen = false;
    for (const auto& [id, row] : rows) {
        SCOPED_TRACE("map " + std::to_string(id));
        const ZVMapDataInfo* map = store->GetMapInfoById(id);
        ASSERT_NE(map, nullptr);
        ASSERT_TRUE(zv_map_size_is_valid(map->nWidth, map->nHeight));
        const int cells = map->nWidth * map->nHeight;
        int drawn = 0;
        // The loop runs over the full fixed capacity, not just the map. Past width * height both
        // layers must be 0, which the single OR checks at once; inside the map a ground tile is
        // required in each cell, while an upper tile of 0 means that nothing is drawn there.
        for (int cell = 0; cell < kZVMapMaxCells; ++cell) {
            const uint8_t ground = map->btGround[cell];
            const uint8_t upper = map->btUpper[cell];
            if (cell >= cells) {
                ASSERT_EQ(ground | upper, 0) << "cell " << cell;
                continue;
            }
            ASSERT_EQ(zv_grd_get_layer(ground), 1) << "ground tile " << int(ground) << " at cell " << cell;
            if (upper) {
                ASSERT_EQ(zv_grd_get_layer(upper), 2) << "upper tile " << int(upper) << " at cell " << cell;
                ++drawn;
            }
        }
        // Empty upper cells are skipped above, so a map whose upper layer was lost in loading
        // would pass without this check.
        EXPECT_GT(drawn, 0);

        ZVDataFile file;
        ASSERT_TRUE(file.Load(("map/map" + std::to_string(id) + ".tmx").c_str()));
        ExpectNameAndObjectGroup(id, std::string(file.content(), file.content_size()), gzipSeen);
    }
    EXPECT_TRUE(gzipSeen) << "no sample map has a gzip layer";
}
