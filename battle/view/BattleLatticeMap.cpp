/*
 * Draws the lattice map from the host's terrain bytes and keeps the views on it in order. init
 * loads the base map for the size, adds the ground pictures and passes the bytes to SetMapTerrain;
 * resetting_map sends later bytes the same way with reset set. SetMapTerrain paints the layers,
 * turns base markers into buildings and starts the water loop, whose phase lives in BattleFeild
 * and not in the map. Bullet views are filed apart in a vector sorted by id, which allows a binary
 * search. Release lets go of the tiles and the object views but leaves the bullet list alone.
 */
#include "battle/view/BattleLatticeMap.h"

#include "app/ZVBattlePanelLinks.h"
#include "battle/view/BT_Ground.h"
#include "battle/view/BattleFeild.h"
#include "battle/view/zv_view_tilemap.h"
#include "data/BuildingTableManager.h"
#include "data/MapInfoTableManager.h"
#include "engine/core/Actions.h"
#include "engine/platform/MessageBox.h"
#include "sim/world/ZVMapRecords.h"
#include "sprites/building/ZVBtObject.h"
#include "sprites/building/ZVEventObject.h"
#include "sprites/bullet/zvBullet.h"
#include "sprites/bullet/zvExplode.h"
#include "sprites/tank/BattleTank.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace zvengine;

float BattleLatticeMap::grd_with = 24.0f;
float BattleLatticeMap::grd_heigh = 24.0f;

BattleLatticeMap::BattleLatticeMap() = default;

BattleLatticeMap::~BattleLatticeMap()
{
    // Bullet views may outlive this map (the tile map's children go with the
    // battlefield node after it): they must not call back.
    for (const FiledBulletView& filed : vecBulletViews)
        filed.view->pLatticeMap = nullptr;
    // The battle's shared explosion frames go with it.
    zvExplode::ForgetFrameLists();
    // The water step captures this map; it must not outlive it.
    if (pGroundLayer)
        pGroundLayer->stopActionByTag(kWaterActionTag);
}

const char* BattleLatticeMap::MapFileFor(int width, int height)
{
    if (width == 64 && height == 64)
        return "map/map__64x64.tmx";
    if (width == 128 && height == 32)
        return "map/map__128x32.tmx";
    if (width == 32 && height == 128)
        return "map/map__32x128.tmx";
    return nullptr;
}

// The frames form two runs of tile ids: phase 4 gives 71 + 4 = 75, and phase 5 jumps to 112 + 5 =
// 117.
uint32_t BattleLatticeMap::WaterFrame(int phase)
{
    if (phase >= 0 && phase <= 4)
        return uint32_t(71 + phase);
    if (phase >= 5 && phase <= 7)
        return uint32_t(112 + phase);
    return 0;
}

// Stops the water first, while the ground layer is still at hand, since the callback captures this
// map. The layers belong to the tile map, so their pointers are cleared with it and a later init
// loads new ones.
void BattleLatticeMap::DropTiledMap()
{
    if (pGroundLayer)
        pGroundLayer->stopActionByTag(kWaterActionTag);
    if (pTiledMap && pTiledMap->getParent())
        pTiledMap->removeFromParent();
    pTiledMap = nullptr;
    pGroundLayer = nullptr;
    pUpperLayer = nullptr;
    pOverLayer = nullptr;
}

void BattleLatticeMap::init(BattleFeild* owner, const Table_MapInfo* row, bt_map_levelhard hard,
                            const uint8_t* ground, const uint8_t* upper, int width, int height)
{
    pBattleFeild = owner;
    pMapRow = row;
    const char* file = MapFileFor(width, height);
    if (!file) {
        char text[96];
        std::snprintf(text, sizeof text, "Error! MapFile is unvalid.nW = %d ,nH = %d", width, height);
        MessageBox::Instance()->show("Error", text);
        return;
    }
    // A map of another size needs another base file: the old one goes first.
    if (pTiledMap && (pTiledMap->getMapWidth() != width || pTiledMap->getMapHeight() != height))
        DropTiledMap();
    if (!pTiledMap) {
        TileMap* map = ZVLoadViewTileMap(file);
        if (!map) {
            std::printf("lattice map: %s does not load\n", file);
            return;
        }
        pTiledMap = map;
        // Hundreds of tanks, bullets and effects of a few atlases stand on
        // it: their quads may be drawn by material where none overlaps.
        map->setGroupsByMaterial(true);
        if (owner)
            owner->addChild(map);
        // Tanks stand at z 4, so the ground (2) and upper (3) layers lie beneath them and the
        // overlay (6) covers them.
        struct {
            const char* name;
            RefPtr<TileLayer>* member;
            int z;
        } layers[] = {{"1", &pGroundLayer, kGroundZ}, {"2", &pUpperLayer, kUpperZ}, {"3", &pOverLayer, kOverZ}};
        for (auto& l : layers) {
            TileLayer* layer = map->getLayer(l.name);
            *l.member = layer;
            // A layer that the file lacks leaves its member null. SetCell allows for that, and
            // SetMapTerrain goes on without the overlay but not without the other two.
            if (!layer)
                continue;
            layer->setLocalZOrder(l.z);
            if (layer->getGid(0, 0) == kTileLoadMarker)
                layer->setGid(0, 0, 0);
        }
    }
    // The ground picture is made anew on each init, because the row or the level may differ even
    // when the tile map is kept.
    if (pGround) {
        pGround->Release();
        pGround->removeFromParent();
        pGround = nullptr;
    }
    if (BT_Ground* g = BT_Ground::create()) {
        pGround = g;
        pTiledMap->addChild(g);
        g->init_data(row, hard);
    }
    if (pGroundOver) {
        pGroundOver->Release();
        pGroundOver->removeFromParent();
        pGroundOver = nullptr;
    }
    if (row && row->m_nGroundId == kGroundOverNumber) {
        if (BT_Ground* g = BT_Ground::create()) {
            pGroundOver = g;
            pTiledMap->addChild(g, kOverZ);
            g->init_data(kGroundOverSecond);
        }
    }
    // Set before the terrain is painted: SetCell checks cells against this size, and with the old
    // one it would skip cells of a larger map.
    nWidth = width;
    nHeight = height;
    SetMapTerrain(width, height, ground, upper, false);
}

void BattleLatticeMap::SetCell(TileLayer* layer, int x, int y, uint32_t gid)
{
    if (layer && !check_obj_grd_lim(x, y))
        layer->setGid(x, y, gid);
}

void BattleLatticeMap::SetGroundTile(int x, int y, uint32_t gid)
{
    SetCell(pGroundLayer.get(), x, y, gid);
}

void BattleLatticeMap::PaintFootprint(int x, int y, int w, int h, uint32_t gid)
{
    for (int cy = y; cy < y + h; ++cy)
        for (int cx = x; cx < x + w; ++cx)
            SetCell(pGroundLayer.get(), cx, cy, gid);
}

// The order of the passes matters. The bytes are painted first, the base markers are then read
// back from the ground layer, and the tiles that the ground rules single out are cleared last.
void BattleLatticeMap::SetMapTerrain(int width, int height, const uint8_t* ground, const uint8_t* upper, bool reset)
{
    if (!pMapRow || !pBattleFeild || !pGroundLayer || !pUpperLayer || !ground || !upper)
        return;
    TileLayer* g = pGroundLayer.get();
    TileLayer* u = pUpperLayer.get();
    TileLayer* o = pOverLayer.get();
    auto at = [width](int x, int y) { return size_t(y) * size_t(width) + size_t(x); };
    // The bytes are read at the record's width; the cells written are the
    // map's, so a record wider than the map never spills into the next row.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t bytes[2] = {ground[at(x, y)], upper[at(x, y)]};
            TileLayer* own[2] = {g, u};
            for (int k = 0; k < 2; ++k) {
                if (bytes[k] == kTileOverlayOnly) {
                    SetCell(o, x, y, kTileOverlayOnly);
                    SetCell(own[k], x, y, 0);
                } else if (bytes[k] == kTileOverlayBoth) {
                    SetCell(o, x, y, kTileOverlayBoth);
                    SetCell(own[k], x, y, kTileOverlayBoth);
                } else {
                    SetCell(own[k], x, y, bytes[k]);
                }
            }
        }

    bool baseCreated = false;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t gid = g->getGid(x, y);
            if (gid < kTileBaseFirst || gid > kTileBaseLast)
                continue;
            // On a reset the bases already stand, so the markers are wiped without a second
            // building. Otherwise marker 139 at (10, 3) of a map 64 wide becomes building 406 with
            // cell index 3 * 64 + 10 = 202.
            if (!reset) {
                ZVBuildingPk rec;
                std::memset(&rec, 0, sizeof rec);
                rec.nMapId = GetMapId();
                rec.nBuildingId = int32_t(gid) + kBaseBuildingOffset;
                rec.nCellIndex = y * width + x;
                pBattleFeild->create_building(rec);
                baseCreated = true;
            }
            // Clears the marker and the other three cells of the base. The scan runs right and
            // down, so it finds these cells empty later and makes one base of them.
            PaintFootprint(x, y, 2, 2, 0);
        }

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (check_obj_grd_lim(x, y))
                continue;
            if (zv_grd_get_server_or_client(ground[at(x, y)]) == 1)
                g->setGid(x, y, 0);
            if (zv_grd_get_server_or_client(upper[at(x, y)]) == 1)
                u->setGid(x, y, 0);
            g->getTile(x, y);
            u->getTile(x, y);
        }

    BattleFeild::stc_map_anim_idx = 0;
    // A reset would otherwise leave the earlier loop running beside the new one, and the phase
    // would advance twice per step.
    g->stopActionByTag(kWaterActionTag);
    Action* water = RepeatForeverAction::create(SequenceAction::create(
        {DelayAction::create(kWaterStep),
         CallbackAction::create([this, width, height] { UpdateWaterAnim(height, width, this); })}));
    water->setTag(kWaterActionTag);
    g->runAction(water);

    for (TileLayer* layer : {g, u})
        if (Texture* t = layer->getTexture())
            t->setFilter(TextureFilter::Linear);

    // The host's bytes have just overwritten the tiles that the standing buildings rely on, so
    // they are put back.
    if (reset)
        RepaintStandingBuildings();
    if (baseCreated && pBattleFeild->pBaseManager)
        pBattleFeild->pBaseManager->updateBaseUpgradeMune();
}

void BattleLatticeMap::RepaintStandingBuildings()
{
    for (const auto& b : vecBuildings) {
        const Table_Building* row = b->pBuildingRow;
        if (!row)
            continue;
        if (row->m_nId == int(kTileBuilding88))
            SetGroundTile(b->nCellX, b->nCellY, kTileBuilding88);
        // create_eventobj knows a building's footprint by this tile; without it a shield would
        // become a view of its own.
        if (row->m_nKind == kTriggerBuildingKind)
            PaintFootprint(b->nCellX, b->nCellY, row->m_nWidth, row->m_nHeight, btgrd_trigger_area);
    }
}

// Takes the height before the width. A cell is recognised as water by the tile it shows now, so
// each frame must itself count as water or the next step would pass it by.
void BattleLatticeMap::UpdateWaterAnim(int height, int width, BattleLatticeMap* map)
{
    if (!map)
        return;
    uint32_t frame = WaterFrame(BattleFeild::stc_map_anim_idx);
    for (TileLayer* layer : {map->pGroundLayer.get(), map->pUpperLayer.get()}) {
        if (!layer || !frame)
            continue;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                if (map->check_obj_grd_lim(x, y))
                    continue;
                uint32_t gid = layer->getGid(x, y);
                if (gid != frame && zv_grd_is_water(int(gid)))
                    layer->setGid(x, y, frame);
            }
    }
    // Eight phases of 0.1 s make a cycle of 0.8 s; phase 7 is followed by 0.
    BattleFeild::stc_map_anim_idx = (BattleFeild::stc_map_anim_idx + 1) % 8;
}

void BattleLatticeMap::resetting_map(int mapId, const uint8_t* ground, const uint8_t* upper, int length)
{
    if (!pMapRow || mapId != GetMapId() || !pTiledMap)
        return;
    int w = pTiledMap->getMapWidth(), h = pTiledMap->getMapHeight();
    // Both arrays are read for w * h bytes, so a 128 x 32 map needs a length of 4096; a shorter
    // record changes nothing.
    if (length < w * h)
        return;
    nWidth = w;
    nHeight = h;
    SetMapTerrain(w, h, ground, upper, true);
}

void BattleLatticeMap::Release()
{
    nActiveIndex = 0;
    for (RefPtr<BT_Ground>* g : {&pGround, &pGroundOver}) {
        if (!*g)
            continue;
        (*g)->Release();
        (*g)->removeFromParent();
        *g = nullptr;
    }
    DropTiledMap();
    for (const auto& t : vecTanks) {
        t->Release();
        t->removeFromParent();
    }
    vecTanks.clear();
    for (auto* list : {&vecBuildings, &vecItems}) {
        for (const auto& b : *list) {
            b->Release();
            b->removeFromParent();
        }
        list->clear();
    }
    for (const auto& e : vecEventObjects) {
        e->Release();
        e->removeFromParent();
    }
    vecEventObjects.clear();
    // From here HasBattleView answers false and SetMapTerrain returns at once, until init names an
    // owner again. The row and the size are kept.
    pBattleFeild = nullptr;
}

void BattleLatticeMap::update1sec(float)
{
    if (!pMapRow)
        return;
    for (const auto& t : vecTanks)
        t->SetActionEffectRing();
}

void BattleLatticeMap::FileBulletView(zvBullet* view)
{
    if (!view)
        return;
    // The id alone is not enough, as several views may share it: the run of equal ids is searched
    // for this very pointer.
    if (view->nFiledBulletId == view->nBulletId) {
        // A newer record of a filed view: it stays where it is.
        auto it = std::lower_bound(vecBulletViews.begin(), vecBulletViews.end(), view->nBulletId,
                                   [](const FiledBulletView& f, int want) { return f.id < want; });
        for (; it != vecBulletViews.end() && it->id == view->nBulletId; ++it)
            if (it->view == view)
                return;
    }
    // Must come before nFiledBulletId changes, because that is the id ForgetBulletView uses to
    // search for the old entry.
    ForgetBulletView(view);
    view->nFiledBulletId = view->nBulletId;
    // The view goes after entries of the same id: among 5, 7, 7, 9 a new 7 lands before the 9,
    // which keeps the order that the binary searches need.
    const auto at = std::upper_bound(vecBulletViews.begin(), vecBulletViews.end(), view->nBulletId,
                                     [](int id, const FiledBulletView& f) { return id < f.id; });
    vecBulletViews.insert(at, FiledBulletView{view->nBulletId, view});
}

zvBullet* BattleLatticeMap::FindBulletView(int id) const
{
    if (!pTiledMap || id <= 0)
        return nullptr;
    auto it = std::lower_bound(vecBulletViews.begin(), vecBulletViews.end(), id,
                               [](const FiledBulletView& f, int want) { return f.id < want; });
    // A view taken off the map stays filed until it is forgotten, so its parent decides whether it
    // counts.
    for (; it != vecBulletViews.end() && it->id == id; ++it)
        if (it->view->getParent() == pTiledMap.get())
            return it->view;
    return nullptr;
}

void BattleLatticeMap::ForgetBulletView(const zvBullet* view)
{
    if (!view)
        return;
    const int id = view->nFiledBulletId;
    auto it = std::lower_bound(vecBulletViews.begin(), vecBulletViews.end(), id,
                               [](const FiledBulletView& f, int want) { return f.id < want; });
    for (; it != vecBulletViews.end() && it->id == id; ++it)
        if (it->view == view) {
            // Erasing invalidates the iterator, and FileBulletView keeps a view to a single entry,
            // so the search ends here.
            vecBulletViews.erase(it);
            return;
        }
}
