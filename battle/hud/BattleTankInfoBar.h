#pragma once

#include "app/ZVBattlePanelLinks.h"
#include "engine/core/EngineObject.h"
#include "engine/core/Geometry.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/UiTypes.h"
#include "sprites/tank/BattleTank.h"
#include "ui/zvBattleEffects.h"

class BattleFeildScene;
class BattleLatticeMap;
struct ZVPlayerTankBasePk;

// The tank info bar and its skill buttons, held by value in the battle
// scene: bound to the layout nodes "BattleTankInfoBar" and
// "Node_SkillControl" when the scene is built. It shows the own tank's
// picture, HP, attachment and experience bars and the team banner, and the
// skill row: base panel, helicopter back to base, binoculars, attachment
// lock, follow-control mode and three follower slots.
class BattleTankInfoBar : public ZVBattleTankInfoBarLink {
public:
    // The console flags of the map row that govern buttons 1..4.
    enum map_console_enable : int { console_open_base = 0, console_copter = 1, console_binoculars = 2,
                                    console_lock = 3 };
    static constexpr float kSkillStep = 96.0f;
    static constexpr float kSkillFirstX = 25.3f;
    static constexpr int kFirstFollowSlot = 6, kLastFollowSlot = 8;
    static constexpr int kLockImageTag = 2, kAttachIconTag = 1;
    static constexpr int kGoBackBusyText = 34, kGoBackHoldText = 37, kBinocularsText = 33;
    static constexpr int kFollowRequest = 53, kUnfollowRequest = 51;

    // Binds the bar to its node and the skill buttons' node.
    void init_data(BattleFeildScene* scene, zvengine::Node* barNode, zvengine::Node* skillNode);
    void setVisible(bool visible);
    bool isVisible() const;
    void Release();

    zvengine::Node* GetBarNode() const { return pBarNode.get(); }
    zvengine::Node* GetSkillNode() const { return pSkillControl.get(); }
    BattleTank* GetTank() const { return pTank.get(); }
    // "Btn_Skill%d" under the skill node; null when unbound or missing.
    zvengine::Button* GetSkillButton(int number) const;

    // The own tank's picture and values.
    void InitTank(BattleLatticeMap* map, const ZVPlayerTankBasePk& rec);
    void SetHp(int hp, int maxHp, int attachHp, int attachMaxHp);
    void SetAttachmentHp(int hp, int maxHp);
    void SetExp(int exp, int next);
    void SetLevel(int level);
    void SetTeam(int team);
    void SetAttachment(int attachmentId);

    // The skill row.
    bool IsSkillButtonEnable(int button);
    void updateBtnSkillPos();
    void CoodingForPlayerBackBase(float seconds);
    bool IsPlayerBackBaseCooding() const;
    void PlayAirTransportReady();
    void startFlashEffect(zvengine::Button* button);
    void stopFlashEffect();
    bool HasFlashEffect() const { return pFlashRing.get() != nullptr; }
    zvengine::ProgressTimer* GetCoolingTimer() const { return pCoolingTimer.get(); }
    zvengine::Sprite* GetBinocularsView() const { return pBinocularsView.get(); }

    // Followers.
    void ClearFollowTank();
    // The player's level allows another AI follower.
    bool EnableAcceptAI();
    // The tank of that battle id follows the player.
    bool IsFollowAI(int battleId) const;

    // ZVBattleTankInfoBarLink
    void FlashSkillButton(int button) override;
    void SetAttachmentLock(uint8_t locked) override;
    // The battle client passes the follower's battle id; its view is found
    // on the shown map.
    void acceptAITankFollow(int battleId) override;
    void leaveAIFollow(int battleId) override;
    void acceptAITankFollow(BattleTank* tank);

    // The buttons' listeners (public so tests drive them as the touches do).
    void openBaseCallback(zvengine::EngineObject* sender);
    void enterGoBackBaseCallback(zvengine::EngineObject* sender, zvengine::TouchEventType type);
    void telescopeCallback(zvengine::EngineObject* sender, zvengine::TouchEventType type);
    void lockAttachmentCallback(zvengine::EngineObject* sender);
    void selectFollowControl(zvengine::EngineObject* sender);
    void unlockAIFollow(zvengine::EngineObject* sender);

    // The binoculars drag, shared by all bars (there is one).
    static inline float lastTouchX = 0, lastTouchY = 0, viewShiftX = 0, viewShiftY = 0;

private:
    bool IsBound() const { return pScene && pBarNode; }
    void PutBinocularsIcon();
    void BinocularsMove(zvengine::Vec2 at);
    int BinocularsRange() const;

    BattleFeildScene* pScene = nullptr;
    zvengine::RefPtr<zvengine::Node> pBarNode;
    zvengine::RefPtr<zvengine::Node> pSkillControl;
    zvengine::RefPtr<zvengine::Node> pTankPlane;
    zvengine::RefPtr<zvengine::LoadingBar> pHpBar;
    zvengine::RefPtr<zvengine::LoadingBar> pAttachHpBar;
    zvengine::RefPtr<zvengine::Node> pAttachHpBarBack;
    zvengine::RefPtr<zvengine::LoadingBar> pExpBar;
    zvengine::RefPtr<BattleTank> pTank;
    zvengine::RefPtr<zvengine::Node> pBanner;
    zvengine::RefPtr<zvengine::Button> pBtnOpenBase;
    zvengine::RefPtr<zvengine::Button> pBtnGoBackBase;
    zvengine::RefPtr<zvengine::Button> pBtnLockAttachment;
    zvengine::RefPtr<zvengine::Button> pBtnFollowControl;
    zvengine::RefPtr<zvengine::Button> pBtnBinoculars;
    zvengine::RefPtr<zvengine::Sprite> pBinocularsView;
    zvengine::RefPtr<zvEffectFlashRing> pFlashRing;
    zvengine::RefPtr<zvengine::ProgressTimer> pCoolingTimer;
    int32_t nFlashSoundId = 0;
};
