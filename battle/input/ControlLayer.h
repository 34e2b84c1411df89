#pragma once

#include "app/ZVBattlePanelLinks.h"
#include "engine/core/Geometry.h"
#include "engine/core/Scene.h"
#include "engine/render/ProgressTimer.h"
#include "engine/ui/Button.h"
#include "sim/world/zv_sim_types.h"

#include <cstdint>
#include <vector>

class BattleFeild;
enum bt_promptt : int32_t;

namespace zvengine {
class EngineObject;
class Touch;
enum class KeyCode : int;
} // namespace zvengine

// The battle's touch controls: a layer over the battlefield (the scene adds
// it at z-order 1) with a floating joystick bottom left, six weapon buttons
// with cooldown rings and the auto-attack button bottom right, the
// interactive and look-at buttons, and the keys W, A, S, D, J, K. It never
// sends moves or shots itself: it writes the held axes into the battlefield
// view and feeds them to `BattleFeild::onAcceleration`. Main thread only.
class ControlLayer : public zvengine::Layer, public ZVControlLayerLink {
public:
    // The knob's largest distance from the ring centre on each axis.
    static float cross_range;
    // Half the sector around the vertical in which the stick means up or down.
    static constexpr float kAxisAngle = 0.785f;
    static constexpr const char* kLayout = "main/ui/%s/ControlLayer.uib";
    static constexpr int kWeaponButtons = 6;
    static constexpr uint8_t kFingerDown = 255, kFingerUp = 128;

    static ControlLayer* create();
    const char* kindName() const override { return "ControlLayer"; }

    // Builds the controls; false when the engine's layer cannot be set up.
    bool init_data();
    // Drops the controls' widgets before the scene is left.
    void Release();
    // The battle scene's battlefield view when this layer is the scene's;
    // every handler that needs it does nothing without it.
    BattleFeild* GetBattleFeild() const;

    // Joystick (all touches of one listener; only the first is looked at).
    void OnTonchPress(const std::vector<zvengine::Touch*>& touches);
    void OnTonchMove(const std::vector<zvengine::Touch*>& touches);
    void OnTonchRelease(const std::vector<zvengine::Touch*>& touches);
    void RetSetFig();
    // Keys as the engine codes them (A 124, D 127, S 142, W 146, J 133, K 134).
    void OnKeyPressed(zvengine::KeyCode code);
    void OnKeyReleased(zvengine::KeyCode code);
    // Fire buttons 1 (z = +1) and 2 (z = -1).
    void onTouchAEvent(zvengine::EngineObject* sender, zvengine::TouchEventType type);
    void onTouchBEvent(zvengine::EngineObject* sender, zvengine::TouchEventType type);
    void onClickAutoAtk(zvengine::EngineObject* sender);
    void onClickInteractiveEvent(zvengine::EngineObject* sender);
    void onClickLookat(zvengine::EngineObject* sender);
    // Item buttons have no behaviour.
    void onTouchUseItem(zvengine::EngineObject*, zvengine::TouchEventType) {}
    void addItem(int, int) {}
    void clearItem(int) {}

    // The cooldown ring of slot 0..5 runs from the start percentage to 0.
    void SetCooding(int slot, float seconds, float startPercent);
    void SetInteractive(int icon, bt_promptt kind, int value, int x, int y);
    void SetLookat(uint64_t playerId, bool show);
    // The icon the interactive button shows (0: hidden), and whether the
    // look-at button shows.
    int GetInteractiveIcon() const { return m_nInteractiveIcon; }
    bool IsLookatShown() const;
    void EnterCityScene(bool, bool);
    void OutCityScene(bool, bool);
    // Off while a map switch runs: the joystick and keys are inert.
    void setTouchEnabled(bool enabled);

    // ZVControlLayerLink
    void ShowAutoAtkBtn(bool visible) override;
    bool IsAutoAtkBtnShown() const;

    zvengine::RefPtr<zvengine::Node> pCircle;
    zvengine::RefPtr<zvengine::Node> pCircleDirect;
    zvengine::RefPtr<zvengine::Node> pFinger;
    zvengine::RefPtr<zvengine::Node> pFingerCenter;
    zvengine::RefPtr<zvengine::Node> pControlRange;
    zvengine::RefPtr<zvengine::Node> pRightButtom;
    zvengine::RefPtr<zvengine::Button> pBtnWeapon[kWeaponButtons];
    zvengine::RefPtr<zvengine::Button> pBtnAuto;
    zvengine::RefPtr<zvengine::Button> pBtnInteractive;
    zvengine::RefPtr<zvengine::Button> pBtnLookat;
    int32_t nPromptKind = 0;
    int32_t nPromptValue = 0;
    int32_t nPromptX = 0, nPromptY = 0;
    zvengine::RefPtr<zvengine::ProgressTimer> pCoodingTimer[kWeaponButtons];
    bool bTouchEnabled = false;
    uint64_t nLookatGuid = 0;

protected:
    ~ControlLayer() override;

private:
    int m_nInteractiveIcon = 0;
    void Fire(zvengine::TouchEventType type, double z);
    bool InRange(zvengine::Vec2 p) const;
    bool FingerDown() const;
    void StartPulse(zvengine::Node* node);
    void ReleaseRetained();
};

// x += dx and x -= dx: the corner groups' shift to the real screen edges.
void offsetRightObj(zvengine::Node* node, float dx);
void offsetLeftObj(zvengine::Node* node, float dx);
