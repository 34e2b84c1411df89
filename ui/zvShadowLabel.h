#pragma once

#include "engine/core/Node.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

#include <string>

// A shadowed text inside a clipping box whose visible width can be cut
// (nicknames over tanks, captions of buildings and stores, the host line).
class zvShadowLabel : public zvengine::Node {
public:
    static zvShadowLabel* create(const std::string& text, const std::string& fontFile, float size);
    const char* kindName() const override { return "zvShadowLabel"; }

    // These act on the inner text: the anchor is that of the text inside
    // the box, not of this node (the engine's node anchor is not virtual,
    // so the label's own one hides it).
    void setString(const std::string& text);
    std::string getString() const;
    void setFontSize(float size);
    void setTextAreaSize(const zvengine::Size& size);
    void setAutoSize(bool autoSize);
    void setColor(const zvengine::Color3B& colour) override;
    void setAnchorPoint(const zvengine::Vec2& anchor);
    // The text's size (the node's own once the text is released).
    zvengine::Size getContentSize() const override;
    // The box keeps n points of the text's width; the rest is clipped.
    void setTextLength(float n);
    // Drops the references to text and box; the nodes stay in the tree.
    void Release();

    zvengine::Text* getText() const { return m_pText.get(); }
    zvengine::Layout* getBox() const { return m_pBox.get(); }

private:
    zvengine::RefPtr<zvengine::Text> m_pText;
    zvengine::RefPtr<zvengine::Layout> m_pBox;
};
