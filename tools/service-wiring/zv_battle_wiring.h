#pragma once

// The battle scene's services wired as the login scene leaves them for a
// battle: the file lookup on the packed content, the shell's and the
// dialogs' links to the battle scene, the clients and the battle host on
// loopback. Shared by the battle's test fixtures and the headless view run;
// the renderer, the audio backend, the clock and the scene stay theirs.

#include "app/ZVDirectorSceneLink.h"
#include "battle/scene/ZVBattleSceneLinks.h"
#include "tools/service-wiring/zv_service_wiring.h"
#include "ui/ZVUiClientLinks.h"

#include <string>

namespace zvwiring {

class BattleWiring {
public:
    BattleWiring();

    // content: the packed content folder; writable: the folder for written
    // files with its trailing slash (empty keeps the current one); sink: who
    // gets the host's messages (null: the battle client). The game's tables
    // are not loaded here (ZVInitGameInfo).
    void Wire(const std::string& content, const std::string& writable, ZVLocalClientSink* sink = nullptr);
    // Drops the scene and the services and puts back the file lookup and
    // the settings; safe when Wire was not called.
    void Unwire();

    ZVDirectorSceneLink sceneLink;
    ZVDialogBoxOpener dialogs;
    ZVBattleEntry entry;
    PlayerDataBase* store = nullptr;
    GhostServer* host = nullptr;

private:
    ContentPaths m_Paths;
};

} // namespace zvwiring
