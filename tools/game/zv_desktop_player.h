#pragma once

// A player's hands for the desktop game's test runs: clicks and typing go
// into SDL's event queue as the mouse and keyboard would put them there, so
// they take the same way through the desktop input as a person's do.

#include "engine/core/Geometry.h"

#include <string>

class LoginMainScene;

namespace zvengine {
class DesktopApp;
class Node;
} // namespace zvengine

namespace zvgame {

// A left click at the middle of the node as drawn (press, then release).
// False when the node is not on the screen.
bool ClickNode(const zvengine::DesktopApp& app, const zvengine::Node* node);
// The middle of the node as drawn, in frame pixels (y down); false when the
// node is not on the screen.
bool NodeCentre(const zvengine::Node* node, int& x, int& y);
// A left click at a point of the frame, in frame pixels (y down).
bool ClickAt(const zvengine::DesktopApp& app, int frameX, int frameY);
// Text input events of the UTF-8 text, as a keyboard types it.
void TypeText(const std::string& utf8);
// A key pressed and released (an SDL key code).
void PressKey(int sdlKey);
// A key going down or up alone, for keys held over several frames.
void PushKey(int sdlKey, bool down);

// The guest login as a player does it on the login scene, one step every
// few frames: accept the privacy terms when their box shows (or tick the
// box), click the nickname field, type the nickname, Enter, press Start.
class GuestPlayer {
public:
    GuestPlayer(std::string nickname) : m_Nickname(std::move(nickname)) {}
    // One frame's turn; true once Start was pressed.
    bool step(const zvengine::DesktopApp& app, LoginMainScene* scene);

private:
    static constexpr int kFramesPerStep = 8;
    std::string m_Nickname;
    int m_nStep = 0;
    int m_nWait = 0;
};

} // namespace zvgame
