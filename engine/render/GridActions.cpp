/*
 * Turns the progress of a timed action into places and visibility for the tiles of a GridNode.
 * Starting an action lays a new grid and keeps its number; from then on progress passes through
 * show, which checks that number, clamps to 0..1, mirrors the value for a reversed action and
 * calls the subclass's apply. The apply methods work from each tile's home, not from its last
 * drawn state, so progress may jump or run backwards.
 */
#include "engine/render/GridActions.h"

#include "engine/render/GridNode.h"

#include "foundation/zv_random.h"

#include <algorithm>
#include <new>

namespace zvengine {

namespace {

// The share of the whole time one tile takes to shrink.
constexpr float kFadeWindow = 0.3f;

} // namespace

// The limits match those in GridNode::setGrid, so getColumns and getRows agree with the grid that
// is laid: 0 becomes 1 and 1000 becomes 256.
GridAction::GridAction(double duration, int cols, int rows)
    : TimedAction(duration), m_Cols(std::clamp(cols, 1, 256)), m_Rows(std::clamp(rows, 1, 256))
{
}

void GridAction::start(Node* target)
{
    TimedAction::start(target);
    m_pGrid = dynamic_cast<GridNode*>(target);
    if (m_pGrid)
        m_GridNumber = m_pGrid->setGrid(m_Cols, m_Rows);
    // A reversed action reaches apply with 1 here, so the picture is already gone before the first
    // update.
    show(0);
}

void GridAction::show(double progress)
{
    if (!m_pGrid || m_pGrid->getGridNumber() != m_GridNumber)
        return;
    float p = float(std::clamp(progress, 0.0, 1.0));
    apply(*m_pGrid, m_bReversed ? 1 - p : p);
}

void GridAction::update(double progress)
{
    show(progress);
}

void GridAction::stop()
{
    // A finished forward transition leaves tiles moved or hidden, so its grid stays on; a finished
    // reverse has them home, and the node draws directly again.
    if (m_pGrid && m_pGrid->getGridNumber() == m_GridNumber && m_pGrid->isGridAtHome())
        m_pGrid->setGridActive(false);
    m_pGrid = nullptr;
    TimedAction::stop();
}

Action* GridAction::clone() const
{
    GridAction* a = copy();
    if (a)
        a->m_bReversed = m_bReversed;
    return a;
}

Action* GridAction::reverse() const
{
    GridAction* a = copy();
    if (a)
        a->m_bReversed = !m_bReversed;
    return a;
}

SplitRowsAction* SplitRowsAction::create(double duration, int rows)
{
    return autoreleased(new (std::nothrow) SplitRowsAction(duration, rows));
}

void SplitRowsAction::apply(GridNode& grid, float progress)
{
    const float shift = grid.getGridArea().size.width * progress;
    for (int row = 0; row < grid.getGridRows(); ++row) {
        GridNode::Tile* t = grid.tileAt(0, row);
        t->drawn = t->home;
        t->drawn.origin.x += row % 2 == 0 ? shift : -shift;
        t->shown = true;
    }
}

SplitColumnsAction* SplitColumnsAction::create(double duration, int cols)
{
    return autoreleased(new (std::nothrow) SplitColumnsAction(duration, cols));
}

void SplitColumnsAction::apply(GridNode& grid, float progress)
{
    const float shift = grid.getGridArea().size.height * progress;
    for (int col = 0; col < grid.getGridColumns(); ++col) {
        GridNode::Tile* t = grid.tileAt(col, 0);
        t->drawn = t->home;
        t->drawn.origin.y += col % 2 == 0 ? shift : -shift;
        t->shown = true;
    }
}

FadeOutTilesAction* FadeOutTilesAction::create(double duration, int cols, int rows, Towards towards)
{
    return autoreleased(new (std::nothrow) FadeOutTilesAction(duration, cols, rows, towards));
}

float FadeOutTilesAction::place(int col, int row) const
{
    const int cols = getColumns(), rows = getRows();
    // In a 4 x 3 grid the diagonal is 5, so tile (1, 2) has place 0.6 towards the top right and
    // 0.4 towards the bottom left. A grid without extent in the direction gives 0 instead of
    // dividing by zero.
    const float diagonal = float(cols - 1 + rows - 1);
    const float height = float(rows - 1);
    switch (m_Towards) {
    case Towards::TopRight:
        return diagonal > 0 ? float(col + row) / diagonal : 0;
    case Towards::BottomLeft:
        return diagonal > 0 ? 1 - float(col + row) / diagonal : 0;
    case Towards::Up:
        return height > 0 ? float(row) / height : 0;
    case Towards::Down:
        return height > 0 ? 1 - float(row) / height : 0;
    }
    return 0;
}

void FadeOutTilesAction::apply(GridNode& grid, float progress)
{
    for (int row = 0; row < grid.getGridRows(); ++row)
        for (int col = 0; col < grid.getGridColumns(); ++col) {
            GridNode::Tile* t = grid.tileAt(col, row);
            // Starts are spread over the first 0.7 of the time, which leaves the last tile its
            // full window. For place 0.5 the shrink begins at 0.35, so at progress 0.5 the scale
            // is 0.5.
            float begin = place(col, row) * (1 - kFadeWindow);
            float shrink = std::clamp((progress - begin) / kFadeWindow, 0.0f, 1.0f);
            float scale = progress >= 1 ? 0 : 1 - shrink;
            Vec2 centre{t->home.origin.x + t->home.size.width / 2, t->home.origin.y + t->home.size.height / 2};
            Size size{t->home.size.width * scale, t->home.size.height * scale};
            // isGridAtHome compares with home, which a rectangle recomputed from the centre could
            // miss by rounding.
            t->drawn = scale == 1 ? t->home : Rect{{centre.x - size.width / 2, centre.y - size.height / 2}, size};
            t->shown = scale > 0;
        }
}

TurnOffTilesAction* TurnOffTilesAction::create(double duration, int cols, int rows)
{
    return autoreleased(new (std::nothrow) TurnOffTilesAction(duration, cols, rows));
}

void TurnOffTilesAction::start(Node* target)
{
    // The order has to be ready before GridAction::start, which already calls apply for the first
    // state.
    const int n = getColumns() * getRows();
    m_Order.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        m_Order[size_t(i)] = i;
    for (int i = n - 1; i > 0; --i)
        std::swap(m_Order[size_t(i)], m_Order[size_t(GetRandom(0, i))]);
    GridAction::start(target);
}

void TurnOffTilesAction::apply(GridNode& grid, float progress)
{
    const size_t n = m_Order.size();
    // Rounds down: 10 tiles at progress 0.35 have 3 off. In reverse the count falls, so the last
    // tile to go is the first back.
    const size_t off = progress >= 1 ? n : std::min(n, size_t(float(n) * progress));
    const int cols = grid.getGridColumns();
    for (size_t i = 0; i < n; ++i) {
        GridNode::Tile* t = grid.tileAt(m_Order[i] % cols, m_Order[i] / cols);
        t->drawn = t->home;
        t->shown = i >= off;
    }
}

} // namespace zvengine
