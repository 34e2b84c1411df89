/*
 * Runs one host pump: update with dt first, then HeartBeat.
 */
#include "sim/host/zv_host_pump.h"

#include "sim/host/GhostServer.h"

void ZVPumpBattleHost(GhostServer& server, float dt, unsigned heartBeatMs)
{
    server.update(dt);
    server.HeartBeat(heartBeatMs);
}
