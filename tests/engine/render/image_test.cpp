/*
 * Checks pictures and the textures made from them. Sources are built in memory, encoded to bytes
 * or files, decoded again and compared by pixel, format or error text; damaged input must leave an
 * image empty with a reason. The texture tests follow lifetimes, observers and the version number
 * that grows with each change. They drain the autorelease pool first, so that only the references
 * held by the test and the cache decide how long a texture lives.
 */
#include "engine/render/Image.h"
#include "engine/render/RenderResources.h"
#include "engine/render/TextureCache.h"
#include "render_test_util.h"
#include "tests/support/zv_jpeg_writer.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using namespace zvengine;
using zvtest::MakeImage;

// A 20 x 12 picture: a red left half, a blue right half, a green bottom-right
// pixel, alpha falling to the right.
Image Fixture()
{
    // No mirroring or turning maps this picture onto itself: the halves differ, alpha is 255 - x,
    // and one corner is green. The corner is opaque, against the rule for its column.
    return MakeImage(20, 12, [](int x, int y) {
        if (x == 19 && y == 11)
            return Color4B{0, 255, 0, 255};
        return x < 10 ? Color4B{255, 0, 0, uint8_t(255 - x)} : Color4B{0, 0, 255, uint8_t(255 - x)};
    });
}

std::vector<uint8_t> Png(const Image& image)
{
    std::vector<uint8_t> out;
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
    // returning void.
    EXPECT_TRUE(image.encodePng(out));
    return out;
}

// Lossy: a channel within a few steps.
void ExpectNear(Color4B got, Color4B want, int tolerance)
{
    EXPECT_NEAR(got.r, want.r, tolerance);
    EXPECT_NEAR(got.g, want.g, tolerance);
    EXPECT_NEAR(got.b, want.b, tolerance);
    EXPECT_NEAR(got.a, want.a, tolerance);
}

class ImageTest : public zvtest::RenderTest {};

TEST_F(ImageTest, PngAndJpegDecodeFromFilesAndBytesWithTheirSizesAndPixels)
{
    const Image source = Fixture();
    const std::vector<uint8_t> png = Png(source), jpeg = zvtest::EncodeJpeg(source);
    ASSERT_TRUE(zvtest::WriteBytes(file("pic.png"), png));
    ASSERT_TRUE(zvtest::WriteBytes(file("pic.jpg"), jpeg));

    // The file cases load by bare name what was written to the path from file(), so they cover the
    // lookup as well as the decoding.
    struct Case {
        const char* what;
        std::function<bool(Image&)> load;
        Image::Format format;
        int tolerance; // JPEG is lossy and has no alpha
    } cases[] = {
        {"png file", [](Image& i) { return i.initPicture("pic.png"); }, Image::Format::Png, 0},
        {"png bytes", [&](Image& i) { return i.initWithBytes(png.data(), png.size()); }, Image::Format::Png, 0},
        {"jpeg file", [](Image& i) { return i.initPicture("pic.jpg"); }, Image::Format::Jpeg, 12},
        {"jpeg bytes", [&](Image& i) { return i.initWithBytes(jpeg.data(), jpeg.size()); }, Image::Format::Jpeg, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image image;
        ASSERT_TRUE(c.load(image)) << image.getError();
        EXPECT_EQ(image.getWidth(), 20);
        EXPECT_EQ(image.getHeight(), 12);
        EXPECT_EQ(image.getSourceFormat(), c.format);
        EXPECT_EQ(image.getPixels().size(), 20u * 12u * 4u);
        // The PNG alphas follow 255 - x: 253 at column 2 and 240 at column 15. A JPEG must come
        // out opaque.
        bool alpha = c.format == Image::Format::Png;
        ExpectNear(image.pixelAt(2, 3), {255, 0, 0, uint8_t(alpha ? 253 : 255)}, c.tolerance);
        ExpectNear(image.pixelAt(15, 1), {0, 0, 255, uint8_t(alpha ? 240 : 255)}, c.tolerance);
        // A lone pixel blurs into its neighbours in a JPEG, so it is compared only where decoding
        // is exact.
        if (alpha) {
            EXPECT_EQ(image.pixelAt(19, 11), (Color4B{0, 255, 0, 255}));
        }
    }
}

TEST_F(ImageTest, TruncatedDamagedAndForeignBytesFailWithAReason)
{
    const std::vector<uint8_t> png = Png(Fixture()), jpeg = zvtest::EncodeJpeg(Fixture());
    std::vector<uint8_t> damagedPng = png;
    damagedPng[png.size() / 2] ^= 0x5a; // a chunk's checksum no longer matches
    const std::string gif = "GIF89a\x01\x00\x01\x00";
    // The 24 bytes of the header-only case are the signature (8), the chunk's length and type (8)
    // and the width and height (8): the size can be read, but the chunk is incomplete. The last
    // case has a length of 0, and its data pointer may be null.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"png cut in half", {png.begin(), png.begin() + long(png.size() / 2)}},
        {"png header only", {png.begin(), png.begin() + 24}},
        {"png with a damaged chunk", damagedPng},
        {"jpeg cut in half", {jpeg.begin(), jpeg.begin() + long(jpeg.size() / 2)}},
        {"jpeg signature only", {jpeg.begin(), jpeg.begin() + 3}},
        {"gif", {gif.begin(), gif.end()}},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"nothing", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image image;
        EXPECT_FALSE(image.initWithBytes(c.bytes.data(), c.bytes.size()));
        EXPECT_FALSE(image.isValid());
        EXPECT_FALSE(image.getError().empty());
        EXPECT_TRUE(image.getPixels().empty());
    }

    ASSERT_TRUE(zvtest::WriteBytes(file("notes.png"), {'n', 'o', 't', 'e'}));
    Image fromFile;
    EXPECT_FALSE(fromFile.initPicture("notes.png"));
    EXPECT_NE(fromFile.getError().find("notes.png"), std::string::npos) << fromFile.getError();
    // The same image is loaded again after a failure, so its old error must give way to the new
    // one.
    EXPECT_FALSE(fromFile.initPicture("missing.png"));
    EXPECT_NE(fromFile.getError().find("not found"), std::string::npos) << fromFile.getError();
}

TEST_F(ImageTest, AHeaderThatClaimsAHugePictureIsRefusedBeforeDecoding)
{
    std::vector<uint8_t> png = Png(zvtest::SolidImage(4, 4, {1, 2, 3, 4}));
    // Width and height of the IHDR chunk (bytes 16..23), checksum redone.
    png[16] = 0x00, png[17] = 0x01, png[18] = 0x00, png[19] = 0x00; // 65,536 wide
    // Without a matching checksum the file would be refused as damaged, and the size limit would
    // never be tested.
    uint32_t crc = 0xffffffffu;
    // A chunk's checksum covers its type and data but not its length: 4 + 13 bytes, from 12 to 28.
    // It is stored big-endian right behind them.
    for (size_t i = 12; i < 29; ++i) {
        crc ^= png[i];
        for (int k = 0; k < 8; ++k)
            crc = crc & 1 ? (crc >> 1) ^ 0xedb88320u : crc >> 1;
    }
    crc ^= 0xffffffffu;
    png[29] = uint8_t(crc >> 24), png[30] = uint8_t(crc >> 16), png[31] = uint8_t(crc >> 8), png[32] = uint8_t(crc);
    Image image;
    EXPECT_FALSE(image.initWithBytes(png.data(), png.size()));
    EXPECT_NE(image.getError().find("size"), std::string::npos) << image.getError();
}

TEST_F(ImageTest, TheTextureCacheKeepsOneTexturePerFileAndPurgesWhatNobodyHolds)
{
    ASSERT_TRUE(zvtest::WritePng(file("a.png"), zvtest::SolidImage(8, 4, {9, 9, 9, 255})));
    TextureCache* cache = TextureCache::Instance();
    // This reference is what keeps the texture through the purge further down.
    RefPtr<Texture> a = cache->addImage("a.png");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->getContentSize(), (Size{8, 4}));
    // The same file by its full path is the same texture.
    EXPECT_EQ(cache->addImage(file("a.png")), a.get());
    EXPECT_EQ(cache->getTextureForKey("a.png"), a.get());
    EXPECT_EQ(cache->addImage("missing.png"), nullptr);

    // A decoded image under a key of the caller's (a download's URL).
    Image downloaded = zvtest::SolidImage(2, 2, {1, 2, 3, 255});
    Texture* url = cache->addImage(downloaded, "http://127.0.0.1/head.png");
    ASSERT_TRUE(url);
    EXPECT_EQ(cache->getTextureForKey("http://127.0.0.1/head.png"), url);
    EXPECT_EQ(url->pixelAt(1, 1), (Color4B{1, 2, 3, 255}));
    EXPECT_EQ(RenderResources::findTexture(url->getId()), url);

    // Until the pool is drained it may still hold the new texture, which would then count as in
    // use.
    AutoreleasePool::frame().drain();
    // The id is read now because url points to a destroyed texture after the purge.
    uint32_t urlId = url->getId();
    EXPECT_EQ(cache->removeUnusedTextures(), 1u); // the URL texture; a is held here
    EXPECT_EQ(cache->getTextureForKey("http://127.0.0.1/head.png"), nullptr);
    EXPECT_EQ(RenderResources::findTexture(urlId), nullptr);
    EXPECT_EQ(cache->getTextureForKey("a.png"), a.get());
}

TEST_F(ImageTest, BackendsHearOfTextureChangesAndEnds)
{
    // Keeps ids instead of pointers, since a removed texture can no longer be asked anything.
    struct Listener : RenderResourceObserver {
        std::vector<uint32_t> changed, removed;
        void onTextureChanged(const Texture& t) override { changed.push_back(t.getId()); }
        void onTextureRemoved(uint32_t id) override { removed.push_back(id); }
    } listener;
    // The listener is registered by address and lives on this stack, so it must be removed before
    // the test returns, yet after the texture has gone.
    RenderResources::addObserver(&listener);
    uint32_t id = 0;
    {
        RefPtr<Texture> t = Texture::create(zvtest::SolidImage(4, 4, {0, 0, 0, 0}));
        // Leaves t as the last holder, so the texture ends with this block while the listener
        // still hears it.
        AutoreleasePool::frame().drain();
        id = t->getId();
        uint64_t version = t->getVersion();
        t->setFilter(TextureFilter::Nearest);
        t->setWrap(TextureWrap::Repeat);
        const uint8_t pixel[4] = {10, 20, 30, 40};
        t->updatePixels(3, 3, 1, 1, pixel);
        t->updatePixels(5, 5, 1, 1, pixel); // outside: nothing
        EXPECT_EQ(t->pixelAt(3, 3), (Color4B{10, 20, 30, 40}));
        // Filter, wrap and the update inside the texture make three steps; the one outside adds
        // none. The listener hears of the same three, and not of the creation.
        EXPECT_EQ(t->getVersion(), version + 3);
        EXPECT_EQ(t->getFilter(), TextureFilter::Nearest);
        EXPECT_EQ(t->getWrap(), TextureWrap::Repeat);
    }
    RenderResources::removeObserver(&listener);
    EXPECT_EQ(listener.changed, (std::vector<uint32_t>{id, id, id}));
    EXPECT_EQ(listener.removed, (std::vector<uint32_t>{id}));
}

// A backend uploads only the rows changed since the version it holds, so
// the answer must cover every change since, and refuse when one was not a
// pixel update or is no longer remembered.
TEST_F(ImageTest, ATextureTellsTheRowsChangedSinceAVersion)
{
    RefPtr<Texture> t = Texture::create(zvtest::SolidImage(8, 8, {0, 0, 0, 0}));
    AutoreleasePool::frame().drain();
    // Room for the largest update below, 32 bytes. The zeros equal what the texture already holds,
    // yet an update still counts as a change: contents are not compared.
    const uint8_t pixels[8 * 4 * 4] = {};
    // A refusal is turned into {-1, -1}. Otherwise the pair is the first changed row and the one
    // after the last.
    auto rows = [&](uint64_t since) {
        int y0 = -1, y1 = -1;
        return t->rowsChangedSince(since, y0, y1) ? std::make_pair(y0, y1) : std::make_pair(-1, -1);
    };
    const uint64_t v0 = t->getVersion();
    t->updatePixels(1, 2, 3, 2, pixels);
    const uint64_t v1 = t->getVersion();
    t->updatePixels(0, 5, 8, 1, pixels);
    const uint64_t v2 = t->getVersion();
    t->updatePixels(0, 9, 8, 1, pixels); // outside: no change
    EXPECT_EQ(t->getVersion(), v2);
    // From v0 the answer spans both updates, rows 2 to 3 and row 5, as one range that takes in the
    // untouched row 4. A current version, or one not reached yet, gets a refusal.
    const struct {
        uint64_t since;
        std::pair<int, int> rows;
    } pixelsOnly[] = {{v0, {2, 6}}, {v1, {5, 6}}, {v2, {-1, -1}} /* current */, {v2 + 1, {-1, -1}}};
    for (const auto& c : pixelsOnly)
        EXPECT_EQ(rows(c.since), c.rows) << "since version " << c.since;
    t->setFilter(TextureFilter::Nearest);
    const uint64_t v3 = t->getVersion();
    // Rows -3 to 0 are asked for and only row 0 exists, hence {0, 1}. From v2 the filter change
    // lies in between, so the rows alone would not bring a backend up to date.
    t->updatePixels(2, -3, 2, 4, pixels); // clipped to row 0
    const struct {
        uint64_t since;
        std::pair<int, int> rows;
    } afterFilter[] = {{v0, {-1, -1}}, {v2, {-1, -1}}, {v3, {0, 1}}};
    for (const auto& c : afterFilter)
        EXPECT_EQ(rows(c.since), c.rows) << "since version " << c.since << ", the filter changed since";
    const uint64_t v4 = t->getVersion();
    // One update more than is remembered: from v4 all 17 would be needed, from v4 + 1 only the
    // latest 16, which are still known.
    for (int i = 0; i < 17; ++i)
        t->updatePixels(0, 7, 1, 1, pixels);
    EXPECT_EQ(rows(v4), std::make_pair(-1, -1)) << "forgotten";
    EXPECT_EQ(rows(v4 + 1), std::make_pair(7, 8));
}

TEST_F(ImageTest, APictureSavedAsPngReadsBackTheSame)
{
    Image source = Fixture();
    ASSERT_TRUE(source.saveToPng(file("saved.png")));
    Image back;
    ASSERT_TRUE(back.initPicture(file("saved.png")));
    // Compared byte for byte, as PNG loses nothing. The colours of the partly transparent pixels
    // must survive too, so neither direction may multiply them by alpha.
    EXPECT_EQ(back.getPixels(), source.getPixels());
}

} // namespace
