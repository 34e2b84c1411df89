#pragma once

#include "engine/ui/SlicedSprite.h"
#include "engine/ui/Widget.h"

#include <string>

namespace zvengine {

// A bar filled to a percentage: the picture shows from its left edge (or
// from its right edge) over percent / 100 of the width, the rest of the
// picture is cut away. Percentages are held to 0..100 (a NaN counts as
// 0). Its node colour tints the picture.
class LoadingBar : public Widget {
public:
    enum class Direction : uint8_t { LeftToRight = 0, RightToLeft = 1 };

    LoadingBar();
    static LoadingBar* create();
    static LoadingBar* create(const std::string& name, PictureSource source = PictureSource::File,
                              float percent = 100);
    bool init() override;
    const char* kindName() const override { return "LoadingBar"; }

    bool loadPicture(const std::string& name, PictureSource source);
    SlicedSprite* getRenderer() const { return m_pBar; }
    void setPercent(float percent);
    float getPercent() const { return m_Percent; }
    void setDirection(Direction direction);
    Direction getDirection() const { return m_Direction; }
    void setSliced(bool sliced);
    void setCapInsets(const Insets& insets) { m_pBar->setCapInsets(insets); }

    Size getRendererSize() const override;

protected:
    void onSizeChanged() override;
    Widget* makeEmptyCopy() const override;
    void copyFrom(const Widget& other) override;

private:
    void applyPercent();

    SlicedSprite* m_pBar;
    float m_Percent = 100;
    Direction m_Direction = Direction::LeftToRight;
};

} // namespace zvengine
