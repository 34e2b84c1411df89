#pragma once

#include "engine/desktop/DesktopInput.h"
#include "engine/desktop/DesktopServices.h"
#include "engine/desktop/DesktopWindow.h"
#include "engine/desktop/GlesBackend.h"
#include "engine/platform/ApplicationDelegate.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

#include <memory>
#include <string>
#include <vector>

union SDL_Event;

namespace zvengine {

struct DesktopOptions {
    WindowOptions window;
    // SDL2_mixer when an audio device opens; the recording backend stays
    // otherwise.
    bool audio = true;
    // Appended to the file search paths before launch.
    std::vector<std::string> searchPaths;
};

// The desktop program around the engine: the window and its GL ES 2
// renderer drawing the director's frames, SDL's input as touches and keys,
// SDL2_mixer audio, the SDL message box and the back-buffer capture, and the
// application delegate's launch, background (the window loses focus) and
// foreground (it gets it back). Main thread only; one at a time.
//
//   DesktopApp app;
//   if (app.open(options, &delegate)) return app.run();
//
// Offscreen (options.window.offscreen) the same frames are drawn without a
// window or display; renderFrames writes them as pictures.
class DesktopApp {
public:
    static constexpr const char* kRendererRecreated = "event_renderer_recreated";

    DesktopApp() = default;
    ~DesktopApp();
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;

    // The director gets a view "ZuvaGame" of the window's pixels with a
    // design height of 750 (fixed height) unless it has a view already,
    // which then takes the window's size. The delegate (not owned) is
    // launched last; false with the reason when the window cannot open.
    bool open(const DesktopOptions& options, ApplicationDelegate* delegate = nullptr, std::string* error = nullptr);
    // Takes the renderer off the director and restores the headless
    // services. The running scene stays.
    void close();
    bool isOpen() const { return m_pWindow != nullptr; }
    bool isLaunched() const { return m_bLaunched; }

    // One frame of dt seconds: SDL's events, the director's frame, the
    // captures asked for, the swap. With drawnFrame, the frame's pixels as
    // drawn (read before the swap; left alone when nothing was drawn).
    // False once the window was closed or the director ended.
    bool frame(float dt, Image* drawnFrame = nullptr);
    // Frames at the director's interval on the engine clock until the
    // window closes or the director ends. The exit status.
    int run();
    // frames frames of dt seconds (the director's interval when 0), each
    // written to pathPattern with its number in place of a "%d" or "%04d"
    // (frames from 0); false when a picture cannot be written.
    bool renderFrames(int frames, const std::string& pathPattern, float dt = 0);
    // A new GL context in place of the old one; everything is made again
    // from the engine's images and programs, and the custom event
    // "event_renderer_recreated" goes out.
    bool recreateContext(std::string* error = nullptr);

    // SDL's event as the app takes it (frame() handles the queued ones).
    void handleEvent(const SDL_Event& event);
    bool isInBackground() const { return m_bBackground; }
    bool quitRequested() const { return m_bQuit; }

    DesktopWindow* window() const { return m_pWindow.get(); }
    GlesBackend* backend() const { return m_pBackend.get(); }
    Renderer* renderer() const { return m_pRenderer.get(); }
    DesktopInput* input() const { return m_pInput.get(); }
    BackBufferCapture& screenCapture() { return m_Capture; }

    // The file name of frame number under pathPattern.
    static std::string FramePath(const std::string& pathPattern, int number);

private:
    void resized();

    std::unique_ptr<DesktopWindow> m_pWindow;
    std::unique_ptr<GlesBackend> m_pBackend;
    std::unique_ptr<Renderer> m_pRenderer;
    std::unique_ptr<DesktopInput> m_pInput;
    DesktopKeyboard m_Keyboard;
    SdlMessageBox m_MessageBox;
    BackBufferCapture m_Capture;
    ApplicationDelegate* m_pDelegate = nullptr;
    bool m_bLaunched = false;
    bool m_bBackground = false;
    bool m_bQuit = false;
    bool m_bAudio = false;
    bool m_bPaced = false;
};

} // namespace zvengine
