#include "city/CitySceneUI.h"
#include "city/CitySceneUI_items.h"

#include "data/ItemBaseTableManager.h"
#include "engine/ui/ScrollView.h"
#include "player/ZV_DB_PlayerBasePk.h"
#include "ui/zvItem.h"

#include <cstdio>

// Gem inlay: the chosen gem rides on the bag's "Btn_XiangQianCancel" as a
// small icon named "item" (the mode lasts while that button shows), the
// equipment that can take it is framed, touching one opens the inlay
// dialog in the shared item dialog (panel 8), and OK puts the gem into the
// lowest empty gem slot.

using zvengine::EngineObject;
using zvengine::Node;
using namespace zvitemops;

namespace {

constexpr const char* kCancelButton = "Btn_XiangQianCancel";
constexpr const char* kGemIcon = "item";

// The gem icon of the mode, or null outside it.
zvItem* ModeGem(Node* operations)
{
    Node* cancel = operations ? operations->getChildByName(kCancelButton) : nullptr;
    if (!cancel || !cancel->isVisible())
        return nullptr;
    return dynamic_cast<zvItem*>(cancel->getChildByName(kGemIcon));
}

} // namespace

void CitySceneUI::_doItemXiangQian(EngineObject*)
{
    const int p = m_nSelectItemPos;
    const ZV_DB_Item* slot = Slot(p);
    if (!slot || !m_pOperationNode)
        return;
    const ZVItem gem{slot->item.nId, {}, 0, 0};
    clearItemBagSelect();
    ClearSelectItemPos();
    _ClearWeightValue();
    clearTips();
    _ClearSelectEquipPos();

    SetShown(m_pOperationNode.get(), "Btn_Arrange", false);
    SetShown(m_pOperationNode.get(), "Btn_Batch", false);
    Node* cancel = m_pOperationNode->getChildByName(kCancelButton);
    if (!cancel)
        return;
    cancel->setVisible(true);
    cancel->removeAllChildren();
    if (zvItem* icon = zvItem::create()) {
        icon->init_data(gem, 0, 0);
        cancel->addChild(icon);
        icon->setPosition(-30, 30);
        icon->setScale(0.4f);
        icon->setName(kGemIcon);
    }

    // Frames on the equipment that can take a gem (no unappraised piece).
    Node* grid = m_pItemListView && !m_pItemListView->getChildren().empty() ? m_pItemListView->getChildren().front()
                                                                            : nullptr;
    const ZV_DB_PlayerBasePk* record = Record();
    if (!grid || !record)
        return;
    for (int i = 0; i < kBagSlots; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "itemgrid%d", i + 1);
        Node* cell = grid->getChildByName(name);
        const ZV_DB_Item& s = record->bag[i];
        if (!cell || s.IsEmpty() || s.nCount == 1)
            continue;
        auto* icon = dynamic_cast<zvItem*>(cell->getChildByName("item"));
        if (icon && icon->getItem().nId == s.item.nId && s.item.GetEmptyFillisterNum() > 0)
            icon->select_solt();
    }
}

void CitySceneUI::openItemXiangQianBox(int bagPosition)
{
    ZV_DB_PlayerBasePk* record = Record();
    if (!record || bagPosition < 0 || bagPosition >= kBagSlots || record->bag[bagPosition].IsEmpty())
        return;
    const ZVItem item = record->bag[bagPosition].item;
    zvItem* gemIcon = ModeGem(m_pOperationNode.get());
    if (!gemIcon)
        return;
    m_nSelectItemPos = bagPosition;
    Node* root = PanelRoot(m_pItemLevelUpBox.get());
    if (!Row(item.nId) || !root)
        return;
    m_pItemLevelUpBox->setVisible(true);
    clearItemBox();

    SetShadowText(root->getChildByName("Txf_Info1"), Chat(356));
    SetShadowText(root->getChildByName("Txf_Info2"), Chat(357));
    // The result box hides it.
    SetShown(root, "Txf_Info2", true);
    SetShown(root, "Txf_+", true);
    SetShown(root, "Txf_=", true);
    SetShown(root, "Node_Item1", true);
    SetShown(root, "Node_Item2", false);
    SetShown(root, "Node_Item3", false);

    const ZVItem gem{gemIcon->getItem().nId, {}, 0, 0};
    if (Node* frame = root->getChildByName("Node_Item1")) {
        frame->removeAllChildren();
        AddItemIcon(frame, gem, 1, 0, this);
    }
    ZVItem inlaid = item;
    inlaid.AddGem(gem.nId);
    ShowBeforeAfter(root, item, inlaid, this);
    SetButton(root, "Btn_Cancel", [this](EngineObject* s) { closeItemLevelUpBox(s); }, 28, true);
    SetButton(root, "Btn_OK", [this](EngineObject* s) { _doItemXiangQianOK(s); }, 27, true);
    SetShown(root, "Btn_OK_2", false);
}

void CitySceneUI::_doItemXiangQianOK(EngineObject*)
{
    const int p = m_nSelectItemPos;
    zvItem* gemIcon = ModeGem(m_pOperationNode.get());
    ZV_DB_PlayerBasePk* record = Record();
    if (!gemIcon || !record)
        return;
    const int gemId = gemIcon->getItem().nId;
    // The gem may have left the bag since the mode began (sold, used up):
    // the mode ends and nothing is inlaid.
    if (record->GetItemCount(gemId) < 1) {
        closeItemLevelUpBox(nullptr);
        clearItemBagSelect();
        return;
    }
    ZV_DB_Item* slot = Slot(p);
    if (!slot)
        return;
    ZV_DB_Item shown{};
    if (slot->item.AddGem(gemId)) {
        shown.item = slot->item;
        record->RemoveItem(gemId, 1);
    }
    UploadBag();

    closeItemLevelUpBox(nullptr);
    updateItemBagBox();
    clearTips();
    ClearSelectItemPos();
    clearItemBagSelect();
    ZV_DB_Item items[3] = {shown, {}, {}};
    openGetItemBox(items);
    PlayEffect("audio/effect/equipupgrade%s");
}

void CitySceneUI::_doItemXiangQianCancel(EngineObject*)
{
    clearItemBagSelect();
    ClearSelectItemPos();
    _ClearWeightValue();
    clearTips();
    _ClearSelectEquipPos();
}
