/*
 * Builds the modal message box, locks the battle controls behind it and reports the player's
 * choice. The two openers for the running scene first switch off the battle's touch controls
 * through a shared link, then go through an init function that stores the callbacks into one
 * common build. A button press runs confirmAction or cancelAction, which give the controls back,
 * remove the dialog and only then call the caller. That order matters, because a callback may open
 * the next dialog.
 */
#include "ui/zvDialogBox.h"

#include "data/BaseChatTableManager.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/zvCom.h"

#include <cstring>
#include <string>

using namespace zvengine;

namespace {

// Every use checks for null, so the dialog also works where no battle exists.
ZVDialogBattleLink* g_pBattleLink = nullptr;

constexpr Color3B kTitleColour{255, 255, 0};
constexpr Color4B kTextColour{245, 236, 34, 255};
constexpr Color4B kShadowColour{0, 0, 0, 255};
constexpr Vec2 kShadowOffset{2, -2};

// Returns a copy, so the title does not depend on the table row staying alive.
std::string BaseText(int id, const char* fallback)
{
    const Table_BaseChat* row = BaseChatTableManager::GetInstance()->GetDataById(id);
    return row ? row->m_szText : fallback;
}

} // namespace

void ZVSetDialogBattleLink(ZVDialogBattleLink* link)
{
    g_pBattleLink = link;
}

zvDialogBox* zvDialogBox::create()
{
    return zvengine::create<zvDialogBox>();
}

// The scene returned here becomes the dialog's parent, which is how ReleaseControls later
// recognises the battle scene and undoes the lock. Calling init_data directly skips this step and
// leaves the controls as they are.
Node* zvDialogBox::PrepareRunningScene()
{
    Scene* scene = Director::Instance()->getRunningScene();
    if (scene && g_pBattleLink && g_pBattleLink->IsBattleSceneWithView(scene)) {
        // Switching touch off does not clear a direction already held, so the held input is
        // cleared as well.
        g_pBattleLink->SetControlsTouchEnabled(false);
        g_pBattleLink->ClearHeldInput(kHeldInputRepeat);
    }
    return scene;
}

void zvDialogBox::ReleaseControls(Node* parent)
{
    if (g_pBattleLink && g_pBattleLink->IsBattleSceneWithView(parent))
        g_pBattleLink->SetControlsTouchEnabled(true);
}

bool zvDialogBox::init_data2(const char* text, Callback confirm, int kind, int size, void* userData, Callback cancel)
{
    Node* scene = PrepareRunningScene();
    if (!scene)
        return false;
    init_data(scene, text, confirm, kind, size, userData, cancel);
    return true;
}

bool zvDialogBox::init_data_cpp11(const char* text, Function confirm, int kind, int size, void* userData)
{
    Node* scene = PrepareRunningScene();
    if (!scene)
        return false;
    _init_data_cpp11(scene, text, std::move(confirm), kind, size, userData);
    return true;
}

bool zvDialogBox::init_data(Node* parent, const char* text, Callback confirm, int kind, int, void* userData,
                            Callback cancel)
{
    if (!parent || !Sprite::init())
        return false;
    m_pConfirm = confirm;
    m_pCancel = cancel;
    m_pUserData = userData;
    return build(parent, text, kind);
}

bool zvDialogBox::_init_data_cpp11(Node* parent, const char* text, Function confirm, int kind, int,
                                   void* userData)
{
    if (!parent || !Sprite::init())
        return false;
    // The plain callbacks stay null on this path, so confirmAction and cancelAction find only the
    // function object.
    m_Confirm = std::move(confirm);
    m_pUserData = userData;
    return build(parent, text, kind);
}

bool zvDialogBox::build(Node* parent, const char* text, int kind)
{
    parent->addChild(this, kLocalZOrder);
    m_pDialogParent = parent;
    // A missing picture leaves an empty dialog whose buttons and text still
    // work; the art package is the place to mend that.
    initPicture("base/dl_gbk.png");
    Size win = Director::Instance()->getWinSize();
    setPosition(win.width / 2, win.height / 2);
    // Read after the picture is set, since buttons and text are placed by fractions of it. For a
    // picture of 320 by 200, a single button sits at (160, 40), two buttons at (100, 40) and about
    // (229, 40), and the text at (160, 120).
    Size size = getContentSize();
    const float w = size.width, h = size.height;

    m_pConfirmButton = addButton(kConfirmTextId, "Yes", {w / 2, h / 5});
    if (m_pConfirmButton)
        m_pConfirmButton->setClickListener([this](EngineObject*) { confirmAction(); });
    // Any other kind gives the single centred button.
    if (kind == kTwoButtons) {
        if (m_pConfirmButton)
            m_pConfirmButton->setPosition(w / 3.2f, h / 5);
        m_pCancelButton = addButton(kCancelTextId, "No", {w / 1.4f, h / 5});
        if (m_pCancelButton)
            m_pCancelButton->setClickListener([this](EngineObject*) { cancelAction(); });
    }

    const char* message = text ? text : "";
    m_pText = Text::create(message, "", kTextSize);
    if (m_pText) {
        m_pText->setTextColor(kTextColour);
        m_pText->setPosition(w / 2, 3 * h / 5);
        m_pText->enableShadow(kShadowColour, kShadowOffset, 0);
        // Counts bytes, not characters: 16 characters of three bytes each make 48 and wrap, while
        // exactly 45 bytes stay unwrapped.
        if (strnlen(message, kMaxCountedBytes) > kUnwrappedBytes)
            m_pText->setTextArea({kWrapWidth, 0});
        addChild(m_pText);
    }

    // Accepting and swallowing each touch that reaches this listener keeps it from whatever lies
    // below the dialog. Priority follows the scene graph, so the buttons, as children, are asked
    // first.
    TouchListener* blocker = TouchListener::create();
    blocker->setSwallowTouches(true);
    blocker->began = [this](Touch& touch, Event& event) { return onTouchBegan(touch, event); };
    getEventDispatcher().addListenerWithSceneGraphPriority(blocker, this);
    return true;
}

Button* zvDialogBox::addButton(int textId, const char* fallback, Vec2 at)
{
    // Made even without its pictures, so that the title still shows.
    Button* button = Button::create();
    if (!button)
        return nullptr;
    // The pressed picture also serves as the third state. All are loaded as files, not as frames
    // of the cache.
    button->loadPictures("base/dl_buttonbk_n.png", "base/dl_buttonbk_d.png", "base/dl_buttonbk_d.png",
                         PictureSource::File);
    button->setPosition(at);
    button->setTitleText(BaseText(textId, fallback));
    button->setTitleFontSize(kTextSize);
    button->setTitleColor(kTitleColour);
    addChild(button);
    return button;
}

bool zvDialogBox::onTouchBegan(Touch&, Event&)
{
    return true;
}

// Only the function-object form plays the click here; a plain callback confirms without it.
void zvDialogBox::confirmAction()
{
    if (m_Confirm)
        zvCom::playDialogClick();
    Node* parent = getParent();
    // A dialog that has already left its parent does nothing more, so a second press cannot call
    // the caller twice.
    if (!parent)
        return;
    // Done before the callback: if the callback opens another dialog, that one's lock must come
    // last, or the controls would be live behind it.
    ReleaseControls(parent);
    // Removal may free the dialog: the callbacks run on copies, after it left.
    Function function = m_Confirm;
    Callback confirm = m_pConfirm;
    void* userData = m_pUserData;
    removeFromParent(true);
    if (confirm)
        confirm(userData);
    if (function)
        function(userData);
}

// Follows the order of confirmAction. Callback and data are copied first because no member may be
// read once the dialog has been removed.
void zvDialogBox::cancelAction()
{
    Node* parent = getParent();
    if (!parent)
        return;
    ReleaseControls(parent);
    Callback cancel = m_pCancel;
    void* userData = m_pUserData;
    removeFromParent(true);
    zvCom::playDialogClick();
    if (cancel)
        cancel(userData);
}
