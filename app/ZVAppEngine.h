#pragma once

#include <functional>
#include <string>

namespace zvengine {
class Scene;
}

// The engine as the application delegate drives it at launch and in the
// background and foreground: the director's view, drawing loop, frame
// interval, first scene and scheduler, the file search paths, the audio
// player and the system message box. ZVDirectorEngine is the real one;
// tests record the calls.
class ZVAppEngine {
public:
    virtual ~ZVAppEngine() = default;

    virtual bool HasView() = 0;
    virtual void CreateView(const std::string& name) = 0;
    virtual void AddSearchPath(const std::string& path) = 0;
    virtual std::string GetWritablePath() = 0;
    virtual void SetAnimationInterval(double seconds) = 0;
    // The GL view's frame size and the window size, in pixels.
    virtual void GetFrameSize(float& width, float& height) = 0;
    virtual void GetWindowSize(float& width, float& height) = 0;
    // With the fixed-height policy.
    virtual void SetDesignResolution(float width, float height) = 0;
    virtual void SeedRandom(unsigned seed) = 0;
    virtual void ScheduleUpdate(std::function<void(float)> update) = 0;
    virtual void RunWithScene(zvengine::Scene* scene) = 0;
    virtual void StopAnimation() = 0;
    virtual void StartAnimation() = 0;
    virtual void PauseAudio(int audioId) = 0;
    virtual void ResumeAudio(int audioId) = 0;
    virtual void ShowMessageBox(const std::string& title, const std::string& text) = 0;
};

// The engine's director, file utilities, audio engine and message box.
class ZVDirectorEngine final : public ZVAppEngine {
public:
    bool HasView() override;
    void CreateView(const std::string& name) override;
    void AddSearchPath(const std::string& path) override;
    std::string GetWritablePath() override;
    void SetAnimationInterval(double seconds) override;
    void GetFrameSize(float& width, float& height) override;
    void GetWindowSize(float& width, float& height) override;
    void SetDesignResolution(float width, float height) override;
    void SeedRandom(unsigned seed) override;
    void ScheduleUpdate(std::function<void(float)> update) override;
    void RunWithScene(zvengine::Scene* scene) override;
    void StopAnimation() override;
    void StartAnimation() override;
    void PauseAudio(int audioId) override;
    void ResumeAudio(int audioId) override;
    void ShowMessageBox(const std::string& title, const std::string& text) override;

    // A view made here takes this frame size (the desktop makes its own
    // view from the window before launch).
    static constexpr float kDefaultFrameWidth = 1334;
    static constexpr float kDefaultFrameHeight = 750;
};
