/*
 * Turns UTF-8 into code points and keeps a label's settings in step with a shared placement of its
 * glyphs. The setters that affect placement store their value and call layout(), which packs the
 * settings into a request and takes the matching layout from LabelLayoutCache. Colour and opacity
 * stay out of the request and are applied as draw() records the quads. The glyph generation noted
 * by layout() tells draw() when chain and placement must be fetched again.
 */
#include "engine/render/Label.h"

#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zvengine {

namespace {

constexpr uint32_t kReplacement = 0xfffd;

// Multiplies two channels as fractions of 255, rounding down: 255 leaves the other value
// unchanged, and 128 with 128 gives 16384 / 255 = 64.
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
        // The lead byte's top bits give the number of bytes that follow: 0xE2 >> 4 is 14, so two.
        // A stray continuation byte, or 0xF8 and above, matches no case and gives -1.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (extra < 0 || (extra > 0 && i + size_t(extra) >= n)) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload and each later byte adds six bits: E2 82 AC goes
        // 0x02, 0x82, 0x20AC.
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
        // The smallest code point each length may carry. C0 80 would decode to 0 in two bytes,
        // below 0x80, so it is refused like surrogates and values past 0x10FFFF.
        static const uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
        if (!ok || c < kMin[extra] || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) {
            out.push_back(kReplacement);
            // Only one byte is skipped, so a good character right after a broken lead survives: C3
            // 41 gives U+FFFD and then "A".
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
    // The same clamping as in the setters, whose comparisons with the stored values depend on it.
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
    // Looked up before any field changes, which is what leaves the label as it was on failure.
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
    // NaN fails the comparison too and becomes 1.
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

// The content size is a result of the text area, so setting it from outside sets the area instead.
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

void Label::endChanges()
{
    // Lifted first, or layout() would only mark itself pending again. The hold is a flag, not a
    // count, so one call ends any number of beginChanges().
    m_bHeld = false;
    if (m_bLayoutPending)
        layout();
}

void Label::layout()
{
    if (m_bHeld) {
        m_bLayoutPending = true;
        return;
    }
    m_bLayoutPending = false;
    FontCache* fonts = FontCache::Instance();
    m_Generation = fonts->getGlyphGeneration();
    LabelLayoutRequest request;
    request.chain = m_pChain;
    // 12.5 is laid out at 13 and 0.3 at 1, while m_FontSize keeps the exact value. Sizes that
    // round alike can share a layout.
    request.pixelSize = std::clamp(int(std::lround(m_FontSize)), 1, 256);
    request.text = m_Text;
    request.dimensions = m_Dimensions;
    request.hAlign = uint8_t(m_HAlign);
    request.vAlign = uint8_t(m_VAlign);
    request.shadow = m_bShadow;
    request.shadowOffset = m_bShadow ? m_ShadowOffset : Vec2{};
    m_pLayout = LabelLayoutCache::get(request);
    // The base version on purpose: this class's override would turn the measured size into a fixed
    // text area and lay out again.
    Node::setContentSize(m_pLayout->contentSize);
}

void Label::draw(FrameRenderer& renderer, const Mat4& transform)
{
    Renderer* r = renderer.asRenderer();
    if (!r)
        return;
    // The glyph atlas was rebuilt: place the glyphs again. The fonts may
    // have been replaced with it, so the chain is looked up again (the old
    // one is gone).
    FontCache* fonts = FontCache::Instance();
    if (!m_pLayout || m_Generation != fonts->getGlyphGeneration()) {
        m_pChain = fonts->chain(m_FontFile);
        layout();
    }
    const LabelLayout& l = *m_pLayout;
    if (l.quads.empty() || (r->cullsOffScreen() && !r->isRectVisible(transform, l.quadBounds)))
        return;
    // The shared quads are white: each takes the shadow's or the text's
    // colour as it is recorded (shadow quads come first in the layout).
    Color3B tint = getDisplayedColor();
    uint8_t opacity = getDisplayedOpacity();
    // The node's tint colours the text only; the shadow keeps its own colour and just fades with
    // the opacity.
    const Color4B text{Scale(m_TextColor.r, tint.r), Scale(m_TextColor.g, tint.g), Scale(m_TextColor.b, tint.b),
                       Scale(m_TextColor.a, opacity)};
    const Color4B shadow{m_ShadowColor.r, m_ShadowColor.g, m_ShadowColor.b, Scale(m_ShadowColor.a, opacity)};
    const float z = getGlobalZOrder();
    for (const LabelLayout::Run& run : l.runs) {
        const Material material{run.texture, kProgramTextureColor, kBlendAlpha};
        const size_t end = size_t(run.first) + run.count;
        // A run may cross from shadow to text when both use one page. With 5 shadow quads, a run
        // over quads 3 to 7 splits at 5: two take the shadow colour, three the text's. A run
        // wholly on one side clamps to its own end or start, leaving the other part empty.
        const size_t split = std::clamp(l.shadowQuads, size_t(run.first), end);
        if (split > run.first)
            r->addQuads(z, material, transform, l.quads.data() + run.first, split - run.first, shadow);
        if (end > split)
            r->addQuads(z, material, transform, l.quads.data() + split, end - split, text);
    }
}

} // namespace zvengine
