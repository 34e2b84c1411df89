/*
 * Turns a battle request's message id into a call of its handler. The constructor fills a table
 * indexed by id, first with do-nothing slots and then with the rows of kBattleRequests.
 * ProcessNetMsg looks up the slot, tests the sender with PassGate and only then calls the handler.
 * Handlers such as ProcessRevive use the control tank without a null test, so a row's gate must
 * cover all that its handler dereferences.
 */
#include "sim/host/ZVProcessorShp.h"

#include "foundation/ZuvaPacket.h"
#include "sim/host/ZVUserShp.h"
#include "sim/host/ZVUserTankShp.h"
#include "sim/world/ZVBattleMap.h"


namespace {

using P = ZVProcessorShp;

// The battle requests of the in-battle commands; every slot not listed here
// is ignored.
constexpr P::Slot kBattleRequests[] = {
    {4, "ProcessTankMove", &P::ProcessTankMove, P::Gate_LiveTank},
    {5, "ProcessTankBull", &P::ProcessTankBull, P::Gate_LiveTank},
    {6, "ProcessTankDirect", &P::ProcessTankDirect, P::Gate_LiveTank},
    {7, "ProcessTankFire", &P::ProcessTankFire, P::Gate_LiveTank},
    {9, "ProcessBuyTank", &P::ProcessBuyTank, P::Gate_TankOnMap},
    {14, "ProcessTakeTank", &P::ProcessTakeTank, P::Gate_TankOnMap},
    {16, "ProcessFlyBackBase", &P::ProcessFlyBackBase, P::Gate_LiveTank},
    {17, "ProcessAIControlTank", &P::ProcessAIControlTank, P::Gate_TankOnMap},
    {18, "ProcessLockAttachment", &P::ProcessLockAttachment, P::Gate_Tank},
    {20, "ProcessAssemble", &P::ProcessAssemble, P::Gate_TankOnMap},
    {21, "ProcessSellStorageObj", &P::ProcessSellStorageObj, P::Gate_TankOnMap},
    {22, "ProcessDisassembleStorageObj", &P::ProcessDisassembleStorageObj, P::Gate_TankOnMap},
    {24, "ProcessAskGameTime", &P::ProcessAskGameTime, P::Gate_TankOnMap},
    {35, "ProcessClickPrompt", &P::ProcessClickPrompt, P::Gate_TankOnMap},
    {38, "ProcessAcceptMission", &P::ProcessAcceptMission, P::Gate_TankOnMap},
    {40, "ProcessGiveUpMission", &P::ProcessGiveUpMission, P::Gate_Tank},
    {46, "ProcessRevive", &P::ProcessRevive, P::Gate_Tank},
    {48, "ProcessUseBestTank", &P::ProcessUseBestTank, P::Gate_Tank},
    {51, "ProcessLeaveAITankFollow", &P::ProcessLeaveAITankFollow, P::Gate_TankOnMap},
    {53, "ProcessAITankFollowControl", &P::ProcessAITankFollowControl, P::Gate_Tank},
    {54, "ProcessAITankFollowMoveOut", &P::ProcessAITankFollowMoveOut, P::Gate_TankOnMap},
    {55, "ProcessAutoAtk", &P::ProcessAutoAtk, P::Gate_Tank},
    {57, "ProcessAutoAtkCancel", &P::ProcessAutoAtkCancel, P::Gate_Tank},
    {59, "ProcessGetTeamInfo", &P::ProcessGetTeamInfo, P::Gate_TankOnMap},
    {61, "ProcessBaseUpgradeBuilding", &P::ProcessBaseUpgradeBuilding, P::Gate_TankOnMap},
    {63, "ProcessBaseUpgradeBuildingCancel", &P::ProcessBaseUpgradeBuildingCancel, P::Gate_TankOnMap},
};

} // namespace

ZVProcessorShp::ZVProcessorShp()
{
    // Ids that kBattleRequests leaves out, such as 8 or 64, keep this slot, so ProcessNetMsg can
    // call slot.handler without a null test.
    for (int id = 0; id < kSlots; ++id)
        m_Slots[id] = Slot{id, nullptr, &ProcessIgnored, Gate_None};
    for (const Slot& slot : kBattleRequests)
        SetSlot(slot);
}

void ZVProcessorShp::SetSlot(const Slot& slot)
{
    // Id 0 is refused because GetSlot returns slot 0 for ids out of range, so it must stay empty.
    // A refused row leaves the table as it was.
    if (slot.id < 1 || slot.id >= kSlots || !slot.handler)
        return;
    m_Slots[slot.id] = slot;
}

const ZVProcessorShp::Slot& ZVProcessorShp::GetSlot(int id) const
{
    return id >= 0 && id < kSlots ? m_Slots[id] : m_Slots[0];
}

// Gates build on each other: each one asks for all that the lower ones ask, so the checks run in
// the order of the enum values.
bool ZVProcessorShp::PassGate(ZVUserShp* user, Gate gate)
{
    if (!user)
        return false;
    if (gate == Gate_None)
        return true;
    ZVUserTankShp* tank = user->GetControlTank();
    if (!tank)
        return false;
    if (gate == Gate_Tank)
        return true;
    // A map pointer alone is not enough; a map that reports IsFree() fails as well.
    if (!tank->m_pBattleMap || tank->m_pBattleMap->IsFree())
        return false;
    // A tank that is not live still passes Gate_TankOnMap, which ProcessTakeTank needs, since it
    // refuses a live one.
    return gate != Gate_LiveTank || tank->IsLive();
}

void ZVProcessorShp::ProcessNetMsg(ZVUserShp* user, ZuvaPacket* pk)
{
    if (!user || !pk)
        return;
    const int id = pk->get_msg_type();
    // The id comes from the packet, so it is checked before it indexes m_Slots.
    if (id < 1 || id >= kSlots)
        return;
    const Slot& slot = m_Slots[id];
    if (!PassGate(user, slot.gate))
        return;
    pk->restart();
    slot.handler(user, pk);
}

void ZVProcessorShp::ProcessIgnored(ZVUserShp*, ZuvaPacket*) {}
