#pragma once

// Small table fixtures for the player rules, loaded the way the game loads
// them: written as packed data files, read back through the data-file
// container and handed to the manager's LoadFileByBuff.

#include "data/AchieveTableManager.h"
#include "data/ActiveMailTableManager.h"
#include "data/BaseUpgradeTableManager.h"
#include "data/ItemBaseTableManager.h"
#include "data/LevelUpTableManager.h"
#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/UserAttachmentTableManager.h"
#include "data/UserTankDataTableManager.h"
#include "data/WeaponCollectTableManager.h"
#include "data/WeaponTableManager.h"
#include "data/WeekGiftMissionTableManager.h"
#include "data/WeekGiftTableManager.h"
#include "foundation/ZVDataFile.h"
#include "support/zv_table_fixture.h"
#include "support/zv_test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace playertest {

using zvtest::Row;
using zvtest::Table;

template <class Manager>
bool Load(const std::vector<std::string>& rows)
{
    zvtest::TempDir dir;
    const std::string path = dir.file("table.txt");
    zvtest::WritePackedFile(path, Table(rows));
    ZVDataFile file;
    if (!file.Load(path.c_str()))
        return false;
    std::string text(file.content(), file.content_size());
    return Manager::GetInstance()->LoadFileByBuff(text.data(), int(text.size()));
}

// Every table the player rules read starts empty.
inline void ReleaseTables()
{
    AchieveTableManager::ReleaseInstance();
    ActiveMailTableManager::ReleaseInstance();
    BaseUpgradeTableManager::ReleaseInstance();
    ItemBaseTableManager::ReleaseInstance();
    LevelUpTableManager::ReleaseInstance();
    TankAttachmentTableManager::ReleaseInstance();
    TankDataTableManager::ReleaseInstance();
    UserAttachmentTableManager::ReleaseInstance();
    UserTankDataTableManager::ReleaseInstance();
    WeaponCollectTableManager::ReleaseInstance();
    WeaponTableManager::ReleaseInstance();
    WeekGiftMissionTableManager::ReleaseInstance();
    WeekGiftTableManager::ReleaseInstance();
}

// A test whose tables start empty and are freed afterwards.
class TablesTest : public ::testing::Test {
protected:
    void SetUp() override { ReleaseTables(); }
    void TearDown() override { ReleaseTables(); }
};

} // namespace playertest
