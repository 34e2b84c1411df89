#pragma once

// The battle host started the way the game starts it: from the player data
// store. Tables are packed and loaded as the game loads them, every map is a
// packed 10 x 8 map file, the clock is driven and the generator seeded; the
// data store is the test's own and starts as a new player's record.
//
// Maps by kind (map row column 4): 1000, 1002, 501, 2000 cities (2); 3000 a
// mission map (3) with missions 3001, 3002, -, 3004; 4000 the training
// ground (4); 5000 a map back to the main map (5); 6000 kind 1. 7000 has a
// row but no map file, 1999 a map file but no row.
//
// Tanks: 1000 the god objects; 1 (the new player's tank), 2 and 3 player
// tanks with user rows (generations at 1, 5 and 10 fragments); 51..53 AI
// tanks; 54 a special unit (kind 7); 526 an AI tank that side 1 takes from
// rule 2. Attachment 1 has the levels 101 -> 102 -> 103 (300, 400, 500 hp).

#include "sim/host/ghost_test_util.h"

#include "data/BtMissionTableManager.h"
#include "data/LevelUpTableManager.h"
#include "data/SpwanAIRuleTableManager.h"
#include "data/TankAttachmentTableManager.h"
#include "data/UserAttachmentTableManager.h"
#include "data/UserTankDataTableManager.h"
#include "player/PlayerDataBase.h"
#include "player/ZV_DB_GameSaveTemp.h"
#include "sim/host/GhostBattleFeild.h"

#include <memory>
#include <string>
#include <vector>

namespace zvstarttest {

using playertest::Load;
using playertest::Row;

constexpr int kFirstCity = 1000, kFirstCityHard = 1002, kNewPlayerMap = 501, kCity = 2000;
constexpr int kMissionMap = 3000, kTrainingMap = 4000, kReturnMap = 5000, kKind1Map = 6000;
constexpr int kNoFileMap = 7000, kNoRowMap = 1999;
constexpr int kMission = 3001;
constexpr int kPlayerTank = 1, kSecondTank = 2, kThirdTank = 3;
constexpr int kAITankA = 51, kAITankB = 52, kAITankC = 53, kSpecialTank = 54, kRedirectedTank = 526;
constexpr int kAttachment = 1; // user attachment
constexpr int kAttachmentLevel1 = 101, kAttachmentLevel2 = 102, kAttachmentLevel3 = 103;
constexpr uint64_t kPlayerGuid = 9001;

// Column 14 of a map row: [2] choice base, [3] AI level divisor, [4] base
// AI level, [7] attachment chance.
inline std::string AIParams(int choiceBase, int divisor, int baseLevel, int attachmentChance)
{
    return "0_0_" + std::to_string(choiceBase) + "_" + std::to_string(divisor) + "_" + std::to_string(baseLevel) +
           "_0_3_" + std::to_string(attachmentChance) + "_0";
}

inline std::string MapRow(int id, int kind, const std::string& missions = "0")
{
    return Row(id, 25, {{4, std::to_string(kind)}, {5, "100"}, {6, "150"}, {7, "200"}, {10, "1"},
                        {12, "51_52_53"}, {13, "1"}, {14, AIParams(0, 10, 10, 0)}, {16, missions}, {24, "m"}});
}

inline void LoadStartTables()
{
    ASSERT_TRUE(Load<MapInfoTableManager>({
        MapRow(kFirstCity, 2, "101"), MapRow(kFirstCityHard, 2), MapRow(kNewPlayerMap, 2), MapRow(kCity, 2),
        MapRow(kMissionMap, 3, "3001_3002_0_3004"), MapRow(kTrainingMap, 4), MapRow(kReturnMap, 5),
        MapRow(kKind1Map, 1), MapRow(kNoFileMap, 2),
    }));
    ASSERT_TRUE(Load<TankDataTableManager>({
        Row(zvbattletest::kGodTank, 21, {{2, "1"}, {6, "500"}, {18, "1"}, {19, "1"}}),
        Row(kPlayerTank, 21, {{2, "1"}, {6, "100"}, {8, "300"}, {9, "100"}, {18, "1"}, {19, "1"}}),
        Row(kSecondTank, 21, {{2, "1"}, {6, "200"}, {8, "300"}, {9, "100"}, {18, "1"}, {19, "1"}}),
        Row(kThirdTank, 21, {{2, "1"}, {6, "300"}, {8, "300"}, {9, "100"}, {18, "1"}, {19, "1"}}),
        Row(kAITankA, 21, {{2, "1"}, {6, "100"}, {8, "300"}, {9, "100"}, {18, "1"}, {19, "1"}}),
        Row(kAITankB, 21, {{2, "1"}, {6, "100"}, {8, "300"}, {9, "100"}, {18, "1"}, {19, "1"}}),
        Row(kAITankC, 21, {{2, "1"}, {6, "100"}, {8, "300"}, {9, "100"}, {18, "1"}, {19, "1"}}),
        Row(kSpecialTank, 21, {{2, "1"}, {6, "100"}, {18, "1"}, {19, "1"}, {20, "7"}}),
        Row(zvbattletest::kSummoned, 21, {{2, "1"}, {6, "100"}, {18, "1"}, {19, "1"}, {21, "6"}}),
        Row(kRedirectedTank, 21, {{2, "1"}, {6, "100"}, {8, "300"}, {9, "100"}, {18, "1"}, {19, "1"}}),
    }));
    ASSERT_TRUE(Load<UserTankDataTableManager>({
        Row(kPlayerTank, 12, {{12, "1_5_10"}}),
        Row(kSecondTank, 12, {{12, "1_5_10"}}),
        Row(kThirdTank, 12, {{12, "1_5_10"}}),
    }));
    ASSERT_TRUE(Load<UserAttachmentTableManager>({Row(kAttachment, 12, {{3, "101"}, {12, "1_2_3"}})}));
    ASSERT_TRUE(Load<TankAttachmentTableManager>({
        Row(kAttachmentLevel1, 8, {{3, "1"}, {5, "102"}, {8, "300"}}),
        Row(kAttachmentLevel2, 8, {{3, "1"}, {5, "103"}, {8, "400"}}),
        Row(kAttachmentLevel3, 8, {{3, "1"}, {5, "103"}, {8, "500"}}),
    }));
    ASSERT_TRUE(Load<BtMissionTableManager>({
        // Starts with tank 2, and tank 3 carrying attachment level 101.
        Row(kMission, 13, {{4, "3"}, {5, "5"}, {9, "2_1010003"}}),
        Row(3002, 13, {{4, "3"}, {5, "5"}}),
        Row(3004, 13, {{4, "3"}, {5, "5"}}),
    }));
    ASSERT_TRUE(Load<LevelUpTableManager>({Row(1, 3, {{1, "100"}, {2, "500"}})}));
    ASSERT_TRUE(Load<SpwanAIRuleTableManager>({
        Row(1, 2, {{1, "53"}, {2, "1"}}),
        Row(2, 2, {{1, "52"}}),
    }));
}

inline void StoreStartMaps(const zvtest::TempDir& dir)
{
    using namespace zvbattletest;
    for (int id : {kFirstCity, kFirstCityHard, kNewPlayerMap, kCity, kMissionMap, kTrainingMap, kReturnMap,
                   kKind1Map, kNoRowMap})
        StoreMapFile(dir, id,
                     zvtest::TmxMapFor(id, kSmallW, kSmallH, GroundIds(kSmallW, kSmallH), UpperIds(kSmallW, kSmallH)));
}

// Spawn and start positions of a map row, as its map file would give them.
inline void SetPositions(int mapId, const std::vector<PlPosList>& positions)
{
    Table_MapInfo* row = MapInfoTableManager::GetInstance()->GetDataById(mapId);
    ASSERT_NE(row, nullptr);
    row->m_pPosList = std::make_unique<std::vector<PlPosList>>(positions);
}

class StartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zvghosttest::BeginHostFixture(m_pSavedStore, m_Store, 11);
        LoadStartTables();
        StoreStartMaps(m_Dir);
        // A new player's record, as the account server makes it.
        Record().InitData(int(kPlayerGuid));
        m_Server = std::make_unique<GhostServer>();
        m_Server->SetLocalClientSink(&m_Sink);
    }
    void TearDown() override
    {
        m_Server.reset();
        zvghosttest::EndHostFixture(m_pSavedStore);
    }

    ZV_DB_PlayerBasePk& Record() { return *m_Store->m_player; }
    ZV_DB_GameSaveTemp& Save() { return *m_Store->m_game_save; }
    GhostBattleFeild& Field() { return m_Server->GetBattleFeild(); }
    GhostLink& Local() { return m_Server->GetLocalLink(); }
    ZVUserTankShp* Tank() { return Local().GetControlTank(); }
    void FinishFirstMission(bt_map_levelhard hard)
    {
        Record().SetMissionDone(ZV_DB_PlayerBasePk::GetMissionBit(101, 0, hard), true);
    }

    zvbattletest::DecodedBatch Batch() { return zvbattletest::Decode(Field().GetActionPacket()); }

    PlayerDataBase* m_pSavedStore = nullptr;
    std::unique_ptr<PlayerDataBase> m_Store;
    zvtest::TempDir m_Dir;
    zvghosttest::RecordingSink m_Sink;
    std::unique_ptr<GhostServer> m_Server;
};

} // namespace zvstarttest
