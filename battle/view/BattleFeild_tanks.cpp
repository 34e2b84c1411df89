/*
 * Makes the tank views of the battlefield from the host's records and plays the effects of their
 * arrival. Both create_tank forms turn away a record of another map, hand back a view that already
 * exists, look up the table row and then create and place a new view. The first form stands the
 * tank on the map; the second can also hang it on a host tank, which has to exist by then. A tank
 * that arrives on a trigger building stays hidden until OnTankShow runs.
 */
#include "battle/view/BattleFeild.h"

#include "data/TankDataTableManager.h"
#include "engine/core/ActionKinds.h"
#include "engine/core/ComposedActions.h"
#include "engine/core/InstantActions.h"
#include "engine/render/Sprite.h"
#include "engine/render/TileMap.h"
#include "player/PlayerDataBase.h"
#include "sim/host/ZVTankBasePk.h"
#include "sprites/building/ZVBtObject.h"
#include "sprites/tank/BattleTank.h"
#include "sprites/tank/zvBody.h"
#include "ui/zvBattleEffects.h"
#include "ui/zvCom.h"

using namespace zvengine;

namespace {

constexpr int kHelicopterKind = 8;      // tank table column 20
constexpr int kCentredEscortClass = 2;  // tank table column 21
constexpr int kNoInitialDirection = -1; // tank table column 9

} // namespace

// Cell rows count downward from the top while view y grows upward, hence the flip when there is no
// ground layer: on a map 64 high, cell (2, 0) gives (48, 1512).
Vec2 BattleFeild::CellPosition(int x, int y) const
{
    if (latticeMap.pGroundLayer)
        return latticeMap.pGroundLayer->getPositionAt(x, y);
    return {float(x) * BattleLatticeMap::grd_with, float(latticeMap.nHeight - 1 - y) * BattleLatticeMap::grd_heigh};
}

void BattleFeild::AppearEffect(const Vec2& at, float fadeSeconds)
{
    if (!latticeMap.pTiledMap)
        return;
    zvEffect* effect = zvEffect::create();
    if (!effect)
        return;
    effect->init_data(21, 1);
    effect->setScale(0.5f);
    effect->setPosition(at);
    latticeMap.pTiledMap->addChild(effect, kEffectZ);
    // The two scalings last one second together, so the fade starts after that; the last action
    // takes the effect off the map, and no caller has to.
    effect->runAction(SequenceAction::create({ScaleAction::to(0.1, 1.1f), ScaleAction::to(0.9, 1.0f),
                                              FadeAction::in(fadeSeconds), RemoveSelfAction::create()}));
}

void BattleFeild::HelicopterDrop(int x, int y)
{
    zvCom::playAudio("audio/effect/helicopter.mp3", false, PlayerDataBase::GetEffectVolume());
    if (!latticeMap.pTiledMap)
        return;
    Sprite* copter = Sprite::createWithFrameName("body57_1a1.png");
    if (!copter)
        return;
    const Vec2 start = CellPosition(x, y) + Vec2{BattleLatticeMap::grd_with, 0};
    copter->setPosition(start);
    latticeMap.pTiledMap->addChild(copter, kCopterZ);
    const float half = copter->getContentSize().width / 2;
    for (float lightY : {110.0f, 30.0f}) {
        Sprite* light = Sprite::createWithFrameName("body47_ef1.png");
        if (!light)
            continue;
        light->setPosition(half, lightY);
        light->setScale(3);
        light->setColor(Color3B{55, 55, 0});
        copter->addChild(light);
        light->runAction(RepeatForeverAction::create(BlinkAction::create(1.0, 10)));
        light->runAction(RepeatForeverAction::create(RotateAction::by(1.0, 360)));
    }
    copter->setScale(1.5f);
    copter->setOpacity(0);
    // The copter shrinks and fades in at the same time for 0.25 s, waits 0.75 s and flies off in
    // 1.5 s, so it is gone after 2.5 s. Its lights are children and go with it.
    copter->runAction(SequenceAction::create(
        {SpawnAction::create({ScaleAction::to(0.25, 1.0f), FadeAction::to(0.25, 255)}), DelayAction::create(0.75),
         EaseAction::in(MoveAction::to(1.5, start - Vec2{0, 1000}), 2), RemoveSelfAction::create()}));
}

// find_building matches the top-left cell alone, so a tank arriving on another cell of the
// building is shown at once.
void BattleFeild::CheckSpawnBuilding(BattleTank* tank, int x, int y)
{
    ZVBtObject* building = latticeMap.find_building(x, y, BattleLatticeMap::kTriggerBuildingKind);
    if (!building || !building->pBuildingRow)
        return;
    tank->AddTriggleObject(building);
    building->SetAnimAction(false);
    tank->setVisible(false);
    // The callback holds its own reference, so the pointer it passes on stays valid for as long as
    // the action exists.
    RefPtr<BattleTank> keep(tank);
    tank->runAction(SequenceAction::create(
        {DelayAction::create(kShowDelay), CallbackAction::create([this, keep] { OnTankShow(keep.get(), keep.get()); })}));
}

// bControlBusy is cleared for the player's own tank alone; other tanks coming out of a building
// leave it as it is.
void BattleFeild::OnTankShow(Node*, BattleTank* tank)
{
    if (!tank)
        return;
    tank->setVisible(true);
    if (tank == pControlTank.get())
        bControlBusy = false;
}

// A new view stands on its cell and is going nowhere: the record cell and
// the move target both hold it (an input step is added to the target, so a
// target left at (0, 0) would drive the own tank toward the map's corner).
static void StoreCell(BattleTank& tank, int x, int y)
{
    tank.SetGridCell(x, y);
    tank.m_nMoveTargetX = x;
    tank.m_nMoveTargetY = y;
}

BattleTank* BattleFeild::create_tank(ZVPlayerTankBasePk& rec, tank_spwan_type spawn)
{
    if (rec.base.nMapId != latticeMap.GetMapId())
        return nullptr;
    // A repeated record gives the view made for the first one: no second view and no second
    // effect.
    if (BattleTank* known = find_tank(rec.base.nBattleId))
        return known;
    const Table_TankData* row = TankDataTableManager::GetInstance()->GetDataById(rec.base.nTankDataId);
    if (!row)
        return nullptr;
    BattleTank* tank = BattleTank::create();
    if (!tank || !tank->init_data(&latticeMap, rec, true, false))
        return nullptr;
    tank->SetTeamNameColor(tank->GetTeamId() != nMyTeam ? 1 : 0);
    int x = rec.base.x, y = rec.base.y;
    // Keeps the whole footprint on the map: a tank 3 wide at x = 63 of 64 moves to 61. The limited
    // cell, not the record's, is then stored and used for the position.
    latticeMap.clamp_obj_grd_lim(x, y, row->m_nWidth, row->m_nHeight);
    StoreCell(*tank, x, y);
    tank->setPosition(latticeMap.FootprintCentre(x, y, row->m_nWidth, row->m_nHeight));
    if (row->m_nTurnTime != kNoInitialDirection || row->m_nKind == kHelicopterKind)
        tank->SetDirectType(bt_direction_type(rec.base.nWeaponDirect));
    CheckSpawnBuilding(tank, x, y);
    if (spawn == tank_spwan_appear)
        AppearEffect(CellPosition(x, y) + Vec2{BattleLatticeMap::grd_with / 2, BattleLatticeMap::grd_heigh / 2}, 0.25f);
    else if (spawn == tank_spwan_copter_drop)
        HelicopterDrop(x, y);
    return tank;
}

BattleTank* BattleFeild::create_tank(ZVTankBasePk& rec, tank_spwan_type spawn)
{
    if (rec.nMapId != latticeMap.GetMapId())
        return nullptr;
    if (BattleTank* known = find_tank(rec.nBattleId))
        return known;
    const Table_TankData* row = TankDataTableManager::GetInstance()->GetDataById(rec.nTankDataId);
    if (!row)
        return nullptr;

    BattleTank* host = nullptr;
    Node* parent = nullptr;
    const int ox = rec.nHenchOffsetX, oy = rec.nHenchOffsetY;
    int hw = 0, hh = 0;
    bool centred = false;
    // The host must have its view already, since the offset is worked out from its size; otherwise
    // the record yields no tank.
    if (rec.nHostBattleId >= 1) {
        host = find_tank(rec.nHostBattleId);
        if (!host || !host->m_pTankData)
            return nullptr;
        hw = host->m_pTankData->m_nWidth;
        hh = host->m_pTankData->m_nHeight;
        centred = host->m_pTankData->m_nAiClass == kCentredEscortClass;
        // Offsets count from 0, so on a 4 x 4 host the centre is offset (1, 1). A tank there hangs
        // on the host itself.
        const bool atCentre = ox + 1 == hw / 2 && oy + 1 == hh / 2;
        parent = (atCentre || centred || !host->m_pBody) ? static_cast<Node*>(host) : host->m_pBody.get();
    }

    BattleTank* tank = BattleTank::create();
    if (!tank || !tank->init_data(&latticeMap, rec, parent, true))
        return nullptr;
    tank->SetTeamNameColor(tank->GetTeamId() != nMyTeam ? 1 : 0);
    StoreCell(*tank, rec.x, rec.y);

    if (parent) {
        UpdateTrainRoomPos(tank);
        const int odd = hw % 2;
        float px = 0, py = 0;
        bool offset = true;
        // On a host 5 wide, ox = 3 gives 3 + 1 - 1 - 2 = 1 cell; the half cell added below for odd
        // sizes makes it 36 units right of the origin. The row offset is subtracted because y
        // grows upward.
        if (parent != host) {
            px = float(ox + 1 - odd - hw / 2);
            py = float(hh / 2 - 1 - oy);
        } else if (centred) {
            px = float(ox + row->m_nWidth / 2 - odd - hw / 2);
            py = float(hh / 2 - row->m_nHeight / 2 - oy);
        } else {
            offset = false;
        }
        Vec2 at{0, 0};
        if (offset) {
            at = {px * BattleLatticeMap::grd_with, py * BattleLatticeMap::grd_heigh};
            if (hw % 2)
                at.x += BattleLatticeMap::grd_with / 2;
            if (hh % 2)
                at.y += BattleLatticeMap::grd_heigh / 2;
        }
        tank->setPosition(at);
    } else {
        CheckSpawnBuilding(tank, rec.x, rec.y);
        tank->setPosition(latticeMap.FootprintCentre(rec.x, rec.y, row->m_nWidth, row->m_nHeight));
    }
    if (spawn == tank_spwan_appear)
        AppearEffect(CellPosition(rec.x, rec.y) + Vec2{BattleLatticeMap::grd_with, BattleLatticeMap::grd_heigh}, 0.5f);
    return tank;
}
