// Stand-ins of the base panel's operations whose real bodies come with the
// base upgrade pages, the battle store and the info box's contents: each
// notes its call and changes nothing.

#include "battle/basepanel/BattleBaseManager.h"
#include "foundation/zv_seam_log.h"

#include <cstdint>

// Base upgrades.
void BattleBaseManager::openBaseUpgradeCallback(zvengine::EngineObject*)
{
    ZVSeamCall("BattleBaseManager::openBaseUpgradeCallback");
}
void BattleBaseManager::updateSelectBaseUpgradeTeamTims() { ZVSeamCall("BattleBaseManager::updateSelectBaseUpgradeTeamTims"); }
void BattleBaseManager::updateSelectBaseUpgradeTeamTimOne(int building, bt_BaseUpgradeInfo upgrade, uint64_t endTime)
{
    ZVSeamCall("BattleBaseManager::updateSelectBaseUpgradeTeamTimOne %d %d %llu", building, int(upgrade),
               static_cast<unsigned long long>(endTime));
}
void BattleBaseManager::updateBaseUpgradeCostColor() { ZVSeamCall("BattleBaseManager::updateBaseUpgradeCostColor"); }
void BattleBaseManager::cancelBaseUpgradeBuilding(int building, bt_BaseUpgradeInfo upgrade)
{
    ZVSeamCall("BattleBaseManager::cancelBaseUpgradeBuilding %d %d", building, int(upgrade));
}
void BattleBaseManager::updateBaseUpgradeMune() { ZVSeamCall("BattleBaseManager::updateBaseUpgradeMune"); }
void BattleBaseManager::updateBaseUpgrade(ZVBtObject*) { ZVSeamCall("BattleBaseManager::updateBaseUpgrade"); }
void BattleBaseManager::updateBaseUpgradeMune_Hub() { ZVSeamCall("BattleBaseManager::updateBaseUpgradeMune_Hub"); }
