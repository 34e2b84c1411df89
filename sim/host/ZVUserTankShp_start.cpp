// Placing the player's tank from a state, and the first tank of a new player.
#include "sim/host/ZVUserTankShp.h"

#include "data/TankDataTableManager.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/host/ZVUserShp.h"

namespace {

// Puts a prepared tank state on the map as the player's live tank, and seeds the storage with the
// first tank. The two are separate steps: the seeded entry is only stored, not placed.
constexpr int kFirstTankId = 1;

} // namespace

void ZVUserTankShp::InitTankTake(ZVBattleMap* map, ZVTankGameBase& state, int team, bool cooldown,
                                 tank_spwan_type spawn)
{
    if (!map || !state.pTankData || !m_pUser)
        return;
    m_nFollowControlType = 0;
    // The attachment's charge counters start empty with every placement.
    state.buffs[tank_buff_22] = 0;
    // Cleared in the caller's state, before InitTank receives it.
    state.buffs[tank_buff_23] = 0;
    ZVTankShp::InitTank(map, state, team, true, false, spawn);
    // Must follow InitTank, because each trail cell starts at the position the tank was just
    // given.
    for (TrailCell& cell : m_Trail)
        cell = {m_GameBase.x, m_GameBase.y};
    if (cooldown)
        DoGoHomeCooding();
}

void ZVUserTankShp::FirstGet()
{
    ZVBattleFeildShp* feild = GetBattleFeild();
    if (!feild)
        return;
    // Earlier stored tanks are discarded, so the new entry is the only one left.
    m_StorageList.clear_objs();
    ZVTankGameBase* entry = m_StorageList.create_obj();
    if (!entry)
        return;
    *entry = ZVTankGameBase {};
    entry->nBattleId = feild->CreateClientObjIdx();
    entry->pTankData = TankDataTableManager::GetInstance()->GetDataById(kFirstTankId);
    entry->SetupAttribute(m_pUser, true);
    entry->nGeneration = int16_t(m_pUser ? m_pUser->GetGeneration(kFirstTankId - 1) : 0);
    entry->nWeaponDirect = bt_direction_up;
}
