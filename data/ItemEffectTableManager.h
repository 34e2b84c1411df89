#pragma once

// "table/itemeffect.txt": the sound of equipping an item, keyed by the
// item's icon number; played as "audio/effect/item%d%s" with ".mp3".

#include "data/ZVTableManagerBase.h"

struct Table_ItemEffect {
    int m_nId = 0;
    int m_nSound = 0; // 1: sound number
};

class ItemEffectTableManager final : public ZVTableManagerBase<Table_ItemEffect> {
    ZV_TABLE_SINGLETON(ItemEffectTableManager)
public:
    static constexpr int kHighestColumn = 1;

    bool SetData(void* record, int column, const char* text) override;
};
