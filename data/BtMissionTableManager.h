#pragma once

// "table/bt_mission.txt": the battle missions that maps offer.

#include "data/ZVTableManagerBase.h"
#include "foundation/zv_types.h"

#include <vector>

struct Table_BtMission {
    int m_nId = 0;
    int m_nNameChatId = 0; // 2: name text id
    int m_nDescChatId = 0; // 3: description text id
    int m_nType = 0;       // 4: bt_mission_type (8: more AI tanks as time passes)
    int m_nGoal = 0;       // 5: target count, or minutes for kinds 5 and 8
    std::vector<int> m_vRewardType;  // 6: reward kinds (reward_type)
    std::vector<int> m_vRewardValue; // 7: reward values, as many as column 6
    std::vector<int> m_vPinziWeight; // 8: weight of quality i + 1 in the mission reward roll
    std::vector<int> m_vStorage;     // 9: starting storage (tank id, or attachment id x 10000 + tank id)
    int m_nPoints = 0;          // 10: mission points (account experience)
    int m_nTiLiNormal = 0;      // 11: stamina cost at normal
    int m_nTiLiNightmare = 0;   // 12
    int m_nTiLiHell = 0;        // 13

    // Column 12 for nightmare, 13 for hell, 11 for anything else.
    int GetTiLiByHard(bt_map_levelhard levelHard) const;
};

class BtMissionTableManager final : public ZVTableManagerBase<Table_BtMission> {
    ZV_TABLE_SINGLETON(BtMissionTableManager)
public:
    static constexpr int kHighestColumn = 13;

    bool SetData(void* record, int column, const char* text) override;
    // A mission whose reward kinds and values differ in count fails the load.
    void OnInit() override;
};
