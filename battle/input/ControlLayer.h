#pragma once

#include "app/ZVBattlePanelLinks.h"
#include "engine/core/Scene.h"

// The battle's touch controls: a layer over the battlefield (the scene adds
// it at z-order 1) that turns the joystick, the fire buttons and the keys
// into battle input. Here are the set-up, the teardown and the calls the
// scene and the app shell make.
class ControlLayer : public zvengine::Layer, public ZVControlLayerLink {
public:
    static ControlLayer* create();
    const char* kindName() const override { return "ControlLayer"; }

    // Builds the controls; false when they cannot be built.
    bool init_data();
    // Drops the controls' widgets before the scene is left.
    void Release();

    // ZVControlLayerLink
    void ShowAutoAtkBtn(bool visible) override { m_bAutoAtkShown = visible; }
    bool IsAutoAtkBtnShown() const { return m_bAutoAtkShown; }

private:
    bool m_bAutoAtkShown = false;
};
