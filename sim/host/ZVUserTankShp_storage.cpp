// The player's base storage: tanks and attachments that wait in the base for
// the length of a battle, are repaired there and deployed from there.
#include "sim/host/ZVUserTankShp.h"

#include "foundation/ZuvaPacket.h"
#include "player/ZV_DB_GameSaveTemp.h"
#include "sim/host/ZVUserShp.h"
#include "sim/host/zv_host_msg.h"

#include <algorithm>
#include <cstring>

// A saved battle keeps every entry.
static_assert(ZVUserTankShp::kMaxStorage == ZV_DB_GameSaveTemp::kStoredTanks);

namespace {

constexpr int16_t kMsgStoreTankUpdateHp = 11;

// One fiftieth of the maximum per pass, at least 1; true when repaired.
bool RepairPart(int32_t& hp, int maxHp)
{
    // A part at 0 hp or below is left as it is, so repair never brings it back.
    if (hp <= 0 || hp >= maxHp)
        return false;
    // With a maximum of 420 the step is 8, and 415 ends at 420, not 423; a maximum of 30 gives 0,
    // raised to 1.
    hp = std::min(hp + std::max(1, maxHp / 50), maxHp);
    return true;
}

void SendRecord(ZVUserShp* user, int16_t type, const ZVStorageTankPk& record)
{
    if (!user)
        return;
    ZuvaPacket pk;
    pk.set_msg_type(type);
    pk.set(&record, int(sizeof record));
    user->SendMsgToClient(&pk);
}

} // namespace

// Works on a copy: the entry keeps its buffs, while the record sent to the player has them zeroed.
ZVStorageTankPk ZVUserTankShp::StorageRecord(const ZVTankGameBase& entry)
{
    ZVStorageTankPk record {};
    entry.get(record);
    std::memset(record.buffs, 0, sizeof record.buffs);
    return record;
}

ZVTankGameBase* ZVUserTankShp::GetStorageTank(int storageId)
{
    for (ZVTankGameBase* entry : m_StorageList)
        if (entry->nBattleId == storageId)
            return entry;
    return nullptr;
}

int ZVUserTankShp::GetStorageTankCount() const
{
    int n = 0;
    for (const ZVTankGameBase* entry : m_StorageList)
        if (entry->isTank())
            ++n;
    return n;
}

bool ZVUserTankShp::AddStorageTank(ZVTankGameBase& state, bool notify)
{
    if (!state.pTankData || !m_pUser || IsStorageFull())
        return false;
    ZVTankGameBase* entry = m_StorageList.create_obj();
    if (!entry)
        return false;
    *entry = state;
    // Only the stored copy loses this buff; the caller's state keeps it, and the message below
    // carries no buffs either way.
    entry->removeBuff(tank_buff_5);
    if (notify)
        UpdateStorageTank(state);
    return true;
}

// Unlike AddStorageTank this needs no tank row, so an entry may hold an attachment alone.
bool ZVUserTankShp::AddStorageTankAttachment(ZVTankGameBase& state, bool notify)
{
    if (!m_pUser || IsStorageFull())
        return false;
    ZVTankGameBase* entry = m_StorageList.create_obj();
    if (!entry)
        return false;
    *entry = state;
    if (!notify)
        return true;
    // The list holds the whole state, but the player is sent only the id, the attachment and its
    // hp.
    ZVTankGameBase attachmentOnly {};
    attachmentOnly.nBattleId = state.nBattleId;
    attachmentOnly.attachment = state.attachment;
    attachmentOnly.nAttachmentHp = state.nAttachmentHp;
    SendRecord(m_pUser, zvhostmsg::kStoreTank, StorageRecord(attachmentOnly));
    return true;
}

void ZVUserTankShp::UpdateStorageTank(ZVTankGameBase& entry)
{
    SendRecord(m_pUser, zvhostmsg::kStoreTank, StorageRecord(entry));
}

// Drops every entry with the id, where GetStorageTank stops at the first; the message goes out
// even when none matched.
void ZVUserTankShp::RemoveStorageTank(int storageId)
{
    for (auto it = m_StorageList.begin(); it != m_StorageList.end();) {
        // The iterator moves on before the removal, so it never stands on the removed entry.
        ZVTankGameBase* entry = *it++;
        if (entry->nBattleId == storageId)
            m_StorageList.remove_obj(entry);
    }
    zvhostmsg::SendInts(m_pUser, zvhostmsg::kRemoveStoreTank, {storageId});
}

void ZVUserTankShp::RepairStorageTank()
{
    for (ZVTankGameBase* entry : m_StorageList) {
        bool repaired = false;
        if (entry->pTankData && entry->nHp > 0 && entry->nHp < entry->GetBaseHp()) {
            RepairPart(entry->nHp, entry->GetBaseHp());
            repaired = true;
        }
        // RepairPart stands left of the || so that it runs even when the tank itself was repaired
        // in this pass; the other way round it would be skipped.
        if (!entry->attachment.IsFree())
            repaired = RepairPart(entry->nAttachmentHp, entry->GetBaseAttchmentMaxHp()) || repaired;
        if (repaired)
            SendRecord(m_pUser, kMsgStoreTankUpdateHp, StorageRecord(*entry));
    }
}
