/*
 * Applies one filter to the bag twice: once to quote a price or cost, and again after the player
 * agrees, to carry the operation out. Each pass reads the filter from the panel's widgets and the
 * slots from the record, so nothing is carried over from the quote. The panel is therefore only
 * hidden while a question is open, as its widgets still hold the choice. Selling credits junka,
 * while decomposing charges junka and adds rolled materials to the bag; both walk the slots while
 * removing from them.
 */
#include "city/CitySceneUI.h"
#include "city/CitySceneUI_items.h"

#include "data/ItemBaseTableManager.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Text.h"
#include "foundation/zv_random.h"
#include "player/ZV_DB_PlayerBasePk.h"
#include "ui/zvItem.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// The batch panel (panel 10): sells or decomposes in one step every piece
// of equipment of the bag that passes its filter (three quality check
// boxes and a level limit, kept only in the panel's widgets and read anew
// by every handler).

using zvengine::EngineObject;
using zvengine::Node;
using namespace zvitemops;

namespace {

constexpr int kLevelStep = 10;
constexpr int kLevelMax = 10000;
constexpr int kNoMatchText = 250;
constexpr int kNothingToDecomposeText = 124;
constexpr int kNoJunkaText = 192;

// quality[k] is the tick of check box k + 1, and underLevel is an exclusive upper limit.
struct BatchFilter {
    bool quality[3] = {};
    int underLevel = 0;

    bool Selects(const ZV_DB_Item& slot) const
    {
        const Table_ItemBase* row = slot.IsEmpty() ? nullptr : Row(slot.item.nId);
        // Leaves out empty slots, ids without a table row, non-equipment, suit pieces and
        // equipment with a count above 0, for which the bag offers Btn_Appraisal. Callers rely on
        // the row test: a selected slot has a row.
        if (!row || !IsEquipment(row->m_nType) || slot.nCount > 0 || row->m_nSuitId > 0)
            return false;
        // Quality 2 needs quality[1], the second box. Qualities outside 1 to 3 have no box and are
        // decided by level alone.
        if (row->m_nPinzi >= 1 && row->m_nPinzi <= 3 && !quality[row->m_nPinzi - 1])
            return false;
        // The limit itself is excluded: 30 takes levels up to 29.
        return row->m_nLevel < underLevel;
    }
};

zvengine::Text* LevelText(Node* panel)
{
    Node* root = PanelRoot(panel);
    return root ? dynamic_cast<zvengine::Text*>(root->getChildByName("Text_UnderLevel")) : nullptr;
}

// The limit as written; a text that is no number reads as 0.
int LevelLimit(Node* panel)
{
    zvengine::Text* text = LevelText(panel);
    // Reads the leading digits and clamps to 0 to 10000, so "-5" gives 0 and "20000" gives 10000.
    // A missing text also counts as 0.
    return text ? int(std::clamp(std::strtol(text->getString().c_str(), nullptr, 10), 0L, long(kLevelMax))) : 0;
}

// A missing box counts as not ticked. Without a panel root there are no ticks and the limit is 0,
// so no piece of level 0 or above passes.
BatchFilter ReadFilter(Node* panel)
{
    BatchFilter filter;
    Node* root = PanelRoot(panel);
    for (int k = 0; k < 3 && root; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "CheckBox%d", k + 1);
        auto* box = dynamic_cast<zvengine::CheckBox*>(root->getChildByName(name));
        filter.quality[k] = box && box->isSelected();
    }
    filter.underLevel = LevelLimit(panel);
    return filter;
}

void SetLevelLimit(Node* panel, int value)
{
    if (zvengine::Text* text = LevelText(panel))
        text->setString(std::to_string(value));
}

// The materials of a batch decomposition, by first appearance: an entry
// per material id (at most three), its summed units and its pieces.
struct MaterialList {
    ZV_DB_Item items[3] = {};
    int pieces[3] = {};

    // Returns the material's entry, claiming the first free one if it is new, or -1 when three
    // other materials hold the list.
    int Entry(int material)
    {
        for (int k = 0; k < 3; ++k)
            if (items[k].item.nId == material)
                return k;
        for (int k = 0; k < 3; ++k)
            if (items[k].IsEmpty()) {
                items[k].item.nId = uint16_t(material);
                return k;
            }
        return -1;
    }
    void Add(int material, int units, int piece)
    {
        const int k = Entry(material);
        if (k < 0)
            return;
        // The count is a 16-bit field, so the sum is made as int and capped: 32760 + 20 is stored
        // as 32767 instead of wrapping to a negative number.
        items[k].nCount = int16_t(std::min(items[k].nCount + units, int(INT16_MAX)));
        pieces[k] += piece;
    }
};

} // namespace

void CitySceneUI::_doItemBatch(EngineObject*) { openItemBatchBox(); }

// Only texts and handlers are set here. The ticks and the level limit stay as the player last left
// them.
void CitySceneUI::openItemBatchBox()
{
    Node* root = PanelRoot(m_pItemBatchBox.get());
    if (!root)
        return;
    m_pItemBatchBox->setVisible(true);
    for (int k = 1; k <= 3; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "CheckBox%d", k);
        // Boxes 1 to 3 take texts 74 to 76.
        if (Node* box = root->getChildByName(name))
            SetShadowText(box->getChildByName("Txf_Info"), Chat(73 + k));
    }
    SetShadowText(root->getChildByName("Text_23_0"), Chat(78));
    SetButton(root, "Btn_BatchSell", [this](EngineObject* s) { openItemSellBoxByBatch(s); }, 79, true);
    SetButton(root, "Btn_BatchResolve", [this](EngineObject* s) { openItemDisassemblyBoxByBatch(s); }, 80, true);
    SetButton(root, "Btn_Cancel", [this](EngineObject* s) { closeItemBatchBox(s); }, 28, true);
    SetButton(root, "Button_Pref", [this](EngineObject* s) { prefItemLevelFromBatchBox(s); }, 0, true);
    SetButton(root, "Button_Next", [this](EngineObject* s) { nextItemLevelFromBatchBox(s); }, 0, true);
    PlayEffect(kClickSound);
}

void CitySceneUI::nextItemLevelFromBatchBox(EngineObject*)
{
    const int next = LevelLimit(m_pItemBatchBox.get()) + kLevelStep;
    // Steps stop at the top: from 9995 the next value would be 10005 and becomes 10000.
    SetLevelLimit(m_pItemBatchBox.get(), next > kLevelMax - 1 ? kLevelMax : next);
    PlayEffect(kClickSound);
}

void CitySceneUI::prefItemLevelFromBatchBox(EngineObject*)
{
    const int next = LevelLimit(m_pItemBatchBox.get()) - kLevelStep;
    // Steps stop at zero: from 5 the result would be -5 and becomes 0.
    SetLevelLimit(m_pItemBatchBox.get(), next < 0 ? 0 : next);
    PlayEffect(kClickSound);
}

// Adds up the sell prices for the question without changing the bag. A sum of 0, which also covers
// a missing record, gives the notice instead.
void CitySceneUI::openItemSellBoxByBatch(EngineObject*)
{
    const ZV_DB_PlayerBasePk* record = Record();
    const BatchFilter filter = ReadFilter(m_pItemBatchBox.get());
    int sum = 0;
    for (int i = 0; record && i < kBagSlots; ++i)
        if (filter.Selects(record->bag[i]))
            sum += record->bag[i].GetSellPrice();
    if (sum > 0) {
        // Hidden, not emptied: _doItemBatch_Sell reads the same check boxes and limit after the
        // player agrees.
        m_pItemBatchBox->setVisible(false);
        ShowQuestion(ChatFormat(193, {sum}), &CitySceneUI::_doItemBatch_Sell, this);
    } else {
        ShowNotice(kNoMatchText, this);
    }
    PlayEffect(kClickSound);
}

// Runs when the question is confirmed. It totals the prices again while removing, so the player is
// paid for what is actually taken out and not for the quoted sum.
void CitySceneUI::_doItemBatch_Sell(void* layer)
{
    CitySceneUI* city = LiveCity(layer);
    ZV_DB_PlayerBasePk* record = Record();
    if (!city || !record)
        return;
    const BatchFilter filter = ReadFilter(city->m_pItemBatchBox.get());
    int total = 0;
    // After a removal the next slot has moved into position i.
    for (int i = 0; i < kBagSlots;) {
        if (!filter.Selects(record->bag[i])) {
            ++i;
            continue;
        }
        // The price has to be read before the removal, since slot i holds a different item
        // afterwards.
        total += record->bag[i].GetSellPrice();
        record->RemoveEquip(i);
    }
    record->AddJunka(total);
    city->SetJunka(record->nJunka, false);
    FinishSale(city);
}

void CitySceneUI::openItemDisassemblyBoxByBatch(EngineObject*)
{
    clearTips();
    // The level-up box is shared with other operations, so their nodes and signs are hidden before
    // it is filled for this one.
    clearItemBox();
    const ZV_DB_PlayerBasePk* record = Record();
    const BatchFilter filter = ReadFilter(m_pItemBatchBox.get());
    int cost = 0;
    MaterialList list;
    for (int i = 0; record && i < kBagSlots; ++i) {
        if (!filter.Selects(record->bag[i]))
            continue;
        const Table_ItemBase* row = Row(record->bag[i].item.nId);
        // Each piece costs ten times its level: levels 12 and 30 together cost 120 + 300 = 420.
        cost += row->m_nLevel * 10;
        // The preview lists the largest possible yield; the real amount is rolled only in
        // _doItemBatch_Resolve.
        list.Add(MaterialOf(row->m_nPinzi), row->m_nDecomposeMax, 1);
    }
    Node* root = PanelRoot(m_pItemLevelUpBox.get());
    // A cost of 0 serves as the sign that nothing matched.
    if (cost <= 0 || !root) {
        ShowNotice(kNoMatchText, this);
        PlayEffect(kClickSound);
        return;
    }
    m_pItemBatchBox->setVisible(false);
    m_pItemLevelUpBox->setVisible(true);
    SetShadowText(root->getChildByName("Txf_Info1"), ChatFormat(189, {cost}));
    SetShadowText(root->getChildByName("Txf_Info2"), Chat(190));
    // The result box hides it.
    SetShown(root, "Txf_Info2", true);
    for (int k = 0; k < 3; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "Node_Item%d", k + 1);
        Node* frame = root->getChildByName(name);
        if (!frame)
            continue;
        frame->removeAllChildren();
        // An unused entry leaves its frame hidden, so one or two materials show only that many
        // frames.
        if (list.items[k].IsEmpty()) {
            if (zvItem* empty = zvItem::create())
                frame->addChild(empty);
            frame->setVisible(false);
            continue;
        }
        frame->setVisible(true);
        AddItemIcon(frame, list.items[k].item, list.pieces[k], list.items[k].nCount, this);
    }
    SetButton(root, "Btn_Cancel", [this](EngineObject* s) { closeItemLevelUpBox(s); }, 28, true);
    // The shared box's button is bound anew on each opening, so that OK runs the batch and not an
    // operation set earlier.
    SetButton(root, "Btn_OK", [this](EngineObject* s) { _doItemBatch_Resolve(s); }, 27, true);
    SetShown(root, "Btn_OK_2", false);
    PlayEffect(kClickSound);
}

// Works in two passes: the first totals the cost, the second charges, removes and rolls piece by
// piece.
void CitySceneUI::_doItemBatch_Resolve(EngineObject*)
{
    closeItemLevelUpBox(nullptr);
    ZV_DB_PlayerBasePk* record = Record();
    if (!record)
        return;
    const BatchFilter filter = ReadFilter(m_pItemBatchBox.get());
    int cost = 0;
    for (const ZV_DB_Item& slot : record->bag)
        if (filter.Selects(slot))
            cost += Row(slot.item.nId)->m_nLevel * 10;
    // The full cost must be covered before the first piece is touched; otherwise the junka could
    // run out halfway through the batch.
    if (cost <= 0 || record->nJunka < cost) {
        ShowNotice(cost <= 0 ? kNothingToDecomposeText : kNoJunkaText, this);
        PlayEffect(kClickSound);
        return;
    }
    MaterialList result;
    for (int i = 0; i < kBagSlots;) {
        if (!filter.Selects(record->bag[i])) {
            ++i;
            continue;
        }
        const Table_ItemBase* row = Row(record->bag[i].item.nId);
        record->SubJunka(row->m_nLevel * 10);
        // The piece is removed before its material is added, which frees a slot even in a full
        // bag. The row belongs to the item table, not to the slot, so it can still be read below.
        record->RemoveEquip(i);
        const int material = MaterialOf(row->m_nPinzi);
        // The roll has the bounds 1 and the row's maximum. The same number goes into the bag and
        // the result list, so the box shows what was added.
        const int n = GetRandom(1, row->m_nDecomposeMax);
        record->AddItem(material, n);
        result.Add(material, n, 1);
    }
    SetJunka(record->nJunka, false);
    UploadBag();
    UploadMoney();
    updateItemBagBox();
    clearTips();
    // Removals have shifted the slots, so the old selection would point at another item.
    ClearSelectItemPos();
    openGetItemBox(result.items);
    PlayEffect("audio/effect/caixie%s");
}

void CitySceneUI::closeItemBatchBox(EngineObject*)
{
    if (m_pItemBatchBox)
        m_pItemBatchBox->setVisible(false);
    closeBlockPanel();
    clearTips();
    PlayEffect(kClickSound);
}
