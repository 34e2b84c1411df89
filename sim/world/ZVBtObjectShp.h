#pragma once

#include "foundation/zv_geometry.h"
#include "sim/world/ZVObjShp.h"
#include "sim/world/zv_sim_types.h"

#include <cstdint>
#include <vector>

struct Table_Building;
class ZVBattleMap;
class ZVTankShp;

// A building or other map object (base, turret host, item, transporter,
// trigger, door, producer, chest) in a battle map's building pool. The pool
// constructs it afresh on reuse, so every field starts zero or null.
class ZVBtObjectShp : public ZVObjShp {
public:
    static constexpr int kNameSize = 33;
    static constexpr int kHenchmen = 4;

    ZVBtObjectShp() = default;
    ~ZVBtObjectShp() override = default;

    // The footprint's middle cell: x + w/2 for an odd width, x + w/2 - 1 for
    // an even one; x without a row. Likewise for y with the height.
    int GetCenterX() const;
    int GetCenterY() const;
    int GetWidth() const;
    int GetHeight() const;

    bool IsMyHenchman(int battleId) const;
    // Bits 0..63 of the other data; anything outside reads false and is
    // never written.
    bool CheckOtherData(int n) const;
    void SetOtherData(int n, bool on);
    // Base upgrade k (1-based) is bit k - 1.
    bool CheckBaseUpgrade(bt_BaseUpgradeInfo k) const { return CheckOtherData(int(k) - 1); }
    void SetBaseUpgrade(bt_BaseUpgradeInfo k, bool on) { SetOtherData(int(k) - 1, on); }
    // Bases 410 and 428 start with their fixed upgrades.
    void InitBaseUpgrade();
    // The sum of the values (column 11) of base upgrades 5, 12 and 20 that
    // the building has (ZVBattleMap_base_upgrade.cpp).
    int GetBaseUpgradeProjValue() const;
    // Copies at most 32 characters and always terminates; null changes nothing.
    void SetName(const char* name);
    // Every turret tank of the building dies (no killer) and its slot is
    // emptied (ZVBattleMap_building_change.cpp).
    void TheBaseClearAllTurret(ZVBattleMap* map);
    // One turret tank of tank-data row tankDataId at (x + dx, y + dy) in the
    // first free henchman slot; nothing when all four are taken, without a
    // row of the building or without a battle (ZVBattleMap_building_change.cpp).
    void TheBaseAddTurret(ZVBattleMap* map, int tankDataId, int dx, int dy, bt_direction_type dir, bool announce);

    Table_Building* m_pBuilding = nullptr; // null: disposed of by the next pool walk
    int32_t m_nClientObjId = 0;            // the id the clients know
    char m_szName[kNameSize] = {};
    int8_t m_nTeam = 0;                    // 0 neutral, 1 or 2
    int32_t x = 0;                         // top-left cell of the footprint
    int32_t y = 0;
    int32_t m_nState = 0;                  // building state (hit points); starts as row column 6
    uint64_t m_nTimer = 0;                 // ms deadline of the next periodic action; 0 none
    ZVTankShp* m_pCarryTank = nullptr;     // bound tank (it points back); carried or produced
    ZVTankShp* m_pGodObj = nullptr;        // its team's god object: the shooter of its air strikes
    const std::vector<ZVPoint>* m_pWayPoints = nullptr; // transporter route (a path line of the map row)
    uint8_t m_nDirect = 0;                 // transporter: 0 forward along the route, 1 backward
    uint8_t m_nLockActiveIdx = 0;          // idle while the map's active index is below it (0 = no limit)
    uint8_t m_nReLockActiveIdx = 0;        // idle once the map's active index reaches it (0 = no limit)
    uint8_t m_nNextActiveIdx = 0;          // touched: the map's active index advances by this once
    int32_t m_nMissionDone = 0;            // mission value the object belongs to
    int32_t m_nHenchmen[kHenchmen] = {};   // battle ids of the turret tanks on it
    uint64_t m_nOtherData = 0;             // flag bits; byte n holds bits 8n..8n+7
};
