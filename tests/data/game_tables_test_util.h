/*
 * Lets table tests start from empty singletons and read their files from a folder of their own.
 * ReleaseAllTables drops the instances, and ContentRoot puts its own function in place as the file
 * reader for as long as it lives. A test writes its files, creates a ContentRoot, loads, and may
 * then let the root go, as loaded rows do not need it.
 */
#pragma once

#include "data/AchieveTableManager.h"
#include "data/ActiveMailTableManager.h"
#include "data/BankTableManager.h"
#include "data/BaseChatTableManager.h"
#include "data/BaseUpgradeTableManager.h"
#include "data/BigMapPathTableManager.h"
#include "data/BtMissionTableManager.h"
#include "data/BuildingTableManager.h"
#include "data/BulletEffectTableManager.h"
#include "data/ChatTableManager.h"
#include "data/EquipSuitTableManager.h"
#include "data/ItemBaseTableManager.h"
#include "data/ItemEffectTableManager.h"
#include "data/LevelUpTableManager.h"
#include "data/MapInfoTableManager.h"
#include "data/ServiceListTableManager.h"
#include "data/ShopTableManager.h"
#include "data/SkillBaseTableManager.h"
#include "data/SpwanAIRuleTableManager.h"
#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/TerrainTableManager.h"
#include "data/UserAttachmentTableManager.h"
#include "data/UserTankDataTableManager.h"
#include "data/WeaponCollectTableManager.h"
#include "data/WeaponMutationTableManager.h"
#include "data/WeaponRandCombaniatioinTableManager.h"
#include "data/WeaponTableManager.h"
#include "data/WeekGiftMissionTableManager.h"
#include "data/WeekGiftTableManager.h"
#include "foundation/zv_file.h"

#include <string>
#include <vector>

namespace zvgametest {

// Every table manager back to empty; the game never does this, tests start
// and end with it so that no test sees another's rows.
inline void ReleaseAllTables()
{
    // Runs roughly against the load order, with the weapon collection first, so tank rows go
    // before the weapon rows they point to. A new table needs a line here, or its rows stay for
    // the next test.
    WeaponCollectTableManager::ReleaseInstance();
    ServiceListTableManager::ReleaseInstance();
    EquipSuitTableManager::ReleaseInstance();
    ItemBaseTableManager::ReleaseInstance();
    BtMissionTableManager::ReleaseInstance();
    TankAttachmentTableManager::ReleaseInstance();
    UserAttachmentTableManager::ReleaseInstance();
    BigMapPathTableManager::ReleaseInstance();
    BaseUpgradeTableManager::ReleaseInstance();
    BulletEffectTableManager::ReleaseInstance();
    ItemEffectTableManager::ReleaseInstance();
    SpwanAIRuleTableManager::ReleaseInstance();
    MapInfoTableManager::ReleaseInstance();
    BuildingTableManager::ReleaseInstance();
    UserTankDataTableManager::ReleaseInstance();
    TankDataTableManager::ReleaseInstance();
    WeaponRandCombaniatioinTableManager::ReleaseInstance();
    WeaponMutationTableManager::ReleaseInstance();
    WeaponTableManager::ReleaseInstance();
    SkillBaseTableManager::ReleaseInstance();
    LevelUpTableManager::ReleaseInstance();
    WeekGiftMissionTableManager::ReleaseInstance();
    WeekGiftTableManager::ReleaseInstance();
    ShopTableManager::ReleaseInstance();
    BankTableManager::ReleaseInstance();
    TerrainTableManager::ReleaseInstance();
    AchieveTableManager::ReleaseInstance();
    ActiveMailTableManager::ReleaseInstance();
    ChatTableManager::ReleaseInstance();
    BaseChatTableManager::ReleaseInstance();
}

// While it lives, whole-file reads of relative paths ("table/x.txt") are
// answered from below one folder, as the app's search paths answer them.
class ContentRoot {
public:
    // The folder and the reader are shared by the whole process, so keep one root alive at a time:
    // a second one would replace the folder of the first, and its end would remove the reader for
    // both.
    explicit ContentRoot(const std::string& root)
    {
        // Set before the reader is installed, so no read can be answered from the previous folder.
        Root() = root;
        ZVSetFileReader(Read);
    }
    ~ContentRoot() { ZVSetFileReader(nullptr); }
    // A copy would remove the reader when it is destroyed, while the original is still meant to be
    // in force.
    ContentRoot(const ContentRoot&) = delete;
    ContentRoot& operator=(const ContentRoot&) = delete;

private:
    // Read is a plain function without an object, so the folder lives in a static. Holding it
    // inside a function lets this header be included without a separate definition.
    static std::string& Root()
    {
        static std::string root;
        return root;
    }
    static bool Read(const char* path, std::vector<uint8_t>& out)
    {
        // The null test comes first because appending a null pointer to a string is undefined. A
        // root of "/tmp/a" and the path "table/x.txt" give "/tmp/a/table/x.txt".
        return path && ZVReadPlainFile((Root() + "/" + path).c_str(), out);
    }
};

} // namespace zvgametest
