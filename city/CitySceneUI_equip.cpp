/*
 * Moves items between the bag and the selected tank or attachment. Selecting a bag item leads to
 * _AutoSelectEquipPos, which highlights a fitting slot and previews the weight; _doItemEquip then
 * reads that highlight back from the icons, since the chosen slot is not stored anywhere else.
 * Both equipping and unequipping change the record first and then share AfterEquipChange for the
 * upload and the redraw.
 */
#include "city/CitySceneUI.h"
#include "city/CitySceneUI_garage.h"

#include "data/ItemBaseTableManager.h"
#include "data/ItemEffectTableManager.h"
#include "data/UserAttachmentTableManager.h"
#include "data/UserTankDataTableManager.h"
#include "engine/ui/Button.h"
#include "player/PlayerDataBase.h"
#include "ui/zvItem.h"
#include "ui/zvOperationMenu.h"

#include <vector>

// Equipping and unequipping: the slot highlight and weight preview for the
// selected bag item, the bag's equip button, and the unequip steps of the
// slot menu.

using namespace citygarage;
using zvengine::EngineObject;
using zvengine::Node;

namespace {

enum : int { kChatOverWeight = 268, kChatAlreadyWorn = 478, kChatNoSlot = 203, kChatUnequipRefused = 121 };
const zvengine::Color4B kPreviewFits{249, 217, 8, 255};
const zvengine::Color4B kPreviewOver{255, 55, 55, 255};

// Dereferences the record without a check, so the code here may run only once a player record is
// loaded.
ZV_DB_PlayerBasePk& Record() { return *PlayerDataBase::CreateSingleInstance()->m_player; }

// Id 0 marks an empty place and gives null without a table lookup.
const Table_ItemBase* ItemRow(int id) { return id ? ItemBaseTableManager::GetInstance()->GetDataById(id) : nullptr; }

// "audio/effect/item%d" of the item's effect row; nothing without one.
void PlayItemSound(int itemId)
{
    // The sound is reached in two steps: the item row's icon number selects the effect row, whose
    // sound number 7, for example, would give "item7".
    const Table_ItemBase* row = ItemRow(itemId);
    const Table_ItemEffect* effect = row ? ItemEffectTableManager::GetInstance()->GetDataById(row->m_nIcon) : nullptr;
    if (!effect)
        return;
    PlayGarageSound("item" + std::to_string(effect->m_nSound));
}

// The icon of panel 1's slot j (its first child), or null.
zvItem* SlotIcon(Node* panel, int j)
{
    char name[32];
    // Slots count from 0 in the code and from 1 in the layout, so j = 0 is "equip_slot1".
    std::snprintf(name, sizeof name, "equip_slot%d", j + 1);
    Node* slot = ChildOf(panel, name);
    if (!slot || slot->getChildren().empty())
        return nullptr;
    return dynamic_cast<zvItem*>(slot->getChildren().front());
}

// After an item went on or off the selected tank: the attributes made
// again, the bag and tanks uploaded (request 15 and, while this phone hosts
// the battle, the host's copy), the panels refreshed.
void AfterEquipChange(CitySceneUI* self)
{
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    // The attributes are worked out before the upload and the redraw, so that both follow the new
    // equipment.
    store->UpdateAttrByEquipSkill();
    store->UploadBagAndTanks();
    NoteUploadWaiting();
    self->openMyTankInfoBox(self->m_nSelectTankId);
    self->updateItemBagBox();
    self->clearTips();
}

} // namespace

void CitySceneUI::_AutoSelectEquipPos(int hint)
{
    if (m_nSelectItemPos < 0 || m_nSelectItemPos >= kBagSlots)
        return;
    const Table_ItemBase* item = ItemRow(Record().bag[m_nSelectItemPos].item.nId);
    if (!item)
        return;
    // Removes the old highlight before the search, so that _GetSelectEquipPos cannot return a slot
    // chosen for another item.
    _ClearSelectEquipPos();
    ZV_DB_PlayerBasePk& rec = Record();
    const int id = m_nSelectTankId;
    int generation = -1;
    const std::vector<short>* kinds = nullptr;
    const std::vector<short>* unlocks = nullptr;
    // Ids below kAttachmentCode are tanks. Larger ones are attachments, whose number is the id
    // divided by that code: twice the code gives attachment 2, at index 1 in the record.
    if (id < kAttachmentCode) {
        const Table_UserTankData* row = UserTankDataTableManager::GetInstance()->GetDataById(id);
        if (!row)
            return;
        generation = rec.GetGeneration(id - 1);
        kinds = &row->m_vSlotKinds;
        unlocks = &row->m_vSlotGenerations;
    } else {
        const int k = id / kAttachmentCode;
        if (k - 1 > ZV_DB_PlayerBasePk::kTanks - 1)
            return;
        const Table_UserAttachment* row = UserAttachmentTableManager::GetInstance()->GetDataById(k);
        if (!row)
            return;
        generation = rec.GetAttachmentGeneration(k - 1);
        kinds = &row->m_vSlotKinds;
        unlocks = &row->m_vSlotGenerations;
    }
    // A slot is open when the generation has reached the slot's own threshold. With thresholds 0
    // and 2, generation 1 opens the first slot and not the second.
    auto open = [&](int j) { return j >= 0 && j < int(unlocks->size()) && generation >= (*unlocks)[size_t(j)]; };
    Node* panel = m_pTankInfoUI.get();
    zvItem* chosen = nullptr;
    // The hinted slot wins if it is open and its icon has the item's type; otherwise the search
    // below starts from the first slot.
    if (hint != -1 && open(hint))
        if (zvItem* icon = SlotIcon(panel, hint); icon && icon->getKind() == item->m_nType)
            chosen = icon;
    // Takes the first fitting slot in order and does not look at whether it already holds an item.
    for (int j = 0; !chosen && j < int(kinds->size()) && j < kEquipSlots; ++j) {
        zvItem* icon = SlotIcon(panel, j);
        if (icon && open(j) && icon->getKind() == item->m_nType && (*kinds)[size_t(j)] == item->m_nType)
            chosen = icon;
    }
    if (!chosen) {
        _ClearWeightValue();
        return;
    }
    chosen->select_solt();
    // Previews the change and not the item's full weight: an item of 30 in place of one of 20
    // gives +10.
    _ChangeWeightValue(zv_get_item_weight(item) - zv_get_item_weight(chosen->getItemRow()));
}

// Returns the first highlighted slot, or -1 when there is none; _doItemEquip hands that value on
// to AddTankEquip unchanged.
int CitySceneUI::_GetSelectEquipPos() const
{
    for (int j = 0; j < kEquipSlots; ++j)
        if (zvItem* icon = SlotIcon(m_pTankInfoUI.get(), j); icon && icon->is_select_solt())
            return j;
    return -1;
}

void CitySceneUI::_ClearSelectEquipPos()
{
    for (int j = 0; j < kEquipSlots; ++j)
        if (zvItem* icon = SlotIcon(m_pTankInfoUI.get(), j))
            icon->clear_select_solt();
}

// Unlike _ClearSelectEquipPos, goes through all the children of a slot and not just the first.
void CitySceneUI::clearTankEquipSelect()
{
    for (int j = 0; j < kEquipSlots; ++j) {
        char name[32];
        std::snprintf(name, sizeof name, "equip_slot%d", j + 1);
        if (Node* slot = ChildOf(m_pTankInfoUI.get(), name))
            for (Node* child : slot->getChildren())
                if (auto* icon = dynamic_cast<zvItem*>(child))
                    icon->clear_select_solt();
    }
}

void CitySceneUI::_ChangeWeightValue(int delta)
{
    char text[24];
    // A plus sign is added for gains; a loss brings its own minus, and no change shows as "0".
    std::snprintf(text, sizeof text, delta >= 1 ? "+%d" : "%d", delta);
    zvengine::Text* line = TextOf(m_pTankInfoUI.get(), "Txf_Equip");
    // The tag of the weight line packs two numbers as worn * 10000 + capacity, so capacity must
    // stay below 10000. A tag of 3500500 means 350 worn of 500: a change of +200 makes 550 and is
    // over, while +100 makes 450 and fits.
    const int tag = line ? line->getTag() : 0;
    const int capacity = tag % 10000;
    const int worn = tag / 10000;
    Node* button = ChildOf(m_pOperationNode.get(), "Btn_Equip");
    // Stopped before the decision, so an item that is too heavy leaves the button still and a
    // fitting one starts a fresh pulse.
    StopPulse(button);
    zvengine::Text* preview = TextOf(m_pTankInfoUI.get(), "Txf_ChangeWeight");
    if (worn + delta > capacity) {
        if (preview)
            preview->setTextColor(kPreviewOver);
    } else {
        if (m_pTankInfoUI && m_pTankInfoUI->isVisible())
            Pulse(button);
        if (preview)
            preview->setTextColor(kPreviewFits);
    }
    ShadowText(preview, text);
}

void CitySceneUI::_ClearWeightValue()
{
    if (zvengine::Text* preview = TextOf(m_pTankInfoUI.get(), "Txf_ChangeWeight"))
        preview->setString("");
    StopPulse(ChildOf(m_pOperationNode.get(), "Btn_Equip"));
}

void CitySceneUI::_doItemEquip(EngineObject*)
{
    // With the tank panel closed, the first press opens it for tank 1 and highlights a slot.
    // Equipping takes a second press.
    if (!m_pTankInfoUI || !m_pTankInfoUI->isVisible()) {
        openMyTankInfoBox(1);
        PlayGarageSound(kOpenSound);
        _AutoSelectEquipPos(-1);
        return;
    }
    if (m_nSelectItemPos < 0 || m_nSelectItemPos >= kBagSlots)
        return;
    ZV_DB_PlayerBasePk& rec = Record();
    // Read before AddTankEquip, because the bag place may hold something else afterwards and the
    // sound at the end needs this id.
    const int itemId = rec.bag[m_nSelectItemPos].item.nId;
    if (!ItemRow(itemId))
        return;
    // The result is 1 on success, -1 when the tank would be overloaded and -2 when the item is
    // already worn. Other values are reported as having no slot.
    const int result = rec.AddTankEquip(m_nSelectTankId, m_nSelectItemPos, _GetSelectEquipPos());
    if (result == -1) {
        Message(kChatOverWeight);
        return;
    }
    if (result == -2) {
        Message(kChatAlreadyWorn);
        return;
    }
    if (result != 1) {
        clearTips();
        Message(kChatNoSlot);
        PlayGarageSound(kClickSound);
        return;
    }
    AfterEquipChange(this);
    // With the selection at -1, another press stops at the range check above and does not equip
    // from the same bag place again.
    m_nSelectItemPos = -1;
    _ClearWeightValue();
    PlayItemSound(itemId);
}

// No control is bound to it: the slot menu's unequip button is the way the
// player takes an item off. Kept for the slot of the open menu.
void CitySceneUI::_doItemUnquip(EngineObject*)
{
    // The slot comes from the open menu, so the menu must exist and be in its equipped mode for
    // the position to mean a tank slot.
    if (!m_pOperationMenu || m_pOperationMenu->getMode() != zvOperationMenu::mode_equipped)
        return;
    ZV_DB_PlayerBasePk& rec = Record();
    // Null means that the record refused to take the item off; nothing is then uploaded or
    // redrawn.
    ZV_DB_Item* moved = rec.RemoveTankEquip(m_nSelectTankId, m_pOperationMenu->getItemPosition());
    if (!moved) {
        Message(kChatUnequipRefused);
        return;
    }
    // The id is copied out first, so the sound does not depend on what the pointer refers to after
    // the refresh.
    const int itemId = moved->item.nId;
    AfterEquipChange(this);
    PlayItemSound(itemId);
}
