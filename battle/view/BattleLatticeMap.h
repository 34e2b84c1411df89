#pragma once

#include "data/zv_ground_rules.h"
#include "engine/core/Node.h"
#include "engine/render/TileMap.h"
#include "foundation/zv_geometry.h"
#include "foundation/zv_types.h"
#include "sim/world/zv_sim_types.h"
#include "sprites/ZVLatticeLink.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

struct Table_MapInfo;
class BattleFeild;
class BattleTank;
class BT_Ground;
class ZVBtObject;
class ZVEventObject;
class zvBullet;

// The battlefield view's model of the one map it shows: lattice size, the
// tank, building, item and map-event views standing on it, the base tile map
// with its three layers and the ground background, and the cell look-ups
// and footprint tests of movement, camera, bullets and collision events.
// The host's map decides; this only mirrors it. Every tile write stays on
// the map: cells outside it are skipped.
class BattleLatticeMap : public ZVLatticeLink {
public:
    static float grd_with;
    static float grd_heigh;

    // Tile values with a meaning of their own in the view.
    static constexpr uint32_t kTileOverlayOnly = 47;   // drawn only in the overlay layer
    static constexpr uint32_t kTileOverlayBoth = 103;  // drawn in its layer and the overlay
    static constexpr uint32_t kTileBuilding88 = 88;    // building 88 is this ground tile
    static constexpr uint32_t kTileLoadMarker = 101;   // may stand at (0, 0) of a base map file
    static constexpr uint32_t kTileBaseFirst = 138;    // base markers 138..141: top-left of a 2 x 2 base
    static constexpr uint32_t kTileBaseLast = 141;
    static constexpr int kBaseBuildingOffset = 267;    // marker + 267 = base building id 405..408
    static constexpr int kTriggerBuildingKind = 3;     // Table_Building column 10
    static constexpr int kItemBuildingKind = 2;
    static constexpr int kWaterActionTag = 212;
    static constexpr float kWaterStep = 0.1f;
    static constexpr int kGroundZ = 2, kUpperZ = 3, kOverZ = 6, kTankZ = 4, kEventZ = 8;
    static constexpr int kGroundOverNumber = 20, kGroundOverSecond = 21;

    BattleLatticeMap();
    ~BattleLatticeMap();
    BattleLatticeMap(const BattleLatticeMap&) = delete;
    BattleLatticeMap& operator=(const BattleLatticeMap&) = delete;

    // The base map file of a lattice size; null for any other size.
    static const char* MapFileFor(int width, int height);
    // The water frame of a phase 0..7 (71..75, 117..119); 0 for others.
    static uint32_t WaterFrame(int phase);

    void init(BattleFeild* owner, const Table_MapInfo* row, bt_map_levelhard hard, const uint8_t* ground,
              const uint8_t* upper, int width, int height);
    void SetMapTerrain(int width, int height, const uint8_t* ground, const uint8_t* upper, bool reset);
    void resetting_map(int mapId, const uint8_t* ground, const uint8_t* upper, int length);
    void Release();
    void update1sec(float dt);
    // One water step: every water cell of both layers shows the frame of
    // the current phase, then the phase advances.
    static void UpdateWaterAnim(int height, int width, BattleLatticeMap* map);

    // Look-ups: the first match in list order.
    int GetMapId() const;
    BattleTank* find_tank(int battleId) const;
    ZVBtObject* find_bt_object(int objectId) const;
    int find_bt_mybases(ZVBtObject* out[4]) const;
    void find_bttank_byhostid(int hostId, std::vector<BattleTank*>& out) const;
    ZVBtObject* find_building(int x, int y, int kind) const;
    ZVBtObject* find_building_bycol(int x, int y) const;
    ZVEventObject* find_event_object(int x, int y) const;
    BattleTank* get_tank_byindex(int i) const;
    int get_tank_count() const { return int(vecTanks.size()); }
    ZVBtObject* get_building_byindex(int i) const;
    int get_building_count() const { return int(vecBuildings.size()); }
    int get_building_count(int team, int buildingId) const;
    // True when the cell is OFF the map.
    bool check_obj_grd_lim(int x, int y) const;
    void clamp_obj_grd_lim(int& x, int& y, int w, int h) const;
    static void clamp_camera_grd_lim(int& x, int& y);

    // Footprint tests.
    bool check_collision_tank(const ZVPoint& cell, const BattleTank& t) const;
    bool check_collision_building(ZVPoint cell, const ZVBtObject& b) const override;
    bool check_collision_tank(int dx, int dy, const BattleTank& mover, const BattleTank& other) const;
    bool check_collision_building(int dx, int dy, const BattleTank& mover, const ZVBtObject& b) const;
    // The step (dx, dy) of footprint a (ax, ay, aw x ah) enters footprint b.
    static bool StepEntersFootprint(int dx, int dy, int ax, int ay, int aw, int ah, int bx, int by, int bw, int bh);
    BattleTank* find_tank_by_collision(const ZVPoint& cell, const BattleTank* except, int team) const;
    int check_barrier_move_speeddown(const BattleTank* t) const;

    // Objects on the map.
    void create_eventobj(int x, int y, obj_map_event kind);
    void remove_eventobj(int x, int y, obj_map_event kind);
    void remove_eventobj(ZVEventObject* view);
    void RemoveAllTankTrrigleBtObject(ZVBtObject* b);
    // Files a tank or building view (items apart by kind) and puts it on the
    // tile map at its footprint centre.
    void add_tank(BattleTank* tank) override;
    void add_building(ZVBtObject* building) override;
    // The footprint centre of a w x h object whose top-left cell is (x, y).
    zvengine::Vec2 FootprintCentre(int x, int y, int w, int h) const;

    // What the tank and building views read of the map and the battlefield.
    zvengine::Node* GetTileMapNode() const override { return pTiledMap.get(); }
    zvengine::TileLayer* GetGroundLayerNode() const override { return pGroundLayer.get(); }
    int GetLatticeWidth() const override { return nWidth; }
    const Table_MapInfo* GetMapRow() const override { return pMapRow; }
    bool HasBattleView() const override;
    int GetViewerTeam() const override;
    bool IsTankInTrees(const BattleTank& tank) const override;
    bool IsControlTank(const BattleTank& tank) const override;

    // Ground-layer writes that stay on the map.
    void SetGroundTile(int x, int y, uint32_t gid);
    void PaintFootprint(int x, int y, int w, int h, uint32_t gid);

    const Table_MapInfo* pMapRow = nullptr;
    int32_t nWidth = 0, nHeight = 0;
    std::vector<zvengine::RefPtr<BattleTank>> vecTanks;
    std::vector<zvengine::RefPtr<ZVBtObject>> vecBuildings;
    std::vector<zvengine::RefPtr<ZVBtObject>> vecItems;
    std::vector<zvengine::RefPtr<ZVEventObject>> vecEventObjects;
    zvengine::RefPtr<zvengine::TileMap> pTiledMap;
    zvengine::RefPtr<zvengine::TileLayer> pGroundLayer;
    zvengine::RefPtr<zvengine::TileLayer> pUpperLayer;
    zvengine::RefPtr<zvengine::TileLayer> pOverLayer;
    zvengine::RefPtr<BT_Ground> pGround;
    zvengine::RefPtr<BT_Ground> pGroundOver;
    BattleFeild* pBattleFeild = nullptr;
    int8_t nActiveIndex = 0;

    // The bullet views linked to this map, by bullet id: a battle's records
    // name hundreds of bullets a frame, and the tile map holds hundreds of
    // other views beside them. Of two views of an id (never sent by the
    // host) either may be found; a view leaves when it is destroyed.
    void FileBulletView(zvBullet* view) override;
    void ForgetBulletView(const zvBullet* view) override;
    // The view of the id while it is on the tile map.
    zvBullet* FindBulletView(int id) const;

private:
    // Every linked view by the id it is filed under (zvBullet::nFiledBulletId),
    // in id order; the host's ids grow, so a new view lands at the end, and
    // a battle's hundreds of views need no heap block each.
    struct FiledBulletView {
        int id;
        zvBullet* view;
    };
    std::vector<FiledBulletView> vecBulletViews;

    void SetCell(zvengine::TileLayer* layer, int x, int y, uint32_t gid);
    void DropTiledMap();
    void RepaintStandingBuildings();
};
