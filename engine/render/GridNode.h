#pragma once

#include "engine/core/Node.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture.h"

#include <vector>

namespace zvengine {

// A node whose drawing the tile-grid transitions can break into tiles.
// While its grid is active the subtree is drawn into the grid's target (a
// render texture of the screen: the director's visible area) between grid
// begin and end commands, and then the target is drawn as one quad per
// shown tile, each where the running transition puts it. Without an active
// grid the node draws like a plain node. The grid keeps the state the last
// transition left (a finished forward transition shows nothing) unless
// every tile is back in its place, which turns the grid off.
class GridNode : public Node {
public:
    GridNode() = default;
    struct Tile {
        Rect home;  // the tile's part of the screen
        Rect drawn; // where it draws now
        bool shown = true;
    };

    static GridNode* create();
    const char* kindName() const override { return "GridNode"; }

    // A fresh grid of cols x rows tiles over the screen, every tile home.
    // Returns the grid's number: each new grid has a higher one, so a
    // transition knows whether the grid is still the one it laid.
    uint64_t setGrid(int cols, int rows);
    uint64_t getGridNumber() const { return m_Number; }
    int getGridColumns() const { return m_Cols; }
    int getGridRows() const { return m_Rows; }
    bool isGridActive() const { return m_bActive; }
    void setGridActive(bool active) { m_bActive = active && !m_Tiles.empty(); }
    const Rect& getGridArea() const { return m_Area; }
    Texture* getTarget() const { return m_pTarget.get(); }

    // Tiles by column from the left and row from the bottom.
    Tile* tileAt(int col, int row);
    const Tile* tileAt(int col, int row) const;
    const std::vector<Tile>& getTiles() const { return m_Tiles; }
    // Every tile shown and home.
    bool isGridAtHome() const;

    void visit(FrameRenderer& renderer, const Mat4& parentTransform) override;

protected:
    ~GridNode() override;

private:
    RefPtr<Texture> m_pTarget;
    std::vector<Tile> m_Tiles;
    std::vector<Quad> m_Quads;
    Rect m_Area;
    int m_Cols = 0;
    int m_Rows = 0;
    uint64_t m_Number = 0;
    bool m_bActive = false;
};

} // namespace zvengine
