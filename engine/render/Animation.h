#pragma once

#include "engine/core/Action.h"
#include "engine/core/EngineObject.h"
#include "engine/render/SpriteFrame.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zvengine {

class Sprite;

// A frame animation: sprite frames in order, one delay per frame, a loop
// count and whether the sprite gets its original frame back at the end.
// The loop count is unsigned: -1 (what nearly every caller passes) is the
// largest count, so the animation runs practically forever.
class Animation : public EngineObject {
public:
    static constexpr uint32_t kForever = UINT32_MAX;

    static Animation* create(const std::vector<SpriteFrame*>& frames = {}, float delayPerFrame = 0,
                             int loops = 1);
    // The frames of the frame cache named by nameFormat with each number in
    // order, ending at the first name the cache lacks (a missing first frame
    // gives no frames). After the first frame of the list the same frame is
    // repeated hold more times (hold <= 0: none). nameFormat holds exactly
    // one integer conversion ("%d", "%04d", "%2d", with flags 0, - or +)
    // and "%%" for a percent sign; any other format gives no frames.
    static Animation* createWithNumberedFrames(std::string_view nameFormat, const std::vector<int>& numbers,
                                               float delayPerFrame, int hold, int loops);

    void addFrame(SpriteFrame* frame);
    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return m_Frames; }
    size_t getFrameCount() const { return m_Frames.size(); }

    void setDelayPerFrame(float seconds) { m_Delay = seconds > 0 ? seconds : 0; }
    float getDelayPerFrame() const { return m_Delay; }
    // -1 (or any negative count) is kForever read as unsigned, as stored.
    void setLoops(int loops) { m_Loops = uint32_t(loops); }
    uint32_t getLoops() const { return m_Loops; }
    void setRestoreOriginalFrame(bool restore) { m_bRestore = restore; }
    bool getRestoreOriginalFrame() const { return m_bRestore; }
    // One pass through the frames, in seconds.
    double getDuration() const { return double(m_Delay) * double(m_Frames.size()); }

    Animation* clone() const;

private:
    Animation() = default;

    std::vector<RefPtr<SpriteFrame>> m_Frames;
    float m_Delay = 0;
    uint32_t m_Loops = 1;
    bool m_bRestore = false;
};

// Frame number orders of the animation builders.
// first, first + 1, .., first + count - 1; none for count < 1.
std::vector<int> AscendingFrameNumbers(int first, int count);
// from, from - 1, .., to; none for from < to.
std::vector<int> DescendingFrameNumbers(int from, int to);
// 1..count started at (start mod count) + 1 and wrapped: for i = start ..
// start + count - 1 the number (i mod count) + 1 (truncating remainder);
// backwards the same numbers in reverse order. None for count < 1.
std::vector<int> RotatedFrameNumbers(int count, int start, bool backwards);

// The name a format gives a number; empty when the format is not one the
// animation builders take (see createWithNumberedFrames).
std::string FormatFrameName(std::string_view nameFormat, int number);

// Plays an animation on a sprite: one frame per delay, the whole list loops
// times over (frames x delay x loops seconds). A target that is no sprite
// only takes the time. With the animation's restore flag the sprite shows
// its original frame again when the action stops (at its end or earlier).
// The loop count is read when the action is made.
class AnimateAction : public TimedAction {
public:
    static AnimateAction* create(Animation* animation);

    Animation* getAnimation() const { return m_pAnimation.get(); }
    // The frame index shown last; -1 before the first.
    int getCurrentFrameIndex() const { return m_Current; }

    void start(Node* target) override;
    void update(double progress) override;
    void stop() override;
    Action* clone() const override;
    // The frames in reverse order.
    Action* reverse() const override;

private:
    explicit AnimateAction(Animation* animation);

    RefPtr<Animation> m_pAnimation;
    RefPtr<SpriteFrame> m_pOriginal;
    Sprite* m_pSprite = nullptr;
    int m_Current = -1;
};

} // namespace zvengine
