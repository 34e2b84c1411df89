/*
 * Turns a sprite frame into one textured quad and queues it with the renderer. The initialisers
 * and picture setters lead to setFrame(), which stores the frame, takes over its texture id and
 * untrimmed size and has updateGeometry() rebuild the quad in the node's own space. Colour and
 * opacity stay out of that stored quad: getQuad() puts them into a copy at each draw, so tinting
 * needs no rebuild. The draw then passes the copy to addQuads(), together with the material and
 * the transform.
 */
#include "engine/render/Sprite.h"

#include "engine/render/FrameCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace zvengine {

namespace {

// The create() calls that name a picture go through here, so a failed initialiser gives null
// instead of an empty sprite.
template <class Init>
Sprite* Make(Init init)
{
    Sprite* s = create<Sprite>();
    if (s && !init(*s))
        return nullptr; // the pool frees it
    return s;
}

} // namespace

Sprite::~Sprite() = default;

Sprite* Sprite::create()
{
    return zvengine::create<Sprite>();
}

Sprite* Sprite::create(const std::string& file)
{
    return Make([&](Sprite& s) { return s.initPicture(file); });
}

Sprite* Sprite::create(const std::string& file, const Rect& rect)
{
    return Make([&](Sprite& s) { return s.initPicture(file, rect); });
}

Sprite* Sprite::createWithTexture(Texture* texture)
{
    return Make([&](Sprite& s) { return s.initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect)
{
    return Make([&](Sprite& s) { return s.initWithTexture(texture, rect); });
}

Sprite* Sprite::createWithFrame(SpriteFrame* frame)
{
    return Make([&](Sprite& s) { return s.initWithFrame(frame); });
}

Sprite* Sprite::createWithFrameName(const std::string& name)
{
    return Make([&](Sprite& s) { return s.initWithFrameName(name); });
}

bool Sprite::init()
{
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool Sprite::initPicture(const std::string& file)
{
    return initWithTexture(TextureCache::Instance()->addImage(file));
}

bool Sprite::initPicture(const std::string& file, const Rect& rect)
{
    return initWithTexture(TextureCache::Instance()->addImage(file), rect);
}

bool Sprite::initWithTexture(Texture* texture)
{
    if (!texture)
        return false;
    return initWithTexture(texture, Rect{{0, 0}, texture->getContentSize()});
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect)
{
    // No frame comes back for a rect without positive width and height; the sprite then keeps the
    // frame it had.
    SpriteFrame* frame = texture ? SpriteFrame::create(texture, rect) : nullptr;
    if (!frame)
        return false;
    setFrame(frame);
    return true;
}

bool Sprite::initWithFrame(SpriteFrame* frame)
{
    if (!frame)
        return false;
    setFrame(frame);
    return true;
}

bool Sprite::initWithFrameName(const std::string& name)
{
    return initWithFrame(FrameCache::Instance()->getFrame(name));
}

void Sprite::setFrame(SpriteFrame* frame)
{
    m_pFrame = frame;
    m_Material.texture = frame ? frame->getTexture()->getId() : kNoTexture;
    // Calls Node's version directly, as the override would rebuild the quad as well.
    // updateGeometry() must come after it because it reads the content size.
    Node::setContentSize(frame ? frame->getOriginalSize() : Size{});
    updateGeometry();
}

bool Sprite::setFrame(const std::string& name)
{
    SpriteFrame* frame = FrameCache::Instance()->getFrame(name);
    if (!frame)
        return false;
    setFrame(frame);
    return true;
}

void Sprite::setTexture(Texture* texture)
{
    if (!texture) {
        setFrame(static_cast<SpriteFrame*>(nullptr));
        return;
    }
    setFrame(SpriteFrame::create(texture, Rect{{0, 0}, texture->getContentSize()}));
}

// The rect counts from the texture's own corner, not from the current frame's rect. One without
// positive width and height makes no frame, which empties the sprite.
void Sprite::setTextureRect(const Rect& rect)
{
    if (Texture* t = getTexture())
        setFrame(SpriteFrame::create(t, rect));
}

void Sprite::setProgram(ShaderProgram* program)
{
    // The material holds just the id, so this reference is what keeps the program alive while the
    // sprite uses it.
    m_pProgram = program;
    m_Material.program = program ? program->getId() : kProgramTextureColor;
}

void Sprite::setContentSize(const Size& size)
{
    Node::setContentSize(size);
    updateGeometry();
}

void Sprite::updateGeometry()
{
    // Reset first, so a sprite that lost its frame keeps neither the old quad nor the old draw
    // bounds.
    m_Quad = Quad{};
    clearDrawBounds();
    if (!m_pFrame)
        return;
    const SpriteFrame& f = *m_pFrame;
    Size original = f.getOriginalSize();
    Size trimmed = f.getTrimmedSize();
    Size content = getContentSize();
    // The trimmed picture inside the untrimmed one, then stretched from the
    // untrimmed size to the content size.
    float sx = original.width > 0 ? content.width / original.width : 0;
    float sy = original.height > 0 ? content.height / original.height : 0;
    // With an original of 100 x 50, trimmed to 60 x 30, offset (10, -5) and content 200 x 100,
    // both scales are 2 and the quad runs from (60, 10) to (180, 70).
    float x0 = ((original.width - trimmed.width) / 2 + f.getOffset().x) * sx;
    float y0 = ((original.height - trimmed.height) / 2 + f.getOffset().y) * sy;
    float x1 = x0 + trimmed.width * sx;
    float y1 = y0 + trimmed.height * sy;
    Vec2 uv[4];
    f.getTexCoords(uv);
    // The corners must take uv in getTexCoords() order, bl, br, tl, tr; any other order would turn
    // or mirror the picture.
    m_Quad.bl = {x0, y0, 0, {}, uv[0].x, uv[0].y};
    m_Quad.br = {x1, y0, 0, {}, uv[1].x, uv[1].y};
    m_Quad.tl = {x0, y1, 0, {}, uv[2].x, uv[2].y};
    m_Quad.tr = {x1, y1, 0, {}, uv[3].x, uv[3].y};
    // A plain sprite draws its quad and nothing else; a class made on it may
    // draw more, so only this class (or one that says so of itself) lets
    // the visit pass it over unasked.
    if (typeid(*this) == drawsOnlyItsQuadKind())
        setDrawBounds({{std::min(x0, x1), std::min(y0, y1)}, {std::fabs(x1 - x0), std::fabs(y1 - y0)}});
}

Quad Sprite::getQuad() const
{
    Quad q = m_Quad;
    Color3B c = getDisplayedColor();
    Color4B color{c.r, c.g, c.b, getDisplayedOpacity()};
    q.bl.color = q.br.color = q.tl.color = q.tr.color = color;
    return q;
}

void Sprite::drawQuad(FrameRenderer& renderer, const Mat4& transform, const Material& material) const
{
    Renderer* r = renderer.asRenderer();
    if (!r || !m_pFrame)
        return;
    // Off the screen: no command at all (where the renderer culls).
    if (r->cullsOffScreen()) {
        // Two opposite corners are enough, as the quad is upright in its own space; min and fabs
        // keep the rect valid when a negative content size flips it.
        float x0 = std::min(m_Quad.bl.x, m_Quad.tr.x), y0 = std::min(m_Quad.bl.y, m_Quad.tr.y);
        Rect bounds{{x0, y0}, {std::fabs(m_Quad.tr.x - m_Quad.bl.x), std::fabs(m_Quad.tr.y - m_Quad.bl.y)}};
        if (!r->isRectVisible(transform, bounds))
            return;
    }
    Quad q = getQuad();
    r->addQuads(getGlobalZOrder(), material, transform, &q, 1);
}

void Sprite::draw(FrameRenderer& renderer, const Mat4& transform)
{
    // The visit has tested the draw bounds (the quad's) already.
    if (isCulledByDrawBounds(renderer)) {
        // The same steps as drawQuad() without its visibility test, so a change to how the quad is
        // emitted belongs in both.
        Renderer* r = renderer.asRenderer();
        if (!r || !m_pFrame)
            return;
        Quad q = getQuad();
        r->addQuads(getGlobalZOrder(), m_Material, transform, &q, 1);
        return;
    }
    drawQuad(renderer, transform, m_Material);
}

} // namespace zvengine
