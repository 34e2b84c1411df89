#pragma once

#include "engine/ui/SlicedSprite.h"
#include "engine/ui/Widget.h"

#include <string>

namespace zvengine {

// A picture (file or frame). With auto size (the default) it is the
// picture's size; with a size of its own the picture stretches to it, or
// slices with cap insets when sliced.
class ImageView : public Widget {
public:
    ImageView();
    static ImageView* create();
    // Null when the picture is missing.
    static ImageView* create(const std::string& name, PictureSource source = PictureSource::File);
    bool init() override;
    const char* kindName() const override { return "ImageView"; }

    // False, and the picture unchanged, when it is missing.
    bool loadPicture(const std::string& name, PictureSource source);
    SlicedSprite* getRenderer() const { return m_pPicture; }
    void setSliced(bool sliced);
    bool isSliced() const { return m_pPicture->isSliced(); }
    void setCapInsets(const Insets& insets) { m_pPicture->setCapInsets(insets); }

    Size getRendererSize() const override;

protected:
    void onSizeChanged() override;
    Widget* makeEmptyCopy() const override;
    void copyFrom(const Widget& other) override;

private:
    SlicedSprite* m_pPicture;
};

} // namespace zvengine
