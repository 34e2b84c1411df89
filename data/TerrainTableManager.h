#pragma once

// "table/terrain.txt": one row per ground object type (BtGrdObject_type, the
// row id). The ground-type rules (zv_ground_rules.h) read these rows for
// both the battle host and the battle view.

#include "data/ZVTableManagerBase.h"

#include <cstdint>

struct Table_Terrain {
    int m_nId = 0;
    uint8_t m_nLayer = 0;         // 2: tile layer, 1 ground, 2 upper
    int8_t m_nBlockMove = 0;      // 3: move-block mode
    int8_t m_nSeparateMove = 0;   // 4: separate-move mode
    uint8_t m_nCopterMove = 0;    // 5: helicopters may pass
    int8_t m_nBlockBullet = 0;    // 6: bullet-block mode
    int m_nDestroyChange = 0;     // 7: type after destruction
    // 8: destruction effect: [0] kind (15 for a burnable type destroyed by
    // fire), [1]..[3] parameters in hundredths, [4] vertical and [5]
    // horizontal offset in hundredths of a cell.
    int16_t m_nDestroyEffect[6] = {};
    uint8_t m_nPush = 0;          // 9: 1 pushable, 2 rolls when pushed
    uint8_t m_nBlockPushRoll = 0; // 10: stops pushed or rolling objects
    uint8_t m_nSpeedDown = 0;     // 11: slows movement
    uint8_t m_nMetal = 0;         // 12
    uint8_t m_nWater = 0;         // 13
    uint8_t m_nServerOrClient = 0; // 14: 1 kept by the battle host only
    uint8_t m_nBlockAIFree = 0;   // 15: blocks free-roaming AI movement
    uint8_t m_nPowerLine = 0;     // 16: power-line kind (0 none); moving such a tile sets off the map's plate push
    uint8_t m_nCanBurn = 0;       // 17
};

class TerrainTableManager final : public ZVTableManagerBase<Table_Terrain> {
    ZV_TABLE_SINGLETON(TerrainTableManager)
public:
    static constexpr int kHighestColumn = 17;

    TerrainTableManager() { ++s_nRulesGeneration; }
    ~TerrainTableManager() { ++s_nRulesGeneration; }

    // Changes whenever a row is made or set or the table goes, so that
    // answers of the ground rules kept elsewhere are known to be old.
    static uint32_t GetRulesGeneration() { return s_nRulesGeneration; }

    void* CreateData(int id) override;
    bool SetData(void* record, int column, const char* text) override;

private:
    static inline uint32_t s_nRulesGeneration = 0;
};
