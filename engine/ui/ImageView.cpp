/*
 * Wraps one picture renderer as a widget whose size and picture follow each other. A successful
 * load calls updateContentSize, for which getRendererSize supplies the picture's original size,
 * and onSizeChanged centres the renderer and gives it the whole content size.
 */
#include "engine/ui/ImageView.h"

namespace zvengine {

ImageView::ImageView() : m_pPicture(SlicedSprite::create()) {}

ImageView* ImageView::create()
{
    return zvengine::create<ImageView>();
}

ImageView* ImageView::create(const std::string& name, PictureSource source)
{
    ImageView* v = create();
    return v && v->loadPicture(name, source) ? v : nullptr;
}

bool ImageView::init()
{
    if (!m_pPicture || !Widget::init())
        return false;
    addRenderer(m_pPicture);
    setAutoSize(true);
    return true;
}

bool ImageView::loadPicture(const std::string& name, PictureSource source)
{
    // Returns before the size update, so a failed load leaves the widget's size alone.
    if (!m_pPicture->loadPicture(name, source))
        return false;
    updateContentSize();
    return true;
}

void ImageView::setSliced(bool sliced)
{
    m_pPicture->setSliced(sliced);
    onSizeChanged();
}

Size ImageView::getRendererSize() const
{
    // Without a frame there is nothing to measure, and a default Size is returned.
    return m_pPicture->getFrame() ? m_pPicture->getFrame()->getOriginalSize() : Size{};
}

void ImageView::onSizeChanged()
{
    Size size = getContentSize();
    m_pPicture->setPosition({size.width / 2, size.height / 2});
    m_pPicture->setContentSize(size);
}

Widget* ImageView::makeEmptyCopy() const
{
    return ImageView::create();
}

void ImageView::copyFrom(const Widget& other)
{
    m_pPicture->copyLook(*static_cast<const ImageView&>(other).m_pPicture);
    Widget::copyFrom(other);
}

} // namespace zvengine
