/*
 * Runs the asset manager end to end against a local HTTP server and a storage folder inside a
 * temporary directory, then checks the order of the delegate's calls, the files on disk, the
 * search paths and the stored version. The fixture lays down two old files first; a test then
 * serves a package, starts an update and pumps the main queue until the recorder has seen success
 * or an error. Results of a transfer arrive through that queue, so a test has to pump it to see
 * them. The last two tests need no server and call the unpacking and the entry-name check
 * directly.
 */
#include "engine/net/AssetManager.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MainQueue.h"
#include "engine/platform/UserDefaults.h"
#include "net_test_util.h"
#include "support/zv_http_peer.h"
#include "support/zv_test_support.h"
#include "zip_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

using zvengine::AssetManager;
using zvengine::AssetManagerDelegate;
using zvengine::FileUtils;
using zvengine::HttpClient;
using zvengine::MainQueue;
using zvengine::UserDefaults;
using zvtest::LocalHttpServer;
using zvtest::PumpUntil;

namespace {

// Keeps the delegate's calls as words ("start", "progress", "uncompress",
// "success", "error:N") and the progress values.
struct Recorder : AssetManagerDelegate {
    std::vector<std::string> events;
    std::vector<int> percents;
    std::vector<double> totals;
    std::vector<double> dones;
    // Set by success and by error alike. RunToEnd waits on it, so a recorder used for a second run
    // must be reset first, or the wait ends at once.
    bool ended = false;

    void onError(int code) override
    {
        events.push_back("error:" + std::to_string(code));
        ended = true;
    }
    void onStartDownLoad() override { events.push_back("start"); }
    void onProgress(int percent, double done, double total) override
    {
        // A run of progress calls is folded into one word, so the event list can be compared
        // exactly however many pieces the download came in: start, progress, progress, uncompress
        // is kept as start, progress, uncompress.
        if (events.empty() || events.back() != "progress")
            events.push_back("progress");
        // The values are not folded: index i in the three lists belongs to the same call.
        percents.push_back(percent);
        dones.push_back(done);
        totals.push_back(total);
    }
    void onStartUncompress() override { events.push_back("uncompress"); }
    void onSuccess() override
    {
        events.push_back("success");
        ended = true;
    }
};

using Events = std::vector<std::string>;

// The client holds the address of the queue, so the queue is declared above it and is destroyed
// after it. The temporary folders come first and so go last, once nothing uses their files.
struct AssetFixture : ::testing::Test {
    zvtest::TempDir root;
    zvtest::TempDir served;
    LocalHttpServer server;
    MainQueue queue;
    HttpClient http{&queue};
    FileUtils files;
    std::unique_ptr<UserDefaults> defaults;
    Recorder rec;
    std::string storage;

    void SetUp() override
    {
        // The closing slash lets the tests append names directly, and the search path checks
        // compare against this exact string.
        storage = root.file("store/");
        defaults = std::make_unique<UserDefaults>(root.file("defaults.zvud"));
        // Storage starts in third place, so a move to the front shows up in the list.
        files.setSearchPaths({"base", "main", storage, "res"});
        server.serveFolder(served.path());
        // One old file lies in a folder that the packages also carry, the other in a folder they
        // do not. Together they tell a replaced folder from one left alone.
        zvtest::WritePlainFile(storage + "main/old.txt", "old");
        zvtest::WritePlainFile(storage + "other/keep.txt", "keep");
    }

    // The manager works through pointers to the fixture's services. Without a version file its
    // address is empty and checkUpdate() refuses, so such tests call doUpdate() directly.
    std::unique_ptr<AssetManager> Make(bool withVersionFile = true)
    {
        AssetManager::Services s{&http, &queue, &files, defaults.get()};
        auto m = std::make_unique<AssetManager>(server.url("/main.zip"),
                                                withVersionFile ? server.url("/res_id.md") : std::string(), storage, s);
        m->setDelegate(&rec);
        m->setConnectionTimeout(3);
        return m;
    }

    void Serve(const std::string& name, const std::string& bytes)
    {
        zvtest::WritePlainFile(served.file(name), bytes);
    }

    // False if the pump gives up before an end was reported, which is why callers assert on it.
    bool RunToEnd() { return PumpUntil(queue, [&] { return rec.ended; }); }

    // Only the package's folders, the untouched folder and nothing temporary.
    std::vector<std::string> StorageEntries() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(storage))
            names.push_back(e.path().filename().string());
        // Directory iteration has no fixed order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }

    // The listing is compared as a whole, so a leftover download or a half-unpacked folder fails
    // the check as well as a lost file.
    void ExpectOldFilesKept()
    {
        EXPECT_EQ(zvtest::ReadWhole(storage + "main/old.txt"), "old");
        EXPECT_EQ(zvtest::ReadWhole(storage + "other/keep.txt"), "keep");
        EXPECT_EQ(StorageEntries(), (std::vector<std::string>{"main", "other"}));
    }
};

} // namespace

TEST_F(AssetFixture, TheSameVersionReportsNoNewVersionAndPutsStorageFirst)
{
    auto m = Make();
    // The key comes from the manager, so the stored version can be set only after the manager is
    // built, and it must be there before the check starts.
    defaults->setStringForKey(m->keyOfVersion(), "2.3.4");
    // The line ending has to be dropped before the comparison, or 2.3.4 would count as a different
    // version.
    Serve("res_id.md", "2.3.4\r\n");
    ASSERT_TRUE(m->checkUpdate());
    EXPECT_FALSE(m->checkUpdate()); // one check at a time
    ASSERT_TRUE(RunToEnd());

    EXPECT_EQ(rec.events, (Events{"error:2"}));
    EXPECT_EQ(files.getSearchPaths(), (std::vector<std::string>{storage, "base", "main", "res"}));
    // The matching version ends the update with code 2 before the package is asked for.
    EXPECT_EQ(server.requestCount("/main.zip"), 0u);
    EXPECT_EQ(m->getVersion(), "2.3.4");
    ExpectOldFilesKept();
}

TEST_F(AssetFixture, ANewerVersionDownloadsUnpacksStoresAndSucceedsInOrder)
{
    auto m = Make();
    defaults->setStringForKey(m->keyOfVersion(), "2.3.4");
    const std::string table = zvtest::PatternBytes(600000, 3);
    const std::string zip = zvtest::MakeZip(root.file("pkg.zip"), {{"main/", ""},
                                                                    {"main/table/tank.txt", table},
                                                                    {"main/ui/ui_1334x750/Login.uib", "<ui/>"},
                                                                    {"res_id.md", "2.3.5"}});
    Serve("main.zip", zip);
    Serve("res_id.md", "2.3.5\n");
    // Sending the package slowly gives several progress reports; the checks below want at least
    // three, with the first below 100.
    server.setPaced("/main.zip", 64 * 1024, 15);

    ASSERT_TRUE(m->checkUpdate());
    ASSERT_TRUE(RunToEnd());

    EXPECT_EQ(rec.events, (Events{"start", "progress", "uncompress", "success"}));
    // An assertion, because front() and back() below need a filled list.
    ASSERT_GE(rec.percents.size(), 3u);
    for (size_t i = 1; i < rec.percents.size(); ++i) {
        EXPECT_GE(rec.percents[i], rec.percents[i - 1]);
        EXPECT_GE(rec.dones[i], rec.dones[i - 1]);
    }
    EXPECT_LT(rec.percents.front(), 100);
    EXPECT_EQ(rec.percents.back(), 100);
    // Sizes reach the delegate in units of 1024 bytes: a package of 204800 bytes would be reported
    // as 200.
    EXPECT_DOUBLE_EQ(rec.totals.back(), double(zip.size()) / 1024.0);
    EXPECT_EQ(m->unpackPercent(), 100);

    // Compared inside EXPECT_TRUE so that a failure does not print 600000 bytes.
    EXPECT_TRUE(zvtest::ReadWhole(storage + "main/table/tank.txt") == table);
    EXPECT_EQ(zvtest::ReadWhole(storage + "main/ui/ui_1334x750/Login.uib"), "<ui/>");
    // The package's folder replaced the old one whole; what it does not hold stays.
    EXPECT_FALSE(fs::exists(storage + "main/old.txt"));
    EXPECT_EQ(zvtest::ReadWhole(storage + "other/keep.txt"), "keep");
    EXPECT_EQ(StorageEntries(), (std::vector<std::string>{"main", "other", "res_id.md"}));

    EXPECT_EQ(m->getVersion(), "2.3.5");
    // A second object reads the same file from disk, which shows that the version was written out
    // and not just held in memory.
    EXPECT_EQ(UserDefaults(root.file("defaults.zvud")).getStringForKey(m->keyOfVersion()), "2.3.5");
    EXPECT_EQ(files.getSearchPaths().front(), storage);
    EXPECT_EQ(files.fullPathForFilename("main/ui/ui_1334x750/Login.uib"), storage + "main/ui/ui_1334x750/Login.uib");
    EXPECT_FALSE(m->busy());
}

TEST_F(AssetFixture, DamagedOrEscapingPackagesAreRefusedAndLeaveTheOldFiles)
{
    const std::string outside = root.file("evil.txt");
    const std::string good = zvtest::MakeZip(root.file("good.zip"),
                                             {{"main/a.txt", "AAAA-first-entry"}, {"main/b.txt", "BBBB-second-entry"}});
    // The first entry stays intact, so this case also shows that a good entry is held back when a
    // later one fails. The search needs the text to stand uncompressed in the archive.
    std::string crc = good;
    crc[crc.find("BBBB-second-entry")] = 'X'; // the second entry's data no longer matches its checksum

    // The cases fail in different ways: a cut archive loses the directory at its end, and
    // main/../../evil.txt steps into main, back to the root and then one level above it. Two cases
    // put a good entry before the bad one.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"cut in half", good.substr(0, good.size() / 2)},
        {"not a zip", "this is plain text"},
        {"damaged second entry", crc},
        {"parent folder", zvtest::MakeZip(root.file("p1.zip"), {{"main/a.txt", "a"}, {"../evil.txt", "x"}})},
        {"parent inside a path", zvtest::MakeZip(root.file("p2.zip"), {{"main/../../evil.txt", "x"}})},
        {"backslash parent", zvtest::MakeZip(root.file("p3.zip"), {{"..\\evil.txt", "x"}})},
        {"absolute path", zvtest::MakeZip(root.file("p4.zip"), {{"main/a.txt", "a"}, {outside, "x"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one storage folder and one recorder, so events and search paths are put
        // back before each run.
        rec = Recorder{};
        files.setSearchPaths({"base", storage});
        auto m = Make(false);
        Serve("main.zip", c.bytes);
        m->doUpdate();
        ASSERT_TRUE(RunToEnd());
        // The download itself succeeds in these cases; the refusal comes while unpacking, hence
        // code 3 after "uncompress".
        EXPECT_EQ(rec.events, (Events{"start", "progress", "uncompress", "error:3"}));
        EXPECT_FALSE(fs::exists(outside));
        EXPECT_FALSE(fs::exists(root.file("store/../evil.txt")));
        EXPECT_FALSE(fs::exists(storage + "main/a.txt")); // nothing of a refused package lands
        ExpectOldFilesKept();
        // Storage stays in second place: a failed update does not move it to the front.
        EXPECT_EQ(files.getSearchPaths(), (std::vector<std::string>{"base", storage}));
        EXPECT_EQ(m->getVersion(), "");
    }
}

TEST_F(AssetFixture, NetworkFailuresReportErrorOneAndChangeNothing)
{
    // Starting and stopping a server yields an address where nobody listens any more.
    LocalHttpServer closed;
    const std::string closedUrl = closed.url("/res_id.md");
    closed.stop();

    Serve("res_id.md", "9.9.9");
    // The package must be longer than the 5000 bytes at which the last case cuts it.
    Serve("main.zip", zvtest::MakeZip(root.file("pkg.zip"), {{"main/a.txt", std::string(20000, 'a')}}));

    // The events show how far a run got: the first two cases fail on the version file and so lack
    // "start", the third fails before any package data arrives, the fourth after some has.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool serverUp;
        Events events;
    } cases[] = {
        {"unreachable server", [] {}, false, {"error:1"}},
        {"version file 404", [&] { server.setStatus("/res_id.md", 404); }, true, {"error:1"}},
        {"package missing", [&] { server.setMissing("/main.zip"); }, true, {"start", "error:1"}},
        {"package cut short", [&] { server.setTruncated("/main.zip", 5000); }, true, {"start", "progress", "error:1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec = Recorder{};
        // Cleared before arrange() so that a switch set for one case does not reach the next.
        server.clearSwitches();
        c.arrange();
        AssetManager::Services s{&http, &queue, &files, defaults.get()};
        // Built by hand because Make() cannot point the version file at the closed server.
        AssetManager m(server.url("/main.zip"), c.serverUp ? server.url("/res_id.md") : closedUrl, storage, s);
        m.setDelegate(&rec);
        m.setConnectionTimeout(3);
        ASSERT_TRUE(m.checkUpdate());
        ASSERT_TRUE(RunToEnd());
        EXPECT_EQ(rec.events, c.events);
        EXPECT_EQ(m.getVersion(), "");
        EXPECT_FALSE(m.busy());
        ExpectOldFilesKept();
    }
}

TEST_F(AssetFixture, AStorageFolderThatCannotBeMadeReportsErrorZero)
{
    // A plain file stands where the parent folder would be, so no folder can be created below it.
    zvtest::WritePlainFile(root.file("blocker"), "a file where a folder should be");
    AssetManager::Services s{&http, &queue, &files, defaults.get()};
    AssetManager m(server.url("/main.zip"), "", root.file("blocker/store"), s);
    m.setDelegate(&rec);
    EXPECT_FALSE(m.checkUpdate()); // no version file to check
    m.doUpdate();
    // The queue is not pumped here: doUpdate() reports this error before it returns, and no
    // request goes out.
    EXPECT_EQ(rec.events, (Events{"error:0"}));
    EXPECT_EQ(server.requestCount("/main.zip"), 0u);
}

TEST_F(AssetFixture, AManagerDestroyedMidDownloadReportsNothingMore)
{
    Serve("main.zip", zvtest::MakeZip(root.file("pkg.zip"), {{"main/a.txt", "a"}}));
    // The delay keeps the answer away until the manager in the block below is gone.
    server.setDelay("/main.zip", 300);
    {
        auto m = Make(false);
        m->doUpdate();
        m->doUpdate(); // ignored while busy
    }
    // Waiting for an end event would not work, since none is expected. The test waits until no
    // transfer runs and no task is queued, so a late call would have been recorded by then.
    ASSERT_TRUE(PumpUntil(queue, [&] { return http.inFlight() == 0 && queue.pending() == 0; }));
    EXPECT_EQ(rec.events, (Events{"start"}));
    EXPECT_EQ(server.requestCount("/main.zip"), 1u);
    ExpectOldFilesKept(); // the orphaned download is cleaned up too
}

TEST(PackageUnpack, ThePercentRisesToOneHundredWhileAnotherThreadReadsIt)
{
    zvtest::TempDir dir;
    zvtest::ZipEntries entries;
    // Forty files of 100000 bytes make 4000000 bytes of work, which gives the reader a chance to
    // see values in between.
    for (int i = 0; i < 40; ++i)
        entries.push_back({"main/f" + std::to_string(i), zvtest::PatternBytes(100000, uint32_t(i + 1))});
    zvtest::MakeZip(dir.file("p.zip"), entries);
    // The reader may still see this -1 before unpacking sets a value, so the checks below test the
    // order and the upper bound but no lower one.
    std::atomic<int> percent{-1};
    std::atomic<bool> finished{false};
    // The result and the error text are plain variables written by the worker; they are read after
    // join() has made that sound.
    bool ok = false;
    std::string error;
    std::thread worker([&] {
        ok = zvengine::UnpackPackage(dir.file("p.zip"), dir.file("out"), &percent, &error);
        finished = true;
    });
    std::vector<int> seen;
    while (!finished.load()) {
        int p = percent.load();
        // Keeps changes alone; the loop spins far more often than the percent moves.
        if (seen.empty() || p != seen.back())
            seen.push_back(p);
        std::this_thread::yield();
    }
    worker.join();
    ASSERT_TRUE(ok) << error;
    for (size_t i = 1; i < seen.size(); ++i) {
        EXPECT_GE(seen[i], seen[i - 1]);
        EXPECT_LE(seen[i], 100);
    }
    EXPECT_EQ(percent.load(), 100);
    // File 39 was filled from seed 39 + 1 = 40.
    EXPECT_TRUE(zvtest::ReadWhole(dir.file("out/main/f39")) == zvtest::PatternBytes(100000, 40));
}

TEST(PackageEntryNames, OnlyNamesThatStayInsideAreSafe)
{
    // Dots count when they are a whole path part: a..b/c passes, while main/.. is refused although
    // it leads no further than the root. Backslashes separate parts too, and a leading slash, a
    // drive letter or an empty name is refused.
    struct Case {
        const char* name;
        bool safe;
    } cases[] = {
        {"main/table/tank.txt", true}, {"main/", true},         {"./main/a", true},      {"a..b/c", true},
        {"main/..hidden", true},       {"..", false},           {"../a", false},         {"main/../../a", false},
        {"main/..", false},            {"..\\a", false},        {"main\\..\\..\\a", false}, {"/etc/passwd", false},
        {"\\server\\share", false},    {"C:/windows/a", false}, {"c:a", false},          {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zvengine::IsSafeEntryName(c.name), c.safe) << c.name;
}
