#pragma once

#include "engine/core/Node.h"
#include "sprites/tank/zvTank.h"

#include <cstdint>
#include <string>
#include <vector>

struct Table_TankData;
struct ZVTankBasePk;
class ZVBtObject;
class ZVLatticeLink;

// The battle view of one tank, as far as the battlefield view and the
// lattice map use it: the tank view built from the host's record, its grid
// cell, its place on the map (or inside its host for an escort), name,
// team and team colour, the sign node and the buildings the tank stands
// in. The buff looks, bars and hit looks are built on this.
class BattleTank : public zvTank {
public:
    static BattleTank* create();
    const char* kindName() const override { return "BattleTank"; }
    bool IsBattleTankView() const override { return true; }

    // A player's tank; pictureOnly builds the parts without joining the map.
    virtual bool init_data(ZVLatticeLink* map, const ZVPlayerTankBasePk& rec, bool withShadow, bool pictureOnly);
    // Any other tank, or an escort when host is given (the host's view or
    // hull), which becomes the view's parent.
    virtual bool init_data(ZVLatticeLink* map, const ZVTankBasePk& rec, zvengine::Node* host, bool withShadow);
    using zvTank::init_data;

    int GetBattleId() const { return m_tankBasePk.base.nBattleId; }
    int GetHostBattleId() const { return m_tankBasePk.base.nHostBattleId; }
    int GetTeamId() const { return m_tankBasePk.base.nTeamId; }
    int GetGridX() const { return m_tankBasePk.base.x; }
    int GetGridY() const { return m_tankBasePk.base.y; }
    void SetGridCell(int x, int y);
    // Footprint in cells; 0 without a row.
    int GetGridWidth() const;
    int GetGridHeight() const;

    void SetNickName(const char* text);
    const char* GetNickName();
    void SetTeamId(int team);
    // 0 own side, 1 the other side.
    void SetTeamNameColor(int kind);
    int GetTeamNameColor() const { return m_nTeamNameColor; }

    void AddTriggleObject(ZVBtObject* building);
    void RemoveTrriggleObject(ZVBtObject* building);
    size_t GetTriggleObjectCount() const { return m_vecTriggleObject.size(); }
    // The once-a-second step of the effect rings; counted here until the
    // buff looks exist.
    virtual void SetActionEffectRing();
    int GetEffectRingSteps() const { return m_nEffectRingSteps; }
    void Release() override;

    zvengine::Node* GetSignNode() const { return m_pSignNode.get(); }
    ZVLatticeLink* GetMap() const { return m_pMap; }

    zvengine::RefPtr<zvengine::Node> m_pSignNode;
    std::vector<zvengine::RefPtr<ZVBtObject>> m_vecTriggleObject;
    ZVLatticeLink* m_pMap = nullptr;
    uint8_t m_bPlayerTank = 0;

protected:
    ~BattleTank() override;

private:
    int m_nEffectRingSteps = 0;
    int m_nTeamNameColor = 0;
};
