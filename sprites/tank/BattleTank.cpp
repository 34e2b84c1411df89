#include "sprites/tank/BattleTank.h"

#include "data/TankDataTableManager.h"
#include "sprites/ZVLatticeLink.h"
#include "sprites/building/ZVBtObject.h"
#include "sprites/tank/zvBody.h"
#include "sprites/tank/zvWeapon.h"

#include <algorithm>
#include <cstring>

BattleTank* BattleTank::create()
{
    return zvengine::create<BattleTank>();
}

BattleTank::~BattleTank() = default;

bool BattleTank::init_data(ZVLatticeLink* map, const ZVPlayerTankBasePk& rec, bool withShadow, bool pictureOnly)
{
    Table_TankData* row = TankDataTableManager::GetInstance()->GetDataById(rec.base.nTankDataId);
    if (!row)
        return false;
    m_tankBasePk = rec;
    m_bPlayerTank = 1;
    init_data(row, rec.base.nGeneration, withShadow);
    if (!pictureOnly && map) {
        m_pMap = map;
        map->add_tank(this);
    }
    return true;
}

bool BattleTank::init_data(ZVLatticeLink* map, const ZVTankBasePk& rec, zvengine::Node* host, bool withShadow)
{
    Table_TankData* row = TankDataTableManager::GetInstance()->GetDataById(rec.nTankDataId);
    if (!row)
        return false;
    m_tankBasePk = {};
    m_tankBasePk.base = rec;
    init_data(row, rec.nGeneration, withShadow);
    if (host)
        host->addChild(this);
    if (map) {
        m_pMap = map;
        map->add_tank(this);
    }
    return true;
}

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

void BattleTank::SetNickName(const char* text)
{
    std::strncpy(m_tankBasePk.base.szName, text ? text : "", sizeof m_tankBasePk.base.szName - 1);
    m_tankBasePk.base.szName[sizeof m_tankBasePk.base.szName - 1] = '\0';
}

const char* BattleTank::GetNickName()
{
    return m_tankBasePk.base.szName;
}

void BattleTank::SetTeamId(int team)
{
    m_tankBasePk.base.nTeamId = int16_t(team);
}

void BattleTank::SetTeamNameColor(int kind)
{
    m_nTeamNameColor = kind;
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
    m_pSignNode = nullptr;
    zvTank::Release();
}
