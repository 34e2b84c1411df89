/*
 * Two threads share the work here. SendLANCScanMsg puts a finished scan into a single waiting
 * slot, and SenderLoop takes it out on its own thread and sends to one host number after another.
 * Receiving stays on the thread that calls update, through OnRecvPkMsgProcess to ProcessAsk or
 * ProcessRet. m_Mutex guards the waiting scan and the stop and sending flags, nothing else. update
 * does nothing until Init has opened the socket, while sending goes through the ZVLanNetwork.
 */
#include "app/LANCScaner.h"

#include "app/ZVLanNetwork.h"
#include "app/zv_fixed_text.h"
#include "player/PlayerDataBase.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

constexpr size_t kMaxDatagram = 65535;
constexpr int kPrefixDots = 3;

} // namespace

LANCScaner* LANCScaner::GetInstance()
{
    if (!m_pLANCScaner)
        m_pLANCScaner = new LANCScaner();
    return m_pLANCScaner;
}

LANCScaner::LANCScaner()
{
    // The message type is the index. Slot 0 is never dispatched by OnRecvPkMsgProcess but still
    // gets a valid pointer.
    m_pMsgFunc[0] = &LANCScaner::ProcessIgnored;
    m_pMsgFunc[kProbe] = &LANCScaner::ProcessAsk;
    m_pMsgFunc[kAnswer] = &LANCScaner::ProcessRet;
}

LANCScaner::~LANCScaner()
{
    {
        // Set under the lock, so the sender cannot test the flag, miss the notify and then sleep
        // for good.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_bStop = true;
    }
    m_Wake.notify_all();
    // The thread exists only after a first scan. It tests the stop flag after each datagram, so
    // the join does not wait for the rest of the scan.
    if (m_Sender.joinable())
        m_Sender.join();
}

ZVLanNetwork* LANCScaner::GetNetwork() const
{
    return m_pNetwork ? m_pNetwork : ZVSystemLanNetwork::GetInstance();
}

PlayerDataBase* LANCScaner::GetDataBase() const
{
    return m_pStore ? m_pStore : PlayerDataBase::CreateSingleInstance();
}

void LANCScaner::SetBindAddress(const char* dotted)
{
    std::memset(m_szBindAddr, 0, sizeof m_szBindAddr);
    // A text that is turned down leaves the field empty, which Init takes as every address.
    if (dotted && is_dot_dec_ip(dotted))
        std::memcpy(m_szBindAddr, dotted, strnlen(dotted, sizeof m_szBindAddr - 1));
}

void LANCScaner::SetPorts(int listen, int peer)
{
    // Listen port 0 is accepted because Init then binds any free port; a peer port must be a real
    // destination. A value out of range keeps the earlier one.
    if (listen >= 0 && listen <= 0xffff)
        m_nListenPort = listen;
    if (peer > 0 && peer <= 0xffff)
        m_nPeerPort = peer;
}

bool LANCScaner::Init(int port)
{
    if (GetSocket() >= 0)
        OnClose(en_disconnet_send_overflow, true);
    if (port < 0 || port > 0xffff || !open_fd(SOCK_DGRAM, IPPROTO_UDP, AF_INET))
        return false;
    // update has to return at once when nothing has arrived.
    set_block(false);
    int on = 1;
    setsockopt(m_nSocket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    if (m_szBindAddr[0])
        inet_pton(AF_INET, m_szBindAddr, &addr.sin_addr);
    if (::bind(m_nSocket, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        std::perror("bind");
        OnClose(en_disconnet_send_overflow, true);
        return false;
    }
    // With port 0 the system picks the port, so the real one is read back for GetPort.
    socklen_t len = sizeof addr;
    getsockname(m_nSocket, reinterpret_cast<sockaddr*>(&addr), &len);
    m_nPort = ntohs(addr.sin_port);
    return true;
}

void LANCScaner::update(float)
{
    if (GetSocket() < 0)
        return;
    processUdpRecvFrom();
    // A datagram carries one message: what it left incomplete can never be
    // finished by a later datagram, so it must not swallow one.
    m_nRecvLen = 0;
}

void LANCScaner::OnRecvPkMsgProcess(ZuvaPacket* pk)
{
    if (!pk)
        return;
    const int type = pk->get_msg_type();
    // The type comes from the network and indexes a three-entry array, so any other value must
    // stop here.
    if (type == kProbe || type == kAnswer)
        (this->*m_pMsgFunc[type])(pk);
}

bool LANCScaner::BuildDatagram(ZuvaPacket& pk, std::vector<uint8_t>& out)
{
    const uint32_t bodyLen = pk.get_msg_len();
    if (size_t(ZV_FRAME_HEADER_LEN) + bodyLen > kMaxDatagram) {
        std::printf("error! nHeadLen + pPkBody->get_msg_len() >= SEND_BUFFER_SIZE \n");
        return false;
    }
    ZVFrameHeader header {};
    header.magic = ZV_FRAME_MAGIC;
    header.msgType = pk.get_msg_type();
    header.bodyLen = bodyLen;
    out.resize(ZV_FRAME_HEADER_LEN + bodyLen);
    std::memcpy(out.data(), &header, sizeof header);
    pk.restart();
    if (bodyLen > 0)
        pk.get(out.data() + ZV_FRAME_HEADER_LEN, int(bodyLen));
    pk.restart();
    return true;
}

void LANCScaner::SendLANCScanMsg(const char* localAddress, ZuvaPacket* probe)
{
    if (!probe)
        return;
    auto scan = std::make_unique<Scan>();
    if (!BuildDatagram(*probe, scan->datagram) || !localAddress)
        return;

    // The third dot ends the prefix; the number after it is this phone's.
    int dots = 0;
    for (int i = 0; i < kAddressLen && localAddress[i]; ++i) {
        if (localAddress[i] != '.' || ++dots < kPrefixDots)
            continue;
        std::memset(m_szPrefix, 0, sizeof m_szPrefix);
        std::memcpy(m_szPrefix, localAddress, size_t(i + 1));
        char number[kAddressLen] = {};
        std::memcpy(number, localAddress + i + 1, strnlen(localAddress + i + 1, size_t(kAddressLen - i - 1)));
        m_nOwnHost = int(std::strtol(number, nullptr, 10));
        break;
    }
    // Without a known network there is nothing to probe.
    if (!m_szPrefix[0])
        return;

    // The scan carries its own copies, so the sender thread reads no member that the caller may
    // change meanwhile. The network is only borrowed and must outlive the scan.
    std::memcpy(scan->prefix, m_szPrefix, sizeof scan->prefix);
    scan->ownHost = m_nOwnHost;
    scan->port = uint16_t(m_nPeerPort);
    scan->network = GetNetwork();
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_pWaiting = std::move(scan);
        if (!m_Sender.joinable())
            m_Sender = std::thread(&LANCScaner::SenderLoop, this);
    }
    m_Wake.notify_one();
}

void LANCScaner::SenderLoop()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;) {
        m_Wake.wait(lock, [this] { return m_bStop || m_pWaiting; });
        if (m_bStop)
            break;
        std::unique_ptr<Scan> scan = std::move(m_pWaiting);
        // Set in the same locked stretch that empties the slot, so WaitScansSent never sees a scan
        // that is neither waiting nor being sent.
        m_bSending = true;
        lock.unlock();
        const bool ownOnly = scan->network->ScansOwnAddressOnly();
        for (int host = 0; host < kHostNumbers; ++host) {
            // Normally the own number is skipped; on a network that scans only its own address it
            // is the one number kept.
            if (ownOnly ? host != scan->ownHost : host == scan->ownHost)
                continue;
            char address[kAddressLen + 12];
            std::snprintf(address, sizeof address, "%s%d", scan->prefix, host);
                    scan->network->SendDatagram(address, scan->port, scan->datagram.data(), scan->datagram.size());
            std::lock_guard<std::mutex> check(m_Mutex);
            if (m_bStop)
                break;
        }
        lock.lock();
        m_bSending = false;
        m_Idle.notify_all();
    }
    m_bSending = false;
    m_Idle.notify_all();
}

bool LANCScaner::WaitScansSent(int waitMs)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    return m_Idle.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return !m_pWaiting && !m_bSending; });
}

// Runs on the caller's thread and reuses m_Answer as its buffer, so two calls must not overlap.
void LANCScaner::SendMsg(const char* address, int, ZuvaPacket* pk)
{
    if (!address || !pk || !BuildDatagram(*pk, m_Answer))
        return;
    GetNetwork()->SendDatagram(address, uint16_t(m_nPeerPort), m_Answer.data(), m_Answer.size());
}

void LANCScaner::ProcessAsk(ZuvaPacket* pk)
{
    // Only a phone whose player is in a battle it hosts can take a guest
    // (the host refuses every other join), so only that one answers.
    if (!m_links.host || !m_links.host->CanTakeLanGuest())
        return;
    // Body: char[65] this phone's address; char[32] the nickname as stored.
    char address[kAddressLen] = {};
    GetNetwork()->GetLocalAddress(address, kAddressLen);
    address[kAddressLen - 1] = 0;
    ZuvaPacket answer;
    answer.set_msg_type(kAnswer);
    answer.set(address, kAddressLen);
    answer.set(GetDataBase()->m_player->szNickName, kNameLen);
    SendMsg(pk->get_sender_addr(), m_nPeerPort, &answer);
}

void LANCScaner::ProcessRet(ZuvaPacket* pk)
{
    // Body: char[65] address; char[32] nickname. The host is joined at the
    // address the answer came from, not at the one it names.
    if (pk->get_msg_len() < uint32_t(kAnswerBody))
        return;
    char named[kAddressLen];
    char field[kNameLen];
    // Read only to get past it to the nickname.
    pk->get(named, kAddressLen);
    pk->get(field, kNameLen);
    // One byte longer than the field, because a nickname of 32 bytes arrives without a terminator.
    char nickname[kNameLen + 1];
    zv_copy_fixed_text(nickname, sizeof nickname, field, sizeof field);
    ZVBattleFeildSceneLink* battle = m_links.battle;
    if (!m_links.scene || m_links.scene->GetRunningSceneKind() != ZVRunningSceneLink::Kind::battle || !battle ||
        !battle->HasBattleScene())
        return;
    if (ZVSettingBoxLink* box = battle->GetSettingBox())
        box->addObjectToLANList(pk->get_sender_addr(), nickname);
}
