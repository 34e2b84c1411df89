#pragma once

#include "engine/core/ActionKinds.h"

#include <functional>

// One cell step of a tank view: a move to the cell's point that tells its
// end the frame time left over after it. A step that ends inside a frame
// hands the rest of that frame to the step chained after it, so a followed
// tank's chain keeps its own pace whatever the frame rate instead of
// losing up to a frame at every cell.
class ZVTankStepAction : public zvengine::TimedAction {
public:
    using EndCall = std::function<void(double leftover)>;
    static ZVTankStepAction* create(double seconds, zvengine::Vec2 to, EndCall onEnd);

    void start(zvengine::Node* target) override;
    void tick(double dt) override;
    void update(double progress) override;
    void stop() override;
    zvengine::Action* clone() const override;

private:
    ZVTankStepAction(double seconds, zvengine::Vec2 to, EndCall onEnd);

    zvengine::Vec2 m_To;
    zvengine::RefPtr<zvengine::MoveAction> m_pMove;
    EndCall m_OnEnd;
    double m_Run = 0;
    bool m_bEnded = false;
};
