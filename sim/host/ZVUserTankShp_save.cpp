// The temporary battle save: what the player tank sends as message 30 and
// restores when the player returns to a saved battle (the account server
// keeps the client's copy), and the clearing of the battle state.
#include "sim/host/ZVUserTankShp.h"

#include "data/MapInfoTableManager.h"
#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "foundation/ZuvaPacket.h"
#include "player/ZV_DB_GameSaveTemp.h"
#include "sim/host/ZVActionCodes.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/host/ZVUserShp.h"
#include "sim/world/ZVBattleMap.h"

#include <cstring>
#include <iterator>

namespace {

// Moves the battle state between the live player tank and one fixed-size save record, and wipes
// that state when a battle is over. Saving and loading mirror each other: both use the same
// offsets for the raw blocks and the same statistic order, so a change on one side needs the same
// change on the other. Stored tanks get new battle ids on loading, and their attributes are
// rebuilt from the tables instead of being read from the record.
constexpr int16_t kMsgGameSaveTemp = 30;

// Where the save keeps what is written raw.
constexpr size_t kMissionsAt = 1384;
constexpr size_t kDiscoveriesAt = 1448;
constexpr size_t kCountersAt = 1496;
constexpr size_t kMissionTimeAt = 1528;
constexpr int kGodJunka = 9999999;

// These checks pin the raw blocks to the record: missions fill 1384 to 1448, discoveries 1448 to
// 1496, and the mission time ends the record at 1536. Counters may stop short of 1528, leaving a
// gap, but must not run into the time.
static_assert(kMissionsAt + sizeof(BtMissionSlot) * kZVMissionSlots == kDiscoveriesAt);
static_assert(kDiscoveriesAt + sizeof(int32_t) * ZVUserTankShp::kDiscoverySlots == kCountersAt);
static_assert(kCountersAt + sizeof(uint16_t) * ZVUserBattleStats::kCounters <= kMissionTimeAt);
static_assert(kMissionTimeAt + sizeof(int64_t) == sizeof(ZV_DB_GameSaveTemp));

// Statistics in the order of the save's six counters.
int32_t* SavedStat(ZVUserBattleStats& stats, int i)
{
    // Saving and loading both go through this table, so the order is fixed in one place.
    // Reordering it would put old saves' values into the wrong statistics. The index is not
    // checked and must be 0 to 5.
    int32_t* fields[] = {&stats.nKills, &stats.nDeaths, &stats.nHostages, &stats.nBuildings, &stats.nScore,
                         &stats.nBestTankId};
    return fields[i];
}

void SaveEntry(const ZVTankGameBase& entry, ZV_DB_GameSaveTankEntry& out)
{
    // Tank and attachment are written independently, since an entry may hold just one of them. The
    // half that is absent keeps the zeros of the caller's record, and the loader takes an id of 0
    // as nothing there.
    if (entry.pTankData) {
        out.nTankId = entry.pTankData->m_nId;
        out.nLevel = entry.nLevel;
        out.nExp = entry.nExp;
        out.nGeneration = entry.nGeneration;
        static_assert(sizeof(out.buffs) == sizeof(entry.buffs));
        std::memcpy(out.buffs, entry.buffs, sizeof(out.buffs));
        out.nBuffTimer27 = entry.nBuffTimer27;
        out.nBuffTimer6 = entry.nBuffTimer6;
        out.nBuffTimer3 = entry.nBuffTimer3;
    }
    if (entry.attachment.pRow) {
        out.nTankAttachmentId = int16_t(entry.attachment.pRow->m_nId);
        out.nAttachmentGeneration = int16_t(entry.attachment.nLevel);
    }
}

} // namespace

// Message 30 {ZV_DB_GameSaveTemp, 1,536 raw bytes}
void ZVUserTankShp::SaveGameTempToClient()
{
    ZVBattleFeildShp* feild = GetBattleFeild();
    const Table_MapInfo* row = m_pBattleMap ? m_pBattleMap->GetMapInfo() : nullptr;
    if (!feild || !row || !m_pUser)
        return;
    // Zeroed first, so unused tank entries and the gap after the counters go out as zeros.
    ZV_DB_GameSaveTemp save {};
    save.nMapId = row->m_nId;
    save.nLevelHard = feild->GetLevelHard();
    save.nBattleJunka = m_nJunka;
    for (int i = 0; i < int(std::size(save.counters)); ++i)
        save.counters[i] = *SavedStat(m_Stats, i);
    // The cast keeps the bit pattern, and loading casts back: 40000 is stored as -25536 and
    // returns as 40000.
    save.nCounter36 = int16_t(m_Stats.nCarried);
    int n = 0;
    for (const ZVTankGameBase* entry : m_StorageList) {
        // The record has room for kStoredTanks entries; those further down the storage list are
        // left out.
        if (n == ZV_DB_GameSaveTemp::kStoredTanks)
            break;
        SaveEntry(*entry, save.tanks[n++]);
    }
    auto* bytes = reinterpret_cast<uint8_t*>(&save);
    std::memcpy(bytes + kMissionsAt, m_Missions, sizeof(m_Missions));
    std::memcpy(bytes + kDiscoveriesAt, m_nDescovers, sizeof(m_nDescovers));
    std::memcpy(bytes + kCountersAt, m_Stats.nCounters, sizeof(m_Stats.nCounters));
    const int64_t missionTime = GetMissionTime();
    std::memcpy(bytes + kMissionTimeAt, &missionTime, sizeof(missionTime));

    ZuvaPacket pk;
    pk.set_msg_type(kMsgGameSaveTemp);
    pk.set(&save, int(sizeof save));
    m_pUser->SendMsgToClient(&pk);
}

void ZVUserTankShp::LoadGameTempInitData(const ZV_DB_GameSaveTemp& save)
{
    if (!m_pUser)
        return;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&save);
    // Written directly: the view learns the money from the snapshot.
    m_nJunka = IsGod() ? kGodJunka : save.nBattleJunka;
    for (int i = 0; i < int(std::size(save.counters)); ++i)
        *SavedStat(m_Stats, i) = save.counters[i];
    m_Stats.nCarried = uint16_t(save.nCounter36);
    std::memcpy(m_Stats.nCounters, bytes + kCountersAt, sizeof(m_Stats.nCounters));

    // Emptied before the battlefield is looked up, so without a battlefield the storage ends up
    // empty while money, statistics, missions and discoveries are still restored.
    m_StorageList.clear_objs();
    ZVBattleFeildShp* feild = GetBattleFeild();
    for (const ZV_DB_GameSaveTankEntry& saved : save.tanks) {
        if (!feild)
            break;
        // An empty entry is skipped rather than ending the loop, so gaps between saved tanks do no
        // harm.
        if (saved.IsEmpty())
            continue;
        ZVTankGameBase entry {};
        // The record holds no battle id, so each restored entry takes a new one from the
        // battlefield.
        entry.nBattleId = feild->CreateClientObjIdx();
        if (saved.nTankId > 0)
            entry.pTankData = TankDataTableManager::GetInstance()->GetDataById(saved.nTankId);
        // An id that is no longer in the table leaves the row null. The tank's fields are then
        // skipped, but its attachment is still restored below.
        if (entry.pTankData) {
            entry.nLevel = saved.nLevel;
            entry.nExp = saved.nExp;
            entry.nGeneration = saved.nGeneration;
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
            // Run again because the call above came before the attachment row was set. The hit
            // points are read afterwards, and since the save does not carry them, the attachment
            // returns at its full value.
            entry.SetupAttribute(m_pUser, true);
            entry.nAttachmentHp = entry.GetBaseAttchmentMaxHp();
        }
        // An attachment that waited alone in the base comes back alone; so
        // does the attachment of a tank the table no longer has.
        if (entry.pTankData)
            AddStorageTank(entry, false);
        else if (entry.attachment.pRow)
            AddStorageTankAttachment(entry, false);
    }

    std::memcpy(static_cast<void*>(m_Missions), bytes + kMissionsAt, sizeof(m_Missions));
    std::memcpy(m_nDescovers, bytes + kDiscoveriesAt, sizeof(m_nDescovers));
    // The low half of the 64-bit mission time; the clock restarts with
    // StartMission.
    m_nMissionTime = save.nMissionTime;
}

// Action 18 {int32 battle id; int32 exp; int32 level; int32 hp; int32 max hp;
// int32 attachment id; int32 attachment hp; int32 attachment max hp}
void ZVUserTankShp::ClearGameInfo()
{
    // Everything down to the mission time is reset even when the tank is not live; the tank in
    // play is reset only if it is live in a battlefield.
    m_nRandomDropCount = 0;
    m_StorageList.clear_objs();
    std::memset(m_nDescovers, 0, sizeof m_nDescovers);
    std::memset(static_cast<void*>(m_Missions), 0, sizeof m_Missions);
    m_Stats = ZVUserBattleStats {};
    SetJunka(0);
    m_nMissionTime = 0;

    ZVBattleFeildShp* feild = GetBattleFeild();
    if (!feild || !IsLive())
        return;
    m_GameBase.nExp = 0;
    m_GameBase.nLevel = 0;
    m_GameBase.nHp = GetMaxHp();
    AttachMentBase& attachment = m_GameBase.attachment;
    // The attachment stays only if it is fitted, still has hit points and is owned by the player,
    // a negative generation meaning not owned. Ids start at 1, hence the minus one.
    const bool keep = !attachment.IsFree() && m_GameBase.nAttachmentHp > 0 && m_pUser
        && m_pUser->GetAttachmentGeneration(attachment.GetUserAttachmentId() - 1) >= 0;
    if (keep) {
        m_GameBase.nAttachmentHp = GetAttchmentMaxHp();
    } else {
        // A dropped attachment loses its row, level, attributes, hit points, charge and ready time
        // together, so none of it carries over to the next one fitted.
        attachment.pRow = nullptr;
        attachment.nLevel = 0;
        attachment.attr.Clear();
        m_GameBase.nAttachmentHp = 0;
        m_GameBase.nAttachmentCharge = 0;
        m_GameBase.nAttachmentReadyTime = 0;
    }
    // The size of 32 is the eight int32 values below, so adding a field means raising it. If no
    // batch is returned, the reset still stands but is not announced here.
    if (ZuvaPacket* batch = feild->BeginAction(battle_tank_reset, 32)) {
        batch->set_int(m_GameBase.nBattleId);
        batch->set_int(0);
        batch->set_int(0);
        batch->set_int(m_GameBase.nHp);
        batch->set_int(GetMaxHp());
        batch->set_int(keep ? attachment.pRow->m_nId : 0);
        batch->set_int(keep ? m_GameBase.nAttachmentHp : 0);
        // Maximum and current are the same number because a kept attachment was just refilled; a
        // dropped one sends zeros.
        batch->set_int(keep ? m_GameBase.nAttachmentHp : 0);
    }
}
