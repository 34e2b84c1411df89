#pragma once

#include "engine/core/EngineObject.h"
#include "engine/core/Geometry.h"
#include "engine/render/Image.h"

#include <cstdint>
#include <vector>

namespace zvengine {

enum class TextureFilter : uint8_t { Linear, Nearest };
enum class TextureWrap : uint8_t { Clamp, Repeat };

// A picture that render commands name by its id. It keeps its pixels (RGBA,
// top row first) so a backend can upload them whenever it needs to (a new
// GL context included); a backend finds it through RenderResources and
// hears of every change. One pixel is one design point. Render targets (the
// grid node's picture of its subtree) have a size and no pixels; their
// texture coordinates run like a picture's, (0, 0) at the top left.
class Texture : public EngineObject {
public:
    // Null for an invalid image. The pixels move into the texture.
    static Texture* create(Image&& image);
    static Texture* create(const Image& image);
    static Texture* createRenderTarget(int width, int height);

    uint32_t getId() const { return m_Id; }
    int getPixelsWide() const { return m_Width; }
    int getPixelsHigh() const { return m_Height; }
    Size getContentSize() const { return {float(m_Width), float(m_Height)}; }
    bool isRenderTarget() const { return m_bRenderTarget; }
    // Null for a render target.
    const uint8_t* getPixels() const { return m_Pixels.empty() ? nullptr : m_Pixels.data(); }
    Color4B pixelAt(int x, int y) const;

    // Linear filtering and clamping by default.
    void setFilter(TextureFilter filter);
    TextureFilter getFilter() const { return m_Filter; }
    void setWrap(TextureWrap wrap);
    TextureWrap getWrap() const { return m_Wrap; }
    // Replaces a w x h block at (x, y) with RGBA rows (clipped to the picture).
    void updatePixels(int x, int y, int w, int h, const uint8_t* rgba);
    // Grows with every change of pixels, filter, wrap or size.
    uint64_t getVersion() const { return m_Version; }
    // The rows [y0, y1) that hold every change made since the version, when
    // all of them were pixel updates recent enough to be remembered: a
    // backend holding that version uploads only those rows (a glyph added
    // to a 2048 x 2048 page is a few rows, not 16 MB). False when the
    // version is current, too old, or a change since was not pixels only.
    bool rowsChangedSince(uint64_t version, int& y0, int& y1) const;
    // A render target takes a new size.
    void resizeRenderTarget(int width, int height);

protected:
    Texture(int width, int height, std::vector<uint8_t> pixels, bool renderTarget);
    ~Texture() override;

private:
    void changed();

    uint32_t m_Id;
    int m_Width;
    int m_Height;
    std::vector<uint8_t> m_Pixels;
    bool m_bRenderTarget;
    TextureFilter m_Filter = TextureFilter::Linear;
    TextureWrap m_Wrap = TextureWrap::Clamp;
    uint64_t m_Version = 1;
    // The last pixel updates, by the version each made (0: none).
    struct RowsChange {
        uint64_t version = 0;
        int y0 = 0, y1 = 0;
    };
    static constexpr size_t kRememberedChanges = 16;
    RowsChange m_RowsChanges[kRememberedChanges];
};

} // namespace zvengine
