#include "engine/core/ActionManager.h"

#include "engine/core/Node.h"

#include <algorithm>

namespace zvengine {

namespace {
constexpr size_t kPrefetchAhead = 4;
} // namespace

// ---- A target's actions -----------------------------------------------------

void ActionManager::RunningList::push_back(Running r)
{
    if (m_Count < kInline)
        m_Inline[m_Count] = std::move(r);
    else
        m_More.push_back(std::move(r));
    ++m_Count;
}

void ActionManager::RunningList::sweep()
{
    size_t out = 0;
    for (size_t i = 0; i < m_Count; ++i) {
        Running& r = (*this)[i];
        if (!r.action)
            continue;
        if (out != i)
            (*this)[out] = std::move(r);
        ++out;
    }
    m_Count = out;
    m_More.resize(out > kInline ? out - kInline : 0);
}

// ---- Target index -----------------------------------------------------------

size_t ActionManager::TargetIndex::probe(const Node* target) const
{
    // Nodes are at least 16-byte aligned; the multiply spreads the rest.
    const uintptr_t h = (uintptr_t(target) >> 4) * uintptr_t(0x9E3779B97F4A7C15ull);
    return size_t(h >> 7) & (m_Cells.size() - 1);
}

size_t ActionManager::TargetIndex::find(const Node* target) const
{
    if (m_Cells.empty())
        return npos;
    const size_t mask = m_Cells.size() - 1;
    for (size_t i = probe(target);; i = (i + 1) & mask) {
        const Cell& c = m_Cells[i];
        if (c.key == target)
            return c.slot;
        if (!c.key && !c.tomb)
            return npos;
    }
}

void ActionManager::TargetIndex::grow()
{
    // Twice the live keys (or the same size when tombstones filled it).
    size_t size = 16;
    while (size < (m_Live + 1) * 4)
        size *= 2;
    // The two tables take turns, so clearing out tombstones at a steady
    // size reuses the other table's block.
    m_Spare.swap(m_Cells);
    m_Cells.assign(size, Cell{});
    m_Used = m_Live = 0;
    for (const Cell& c : m_Spare)
        if (c.key)
            set(c.key, c.slot);
}

void ActionManager::TargetIndex::set(const Node* target, size_t slot)
{
    if ((m_Used + 1) * 2 > m_Cells.size())
        grow();
    const size_t mask = m_Cells.size() - 1;
    size_t tomb = npos;
    for (size_t i = probe(target);; i = (i + 1) & mask) {
        Cell& c = m_Cells[i];
        if (c.key == target) {
            c.slot = slot;
            return;
        }
        if (!c.key) {
            if (c.tomb) {
                if (tomb == npos)
                    tomb = i;
                continue;
            }
            Cell& at = tomb == npos ? c : m_Cells[tomb];
            if (tomb == npos)
                ++m_Used;
            at = Cell{target, slot, false};
            ++m_Live;
            return;
        }
    }
}

void ActionManager::TargetIndex::erase(const Node* target)
{
    if (m_Cells.empty())
        return;
    const size_t mask = m_Cells.size() - 1;
    for (size_t i = probe(target);; i = (i + 1) & mask) {
        Cell& c = m_Cells[i];
        if (c.key == target) {
            c = Cell{nullptr, 0, true};
            --m_Live;
            return;
        }
        if (!c.key && !c.tomb)
            return;
    }
}

// ---- Manager ----------------------------------------------------------------

ActionManager::~ActionManager()
{
    removeAllActions();
}

ActionManager::TargetEntry* ActionManager::find(const Node* target)
{
    size_t at = m_Index.find(target);
    return at == TargetIndex::npos ? nullptr : &m_Targets[at];
}

const ActionManager::TargetEntry* ActionManager::find(const Node* target) const
{
    size_t at = m_Index.find(target);
    return at == TargetIndex::npos ? nullptr : &m_Targets[at];
}

bool ActionManager::addAction(Action* action, Node* target, bool paused)
{
    if (!action || !target || action->isRunning())
        return false;
    TargetEntry* entry = find(target);
    if (!entry) {
        target->m_Registrations |= EngineObject::kHadActions;
        m_Index.set(target, m_Targets.size());
        m_Targets.emplace_back();
        entry = &m_Targets.back();
        entry->target = target;
    }
    entry->paused = paused;
    // Outside a frame it counts from the next frame's start.
    const bool fresh = m_bFrameOpen || m_bUpdating;
    entry->actions.push_back(Running{RefPtr<Action>(action), fresh ? m_Frame : m_Frame - 1});
    action->start(target);
    return true;
}

void ActionManager::queue(size_t targetSlot)
{
    TargetEntry& entry = m_Targets[targetSlot];
    if (entry.queued)
        return;
    entry.queued = true;
    m_Swept.push_back(targetSlot);
}

void ActionManager::dropAt(size_t targetSlot, size_t index)
{
    // Moved out first: stop() may run game code that adds actions here.
    RefPtr<Action> action = std::move(m_Targets[targetSlot].actions[index].action);
    queue(targetSlot);
    if (action && action->isRunning())
        action->stop();
}

void ActionManager::removeAction(Action* action)
{
    if (!action || !action->isRunning())
        return;
    size_t at = m_Index.find(action->getTarget());
    if (at == TargetIndex::npos)
        return;
    for (size_t i = 0; i < m_Targets[at].actions.size(); ++i)
        if (m_Targets[at].actions[i].action.get() == action) {
            dropAt(at, i);
            return;
        }
}

void ActionManager::removeAllActionsFromTarget(Node* target)
{
    size_t at = m_Index.find(target);
    if (at == TargetIndex::npos)
        return;
    for (size_t i = 0; i < m_Targets[at].actions.size(); ++i)
        if (m_Targets[at].actions[i].action)
            dropAt(at, i);
}

void ActionManager::forgetTarget(Node* target)
{
    removeAllActionsFromTarget(target);
    size_t at = m_Index.find(target);
    if (at == TargetIndex::npos)
        return;
    m_Targets[at].target = nullptr;
    m_Index.erase(target);
    queue(at);
}

void ActionManager::removeActionsByTag(int tag, Node* target)
{
    size_t at = m_Index.find(target);
    if (at == TargetIndex::npos)
        return;
    for (size_t i = 0; i < m_Targets[at].actions.size(); ++i) {
        Action* a = m_Targets[at].actions[i].action.get();
        if (a && a->getTag() == tag)
            dropAt(at, i);
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const
{
    const TargetEntry* entry = find(target);
    if (!entry)
        return nullptr;
    for (size_t i = 0; i < entry->actions.size(); ++i) {
        Action* a = entry->actions[i].action.get();
        if (a && a->getTag() == tag)
            return a;
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const
{
    const TargetEntry* entry = find(target);
    if (!entry)
        return 0;
    size_t n = 0;
    for (size_t i = 0; i < entry->actions.size(); ++i)
        n += entry->actions[i].action ? 1 : 0;
    return n;
}

size_t ActionManager::getNumberOfRunningActions() const
{
    size_t n = 0;
    for (const TargetEntry& e : m_Targets)
        if (e.target)
            for (size_t i = 0; i < e.actions.size(); ++i)
                n += e.actions[i].action ? 1 : 0;
    return n;
}

void ActionManager::removeAllActions()
{
    for (size_t t = 0; t < m_Targets.size(); ++t)
        for (size_t i = 0; i < m_Targets[t].actions.size(); ++i)
            if (m_Targets[t].actions[i].action)
                dropAt(t, i);
    if (!m_bUpdating)
        compact();
}

void ActionManager::pauseTarget(Node* target)
{
    if (TargetEntry* entry = find(target))
        entry->paused = true;
}

void ActionManager::resumeTarget(Node* target)
{
    if (TargetEntry* entry = find(target))
        entry->paused = false;
}

void ActionManager::update(float dt)
{
    m_bUpdating = true;
    const uint64_t frame = m_Frame;
    // Indices only: actions run game code that may add targets and actions,
    // which can move both lists. Nothing is erased until the end.
    for (size_t t = 0; t < m_Targets.size(); ++t) {
        // A battle runs thousands of targets, each node and action in a
        // block of its own: ask for the ones a few targets ahead while this
        // one runs.
        if (t + kPrefetchAhead < m_Targets.size()) {
            const TargetEntry& ahead = m_Targets[t + kPrefetchAhead];
            __builtin_prefetch(ahead.target);
            if (!ahead.actions.empty())
                __builtin_prefetch(ahead.actions[0].action.get());
        }
        Node* target = m_Targets[t].target;
        if (!target || m_Targets[t].paused)
            continue;
        // An action may remove (and free) its own node.
        RefPtr<Node> hold(target);
        for (size_t i = 0; i < m_Targets[t].actions.size(); ++i) {
            Running& r = m_Targets[t].actions[i];
            if (!r.action)
                continue;
            // Held through the tick: it may drop itself.
            RefPtr<Action> action = r.action;
            const double step = r.frame == frame ? 0.0 : double(dt);
            action->tick(step);
            TargetEntry& entry = m_Targets[t];
            if (action->isDone() && i < entry.actions.size() && entry.actions[i].action == action.get())
                dropAt(t, i);
            if (entry.paused || entry.target != target)
                break;
        }
    }
    m_bUpdating = false;
    m_bFrameOpen = false;
    // Every action started in this frame (paused targets' ones too) counts
    // from its end.
    ++m_Frame;
    compact();
}

void ActionManager::compact()
{
    // The targets that dropped an action lose the emptied slots; a target
    // left without actions gives up its entry (a new action later makes a
    // new one, at the end of the order).
    for (size_t at : m_Swept) {
        TargetEntry& e = m_Targets[at];
        e.queued = false;
        if (!e.target && e.actions.empty())
            continue; // already counted as empty
        e.actions.sweep();
        if (!e.target || e.actions.empty()) {
            if (e.target)
                m_Index.erase(e.target);
            e.target = nullptr;
            e.actions = RunningList();
            ++m_EmptySlots;
        }
    }
    m_Swept.clear();
    // The whole list is packed only once a quarter of it is empty slots,
    // so packing costs a constant per target that went.
    if (m_EmptySlots == 0 || m_EmptySlots * 4 < m_Targets.size())
        return;
    size_t out = 0;
    for (size_t t = 0; t < m_Targets.size(); ++t) {
        TargetEntry& e = m_Targets[t];
        if (!e.target)
            continue;
        if (out != t) {
            m_Targets[out] = std::move(e);
            m_Index.set(m_Targets[out].target, out);
        }
        ++out;
    }
    m_Targets.erase(m_Targets.begin() + std::ptrdiff_t(out), m_Targets.end());
    m_EmptySlots = 0;
}

} // namespace zvengine
