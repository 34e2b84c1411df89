#include "city/CitySceneUI.h"

bool CitySceneUI::init()
{
    m_nSelectItemPos = -1;
    m_nAdMailIndex = -1;
    m_nSelectTankId = 1;
    m_nTankPathId = 0;
    m_nSelectShopPos = 0;
    m_nShopType = 0;
    m_nTopType = 0;
    m_nTopPage = 0;
    return Layer::init();
}
