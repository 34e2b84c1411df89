#include "engine/core/ActionManager.h"

#include "engine/core/Node.h"

#include <algorithm>

namespace zvengine {

ActionManager::~ActionManager()
{
    removeAllActions();
}

ActionManager::TargetEntry* ActionManager::find(const Node* target)
{
    auto it = m_Index.find(target);
    return it == m_Index.end() ? nullptr : &m_Targets[it->second];
}

const ActionManager::TargetEntry* ActionManager::find(const Node* target) const
{
    auto it = m_Index.find(target);
    return it == m_Index.end() ? nullptr : &m_Targets[it->second];
}

bool ActionManager::addAction(Action* action, Node* target, bool paused)
{
    if (!action || !target || action->isRunning())
        return false;
    TargetEntry* entry = find(target);
    if (!entry) {
        m_Index.emplace(target, m_Targets.size());
        m_Targets.push_back(TargetEntry{target, {}, paused});
        entry = &m_Targets.back();
    }
    entry->paused = paused;
    bool fresh = m_bFrameOpen || m_bUpdating;
    m_bAnyFresh = m_bAnyFresh || fresh;
    entry->actions.push_back(Running{RefPtr<Action>(action), fresh});
    action->start(target);
    return true;
}

void ActionManager::dropAt(TargetEntry& entry, size_t index)
{
    // Moved out first: stop() may run game code that adds actions here.
    RefPtr<Action> action = std::move(entry.actions[index].action);
    entry.actions[index].action = nullptr;
    m_bNeedsCompact = true;
    if (action && action->isRunning())
        action->stop();
}

void ActionManager::removeAction(Action* action)
{
    if (!action || !action->isRunning())
        return;
    TargetEntry* entry = find(action->getTarget());
    if (!entry)
        return;
    for (size_t i = 0; i < entry->actions.size(); ++i)
        if (entry->actions[i].action.get() == action) {
            dropAt(*entry, i);
            return;
        }
}

void ActionManager::removeAllActionsFromTarget(Node* target)
{
    auto it = m_Index.find(target);
    if (it == m_Index.end())
        return;
    size_t at = it->second;
    for (size_t i = 0; i < m_Targets[at].actions.size(); ++i)
        if (m_Targets[at].actions[i].action)
            dropAt(m_Targets[at], i);
}

void ActionManager::forgetTarget(Node* target)
{
    removeAllActionsFromTarget(target);
    auto it = m_Index.find(target);
    if (it == m_Index.end())
        return;
    m_Targets[it->second].target = nullptr;
    m_Index.erase(it);
    m_bNeedsCompact = true;
}

void ActionManager::removeActionsByTag(int tag, Node* target)
{
    TargetEntry* entry = find(target);
    if (!entry)
        return;
    size_t at = size_t(entry - m_Targets.data());
    for (size_t i = 0; i < m_Targets[at].actions.size(); ++i) {
        Action* a = m_Targets[at].actions[i].action.get();
        if (a && a->getTag() == tag)
            dropAt(m_Targets[at], i);
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const
{
    const TargetEntry* entry = find(target);
    if (!entry)
        return nullptr;
    for (const Running& r : entry->actions)
        if (r.action && r.action->getTag() == tag)
            return r.action.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const
{
    const TargetEntry* entry = find(target);
    if (!entry)
        return 0;
    return size_t(std::count_if(entry->actions.begin(), entry->actions.end(),
                                [](const Running& r) { return bool(r.action); }));
}

size_t ActionManager::getNumberOfRunningActions() const
{
    size_t n = 0;
    for (const TargetEntry& e : m_Targets)
        if (e.target)
            for (const Running& r : e.actions)
                n += r.action ? 1 : 0;
    return n;
}

void ActionManager::removeAllActions()
{
    for (size_t t = 0; t < m_Targets.size(); ++t)
        for (size_t i = 0; i < m_Targets[t].actions.size(); ++i)
            if (m_Targets[t].actions[i].action)
                dropAt(m_Targets[t], i);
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
    // Indices only: actions run game code that may add targets and actions,
    // which can move both vectors. Nothing is erased until the end.
    for (size_t t = 0; t < m_Targets.size(); ++t) {
        Node* target = m_Targets[t].target;
        if (!target || m_Targets[t].paused)
            continue;
        // An action may remove (and free) its own node.
        RefPtr<Node> hold(target);
        for (size_t i = 0; i < m_Targets[t].actions.size(); ++i) {
            Running& r = m_Targets[t].actions[i];
            if (!r.action)
                continue;
            RefPtr<Action> action = r.action;
            double step = r.fresh ? 0.0 : double(dt);
            r.fresh = false;
            action->tick(step);
            TargetEntry& entry = m_Targets[t];
            if (action->isDone() && i < entry.actions.size() && entry.actions[i].action == action.get())
                dropAt(entry, i);
            if (entry.paused || entry.target != target)
                break;
        }
    }
    m_bUpdating = false;
    m_bFrameOpen = false;
    // Actions of paused targets started in this frame count from its end.
    if (m_bAnyFresh) {
        for (TargetEntry& e : m_Targets)
            for (Running& r : e.actions)
                r.fresh = false;
        m_bAnyFresh = false;
    }
    compact();
}

void ActionManager::compact()
{
    if (!m_bNeedsCompact)
        return;
    m_bNeedsCompact = false;
    size_t out = 0;
    for (size_t t = 0; t < m_Targets.size(); ++t) {
        TargetEntry& e = m_Targets[t];
        std::erase_if(e.actions, [](const Running& r) { return !r.action; });
        if (!e.target || e.actions.empty()) {
            if (e.target)
                m_Index.erase(e.target);
            continue;
        }
        if (out != t) {
            m_Targets[out] = std::move(e);
            m_Index[m_Targets[out].target] = out;
        }
        ++out;
    }
    m_Targets.erase(m_Targets.begin() + std::ptrdiff_t(out), m_Targets.end());
}

} // namespace zvengine
