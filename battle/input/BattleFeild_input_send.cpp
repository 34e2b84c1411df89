// The battle requests of the view and the one route they all take: the
// in-process battle host when this device hosts the battle, else the
// battle client's socket. Requests are built only from the own tank's state.

#include "app/GameProcessor.h"
#include "battle/view/BattleFeild.h"
#include "foundation/ZuvaPacket.h"
#include "sim/host/GhostServer.h"
#include "sprites/tank/BattleTank.h"

namespace {

// The values go out as the packet's message type, so renumbering one changes what the receiver
// gets.
enum : int16_t {
    msg_move = 4,
    msg_push = 5,
    msg_direct = 6,
    msg_fire = 7,
    msg_autoatk_cancel = 57,
    msg_team_info = 59,
    msg_base_upgrade = 61,
    msg_base_upgrade_cancel = 63,
};

} // namespace

// A set pSendRoute takes the packet over, and then neither host nor client sees it. The senders
// below pass the address of a local packet, so whatever receives it must not keep the pointer
// after the call. With no host or client instance the packet is dropped without a sign to the
// caller.
void BattleFeild::SendBattleMsg(ZuvaPacket* pk)
{
    if (!pk)
        return;
    if (pSendRoute) {
        pSendRoute(pk);
        return;
    }
    if (bLocalHost) {
        if (GhostServer* host = GhostServer::GetInstance())
            host->SendMsgByLocalHost(pk);
    } else if (GameProcessor* client = GameProcessor::GetInstance()) {
        client->send_msg(pk);
    }
}

// Reports the view's cell at the time of the call. DoTankVecMove sets that cell when a step
// starts, and moveTankEnd calls this after trying to chain the next step, so the cell sent may be
// one the tank is still gliding into.
void BattleFeild::SendControlTankMoveToServer(MovePk::MoveEvent event)
{
    if (!pControlTank)
        return;
    // The struct is sent as raw bytes, so it is zeroed first and fields not set here go out as 0.
    MovePk body{};
    body.x = pControlTank->GetGridX();
    body.y = pControlTank->GetGridY();
    body.event = event;
    ZuvaPacket pk;
    pk.set_msg_type(msg_move);
    pk.set(&body, sizeof body);
    SendBattleMsg(&pk);
}

// Uses the same body as a move, but x and y carry the push step instead of a cell, and event stays
// zero.
void BattleFeild::SendControlTankBullToServer(int dx, int dy)
{
    if (!pControlTank)
        return;
    MovePk body{};
    body.x = dx;
    body.y = dy;
    ZuvaPacket pk;
    pk.set_msg_type(msg_push);
    pk.set(&body, sizeof body);
    SendBattleMsg(&pk);
}

void BattleFeild::SendControlTankDirectToServer(bt_direction_type d)
{
    if (!pControlTank)
        return;
    // The requested direction is the tank's own from now on.
    pControlTank->m_tankBasePk.base.nWeaponDirect = d;
    ZuvaPacket pk;
    pk.set_msg_type(msg_direct);
    pk.set_int8(int8_t(d));
    SendBattleMsg(&pk);
}

// The slot goes first as one byte, then the distance as an int; a reader has to take them in that
// order.
void BattleFeild::SendControlTankFireToServer(char index, int distance)
{
    if (!pControlTank)
        return;
    ZuvaPacket pk;
    pk.set_msg_type(msg_fire);
    pk.set_int8(int8_t(index));
    pk.set_int(distance);
    SendBattleMsg(&pk);
}

// Needs neither an own tank nor a body: the message type alone is the request.
void BattleFeild::SendControlTankAutoAtkCancel()
{
    ZuvaPacket pk;
    pk.set_msg_type(msg_autoatk_cancel);
    SendBattleMsg(&pk);
}

void BattleFeild::SendGetTeamInfoToServer()
{
    ZuvaPacket pk;
    pk.set_msg_type(msg_team_info);
    SendBattleMsg(&pk);
}

void BattleFeild::SendBaseUpgradeBuilding(int building, bt_BaseUpgradeInfo upgrade)
{
    ZuvaPacket pk;
    pk.set_msg_type(msg_base_upgrade);
    pk.set_int(building);
    pk.set_int(int32_t(upgrade));
    SendBattleMsg(&pk);
}

// Keeps the field order of SendBaseUpgradeBuilding, so the two requests differ in their type
// alone.
void BattleFeild::SendBaseUpgradeBuildingCancel(int building, bt_BaseUpgradeInfo upgrade)
{
    ZuvaPacket pk;
    pk.set_msg_type(msg_base_upgrade_cancel);
    pk.set_int(building);
    pk.set_int(int32_t(upgrade));
    SendBattleMsg(&pk);
}
