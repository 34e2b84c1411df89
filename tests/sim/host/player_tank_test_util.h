#pragma once

// The 16 x 16 tank map of tank_test_util.h as a mission map, with the tables
// of the player tank's storage, missions, rewards and battle end: player
// tanks with user rows, hostage rows, an attachment chain, level, mission
// and item rows. The player is a recording fake linked to one player tank.
//
// Tanks: 1, 2, 3 and 12 player tanks (1,000, 500, 30 and 800 hp), 51 a row above
// the player's kinds, 60 an AI tank for followers, 532..534 hostages worth
// 10, 20 and 30 experience. Attachments: user attachment 1 is the chain
// 101 -> 102 -> 103 (300, 400, 500 hp), user attachment 2 the single level
// 3 (80 hp). Missions: 101 kills (goal 5, storage "30012_2", 500 junka),
// 102 time limit (10 min), 103 death limit (3), 104 kills (goal 5), 105
// a target, 106 hostages (goal 10), 107 kept bases (goal 2), 108 junka
// (goal 1000), 109 discoveries (goal 20), 110 level-3 tanks (goal 5). The map row
// lists "101_102_0_104" and is a main map. Level 1 has a budget of 500,
// level 2 of 100, level 3 of 5. Building 52 is a base, 54 a mission door
// (also the own base door and a spawn transporter), 85, 86, 418, 419 and
// 429 are doors and arrival points. Besides map 1 the tables know map
// 159 (a side map whose doors lead back), map 501 (the new player's first
// battle) and map 500 (the training ground); OtherMap makes them.

#include "data/BtMissionTableManager.h"
#include "data/LevelUpTableManager.h"
#include "sim/host/ZVProcessorShp.h"
#include "sim/host/ZVUserTankShp.h"
#include "sim/host/battle_user_fake.h"
#include "tank_test_util.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace zvplayertanktest {

using namespace zvtanktest;
using zvbattleusertest::BodyReader;
using zvbattleusertest::RecordingUser;

constexpr int kFirst = 1, kSecond = 2, kWeak = 3, kBest = 12, kHighRow = 51, kFollowerTank = 60;
constexpr int kHostageA = 532, kHostageB = 533, kHostageC = 534;
constexpr int kChainUser = 1, kSingleUser = 2;
constexpr int kGrade1 = 101, kGrade2 = 102, kGrade3 = 103, kSingle = 3;
constexpr int kKillMission = 101, kTimeMission = 102, kDeathMission = 103, kKillMission2 = 104;
constexpr int kTargetMission = 105, kHostageMission = 106, kBaseMission = 107;
constexpr int kJunkaMission = 108, kDiscoverMission = 109, kLevelMission = 110;
constexpr int kKeptBase = 52;
constexpr int kMissionDoor = 54;
constexpr int kStageDoor = 85, kMapDoor = 86, kArrivalPoint = 418, kDoorArrival = 419, kTrainingDoor = 429;
constexpr int kSideMap = 159, kFirstBattleMap = 501, kTrainingMap = 500;
constexpr int kGuid = 77;

// Item buildings 600..609 carry the item kinds 200..209 (column 2).
constexpr int ItemBuilding(int kind) { return 400 + kind; }

inline std::vector<std::string> PlayerTankRows()
{
    return {
        TankRow(kGodRow, 1, {{6, "100"}}),
        TankRow(kFirst, 1, {}),
        TankRow(kSecond, 1, {{6, "500"}}),
        TankRow(kWeak, 1, {{6, "30"}}),
        TankRow(kBest, 1, {{6, "800"}}),
        TankRow(kHighRow, 1, {{6, "100"}}),
        TankRow(kFollowerTank, 1, {{6, "300"}}),
        TankRow(kHostageA, 1, {{6, "50"}, {12, "10"}, {20, "7"}}),
        TankRow(kHostageB, 1, {{6, "50"}, {12, "20"}, {20, "7"}}),
        TankRow(kHostageC, 1, {{6, "50"}, {12, "30"}, {20, "7"}}),
    };
}

inline std::string MissionRow(int id, int kind, int goal, std::map<int, std::string> cells = {})
{
    cells[4] = std::to_string(kind);
    cells[5] = std::to_string(goal);
    return Row(id, 13, cells);
}

class PlayerTankTest : public TankMapTest {
protected:
    void SetUp() override
    {
        BeginWorld();
        LoadPacked<TankDataTableManager>(m_Dir, "tank.txt", TankTable());
        LoadPacked<UserTankDataTableManager>(m_Dir, "user_tank.txt",
            {Row(kFirst, 12, {{12, "1_5_10"}}), Row(kSecond, 12, {{12, "1_5_10"}}), Row(kBest, 12, {{12, "1_5_10"}})});
        LoadPacked<UserAttachmentTableManager>(m_Dir, "user_attach.txt",
            UserAttachmentTable());
        LoadPacked<TankAttachmentTableManager>(m_Dir, "tank_attach.txt", TankAttachmentTable());
        LoadPacked<LevelUpTableManager>(m_Dir, "levelup.txt",
            {Row(1, 3, {{1, "100"}, {2, "500"}, {3, "3"}}), Row(2, 3, {{1, "200"}, {2, "100"}, {3, "3"}}),
             Row(3, 3, {{1, "300"}, {2, "5"}, {3, "3"}})});
        LoadPacked<BtMissionTableManager>(m_Dir, "bt_mission.txt", {
            MissionRow(kKillMission, bt_mission_kill_tanks, 5,
                       {{6, "4"}, {7, "500"}, {8, "100"}, {9, "30012_2"}, {10, "7"}, {11, "10"}, {12, "20"}, {13, "30"}}),
            MissionRow(kTimeMission, bt_mission_time_limit, 10, {{10, "3"}}),
            MissionRow(kDeathMission, bt_mission_death_limit, 3),
            MissionRow(kKillMission2, bt_mission_kill_tanks, 5, {{6, "4"}, {7, "100"}, {10, "5"}}),
            MissionRow(kTargetMission, bt_mission_target0, 1),
            MissionRow(kHostageMission, bt_mission_hostages, 10),
            MissionRow(kBaseMission, bt_mission_keep_bases, 2),
            MissionRow(kJunkaMission, bt_mission_junka, 1000),
            MissionRow(kDiscoverMission, bt_mission_discover, 20),
            MissionRow(kLevelMission, bt_mission_tank_level3, 5),
        });
        std::vector<std::string> buildings = {Row(kKeptBase, 16, {{3, "1"}, {4, "1"}, {6, "50"}, {9, "2"}}),
                                              Row(kMissionDoor, 16, {{3, "1"}, {4, "1"}, {6, "10"}, {9, "3"}})};
        for (int kind = 200; kind <= 209; ++kind)
            buildings.push_back(Row(ItemBuilding(kind), 16, {{2, std::to_string(kind)}, {3, "1"}, {4, "1"}, {12, "30"}}));
        for (int kind = 301; kind <= 306; ++kind)
            buildings.push_back(Row(ItemBuilding(kind), 16, {{2, std::to_string(kind)}, {3, "1"}, {4, "1"}, {10, "2"}}));
        for (int door : {kStageDoor, kMapDoor, kArrivalPoint, kDoorArrival, kTrainingDoor})
            buildings.push_back(Row(door, 16, {{3, "1"}, {4, "1"}, {6, "10"}, {10, "3"}}));
        for (const std::string& row : ExtraBuildings())
            buildings.push_back(row);
        LoadPacked<BuildingTableManager>(m_Dir, "building.txt", buildings);
        LoadPacked<MapInfoTableManager>(m_Dir, "map_info.txt",
            {Row(kMapId, 25, {{4, "3"}, {5, "100"}, {6, "150"}, {7, "200"}, {10, "1"}, {16, "101_102_0_104"},
                              {17, "15_30"}, {18, "15_30"}, {19, "15_30"}}),
             Row(kSideMap, 25, {{4, "5"}, {5, "100"}}), Row(kFirstBattleMap, 25, {{4, "2"}, {5, "100"}, {10, "1"}}),
             Row(kTrainingMap, 25, {{4, "4"}, {5, "100"}})});
        OpenBattle();
        if (HasFatalFailure())
            return;
        m_User.m_nLevel = 1;
        m_User.m_nTiLi = 100;
        m_pTank = m_Feild.CreateTankLink();
        m_pTank->Link(m_pMap, &m_User, 1, false);
        ClearBatch();
    }

    virtual std::vector<std::string> TankTable() { return PlayerTankRows(); }
    virtual std::vector<std::string> ExtraBuildings() { return {}; }
    // The drop rows a random reward kind rolls among: 301 fragments, 304
    // junka, 305 cooza. Equipment (302) and gifts (303) have no row, so
    // their rolls settle for junka and every roll gives one reward.
    static std::vector<std::string> RandomDropRows()
    {
        return {Row(301, 16, {{3, "1"}, {4, "1"}}), Row(304, 16, {{3, "1"}, {4, "1"}}),
                Row(305, 16, {{3, "1"}, {4, "1"}})};
    }
    virtual std::vector<std::string> UserAttachmentTable()
    {
        return {Row(kChainUser, 12, {{3, "101"}, {12, "1_2_3"}}), Row(kSingleUser, 12, {{3, "3"}, {12, "1_2_3"}})};
    }
    virtual std::vector<std::string> TankAttachmentTable()
    {
        return {Row(kGrade1, 13, {{3, "1"}, {5, "102"}, {8, "300"}}), Row(kGrade2, 13, {{3, "1"}, {5, "103"}, {8, "400"}}),
                Row(kGrade3, 13, {{3, "1"}, {5, "103"}, {8, "500"}}), Row(kSingle, 13, {{3, "2"}, {5, "3"}, {8, "80"}})};
    }

    // The player's tank in play at a cell.
    void Put(int tankId, int x = 4, int y = 4, int attachmentId = 0)
    {
        ZVTankGameBase state = State(tankId, x, y);
        if (attachmentId)
            state.attachment.pRow = TankAttachmentTableManager::GetInstance()->GetDataById(attachmentId);
        state.SetupAttribute(&m_User, true);
        m_pTank->InitTank(m_pMap, state, 1, false, false, tank_spwan_none);
    }
    // A storage entry as the base keeps one.
    static ZVTankGameBase Entry(int tankId, int attachmentId = 0)
    {
        ZVTankGameBase entry {};
        entry.pTankData = TankDataTableManager::GetInstance()->GetDataById(tankId);
        entry.attachment.pRow = TankAttachmentTableManager::GetInstance()->GetDataById(attachmentId);
        entry.nHp = entry.GetBaseHp();
        entry.nAttachmentHp = entry.GetBaseAttchmentMaxHp();
        return entry;
    }
    ZVTankGameBase* Store(ZVTankGameBase entry)
    {
        entry.nBattleId = m_Feild.CreateClientObjIdx();
        if (entry.pTankData)
            m_pTank->AddStorageTank(entry, false);
        else
            m_pTank->AddStorageTankAttachment(entry, false);
        return m_pTank->GetStorageTank(entry.nBattleId);
    }
    void Missions(std::initializer_list<int> ids)
    {
        std::memset(static_cast<void*>(m_pTank->m_Missions), 0, sizeof m_pTank->m_Missions);
        int k = 0;
        for (int id : ids)
            m_pTank->m_Missions[k++].nMissionId = id;
    }
    // The first int32 of every message of a type.
    std::vector<int> FirstInts(int16_t type) const
    {
        std::vector<int> out;
        for (const RecordingUser::Message& m : m_User.MessagesOf(type))
            out.push_back(BodyReader(m.body).Int());
        return out;
    }
    template <class T>
    static T RecordOf(const RecordingUser::Message& m, size_t at = 0)
    {
        T value {};
        if (at + sizeof(T) <= m.body.size())
            std::memcpy(&value, m.body.data() + at, sizeof(T));
        return value;
    }
    // The batch so far is sent first, so the player's messages start empty.
    void Forget()
    {
        ClearBatch();
        m_User.m_Messages.clear();
    }
    ZVBtObjectShp* Building(int buildingId, int team, int x, int y) { return BuildingOn(m_pMap, buildingId, team, x, y); }
    // Another map of the battle, made from an empty map file; null when
    // the battlefield refuses it.
    ZVBattleMap* OtherMap(int mapId)
    {
        StoreOpenMap(mapId);
        return m_Feild.CreateMap(mapId, -1);
    }
    ZVBtObjectShp* BuildingOn(ZVBattleMap* map, int buildingId, int team, int x, int y, int data1 = 0)
    {
        ZVBtObjectShp* b = map->GetBuildings().create_obj();
        b->m_pBuilding = BuildingTableManager::GetInstance()->GetDataById(buildingId);
        b->m_nClientObjId = m_Feild.CreateClientObjIdx();
        b->m_nTeam = int8_t(team);
        b->x = x;
        b->y = y;
        b->data1 = data1;
        return b;
    }
    ZVBtObjectShp* Item(int kind)
    {
        ZVBtObjectShp* item = m_pMap->GetBuildings().create_obj();
        item->m_pBuilding = BuildingTableManager::GetInstance()->GetDataById(ItemBuilding(kind));
        item->m_nClientObjId = m_Feild.CreateClientObjIdx();
        return item;
    }

    // A battle request of int32 values from the player, through the
    // command processor.
    void Request(int16_t type, const std::vector<int32_t>& ints)
    {
        ZuvaPacket pk;
        pk.set_msg_type(type);
        for (int32_t v : ints)
            pk.set_int(v);
        m_Processor.ProcessNetMsg(&m_User, &pk);
    }

    RecordingUser m_User {1, kGuid};
    ZVUserTankShp* m_pTank = nullptr;
    ZVProcessorShp m_Processor;
};

} // namespace zvplayertanktest
