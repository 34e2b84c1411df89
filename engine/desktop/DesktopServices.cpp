/*
 * Sends message boxes to an SDL dialog or standard error, and turns capture requests into PNG
 * files. Requests wait in m_Pending until frameDrawn writes them or failPending gives them up;
 * either way the outcome is reported through the main queue.
 */
#include "engine/desktop/DesktopServices.h"

#include "engine/desktop/GlesBackend.h"
#include "engine/platform/MainQueue.h"

#include <SDL.h>

#include <cstdio>

namespace zvengine {

void SdlMessageBox::show(const std::string& title, const std::string& text)
{
    // A dialog that SDL cannot show falls through, so the text still reaches standard error.
    if (m_pWindow && m_bShown &&
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), m_pWindow) == 0)
        return;
    std::fprintf(stderr, "message box [%s]: %s\n", title.c_str(), text.c_str());
}

BackBufferCapture::BackBufferCapture(MainQueue* queue) : m_pQueue(queue ? queue : MainQueue::Instance()) {}

void BackBufferCapture::capture(const std::string& fileName, Done done)
{
    // The path is built before the empty-name test, so a refused request still reports one.
    Request request{PathFor(fileName), std::move(done)};
    if (fileName.empty()) {
        complete(request, false);
        return;
    }
    m_Pending.push_back(std::move(request));
}

void BackBufferCapture::complete(Request& request, bool ok)
{
    if (!request.done)
        return;
    m_pQueue->post([done = std::move(request.done), ok, path = request.path] { done(ok, path); });
}

void BackBufferCapture::frameDrawn(GlesBackend& backend)
{
    if (m_Pending.empty())
        return;
    // One read of the framebuffer serves all waiting requests.
    Image frame = backend.readFramebuffer();
    // A completion may ask for the next capture; it lands in a fresh list.
    std::vector<Request> requests;
    requests.swap(m_Pending);
    for (Request& r : requests) {
        bool ok = frame.saveToPng(r.path);
        if (!ok)
            std::fprintf(stderr, "capture: cannot write %s\n", r.path.c_str());
        complete(r, ok);
    }
}

void BackBufferCapture::failPending()
{
    std::vector<Request> requests;
    requests.swap(m_Pending);
    for (Request& r : requests)
        complete(r, false);
}

} // namespace zvengine
