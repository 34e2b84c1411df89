#pragma once

class GhostServer;

// What the app shell's clients ask of the in-process battle host.
class ZVGhostHostLink {
public:
    virtual ~ZVGhostHostLink() = default;

    // Turns the data store's ghost profiles into AI tanks on the map.
    virtual void SpawnGhostPlayers(int mapId, int side) = 0;
    // Sets a flag of the host's copy of the local player.
    virtual void SetLocalPlayerMissionDone(int flag, bool done) = 0;
    // A battle runs: the battlefield has a battle type and a player tank
    // (the condition under which the host ticks).
    virtual bool IsBattleRunning() = 0;
    // A LAN guest could join now: the local player's tank is on a map of
    // the running battle (the host's own condition for a join).
    virtual bool CanTakeLanGuest() = 0;
};

// The app's battle host behind that link.
class ZVGhostServerLink final : public ZVGhostHostLink {
public:
    explicit ZVGhostServerLink(GhostServer* server) : m_pServer(server) {}

    void SpawnGhostPlayers(int mapId, int side) override;
    void SetLocalPlayerMissionDone(int flag, bool done) override;
    bool IsBattleRunning() override;
    bool CanTakeLanGuest() override;

private:
    GhostServer* m_pServer;
};
