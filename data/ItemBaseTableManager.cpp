/*
 * Fills item records, checks their paired lists, and groups items by quality for the random rolls.
 * The group maps are static and hold pointers to records of the singleton, so they have to be
 * built after loading and emptied when that manager goes away. All three builders share Classify
 * and differ only in the keys they give an item.
 */
#include "data/ItemBaseTableManager.h"

#include "data/zv_table_cells.h"
#include "foundation/zv_types.h"

#include <cstdio>
#include <utility>

ItemBaseTableManager::ClassifyMap ItemBaseTableManager::EquipPinZiClassifyMap;
ItemBaseTableManager::ClassifyMap ItemBaseTableManager::MaterialGiftPinZiClassifyMap;
ItemBaseTableManager::ClassifyMap ItemBaseTableManager::MaterialPinZiClassifyMap;

namespace {

using R = Table_ItemBase;

// The nulls at 1 and 3 keep the following setters on their own column numbers.
const ZVCellFn<R> kColumns[ItemBaseTableManager::kHighestColumn + 1] = {
    nullptr,
    nullptr,
    ZV_CELL(R, m_szName),
    nullptr,
    ZV_CELL(R, m_nIcon),
    ZV_CELL(R, m_nColor),
    ZV_CELL(R, m_nType),
    ZV_CELL(R, m_nPinzi),
    ZV_CELL(R, m_nLevel),
    ZV_CELL(R, m_nWeight),
    ZV_CELL(R, m_vAttrType),
    ZV_CELL(R, m_vAttrValue),
    ZV_CELL(R, m_nSuitId),
    ZV_CELL(R, m_nUpgradeTo),
    ZV_CELL(R, m_vUpgradeMaterial),
    ZV_CELL(R, m_vUpgradeCount),
    ZV_CELL(R, m_nData16),
    ZV_CELL(R, m_nDecomposeMax),
};

bool IsEquip(const Table_ItemBase& item)
{
    // The range test needs the four equipment kinds to have consecutive values.
    return item.m_nType >= itembase_type_equip1 && item.m_nType <= itembase_type_equip4;
}

// The order of equal levels is the one this exchange sort leaves, and the
// reward rolls depend on it, so no other sort may replace it.
void SortByLevel(std::vector<Table_ItemBase*>& items)
{
    // Not stable: levels A5, B5, C3 end as C3, B5, A5, because C swaps with A across B, while a
    // stable sort would leave A before B.
    for (size_t p = 0; p + 1 < items.size(); ++p) {
        for (size_t q = p + 1; q < items.size(); ++q) {
            if (items[q]->m_nLevel < items[p]->m_nLevel)
                std::swap(items[p], items[q]);
        }
    }
}

// keysOf gets an item and an add callback, and files the item under each key it passes: none skips
// the item, two put it in two lists. The starting order is the data map's, which also affects how
// equal levels end up.
template <class KeysOf>
void Classify(ItemBaseTableManager::ClassifyMap& map, KeysOf keysOf)
{
    // Without this a second build would list every item twice.
    map.clear();
    for (const auto& entry : ItemBaseTableManager::GetInstance()->GetDataMap()) {
        // A named pointer, not a structured binding: clang 14 cannot capture those.
        Table_ItemBase* item = entry.second;
        if (item)
            keysOf(*item, [&](int key) { map[key].push_back(item); });
    }
    for (auto& [key, items] : map)
        SortByLevel(items);
}

} // namespace

// The static maps outlive the object, so their pointers would dangle. The identity test keeps the
// destruction of another instance from emptying lists that still belong to the singleton.
ItemBaseTableManager::~ItemBaseTableManager()
{
    // The lists point into this manager's records.
    if (m_pItemBaseTableManager == this) {
        EquipPinZiClassifyMap.clear();
        MaterialGiftPinZiClassifyMap.clear();
        MaterialPinZiClassifyMap.clear();
    }
}

bool ItemBaseTableManager::SetData(void* record, int column, const char* text)
{
    return zv_set_cell(record, column, text, kColumns);
}

void ItemBaseTableManager::OnInit()
{
    char message[96];
    for (const auto& [id, item] : m_mapData) {
        if (!item)
            continue;
        // Kinds and values are paired by position, so unequal counts leave entries without a
        // partner. This check and the next are independent, and one item can report both.
        if (item->m_vAttrType.size() != item->m_vAttrValue.size()) {
            std::snprintf(message, sizeof(message), "Table_ItemBase Id = %d", id);
            DataError(message);
        }
        if (item->m_vUpgradeMaterial.size() != item->m_vUpgradeCount.size()) {
            std::snprintf(message, sizeof(message), "error! Table_ItemBase Id = %d: level-up materials and counts differ", id);
            DataError(message);
        }
    }
}

void ItemBaseTableManager::InitEquipPinZiClassifyMap()
{
    Classify(EquipPinZiClassifyMap, [](const Table_ItemBase& item, auto add) {
        if (!IsEquip(item))
            return;
        add(item.m_nPinzi);
        // A suitless item of quality 3 is filed under 3 and 1003, a suit item under 3 alone.
        // Qualities have to stay below 1000 to keep the two key ranges apart.
        if (item.m_nSuitId == 0)
            add(item.m_nPinzi + kNoSuitKey);
    });
}

void ItemBaseTableManager::InitMaterialGiftPinZiClassifyMap()
{
    Classify(MaterialGiftPinZiClassifyMap, [](const Table_ItemBase& item, auto add) {
        // Gifts share the quality key with materials here, so a draw from one list can give
        // either.
        if (item.m_nType == itembase_type_material || item.m_nType == itembase_type_gift)
            add(item.m_nPinzi);
    });
}

void ItemBaseTableManager::InitMaterialPinZiClassifyMap()
{
    Classify(MaterialPinZiClassifyMap, [](const Table_ItemBase& item, auto add) {
        if (item.m_nType == itembase_type_material)
            add(item.m_nPinzi);
    });
}
