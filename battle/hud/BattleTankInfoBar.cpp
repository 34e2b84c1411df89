#include "battle/hud/BattleTankInfoBar.h"

#include "engine/core/Node.h"

using namespace zvengine;

void BattleTankInfoBar::init_data(BattleFeildScene* scene, Node* barNode, Node* skillNode)
{
    m_pScene = scene;
    m_pBarNode = barNode;
    m_pSkillNode = skillNode;
}

void BattleTankInfoBar::setVisible(bool visible)
{
    if (m_pBarNode)
        m_pBarNode->setVisible(visible);
    if (m_pSkillNode)
        m_pSkillNode->setVisible(visible);
}

bool BattleTankInfoBar::isVisible() const
{
    return m_pBarNode && m_pBarNode->isVisible();
}

void BattleTankInfoBar::Release()
{
    m_pBarNode.reset();
    m_pSkillNode.reset();
    m_pScene = nullptr;
}
