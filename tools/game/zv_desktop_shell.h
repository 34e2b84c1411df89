#pragma once

// What the desktop game puts in place of the sprites that other parts of
// the game build: explosions and demo tanks as plain sprites of the
// placeholder art. The loading curtain is the battle layer's own, and so are
// the battle scene, the dialogs and the sounds.

#include "app/ZVLoginEffectsLink.h"

namespace zvgame {

class DesktopShell final : public ZVLoginEffectsLink {
public:
    zvengine::Node* CreateExplode(int kind, zvengine::Vec2 position, float frameDelay, float startDelay, float scale,
                                  bool flag, int loops) override;
    zvengine::Node* CreateDemoTank(const Table_TankData* row, int generation, bool flag) override;
    void SetDirectType(zvengine::Node* tank, int direction) override;
    void PlayForManeuverDemo(zvengine::Node* tank, float seconds, zvengine::Vec2 to) override;
    zvengine::Node* CreateLoadingCurtain() override;
    float DoLoading(zvengine::Node* curtain, int kind, float seconds) override;
};

} // namespace zvgame
