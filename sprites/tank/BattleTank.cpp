#include "sprites/tank/BattleTank.h"

#include "data/BuildingTableManager.h"
#include "data/TankDataTableManager.h"
#include "engine/core/Actions.h"
#include "foundation/zv_geometry.h"
#include "sprites/building/ZVBtObject.h"
#include "sprites/tank/zvBody.h"
#include "sprites/tank/zvWeapon.h"

#include <algorithm>

using namespace zvengine;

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

void BattleTank::UpdateDirect(int x, int y)
{
    if (!m_pBody || m_pBody->getActionByTag(102))
        return;
    const float ms = GetMoveSpeedDelay();
    if (!m_pWeapon) {
        bt_direction_type d = zv_get_direct_by_move(GetGridX(), GetGridY(), x, y);
        m_tankBasePk.base.nWeaponDirect = d;
        SetBodyDirect(d, ms, 101);
        return;
    }
    // A turret tank only lines its hull up with the step's axis; the
    // shared view does that from points, and cells map to points one to one
    // in direction (y grows downward on the map, upward on screen).
    if (x == GetGridX() && y == GetGridY())
        return;
    Vec2 at = getPosition();
    zvTank::UpdateDirect(Vec2{at.x + float(x - GetGridX()), at.y - float(y - GetGridY())}, ms);
}

void BattleTank::StartSpeedUpEffect(float)
{
    ++m_nSpeedUpEffects;
}

bool BattleTank::IsInanity() const
{
    return m_pTankData && m_pTankData->m_nBodyId == 0 && m_pTankData->m_nWeaponPic == 0;
}

void BattleTank::SetHide(bool hide, bool)
{
    // The fade, the cloak and the stealth sound are the battle look's; the
    // state and the at-once opacity are what movement needs.
    m_bHide = hide ? 1 : 0;
    stopActionByTag(105);
    setOpacity(hide ? 127 : 255);
    if (m_pSignNode)
        m_pSignNode->setVisible(!hide);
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

void BattleTank::CheckMoveStartEventForTriggleObject(BattleFeild*)
{
    // The door's animation stop belongs to the building view's look.
}

void BattleTank::CheckMoveEndEventForTriggleObject(BattleFeild*)
{
    if (!m_pTankData)
        return;
    const int x0 = GetGridX(), y0 = GetGridY(), w = GetGridWidth(), h = GetGridHeight();
    std::erase_if(m_vecTriggleObject, [&](const RefPtr<ZVBtObject>& b) {
        if (!b->pBuildingRow)
            return false;
        const int bw = b->GetGridWidth(), bh = b->GetGridHeight();
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                if (x >= b->nCellX && x < b->nCellX + bw && y >= b->nCellY && y < b->nCellY + bh)
                    return false;
        return true;
    });
}

void BattleTank::SetActionEffectRing()
{
    ++m_nEffectRingSteps;
}

void BattleTank::Release()
{
    zvTank::Release();
    m_vecTriggleObject.clear();
    if (m_pSignNode) {
        m_pSignNode->removeFromParent();
        m_pSignNode.reset();
    }
    m_bRemoteMove = 0;
}
