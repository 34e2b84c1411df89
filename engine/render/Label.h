#pragma once

#include "engine/core/Node.h"
#include "engine/render/Font.h"
#include "engine/render/LabelLayout.h"
#include "engine/render/RenderTypes.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace zvengine {

// A text drawn with FreeType fonts (see FontCache): UTF-8 text, a font file
// ("" for the fallback fonts), a size in points, a text colour, an optional
// drop shadow (colour and offset; blur is taken as 0) and a text area. A
// text area of width w and height 0 wraps lines at w and grows downward as
// far as the text needs; a width of 0 never wraps (only "\n" breaks). Lines
// break after spaces and around CJK characters; a word longer than the
// width breaks between characters. The content size is the text area's
// (free sides measured), so width and height can be read headless. Text
// colour times the displayed colour, and the displayed opacity, tint it.
class Label : public Node {
public:
    Label() = default;
    enum class HAlign : uint8_t { Left, Center, Right };
    enum class VAlign : uint8_t { Top, Center, Bottom };

    // Null, with a message, when no font of the chain opens.
    static Label* create(const std::string& text, const std::string& fontFile, float fontSize,
                         Size dimensions = {}, HAlign hAlign = HAlign::Left, VAlign vAlign = VAlign::Top);
    const char* kindName() const override { return "Label"; }

    void setString(const std::string& text);
    const std::string& getString() const { return m_Text; }
    // False, with the label unchanged, when no font of the new chain opens.
    bool setFontFile(const std::string& fontFile);
    const std::string& getFontFile() const { return m_FontFile; }
    void setFontSize(float size);
    float getFontSize() const { return m_FontSize; }
    // (w, 0): a fixed width and a free height; (0, 0): free both ways.
    void setDimensions(Size dimensions);
    Size getDimensions() const { return m_Dimensions; }
    void setAlignment(HAlign h, VAlign v = VAlign::Top);
    HAlign getHorizontalAlignment() const { return m_HAlign; }
    VAlign getVerticalAlignment() const { return m_VAlign; }
    void setTextColor(Color4B color);
    Color4B getTextColor() const { return m_TextColor; }

    void enableShadow(Color4B color, Vec2 offset, int blur = 0);
    void disableShadow();
    bool isShadowEnabled() const { return m_bShadow; }
    Color4B getShadowColor() const { return m_ShadowColor; }
    Vec2 getShadowOffset() const { return m_ShadowOffset; }

    size_t getStringNumLines() const { return m_pLayout ? m_pLayout->lines : 0; }
    float getLineHeight() const { return m_pLayout ? m_pLayout->metrics.lineHeight : 0; }
    // Width of the widest line (the text itself, not the area).
    float getTextWidth() const { return m_pLayout ? m_pLayout->textWidth : 0; }
    // Glyph quads drawn for the text (no shadow), in the label's space.
    size_t getGlyphQuadCount() const { return m_pLayout ? m_pLayout->textQuads : 0; }

    void setContentSize(const Size& size) override;
    void draw(FrameRenderer& renderer, const Mat4& transform) override;

    // Between these the setters only keep their values, and the text is
    // laid out once at the end (a layout being built sets text, font, size
    // and shadow one after another). Sizes read in between are stale.
    void beginChanges() { m_bHeld = true; }
    void endChanges();

private:
    // Takes the shared placement of the text as it now is.
    void layout();

    // The destructor's fields together, first.
    std::string m_Text;
    std::string m_FontFile;
    // Shared with every label that shows the same text the same way; its
    // quads are white, coloured as they are drawn.
    std::shared_ptr<const LabelLayout> m_pLayout;
    const FontCache::Chain* m_pChain = nullptr;
    float m_FontSize = 12;
    Size m_Dimensions;
    HAlign m_HAlign = HAlign::Left;
    VAlign m_VAlign = VAlign::Top;
    Color4B m_TextColor{255, 255, 255, 255};
    bool m_bShadow = false;
    Color4B m_ShadowColor{0, 0, 0, 255};
    Vec2 m_ShadowOffset;
    uint64_t m_Generation = 0;
    bool m_bHeld = false;
    bool m_bLayoutPending = false;
};

// Decodes UTF-8; a malformed sequence gives U+FFFD per bad byte.
std::vector<uint32_t> DecodeUtf8(const std::string& text);

} // namespace zvengine
