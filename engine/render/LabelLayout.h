#pragma once

#include "engine/core/Geometry.h"
#include "engine/render/Font.h"
#include "engine/render/RenderTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zvengine {

// A text placed in one font chain at one pixel size, area, alignment and
// shadow: its lines measured and its glyph quads (white, shadow quads
// first) in runs of one atlas page. Immutable once made, so every label
// that shows the same text the same way shares one (a screen's many
// "Get" buttons, list rows, titles).
struct LabelLayout {
    struct Run {
        uint32_t texture;
        size_t first, count;
    };

    LineMetrics metrics;
    size_t lines = 0;
    float textWidth = 0; // the widest line, in points
    Size contentSize;
    std::vector<Quad> quads;
    std::vector<Run> runs;
    size_t shadowQuads = 0; // the first quads are the shadow's
    size_t textQuads = 0;
    Rect quadBounds; // what the quads cover, label space
};

// What a layout depends on.
struct LabelLayoutRequest {
    const FontCache::Chain* chain = nullptr;
    int pixelSize = 1;
    std::string_view text;
    Size dimensions;
    uint8_t hAlign = 0; // Label::HAlign
    uint8_t vAlign = 0; // Label::VAlign
    bool shadow = false;
    Vec2 shadowOffset;
};

// The layouts of the glyph atlas's current generation, by request; a new
// generation (the atlas rebuilt, the fonts replaced) drops them all. The
// ones no label holds any more are dropped when the cache has grown.
class LabelLayoutCache {
public:
    static std::shared_ptr<const LabelLayout> get(const LabelLayoutRequest& request);
    // Layouts kept (tests).
    static size_t size();
    static void clear();
};

// Places a text afresh (what the cache stores).
std::shared_ptr<LabelLayout> MakeLabelLayout(const LabelLayoutRequest& request);

} // namespace zvengine
