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
