#pragma once

// What the battle scene's per-frame step pumps: the account-server client,
// the in-process battle host with its heartbeat and the LAN scanner, or the
// battle client of a remote host. The game pumps the process-wide
// singletons (each made on first use); tests install a recorder.
class ZVBattlePumps {
public:
    virtual ~ZVBattlePumps() = default;

    virtual void PumpAccountClient(float dt) = 0;
    virtual void PumpHost(float dt) = 0;
    virtual void HostHeartBeat(unsigned ms) = 0;
    virtual void PumpLanScanner(float dt) = 0;
    virtual void PumpBattleClient(float dt) = 0;
};

// Null puts the singletons' pumps back. Not owned.
void ZVSetBattlePumps(ZVBattlePumps* pumps);
ZVBattlePumps& ZVGetBattlePumps();
