#pragma once

#include "engine/core/Node.h"
#include "foundation/zv_types.h"
#include "sim/world/zv_sim_types.h"

#include <cstdint>
#include <vector>

namespace zvengine {
class Sprite;
class SpriteFrame;
} // namespace zvengine

struct Table_Building;
struct ZVBuildingPk;
class ZVLatticeLink;
class zvDrawHudBar;

// The client view of one object of the host's map: a building, base, turret
// host, door, conveyer, trigger plate or pick-up item. It shows the picture
// by life stage, the team overlay, shield, door plate, base-upgrade marks,
// animated parts, a life bar and name, and shakes, flashes and smokes when
// hit. It only shows what the host reports.
class ZVBtObject : public zvengine::Node {
public:
    static constexpr int kShieldTag = 100;
    // Action tags on the picture.
    static constexpr int kTagWounded = 101, kTagShake = 102, kTagFlash = 103;
    static constexpr int kMaxLifeStages = 19;
    static constexpr int kSignZ = 10, kItemZ = 8;

    static ZVBtObject* create();
    const char* kindName() const override { return "ZVBtObject"; }

    // Builds the view and files it on the map; false (and nothing filed)
    // without a map or row.
    virtual bool init_data(ZVLatticeLink* map, const Table_Building* row, const ZVBuildingPk& rec);

    // Footprint in cells; 0 without a row.
    int GetGridWidth() const;
    int GetGridHeight() const;
    int GetCenterX() const;
    int GetCenterY() const;

    void SetHud(int life);
    void HudEnd(zvengine::Node* bar);
    void set_life_state(int life);
    void SetTeam(int team);
    void SetId(int id);
    void SetShield();
    void StopShield();
    bool IsHaveShield() const;
    void SetShake();
    void SetFlash(int n);
    void FlashEnd();
    void UpdateWoundedState();
    void SetAnimAction(bool on);
    void SetDoorTag();
    bool CheckOtherData(int n) const;
    void SetOtherData(int n, bool on);
    bool CheckBaseUpgrade(bt_BaseUpgradeInfo k) const;
    void SetBaseUpgrade(bt_BaseUpgradeInfo k, bool on);
    void UpdateBaseView();
    int GetBaseUpgradeProjValue() const;
    zvengine::Node* GetNameTxf() const;
    void RemoveSignNode();
    zvengine::Size getContentSize() const override;
    virtual void Release();

    // The footprint centre on the ground layer.
    zvengine::Vec2 CentrePoint() const;

    const Table_Building* pBuildingRow = nullptr;
    ZVLatticeLink* pLatticeMap = nullptr;
    int32_t nObjectId = 0;
    int32_t nTeam = 0;
    int32_t nAllianceId = 0;
    int32_t nLife = 0;
    int32_t nCellX = 0, nCellY = 0;
    uint64_t nOtherData = 0;
    zvengine::RefPtr<zvengine::Sprite> pMainSprite;
    std::vector<zvengine::RefPtr<zvengine::SpriteFrame>> vecFrames;
    zvengine::RefPtr<zvengine::Sprite> pItemSprite;
    zvengine::RefPtr<zvDrawHudBar> pHudBar;
    zvengine::RefPtr<zvengine::Node> pSignNode;
    zvengine::RefPtr<zvengine::Sprite> pTeamOverlay;
    zvengine::RefPtr<zvengine::Sprite> pConveyer;
    int32_t nObjData1 = 0, nObjData2 = 0;
    int8_t bMoving = 0;
    bool bAnimState = true;

protected:
    ~ZVBtObject() override;

private:
    void makeAnimPart();
    void explodeAt(int x, int y, int z, int kind, float delay, float scale);
};
