/*
 * Keeps the shared settings record in step with its encrypted copy in the user defaults. Loading
 * also applies the music choice to the player, and the volume getters read the shared record.
 */
#include "player/PlayerDataBase.h"

#include <vector>

void PlayerDataBase::LoadSetting()
{
    SettingData stored;
    bool valid = false;
    if (m_links.userDefaults) {
        std::vector<uint8_t> blob = m_links.userDefaults->getDataForKey(kSettingKey);
        valid = !blob.empty() && zv_setting_decode(blob.data(), blob.size(), stored);
    }
    // Covers a missing port, an empty blob and a failed decode; stored is unset in those cases and
    // must not be copied.
    if (valid)
        m_settingdata = stored;
    else
        m_settingdata.SetDefaults();

    if (ZVMusicLink* music = m_links.music) {
        music->setVolume(m_music_id, GetMusicVolume());
        if (m_settingdata.bMusicOn)
            music->resume(m_music_id);
        else
            music->pause(m_music_id);
    }
}

void PlayerDataBase::SaveSetting()
{
    ZVUserDefaultsPort* defaults = m_links.userDefaults;
    if (!defaults)
        return;
    std::vector<uint8_t> blob = zv_setting_encode(m_settingdata);
    defaults->setDataForKey(kSettingKey, blob.data(), blob.size());
    defaults->flush();
}

float PlayerDataBase::GetMusicVolume()
{
    // The switch acts as a factor: 1 * 0.75 gives 0.75, 0 gives silence.
    return float(m_settingdata.bMusicOn) * m_settingdata.fMusicVolume;
}

float PlayerDataBase::GetEffectVolume()
{
    return float(m_settingdata.bEffectOn) * m_settingdata.fEffectVolume;
}
