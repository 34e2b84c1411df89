#pragma once

#include "engine/ui/SlicedSprite.h"
#include "engine/ui/Widget.h"

#include <functional>
#include <string>

namespace zvengine {

enum class SliderEvent : int { PercentChanged = 0 };

// A slider: a bar picture, a progress picture filled from the left to the
// percentage, and a ball (normal, pressed, disabled) at the percentage
// along the width. A touch that begins on the bar and every move of it set
// the percentage (0..100, whole numbers, from the finger's x along the
// width); each change is told to the event listener, and a touch that
// ends on the slider is also a click. setPercent from code tells no
// listener. Touch-enabled from the start; auto size follows the bar.
class Slider : public Widget {
public:
    using EventListener = std::function<void(EngineObject* sender, SliderEvent event)>;

    Slider();
    static Slider* create();
    bool init() override;
    const char* kindName() const override { return "Slider"; }

    bool loadBar(const std::string& name, PictureSource source);
    bool loadProgressBar(const std::string& name, PictureSource source);
    bool loadBall(const std::string& name, PictureSource source);
    bool loadBallPressed(const std::string& name, PictureSource source);
    bool loadBallDisabled(const std::string& name, PictureSource source);
    SlicedSprite* getBarRenderer() const { return m_pBar; }
    SlicedSprite* getProgressRenderer() const { return m_pProgress; }
    SlicedSprite* getBallRenderer() const { return m_pBall; }

    // Held to 0..100.
    void setPercent(int percent);
    int getPercent() const { return m_Percent; }
    void setEventListener(EventListener listener) { m_Listener = std::move(listener); }

    Size getRendererSize() const override;

protected:
    bool onTouchBegan(Touch& touch, Event& event) override;
    void onTouchMoved(Touch& touch, Event& event) override;
    void onLookChanged() override;
    void onSizeChanged() override;
    Widget* makeEmptyCopy() const override;
    void copyFrom(const Widget& other) override;

private:
    bool load(SlicedSprite* renderer, const std::string& name, PictureSource source);
    void place();
    void follow(const Touch& touch);

    SlicedSprite* m_pBar;
    SlicedSprite* m_pProgress;
    SlicedSprite* m_pBall;
    SlicedSprite* m_pBallPressed;
    SlicedSprite* m_pBallDisabled;
    int m_Percent = 0;
    EventListener m_Listener;
};

} // namespace zvengine
