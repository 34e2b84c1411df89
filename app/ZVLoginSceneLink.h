#pragma once

// The login scene `LoginMainScene`, as the account-server client calls it
// while it is the running scene.
class ZVLoginSceneLink {
public:
    virtual ~ZVLoginSceneLink() = default;

    // Hands over to the battle scene after the login reply.
    virtual void loadResource() = 0;
    // Closes the login wheel (and its time-out).
    virtual void closeLoginWheel() = 0;
    // Hides "LoadingWheel" and "Panel_LoadingWheel" without stopping the
    // wheel's time-out.
    virtual void HideLoadingWheel() = 0;
};
