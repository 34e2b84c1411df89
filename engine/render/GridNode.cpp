/*
 * Draws a subtree into a texture and then shows that texture as movable tiles. setGrid comes
 * first: it sizes the texture to the visible area and lays the tiles out; callers then change them
 * through tileAt, and visit reads them on each drawing. A tile's home rectangle picks its piece of
 * the picture, its drawn rectangle the place where that piece goes.
 */
#include "engine/render/GridNode.h"

#include "engine/core/Director.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace zvengine {

namespace {

constexpr int kMaxGridSide = 256;

} // namespace

GridNode::~GridNode() = default;

GridNode* GridNode::create()
{
    return zvengine::create<GridNode>();
}

uint64_t GridNode::setGrid(int cols, int rows)
{
    cols = std::clamp(cols, 1, kMaxGridSide);
    rows = std::clamp(rows, 1, kMaxGridSide);
    Director* d = Director::Instance();
    m_Area = Rect{d->getVisibleOrigin(), d->getVisibleSize()};
    // Rounded up so that a fractional area still fits, with at least one pixel a side: 799.5 gives
    // 800 and 0 gives 1.
    int w = std::max(1, int(std::ceil(m_Area.size.width)));
    int h = std::max(1, int(std::ceil(m_Area.size.height)));
    if (!m_pTarget)
        m_pTarget = Texture::createRenderTarget(w, h);
    else
        m_pTarget->resizeRenderTarget(w, h);
    m_Cols = cols;
    m_Rows = rows;
    m_Tiles.assign(size_t(cols) * size_t(rows), Tile{});
    float tw = m_Area.size.width / float(cols), th = m_Area.size.height / float(rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            Tile& t = m_Tiles[size_t(r) * size_t(cols) + size_t(c)];
            t.home = {{m_Area.origin.x + tw * float(c), m_Area.origin.y + th * float(r)}, {tw, th}};
            t.drawn = t.home;
        }
    m_bActive = m_pTarget != nullptr;
    // The number rises even when no target could be made, so an older transition still loses its
    // hold on the tiles.
    return ++m_Number;
}

GridNode::Tile* GridNode::tileAt(int col, int row)
{
    if (col < 0 || row < 0 || col >= m_Cols || row >= m_Rows)
        return nullptr;
    return &m_Tiles[size_t(row) * size_t(m_Cols) + size_t(col)];
}

const GridNode::Tile* GridNode::tileAt(int col, int row) const
{
    return const_cast<GridNode*>(this)->tileAt(col, row);
}

bool GridNode::isGridAtHome() const
{
    // Also true before the first setGrid, when there are no tiles.
    return std::all_of(m_Tiles.begin(), m_Tiles.end(), [](const Tile& t) {
        return t.shown && t.drawn.origin == t.home.origin && t.drawn.size == t.home.size;
    });
}

void GridNode::visit(FrameRenderer& renderer, const Mat4& parentTransform)
{
    Renderer* r = renderer.asRenderer();
    // Without a Renderer there is nothing to take the grid commands, so the subtree is drawn
    // plainly.
    if (!m_bActive || !r || !isVisible()) {
        Node::visit(renderer, parentTransform);
        return;
    }
    const uint32_t id = m_pTarget->getId();
    const float z = getGlobalZOrder();
    r->beginGrid(z, id);
    Node::visit(renderer, parentTransform);
    r->endGrid(z, id);

    // The target's coordinates run like a picture's: v down from the top.
    const float w = m_Area.size.width > 0 ? m_Area.size.width : 1;
    const float h = m_Area.size.height > 0 ? m_Area.size.height : 1;
    const Color4B color{255, 255, 255, getDisplayedOpacity()};
    m_Quads.clear();
    for (const Tile& t : m_Tiles) {
        if (!t.shown || t.drawn.size.width <= 0 || t.drawn.size.height <= 0)
            continue;
        // Taken from home, so a moved tile keeps its part of the picture. With two rows the bottom
        // one spans v from 0.5 to 1: v0 belongs to the tile's top edge, v1 to its bottom edge.
        float u0 = (t.home.minX() - m_Area.minX()) / w, u1 = (t.home.maxX() - m_Area.minX()) / w;
        float v0 = 1 - (t.home.maxY() - m_Area.minY()) / h, v1 = 1 - (t.home.minY() - m_Area.minY()) / h;
        Quad q;
        q.bl = {t.drawn.minX(), t.drawn.minY(), 0, color, u0, v1};
        q.br = {t.drawn.maxX(), t.drawn.minY(), 0, color, u1, v1};
        q.tl = {t.drawn.minX(), t.drawn.maxY(), 0, color, u0, v0};
        q.tr = {t.drawn.maxX(), t.drawn.maxY(), 0, color, u1, v0};
        m_Quads.push_back(q);
    }
    // The subtree was drawn into the target already blended.
    r->addQuads(z, Material{id, kProgramTextureColor, kBlendPremultiplied}, Mat4{}, m_Quads.data(), m_Quads.size());
}

} // namespace zvengine
