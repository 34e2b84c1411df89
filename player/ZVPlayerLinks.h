#pragma once

#include "player/ZVAccountLink.h"
#include "player/ZVBattleLinks.h"
#include "player/ZVDialogLink.h"
#include "player/ZVMusicLink.h"
#include "player/ZVUserDefaultsPort.h"

// Everything above the player data that the data store calls, wired once by
// the app (tests wire recording fakes). Without user defaults the settings
// are neither read nor stored; a missing host or battle client fails like one
// that cannot open its socket; other missing links are skipped.
struct ZVPlayerLinks {
    ZVUserDefaultsPort* userDefaults = nullptr;
    ZVAccountLink* account = nullptr;   // ClientProcessor
    ZVBattleHostLink* host = nullptr;    // GhostServer
    ZVBattleSceneLink* scene = nullptr;  // BattleFeildScene / BattleFeild
    ZVBattleClientLink* battleClient = nullptr; // GameProcessor
    ZVDialogLink* dialog = nullptr;      // zvDialogBox
    ZVMusicLink* music = nullptr;        // the engine's audio
};
