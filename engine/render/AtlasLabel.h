#pragma once

#include "engine/core/Node.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture.h"

#include <cstddef>
#include <string>
#include <vector>

namespace zvengine {

// A text drawn from a char-map picture: cells of itemWidth x itemHeight in
// rows from the top left, the first cell showing startChar and each next
// cell the next byte value. Characters without a cell leave their place
// empty. The content size is the text's length in cells by one cell.
class AtlasLabel : public Node {
public:
    // Where the char map lies in its texture (pixels, top left origin).
    struct CharMapArea {
        int x = 0, y = 0, width = 0, height = 0;
    };

    AtlasLabel() = default;
    // Null when the picture is missing or a cell size is not positive. A
    // file that a loaded atlas frame carries as it is (named as the file
    // without its folders, of its size, not turned or trimmed) is drawn
    // from that frame's page.
    static AtlasLabel* create(const std::string& text, const std::string& charMapFile, int itemWidth,
                              int itemHeight, int startChar);
    static AtlasLabel* create(const std::string& text, Texture* charMap, int itemWidth, int itemHeight,
                              int startChar);
    // The char map is the given area of the texture; null when it is empty
    // or not wholly inside the texture.
    static AtlasLabel* create(const std::string& text, Texture* charMap, const CharMapArea& area, int itemWidth,
                              int itemHeight, int startChar);
    const char* kindName() const override { return "AtlasLabel"; }

    void setString(const std::string& text);
    const std::string& getString() const { return m_Text; }
    Texture* getTexture() const { return m_pTexture.get(); }
    size_t getQuadCount() const { return m_Quads.size(); }

    void draw(FrameRenderer& renderer, const Mat4& transform) override;

private:
    void layout();

    RefPtr<Texture> m_pTexture;
    CharMapArea m_Area;
    std::string m_Text;
    int m_ItemWidth = 0, m_ItemHeight = 0, m_StartChar = 0;
    // Coloured in place when the drawn colour changes (no copy per draw).
    std::vector<Quad> m_Quads;
    Color4B m_ColouredWith;
    bool m_bColoured = false;
};

} // namespace zvengine
