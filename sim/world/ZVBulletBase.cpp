#include "sim/world/ZVBulletBase.h"

#include "sim/host/ZVTankShp.h"

bool ZVBulletBase::IsFree() const
{
    return !pOwner || !pOwner->IsLive();
}
