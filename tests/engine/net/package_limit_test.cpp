// Packages that would fill the disk: bombs that inflate past any sane size,
// bombs that lie about their size, and an unpack killed half way.
#include "engine/net/AssetManager.h"
#include "net_test_util.h"
#include "support/zv_test_support.h"
#include "zip_fixture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Appends the low 16 bits of v, low byte first as zip fields are stored: 0x1234 goes out as 34 12.
// Higher bits are dropped without a word.
void Put16(std::string& out, uint32_t v)
{
    out.push_back(char(v & 0xff));
    out.push_back(char((v >> 8) & 0xff));
}

// Low half first, so the whole value is little-endian: 0x04034b50 goes out as 50 4b 03 04, the
// "PK" mark of a local header.
void Put32(std::string& out, uint32_t v)
{
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}

// A one-entry zip of `size` zero bytes, deflated (about a thousandth of the
// size on disk), declaring `declared` as its unpacked size in both headers.
// Written by hand since libzip would have to be fed the whole size.
void WriteZeroBomb(const std::string& path, const std::string& name, uint64_t size, uint32_t declared)
{
    z_stream zs {};
    // Negative window bits give a raw deflate stream with no zlib header or trailer, which is the
    // form a zip entry holds. A failed ASSERT here leaves just this helper; the calling test runs
    // on.
    ASSERT_EQ(deflateInit2(&zs, 1, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY), Z_OK);
    std::vector<unsigned char> zeros(size_t(1) << 20, 0);
    std::vector<unsigned char> out(size_t(1) << 16);
    std::string data;
    uLong crc = crc32(0, nullptr, 0);
    uint64_t left = size;
    int flush = Z_NO_FLUSH;
    // Feeds the same block of zeros over and over, so memory stays small whatever the size: 64 MiB
    // takes 64 rounds of 1 MiB. The body runs at least once, so a size of 0 still gets its
    // Z_FINISH.
    do {
        size_t chunk = size_t(std::min<uint64_t>(left, zeros.size()));
        // Taken off before flush is chosen, so the last chunk itself carries Z_FINISH and ends the
        // stream.
        left -= chunk;
        crc = crc32(crc, zeros.data(), uInt(chunk));
        zs.next_in = zeros.data();
        zs.avail_in = uInt(chunk);
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        // A completely filled output buffer may mean deflate has more to give, so it is called
        // again until it leaves room to spare. Stopping earlier would lose compressed bytes.
        do {
            zs.next_out = out.data();
            zs.avail_out = uInt(out.size());
            deflate(&zs, flush);
            data.append(reinterpret_cast<char*>(out.data()), out.size() - zs.avail_out);
        } while (zs.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&zs);

    // Builds either header from the same fields; the central one adds "made by" in front and five
    // more fields behind. It must run after the deflate loop, since it reads the final crc and
    // data size. Those two are true, so the unpacked size is the one field that can lie.
    auto header = [&](bool central) {
        std::string h;
        Put32(h, central ? 0x02014b50 : 0x04034b50);
        if (central)
            Put16(h, 20); // made by
        Put16(h, 20);     // needed
        Put16(h, 0);      // flags
        Put16(h, 8);      // deflate
        Put16(h, 0);      // time
        Put16(h, 0x21);   // date
        Put32(h, uint32_t(crc));
        Put32(h, uint32_t(data.size()));
        Put32(h, declared);
        Put16(h, uint32_t(name.size()));
        Put16(h, 0); // extra
        if (central) {
            Put16(h, 0); // comment
            Put16(h, 0); // disk
            Put16(h, 0); // internal attributes
            Put32(h, 0); // external attributes
            // Offset 0, because the local header is the first thing in the file.
            Put32(h, 0); // local header offset
        }
        return h + name;
    };
    std::string local = header(false);
    std::string central = header(true);
    std::string end;
    // End record: two disk numbers, the entry count twice, then the size and offset of the central
    // directory and an empty comment. The directory starts right after the local header and the
    // data, hence the sum below.
    Put32(end, 0x06054b50);
    Put16(end, 0);
    Put16(end, 0);
    Put16(end, 1);
    Put16(end, 1);
    Put32(end, uint32_t(central.size()));
    Put32(end, uint32_t(local.size() + data.size()));
    Put16(end, 0);
    std::ofstream f(path, std::ios::binary);
    f << local << data << central << end;
}

// Every byte below dir, files only.
uint64_t BytesBelow(const std::string& dir)
{
    uint64_t n = 0;
    std::error_code ec;
    // The error_code overloads keep a missing folder from throwing; the loop is then skipped and
    // the sum is 0.
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec))
            n += it->file_size(ec);
    return n;
}

// Names, not full paths, of what an unpack leaves directly in dir, so callers put the folder in
// front again. rfind(prefix, 0) == 0 tests whether the name starts with the prefix. A missing
// folder gives an empty list.
std::vector<std::string> StagingLeftovers(const std::string& dir)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.rfind(".zvunpack-", 0) == 0 || name.rfind(".zvreplaced-", 0) == 0)
            names.push_back(name);
    }
    return names;
}

// Each test starts with a store holding one installed file of 3 bytes. storage ends in '/', so the
// tests join paths by plain concatenation.
struct PackageLimit : ::testing::Test {
    zvtest::TempDir dir;
    std::string storage;
    std::string error;

    void SetUp() override
    {
        storage = dir.file("store/");
        zvtest::WritePlainFile(storage + "main/old.txt", "old");
    }
    // The byte sum catches stray content anywhere in the store, under whatever name. It can't see
    // empty folders, so staging folders are looked for by name as well.
    void ExpectInstalledUnchanged()
    {
        EXPECT_EQ(zvtest::ReadWhole(storage + "main/old.txt"), "old");
        EXPECT_EQ(BytesBelow(storage), 3u) << "only the installed file";
        EXPECT_TRUE(StagingLeftovers(storage).empty());
    }
};

// Checks bounds instead of an exact number, since free space depends on the machine. The first
// check needs a disk with more room than the margin.
TEST_F(PackageLimit, TheDefaultLimitIsTheFreeSpaceLessAMarginAndAtMostOneGiB)
{
    const uint64_t limit = zvengine::DefaultUnpackLimit(storage);
    const fs::space_info info = fs::space(storage);
    EXPECT_GT(limit, 0u);
    EXPECT_LE(limit, zvengine::kUnpackMaxBytes);
    EXPECT_LE(limit, uint64_t(info.available));
    EXPECT_EQ(zvengine::DefaultUnpackLimit(storage + "not/yet/made"), limit) << "measured on the nearest parent";
}

TEST_F(PackageLimit, AOneGiBBombIsRefusedBeforeAnythingIsWritten)
{
    // Just past the default's 1 GiB ceiling, and past a small set limit.
    const uint64_t size = zvengine::kUnpackMaxBytes + (1u << 20);
    // The declared size is honest here: 1 GiB + 1 MiB = 1,074,790,400 bytes, which still fits the
    // 32-bit header field.
    WriteZeroBomb(dir.file("bomb.zip"), "main/bomb.bin", size, uint32_t(size));
    ASSERT_LT(fs::file_size(dir.file("bomb.zip")), uint64_t(8) << 20);
    for (uint64_t limit : {uint64_t(0), uint64_t(4) << 20}) {
        std::atomic<int> percent{0};
        EXPECT_FALSE(zvengine::UnpackPackage(dir.file("bomb.zip"), storage, &percent, &error, limit)) << limit;
        EXPECT_NE(error.find("larger than the unpack limit"), std::string::npos) << error;
        ExpectInstalledUnchanged();
    }
}

// A total taken from the declared sizes lets this one through, as 1024 bytes is far below the
// limit. The lie shows only while the 64 MiB inflate, so this covers the count kept during
// unpacking.
TEST_F(PackageLimit, ABombDeclaringOneKiBStopsAtItsDeclaredSize)
{
    WriteZeroBomb(dir.file("liar.zip"), "main/liar.bin", uint64_t(64) << 20, 1024);
    std::atomic<int> percent{0};
    EXPECT_FALSE(zvengine::UnpackPackage(dir.file("liar.zip"), storage, &percent, &error));
    EXPECT_NE(error.find("larger than the 1024 bytes it declares"), std::string::npos) << error;
    ExpectInstalledUnchanged();
    EXPECT_FALSE(fs::exists(storage + "main/liar.bin"));
}

// Each entry of 600 bytes fits a limit of 1000, but together they make 1200. The second call sets
// exactly 1200 and passes, so the limit itself is still allowed. The refusal has to come first,
// because the successful unpack replaces main and removes old.txt.
TEST_F(PackageLimit, TheLimitCountsEveryEntryTogether)
{
    zvtest::ZipEntries entries{{"main/a", std::string(600, 'a')}, {"main/b", std::string(600, 'b')}};
    zvtest::MakeZip(dir.file("two.zip"), entries);
    EXPECT_FALSE(zvengine::UnpackPackage(dir.file("two.zip"), storage, nullptr, &error, 1000));
    ExpectInstalledUnchanged();
    EXPECT_TRUE(zvengine::UnpackPackage(dir.file("two.zip"), storage, nullptr, &error, 1200)) << error;
    EXPECT_EQ(zvtest::ReadWhole(storage + "main/b"), std::string(600, 'b'));
    EXPECT_FALSE(fs::exists(storage + "main/old.txt")) << "the package's main replaced the old one";
}

TEST_F(PackageLimit, AnUnpackKilledMidwayKeepsTheInstalledFilesAndTheNextOneClearsItsLeftovers)
{
    // Large enough that the kill lands while entries are still written.
    zvtest::ZipEntries entries;
    // A different seed per file gives 80 files of 1 MiB with differing content. MakeZip stores
    // them uncompressed, so the package is about 80 MiB too.
    for (int i = 0; i < 80; ++i)
        entries.push_back({"main/f" + std::to_string(i), zvtest::PatternBytes(1 << 20, uint32_t(i + 1))});
    zvtest::MakeZip(dir.file("big.zip"), entries);
    entries.clear();

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child kills itself a tenth of the way in, as a phone's system
        // would end the game mid-unpack: no clean-up code runs.
        std::atomic<int> percent{0};
        // Ends the wait below if the unpack returns before reaching 10 percent; without it a
        // failed unpack would leave the child spinning forever.
        std::atomic<bool> ended{false};
        // UnpackPackage blocks until it is done, so it runs on its own thread while this one
        // watches percent.
        std::thread unpack([&] {
            zvengine::UnpackPackage(dir.file("big.zip"), storage, &percent, nullptr);
            ended = true;
        });
        while (percent.load() < 10 && !ended.load())
            std::this_thread::yield();
        if (!ended.load())
            kill(getpid(), SIGKILL);
        // Reached when the unpack ended before the kill; the normal exit then fails the parent's
        // WIFSIGNALED check. _exit also keeps the child from running the test program's exit
        // handlers and from destroying the unjoined thread.
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "killed before it finished";
    uint64_t staged = 0;
    for (const std::string& name : StagingLeftovers(storage))
        staged += BytesBelow(storage + name);
    // A tenth of 80 MiB is 8 MiB; asking for half of that leaves some slack.
    EXPECT_GT(staged, uint64_t(4) << 20) << "the kill came mid-unpack";
    EXPECT_EQ(zvtest::ReadWhole(storage + "main/old.txt"), "old");
    EXPECT_FALSE(fs::exists(storage + "main/f0"));
    ASSERT_FALSE(StagingLeftovers(storage).empty()) << "the kill leaves a staging folder behind";

    // The next unpack, even one that is refused, starts by clearing it.
    zvtest::MakeZip(dir.file("small.zip"), {{"main/new.txt", "new"}});
    // The 3 bytes of "new" exceed the limit of 2, so this is refused, yet the check after it finds
    // no staging folder: clearing does not depend on the unpack succeeding.
    EXPECT_FALSE(zvengine::UnpackPackage(dir.file("small.zip"), storage, nullptr, &error, 2));
    ExpectInstalledUnchanged();
    EXPECT_TRUE(zvengine::UnpackPackage(dir.file("small.zip"), storage, nullptr, &error)) << error;
    EXPECT_EQ(zvtest::ReadWhole(storage + "main/new.txt"), "new");
    EXPECT_TRUE(StagingLeftovers(storage).empty());
}

} // namespace
