#pragma once

#include <cstdint>

class ZuvaPacket;
class ZVUserShp;
class ZVUserTankShp;

// The battle host's command processor: one handler slot per battle request
// id, 0..64. Every request of every link goes through ProcessNetMsg. A slot
// states what the sender must have before its handler runs; handlers then
// check the body they read (requests from guests are untrusted) before they
// change anything. Ids outside 1..64 and slots without work do nothing.
class ZVProcessorShp {
public:
    using Handler = void (*)(ZVUserShp* user, ZuvaPacket* pk);
    static constexpr int kSlots = 65;

    // What a request needs of its sender.
    enum Gate : uint8_t {
        Gate_None = 0,      // any sender
        Gate_Tank = 1,      // a control tank
        Gate_TankOnMap = 2, // a control tank on a map of a battlefield
        Gate_LiveTank = 3,  // a live control tank on a map of a battlefield
    };

    struct Slot {
        int id;
        const char* name; // the handler's name; null for an id without one
        Handler handler;  // never null: ProcessIgnored for ids without work
        Gate gate;
    };

    ZVProcessorShp();

    void ProcessNetMsg(ZVUserShp* user, ZuvaPacket* pk);
    // The slot of an id 0..64; ids outside give the empty slot 0.
    const Slot& GetSlot(int id) const;
    // Whether the sender passes a gate.
    static bool PassGate(ZVUserShp* user, Gate gate);

    static void ProcessIgnored(ZVUserShp* user, ZuvaPacket* pk);
    static void ProcessTankMove(ZVUserShp* user, ZuvaPacket* pk);
    static void ProcessTankBull(ZVUserShp* user, ZuvaPacket* pk);
    static void ProcessTankDirect(ZVUserShp* user, ZuvaPacket* pk);
    static void ProcessTankFire(ZVUserShp* user, ZuvaPacket* pk);
    static void ProcessLockAttachment(ZVUserShp* user, ZuvaPacket* pk);
    static void ProcessAskGameTime(ZVUserShp* user, ZuvaPacket* pk);
    static void ProcessAcceptMission(ZVUserShp* user, ZuvaPacket* pk);
    static void ProcessGiveUpMission(ZVUserShp* user, ZuvaPacket* pk);
    static void ProcessRevive(ZVUserShp* user, ZuvaPacket* pk);
    static void ProcessUseBestTank(ZVUserShp* user, ZuvaPacket* pk);
    static void ProcessLeaveAITankFollow(ZVUserShp* user, ZuvaPacket* pk);
    static void ProcessAITankFollowControl(ZVUserShp* user, ZuvaPacket* pk);
    static void ProcessAITankFollowMoveOut(ZVUserShp* user, ZuvaPacket* pk);
    static void ProcessAutoAtk(ZVUserShp* user, ZuvaPacket* pk);
    static void ProcessAutoAtkCancel(ZVUserShp* user, ZuvaPacket* pk);
    static void ProcessGetTeamInfo(ZVUserShp* user, ZuvaPacket* pk);
    // Base storage and deployment (ZVProcessorShp_storage.cpp).
    static void ProcessBuyTank(ZVUserShp* user, ZuvaPacket* pk);
    static void ProcessTakeTank(ZVUserShp* user, ZuvaPacket* pk);
    static void ProcessFlyBackBase(ZVUserShp* user, ZuvaPacket* pk);
    static void ProcessAIControlTank(ZVUserShp* user, ZuvaPacket* pk);
    static void ProcessAssemble(ZVUserShp* user, ZuvaPacket* pk);
    static void ProcessSellStorageObj(ZVUserShp* user, ZuvaPacket* pk);
    static void ProcessDisassembleStorageObj(ZVUserShp* user, ZuvaPacket* pk);
    // Prompts, followers and base upgrades (ZVProcessorShp_base.cpp).
    static void ProcessClickPrompt(ZVUserShp* user, ZuvaPacket* pk);
    static void ProcessBaseUpgradeBuilding(ZVUserShp* user, ZuvaPacket* pk);
    static void ProcessBaseUpgradeBuildingCancel(ZVUserShp* user, ZuvaPacket* pk);

protected:
    void SetSlot(const Slot& slot);

private:
    Slot m_Slots[kSlots];
};
