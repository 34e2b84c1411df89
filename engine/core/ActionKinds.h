#pragma once

#include "engine/core/Action.h"
#include "engine/core/Geometry.h"

#include <cstdint>

namespace zvengine {

// The timed actions that drive one property of the target through its
// virtual setter. "to" forms are absolute and have no reverse; "by" forms
// are relative to the state at start and reverse to the opposite change.

// Moves are additive: what else moves the node while a move runs (a shake
// while a tank drives) is kept, so concurrent moves add up. Without such
// a change a move-to ends exactly at its point. The 2D forms leave z alone
// and go through setPosition; the 3D forms go through setPosition3D.
class MoveAction : public TimedAction {
public:
    static MoveAction* to(double duration, Vec2 position);
    static MoveAction* by(double duration, Vec2 delta);
    static MoveAction* to3D(double duration, Vec3 position);
    static MoveAction* by3D(double duration, Vec3 delta);

    void start(Node* target) override;
    void update(double progress) override;
    Action* clone() const override;
    Action* reverse() const override;

private:
    MoveAction(double duration, Vec3 value, bool relative, bool is3D);

    Vec3 m_Value;
    bool m_bRelative;
    bool m_b3D;
    Vec3 m_Start;
    Vec3 m_Delta;
    Vec3 m_Previous;
    Vec3 m_Drift;
};

// A uniform scale goes through setScale; unequal axes through setScaleX and
// setScaleY. Scale-by multiplies the start scale.
class ScaleAction : public TimedAction {
public:
    static ScaleAction* to(double duration, float scale) { return to(duration, scale, scale); }
    static ScaleAction* to(double duration, float scaleX, float scaleY);
    static ScaleAction* by(double duration, float factor) { return by(duration, factor, factor); }
    static ScaleAction* by(double duration, float factorX, float factorY);

    void start(Node* target) override;
    void update(double progress) override;
    Action* clone() const override;
    // Scale-by with a factor of 0 has none.
    Action* reverse() const override;

private:
    ScaleAction(double duration, float x, float y, bool relative);

    float m_X, m_Y;
    bool m_bRelative;
    float m_StartX = 1, m_StartY = 1, m_EndX = 1, m_EndY = 1;
    bool m_bUniform = true;
};

// Degrees, clockwise. Rotate-to turns the shorter way from the start angle
// (taken modulo 360); a half turn keeps the sign it was given, so -180 turns
// back and 180 forward. It ends at start plus that turn, which may differ
// from the given angle by whole turns.
class RotateAction : public TimedAction {
public:
    static RotateAction* to(double duration, float degrees);
    static RotateAction* by(double duration, float degrees);

    void start(Node* target) override;
    void update(double progress) override;
    Action* clone() const override;
    Action* reverse() const override;

private:
    RotateAction(double duration, float degrees, bool relative);

    float m_Degrees;
    bool m_bRelative;
    float m_Start = 0;
    float m_Turn = 0;
};

// From the opacity at start to a given one; fade-in goes to 255 and
// reverses to a fade-out to 0, and the other way round.
class FadeAction : public TimedAction {
public:
    static FadeAction* in(double duration);
    static FadeAction* out(double duration);
    static FadeAction* to(double duration, uint8_t opacity);

    void start(Node* target) override;
    void update(double progress) override;
    Action* clone() const override;
    Action* reverse() const override;

private:
    enum class Kind { In, Out, To };
    FadeAction(double duration, uint8_t opacity, Kind kind);

    uint8_t m_Opacity;
    Kind m_Kind;
    uint8_t m_From = 255;
};

// Colour to a value, or by a signed change per channel; each channel stays
// within 0..255.
class TintAction : public TimedAction {
public:
    static TintAction* to(double duration, Color3B color);
    static TintAction* by(double duration, int16_t dr, int16_t dg, int16_t db);

    void start(Node* target) override;
    void update(double progress) override;
    Action* clone() const override;
    Action* reverse() const override;

private:
    TintAction(double duration, int dr, int dg, int db, bool relative);

    int m_R, m_G, m_B;
    bool m_bRelative;
    Color3B m_From;
    int m_DeltaR = 0, m_DeltaG = 0, m_DeltaB = 0;
};

// times blinks over the duration, each hidden for its first half and shown
// for its second; the visibility at start comes back at the end and when
// the blink is stopped early.
class BlinkAction : public TimedAction {
public:
    static BlinkAction* create(double duration, int times);

    void start(Node* target) override;
    void update(double progress) override;
    void stop() override;
    Action* clone() const override;
    Action* reverse() const override { return clone(); }

private:
    BlinkAction(double duration, int times);

    int m_Times;
    bool m_bWasVisible = true;
    bool m_bRestored = false;
};

// Waits.
class DelayAction : public TimedAction {
public:
    static DelayAction* create(double duration);

    void update(double) override {}
    Action* clone() const override { return create(getDuration()); }
    Action* reverse() const override { return clone(); }

private:
    explicit DelayAction(double duration) : TimedAction(duration) {}
};

// A node whose percentage actions can drive (the radial progress timer of
// engine/render implements it).
class ProgressTarget {
public:
    virtual ~ProgressTarget() = default;
    virtual void setPercentage(float percent) = 0;
    virtual float getPercentage() const = 0;
};

// From one percentage to another; on a node that is no progress target it
// only takes its time.
class ProgressAction : public TimedAction {
public:
    static ProgressAction* fromTo(double duration, float fromPercent, float toPercent);

    void start(Node* target) override;
    void update(double progress) override;
    Action* clone() const override;
    Action* reverse() const override;

private:
    ProgressAction(double duration, float from, float to);

    float m_From, m_To;
    ProgressTarget* m_pProgress = nullptr;
};

} // namespace zvengine
