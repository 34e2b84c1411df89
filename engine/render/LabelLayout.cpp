/*
 * Breaks a text into lines, places its glyph quads and caches the result by everything that shapes
 * it. LabelLayoutCache::get() empties the store when the glyph generation has moved on, looks the
 * request up, and on a miss keeps what MakeLabelLayout() returns. That function decodes the text,
 * fetches its glyphs, finds and measures the lines, then places the quads and groups them into
 * runs by texture. The store is a single process-wide object that takes no lock, so calls must not
 * overlap.
 */
#include "engine/render/LabelLayout.h"

#include "engine/render/Label.h"
#include "engine/render/RenderResources.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <unordered_map>

namespace zvengine {

namespace {

// Lines may break before and after these (CJK scripts, their punctuation,
// full-width forms).
bool IsCjk(uint32_t c)
{
    return (c >= 0x2e80 && c <= 0x9fff) || (c >= 0xac00 && c <= 0xd7af) || (c >= 0xf900 && c <= 0xfaff) ||
        (c >= 0xfe30 && c <= 0xfe4f) || (c >= 0xff00 && c <= 0xffef) || (c >= 0x20000 && c <= 0x2fa1f);
}

// A request with its text owned, as the cache keeps it.
struct StoredKey {
    const FontCache::Chain* chain;
    int pixelSize;
    // A copy, since the request only views text that its caller may change while the entry lives
    // on.
    std::string text;
    Size dimensions;
    uint8_t hAlign, vAlign;
    bool shadow;
    Vec2 shadowOffset;
};

// The two overloads let hashing and comparing read either kind of key as a request; this one
// passes it through uncopied.
const LabelLayoutRequest& AsRequest(const LabelLayoutRequest& r)
{
    return r;
}

// The result views the key's text, so it must not outlive the key.
LabelLayoutRequest AsRequest(const StoredKey& k)
{
    return {k.chain, k.pixelSize, k.text, k.dimensions, k.hAlign, k.vAlign, k.shadow, k.shadowOffset};
}

// Float fields compare and hash by their bits: equal bits, equal layout.
uint32_t Bits(float f)
{
    // By bits, 0.0 and -0.0 are different keys, which costs at most a duplicate entry, while a NaN
    // equals itself and can be found again.
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// is_transparent here and in KeyEqual is what lets find() take a LabelLayoutRequest directly;
// without it each lookup would have to build a StoredKey and copy the text.
struct KeyHash {
    using is_transparent = void;
    template <class K>
    size_t operator()(const K& key) const
    {
        // For a StoredKey this binds a temporary, which the const reference keeps alive until the
        // function returns.
        const LabelLayoutRequest& r = AsRequest(key);
        size_t h = std::hash<std::string_view>{}(r.text);
        auto mix = [&h](uint64_t v) { h ^= size_t(v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2)); };
        mix(reinterpret_cast<uintptr_t>(r.chain));
        // Separate bit ranges keep the fields apart: size 12, hAlign 1, vAlign 2 and a shadow give
        // 0xC00010201.
        mix(uint64_t(uint32_t(r.pixelSize)) << 32 | uint64_t(r.hAlign) << 16 | uint64_t(r.vAlign) << 8 |
            uint64_t(r.shadow));
        mix(uint64_t(Bits(r.dimensions.width)) << 32 | Bits(r.dimensions.height));
        // Left out without a shadow because KeyEqual ignores it then, and keys that compare equal
        // must hash equal.
        if (r.shadow)
            mix(uint64_t(Bits(r.shadowOffset.x)) << 32 | Bits(r.shadowOffset.y));
        return h;
    }
};

struct KeyEqual {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const
    {
        const LabelLayoutRequest& x = AsRequest(a);
        const LabelLayoutRequest& y = AsRequest(b);
        return x.chain == y.chain && x.pixelSize == y.pixelSize && x.hAlign == y.hAlign && x.vAlign == y.vAlign &&
            x.shadow == y.shadow && Bits(x.dimensions.width) == Bits(y.dimensions.width) &&
            Bits(x.dimensions.height) == Bits(y.dimensions.height) &&
            (!x.shadow ||
             (Bits(x.shadowOffset.x) == Bits(y.shadowOffset.x) && Bits(x.shadowOffset.y) == Bits(y.shadowOffset.y))) &&
            x.text == y.text;
    }
};

struct Cache {
    std::unordered_map<StoredKey, std::shared_ptr<const LabelLayout>, KeyHash, KeyEqual> layouts;
    uint64_t generation = 0;
    // The size at which the layouts no label holds are swept out.
    size_t sweepAt = kFirstSweep;
    static constexpr size_t kFirstSweep = 1024;
};

Cache& TheCache()
{
    static Cache cache;
    return cache;
}

} // namespace

// The caller shares ownership, so a label can go on using its layout after the cache has dropped
// the entry.
std::shared_ptr<const LabelLayout> LabelLayoutCache::get(const LabelLayoutRequest& request)
{
    Cache& cache = TheCache();
    const uint64_t generation = FontCache::Instance()->getGlyphGeneration();
    if (cache.generation != generation) {
        // The glyphs' places (and the chains) of the old generation are gone.
        cache.layouts.clear();
        cache.sweepAt = Cache::kFirstSweep;
        cache.generation = generation;
    }
    auto it = cache.layouts.find(request);
    if (it != cache.layouts.end())
        return it->second;
    if (cache.layouts.size() >= cache.sweepAt) {
        // A count of 1 means the cache holds the last reference.
        std::erase_if(cache.layouts, [](const auto& entry) { return entry.second.use_count() == 1; });
        // Waiting for twice the survivors spreads the cost of sweeping: 1500 layouts still in use
        // put the next sweep at 3000, while 200 leave it at 1024.
        cache.sweepAt = std::max(Cache::kFirstSweep, cache.layouts.size() * 2);
    }
    std::shared_ptr<const LabelLayout> made = MakeLabelLayout(request);
    // Making it may have rendered glyphs into a full atlas (a new page, not
    // a new generation), so the generation read above still holds.
    StoredKey key{request.chain,  request.pixelSize, std::string(request.text), request.dimensions,
                  request.hAlign, request.vAlign,    request.shadow,            request.shadowOffset};
    cache.layouts.emplace(std::move(key), made);
    return made;
}

size_t LabelLayoutCache::size()
{
    return TheCache().layouts.size();
}

void LabelLayoutCache::clear()
{
    // Layouts held by labels live on; the generation is kept, as whatever is added next still
    // belongs to it.
    TheCache().layouts.clear();
    TheCache().sweepAt = Cache::kFirstSweep;
}

std::shared_ptr<LabelLayout> MakeLabelLayout(const LabelLayoutRequest& request)
{
    auto out = std::make_shared<LabelLayout>();
    LabelLayout& l = *out;
    const Size dims = request.dimensions;
    if (!request.chain) {
        // Nothing can be measured without fonts, so the asked area is returned with no lines and
        // no quads.
        l.contentSize = dims;
        return out;
    }
    FontCache* fonts = FontCache::Instance();
    const int px = request.pixelSize;
    l.metrics = fonts->metrics(*request.chain, px);
    const std::vector<uint32_t> text = DecodeUtf8(std::string(request.text));
    const size_t n = text.size();
    // Indexed by code point, not by byte. Newlines stay null, which is fine as no span contains
    // one. The pointers are kept while later glyphs are fetched, so glyph() must return references
    // that stay valid.
    std::vector<const Glyph*> glyphs(n, nullptr);
    for (size_t i = 0; i < n; ++i)
        if (text[i] != '\n')
            glyphs[i] = &fonts->glyph(*request.chain, px, text[i]);

    // Where lines break: greedy, at the last chance before the width runs
    // out (after a space, around a CJK character), else before the
    // character that does not fit. Spaces never push a line over.
    const int64_t maxWidth = dims.width > 0 ? int64_t(std::floor(dims.width * 64)) : INT64_MAX;
    // Half-open ranges into text. A newline lies between two spans, so "a\n" gives (0, 1) and the
    // empty line (2, 2).
    std::vector<std::pair<size_t, size_t>> spans;
    // SIZE_MAX means the current line has no place to break yet.
    size_t start = 0, chance = SIZE_MAX;
    int64_t width = 0;
    for (size_t i = 0; i < n; ++i) {
        uint32_t c = text[i];
        if (c == '\n') {
            spans.emplace_back(start, i);
            start = i + 1;
            width = 0;
            chance = SIZE_MAX;
            continue;
        }
        // Not at the line's first character, where a break would leave an empty line.
        if (IsCjk(c) && i > start)
            chance = i;
        int64_t advance = glyphs[i]->advance;
        // Requiring i > start puts at least one character on every wrapped line, even when the
        // area is narrower than a glyph.
        if (c != ' ' && i > start && width + advance > maxWidth) {
            // With equal advances and room for four, "aa bbb" overflows at index 4. The chance is
            // 3, so "aa " becomes (0, 3) and the new line starts at the first b.
            size_t cut = chance != SIZE_MAX && chance > start ? chance : i;
            spans.emplace_back(start, cut);
            start = cut;
            width = 0;
            // The characters between the cut and i move to the new line, so their advances count
            // again.
            for (size_t k = start; k < i; ++k)
                width += glyphs[k]->advance;
            chance = SIZE_MAX;
        }
        width += advance;
        if (c == ' ' || IsCjk(c))
            chance = i + 1;
    }
    // The last line has no newline to close it. Empty text gets no line at all, and so no height
    // of its own.
    if (n > 0)
        spans.emplace_back(start, n);

    // Each line's width without its trailing spaces, 1/64 points.
    std::vector<int32_t> lineWidths;
    lineWidths.reserve(spans.size());
    for (auto [first, end] : spans) {
        // Trailing spaces are dropped so that centred and right-aligned lines are placed by their
        // visible part; a line of spaces measures 0.
        int32_t lineWidth = 0;
        size_t last = end;
        while (last > first && text[last - 1] == ' ')
            --last;
        for (size_t k = first; k < last; ++k)
            lineWidth += glyphs[k]->advance;
        lineWidths.push_back(lineWidth);
        l.textWidth = std::max(l.textWidth, float(lineWidth) / 64);
    }
    l.lines = spans.size();

    const float lineHeight = l.metrics.lineHeight;
    const float blockHeight = float(l.lines) * lineHeight;
    // A free width is rounded up, 41.25 to 42, so the content is never narrower than its text.
    const float contentWidth = dims.width > 0 ? dims.width : std::ceil(l.textWidth);
    const float contentHeight = dims.height > 0 ? dims.height : blockHeight;
    // The y of the text block's upper edge, with y growing upward from the content's bottom. A
    // block of 40 in an area of 100 starts at 100, 70 or 40 for top, centre and bottom.
    float top = contentHeight;
    if (request.vAlign == uint8_t(Label::VAlign::Center))
        top = contentHeight - (contentHeight - blockHeight) / 2;
    else if (request.vAlign == uint8_t(Label::VAlign::Bottom))
        top = blockHeight;
    l.contentSize = {contentWidth, contentHeight};

    std::vector<Quad> textQuads;
    std::vector<uint32_t> textures;
    textQuads.reserve(n);
    textures.reserve(n);
    for (size_t k = 0; k < spans.size(); ++k) {
        const float baseline = top - l.metrics.ascender - float(k) * lineHeight;
        float slack = contentWidth - float(lineWidths[k]) / 64;
        float x = request.hAlign == uint8_t(Label::HAlign::Left)     ? 0
            : request.hAlign == uint8_t(Label::HAlign::Center) ? std::round(slack / 2)
                                                                : slack;
        // The pen stays in 1/64 points and only the drawn position is rounded, so errors do not
        // add up: advances of 7.5 put glyphs at 0, 8, 15 and 23.
        int64_t pen = int64_t(std::lround(x * 64));
        for (size_t i = spans[k].first; i < spans[k].second; ++i) {
            const Glyph& g = *glyphs[i];
            // A glyph without a texture draws nothing but still moves the pen.
            if (g.texture != kNoTexture) {
                const Texture* page = RenderResources::findTexture(g.texture);
                float tw = page ? float(page->getPixelsWide()) : 1, th = page ? float(page->getPixelsHigh()) : 1;
                float x0 = std::round(float(pen) / 64) + g.left, y1 = baseline + g.top;
                float x1 = x0 + g.rect.size.width, y0 = y1 - g.rect.size.height;
                float u0 = g.rect.minX() / tw, u1 = g.rect.maxX() / tw, v0 = g.rect.minY() / th,
                      v1 = g.rect.maxY() / th;
                Quad q;
                // v grows downward in the atlas while y grows upward here, so the smaller v0 goes
                // to the top corners.
                q.bl = {x0, y0, 0, {}, u0, v1};
                q.br = {x1, y0, 0, {}, u1, v1};
                q.tl = {x0, y1, 0, {}, u0, v0};
                q.tr = {x1, y1, 0, {}, u1, v0};
                textQuads.push_back(q);
                textures.push_back(g.texture);
            }
            pen += g.advance;
        }
    }
    l.textQuads = textQuads.size();
    l.shadowQuads = request.shadow ? textQuads.size() : 0;

    l.quads.reserve(l.shadowQuads + l.textQuads);
    // Extends the last run while the texture stays the same. Quads keep their order, and the run
    // may continue from shadow into text, which Label::draw() splits again.
    auto append = [&](const Quad& q, uint32_t texture) {
        if (l.runs.empty() || l.runs.back().texture != texture)
            l.runs.push_back({texture, l.quads.size(), 0});
        ++l.runs.back().count;
        l.quads.push_back(q);
    };
    // The shadow goes in first so that the text is drawn over it.
    if (request.shadow)
        for (size_t i = 0; i < textQuads.size(); ++i) {
            // A copy is moved, as the loop below still needs the unshifted quad.
            Quad q = textQuads[i];
            for (Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
                v->x += request.shadowOffset.x;
                v->y += request.shadowOffset.y;
            }
            append(q, textures[i]);
        }
    for (size_t i = 0; i < textQuads.size(); ++i)
        append(textQuads[i], textures[i]);
    // What the quads cover, so a label off the screen is passed over.
    if (!l.quads.empty()) {
        // Starts from a real corner; starting from zero would stretch the bounds to the origin.
        // Shadow quads count as well.
        float x0 = l.quads[0].bl.x, x1 = x0, y0 = l.quads[0].bl.y, y1 = y0;
        for (const Quad& q : l.quads)
            for (const Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
                x0 = std::min(x0, v->x), x1 = std::max(x1, v->x);
                y0 = std::min(y0, v->y), y1 = std::max(y1, v->y);
            }
        l.quadBounds = {{x0, y0}, {x1 - x0, y1 - y0}};
    }
    return out;
}

} // namespace zvengine
