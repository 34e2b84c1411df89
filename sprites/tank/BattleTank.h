#pragma once

#include "engine/core/Node.h"
#include "sprites/tank/zvTank.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace zvengine {
class Sprite;
}

struct Table_TankData;
struct ZVTankBasePk;
class BattleFeild;
class ZVBtObject;
class ZVLatticeLink;
class zvDrawHudBar;
class zvShadowLabel;

// The battlefield's picture of one tank (player, AI, adopted, infantry or an
// escort riding a host): the tank view plus a sign node beside it (name in
// team colour, team tag, head icon, level star, HP and attachment bars, go
// marker), grid placement, the stealth, fly and hit looks, and the buildings
// the tank stands in. It only shows what the host reports. The sign node is
// a sibling of the view on the tile map (z 10), so it never turns with it.
class BattleTank : public zvTank {
public:
    // Action tags on the view.
    static constexpr int kTagMove = 100, kTagShake = 104, kTagStealth = 105, kTagAnimTint = 106;
    static constexpr int kTagWounded = 107, kTagAttachWounded = 108;
    static constexpr int kTagEscortSign = 100;
    static constexpr int kSignZ = 10;
    static constexpr int kScaledRow = 658;

    static BattleTank* create();
    const char* kindName() const override { return "BattleTank"; }
    bool IsBattleTankView() const override { return true; }

    // A player's tank; pictureOnly builds the parts and the sign without
    // joining the map (the tank info bar's picture).
    virtual bool init_data(ZVLatticeLink* map, const ZVPlayerTankBasePk& rec, bool withShadow, bool pictureOnly);
    // Any other tank, or an escort when host is given (the host's view or
    // hull).
    virtual bool init_data(ZVLatticeLink* map, const ZVTankBasePk& rec, zvengine::Node* host, bool withShadow);
    using zvTank::init_data;

    void setPosition(const zvengine::Vec2& position) override;
    using zvengine::Node::setPosition;
    void setScale(float scale) override;
    zvengine::Size getContentSize() const override;
    void update(float dt) override;

    int GetBattleId() const { return m_tankBasePk.base.nBattleId; }
    int GetHostBattleId() const { return m_tankBasePk.base.nHostBattleId; }
    int GetTeamId() const { return m_tankBasePk.base.nTeamId; }
    int GetGridX() const { return m_tankBasePk.base.x; }
    int GetGridY() const { return m_tankBasePk.base.y; }
    void SetGridCell(int x, int y);
    // Footprint in cells; 0 without a row.
    int GetGridWidth() const;
    int GetGridHeight() const;

    // Record cell, move target and position on the ground layer.
    void SetPosition(int x, int y);
    zvengine::Vec2 getMapPosition() const;
    void UpdateHenchPostion();
    void UpdateDirect(int x, int y);
    using zvTank::UpdateDirect;
    // The speed-up afterimages of buffs 2 and 7, every 0.15 s for that many
    // seconds.
    virtual void StartSpeedUpEffect(float seconds);
    float GetMoveSpeedDelay() const { return float(uint16_t(m_tankBasePk.base.nMoveSpeed)); }
    float GetDirectSpeedDelay() const { return float(uint16_t(m_tankBasePk.base.nDirectSpeed)); }
    void SetMoveFromGrid(bool on) { m_bMoveFromGrid = on; }
    void SetLockMove(int ms) { m_nLockMove = ms; }
    void SetNickName(const char* text);
    const char* GetNickName();
    void SetTeamId(int team);
    void SetTeamNameColor(int kind);
    // The last kind the name was coloured with: 0 own side, 1 enemy.
    int GetTeamNameColor() const { return m_nTeamNameColor; }
    void SetLevel(int level, bool withEffect);
    void LevelUpEffect();
    void SetHide(bool hide, bool atOnce);
    bool GetHide() const { return m_bHide != 0; }
    void SetFly(int x, int y, int ignored);
    void SetFlyEnd();
    void SetFlyBack(int x, int y, int direction);
    void SetFlyBackEnd();
    void SetTagGo();
    void EndTagGo();
    void ShowHeadIcon();
    bool IsInanity() const;
    void RemoveSignNode();

    void AddTriggleObject(ZVBtObject* building);
    void RemoveTrriggleObject(ZVBtObject* building);
    void RemoveAllTriggleObject();
    void CheckMoveStartEventForTriggleObject(BattleFeild* unused);
    void CheckMoveEndEventForTriggleObject(BattleFeild* unused);
    size_t GetTriggleObjectCount() const { return m_vecTriggleObject.size(); }

    // HP bars and hit looks.
    void SetHp(int hp, int maxHp, int attachHp, int attachMaxHp, float* outFill = nullptr, int* outLayer = nullptr);
    void SetHud(float fill, int layer, float attachFill);
    void ClearHub();
    void HudEnd(zvengine::Node* unused);
    void SetFlash(int n);
    void SetAttachmentFlash(int n);
    void UpdateWoundedState();
    void UpdateAttachmentWoundedState();
    void ShakeEnd();
    void AnimBitmapFlashEnd();
    // Layer and fill of hit points hp of maxHp on a row of `layers` layers.
    static void HpLayerFill(int hp, int maxHp, int layers, int& layer, float& fill);

    // Buff looks (BattleTank_buffs.cpp): the 24 buff bytes of the host's
    // record start and stop their looks; UpdateBuffShow replays the kept
    // bytes as starts.
    static constexpr int kRingTagFirst = 100, kRingTagLast = 109;
    void UpdateBuff(const int8_t* buffs);
    void UpdateBuffShow();
    void SetShield();
    void StopShield();
    void SetThunder();
    void StopThunder();
    void SetFlame();
    void StopFlame();
    void SetIgniteBuff();
    void StopIgniteBuff();
    void SetAxeBuff();
    void StopAxeBuff();
    // True when the maimed look was not shown yet.
    bool SetMaimed();
    void SetRepair();
    bool IsMaimed();
    void SetRenZhi(int hostages);
    void SetChiLiQiu(int balls);
    void SetHuoYanHuanRao(int level);
    void PlayFlameRingBullet(zvengine::Node* emitter);

    // Effect rings, charge ring, afterimages and the row's animations
    // (BattleTank_effects.cpp). Ring n is the child tagged n + 99; one is
    // shown at a time and the lattice map's once-a-second step moves on.
    void AddEffectRing(int ring);
    void RemoveEffectRing(int ring);
    int GetNextEffectRing();
    virtual void SetActionEffectRing();
    void SetJuNeng(float seconds);
    void DoSpeedUpEffect();
    void DoWeaponAnim();
    void init_anim();
    // The pick-up look: the hull, the weapon and its shadow swell and
    // shrink back.
    void SetFat();

    void Release() override;
    void DoFire(int slot) override;

    zvengine::Node* GetSignNode() const { return m_pSignNode.get(); }
    zvDrawHudBar* GetHpBar() const { return m_pHpBar.get(); }
    zvDrawHudBar* GetAttachHpBar() const { return m_pAttachHpBar.get(); }
    zvShadowLabel* GetNickLabel() const { return m_pNickName.get(); }
    zvengine::Sprite* GetLevelStar() const { return m_pLevelStar.get(); }
    ZVLatticeLink* GetMap() const { return m_pMap; }

    int32_t m_nMoveTargetX = 0;
    int32_t m_nMoveTargetY = 0;
    uint8_t m_bRemoteMove = 0;
    zvengine::RefPtr<zvShadowLabel> m_pNickName;
    zvengine::RefPtr<zvDrawHudBar> m_pHpBar;
    zvengine::RefPtr<zvDrawHudBar> m_pAttachHpBar;
    zvengine::RefPtr<zvengine::Node> m_pSignNode;
    std::vector<zvengine::RefPtr<ZVBtObject>> m_vecTriggleObject;
    zvengine::RefPtr<zvengine::Sprite> m_pLevelStar;
    zvengine::RefPtr<zvengine::Sprite> m_pShieldEffect, m_pThunderEffect, m_pFlameEffect, m_pIgniteEffect,
        m_pAxeEffect;
    zvengine::RefPtr<zvengine::Sprite> m_pAnimSprite;
    ZVLatticeLink* m_pMap = nullptr;
    uint8_t m_bMoveFromGrid = 0;
    int32_t m_nLockMove = 0;
    uint8_t m_bHide = 0;
    uint8_t m_bPlayerTank = 0;
    uint8_t m_nEffectRingIdx = 0;
    int8_t m_nFireRingLevel = 0;

    // Following the host's route (tanks the player does not control; the
    // movement code keeps them). The cells where the host turned that the
    // view has still to pass, in order; the last step's vector; the host's
    // lead in ms that the view's next steps make up; and the frame time left
    // over from the step that just ended, which the chained step starts with.
    std::vector<std::pair<int32_t, int32_t>> m_vecHostTurns;
    int32_t m_nLastStepX = 0;
    int32_t m_nLastStepY = 0;
    int32_t m_nCatchUpMs = 0;
    double m_dStepCarry = 0;

protected:
    ~BattleTank() override;

private:
    int m_nTeamNameColor = 0;
    bool findRow(int tankDataId);
    void placeTeamTag();
    void addHeadIcon();
    void afterBuild();
    void playHeardSound(const char* name);
    zvengine::Vec2 cellPoint(int x, int y) const;
    void flyFade(float fromScale, float toScale, uint8_t fromOpacity, uint8_t toOpacity, bool back);
    BattleTank* hostTank() const;
    static void startBuff(BattleTank& tank, int index);
    static void stopBuff(BattleTank& tank, int index);
    zvengine::Sprite* addLook(const char* frameOrStem, int frames);
    void footprintScale(zvengine::Node* look) const;
    void dropLook(zvengine::RefPtr<zvengine::Sprite>& look);
};
