#pragma once

// "table/weekgiftmission.txt": the week-gift missions; the id is the counter
// slot 1 to 15 of the player's week-gift missions.

#include "data/ZVTableManagerBase.h"

#include <cstdint>

struct Table_WeekGiftMission {
    // The mission kind of column 2; the kinds are the player rules' counters.
    enum MissionT : int32_t {};

    int m_nId = 0;
    int m_nType = 0;   // 2: mission kind
    int m_nGoal = 0;   // 3: the counter is capped at it
    int m_nPoints = 0; // 4: week points
};

class WeekGiftMissionTableManager final : public ZVTableManagerBase<Table_WeekGiftMission> {
    ZV_TABLE_SINGLETON(WeekGiftMissionTableManager)
public:
    static constexpr int kHighestColumn = 4;

    bool SetData(void* record, int column, const char* text) override;

    // In id order the first row of this kind; null when none.
    Table_WeekGiftMission* getDataByType(int kind) const;
};
