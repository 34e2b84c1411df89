/*
 * Checks the packed sample tables as one data set: an id stored in one table has to find its row
 * in the table it points to. The suite loads the base texts and then the game tables a single
 * time, and the tests only read the singleton managers filled by that load. The load results are
 * kept in two static flags, which the first test checks. The later tests walk whole tables, so a
 * bad row is reported with its own id.
 */
#include "data/ZVGameDataLoader.h"
#include "data/zv_ground_rules.h"
#include "game_tables_test_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using zvgametest::ContentRoot;
using zvgametest::ReleaseAllTables;

namespace {

// The packed sample content of the build, loaded the way start-up loads it.
class SampleContentTest : public ::testing::Test {
protected:
    // Managers are released first so that rows left by another suite in the same process cannot
    // satisfy a lookup here. A failed ASSERT_TRUE returns from this function, so without the
    // packed file nothing is loaded and both flags stay false.
    static void SetUpTestSuite()
    {
        ReleaseAllTables();
        ASSERT_TRUE(std::filesystem::exists(ZV_PACKED_CONTENT_DIR "/table/chat.txt"))
            << "build the content_packed target first";
        // A named local lives to the end of the function and so spans both loads; an unnamed
        // temporary would be destroyed before the first.
        ContentRoot root(ZV_PACKED_CONTENT_DIR);
        s_bBaseChat = ZVLoadBaseChat();
        s_bTables = ZVLoadGameTables();
    }
    static void TearDownTestSuite() { ReleaseAllTables(); }

    // Static because SetUpTestSuite runs before a fixture object exists.
    static inline bool s_bBaseChat = false;
    static inline bool s_bTables = false;
};

bool HasChat(int id)
{
    return ChatTableManager::GetInstance()->GetDataById(id) != nullptr;
}

TEST_F(SampleContentTest, EveryTableLoadsWithRows)
{
    EXPECT_TRUE(s_bBaseChat);
    EXPECT_TRUE(s_bTables);
    for (const ZVGameTableInfo& table : ZVGameTables())
        EXPECT_GT(table.count(), 0) << table.name;
    // Id 4 is not in the list, so its absence would pass.
    for (int id : {1, 2, 3, 5, 6, 7, 8})
        EXPECT_NE(BaseChatTableManager::GetInstance()->GetDataById(id), nullptr) << "base text " << id;
}

TEST_F(SampleContentTest, MapsMissionsAndPathsReferToRowsThatExist)
{
    auto* maps = MapInfoTableManager::GetInstance();
    for (int id : {1000, 1002})
        EXPECT_NE(maps->GetDataById(id), nullptr) << "map " << id;
    // Set once a map of type 3 with at least one mission turns up; without such a map the mission
    // checks below could pass without testing that case.
    bool missionMap = false;
    for (const auto& [id, map] : maps->GetDataMap()) {
        missionMap = missionMap || (map->m_nMapType == 3 && !map->m_vMissions.empty());
        for (int mission : map->m_vMissions) {
            const Table_BtMission* m = BtMissionTableManager::GetInstance()->GetDataById(mission);
            // ASSERT, since the next lines read through m. A missing mission therefore ends the
            // whole test and later maps are not examined.
            ASSERT_NE(m, nullptr) << "map " << id << " mission " << mission;
            EXPECT_TRUE(HasChat(m->m_nNameChatId)) << "mission " << mission;
            EXPECT_TRUE(HasChat(m->m_nDescChatId)) << "mission " << mission;
        }
        for (int tank : map->m_vAITanks)
            EXPECT_NE(TankDataTableManager::GetInstance()->GetDataById(tank), nullptr) << "map " << id;
        for (int attachment : map->m_vAIAttachments)
            EXPECT_NE(UserAttachmentTableManager::GetInstance()->GetDataById(attachment), nullptr) << "map " << id;
        for (int building : map->m_vDropBuildings)
            EXPECT_NE(BuildingTableManager::GetInstance()->GetDataById(building), nullptr) << "map " << id;
    }
    EXPECT_TRUE(missionMap);
    for (const auto& [id, rule] : SpwanAIRuleTableManager::GetInstance()->GetDataMap()) {
        for (int tank : rule->m_vTankIds)
            EXPECT_NE(TankDataTableManager::GetInstance()->GetDataById(tank), nullptr) << "rule " << id;
        for (int attachment : rule->m_vAttachmentIds)
            EXPECT_NE(UserAttachmentTableManager::GetInstance()->GetDataById(attachment), nullptr) << "rule " << id;
    }
    for (const auto& [id, node] : BigMapPathTableManager::GetInstance()->GetDataMap()) {
        EXPECT_FALSE(node->m_vLinks1.empty()) << "node " << id;
        // Map id 0 means the node has no map, so only other values are looked up.
        if (node->m_nMapId) {
            EXPECT_NE(maps->GetDataById(node->m_nMapId), nullptr) << "node " << id;
        }
    }
}

TEST_F(SampleContentTest, ItemsUpgradesAndAchievementsReferToRowsThatExist)
{
    for (const auto& [id, item] : ItemBaseTableManager::GetInstance()->GetDataMap()) {
        EXPECT_NE(item->m_nIcon, 0) << "item " << id;
        // The icon number doubles as the row id in the item effect table, which is why 0 is
        // refused above.
        EXPECT_NE(ItemEffectTableManager::GetInstance()->GetDataById(item->m_nIcon), nullptr) << "item " << id;
        if (item->m_nSuitId) {
            EXPECT_NE(EquipSuitTableManager::GetInstance()->GetDataById(item->m_nSuitId), nullptr) << "item " << id;
        }
        if (item->m_nUpgradeTo) {
            EXPECT_NE(ItemBaseTableManager::GetInstance()->GetDataById(item->m_nUpgradeTo), nullptr) << "item " << id;
        }
    }
    for (int quality = 1; quality <= 3; ++quality)
        EXPECT_EQ(ItemBaseTableManager::EquipPinZiClassifyMap.count(quality), 1u) << quality;
    for (const auto& [id, upgrade] : BaseUpgradeTableManager::GetInstance()->GetDataMap()) {
        EXPECT_TRUE(HasChat(upgrade->m_nNameChatId)) << "upgrade " << id;
        // Comparing the two conditions catches both errors: a positive id whose link was not
        // resolved, and a link without a positive id.
        EXPECT_EQ(upgrade->m_nPreId > 0, upgrade->m_pPre != nullptr) << "upgrade " << id;
    }
    for (const auto& [id, achieve] : AchieveTableManager::GetInstance()->GetDataMap())
        EXPECT_TRUE(HasChat(achieve->m_nNameChatId)) << "achievement " << id;
    EXPECT_NE(AchieveTableManager::GetInstance()->GetDataById(1)->m_nNextId, 0);
    // Mission kinds map to consecutive texts: kind 0 uses 145 and kind 13 uses 158.
    for (int kind = 0; kind <= 13; ++kind)
        EXPECT_TRUE(HasChat(145 + kind)) << "mission kind " << kind;
    for (int level = 1; level <= 3; ++level)
        EXPECT_FALSE(ChatTableManager::GetInstance()->GetMapLevelString(bt_map_levelhard(level)).empty());
}

TEST_F(SampleContentTest, TerrainCoversEveryTypeTheRulesName)
{
    auto* terrain = TerrainTableManager::GetInstance();
    for (int type = 1; type <= 15; ++type) {
        EXPECT_NE(terrain->GetDataById(type), nullptr) << type;
        // The nightmare rule turns one terrain type into another, and the result needs its own row
        // too.
        EXPECT_NE(terrain->GetDataById(btgrd_change_by_nightmare(type)), nullptr) << "nightmare of " << type;
    }
    for (int type : {77, 78, 79, 80, 81, 84, 101, 104, 107, 108, 109, 182, 183})
        EXPECT_NE(terrain->GetDataById(type), nullptr) << type;
    // Tests the water rule alone; these types are not looked up in the table.
    for (int type : {71, 72, 73, 74, 75, 117, 118, 119})
        EXPECT_TRUE(zv_grd_is_water(type)) << type;
    bool power[8] = {};
    for (const auto& [id, row] : terrain->GetDataMap()) {
        // Keeps the index inside the eight flags: 7 sets the last one, 8 is skipped.
        if (row->m_nPowerLine < 8)
            power[row->m_nPowerLine] = true;
    }
    for (int kind = 1; kind <= 7; ++kind)
        EXPECT_TRUE(power[kind]) << "power-line kind " << kind;
}

TEST_F(SampleContentTest, ServerListHasOneRowOfEachKindOnLoopback)
{
    auto* list = ServiceListTableManager::GetInstance();
    const Table_ServiceList* first = list->GetFirstServer();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_szName, "mainServer1");
    EXPECT_EQ(first->m_szAddr, "127.0.0.1");
    // Pointer comparison: both lookups must return the same record, not two rows with equal text.
    EXPECT_EQ(list->GetMainServerById(1), first);
    ASSERT_NE(list->GetDataByName("verifyServer"), nullptr);
    EXPECT_EQ(list->GetDataByName("verifyServer")->m_szAddr, "127.0.0.1");
    for (const char* key : {"AntiAddiction", "shilingtishi", "pavoAppId", "pavoAppKey", "daxAppId", "daxAppKey",
                            "KeltoId", "KeltoKey", "HovenId", "HovenKey"})
        EXPECT_NE(list->GetDataByName(key), nullptr) << key;
    for (const auto& [id, row] : list->GetDataMap()) {
        // Only rows named as servers must hold the loopback address; the key and id rows may hold
        // other values.
        if (ServiceListTableManager::IsServerName(row->m_szName)) {
            EXPECT_EQ(row->m_szAddr, "127.0.0.1") << row->m_szName;
        }
    }
}

} // namespace
