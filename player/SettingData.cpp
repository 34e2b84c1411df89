#include "player/SettingData.h"

#include "foundation/ZVDataFile.h"
#include "zv_build_settings.h"

#include <cstring>

static_assert(ZV_FILE_MARKER_LEN < sizeof(SettingData::szMarker), "the marker fits its field with a terminator");

void SettingData::SetDefaults()
{
    std::memset(this, 0, sizeof(*this));
    std::memcpy(szMarker, ZV_FILE_MARKER, ZV_FILE_MARKER_LEN);
    fMusicVolume = 0.75f;
    fEffectVolume = 0.75f;
    bMusicOn = 1;
    bEffectOn = 1;
    nChannel = 1;
    bShowHeadIcon = 1;
    bShowHpBar = 1;
    bShowDamage = 1;
    nUnused420 = 1;
    bKeepJoystick = 1;
    fViewScale = 1.0f;
}

bool SettingData::IsValid() const
{
    return std::strncmp(szMarker, ZV_FILE_MARKER, sizeof(szMarker)) == 0;
}

std::vector<uint8_t> zv_setting_encode(const SettingData& record)
{
    return ZVDataFile::EncryptRecord(&record, sizeof(record));
}

bool zv_setting_decode(const uint8_t* bytes, size_t len, SettingData& out)
{
    std::vector<uint8_t> plain;
    if (!ZVDataFile::DecryptRecord(bytes, len, plain))
        return false;
    // A shorter plaintext would leave the tail of the record from whatever
    // was there before, so only a whole record is taken.
    if (plain.size() < sizeof(SettingData))
        return false;
    SettingData record;
    std::memcpy(&record, plain.data(), sizeof(record));
    if (!record.IsValid())
        return false;
    out = record;
    return true;
}

namespace {

// The bit of a phone-only tutorial flag in the marks byte; 0 for others.
uint8_t TutorialBit(int flag)
{
    switch (flag) {
    case 1000:
        return 1;
    case 1003:
        return 2;
    default:
        return 0;
    }
}

} // namespace

bool SettingData::IsTutorialDone(int flag) const
{
    const uint8_t bit = TutorialBit(flag);
    return bit != 0 && (nTutorialMarks & bit) != 0;
}

void SettingData::SetTutorialDone(int flag)
{
    nTutorialMarks = uint8_t(nTutorialMarks | TutorialBit(flag));
}
