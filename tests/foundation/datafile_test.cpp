/*
 * Checks the encrypted table container in both directions: text sealed behind a marker must come
 * back byte for byte through Load or Decode, and other input must fail and leave empty content.
 * The failing inputs are built with EncryptRecord, which adds no marker, or with a local helper
 * that takes a chosen key, so that a case can break the marker, the key or the ciphertext
 * separately. The last test covers the record pair, which works without a marker and hands its
 * result over in an output vector.
 */
#include "foundation/ZVDataFile.h"
#include "foundation/zv_xxtea.h"
#include "support/zv_test_support.h"
#include "zv_build_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

const std::string kTableText = "id\tname\tvalue\r\n1\tfirst\t10\r\n2\tsecond\t20\r\n@\r\n";

// Takes the marker by length and not as a C string, so a NUL byte inside it would not cut it
// short.
std::string marker() { return std::string(ZV_FILE_MARKER, ZVDataFile::kMarkerLen); }

// Seals with a key chosen by the caller. The raw cipher needs its output buffer sized beforehand
// by zv_xxtea_cipher_len; file_encrypt below goes through EncryptRecord, which takes no key.
std::vector<uint8_t> encrypt_with(const std::string& plain, const char* key, size_t keyLen)
{
    std::vector<uint8_t> out(zv_xxtea_cipher_len(plain.size()));
    zv_xxtea_encrypt(reinterpret_cast<const uint8_t*>(plain.data()), plain.size(),
                     reinterpret_cast<const uint8_t*>(key), keyLen, out.data(), out.size());
    return out;
}

std::vector<uint8_t> file_encrypt(const std::string& plain)
{
    return ZVDataFile::EncryptRecord(plain.data(), plain.size());
}

std::string as_text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

} // namespace

TEST(DataFile, InputsThatAreNotDataFilesOfThisBuildFailToLoad)
{
    std::string wrongMarker = marker();
    // Index 9 is the last marker byte, so the first nine still match and a comparison that stops
    // early would let this case load.
    wrongMarker[9] ^= 1;
    struct Case {
        const char* what;
        std::function<std::vector<uint8_t>()> bytes;
    } cases[] = {
        {"empty file", [] { return std::vector<uint8_t>(); }},
        {"the marker alone", [] { return ZVDataFile::Encode("", 0); }},
        {"plaintext shorter than the marker", [] { return file_encrypt(marker().substr(0, 7)); }},
        {"marker missing its last byte", [] { return file_encrypt(marker().substr(0, 9)); }},
        {"another marker", [&] { return file_encrypt(wrongMarker + kTableText); }},
        {"content without marker", [] { return file_encrypt(kTableText); }},
        {"another key", [] { return encrypt_with(marker() + kTableText, "otherkey", 8); }},
        {"the packet key", [] { return encrypt_with(marker() + kTableText, ZV_PACKET_KEY, ZV_PACKET_KEY_LEN); }},
        {"plain table file", [] { return std::vector<uint8_t>(kTableText.begin(), kTableText.end()); }},
        {"truncated download",
         [] {
             std::vector<uint8_t> b = ZVDataFile::Encode(kTableText.data(), kTableText.size());
             // Cutting four bytes removes one 32-bit word, the unit XXTEA works on, so a check for
             // whole words alone cannot catch the loss.
             b.resize(b.size() - 4);
             return b;
         }},
        {"damaged byte",
         [] {
             std::vector<uint8_t> b = ZVDataFile::Encode(kTableText.data(), kTableText.size());
             b[b.size() / 2] ^= 0x10;
             return b;
         }},
    };

    zvtest::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = c.bytes();
        ZVDataFile file;
        EXPECT_FALSE(file.Decode(bytes.data(), bytes.size()));
        EXPECT_EQ(file.content_size(), 0u);
        EXPECT_STREQ(file.content(), "");

        std::string path = dir.file("table/case.txt");
        // The same path is overwritten for each case, and Load must come to the same verdict from
        // disk as Decode did from memory.
        zvtest::WritePlainFile(path, as_text(bytes));
        testing::internal::CaptureStdout();
        EXPECT_FALSE(file.Load(path.c_str()));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "the container prints nothing";
    }

    ZVDataFile file;
    EXPECT_FALSE(file.Load(dir.file("table/missing.txt").c_str()));
    EXPECT_FALSE(file.Load(nullptr));
    EXPECT_FALSE(file.Decode(nullptr, 0));
}

TEST(DataFile, MarkerAndTableTextLoads)
{
    zvtest::TempDir dir;
    std::string path = dir.file("table/chat.txt");
    zvtest::WritePackedFile(path, kTableText);

    ZVDataFile file;
    ASSERT_TRUE(file.Load(path.c_str()));
    EXPECT_EQ(std::string(file.content(), file.content_size()), kTableText);

    // A single content byte is enough; bytes after the marker are not text-checked.
    std::string binary("\0\x01\xff", 3);
    // The content starts with a NUL, so the comparison has to go by content_size(); read as a C
    // string it would look empty.
    std::vector<uint8_t> bytes = ZVDataFile::Encode(binary.data(), binary.size());
    ASSERT_TRUE(file.Decode(bytes.data(), bytes.size()));
    EXPECT_EQ(std::string(file.content(), file.content_size()), binary);

    // A failed load drops what an earlier one held.
    EXPECT_FALSE(file.Decode(bytes.data(), 0));
    EXPECT_EQ(file.content_size(), 0u);

    ASSERT_TRUE(file.Decode(bytes.data(), bytes.size()));
    file.release();
    EXPECT_EQ(file.content_size(), 0u);
    EXPECT_STREQ(file.content(), "");
}

TEST(DataFile, RecordVariantHasNoMarker)
{
    std::vector<uint8_t> record(432);
    // The record starts with the marker itself, so the round trip also shows that DecryptRecord
    // hands it back as data instead of stripping it.
    std::memcpy(record.data(), ZV_FILE_MARKER, ZV_FILE_MARKER_LEN);
    for (size_t i = 32; i < record.size(); ++i)
        record[i] = uint8_t(i);

    std::vector<uint8_t> sealed = ZVDataFile::EncryptRecord(record.data(), record.size());
    EXPECT_EQ(sealed.size(), zv_xxtea_cipher_len(record.size()));
    std::vector<uint8_t> back;
    ASSERT_TRUE(ZVDataFile::DecryptRecord(sealed.data(), sealed.size(), back));
    EXPECT_EQ(back, record);

    std::vector<uint8_t> foreign = encrypt_with(as_text(record), "otherkey", 8);
    // Three bytes of 7 play the older output; the size must still be 3 after decryption with the
    // wrong key has failed.
    back.assign(3, 7);
    EXPECT_FALSE(ZVDataFile::DecryptRecord(foreign.data(), foreign.size(), back));
    EXPECT_EQ(back.size(), 3u) << "a failed decryption leaves the output alone";
    EXPECT_FALSE(ZVDataFile::DecryptRecord(nullptr, 0, back));
}
