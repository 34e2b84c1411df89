#include "engine/render/SpriteFrame.h"

#include <new>

namespace zvengine {

SpriteFrame::SpriteFrame(Texture* texture, const Rect& rect, bool rotated, Vec2 offset, Size original)
    : m_pTexture(texture), m_Rect(rect), m_bRotated(rotated), m_Offset(offset), m_Original(original)
{
    if (m_Original.width <= 0 || m_Original.height <= 0)
        m_Original = getTrimmedSize();
}

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect, bool rotated, Vec2 offset, Size original)
{
    if (!texture || rect.size.width <= 0 || rect.size.height <= 0)
        return nullptr;
    return autoreleased(new (std::nothrow) SpriteFrame(texture, rect, rotated, offset, original));
}

Size SpriteFrame::getTrimmedSize() const
{
    return m_bRotated ? Size{m_Rect.size.height, m_Rect.size.width} : m_Rect.size;
}

void SpriteFrame::getTexCoords(Vec2 out[4]) const
{
    float tw = float(m_pTexture->getPixelsWide()), th = float(m_pTexture->getPixelsHigh());
    float u0 = m_Rect.minX() / tw, u1 = m_Rect.maxX() / tw;
    float v0 = m_Rect.minY() / th, v1 = m_Rect.maxY() / th;
    if (!m_bRotated) {
        out[0] = {u0, v1}; // bl
        out[1] = {u1, v1}; // br
        out[2] = {u0, v0}; // tl
        out[3] = {u1, v0}; // tr
        return;
    }
    // Turned clockwise to store: the upright top edge became the stored
    // right edge, the upright left edge the stored top edge.
    out[0] = {u0, v0}; // bl: stored top left
    out[1] = {u0, v1}; // br: stored bottom left
    out[2] = {u1, v0}; // tl: stored top right
    out[3] = {u1, v1}; // tr: stored bottom right
}

} // namespace zvengine
