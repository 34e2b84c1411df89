#pragma once

#include "engine/core/Geometry.h"
#include "engine/platform/ApplicationDelegate.h"

#include <memory>
#include <string>

struct SDL_Window;

namespace zvengine {

struct WindowOptions {
    std::string title = "ZuvaGame";
    int width = 1334;
    int height = 750;
    bool resizable = true;
    // No window and no display: SDL's offscreen video driver renders into a
    // pixel buffer of the size (for frames written as pictures).
    bool offscreen = false;
    // Waits for the display's refresh on every swap (windows only).
    bool vsync = true;
    // A window never larger than the usable area of the display it opens
    // on: each side is cut to fit (windows only).
    bool fitDisplay = true;
    SurfaceAttributes surface;
};

// The window's size on a display whose usable area is usable (each side cut
// to it; a side of 0 or less is not known and cuts nothing).
Size FitWindowToDisplay(Size wanted, Size usable);

// The SDL2 window and its OpenGL ES 2 context, current on the calling
// thread. SDL's video is process-wide: one window at a time.
class DesktopWindow {
public:
    // Null, with the reason in error, when SDL's video, the window or the
    // context cannot be made.
    static std::unique_ptr<DesktopWindow> Open(const WindowOptions& options, std::string* error = nullptr);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    SDL_Window* sdlWindow() const { return m_pWindow; }
    uint32_t windowId() const;
    bool isOffscreen() const { return m_Options.offscreen; }
    // Pixels of the framebuffer (more than the window's size on a dense
    // display).
    Size drawableSize() const;
    // The window's size in the units of its mouse events.
    Size windowSize() const;
    void swap();
    // A new context in place of the current one (everything made in the
    // old one is gone). False when none could be made.
    bool recreateContext(std::string* error = nullptr);
    // The GL driver's renderer string ("llvmpipe ...").
    std::string rendererName() const;

private:
    explicit DesktopWindow(const WindowOptions& options) : m_Options(options) {}
    bool makeContext(std::string* error);

    WindowOptions m_Options;
    SDL_Window* m_pWindow = nullptr;
    void* m_pContext = nullptr;
};

} // namespace zvengine
