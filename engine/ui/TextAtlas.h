#pragma once

#include "engine/render/AtlasLabel.h"
#include "engine/ui/Widget.h"

#include <string>

namespace zvengine {


// Digits and signs drawn from a char-map picture (see AtlasLabel): cells
// of itemWidth x itemHeight, the first showing startChar. Auto size
// follows the text.
class TextAtlas : public Widget {
public:
    TextAtlas();
    static TextAtlas* create();
    // Null when the picture is missing or a cell size is not positive.
    static TextAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                             int startChar);
    bool init() override;
    const char* kindName() const override { return "TextAtlas"; }

    // False, and the widget unchanged, when the picture is missing or a
    // cell size is not positive.
    bool setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                     int startChar);
    void setString(const std::string& text);
    const std::string& getString() const;
    const std::string& getCharMapFile() const { return m_File; }
    AtlasLabel* getRenderer() const { return m_pAtlas; }

    Size getRendererSize() const override;

protected:
    void onSizeChanged() override;
    Widget* makeEmptyCopy() const override;
    void copyFrom(const Widget& other) override;

private:
    AtlasLabel* m_pAtlas = nullptr;
    std::string m_Text;
    std::string m_File;
    int m_ItemWidth = 0, m_ItemHeight = 0, m_StartChar = 0;
};

} // namespace zvengine
