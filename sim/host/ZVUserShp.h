#pragma once

#include "foundation/zv_types.h"

#include <cstdint>

class ZuvaPacket;
class ZVUserTankShp;
struct ZV_OBJ_ATTR;

// A connected player as the battle simulation sees it: the player tank, the
// command processor and the battlefield reach their player only through this
// interface. The host's links (GhostLink) implement it; the operations up to
// GetAttachmentGeneration have no meaning without a player, the later ones
// answer as a player who owns nothing.
class ZVUserShp {
public:
    static constexpr int kKinds = 50;          // tanks and attachments, index = id - 1
    static constexpr int kMissionBytes = 256;
    static constexpr int kMissionBits = kMissionBytes * 8;

    virtual void SetControlTank(ZVUserTankShp* tank) = 0;
    // The player's tank, or null before a join and after it left.
    virtual ZVUserTankShp* GetControlTank() = 0;
    virtual uint64_t GetClientGuid() = 0;
    virtual void SetClientGuid(uint64_t guid) = 0;
    virtual int GetRoomId() = 0;
    virtual void SetRoomId(int room) = 0;
    // 1 or 2 once joined.
    virtual int GetTeam() = 0;
    virtual void SetTeam(int team) = 0;
    // Hands a message to the player: the local player's view gets the very
    // packet object before this returns; a LAN guest gets it framed on its
    // socket. The caller keeps the packet.
    virtual void SendMsgToClient(ZuvaPacket* pk) = 0;
    // kKinds blocks each; null changes nothing.
    virtual void SetTankAttr(const ZV_OBJ_ATTR* blocks) = 0;
    virtual void SetAttachmentAttr(const ZV_OBJ_ATTR* blocks) = 0;
    virtual ZV_OBJ_ATTR* GetTankAttr() = 0;
    virtual ZV_OBJ_ATTR* GetAttachmentAttr() = 0;
    // kKinds fragment counts each; null changes nothing.
    virtual void SetTankStep(const uint16_t* steps) = 0;
    virtual void SetAttachmentStep(const uint16_t* steps) = 0;
    virtual uint16_t* GetTankStep() = 0;
    virtual uint16_t* GetAttachmentStep() = 0;
    // 0..2 for an owned tank (attachment) of id index + 1; -1 when not owned,
    // without a row or out of range.
    virtual int GetGeneration(int index) = 0;
    virtual int GetAttachmentGeneration(int index) = 0;

    // kMissionBytes bytes; null changes nothing.
    virtual void SetMission(const uint8_t* bits) {}
    virtual uint8_t* GetMission() { return nullptr; }
    // Bit numbers as the player record counts them
    // (ZV_DB_PlayerBasePk::GetMissionBit, GetMapUnlockBit); bits outside
    // 0..kMissionBits-1 are ignored and read as not set.
    virtual void SetMissionDone(int bit, bool done) {}
    virtual bool IsMissionDone(int missionId, int sub, bt_map_levelhard levelHard) { return false; }
    virtual bool IsMissionDone(int bit) { return false; }
    virtual int GetSumTankStep() { return 0; }
    // Stamina; negative values are stored as 0.
    virtual int GetTiLi() { return 0; }
    virtual void SetTiLi(int value) {}
    // A fatal message for the player. Battle input never ends the process:
    // the link hands it to the platform, which shows it.
    virtual void Exit(const char* title, const char* text) {}
    virtual int GetDearTank() { return 0; }
    virtual void SetTankId(int tankId) {}
    virtual void SetTankAttachmentId(int tankAttachmentId) {}
    // Battle-money prices after the player's discount (attribute 29).
    virtual int GetTankPrice(int tankId) { return 0; }
    virtual int GetTankAttachmentPrice(int tankAttachmentId) { return 0; }
    virtual void SetLevel(int level) {}
    virtual int GetLevel() { return 0; }
    virtual int GetDearTankAttachment() { return 0; }
    virtual bool IsMapUnlock(int mapId, bt_map_levelhard levelHard) { return true; }
    virtual void SetMapUnlock(int mapId, bt_map_levelhard levelHard, bool unlock) {}

    virtual ~ZVUserShp() = default;
};
