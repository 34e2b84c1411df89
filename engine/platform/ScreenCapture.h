#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zvengine {

class MainQueue;

// Captures the next drawn frame into a picture file and reports (succeeded,
// full path) on the main thread once the frame was drawn. A relative file
// name is taken below the writable folder. The desktop writes a real PNG.
class ScreenCapture {
public:
    using Done = std::function<void(bool succeeded, const std::string& path)>;

    virtual ~ScreenCapture() = default;
    virtual void capture(const std::string& fileName, Done done) = 0;

    // The installed capture, or a recorder that never succeeds (a headless
    // run has no frame to capture) when none was installed.
    static ScreenCapture* Instance();
    // Installs a capture (not owned; null restores the default).
    static void SetInstance(ScreenCapture* capture);

    // The path a capture of fileName is written to.
    static std::string PathFor(const std::string& fileName);
};

// Keeps every request and completes it through MainQueue with the result it
// is told to give (success by default), so the completion arrives during a
// later frame as a real capture's does.
class ScreenCaptureRecorder : public ScreenCapture {
public:
    explicit ScreenCaptureRecorder(MainQueue* queue = nullptr);
    ~ScreenCaptureRecorder() override;

    void capture(const std::string& fileName, Done done) override;

    void setSucceeds(bool succeeds) { m_bSucceeds = succeeds; }
    const std::vector<std::string>& requests() const { return m_Requests; }

private:
    MainQueue* m_pQueue;
    bool m_bSucceeds = true;
    std::vector<std::string> m_Requests;
    std::shared_ptr<int> m_Alive = std::make_shared<int>(0);
};

} // namespace zvengine
