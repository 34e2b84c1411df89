// The in-battle commands of the processor: moves, pushes, turns, fire,
// automatic attack, the attachment lock, the battle time and the team info.
// The slot's gate has checked the sender; each handler checks its body.
#include "sim/host/ZVProcessorShp.h"

#include "foundation/ZuvaPacket.h"
#include "player/ZVTeamInfo.h"
#include "sim/host/MovePk.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/host/ZVUserShp.h"
#include "sim/host/ZVUserTankShp.h"
#include "sim/host/zv_host_msg.h"
#include "sim/world/ZVBattleMap.h"

#include <algorithm>

namespace {

constexpr int16_t kMsgLockAttachment = 19; // int8 attachment-lock flag
constexpr int16_t kMsgRetGameTime = 25;    // int64 mission time in ms
constexpr int kWeaponSlots = 6;

bool ReadMove(ZuvaPacket& pk, MovePk& move)
{
    if (pk.remaining() < sizeof(MovePk))
        return false;
    return pk.get(&move, int(sizeof(MovePk))) == int(sizeof(MovePk));
}

void SendInt8(ZVUserShp* user, int16_t type, int8_t value)
{
    ZuvaPacket out;
    out.set_msg_type(type);
    out.set_int8(value);
    user->SendMsgToClient(&out);
}

} // namespace

void ZVProcessorShp::ProcessTankMove(ZVUserShp* user, ZuvaPacket* pk)
{
    ZVUserTankShp* tank = user->GetControlTank();
    MovePk move {};
    if (!ReadMove(*pk, move))
        return;
    if (tank->m_pBattleMap->CheckGrdAmbit(move.x, move.y))
        return;
    tank->DoMove(move);
}

void ZVProcessorShp::ProcessTankBull(ZVUserShp* user, ZuvaPacket* pk)
{
    ZVUserTankShp* tank = user->GetControlTank();
    MovePk move {};
    if (!ReadMove(*pk, move))
        return;
    // The view sends the one-cell step the player holds.
    if (move.x < -1 || move.x > 1 || move.y < -1 || move.y > 1)
        return;
    tank->DoBull(move);
}

void ZVProcessorShp::ProcessTankDirect(ZVUserShp* user, ZuvaPacket* pk)
{
    if (pk->remaining() < 1)
        return;
    const int dir = pk->get_int8();
    if (dir < bt_direction_none || dir > bt_direction_left)
        return;
    user->GetControlTank()->DoWeaponDirect(bt_direction_type(dir));
}

void ZVProcessorShp::ProcessTankFire(ZVUserShp* user, ZuvaPacket* pk)
{
    if (pk->remaining() < 5)
        return;
    const int slot = pk->get_int8();
    const int value = pk->get_int();
    ZVUserTankShp* tank = user->GetControlTank();
    const ZVBattleMap* map = tank->m_pBattleMap;
    // A landing distance in cells; nothing flies farther than the map.
    const int maxDistance = std::max(map->GetWidth(), map->GetHeight());
    if (slot < 0 || slot >= kWeaponSlots || value < 0 || value > maxDistance)
        return;
    tank->DoFire(slot, value, 0);
    // Firing by hand ends the automatic attack.
    if (tank->m_bAutoAtk) {
        tank->m_bAutoAtk = 0;
        zvhostmsg::SendInts(user, zvhostmsg::kAutoAtk, {1});
    }
}

void ZVProcessorShp::ProcessLockAttachment(ZVUserShp* user, ZuvaPacket*)
{
    ZVUserTankShp* tank = user->GetControlTank();
    tank->m_bLockAttachment = tank->m_bLockAttachment ? 0 : 1;
    SendInt8(user, kMsgLockAttachment, int8_t(tank->m_bLockAttachment));
}

void ZVProcessorShp::ProcessAskGameTime(ZVUserShp* user, ZuvaPacket*)
{
    ZuvaPacket out;
    out.set_msg_type(kMsgRetGameTime);
    out.set_int64(int64_t(user->GetControlTank()->GetMissionTime()));
    user->SendMsgToClient(&out);
}

void ZVProcessorShp::ProcessAutoAtk(ZVUserShp* user, ZuvaPacket*)
{
    user->GetControlTank()->SetAutoAtk();
}

void ZVProcessorShp::ProcessAutoAtkCancel(ZVUserShp* user, ZuvaPacket*)
{
    user->GetControlTank()->CancelAutoAtk();
}

void ZVProcessorShp::ProcessGetTeamInfo(ZVUserShp* user, ZuvaPacket*)
{
    ZVUserTankShp* tank = user->GetControlTank();
    ZVBattleFeildShp* field = tank->m_pBattleMap->GetBattleFeild();
    const ZVTeamInfo* info = field ? field->GetTeamInfo(tank->GetTeamId()) : nullptr;
    if (!info)
        return;
    ZuvaPacket out;
    out.set_msg_type(zvhostmsg::kTeamInfo);
    out.set(info, int(sizeof(ZVTeamInfo)));
    user->SendMsgToClient(&out);
}
