#pragma once

#include "engine/render/Label.h"
#include "engine/ui/Widget.h"

#include <string>

namespace zvengine {

// A text widget over a label: string, font, size, text colour, shadow and a
// text area. With auto size (the default) its content size is the measured
// text; without, it is the size set (or the text area), a side of 0 taking
// the measured side, and the label fills it.
class Text : public Widget {
public:
    Text();
    static Text* create();
    // Null when no font opens.
    static Text* create(const std::string& text, const std::string& font, float size);
    bool init() override;
    const char* kindName() const override { return "Text"; }

    void setString(const std::string& text);
    const std::string& getString() const { return m_pLabel->getString(); }
    // The number of characters (UTF-8 code points).
    size_t getStringLength() const;
    void setFontSize(float size);
    float getFontSize() const { return m_pLabel->getFontSize(); }
    // False (and the font unchanged) when no font of the new chain opens.
    bool setFontName(const std::string& font);
    const std::string& getFontName() const { return m_pLabel->getFontFile(); }
    void setTextColor(Color4B color) { m_pLabel->setTextColor(color); }
    Color4B getTextColor() const { return m_pLabel->getTextColor(); }
    void enableShadow(Color4B color, Vec2 offset, int blur = 0) { m_pLabel->enableShadow(color, offset, blur); }
    void disableShadow() { m_pLabel->disableShadow(); }
    // (w, 0): wraps at w and grows downward; (0, 0): no wrapping.
    void setTextArea(Size area);
    Size getTextArea() const { return m_pLabel->getDimensions(); }
    void setTextHorizontalAlignment(Label::HAlign align);
    void setTextVerticalAlignment(Label::VAlign align);
    // The measured text (lines, widest line).
    Size getTextSize() const;
    Label* getLabel() const { return m_pLabel; }
    // The setters between these lay the text out, and size the widget,
    // once at the end (see Label::beginChanges).
    void beginChanges();
    void endChanges();

    Size getRendererSize() const override;

protected:
    void onSizeChanged() override;
    Widget* makeEmptyCopy() const override;
    void copyFrom(const Widget& other) override;

private:
    void relayout();

    Label* m_pLabel = nullptr;
    Size m_Area;
    bool m_bHeld = false;
};

} // namespace zvengine
