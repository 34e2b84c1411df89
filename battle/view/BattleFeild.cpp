#include "battle/view/BattleFeild.h"

#include "data/BuildingTableManager.h"
#include "data/MapInfoTableManager.h"
#include "sim/world/ZVMapRecords.h"
#include "sprites/building/ZVBtObject.h"
#include "sprites/tank/BattleTank.h"
#include "ui/zvBattleEffects.h"
#include "ui/zvTag.h"

#include <cstdio>

bool BattleFeild::bLocalHost = false;
int BattleFeild::stc_map_anim_idx = 0;

BattleFeild* BattleFeild::create()
{
    return zvengine::create<BattleFeild>();
}

BattleFeild::~BattleFeild() = default;

void BattleFeild::init_map(int mapId, bt_map_levelhard hard, const uint8_t* ground, const uint8_t* upper, int width,
                           int height)
{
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
    int x = w > 0 ? rec.nCellIndex % w : 0, y = w > 0 ? rec.nCellIndex / w : 0;
    if (rec.nBuildingId == BattleLatticeMap::kTileBuilding88) {
        latticeMap.SetGroundTile(x, y, BattleLatticeMap::kTileBuilding88);
        return nullptr;
    }
    ZVBtObject* view = ZVBtObject::create();
    if (!view || !view->init_data(row, rec, w))
        return nullptr;
    latticeMap.add_building(view);
    if (row->m_nKind == BattleLatticeMap::kTriggerBuildingKind)
        latticeMap.PaintFootprint(x, y, row->m_nWidth, row->m_nHeight, btgrd_trigger_area);
    return view;
}

void BattleFeild::create_eventobj(int x, int y, obj_map_event kind)
{
    latticeMap.create_eventobj(x, y, kind);
}

void BattleFeild::update1sec(float dt)
{
    latticeMap.update1sec(dt);
}

void BattleFeild::Release()
{
    latticeMap.Release();
    bControlBusy = false;
    fInputDelay = 0;
    pMapInfo = nullptr;
    nTeamInfoValue = 0;
    nBattleFeildType = 1;
    nMyTeam = 0;
    nLevelHard = bt_map_levelhard_normal;
    if (pControlTank) {
        pControlTank->Release();
        pControlTank.reset();
    }
    pSpawnTag.reset();
    nSelectStep = 0;
    nStayCastIdx = -1;
    accInput = ZVAcceleration{};
    nAudioStartCD = 0;
    nMagmaFlameAudioCD = 0;
    nCameraPathStep = 0;
    pCameraPath = nullptr;
}

bool BattleFeild::find_tank(int battleId) const
{
    return const_cast<BattleLatticeMap&>(latticeMap).find_tank(battleId) != nullptr;
}

void BattleFeild::CreateStayTankSpawnPoint(int, int) {}

void BattleFeild::SetTagVisible(bool) {}
