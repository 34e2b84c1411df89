#pragma once

#include "engine/platform/MessageBox.h"
#include "engine/platform/ScreenCapture.h"

#include <string>
#include <vector>

struct SDL_Window;

namespace zvengine {

class GlesBackend;
class MainQueue;

// The message box as an SDL dialog over the window; it waits for the
// player's OK, as the game's own dialogs do. Without a window on a display
// (offscreen) there is nobody to click it, so the message goes to standard
// error as headless.
class SdlMessageBox : public MessageBox {
public:
    void setWindow(SDL_Window* window, bool shown)
    {
        m_pWindow = window;
        m_bShown = shown;
    }
    void show(const std::string& title, const std::string& text) override;

private:
    SDL_Window* m_pWindow = nullptr;
    bool m_bShown = false;
};

// Screen capture of the back buffer: a request made during a frame is
// written as a PNG once that frame is drawn (before the swap), and its
// completion runs on the main thread through MainQueue in a later frame.
class BackBufferCapture : public ScreenCapture {
public:
    explicit BackBufferCapture(MainQueue* queue = nullptr);

    void capture(const std::string& fileName, Done done) override;
    // Writes every pending request from the drawn frame.
    void frameDrawn(GlesBackend& backend);
    size_t pendingCount() const { return m_Pending.size(); }
    // Fails every pending request (the window goes away).
    void failPending();

private:
    struct Request {
        std::string path;
        Done done;
    };
    void complete(Request& request, bool ok);

    MainQueue* m_pQueue;
    std::vector<Request> m_Pending;
};

} // namespace zvengine
