/*
 * Plays the game by putting mouse, text and key events into SDL's queue, to be handled when the
 * game next polls it. For a widget, the centre is worked out in frame pixels, turned into window
 * units and pushed as a press and release pair. GuestPlayer::step strings these helpers into a
 * login and counts frames between actions, so one action's events can be handled before the next
 * looks for its widget.
 */
#include "tools/game/zv_desktop_player.h"

#include "app/LoginMainScene.h"
#include "engine/core/Director.h"
#include "engine/desktop/DesktopApp.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/TextField.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

using namespace zvengine;

namespace zvgame {

namespace {

// A hidden ancestor hides the node even when its own flag is set, so the whole parent chain is
// checked.
bool Shown(const Node* node)
{
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible())
            return false;
    return node != nullptr;
}

void PushMouse(Uint32 type, int x, int y)
{
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

} // namespace

bool NodeCentre(const Node* node, int& x, int& y)
{
    View* view = Director::Instance()->getView();
    if (!Shown(node) || !view)
        return false;
    const Size size = node->getContentSize();
    const Vec2 world = node->convertToWorldSpace({size.width / 2, size.height / 2});
    // Design points to frame pixels (y down).
    x = int(world.x * view->getScaleX());
    // World y grows upwards, hence the subtraction: with a frame 720 high, scale 1.5 and world y
    // 100 the result is 720 - 150 = 570.
    y = int(view->getFrameSize().height - world.y * view->getScaleY());
    return true;
}

bool ClickAt(const DesktopApp& app, int frameX, int frameY)
{
    if (!app.window())
        return false;
    // Frame pixels to the window's units.
    Vec2 pixel{float(frameX), float(frameY)};
    const Size units = app.window()->windowSize(), pixels = app.window()->drawableSize();
    // A drawable can have more pixels than the window has units: with 1280 pixels over 640 units,
    // frame x 400 becomes 200.
    if (pixels.width > 0 && pixels.height > 0) {
        pixel.x *= units.width / pixels.width;
        pixel.y *= units.height / pixels.height;
    }
    PushMouse(SDL_MOUSEBUTTONDOWN, int(pixel.x), int(pixel.y));
    PushMouse(SDL_MOUSEBUTTONUP, int(pixel.x), int(pixel.y));
    return true;
}

bool ClickNode(const DesktopApp& app, const Node* node)
{
    int x = 0, y = 0;
    return NodeCentre(node, x, y) && ClickAt(app, x, y);
}

void TypeText(const std::string& utf8)
{
    // An event holds at most 31 bytes; pieces end at character boundaries.
    size_t at = 0;
    while (at < utf8.size()) {
        size_t end = std::min(utf8.size(), at + SDL_TEXTINPUTEVENT_TEXT_SIZE - 1);
        // Eleven three-byte characters make 33 bytes: the cut at 31 falls on a continuation byte
        // and moves back to 30, giving pieces of 30 and 3 bytes.
        while (end > at && end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
            --end;
        // A long run of continuation bytes can push the cut back to the start; stopping drops the
        // rest instead of looping forever.
        if (end == at)
            break;
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::memcpy(e.text.text, utf8.data() + at, end - at);
        SDL_PushEvent(&e);
        at = end;
    }
}

void PushKey(int sdlKey, bool down)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sdlKey;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sdlKey);
    SDL_PushEvent(&e);
}

void PressKey(int sdlKey)
{
    PushKey(sdlKey, true);
    PushKey(sdlKey, false);
}

bool GuestPlayer::step(const DesktopApp& app, LoginMainScene* scene)
{
    if (!scene || !scene->GetRoot())
        return false;
    // The counter starts at 0, so the first call acts at once; after that eight calls count down
    // and the ninth acts.
    if (m_nWait-- > 0)
        return false;
    m_nWait = kFramesPerStep;
    Widget* root = scene->GetRoot();
    // The step moves on whether or not its widget was found, so an absent box is passed over, not
    // waited for.
    switch (m_nStep++) {
    case 0:
        if (Node* box = FindByPath(root, "//Node_yinsibox"); Shown(box))
            ClickNode(app, FindByPath(box, "btn_ok"));
        return false;
    case 1:
        if (auto* check = FindByPathAs<CheckBox>(root, "//Node_yinsi/check"); check && !check->isSelected())
            ClickNode(app, check);
        return false;
    case 2:
        if (auto* field = FindByPathAs<TextField>(root, "//inputname"); field && field->isTouchEnabled())
            ClickNode(app, field);
        return false;
    case 3:
        TypeText(m_Nickname);
        return false;
    case 4:
        PressKey(SDLK_RETURN);
        return false;
    default:
        if (!ClickNode(app, FindByPath(root, "//Btn_Start")))
            std::fprintf(stderr, "zvgame: the start button is not on the screen\n");
        return true;
    }
}

} // namespace zvgame
