#pragma once

class GhostServer;

// How the scenes drive the in-process battle host while this phone hosts the
// battle: the battle scene once per frame, the login scene every 0.1 s.
constexpr unsigned kZVBattleSceneHeartBeatMs = 10;
constexpr unsigned kZVLoginSceneHeartBeatMs = 100;

// One pump: pending LAN connections are accepted, then one host step (the
// battlefield's tick, then every LAN link read and written). The LAN scanner
// is pumped by the scene after this.
void ZVPumpBattleHost(GhostServer& server, float dt, unsigned heartBeatMs = kZVBattleSceneHeartBeatMs);
