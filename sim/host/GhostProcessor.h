#pragma once

#include "sim/host/ZVProcessorShp.h"

// The battle host's processor: the in-battle commands plus the two requests
// about the player: the join (1) and the game-base update (3).
class GhostProcessor : public ZVProcessorShp {
public:
    // The host's one processor, made on first use and never freed; it holds
    // no state besides its table.
    static GhostProcessor* m_pGhostProcessor;
    static GhostProcessor* GetInstance();

    GhostProcessor();

    // Message 1. The local player's join only asks for the snapshot again. A
    // guest takes the guid of its first join: a guid of 0, the host player's
    // own guid or one another guest holds, a short body and a join that
    // cannot be made close the link.
    static void ProcessStartGame(ZVUserShp* user, ZuvaPacket* pk);
    // Message 3: the link's four blocks are replaced; a short body changes
    // nothing.
    static void ProcessUpdateGameBase(ZVUserShp* user, ZuvaPacket* pk);
};
