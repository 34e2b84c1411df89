#pragma once

#include "engine/core/EngineObject.h"
#include "engine/core/Geometry.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture.h"

namespace zvengine {

// One picture inside a texture: the rectangle it is stored in (pixels, top
// left origin), whether it is stored turned 90 degrees clockwise (the rect's
// width and height are then those of the stored block, so the picture
// stands height x width), where the trimmed picture sits inside the
// untrimmed one (offset of its centre from the original's centre, y up) and
// the untrimmed size.
class SpriteFrame : public EngineObject {
public:
    // original of (0, 0): the upright size of the rect (nothing trimmed).
    static SpriteFrame* create(Texture* texture, const Rect& rect, bool rotated = false, Vec2 offset = {},
                               Size original = {});

    Texture* getTexture() const { return m_pTexture.get(); }
    const Rect& getRect() const { return m_Rect; }
    bool isRotated() const { return m_bRotated; }
    Vec2 getOffset() const { return m_Offset; }
    Size getOriginalSize() const { return m_Original; }
    // The stored picture upright (the rect's sides swapped when rotated).
    Size getTrimmedSize() const;
    // The picture lies in its texture as it is: upright, nothing trimmed,
    // so its rect can stand for the picture's own file (a tile set, a char
    // map) or be written into (the glyph room).
    bool holdsPictureAsIs() const
    {
        return m_pTexture && !m_bRotated && m_Offset == Vec2{} && m_Original == m_Rect.size;
    }

    // The texture coordinates of the upright picture's corners, in the
    // Quad's corner order (bl, br, tl, tr): u right, v down, 0..1.
    void getTexCoords(Vec2 out[4]) const;

private:
    SpriteFrame(Texture* texture, const Rect& rect, bool rotated, Vec2 offset, Size original);

    RefPtr<Texture> m_pTexture;
    Rect m_Rect;
    bool m_bRotated;
    Vec2 m_Offset;
    Size m_Original;
};

} // namespace zvengine
