#include "battle/hud/zvSettingBox.h"

zvSettingBox* zvSettingBox::create()
{
    return zvengine::create<zvSettingBox>();
}

bool zvSettingBox::init_data()
{
    m_LanHosts.clear();
    return true;
}
