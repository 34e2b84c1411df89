#pragma once

#include <functional>

// What the sprites reach above them, wired by the battle layer when its
// battlefield view exists (and cleared with it).
//
// The distance factor of a map sound at a grid cell
// (`BattleFeild::GetVlomeByDstn`): 0..1, measured from the battle camera.
// Without a battlefield view (garage, base panel, login demo) every sound is
// heard at factor 1.
using ZVSoundDistanceFn = std::function<float(int x, int y)>;

void ZVSetSoundDistance(ZVSoundDistanceFn fn);
float ZVGetSoundDistanceFactor(int x, int y);

// The city screen layer `CitySceneUI` as the world-map tank reports to it.
class ZVWorldMapCityLink {
public:
    // `CitySceneUI::m_nTankPathId`: the path node the tank drives to now.
    virtual void SetTankPathId(int pathId) = 0;
    // The queued path is done: enter the mission door at the tank's node.
    virtual void moveTankEnterMissionDoor() = 0;

protected:
    ~ZVWorldMapCityLink() = default;
};

// The city screen when the running scene is the battle scene and holds
// one, else null. Wired by the program (the city screen layer implements
// the link); unset, the world-map tank does not walk.
using ZVWorldMapCityFn = std::function<ZVWorldMapCityLink*()>;

void ZVSetWorldMapCity(ZVWorldMapCityFn fn);
ZVWorldMapCityLink* ZVGetWorldMapCity();
