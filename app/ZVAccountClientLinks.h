#pragma once

#include "app/ZVBattleFeildSceneLink.h"
#include "app/ZVCitySceneLink.h"
#include "app/ZVDeviceSDKLink.h"
#include "app/ZVDialogBoxLink.h"
#include "app/ZVGhostHostLink.h"
#include "app/ZVLoginSceneLink.h"
#include "app/ZVRunningSceneLink.h"
#include "app/ZVSoundLink.h"

// Everything above the app shell that the account-server client calls,
// wired once at start-up (tests wire recording fakes). A missing link skips
// its part of an effect; the data store is still updated.
struct ZVAccountClientLinks {
    ZVRunningSceneLink* scene = nullptr;
    ZVDialogBoxLink* dialog = nullptr;
    ZVLoginSceneLink* login = nullptr;
    ZVBattleFeildSceneLink* battle = nullptr;
    ZVDeviceSDKLink* sdk = nullptr;
    ZVSoundLink* sound = nullptr;
    ZVGhostHostLink* host = nullptr;
};
