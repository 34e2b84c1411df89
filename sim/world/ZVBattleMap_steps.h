#pragma once

// Small rules shared by the periodic map steps (ZVBattleMap_steps*.cpp).

#include "sim/host/ZVBattleFeildShp.h"
#include "sim/host/ZVUserTankShp.h"
#include "sim/world/ZVBattleMap.h"
#include "sim/world/ZVCollisionEventPk.h"

namespace zvmapstep {

// Action 9 with one collision event record.
inline void AppendEvent(ZVBattleMap& map, const ZVCollisionEventPk& pk)
{
    if (ZVBattleFeildShp* feild = map.GetBattleFeild())
        feild->AppendAction(battle_bullet_collision_event, &pk, int(sizeof pk));
}

// The tank a stored battle id names: a live AI tank of the map, else a
// player tank of the battle; null when neither exists any more.
inline ZVTankShp* FindTankByBattleId(ZVBattleMap& map, int battleId)
{
    if (battleId == 0)
        return nullptr;
    if (ZVAITankShp* tank = map.FindTankById(battleId))
        return tank;
    ZVBattleFeildShp* feild = map.GetBattleFeild();
    return feild ? feild->FindPlayerTankByClientId(battleId) : nullptr;
}

// Ground hazards (delayed blasts, hazard ground) spare helicopters, and on
// hell difficulty of an ordinary battle they spare team 2.
inline bool IsSparedByHazard(ZVBattleMap& map, ZVTankShp& tank)
{
    if (tank.IsCopter())
        return true;
    ZVBattleFeildShp* feild = map.GetBattleFeild();
    return feild && feild->GetLevelHard() == bt_map_levelhard_hell && feild->GetType() == BATTLEFEILD_TYPE_BATTLE &&
        tank.GetTeamId() == 2;
}

// A producer's new tank of the row, placed on the producer's centre and
// bound to it (ZVBattleMap_steps_half.cpp); null when none could be made.
ZVAITankShp* PlaceProducerTank(ZVBattleMap& map, ZVBtObjectShp& b, Table_TankData& row);

// The battle's difficulty (1..3) that scales hazard damage.
inline int Difficulty(ZVBattleMap& map)
{
    ZVBattleFeildShp* feild = map.GetBattleFeild();
    return feild ? int(feild->GetLevelHard()) : 0;
}

} // namespace zvmapstep
