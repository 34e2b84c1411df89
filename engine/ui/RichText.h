#pragma once

#include "engine/render/Label.h"
#include "engine/ui/Widget.h"

#include <string>
#include <vector>

namespace zvengine {

// One run of a rich text: its own colour, opacity, font and size.
struct RichTextElement {
    int tag = 0;
    Color3B color;
    uint8_t opacity = 255;
    std::string text;
    std::string font; // "" for the fallback fonts
    float fontSize = 20;
};

// Runs of text laid out one after the other on lines ("\n" breaks a line).
// With auto size (the default) nothing wraps and the content size is what
// the runs measure; without, the lines wrap at the content width (after
// spaces and around CJK characters where possible, else between
// characters) and the height is what the lines take. Changes lay out at
// the next formatText(), which runs at once when called and otherwise
// before the next draw.
class RichText : public Widget {
public:
    RichText();
    static RichText* create();
    bool init() override;
    const char* kindName() const override { return "RichText"; }

    void pushBackElement(const RichTextElement& element);
    // At index (the end when past it).
    void insertElement(const RichTextElement& element, size_t index);
    // False when there is no element at index.
    bool removeElement(size_t index);
    void removeAllElements();
    size_t getElementCount() const { return m_Elements.size(); }
    const RichTextElement& getElement(size_t index) const { return m_Elements.at(index); }

    // Lays the elements out now; the content size is then known.
    void formatText();
    size_t getLineCount() const { return m_LineCount; }
    // The laid-out pieces, in reading order.
    const std::vector<Label*>& getPieces() const { return m_Pieces; }

    Size getRendererSize() const override { return m_Measured; }
    void draw(FrameRenderer& renderer, const Mat4& transform) override;

protected:
    void onSizeChanged() override;
    Widget* makeEmptyCopy() const override;
    void copyFrom(const Widget& other) override;

private:
    std::vector<RichTextElement> m_Elements;
    std::vector<Label*> m_Pieces;
    Size m_Measured;
    size_t m_LineCount = 0;
    float m_LaidOutWidth = -1;
    bool m_bDirty = false;
};

} // namespace zvengine
