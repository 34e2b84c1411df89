/*
 * Draws small scenes through the desktop app's GL backend, reads the frames back as images and
 * compares pixels with expected colours or with a second picture of the same content. The first
 * three tests run both offscreen and in a window, while the rest open the mode they need
 * themselves. A typical test opens the app, adds nodes to the fixture's scene, calls drawn() and
 * checks the returned image. Backend state such as error counts, program failures and texture
 * counts is read after a draw. The tolerances of 1 or 2 per channel leave room for rounding, and
 * exact comparisons use 0.
 */
#include "engine/core/Director.h"
#include "engine/render/DrawNode.h"
#include "engine/render/Font.h"
#include "engine/render/Label.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"
#include "engine/render/TileMap.h"
#include "tests/engine/desktop/desktop_test_util.h"

#include <SDL.h>

#include <fstream>
#include <sstream>

using namespace zvengine;
using zvtest::ColourDistance;
using zvtest::DesktopScene;
using zvtest::PixelAtDesign;
using zvtest::DesktopTest;

ZV_GL_LEAK_SUPPRESSIONS()

namespace {

// The bool parameter is the mode: true opens the app offscreen, false opens it in a window.
class DesktopDrawing : public zvtest::DesktopTest, public ::testing::WithParamInterface<bool> {
protected:
    bool offscreen() const { return GetParam(); }
};

// Gives each instance a readable suffix in place of an index. GoogleTest accepts only letters,
// digits and underscores here, and the two names must differ.
std::string ModeName(const ::testing::TestParamInfo<bool>& info)
{
    return info.param ? "Offscreen" : "Window";
}

// A file that cannot be opened gives an empty string and no error, so the caller has to check for
// empty text.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The largest channel difference between two frames of one size.
int FrameDistance(const Image& a, const Image& b)
{
    // 256 is one more than two bytes can differ (255 - 0), so pictures of unequal size fail under
    // any tolerance a test could sensibly choose. The early return also keeps the loop from
    // indexing past the smaller picture.
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
        return 256;
    int worst = 0;
    // Walks the raw bytes, so alpha counts like the colours. One bad pixel decides the result,
    // since this is a maximum and not an average.
    for (size_t i = 0; i < a.getPixels().size(); ++i)
        worst = std::max(worst, std::abs(int(a.getPixels()[i]) - int(b.getPixels()[i])));
    return worst;
}

} // namespace

TEST_P(DesktopDrawing, TheKnownSceneShowsItsColoursAtTheChosenPoints)
{
    // The skip has to stand in the test body: GTEST_SKIP returns from the function it is in, so a
    // helper could not end the test for its caller.
    if (!openOrSkip(offscreen()))
        GTEST_SKIP() << "no display for a window";
    ASSERT_TRUE(buildKnownScene());
    EXPECT_EQ(std::string(SDL_GetWindowTitle(m_App.window()->sdlWindow())), "ZuvaGame");
    EXPECT_EQ(m_App.window()->drawableSize(), (Size{1334, 750}));
    EXPECT_EQ(director()->getVisibleSize(), (Size{1334, 750}));
    expectKnownScene(drawn(2));
    // The count is read after the frames are drawn, so it covers errors raised while drawing as
    // well as while opening.
    EXPECT_EQ(m_App.backend()->glErrorCount(), 0u);
    EXPECT_NE(m_App.window()->rendererName(), "");
}

TEST_P(DesktopDrawing, TheScreenCaptureWritesTheFrameAsAPng)
{
    if (!openOrSkip(offscreen()))
        GTEST_SKIP() << "no display for a window";
    ASSERT_TRUE(buildKnownScene());
    bool finished = false, succeeded = false;
    std::string written;
    // The capture below goes through the global instance, as game code would, so that instance
    // must be the one belonging to this app.
    ASSERT_EQ(ScreenCapture::Instance(), &m_App.screenCapture());
    // The callback writes to locals by reference. They have to outlive the frame that runs it,
    // which is why both draws happen inside this test.
    ScreenCapture::Instance()->capture(m_Dir.file("shot.png"), [&](bool ok, const std::string& path) {
        finished = true;
        succeeded = ok;
        written = path;
    });
    // This is the frame drawn while the request is pending, so it is the picture the file has to
    // hold.
    Image frame = drawn();
    EXPECT_FALSE(finished) << "the completion runs in a later frame";
    drawn();
    ASSERT_TRUE(finished);
    EXPECT_TRUE(succeeded);
    EXPECT_EQ(written, m_Dir.file("shot.png"));
    Image png;
    ASSERT_TRUE(png.initPicture(written)) << png.getError();
    // PNG is lossless, so the file must match the frame byte for byte; a tolerance would hide a
    // colour conversion or a flipped row.
    EXPECT_EQ(FrameDistance(png, frame), 0);
    expectKnownScene(png);
}

TEST_P(DesktopDrawing, ARebuiltContextDrawsTheSameFrameAndTellsTheGame)
{
    if (!openOrSkip(offscreen()))
        GTEST_SKIP() << "no display for a window";
    ASSERT_TRUE(buildKnownScene());
    // A program of the game with a uniform set once, before the rebuild.
    ShaderProgram* tint = ShaderProgram::createWithBuiltinVertex(
        "precision mediump float;\nvarying lowp vec4 v_color;\nvarying mediump vec2 v_texCoord;\n"
        "uniform vec4 u_tint;\nvoid main() { gl_FragColor = u_tint; }\n");
    ASSERT_NE(tint, nullptr);
    tint->setBuiltinUniforms();
    // Set once and never again in this test. After the rebuild the sprite can only keep its colour
    // if the value is restored along with the program.
    tint->setUniformVec4("u_tint", 0.2f, 0.8f, 0.4f, 1);
    Sprite* tinted = Sprite::createWithFrameName("white.png");
    tinted->setProgram(tint);
    tinted->setPosition(1250, 400);
    m_pScene->addChild(tinted);
    const Image before = drawn(2);
    // The shader ignores the texture and writes the uniform directly: 0.2 * 255 = 51, 0.8 * 255 =
    // 204 and 0.4 * 255 = 102.
    EXPECT_LE(ColourDistance(PixelAtDesign(before, {1250, 400}, {1334, 750}), {51, 204, 102, 255}), 2);

    int heard = 0;
    // Registered before the rebuild, because the event is sent during recreateContext() and a
    // later listener would miss it. The count also catches an event sent twice.
    director()->getEventDispatcher().addListenerWithFixedPriority(
        CustomListener::create(DesktopApp::kRendererRecreated, [&](CustomEvent&) { ++heard; }), -1);
    std::string error;
    ASSERT_TRUE(m_App.recreateContext(&error)) << error;
    EXPECT_EQ(heard, 1);
    // A distance of 0 needs textures, programs and the uniform set above to be back without any
    // help from the scene's nodes.
    EXPECT_EQ(FrameDistance(drawn(), before), 0);
    EXPECT_EQ(m_App.backend()->glErrorCount(), 0u);
}

// Runs every TEST_P of this suite twice. On a machine without a display the window half reports
// itself as skipped, and the offscreen half still tests the drawing.
INSTANTIATE_TEST_SUITE_P(Modes, DesktopDrawing, ::testing::Values(true, false), ModeName);

TEST_F(DesktopTest, TheOffscreenPicturesMatchTheWindowsFrame)
{
    if (!zvtest::HasDisplay())
        GTEST_SKIP() << "no display for a window";
    // The scene is built once, before either mode is open, so both pictures come from the same
    // nodes and only the way of drawing differs.
    ASSERT_TRUE(buildKnownScene());
    ASSERT_TRUE(open(false));
    const Image window = drawn(3);
    // The same app object is used for both modes, so the window has to be closed before the
    // offscreen open.
    m_App.close();
    ASSERT_TRUE(open(true));
    // The pattern takes the frame index from 0, so three frames give frame_00.png to frame_02.png.
    ASSERT_TRUE(m_App.renderFrames(3, m_Dir.file("frame_%02d.png")));
    for (const char* name : {"frame_00.png", "frame_01.png", "frame_02.png"})
        EXPECT_TRUE(Image().initPicture(m_Dir.file(name))) << name;
    Image offscreen;
    // The last of three offscreen frames is set against the picture from drawn(3), so both sides
    // have advanced equally far.
    ASSERT_TRUE(offscreen.initPicture(m_Dir.file("frame_02.png")));
    // One step per channel is allowed, since the two modes draw to different targets and may round
    // differently.
    EXPECT_LE(FrameDistance(offscreen, window), 1);
    expectKnownScene(offscreen);
}

TEST_F(DesktopTest, AFixedHeightWindowGrowsItsDesignWidthWithTheWindow)
{
    if (!zvtest::HasDisplay())
        GTEST_SKIP() << "no display for a window";
    ASSERT_TRUE(open(false));
    SDL_SetWindowSize(m_App.window()->sdlWindow(), 1500, 600);
    Image frame;
    // A resize may reach the window only after some events have been handled, so frames are run
    // until the size arrives. The limit of 100 rounds with a 5 ms pause turns a refused resize
    // into a failed check instead of a hang.
    for (int i = 0; i < 100 && m_App.window()->drawableSize() != Size{1500, 600}; ++i) {
        m_App.frame(1.0f / 60, &frame);
        SDL_Delay(5);
    }
    // One more frame after the new size is known, so that the image read back has that size too.
    // Without it the picture could still be from before the resize.
    m_App.frame(1.0f / 60, &frame);
    ASSERT_EQ(m_App.window()->drawableSize(), (Size{1500, 600}));
    // The height of 750 is fixed, so the scale is 600 / 750 = 0.8 and the visible width becomes
    // 1500 / 0.8 = 1875.
    EXPECT_EQ(director()->getVisibleSize(), (Size{1875, 750}));
    EXPECT_EQ(frame.getWidth(), 1500);
    EXPECT_EQ(frame.getHeight(), 600);
    // The design keeps its height: a sprite at the top right of the design
    // is at the top right of the window.
    ASSERT_TRUE(buildKnownScene());
    Sprite* corner = Sprite::createWithFrameName("white.png");
    // With the anchor at its own top right corner, the sprite lies wholly inside the design and
    // touches both edges.
    corner->setAnchorPoint({1, 1});
    corner->setPosition(1875, 750);
    m_pScene->addChild(corner);
    frame = drawn();
    // pixelAt() counts rows from the top, so this point is 5 pixels from the top and about 5 from
    // the right edge. The next one, at row 60, is 60 / 0.8 = 75 design units down, already below
    // the sprite.
    EXPECT_LE(ColourDistance(frame.pixelAt(1495, 5), {255, 255, 255, 255}), 2);
    EXPECT_LE(ColourDistance(frame.pixelAt(1495, 60), DesktopScene::kBackground), 2);
}

// Every program the game loads from the content tree compiles and links on
// GL ES 2, and draws.
TEST_F(DesktopTest, EveryContentShaderBuilds)
{
    ASSERT_TRUE(open(true));
    ASSERT_TRUE(buildKnownScene());
    struct Case {
        const char* vertex; // null: the engine's built-in vertex shader
        const char* fragment;
    };
    const Case cases[] = {{"shader/gray.vsh", "shader/gray.fsh"},
                          {"shader/set_blue.vsh", "shader/set_blue.fsh"},
                          {"shader/shadow.vsh", "shader/shadow.fsh"},
                          {"shader/uvSprite.vert", "shader/uvSprite.frag"},
                          {nullptr, "shader/outline.fsh"},
                          {nullptr, "shader/greyscale.fsh"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fragment);
        ShaderProgram* p = nullptr;
        if (c.vertex) {
            p = ShaderProgram::createFromFiles(c.vertex, c.fragment);
        } else {
            // createFromFiles() takes two paths, but createWithBuiltinVertex() takes source text,
            // so the fragment file is read here. The check for empty text separates a missing file
            // from a shader that fails to build.
            std::string fragment = ReadText(FileUtils::Instance()->fullPathForFilename(c.fragment));
            ASSERT_FALSE(fragment.empty());
            p = ShaderProgram::createWithBuiltinVertex(fragment);
        }
        ASSERT_NE(p, nullptr);
        p->setBuiltinUniforms();
        Sprite* s = Sprite::createWithFrameName("halves.png");
        s->setProgram(p);
        s->setPosition(1250, 700);
        m_pScene->addChild(s);
        // A program object is created even for source that does not compile, as the next test
        // shows, so the result is asked for only after a frame has used the program.
        drawn();
        EXPECT_FALSE(m_App.backend()->programFailed(p->getId())) << m_App.backend()->lastProgramError();
        // Each sprite leaves before the next case, so one frame uses just one of these programs
        // and a failure belongs to the traced name.
        s->removeFromParent();
    }
    EXPECT_EQ(m_App.backend()->glErrorCount(), 0u);
}

TEST_F(DesktopTest, AProgramThatDoesNotBuildIsReportedAndDrawsAsAPlainSprite)
{
    ASSERT_TRUE(open(true));
    ASSERT_TRUE(buildKnownScene());
    // The undeclared name makes the fragment stage fail to compile. Creation still returns an
    // object; the failure shows up once a frame is drawn.
    ShaderProgram* broken = ShaderProgram::createWithBuiltinVertex("void main() { gl_FragColor = nonsense; }\n");
    ASSERT_NE(broken, nullptr);
    Sprite* s = Sprite::createWithFrameName("halves.png");
    s->setProgram(broken);
    s->setPosition(1250, 400);
    m_pScene->addChild(s);
    Image frame = drawn();
    EXPECT_TRUE(m_App.backend()->programFailed(broken->getId()));
    EXPECT_NE(m_App.backend()->lastProgramError().find("fragment"), std::string::npos);
    // The point is 15 units above the sprite's centre, in the half that is red in the picture.
    // Seeing red there means the sprite was drawn with its texture and did not vanish.
    EXPECT_LE(ColourDistance(PixelAtDesign(frame, {1250, 415}, {1334, 750}), DesktopScene::kRed), 2);
    // A reload with good sources builds again.
    ASSERT_TRUE(broken->reload(ShaderProgram::builtinVertexSource(),
                               "varying lowp vec4 v_color;\nvoid main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }\n"));
    frame = drawn();
    EXPECT_FALSE(m_App.backend()->programFailed(broken->getId()));
    EXPECT_LE(ColourDistance(PixelAtDesign(frame, {1250, 415}, {1334, 750}), {0, 255, 0, 255}), 2);
}

TEST_F(DesktopTest, ChangedPixelsAreUploadedAgainAndRemovedTexturesFreed)
{
    ASSERT_TRUE(open(true));
    Texture* texture = Texture::create(zvtest::SolidImage(8, 8, {200, 0, 0, 255}));
    ASSERT_NE(texture, nullptr);
    Sprite* s = Sprite::createWithTexture(texture);
    // Each of the 8 x 8 texels becomes 4 x 4 units, so the sprite covers x 584 to 616 and y 284 to
    // 316. The sample points below are chosen from this grid.
    s->setScale(4);
    s->setPosition(600, 300);
    m_pScene->addChild(s);
    // The draw comes first because the texture has to be uploaded before the backend counts it;
    // held therefore includes this texture.
    const size_t held = [&] {
        drawn();
        return m_App.backend()->textureCount();
    }();
    EXPECT_LE(ColourDistance(PixelAtDesign(drawn(), {600, 300}, {1334, 750}), {200, 0, 0, 255}), 1);
    // 4 x 4 pixels of 4 bytes each. The vector starts at zero, so setting bytes 2 and 3 of each
    // pixel gives opaque blue.
    std::vector<uint8_t> blue(4 * 4 * 4);
    for (size_t i = 0; i < blue.size(); i += 4)
        blue[i + 2] = blue[i + 3] = 255;
    // Replaces texels 2 to 5 in both directions, which is x 592 to 608 and y 292 to 308 on screen.
    // The centre turns blue, while the point 14 units left and down lies in the outermost texel
    // and stays red.
    texture->updatePixels(2, 2, 4, 4, blue.data());
    Image frame = drawn();
    EXPECT_LE(ColourDistance(PixelAtDesign(frame, {600, 300}, {1334, 750}), {0, 0, 255, 255}), 1);
    EXPECT_LE(ColourDistance(PixelAtDesign(frame, {600 - 14, 300 - 14}, {1334, 750}), {200, 0, 0, 255}), 1);
    // Later changes upload only their rows: the row of each change shows it,
    // what was uploaded before stays.
    std::vector<uint8_t> green(8 * 2 * 4);
    for (size_t i = 0; i < green.size(); i += 4)
        green[i + 1] = green[i + 3] = 255;
    // Only the first 32 bytes of the buffer are used here; the second call uses all 64. Two
    // separate changes before one draw test that neither is lost.
    texture->updatePixels(0, 0, 8, 1, green.data());
    texture->updatePixels(0, 6, 8, 2, green.data());
    frame = drawn();
    // Texture rows run down while design y runs up. y = 314 is (316 - 314) / 4 = 0.5, in row 0,
    // and y = 288 gives 7.0, the border between the green rows 6 and 7.
    EXPECT_LE(ColourDistance(PixelAtDesign(frame, {600, 300 + 14}, {1334, 750}), {0, 255, 0, 255}), 1);
    EXPECT_LE(ColourDistance(PixelAtDesign(frame, {600, 300 - 12}, {1334, 750}), {0, 255, 0, 255}), 1);
    EXPECT_LE(ColourDistance(PixelAtDesign(frame, {600, 300}, {1334, 750}), {0, 0, 255, 255}), 1);
    // Row 2.5, column 0.5: a row the blue change touched, but a column it did not, so the original
    // red must have survived every upload.
    EXPECT_LE(ColourDistance(PixelAtDesign(frame, {600 - 14, 300 + 6}, {1334, 750}), {200, 0, 0, 255}), 1);
    s->removeFromParent();
    drawn();
    // A frame has to run after the sprite is removed before the count is read. A drop of exactly
    // one shows that this texture went and the others stayed.
    EXPECT_EQ(m_App.backend()->textureCount(), held - 1);
}

// A tile set drawn from a frame of a larger page (the map's page in the
// battle) shows the pixels the same set shows from its own file, under the
// battle camera's fractional scale and linear filtering: the gutters keep
// every sample inside the frame, and the moved texture coordinates change
// nothing but rounding.
TEST_F(DesktopTest, ATileSetOnAPageDrawsThePixelsOfItsOwnFile)
{
    ASSERT_TRUE(open(true));
    constexpr int kTile = 24, kColumns = 4, kRows = 2, kMargin = 1, kSpacing = 2;
    // Four tiles of 24, a margin of 1 on both sides and three gaps of 2 give 96 + 2 + 6 = 104. The
    // height is 48 + 2 + 2 = 52.
    constexpr int kWide = kColumns * kTile + 2 * kMargin + (kColumns - 1) * kSpacing;
    constexpr int kHigh = kRows * kTile + 2 * kMargin + (kRows - 1) * kSpacing;
    // Each tile a gradient of its own; its gutter repeats its edge pixels.
    auto setPixel = [](int x, int y) {
        // The clamps produce the gutters. At x = 25, just past the first tile, col is 24 / 26 = 0
        // and tx is 24, clamped to 23, so the tile's last column is repeated. At x = 0, tx is -1
        // and becomes 0.
        const int col = std::clamp((x - kMargin) / (kTile + kSpacing), 0, kColumns - 1);
        const int row = std::clamp((y - kMargin) / (kTile + kSpacing), 0, kRows - 1);
        const int tx = std::clamp(x - kMargin - col * (kTile + kSpacing), 0, kTile - 1);
        const int ty = std::clamp(y - kMargin - row * (kTile + kSpacing), 0, kTile - 1);
        // Blue stays at or below 60 + 5 * 31 = 215, so no tile pixel can equal the page's filler
        // colour, whose blue is 255.
        return Color4B{uint8_t(40 * col + 7 * tx), uint8_t(90 * row + 6 * ty), uint8_t(60 + 5 * (tx ^ ty)), 255};
    };
    ASSERT_TRUE(zvtest::WritePng(m_Dir.path() + "/tiles.png", zvtest::MakeImage(kWide, kHigh, setPixel)));
    std::vector<uint32_t> gids(12 * 6);
    // Steps through the tiles by 5 modulo 8, so eight neighbouring cells in a row use all eight
    // tiles, and each row starts at another one. The first ids are 1, 6, 3; the + 1 is there
    // because id 0 means an empty cell.
    for (size_t i = 0; i < gids.size(); ++i)
        gids[i] = uint32_t((i * 5 + i / 12) % 8 + 1);
    // The tile size, spacing, margin and counts are written out in this text and have to agree
    // with the constants above; only the image size is taken from them.
    const std::string tmx =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.0\" orientation=\"orthogonal\" "
        "renderorder=\"right-down\" width=\"12\" height=\"6\" tilewidth=\"24\" tileheight=\"24\">\n"
        " <tileset firstgid=\"1\" name=\"t\" tilewidth=\"24\" tileheight=\"24\" spacing=\"2\" margin=\"1\" "
        "tilecount=\"8\" columns=\"4\">\n  <image source=\"tiles.png\" width=\"" +
        std::to_string(kWide) + "\" height=\"" + std::to_string(kHigh) + "\"/>\n </tileset>\n" +
        zvtest::TmxLayer("name=\"1\" width=\"12\" height=\"6\"", zvtest::TmxLayerText(gids)) + "</map>\n";
    zvtest::WritePlainFile(m_Dir.path() + "/tiles.tmx", tmx);

    auto draw = [&] {
        TileMap* map = TileMap::create("tiles.tmx");
        EXPECT_TRUE(map) << TileMap::getLastError();
        // A fatal assertion cannot be used in a lambda that returns a value, so a failed load
        // returns an empty image, which the isValid() check after both draws turns into a stop.
        if (!map)
            return Image();
        map->setScale(1.6258f);
        map->setPosition(101.3f, 77.7f);
        m_pScene->addChild(map);
        Image frame = drawn();
        map->removeFromParent();
        return frame;
    };
    // Must be drawn before the frame is added to the cache below: from then on the name tiles.png
    // stands for the page's area.
    const Image own = draw();
    // The same picture at an odd place of a page whose other pixels are a
    // colour no tile has.
    constexpr int kAtX = 301, kAtY = 157;
    Texture* page = Texture::create(zvtest::MakeImage(512, 512, [&](int x, int y) {
        const int fx = x - kAtX, fy = y - kAtY;
        return fx >= 0 && fy >= 0 && fx < kWide && fy < kHigh ? setPixel(fx, fy) : Color4B{255, 0, 255, 255};
    }));
    ASSERT_NE(page, nullptr);
    FrameCache::Instance()->addFrame(SpriteFrame::create(page, {{kAtX, kAtY}, {kWide, kHigh}}), "tiles.png");
    const Image shared = draw();
    ASSERT_TRUE(own.isValid() && shared.isValid());
    ASSERT_EQ(own.getWidth(), shared.getWidth());
    int worst = 0, differing = 0;
    // Every pixel of the frame is compared, not just the map, so filler colour leaking past an
    // edge is found too. The count of differing pixels only helps to read a failure.
    for (int y = 0; y < own.getHeight(); ++y)
        for (int x = 0; x < own.getWidth(); ++x) {
            const int d = ColourDistance(own.pixelAt(x, y), shared.pixelAt(x, y));
            worst = std::max(worst, d);
            differing += d != 0;
        }
    EXPECT_LE(worst, 1) << differing << " pixels differ";
    // The map was drawn at all: a tile's middle shows its gradient.
    EXPECT_NE(PixelAtDesign(own, {101.3f + 12 * 1.6258f, 77.7f + 5.5f * 24 * 1.6258f}, {1334, 750}),
              (Color4B{0, 0, 0, 255}));
}

// Bars drawn from a solid white frame of a page (so they batch with the
// units) show the pixels the colour program draws: opaque and translucent
// fills, under a fractional scale, a turn and a faded parent; the page's
// other pixels never show.
TEST_F(DesktopTest, SolidFillsFromAWhiteFrameDrawThePixelsOfTheColourProgram)
{
    ASSERT_TRUE(open(true));
    // An 8 x 8 white square at (21, 13), surrounded by magenta. A sample that strays outside the
    // frame would tint the bar's edge and show up in the comparison.
    Texture* page = Texture::create(zvtest::MakeImage(64, 64, [](int x, int y) {
        return x >= 21 && x < 29 && y >= 13 && y < 21 ? Color4B{255, 255, 255, 255} : Color4B{255, 0, 255, 255};
    }));
    ASSERT_NE(page, nullptr);
    RefPtr<SpriteFrame> white = SpriteFrame::create(page, {{21, 13}, {8, 8}});
    struct Case {
        float scale, rotation;
        uint8_t opacity;
    };
    const Case cases[] = {{1, 0, 255}, {1.6258f, 0, 255}, {2.37f, 17, 255}, {1.3f, 0, 140}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << ", rotation " << c.rotation);
        auto draw = [&](SpriteFrame* frame) {
            Node* holder = Node::create();
            // The opacity is set on the parent alone, so the case with 140 reaches the bars only
            // through this cascade.
            holder->setCascadeOpacityEnabled(true);
            holder->setOpacity(c.opacity);
            holder->setPosition(401.3f, 277.7f);
            holder->setScale(c.scale);
            holder->setRotation(c.rotation);
            for (int i = 0; i < 6; ++i) {
                DrawNode* d = DrawNode::create();
                // Neighbours are 31 apart and 40 wide, but they step up by 4.3 with a height of 4,
                // so different nodes' bars never overlap.
                const Vec2 at{float(i * 31) - 90, float(i % 3) * 4.3f};
                d->drawSolidRect(at, at + Vec2{40, 4}, Color4F{1, 0, 0, 1});
                // The second fill lies over the red one with a width that ends between pixels,
                // 5.37 for the first bar and 35.37 for the last. Every other one is translucent,
                // which tests the blending over red.
                d->drawSolidRect(at, at + Vec2{float(5 + 6 * i) + 0.37f, 4}, Color4F{0, 0.1f, 1, i % 2 ? 0.6f : 1});
                d->setSolidFrame(frame);
                holder->addChild(d);
            }
            m_pScene->addChild(holder);
            Image image = drawn();
            holder->removeFromParent();
            return image;
        };
        const Image plain = draw(nullptr);
        const Image textured = draw(white.get());
        ASSERT_TRUE(plain.isValid() && textured.isValid());
        int worst = 0, differing = 0, covered = 0;
        // The top left pixel stands for the background, since even the largest case leaves the
        // bars far from that corner.
        const Color4B background = plain.pixelAt(0, 0);
        for (int y = 0; y < plain.getHeight(); ++y)
            for (int x = 0; x < plain.getWidth(); ++x) {
                const int d = ColourDistance(plain.pixelAt(x, y), textured.pixelAt(x, y));
                worst = std::max(worst, d);
                differing += d != 0;
                covered += plain.pixelAt(x, y) != background;
            }
        EXPECT_LE(worst, 1) << differing << " pixels differ";
        // The bars were drawn at all.
        EXPECT_GT(covered, 200);
    }
}

// A label drawn from a glyph area of a page (the units' page in the battle)
// shows the pixels it shows from the font cache's own page: white coverage
// in straight alpha, tinted, with its shadow, under a fractional scale and
// a turn; the page's other pixels never show.
TEST_F(DesktopTest, ALabelFromAGlyphAreaDrawsThePixelsOfItsOwnGlyphPage)
{
    ASSERT_TRUE(open(true));
    FontCache* fonts = FontCache::Instance();
    // The font cache is shared by the whole process. The destructor takes the glyph area back even
    // when an ASSERT leaves the test early, so later tests do not draw their labels from this
    // page.
    struct GiveBack {
        ~GiveBack() { FontCache::Instance()->clearGlyphArea(); }
    } giveBack;
    RefPtr<Texture> page = Texture::create(zvtest::SolidImage(512, 256, {255, 0, 255, 255}));
    ASSERT_TRUE(page);
    // Ends at (501, 247), inside the 512 x 256 page, with filler left on every side to expose a
    // sample from outside the area.
    const Rect room{{301, 157}, {200, 90}};
    struct Case {
        float scale, rotation;
    };
    const Case cases[] = {{1, 0}, {1.6258f, 0}, {2.37f, 17}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << ", rotation " << c.rotation);
        auto draw = [&] {
            Label* l = Label::create("Tank_17 gy", "", 18);
            EXPECT_TRUE(l);
            if (!l)
                return Image();
            l->setTextColor({245, 236, 34, 255});
            l->enableShadow({0, 0, 0, 255}, {1, -1});
            l->setPosition(401.3f, 277.7f);
            l->setScale(c.scale);
            l->setRotation(c.rotation);
            m_pScene->addChild(l);
            Image image = drawn();
            l->removeFromParent();
            return image;
        };
        fonts->clearGlyphArea();
        const Image own = draw();
        // If this failed unnoticed, the second label would come from the cache's own page as well
        // and the comparison would pass without testing anything.
        ASSERT_TRUE(fonts->setGlyphArea(page.get(), room));
        const Image shared = draw();
        // Taken back at the end of each round, so the next case's first picture again comes from
        // the cache's own page.
        fonts->clearGlyphArea();
        ASSERT_TRUE(own.isValid() && shared.isValid());
        int worst = 0, differing = 0, covered = 0;
        const Color4B background = own.pixelAt(0, 0);
        for (int y = 0; y < own.getHeight(); ++y)
            for (int x = 0; x < own.getWidth(); ++x) {
                const int d = ColourDistance(own.pixelAt(x, y), shared.pixelAt(x, y));
                worst = std::max(worst, d);
                differing += d != 0;
                covered += own.pixelAt(x, y) != background;
            }
        EXPECT_LE(worst, 1) << differing << " pixels differ";
        // The label was drawn at all.
        EXPECT_GT(covered, 100);
    }
}

