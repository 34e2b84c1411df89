#pragma once

#include "app/ZVBattlePanelLinks.h"
#include "engine/core/EngineObject.h"

#include <vector>

namespace zvengine {
class Node;
}

class BattleFeildScene;
class BattleLatticeMap;
struct ZVPlayerTankBasePk;

// The tank info bar and its skill buttons, held by value in the battle
// scene: bound to the layout nodes "BattleTankInfoBar" and
// "Node_SkillControl" when the scene is built. Here are the binding, the
// visibility and the teardown the scene uses and the app shell's calls.
class BattleTankInfoBar : public ZVBattleTankInfoBarLink {
public:
    // Binds the bar to its node and the skill buttons' node.
    void init_data(BattleFeildScene* scene, zvengine::Node* barNode, zvengine::Node* skillNode);
    void setVisible(bool visible);
    bool isVisible() const;
    // The player's level allows another AI follower.
    bool EnableAcceptAI();
    void Release();

    zvengine::Node* GetBarNode() const { return m_pBarNode.get(); }
    zvengine::Node* GetSkillNode() const { return m_pSkillNode.get(); }

    // The bar's own tank, values and skill buttons; stand-in bodies
    // (BattleTankInfoBar_seams.cpp) until the bar's screen lands.
    void InitTank(BattleLatticeMap* map, const ZVPlayerTankBasePk& rec);
    void SetHp(int hp, int maxHp, int attachHp, int attachMaxHp);
    void SetExp(int exp, int next);
    void SetLevel(int level);
    void SetTeam(int team);
    void SetAttachment(int attachmentId);
    void SetAttachmentHp(int hp, int maxHp);
    void ClearFollowTank();
    bool IsSkillButtonEnable(int button);
    void updateBtnSkillPos();

    // ZVBattleTankInfoBarLink
    void FlashSkillButton(int) override {}
    void SetAttachmentLock(uint8_t) override {}
    void acceptAITankFollow(int battleId) override;
    void leaveAIFollow(int battleId) override;
    // The tank of that battle id follows the player.
    bool IsFollowAI(int battleId) const;

private:
    BattleFeildScene* m_pScene = nullptr;
    zvengine::RefPtr<zvengine::Node> m_pBarNode;
    zvengine::RefPtr<zvengine::Node> m_pSkillNode;
    std::vector<int> m_vecFollowAI;
};
