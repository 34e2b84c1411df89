/*
 * Both operations run in two steps joined by m_nSelectItemPos: opening the dialog or the question
 * stores the bag slot, and the confirming handler reads it back and looks the slot up again, since
 * the bag may have changed meanwhile. Decomposing takes junka and the equipment and adds material;
 * selling removes the slot and adds junka. The record is changed first, and the bag upload or
 * FinishSale follows.
 */
#include "city/CitySceneUI.h"
#include "city/CitySceneUI_items.h"

#include "data/ItemBaseTableManager.h"
#include "foundation/zv_random.h"
#include "player/ZV_DB_PlayerBasePk.h"
#include "ui/zvItem.h"

#include <string_view>

// Decomposing one piece of equipment (in the shared item dialog, panel 8)
// into a random number of the material of its quality, and selling one
// bag slot, a whole stack included, after a question.

using zvengine::EngineObject;
using zvengine::Node;
using namespace zvitemops;

namespace {

constexpr int kNoJunkaText = 192;

} // namespace

// The dialog is shared with other item operations, so each node used here is set or hidden anew
// and both buttons are bound again. An empty slot or one outside the bag opens nothing.
void CitySceneUI::openItemDisassemblyBox(int bagPosition)
{
    ZV_DB_PlayerBasePk* record = Record();
    if (!record || bagPosition < 0 || bagPosition >= kBagSlots || record->bag[bagPosition].IsEmpty())
        return;
    // A copy, so the icons below do not depend on the slot.
    const ZVItem item = record->bag[bagPosition].item;
    Node* root = PanelRoot(m_pItemLevelUpBox.get());
    m_nSelectItemPos = bagPosition;
    if (!root)
        return;
    m_pItemLevelUpBox->setVisible(true);
    clearTips();
    clearItemBox();
    const Table_ItemBase* row = Row(item.nId);
    if (!row)
        return;

    // The price is ten times the item level, 300 for level 30. doItemDecompose works it out again,
    // so both places have to change together.
    SetShadowText(root->getChildByName("Txf_Info1"), ChatFormat(189, {row->m_nLevel * 10}));
    SetShadowText(root->getChildByName("Txf_Info2"), Chat(190));
    // The result box hides it.
    SetShown(root, "Txf_Info2", true);
    // Only an equals sign stands between the equipment and the material.
    if (auto* plus = root->getChildByName("Txf_+")) {
        SetShadowText(plus, "=");
        plus->setVisible(true);
    }
    SetShown(root, "Txf_=", false);
    for (const char* name : {"Node_Item1", "Node_Item2", "Node_Item3"})
        if (Node* frame = root->getChildByName(name)) {
            frame->removeAllChildren();
            frame->setVisible(name == std::string_view("Node_Item1"));
        }
    const ZVItem material{uint16_t(MaterialOf(row->m_nPinzi)), {}, 0, 0};
    // Passes 1 and m_nDecomposeMax, the same bounds from which doItemDecompose draws the number.
    AddItemIcon(root->getChildByName("Node_Item1"), material, 1, row->m_nDecomposeMax, this);
    if (Node* before = root->getChildByName("Node_NextEquip1")) {
        before->removeAllChildren();
        before->setVisible(true);
        AddItemIcon(before, item, 0, 0, this);
    }
    SetShown(root, "Node_NextEquip2", false);
    SetButton(root, "Btn_Cancel", [this](EngineObject* s) { closeItemLevelUpBox(s); }, 28, true);
    SetButton(root, "Btn_OK", [this](EngineObject* s) { doItemDecompose(s); }, 27, true);
    SetShown(root, "Btn_OK_2", false);
}

void CitySceneUI::_doItemDecompose(EngineObject*)
{
    openItemDisassemblyBox(m_nSelectItemPos);
    PlayEffect(kClickSound);
}

void CitySceneUI::doItemDecompose(EngineObject*)
{
    // Taken before the dialog closes, so the steps below do not depend on what closing does to the
    // selection.
    const int p = m_nSelectItemPos;
    closeItemLevelUpBox(nullptr);
    const Table_ItemBase* row = nullptr;
    if (!Slot(p, &row) || !IsEquipment(row->m_nType))
        return;
    ZV_DB_PlayerBasePk& record = *Record();
    const int cost = row->m_nLevel * 10;
    // Checked before any change, so a player who cannot pay keeps both junka and equipment. Having
    // exactly the cost is enough.
    if (record.nJunka < cost) {
        ShowNotice(kNoJunkaText, this);
        return;
    }
    record.SubJunka(cost);
    SetJunka(record.nJunka, false);
    // The equipment goes before the material comes, so its slot is already free. The row belongs
    // to the item table and not to the bag, so it can still be read afterwards.
    record.RemoveEquip(p);
    const int material = MaterialOf(row->m_nPinzi);
    const int n = GetRandom(1, row->m_nDecomposeMax);
    record.AddItem(material, n);

    UploadBag();
    // The junka changed: the server hears of it with the bag.
    if (cost > 0)
        UploadMoney();

    updateItemBagBox();
    clearTips();
    ClearSelectItemPos();
    // The result box gets three entries; only the first is filled and the others stay zero.
    ZV_DB_Item items[3] = {};
    items[0].item.nId = uint16_t(material);
    items[0].nCount = int16_t(n);
    openGetItemBox(items);
    PlayEffect("audio/effect/caixie%s");
}

// Only asks; nothing is sold until doItemSellOK. The slot is stored first because the answer
// handler is given the screen but no bag position.
void CitySceneUI::doItemSell(int bagPosition)
{
    clearTips();
    if (bagPosition < 0 || bagPosition >= kBagSlots)
        return;
    m_nSelectItemPos = bagPosition;
    const ZV_DB_Item* slot = Slot(bagPosition);
    if (!slot)
        return;
    ShowQuestion(ChatFormat(193, {slot->GetSellPrice()}), &CitySceneUI::doItemSellOK, this);
    PlayEffect(kClickSound);
}

void CitySceneUI::_doItemSell(EngineObject*) { doItemSell(m_nSelectItemPos); }

void CitySceneUI::doItemSellOK(void* layer)
{
    CitySceneUI* city = LiveCity(layer);
    // The question can outlast the screen or the selection; without a live screen, or with -1 as
    // the slot, nothing is sold.
    if (!city || city->m_nSelectItemPos == -1)
        return;
    const int p = city->GetSelectItemPos();
    const ZV_DB_Item* slot = Slot(p);
    if (!slot)
        return;
    ZV_DB_PlayerBasePk& record = *Record();
    // The price is read while the slot is still filled, so this has to come before RemoveEquip.
    record.AddJunka(slot->GetSellPrice());
    city->SetJunka(record.nJunka, false);
    record.RemoveEquip(p);
    FinishSale(city);
}
