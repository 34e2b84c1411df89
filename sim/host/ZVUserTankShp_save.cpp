// The return to a saved battle: the save is the account server's copy of what
// the player tank last sent as message 30.
#include "sim/host/ZVUserTankShp.h"

#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "player/ZV_DB_GameSaveTemp.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/host/ZVUserShp.h"

#include <cstring>

namespace {

// Where the save keeps what is restored raw.
constexpr size_t kMissionsAt = 1384;
constexpr size_t kDiscoveriesAt = 1448;
constexpr size_t kCountersAt = 1496;
constexpr int kGodJunka = 9999999;

static_assert(kMissionsAt + sizeof(BtMissionSlot) * kZVMissionSlots == kDiscoveriesAt);
static_assert(kDiscoveriesAt + sizeof(int32_t) * ZVUserTankShp::kDiscoverySlots == kCountersAt);
static_assert(kCountersAt + sizeof(uint16_t) * ZVUserBattleStats::kCounters <= sizeof(ZV_DB_GameSaveTemp));

} // namespace

void ZVUserTankShp::LoadGameTempInitData(const ZV_DB_GameSaveTemp& save)
{
    if (!m_pUser)
        return;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&save);
    // Written directly: the view learns the money from the snapshot.
    m_nJunka = IsGod() ? kGodJunka : save.nBattleJunka;
    m_Stats.nKills = save.counters[0];
    m_Stats.nDeaths = save.counters[1];
    m_Stats.nHostages = save.counters[2];
    m_Stats.nBuildings = save.counters[3];
    m_Stats.nScore = save.counters[4];
    m_Stats.nBestTankId = save.counters[5];
    m_Stats.nCarried = uint16_t(save.nCounter36);
    std::memcpy(m_Stats.nCounters, bytes + kCountersAt, sizeof(m_Stats.nCounters));

    m_StorageList.clear_objs();
    ZVBattleFeildShp* feild = GetBattleFeild();
    for (const ZV_DB_GameSaveTankEntry& saved : save.tanks) {
        if (!feild)
            break;
        if (saved.IsEmpty())
            continue;
        ZVTankGameBase entry {};
        entry.nBattleId = feild->CreateClientObjIdx();
        if (saved.nTankId > 0) {
            entry.pTankData = TankDataTableManager::GetInstance()->GetDataById(saved.nTankId);
            entry.nLevel = saved.nLevel;
            entry.nExp = saved.nExp;
            entry.nGeneration = saved.nGeneration;
            static_assert(sizeof(entry.buffs) == sizeof(saved.buffs));
            std::memcpy(entry.buffs, saved.buffs, sizeof(entry.buffs));
            entry.nBuffTimer27 = saved.nBuffTimer27;
            entry.nBuffTimer6 = saved.nBuffTimer6;
            entry.nBuffTimer3 = saved.nBuffTimer3;
            entry.SetupAttribute(m_pUser, true);
            entry.nWeaponDirect = bt_direction_up;
        }
        if (saved.nTankAttachmentId > 0) {
            entry.attachment.pRow = TankAttachmentTableManager::GetInstance()->GetDataById(saved.nTankAttachmentId);
            entry.attachment.nLevel = saved.nAttachmentGeneration;
            entry.SetupAttribute(m_pUser, true);
            entry.nAttachmentHp = entry.GetBaseAttchmentMaxHp();
        }
        // Only entries with a tank row come back.
        AddStorageTank(entry, false);
    }

    std::memcpy(static_cast<void*>(m_Missions), bytes + kMissionsAt, sizeof(m_Missions));
    std::memcpy(m_nDescovers, bytes + kDiscoveriesAt, sizeof(m_nDescovers));
    // The low half of the 64-bit mission time; the clock restarts with
    // StartMission.
    m_nMissionTime = save.nMissionTime;
}
