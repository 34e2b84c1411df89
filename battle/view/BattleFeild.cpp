/*
 * Sets up the shown map and turns host records into views on it, passing much of the work to the
 * lattice map. `create` registers the view for bullets and map sounds, `init_map` gives the
 * lattice map its row and tiles, and `Release` resets the members for the next map. `pControlTank`
 * is shared state: team colours and the hand-over to spawn selection depend on it.
 */
#include "battle/view/BattleFeild.h"

#include "battle/scene/BattleFeildScene.h"
#include "data/BuildingTableManager.h"
#include "data/MapInfoTableManager.h"
#include "engine/ui/Button.h"
#include "foundation/zv_geometry.h"
#include "player/PlayerDataBase.h"
#include "sim/world/ZVMapRecords.h"
#include "sprites/ZVSpriteLinks.h"
#include "sprites/building/ZVBtObject.h"
#include "sprites/tank/BattleTank.h"
#include "ui/zvBattleEffects.h"
#include "ui/zvCom.h"
#include "ui/zvTag.h"

#include <cstdio>

bool BattleFeild::bLocalHost = false;
int BattleFeild::stc_map_anim_idx = 0;

BattleFeild* BattleFeild::create()
{
    BattleFeild* view = zvengine::create<BattleFeild>();
    if (view) {
        // Bullets and map sounds reach the one view of the battle.
        ZVSetBulletField(view);
        ZVSetSoundDistance(&BattleFeild::GetVlomeByDstn);
    }
    return view;
}

BattleFeild::~BattleFeild()
{
    // Only the registered view clears the links, so destroying an older view leaves a newer one's
    // registration intact.
    if (ZVGetBulletField() == this) {
        ZVSetBulletField(nullptr);
        ZVSetSoundDistance(nullptr);
    }
}

void BattleFeild::init_map(int mapId, bt_map_levelhard hard, const uint8_t* ground, const uint8_t* upper, int width,
                           int height)
{
    bControlBusy = false;
    zvTank::m_nAudioMoveId = 0;
    listKeepSidePrompt.clear();
    const Table_MapInfo* row = MapInfoTableManager::GetInstance()->GetDataById(mapId);
    if (!row) {
        // The snapshot turned the controls off; a map we cannot show must
        // not leave the player behind a dead screen.
        std::printf("error! no map row %d\n", mapId);
        if (setTouchEnabled)
            setTouchEnabled(true);
        return;
    }
    pMapInfo = row;
    latticeMap.init(this, row, hard, ground, upper, width, height);
    UpdateSceneScale();
    // The spawn tag is made once and kept by later calls until `Release` clears `pSpawnTag`; it
    // needs the tiled map as its parent.
    if (!pSpawnTag && latticeMap.pTiledMap) {
        zvTag* tag = zvTag::create();
        if (!tag)
            return;
        pSpawnTag = tag;
        latticeMap.pTiledMap->addChild(tag, kSpawnTagZ);
        zvengine::Node* button = nullptr;
        tag->init_data(0.2f, 0.8f, 1, &button);
        if (auto* b = dynamic_cast<zvengine::Button*>(button))
            b->setClickListener([this, tag](zvengine::EngineObject*) { openSelectTransPoint(tag); });
    }
}

void BattleFeild::resetting_map(int mapId, const uint8_t* ground, const uint8_t* upper, int length)
{
    latticeMap.resetting_map(mapId, ground, upper, length);
}

ZVBtObject* BattleFeild::create_building(ZVBuildingPk& rec)
{
    if (rec.nMapId != latticeMap.GetMapId())
        return nullptr;
    const Table_Building* row = BuildingTableManager::GetInstance()->GetDataById(rec.nBuildingId);
    if (!row)
        return nullptr;
    int w = latticeMap.nWidth;
    // Cells are numbered row by row: index 125 on a map 40 wide is x 5, y 3. A width of zero gives
    // (0, 0) instead of dividing by zero.
    int x = w > 0 ? rec.nCellIndex % w : 0, y = w > 0 ? rec.nCellIndex / w : 0;
    if (rec.nBuildingId == BattleLatticeMap::kTileBuilding88) {
        latticeMap.SetGroundTile(x, y, BattleLatticeMap::kTileBuilding88);
        return nullptr;
    }
    ZVBtObject* view = ZVBtObject::create();
    if (!view || !view->init_data(&latticeMap, row, rec))
        return nullptr;
    if (row->m_nKind == BattleLatticeMap::kTriggerBuildingKind)
        latticeMap.PaintFootprint(x, y, row->m_nWidth, row->m_nHeight, btgrd_trigger_area);
    return view;
}

void BattleFeild::create_eventobj(int x, int y, obj_map_event kind)
{
    latticeMap.create_eventobj(x, y, kind);
}

void BattleFeild::find_bttank_byhostid(int hostId, std::vector<BattleTank*>& out)
{
    if (hostId != 0)
        latticeMap.find_bttank_byhostid(hostId, out);
}

// Any tank found takes the new name and team; only the player's own goes on to give up control and
// return to spawn selection.
void BattleFeild::DoTankAdapter(int id, int team, const char* name)
{
    BattleTank* tank = find_tank(id);
    if (!tank)
        return;
    tank->m_bPlayerTank = 0;
    tank->SetNickName(name);
    tank->SetTeamId(team);
    if (tank != pControlTank.get())
        return;
    if (g_pBattleFeildScene)
        g_pBattleFeildScene->GetTankInfoBar().setVisible(false);
    pControlTank = nullptr;
    // The axes still held for the lost tank are cleared, and held input is not fed again for 0.4
    // s.
    accInput = {};
    fInputDelay = kInputPause;
    PlayerDataBase* db = PlayerDataBase::CreateSingleInstance();
    SelectSpawnTag(db->nStaySpawnX, db->nStaySpawnY);
    if (g_pBattleFeildScene)
        g_pBattleFeildScene->SetInstruction(kAdoptedHint);
    if (zvTank::m_nAudioMoveId > 0)
        zvCom::stop(zvTank::m_nAudioMoveId);
    zvTank::m_nAudioMoveId = 0;
}

// Colour 1 marks a team other than the control tank's, 0 the same team. Without a control tank the
// colours stay as last set.
void BattleFeild::check_team_name()
{
    if (!pControlTank)
        return;
    const int team = pControlTank->GetTeamId();
    for (const auto& t : latticeMap.vecTanks)
        t->SetTeamNameColor(t->GetTeamId() != team ? 1 : 0);
}

void BattleFeild::update_showheadicon()
{
    const bool show = PlayerDataBase::m_settingdata.bShowHeadIcon != 0;
    for (const auto& t : latticeMap.vecTanks) {
        zvengine::Node* sign = t->GetSignNode();
        if (!sign)
            continue;
        if (zvengine::Node* icon = sign->getChildByName("headicon"))
            icon->setVisible(show);
    }
}

// One ring exists at a time: while `pFlashEffect` is set, a further call does nothing, even for
// another node.
void BattleFeild::startFlashEffect(zvengine::Node* node)
{
    if (pFlashEffect || !node)
        return;
    zvEffectFlashRing* ring = zvEffectFlashRing::create();
    if (!ring)
        return;
    pFlashEffect = ring;
    node->addChild(ring);
    ring->init_data(4, zvengine::Color3B{255, 255, 255});
}

void BattleFeild::stopFlashEffect()
{
    if (pFlashEffect)
        pFlashEffect->removeFromParent();
    pFlashEffect = nullptr;
}

// Falls linearly with distance from the camera cell: 8 cells give 24 / 32 = 0.75. At 30 the factor
// is still 0.0625, but 31 gives 0.03125, which the cutoff turns into 0, as it does the negative
// values beyond 32.
float BattleFeild::GetVlomeByDstn(int x, int y)
{
    PlayerDataBase* db = PlayerDataBase::CreateSingleInstance();
    const int d = zv_get_distance_from2point(db->nCameraCellX, db->nCameraCellY, x, y);
    const float factor = float(32 - d) / 32;
    return factor <= 0.05f ? 0.0f : factor;
}

void BattleFeild::update1sec(float dt)
{
    latticeMap.update1sec(dt);
}

void BattleFeild::Release()
{
    latticeMap.Release();
    // The counted reference keeps the own tank alive through the lattice map's release, so it can
    // still be called here.
    if (pControlTank)
        pControlTank->Release();
    pControlTank = nullptr;
    pSpawnTag = nullptr;
    pSelectSpawn = nullptr;
    pStaySpawnPoint = nullptr;
    pFlashEffect = nullptr;
    nSelectStep = 0;
    nStayCastIdx = -1;
    accInput = {};
    fInputDelay = 0;
    pMapInfo = nullptr;
    nTeamInfoValue = 0;
    nBattleFeildType = 1;
    nMyTeam = 0;
    nLevelHard = bt_map_levelhard_normal;
    nAudioStartCD = 0;
    nMagmaFlameAudioCD = 0;
    bControlBusy = false;
    // These are bare pointers to markers the map owns, so the list is emptied without touching
    // them.
    listKeepSidePrompt.clear();
    nCameraPathStep = 0;
    pCameraPath = nullptr;
}

// A const view gets this yes/no form; a call on a non-const `BattleFeild` picks the overload that
// returns the tank.
bool BattleFeild::find_tank(int battleId) const
{
    return latticeMap.find_tank(battleId) != nullptr;
}

const Table_TankData* BattleFeild::GetControlTankRow() const
{
    return pControlTank ? pControlTank->m_pTankData : nullptr;
}

int BattleFeild::GetMyTeam() const
{
    return nMyTeam;
}

