// The settings record goes to the user-default entry named "SettingData"
// as one 432-byte record under the file key, and comes back from it.

#include "foundation/zv_xxtea.h"
#include "player/PlayerDataBase.h"
#include "store_fakes.h"
#include "zv_build_settings.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class AuditSettingTest : public ::testing::Test {
protected:
    void SetUp() override { PlayerDataBase::m_settingdata = {}; }
    void TearDown() override { PlayerDataBase::m_settingdata = {}; }

    storetest::WiredStore w;
};

TEST_F(AuditSettingTest, TheEntryIsNamedSettingDataAndHoldsTheWholeRecord)
{
    static_assert(sizeof(SettingData) == 432);
    PlayerDataBase::m_settingdata.SetDefaults();
    PlayerDataBase::m_settingdata.fViewScale = 2.5f;
    w.store->SaveSetting();
    ASSERT_EQ(w.defaults.data.size(), 1u);
    ASSERT_EQ(w.defaults.data.count("SettingData"), 1u);
    const std::vector<uint8_t>& blob = w.defaults.data["SettingData"];
    std::vector<uint8_t> plain(blob.size());
    size_t len = 0;
    ASSERT_TRUE(zv_xxtea_decrypt(blob.data(), blob.size(), reinterpret_cast<const uint8_t*>(ZV_FILE_KEY),
                                 ZV_FILE_KEY_LEN, plain.data(), plain.size(), len));
    EXPECT_EQ(len, 432u);

    // A record stored under that name by someone else is the one loaded.
    SettingData other;
    other.SetDefaults();
    other.fViewScale = 0.5f;
    std::vector<uint8_t> cipher(zv_xxtea_cipher_len(sizeof other));
    zv_xxtea_encrypt(reinterpret_cast<const uint8_t*>(&other), sizeof other,
                     reinterpret_cast<const uint8_t*>(ZV_FILE_KEY), ZV_FILE_KEY_LEN, cipher.data(), cipher.size());
    w.defaults.data["SettingData"] = cipher;
    w.store->LoadSetting();
    EXPECT_FLOAT_EQ(PlayerDataBase::m_settingdata.fViewScale, 0.5f);
}

} // namespace
