/*
 * Keeps a texture's size, sampling settings and RGBA pixels in main memory, under an id from
 * RenderResources. Later changes go through changed(), which raises the version and reports it.
 * Pixel updates also note their rows in a ring, from which rowsChangedSince() works out what a
 * holder of an older version has missed.
 */
#include "engine/render/Texture.h"

#include "engine/render/RenderResources.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace zvengine {

Texture::Texture(int width, int height, std::vector<uint8_t> pixels, bool renderTarget)
    : m_Width(width), m_Height(height), m_Pixels(std::move(pixels)), m_bRenderTarget(renderTarget)
{
    m_Id = RenderResources::addTexture(this);
}

Texture::~Texture()
{
    RenderResources::removeTexture(m_Id);
}

Texture* Texture::create(Image&& image)
{
    if (!image.isValid())
        return nullptr;
    // Read before takePixels(), since the order in which call arguments are evaluated is not
    // fixed.
    int w = image.getWidth(), h = image.getHeight();
    return autoreleased(new (std::nothrow) Texture(w, h, image.takePixels(), false));
}

Texture* Texture::create(const Image& image)
{
    Image copy = image;
    return create(std::move(copy));
}

Texture* Texture::createRenderTarget(int width, int height)
{
    if (width <= 0 || height <= 0 || width > Image::kMaxSide || height > Image::kMaxSide)
        return nullptr;
    // A render target has no pixels here, so pixelAt() gives transparent black and updatePixels()
    // does nothing.
    return autoreleased(new (std::nothrow) Texture(width, height, {}, true));
}

Color4B Texture::pixelAt(int x, int y) const
{
    if (m_Pixels.empty() || x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return {0, 0, 0, 0};
    const uint8_t* p = m_Pixels.data() + (size_t(y) * size_t(m_Width) + size_t(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
}

void Texture::changed()
{
    ++m_Version;
    RenderResources::textureChanged(*this);
}

void Texture::setFilter(TextureFilter filter)
{
    if (filter == m_Filter)
        return;
    m_Filter = filter;
    changed();
}

void Texture::setWrap(TextureWrap wrap)
{
    if (wrap == m_Wrap)
        return;
    m_Wrap = wrap;
    changed();
}

void Texture::updatePixels(int x, int y, int w, int h, const uint8_t* rgba)
{
    if (m_Pixels.empty() || !rgba || w <= 0 || h <= 0)
        return;
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = std::min(x + w, m_Width), y1 = std::min(y + h, m_Height);
    if (x0 >= x1 || y0 >= y1)
        return;
    for (int row = y0; row < y1; ++row) {
        // Source rows stay w pixels apart even when clipped: x = -2 with w = 5 skips two pixels
        // and copies at most three.
        const uint8_t* from = rgba + (size_t(row - y) * size_t(w) + size_t(x0 - x)) * 4;
        uint8_t* to = m_Pixels.data() + (size_t(row) * size_t(m_Width) + size_t(x0)) * 4;
        std::memcpy(to, from, size_t(x1 - x0) * 4);
    }
    changed();
    // Comes after changed(), because the slot is chosen by and marked with the new version.
    m_RowsChanges[m_Version % kRememberedChanges] = {m_Version, y0, y1};
}

bool Texture::rowsChangedSince(uint64_t version, int& y0, int& y1) const
{
    // The first test keeps the unsigned subtraction from wrapping; the second gives up where the
    // ring has already been overwritten.
    if (version >= m_Version || m_Version - version > kRememberedChanges)
        return false;
    int from = m_Height, to = 0;
    // Every version after the held one must be a remembered pixel update;
    // a filter, wrap or size change leaves its slot naming another version.
    for (uint64_t v = version + 1; v <= m_Version; ++v) {
        const RowsChange& c = m_RowsChanges[v % kRememberedChanges];
        if (c.version != v)
            return false;
        // Joins the ranges into one: rows 10 to 20 and 5 to 12 give 5 to 20, the end excluded.
        from = std::min(from, c.y0);
        to = std::max(to, c.y1);
    }
    y0 = from;
    y1 = to;
    return from < to;
}

void Texture::resizeRenderTarget(int width, int height)
{
    if (!m_bRenderTarget || width <= 0 || height <= 0 || (width == m_Width && height == m_Height))
        return;
    // Oversized sides are cut to the limit here, while createRenderTarget() refuses them.
    m_Width = std::min(width, Image::kMaxSide);
    m_Height = std::min(height, Image::kMaxSide);
    changed();
}

} // namespace zvengine
