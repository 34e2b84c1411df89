/*
 * Draws a string with an AtlasLabel that is replaced as a whole whenever the char map or cell size
 * is set. Until setProperty() succeeds there is no atlas: the widget measures zero and only
 * remembers its string. A new atlas or string leads to updateContentSize(), and onSizeChanged()
 * keeps the atlas in the middle of the widget. The arguments of the last successful setProperty()
 * are kept so that a copy can build an atlas of its own.
 */
#include "engine/ui/TextAtlas.h"

#include "engine/render/AtlasLabel.h"

namespace zvengine {

TextAtlas::TextAtlas() = default;

TextAtlas* TextAtlas::create()
{
    return zvengine::create<TextAtlas>();
}

TextAtlas* TextAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                             int startChar)
{
    TextAtlas* t = create();
    return t && t->setProperty(text, charMapFile, itemWidth, itemHeight, startChar) ? t : nullptr;
}

bool TextAtlas::init()
{
    if (!Widget::init())
        return false;
    setAutoSize(true);
    return true;
}

bool TextAtlas::setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                            int startChar)
{
    // The new atlas is made before the old one is touched, so a failure leaves the renderer and
    // the stored values as they were.
    AtlasLabel* atlas = AtlasLabel::create(text, charMapFile, itemWidth, itemHeight, startChar);
    if (!atlas)
        return false;
    if (m_pAtlas)
        removeRenderer(m_pAtlas);
    m_pAtlas = atlas;
    m_pAtlas->setAnchorPoint({0.5f, 0.5f});
    addRenderer(m_pAtlas);
    m_Text = text;
    m_File = charMapFile;
    m_ItemWidth = itemWidth;
    m_ItemHeight = itemHeight;
    m_StartChar = startChar;
    updateContentSize();
    return true;
}

void TextAtlas::setString(const std::string& text)
{
    // Kept even without an atlas, so getString() answers at once; a later setProperty() replaces
    // it with its own text.
    m_Text = text;
    if (m_pAtlas) {
        m_pAtlas->setString(text);
        updateContentSize();
    }
}

const std::string& TextAtlas::getString() const
{
    return m_Text;
}

Size TextAtlas::getRendererSize() const
{
    return m_pAtlas ? m_pAtlas->getContentSize() : Size{};
}

void TextAtlas::onSizeChanged()
{
    if (!m_pAtlas)
        return;
    Size s = getContentSize();
    m_pAtlas->setPosition({s.width / 2, s.height / 2});
}

Widget* TextAtlas::makeEmptyCopy() const
{
    return TextAtlas::create();
}

void TextAtlas::copyFrom(const Widget& other)
{
    const auto& o = static_cast<const TextAtlas&>(other);
    // A renderer belongs to one widget, so the copy builds its own from the stored arguments
    // instead of taking over the pointer.
    if (o.m_pAtlas)
        setProperty(o.m_Text, o.m_File, o.m_ItemWidth, o.m_ItemHeight, o.m_StartChar);
    Widget::copyFrom(other);
}

} // namespace zvengine
