/*
 * Brings a player record to its starting state. The wipe zeroes the whole object and then fills in
 * the few nonzero defaults, the first achievements and fresh shops. Setting up a new player runs
 * that wipe first and then writes the id, level and first unlocks, which the wipe would otherwise
 * erase.
 */
#include "player/ZV_DB_PlayerBasePk.h"

#include "data/AchieveTableManager.h"
#include "foundation/zv_clock.h"

#include <cstring>
#include <ctime>
#include <iterator>

namespace {

int LocalWeekdayNow()
{
    time_t now = time_t(ZVGetDateTime());
    struct tm local {};
    // 0 is also Sunday in tm_wday, so a failed conversion looks like a Sunday.
    if (!localtime_r(&now, &local))
        return 0;
    return local.tm_wday;
}

} // namespace

void ZV_DB_PlayerBasePk::ClearUp()
{
    // Works on raw bytes, so the record must stay a plain type without virtual functions or owning
    // members.
    std::memset(this, 0, sizeof *this);
    nDearTank = 1;
    nResetWeekday = uint8_t(LocalWeekdayNow());
    nShuiJing = 10;
    std::memset(&weekGift, 0, sizeof weekGift);
    InitAchieve();
    FlashAllShopData();
}

void ZV_DB_PlayerBasePk::InitData(int playerId)
{
    ClearUp();
    nGuid = uint64_t(int64_t(playerId));
    if (nMapId == 0)
        nMapId = 1000;
    if (nLevelHard == 0)
        nLevelHard = bt_map_levelhard_normal;
    nJunka = 0;
    nLevel = 1;
    nCooza = 0;
    nTiLi = GetMaxTiLi();
    nDearTank = 1;
    tanks[0].nStep = 1;
    SetMapUnlock(1000, bt_map_levelhard_normal, true);
}

void ZV_DB_PlayerBasePk::InitAchieve()
{
    static const uint16_t kStartIds[] = {1,  4,  7,  10, 12, 15, 18, 20, 21, 22, 23, 25, 27,
                                         33, 39, 40, 41, 42, 43, 44, 45, 46, 47, 51, 53, 54};
    static_assert(std::size(kStartIds) <= ZV_DB_AchieveData::kEntries);
    const AchieveTableManager* table = AchieveTableManager::GetInstance();
    // Each id keeps its own position; one without a table row leaves that entry untouched, not
    // filled by the next id.
    for (size_t i = 0; i < std::size(kStartIds); ++i)
        if (table->GetDataById(kStartIds[i]))
            achieve.items[i].nId = kStartIds[i];
}
