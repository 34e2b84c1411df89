#pragma once

#include "engine/core/Action.h"

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace zvengine {

// Parts one after another. A part that ends inside a frame hands the rest of
// the frame's time to the next part, so instant parts run in the frame that
// reaches them. Null parts (an undefined reverse, say) are left out.
class SequenceAction : public TimedAction {
public:
    static SequenceAction* create(std::initializer_list<TimedAction*> parts);
    static SequenceAction* create(const std::vector<TimedAction*>& parts);
    // count parts from an array (a list built in place without a vector).
    static SequenceAction* create(TimedAction* const* parts, size_t count);

    void start(Node* target) override;
    void update(double progress) override;
    void stop() override;
    Action* clone() const override;
    // The reversed parts in reverse order; none when a part has none.
    Action* reverse() const override;

private:
    struct Part {
        RefPtr<TimedAction> action;
        double end = 0; // seconds from the sequence's start
    };
    explicit SequenceAction(double duration) : TimedAction(duration) {}
    void append(TimedAction* action, double end);
    Part& part(size_t i) { return i < kInline ? m_Inline[i] : m_More[i - kInline]; }
    const Part& part(size_t i) const { return i < kInline ? m_Inline[i] : m_More[i - kInline]; }

    // Nearly every sequence has at most four parts: they sit in the action
    // itself, in one block with it (made and ticked without further heap
    // blocks).
    static constexpr size_t kInline = 4;
    Part m_Inline[kInline];
    std::vector<Part> m_More;
    size_t m_Count = 0;
    size_t m_Current = 0;
    bool m_bPartRunning = false;
};

// Parts at the same time; it lasts as long as the longest, and each part
// ends at its own time.
class SpawnAction : public TimedAction {
public:
    static SpawnAction* create(std::initializer_list<TimedAction*> parts);
    static SpawnAction* create(const std::vector<TimedAction*>& parts);

    void start(Node* target) override;
    void update(double progress) override;
    void stop() override;
    Action* clone() const override;
    Action* reverse() const override;

private:
    SpawnAction(std::vector<RefPtr<TimedAction>> parts, double duration);

    std::vector<RefPtr<TimedAction>> m_Parts;
    std::vector<char> m_Ended;
    std::vector<char> m_Running;
};

// The inner action times times over, started afresh each time (a move-by
// moves on from where the last run ended).
class RepeatAction : public TimedAction {
public:
    static RepeatAction* create(TimedAction* inner, unsigned times);

    void start(Node* target) override;
    void update(double progress) override;
    void stop() override;
    Action* clone() const override;
    Action* reverse() const override;
    unsigned getTimes() const { return m_Times; }

private:
    RepeatAction(TimedAction* inner, unsigned times);

    RefPtr<TimedAction> m_Inner;
    unsigned m_Times;
    unsigned m_Done = 0;
    bool m_bInnerRunning = false;
};

// The inner action again and again until stopped; an inner action of no
// duration runs once per frame.
class RepeatForeverAction : public Action {
public:
    static RepeatForeverAction* create(TimedAction* inner);

    void start(Node* target) override;
    void stop() override;
    void tick(double dt) override;
    bool isDone() const override { return false; }
    Action* clone() const override;
    Action* reverse() const override;
    double getDuration() const override { return kForever; }
    double getElapsed() const override { return m_Elapsed; }

private:
    explicit RepeatForeverAction(TimedAction* inner) : m_Inner(inner) {}

    RefPtr<TimedAction> m_Inner;
    double m_InnerTime = 0;
    double m_Elapsed = 0;
    bool m_bInnerRunning = false;
};

// Reshapes the inner action's progress: ease-in p^rate (slow start), ease-out
// 1 - (1 - p)^rate (slow end). Each reverses to the other over the reversed
// inner action.
class EaseAction : public TimedAction {
public:
    static EaseAction* in(TimedAction* inner, float rate);
    static EaseAction* out(TimedAction* inner, float rate);

    void start(Node* target) override;
    void update(double progress) override;
    void stop() override;
    Action* clone() const override;
    Action* reverse() const override;

private:
    EaseAction(TimedAction* inner, float rate, bool easeIn);

    RefPtr<TimedAction> m_Inner;
    float m_Rate;
    bool m_bIn;
};

} // namespace zvengine
