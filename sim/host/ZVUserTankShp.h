#pragma once

#include "player/ZVTankGameBase.h"
#include "sim/host/ZVTankShp.h"

#include <cstdint>

class ZVUserShp;

// A player's tank on the battle host: a tank linked to a connected player.
// Kept in the battlefield's player-tank pool, constructed once per block.
class ZVUserTankShp : public ZVTankShp {
public:
    static constexpr int kFollowSlots = 3;

    // A follower that waits to rejoin the player on the next map; the slot
    // is used when its state has a tank row.
    struct TempFollowTank {
        ZVTankGameBase game;
        char szName[kNameSize];
        char szHeadIcon[kHeadIconSize];
    };

    ZVUserTankShp() = default;
    ~ZVUserTankShp() override = default;

    bool IsAI() override { return false; }

    void ClearTempFollowTanks();

    ZVUserShp* m_pUser = nullptr; // null when not linked
    TempFollowTank m_TempFollow[kFollowSlots] = {};
};
