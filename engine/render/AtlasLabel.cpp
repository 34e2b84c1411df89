/*
 * Lays out one textured quad for each byte of a text that has a cell in a char map, and hands
 * those quads to the renderer. The create() overloads lead to the one taking an area, which checks
 * it, sets the fields and calls layout(). setString() runs layout() again; draw() only colours the
 * quads it finds, so layout() must follow a change to the text or the cells.
 */
#include "engine/render/AtlasLabel.h"

#include "engine/render/FrameCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace zvengine {

AtlasLabel* AtlasLabel::create(const std::string& text, const std::string& charMapFile, int itemWidth,
                               int itemHeight, int startChar)
{
    // The picture is loaded first in either case, since its pixel size decides whether the atlas
    // frame can stand in for it.
    Texture* file = TextureCache::Instance()->addImage(charMapFile);
    if (!file)
        return nullptr;
    // A loaded atlas frame named as the file (without its folders) that holds
    // a picture of the file's size as it is (not turned, not trimmed) draws
    // the text from the frame's page, so its quads share a texture with the
    // page's other frames.
    const size_t slash = charMapFile.find_last_of('/');
    const SpriteFrame* frame =
        FrameCache::Instance()->getFrame(slash == std::string::npos ? charMapFile : charMapFile.substr(slash + 1));
    if (frame && frame->holdsPictureAsIs() &&
        frame->getRect().size == Size{float(file->getPixelsWide()), float(file->getPixelsHigh())}) {
        const Rect& r = frame->getRect();
        return create(text, frame->getTexture(), {int(r.minX()), int(r.minY()), int(r.size.width), int(r.size.height)},
                      itemWidth, itemHeight, startChar);
    }
    return create(text, file, itemWidth, itemHeight, startChar);
}

AtlasLabel* AtlasLabel::create(const std::string& text, Texture* charMap, int itemWidth, int itemHeight,
                               int startChar)
{
    if (!charMap)
        return nullptr;
    return create(text, charMap, {0, 0, charMap->getPixelsWide(), charMap->getPixelsHigh()}, itemWidth, itemHeight,
                  startChar);
}

AtlasLabel* AtlasLabel::create(const std::string& text, Texture* charMap, const CharMapArea& area, int itemWidth,
                               int itemHeight, int startChar)
{
    if (!charMap || itemWidth <= 0 || itemHeight <= 0 || area.width <= 0 || area.height <= 0)
        return nullptr;
    // Cells outside the picture would sample past its edges.
    if (area.x < 0 || area.y < 0 || area.width > charMap->getPixelsWide() - area.x ||
        area.height > charMap->getPixelsHigh() - area.y)
        return nullptr;
    // Qualified, because the class's own create() overloads hide the template.
    AtlasLabel* l = zvengine::create<AtlasLabel>();
    if (!l)
        return nullptr;
    l->m_pTexture = charMap;
    l->m_Area = area;
    l->m_ItemWidth = itemWidth;
    l->m_ItemHeight = itemHeight;
    l->m_StartChar = startChar;
    l->m_Text = text;
    l->layout();
    return l;
}

void AtlasLabel::setString(const std::string& text)
{
    if (text == m_Text)
        return;
    m_Text = text;
    layout();
}

void AtlasLabel::layout()
{
    m_Quads.clear();
    // New quads carry no label colour yet, so the next draw() has to fill it in.
    m_bColoured = false;
    const int texW = m_pTexture->getPixelsWide(), texH = m_pTexture->getPixelsHigh();
    const int cols = m_Area.width / m_ItemWidth, rows = m_Area.height / m_ItemHeight;
    const float w = float(m_ItemWidth), h = float(m_ItemHeight);
    for (size_t i = 0; i < m_Text.size(); ++i) {
        // The cast keeps bytes from 128 up positive where char is signed. With startChar 48 and 10
        // columns, byte 65 is cell 17: column 7, row 1.
        int cell = int(static_cast<unsigned char>(m_Text[i])) - m_StartChar;
        if (cell < 0 || cell >= cols * rows)
            continue;
        float u0 = float(m_Area.x + (cell % cols) * m_ItemWidth) / float(texW), u1 = u0 + w / float(texW);
        float v0 = float(m_Area.y + (cell / cols) * m_ItemHeight) / float(texH), v1 = v0 + h / float(texH);
        float x0 = float(i) * w, x1 = x0 + w;
        Quad q;
        // v grows downwards in the picture while y grows upwards, so the bottom corners take v1.
        q.bl = {x0, 0, 0, {}, u0, v1};
        q.br = {x1, 0, 0, {}, u1, v1};
        q.tl = {x0, h, 0, {}, u0, v0};
        q.tr = {x1, h, 0, {}, u1, v0};
        m_Quads.push_back(q);
    }
    Node::setContentSize({w * float(m_Text.size()), m_Text.empty() ? 0 : h});
}

void AtlasLabel::draw(FrameRenderer& renderer, const Mat4& transform)
{
    Renderer* r = renderer.asRenderer();
    if (!r || m_Quads.empty())
        return;
    Color3B c = getDisplayedColor();
    Color4B color{c.r, c.g, c.b, getDisplayedOpacity()};
    // The flag is needed besides the colour, as m_ColouredWith may already equal the new colour
    // while the quads are freshly laid out.
    if (!m_bColoured || !(color == m_ColouredWith)) {
        for (Quad& q : m_Quads)
            q.bl.color = q.br.color = q.tl.color = q.tr.color = color;
        m_ColouredWith = color;
        m_bColoured = true;
    }
    r->addQuads(getGlobalZOrder(), Material{m_pTexture->getId(), kProgramTextureColor, kBlendAlpha}, transform,
                m_Quads.data(), m_Quads.size());
}

} // namespace zvengine
