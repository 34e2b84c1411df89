/*
 * Sprites made from URLs are run against small local HTTP servers, checking what they show before,
 * during and after a download. Each test gives the server files, delays or failures, makes a
 * sprite, then steps frames until the answer has been handled, since answers arrive only through
 * the frame loop. The sprite's reference count is the signal for this: a request under way holds
 * one reference besides the test's own. The texture cache, the URL picture cache and the HTTP
 * client are singletons shared by the tests, so the fixture resets the state it changes.
 */
#include "engine/net/HttpClient.h"
#include "engine/render/Texture.h"
#include "support/zv_http_peer.h"
#include "tests/support/zv_jpeg_writer.h"
#include "ui/ZVUrlPictureCache.h"
#include "ui/zvUrlImage.h"
#include "ui_test_util.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

using namespace zvengine;

std::string Bytes(const std::vector<uint8_t>& v)
{
    return std::string(v.begin(), v.end());
}

std::string PngOf(const Image& image)
{
    std::vector<uint8_t> out;
    EXPECT_TRUE(image.encodePng(out));
    return Bytes(out);
}

// A picture that hardly compresses: its PNG is about 4 bytes a pixel.
Image Noise(int side)
{
    // The fixed seed gives the same picture on each run, so the PNG size that the tests depend on
    // does not vary.
    uint32_t x = 7;
    return zvtest::MakeImage(side, side, [&](int, int) {
        // The unsigned product wraps, which is well defined. Only the top three bytes become
        // colour, because the low bits of such a generator repeat after short periods and would
        // compress.
        x = x * 1103515245u + 12345u;
        return Color4B{uint8_t(x >> 24), uint8_t(x >> 16), uint8_t(x >> 8), 255};
    });
}

class UrlImageTest : public zvtest::UiTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, as file() needs its folder for the pictures written below.
        UiTest::SetUp();
        std::filesystem::create_directories(file("base"));
        ASSERT_TRUE(zvtest::WritePng(file("base/default_icon.png"), zvtest::SolidImage(16, 16, {90, 90, 90, 255})));
        // The default picture must be on disk before this load. Its side of 16 is what the
        // expected scales are worked out from: a display size of 64 gives 64 / 16 = 4.
        defaultTexture = TextureCache::Instance()->addImage(zvUrlImage::kDefaultPicture);
        ASSERT_TRUE(defaultTexture);
        // The cache outlives a single test, so pictures left by an earlier one would spoil the
        // size checks.
        ZVUrlPictureCache::Instance()->clear();
        server.setFile("/head.png", PngOf(zvtest::SolidImage(128, 128, {0, 200, 0, 255})));
        server.setFile("/head.jpg", Bytes(zvtest::EncodeJpeg(zvtest::SolidImage(40, 20, {200, 0, 0, 255}))));
    }
    void TearDown() override
    {
        auto* cache = ZVUrlPictureCache::Instance();
        cache->clear();
        // One test lowers the limits, and the singleton would carry them into the next test.
        cache->setLimits(ZVUrlPictureCache::kDefaultMaxPictures, ZVUrlPictureCache::kDefaultMaxBytes);
        HttpClient::Instance()->setCaFile("");
        UiTest::TearDown();
    }

    // Frames until done holds (the answers arrive through the frame loop).
    bool waitFor(const std::function<bool()>& done)
    {
        // The limit is real time and not frame time, so a request that never ends fails the test
        // after 20 seconds instead of hanging it.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            advance(0.016f);
            // Server delays are real milliseconds too, so the loop sleeps a little and does not
            // spin through frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // A sprite held by the test alone, once its request (if any) is answered.
    bool settled(const RefPtr<zvUrlImage>& sprite)
    {
        // The count is 2 while a request runs and falls to 1 whether it succeeds or fails. It is
        // also 1 at once when no request was started, so this alone does not prove a download.
        return waitFor([&] { return sprite->getReferenceCount() == 1; });
    }
    RefPtr<zvUrlImage> make(const std::string& url)
    {
        RefPtr<zvUrlImage> sprite = zvUrlImage::create(url);
        // A frame of no length lets the reference pending from create() go. After it the count is
        // 1 without a request and 2 with one, which the tests compare exactly.
        advance(0);
        return sprite;
    }

    zvtest::LocalHttpServer server;
    // Not counted by the test: the texture cache keeps it alive, so it must not be used after
    // removeAllTextures().
    Texture* defaultTexture = nullptr;
};

TEST_F(UrlImageTest, ADownloadedPngOrJpegReplacesTheDefaultAndStaysInTheCacheUnderItsUrl)
{
    zvtest::LocalHttpServer tls(true);
    tls.setFile("/secure.png", PngOf(zvtest::SolidImage(32, 64, {0, 0, 220, 255})));
    // The client needs this server's own CA file to accept its certificate for the https case.
    HttpClient::Instance()->setCaFile(tls.caFile());
    struct Case {
        std::string url;
        zvtest::LocalHttpServer* peer;
        std::string path;
        int width, height;
        Color4B colour;
    } cases[] = {
        {server.url("/head.png"), &server, "/head.png", 128, 128, {0, 200, 0, 255}},
        {server.url("/head.jpg"), &server, "/head.jpg", 40, 20, {200, 0, 0, 255}},
        {tls.url("/secure.png"), &tls, "/secure.png", 32, 64, {0, 0, 220, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // The delay keeps the request under way while the default picture is checked. It is set on
        // both servers because a path is served by just one of them.
        server.setDelay(c.path, 100);
        tls.setDelay(c.path, 100);
        RefPtr<zvUrlImage> sprite = make(c.url);
        ASSERT_TRUE(sprite);
        sprite->SetSize({64, 32});
        // The default picture at once, filling the display size.
        EXPECT_EQ(sprite->getTexture(), defaultTexture);
        // From the 16 x 16 default: 64 / 16 = 4 across and 32 / 16 = 2 down.
        EXPECT_FLOAT_EQ(sprite->getScaleX(), 4);
        EXPECT_FLOAT_EQ(sprite->getScaleY(), 2);
        EXPECT_EQ(sprite->getReferenceCount(), 2u);

        ASSERT_TRUE(settled(sprite));
        Texture* cached = TextureCache::Instance()->getTextureForKey(c.url);
        ASSERT_TRUE(cached);
        EXPECT_EQ(sprite->getTexture(), cached);
        EXPECT_EQ(cached->getPixelsWide(), c.width);
        EXPECT_EQ(cached->getPixelsHigh(), c.height);
        Color4B got = cached->pixelAt(c.width / 2, c.height / 2);
        // JPEG is lossy, so the colours may differ a little from the source.
        EXPECT_NEAR(got.r, c.colour.r, 8);
        EXPECT_NEAR(got.g, c.colour.g, 8);
        EXPECT_NEAR(got.b, c.colour.b, 8);
        // The display size survives the change of texture and the scale is worked out anew: the
        // 128 x 128 picture gets 0.5 and 0.25, the 40 x 20 one 1.6 both ways.
        EXPECT_FLOAT_EQ(sprite->getScaleX(), 64.0f / float(c.width));
        EXPECT_FLOAT_EQ(sprite->getScaleY(), 32.0f / float(c.height));
        EXPECT_EQ(c.peer->requestCount(c.path), 1u);

        // The next sprite of the URL shows it at once and fetches nothing.
        RefPtr<zvUrlImage> again = make(c.url);
        EXPECT_EQ(again->getTexture(), cached);
        EXPECT_EQ(again->getReferenceCount(), 1u);
        advance(0.05f);
        EXPECT_EQ(c.peer->requestCount(c.path), 1u);
    }
}

TEST_F(UrlImageTest, FailuresKeepTheDefaultPictureGiveTheReferenceBackAndAreTriedAgain)
{
    const Image small = zvtest::SolidImage(8, 8, {1, 2, 3, 255});
    server.setFile("/gone.png", PngOf(small));
    server.setStatus("/gone.png", 404);
    server.setFile("/page.html", "<html><body>not a picture</body></html>");
    // Noise keeps this PNG far longer than the 200 given below, so the cut falls inside the
    // picture data.
    server.setFile("/cut.png", PngOf(Noise(64)));
    server.setTruncated("/cut.png", 200);
    // The three varying colour bytes alone come to 600 x 600 x 3 = 1,080,000, more than the
    // 1,048,576 of 1 MiB.
    const std::string big = PngOf(Noise(600));
    ASSERT_GT(big.size(), zvUrlImage::kMaxPictureBytes);
    // The picture decodes when given directly, so its size is the only reason left for the sprite
    // to refuse it.
    ASSERT_TRUE(Image().initWithBytes(reinterpret_cast<const uint8_t*>(big.data()), big.size()));
    server.setFile("/big.png", big);
    zvtest::LocalHttpServer closed;
    const std::string refused = closed.url("/head.png");
    // The URL is taken while the server still has its port; stopping it then leaves an address
    // where the connection fails.
    closed.stop();

    struct Case {
        const char* name;
        std::string url;
        std::string path;
    } cases[] = {
        {"404", server.url("/gone.png"), "/gone.png"},
        {"missing file", server.url("/nothing.png"), "/nothing.png"},
        {"not a picture", server.url("/page.html"), "/page.html"},
        {"truncated picture", server.url("/cut.png"), "/cut.png"},
        {"a picture over 1 MiB", server.url("/big.png"), "/big.png"},
        {"nobody listening", refused, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<zvUrlImage> sprite = make(c.url);
        sprite->SetSize({64, 64});
        ASSERT_TRUE(settled(sprite));
        EXPECT_EQ(sprite->getTexture(), defaultTexture);
        EXPECT_FLOAT_EQ(sprite->getScale(), 4);
        // A failure must leave nothing under the URL in either cache, or the retry below would
        // find it and send no request.
        EXPECT_EQ(TextureCache::Instance()->getTextureForKey(c.url), nullptr);
        EXPECT_EQ(ZVUrlPictureCache::Instance()->size(), 0u);
        // The refused URL never reaches this server, so there is no request count to compare.
        if (!c.path.empty()) {
            EXPECT_EQ(server.requestCount(c.path), 1u);
            RefPtr<zvUrlImage> retry = make(c.url);
            ASSERT_TRUE(settled(retry));
            EXPECT_EQ(server.requestCount(c.path), 2u);
        }
    }
}

TEST_F(UrlImageTest, OnlyHttpAndHttpsUrlsAreFetched)
{
    const std::string port = std::to_string(server.port());
    // The ftp URL and the one without a scheme name the running server and a file it has, so a
    // request sent by mistake would show in the count below.
    for (const std::string& url : {std::string("file:///etc/hostname"), "ftp://127.0.0.1:" + port + "/head.png",
                                   std::string(""), std::string("http://"), "127.0.0.1:" + port + "/head.png",
                                   std::string("javascript:alert(1)")}) {
        SCOPED_TRACE(url);
        RefPtr<zvUrlImage> sprite = make(url);
        ASSERT_TRUE(sprite);
        // No request and no extra reference.
        EXPECT_EQ(sprite->getReferenceCount(), 1u);
        EXPECT_EQ(sprite->getTexture(), defaultTexture);
    }
    advance(0.05f);
    EXPECT_EQ(server.requestCount("/head.png"), 0u);

    // Sprites of frames fetch nothing either.
    loadFrames({"head7.png"}, 32, 32, "heads");
    RefPtr<zvUrlImage> framed = zvUrlImage::createFromFrameName("head7.png");
    ASSERT_TRUE(framed);
    advance(0);
    EXPECT_EQ(framed->getReferenceCount(), 1u);
    EXPECT_EQ(framed->getContentSize(), (Size{32, 32}));
    EXPECT_EQ(zvUrlImage::createFromFrameName("head8.png"), nullptr);
    EXPECT_EQ(zvUrlImage::createFromFrame(nullptr), nullptr);

    // The scheme in capitals is http all the same.
    const std::string upper = "HTTP://127.0.0.1:" + port + "/head.png";
    RefPtr<zvUrlImage> sprite = make(upper);
    // The picture is cached under the URL exactly as written, capitals included, so the lower-case
    // spelling would be another key.
    ASSERT_TRUE(settled(sprite));
    EXPECT_EQ(server.requestCount("/head.png"), 1u);
    EXPECT_EQ(sprite->getTexture(), TextureCache::Instance()->getTextureForKey(upper));
}

TEST_F(UrlImageTest, TwoSpritesOfOneUrlUnderWaySendTwoRequestsAndShareTheCachedTexture)
{
    // The first answer must still be outstanding when the second sprite is made, otherwise that
    // one would be served from the cache.
    server.setDelay("/head.png", 150);
    RefPtr<zvUrlImage> first = make(server.url("/head.png"));
    RefPtr<zvUrlImage> second = make(server.url("/head.png"));
    EXPECT_EQ(first->getReferenceCount(), 2u);
    EXPECT_EQ(second->getReferenceCount(), 2u);
    ASSERT_TRUE(settled(first) && settled(second));
    EXPECT_EQ(server.requestCount("/head.png"), 2u);
    Texture* cached = TextureCache::Instance()->getTextureForKey(server.url("/head.png"));
    ASSERT_TRUE(cached);
    EXPECT_EQ(first->getTexture(), cached);
    EXPECT_EQ(second->getTexture(), cached);
    // Both answers are stored under one URL, so the second adds no further entry.
    EXPECT_EQ(ZVUrlPictureCache::Instance()->size(), 1u);
}

TEST_F(UrlImageTest, ASpriteTakenOffTheScreenLivesUntilItsAnswerIsHandled)
{
    server.setDelay("/gone.png", 150);
    server.setStatus("/gone.png", 404);
    // Pending references are released first, so that the count read next is a steady base to
    // return to.
    advance(0);
    const uint32_t held = defaultTexture->getReferenceCount();
    zvUrlImage* sprite = zvUrlImage::create(server.url("/gone.png"));
    scene()->addChild(sprite);
    advance(0);
    // From here the test owns no reference: the raw pointer must not be used again, and the
    // sprite's end is seen only through the default texture's count.
    sprite->removeFromParent();
    advance(0);
    // Only the request keeps it (and with it the default picture).
    EXPECT_GT(defaultTexture->getReferenceCount(), held);
    ASSERT_TRUE(waitFor([&] { return server.requestCount("/gone.png") == 1; }));
    ASSERT_TRUE(waitFor([&] { return defaultTexture->getReferenceCount() == held; }));
}

TEST_F(UrlImageTest, WithoutADisplaySizeAPictureShowsAtItsOwnSize)
{
    RefPtr<zvUrlImage> sprite = make(server.url("/head.jpg"));
    ASSERT_TRUE(settled(sprite));
    EXPECT_EQ(sprite->getContentSize(), (Size{40, 20}));
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 1);
    EXPECT_FLOAT_EQ(sprite->getScaleY(), 1);
    // A size given after the download applies to the new picture: 80 / 40 = 2 and 80 / 20 = 4.
    sprite->SetSize({80, 80});
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 2);
    EXPECT_FLOAT_EQ(sprite->getScaleY(), 4);
}

TEST_F(UrlImageTest, TheUrlPicturesAreBoundedAndTheLeastRecentlyUsedGoFirst)
{
    auto* cache = ZVUrlPictureCache::Instance();
    const Color4B colours[] = {{10, 0, 0, 255}, {20, 0, 0, 255}, {30, 0, 0, 255}, {40, 0, 0, 255}};
    std::vector<std::string> urls;
    for (int i = 0; i < 4; ++i) {
        std::string path = "/p" + std::to_string(i) + ".png";
        server.setFile(path, PngOf(zvtest::SolidImage(8, 8, colours[i])));
        urls.push_back(server.url(path));
    }
    // Callers that drop the returned sprite leave the picture to the caches alone; the one kept in
    // shown tests a picture still on screen.
    auto fetch = [&](int i) {
        RefPtr<zvUrlImage> s = make(urls[size_t(i)]);
        EXPECT_TRUE(settled(s));
        return s;
    };
    auto kept = [&](int i) { return TextureCache::Instance()->getTextureForKey(urls[size_t(i)]) != nullptr; };

    // With room for two, fetching 0, 1 and 2 in turn pushes out 0.
    cache->setLimits(2, ZVUrlPictureCache::kDefaultMaxBytes);
    RefPtr<zvUrlImage> shown = fetch(0);
    fetch(1);
    fetch(2);
    EXPECT_FALSE(kept(0));
    EXPECT_TRUE(kept(1) && kept(2));
    // A sprite keeps the picture it shows.
    EXPECT_EQ(shown->getTexture()->pixelAt(0, 0), colours[0]);

    // Shown again, picture 1 is the most recent; picture 2 goes next.
    EXPECT_NE(make(urls[1])->getTexture(), defaultTexture);
    fetch(3);
    EXPECT_TRUE(kept(1) && kept(3));
    EXPECT_FALSE(kept(2));
    EXPECT_EQ(cache->size(), 2u);

    // By bytes: room for one picture of 8 x 8; the newest always stays.
    cache->setLimits(10, 8 * 8 * 4);
    EXPECT_EQ(cache->size(), 1u);
    EXPECT_TRUE(kept(3));
    // One byte is less than any picture needs, yet the newest is kept: fetching 0 pushes out 3 and
    // leaves 256 bytes held.
    cache->setLimits(10, 1);
    fetch(0);
    EXPECT_TRUE(kept(0));
    EXPECT_FALSE(kept(3));
    EXPECT_EQ(cache->bytes(), size_t(8 * 8 * 4));

    // The texture cache emptied elsewhere: the URL is fetched again.
    TextureCache::Instance()->removeAllTextures();
    // The URL cache still lists this picture although its texture is gone. Making the sprite drops
    // the stale entry, hence size 0, and starts a request, hence 2 references.
    RefPtr<zvUrlImage> refetched = make(urls[0]);
    EXPECT_EQ(refetched->getReferenceCount(), 2u);
    EXPECT_EQ(cache->size(), 0u);
    ASSERT_TRUE(settled(refetched));
    // Fetched at the start, again after being pushed out, and once more after the texture cache
    // was emptied.
    EXPECT_EQ(server.requestCount("/p0.png"), 3u);
}

} // namespace
