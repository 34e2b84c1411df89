#pragma once

#include "app/ZVClientLinks.h"

class ZVLoginEffectsLink;
class ZVBattleEntryLink;

// Everything above the app shell that its scenes and clients call, wired
// once by the program before launch (tests wire recording fakes). The
// clients take `clients` at launch.
struct ZVShellLinks {
    ZVClientLinks clients;
    // Explosions, demo tanks and the loading curtain of the login scene.
    ZVLoginEffectsLink* effects = nullptr;
    // Makes the battle scene.
    ZVBattleEntryLink* battleEntry = nullptr;
};

// The process-wide links.
ZVShellLinks& ZVShell();
