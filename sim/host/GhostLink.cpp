#include "sim/host/GhostLink.h"

#include "sim/host/GhostProcessor.h"
#include "sim/host/GhostServer.h"
#include "sim/host/ZVLocalClientSink.h"
#include "sim/host/ZVUserTankShp.h"

#include <cstdio>
#include <cstring>

GhostLink::GhostLink()
{
    std::memset(static_cast<void*>(m_TankAttr), 0, sizeof(m_TankAttr));
    std::memset(static_cast<void*>(m_AttachmentAttr), 0, sizeof(m_AttachmentAttr));
    m_pControlTank = nullptr;
    Clear();
}

GhostLink::~GhostLink()
{
    Release();
}

void GhostLink::Clear()
{
    m_nLocal = 0;
    m_nClientGuid = 0;
    m_nRoomId = 0;
    m_nTeam = 0;
    std::memset(m_TankStep, 0, sizeof(m_TankStep));
    std::memset(m_AttachmentStep, 0, sizeof(m_AttachmentStep));
    std::memset(static_cast<void*>(m_TankAttr), 0, sizeof(m_TankAttr));
    std::memset(static_cast<void*>(m_AttachmentAttr), 0, sizeof(m_AttachmentAttr));
    std::memset(m_Mission, 0, sizeof(m_Mission));
    m_nTiLi = 0;
    m_nDearTank = 0;
    m_nDearAttachment = 0;
    m_nLevel = 0;
}

void GhostLink::Release()
{
    ZVUserTankShp* tank = m_pControlTank;
    if (!tank)
        return;
    m_pControlTank = nullptr;
    if (!m_pServer)
        return;
    ZVBattleFeildShp& field = m_pServer->GetBattleFeild();
    tank->LeaveGame();
    // LeaveGame returns the tank only from a map of a running battle; a tank
    // linked elsewhere must not keep pointing at this link once it is gone.
    for (ZVUserTankShp* t : field.GetPlayerTanks()) {
        if (t != tank)
            continue;
        if (tank->m_pUser == this)
            tank->DoFree();
        field.RemoveLinkTank(tank);
        break;
    }
    m_pControlTank = nullptr;
}

void GhostLink::OnClose(en_disconnet_ret reason, bool shutdownFirst)
{
    Socket::OnClose(reason, shutdownFirst);
}

void GhostLink::OnRecvPkMsgProcess(ZuvaPacket* pk)
{
    GhostProcessor::GetInstance()->ProcessNetMsg(this, pk);
}

void GhostLink::SendMsgToClient(ZuvaPacket* pk)
{
    if (!pk)
        return;
    if (!IsLocal()) {
        // A split world snapshot hands over several large messages at once:
        // push out what is waiting before a frame would overflow the buffer.
        if (uint64_t(GetSendTail()) + ZV_FRAME_HEADER_LEN + pk->get_msg_len() > SEND_BUFFER_SIZE)
            write_buff();
        Socket::send_msg(pk);
        return;
    }
    ZVLocalClientSink* sink = m_pServer ? m_pServer->GetLocalClientSink() : nullptr;
    if (!sink)
        return;
    // Every dispatcher reads from the start, also when the same packet went
    // to another player first.
    pk->restart();
    sink->OnRecvPkMsgProcess(pk);
    pk->restart();
}

void GhostLink::Exit(const char* title, const char* text)
{
    ZVHostExitHook* hook = m_pServer ? m_pServer->GetExitHook() : nullptr;
    if (hook) {
        hook->OnUserExit(title ? title : "", text ? text : "");
        return;
    }
    std::printf("exit request: %s: %s\n", title ? title : "", text ? text : "");
}
