// The storage grid's touches: a tap opens the info box, a drag moves a ghost
// of the item and a drop on another item asks the host to merge, combine or
// move the attachment (after the merge preview for two tanks of one type).

#include "battle/basepanel/AssembleInfoDialogBox.h"
#include "battle/basepanel/BattleBaseManager.h"
#include "battle/basepanel/BattleStorage.h"
#include "battle/scene/BattleFeildScene.h"
#include "battle/view/BattleFeild.h"
#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Layout.h"
#include "foundation/ZuvaPacket.h"
#include "foundation/zv_screen.h"
#include "sprites/tank/zvTank.h"
#include "ui/zvDialogBox.h"
#include "ui/zvNodeHelpers.h"
#include "ui/zvWidgetHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace zvengine;

namespace {

// Text id handed to zvChatText for the box that Refuse opens.
constexpr int kRefusalText = 124;
// Both items must be below this level to merge. The result is one level above the higher of the
// two, so a 6 merged with a 4 gives 7 and nothing merges past that.
constexpr int kMaxMergeLevel = 7;
// A target with a tank id above this is refused before anything else about the two items is
// compared.
constexpr int kHighestTankId = 50;
constexpr int kGhostZ = 3;

// If the box cannot be created the refusal passes silently, and the drop still sends nothing.
void Refuse()
{
    if (zvDialogBox* box = zvDialogBox::create())
        box->init_data2(zvChatText(kRefusalText), nullptr, 1, 24, nullptr, nullptr);
}

// The target id is written before the source id; swapping them would reverse the roles of the two
// items in the request.
void SendAssemble(int target, int source)
{
    ZuvaPacket pk;
    pk.set_msg_type(AssembleInfoDialogBox::kMergeRequest);
    pk.set_int(target);
    pk.set_int(source);
    BattleFeild::SendBattleMsg(&pk);
    zvPlayEffectSound("audio/effect/pickup%s");
}

// Rows count as one chain when their m_pFirst pointers are equal. An id without a row gives false,
// which the caller turns into a refusal.
bool SameChain(int a, int b)
{
    const TankAttachmentTableManager* table = TankAttachmentTableManager::GetInstance();
    const Table_TankAttachment* ra = table->GetDataById(a);
    const Table_TankAttachment* rb = table->GetDataById(b);
    return ra && rb && ra->m_pFirst == rb->m_pFirst;
}

// Prepares the merge dialog and sends nothing to the host itself. On equal levels the target
// counts as the higher item. For a source of level 2 on a target of level 1, the percentage is 2 *
// 100 / 3 = 66 and the result is a copy of the source at level 3.
void ShowMergePreview(const ZVStorageTankPk& target, const ZVStorageTankPk& source)
{
    const bool sourceHigher = source.nLevel > target.nLevel;
    const ZVStorageTankPk& higher = sourceHigher ? source : target;
    const ZVStorageTankPk& lower = sourceHigher ? target : source;
    const int percent = ZVMergePercent(lower.nLevel, higher.nLevel);
    ZVStorageTankPk result = higher;
    result.nLevel = int16_t(higher.nLevel + 1);
    // With a table row the result is shown without experience and at full life; without one it
    // keeps the values copied from the higher item.
    if (const Table_TankData* row = TankDataTableManager::GetInstance()->GetDataById(result.nTankId)) {
        result.nExp = 0;
        result.nHp = result.nMaxHp = row->m_nHp;
    }
    if (!g_pBattleFeildScene)
        return;
    // The cast gives null both for a missing panel and for one of another type, and then the drop
    // ends without a dialog.
    auto* dialog = dynamic_cast<AssembleInfoDialogBox*>(g_pBattleFeildScene->GetAssembleInfo());
    if (!dialog)
        return;
    dialog->init_data(g_pBattleFeildScene->GetAssembleInfoNode(), target, source, result, percent);
    dialog->setVisible(true);
}

} // namespace

// Adding 1 lets levels count from 0: levels 1 and 3 give 2 * 100 / 4 = 50, equal levels give 100.
// The division rounds down, so 0 and 2 give 33. The early return also keeps a higher level of -1
// from dividing by zero.
int ZVMergePercent(int lowerLevel, int higherLevel)
{
    if (higherLevel <= 0)
        return 100;
    return std::min(100, (lowerLevel + 1) * 100 / (higherLevel + 1));
}

// The tests run from the target's side: a tank as target is settled completely in the second
// block, and a target without a tank reaches the attachment test. What passes goes to the host as
// a request.
void DragStorageToWork(const ZVStorageTankPk& target, const ZVStorageTankPk& source)
{
    if (target.nBattleId == source.nBattleId)
        return;
    if (target.nTankId > kHighestTankId) {
        Refuse();
        return;
    }
    if (target.nTankId >= 1) {
        if (source.nTankId == target.nTankId) {
            // Taking the larger level means one item at the limit is enough to refuse the pair.
            if (std::max(source.nLevel, target.nLevel) < kMaxMergeLevel)
                ShowMergePreview(target, source);
            else
                Refuse();
        } else if (source.nTankId > 0) {
            // Two tanks of different types never merge. A source without a tank takes the branch
            // below and goes to the host without a preview.
            Refuse();
        } else {
            SendAssemble(target.nBattleId, source.nBattleId);
        }
        return;
    }
    // The chain test applies when neither item has a tank and both have an attachment. A tank
    // dropped on a bare attachment skips it and is sent directly.
    if (target.nTankId == 0 && source.nTankId == 0 && target.nTankAttachmentId > 0 &&
        source.nTankAttachmentId > 0) {
        // Two attachment levels combine only within one level chain; an id
        // the table lacks belongs to no chain, so the host is not asked.
        if (!SameChain(target.nTankAttachmentId, source.nTankAttachmentId)) {
            Refuse();
            return;
        }
    }
    SendAssemble(target.nBattleId, source.nBattleId);
}

// The drag state lives in m_pDragObject between calls: a move with no ghost tries to pick up an
// item, later moves carry the ghost, and the release decides between tap and drop by whether a
// ghost exists and which item lies under the finger.
void BattleBaseManager::clickStorageCallback(EngineObject* sender, TouchEventType phase)
{
    auto* layout = dynamic_cast<Layout*>(sender);
    if (!layout || !layout->getParent() || !g_pBattleFeildScene || IsTouchBlock())
        return;
    const Size visible = Director::Instance()->getVisibleSize();
    // Half of the width left beside the zv_screen_size area; it is taken off touch positions to
    // bring them into the panel's coordinates.
    const float ox = (visible.width - float(zv_screen_size(visible.width, visible.height).x)) * 0.5f;
    Vec2 origin{};
    if (m_pTouchForStart && m_pTouchForStart->getParent()) {
        Node* panel = m_pTouchForStart->getParent();
        const Size half{panel->getContentSize().width * 0.5f, panel->getContentSize().height * 0.5f};
        // Half the panel's size is subtracted because its position is taken as its centre; this
        // gives the corner from which the grid frame's position counts.
        origin = panel->getPosition() - Vec2{half.width, half.height} + m_pTouchForStart->getPosition();
    }
    // Rows count downward from the origin, hence the swapped subtraction for y. A point 2.5 cell
    // widths right of it and 0.5 cell heights below is column 2, row 0. The negated comparisons
    // also reject NaN, so the int conversion stays in range.
    auto itemAt = [&](Vec2 p) -> BattleStorageObject* {
        const float fx = (p.x - ox - origin.x) / BattleStorage::kCellWidth;
        const float fy = (origin.y - p.y) / BattleStorage::kCellHeight;
        // Truncated toward zero; points far off the grid are no cell.
        if (!(std::fabs(fx) < 1e6f) || !(std::fabs(fy) < 1e6f))
            return nullptr;
        return GetStorageInfoByPosIdx(int(fx), int(fy));
    };
    switch (phase) {
    case TouchEventType::Began:
        break;
    case TouchEventType::Moved: {
        const Vec2 p = layout->getTouchMovePosition();
        // The item is taken from under the current finger position, not from where the touch
        // began. The ghost gets its position from the next move on.
        if (!m_pDragObject) {
            if (BattleStorageObject* item = itemAt(p)) {
                item->setOpacity(127);
                SetDragObject(item->GetInfo());
            }
        } else {
            CloseTankInfoBox();
            m_pDragObject->setPosition(p.x - ox, p.y);
        }
        break;
    }
    case TouchEventType::Ended: {
        BattleStorageObject* item = itemAt(layout->getTouchEndPosition());
        if (!item)
            break; // a drag stays; the next touch goes on with it
        if (!ZVTutorialDone(kFirstDeployFlag))
            ClearNewStage();
        // Releasing on the dragged item's own cell is no drop; it falls to the else branch and
        // opens the info box like a tap.
        if (m_pDragObject && m_DragObjectInfo.nBattleId != item->GetInfo().nBattleId) {
            const ZVStorageTankPk target = item->GetInfo();
            // The copy must be made before ClearDragObject, which zeroes m_DragObjectInfo;
            // otherwise the drop would work with an empty source.
            const ZVStorageTankPk source = m_DragObjectInfo;
            ClearDragObject();
            DragStorageToWork(target, source);
        } else {
            ClearDragObject();
            ZVStorageTankPk record = item->GetInfo();
            InitTankInfoBox(record);
        }
        break;
    }
    case TouchEventType::Cancelled:
        ClearDragObject();
        break;
    }
}

// A tank row takes precedence over an attachment. The old ghost is replaced once the new one
// exists, so a record without a picture leaves the current drag as it was. The ghost hangs on the
// layout's parent, not on the layout.
void BattleBaseManager::SetDragObject(const ZVStorageTankPk& record)
{
    Node* parent = m_pLayout ? m_pLayout->getParent() : nullptr;
    Node* ghost = nullptr;
    if (Table_TankData* row = TankDataTableManager::GetInstance()->GetDataById(record.nTankId)) {
        zvTank* tank = zvTank::create();
        if (tank) {
            tank->init_data(row, record.nGeneration, false);
            if (record.nTankAttachmentId > 0)
                tank->SetAttachMent(record.nTankAttachmentId, record.nAttachmentLevel);
        }
        ghost = tank;
    } else if (record.nTankAttachmentId > 0) {
        // Frame names count levels from 1: picture 3 at level 0 is "attach3_1.png".
        if (const Table_TankAttachment* att =
                TankAttachmentTableManager::GetInstance()->GetDataById(record.nTankAttachmentId))
            ghost = ZVFrameSprite("attach%d_%d.png", att->m_nPicture, record.nAttachmentLevel + 1);
    }
    if (!ghost || !parent)
        return;
    if (m_pDragObject)
        m_pDragObject->removeFromParent();
    parent->addChild(ghost, kGhostZ);
    ghost->setScale(BattleStorageObject::kViewScale);
    m_pDragObject = ghost;
    m_DragObjectInfo = record;
}

// The record is zeroed with or without a ghost, while the grid's drag state is reset just when a
// ghost existed. Calling it twice does no harm.
void BattleBaseManager::ClearDragObject()
{
    if (m_pDragObject) {
        m_pDragObject->removeFromParent();
        m_pDragObject.reset();
        std::memset(&m_DragObjectInfo, 0, sizeof m_DragObjectInfo);
        if (BattleStorage* storage = GetStorage())
            storage->ClearDragState();
        return;
    }
    std::memset(&m_DragObjectInfo, 0, sizeof m_DragObjectInfo);
}
