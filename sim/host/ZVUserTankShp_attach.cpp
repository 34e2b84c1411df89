#include "sim/host/ZVUserTankShp.h"

#include "player/ZVStorageTankPk.h"
#include "sim/host/ZVUserShp.h"
#include "sim/host/zv_host_msg.h"

// Message 10 {ZVStorageTankPk: the storage id and the attachment fields}
// with notify. A picked-up attachment that the tank does not mount waits in
// the base storage as an entry without a tank row.
void ZVUserTankShp::AddStorageTankAttachment(ZVTankGameBase& state, bool notify)
{
    if (!m_pUser)
        return;
    ZVTankGameBase* entry = m_StorageList.create_obj();
    if (!entry)
        return;
    *entry = state;
    if (!notify)
        return;
    ZVStorageTankPk record {};
    ZVTankGameBase attachmentOnly {};
    attachmentOnly.nBattleId = state.nBattleId;
    attachmentOnly.attachment = state.attachment;
    attachmentOnly.nAttachmentHp = state.nAttachmentHp;
    attachmentOnly.get(record);
    ZuvaPacket pk;
    pk.set_msg_type(zvhostmsg::kStoreTank);
    pk.set(&record, int(sizeof record));
    m_pUser->SendMsgToClient(&pk);
}
