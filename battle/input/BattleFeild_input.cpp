// The battlefield view as the input controller: the held axes of the touch
// controls and the keys become steps of the own tank, turns, pushes, plain
// and aimed shots, and the spawn selector's steps while there is no tank.

#include "battle/input/ControlLayer.h"
#include "battle/scene/BattleFeildScene.h"
#include "battle/view/BattleFeild.h"
#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/WeaponTableManager.h"
#include "engine/core/Actions.h"
#include "foundation/zv_geometry.h"
#include "player/PlayerDataBase.h"
#include "sprites/tank/BattleTank.h"
#include "sprites/tank/zvWeapon.h"
#include "ui/zvBattleEffects.h"
#include "ui/zvCom.h"
#include "ui/zvTag.h"

#include <cstdio>
#include <cstdlib>

using namespace zvengine;

namespace {

// The cooldown tag of a weapon is this value plus its slot, so slot 1 uses 202. These tagged
// actions serve as timers: while one runs, the input it guards is refused.
constexpr int kTagCoolFirst = 201;
constexpr int kTagStiff = 207;
constexpr int kTagCast = 208;
constexpr int kTagAimStep = 209;
constexpr int kTagSpawnStep = 210;
// Looked up on the tank, unlike the other tags, which are looked up on the view.
constexpr int kTagPushPause = 103;
constexpr float kBusyDelay = 0.4f;
constexpr float kAimStepSeconds = 0.1f;
constexpr float kSpawnStepSeconds = 0.4f;

// Callers use the result without a null check.
PlayerDataBase* Store()
{
    return PlayerDataBase::CreateSingleInstance();
}

// The direction and one-cell step of the held axes; y wins over x.
bt_direction_type DirectionOf(const ZVAccInput& a, int& dx, int& dy)
{
    // Rows grow downward, so a stick held up gives dy = -1. Held up and right together, it gives
    // (0, -1) and the right part is ignored.
    dx = dy = 0;
    if (a.y > 0) {
        dy = -1;
        return bt_direction_up;
    }
    if (a.y < 0) {
        dy = 1;
        return bt_direction_down;
    }
    if (a.x > 0) {
        dx = 1;
        return bt_direction_right;
    }
    if (a.x < 0) {
        dx = -1;
        return bt_direction_left;
    }
    return bt_direction_none;
}

// Null for a missing tank, missing tank data or a slot out of range; the table entry itself may be
// null too, so callers test the result.
Table_Weapon* SlotWeapon(const BattleTank* tank, int slot)
{
    if (!tank || !tank->m_pTankData || slot < 0 || slot >= Table_TankData::kWeaponSlots)
        return nullptr;
    return tank->m_pTankData->m_pWeapons[slot];
}

// Column 23, the minimum aim distance; above 1 the weapon is charged.
bool IsChargeWeapon(const Table_Weapon* w)
{
    return w && w->m_nMinDistMargin > 1;
}

// Any action running on the weapon node counts as turning.
bool WeaponTurning(BattleTank* tank)
{
    return tank && tank->m_pWeapon && tank->m_pWeapon->getNumberOfRunningActions() > 0;
}

} // namespace

// An open base panel counts as having no tank even when one exists, which slows the input rate in
// update_s.
bool BattleFeild::IsNoControlTank() const
{
    if (!pControlTank)
        return true;
    return g_pBattleFeildScene && g_pBattleFeildScene->IsBaseVisible();
}

void BattleFeild::update_s(float dt)
{
    // Read before the input is handled, since handling it can open or close the base panel.
    const bool noTank = IsNoControlTank();
    fInputDelay -= dt;
    if (fInputDelay > 0)
        return;
    // Phase 1 is the repeated feed of the held axes; phase 2 ends an aim and fires.
    onAcceleration(&accInput, 1);
    fInputDelay = noTank ? 0.8f : 0.1f;
}

// The checks run from the most to the least restrictive: busy screen, camera flight, no tank, cast
// or stiff pause, release of an aimed shot, frozen tank, and then standing, aiming, turning,
// driving and pushing. Most branches return, so their order decides which action wins.
void BattleFeild::onAcceleration(ZVAccInput* acc, int phase)
{
    if (!acc)
        return;
    if (bControlBusy || (g_pBattleFeildScene && g_pBattleFeildScene->IsBusyForUI())) {
        // Clearing the held axes keeps a press made before the busy spell from acting after it.
        accInput = ZVAccInput{};
        fInputDelay = kBusyDelay;
        return;
    }
    // The axes are kept during a camera flight but have no effect until it ends.
    if (pCameraPath)
        return;
    BattleTank* tank = pControlTank.get();
    // Fires the plain shot for the held button: z above 0 is weapon 0, below 0 is weapon 1.
    // Nothing is sent during an aim or while the weapon turns, and a shot that check_fire refuses
    // cancels the auto attack instead.
    auto shotCheck = [this, acc]() {
        BattleTank* t = pControlTank.get();
        if (nStayCastIdx != -1 || !t || WeaponTurning(t))
            return;
        if (acc->z == 0) {
            nStayCastIdx = -1;
            return;
        }
        const int w = acc->z > 0 ? 0 : 1;
        if (!check_fire(w, true)) {
            SendControlTankAutoAtkCancel();
            return;
        }
        // A weapon with a cast or stiff time halts the tank, and the stop is reported ahead of the
        // shot.
        if (check_stay_cast(w) || check_stay_stiff(w)) {
            Store()->nInputStepX = Store()->nInputStepY = 0;
            stopTankMove(t);
            SendControlTankMoveToServer(MovePk::MoveEvent_None);
        }
        SendControlTankFireToServer(char(w), 0);
    };
    auto stopTank = [this, tank]() {
        Store()->nInputStepX = Store()->nInputStepY = 0;
        stopTankMove(tank);
    };
    // Used where the server must learn of the stop; stopTank alone sends nothing.
    auto stopAndReport = [this, &stopTank]() {
        stopTank();
        SendControlTankMoveToServer(MovePk::MoveEvent_None);
    };

    if (!tank) {
        // Spawn-point selection and the base panel.
        if (pSpawnTag && pSpawnTag->isVisible()) {
            // The tagged pause spaces the selector's steps, so a held stick does not race through
            // the spawn points.
            if ((acc->x != 0 || acc->y != 0) && !getActionByTag(kTagSpawnStep)) {
                // Right steps forward; otherwise y decides, so left with up (x = -1, y = 1) also
                // steps forward, while left alone steps back.
                SelectNextSpawnTag(acc->x > 0 ? 1 : (acc->y > 0 ? 1 : -1));
                DelayAction* pause = DelayAction::create(kSpawnStepSeconds);
                pause->setTag(kTagSpawnStep);
                runAction(pause);
            }
        } else if (g_pBattleFeildScene && g_pBattleFeildScene->IsBaseVisible()) {
            // With the base panel open and the spawn tag hidden, the fire buttons are left alone
            // as well.
            return;
        }
        if (acc->z > 0) {
            if (g_pBattleFeildScene)
                g_pBattleFeildScene->EnterBattleBase();
            if (pSpawnTag)
                pSpawnTag->setVisible(false);
        } else if (acc->z < 0) {
            if (g_pBattleFeildScene)
                g_pBattleFeildScene->CloseBase();
            if (pSpawnTag)
                pSpawnTag->setVisible(true);
            SetTagVisible(true);
        }
        return;
    }
    // During a cast or stiff pause the whole feed is dropped, so the stored step keeps its former
    // value.
    if (getActionByTag(kTagCast) || getActionByTag(kTagStiff))
        return;

    int dx = 0, dy = 0;
    const bt_direction_type d = DirectionOf(*acc, dx, dy);
    // Stored for the push message further down, which reads the step from here.
    Store()->nInputStepX = dx;
    Store()->nInputStepY = dy;
    if (!tank->m_pTankData)
        return;

    // Releasing the button fires the aimed weapon and leaves the aim state. check_fire is asked
    // again because conditions may have changed since the aim began.
    if (phase == 2) {
        if (nStayCastIdx >= 0 && nStayCastIdx < Table_TankData::kWeaponSlots) {
            const int w = nStayCastIdx;
            if (check_fire(w, true)) {
                if (check_stay_cast(w) || check_stay_stiff(w))
                    stopAndReport();
                const Table_Weapon* weapon = SlotWeapon(tank, w);
                // The distance sent is counted from the tank: with a minimum of 3 and two steps of
                // aim it is 5.
                SendControlTankFireToServer(char(w), nSelectStep + (weapon ? weapon->m_nMinDistMargin : 0));
            } else {
                SendControlTankAutoAtkCancel();
            }
            nStayCastIdx = -1;
        }
        if (pAimRangeGrid) {
            // Aiming moved the camera along the line of fire, so it returns to the tank before the
            // grid goes.
            setCameraGridPos(tank->GetGridX(), tank->GetGridY());
            if (latticeMap.pTiledMap)
                latticeMap.pTiledMap->removeChild(pAimRangeGrid.get(), true);
            else
                pAimRangeGrid->removeFromParent();
            // Dropping the reference lets the next aim build a new grid, because one is only
            // created while this is null.
            pAimRangeGrid.reset();
            return;
        }
    }

    if (tank->isHaveBuff(tank_buff_4) || tank->isHaveBuff(tank_buff_9)) {
        // Frozen: no move, turn or push, but shots go.
        stopTank();
        shotCheck();
        return;
    }

    if (d == bt_direction_none) {
        if (acc->z == 0) {
            shotCheck();
            return;
        }
        if (nStayCastIdx != -1)
            return;
        const int w = acc->z > 0 ? 0 : 1;
        const Table_Weapon* weapon = SlotWeapon(tank, w);
        // Only a charged weapon needs the aim phase; any other fires at once, even with the stick
        // at rest.
        if (!IsChargeWeapon(weapon)) {
            shotCheck();
            return;
        }
        // No aim starts while this slot is cooling down.
        if (getActionByTag(kTagCoolFirst + w))
            return;
        // From here until the release, shotCheck stays silent and the stick moves the aim instead
        // of the tank.
        nStayCastIdx = w;
        stopActionByTag(kTagAimStep);
        // This starts as the tank's cell, and the grid is placed at whatever cell it holds after
        // the call below.
        ZVPoint origin{tank->GetGridX(), tank->GetGridY()};
        int width = 0, height = 0;
        const int extra = Store()->GetAttrValueByTankIdAndType(tank->m_pTankData->m_nId, tank_technique_base_type(58),
                                                               weapon->m_nId);
        GetWeaponSightGrid(weapon, tank->GetWeaponDirect(), nSelectStep + weapon->m_nMinDistMargin + 1, origin, width,
                           height, extra);
        if (!pAimRangeGrid && latticeMap.pTiledMap) {
            zvAimRangeGrid* grid = zvAimRangeGrid::create();
            if (grid) {
                grid->init_data(width, height, false);
                latticeMap.pTiledMap->addChild(grid, 9);
                pAimRangeGrid = grid;
            }
        }
        if (pAimRangeGrid && latticeMap.pGroundLayer)
            pAimRangeGrid->setPosition(latticeMap.pGroundLayer->getPositionAt(origin.x, origin.y));
        return;
    }

    tank->EndTagGo();
    const bt_direction_type wd = tank->GetWeaponDirect();
    // Since this block always returns, the tank neither drives nor turns during an aim.
    if (nStayCastIdx != -1) {
        // Aiming: the stick moves the aim point along the line of fire.
        const Table_Weapon* weapon = SlotWeapon(tank, nStayCastIdx);
        if (!IsChargeWeapon(weapon) || getActionByTag(kTagCoolFirst + nStayCastIdx) || getActionByTag(kTagAimStep))
            return;
        // Pushing the way the weapon faces lengthens the aim: facing left, a left push has dx = -1
        // and adds 1. A push across the line of fire changes nothing, as the matching component is
        // 0.
        if (wd == bt_direction_left)
            nSelectStep -= dx;
        else if (wd == bt_direction_right)
            nSelectStep += dx;
        else if (wd == bt_direction_up)
            nSelectStep -= dy;
        else if (wd == bt_direction_down)
            nSelectStep += dy;
        const int id = tank->m_pTankData->m_nId;
        const PlayerDataBase* store = Store();
        // Tank ids start at 1 and the attribute array at 0; an id outside the array gets the
        // distance with blank attributes.
        const int dist = id >= 1 && id <= PlayerDataBase::kTanks
                             ? PlayerDataBase::GetShootDist(weapon, store->m_tank_attr[id - 1])
                             : PlayerDataBase::GetShootDist(weapon, ZV_OBJ_ATTR{});
        // Keeps the aim between the minimum and the weapon's reach. With a reach of 8 and a
        // minimum of 3, a step of 6 becomes 5, and a step of -1 becomes 0.
        if (nSelectStep + weapon->m_nMinDistMargin >= dist)
            nSelectStep = dist - weapon->m_nMinDistMargin;
        else if (nSelectStep < 1)
            nSelectStep = 0;
        ZVPoint origin{tank->GetGridX(), tank->GetGridY()};
        int width = 0, height = 0;
        const int extra = store->GetAttrValueByTankIdAndType(id, tank_technique_base_type(58), weapon->m_nId);
        GetWeaponSightGrid(weapon, wd, nSelectStep + weapon->m_nMinDistMargin + 1, origin, width, height, extra);
        if (pAimRangeGrid && latticeMap.pGroundLayer)
            pAimRangeGrid->setPosition(latticeMap.pGroundLayer->getPositionAt(origin.x, origin.y));
        // Centres the view on the middle of the sight area, so a long aim stays in view.
        setCameraGridPos(origin.x + width / 2, origin.y + height / 2);
        // Limits the aim to one step per pause while the stick is held.
        DelayAction* pause = DelayAction::create(kAimStepSeconds);
        pause->setTag(kTagAimStep);
        runAction(pause);
        char path[64];
        std::snprintf(path, sizeof path, "audio/effect/move_click%s", ".mp3");
        zvCom::playAudio(path, false, PlayerDataBase::GetEffectVolume());
        return;
    }

    const bool autoAttack = Store()->bAutoAttack != 0;
    // The side last asked for, which can differ from wd, the side the weapon has now.
    const bt_direction_type requested = bt_direction_type(tank->m_tankBasePk.base.nWeaponDirect);
    if (acc->z == 0 && tank->m_pWeapon && d != wd && !autoAttack) {
        // Turn first: the first feed toward a new side only turns.
        if (d != requested &&
            tank->SetWeaponDirect(d, tank->GetDirectSpeedDelay(), tank->GetMoveSpeedDelay(), 1))
            SendControlTankDirectToServer(d);
        shotCheck();
        return;
    }
    // Between two cells the target is not pushed further ahead; shots still go.
    if (tank->m_bMoveFromGrid) {
        shotCheck();
        return;
    }
    // Driving waits for the turn to finish, unless auto attack is on.
    if (WeaponTurning(tank) && !autoAttack)
        return;
    // The target moves one cell and the move is then tried. A locked tank or a refused move goes
    // on to the turn and push below.
    if (tank->m_nLockMove == 0) {
        tank->m_nMoveTargetX += dx;
        tank->m_nMoveTargetY += dy;
        if (DoTankVecMove(tank)) {
            SendControlTankMoveToServer(MovePk::MoveEvent_None);
            if (nStayCastIdx == -1)
                shotCheck();
            return;
        }
    }
    // Holding fire skips this turn, so the weapon keeps its side against an obstacle.
    if (acc->z == 0 && d != bt_direction_type(tank->m_tankBasePk.base.nWeaponDirect)) {
        SendControlTankDirectToServer(d);
        tank->SetWeaponDirect(d, tank->GetDirectSpeedDelay(), tank->GetMoveSpeedDelay(), 1);
    }
    // Pushing needs the tank's own push value or an attachment of kind 3.
    const bool canPush = tank->m_pTankData->m_nPush > 0 || (tank->m_pAttachData && tank->m_pAttachData->m_nKind == 3);
    if (canPush && !tank->getActionByTag(kTagPushPause)) {
        DoTankBullDelay(tank);
        // Must come before stopTank, which zeroes the step that is sent here.
        SendControlTankBullToServer(Store()->nInputStepX, Store()->nInputStepY);
    }
    stopTank();
    shotCheck();
}

// Half a second must pass before this tank can push again.
void BattleFeild::DoTankBullDelay(BattleTank* tank)
{
    if (!tank)
        return;
    DelayAction* pause = DelayAction::create(0.5);
    pause->setTag(kTagPushPause);
    tank->runAction(pause);
}

// Gives the next one-cell step toward the move target, along the longer axis and along x on a tie.
// From (4, 6) to (6, 3) the offsets are 2 and -3, so dy becomes -1. Only that one output is
// written, so the caller must zero both first; false means there is no tank or it is already
// there.
bool BattleFeild::GetMoveVecByAimPos(BattleTank* tank, int& dx, int& dy)
{
    if (!tank)
        return false;
    const int ddx = tank->m_nMoveTargetX - tank->GetGridX();
    const int ddy = tank->m_nMoveTargetY - tank->GetGridY();
    if (ddx == 0 && ddy == 0)
        return false;
    auto sign = [](int v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); };
    if (std::abs(ddx) < std::abs(ddy))
        dy = sign(ddy);
    else
        dx = sign(ddx);
    return true;
}
