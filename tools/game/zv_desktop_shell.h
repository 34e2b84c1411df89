#pragma once

// What the desktop game puts in place of the layers above the app shell that
// other parts of the game build: explosions, demo tanks and the loading
// curtain as plain sprites of the placeholder art, a battle scene that shows
// where the battle would begin, a dialog that logs its text, and sounds
// through the engine's audio.

#include "app/ZVDialogBoxLink.h"
#include "app/ZVLoginEffectsLink.h"
#include "app/ZVSoundLink.h"

namespace zvgame {

class DesktopShell final : public ZVLoginEffectsLink,
                           public ZVBattleEntryLink,
                           public ZVDialogBoxLink,
                           public ZVSoundLink {
public:
    zvengine::Node* CreateExplode(int kind, zvengine::Vec2 position, float frameDelay, float startDelay, float scale,
                                  bool flag, int loops) override;
    zvengine::Node* CreateDemoTank(const Table_TankData* row, int generation, bool flag) override;
    void SetDirectType(zvengine::Node* tank, int direction) override;
    void PlayForManeuverDemo(zvengine::Node* tank, float seconds, zvengine::Vec2 to) override;
    zvengine::Node* CreateLoadingCurtain() override;
    float DoLoading(zvengine::Node* curtain, int kind, float seconds) override;
    zvengine::Scene* CreateBattleScene() override;

    bool init_data2(const char* text, Callback confirm, int kind, int size, void* userData, Callback cancel,
                    const char* nodeName) override;
    bool init_data_cpp11(const char* text, std::function<void(void*)> confirm, int kind, int size,
                         void* userData) override;

    int playAudio(const char* path, bool loop, float volume) override;

    bool IsBattleScene(zvengine::Scene* scene) const { return scene && scene == m_pBattle; }
    bool BattleEntered() const { return m_pBattle != nullptr; }

private:
    zvengine::Scene* m_pBattle = nullptr;
};

} // namespace zvgame
