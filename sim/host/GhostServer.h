#pragma once

#include "foundation/Socket.h"
#include "foundation/ZVList.h"
#include "player/ZVBattleLinks.h"
#include "sim/host/GhostBattleFeild.h"
#include "sim/host/GhostLink.h"
#include "zv_build_settings.h"

#include <cstdint>

class ZVHostExitHook;
class ZVLocalClientSink;

// The battle host that runs inside the app in every battle: the LAN
// listener, the local player's built-in link, the LAN guests' links and the
// battlefield. The socket base is the listener; it only ever accepts.
class GhostServer : public Socket, public ZVBattleHostLink {
public:
    static constexpr int kLanPort = ZV_LAN_PORT;
    static constexpr int kDefaultMaxLanLinks = ZV_MAX_LAN_LINKS;
    static constexpr uint64_t kJoinTimeoutMs = 30000;
    static constexpr int kListenBacklog = 16;

    // The app's one host, made on first use and never freed. Tests and tools
    // may run their own instances (on the heap: the object is large).
    static GhostServer* m_pGhostServer;
    static GhostServer* GetInstance();

    GhostServer();
    ~GhostServer() override;

    // A new LAN link on the accepted descriptor, counted as connected at
    // once. Beyond the link cap the connection is closed unlinked.
    void Accept(int fd, const char* peerAddr) override;

    // Closes a listener that is open, then listens on the port (0 = any free
    // port, see GetListenPort); false when it cannot bind or listen.
    bool InitListien(int port) override;
    // Frees the previous battle and starts one on the map (map 1000 on a
    // harder difficulty is map 1002): the local link takes the data store's
    // player, whose tank is linked and, by the map's kind, resumes a saved
    // battle, gets the first-visit storage or the map's missions, and is
    // placed at the map's start (GhostServer_start.cpp). False only when the
    // first map cannot be created.
    bool StartBattleFeild(int mapId, bt_map_levelhard levelHard) override;
    // The local player's link takes the data store's computed blocks, the
    // record's fragment counts, stamina and level; a live tank of the local
    // player re-applies its attributes (hit points kept).
    void UpdateGameBase() override;

    // Accepts one pending LAN connection.
    void update(float dt);
    // One host step: the battlefield's tick, then every LAN link is read and
    // written; links closed since are recycled (their tanks leave the game),
    // and guests that have not joined within kJoinTimeoutMs of the accept are
    // closed.
    void HeartBeat(unsigned ms);
    // A request of the local player's view: handled at once.
    void SendMsgByLocalHost(ZuvaPacket* pk);
    // The first LAN link with that guid; the local link is not searched.
    GhostLink* FindLinkByClientGuid(uint64_t guid);
    // Gives a LAN link a tank in the running battle (or the snapshot again);
    // false when the join cannot be made.
    bool JoinBattleFeild(GhostLink* link, uint64_t guid, const char* nickname, const char* headIcon,
                         int enemyFlag);

    void CloseListener();
    bool IsListening() const { return GetSocket() >= 0; }
    // The port the listener is bound to; 0 when none.
    int GetListenPort() const;
    // Dotted IPv4 address the next InitListien binds to; null or empty binds
    // every address (the game's LAN host).
    void SetListenAddress(const char* dotted);
    void SetMaxLanLinks(int count) { m_nMaxLanLinks = count < 0 ? 0 : count; }
    int GetMaxLanLinks() const { return m_nMaxLanLinks; }

    void SetLocalClientSink(ZVLocalClientSink* sink) { m_pLocalSink = sink; }
    ZVLocalClientSink* GetLocalClientSink() const { return m_pLocalSink; }
    void SetExitHook(ZVHostExitHook* hook) { m_pExitHook = hook; }
    ZVHostExitHook* GetExitHook() const { return m_pExitHook; }

    GhostLink& GetLocalLink() { return m_LocalLink; }
    ZVList<GhostLink>& GetLinks() { return m_Links; }
    GhostBattleFeild& GetBattleFeild() { return m_BattleFeild; }

private:
    void HeartBeatPer1s();
    // The local link takes the data store's player record and blocks.
    void FillLocalLink();
    void PumpLinks();

    GhostLink m_LocalLink;
    ZVList<GhostLink> m_Links;
    GhostBattleFeild m_BattleFeild;
    uint64_t m_nNextTime1s = 0;

    int m_nMaxLanLinks = kDefaultMaxLanLinks;
    char m_szListenAddr[16] = {};
    ZVLocalClientSink* m_pLocalSink = nullptr;
    ZVHostExitHook* m_pExitHook = nullptr;
};
