// The storage grid and its item views: what the host's storage messages
// build, the layout in pages of four rows, the count and the tutorial marker.

#include "battle/basepanel/BattleStorage.h"

#include "battle/basepanel/BattleBaseManager.h"
#include "battle/view/BattleLatticeMap.h"
#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "engine/core/ActionKinds.h"
#include "engine/core/ComposedActions.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "sprites/tank/zvTank.h"
#include "ui/zvDrawHudBar.h"
#include "ui/zvNodeHelpers.h"
#include "ui/zvTag.h"

#include <algorithm>
#include <cstdio>

using namespace zvengine;

namespace {

// Keeps the stored tanks and attachments as children of one grid node and shows a window of four
// rows over them. A record coming in through AddData is matched by its battle id, then either
// rebuilds the item that has it or appends a new one; UpdateData only refreshes hit-point bars.
// The order of the grid's children is the only ordering there is: positions, visibility, the count
// and the lookup by cell are all derived from it. Adding, removing and paging therefore end in
// UpdatePostion, which lays the items out again and refreshes the page buttons and the counter.
// The buttons and counter belong to the panel's frame and are looked up by name when needed.
constexpr int kPulseTag = 7;

// The cast comes before the division, so 30 of 120 gives 0.25 and not 0. A maximum of zero or less
// gives an empty bar instead of a division by zero. The result is not clamped here.
float Ratio(int value, int max)
{
    return max > 0 ? float(value) / float(max) : 0.0f;
}

} // namespace

// ---- BattleStorageObject

BattleStorageObject* BattleStorageObject::create()
{
    return zvengine::create<BattleStorageObject>();
}

BattleStorageObject::~BattleStorageObject() = default;

void BattleStorageObject::AddBar(const char* name, float width, float height, int style, Vec2 at, float ratio)
{
    // A named bar replaces the one already there, so UpdateHp finds exactly one under that name.
    // Bars without a name are simply added, and go away only with the other children.
    if (name)
        removeChildByName(name);
    zvDrawHudBar* bar = zvDrawHudBar::create();
    if (!bar)
        return;
    bar->init_data(width, height, uint8_t(style));
    bar->setPosition(at);
    bar->set_bar(ratio, 1);
    if (name)
        addChild(bar, 0, name);
    else
        addChild(bar);
}

bool BattleStorageObject::init_data(const ZVStorageTankPk& record, bool withoutBars)
{
    // The item is emptied first because AddData calls this again on an existing item when its id
    // arrives a second time. Without this the old view, star and bars would stay under the new
    // ones.
    m_pStarSprite.reset();
    removeAllChildren();
    m_pTankView.reset();
    m_pAttachSprite.reset();
    // The record and id are stored before the table lookups, so an item whose rows are missing can
    // still be found and removed by its id.
    m_StorageInfo = record;
    m_nObjectId = record.nBattleId;

    // The tank decides the kind of item: the attachment branch below runs only when the tank id
    // has no row. A tank that carries an attachment shows it through its own view, and
    // m_pAttachSprite stays empty.
    if (Table_TankData* row = TankDataTableManager::GetInstance()->GetDataById(record.nTankId)) {
        zvTank* view = zvTank::create();
        if (!view)
            return false;
        view->setAnchorPoint({0, 0});
        view->init_data(row, record.nGeneration, false);
        view->setPosition(kViewAt);
        view->setScale(kViewScale);
        addChild(view);
        m_pTankView = view;
        if (Sprite* star = Sprite::create()) {
            star->setScale(0.4f);
            // The star shifts 24 units for each extra unit of tank width: width 1 puts it at x 2,
            // width 2 at x 26. As a child of the tank view it also takes on the view's scale, so
            // 0.4 becomes 0.4 * 1.25 = 0.5 within the item.
            star->setPosition(float(row->m_nWidth - 1) * 24 + 2, 20);
            view->addChild(star, 10);
            m_pStarSprite = star;
        }
        if (record.nTankAttachmentId > 0)
            view->SetAttachMent(record.nTankAttachmentId, record.nAttachmentLevel);
        // Must come after the star is created, since SetLevel does nothing without one.
        SetLevel(record.nLevel);
        if (!withoutBars) {
            AddBar(kHpBarName, 46, 4, 1, {24, -5}, Ratio(record.nHp, record.nMaxHp));
            if (record.nAttachmentMaxHp > 0)
                AddBar(kAttachBarName, 30, 2.6f, 1, {17.4f, -8.6f},
                       Ratio(record.nAttachmentHp, record.nAttachmentMaxHp));
            // The full value grows by 75 with each level: 100 at level 0, 175 at level 1, 250 at
            // level 2. At level 0, 50 experience fills half the bar. The bar has no name, so
            // UpdateHp cannot reach it and it changes only when init_data runs again.
            AddBar(nullptr, 46, 4, 2, {24, -13}, Ratio(record.nExp, (record.nLevel + 1) * 75 + 25));
        }
        return true;
    }
    if (record.nTankAttachmentId > 0) {
        if (const Table_TankAttachment* row =
                TankAttachmentTableManager::GetInstance()->GetDataById(record.nTankAttachmentId)) {
            // Levels count from 0 but the picture names from 1, so level 0 takes the picture
            // ending in _1. A missing frame leaves the item without a picture, yet the result is
            // still true because the row exists.
            if (Sprite* picture = ZVFrameSprite("attach%d_%d.png", row->m_nPicture, record.nAttachmentLevel + 1)) {
                picture->setPosition(kViewAt);
                picture->setScale(kViewScale);
                addChild(picture);
                m_pAttachSprite = picture;
            }
            if (!withoutBars && record.nAttachmentMaxHp > 0)
                AddBar(kAttachBarName, 30, 2.6f, 1, {17.4f, -8.6f},
                       Ratio(record.nAttachmentHp, record.nAttachmentMaxHp));
            return true;
        }
    }
    return false;
}

void BattleStorageObject::setOpacity(uint8_t opacity)
{
    if (m_pTankView)
        m_pTankView->setOpacity(opacity);
    if (m_pAttachSprite)
        m_pAttachSprite->setOpacity(opacity);
}

void BattleStorageObject::UpdateHp()
{
    // The bars are looked up by name each time. An item built without bars, or one that shows only
    // an attachment, has no hit-point bar and the step is skipped.
    if (auto* bar = dynamic_cast<zvDrawHudBar*>(getChildByName(kHpBarName)))
        bar->set_bar(Ratio(m_StorageInfo.nHp, m_StorageInfo.nMaxHp), 1);
    // A bar of an attachment without hit points keeps what it showed.
    if (m_StorageInfo.nTankAttachmentId > 0 && m_StorageInfo.nAttachmentHp > 0)
        if (auto* bar = dynamic_cast<zvDrawHudBar*>(getChildByName(kAttachBarName)))
            bar->set_bar(Ratio(m_StorageInfo.nAttachmentHp, m_StorageInfo.nAttachmentMaxHp), 1);
}

void BattleStorageObject::SetLevel(int level)
{
    if (!m_pStarSprite)
        return;
    // Level 0 and below have no star picture, so the star is hidden but kept; a later call with
    // level 3 shows it again with lvstar3.png.
    if (level < 1) {
        m_pStarSprite->setVisible(false);
        return;
    }
    m_pStarSprite->setVisible(true);
    char name[32];
    std::snprintf(name, sizeof name, "lvstar%d.png", level);
    m_pStarSprite->setFrame(std::string(name));
}

// Drops only the references held here; the nodes stay children of the item. Afterwards SetLevel
// and setOpacity have nothing to act on until init_data builds the views again.
void BattleStorageObject::Release()
{
    m_pTankView.reset();
    m_pAttachSprite.reset();
    m_pStarSprite.reset();
}

// ---- BattleStorage

BattleStorage* BattleStorage::create()
{
    return zvengine::create<BattleStorage>();
}

BattleStorage::~BattleStorage() = default;

// Gives null when there is no manager, no frame or no child of that name, so callers test the
// result, mostly through a dynamic_cast that passes null on.
Node* BattleStorage::FrameChild(const char* name) const
{
    Node* frame = m_pManager ? m_pManager->GetTouchForStart() : nullptr;
    return frame ? frame->getChildByName(name) : nullptr;
}

void BattleStorage::init_data(BattleBaseManager* manager)
{
    m_pManager = manager;
    if (auto* up = dynamic_cast<Button*>(FrameChild("btn_pageup"))) {
        up->setTouchEnabled(true);
        // The listener keeps a plain pointer to this storage while the button belongs to the
        // panel's frame, so the storage has to be alive whenever the button can be clicked.
        up->setClickListener([this](EngineObject* b) { selectPageUp(b); });
    }
    if (auto* down = dynamic_cast<Button*>(FrameChild("btn_pagedown"))) {
        down->setTouchEnabled(true);
        down->setClickListener([this](EngineObject* b) { selectPageDown(b); });
    }
    // A repeated call starts with an empty grid; the old one leaves together with its items.
    if (m_pGrid)
        m_pGrid->removeFromParent();
    Node* grid = Node::create();
    m_pGrid = grid;
    addChild(grid);
}

int BattleStorage::GetCount() const
{
    return m_pGrid ? int(m_pGrid->getChildrenCount()) : 0;
}

void BattleStorage::AddData(const ZVStorageTankPk& record)
{
    if (!m_pGrid)
        return;
    BattleStorageObject* item = GetStorageInfoById(record.nBattleId);
    if (!item) {
        item = BattleStorageObject::create();
        if (!item)
            return;
        // The item joins the grid before it is filled and the result of init_data is not looked
        // at, so a record without table rows still takes a cell and counts.
        m_pGrid->addChild(item);
    }
    item->init_data(record, false);
    UpdatePostion();
}

void BattleStorage::UpdateData(const ZVStorageTankPk& record)
{
    if (BattleStorageObject* item = GetStorageInfoById(record.nBattleId)) {
        // Replacing the record keeps the item's id, because the item was found by that same id.
        // The level star and the pictures are not rebuilt here.
        item->Info() = record;
        item->UpdateHp();
    }
}

void BattleStorage::RemoveData(int objectId)
{
    if (m_pGrid)
        for (Node* c : m_pGrid->getChildren())
            if (auto* item = dynamic_cast<BattleStorageObject*>(c); item && item->GetObjectId() == objectId) {
                item->removeFromParent();
                // The loop has to stop here: removing the item changes the very list being walked.
                break;
            }
    // Closes the gap, so each item behind the removed one moves up by one cell.
    UpdatePostion();
}

void BattleStorage::ClearData()
{
    if (m_pGrid)
        m_pGrid->removeAllChildren();
    m_nPage = 0;
}

BattleStorageObject* BattleStorage::GetStorageInfoById(int objectId) const
{
    if (m_pGrid)
        for (Node* c : m_pGrid->getChildren())
            if (auto* item = dynamic_cast<BattleStorageObject*>(c); item && item->GetInfo().nBattleId == objectId)
                return item;
    return nullptr;
}

BattleStorageObject* BattleStorage::GetStorageInfoByPosIdx(int column, int row) const
{
    if (!m_pGrid || column < 0 || column >= kColumns)
        return nullptr;
    // The row is relative to the page shown, and a page step is one row. On page 2, row 1 and
    // column 3 give (1 + 2) * 7 + 3 = 24, the 25th child.
    const long index = long(row + m_nPage) * kColumns + column;
    if (row < 0 || index < 0 || index >= long(m_pGrid->getChildrenCount()))
        return nullptr;
    return dynamic_cast<BattleStorageObject*>(m_pGrid->getChildren()[size_t(index)]);
}

void BattleStorage::UpdatePostion()
{
    if (!m_pGrid)
        return;
    int i = 0;
    for (Node* c : m_pGrid->getChildren()) {
        if (!dynamic_cast<BattleStorageObject*>(c))
            continue;
        const int row = i / kColumns, column = i % kColumns;
        // The page is the number of the first row shown, so page 1 shows rows 1 to 4. Item 16 is
        // in row 2, column 2; on page 1 it lands at x 233 and y -112, one row below the top.
        c->setVisible(row >= m_nPage && row <= m_nPage + kVisibleRows - 1);
        c->setPosition(float(column) * kCellWidth, float(m_nPage - row) * kCellHeight);
        ++i;
    }
    const int count = GetCount();
    auto pulse = [](Node* button) {
        button->setVisible(true);
        Action* a = RepeatForeverAction::create(SequenceAction::create(
            {ScaleAction::to(kPulseSeconds, kPulseScale), ScaleAction::to(kPulseSeconds, 1.0f)}));
        a->setTag(kPulseTag);
        button->runAction(a);
    };
    Node* down = FrameChild("btn_pagedown");
    Node* up = FrameChild("btn_pageup");
    for (Node* b : {down, up})
        if (b) {
            b->setVisible(false);
            // Old pulses are stopped before new ones start; otherwise each layout would stack
            // another endless action on the button.
            b->stopAllActions();
        }
    // Down shows only when an item lies below the window: on page 0 that takes a 29th item, on
    // page 1 a 36th.
    if (down && (m_nPage + kVisibleRows) * kColumns < count)
        pulse(down);
    if (up && m_nPage > 0)
        pulse(up);
    if (auto* label = dynamic_cast<Text*>(FrameChild("Txf_tank_num"))) {
        char text[32];
        std::snprintf(text, sizeof text, "%d/%d", count, kCapacity);
        label->setString(text);
    }
}

void BattleStorage::selectPageUp(EngineObject*)
{
    m_nPage = std::max(0, m_nPage - 1);
    UpdatePostion();
}

void BattleStorage::selectPageDown(EngineObject*)
{
    // With 30 items the right side is 30 / 7 + 1 = 5: page 0 may advance because 4 < 5, page 1 may
    // not because 5 < 5 fails.
    if (m_nPage + 1 + (kVisibleRows - 1) < GetCount() / kColumns + 1) {
        ++m_nPage;
        UpdatePostion();
    }
}

void BattleStorage::ClearDragState()
{
    if (m_pGrid)
        for (Node* c : m_pGrid->getChildren())
            if (auto* item = dynamic_cast<BattleStorageObject*>(c))
                item->setOpacity(255);
}

void BattleStorage::SetNewStage()
{
    if (!m_pGrid || m_pGrid->getChildrenCount() == 0)
        return;
    // Takes away an earlier marker first, so at most one is tracked. With an empty grid the method
    // has already returned and an earlier marker is left alone.
    ClearNewStage();
    zvTag* tag = zvTag::create();
    if (!tag)
        return;
    tag->init_data(0.2f, 1.2f, 1, nullptr, nullptr);
    m_pNewStageTag = tag;
    Node* first = m_pGrid->getChildren().front();
    // As a child of the first item the marker moves, hides and leaves with it, while
    // m_pNewStageTag keeps a reference for ClearNewStage.
    first->addChild(tag);
    if (!tag->getChildren().empty())
        tag->getChildren().front()->setPosition(first->getPosition());
    tag->setPosition(BattleLatticeMap::grd_with, BattleLatticeMap::grd_heigh);
}

void BattleStorage::ClearNewStage()
{
    if (!m_pNewStageTag)
        return;
    m_pNewStageTag->removeFromParent();
    m_pNewStageTag.reset();
}
