/*
 * Opens one SDL window with an OpenGL ES 2 context and tears both down again. Open starts SDL's
 * video, sets the GL attributes, makes the window and then its context; the order matters, since
 * SDL reads the driver hint when video starts and the attributes when the window is created. The
 * destructor undoes these steps in reverse and frees the single slot held by g_bOpen.
 */
#include "engine/desktop/DesktopWindow.h"

#include <GLES2/gl2.h>
#include <SDL.h>

namespace zvengine {

namespace {

// True from the moment Open constructs a DesktopWindow until that object's destructor runs.
bool g_bOpen = false;

// SDL_GetError is read at once, before a later SDL call can replace the message; returning false
// lets callers pass the failure on in one line.
bool Fail(std::string* error, const std::string& what)
{
    if (error)
        *error = what + ": " + SDL_GetError();
    return false;
}

} // namespace

Size FitWindowToDisplay(Size wanted, Size usable)
{
    // The sides are cut separately, so the shape can change: 1334x750 on a usable 1280x900 becomes
    // 1280x750.
    Size fitted = wanted;
    if (usable.width > 0 && fitted.width > usable.width)
        fitted.width = usable.width;
    if (usable.height > 0 && fitted.height > usable.height)
        fitted.height = usable.height;
    return fitted;
}

std::unique_ptr<DesktopWindow> DesktopWindow::Open(const WindowOptions& options, std::string* error)
{
    if (g_bOpen) {
        if (error)
            *error = "a desktop window is open already";
        return nullptr;
    }
    // The video driver is chosen when video starts, so an offscreen window
    // after a real one (or the other way round) starts it afresh.
    if (options.offscreen)
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    else
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Fail(error, "no video");
        return nullptr;
    }
    // From here the object owns the video subsystem, so each early return below destroys it, which
    // quits video and clears g_bOpen. The return above comes before that: video did not start, so
    // there is nothing to undo.
    std::unique_ptr<DesktopWindow> window(new DesktopWindow(options));
    g_bOpen = true;
    const SurfaceAttributes& s = options.surface;
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, s.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, s.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, s.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, s.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, s.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, s.stencil);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.offscreen)
        flags |= SDL_WINDOW_HIDDEN;
    else if (options.resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    Size size{float(options.width), float(options.height)};
    SDL_Rect usable{};
    if (!options.offscreen && options.fitDisplay && SDL_GetDisplayUsableBounds(0, &usable) == 0)
        size = FitWindowToDisplay(size, {float(usable.w), float(usable.h)});
    window->m_pWindow = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                         int(size.width), int(size.height), flags);
    if (!window->m_pWindow) {
        Fail(error, "no window");
        return nullptr;
    }
    if (!window->makeContext(error))
        return nullptr;
    return window;
}

DesktopWindow::~DesktopWindow()
{
    if (m_pContext)
        SDL_GL_DeleteContext(m_pContext);
    if (m_pWindow)
        SDL_DestroyWindow(m_pWindow);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    g_bOpen = false;
}

bool DesktopWindow::makeContext(std::string* error)
{
    m_pContext = SDL_GL_CreateContext(m_pWindow);
    if (!m_pContext)
        return Fail(error, "no OpenGL ES 2 context");
    if (SDL_GL_MakeCurrent(m_pWindow, m_pContext) != 0)
        return Fail(error, "the context cannot be made current");
    // The swap interval belongs to the current context, so recreateContext sets it again through
    // here.
    if (!m_Options.offscreen)
        SDL_GL_SetSwapInterval(m_Options.vsync ? 1 : 0);
    return true;
}

bool DesktopWindow::recreateContext(std::string* error)
{
    // The old context goes first, and the pointer is cleared so that the destructor cannot delete
    // it twice if no new one is made.
    if (m_pContext)
        SDL_GL_DeleteContext(m_pContext);
    m_pContext = nullptr;
    return makeContext(error);
}

uint32_t DesktopWindow::windowId() const
{
    return SDL_GetWindowID(m_pWindow);
}

Size DesktopWindow::drawableSize() const
{
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_pWindow, &w, &h);
    return {float(w), float(h)};
}

Size DesktopWindow::windowSize() const
{
    int w = 0, h = 0;
    SDL_GetWindowSize(m_pWindow, &w, &h);
    return {float(w), float(h)};
}

void DesktopWindow::swap()
{
    SDL_GL_SwapWindow(m_pWindow);
}

std::string DesktopWindow::rendererName() const
{
    const GLubyte* name = glGetString(GL_RENDERER);
    return name ? reinterpret_cast<const char*>(name) : "";
}

} // namespace zvengine
