#pragma once

#include "engine/core/Action.h"

#include <vector>

namespace zvengine {

class GridNode;

// The tile-grid transitions of a grid node (the loading curtain's). Each
// breaks the node's picture into a grid and moves, shrinks or hides the
// tiles until, at the end, nothing of the picture is left in place; the
// reverse plays the same transition backwards in time, so its first frame
// shows nothing and its last the whole picture. On a node that is no grid
// node they only take their time.
class GridAction : public TimedAction {
public:
    int getColumns() const { return m_Cols; }
    int getRows() const { return m_Rows; }
    bool isReversed() const { return m_bReversed; }

    // Lays a fresh grid on the node and shows the first state at once.
    void start(Node* target) override;
    void update(double progress) override;
    // The grid keeps the state reached (it turns off when all tiles are
    // home). A transition started on the node later owns the grid: an older
    // one still running only takes its time.
    void stop() override;
    Action* clone() const override;
    Action* reverse() const override;

protected:
    GridAction(double duration, int cols, int rows);
    // The tiles at the transition's own progress 0..1.
    virtual void apply(GridNode& grid, float progress) = 0;
    // A fresh forward action of the same kind and parameters.
    virtual GridAction* copy() const = 0;

private:
    void show(double progress);

    GridNode* m_pGrid = nullptr;
    uint64_t m_GridNumber = 0;
    int m_Cols, m_Rows;
    bool m_bReversed = false;
};

// The rows slide apart sideways, even rows (from the bottom) to the right,
// odd ones to the left, by up to the screen's width.
class SplitRowsAction : public GridAction {
public:
    static SplitRowsAction* create(double duration, int rows);

protected:
    void apply(GridNode& grid, float progress) override;
    GridAction* copy() const override { return create(getDuration(), getRows()); }

private:
    SplitRowsAction(double duration, int rows) : GridAction(duration, 1, rows) {}
};

// The columns slide apart vertically, even columns (from the left) up, odd
// ones down, by up to the screen's height.
class SplitColumnsAction : public GridAction {
public:
    static SplitColumnsAction* create(double duration, int cols);

protected:
    void apply(GridNode& grid, float progress) override;
    GridAction* copy() const override { return create(getDuration(), getColumns()); }

private:
    SplitColumnsAction(double duration, int cols) : GridAction(duration, cols, 1) {}
};

// The tiles shrink to nothing about their centres, in a wave that runs
// towards a corner or an edge: towards the top right the bottom-left tile
// goes first and the top-right one last.
class FadeOutTilesAction : public GridAction {
public:
    enum class Towards { TopRight, BottomLeft, Up, Down };

    static FadeOutTilesAction* create(double duration, int cols, int rows, Towards towards);
    Towards getDirection() const { return m_Towards; }

protected:
    void apply(GridNode& grid, float progress) override;
    GridAction* copy() const override { return create(getDuration(), getColumns(), getRows(), m_Towards); }

private:
    FadeOutTilesAction(double duration, int cols, int rows, Towards towards)
        : GridAction(duration, cols, rows), m_Towards(towards)
    {
    }
    // Where a tile stands in the wave: 0 goes first, 1 last.
    float place(int col, int row) const;

    Towards m_Towards;
};

// The tiles turn off one by one in a random order (GetRandom, drawn when
// the action starts).
class TurnOffTilesAction : public GridAction {
public:
    static TurnOffTilesAction* create(double duration, int cols, int rows);
    const std::vector<int>& getOrder() const { return m_Order; }

    void start(Node* target) override;

protected:
    void apply(GridNode& grid, float progress) override;
    GridAction* copy() const override { return create(getDuration(), getColumns(), getRows()); }

private:
    TurnOffTilesAction(double duration, int cols, int rows) : GridAction(duration, cols, rows) {}

    std::vector<int> m_Order;
};

} // namespace zvengine
