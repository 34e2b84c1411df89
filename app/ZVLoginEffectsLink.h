#pragma once

#include "engine/core/Geometry.h"

struct Table_TankData;

namespace zvengine {
class Node;
class Scene;
} // namespace zvengine

// What the login scene makes of the layers above the app shell: the
// explosion sprite `zvExplode`, the tank view `zvTank` and the battle
// scene's loading curtain `BattleLoading`. Made nodes are autoreleased; the
// caller adds them.
class ZVLoginEffectsLink {
public:
    virtual ~ZVLoginEffectsLink() = default;

    // `zvExplode::create` and `init_data(kind, position, frameDelay,
    // startDelay, scale, flag, loops)`: plays its frames once and removes
    // itself; null when it cannot be made.
    virtual zvengine::Node* CreateExplode(int kind, zvengine::Vec2 position, float frameDelay, float startDelay,
                                          float scale, bool flag, int loops) = 0;
    // `zvTank` with `init_data(row, generation, flag)`.
    virtual zvengine::Node* CreateDemoTank(const Table_TankData* row, int generation, bool flag) = 0;
    virtual void SetDirectType(zvengine::Node* tank, int direction) = 0;
    // Drives the tank to the point in that many seconds, then it removes
    // itself.
    virtual void PlayForManeuverDemo(zvengine::Node* tank, float seconds, zvengine::Vec2 to) = 0;
    // `BattleLoading` with its `init_data`.
    virtual zvengine::Node* CreateLoadingCurtain() = 0;
    // `BattleLoading::doing(kind, seconds)`: plays the curtain and returns the
    // seconds until it covers the screen.
    virtual float DoLoading(zvengine::Node* curtain, int kind, float seconds) = 0;
};

// Makes the one battle scene `BattleFeildScene` (nothrow allocation, every
// member empty, then its init) and stores it in `g_pBattleFeildScene`; null,
// with nothing stored, when its init fails.
class ZVBattleEntryLink {
public:
    virtual ~ZVBattleEntryLink() = default;
    virtual zvengine::Scene* CreateBattleScene() = 0;
};
