#pragma once

#include "engine/render/Sprite.h"
#include "engine/ui/UiTypes.h"

#include <vector>

namespace zvengine {

// The picture renderer of the widgets: a sprite that can also draw its
// picture in nine slices (the corners keep their size, the edges and the
// middle stretch to the content size) and show only a band of its width
// (the filled part of a bar). Sliced or cut, the stored picture counts as
// the whole picture (trimming offsets are not applied). Programs and
// blending are the sprite's.
class SlicedSprite : public Sprite {
public:
    static SlicedSprite* create();
    const char* kindName() const override { return "SlicedSprite"; }

    // False, and the picture unchanged, when it is missing; an empty name
    // empties the sprite. A new picture brings its own size (the widget
    // sizes its renderers again).
    bool loadPicture(const std::string& name, PictureSource source);
    const std::string& getPictureName() const { return m_Name; }
    PictureSource getPictureSource() const { return m_Source; }
    bool hasPicture() const { return getFrame() != nullptr; }

    void setSliced(bool sliced) { m_bSliced = sliced; }
    bool isSliced() const { return m_bSliced; }
    void setCapInsets(const Insets& insets) { m_Insets = insets; }
    const Insets& getCapInsets() const { return m_Insets; }
    // The band [from, to] of the content width that shows (0..1 each).
    void setHorizontalBand(float from, float to);
    float getBandFrom() const { return m_From; }
    float getBandTo() const { return m_To; }

    void draw(FrameRenderer& renderer, const Mat4& transform) override;
    // The quads draw() would emit now, in the sprite's own space.
    const std::vector<Quad>& buildQuads();

    // A copy showing the same picture the same way (for widget clones).
    void copyLook(const SlicedSprite& other);

protected:
    ~SlicedSprite() override;

private:
    // The name and the quads, which the destructor reads, share one line
    // after the sprite's quad (the small fields before them fill the rest
    // of the line that quad ends in).
    Insets m_Insets;
    float m_From = 0, m_To = 1;
    PictureSource m_Source = PictureSource::File;
    bool m_bSliced = false;
    std::string m_Name;
    std::vector<Quad> m_Quads;
};

} // namespace zvengine
