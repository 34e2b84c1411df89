// The player's choice of the tank in play: the favourite tank after a
// mission, or the best tank the player asks for, paid from the battle money
// during a mission and from the level's budget outside one.
#include "sim/host/ZVUserTankShp.h"

#include "data/LevelUpTableManager.h"
#include "data/MapInfoTableManager.h"
#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/host/ZVUserShp.h"
#include "sim/world/ZVBattleMap.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int kFallbackTank = 1;
// The view takes the replaced tank away without an explosion.
constexpr bt_tank_destroy_type kTankReplaced = bt_tank_destroy_type(4);

int UserAttachmentIndex(Table_TankAttachment* row)
{
    AttachMentBase probe {};
    probe.pRow = row;
    return probe.GetUserAttachmentId() - 1;
}

// The highest grade of the attachment's chain that the budget pays for,
// from its first grade on; 0 when the player does not own it or cannot
// afford even the first grade.
int AffordableAttachment(ZVUserShp& user, int attachmentId, int budget)
{
    TankAttachmentTableManager* table = TankAttachmentTableManager::GetInstance();
    Table_TankAttachment* row = table->GetDataById(attachmentId);
    if (!row || budget < 0 || user.GetAttachmentGeneration(UserAttachmentIndex(row)) == -1)
        return 0;
    const std::vector<Table_TankAttachment*> chain = table->GetChain(row);
    if (chain.empty() || user.GetTankAttachmentPrice(chain.front()->m_nId) > budget)
        return 0;
    size_t grade = 0;
    while (grade + 1 < chain.size() && user.GetTankAttachmentPrice(chain[grade + 1]->m_nId) <= budget)
        ++grade;
    return chain[grade]->m_nId;
}

} // namespace

int ZVUserTankShp::GetMyCost()
{
    if (!m_pUser)
        return 0;
    return m_pUser->GetTankPrice(m_pUser->GetDearTank()) + m_pUser->GetTankAttachmentPrice(m_pUser->GetDearTankAttachment());
}

bool ZVUserTankShp::SelectTank(int& tankId, int& attachmentId)
{
    ZVBattleMap* map = m_pBattleMap;
    const Table_MapInfo* mapInfo = map ? map->GetMapInfo() : nullptr;
    ZVBattleFeildShp* feild = GetBattleFeild();
    if (!m_pUser || !IsLive() || !feild || !mapInfo || mapInfo->m_nMainMap != 1 || tankId == 0)
        return false;
    TankDataTableManager* tanks = TankDataTableManager::GetInstance();
    const Table_LevelUp* level = LevelUpTableManager::GetInstance()->GetDataById(m_pUser->GetLevel());
    if (!level || !tanks->GetDataById(tankId))
        return false;
    int tank = tankId >= 1 && tankId <= ZVUserShp::kKinds ? tankId : kFallbackTank;
    if (m_pUser->GetGeneration(tank - 1) == -1)
        return false;
    int attachment = attachmentId;
    const bool inMission = m_Missions[0].nMissionId > 0;
    int64_t junkaLeft = 0;
    if (inMission) {
        const int64_t available = int64_t(m_nJunka) + GetMyCost();
        const int64_t price = int64_t(m_pUser->GetTankPrice(tank)) + m_pUser->GetTankAttachmentPrice(attachment);
        if (available < price)
            return false;
        junkaLeft = available - price;
    } else {
        const int budget = level->m_nCost - m_pUser->GetTankPrice(tank);
        if (budget < 0)
            tank = kFallbackTank;
        attachment = AffordableAttachment(*m_pUser, attachment, budget);
    }
    // Checked before the old tank leaves, so a refusal never leaves the
    // player without a tank.
    Table_TankData* row = tanks->GetDataById(tank);
    if (!row)
        return false;

    if (inMission)
        SetJunka(int(std::min<int64_t>(junkaLeft, INT32_MAX)));
    tankId = tank;
    attachmentId = attachment;
    m_pUser->SetTankId(tank);
    m_pUser->SetTankAttachmentId(attachment);

    const int x = m_GameBase.x;
    const int y = m_GameBase.y;
    SendActionDestroy(kTankReplaced, bt_infantry_death_none);
    map->SendBulletsDestroy(this, false);
    ClearFromMap();
    ClearTank();

    ZVTankGameBase state {};
    MakeChosenState(tank, attachment, state);
    state.x = int16_t(x);
    state.y = int16_t(y);
    InitTankTake(map, state, GetTeamId(), true, tank_spwan_city);
    CancelAutoAtk();
    return true;
}
