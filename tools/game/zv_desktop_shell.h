#pragma once

// What the desktop game puts in place of the layers above the app shell:
// explosions and demo tanks are the sprites layer's own (zvExplode, zvTank);
// the loading curtain is a plain sprite of the placeholder art and the battle
// scene shows where the battle would begin, until those screens exist.
// Dialogs and sounds are the UI layer's own.

#include "app/ZVLoginEffectsLink.h"

namespace zvgame {

class DesktopShell final : public ZVLoginEffectsLink, public ZVBattleEntryLink {
public:
    zvengine::Node* CreateExplode(int kind, zvengine::Vec2 position, float frameDelay, float startDelay, float scale,
                                  bool flag, int loops) override;
    zvengine::Node* CreateDemoTank(const Table_TankData* row, int generation, bool flag) override;
    void SetDirectType(zvengine::Node* tank, int direction) override;
    void PlayForManeuverDemo(zvengine::Node* tank, float seconds, zvengine::Vec2 to) override;
    zvengine::Node* CreateLoadingCurtain() override;
    float DoLoading(zvengine::Node* curtain, int kind, float seconds) override;
    zvengine::Scene* CreateBattleScene() override;

    bool IsBattleScene(zvengine::Scene* scene) const { return scene && scene == m_pBattle; }
    bool BattleEntered() const { return m_pBattle != nullptr; }

private:
    zvengine::Scene* m_pBattle = nullptr;
};

} // namespace zvgame
