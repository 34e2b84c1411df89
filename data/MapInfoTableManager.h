#pragma once

// "table/map_info.txt": every map. Besides its columns a row carries the
// range, position and path-line lists of its map file, attached the first
// time a battle map of this id is set up (or, on a client, filled from the
// join snapshot); until then they are absent and their look-ups find nothing.

#include "data/ZVTableManagerBase.h"
#include "data/zv_ground_rules.h"
#include "foundation/zv_geometry.h"
#include "foundation/zv_types.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

// A "range" object of the map file; sent raw to clients in the join snapshot.
struct PlRangeList {
    int32_t x;      // "t_x": top-left cell
    int32_t y;      // "t_y"
    int32_t width;  // "t_w" in cells
    int32_t height; // "t_h"
    int32_t data;   // "team": the data value of GetRange
    int32_t id;     // "data1": the range id
    int32_t direct; // "direct"
};
static_assert(sizeof(PlRangeList) == 28);
static_assert(std::is_trivially_copyable_v<PlRangeList>);
static_assert(offsetof(PlRangeList, data) == 16 && offsetof(PlRangeList, id) == 20);

// A "pos" object of the map file.
struct PlPosList {
    int32_t x;      // "t_x"
    int32_t y;      // "t_y"
    int32_t team;   // "team": second value of GetPosByData1
    int32_t data1;  // "data1": first value of GetPosByData1
    int32_t direct; // "direct"
};
static_assert(sizeof(PlPosList) == 20);
static_assert(std::is_trivially_copyable_v<PlPosList>);
static_assert(offsetof(PlPosList, team) == 8 && offsetof(PlPosList, data1) == 12);

// A "line" object of the map file: the cells a transporter or the battle
// camera moves through.
struct zvPlPath {
    int32_t team = 0;  // second value of GetPathLineByData1
    int32_t data1 = 0; // first value of GetPathLineByData1
    std::vector<ZVPoint> points;
};

struct Table_MapInfo {
    // The six console bytes of column 9.
    enum map_console_enable : int32_t {
        map_console_open_base = 0,
        map_console_copter_back = 1, // also allows a stay spawn point when flying back
        map_console_binoculars = 2,
        map_console_lock_attachment = 3,
        map_console_count = 6,
    };
    // The look-ups below see only this many ranges and positions.
    static constexpr int kLookupLimit = 20;

    int m_nId = 0;
    int m_nGroundId = 0;      // 2: "map/ground/ground%d.tmx"
    int m_nHellGround = 0;    // 3: hazard mode of hell difficulty (bt_map_hellground 1..5)
    int m_nMapType = 0;       // 4: map kind
    int m_nHardNormal = 0;    // 5: difficulty value at normal (100 = full strength)
    int m_nHardNightmare = 0; // 6
    int m_nHardHell = 0;      // 7
    int m_nData8 = 0;         // 8
    uint8_t m_nConsole[map_console_count] = {}; // 9: console-enable bytes ([1] helicopter return)
    int m_nMainMap = 0;       // 10: 1 a main (city) map
    int m_nNextMap = 0;       // 11: next map id of a stage door
    std::vector<int> m_vAITanks;       // 12: AI tank type ids
    std::vector<int> m_vAIAttachments; // 13: AI attachment ids
    // 14: [0] AI tanks of the second team, [1] tanks per spawn, [2] and [3]
    // enter the tank and attachment choice, [4] base AI level, [5] highest AI
    // level, [6] most friends, [7] base attachment chance in percent, [8]
    // spawn interval in seconds.
    int m_nAIParams[9] = {};
    std::vector<int> m_vDropBuildings; // 15: building ids of the random item drop
    std::vector<int> m_vMissions;      // 16: battle mission ids (the first is the map's first mission)
    std::vector<int> m_vDropRangeNormal;    // 17
    std::vector<int> m_vDropRangeNightmare; // 18
    std::vector<int> m_vDropRangeHell;      // 19
    int m_nHouseDraws = 0;    // 20: house draws on maps of type 3
    int m_nUnlockEvent[3][2] = {}; // 21..23: {event kind, value} of ground types 107..109
    char m_szName[32] = {};   // 24: text (the map's music name)
    uint8_t m_nDoorPlate[2] = {}; // 25: two signed bytes shown as "%d-%d"

    std::unique_ptr<std::vector<PlRangeList>> m_pRangeList;
    std::unique_ptr<std::vector<PlPosList>> m_pPosList;
    std::unique_ptr<std::vector<zvPlPath>> m_pPathLines;

    // Column 6 for nightmare, 7 for hell, 5 for anything else.
    int GetMapHard(bt_map_levelhard levelHard) const;
    // Column 18 for nightmare, 19 for hell, 17 for anything else.
    const std::vector<int>& getDropRangeByLevelHard(bt_map_levelhard levelHard) const;
    // The {event kind, value} pair of ground type 107, 108 or 109 when its
    // kind is event; null otherwise.
    const int* GetUnlockEvent(int type, int event) const;

    // Among the first 20 ranges, those that hold the cell, in list order;
    // out must hold 20 entries. Returns the count.
    int FindInRangelist(int x, int y, PlRangeList** out) const;
    // Among the first 20 ranges, those with this range id (at most 20).
    int GetRangesById(int id, PlRangeList** out) const;
    // Among the first 20 ranges, the first with this id and data value that
    // holds the cell; null when none.
    PlRangeList* GetRange(int x, int y, int id, int data) const;
    // Among the first 20 positions, the first with data1 a and team b.
    PlPosList* GetPosByData1(int a, int b) const;
    // The first path line with data1 a and team b.
    zvPlPath* GetPathLineByData1(int a, int b) const;
};

class MapInfoTableManager final : public ZVTableManagerBase<Table_MapInfo> {
    ZV_TABLE_SINGLETON(MapInfoTableManager)
public:
    static constexpr int kHighestColumn = 25;

    bool SetData(void* record, int column, const char* text) override;
};
