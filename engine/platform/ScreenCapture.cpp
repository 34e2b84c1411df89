/*
 * Supplies the shared capture object and a recorder that completes requests through MainQueue
 * without drawing anything.
 */
#include "engine/platform/ScreenCapture.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/MainQueue.h"

namespace zvengine {

namespace {

ScreenCapture* g_pInstalledCapture = nullptr;

} // namespace

ScreenCapture* ScreenCapture::Instance()
{
    if (g_pInstalledCapture)
        return g_pInstalledCapture;
    // The initializer runs once, so the fallback is already set to fail before its first use.
    static ScreenCaptureRecorder* s_pHeadless = [] {
        auto* r = new ScreenCaptureRecorder();
        r->setSucceeds(false);
        return r;
    }();
    return s_pHeadless;
}

void ScreenCapture::SetInstance(ScreenCapture* capture)
{
    g_pInstalledCapture = capture;
}

std::string ScreenCapture::PathFor(const std::string& fileName)
{
    if (!fileName.empty() && fileName[0] == '/')
        return fileName;
    return FileUtils::Instance()->getWritablePath() + fileName;
}

ScreenCaptureRecorder::ScreenCaptureRecorder(MainQueue* queue)
    : m_pQueue(queue ? queue : MainQueue::Instance())
{
}

ScreenCaptureRecorder::~ScreenCaptureRecorder() = default;

void ScreenCaptureRecorder::capture(const std::string& fileName, Done done)
{
    m_Requests.push_back(fileName);
    if (!done)
        return;
    // The outcome is fixed at request time; a later setSucceeds() doesn't change completions
    // already queued.
    bool ok = m_bSucceeds && !fileName.empty();
    std::string path = PathFor(fileName);
    // The queued task can outlive the recorder. It holds only a weak reference to m_Alive, which
    // expires with the recorder, and then the callback is skipped.
    m_pQueue->post([alive = std::weak_ptr<int>(m_Alive), done = std::move(done), ok, path] {
        if (!alive.expired())
            done(ok, path);
    });
}

} // namespace zvengine
