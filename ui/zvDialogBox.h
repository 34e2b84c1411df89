#pragma once

#include "engine/core/Events.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Sprite.h"

#include <functional>

namespace zvengine {
class Button;
class Text;
} // namespace zvengine

// What the dialog box needs of the battle scene, which sits above this
// layer: the battle scene implements it and the app sets it at start-up.
class ZVDialogBattleLink {
public:
    virtual ~ZVDialogBattleLink() = default;

    // The node is the battle scene `BattleFeildScene` and its battlefield
    // view exists.
    virtual bool IsBattleSceneWithView(const zvengine::Node* node) const = 0;
    // `ControlLayer::setTouchEnabled` of the battle's touch controls.
    virtual void SetControlsTouchEnabled(bool enabled) = 0;
    // Clears the battlefield view's held input (its three axis values and
    // its time stamp) and sets its input-repeat countdown, so a direction
    // held now no longer moves the tank.
    virtual void ClearHeldInput(float repeatSeconds) = 0;
};

// Not owned; null while no battle scene can exist (tests put back null).
void ZVSetDialogBattleLink(ZVDialogBattleLink* link);

// The modal message box: the picture "base/dl_gbk.png" in the middle of the
// window with a text and one button (kind 2: two), on the running scene at
// local z-order 100. It swallows every touch that misses its buttons, turns
// the battle's touch controls off while it is shown, and on a button leaves
// its parent and then calls the caller back with the caller's data.
//
// Made empty with create() (autoreleased, null when the sprite cannot be
// made), then opened with exactly one of init_data2 or init_data_cpp11.
class zvDialogBox : public zvengine::Sprite {
public:
    using Callback = void (*)(void* userData);
    using Function = std::function<void(void*)>;

    static constexpr int kLocalZOrder = 100;
    static constexpr int kTwoButtons = 2;
    static constexpr float kTextSize = 20;
    // Longer texts (in bytes, counted up to kMaxCountedBytes) wrap at
    // kWrapWidth points.
    static constexpr size_t kUnwrappedBytes = 45;
    static constexpr size_t kMaxCountedBytes = 1024;
    static constexpr float kWrapWidth = 400;
    static constexpr float kHeldInputRepeat = 0.4f;
    // Base texts of the button titles, and the titles without them.
    static constexpr int kConfirmTextId = 5;
    static constexpr int kCancelTextId = 6;

    static zvDialogBox* create();
    const char* kindName() const override { return "zvDialogBox"; }

    // On the running scene; false, and nothing shown, without one. Otherwise
    // true whatever the build gave. size is not used (the text is always
    // 20 points).
    virtual bool init_data2(const char* text, Callback confirm, int kind, int size, void* userData,
                            Callback cancel);
    // The same with a function object as the confirm action; the second
    // button then only closes the dialog.
    virtual bool init_data_cpp11(const char* text, Function confirm, int kind, int size, void* userData);
    // The build under parent; false without a parent.
    virtual bool init_data(zvengine::Node* parent, const char* text, Callback confirm, int kind, int size,
                           void* userData, Callback cancel);
    virtual bool _init_data_cpp11(zvengine::Node* parent, const char* text, Function confirm, int kind, int size,
                                  void* userData);

    // Accepts every touch (the dialog's blocking listener answers the same).
    bool onTouchBegan(zvengine::Touch& touch, zvengine::Event& event);

    // What the buttons do: the first confirms, the second cancels.
    void confirmAction();
    void cancelAction();

    zvengine::Button* getConfirmButton() const { return m_pConfirmButton; }
    // Null for a one-button dialog.
    zvengine::Button* getCancelButton() const { return m_pCancelButton; }
    // Null when no font opens.
    zvengine::Text* getText() const { return m_pText; }
    zvengine::Node* getDialogParent() const { return m_pDialogParent; }

    zvDialogBox() = default;

private:
    bool build(zvengine::Node* parent, const char* text, int kind);
    zvengine::Button* addButton(int textId, const char* fallback, zvengine::Vec2 at);
    // Prepares the battle scene when it runs; the running scene or null.
    static zvengine::Node* PrepareRunningScene();
    // Gives the controls back when the parent is the battle scene.
    static void ReleaseControls(zvengine::Node* parent);

    Callback m_pConfirm = nullptr;
    Callback m_pCancel = nullptr;
    Function m_Confirm;
    void* m_pUserData = nullptr;
    zvengine::Node* m_pDialogParent = nullptr;
    zvengine::Button* m_pConfirmButton = nullptr;
    zvengine::Button* m_pCancelButton = nullptr;
    zvengine::Text* m_pText = nullptr;
};
