#include "sim/host/ZVUserTankShp.h"

// The revival rules (restart building, favourite tank, reserves) come with
// their own topic; until then a dead player tank stays off the field.
bool ZVUserTankShp::ReviveTank(bool)
{
    return false;
}
