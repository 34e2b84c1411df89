#include "engine/render/Label.h"

#include "engine/render/RenderResources.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace zvengine {

namespace {

constexpr uint32_t kReplacement = 0xfffd;

// Lines may break before and after these (CJK scripts, their punctuation,
// full-width forms).
bool IsCjk(uint32_t c)
{
    return (c >= 0x2e80 && c <= 0x9fff) || (c >= 0xac00 && c <= 0xd7af) || (c >= 0xf900 && c <= 0xfaff) ||
        (c >= 0xfe30 && c <= 0xfe4f) || (c >= 0xff00 && c <= 0xffef) || (c >= 0x20000 && c <= 0x2fa1f);
}

uint8_t Scale(uint8_t a, uint8_t b)
{
    return uint8_t(unsigned(a) * unsigned(b) / 255);
}

} // namespace

std::vector<uint32_t> DecodeUtf8(const std::string& text)
{
    std::vector<uint32_t> out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        unsigned char b = s[i];
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (extra < 0 || (extra > 0 && i + size_t(extra) >= n)) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        uint32_t c = extra == 0 ? b : extra == 1 ? b & 0x1f : extra == 2 ? b & 0x0f : b & 0x07;
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char next = s[i + size_t(k)];
            if ((next & 0xc0) != 0x80) {
                ok = false;
                break;
            }
            c = c << 6 | (next & 0x3f);
        }
        static const uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
        if (!ok || c < kMin[extra] || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        out.push_back(c);
        i += size_t(extra) + 1;
    }
    return out;
}

Label* Label::create(const std::string& text, const std::string& fontFile, float fontSize, Size dimensions,
                     HAlign hAlign, VAlign vAlign)
{
    Label* l = zvengine::create<Label>();
    if (!l)
        return nullptr;
    l->m_pChain = FontCache::Instance()->chain(fontFile);
    if (!l->m_pChain)
        return nullptr;
    l->m_FontFile = fontFile;
    l->m_Text = text;
    l->m_FontSize = fontSize > 0 ? fontSize : 1;
    l->m_Dimensions = {std::max(0.0f, dimensions.width), std::max(0.0f, dimensions.height)};
    l->m_HAlign = hAlign;
    l->m_VAlign = vAlign;
    l->layout();
    return l;
}

void Label::setString(const std::string& text)
{
    if (text == m_Text)
        return;
    m_Text = text;
    layout();
}

bool Label::setFontFile(const std::string& fontFile)
{
    const FontCache::Chain* chain = FontCache::Instance()->chain(fontFile);
    if (!chain)
        return false;
    // A widget's setters pass values on that often did not change: the
    // same font, size, area or alignment lays nothing out again.
    if (chain == m_pChain && fontFile == m_FontFile)
        return true;
    m_pChain = chain;
    m_FontFile = fontFile;
    layout();
    return true;
}

void Label::setFontSize(float size)
{
    float clamped = size > 0 ? size : 1;
    if (clamped == m_FontSize)
        return;
    m_FontSize = clamped;
    layout();
}

void Label::setDimensions(Size dimensions)
{
    Size clamped{std::max(0.0f, dimensions.width), std::max(0.0f, dimensions.height)};
    if (clamped == m_Dimensions)
        return;
    m_Dimensions = clamped;
    layout();
}

void Label::setContentSize(const Size& size)
{
    setDimensions(size);
}

void Label::setAlignment(HAlign h, VAlign v)
{
    if (h == m_HAlign && v == m_VAlign)
        return;
    m_HAlign = h;
    m_VAlign = v;
    layout();
}

void Label::setTextColor(Color4B color)
{
    m_TextColor = color;
    m_bColoured = false;
}

void Label::enableShadow(Color4B color, Vec2 offset, int)
{
    m_bShadow = true;
    m_ShadowColor = color;
    m_ShadowOffset = offset;
    layout();
}

void Label::disableShadow()
{
    if (!m_bShadow)
        return;
    m_bShadow = false;
    layout();
}

void Label::layout()
{
    FontCache* fonts = FontCache::Instance();
    m_Generation = fonts->getGlyphGeneration();
    m_bColoured = false;
    m_Lines.clear();
    m_Quads.clear();
    m_IsShadow.clear();
    m_Runs.clear();
    m_TextQuads = 0;
    m_TextWidth = 0;
    if (!m_pChain) {
        Node::setContentSize(m_Dimensions);
        return;
    }
    const int px = std::clamp(int(std::lround(m_FontSize)), 1, 256);
    m_Metrics = fonts->metrics(*m_pChain, px);
    const std::vector<uint32_t> text = DecodeUtf8(m_Text);
    const size_t n = text.size();
    std::vector<const Glyph*> glyphs(n, nullptr);
    for (size_t i = 0; i < n; ++i)
        if (text[i] != '\n')
            glyphs[i] = &fonts->glyph(*m_pChain, px, text[i]);

    // Where lines break: greedy, at the last chance before the width runs
    // out (after a space, around a CJK character), else before the
    // character that does not fit. Spaces never push a line over.
    const int64_t maxWidth = m_Dimensions.width > 0 ? int64_t(std::floor(m_Dimensions.width * 64)) : INT64_MAX;
    std::vector<std::pair<size_t, size_t>> spans;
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
        if (IsCjk(c) && i > start)
            chance = i;
        int64_t advance = glyphs[i]->advance;
        if (c != ' ' && i > start && width + advance > maxWidth) {
            size_t cut = chance != SIZE_MAX && chance > start ? chance : i;
            spans.emplace_back(start, cut);
            start = cut;
            width = 0;
            for (size_t k = start; k < i; ++k)
                width += glyphs[k]->advance;
            chance = SIZE_MAX;
        }
        width += advance;
        if (c == ' ' || IsCjk(c))
            chance = i + 1;
    }
    if (n > 0)
        spans.emplace_back(start, n);

    for (auto [first, end] : spans) {
        Line line{first, end, 0};
        size_t last = end;
        while (last > first && text[last - 1] == ' ')
            --last;
        for (size_t k = first; k < last; ++k)
            line.width += glyphs[k]->advance;
        m_Lines.push_back(line);
        m_TextWidth = std::max(m_TextWidth, float(line.width) / 64);
    }

    const float lineHeight = m_Metrics.lineHeight;
    const float blockHeight = float(m_Lines.size()) * lineHeight;
    const float contentWidth = m_Dimensions.width > 0 ? m_Dimensions.width : std::ceil(m_TextWidth);
    const float contentHeight = m_Dimensions.height > 0 ? m_Dimensions.height : blockHeight;
    float top = contentHeight;
    if (m_VAlign == VAlign::Center)
        top = contentHeight - (contentHeight - blockHeight) / 2;
    else if (m_VAlign == VAlign::Bottom)
        top = blockHeight;
    Node::setContentSize({contentWidth, contentHeight});

    std::vector<Quad> textQuads;
    std::vector<uint32_t> textures;
    for (size_t k = 0; k < m_Lines.size(); ++k) {
        const Line& line = m_Lines[k];
        const float baseline = top - m_Metrics.ascender - float(k) * lineHeight;
        float slack = contentWidth - float(line.width) / 64;
        float x = m_HAlign == HAlign::Left ? 0 : m_HAlign == HAlign::Center ? std::round(slack / 2) : slack;
        int64_t pen = int64_t(std::lround(x * 64));
        for (size_t i = line.first; i < line.end; ++i) {
            const Glyph& g = *glyphs[i];
            if (g.texture != kNoTexture) {
                const Texture* page = RenderResources::findTexture(g.texture);
                float tw = page ? float(page->getPixelsWide()) : 1, th = page ? float(page->getPixelsHigh()) : 1;
                float x0 = std::round(float(pen) / 64) + g.left, y1 = baseline + g.top;
                float x1 = x0 + g.rect.size.width, y0 = y1 - g.rect.size.height;
                float u0 = g.rect.minX() / tw, u1 = g.rect.maxX() / tw, v0 = g.rect.minY() / th,
                      v1 = g.rect.maxY() / th;
                Quad q;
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
    m_TextQuads = textQuads.size();

    auto append = [&](const Quad& q, uint32_t texture, bool shadow) {
        if (m_Runs.empty() || m_Runs.back().texture != texture)
            m_Runs.push_back({texture, m_Quads.size(), 0});
        ++m_Runs.back().count;
        m_Quads.push_back(q);
        m_IsShadow.push_back(shadow);
    };
    if (m_bShadow)
        for (size_t i = 0; i < textQuads.size(); ++i) {
            Quad q = textQuads[i];
            for (Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
                v->x += m_ShadowOffset.x;
                v->y += m_ShadowOffset.y;
            }
            append(q, textures[i], true);
        }
    for (size_t i = 0; i < textQuads.size(); ++i)
        append(textQuads[i], textures[i], false);
    // What the quads cover, so a label off the screen is passed over.
    m_QuadBounds = {};
    if (!m_Quads.empty()) {
        float x0 = m_Quads[0].bl.x, x1 = x0, y0 = m_Quads[0].bl.y, y1 = y0;
        for (const Quad& q : m_Quads)
            for (const Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
                x0 = std::min(x0, v->x), x1 = std::max(x1, v->x);
                y0 = std::min(y0, v->y), y1 = std::max(y1, v->y);
            }
        m_QuadBounds = {{x0, y0}, {x1 - x0, y1 - y0}};
    }
}

void Label::colour()
{
    Color3B tint = getDisplayedColor();
    uint8_t opacity = getDisplayedOpacity();
    Color4B key{tint.r, tint.g, tint.b, opacity};
    if (m_bColoured && key == m_ColouredWith)
        return;
    Color4B text{Scale(m_TextColor.r, tint.r), Scale(m_TextColor.g, tint.g), Scale(m_TextColor.b, tint.b),
                 Scale(m_TextColor.a, opacity)};
    Color4B shadow{m_ShadowColor.r, m_ShadowColor.g, m_ShadowColor.b, Scale(m_ShadowColor.a, opacity)};
    for (size_t i = 0; i < m_Quads.size(); ++i) {
        Quad& q = m_Quads[i];
        q.bl.color = q.br.color = q.tl.color = q.tr.color = m_IsShadow[i] ? shadow : text;
    }
    m_ColouredWith = key;
    m_bColoured = true;
}

void Label::draw(FrameRenderer& renderer, const Mat4& transform)
{
    Renderer* r = renderer.asRenderer();
    if (!r)
        return;
    // The glyph atlas was rebuilt: place the glyphs again.
    if (m_Generation != FontCache::Instance()->getGlyphGeneration())
        layout();
    if (m_Quads.empty() || (r->cullsOffScreen() && !r->isRectVisible(transform, m_QuadBounds)))
        return;
    colour();
    for (const Run& run : m_Runs)
        r->addQuads(getGlobalZOrder(), Material{run.texture, kProgramTextureColor, kBlendAlpha}, transform,
                    m_Quads.data() + run.first, run.count);
}

} // namespace zvengine
