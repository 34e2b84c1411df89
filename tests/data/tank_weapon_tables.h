#pragma once

#include "data/BulletEffectTableManager.h"
#include "data/SkillBaseTableManager.h"
#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/UserAttachmentTableManager.h"
#include "data/UserTankDataTableManager.h"
#include "data/WeaponCollectTableManager.h"
#include "data/WeaponMutationTableManager.h"
#include "data/WeaponRandCombaniatioinTableManager.h"
#include "data/WeaponTableManager.h"
#include "table_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zvtabletest {

// The tank, attachment, skill and weapon managers start empty for every
// test and are left empty afterwards.
class TankWeaponTablesTest : public ::testing::Test {
protected:
    void SetUp() override { ReleaseAll(); }
    void TearDown() override { ReleaseAll(); }

    static void ReleaseAll()
    {
        WeaponCollectTableManager::ReleaseInstance();
        TankAttachmentTableManager::ReleaseInstance();
        UserAttachmentTableManager::ReleaseInstance();
        UserTankDataTableManager::ReleaseInstance();
        TankDataTableManager::ReleaseInstance();
        BulletEffectTableManager::ReleaseInstance();
        WeaponRandCombaniatioinTableManager::ReleaseInstance();
        WeaponMutationTableManager::ReleaseInstance();
        WeaponTableManager::ReleaseInstance();
        SkillBaseTableManager::ReleaseInstance();
    }

    // Header row, the data rows and the end row, through the data-file format.
    template <class Manager>
    static bool Load(const std::vector<std::string>& rows)
    {
        return LoadRows(*Manager::GetInstance(), rows);
    }
};

} // namespace zvtabletest
