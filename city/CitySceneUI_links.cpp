/*
 * Small changes to panels that other code has already built: a visibility query, a button toggle,
 * one label and one list row. Panels and children are looked up at call time, and a missing one
 * makes the call do nothing or answer false.
 */
#include "city/CitySceneUI.h"

#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"

// What the app shell's reply handlers ask of the screen beyond its panels'
// own operations: small look-ups in the profile and week-gift panels.

using zvengine::Node;

bool CitySceneUI::IsPanelVisible(Panel panel) const
{
    Node* node = GetUI(panel);
    return node && node->isVisible();
}

void CitySceneUI::ShowLikeButton(bool visible)
{
    if (!m_pGhostControl)
        return;
    if (Node* button = m_pGhostControl->getChildByName("Btn_dianzhan"))
        button->setVisible(visible);
}

void CitySceneUI::SetProfileLikeText(const char* text)
{
    if (!m_pPlayerInfoUI)
        return;
    if (auto* label = dynamic_cast<zvengine::Text*>(m_pPlayerInfoUI->getChildByName("Txf_Pro6")))
        label->setString(text ? text : "");
}

void CitySceneUI::HideWeekGiftMissionPrize(int index)
{
    Node* tab = m_pChengJiuUI ? m_pChengJiuUI->getChildByName("Node_Type2") : nullptr;
    auto* list = tab ? dynamic_cast<zvengine::ListView*>(tab->getChildByName("listView")) : nullptr;
    if (!list)
        return;
    // Rows are matched by tag, not by position in the list. The loop goes on after a match, so
    // rows sharing the tag are treated alike.
    for (const zvengine::RefPtr<zvengine::Widget>& item : list->getItems()) {
        if (item->getTag() != index)
            continue;
        for (const char* name : {"Btn_giftget", "Text_gold"})
            if (Node* child = item->getChildByName(name))
                child->setVisible(false);
    }
}
