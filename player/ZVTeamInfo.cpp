/*
 * Finds and frees slots in two fixed arrays of a team, one for upgrade jobs and one for cooling. A
 * search returns a pointer into the array, or null when nothing fits. Finding a free slot does not
 * reserve it: until its ownerId is set, the next search returns the same one.
 */
#include "player/ZVTeamInfo.h"

#include "data/BaseUpgradeTableManager.h"
#include "foundation/zv_clock.h"

#include <algorithm>
#include <cstring>

int64_t BastUpgradeWorker::GetLifeTime() const
{
    if (ownerId == 0 || upgradeId == 0 || !BaseUpgradeTableManager::GetInstance()->GetDataById(upgradeId))
        return 0;
    // Subtracting as signed numbers lets a passed end time go negative and become 0: end 5000 at
    // tick 5200 gives -200, then 0.
    int64_t left = int64_t(endTime) - int64_t(ZVGetTimeTick());
    return std::max<int64_t>(0, left);
}

void ZVTeamInfo::clearAllForSession()
{
    nIncome = 0;
    nBaseCount = 0;
    nTeamLevel = 0;
    for (BastUpgradeWorker& w : workers)
        w.Clear();
    for (BastUpgradeWorker& c : coolings)
        c.Clear();
    // nTeamCode is not reset here, so the team keeps its code.
    nWorkerCount = kStartWorkers;
}

int ZVTeamInfo::UsableWorkers() const
{
    // Keeps the worker loops inside the array whatever the count holds: 12 becomes 8, -1 becomes
    // 0.
    return std::clamp<int>(nWorkerCount, 0, kWorkers);
}

BastUpgradeWorker* ZVTeamInfo::getBastUpgradeWorkerEmptyOne()
{
    for (int i = 0; i < UsableWorkers(); ++i)
        if (workers[i].ownerId == 0)
            return &workers[i];
    return nullptr;
}

BastUpgradeWorker* ZVTeamInfo::getBastUpgradeWorker(int ownerId, int upgradeId)
{
    for (int i = 0; i < UsableWorkers(); ++i)
        if (workers[i].IsHolding(ownerId, upgradeId))
            return &workers[i];
    return nullptr;
}

void ZVTeamInfo::clearBaseUpgradeWork(int ownerId, int upgradeId)
{
    // Goes on after a match, so duplicates of the same pair are freed too.
    for (int i = 0; i < UsableWorkers(); ++i)
        if (workers[i].IsHolding(ownerId, upgradeId))
            workers[i].Clear();
}

BastUpgradeWorker* ZVTeamInfo::getBastUpgradeCoollingItemEmptyOne()
{
    for (BastUpgradeWorker& c : coolings)
        if (c.ownerId == 0)
            return &c;
    return nullptr;
}

BastUpgradeWorker* ZVTeamInfo::getBastUpgradeCoollingItem(int ownerId, int upgradeId)
{
    for (BastUpgradeWorker& c : coolings)
        if (c.IsHolding(ownerId, upgradeId))
            return &c;
    return nullptr;
}
