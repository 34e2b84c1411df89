#pragma once

#include "foundation/zv_types.h"

class ZuvaPacket;

// What the data store needs of the layers that run a battle. They all sit
// above the player data, so each implements its interface and the app wires
// them at start-up.

// The in-process battle host `GhostServer`.
class ZVBattleHostLink {
public:
    virtual ~ZVBattleHostLink() = default;

    // Opens (or reopens) the LAN listener; false when the port cannot be
    // bound or listened on.
    virtual bool InitListien(int port) = 0;
    // Frees the previous battle and starts one on the map; false when the
    // battle's first map cannot be created.
    virtual bool StartBattleFeild(int mapId, bt_map_levelhard levelHard) = 0;
    // Refreshes the host's copy of the local player's attributes.
    virtual void UpdateGameBase() = 0;
};

// The battle scene `g_pBattleFeildScene` and its battlefield view `BattleFeild`.
class ZVBattleSceneLink {
public:
    virtual ~ZVBattleSceneLink() = default;

    // The battle scene exists (it is created at the first login).
    virtual bool HasBattleScene() const = 0;
    // `BattleFeild::Release` of the scene's battlefield view, when there is one.
    virtual void ReleaseBattleView() = 0;
    // `BattleFeild::bLocalHost`: battle requests go to the in-process host.
    virtual bool IsLocalHost() const = 0;
    virtual void SetLocalHost(bool local) = 0;
};

// The battle client `GameProcessor` that joins another phone's host.
class ZVBattleClientLink {
public:
    virtual ~ZVBattleClientLink() = default;

    // Connects to the data store's battle host address and port.
    virtual bool ConnectToServer() = 0;
    // Queues a battle request; the caller keeps the packet.
    virtual void send_msg(ZuvaPacket* pk) = 0;
};
