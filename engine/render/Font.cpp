/*
 * Turns characters into rectangles of a shared glyph atlas. chain() gathers the faces for a font
 * file, and glyph() looks up chain, size and codepoint, rendering with FreeType on a miss and
 * asking place() for room, first in the glyph area and then in the pages. Chains borrow faces,
 * which stay open as long as the cache, while glyphs and pages go together in clearGlyphs(), which
 * raises the generation. A face has one current size that its chains share, so setSize() comes
 * before each use of its metrics or bitmaps.
 */
#include "engine/render/Font.h"

#include "engine/platform/FileUtils.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifndef ZV_FONT_FILES
#define ZV_FONT_FILES "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf:/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
#endif

namespace zvengine {

namespace {

constexpr int kPageSide = 1024;
constexpr int kPadding = 1;
constexpr int kMaxPixelSize = 256;

// Empty parts are skipped, so a::b; gives a and b, and null gives an empty list.
std::vector<std::string> SplitPaths(const char* text)
{
    std::vector<std::string> out;
    std::string current;
    for (const char* p = text; p && *p; ++p) {
        if (*p == ':' || *p == ';') {
            if (!current.empty())
                out.push_back(current);
            current.clear();
        } else {
            current += *p;
        }
    }
    if (!current.empty())
        out.push_back(current);
    return out;
}

} // namespace

struct FontCache::Library {
    FT_Library ft = nullptr;
    Library() { FT_Init_FreeType(&ft); }
    ~Library()
    {
        if (ft)
            FT_Done_FreeType(ft);
    }
};

struct FontCache::Face {
    FT_Face face = nullptr;
    int pixelSize = 0;
    std::string path;
    ~Face()
    {
        if (face)
            FT_Done_Face(face);
    }
    bool setSize(int size)
    {
        if (size == pixelSize)
            return true;
        // The size is recorded after success alone, so a failed one is tried again at the next
        // call.
        if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(size)) != 0)
            return false;
        pixelSize = size;
        return true;
    }
};

struct FontCache::Chain {
    uint32_t id = 0;
    std::vector<Face*> faces;
    mutable std::unordered_map<int, LineMetrics> metrics;
};

FontCache* FontCache::Instance()
{
    static FontCache* cache = new FontCache;
    return cache;
}

FontCache::FontCache() : m_pLibrary(std::make_unique<Library>())
{
    m_PageShelves = {0, 0, kPageSide, kPageSide};
    const char* env = std::getenv("ZUVA_FONTS");
    // An empty variable counts as unset.
    m_Fallbacks = SplitPaths(env && *env ? env : ZV_FONT_FILES);
}

FontCache::~FontCache()
{
    // Chains point to faces, and FreeType needs the faces closed before m_pLibrary ends the
    // library.
    m_Chains.clear();
    m_Faces.clear();
}

// Chains hold the old fallbacks, so they go, and pointers from chain() end with them. Their ids
// start again at 1, so glyphs kept under old ids would be taken for those of new chains.
void FontCache::setFallbackFonts(const std::vector<std::string>& files)
{
    m_Fallbacks = files;
    m_Chains.clear();
    clearGlyphs();
}

FontCache::Face* FontCache::face(const std::string& file)
{
    auto it = m_Faces.find(file);
    if (it != m_Faces.end())
        return it->second.get();
    std::unique_ptr<Face> f;
    std::string path = FileUtils::Instance()->fullPathForFilename(file);
    if (path.empty())
        path = file;
    FT_Face ftFace = nullptr;
    // Index 0 opens the first font of a collection file.
    if (m_pLibrary->ft && FT_New_Face(m_pLibrary->ft, path.c_str(), 0, &ftFace) == 0) {
        f = std::make_unique<Face>();
        f->face = ftFace;
        f->path = path;
    }
    // A file that does not open is remembered as such.
    Face* result = f.get();
    m_Faces.emplace(file, std::move(f));
    return result;
}

bool FontCache::hasUsableFallback(std::string* why)
{
    for (const std::string& file : m_Fallbacks)
        if (face(file))
            return true;
    if (why) {
        *why = "no font found (tried:";
        for (const std::string& file : m_Fallbacks)
            *why += " " + file;
        *why += m_Fallbacks.empty() ? " nothing)" : ")";
        *why += "; install fonts-dejavu-core and fonts-wqy-microhei or set ZUVA_FONTS";
    }
    return false;
}

// A chain with no faces is stored as well and answered with null, so the failed opening and its
// message are not repeated for that name.
const FontCache::Chain* FontCache::chain(const std::string& fontFile)
{
    auto it = m_Chains.find(fontFile);
    if (it != m_Chains.end())
        return it->second->faces.empty() ? nullptr : it->second.get();
    auto c = std::make_unique<Chain>();
    // Unique because chains are never removed singly, just all at once.
    c->id = uint32_t(m_Chains.size() + 1);
    if (!fontFile.empty()) {
        if (Face* f = face(fontFile))
            c->faces.push_back(f);
        else
            std::fprintf(stderr, "font: \"%s\" does not open; using the fallback fonts\n", fontFile.c_str());
    }
    // The search keeps a fallback that is also the label's own file from entering twice.
    for (const std::string& file : m_Fallbacks)
        if (Face* f = face(file); f && std::find(c->faces.begin(), c->faces.end(), f) == c->faces.end())
            c->faces.push_back(f);
    if (c->faces.empty()) {
        std::string why;
        hasUsableFallback(&why);
        std::fprintf(stderr, "font: %s\n", why.c_str());
    }
    const Chain* result = c->faces.empty() ? nullptr : c.get();
    m_Chains.emplace(fontFile, std::move(c));
    return result;
}

LineMetrics FontCache::metrics(const Chain& chain, int pixelSize)
{
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    auto& cached = chain.metrics;
    auto it = cached.find(pixelSize);
    if (it != cached.end())
        return it->second;
    LineMetrics m;
    // The first font alone sets the line, even when fallbacks draw some characters. FreeType gives
    // 1/64 pixels: a height of 1490 is 23.28 and becomes 24.
    Face* f = chain.faces.front();
    if (f->setSize(pixelSize)) {
        const FT_Size_Metrics& s = f->face->size->metrics;
        m.ascender = std::round(float(s.ascender) / 64);
        m.lineHeight = std::ceil(float(s.height) / 64);
    }
    cached.emplace(pixelSize, m);
    return m;
}

int FontCache::fontIndexFor(const Chain& chain, uint32_t codepoint)
{
    // FreeType answers 0 for a character the font lacks.
    for (size_t i = 0; i < chain.faces.size(); ++i)
        if (FT_Get_Char_Index(chain.faces[i]->face, codepoint) != 0)
            return int(i);
    return -1;
}

bool FontCache::Shelves::take(int glyphW, int glyphH, int& atX, int& atY)
{
    // A free pixel left of and above every glyph, so filtering never mixes
    // two glyphs. Nothing changes when the glyph does not fit.
    int sx = shelfX, sy = shelfY, sh = shelfHeight;
    // With a width of 1024 and the row filled to 1000, a glyph 30 wide needs 1031 and starts a new
    // row.
    if (sx + glyphW + kPadding > w) {
        sy += sh + kPadding;
        sx = 0;
        sh = 0;
    }
    if (glyphW + kPadding > w || sy + glyphH + kPadding > h)
        return false;
    atX = x + sx + kPadding;
    atY = y + sy + kPadding;
    shelfX = sx + glyphW + kPadding;
    shelfY = sy;
    shelfHeight = std::max(sh, glyphH + kPadding);
    return true;
}

// m_PageShelves describes the last page alone, so once a new page is added, gaps in earlier ones
// stay unused.
bool FontCache::place(int w, int h, int& x, int& y, Texture*& page)
{
    if (m_Area.texture && m_Area.shelves.take(w, h, x, y)) {
        m_Area.touched = true;
        page = m_Area.texture.get();
        return true;
    }
    if (m_Pages.empty() || !m_PageShelves.take(w, h, x, y)) {
        // Checked before a page is made, or a glyph too large for a page would add a blank one at
        // each try.
        if (w + kPadding > kPageSide || h + kPadding > kPageSide)
            return false;
        Image blank;
        if (!blank.initWithPixels(kPageSide, kPageSide,
                                  std::vector<uint8_t>(size_t(kPageSide) * kPageSide * 4, 0)))
            return false;
        Texture* t = Texture::create(std::move(blank));
        if (!t)
            return false;
        m_Pages.emplace_back(t);
        m_PageShelves.reset();
        if (!m_PageShelves.take(w, h, x, y))
            return false;
    }
    page = m_Pages.back().get();
    return true;
}

const Glyph& FontCache::glyph(const Chain& chain, int pixelSize, uint32_t codepoint)
{
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    // Size 32 of A (65) in chain 1 gives 0x0001002000000041. Clamping first lets sizes above the
    // limit share one entry.
    uint64_t key = uint64_t(chain.id) << 48 | uint64_t(pixelSize) << 32 | codepoint;
    auto it = m_Glyphs.find(key);
    if (it != m_Glyphs.end())
        return it->second;
    Glyph g;
    int index = fontIndexFor(chain, codepoint);
    Face* f = chain.faces[size_t(index < 0 ? 0 : index)];
    FT_UInt glyphIndex = index < 0 ? 0 : FT_Get_Char_Index(f->face, codepoint);
    if (f->setSize(pixelSize) && FT_Load_Glyph(f->face, glyphIndex, FT_LOAD_RENDER) == 0) {
        FT_GlyphSlot slot = f->face->glyph;
        g.advance = int32_t(slot->advance.x);
        g.left = float(slot->bitmap_left);
        g.top = float(slot->bitmap_top);
        const FT_Bitmap& b = slot->bitmap;
        int w = int(b.width), h = int(b.rows);
        int x = 0, y = 0;
        Texture* page = nullptr;
        // A space has an advance but no pixels. It, and a glyph that finds no room, is cached
        // without a texture.
        if (w > 0 && h > 0 && b.pixel_mode == FT_PIXEL_MODE_GRAY && place(w, h, x, y, page)) {
            std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
            int pitch = std::abs(b.pitch);
            for (int row = 0; row < h; ++row)
                for (int col = 0; col < w; ++col) {
                    uint8_t* p = rgba.data() + (size_t(row) * size_t(w) + size_t(col)) * 4;
                    // White with the coverage in alpha, so a colour multiplied in comes out
                    // unchanged.
                    p[0] = p[1] = p[2] = 255;
                    p[3] = b.buffer[size_t(row) * size_t(pitch) + size_t(col)];
                }
            page->updatePixels(x, y, w, h, rgba.data());
            g.texture = page->getId();
            g.rect = {{float(x), float(y)}, {float(w), float(h)}};
        }
    }
    // Map entries do not move when others are added, so the reference holds until clearGlyphs().
    return m_Glyphs.emplace(key, g).first->second;
}

void FontCache::clearGlyphs()
{
    m_Glyphs.clear();
    m_Pages.clear();
    m_PageShelves.reset();
    m_Area.shelves.reset();
    clearAreaPixels();
    ++m_Generation;
}

bool FontCache::setGlyphArea(Texture* texture, const Rect& rect)
{
    // Held across the change: the area given may be the one held now.
    const RefPtr<Texture> kept = texture;
    const int x = int(std::lround(rect.minX())), y = int(std::lround(rect.minY()));
    const int w = int(std::lround(rect.size.width)), h = int(std::lround(rect.size.height));
    // Room for at least one glyph pixel between the padding.
    const bool fits = texture && texture->getPixels() && x >= 0 && y >= 0 && w > 2 * kPadding &&
        h > 2 * kPadding && x + w <= texture->getPixelsWide() && y + h <= texture->getPixelsHigh();
    // Wipes the old area while m_Area still names it; the next line lets go of it.
    clearAreaPixels();
    m_Area = {};
    if (fits) {
        m_Area.texture = texture;
        m_Area.rect = {x, y, w, h};
        // The right column and the bottom row stay free too: past them lie
        // other frames of the page.
        m_Area.shelves = {x, y, w - kPadding, h - kPadding};
        // Makes clearGlyphs() below wipe the picture's own pixels out of the new area.
        m_Area.touched = true;
    }
    clearGlyphs();
    return fits;
}

void FontCache::clearGlyphArea()
{
    // Without an area there is nothing to give back, and the rendered glyphs stay.
    if (!m_Area.texture)
        return;
    clearAreaPixels();
    m_Area = {};
    clearGlyphs();
}

void FontCache::clearAreaPixels()
{
    // An area with no glyph placed since the last wipe is blank already, so the upload is saved.
    if (!m_Area.texture || !m_Area.touched)
        return;
    const std::vector<uint8_t> clear(size_t(m_Area.rect.w) * size_t(m_Area.rect.h) * 4, 0);
    m_Area.texture->updatePixels(m_Area.rect.x, m_Area.rect.y, m_Area.rect.w, m_Area.rect.h, clear.data());
    m_Area.touched = false;
}

} // namespace zvengine
