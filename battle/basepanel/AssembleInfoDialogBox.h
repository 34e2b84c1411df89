#pragma once

#include "battle/scene/ZVBattleUpperParts.h"
#include "engine/core/EngineObject.h"

#include <cstdint>

namespace zvengine {
class Node;
}
struct ZVStorageTankPk;

// The merge preview: the two tanks of one type, the tank the merge would
// give and its chance. Only OK sends the merge (battle request 20); the host
// decides and answers with storage messages. The battle scene makes it
// through its maker and hides its node "AssembleInfoDialogBox".
class AssembleInfoDialogBox : public ZVAssembleInfoPanel {
public:
    static constexpr int kInfoText = 123, kChanceText = 125, kOkTitle = 27, kCancelTitle = 28;
    static constexpr int kMergeRequest = 20;

    AssembleInfoDialogBox() = default;
    ~AssembleInfoDialogBox() override;
    AssembleInfoDialogBox(const AssembleInfoDialogBox&) = delete;
    AssembleInfoDialogBox& operator=(const AssembleInfoDialogBox&) = delete;

    void init_data(zvengine::Node* node, const ZVStorageTankPk& target, const ZVStorageTankPk& source,
                   const ZVStorageTankPk& result, int percent);
    void setVisible(bool visible);
    bool isVisible() const;
    void clickDownAction(zvengine::EngineObject* button);
    void clickDownCancel(zvengine::EngineObject* button);
    void Release() override;

    int GetTargetId() const { return m_nTargetId; }
    int GetSourceId() const { return m_nSourceId; }
    zvengine::Node* GetDialogNode() const { return m_pDialogNode.get(); }

private:
    int32_t m_nTargetId = 0;
    int32_t m_nSourceId = 0;
    zvengine::RefPtr<zvengine::Node> m_pDialogNode;
};

// The chance the preview shows for merge levels lower <= higher: 100 for
// two first levels, else (lower + 1) x 100 / (higher + 1), at most 100.
int ZVMergePercent(int lowerLevel, int higherLevel);
