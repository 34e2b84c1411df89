#pragma once

#include "app/ZVBattlePanelLinks.h"
#include "engine/core/Scene.h"
#include "ui/zvBattleEffects.h"

#include <cstdint>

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

    // The interactive button points at a prompt (icon 1, 2 or 3); icon 0
    // hides it. The look-at button shows a recorded player.
    void SetInteractive(int icon, bt_promptt kind, int value, int x, int y);
    void SetLookat(uint64_t playerId, bool show);
    int GetInteractiveIcon() const { return m_nInteractiveIcon; }
    bool IsLookatShown() const { return m_bLookatShown; }

    int32_t nPromptKind = 0;
    int32_t nPromptValue = 0;
    int32_t nPromptX = 0;
    int32_t nPromptY = 0;
    uint64_t nLookatGuid = 0;

private:
    bool m_bAutoAtkShown = false;
    int m_nInteractiveIcon = 0;
    bool m_bLookatShown = false;
};
