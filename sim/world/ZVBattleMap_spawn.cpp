/*
 * Adds AI tanks to a running map in two ways. SpawnAITankByRandomId builds a fresh tank through
 * PlaceSpawnedAITank and then enters it in the map's level and spawn counters. SpawnCopyTank
 * clones a living tank's state onto another data row and leaves those counters alone. Both check
 * after InitTank whether the map has been freed and then return null.
 */
#include "sim/world/ZVBattleMap.h"

#include "data/BuildingTableManager.h"
#include "data/MapInfoTableManager.h"
#include "data/SpwanAIRuleTableManager.h"
#include "data/TankDataTableManager.h"
#include "sim/host/ZVBattleFeildShp.h"

#include <algorithm>

// AI tanks that one unit calls in: reinforcements of a bullet, a training
// room's trainees and the next stage of a boss.

namespace {

constexpr int kSpawnTransporter = 54;
// Column 14 of the map row: the highest AI level.
constexpr int kAILevelCapParam = 5;

} // namespace

// The caller must have checked m_pBattleFeild. The game data is passed by reference and gets its
// id, position and facing here.
ZVAITankShp* ZVBattleMap::PlaceSpawnedAITank(int x, int y, int team, ZVTankGameBase& game, ZVAITankShp::AI_Mode mode,
                                             tank_spwan_type spawn, Table_SpwanAIRule* rule)
{
    ZVAITankShp* tank = m_AITanks.create_obj();
    if (!tank)
        return nullptr;
    if (!m_pBattleFeild->SetupAITank(this, tank, game, team, rule)) {
        // A failed setup gives the tank back to the list, so no half-built tank remains.
        m_AITanks.remove_obj(tank);
        return nullptr;
    }
    game.nBattleId = m_pBattleFeild->CreateClientObjIdx();
    game.x = int16_t(x);
    game.y = int16_t(y);
    // Teams face each other along the longer side: on a 40 x 30 map team 1 looks right and team 2
    // left. A square map uses up and down.
    const bool wide = m_nWidth > m_nHeight;
    const bt_direction_type facing = wide ? (team == 1 ? bt_direction_right : bt_direction_left)
                                          : (team == 1 ? bt_direction_up : bt_direction_down);
    game.nBodyDirect = facing;
    game.nWeaponDirect = facing;
    tank->InitTank(this, game, team, mode, true, nullptr, spawn);
    return tank;
}

void ZVBattleMap::CountSpawnedAITank(ZVAITankShp& tank, int team)
{
    // Raises the level by one up to the cap but never lowers it. With a cap of 10, 9 becomes 10
    // and 10 stays, while a level already at 12 stays 12.
    m_nAILevel = std::min(m_nAILevel + 1, std::max(m_nAILevel, m_pMapInfo->m_nAIParams[kAILevelCapParam]));
    tank.m_nCounted = 1;
    // Team must be 1 or 2, which SpawnAITankByRandomId checks first.
    ++m_nSpawnCount[team - 1][1];
}

ZVAITankShp* ZVBattleMap::SpawnAITankByRandomId(int x, int y, int team, ZVAITankShp::AI_Mode mode, ZVObjShp* host,
                                                tank_spwan_type spawn)
{
    if (!m_pBattleFeild || !m_pMapInfo || (team != 1 && team != 2))
        return nullptr;
    // Stays null unless the host is a building of row 54 whose data3 names a rule.
    Table_SpwanAIRule* rule = nullptr;
    if (const auto* point = dynamic_cast<const ZVBtObjectShp*>(host);
        point && point->m_pBuilding && point->m_pBuilding->m_nId == kSpawnTransporter && point->data3 >= 1)
        rule = SpwanAIRuleTableManager::GetInstance()->GetDataById(point->data3);
    ZVTankGameBase game {};
    ZVAITankShp* tank = PlaceSpawnedAITank(x, y, team, game, mode, spawn, rule);
    if (!tank || IsFree())
        return nullptr;
    CountSpawnedAITank(*tank, team);
    return tank;
}

ZVAITankShp* ZVBattleMap::SpawnCopyTank(ZVAITankShp* source, int tankDataId)
{
    Table_TankData* row = TankDataTableManager::GetInstance()->GetDataById(tankDataId);
    if (!m_pBattleFeild || !source || !row)
        return nullptr;
    ZVAITankShp* copy = m_AITanks.create_obj();
    if (!copy)
        return nullptr;
    // The copy starts from the source's position and facing, but drops its attributes and takes a
    // new row and its own battle id.
    ZVTankGameBase game = source->m_GameBase;
    game.attr.Clear();
    game.pTankData = row;
    game.nBattleId = m_pBattleFeild->CreateClientObjIdx();
    game.nWeaponDirect = game.nBodyDirect;
    copy->SetName(source->m_szName);
    copy->SetHeadIcon(source->m_szHeadIcon);
    copy->InitTank(this, game, source->GetTeamId(), source->GetAIMode(), true, nullptr, tank_spwan_none);
    if (IsFree())
        return nullptr;
    // Cloning comes after InitTank, so that initialisation cannot overwrite what is cloned.
    copy->CloneInfo(source);
    return copy;
}
