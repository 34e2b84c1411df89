#pragma once

// Fixtures for the item, stat, reward and shop rules: the player tables plus
// the suit, skill, shop, mission, map and building tables, all starting
// empty, with the player layer's attribute rule installed.

#include "player_tables.h"

#include "data/BtMissionTableManager.h"
#include "data/BuildingTableManager.h"
#include "data/EquipSuitTableManager.h"
#include "data/MapInfoTableManager.h"
#include "data/ShopTableManager.h"
#include "data/SkillBaseTableManager.h"
#include "player/ZV_DB_PlayerBasePk.h"
#include "player/zv_player_rules.h"

#include <cstring>
#include <memory>

namespace playertest {

inline void ReleaseRuleTables()
{
    ReleaseTables();
    BtMissionTableManager::ReleaseInstance();
    BuildingTableManager::ReleaseInstance();
    EquipSuitTableManager::ReleaseInstance();
    MapInfoTableManager::ReleaseInstance();
    ShopTableManager::ReleaseInstance();
    SkillBaseTableManager::ReleaseInstance();
}

// One item-table row: kind, quality, level, roll weight, attribute kinds and
// values ("_" lists), suit id.
inline std::string ItemRow(int id, int kind, int quality, int level, int weight = 1, const char* kinds = "0",
                           const char* values = "0", int suit = 0)
{
    return Row(id, 17,
               {{6, std::to_string(kind)},
                {7, std::to_string(quality)},
                {8, std::to_string(level)},
                {9, std::to_string(weight)},
                {10, kinds},
                {11, values},
                {12, std::to_string(suit)}});
}

inline void LoadItems(const std::vector<std::string>& rows)
{
    ASSERT_TRUE(Load<ItemBaseTableManager>(rows));
    ItemBaseTableManager::InitEquipPinZiClassifyMap();
    ItemBaseTableManager::InitMaterialGiftPinZiClassifyMap();
    ItemBaseTableManager::InitMaterialPinZiClassifyMap();
}

class RulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ReleaseRuleTables();
        ZVInstallPlayerRules();
        std::memset(rec.get(), 0, sizeof *rec);
    }
    void TearDown() override { ReleaseRuleTables(); }

    // A copy of the record to compare a refused change against.
    std::unique_ptr<ZV_DB_PlayerBasePk> Snapshot() const { return std::make_unique<ZV_DB_PlayerBasePk>(*rec); }
    bool Unchanged(const ZV_DB_PlayerBasePk& before) const
    {
        return std::memcmp(&before, rec.get(), sizeof before) == 0;
    }

    std::unique_ptr<ZV_DB_PlayerBasePk> rec = std::make_unique<ZV_DB_PlayerBasePk>();
};

} // namespace playertest
