#include "battle/hud/BattleMissionRecord.h"

#include "engine/core/Node.h"

void BattleMissionRecord::init_data(zvengine::Node* layout)
{
    m_pLayout = layout;
}

void BattleMissionRecord::setVisible(bool visible)
{
    if (m_pLayout)
        m_pLayout->setVisible(visible);
}

bool BattleMissionRecord::isVisible() const
{
    return m_pLayout && m_pLayout->isVisible();
}

void BattleMissionRecord::Release()
{
    m_pLayout.reset();
}
