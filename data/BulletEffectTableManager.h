#pragma once

// "table/bulleteffect.txt": the hit sound of a weapon kind (weapon column 3).

#include "data/ZVTableManagerBase.h"

struct Table_BulletEffect {
    int m_nId = 0;     // 0: weapon kind
    int m_nSound = 0;  // 1: hit sound number
    int m_nRepeat = 0; // 2: below 1 plays once, else that many times 0.1 s apart
};

class BulletEffectTableManager final : public ZVTableManagerBase<Table_BulletEffect> {
    ZV_TABLE_SINGLETON(BulletEffectTableManager)
public:
    static constexpr int kHighestColumn = 2;

    bool SetData(void* record, int column, const char* text) override;
};
