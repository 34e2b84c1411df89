#include "sprites/tank/BattleTank.h"

#include "data/TankDataTableManager.h"
#include "sprites/building/ZVBtObject.h"

#include <algorithm>

BattleTank* BattleTank::create()
{
    return zvengine::create<BattleTank>();
}

BattleTank::~BattleTank() = default;

void BattleTank::SetGridCell(int x, int y)
{
    m_tankBasePk.base.x = int16_t(x);
    m_tankBasePk.base.y = int16_t(y);
}

int BattleTank::GetGridWidth() const
{
    return m_pTankData ? m_pTankData->m_nWidth : 0;
}

int BattleTank::GetGridHeight() const
{
    return m_pTankData ? m_pTankData->m_nHeight : 0;
}

void BattleTank::AddTriggleObject(ZVBtObject* building)
{
    if (!building)
        return;
    for (const auto& b : m_vecTriggleObject)
        if (b.get() == building)
            return;
    m_vecTriggleObject.emplace_back(building);
}

void BattleTank::RemoveTrriggleObject(ZVBtObject* building)
{
    std::erase_if(m_vecTriggleObject, [building](const auto& b) { return b.get() == building; });
}

void BattleTank::SetActionEffectRing()
{
    ++m_nEffectRingSteps;
}

void BattleTank::Release()
{
    m_vecTriggleObject.clear();
}
