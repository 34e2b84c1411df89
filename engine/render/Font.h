#pragma once

#include "engine/core/Geometry.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace zvengine {

// One glyph as labels place it: where it lies in the glyph atlas, its
// offsets from the pen on the baseline (y up) and its advance in 1/64 point.
struct Glyph {
    uint32_t texture = kNoTexture;
    Rect rect;         // in the atlas page, pixels, top-left origin
    float left = 0;    // from the pen to the bitmap's left edge
    float top = 0;     // from the baseline up to the bitmap's top edge
    int32_t advance = 0;
};

// Line metrics of a font chain at one size, in points.
struct LineMetrics {
    float ascender = 0;
    float lineHeight = 0;
};

// The fonts of the labels, on FreeType: faces opened once per file, and one
// glyph atlas (pages of 1024 x 1024 textures) that every label of every font
// and size shares, so labels batch together (a glyph area, when given,
// takes glyphs before the pages). A label's font is its own file, when it
// has one, followed by the fallback fonts; each character comes from the
// first font that has it. The fallback fonts by default are a Latin and a
// CJK font of Debian (fonts-dejavu-core, fonts-wqy-microhei); the build
// sets them with ZV_FONT_FILES, and $ZUVA_FONTS (paths separated by ":")
// replaces them at run time. Created on first use, never freed.
class FontCache {
public:
    static FontCache* Instance();

    void setFallbackFonts(const std::vector<std::string>& files);
    const std::vector<std::string>& getFallbackFonts() const { return m_Fallbacks; }
    // False, with the reason (the paths tried), when no fallback font opens.
    bool hasUsableFallback(std::string* why = nullptr);

    // A chain for a label's font file ("" for the fallbacks alone). Empty
    // when not one font of it opens; the message is printed once per file.
    struct Chain;
    const Chain* chain(const std::string& fontFile);

    LineMetrics metrics(const Chain& chain, int pixelSize);
    // The glyph of a character, rendered into the atlas on first use; the
    // first font's missing-glyph box when no font of the chain has it.
    const Glyph& glyph(const Chain& chain, int pixelSize, uint32_t codepoint);
    // Which font of the chain draws a character (0 = the first); -1 none.
    int fontIndexFor(const Chain& chain, uint32_t codepoint);

    const std::vector<RefPtr<Texture>>& getAtlasPages() const { return m_Pages; }
    // Drops every rendered glyph and atlas page (labels lay out again).
    void clearGlyphs();

    // A rectangle of a picture that glyphs fill first, before the own pages:
    // a free frame of the page some sprites draw from, so the labels drawn
    // among those sprites (same program and blend) join their batches. The
    // rectangle's pixels are the cache's while it holds it (cleared to
    // transparent when given, when the glyphs are dropped and when given
    // back); the cache holds the texture meanwhile. Setting or clearing
    // drops every rendered glyph (labels lay out again), so no glyph keeps
    // pointing into an area that went away. False, and no area, for a
    // texture without pixels (a render target) or a rectangle not wholly
    // inside it.
    bool setGlyphArea(Texture* texture, const Rect& rect);
    void clearGlyphArea();
    Texture* getGlyphAreaTexture() const { return m_Area.texture.get(); }
    uint64_t getGlyphGeneration() const { return m_Generation; }

    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

private:
    FontCache();
    struct Face;
    Face* face(const std::string& file);
    bool place(int w, int h, int& x, int& y, Texture*& page);

    // A shelf packer: rows of glyphs left to right, a new row below when one
    // is full. Places are inside (x, y, w, h) of its picture.
    struct Shelves {
        int x = 0, y = 0, w = 0, h = 0;
        int shelfX = 0, shelfY = 0, shelfHeight = 0;
        void reset() { shelfX = shelfY = shelfHeight = 0; }
        bool take(int glyphW, int glyphH, int& atX, int& atY);
    };
    struct Area {
        RefPtr<Texture> texture;
        struct {
            int x = 0, y = 0, w = 0, h = 0;
        } rect;
        Shelves shelves;
        // Glyphs (or the picture's own pixels) lie in it: cleared before
        // the next glyphs come or the area goes back.
        bool touched = false;
    };
    void clearAreaPixels();

    struct Library;
    std::unique_ptr<Library> m_pLibrary;
    std::unordered_map<std::string, std::unique_ptr<Face>> m_Faces;
    std::unordered_map<std::string, std::unique_ptr<Chain>> m_Chains;
    std::unordered_map<uint64_t, Glyph> m_Glyphs;
    std::vector<std::string> m_Fallbacks;
    std::vector<RefPtr<Texture>> m_Pages;
    Shelves m_PageShelves;
    Area m_Area;
    uint64_t m_Generation = 1;
};

} // namespace zvengine
