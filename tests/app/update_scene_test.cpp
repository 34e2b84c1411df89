// The logo and update scenes against the local HTTP and HTTPS test servers:
// the same version, a newer library (with the right and a wrong digest), the
// resource package with and without "res_id.md", the failures and their
// retry dialogs, the bar's cells and the hand-over to the login scene.

#include "shell_fixture.h"
#include "app/LoginMainScene.h"
#include "app/LogoFadeOutScene.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/MainQueue.h"
#include "engine/net/zip_fixture.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Text.h"
#include "support/zv_http_peer.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

using namespace apptest;
namespace fs = std::filesystem;

class UpdateSceneTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // A fatal failure here skips the test body, but GoogleTest still calls TearDown, which
        // copes with http being null.
        ASSERT_TRUE(versions.running() && packages.running());
        http = std::make_unique<zvengine::HttpClient>();
        // The client needs this server's certificate file to accept its HTTPS connection.
        http->setCaFile(versions.caFile());
        UpdateLayerScene::SetHttpClient(http.get());
        UpdateLayerScene::SetUpdateServer(versions.url("/"), packages.url("/"));
        // MakeZip returns the archive's bytes as well as writing the file; the same bytes are
        // served and, for the library, hashed.
        main = zvtest::MakeZip(zipDir.file("main.zip"), {{"main/update_note.txt", "new resources"}});
        library = zvtest::MakeZip(zipDir.file("templibs.zip"), {{"templibs/libgame.so", std::string(4096, 'L')}});
        packages.setFile("/main.zip", main);
        packages.setFile("/res_id.md", "2.0.0");
        packages.setFile("/templibs.zip", library);
        // The JNI signature stands for one String argument and no result.
        bridge.addMethod(ZVDeviceSDKCom::kJavaClass, "saveApplicationSOVersion", "(Ljava/lang/String;)V");
        // Overwrites what an earlier test stored. With "2.0.0" left in place the scene would not
        // ask for main.zip.
        zvengine::UserDefaults::Instance()->setStringForKey(VersionKey(), "");
    }
    void TearDown() override
    {
        // Requests still out end as failures; they must not reach the next
        // test's scene.
        director()->purge();
        http.reset();
        UpdateLayerScene::ReleaseAssetManager();
        // Runs what the ended requests queued for the main thread now, while no scene is left to
        // receive it.
        zvengine::MainQueue::Instance()->drain();
        ShellTest::TearDown();
    }

    // Writes four lines with CRLF ends: the version, the library's digest and two fillers, which
    // are needed because a shorter file is ignored.
    void ServeVersion(const std::string& line1, const std::string& line2 = "0")
    {
        versions.setFile("/apk_id.md", line1 + "\r\n" + line2 + "\r\nx\r\ny\r\n");
    }
    // The zero-length frame lets the scene enter without time passing. The returned pointer holds
    // no reference, so a test that reads the scene after it may have been replaced keeps a RefPtr.
    UpdateLayerScene* Start()
    {
        auto* scene = UpdateLayerScene::create();
        EXPECT_NE(scene, nullptr);
        director()->runWithScene(scene);
        advance(0);
        return scene;
    }
    // Frames of 0.1 s until done() or the wall-clock wait ends.
    bool Until(const std::function<bool()>& done, int waitMs = 15000)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        // The condition is tested before the first frame, so one that already holds advances
        // nothing. A timeout returns false, and it is up to the caller to assert.
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            advance(0.1f);
            // Each turn is 0.1 s for the scene but only about 2 ms of real time, which gives the
            // network threads room to work between frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    bool AtLogin()
    {
        return Until([this] { return dynamic_cast<LoginMainScene*>(running()) != nullptr; });
    }
    std::string VersionKey() const { return "zv.assets.version.main.zip"; }
    // Goes through a temporary file because the app's own digest function takes a path.
    static std::string Sha256(const std::string& bytes)
    {
        zvtest::TempDir d;
        zvtest::WritePlainFile(d.file("f"), bytes);
        return ZVFileSha256Hex(d.file("f"));
    }

    zvtest::LocalHttpServer versions{true};
    zvtest::LocalHttpServer packages;
    std::unique_ptr<zvengine::HttpClient> http;
    zvtest::TempDir zipDir;
    std::string main;
    std::string library;
};

TEST_F(UpdateSceneTest, TheLogoFadesIntoTheUpdateSceneAfterOneSecond)
{
    ServeVersion("1.0.36");
    director()->runWithScene(LogoFadeOutScene::create());
    advance(0);
    // Nine frames stay just short of the one second, and the two below reach 1.1 s, just past it.
    run(0.9);
    EXPECT_NE(dynamic_cast<LogoFadeOutScene*>(running()), nullptr);
    run(0.2);
    // Leaves the fade time to end before the running scene is read.
    run(1.0);
    auto* update = dynamic_cast<UpdateLayerScene*>(running());
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->GetInfoText()->getString(), ZVBaseText(1));
    EXPECT_FALSE(update->GetBar()->isVisible());
}

TEST_F(UpdateSceneTest, TheSameVersionUpdatesTheResourcesAndEntersTheLoginScene)
{
    ServeVersion("1.0.36");
    UpdateLayerScene* scene = Start();
    EXPECT_EQ(scene->GetUpdateState(), UpdateLayerScene::kCheckVersion);
    ASSERT_TRUE(AtLogin());
    EXPECT_EQ(PlayerDataBase::m_pPlayerDataBase->m_version_checked, 1);
    EXPECT_EQ(zvengine::UserDefaults::Instance()->getStringForKey(VersionKey()), "2.0.0");
    EXPECT_TRUE(fs::exists(writable.file("main/update_note.txt")));
    EXPECT_EQ(packages.requestCount("/main.zip"), 1u);
    // The writable folder is searched first, so unpacked files win over packed ones of the same
    // name.
    EXPECT_EQ(zvengine::FileUtils::Instance()->getSearchPaths().front(), writable.path() + "/");

    // The next start finds the same version and asks for no package.
    director()->runWithScene(UpdateLayerScene::create());
    // Replaces the scene above before a frame runs, so that one sends no request: res_id.md ends
    // at 2, one for each start.
    director()->replaceScene(UpdateLayerScene::create());
    // Without this frame the first start's login scene could still be the running one, and
    // AtLogin() would succeed at once.
    advance(0);
    ASSERT_TRUE(AtLogin());
    EXPECT_EQ(packages.requestCount("/main.zip"), 1u);
    EXPECT_EQ(packages.requestCount("/res_id.md"), 2u);
}

TEST_F(UpdateSceneTest, AResIdFileInTheWritableFolderSkipsTheServer)
{
    const struct {
        const char* file;
        // What is stored afterwards: a two-part "1.2" is filled up to "1.2.0". The second case
        // also shows that a lower version replaces the 2.3.4 stored by the first.
        const char* stored;
    } cases[] = {{"2.3.4", "2.3.4"}, {"1.2", "1.2.0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ServeVersion("1.0.36");
        zvtest::WritePlainFile(writable.file("res_id.md"), c.file);
        // Drops the login scene of the previous case, which would otherwise satisfy AtLogin()
        // straight away.
        director()->purge();
        Start();
        ASSERT_TRUE(AtLogin());
        EXPECT_EQ(zvengine::UserDefaults::Instance()->getStringForKey(VersionKey()), c.stored);
        // The file is used once and then deleted, so it cannot decide the version again at a later
        // start.
        EXPECT_FALSE(fs::exists(writable.file("res_id.md")));
        EXPECT_EQ(packages.requestCount("/res_id.md"), 0u);
        EXPECT_EQ(packages.requestCount("/main.zip"), 0u);
    }
}

TEST_F(UpdateSceneTest, AResIdFileAmongTheAppsOwnFilesIsIgnored)
{
    zvtest::TempDir appFiles;
    zvtest::WritePlainFile(appFiles.file("res_id.md"), "9.9.9");
    // A lookup through the search paths could now find this file, yet only one in the writable
    // folder may set the version.
    zvengine::FileUtils::Instance()->addSearchPath(appFiles.path(), true);
    ServeVersion("1.0.36");
    Start();
    ASSERT_TRUE(AtLogin());
    EXPECT_EQ(packages.requestCount("/res_id.md"), 1u);
    EXPECT_EQ(zvengine::UserDefaults::Instance()->getStringForKey(VersionKey()), "2.0.0");
    // It is not deleted either, unlike a file in the writable folder.
    EXPECT_TRUE(fs::exists(appFiles.file("res_id.md")));
}

TEST_F(UpdateSceneTest, ANewerLibraryIsHandedToThePlatformOnlyWithItsDigest)
{
    const struct {
        const char* name;
        bool rightDigest;
    } cases[] = {{"right digest", true}, {"wrong digest", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bridge.clear();
        director()->purge();
        // Removes what the first case unpacked, so that the check for a missing folder speaks for
        // the second case alone.
        fs::remove_all(writable.file("templibs"));
        // The wrong digest is well formed but taken over other bytes, so only the comparison can
        // reject it.
        ServeVersion("1.0.37", c.rightDigest ? Sha256(library) : Sha256("another package"));
        UpdateLayerScene* scene = Start();
        // Keeps the scene readable after the wait, even if the director lets go of it.
        zvengine::RefPtr<zvengine::Scene> keep(scene);
        // The wait can end in two ways: the platform was called, or, since a rejected library
        // makes no such call, the asset manager is idle again.
        ASSERT_TRUE(Until([&] {
            return !bridge.callsOf("saveApplicationSOVersion").empty() ||
                   (scene->GetUpdateState() == UpdateLayerScene::kLibraryLoading && UpdateLayerScene::s_assetManager &&
                    !UpdateLayerScene::s_assetManager->busy() &&
                    packages.requestCount("/templibs.zip") > 0);
        }));
        run(0.3);
        // Version "1.0.37" is held as the number 10037, and the platform gets the same number as a
        // string.
        EXPECT_EQ(scene->GetNewLibraryVersion(), 10037);
        // A newer library takes the place of the resource update, so main.zip is not requested in
        // either case.
        EXPECT_EQ(packages.requestCount("/main.zip"), 0u);
        if (c.rightDigest) {
            ASSERT_EQ(bridge.callsOf("saveApplicationSOVersion").size(), 1u);
            EXPECT_EQ(bridge.callsOf("saveApplicationSOVersion")[0].args, zvengine::JavaArgs{std::string("10037")});
            EXPECT_EQ(scene->GetUpdateState(), UpdateLayerScene::kLibraryDone);
            EXPECT_EQ(scene->GetInfoText()->getString(), "");
            EXPECT_FALSE(scene->GetBar()->isVisible());
            EXPECT_EQ(scene->GetBar()->getChildrenCount(), 0u);
            EXPECT_TRUE(fs::exists(writable.file("templibs/libgame.so")));
        } else {
            EXPECT_TRUE(bridge.callsOf("saveApplicationSOVersion").empty());
            EXPECT_EQ(scene->GetUpdateState(), UpdateLayerScene::kLibraryLoading);
            // Nothing of a rejected archive reaches the folder.
            EXPECT_FALSE(fs::exists(writable.file("templibs")));
            EXPECT_EQ(scene->getActionByTag(1991), nullptr);
        }
        EXPECT_EQ(dynamic_cast<LoginMainScene*>(running()), nullptr);
        packages.clearSwitches();
    }
}

TEST_F(UpdateSceneTest, FailedChecksAndDownloadsOfferARetry)
{
    // The version file fails: a retry dialog asks again.
    ServeVersion("1.0.36");
    // The forced status wins over the served file until clearSwitches(), which lifts it but keeps
    // the files and the request counts.
    versions.setStatus("/apk_id.md", 404);
    UpdateLayerScene* scene = Start();
    ASSERT_TRUE(Until([&] { return !screens.dialogs.empty(); }));
    EXPECT_EQ(screens.dialogs.back().text, ZVBaseText(UpdateLayerScene::kRetryText));
    EXPECT_EQ(scene->GetInfoText()->getString(), ZVBaseText(1));
    versions.clearSwitches();
    screens.Press(1);
    // The package fails to download (code 1): the same for the download.
    packages.setStatus("/main.zip", 404);
    ASSERT_TRUE(Until([&] { return !screens.dialogs.empty(); }));
    // One failed request and one retry.
    EXPECT_EQ(versions.requestCount("/apk_id.md"), 2u);
    EXPECT_EQ(scene->GetUpdateState(), UpdateLayerScene::kResLoading);
    packages.clearSwitches();
    screens.Press(1);
    ASSERT_TRUE(AtLogin());
    // The second retry repeats the download: one request met the 404 and one got the package.
    EXPECT_EQ(packages.requestCount("/main.zip"), 2u);
}

TEST_F(UpdateSceneTest, AFileThatCannotBeCreatedReportsErrorZeroAndOffersARetry)
{
    // A folder where the download file goes: it cannot be opened for writing.
    zvtest::WritePlainFile(writable.file(".zvdownload-main.zip/blocker"), "x");
    // Stands for installed resources, to show that the failure leaves them alone and that the
    // later success replaces them.
    zvtest::WritePlainFile(writable.file("main/old.txt"), "old");
    ServeVersion("1.0.36");
    UpdateLayerScene* scene = Start();
    ASSERT_TRUE(Until([&] { return !screens.dialogs.empty(); }));
    EXPECT_EQ(screens.dialogs.back().text, ZVBaseText(UpdateLayerScene::kRetryText));
    EXPECT_EQ(scene->GetUpdateState(), UpdateLayerScene::kResLoading);
    // The file is opened before the request goes out, so the server never sees this attempt.
    EXPECT_EQ(packages.requestCount("/main.zip"), 0u);
    EXPECT_EQ(zvtest::ReadWhole(writable.file("main/old.txt")), "old");
    // Clears the obstacle, so the retry can create its download file.
    fs::remove_all(writable.file(".zvdownload-main.zip"));
    screens.Press(1);
    ASSERT_TRUE(AtLogin());
    EXPECT_TRUE(fs::exists(writable.file("main/update_note.txt")));
    EXPECT_FALSE(fs::exists(writable.file("main/old.txt"))) << "the new main replaced the old one whole";
}

TEST_F(UpdateSceneTest, ACutOrDamagedPackageReportsErrorThreeAndKeepsTheInstalledResources)
{
    // Stored entries, so the last one's bytes can be damaged after the
    // earlier ones unpacked.
    zvtest::ZipEntries entries;
    // Seeds run from 1 to 8, so the last entry, part7, has seed 8, which the search below uses to
    // find its data.
    for (int i = 0; i < 8; ++i)
        entries.push_back({"main/part" + std::to_string(i), zvtest::PatternBytes(50000, uint32_t(i + 1))});
    const std::string whole = zvtest::MakeZip(zipDir.file("whole.zip"), entries);
    std::string damaged = whole;
    const size_t last = damaged.find(zvtest::PatternBytes(50000, 8).substr(0, 64));
    ASSERT_NE(last, std::string::npos);
    // XOR with a non-zero value is sure to change the byte. Offset 1000 lies well inside the
    // entry's 50000 bytes, so its data is hit and no zip header.
    damaged[last + 1000] = char(damaged[last + 1000] ^ 0x55);
    // Half an archive lacks the central directory, which a zip keeps at its end. The changed byte
    // leaves the structure whole and breaks only the last entry's checksum.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {{"cut midway", whole.substr(0, whole.size() / 2)}, {"last entry damaged", damaged}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        director()->purge();
        screens.dialogs.clear();
        fs::remove_all(writable.file("main"));
        zvtest::WritePlainFile(writable.file("main/old.txt"), "old");
        packages.setFile("/main.zip", c.bytes);
        // The count runs on through the cases, so each one waits for it to rise above its own
        // starting value.
        const size_t before = packages.requestCount("/main.zip");
        ServeVersion("1.0.36");
        UpdateLayerScene* scene = Start();
        zvengine::RefPtr<zvengine::Scene> keep(scene);
        ASSERT_TRUE(Until([&] {
            return packages.requestCount("/main.zip") > before && UpdateLayerScene::s_assetManager &&
                   !UpdateLayerScene::s_assetManager->busy();
        }));
        // A few more frames let late callbacks show before the checks that nothing happened.
        run(0.3);
        EXPECT_EQ(scene->GetUpdateState(), UpdateLayerScene::kResLoading);
        EXPECT_EQ(scene->getActionByTag(UpdateLayerScene::kTickerTag), nullptr) << "the unpack ticker stopped";
        EXPECT_TRUE(screens.dialogs.empty()) << "an unpack error only logs";
        EXPECT_EQ(dynamic_cast<LoginMainScene*>(running()), nullptr);
        EXPECT_EQ(zvtest::ReadWhole(writable.file("main/old.txt")), "old");
        // In the damaged case part0 itself is intact, so its absence shows that entries do not go
        // straight into main: one bad entry holds back the whole package.
        EXPECT_FALSE(fs::exists(writable.file("main/part0")));
        EXPECT_EQ(zvengine::UserDefaults::Instance()->getStringForKey(VersionKey()), "");
        // rfind with position 0 matches only at the start of the name, so this finds any unpack
        // folder left behind.
        for (const auto& e : fs::directory_iterator(writable.path()))
            EXPECT_NE(e.path().filename().string().rfind(".zvunpack-", 0), 0u) << e.path();
    }
}

TEST_F(UpdateSceneTest, AVersionFileOfFewerThanFourLinesIsIgnored)
{
    // It names a newer version, but the second line is blank and the last has no line end, so
    // nothing in it is acted on.
    versions.setFile("/apk_id.md", "1.0.40\r\n\r\nx\r\ny");
    UpdateLayerScene* scene = Start();
    ASSERT_TRUE(Until([&] { return versions.requestCount("/apk_id.md") > 0; }));
    run(1.0);
    EXPECT_EQ(scene->GetUpdateState(), UpdateLayerScene::kCheckVersion);
    EXPECT_EQ(PlayerDataBase::CreateSingleInstance()->m_version_checked, 0);
    EXPECT_EQ(packages.requests().size(), 0u);
    // An ignored version file is silent, unlike a failed request, which brings up the retry
    // dialog.
    EXPECT_TRUE(screens.dialogs.empty());
}

TEST_F(UpdateSceneTest, TheBarAddsThirtyDownloadCellsAndTheUnpackRunsOverThem)
{
    // Keeps the fixture's package server out of this test, as its real progress would add cells of
    // its own. The handlers are called by hand instead.
    UpdateLayerScene::SetUpdateServer(versions.url("/"), "http://127.0.0.1:9/");
    ServeVersion("1.0.36");
    UpdateLayerScene* scene = Start();
    // Puts the scene into the resource flow directly, without waiting for the version reply.
    scene->doCheckDownLoadRes();
    scene->onStartDownLoad();
    zvengine::Sprite* bar = scene->GetBar();
    EXPECT_TRUE(bar->isVisible());
    // The sizes are in kilobytes, so 512 of 1024 reads as 0.50mb of 1.00mb. Half of the thirty
    // cells makes 15.
    scene->onProgress(50, 512, 1024);
    EXPECT_EQ(scene->GetInfoText()->getString(), ZVBaseText(2) + " 50% (0.50mb/1.00mb)");
    ASSERT_EQ(bar->getChildrenCount(), 15u);
    // Cells stand 24 apart from x = 36, so the fifteenth, with k = 14, is at 36 + 336 = 372.
    for (size_t k = 0; k < 15; ++k)
        EXPECT_EQ(bar->getChildren()[k]->getPosition().x, 36.0f + 24.0f * float(k));
    EXPECT_EQ(bar->getChildren()[14]->getPosition().x, 372.0f);
    EXPECT_EQ(bar->getChildren()[0]->getPosition().y, 36.0f);
    scene->onProgress(60, 614, 1024);
    // 60 % of thirty is 18, so this call adds three cells to the 15 already there.
    EXPECT_EQ(bar->getChildrenCount(), 18u);
    scene->onProgress(100, 1024, 1024);
    EXPECT_EQ(bar->getChildrenCount(), 30u);
    // Right after the download the unpack is at 0 %: no cell yet.
    scene->onUncompressTick();
    EXPECT_EQ(scene->GetInfoText()->getString(), ZVBaseText(3) + " 0%");
    EXPECT_EQ(bar->getChildrenCount(), 30u);
    // Outside both flows the status line empties and no cell is added.
    scene->onStartDownLoad();
    UpdateLayerScene* other = UpdateLayerScene::create();
    // This scene is never given to the director, so the RefPtr is what holds it during the checks.
    zvengine::RefPtr<zvengine::Scene> keep(other);
    // The same 50 % that gave 15 cells above gives none here, because this scene has started
    // neither flow.
    other->onProgress(50, 1, 2);
    EXPECT_EQ(other->GetInfoText()->getString(), "");
    EXPECT_EQ(other->GetBar()->getChildrenCount(), 0u);
}

TEST_F(UpdateSceneTest, WithoutAnUpdateServerTheGameStartsOnItsOwnFiles)
{
    // Undoes the addresses set in SetUp. Both servers keep running, so their empty request lists
    // prove that none was contacted.
    UpdateLayerScene::SetUpdateServer("", "");
    Start();
    ASSERT_TRUE(AtLogin());
    EXPECT_EQ(versions.requests().size(), 0u);
    EXPECT_EQ(packages.requests().size(), 0u);
}

} // namespace
