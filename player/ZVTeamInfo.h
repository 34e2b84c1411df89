#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// A base-upgrade job or cooling slot of a team. ownerId 0 = free slot.
struct BastUpgradeWorker {
    int32_t ownerId;   // client id of the building being upgraded
    int32_t upgradeId; // key of the base-upgrade table
    uint64_t endTime;  // ms of ZVGetTimeTick

    // Remaining ms, 0 for a free slot or an upgrade the table does not know.
    int64_t GetLifeTime() const;
    bool IsHolding(int owner, int upgrade) const { return ownerId == owner && upgradeId == upgrade; }
    void Clear()
    {
        ownerId = 0;
        upgradeId = 0;
        endTime = 0;
    }
};

static_assert(sizeof(BastUpgradeWorker) == 16);
static_assert(std::is_trivially_copyable_v<BastUpgradeWorker>);
static_assert(offsetof(BastUpgradeWorker, ownerId) == 0);
static_assert(offsetof(BastUpgradeWorker, upgradeId) == 4);
static_assert(offsetof(BastUpgradeWorker, endTime) == 8);

// One team's base-upgrade state in a battle, sent whole as message 60.
struct ZVTeamInfo {
    static constexpr int kWorkers = 8;
    static constexpr int kCoolings = 4;
    static constexpr int kStartWorkers = 4;

    int32_t nTeamCode;
    int32_t nIncome;       // battle money per 3 s step
    int32_t nBaseCount;    // the team's row-52 buildings
    int32_t nTeamLevel;    // 0..7
    BastUpgradeWorker workers[kWorkers];
    int32_t nWorkerCount;  // usable worker slots
    uint8_t pad148[4];
    BastUpgradeWorker coolings[kCoolings];

    void clearAllForSession();
    BastUpgradeWorker* getBastUpgradeWorkerEmptyOne();
    BastUpgradeWorker* getBastUpgradeWorker(int ownerId, int upgradeId);
    void clearBaseUpgradeWork(int ownerId, int upgradeId);
    BastUpgradeWorker* getBastUpgradeCoollingItemEmptyOne();
    BastUpgradeWorker* getBastUpgradeCoollingItem(int ownerId, int upgradeId);

private:
    int UsableWorkers() const;
};

static_assert(sizeof(ZVTeamInfo) == 216);
static_assert(std::is_trivially_copyable_v<ZVTeamInfo>);
static_assert(std::is_standard_layout_v<ZVTeamInfo>);
static_assert(offsetof(ZVTeamInfo, nTeamCode) == 0);
static_assert(offsetof(ZVTeamInfo, nIncome) == 4);
static_assert(offsetof(ZVTeamInfo, nBaseCount) == 8);
static_assert(offsetof(ZVTeamInfo, nTeamLevel) == 12);
static_assert(offsetof(ZVTeamInfo, workers) == 16);
static_assert(offsetof(ZVTeamInfo, nWorkerCount) == 144);
static_assert(offsetof(ZVTeamInfo, coolings) == 152);
