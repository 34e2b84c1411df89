#pragma once

// LAN discovery. A scan sends a probe to every host number 0..254 of this
// phone's /24 network (its own number left out); a phone that is not
// running a battle answers with its address and nickname, and each answer
// is shown in the settings box's LAN host list, from which the player joins
// over the battle channel. Every datagram goes to port ZV_LAN_SCAN_PORT (the
// peer port, see SetPorts).
//
// Datagram (little-endian, one message each):
//
//   offset 0      2       4            8                      48
//          +------+-------+------------+----------------------+------+
//          | 55 AA| type  | body len n |  40 reserved zeros   | body |
//          +------+-------+------------+----------------------+------+
//
//   type 1 probe:  no body (48 bytes)
//   type 2 answer: char[65] dotted address; char[32] nickname (145 bytes)

#include "app/ZVClientLinks.h"
#include "app/ZVLanNetwork.h"
#include "foundation/Socket.h"
#include "zv_build_settings.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class PlayerDataBase;

class LANCScaner : public Socket {
public:
    using MsgFunc = void (LANCScaner::*)(ZuvaPacket*);

    static constexpr uint16_t kScanPort = ZV_LAN_SCAN_PORT;
    static constexpr int kAddressLen = 65;
    static constexpr int kNameLen = 32;
    static constexpr int kAnswerBody = kAddressLen + kNameLen;
    static constexpr int kHostNumbers = 255; // 0..254; .255 is never probed
    static constexpr int16_t kProbe = 1;
    static constexpr int16_t kAnswer = 2;

    static inline LANCScaner* m_pLANCScaner = nullptr;
    // The game's instance, made on first use and never freed.
    static LANCScaner* GetInstance();

    // Tests run instances of their own (on the heap: the socket is large).
    LANCScaner();
    // Waits for the scan being sent (the sender thread ends with the scanner).
    ~LANCScaner() override;

    void OnRecvPkMsgProcess(ZuvaPacket* pk) override;

    // Closes a socket that is open and binds a non-blocking UDP socket to the
    // port (0 = any free port, see GetPort); false when it cannot bind.
    bool Init(int port);
    // Receives at most one datagram and dispatches its message.
    void update(float dt);
    void HeartBeat() {}
    // Starts a scan of the /24 network of localAddress with the probe's
    // body; the scan keeps its own copy of the finished datagram, and one
    // sender thread sends every scan's datagrams in turn (a scan asked for
    // while another waits to be sent replaces the waiting one).
    void SendLANCScanMsg(const char* localAddress, ZuvaPacket* probe);
    // One datagram to the address at the scan port (port is not used).
    void SendMsg(const char* address, int port, ZuvaPacket* pk);

    // Type 1: answer while the battle host can take a LAN guest.
    void ProcessAsk(ZuvaPacket* pk);
    // Type 2: the answering phone goes into the settings box's host list.
    void ProcessRet(ZuvaPacket* pk);
    void ProcessIgnored(ZuvaPacket* pk) {}

    void SetLinks(const ZVClientLinks& links) { m_links = links; }
    // The store whose nickname answers carry; null means the single instance.
    void SetDataBase(PlayerDataBase* store) { m_pStore = store; }
    // The network the scanner sends on; null means the system's.
    void SetNetwork(ZVLanNetwork* network) { m_pNetwork = network; }
    ZVLanNetwork* GetNetwork() const;
    // Two games on one machine cannot share one scan port: each binds its own
    // (listen) and sends probes and answers to the other's (peer). Both are
    // kScanPort unless set.
    void SetPorts(int listen, int peer);
    int GetListenPort() const { return m_nListenPort; }
    int GetPeerPort() const { return m_nPeerPort; }
    // Dotted IPv4 address the next Init binds to; null or empty binds every
    // address (the game).
    void SetBindAddress(const char* dotted);
    // This phone's address text as answers carry it (kAddressLen bytes).
    bool GetLocalAddress(char* buf, int size) const { return GetNetwork()->GetLocalAddress(buf, size); }

    int GetPort() const { return m_nPort; }
    int GetOwnHostNumber() const { return m_nOwnHost; }
    const char* GetAddressPrefix() const { return m_szPrefix; }
    // Blocks until no scan waits or is being sent, at most waitMs.
    bool WaitScansSent(int waitMs);

    MsgFunc m_pMsgFunc[3];

private:
    struct Scan {
        std::vector<uint8_t> datagram;
        char prefix[kAddressLen];
        int ownHost;
        uint16_t port;
        ZVLanNetwork* network;
    };

    // The datagram of a packet into out; false (with the error line) when it
    // would be longer than 65,535 bytes.
    static bool BuildDatagram(ZuvaPacket& pk, std::vector<uint8_t>& out);
    void SenderLoop();
    PlayerDataBase* GetDataBase() const;

    int m_nOwnHost = 0;
    char m_szPrefix[kAddressLen] = {};
    int m_nPort = 0;
    int m_nListenPort = kScanPort;
    int m_nPeerPort = kScanPort;
    char m_szBindAddr[16] = {};
    ZVClientLinks m_links;
    PlayerDataBase* m_pStore = nullptr;
    ZVLanNetwork* m_pNetwork = nullptr;
    std::vector<uint8_t> m_Answer;

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Idle;
    std::unique_ptr<Scan> m_pWaiting;
    bool m_bSending = false;
    bool m_bStop = false;
    std::thread m_Sender;
};
