/*
 * Loads nine sample text tables from the source tree into the shared table managers, builds the
 * weapon collection from them and tests that the rows agree with one another. The fixture reads
 * each file as bytes, checks its line ends and closing row, and passes the text to the manager.
 * The tests then walk the managers' maps and follow ids and pointers from one table into the next.
 * Both begin with LoadAll, since the base fixture empties the managers around every test.
 */
#include "foundation/zv_file.h"
#include "tank_weapon_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zvtabletest::TankWeaponTablesTest;

// The sample tables of tanks, attachments, skills and weapons, read
// in the loader's order through the data-file format.
class TankWeaponContentTest : public TankWeaponTablesTest {
protected:
    static std::string ReadContent(const std::string& name)
    {
        std::vector<uint8_t> bytes;
        std::string path = std::string(ZV_SOURCE_DIR) + "/content/table/" + name;
        // A failed read is recorded with EXPECT_TRUE because ASSERT macros only compile in
        // functions that return void. The caller still gets a string, whose length LoadSample
        // checks.
        EXPECT_TRUE(ZVReadPlainFile(path.c_str(), bytes)) << path;
        return std::string(bytes.begin(), bytes.end());
    }

    static void LoadSample(ZVTableFileReader& manager, const std::string& name)
    {
        std::string text = ReadContent(name);
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n') {
                // The i > 0 test keeps text[i - 1] inside the string when a file starts with a
                // line feed.
                ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << name << ": every row ends in CRLF";
            }
        }
        // With fewer than three characters the unsigned size() - 3 below would wrap round, and
        // substr would throw instead of reporting a failed check.
        ASSERT_GE(text.size(), 3u);
        EXPECT_EQ(text.substr(text.size() - 3), "@\r\n") << name;
        EXPECT_TRUE(zvtabletest::LoadTable(manager, text)) << name;
    }

    // Tables that turn ids into pointers follow the tables they point into: weapons come before
    // mutations and combinations, tanks before user tanks. The collection is built last because
    // its entries refer to loaded user tanks, attachments and weapons.
    void LoadAll()
    {
        LoadSample(*SkillBaseTableManager::GetInstance(), "skillbase.txt");
        LoadSample(*WeaponTableManager::GetInstance(), "weapon.txt");
        LoadSample(*WeaponMutationTableManager::GetInstance(), "weapon_mutation.txt");
        LoadSample(*WeaponRandCombaniatioinTableManager::GetInstance(), "weapon_combination.txt");
        LoadSample(*TankDataTableManager::GetInstance(), "tank.txt");
        LoadSample(*UserTankDataTableManager::GetInstance(), "user_tank.txt");
        LoadSample(*BulletEffectTableManager::GetInstance(), "bulleteffect.txt");
        LoadSample(*UserAttachmentTableManager::GetInstance(), "user_attachment.txt");
        LoadSample(*TankAttachmentTableManager::GetInstance(), "tank_attach.txt");
        ASSERT_TRUE(WeaponCollectTableManager::GetInstance()->CreateData());
    }

    // The parameter is a reference to an array of exactly three lists, so a different count would
    // not compile. Empty lists pass, and a single id without a skill row gives false.
    static bool SkillsExist(const std::vector<short> (&lists)[3])
    {
        for (const auto& list : lists) {
            for (short id : list) {
                if (!SkillBaseTableManager::GetInstance()->GetDataById(id))
                    return false;
            }
        }
        return true;
    }
};

TEST_F(TankWeaponContentTest, SampleTablesAreCoherent)
{
    LoadAll();
    WeaponTableManager* weapons = WeaponTableManager::GetInstance();
    for (const auto& [id, w] : weapons->GetDataMap()) {
        SCOPED_TRACE("weapon " + std::to_string(id));
        // Id 0 stands for no mutation, so only other values must lead to a row; the combination id
        // below works the same way.
        if (w->m_nMutationId) {
            EXPECT_NE(WeaponMutationTableManager::GetInstance()->GetDataById(w->m_nMutationId), nullptr);
        }
        if (w->m_nCombinationId) {
            EXPECT_NE(WeaponRandCombaniatioinTableManager::GetInstance()->GetDataById(w->m_nCombinationId), nullptr);
        }
        // The result is null when a weapon without damage of its own names a sub-weapon that has
        // no row.
        EXPECT_NE(w->GetDamageWeapon(), nullptr);
    }
    // Mutation pairs the two lists by position, so a longer source list would leave its last
    // weapons without a target.
    for (const auto& [id, m] : WeaponMutationTableManager::GetInstance()->GetDataMap())
        EXPECT_EQ(m->m_nSrcCount, m->m_nDstCount) << "mutation " << id;
    for (const auto& [id, c] : WeaponRandCombaniatioinTableManager::GetInstance()->GetDataMap())
        EXPECT_EQ(c->m_vWeapons.size(), c->m_vWeights.size()) << "combination " << id;

    TankDataTableManager* tanks = TankDataTableManager::GetInstance();
    for (const auto& [id, t] : tanks->GetDataMap())
        EXPECT_NE(t->m_pWeapons[0], nullptr) << "tank " << id << " has a main weapon";
    UserTankDataTableManager* users = UserTankDataTableManager::GetInstance();
    for (const auto& [id, u] : users->GetDataMap()) {
        EXPECT_NE(u->m_pTankData, nullptr) << "user tank " << id;
        EXPECT_TRUE(SkillsExist(u->m_vSkills)) << "user tank " << id;
    }
    // User tank 50 can be looked up by id but must stay out of the user tank record list, while
    // tank 50 does appear in the tank record list.
    ASSERT_NE(users->GetDataById(50), nullptr);
    for (int i = 0; i < users->GetRecordListCount(); ++i)
        EXPECT_NE(users->GetRecordListData(i)->m_nId, 50);
    bool tank50Listed = false;
    for (int i = 0; i < tanks->GetRecordListCount(); ++i)
        tank50Listed = tank50Listed || tanks->GetRecordListData(i)->m_nId == 50;
    EXPECT_TRUE(tank50Listed);

    for (const auto& [id, a] : UserAttachmentTableManager::GetInstance()->GetDataMap()) {
        EXPECT_NE(a->GetMaxLevelTankAttacment(), nullptr) << "attachment " << id;
        EXPECT_TRUE(SkillsExist(a->m_vSkills)) << "attachment " << id;
    }
    for (const auto& [id, level] : TankAttachmentTableManager::GetInstance()->GetDataMap()) {
        EXPECT_NE(level->m_pUserAttachment, nullptr) << "level " << id;
        // Only the first m_nWeaponCount slots are filled, so the check stops there.
        for (int i = 0; i < level->m_nWeaponCount; ++i)
            EXPECT_NE(level->m_pWeapons[i], nullptr) << "level " << id;
    }

    TankAttachmentTableManager* levels = TankAttachmentTableManager::GetInstance();
    const Table_UserAttachment* flamer = UserAttachmentTableManager::GetInstance()->GetDataById(1);
    ASSERT_NE(flamer, nullptr);
    // The three flamer levels form one chain: its top is 103, and each level points back to 101 as
    // the first.
    EXPECT_EQ(flamer->GetMaxLevelTankAttacment(), levels->GetDataById(103));
    for (int id : {101, 102, 103})
        EXPECT_EQ(levels->GetDataById(id)->m_pFirst, levels->GetDataById(101));

    // 4 + 2 (flags 1 and 2) + 2 + 2 (user tank 50) for the tanks, 6 for the
    // three flamer levels and 1 for the shield (kept out of kind 2).
    EXPECT_EQ(WeaponCollectTableManager::GetInstance()->GetSize(), 17);
}

// The garage draws these rows: a chart value of 6 reaches the end of its
// axis, so every value lies within 0..6; and a new player's record holds
// tank 1 with one fragment, owned, so its first threshold is 1 at most.
TEST_F(TankWeaponContentTest, SampleChartsAndTheFirstTankFitTheGarage)
{
    LoadAll();
    constexpr int kAxisEnd = 6;
    // The values are unsigned, so only the upper end of the range needs a test.
    auto within = [](const uint8_t (&chart)[6]) {
        for (uint8_t v : chart)
            if (v > kAxisEnd)
                return false;
        return true;
    };
    for (const auto& [id, u] : UserTankDataTableManager::GetInstance()->GetDataMap())
        EXPECT_TRUE(within(u->m_nChart)) << "user tank " << id;
    for (const auto& [id, a] : UserAttachmentTableManager::GetInstance()->GetDataMap())
        EXPECT_TRUE(within(a->m_nChart)) << "attachment " << id;
    const Table_UserTankData* first = UserTankDataTableManager::GetInstance()->GetDataById(1);
    ASSERT_NE(first, nullptr);
    // Calling front() on an empty vector is undefined, so an empty list must end the test here.
    ASSERT_FALSE(first->m_vGenerationThresholds.empty());
    EXPECT_LE(first->m_vGenerationThresholds.front(), 1);
}

} // namespace
