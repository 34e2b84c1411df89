/*
 * Joins the engine to a desktop window and to SDL's events, sound and message box. open() builds
 * the window, backend, renderer and input, hooks them into the engine's shared instances and
 * launches the delegate last; close() unhooks them and destroys the parts in reverse. In between,
 * run() or renderFrames() repeats frame(), which takes the events, runs the director and swaps if
 * something was drawn. The window pointer marks the app as open, and frame(), close() and
 * recreateContext() return early without it.
 */
#include "engine/desktop/DesktopApp.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/audio/sdl/SdlMixerBackend.h"
#include "engine/core/Director.h"
#include "engine/platform/EngineClock.h"
#include "engine/platform/FileUtils.h"

#include <SDL.h>

#include <cctype>
#include <cstdio>

namespace zvengine {

namespace {

constexpr float kDesignHeight = 750;

} // namespace

DesktopApp::~DesktopApp()
{
    close();
}

bool DesktopApp::open(const DesktopOptions& options, ApplicationDelegate* delegate, std::string* error)
{
    if (isOpen()) {
        if (error)
            *error = "the desktop app is open already";
        return false;
    }
    WindowOptions windowOptions = options.window;
    // The delegate's surface attributes replace those in the options, and they must be known
    // before the window is opened.
    if (delegate)
        windowOptions.surface = delegate->surfaceAttributes();
    m_pWindow = DesktopWindow::Open(windowOptions, error);
    // Nothing else has been set up yet, so the app stays closed and open() can be called again.
    if (!m_pWindow)
        return false;
    m_bQuit = false;
    m_bBackground = false;
    m_bPaced = windowOptions.offscreen || !windowOptions.vsync;
    m_pBackend = std::make_unique<GlesBackend>();
    m_pRenderer = std::make_unique<Renderer>(m_pBackend.get());
    // The game's frames leave out what lies off the screen.
    m_pRenderer->setCullsOffScreen(true);
    m_pInput = std::make_unique<DesktopInput>(m_pWindow.get());
    // SDL starts with text input on; it runs only while a field is attached.
    InputMethod::Instance()->setBackend(&m_Keyboard);

    Director* director = Director::Instance();
    const Size pixels = m_pWindow->drawableSize();
    if (!director->getView()) {
        director->setView(View::create("ZuvaGame", pixels));
        // A drawable of 1500 by 1000 pixels gives a design of 1125 by 750, the same shape as the
        // window.
        director->getView()->setDesignResolution({pixels.width / pixels.height * kDesignHeight, kDesignHeight},
                                                 View::Policy::FixedHeight);
    }
    // This gives the new backend its framebuffer size, and a view that existed before open() the
    // size of this window.
    resized();
    director->setRenderer(m_pRenderer.get());

    m_bAudio = false;
    if (options.audio) {
        // If no mixer opens, the backend in place stays and m_bAudio remains false, so close()
        // leaves the audio alone.
        if (std::unique_ptr<SdlMixerBackend> mixer = SdlMixerBackend::Open()) {
            AudioEngine::Instance()->setBackend(std::move(mixer));
            m_bAudio = true;
        }
    }
    m_MessageBox.setWindow(m_pWindow->sdlWindow(), !m_pWindow->isOffscreen());
    MessageBox::SetInstance(&m_MessageBox);
    ScreenCapture::SetInstance(&m_Capture);
    for (const std::string& path : options.searchPaths)
        FileUtils::Instance()->addSearchPath(path);

    m_pDelegate = delegate;
    // The services and search paths are in place by now, so the delegate can use them while
    // launching. A false from launch() does not fail open(); it shows only in isLaunched().
    m_bLaunched = delegate ? delegate->launch() : false;
    return true;
}

void DesktopApp::close()
{
    if (!isOpen())
        return;
    Director* director = Director::Instance();
    // The shared instances are reset only where they still point to this app's own objects, so a
    // replacement set since open() is kept.
    if (director->getRenderer() == m_pRenderer.get())
        director->setRenderer(nullptr);
    m_Capture.failPending();
    if (ScreenCapture::Instance() == &m_Capture)
        ScreenCapture::SetInstance(nullptr);
    if (MessageBox::Instance() == &m_MessageBox)
        MessageBox::SetInstance(nullptr);
    if (m_bAudio)
        AudioEngine::Instance()->setBackend(std::make_unique<RecordingAudioBackend>());
    m_bAudio = false;
    if (InputMethod::Instance()->getBackend() == &m_Keyboard)
        InputMethod::Instance()->setBackend(nullptr);
    // The input holds a pointer to the window and the renderer one to the backend, so each goes
    // before what it points to. The window is last, because the GL objects belong to its context.
    m_pInput.reset();
    m_pRenderer.reset();
    m_pBackend.reset();
    m_pWindow.reset();
    m_pDelegate = nullptr;
    m_bLaunched = false;
}

void DesktopApp::resized()
{
    const Size pixels = m_pWindow->drawableSize();
    m_pBackend->setFramebufferSize(int(pixels.width), int(pixels.height));
    if (View* view = Director::Instance()->getView())
        view->setFrameSize(pixels);
}

void DesktopApp::handleEvent(const SDL_Event& event)
{
    if (event.type == SDL_QUIT) {
        m_bQuit = true;
        return;
    }
    if (event.type == SDL_WINDOWEVENT && m_pWindow && event.window.windowID == m_pWindow->windowId()) {
        switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            resized();
            break;
        case SDL_WINDOWEVENT_CLOSE:
            m_bQuit = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // The flag pairs the calls: a second loss of focus in a row does not send
            // enterBackground() again, and a gain without an earlier loss sends nothing.
            if (!m_bBackground) {
                m_bBackground = true;
                // This case returns before the input sees the event, so a touch in progress has to
                // be cancelled here.
                m_pInput->cancelTouch();
                if (m_pDelegate)
                    m_pDelegate->enterBackground();
            }
            return;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (m_bBackground) {
                m_bBackground = false;
                if (m_pDelegate)
                    m_pDelegate->enterForeground();
            }
            return;
        default:
            break;
        }
    }
    if (m_pInput)
        m_pInput->handle(event);
}

bool DesktopApp::frame(float dt, Image* drawnFrame)
{
    if (!isOpen())
        return false;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handleEvent(event);
    Director* director = Director::Instance();
    const uint64_t drawn = m_pRenderer->getFrameCount();
    director->mainLoop(dt);
    // A frame in the background draws nothing: the screen keeps the last.
    if (m_pRenderer->getFrameCount() != drawn) {
        // Captures and the copy come before the swap, since the back buffer's contents are
        // undefined after it.
        m_Capture.frameDrawn(*m_pBackend);
        if (drawnFrame)
            *drawnFrame = m_pBackend->readFramebuffer();
        m_pWindow->swap();
    }
    return !m_bQuit && !director->isEnded();
}

int DesktopApp::run()
{
    Director* director = Director::Instance();
    EngineClock& clock = EngineClock::Instance();
    // This reading is thrown away so that the time before the loop does not count; the first frame
    // runs with dt 0.
    clock.frameDelta();
    float dt = 0;
    while (frame(dt)) {
        double interval = director->getAnimationInterval();
        double spent = clock.frameDelta();
        // Without vsync (or offscreen) the loop keeps to the interval itself.
        if (m_bPaced && spent < interval && !clock.isDriven())
            SDL_Delay(Uint32((interval - spent) * 1000));
        // The second reading adds the time really slept. With an interval of 1/60 s and 10 ms
        // spent, the delay is cut to 6 ms, and dt is the 10 ms plus whatever the sleep took.
        dt = float(spent + clock.frameDelta());
    }
    return 0;
}

// Fills in the first number place only: "shot_%04d.png" with 7 gives "shot_0007.png", and "%4d"
// would pad with spaces. A '%' that starts no such place is kept as text and the search goes on
// behind it.
std::string DesktopApp::FramePath(const std::string& pattern, int number)
{
    // Only one "%d" or "%0Nd" is a number's place; the pattern never reaches
    // printf.
    size_t at = pattern.find('%');
    while (at != std::string::npos) {
        size_t i = at + 1;
        int width = 0;
        bool zero = i < pattern.size() && pattern[i] == '0';
        // Reading stops once the width has two digits, so it is at most 99; with a third digit the
        // text is no number place.
        while (i < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[i])) && width < 10)
            width = width * 10 + (pattern[i++] - '0');
        if (i < pattern.size() && pattern[i] == 'd') {
            std::string digits = std::to_string(number);
            if (int(digits.size()) < width)
                digits.insert(0, size_t(width) - digits.size(), zero ? '0' : ' ');
            return pattern.substr(0, at) + digits + pattern.substr(i + 1);
        }
        at = pattern.find('%', at + 1);
    }
    // Without a number place the pattern is the path itself, so every frame of renderFrames() goes
    // to the same file.
    return pattern;
}

bool DesktopApp::renderFrames(int frames, const std::string& pathPattern, float dt)
{
    if (!isOpen() || frames < 0)
        return false;
    if (dt <= 0)
        dt = float(Director::Instance()->getAnimationInterval());
    for (int i = 0; i < frames; ++i) {
        Image drawn;
        bool more = frame(dt, &drawn);
        std::string path = FramePath(pathPattern, i);
        // The picture is written before the result of frame() is looked at, so the frame in which
        // the app quits is saved too.
        if (!drawn.saveToPng(path)) {
            std::fprintf(stderr, "desktop: cannot write %s\n", path.c_str());
            return false;
        }
        if (!more)
            break;
    }
    return true;
}

bool DesktopApp::recreateContext(std::string* error)
{
    if (!isOpen())
        return false;
    // The old context takes every GL object with it.
    m_pBackend->forgetGlObjects();
    if (!m_pWindow->recreateContext(error))
        return false;
    // Listeners hear of it only once the new context exists, so they can make GL objects again
    // right away.
    Director::Instance()->getEventDispatcher().dispatchCustomEvent(kRendererRecreated);
    return true;
}

} // namespace zvengine
