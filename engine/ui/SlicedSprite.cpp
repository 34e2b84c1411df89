/*
 * Draws a picture either whole, in nine patches, or cut to a horizontal band of its content width.
 * The setters only store the picture, insets and band; buildQuads() works the patches out afresh
 * from them at each draw, so no cached geometry can go stale. An unsliced picture with the full
 * band takes the plain Sprite path instead. copyLook() carries the whole state over to another
 * sprite.
 */
#include "engine/ui/SlicedSprite.h"

#include "engine/render/FrameCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/TextureCache.h"

#include <algorithm>

namespace zvengine {

SlicedSprite::~SlicedSprite() = default;

SlicedSprite* SlicedSprite::create()
{
    return zvengine::create<SlicedSprite>();
}

bool SlicedSprite::loadPicture(const std::string& name, PictureSource source)
{
    // Clearing counts as success and leaves m_Source as it was.
    if (name.empty()) {
        setFrame(static_cast<SpriteFrame*>(nullptr));
        m_Name.clear();
        return true;
    }
    SpriteFrame* frame = nullptr;
    if (source == PictureSource::Frame) {
        // Both sources end in a SpriteFrame: a named one from the cache, or a new one covering the
        // whole texture of a file.
        frame = FrameCache::Instance()->getFrame(name);
    } else if (Texture* t = TextureCache::Instance()->addImage(name)) {
        frame = SpriteFrame::create(t, Rect{{0, 0}, t->getContentSize()});
    }
    if (!frame)
        return false;
    // Name and source change only once a frame is found, so after a failed load they still
    // describe the picture being shown.
    setFrame(frame);
    m_Name = name;
    m_Source = source;
    return true;
}

void SlicedSprite::setHorizontalBand(float from, float to)
{
    // The start is clamped first because it is the lower limit for the end. A reversed band
    // becomes empty: 0.8 to 0.3 is stored as 0.8 to 0.8 and draws nothing.
    m_From = std::clamp(from, 0.0f, 1.0f);
    m_To = std::clamp(to, m_From, 1.0f);
}

const std::vector<Quad>& SlicedSprite::buildQuads()
{
    // The result refers to this member, so the next call overwrites what an earlier one returned.
    m_Quads.clear();
    SpriteFrame* frame = getFrame();
    if (!frame)
        return m_Quads;
    Size pic = frame->getTrimmedSize();
    Size content = getContentSize();
    if (pic.width <= 0 || pic.height <= 0 || content.width <= 0 || content.height <= 0)
        return m_Quads;

    // Column and row edges in the picture and in the content; without
    // slicing one patch covers everything.
    float sx[4], dx[4], sy[4], dy[4];
    int columns = 1, rows = 1;
    if (m_bSliced) {
        auto split = [](float picSide, float contentSide, float lo, float hi, float* s, float* d) {
            // The caps together never exceed the picture: insets of 20 and 20 on a side of 30
            // become 20 and 10. In a content side of 15 fit is then 0.5, the content edges are 0,
            // 10, 10, 15, and the empty middle is skipped below.
            lo = std::clamp(lo, 0.0f, picSide);
            hi = std::clamp(hi, 0.0f, picSide - lo);
            // A content side shorter than both caps squeezes the caps.
            float fit = lo + hi > contentSide && lo + hi > 0 ? contentSide / (lo + hi) : 1.0f;
            s[0] = 0, s[1] = lo, s[2] = picSide - hi, s[3] = picSide;
            d[0] = 0, d[1] = lo * fit, d[2] = contentSide - hi * fit, d[3] = contentSide;
        };
        split(pic.width, content.width, m_Insets.left, m_Insets.right, sx, dx);
        // Rows count upwards from the bottom, hence the bottom inset comes first.
        split(pic.height, content.height, m_Insets.bottom, m_Insets.top, sy, dy);
        columns = rows = 3;
    } else {
        sx[0] = 0, sx[1] = pic.width, dx[0] = 0, dx[1] = content.width;
        sy[0] = 0, sy[1] = pic.height, dy[0] = 0, dy[1] = content.height;
    }

    Vec2 uv[4];
    frame->getTexCoords(uv);
    // Maps a picture point to texture coordinates from three corners: uv[0] is the origin, uv[1]
    // the end of the x side, uv[2] the end of the y side. Each side may change both coordinates,
    // so a frame lying turned in its texture needs no special case.
    auto uvAt = [&](float px, float py) {
        float s = px / pic.width, t = py / pic.height;
        return Vec2{uv[0].x + s * (uv[1].x - uv[0].x) + t * (uv[2].x - uv[0].x),
                    uv[0].y + s * (uv[1].y - uv[0].y) + t * (uv[2].y - uv[0].y)};
    };
    Color3B c = getDisplayedColor();
    Color4B colour{c.r, c.g, c.b, getDisplayedOpacity()};
    float bandLo = m_From * content.width, bandHi = m_To * content.width;

    for (int row = 0; row < rows; ++row) {
        float y0 = dy[row], y1 = dy[row + 1];
        if (y1 <= y0)
            continue;
        for (int col = 0; col < columns; ++col) {
            float x0 = dx[col], x1 = dx[col + 1];
            float cx0 = std::max(x0, bandLo), cx1 = std::min(x1, bandHi);
            // Columns without width end here as well, which keeps the division by x1 - x0 below
            // from dividing by zero.
            if (cx1 <= cx0)
                continue;
            // The band cuts the patch; its picture columns follow in step.
            float k = (sx[col + 1] - sx[col]) / (x1 - x0);
            // For an unsliced picture 100 wide on a content width of 200 with the band 0 to 0.5, k
            // is 0.5 and the cut at 100 lands on picture column 50: the picture is cut, not
            // squeezed.
            float px0 = sx[col] + (cx0 - x0) * k, px1 = sx[col] + (cx1 - x0) * k;
            float py0 = sy[row], py1 = sy[row + 1];
            Vec2 bl = uvAt(px0, py0), br = uvAt(px1, py0), tl = uvAt(px0, py1), tr = uvAt(px1, py1);
            Quad q;
            q.bl = {cx0, y0, 0, colour, bl.x, bl.y};
            q.br = {cx1, y0, 0, colour, br.x, br.y};
            q.tl = {cx0, y1, 0, colour, tl.x, tl.y};
            q.tr = {cx1, y1, 0, colour, tr.x, tr.y};
            m_Quads.push_back(q);
        }
    }
    return m_Quads;
}

void SlicedSprite::draw(FrameRenderer& renderer, const Mat4& transform)
{
    if (!m_bSliced && m_From <= 0 && m_To >= 1) {
        Sprite::draw(renderer, transform);
        return;
    }
    // Patches can only go to a real Renderer; with any other FrameRenderer nothing is drawn on
    // this path.
    Renderer* r = renderer.asRenderer();
    if (!r)
        return;
    const std::vector<Quad>& quads = buildQuads();
    if (!quads.empty())
        r->addQuads(getGlobalZOrder(), getMaterial(), transform, quads.data(), quads.size());
}

void SlicedSprite::copyLook(const SlicedSprite& other)
{
    setFrame(other.getFrame());
    // Has to follow setFrame(), since a new picture brings its own size.
    setContentSize(other.getContentSize());
    m_Name = other.m_Name;
    m_Source = other.m_Source;
    m_bSliced = other.m_bSliced;
    m_Insets = other.m_Insets;
    m_From = other.m_From;
    m_To = other.m_To;
    setProgram(other.getProgram());
    setBlendFunc(other.getBlendFunc());
    setAnchorPoint(other.getAnchorPoint());
    setPosition(other.getPosition());
    setScaleX(other.getScaleX());
    setScaleY(other.getScaleY());
    setVisible(other.isVisible());
    setOpacity(other.getOpacity());
    setColor(other.getColor());
}

} // namespace zvengine
