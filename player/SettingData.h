#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

// What the player chose in the settings box and the login screen, kept per
// installation. Stored whole (432 raw bytes, encrypted with the file key) in
// the user defaults; a record is valid only while its first field holds the
// file marker.
struct SettingData {
    char szMarker[32]; // the file marker, NUL-padded
    float fMusicVolume;  // 0..1
    float fEffectVolume; // 0..1
    uint8_t bMusicOn;
    uint8_t bEffectOn;
    uint8_t pad42[2];
    int32_t nLoginType; // login kind the account-server client used last
    char szAccount[64];
    char szNickName[32];
    uint8_t nNickNameEnd; // the login reply copies 33 bytes from 112
    char szHeadIcon[256]; // head icon, or the channel token
    uint8_t pad401[3];
    int32_t nChannel;
    uint8_t bShowHeadIcon; // above tanks
    uint8_t bShowHpBar;    // above tanks
    uint8_t bShowDamage;   // damage numbers
    uint8_t bNewTank;      // badges of the city screen (1 = something new)
    uint8_t bNewItem;
    uint8_t bNewCollect; // an achievement or week gift can be collected
    uint8_t bNewMail;
    uint8_t bNewRank;
    uint8_t bNewFriend;
    uint8_t unused417;
    uint8_t bNewWeekGift;
    uint8_t nTutorialMarks; // bit 0: first deploy (flag 1000), bit 1: store tutorial (flag 1003)
    int32_t nUnused420;
    uint8_t bKeepJoystick; // the joystick stays where it was first touched
    uint8_t bPrivacyAccepted;
    uint8_t pad426[2];
    float fViewScale; // battle camera distance is 3 / (scale + 2) of the base

    // Every byte 0, then the defaults of a first start, marker included.
    void SetDefaults();
    // The first field reads as the marker (text compare over 32 characters).
    bool IsValid() const;
    // The tutorial flags only this phone sets, kept here as well so their
    // markers stay gone after a restart; other flags are never marked.
    bool IsTutorialDone(int flag) const;
    void SetTutorialDone(int flag);
};

static_assert(sizeof(SettingData) == 432);
static_assert(std::is_trivially_copyable_v<SettingData>);
static_assert(std::is_standard_layout_v<SettingData>);
static_assert(offsetof(SettingData, szMarker) == 0);
static_assert(offsetof(SettingData, fMusicVolume) == 32);
static_assert(offsetof(SettingData, fEffectVolume) == 36);
static_assert(offsetof(SettingData, bMusicOn) == 40);
static_assert(offsetof(SettingData, bEffectOn) == 41);
static_assert(offsetof(SettingData, nLoginType) == 44);
static_assert(offsetof(SettingData, szAccount) == 48);
static_assert(offsetof(SettingData, szNickName) == 112);
static_assert(offsetof(SettingData, nNickNameEnd) == 144);
static_assert(offsetof(SettingData, szHeadIcon) == 145);
static_assert(offsetof(SettingData, nChannel) == 404);
static_assert(offsetof(SettingData, bShowHeadIcon) == 408);
static_assert(offsetof(SettingData, bShowHpBar) == 409);
static_assert(offsetof(SettingData, bShowDamage) == 410);
static_assert(offsetof(SettingData, bNewTank) == 411);
static_assert(offsetof(SettingData, bNewItem) == 412);
static_assert(offsetof(SettingData, bNewCollect) == 413);
static_assert(offsetof(SettingData, bNewMail) == 414);
static_assert(offsetof(SettingData, bNewRank) == 415);
static_assert(offsetof(SettingData, bNewFriend) == 416);
static_assert(offsetof(SettingData, unused417) == 417);
static_assert(offsetof(SettingData, bNewWeekGift) == 418);
static_assert(offsetof(SettingData, nTutorialMarks) == 419);
static_assert(offsetof(SettingData, nUnused420) == 420);
static_assert(offsetof(SettingData, bKeepJoystick) == 424);
static_assert(offsetof(SettingData, bPrivacyAccepted) == 425);
static_assert(offsetof(SettingData, fViewScale) == 428);

// The stored form: the 432 bytes encrypted with the file key.
std::vector<uint8_t> zv_setting_encode(const SettingData& record);
// Takes a stored blob only when it decrypts to a whole record that carries
// the marker; otherwise out is left as it was and the result is false.
bool zv_setting_decode(const uint8_t* bytes, size_t len, SettingData& out);
