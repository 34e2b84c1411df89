/*
 * Runs the battle host's network side and its step. A listening socket yields descriptors that
 * become guest links in a capped list, while the local player's link is a member and needs no
 * socket. Each heartbeat ticks the battlefield first and then reads the guests, so what a guest
 * sends is handled after that step's tick. Closing a link only marks it; the pump is where it
 * leaves the list.
 */
#include "sim/host/GhostServer.h"

#include "foundation/zv_clock.h"
#include "sim/host/ZVUserTankShp.h"

#include <cstdio>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// LAN links never exchange the hello: this key marks them connected from the
// accept on. They do not sign, so its text goes nowhere.
constexpr const char* kLanLinkKey = ZV_LAN_LINK_KEY;

} // namespace

GhostServer* GhostServer::m_pGhostServer = nullptr;

GhostServer* GhostServer::GetInstance()
{
    if (!m_pGhostServer)
        m_pGhostServer = new GhostServer();
    return m_pGhostServer;
}

GhostServer::GhostServer()
{
    m_LocalLink.SetServer(this);
    m_LocalLink.SetLocal(true);
}

GhostServer::~GhostServer()
{
    // Guests' tanks leave the game while the battlefield still stands.
    m_Links.free_objs();
    m_BattleFeild.DoFree();
    CloseListener();
}

void GhostServer::CloseListener()
{
    if (GetSocket() >= 0)
        OnClose(en_disconnet_send_overflow, true);
}

void GhostServer::SetListenAddress(const char* dotted)
{
    // Zeroing first means that null or refused text leaves an empty address, which InitListien
    // takes as every interface. The copy brings no terminator and relies on these zeros.
    std::memset(m_szListenAddr, 0, sizeof(m_szListenAddr));
    if (dotted && is_dot_dec_ip(dotted))
        std::memcpy(m_szListenAddr, dotted, std::strlen(dotted));
}

bool GhostServer::InitListien(int port)
{
    // The old listener goes before the port is checked, so a bad port also ends with nothing
    // listening.
    CloseListener();
    if (port < 0 || port > 0xffff)
        return false;
    if (!open_fd(SOCK_STREAM, IPPROTO_TCP, AF_INET)) {
        std::perror("socket");
        return false;
    }
    int on = 1;
    // Lets the bind succeed while earlier connections on the same port are still winding down, as
    // after a quick restart of the listener.
    setsockopt(m_nSocket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));

    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    if (m_szListenAddr[0])
        inet_pton(AF_INET, m_szListenAddr, &addr.sin_addr);
    if (::bind(m_nSocket, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0) {
        std::perror("bind");
        CloseListener();
        return false;
    }
    if (::listen(m_nSocket, kListenBacklog) != 0) {
        std::perror("listen");
        CloseListener();
        return false;
    }
    // A connection that goes away between the poll and the accept must not
    // block the main thread.
    set_block(false);
    return true;
}

int GhostServer::GetListenPort() const
{
    if (GetSocket() < 0)
        return 0;
    sockaddr_in addr {};
    socklen_t len = sizeof(addr);
    // The port is asked of the socket itself, because after a request for port 0 only the system
    // knows which one was chosen.
    if (getsockname(GetSocket(), reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        return 0;
    return ntohs(addr.sin_port);
}

void GhostServer::update(float)
{
    if (IsListening())
        processAccept();
}

void GhostServer::Accept(int fd, const char*)
{
    if (fd < 0)
        return;
    // The cap is tested before a link is made: with a cap of 3, the fourth connection gets none.
    // No link owns the descriptor then, so it is closed here.
    GhostLink* link = m_Links.count() < m_nMaxLanLinks ? m_Links.create_obj() : nullptr;
    if (!link) {
        ::close(fd);
        return;
    }
    link->SetServer(this);
    link->AttachSocket(fd);
    link->SetLocalConnectKey(kLanLinkKey);
    // Starts the join timeout: a link accepted at tick 5000 that still has no guid is closed by
    // the first pump at or after 35000.
    link->SetAcceptTime(ZVGetTimeTick());
}

void GhostServer::HeartBeat(unsigned ms)
{
    m_BattleFeild.ProcessTick(ms);
    PumpLinks();
    HeartBeatPer1s();
}

void GhostServer::PumpLinks()
{
    for (auto it = m_Links.begin(); it != m_Links.end();) {
        // The iterator moves on before the link is handled, since removing the entry would leave
        // it pointing at a freed node.
        auto at = it++;
        GhostLink* link = *at;
        if (!link)
            continue;
        if (!link->IsClosed())
            link->processRead();
        // A guest that never joined (no guid yet) holds a slot of the cap.
        if (!link->IsClosed() && link->GetClientGuid() == 0 &&
            ZVGetTimeTick() >= link->GetAcceptTime() + kJoinTimeoutMs)
            link->OnClose(en_disconnet_send_overflow, true);
        // Tested last, so a link closed earlier, by its own read or by the timeout leaves in this
        // same pass.
        if (link->IsClosed())
            m_Links.remove_at(at);
    }
}

void GhostServer::HeartBeatPer1s()
{
    const uint64_t now = ZVGetTimeTick();
    if (now >= m_nNextTime1s)
        m_nNextTime1s = now + 1000;
}

void GhostServer::SendMsgByLocalHost(ZuvaPacket* pk)
{
    // The packet goes straight into the local link's message handling, without a socket or queue,
    // so its effects are in place on return.
    if (pk)
        m_LocalLink.OnRecvPkMsgProcess(pk);
}

GhostLink* GhostServer::FindLinkByClientGuid(uint64_t guid)
{
    // Guests without a guid hold 0, so callers must not search for 0.
    for (GhostLink* link : m_Links) {
        if (link && link->GetClientGuid() == guid)
            return link;
    }
    return nullptr;
}
