// The merge preview: filled by a same-type drop, OK sends the merge, Cancel
// only closes.

#include "battle/basepanel/AssembleInfoDialogBox.h"

#include "battle/basepanel/BattleBaseManager.h"
#include "battle/basepanel/BattleStorage.h"
#include "battle/scene/BattleFeildScene.h"
#include "battle/view/BattleFeild.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "foundation/ZuvaPacket.h"
#include "player/ZVStorageTankPk.h"
#include "ui/zvWidgetHelpers.h"

#include <cstdio>

using namespace zvengine;

namespace {

constexpr Color4B kShadow{0, 0, 0, 255};
constexpr Vec2 kShadowOffset{2, -2};

// Takes any node, also null: the casts then give null and nothing happens, so init_data can pass
// the result of a child lookup unchecked. On a button the shadow goes to its title label, if it
// has one.
void Shadow(Node* n)
{
    if (auto* t = dynamic_cast<Text*>(n))
        t->enableShadow(kShadow, kShadowOffset, 0);
    else if (auto* b = dynamic_cast<Button*>(n))
        if (Label* title = b->getTitleLabel())
            title->enableShadow(kShadow, kShadowOffset, 0);
}

void ShowRecord(Node* plane, const ZVStorageTankPk& record, int z)
{
    if (!plane)
        return;
    // The plane keeps its children between openings, so the tank of the last preview has to go
    // before the new one is added.
    plane->removeAllChildren();
    if (BattleStorageObject* view = BattleStorageObject::create()) {
        view->init_data(record, false);
        plane->addChild(view, z);
    }
}

BattleBaseManager* ScenePanel()
{
    // Null without a battle scene, and also when the scene's base panel is not a
    // BattleBaseManager; callers check for both at once.
    return g_pBattleFeildScene ? dynamic_cast<BattleBaseManager*>(g_pBattleFeildScene->GetBaseManager()) : nullptr;
}

} // namespace

AssembleInfoDialogBox::~AssembleInfoDialogBox() = default;

void AssembleInfoDialogBox::init_data(Node* node, const ZVStorageTankPk& target, const ZVStorageTankPk& source,
                                      const ZVStorageTankPk& result, int percent)
{
    if (!node)
        return;
    m_pDialogNode = node;
    node->setVisible(true);
    // The widgets hang under the dialog node's first child, not under the node itself, so every
    // lookup below starts from there.
    Node* body = node->getChildren().empty() ? nullptr : node->getChildren().front();
    if (!body)
        return;
    ShowRecord(body->getChildByName("TankPlane1"), target, 0);
    ShowRecord(body->getChildByName("TankPlane2"), source, 1);
    ShowRecord(body->getChildByName("TankPlane3"), result, 1);
    Shadow(body->getChildByName("Txf_j"));
    Shadow(body->getChildByName("Txf_d"));
    if (auto* info = dynamic_cast<Text*>(body->getChildByName("Txf_Info1"))) {
        info->setString(zvChatText(kInfoText));
        Shadow(info);
    }
    if (auto* chance = dynamic_cast<Text*>(body->getChildByName("Txf_Info2"))) {
        char text[256];
        // The table text itself is the format string, so it must take exactly one int, the
        // percent. The result is cut at 255 characters.
        std::snprintf(text, sizeof text, zvChatText(kChanceText), percent);
        chance->setString(text);
        Shadow(chance);
    }
    // Kept for clickDownAction, which runs long after the records passed in here may be gone.
    m_nTargetId = target.nBattleId;
    m_nSourceId = source.nBattleId;
    if (auto* ok = dynamic_cast<Button*>(body->getChildByName("Btn_OK"))) {
        ok->setTitleText(zvChatText(kOkTitle));
        ok->setTouchEnabled(true);
        // The listener captures this, so the dialog object has to outlive any click on its
        // buttons.
        ok->setClickListener([this](EngineObject* b) { clickDownAction(b); });
        Shadow(ok);
    }
    if (auto* cancel = dynamic_cast<Button*>(body->getChildByName("Btn_Cancel"))) {
        cancel->setTitleText(zvChatText(kCancelTitle));
        cancel->setTouchEnabled(true);
        cancel->setClickListener([this](EngineObject* b) { clickDownCancel(b); });
        Shadow(cancel);
    }
}

void AssembleInfoDialogBox::setVisible(bool visible)
{
    if (m_pDialogNode)
        m_pDialogNode->setVisible(visible);
}

bool AssembleInfoDialogBox::isVisible() const
{
    return m_pDialogNode && m_pDialogNode->isVisible();
}

// Writes the target id before the source id, the order the request carries them in. The dialog
// closes at once without waiting for an answer, and the storage is not touched here. The touch
// block then keeps IsTouchBlock true on the panel for a short while after the click.
void AssembleInfoDialogBox::clickDownAction(EngineObject*)
{
    ZuvaPacket pk;
    pk.set_msg_type(kMergeRequest);
    pk.set_int(m_nTargetId);
    pk.set_int(m_nSourceId);
    BattleFeild::SendBattleMsg(&pk);
    zvPlayEffectSound("audio/effect/pickup%s");
    setVisible(false);
    if (BattleBaseManager* panel = ScenePanel())
        panel->SetTouchBlock();
}

// Sends nothing. The dialog hides even without a battle scene, but the touch block and the sound
// need one.
void AssembleInfoDialogBox::clickDownCancel(EngineObject*)
{
    setVisible(false);
    if (!g_pBattleFeildScene)
        return;
    if (BattleBaseManager* panel = ScenePanel())
        panel->SetTouchBlock();
    zvPlayEffectSound("audio/effect/move_click%s");
}

// Lets go of the node without hiding it; afterwards setVisible does nothing and isVisible answers
// false.
void AssembleInfoDialogBox::Release()
{
    m_pDialogNode.reset();
}
