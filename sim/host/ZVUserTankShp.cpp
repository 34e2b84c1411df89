#include "sim/host/ZVUserTankShp.h"

#include <cstring>

void ZVUserTankShp::ClearTempFollowTanks()
{
    std::memset(static_cast<void*>(m_TempFollow), 0, sizeof(m_TempFollow));
}
