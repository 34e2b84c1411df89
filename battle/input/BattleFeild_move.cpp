// Client-side tank movement: one cell per step toward each tank's move
// target. The own tank is predicted (checked here against the view's map,
// then reported); every other tank follows the host's move records and
// chains its steps without checks. Lock moves are the host's forced slides.

#include "battle/input/ZVTankStepAction.h"
#include "battle/scene/BattleFeildScene.h"
#include "battle/view/BattleFeild.h"
#include "data/TankDataTableManager.h"
#include "engine/core/Actions.h"
#include "foundation/zv_geometry.h"
#include "player/PlayerDataBase.h"
#include "sprites/tank/BattleTank.h"
#include "sprites/tank/zvBody.h"
#include "sprites/tank/zvWeapon.h"

using namespace zvengine;

namespace {

// The battle's tank views stand on the battle's lattice map; any other
// map kind has no movement here.
BattleLatticeMap* Lattice(const BattleTank& tank)
{
    return dynamic_cast<BattleLatticeMap*>(tank.m_pMap);
}

constexpr int kTagStep = 100;
constexpr int kSlowGroundMs = 650;
constexpr int kSlowGroundLastId = 50;
constexpr int kRemoteExtraMs = 10;

// A move of the head-up node beside the tank, when it is the tank's sibling.
Action* MoveSignNode(BattleTank* tank, Vec2 p, double seconds)
{
    Node* sign = tank->m_pSignNode.get();
    if (!sign || sign->getParent() != tank->getParent())
        return nullptr;
    sign->stopActionByTag(kTagStep);
    MoveAction* move = MoveAction::to(seconds, p);
    move->setTag(kTagStep);
    sign->runAction(move);
    return move;
}

} // namespace

Vec2 BattleFeild::TankCellPosition(const BattleTank& tank, int x, int y)
{
    if (!Lattice(tank))
        return {};
    return Lattice(tank)->FootprintCentre(x, y, tank.GetGridWidth(), tank.GetGridHeight());
}

bool BattleFeild::DoTankVecMove(BattleTank* tank)
{
    if (!tank || !Lattice(*tank))
        return false;
    const bool own = tank == pControlTank.get();
    // The frame time left over from the step that just ended (chained
    // steps of followed tanks only).
    const double carry = own ? 0.0 : tank->m_dStepCarry;
    tank->m_dStepCarry = 0;
    int dx = 0, dy = 0;
    if (!NextFollowStep(tank, dx, dy) && !GetMoveVecByAimPos(tank, dx, dy))
        return false;
    int nx = tank->GetGridX() + dx, ny = tank->GetGridY() + dy;
    const bt_direction_type d = zv_get_direct_by_vector(dx, dy);
    if (own) {
        Lattice(*tank)->clamp_obj_grd_lim(nx, ny, tank->GetGridWidth(), tank->GetGridHeight());
        if (!pass_barrier(tank, nx, ny, d))
            return false;
        if (BattleTank* t = check_collision_tanks(dx, dy, *tank)) {
            if (t->GetTeamId() == tank->GetTeamId() && g_pBattleFeildScene &&
                g_pBattleFeildScene->GetTankInfoBar().IsFollowAI(t->GetBattleId()))
                g_pBattleFeildScene->sendFollowTankMoveOut(t->GetBattleId());
            return false;
        }
        if (check_collision_buildings(dx, dy, *tank))
            return false;
    } else {
        check_collision_buildings(dx, dy, *tank); // trigger registrations only
    }
    tank->SetMoveFromGrid(true);
    tank->SetMoveForAction(true, own);

    const Vec2 p = TankCellPosition(*tank, nx, ny);
    float ms = tank->GetMoveSpeedDelay();
    if (tank->m_pTankData && tank->m_pTankData->m_nId <= kSlowGroundLastId && check_barrier_move_speeddown(tank) != 0)
        ms = kSlowGroundMs;
    if (tank->m_bRemoteMove) {
        tank->m_bRemoteMove = 0;
        ms += kRemoteExtraMs;
    }
    if (!own && tank->m_nCatchUpMs > 0) {
        // Behind the host: at most half of each step is cut until the
        // host's lead is made up, so the catching up stays a glide.
        const int cut = std::min(tank->m_nCatchUpMs, int(ms / 2));
        ms -= float(cut);
        tank->m_nCatchUpMs -= cut;
    }
    const double seconds = ms / 1000.0;
    tank->stopActionByTag(kTagStep);
    RefPtr<ZVTankStepAction> step = ZVTankStepAction::create(seconds, p, [this, tank](double leftover) {
        tank->m_dStepCarry = leftover;
        moveTankEnd(tank, tank);
    });
    step->setTag(kTagStep);
    tank->runAction(step.get());
    Action* signMove = MoveSignNode(tank, p, seconds);
    if (tank->isHaveBuff(tank_buff_2) || tank->isHaveBuff(tank_buff_7))
        tank->StartSpeedUpEffect(float(seconds));

    // The view's cell is the cell being entered from the first frame.
    tank->UpdateDirect(nx, ny);
    tank->SetGridCell(nx, ny);
    tank->m_nLastStepX = dx;
    tank->m_nLastStepY = dy;
    DoMoveStartEventByTank(tank, d);
    UpdateTrainRoomPos(tank);
    if (own) {
        moveCameraGridPos(nx, ny, tank->GetMoveSpeedDelay() / 1000.0f);
        check_keepside_event(tank);
    }
    if (carry > 0) {
        // Last: the carried time may end this step at once and chain the next.
        if (signMove)
            signMove->tick(carry);
        if (step->isRunning())
            step->tick(carry);
    }
    return true;
}

void BattleFeild::moveTankEnd(Node*, BattleTank* tank)
{
    if (!tank || !Lattice(*tank))
        return;
    tank->setPosition(TankCellPosition(*tank, tank->GetGridX(), tank->GetGridY()));
    tank->SetMoveFromGrid(false);
    DoMoveEndEventByTank(tank);
    if (tank != pControlTank.get()) {
        tank->m_bRemoteMove = 1;
        if (!DoTankVecMove(tank))
            stopTankMove(tank);
        tank->m_dStepCarry = 0;
        return;
    }
    tank->m_dStepCarry = 0;
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    if (tank->m_pWeapon && tank->m_pWeapon->getNumberOfRunningActions() > 0) {
        // The turret still turns: the held move waits for it.
        store->nInputStepX = store->nInputStepY = 0;
        stopTankMove(tank);
    }
    tank->m_nMoveTargetX += store->nInputStepX;
    tank->m_nMoveTargetY += store->nInputStepY;
    if (!DoTankVecMove(tank)) {
        store->nInputStepX = store->nInputStepY = 0;
        stopTankMove(tank);
    }
    SendControlTankMoveToServer(MovePk::MoveEvent_Transport);
}

void BattleFeild::stopTankMove(BattleTank* tank)
{
    if (!tank)
        return;
    if (tank->m_nLockMove == 0) {
        tank->m_nMoveTargetX = tank->GetGridX();
        tank->m_nMoveTargetY = tank->GetGridY();
    }
    ForgetHostRoute(tank);
    tank->SetMoveForAction(false, tank == pControlTank.get());
}

void BattleFeild::DoMoveStartEventByTank(BattleTank* tank, bt_direction_type)
{
    if (!tank)
        return;
    if (tank->GetHide() && !tank->isHaveBuff(tank_buff_1) && !tank->isHaveBuff(tank_buff_8) &&
        !check_tank_into_trees(tank))
        tank->SetHide(false, true);
    tank->CheckMoveStartEventForTriggleObject(this);
}

void BattleFeild::DoMoveEndEventByTank(BattleTank* tank)
{
    if (!tank)
        return;
    if (!tank->GetHide() && check_tank_into_trees(tank))
        tank->SetHide(true, true);
    tank->CheckMoveEndEventForTriggleObject(this);
}

bool BattleFeild::check_tank_into_trees(BattleTank* tank)
{
    if (!tank || !Lattice(*tank) || !tank->m_pTankData)
        return false;
    const Table_TankData* row = tank->m_pTankData;
    // Column 21 value 2 stands above the trees; kind 3 is never hidden.
    if (row->m_nAiClass == 2 || row->m_nKind == 3)
        return false;
    BattleLatticeMap& map = *Lattice(*tank);
    const int w = tank->GetGridWidth(), h = tank->GetGridHeight();
    int trees = 0;
    for (int y = tank->GetGridY(); y < tank->GetGridY() + h; ++y)
        for (int x = tank->GetGridX(); x < tank->GetGridX() + w; ++x)
            if (!map.check_obj_grd_lim(x, y) && map.pOverLayer &&
                map.pOverLayer->getGid(x, y) == BattleLatticeMap::kTileOverlayOnly)
                ++trees;
    return trees >= w * h;
}

void BattleFeild::DoTankLockMove(BattleTank* tank)
{
    if (!tank || !Lattice(*tank))
        return;
    BattleLatticeMap& map = *Lattice(*tank);
    ZVPoint cells[20];
    int count = 0;
    const ZVPoint at{tank->GetGridX(), tank->GetGridY()};
    const ZVPoint size{tank->GetGridWidth(), tank->GetGridHeight()};
    const ZVPoint target{tank->m_nMoveTargetX, tank->m_nMoveTargetY};
    const bt_direction_type d = RetMoveCollisionPoints(at, size, target, cells, count);
    if (d < bt_direction_up || d > bt_direction_left)
        return;
    for (int i = 0; i < count && i < 20; ++i) {
        const ZVPoint& c = cells[i];
        if (map.check_obj_grd_lim(c.x, c.y))
            return;
        const int g = map.pGroundLayer ? int(map.pGroundLayer->getGid(c.x, c.y)) : 0;
        const int u = map.pUpperLayer ? int(map.pUpperLayer->getGid(c.x, c.y)) : 0;
        if (zv_grd_is_block_move(g, d, true) || zv_grd_is_block_move(u, d, true))
            return;
    }
    static constexpr int kStep[5][2] = {{0, 0}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    const int dx = kStep[d][0], dy = kStep[d][1];
    tank->SetGridCell(at.x + dx, at.y + dy);
    check_collision_buildings(dx, dy, *tank);
    DoMoveStartEventByTank(tank, d);
    const Vec2 p = TankCellPosition(*tank, tank->GetGridX(), tank->GetGridY());
    const double seconds = tank->m_nLockMove / 1000.0;
    tank->stopActionByTag(kTagStep);
    SequenceAction* step = SequenceAction::create(
        {MoveAction::to(seconds, p), CallbackAction::create([this, tank] { lockmoveTankEnd(tank, tank); })});
    step->setTag(kTagStep);
    tank->runAction(step);
    MoveSignNode(tank, p, seconds);
    if (tank == pControlTank.get())
        moveCameraGridPos(tank->GetGridX(), tank->GetGridY(), float(seconds));
}

void BattleFeild::lockmoveTankEnd(Node*, BattleTank* tank)
{
    if (!tank || !Lattice(*tank))
        return;
    DoTankLockMove(tank);
}

void BattleFeild::UpdateTrainRoomPos(BattleTank* tank)
{
    if (!tank || (tank->GetGridWidth() < 3 && tank->GetGridHeight() < 3))
        return;
    const int x = tank->GetGridX(), y = tank->GetGridY();
    auto place = [x, y](Node* n) {
        if (auto* rider = dynamic_cast<BattleTank*>(n)) {
            rider->SetGridCell(x + rider->m_tankBasePk.base.nHenchOffsetX, y + rider->m_tankBasePk.base.nHenchOffsetY);
            return rider;
        }
        return static_cast<BattleTank*>(nullptr);
    };
    for (Node* child : tank->getChildren()) {
        BattleTank* rider = place(child);
        if (!rider)
            continue;
        // One level further down, from the carrier's cell too.
        for (Node* grand : rider->getChildren())
            place(grand);
        if (rider->m_pBody)
            for (Node* grand : rider->m_pBody->getChildren())
                place(grand);
    }
}

void BattleFeild::directRotEnd(Node*, EngineObject*)
{
    // Only the weapon's direction is read at the end of a turn; nothing
    // follows from it.
}
