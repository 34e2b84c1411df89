#pragma once

// What the desktop game puts in place of the parts of the login scene that
// other layers build: explosions and demo tanks are the sprites layer's own
// (zvExplode, zvTank), the loading curtain and the battle scene the battle
// layer's own. Dialogs and sounds are the UI layer's own.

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
