/*
 * Writes small atlases and pictures to disk, loads them through the shared frame cache and checks
 * the frames, textures and errors that result. An atlas is a plist that names one picture and the
 * rectangles cut from it. The tests follow a frame from its plist entry to texture coordinates and
 * sprites, then cover refused files, repeated names, removal and purging. Files must be written
 * before addAtlas is called, and frames are then looked up by name alone, whichever atlas gave
 * them.
 */
#include "engine/render/FrameCache.h"
#include "engine/render/Sprite.h"
#include "render_test_util.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace zvengine;
using zvtest::AtlasFrame;
using zvtest::AtlasXml;

class FrameCacheTest : public zvtest::RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        // Rectangles and texture coordinates in the tests are measured against this 128 by 64
        // picture. A fatal failure here makes the framework skip the test body.
        ASSERT_TRUE(zvtest::WritePng(file("units.png"), zvtest::SolidImage(128, 64, {200, 100, 50, 255})));
    }
    // Writes below the test's own folder, while addAtlas is given the bare name. Subfolders have
    // to exist already.
    void writeAtlas(const std::string& name, const std::string& xml) { zvtest::WritePlainFile(file(name), xml); }
    FrameCache* cache() const { return FrameCache::Instance(); }
};

TEST_F(FrameCacheTest, AnAtlasLoadsItsFramesWithRectanglesRotationOffsetsAndSizes)
{
    // After the name and rectangle come the rotated flag, the offset and the untrimmed size. The
    // hull leaves these out, so its original size must fall back to that of its rectangle, 64 by
    // 48.
    writeAtlas("units.plist", AtlasXml("units.png", 128, 64,
                                       {
                                           {"hull_1_0001.png", {{0, 0}, {64, 48}}},
                                           {"weapon_1.png", {{64, 0}, {20, 40}}, true, {2, -3}, {44, 24}},
                                       }));
    ASSERT_TRUE(cache()->addAtlas("units.plist")) << cache()->getLastError();
    EXPECT_TRUE(cache()->isAtlasLoaded("units.plist"));

    SpriteFrame* hull = cache()->getFrame("hull_1_0001.png");
    ASSERT_TRUE(hull);
    EXPECT_EQ(hull->getRect().origin, (Vec2{0, 0}));
    EXPECT_EQ(hull->getRect().size, (Size{64, 48}));
    EXPECT_FALSE(hull->isRotated());
    EXPECT_EQ(hull->getOriginalSize(), (Size{64, 48}));
    EXPECT_EQ(hull->getTexture(), TextureCache::Instance()->getTextureForKey("units.png"));

    SpriteFrame* weapon = cache()->getFrame("weapon_1.png");
    ASSERT_TRUE(weapon);
    EXPECT_TRUE(weapon->isRotated());
    EXPECT_EQ(weapon->getRect().size, (Size{20, 40})); // as stored
    EXPECT_EQ(weapon->getTrimmedSize(), (Size{40, 20})); // upright
    EXPECT_EQ(weapon->getOffset(), (Vec2{2, -3}));
    EXPECT_EQ(weapon->getOriginalSize(), (Size{44, 24}));

    // An unknown name is an ordinary miss: lookup and sprite creation both give null, so callers
    // have to check.
    EXPECT_EQ(cache()->getFrame("hull_1_0002.png"), nullptr);
    EXPECT_FALSE(cache()->hasFrame("hull_1_0002.png"));
    EXPECT_EQ(Sprite::createWithFrameName("hull_1_0002.png"), nullptr);
}

TEST_F(FrameCacheTest, ARotatedFrameDrawsUprightFromItsTurnedBlock)
{
    // The block is 16 wide and 32 high in the picture, so the upright sprite is 32 by 16.
    writeAtlas("units.plist", AtlasXml("units.png", 128, 64, {{"turned.png", {{64, 0}, {16, 32}}, true}}));
    ASSERT_TRUE(cache()->addAtlas("units.plist"));
    Vec2 uv[4];
    cache()->getFrame("turned.png")->getTexCoords(uv);
    // Stored turned clockwise: the upright bottom-left corner is the stored
    // top-left one and the upright top-right corner the stored bottom-right.
    const float u0 = 64.0f / 128, u1 = 80.0f / 128, v0 = 0, v1 = 32.0f / 64;
    // Moving right across the sprite changes only v, by 32 / 64 = 0.5, and moving up changes only
    // u, by 16 / 128 = 0.125. In an unturned frame the two would be the other way round.
    EXPECT_EQ(uv[0], (Vec2{u0, v0})); // bl
    EXPECT_EQ(uv[1], (Vec2{u0, v1})); // br
    EXPECT_EQ(uv[2], (Vec2{u1, v0})); // tl
    EXPECT_EQ(uv[3], (Vec2{u1, v1})); // tr
}

TEST_F(FrameCacheTest, ABrokenAtlasAddsNoFrameAndNamesItsFile)
{
    // A valid rect, so that in the cases built on it the key added after it, or the image, is the
    // only thing wrong.
    const std::string good = "<key>rect</key><string>0 0 8 8</string>";
    // Builds an atlas with a valid frame, fine.png, ahead of the one under test. A loader that
    // added frames while still reading would leave fine.png behind, and the frame count of 0 below
    // would catch it. Passing an empty image leaves the image key out altogether.
    auto one = [](const std::string& frameBody, const std::string& image = "<key>image</key><string>units.png</string>") {
        return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + image +
            "<key>frames</key><dict><key>fine.png</key><dict><key>rect</key><string>0 0 4 4</string></dict>"
            "<key>bad.png</key><dict>" +
            frameBody + "</dict></dict></dict></plist>";
    };
    struct Case {
        const char* what;
        // Each text has one defect. The rect past the picture, for example, starts at x = 120 and
        // is 16 wide, so it ends at 136 in a picture 128 wide.
        std::string xml;
    } cases[] = {
        {"no rect", one("<key>offset</key><string>0 0</string>")},
        {"rect with three numbers", one("<key>rect</key><string>0 0 8</string>")},
        {"rect with a word", one("<key>rect</key><string>0 0 eight 8</string>")},
        {"rect past the picture", one("<key>rect</key><string>120 0 16 8</string>")},
        {"rect of no width", one("<key>rect</key><string>0 0 0 8</string>")},
        {"negative rect", one("<key>rect</key><string>-1 0 8 8</string>")},
        {"rotated flag as text", one(good + "<key>rotated</key><string>yes</string>")},
        {"bad offset", one(good + "<key>offset</key><string>1</string>")},
        {"no image", one(good, "")},
        {"missing picture", one(good, "<key>image</key><string>nowhere.png</string>")},
        {"unknown format",
         "<plist><dict><key>format</key><integer>3</integer><key>image</key><string>units.png</string>"
         "<key>frames</key><dict/></dict></plist>"},
        {"no frames", "<plist><dict><key>image</key><string>units.png</string></dict></plist>"},
        {"not a plist", "<atlas/>"},
        {"not XML", "rect 0 0 8 8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same file name serves every case, so a failed load must not leave the atlas marked
        // as loaded.
        writeAtlas("broken.plist", c.xml);
        EXPECT_FALSE(cache()->addAtlas("broken.plist"));
        EXPECT_NE(cache()->getLastError().find("broken.plist"), std::string::npos) << cache()->getLastError();
        EXPECT_EQ(cache()->getFrameCount(), 0u);
        EXPECT_FALSE(cache()->isAtlasLoaded("broken.plist"));
    }
    EXPECT_FALSE(cache()->addAtlas("absent.plist"));
}

TEST_F(FrameCacheTest, AtlasesOfOneSharedPageBindOneTextureAndDrawInOneCall)
{
    // The picture one folder up, named from two atlases in two folders.
    std::filesystem::create_directories(file("units/hulls"));
    std::filesystem::create_directories(file("units/shots"));
    ASSERT_TRUE(zvtest::WritePng(file("units/page.png"), zvtest::SolidImage(64, 32, {90, 160, 40, 255})));
    // The picture name is taken relative to the atlas's folder: units/hulls/../page.png and
    // units/shots/../page.png both come down to units/page.png. Unless the paths are reduced to
    // one key, the page would be loaded twice.
    writeAtlas("units/hulls/anim.plist", AtlasXml("../page.png", 64, 32, {{"hull.png", {{0, 0}, {16, 16}}}}));
    writeAtlas("units/shots/anim.plist", AtlasXml("../page.png", 64, 32, {{"shot.png", {{20, 0}, {8, 8}}}}));
    ASSERT_TRUE(cache()->addAtlas("units/hulls/anim.plist")) << cache()->getLastError();
    ASSERT_TRUE(cache()->addAtlas("units/shots/anim.plist")) << cache()->getLastError();
    ASSERT_TRUE(cache()->getFrame("hull.png") && cache()->getFrame("shot.png"));
    EXPECT_EQ(cache()->getFrame("hull.png")->getTexture(), cache()->getFrame("shot.png")->getTexture());
    EXPECT_EQ(cache()->getFrame("hull.png")->getTexture(), TextureCache::Instance()->getTextureForKey(file("units/page.png")));

    // Interleaved sprites of the two atlases merge into one draw.
    for (const char* name : {"hull.png", "shot.png", "hull.png", "shot.png"})
        scene()->addChild(Sprite::createWithFrameName(name));
    // Sprites merge only while the texture stays the same; with a texture per atlas this
    // alternating order would break the batch at every sprite.
    EXPECT_EQ(frame().draws().size(), 1u);

    // A picture name never climbs above the folder the atlas was named from.
    struct Case {
        // Where a path ends up does not excuse it. The third name walks from units/hulls through
        // units, units/shots, units and the top folder back to the real units/page.png, and is
        // still expected to be refused.
        const char* atlas;
        const char* image;
    } refused[] = {
        {"top.plist", "../units/page.png"},
        {"units/up.plist", "../../units/page.png"},
        {"units/hulls/mid.plist", "../shots/../../units/page.png"},
        {"units/hulls/end.plist", "../.."},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.atlas);
        writeAtlas(c.atlas, AtlasXml(c.image, 64, 32, {{"refused.png", {{0, 0}, {4, 4}}}}));
        EXPECT_FALSE(cache()->addAtlas(c.atlas));
        // A picture that merely could not be found would also fail to load, so the message is
        // checked for the reason.
        EXPECT_NE(cache()->getLastError().find("outside"), std::string::npos) << cache()->getLastError();
        EXPECT_FALSE(cache()->hasFrame("refused.png"));
    }
}

TEST_F(FrameCacheTest, UnknownKeysAreIgnoredAndALaterAtlasReplacesARepeatedName)
{
    // Written out by hand to put an unknown key at both levels, comment beside the image and
    // colour inside a frame. It also has no format key, which is therefore optional.
    writeAtlas("a.plist", "<plist><dict><key>comment</key><string>made by hand</string>"
                          "<key>image</key><string>units.png</string><key>frames</key><dict>"
                          "<key>tag.png</key><dict><key>rect</key><string>0 0 8 8</string>"
                          "<key>colour</key><string>red</string></dict></dict></dict></plist>");
    writeAtlas("b.plist", AtlasXml("units.png", 128, 64, {{"tag.png", {{16, 16}, {4, 4}}}}));
    ASSERT_TRUE(cache()->addAtlas("a.plist"));
    EXPECT_EQ(cache()->getFrame("tag.png")->getRect().size, (Size{8, 8}));
    ASSERT_TRUE(cache()->addAtlas("b.plist"));
    EXPECT_EQ(cache()->getFrame("tag.png")->getRect().origin, (Vec2{16, 16}));
    // The second tag.png took the place of the first instead of adding to it.
    EXPECT_EQ(cache()->getFrameCount(), 1u);
    // Removing the first atlas leaves the frame the second one gave.
    cache()->removeAtlas("a.plist");
    EXPECT_TRUE(cache()->hasFrame("tag.png"));
    // The frame goes only with the atlas that gave its current version.
    cache()->removeAtlas("b.plist");
    EXPECT_FALSE(cache()->hasFrame("tag.png"));
}

TEST_F(FrameCacheTest, APurgeKeepsFramesInUseAndTheAtlasLoadsItsOthersAgain)
{
    ASSERT_TRUE(zvtest::WriteStripAtlas(m_Dir.path(), "strip", {"s_1.png", "s_2.png", "s_3.png"}, 8, 8));
    ASSERT_TRUE(cache()->addAtlas("strip.plist"));
    Sprite* shown = Sprite::createWithFrameName("s_2.png");
    ASSERT_TRUE(shown);
    scene()->addChild(shown);
    // Lets go of references still waiting in the pool, so that at the purge s_2.png is held by the
    // sprite and the others have no user left.
    AutoreleasePool::frame().drain();

    director()->purgeCachedData();
    EXPECT_FALSE(cache()->hasFrame("s_1.png"));
    EXPECT_TRUE(cache()->hasFrame("s_2.png"));
    // With s_1.png and s_3.png gone the atlas is incomplete, so it must no longer count as loaded.
    EXPECT_FALSE(cache()->isAtlasLoaded("strip.plist"));
    // The texture stays while the shown frame holds it.
    EXPECT_TRUE(TextureCache::Instance()->getTextureForKey("strip.png"));

    // Reads the file again and brings back the purged frames while s_2.png is still on show.
    ASSERT_TRUE(cache()->addAtlas("strip.plist"));
    EXPECT_TRUE(cache()->hasFrame("s_1.png"));
    EXPECT_TRUE(cache()->hasFrame("s_3.png"));
}

} // namespace
