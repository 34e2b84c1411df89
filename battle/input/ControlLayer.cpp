#include "battle/input/ControlLayer.h"

ControlLayer* ControlLayer::create()
{
    return zvengine::create<ControlLayer>();
}

bool ControlLayer::init_data()
{
    return true;
}

void ControlLayer::Release()
{
    m_bAutoAtkShown = false;
}
