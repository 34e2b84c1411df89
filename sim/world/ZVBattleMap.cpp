#include "sim/world/ZVBattleMap.h"

#include "data/MapInfoTableManager.h"
#include "data/TankDataTableManager.h"
#include "sim/host/ZVBattleFeildShp.h"

#include <cstring>

namespace {

// The tank row of the god objects that stand for a team.
constexpr int kGodObjTankId = 1000;
// Element of column 14 of the map row with the base AI level.
constexpr int kBaseAILevelParam = 4;

} // namespace

ZVBattleMap::ZVBattleMap() = default;

ZVBattleMap::~ZVBattleMap()
{
    // The pools go first: their tanks may still name the god objects.
    ResetTankIndex();
    m_AITanks.free_objs();
    m_Bullets.free_objs();
    m_Buildings.free_objs();
    m_EventObjs.free_objs();
}

bool ZVBattleMap::Init(ZVBattleFeildShp* battlefield, Table_MapInfo* mapInfo, const ZVMapDataInfo* data,
                       int levelHard)
{
    // Without a battlefield the map would stay free after a "successful" Init.
    if (!mapInfo || !data || !battlefield)
        return false;
    m_pMapInfo = mapInfo;
    m_nHardValue = levelHard != -1 ? levelHard : mapInfo->GetMapHard(battlefield->GetLevelHard());
    std::memset(m_btGround, 0, sizeof(m_btGround));
    std::memset(m_btUpper, 0, sizeof(m_btUpper));
    // levelHard enters as passed, so the -1 of every map creation takes 1.5
    // off the row's base level.
    m_nAILevel = int32_t(double(mapInfo->m_nAIParams[kBaseAILevelParam]) + 1.5 * double(levelHard));
    std::memcpy(m_btGround, data->btGround, sizeof(m_btGround));
    std::memcpy(m_btUpper, data->btUpper, sizeof(m_btUpper));
    m_bPathStepsStale = true;
    m_pBattleFeild = battlefield;

    Table_TankData* godRow = TankDataTableManager::GetInstance()->GetDataById(kGodObjTankId);
    ZVTankShp* gods[2] = {&m_GodObj1, &m_GodObj2};
    for (int team = 1; team <= 2; ++team) {
        ZVTankGameBase game {};
        game.nBattleId = battlefield->CreateClientObjIdx();
        game.pTankData = godRow;
        game.x = 0;
        game.y = 0;
        game.nHp = game.GetBaseHp();
        gods[team - 1]->InitTank(this, game, team, false, false, tank_spwan_none);
    }

    // A record may hold any size; a map in use never holds more cells than
    // its layers, and sizes of 0 or below would make every cell "outside".
    if (!zv_map_size_is_valid(data->nWidth, data->nHeight))
        return false;
    m_nWidth = data->nWidth;
    m_nHeight = data->nHeight;
    // Cells are numbered by the width: tanks filed before are filed anew.
    ResetTankIndex();
    for (ZVAITankShp* tank : m_AITanks)
        IndexTank(*tank);
    UpdateMapTerrain(false);
    return true;
}

void ZVBattleMap::DoFree()
{
    ResetTankIndex();
    m_Bullets.clear_objs();
    m_BulletChains.Clear();
    m_nChainAt = 0;

    std::memset(m_nSpawnCount, 0, sizeof(m_nSpawnCount));
    std::memset(m_btGround, 0, sizeof(m_btGround));
    std::memset(m_btUpper, 0, sizeof(m_btUpper));
    m_bPathStepsStale = true;
    std::memset(m_btCollision, 0, sizeof(m_btCollision));
    std::memset(m_bTouchFlags, 0, sizeof(m_bTouchFlags));
    m_nWidth = 0;
    m_nHeight = 0;

    while (ZVAITankShp* tank = m_AITanks.front())
        m_AITanks.remove_obj(tank);
    while (ZVBtObjectShp* building = m_Buildings.front())
        m_Buildings.remove_obj(building);
    m_EventObjs.clear_objs();

    m_pMapInfo = nullptr;
    m_pBattleFeild = nullptr;
    m_nAILevel = 0;
    m_nActiveIdx = 0;
    m_nSpawnTimer = 0;
}

bool ZVBattleMap::FitsOnMap(int x, int y, int width, int height) const
{
    return width >= 1 && height >= 1 && x >= 0 && y >= 0 && int64_t(x) + width <= m_nWidth &&
        int64_t(y) + height <= m_nHeight;
}

int ZVBattleMap::GetMapId() const
{
    return m_pMapInfo ? m_pMapInfo->m_nId : 0;
}

int ZVBattleMap::GetMapMode() const
{
    return m_pMapInfo ? m_pMapInfo->m_nMapType : 0;
}

ZVTankShp* ZVBattleMap::GetGodObj(int team)
{
    if (team == 1)
        return &m_GodObj1;
    if (team == 2)
        return &m_GodObj2;
    return nullptr;
}
