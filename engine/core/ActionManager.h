#pragma once

#include "engine/core/Action.h"
#include "engine/core/EngineObject.h"

#include <cstddef>
#include <cstdint>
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
//
// A frame's work is linear in the running actions: finished actions are
// swept from their own targets only, and the list of targets is packed only
// once a good part of it is empty. A steady frame allocates nothing.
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

    // Slots of the target list, empty ones included (for tests of the
    // packing).
    size_t getTargetSlots() const { return m_Targets.size(); }

private:
    friend class Node;
    // A destroyed node's entry goes at once (its address may come back).
    void forgetTarget(Node* target);

    struct Running {
        RefPtr<Action> action;
        // The frame it was started in: its first tick there advances by 0.
        uint64_t frame = 0;
    };
    // A target's actions; nearly every target runs one or two, which sit in
    // place without a heap block of their own.
    class RunningList {
    public:
        size_t size() const { return m_Count; }
        bool empty() const { return m_Count == 0; }
        Running& operator[](size_t i) { return i < kInline ? m_Inline[i] : m_More[i - kInline]; }
        const Running& operator[](size_t i) const { return i < kInline ? m_Inline[i] : m_More[i - kInline]; }
        void push_back(Running r);
        // Drops the emptied slots, keeping the order of the rest.
        void sweep();

    private:
        static constexpr size_t kInline = 2;
        Running m_Inline[kInline];
        std::vector<Running> m_More;
        size_t m_Count = 0;
    };
    struct TargetEntry {
        Node* target = nullptr;
        RunningList actions;
        bool paused = false;
        // In m_Swept: an action of it was dropped, or the target went.
        bool queued = false;
    };

    // Target -> slot in m_Targets; open addressing, so adding a target
    // allocates only when the table grows.
    class TargetIndex {
    public:
        size_t find(const Node* target) const;
        void set(const Node* target, size_t slot);
        void erase(const Node* target);

        static constexpr size_t npos = SIZE_MAX;

    private:
        struct Cell {
            const Node* key = nullptr;
            size_t slot = 0;
            bool tomb = false;
        };
        size_t probe(const Node* target) const;
        void grow();

        std::vector<Cell> m_Cells;
        std::vector<Cell> m_Spare; // the table before the last growth
        size_t m_Used = 0; // keys and tombstones
        size_t m_Live = 0;
    };

    TargetEntry* find(const Node* target);
    const TargetEntry* find(const Node* target) const;
    void dropAt(size_t targetSlot, size_t index);
    void queue(size_t targetSlot);
    void compact();

    std::vector<TargetEntry> m_Targets;
    TargetIndex m_Index;
    std::vector<size_t> m_Swept;
    size_t m_EmptySlots = 0;
    uint64_t m_Frame = 1;
    bool m_bFrameOpen = false;
    bool m_bUpdating = false;
};

} // namespace zvengine
