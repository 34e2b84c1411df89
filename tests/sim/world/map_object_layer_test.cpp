// The object layer of a map file as the map store keeps it for the map
// set-up: the map's properties and tile size, the object groups with each
// object's attributes and custom properties side by side, polyline points,
// and how property texts read as numbers and cells.

#include "map_test_util.h"

#include "sim/world/ZVTiledObjectLayer.h"

#include <climits>

using namespace zvmaptest;
using zvtest::TmxMapFor;
using zvtest::TmxObject;

namespace {

const ZVTiledObjectLayer* Layer(int id)
{
    return ZVTiledMapManagerShp::GetInstance()->GetObjectLayerById(id);
}

std::string OpenMap(int id, const std::vector<TmxObject>& objects)
{
    return TmxMapFor(id, 4, 4, Fill(16, kGrass), Fill(16, 0), objects);
}

} // namespace

TEST_F(MapStoreTest, ObjectsKeepTheirAttributesAndPropertiesInFileOrder)
{
    const std::vector<TmxObject> objects = {
        {"build", "B07", {{"t_x", "12.9"}, {"typeid", "410"}, {"team", "1"}}, "", 24, 48},
        {"line", "", {{"data1", "3"}}, "0,0 48,0 48,24.9", 240, 0},
        // A custom property of an attribute's key replaces the attribute.
        {"tank", "old", {{"name", "new"}}, "", 0, 0},
    };
    ASSERT_TRUE(StoreXml(31, OpenMap(31, objects)));
    const ZVTiledObjectLayer* layer = Layer(31);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->nTileWidth, 24);
    EXPECT_EQ(layer->nTileHeight, 24);
    EXPECT_STREQ(layer->properties.Get("name"), "map31");
    const std::vector<ZVTiledObject>* group = layer->GetObjectGroup("obj");
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->size(), 3u);

    const ZVTiledObject& base = (*group)[0];
    EXPECT_STREQ(base.Text("type"), "build");
    EXPECT_STREQ(base.Text("name"), "B07");
    EXPECT_STREQ(base.Text("x"), "24");
    EXPECT_STREQ(base.Text("y"), "48");
    EXPECT_STREQ(base.Text("t_x"), "12.9");
    EXPECT_EQ(base.Int("typeid"), 410);
    EXPECT_TRUE(base.polylinePoints.empty());

    const ZVTiledObject& line = (*group)[1];
    ASSERT_EQ(line.polylinePoints.size(), 3u);
    EXPECT_EQ(line.polylinePoints[1], (ZVPoint {48, 0}));
    EXPECT_EQ(line.polylinePoints[2], (ZVPoint {48, 24})) << "fractions of a pixel are dropped";
    EXPECT_STREQ((*group)[2].Text("name"), "new");
    EXPECT_EQ(layer->GetObjectGroup("other"), nullptr);
}

// Only the map's own groups and properties count: those of tiles and
// layers belong to the drawing, and a malformed polyline is no path.
TEST_F(MapStoreTest, TileShapesLayerPropertiesAndBadPolylinesAreNotObjects)
{
    const std::string tiles =
        " <tileset firstgid=\"300\" name=\"shapes\" tilewidth=\"24\" tileheight=\"24\" tilecount=\"1\" columns=\"1\">\n"
        "  <tile id=\"0\"><objectgroup name=\"obj\"><object id=\"1\" type=\"tank\" x=\"0\" y=\"0\"/>"
        "</objectgroup></tile>\n </tileset>\n";
    const std::vector<TmxObject> objects = {
        {"line", "", {}, "0,0 24,x", 0, 0},
        {"line", "", {}, "0,0 ,24", 0, 0},
        {"line", "", {}, "0,0 24", 0, 0},
    };
    std::string xml = OpenMap(32, objects);
    xml.insert(xml.find(" <layer "), tiles);
    xml.insert(xml.find("<data "), "<properties><property name=\"name\" value=\"map99\"/></properties>\n  ");
    ASSERT_TRUE(StoreXml(32, xml));
    const ZVTiledObjectLayer* layer = Layer(32);
    ASSERT_NE(layer, nullptr);
    EXPECT_STREQ(layer->properties.Get("name"), "map32");
    ASSERT_EQ(layer->groups.size(), 1u);
    const std::vector<ZVTiledObject>& group = *layer->GetObjectGroup("obj");
    ASSERT_EQ(group.size(), 3u);
    // "0,0 24,x" reads x as atof does (0); the two others lack a number.
    EXPECT_EQ(group[0].polylinePoints.size(), 2u);
    EXPECT_TRUE(group[1].polylinePoints.empty());
    EXPECT_TRUE(group[2].polylinePoints.empty());
}

TEST_F(MapStoreTest, ARefusedOrReplacedFileTakesItsObjectLayerWithIt)
{
    ASSERT_TRUE(StoreXml(33, OpenMap(33, {{"door", "", {}, "", 0, 0}})));
    ASSERT_TRUE(StoreXml(33, OpenMap(33, {})));
    ASSERT_NE(Layer(33), nullptr);
    EXPECT_TRUE(Layer(33)->GetObjectGroup("obj")->empty());
    EXPECT_FALSE(StoreXml(33, OpenMap(34, {{"door", "", {}, "", 0, 0}})));
    EXPECT_EQ(Layer(33), nullptr);
    EXPECT_EQ(Map(33), nullptr);
}

TEST(MapObjectTextTest, NumbersReadAsAtoiAndCellsTruncateTowardZero)
{
    struct Case {
        const char* text;
        int number;
        int cell;
    };
    const Case cases[] = {
        {"12.9", 12, 12},  {"-3.7", -3, -3}, {"-0.5", 0, 0},  {" 7", 7, 7},
        {"12abc", 12, 12}, {"abc", 0, 0},    {"0x10", 0, 16}, {"99999999999", INT_MAX, INT_MAX},
        {"-99999999999", INT_MIN, INT_MIN},  {"1e30", 1, INT_MAX}, {"nan", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ZVTiledObject o;
        o.values.Set("v", c.text);
        EXPECT_EQ(o.Int("v", -1), c.number);
        EXPECT_EQ(o.Cell("v"), c.cell);
    }
    ZVTiledObject o;
    o.values.Set("empty", "");
    EXPECT_EQ(o.Int("empty", 14), 14) << "an empty text takes the default";
    EXPECT_EQ(o.Int("absent", 14), 14);
    EXPECT_EQ(o.Cell("absent"), 0);
    EXPECT_FALSE(o.Has("empty"));
}

// Found by fuzzing: a map element nested in an object closed the map's
// object group when its own group ended, so the object's properties and
// polyline after it were read into no group.
TEST_F(MapStoreTest, AGroupOfANestedMapLeavesTheObjectBeingRead)
{
    std::string xml = OpenMap(35, {{"line", "a", {{"team", "1"}}, "0,0 24,0", 0, 0}});
    size_t object = xml.find("<object ");
    ASSERT_NE(object, std::string::npos);
    xml.insert(xml.find('>', object) + 1, "<map><objectgroup name=\"inner\"/></map>");
    ASSERT_TRUE(StoreXml(35, xml));
    const std::vector<ZVTiledObject>* group = Layer(35)->GetObjectGroup("obj");
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->size(), 1u);
    EXPECT_EQ((*group)[0].Int("team"), 1);
    EXPECT_EQ((*group)[0].polylinePoints.size(), 2u);
    EXPECT_EQ(Layer(35)->GetObjectGroup("inner"), nullptr);
}
