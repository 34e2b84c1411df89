#pragma once

#include "app/ZVBattleFeildSceneLink.h"
#include "app/ZVCitySceneLink.h"
#include "app/ZVDeviceSDKLink.h"
#include "app/ZVDialogBoxLink.h"
#include "app/ZVGhostHostLink.h"
#include "app/ZVLoginSceneLink.h"
#include "app/ZVRunningSceneLink.h"
#include "app/ZVSoundLink.h"

// Everything above the app shell that its clients (the account-server client,
// the battle client, the LAN scanner) call, wired once at start-up (tests
// wire recording fakes). A missing link skips its part of an effect; the
// data store is still updated.
struct ZVClientLinks {
    ZVRunningSceneLink* scene = nullptr;
    ZVDialogBoxLink* dialog = nullptr;
    ZVLoginSceneLink* login = nullptr;
    ZVBattleFeildSceneLink* battle = nullptr;
    ZVDeviceSDKLink* sdk = nullptr;
    ZVSoundLink* sound = nullptr;
    ZVGhostHostLink* host = nullptr;
};

// The button of the clients' result-code dialogs: from the battle scene back
// to a new login scene, on the login scene only the login wheel is hidden.
void ZVReturnToLoginScene(const ZVClientLinks& links);
