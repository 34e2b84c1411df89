#pragma once

// "table/itembase.txt": every item type, and the quality lists that the
// reward and shop rolls draw from (built once after loading).

#include "data/ZVTableManagerBase.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct Table_ItemBase {
    int m_nId = 0;
    std::string m_szName;   // 2
    int m_nIcon = 0;        // 4: "itembase_%d.png", and the key of the item effect table
    uint8_t m_nColor[3] = {}; // 5: text colour red, green, blue
    int m_nType = 0;        // 6: itembase_type (1..4 equipment, 5 material, 6 material gift)
    int m_nPinzi = 0;       // 7: quality 1..3 ("equip_pinzi%d.png")
    int16_t m_nLevel = 0;   // 8: item level, the sort key of the quality lists
    int16_t m_nWeight = 0;  // 9: weight in the reward and shop rolls
    std::vector<short> m_vAttrType; // 10: attribute kinds
    std::vector<int> m_vAttrValue;  // 11: attribute values, as many as column 10
    int m_nSuitId = 0;      // 12: equip suit id (0 none)
    int m_nUpgradeTo = 0;   // 13: level-up result item (0 none)
    std::vector<int> m_vUpgradeMaterial;  // 14: level-up material ids
    std::vector<short> m_vUpgradeCount;   // 15: their counts, as many as column 14
    int16_t m_nData16 = 0;  // 16: shown in the level-up dialog
    int m_nDecomposeMax = 0; // 17: most material units one decomposition yields
};

class ItemBaseTableManager final : public ZVTableManagerBase<Table_ItemBase> {
    ZV_TABLE_SINGLETON(ItemBaseTableManager)
public:
    static constexpr int kHighestColumn = 17;
    // Key offset of the equipment that belongs to no suit.
    static constexpr int kNoSuitKey = 1000;

    using ClassifyMap = std::map<int, std::vector<Table_ItemBase*>>;

    // Equipment (kinds 1..4) by quality, and by quality + 1000 for the
    // equipment outside suits.
    static ClassifyMap EquipPinZiClassifyMap;
    // Materials and material gifts (kinds 5 and 6) by quality.
    static ClassifyMap MaterialGiftPinZiClassifyMap;
    // Materials (kind 5) by quality.
    static ClassifyMap MaterialPinZiClassifyMap;

    ~ItemBaseTableManager();

    bool SetData(void* record, int column, const char* text) override;
    // An item whose paired lists (10 and 11, 14 and 15) differ in count
    // fails the load.
    void OnInit() override;

    // Each rebuilds its map from the loaded items, every list sorted by
    // item level, lowest first.
    static void InitEquipPinZiClassifyMap();
    static void InitMaterialGiftPinZiClassifyMap();
    static void InitMaterialPinZiClassifyMap();
};
