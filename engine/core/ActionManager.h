#pragma once

#include "engine/core/Action.h"
#include "engine/core/EngineObject.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace zvengine {

class Node;

// Runs the actions of every node once per frame, targets in the order they
// got their first action, each target's actions in the order they were run.
// An action is found by tag from the moment it runs until its last step is
// over; it is dropped in the same frame. Actions started inside a frame
// (by an update, a timer or another action's callback) start at that
// frame's time: their first tick in that frame advances them by 0, so their
// instant parts still happen before the frame is drawn.
class ActionManager {
public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Retains and starts the action on the target. False (nothing done) for
    // a null action or target, or an action that already runs.
    bool addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    // Every action of the target with the tag.
    void removeActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const;
    void removeAllActions();

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    // The director opens every frame before anything of it runs.
    void openFrame() { m_bFrameOpen = true; }
    void update(float dt);

private:
    friend class Node;
    // A destroyed node's entry goes at once (its address may come back).
    void forgetTarget(Node* target);

    struct Running {
        RefPtr<Action> action;
        // Started inside the open frame: its first tick advances by 0.
        bool fresh;
    };
    struct TargetEntry {
        Node* target;
        std::vector<Running> actions;
        bool paused;
    };

    TargetEntry* find(const Node* target);
    const TargetEntry* find(const Node* target) const;
    void dropAt(TargetEntry& entry, size_t index);
    void compact();

    std::vector<TargetEntry> m_Targets;
    std::unordered_map<const Node*, size_t> m_Index;
    bool m_bFrameOpen = false;
    bool m_bUpdating = false;
    bool m_bNeedsCompact = false;
    bool m_bAnyFresh = false;
};

} // namespace zvengine
