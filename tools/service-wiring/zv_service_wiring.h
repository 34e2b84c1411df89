#pragma once

// The process-wide services and the file lookup as the game sets them up at
// start-up, for the programs and tests that run its scenes in one process
// (the shell's and the battle's test fixtures, the headless view run).

#include <string>
#include <vector>

class PlayerDataBase;
class GhostServer;
class ZVLocalClientSink;
struct ZVClientLinks;
class ZVBattleSceneLink;

namespace zvwiring {

// Deletes the account client, the battle client, the LAN scanner, the
// battle host and the player store, so the next use makes them anew.
void DeleteServices();

// Points the file lookup at a packed content folder with the app package's
// search order (the package itself first, as the phone searches its assets)
// and restores the lookup as it was.
class ContentPaths {
public:
    // writable: the folder for written files, with its trailing slash; empty
    // keeps the current one.
    void Point(const std::string& root, const std::string& writable);
    // Puts back what Point found; nothing when Point was not called.
    void Restore();

private:
    bool m_bSaved = false;
    std::vector<std::string> m_SavedPaths;
    std::string m_SavedRoot;
    std::string m_SavedWritable;
};

// The player store, the battle host (on loopback, at any free port) and the
// three clients made and wired to each other as the game wires them; the
// host hands its messages to sink, or to the battle client when null.
struct Services {
    PlayerDataBase* store = nullptr;
    GhostServer* host = nullptr;
};
Services WireServices(const ZVClientLinks& clients, ZVBattleSceneLink* scene, ZVLocalClientSink* sink = nullptr);

} // namespace zvwiring
