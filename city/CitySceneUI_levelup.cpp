#include "city/CitySceneUI.h"
#include "city/CitySceneUI_items.h"

#include "data/ItemBaseTableManager.h"
#include "player/ZV_DB_PlayerBasePk.h"
#include "ui/zvItem.h"

#include <cstdio>
#include <cstring>

// Item level-up in the shared item dialog (panel 8): the cost, the
// materials and the item before and after; OK turns the item into its
// row's level-up result on the record, then uploads it.

using zvengine::EngineObject;
using zvengine::Node;
using namespace zvitemops;

namespace {

constexpr int kAchieveQuality2 = 15;
constexpr int kAchieveQuality3 = 16;
constexpr int kWeekGiftLevelUps = 3;
constexpr int kNoRoomText = 168;
constexpr int kNoJunkaText = 192;
constexpr int kNoMaterialText = 188;

// How many of an item the level-up may take as material: the levelled unit
// itself is not one (equipment is the whole slot, a stack gives one unit).
int Spare(const ZV_DB_PlayerBasePk& record, int material, int itemId, int unit)
{
    return record.GetItemCount(material) - (material == itemId ? unit : 0);
}

// Takes every material of the row out of the bag; the levelled slot's new
// position, or -1 with the bag as it was when one cannot be taken in full.
// Levelled equipment is kept out of reach by an empty id while the
// materials go (the slots behind an emptied stack move, so it is found
// again by its place among the empty ids), and gets its id back.
int TakeMaterials(ZV_DB_PlayerBasePk& record, int p, const Table_ItemBase& row, bool equipment)
{
    ZV_DB_Item saved[ZV_DB_PlayerBasePk::kBagSlots];
    std::memcpy(saved, record.bag, sizeof saved);
    const int itemId = record.bag[p].item.nId;
    int hiddenBefore = 0;
    if (equipment) {
        for (int i = 0; i < p; ++i)
            hiddenBefore += record.bag[i].IsEmpty();
        record.bag[p].item.nId = 0;
    }
    bool ok = true;
    for (size_t k = 0; k < row.m_vUpgradeMaterial.size() && ok; ++k) {
        const int material = row.m_vUpgradeMaterial[k];
        const int count = row.m_vUpgradeCount[k];
        // A stack's own unit stays for the remove-and-add that follows.
        ok = Spare(record, material, itemId, equipment ? 0 : 1) >= count;
        if (ok)
            record.RemoveItem(material, count);
    }
    int at = ok ? p : -1;
    if (ok && equipment) {
        at = -1;
        for (int i = 0, seen = 0; i < ZV_DB_PlayerBasePk::kBagSlots; ++i) {
            if (!record.bag[i].IsEmpty() || seen++ < hiddenBefore)
                continue;
            record.bag[i].item.nId = uint16_t(itemId);
            at = i;
            break;
        }
    }
    if (at < 0)
        std::memcpy(record.bag, saved, sizeof saved);
    return at;
}

} // namespace

void CitySceneUI::openItemLevelUpBox(int bagPosition)
{
    ZV_DB_PlayerBasePk* record = Record();
    if (!record || bagPosition < 0 || bagPosition >= kBagSlots || record->bag[bagPosition].IsEmpty())
        return;
    const ZVItem item = record->bag[bagPosition].item;
    m_nSelectItemPos = bagPosition;
    const Table_ItemBase* row = Row(item.nId);
    if (!row)
        return;
    Node* root = PanelRoot(m_pItemLevelUpBox.get());
    if (!root)
        return;
    m_pItemLevelUpBox->setVisible(true);
    clearTips();
    clearItemBox();

    SetShadowText(root->getChildByName("Txf_Info1"), ChatFormat(186, {row->m_nLevel * 100, row->m_nLevel}));
    SetShadowText(root->getChildByName("Txf_Info2"), ChatFormat(187, {row->m_nData16}));
    // The result box hides it.
    SetShown(root, "Txf_Info2", true);
    SetShown(root, "Txf_+", true);
    SetShown(root, "Txf_=", true);

    const size_t materials = row->m_vUpgradeCount.size();
    const int frames = materials == 1 ? 1 : materials == 2 ? 2 : 3;
    size_t j = 0;
    for (int k = 1; k <= 3; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "Node_Item%d", k);
        Node* frame = root->getChildByName(name);
        if (!frame)
            continue;
        frame->setVisible(k <= frames);
        frame->removeAllChildren();
        if (!frame->isVisible() || j >= row->m_vUpgradeMaterial.size() || j >= materials)
            continue;
        ZVItem material{};
        material.nId = uint16_t(row->m_vUpgradeMaterial[j]);
        AddItemIcon(frame, material, row->m_vUpgradeCount[j], 0, this);
        ++j;
    }
    ZVItem result = item;
    result.nId = uint16_t(row->m_nUpgradeTo);
    ShowBeforeAfter(root, item, result, this);
    SetButton(root, "Btn_Cancel", [this](EngineObject* s) { closeItemLevelUpBox(s); }, 28, true);
    SetButton(root, "Btn_OK", [this](EngineObject* s) { doItemLevelUp(s); }, 27, true);
    SetShown(root, "Btn_OK_2", false);
}

void CitySceneUI::_doItemLevelUp(EngineObject*)
{
    openItemLevelUpBox(m_nSelectItemPos);
    PlayEffect(kClickSound);
}

void CitySceneUI::doItemLevelUp(EngineObject*)
{
    const int p = m_nSelectItemPos;
    closeItemLevelUpBox(nullptr);
    const Table_ItemBase* row = nullptr;
    ZV_DB_Item* slot = Slot(p, &row);
    // A result id beyond the slot's 16 bits would be cut into another item.
    if (!slot || row->m_nUpgradeTo <= 0 || row->m_nUpgradeTo > 0xffff ||
        row->m_vUpgradeCount.size() < row->m_vUpgradeMaterial.size())
        return;
    ZV_DB_PlayerBasePk& record = *Record();
    const Table_ItemBase* result = Row(row->m_nUpgradeTo);
    const int cost = row->m_nLevel * 100;
    if (record.nJunka < cost) {
        ShowNotice(kNoJunkaText, this);
        return;
    }
    const bool equipment = IsEquipment(row->m_nType);
    const int itemId = slot->item.nId;
    for (size_t k = 0; k < row->m_vUpgradeMaterial.size(); ++k) {
        const int unit = equipment ? slot->nCount : 1;
        if (Spare(record, row->m_vUpgradeMaterial[k], itemId, unit) < row->m_vUpgradeCount[k]) {
            ShowNotice(kNoMaterialText, this);
            return;
        }
    }
    ZV_DB_Item saved[ZV_DB_PlayerBasePk::kBagSlots];
    std::memcpy(saved, record.bag, sizeof saved);
    // Every material goes before the junka or the item changes; a
    // material that cannot be taken leaves everything as it was.
    const int at = TakeMaterials(record, p, *row, equipment);
    if (at < 0) {
        ShowNotice(kNoMaterialText, this);
        return;
    }

    ZV_DB_Item shown{};
    if (equipment) {
        // In place: the gems, the seed and the appraisal mark stay.
        record.bag[at].item.nId = uint16_t(row->m_nUpgradeTo);
        shown = record.bag[at];
    } else {
        record.RemoveItem(itemId, 1);
        if (!record.AddItem(row->m_nUpgradeTo, 1)) {
            // The result has no room: the unit is not lost.
            std::memcpy(record.bag, saved, sizeof saved);
            ShowNotice(kNoRoomText, this);
            return;
        }
        shown.item.nId = uint16_t(row->m_nUpgradeTo);
        shown.nCount = 1;
    }
    record.SubJunka(cost);
    SetJunka(record.nJunka, false);

    // The result's own row credits the achievement, wherever it now stands.
    bool achieved = false;
    if (result && result->m_nPinzi == 2)
        achieved = record.achieve.AddAchieveValue(kAchieveQuality2, 1);
    else if (result && result->m_nPinzi == 3)
        achieved = record.achieve.AddAchieveValue(kAchieveQuality3, 1);
    const bool weekGift = record.weekGift.AddData(kWeekGiftLevelUps, 1);

    UploadBag();
    if (cost > 0)
        UploadMoney();
    if (achieved)
        UploadAchievements();
    if (weekGift)
        UploadWeekGiftCounters();

    updateItemBagBox();
    clearTips();
    ClearSelectItemPos();
    ZV_DB_Item items[3] = {shown, {}, {}};
    openGetItemBox(items);
    PlayEffect("audio/effect/equipupgrade%s");
}

void CitySceneUI::closeItemLevelUpBox(EngineObject*)
{
    if (m_pItemLevelUpBox)
        m_pItemLevelUpBox->setVisible(false);
    m_nSelectItemPos = -1;
    _ClearWeightValue();
    clearTips();
    ClearSelectItemPos();
    PlayEffect(kClickSound);
}
