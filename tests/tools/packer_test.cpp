/*
 * Checks that packing can be undone in memory, for single files and for whole folder trees. The
 * file tests write plain input into temporary folders, pack it and look at what arrives on disk.
 * Packed files are read back through ZVDataFile and not just with the packer's own unpacking, so a
 * mistake shared by both directions would still show. PackTree is judged by the file count it
 * returns and then by the output folder itself.
 */
#include "tools/packer/zv_packer.h"

#include "foundation/ZVDataFile.h"
#include "foundation/zv_file.h"
#include "support/zv_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A failed read marks the test as failed but does not stop it; the caller still gets a string.
std::string read_plain(const std::string& path)
{
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(ZVReadPlainFile(path.c_str(), bytes)) << path;
    return std::string(bytes.begin(), bytes.end());
}

// The content is copied out before file is destroyed, and by its size, so zero bytes survive.
std::string unpack_file(const std::string& path)
{
    ZVDataFile file;
    EXPECT_TRUE(file.Load(path.c_str())) << path;
    return std::string(file.content(), file.content_size());
}

// Every regular file below root, by path relative to root.
std::map<std::string, std::string> files_below(const std::string& root)
{
    // generic_string writes the keys with forward slashes on every platform, so they match the
    // literal paths in the tests.
    std::map<std::string, std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            out[entry.path().lexically_relative(root).generic_string()] = read_plain(entry.path().string());
    return out;
}

} // namespace

TEST(Packer, PackAndUnpackRoundTrip)
{
    // The binary sample starts with a zero byte, which would end a C string at once, so its length
    // is given: 4 raw bytes plus 7 of text make 11.
    const std::string contents[] = {
        "",
        "x",
        "id\tname\r\n1\ttank\r\n@\r\n",
        std::string("\0\x01\x02\xff binary", 11),
        std::string(5000, 'q'),
    };
    for (const std::string& content : contents) {
        SCOPED_TRACE(content.size());
        std::vector<uint8_t> packed = zvpack::Pack(content);
        // Filled beforehand, so an Unpack that returns true without writing anything is caught by
        // the comparison.
        std::string back = "stale";
        if (content.empty()) {
            // The marker alone is not a loadable data file.
            EXPECT_FALSE(zvpack::Unpack(packed, back));
            continue;
        }
        ASSERT_TRUE(zvpack::Unpack(packed, back));
        EXPECT_EQ(back, content);
    }

    // Bytes that never went through Pack, and no bytes at all, must be refused rather than handed
    // back as content.
    std::string back;
    std::string plain = "id\tname\r\n";
    EXPECT_FALSE(zvpack::Unpack(std::vector<uint8_t>(plain.begin(), plain.end()), back));
    EXPECT_FALSE(zvpack::Unpack({}, back));
}

TEST(Packer, FilesRoundTripAndFailuresSayWhy)
{
    zvtest::TempDir dir;
    const std::string text = "id\tvalue\r\n7\t70\r\n@\r\n";
    zvtest::WritePlainFile(dir.file("in.txt"), text);

    std::string error;
    // Nothing here makes the folders deep and er, so PackFile has to create them.
    ASSERT_TRUE(zvpack::PackFile(dir.file("in.txt"), dir.file("deep/er/packed.txt"), &error)) << error;
    EXPECT_EQ(unpack_file(dir.file("deep/er/packed.txt")), text);
    // Rules out a packer that merely copies its input.
    EXPECT_NE(read_plain(dir.file("deep/er/packed.txt")), text);

    ASSERT_TRUE(zvpack::UnpackFile(dir.file("deep/er/packed.txt"), dir.file("out.txt"), &error)) << error;
    EXPECT_EQ(read_plain(dir.file("out.txt")), text);

    // A failed call must leave no output behind, not even an empty file.
    EXPECT_FALSE(zvpack::PackFile(dir.file("missing.txt"), dir.file("x.txt"), &error));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(dir.file("x.txt")));

    // The input is readable but plain, so the message has to differ from the one for a missing
    // file.
    EXPECT_FALSE(zvpack::UnpackFile(dir.file("in.txt"), dir.file("y.txt"), &error));
    EXPECT_NE(error.find("not a data file"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(dir.file("y.txt")));

    ASSERT_TRUE(zvpack::WritePacked(dir.file("w/chat.txt"), text, &error)) << error;
    EXPECT_EQ(unpack_file(dir.file("w/chat.txt")), text);
}

TEST(Packer, PackTreeMirrorsTheGameDataOfAFolder)
{
    zvtest::TempDir src;
    zvtest::TempDir out;
    const std::map<std::string, std::string> data = {
        {"base/basechat.txt", "id\ttext\r\n1\thello\r\n@\r\n"},
        {"table/terrain.txt", "id\tblock\r\n0\t0\r\n@\r\n"},
        {"map/map1.tmx", "<?xml version=\"1.0\"?><map name=\"map1\"/>"},
    };
    for (const auto& [rel, content] : data)
        zvtest::WritePlainFile(src.file(rel), content);
    zvtest::WritePlainFile(src.file("CMakeLists.txt"), "# build file\n");
    zvtest::WritePlainFile(src.file("table/README.md"), "notes\n");
    zvtest::WritePlainFile(src.file("map/.hidden"), "x\n");
    // It has the same extension as the packed tables, so the extension alone cannot decide what is
    // left out.
    zvtest::WritePlainFile(src.file("art/art.txt"), "name\tvalues\n");

    std::string error;
    // The slash at the end of the output path must not disturb the relative paths. The count is 3
    // because the four files written last are passed over.
    ASSERT_EQ(zvpack::PackTree(src.path(), out.path() + "/", &error), 3) << error;
    std::map<std::string, std::string> packed = files_below(out.path());
    // Equal sizes here, plus finding each expected path below, prove that nothing extra was
    // written.
    ASSERT_EQ(packed.size(), data.size());
    for (const auto& [rel, content] : data) {
        SCOPED_TRACE(rel);
        ASSERT_EQ(packed.count(rel), 1u);
        EXPECT_EQ(unpack_file(out.file(rel)), content);
    }

    // A missing source gives -1, which sets it apart from a folder with nothing to pack.
    EXPECT_EQ(zvpack::PackTree(src.file("nothing"), out.path(), &error), -1);
    EXPECT_NE(error.find("not a folder"), std::string::npos) << error;
}

// The second run is the telling one: the source then also holds packed/table with two files, and a
// walk that entered it would count 4 and create packed/packed.
TEST(Packer, PackTreeIntoAFolderInsideItsSourcePacksOnlyTheSource)
{
    zvtest::TempDir src;
    zvtest::WritePlainFile(src.file("table/a.txt"), "a\r\n@\r\n");
    zvtest::WritePlainFile(src.file("table/b.txt"), "b\r\n@\r\n");

    std::string error;
    ASSERT_EQ(zvpack::PackTree(src.path(), src.file("packed"), &error), 2) << error;
    ASSERT_EQ(zvpack::PackTree(src.path(), src.file("packed"), &error), 2) << "earlier output is not packed again";
    EXPECT_FALSE(fs::exists(src.file("packed/packed")));
    EXPECT_EQ(unpack_file(src.file("packed/table/a.txt")), "a\r\n@\r\n");
}

TEST(Packer, PackTreeKeepsLinkedFilesBelowTheOutputFolder)
{
    zvtest::TempDir elsewhere;
    zvtest::TempDir src;
    zvtest::TempDir out;
    zvtest::WritePlainFile(elsewhere.file("shared.txt"), "s\r\n@\r\n");
    zvtest::WritePlainFile(src.file("table/own.txt"), "o\r\n@\r\n");
    std::error_code ec;
    fs::create_symlink(elsewhere.file("shared.txt"), src.file("table/linked.txt"), ec);
    if (ec)
        GTEST_SKIP() << "no symbolic links here: " << ec.message();
    // Its target is never created, so the link must neither fail the run nor be counted: own.txt
    // and linked.txt make 2.
    fs::create_symlink(elsewhere.file("gone.txt"), src.file("table/dangling.txt"), ec);

    std::string error;
    ASSERT_EQ(zvpack::PackTree(src.path(), out.path(), &error), 2) << error;
    EXPECT_EQ(unpack_file(out.file("table/linked.txt")), "s\r\n@\r\n");
    // Writing through the link would put a second file in this folder.
    EXPECT_EQ(files_below(elsewhere.path()).size(), 1u) << "nothing written next to the link target";
}
