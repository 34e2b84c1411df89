/*
 * Gathers action records for the clients into one shared packet and sends it as a batch.
 * BeginAction writes the code byte and returns the packet, so its caller must append exactly the
 * announced size; AppendAction does that for ready-made records.
 */
#include "sim/host/ZVBattleFeildShp.h"

#include <cstdio>

ZuvaPacket* ZVBattleFeildShp::BeginAction(int code, int size)
{
    if (!ZVIsActionCode(code) || size < 0)
        return nullptr;
    // A writer whose record disagrees with the shared table would shift
    // every later record of the batch for the clients.
    int fixed = ZVGetActionFixedLength(code);
    if (fixed >= 0 && fixed != size) {
        std::printf("error! action %d record of %d bytes, expected %d\n", code, size, fixed);
        return nullptr;
    }
    const uint32_t need = 1 + uint32_t(size);
    if (need > kActionBatchMaxBody) {
        std::printf("error! action %d record of %d bytes never fits a batch\n", code, size);
        return nullptr;
    }
    // Flushing before the code byte is written keeps a record whole: it goes entirely into the
    // next batch instead of spilling over.
    if (m_ActionPacket.get_msg_len() + need > kActionBatchMaxBody)
        ProcessActionMsgs();
    m_ActionPacket.set_int8(int8_t(code));
    return &m_ActionPacket;
}

bool ZVBattleFeildShp::AppendAction(int code, const void* record, int size)
{
    ZuvaPacket* packet = BeginAction(code, size);
    if (!packet)
        return false;
    packet->set(record, size);
    return true;
}

void ZVBattleFeildShp::ProcessActionMsgs()
{
    if (m_ActionPacket.get_msg_len() == 0)
        return;
    DeliverActionBatch(m_ActionPacket);
    m_ActionPacket.clear();
    m_ActionPacket.set_msg_type(kActionBatchMsg);
}
