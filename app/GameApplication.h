#pragma once

#include "app/ZVAppEngine.h"
#include "app/ZVClientLinks.h"
#include "engine/platform/ApplicationDelegate.h"

#include <cstdint>
#include <memory>


// The application delegate: launch prepares the engine, loads the base
// texts, creates the process-wide services and runs the logo scene; the
// background and foreground stop and restart drawing and the music and keep
// the battle clock from counting the time away.
class GameApplication : public zvengine::ApplicationDelegate {
public:
    static constexpr const char* kViewName = "ZuvaGame";
    static constexpr double kFrameInterval = 1.0 / 60;
    static constexpr float kDesignHeight = 750;
    static constexpr const char* kBaseChatFile = "base/basechat.txt";

    // engine null: the real director and services. Not owned.
    explicit GameApplication(ZVAppEngine* engine = nullptr);
    ~GameApplication() override;

    zvengine::SurfaceAttributes surfaceAttributes() const override;
    bool launch() override;
    void enterBackground() override;
    void enterForeground() override;

    uint64_t GetBackgroundTick() const { return m_nBackgroundTick; }

private:
    ZVAppEngine* Engine();
    void CreateServices();
    bool HasBattleScene() const;

    ZVAppEngine* m_pEngine;
    std::unique_ptr<ZVDirectorEngine> m_pOwnEngine;
    uint64_t m_nBackgroundTick = 0;
};
