// Operations the input and movement call whose own work is built
// elsewhere (the base panel's switch, the info bar's followers). They hold only what the controls need
// until the real bodies replace them.

#include "battle/hud/BattleTankInfoBar.h"
#include "battle/scene/BattleFeildScene.h"
#include "battle/view/BattleFeild.h"
#include "foundation/ZuvaPacket.h"
#include "player/PlayerDataBase.h"

#include <algorithm>

void BattleFeildScene::EnterBattleBase()
{
    if (ZVBattleBasePanel* base = GetBaseManager())
        base->setVisible(true);
}

void BattleFeildScene::CloseBase()
{
    if (ZVBattleBasePanel* base = GetBaseManager())
        base->setVisible(false);
}

void BattleFeildScene::sendFollowTankMoveOut(int tankId)
{
    ZuvaPacket pk;
    pk.set_msg_type(54);
    pk.set_int(tankId);
    BattleFeild::SendBattleMsg(&pk);
}

void BattleTankInfoBar::acceptAITankFollow(int battleId)
{
    if (!IsFollowAI(battleId))
        m_vecFollowAI.push_back(battleId);
}

void BattleTankInfoBar::leaveAIFollow(int battleId)
{
    std::erase(m_vecFollowAI, battleId);
}

bool BattleTankInfoBar::IsFollowAI(int battleId) const
{
    return battleId > 0 && std::find(m_vecFollowAI.begin(), m_vecFollowAI.end(), battleId) != m_vecFollowAI.end();
}
