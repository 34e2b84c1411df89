/*
 * Checks how the settings record is kept: SaveSetting encrypts the static m_settingdata as one
 * block of bytes into the user defaults, and LoadSetting decrypts it back or falls back to the
 * defaults. The record is stored as raw memory, so its layout is the storage format; the tests pin
 * the offset and size of the fields and compare whole records byte by byte. One parameterised
 * suite feeds in damaged entries, another changes one field at a time, and the last test covers
 * the tutorial marks kept in a byte of the record.
 */
#include "foundation/zv_xxtea.h"
#include "player/PlayerDataBase.h"
#include "store_fakes.h"
#include "zv_build_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using storetest::WiredStore;

SettingData Defaults()
{
    SettingData d;
    d.SetDefaults();
    return d;
}

// Copies the record's raw memory, padding included, so a comparison also notices bytes that belong
// to no field.
std::vector<uint8_t> Bytes(const SettingData& s)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&s);
    return {p, p + sizeof s};
}

// Takes the key as an argument so that a test can build an entry under the wrong one. The output
// buffer is sized by zv_xxtea_cipher_len, as the cipher text is not assumed to be as long as the
// plain text.
std::vector<uint8_t> EncryptWith(const void* plain, size_t len, const char* key, size_t keyLen)
{
    std::vector<uint8_t> out(zv_xxtea_cipher_len(len));
    zv_xxtea_encrypt(static_cast<const uint8_t*>(plain), len, reinterpret_cast<const uint8_t*>(key), keyLen,
                     out.data(), out.size());
    return out;
}

std::vector<uint8_t> EncryptWithFileKey(const void* plain, size_t len)
{
    return EncryptWith(plain, len, ZV_FILE_KEY, ZV_FILE_KEY_LEN);
}

// A record that differs from the defaults in every field a screen sets.
SettingData Customised()
{
    SettingData s = Defaults();
    s.fMusicVolume = 0.25f;
    s.bEffectOn = 0;
    s.nLoginType = 3;
    std::strcpy(s.szAccount, "player-account");
    std::strcpy(s.szNickName, "Tanker");
    std::strcpy(s.szHeadIcon, "token-abc");
    s.nChannel = 12;
    s.bNewMail = 1;
    s.bPrivacyAccepted = 1;
    s.fViewScale = 1.5f;
    return s;
}

// m_settingdata is static and outlives a test, so it is zeroed before and after to keep one test's
// settings out of the next. The store and its fake user defaults are members and start fresh.
class SettingRecordTest : public ::testing::Test {
protected:
    void SetUp() override { PlayerDataBase::m_settingdata = {}; }
    void TearDown() override { PlayerDataBase::m_settingdata = {}; }

    // The map's operator[] creates an empty entry when there is none, so calling this before a
    // load turns a missing entry into an empty one.
    std::vector<uint8_t>& Stored() { return w.defaults.data[PlayerDataBase::kSettingKey]; }

    WiredStore w;
};

TEST_F(SettingRecordTest, FirstStartWithNothingStoredGivesTheDefaults)
{
    // A music id is set so that the load has playing music to act on; the log check at the end
    // relies on it.
    w.store->m_music_id = 7;
    w.store->LoadSetting();
    const SettingData& s = PlayerDataBase::m_settingdata;
    EXPECT_EQ(std::string(s.szMarker), ZV_FILE_MARKER);
    EXPECT_FLOAT_EQ(s.fMusicVolume, 0.75f);
    EXPECT_FLOAT_EQ(s.fEffectVolume, 0.75f);
    EXPECT_EQ(s.bMusicOn, 1);
    EXPECT_EQ(s.bEffectOn, 1);
    EXPECT_EQ(s.nLoginType, 0);
    EXPECT_EQ(s.szAccount[0], 0);
    EXPECT_EQ(s.szNickName[0], 0);
    EXPECT_EQ(s.szHeadIcon[0], 0);
    EXPECT_EQ(s.nChannel, 1);
    EXPECT_EQ(s.bShowHeadIcon, 1);
    EXPECT_EQ(s.bShowHpBar, 1);
    EXPECT_EQ(s.bShowDamage, 1);
    // These bytes are the badges and the tutorial marks, read by offset so that the unused one
    // among them is covered too.
    for (int b = 411; b <= 419; ++b)
        EXPECT_EQ(reinterpret_cast<const uint8_t*>(&s)[b], 0) << "byte " << b;
    EXPECT_EQ(s.nUnused420, 1);
    EXPECT_EQ(s.bKeepJoystick, 1);
    EXPECT_EQ(s.bPrivacyAccepted, 0);
    EXPECT_FLOAT_EQ(s.fViewScale, 1.0f);
    EXPECT_FLOAT_EQ(PlayerDataBase::GetMusicVolume(), 0.75f);
    EXPECT_FLOAT_EQ(PlayerDataBase::GetEffectVolume(), 0.75f);
    // The playing music takes the loaded volume and plays on.
    EXPECT_EQ(w.log, (storetest::CallLog{"music.setVolume 7 0.750000", "music.resume 7"}));
}

TEST_F(SettingRecordTest, SwitchedOffSoundsHaveNoVolumeAndPauseTheMusic)
{
    // Volumes above zero are stored with the switches off, so a result of 0 can only come from the
    // switches. The music is set to volume 0 before it is paused.
    SettingData s = Defaults();
    s.fMusicVolume = 0.9f;
    s.bMusicOn = 0;
    s.fEffectVolume = 0.6f;
    s.bEffectOn = 0;
    Stored() = EncryptWithFileKey(&s, sizeof s);
    w.store->m_music_id = 3;
    w.store->LoadSetting();
    EXPECT_FLOAT_EQ(PlayerDataBase::GetMusicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(PlayerDataBase::GetEffectVolume(), 0.0f);
    EXPECT_EQ(w.log, (storetest::CallLog{"music.setVolume 3 0.000000", "music.pause 3"}));
}

TEST_F(SettingRecordTest, SavedEntryIsTheWholeRecordUnderTheFileKey)
{
    PlayerDataBase::m_settingdata = Customised();
    w.store->SaveSetting();
    EXPECT_EQ(w.defaults.flushes, 1);

    const std::vector<uint8_t>& blob = Stored();
    ASSERT_EQ(blob.size(), zv_xxtea_cipher_len(sizeof(SettingData)));
    // The buffer is as large as the cipher text, and plainLen reports how much of it is real. The
    // resize below drops the rest, without which the vectors would differ in length.
    std::vector<uint8_t> plain(blob.size());
    size_t plainLen = 0;
    ASSERT_TRUE(zv_xxtea_decrypt(blob.data(), blob.size(), reinterpret_cast<const uint8_t*>(ZV_FILE_KEY),
                                 ZV_FILE_KEY_LEN, plain.data(), plain.size(), plainLen));
    ASSERT_EQ(plainLen, sizeof(SettingData));
    plain.resize(plainLen);
    EXPECT_EQ(plain, Bytes(PlayerDataBase::m_settingdata));

    // The marker, NUL-padded over the first 32 bytes.
    std::vector<uint8_t> marker(32, 0);
    std::memcpy(marker.data(), ZV_FILE_MARKER, ZV_FILE_MARKER_LEN);
    EXPECT_TRUE(std::equal(marker.begin(), marker.end(), plain.begin()));
}

// A bare PlayerDataBase has no user defaults connected. Saving must get by without them, and
// loading must replace the customised record instead of leaving it in force.
TEST_F(SettingRecordTest, NoUserDefaultsStoresNothingAndLoadsTheDefaults)
{
    PlayerDataBase store;
    PlayerDataBase::m_settingdata = Customised();
    store.SaveSetting();
    store.LoadSetting();
    EXPECT_EQ(Bytes(PlayerDataBase::m_settingdata), Bytes(Defaults()));
}

// Each stored entry that is not a whole, marked record under the file key.
struct BadEntry {
    // The name becomes the test's suffix, where GoogleTest accepts letters, digits and
    // underscores, and it must be unique in the suite. The function puts the bad entry into the
    // stored map.
    const char* name;
    std::function<void(std::map<std::string, std::vector<uint8_t>>&)> store;
};

// GoogleTest finds this by argument type and prints the name; without it a failure would show the
// raw bytes of the struct.
void PrintTo(const BadEntry& c, std::ostream* os) { *os << c.name; }

class SettingBadEntryTest : public SettingRecordTest, public ::testing::WithParamInterface<BadEntry> {};

// Most entries are built from Customised as well, so one that was wrongly accepted would show
// those values and fail the comparison with the defaults.
TEST_P(SettingBadEntryTest, GivesTheDefaults)
{
    GetParam().store(w.defaults.data);
    // What was in force before is lost, saved login and consent included.
    PlayerDataBase::m_settingdata = Customised();
    w.store->LoadSetting();
    EXPECT_EQ(Bytes(PlayerDataBase::m_settingdata), Bytes(Defaults()));
}

const char* const kKey = PlayerDataBase::kSettingKey;

INSTANTIATE_TEST_SUITE_P(
    Entries, SettingBadEntryTest,
    ::testing::Values(
        BadEntry{"missing", [](auto&) {}},
        BadEntry{"empty", [](auto& d) { d[kKey] = {}; }},
        BadEntry{"truncated_cipher",
                 [](auto& d) {
                     SettingData s = Customised();
                     std::vector<uint8_t> blob = EncryptWithFileKey(&s, sizeof s);
                     blob.resize(blob.size() - 8);
                     d[kKey] = blob;
                 }},
        // A marked record that is too short would leave the rest of the
        // record from before.
        BadEntry{"short_record",
                 [](auto& d) {
                     SettingData s = Customised();
                     // The first 100 bytes hold the whole 32-byte marker and end inside the
                     // account, which runs from byte 48 to 111. It decrypts and is marked, so its
                     // length is what must give it away.
                     d[kKey] = EncryptWithFileKey(&s, 100);
                 }},
        BadEntry{"wrong_key",
                 [](auto& d) {
                     SettingData s = Customised();
                     d[kKey] = EncryptWith(&s, sizeof s, "otherKey", 8);
                 }},
        BadEntry{"wrong_marker",
                 [](auto& d) {
                     SettingData s = Customised();
                     // The key and length are right and a single marker byte is off by one, so the
                     // marker comparison alone has to refuse it.
                     s.szMarker[9] = char(s.szMarker[9] + 1);
                     d[kKey] = EncryptWithFileKey(&s, sizeof s);
                 }},
        BadEntry{"no_marker",
                 [](auto& d) {
                     SettingData s = Customised();
                     std::memset(s.szMarker, 0, sizeof s.szMarker);
                     d[kKey] = EncryptWithFileKey(&s, sizeof s);
                 }},
        BadEntry{"plain_record",
                 [](auto& d) {
                     // The marker can be read here without decrypting, yet a record that was
                     // stored in plain must not be taken.
                     std::vector<uint8_t> plain = Bytes(Customised());
                     plain.resize(plain.size() + 4);
                     d[kKey] = plain;
                 }}),
    [](const ::testing::TestParamInfo<BadEntry>& info) { return std::string(info.param.name); });

// One field of the record: where it lives and a value other than its default.
struct FieldCase {
    const char* name;
    size_t offset;
    size_t size;
    std::function<void(SettingData&)> change;
};

void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

// Fills the array to its last byte with no closing NUL, so that the full width is tested and not
// just a short string.
void Fill(char* field, size_t n, char c) { std::memset(field, c, n); }

// The integer values have four different bytes, so a lost or swapped byte shows up. The ranges
// also show the gaps: the head icon ends at 145 + 256 = 401 and the channel starts at 404, leaving
// three bytes of padding.
const FieldCase kFields[] = {
    {"music_volume", 32, 4, [](SettingData& s) { s.fMusicVolume = 0.3f; }},
    {"effect_volume", 36, 4, [](SettingData& s) { s.fEffectVolume = 0.2f; }},
    {"music_on", 40, 1, [](SettingData& s) { s.bMusicOn = 0; }},
    {"effects_on", 41, 1, [](SettingData& s) { s.bEffectOn = 0; }},
    {"login_type", 44, 4, [](SettingData& s) { s.nLoginType = 0x01020304; }},
    {"account", 48, 64, [](SettingData& s) { Fill(s.szAccount, sizeof s.szAccount, 'a'); }},
    {"nickname", 112, 32, [](SettingData& s) { Fill(s.szNickName, sizeof s.szNickName, 'n'); }},
    {"nickname_end", 144, 1, [](SettingData& s) { s.nNickNameEnd = 'e'; }},
    {"head_icon", 145, 256, [](SettingData& s) { Fill(s.szHeadIcon, sizeof s.szHeadIcon, 'h'); }},
    {"channel", 404, 4, [](SettingData& s) { s.nChannel = 0x0a0b0c0d; }},
    {"show_head_icon", 408, 1, [](SettingData& s) { s.bShowHeadIcon = 0; }},
    {"show_hp_bar", 409, 1, [](SettingData& s) { s.bShowHpBar = 0; }},
    {"show_damage", 410, 1, [](SettingData& s) { s.bShowDamage = 0; }},
    {"badge_tank", 411, 1, [](SettingData& s) { s.bNewTank = 1; }},
    {"badge_item", 412, 1, [](SettingData& s) { s.bNewItem = 1; }},
    {"badge_collect", 413, 1, [](SettingData& s) { s.bNewCollect = 1; }},
    {"badge_mail", 414, 1, [](SettingData& s) { s.bNewMail = 1; }},
    {"badge_rank", 415, 1, [](SettingData& s) { s.bNewRank = 1; }},
    {"badge_friend", 416, 1, [](SettingData& s) { s.bNewFriend = 1; }},
    {"unused_417", 417, 1, [](SettingData& s) { s.unused417 = 1; }},
    {"badge_week_gift", 418, 1, [](SettingData& s) { s.bNewWeekGift = 1; }},
    {"tutorial_marks", 419, 1, [](SettingData& s) { s.SetTutorialDone(1003); }},
    {"unused_420", 420, 4, [](SettingData& s) { s.nUnused420 = 0x11223344; }},
    {"keep_joystick", 424, 1, [](SettingData& s) { s.bKeepJoystick = 0; }},
    {"privacy", 425, 1, [](SettingData& s) { s.bPrivacyAccepted = 1; }},
    {"view_scale", 428, 4, [](SettingData& s) { s.fViewScale = 2.5f; }},
};

class SettingFieldTest : public SettingRecordTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(SettingFieldTest, LivesAtItsOffsetAndSurvivesSaveAndLoad)
{
    const FieldCase& field = GetParam();
    const SettingData defaults = Defaults();
    SettingData changed = defaults;
    field.change(changed);

    // Only the bytes of the field itself differ from the defaults.
    const std::vector<uint8_t> a = Bytes(defaults), b = Bytes(changed);
    // Without this flag a change that altered nothing, or set a field to its default, would pass
    // the loop unnoticed.
    bool inside = false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i])
            continue;
        EXPECT_TRUE(i >= field.offset && i < field.offset + field.size) << "byte " << i;
        inside = true;
    }
    EXPECT_TRUE(inside);

    PlayerDataBase::m_settingdata = changed;
    w.store->SaveSetting();
    // The defaults are put back in between, so the changed field can only return from the stored
    // entry.
    PlayerDataBase::m_settingdata = defaults;
    w.store->LoadSetting();
    EXPECT_EQ(Bytes(PlayerDataBase::m_settingdata), b);
}

INSTANTIATE_TEST_SUITE_P(Fields, SettingFieldTest, ::testing::ValuesIn(kFields),
                         [](const ::testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

TEST_F(SettingRecordTest, EveryByteSurvivesSaveAndLoadAtOnce)
{
    SettingData all = Defaults();
    for (const FieldCase& field : kFields)
        field.change(all);
    // Padding is kept as it was, too.
    uint8_t* raw = reinterpret_cast<uint8_t*>(&all);
    // The gaps are 42 and 43 before the login type, 401 to 403 before the channel, and 426 and 427
    // before the view scale. Byte 419 holds the tutorial marks; 0xee sets more bits there than the
    // two known marks, and they must come back unchanged as well.
    for (size_t pad : {42, 43, 401, 402, 403, 419, 426, 427})
        raw[pad] = 0xee;
    PlayerDataBase::m_settingdata = all;
    w.store->SaveSetting();
    // Zeroed rather than set to the defaults, so a byte that the load skips would show as 0.
    PlayerDataBase::m_settingdata = {};
    w.store->LoadSetting();
    EXPECT_EQ(Bytes(PlayerDataBase::m_settingdata), Bytes(all));
}

} // namespace

// Flags 1000 and 1003 have one bit each in nTutorialMarks and together make 3. Another flag such
// as 1001 is ignored when set and reads as not done, so a caller cannot use this record to
// remember it.
TEST(SettingTutorialMarks, OnlyThePhonesOwnTutorialFlagsAreMarked)
{
    SettingData s{};
    s.SetDefaults();
    EXPECT_EQ(s.nTutorialMarks, 0) << "a first start has none";
    s.SetTutorialDone(1001);
    EXPECT_EQ(s.nTutorialMarks, 0) << "other flags are the account's";
    s.SetTutorialDone(1000);
    EXPECT_TRUE(s.IsTutorialDone(1000));
    EXPECT_FALSE(s.IsTutorialDone(1003));
    s.SetTutorialDone(1003);
    EXPECT_EQ(s.nTutorialMarks, 3);
    EXPECT_FALSE(s.IsTutorialDone(1001));
}
