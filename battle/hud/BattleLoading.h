#pragma once

#include "engine/render/GridNode.h"

#include <string>

namespace zvengine {
class GridAction;
class Node;
} // namespace zvengine

// The full-screen loading curtain: the picture "loading.png" over the whole
// screen, closed and opened with one of five tile-grid transitions. Each
// closing steps to the next transition (1 after 5), and the opening that
// follows plays the same one forwards; the number is one for the whole
// process, so the cycle runs on across every curtain and scene. The owning
// scene loads "main/ui/loading.plist" before it builds the curtain.
class BattleLoading : public zvengine::GridNode {
public:
    enum BattleLoadingType : int { open = 0, close = 1 };

    static constexpr const char* kPicture = "loading.png";
    static constexpr int kTransitions = 5;
    static constexpr int kSplitRows = 12;
    static constexpr int kSplitColumns = 20;
    static constexpr float kExtraSeconds = 0.25f;

    // The number 1..5 of the current transition; 0 until the first is chosen.
    static inline int m_3dActionType = 0;

    BattleLoading() = default;
    static BattleLoading* create();
    const char* kindName() const override { return "BattleLoading"; }

    // The node initialisation, then the picture stretched over the visible
    // size; false (and no picture) when the initialisation fails.
    bool init_data();

    // Kind 0 opens (the transition forwards, then hidden), kind 1 closes (the
    // next transition backwards; it stays shown), any other kind shows the
    // curtain at once. Returns seconds + 0.25, the time after which the
    // caller may go on.
    float doing(BattleLoadingType kind, float seconds);
    // The end of a transition's sequence: an opening hides the curtain.
    void loadingOk(zvengine::Node* node);
    // The loading hint of a hint kind (1..3: chat texts 230..232).
    static std::string GetInstruction(int kind);

    int GetLoadingType() const { return m_loadingType; }
    // Columns x rows of the tile transitions for the visible screen's class.
    static void GridSize(int& columns, int& rows);

private:
    // Transition n over the grid, its direction drawn now where it has one.
    static zvengine::GridAction* MakeTransition(int n, float seconds, int columns, int rows);

    int m_loadingType = 0;
};
