#pragma once

namespace zvengine {

// What the app asks of the drawing surface before it exists: bits per
// channel of the colour buffer, and the depth and stencil buffers (clipping
// needs a stencil).
struct SurfaceAttributes {
    int red = 8;
    int green = 8;
    int blue = 8;
    int alpha = 8;
    int depth = 24;
    int stencil = 8;
};

// The game's side of the app's life, called by the platform (the desktop
// main loop here, the phone's activity there) on the main thread: the
// surface request before the GL context is made, launch once it is, then
// background and foreground each time the app leaves the screen and comes
// back.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;

    virtual SurfaceAttributes surfaceAttributes() const { return {}; }
    // False when the game could not start; the app keeps running without a
    // scene.
    virtual bool launch() = 0;
    virtual void enterBackground() = 0;
    virtual void enterForeground() = 0;
};

} // namespace zvengine
