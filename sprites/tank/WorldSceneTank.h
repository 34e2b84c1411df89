#pragma once

#include "engine/core/Node.h"
#include "sprites/tank/zvTank.h"

#include <list>

namespace zvengine {
class TimedAction;
}
class zvShadowLabel;

// A point of the world map's path (the world-map view's coordinates) and
// the map path node it belongs to.
struct WorldTankPathPos {
    zvengine::Vec2 pos;
    int pathId = 0;
};

// The player's tank on the city screen's world map: a tank view with a
// nickname label that walks a queue of path points, turning before each
// straight run, and tells the city screen when the queue is done. The city
// screen builds it, appends to `m_movePosList`, calls
// `SetMoveForAction(true, true)` and then `moveTankEnd(this)` to start; to
// interrupt a walk it stops tag kTagPathStep and calls `ClearMovePos`.
class WorldSceneTank : public zvTank {
public:
    // The one action of the walk: the turn wait or the drive.
    static constexpr int kTagPathStep = 100;
    static constexpr int kNameZ = 10;

    static WorldSceneTank* create();
    const char* kindName() const override { return "WorldSceneTank"; }

    // The tank view, then the nickname holder and its empty label.
    void init_data(Table_TankData* row, int generation, bool shadow) override;
    using zvTank::init_data;
    void Release() override;

    void SetNickName(const char* text);
    const char* GetNickName();
    // The record's team; team 2 shows the name red, any other green.
    void SetTeamId(int team);
    // 1 red, 0 green; other values nothing.
    void SetTeamNameColor(int kind);
    void SetHeadIcon(int) {}
    void ClearMovePos();
    // One step of the walk; its own action calls it again.
    void moveTankEnd(zvengine::Node* tank);

    zvengine::RefPtr<zvengine::Node> m_pNameNode;
    zvengine::RefPtr<zvShadowLabel> m_pNickName;
    std::list<WorldTankPathPos> m_movePosList;

protected:
    ~WorldSceneTank() override;

private:
    void runStep(zvengine::TimedAction* first);
};
