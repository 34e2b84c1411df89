#pragma once

#include "foundation/Socket.h"
#include "foundation/ZVLinkNode.h"
#include "player/ZV_OBJ_ATTR.h"
#include "sim/host/ZVUserShp.h"
#include "sim/world/ZVBulletCells.h"

#include <cstdint>

class GhostServer;

// One connected player of the battle host: the built-in link of the local
// player (no socket; messages go straight to the local client sink) or a LAN
// guest's accepted TCP link. Requests of either go to the host command
// processor. Large (a socket): the server holds the local one by value and
// pools the LAN ones.
class GhostLink : public Socket, public ZVUserShp, public ZVLinkNode {
public:
    GhostLink();
    // Releases first, so the player's tank leaves the game.
    ~GhostLink() override;

    void OnClose(en_disconnet_ret reason, bool shutdownFirst) override;
    // Every message, control messages included, goes to the processor.
    void OnRecvPkMsgProcess(ZuvaPacket* pk) override;

    void _Init() override { Clear(); }
    void _Release() override { Release(); }

    void SetControlTank(ZVUserTankShp* tank) override { m_pControlTank = tank; }
    ZVUserTankShp* GetControlTank() override { return m_pControlTank; }
    uint64_t GetClientGuid() override { return m_nClientGuid; }
    void SetClientGuid(uint64_t guid) override { m_nClientGuid = guid; }
    int GetRoomId() override { return m_nRoomId; }
    void SetRoomId(int room) override { m_nRoomId = room; }
    int GetTeam() override { return m_nTeam; }
    void SetTeam(int team) override
    {
        m_nTeam = team;
        ZVBulletCells::NoteTeamChange();
    }
    void SendMsgToClient(ZuvaPacket* pk) override;
    void SetTankAttr(const ZV_OBJ_ATTR* blocks) override;
    void SetAttachmentAttr(const ZV_OBJ_ATTR* blocks) override;
    ZV_OBJ_ATTR* GetTankAttr() override { return m_TankAttr; }
    ZV_OBJ_ATTR* GetAttachmentAttr() override { return m_AttachmentAttr; }
    void SetTankStep(const uint16_t* steps) override;
    void SetAttachmentStep(const uint16_t* steps) override;
    uint16_t* GetTankStep() override { return m_TankStep; }
    uint16_t* GetAttachmentStep() override { return m_AttachmentStep; }
    int GetGeneration(int index) override;
    int GetAttachmentGeneration(int index) override;
    void SetMission(const uint8_t* bits) override;
    uint8_t* GetMission() override { return m_Mission; }
    void SetMissionDone(int bit, bool done) override;
    bool IsMissionDone(int missionId, int sub, bt_map_levelhard levelHard) override;
    bool IsMissionDone(int bit) override;
    int GetSumTankStep() override;
    int GetTiLi() override { return m_nTiLi; }
    void SetTiLi(int value) override { m_nTiLi = value < 0 ? 0 : value; }
    void Exit(const char* title, const char* text) override;
    int GetDearTank() override { return m_nDearTank; }
    void SetTankId(int tankId) override { m_nDearTank = tankId; }
    void SetTankAttachmentId(int tankAttachmentId) override { m_nDearAttachment = tankAttachmentId; }
    int GetTankPrice(int tankId) override;
    int GetTankAttachmentPrice(int tankAttachmentId) override;
    void SetLevel(int level) override { m_nLevel = level; }
    int GetLevel() override { return m_nLevel; }
    int GetDearTankAttachment() override { return m_nDearAttachment; }
    bool IsMapUnlock(int mapId, bt_map_levelhard levelHard) override;
    void SetMapUnlock(int mapId, bt_map_levelhard levelHard, bool unlock) override;

    // Every player value back to 0; the control tank stays.
    void Clear();
    // The player's tank leaves the game; the link keeps its values.
    void Release();

    bool IsLocal() const { return m_nLocal != 0; }
    void SetLocal(bool local) { m_nLocal = local ? 1 : 0; }
    // The server whose sink, hook and battlefield the link uses; set when
    // the server makes the link.
    GhostServer* GetServer() const { return m_pServer; }
    void SetServer(GhostServer* server) { m_pServer = server; }
    // When the server accepted the connection (ms): a guest that has not
    // joined within the server's join time is closed.
    uint64_t GetAcceptTime() const { return m_nAcceptTime; }
    void SetAcceptTime(uint64_t ms) { m_nAcceptTime = ms; }
    // A LAN link whose descriptor is gone waits to be recycled.
    bool IsClosed() const { return !IsLocal() && GetSocket() < 0; }

private:
    uint8_t m_nLocal = 0;
    uint64_t m_nClientGuid = 0;
    int32_t m_nRoomId = 0;
    int32_t m_nTeam = 0;
    ZVUserTankShp* m_pControlTank = nullptr; // not owned
    uint16_t m_TankStep[kKinds];
    uint16_t m_AttachmentStep[kKinds];
    ZV_OBJ_ATTR m_TankAttr[kKinds];
    ZV_OBJ_ATTR m_AttachmentAttr[kKinds];
    int32_t m_nTiLi = 0;
    int32_t m_nDearTank = 0;
    int32_t m_nDearAttachment = 0;
    int32_t m_nLevel = 0;
    uint8_t m_Mission[kMissionBytes];

    GhostServer* m_pServer = nullptr;
    uint64_t m_nAcceptTime = 0;
};
