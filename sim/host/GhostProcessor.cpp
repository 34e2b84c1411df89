/*
 * Answers a player's join and game-base update on the battle host. The constructor enters both
 * handlers in the slot table by message number, each with the gate it requires; the handlers are
 * static and keep their state in the link and its server. A join settles the guest's identity
 * first, then reads the rest of the request, and finally asks the server for a tank. A failure at
 * one of these stages closes the link.
 */
#include "sim/host/GhostProcessor.h"

#include "foundation/ZuvaPacket.h"
#include "sim/host/GhostLink.h"
#include "sim/host/GhostServer.h"
#include "sim/host/ZVBattleJoin.h"
#include "sim/host/ZVUserTankShp.h"

GhostProcessor* GhostProcessor::m_pGhostProcessor = nullptr;

GhostProcessor* GhostProcessor::GetInstance()
{
    if (!m_pGhostProcessor)
        m_pGhostProcessor = new GhostProcessor();
    return m_pGhostProcessor;
}

GhostProcessor::GhostProcessor()
{
    SetSlot({1, "ProcessStartGame", &GhostProcessor::ProcessStartGame, Gate_None});
    SetSlot({3, "ProcessUpdateGameBase", &GhostProcessor::ProcessUpdateGameBase, Gate_Tank});
}

namespace {

// A refused join closes the link without a reply (reason 0, as every close
// the host decides); the next heartbeat recycles it.
void Refuse(GhostLink& link)
{
    link.OnClose(en_disconnet_send_overflow, true);
}

} // namespace

void GhostProcessor::ProcessStartGame(ZVUserShp* user, ZuvaPacket* pk)
{
    auto* link = dynamic_cast<GhostLink*>(user);
    if (!link || !pk)
        return;
    if (link->IsLocal()) {
        if (ZVUserTankShp* tank = link->GetControlTank())
            tank->SendAllBattleFieldInfoToClient();
        return;
    }
    GhostServer* server = link->GetServer();
    if (!server)
        return;

    // The packet supplies a guid only while the link has none, so a repeated join cannot change
    // the guest's identity.
    uint64_t guid = link->GetClientGuid();
    if (guid == 0) {
        if (pk->remaining() < sizeof(uint64_t)) {
            Refuse(*link);
            return;
        }
        guid = pk->get_uint64();
    }
    // Zero has to go before the search below, because it would match a link that has not joined
    // yet. The host player's guid needs its own test since that search covers guests only.
    if (guid == 0 || guid == server->GetLocalLink().GetClientGuid()) {
        Refuse(*link);
        return;
    }

    GhostLink* holder = server->FindLinkByClientGuid(guid);
    // The guest has joined before: it gets the snapshot again, and no second tank is made.
    if (holder == link) {
        if (ZVUserTankShp* tank = link->GetControlTank())
            tank->SendAllBattleFieldInfoToClient();
        else
            Refuse(*link);
        return;
    }
    if (holder) {
        Refuse(*link);
        return;
    }

    ZVJoinRequest request;
    // Reading continues behind the guid taken above, so the order of these two reads is part of
    // the message layout.
    if (!ZVReadJoinRequest(*pk, *link, request)) {
        Refuse(*link);
        return;
    }
    if (!server->JoinBattleFeild(link, guid, request.szNickName, request.szHeadIcon, request.nEnemyFlag))
        Refuse(*link);
}

void GhostProcessor::ProcessUpdateGameBase(ZVUserShp* user, ZuvaPacket* pk)
{
    ZVApplyGameBaseUpdate(*user, *pk);
}
