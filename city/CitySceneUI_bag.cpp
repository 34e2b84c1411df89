/*
 * Keeps 100 grid cells in step with the player record's bag and turns touches on the icons into a
 * selection, operation buttons and a tooltip. updateItemBagBox builds the cells once, refills them
 * on each call and stores the slot number in each icon button's user value; selectItemIcon and
 * openItemTips decode that value again. The selection lives in m_nSelectItemPos, where -1 means
 * none, and its marker in m_pSelectTag. Whatever reorders the bag must refresh the grid and then
 * drop the selection, because slot numbers are the only link between an icon and its item.
 */
#include "city/CitySceneUI.h"
#include "city/CitySceneUI_garage.h"

#include "data/ItemBaseTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/UserAttachmentTableManager.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "player/PlayerDataBase.h"
#include "ui/zvCom.h"
#include "ui/zvItem.h"
#include "ui/zvTag.h"
#include "ui/zvTips.h"

#include <cstring>

// The item bag (panel 3): the grid of the 100 bag slots, the selection and
// the operation buttons it shows, tooltips, sorting.

using namespace citygarage;
using zvengine::EngineObject;
using zvengine::Node;
using zvengine::TouchEventType;

namespace {

constexpr int kGridColumns = 4;
// Used only for the scroll height. Columns times rows must cover kBagSlots, here 4 * 25 = 100, or
// the last cells fall outside the scrolled area.
constexpr int kGridRows = 25;
constexpr float kGridGap = 6;
constexpr float kCellSide = 100;
constexpr const char* kCellFrame = "itemgrid.png";

// The record must already be loaded, because the pointer is dereferenced without a test.
ZV_DB_PlayerBasePk& Record() { return *PlayerDataBase::CreateSingleInstance()->m_player; }

} // namespace

// The node the bag's cells hang under: the first child of the list's inner
// container ("Node_ItemGrid").
static Node* GridNode(zvengine::ScrollView* list)
{
    if (!list || !list->getInnerContainer())
        return nullptr;
    const auto& children = list->getInnerContainer()->getChildren();
    return children.empty() ? nullptr : children.front();
}

void CitySceneUI::openItemBagBox(EngineObject*)
{
    PlayGarageMusic();
    if (m_pTankInfoUI && !m_pTankInfoUI->isVisible())
        openMyTankInfoBox(1);
    clearTips();
    if (m_pBlockPanel)
        m_pBlockPanel->setVisible(true);
    // The skill and house panels are hidden before the bag is shown, so they don't stay open
    // together with it.
    for (Node* hide : {m_pTankSkillUI.get(), m_pTankHouseUI.get()})
        if (hide)
            hide->setVisible(false);
    if (m_pItemBagUI)
        m_pItemBagUI->setVisible(true);
    checkTankInfoBottomBtn();
    updateItemBagBox();
    PlayGarageSound(kOpenSound);
    // The settings are written only when the flag was set, so an ordinary opening saves nothing.
    if (PlayerDataBase::m_settingdata.bNewItem) {
        ClearNewTag(tag_item_bag);
        PlayerDataBase::m_settingdata.bNewItem = 0;
        PlayerDataBase::CreateSingleInstance()->SaveSetting();
    }
}

// Can be called after any change of the bag. Cells are found by name, "itemgrid1" for slot 0 up to
// "itemgrid100" for slot 99, and created only if absent; their contents are thrown away and
// rebuilt from the record every time.
void CitySceneUI::updateItemBagBox()
{
    Node* grid = GridNode(m_pItemListView.get());
    if (!grid)
        return;
    ZV_DB_PlayerBasePk& rec = Record();
    bool created = false;
    float cellHeight = kCellSide;
    int filled = 0;
    for (int i = 0; i < kBagSlots; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "itemgrid%d", i + 1);
        Node* cell = grid->getChildByName(name);
        if (!cell) {
            zvengine::Sprite* sprite = zvengine::Sprite::createWithFrameName(kCellFrame);
            if (!sprite) {
                // Without its picture the cell keeps the picture's size, so
                // the grid keeps its shape.
                sprite = zvengine::Sprite::create();
                if (!sprite)
                    return;
                sprite->setContentSize({kCellSide, kCellSide});
            }
            sprite->setName(name);
            grid->addChild(sprite);
            const zvengine::Size s = sprite->getContentSize();
            // Cells run left to right and then downwards from the grid node's origin, so y is
            // negative. With a 100 by 100 picture, slot 5 is column 1, row 1: x = 6 + 50 + 106 =
            // 162 and y = -56 - 106 = -162.
            sprite->setPosition(kGridGap + s.width / 2 + float(i % kGridColumns) * (s.width + kGridGap),
                                -(kGridGap + s.height / 2) - float(i / kGridColumns) * (s.height + kGridGap));
            cell = sprite;
            created = true;
        }
        cellHeight = cell->getContentSize().height;
        // Clears the old icon with its listener, and a selection marker hung under this cell,
        // before the slot is read. A slot that has become empty therefore ends up as a bare frame.
        cell->removeAllChildren();
        const ZV_DB_Item& slot = rec.bag[i];
        if (slot.item.nId == 0)
            continue;
        zvItem* icon = zvItem::create();
        if (!icon)
            continue;
        icon->init_data(slot.item, slot.nCount, 0);
        cell->addChild(icon);
        icon->setName("item");
        const zvengine::Size s = cell->getContentSize();
        icon->setPosition(s.width / 2, s.height / 2);
        ++filled;
        zvengine::Button* button = icon->getIconButton();
        if (!button)
            continue;
        button->setTouchEventListener([this](EngineObject* sender, TouchEventType phase) { selectItemIcon(sender, phase); });
        // Lets the touch travel on to the list behind, so a drag that starts on an icon can still
        // scroll it.
        button->setSwallowTouches(false);
        const int kind = icon->getKind();
        // Packs slot and category into one number. selectItemIcon takes the slot back with % 1000
        // and openItemTips the category with / 1000, so both base codes have to be whole
        // thousands. Kinds 1 to 4 get the equipment code, all others the item code.
        button->setUserValue(i + ((kind >= 1 && kind <= 4) ? kBagCodeEquip : kBagCodeItem));
    }
    // Only the run that created cells sets the scroll size and jumps to the top; later refreshes
    // leave the player's scroll position alone. For 100 high cells the height is 106 * 25 = 2650,
    // and the grid node is raised by that much so its downward rows fill the container exactly.
    if (created) {
        const float height = (cellHeight + kGridGap) * kGridRows;
        m_pItemListView->setInnerContainerSize({m_pItemListView->getInnerContainerSize().width, height});
        grid->setPosition(0, height);
        m_pItemListView->jumpToTop();
    }
    if (zvengine::Text* count = TextOf(m_pItemBagUI.get(), "Txf_item_num")) {
        char text[32];
        std::snprintf(text, sizeof text, "%d/%d", filled, kBagSlots);
        count->setString(text);
    }
}

// Handles all touch phases of an icon. The selection changes only when the touch ends; every phase
// that gets through is also passed to openItemTips, which shows the tooltip on press and removes
// it on release.
void CitySceneUI::selectItemIcon(EngineObject* sender, TouchEventType phase)
{
    auto* button = dynamic_cast<zvengine::Button*>(sender);
    if (!button)
        return;
    const int p = button->getUserValue() % 1000;
    // A remainder of 100 or more belongs to no bag slot, so the touch just drops every selection.
    // This must come before p is used as an index into the bag.
    if (p >= kBagSlots) {
        clearItemBagSelect();
        ClearSelectItemPos();
        _ClearWeightValue();
        clearTips();
        _ClearSelectEquipPos();
        return;
    }
    Node* icon = button->getParent();
    Node* cell = icon ? icon->getParent() : nullptr;
    if (!cell)
        return;
    if (phase == TouchEventType::Ended) {
        // While the cancel button is visible and holds an "item" child, a tap chooses a target for
        // that item instead of a new selection. Only a slot with at least one empty fillister
        // opens the box, and m_nSelectItemPos stays as it was.
        Node* cancel = ChildOf(m_pOperationNode.get(), "Btn_XiangQianCancel");
        if (cancel && cancel->isVisible() && cancel->getChildByName("item")) {
            if (Record().bag[p].item.GetEmptyFillisterNum() > 0)
                openItemXiangQianBox(p);
            openItemTips(sender, phase);
            return;
        }
        clearItemBagSelect();
        // A second tap on the selected slot takes the selection back. clearItemBagSelect has by
        // then hidden the operation buttons and brought back Btn_Arrange and Btn_Batch.
        if (p == m_nSelectItemPos && m_nSelectItemPos != -1) {
            clearTips();
            m_nSelectItemPos = -1;
            _ClearWeightValue();
        } else {
            m_nSelectItemPos = p;
            ShowChild(m_pOperationNode.get(), "Btn_Arrange", false);
            ShowChild(m_pOperationNode.get(), "Btn_Batch", false);
            // The button's tag holds the item's table id in the thousands: a tag of 12003 gives id
            // 12, and openItemTips uses the remaining 3 separately.
            const Table_ItemBase* row = ItemBaseTableManager::GetInstance()->GetDataById(button->getTag() / 1000);
            if (!row)
                return;
            Node* ops = m_pOperationNode.get();
            auto show = [ops](const char* name, bool pulse = false) {
                Node* b = ChildOf(ops, name);
                if (!b)
                    return;
                b->setVisible(true);
                if (pulse)
                    Pulse(b);
            };
            const bool levelUp = row->m_nUpgradeTo > 0;
            if (row->m_nType == 5) {
                if (levelUp)
                    show("Btn_Levelup");
                show("Btn_Sell");
                if (!row->m_vAttrType.empty() && row->m_vAttrType.front() != 0)
                    show("Btn_XiangQian");
                _ClearWeightValue();
                _ClearSelectEquipPos();
            } else if (row->m_nType == 6) {
                show("Btn_Sell");
                if (levelUp)
                    show("Btn_Levelup");
                show("Btn_Open", true);
                _ClearWeightValue();
                // A count of 1 or more on types 1 to 4 offers Btn_Appraisal in place of Btn_Equip.
                // The same piece with count 0 falls through to the last branch and can be
                // equipped.
                _ClearSelectEquipPos();
            } else if (row->m_nType >= 1 && row->m_nType <= 4 && Record().bag[p].nCount >= 1) {
                show("Btn_Sell");
                show("Btn_Appraisal", true);
                _ClearWeightValue();
                _ClearSelectEquipPos();
            } else {
                show("Btn_Equip", true);
                if (levelUp)
                    show("Btn_Levelup");
                show("Btn_Resolve");
                show("Btn_Sell");
                _AutoSelectEquipPos(-1);
            }
            // There is one marker for the whole grid, so the old one leaves its cell before
            // another is created.
            if (m_pSelectTag) {
                m_pSelectTag->removeFromParent();
                m_pSelectTag.reset();
            }
            if (zvTag* tag = zvTag::create()) {
                m_pSelectTag = tag;
                cell->addChild(tag);
                // Marker and icon share the cell as parent, so the icon's position can be used
                // without conversion.
                tag->setPosition(icon->getPosition());
                tag->init_data(0.2f, 1.0f, 1);
            }
        }
        PlayGarageSound(kClickSound);
    }
    openItemTips(sender, phase);
}

void CitySceneUI::openItemTips(EngineObject* sender, TouchEventType phase)
{
    auto* button = dynamic_cast<zvengine::Button*>(sender);
    if (!button)
        return;
    // Release and cancel remove the tooltip; other phases after the press leave it standing.
    if (phase == TouchEventType::Ended || phase == TouchEventType::Cancelled) {
        removeChildByTag(child_tips);
        return;
    }
    if (phase != TouchEventType::Began)
        return;
    removeChildByTag(child_tips);
    const int tag = button->getTag();
    const int code = button->getUserValue();
    ZVItem item{};
    // An icon supplies the complete item. A button with another parent yields an item with nothing
    // but the id from its tag.
    if (auto* icon = dynamic_cast<zvItem*>(button->getParent()))
        item = icon->getItem();
    else
        item.nId = uint16_t(tag / 1000);
    const zvengine::Vec2 at = button->convertToWorldSpace({0, 0});
    if (code / 1000 == 2 || code / 1000 == 3) {
        const Table_ItemBase* row = ItemBaseTableManager::GetInstance()->GetDataById(tag / 1000);
        if (!row)
            return;
        int suits = 0;
        // Suit pieces are counted on the selected tank or attachment only while its panel is
        // visible; otherwise the tooltip is given 0. Ids start at 1 and the arrays at 0, so tank 3
        // reads tanks[2]. Larger ids are divided by kAttachmentCode first.
        if (m_pTankInfoUI && m_pTankInfoUI->isVisible()) {
            ZV_DB_PlayerBasePk& rec = Record();
            const int id = m_nSelectTankId;
            if (id >= 1 && id <= ZV_DB_PlayerBasePk::kTanks)
                suits = rec.tanks[id - 1].GetEquipSuitCount(row->m_nSuitId);
            else if (id > kAttachmentCode && id / kAttachmentCode <= ZV_DB_PlayerBasePk::kTanks)
                suits = rec.attachments[id / kAttachmentCode - 1].GetEquipSuitCount(row->m_nSuitId);
        }
        zvTips* tips = zvTips::create();
        if (!tips)
            return;
        tips->init_data(item, at, suits, tag % 1000, -1);
        addChild(tips, 3, child_tips);
    } else if (code / 1000 == kFragmentCode) {
        zvTips* tips = zvTips::create();
        if (!tips)
            return;
        // Two id forms share the tag. Tag 12000 gives 12, below 1000, so it means tank 12; tag
        // 5000000 gives 5000, so the attachment id is 5000000 / 1000000 = 5.
        const int value = tag / 1000;
        if (value < 1000)
            tips->init_tank_suipian(TankDataTableManager::GetInstance()->GetDataById(value));
        else
            tips->init_attachment_suipian(UserAttachmentTableManager::GetInstance()->GetDataById(tag / 1000000));
        addChild(tips, 3, child_tips);
        tips->setPosition(at);
    }
}

void CitySceneUI::clearItemBagSelect()
{
    Node* ops = m_pOperationNode.get();
    // These three are the buttons selectItemIcon sets pulsing, so the pulse has to be stopped as
    // well as the button hidden.
    for (const char* name : {"Btn_Equip", "Btn_Open", "Btn_Appraisal"})
        if (Node* b = ChildOf(ops, name)) {
            b->setVisible(false);
            StopPulse(b);
        }
    for (const char* name : {"Btn_Levelup", "Btn_XiangQian", "Btn_XiangQianCancel", "Btn_Resolve", "Btn_Sell"})
        ShowChild(ops, name, false);
    // The two bag-wide buttons return only while the bag is visible, since this is also a plain
    // reset of the operation buttons.
    if (m_pItemBagUI && m_pItemBagUI->isVisible()) {
        ShowChild(ops, "Btn_Arrange", true);
        ShowChild(ops, "Btn_Batch", true);
    }
}

void CitySceneUI::clearItemBox()
{
    Node* root = m_pItemLevelUpBox && !m_pItemLevelUpBox->getChildren().empty()
                     ? m_pItemLevelUpBox->getChildren().front()
                     : nullptr;
    if (!root)
        return;
    for (const char* name : {"Node_NextEquip1", "Node_NextEquip2", "Node_Item1", "Node_Item2", "Node_Item3"})
        ShowChild(root, name, false);
    for (const char* name : {"Txf_+", "Txf_="})
        if (zvengine::Text* t = TextOf(root, name)) {
            t->setVisible(false);
            // Skips the four characters of "Txf_", which leaves "+" or "=" as the text.
            t->setString(name + 4);
        }
}

int CitySceneUI::GetSelectItemPos() const { return m_nSelectItemPos; }

// Forgets the position and clears the mark on each icon. Empty cells have no "item" child and are
// passed over; without a grid the position is still reset.
void CitySceneUI::ClearSelectItemPos()
{
    m_nSelectItemPos = -1;
    Node* grid = GridNode(m_pItemListView.get());
    if (!grid)
        return;
    for (int i = 1; i <= kBagSlots; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "itemgrid%d", i);
        Node* cell = grid->getChildByName(name);
        if (auto* icon = cell ? dynamic_cast<zvItem*>(cell->getChildByName("item")) : nullptr)
            icon->clear_select_solt();
    }
}

void CitySceneUI::_doItemArrange(EngineObject*)
{
    // Sorting moves items to other slots, so the old position would point at a different item. The
    // grid is rebuilt first and the selection dropped after it; when ArrangeItems returns false,
    // both stay untouched.
    if (PlayerDataBase::CreateSingleInstance()->ArrangeItems()) {
        NoteUploadWaiting();
        updateItemBagBox();
        clearTips();
        ClearSelectItemPos();
    }
    PlayGarageSound(kClickSound);
}

void CitySceneUI::closeItemBagBox(EngineObject*)
{
    if (m_pItemBagUI)
        m_pItemBagUI->setVisible(false);
    clearTips();
    closeBlockPanel();
    // Drops the position so that the next opening doesn't treat a first tap on the same slot as a
    // deselection.
    ClearSelectItemPos();
    checkTankInfoBottomBtn();
    PlayGarageSound(kClickSound);
}
