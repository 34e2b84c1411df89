/*
 * Finds, counts, creates and saves the tanks of a battle map. Searches by cell hand
 * FirstTankCovering a test that says which tanks qualify, while those by id, guid, host or
 * building walk the AI tank list. A tank can still be in that list after its death, so these
 * searches test IsLive() before they accept one. Pointers they return stay owned by the map or the
 * battle.
 */
#include "sim/world/ZVBattleMap.h"

#include "data/TankDataTableManager.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/host/ZVUserTankShp.h"
#include "sim/world/ZVBattleMap_walk.h"

#include <cstring>

namespace {

// Tank-row AI kind (column 21) of summoned units, never part of a follow group.
constexpr int kAiClassSummoned = 6;

// An attachment at 0 does not count as damage, just as the 3-second repair heals only one above 0.
// A tank with a full hull and a lost attachment is therefore not hurt.
bool IsHurt(ZVTankShp& tank)
{
    if (tank.m_GameBase.nHp < tank.GetMaxHp())
        return true;
    int attachmentHp = tank.GetAttchmentHp();
    return attachmentHp > 0 && attachmentHp < tank.GetAttchmentMaxHp();
}

} // namespace

// Player tanks come from the battle's list, not from the map's, so their map has to be compared.
bool ZVBattleMap::IsPlayerTankHere(const ZVTankShp* tank) const
{
    return tank && tank->m_pBattleMap == this;
}

// The pointer must not be used after remove_obj. A caller that walks the list has to move its
// iterator on first, as GetOtherCount does.
void ZVBattleMap::DisposeRowlessAITank(ZVAITankShp* tank)
{
    tank->DoFree();
    m_AITanks.remove_obj(tank);
}

// Cleans the list while counting; what is left is counted dead or alive. The periodic steps call
// it for the cleaning alone, before their own walks.
int ZVBattleMap::GetOtherCount()
{
    for (auto it = m_AITanks.begin(); it != m_AITanks.end();) {
        ZVAITankShp* tank = *it++;
        if (!tank->m_GameBase.pTankData)
            DisposeRowlessAITank(tank);
    }
    return m_AITanks.count();
}

// Id 0 stands for no tank. A dead tank is not found even while it is still in the list.
ZVAITankShp* ZVBattleMap::FindTankById(int battleId)
{
    if (battleId == 0)
        return nullptr;
    for (ZVAITankShp* tank : m_AITanks) {
        if (tank->IsLive() && tank->GetBattleId() == battleId)
            return tank;
    }
    return nullptr;
}

// Writes at most max tanks in list order and returns how many entries of out are filled. A result
// equal to max can mean that more exist.
int ZVBattleMap::FindTanksByType(int tankDataId, int team, ZVTankShp** out, int max)
{
    int n = 0;
    for (ZVAITankShp* tank : m_AITanks) {
        if (n >= max)
            break;
        if (tank->IsLive() && tank->m_GameBase.pTankData->m_nId == tankDataId && tank->GetTeamId() == team)
            out[n++] = tank;
    }
    return n;
}

ZVAITankShp* ZVBattleMap::FindTankByGhstPlayerGuid(uint64_t guid)
{
    // Every tank that is not a ghost player carries 0.
    if (guid == 0)
        return nullptr;
    for (ZVAITankShp* tank : m_AITanks) {
        if (tank->IsLive() && tank->m_GameBase.nOwnerGuid == guid)
            return tank;
    }
    return nullptr;
}

// A nonzero owner guid is what marks a ghost player, the same rule FindTankByGhstPlayerGuid relies
// on.
int ZVBattleMap::GetTankGhstPlayerCount()
{
    int n = 0;
    for (ZVAITankShp* tank : m_AITanks) {
        if (tank->IsLive() && tank->m_GameBase.nOwnerGuid != 0)
            ++n;
    }
    return n;
}

int ZVBattleMap::GetTankCountByTeamId(int team)
{
    int n = 0;
    for (ZVAITankShp* tank : m_AITanks) {
        if (tank->IsLive() && !tank->IsIgnored() && tank->GetTeamId() == team)
            ++n;
    }
    return n;
}

// No team is tested here: the tag alone picks among the live AI tanks.
int ZVBattleMap::GetEnmyTankCountByMissionDone(int missionDone)
{
    int n = 0;
    for (ZVAITankShp* tank : m_AITanks) {
        if (tank->IsLive() && tank->IsAI() && tank->m_nMissionTag == missionDone)
            ++n;
    }
    return n;
}

// A null host counts the live tanks that have none. GetFollowTankCount returns 0 for null instead,
// and leaves out a tank that is its own host.
int ZVBattleMap::GetTankFollowerCount(ZVTankShp* host)
{
    int n = 0;
    for (ZVAITankShp* tank : m_AITanks) {
        if (tank->IsLive() && tank->GetHost() == host)
            ++n;
    }
    return n;
}

int ZVBattleMap::GetFollowTankCount(ZVTankShp* host)
{
    if (!host)
        return 0;
    int n = 0;
    for (ZVAITankShp* tank : m_AITanks) {
        if (tank != host && tank->IsLive() && tank->GetHost() == host)
            ++n;
    }
    return n;
}

// Out needs room for kMaxFollowers entries, and a host uses up the first of them. With host H and
// followers A, B and C, asking for A gives H, B, C; asking for H, which has no host itself, gives
// A, B, C.
int ZVBattleMap::GetFollowTank(ZVTankShp* tank, ZVTankShp** out)
{
    if (!tank)
        return 0;
    int n = 0;
    ZVTankShp* host = tank->GetHost();
    // With a host the group is the host and its other followers; without
    // one it is the tank's own followers.
    ZVTankShp* leader = host ? host : tank;
    if (host)
        out[n++] = host;
    for (ZVAITankShp* other : m_AITanks) {
        if (n >= kMaxFollowers)
            break;
        if (other == tank || !other->IsLive() || other->GetHost() != leader)
            continue;
        if (other->m_GameBase.pTankData->m_nAiClass == kAiClassSummoned)
            continue;
        out[n++] = other;
    }
    return n;
}

// Position is the top-left corner and the far edge is excluded: a tank of width 3 at x 5 covers 5,
// 6 and 7, not 8. Without a row it has no size and covers nothing.
bool ZVBattleMap::CollisionToTank(const ZVPoint& cell, const ZVTankShp& tank)
{
    const Table_TankData* row = tank.m_GameBase.pTankData;
    if (!row)
        return false;
    const int x = tank.m_GameBase.x;
    const int y = tank.m_GameBase.y;
    return cell.x >= x && cell.x < x + row->m_nWidth && cell.y >= y && cell.y < y + row->m_nHeight;
}

// SameTeam turns the team test round: false accepts tanks of other teams than the given one, true
// only tanks of that team. NeedsRepair narrows the choice further to hurt tanks.
ZVTankShp* ZVBattleMap::FindEnmyTankByCollision(const ZVPoint& cell, int team, bool withHidden, bool sameTeam,
                                                bool needsRepair)
{
    auto accept = [&](ZVTankShp& t) {
        if (!t.IsLive())
            return false;
        if ((!withHidden && t.IsHide()) || t.IsIgnored())
            return false;
        if (sameTeam ? t.GetTeamId() != team : t.GetTeamId() == team)
            return false;
        return !needsRepair || IsHurt(t);
    };
    return FirstTankCovering(cell, accept);
}

// Asks the collision layers first, so that an unmarked cell costs no search. A copter's mark
// counts only when withCopters is set.
ZVTankShp* ZVBattleMap::FindEnmyTankByPos(const ZVPoint& cell, int team, bool withHidden, bool sameTeam,
                                          bool needsRepair, bool withCopters)
{
    if (!GetCollisionTiled(ctt_tank, cell) && !(withCopters && GetCollisionTiled(ctt_copter, cell)))
        return nullptr;
    return FindEnmyTankByCollision(cell, team, withHidden, sameTeam, needsRepair);
}

// Takes tanks of any team, and also ignored ones, which FindEnmyTankByCollision passes over.
ZVTankShp* ZVBattleMap::FindTankByCollision(const ZVPoint& cell, bool withHidden)
{
    auto accept = [&](ZVTankShp& t) { return t.IsLive() && (withHidden || !t.IsHide()); };
    return FirstTankCovering(cell, accept);
}

ZVTankShp* ZVBattleMap::FindTankByPos(const ZVPoint& cell, bool withHidden, bool withCopters)
{
    if (!GetCollisionTiled(ctt_tank, cell) && !(withCopters && GetCollisionTiled(ctt_copter, cell)))
        return nullptr;
    return FindTankByCollision(cell, withHidden);
}

// Matches the top-left corner only: a 3 x 3 tank at (5, 5) is found at (5, 5), not at (6, 5).
// Players are looked at only when no AI tank matches.
ZVTankShp* ZVBattleMap::GetTankByPosition(int x, int y)
{
    // The AI tanks with that corner are all filed under it; the first made
    // is the one the list would give.
    ZVTankShp* first = nullptr;
    // IndexTank puts new entries at the head, so the chain is not in order of creation and has to
    // be walked to its end for the lowest m_nCreateSeq. All corners off the map share one slot,
    // hence the comparison of x and y.
    for (ZVTankShp* t = m_pCellTanks[CheckGrdAmbit(x, y) ? kOffMapSlot : GetMapTilePos(x, y)]; t; t = t->m_pCellNext) {
        if (t->IsLive() && t->m_GameBase.x == x && t->m_GameBase.y == y &&
            (!first || t->m_nCreateSeq < first->m_nCreateSeq))
            first = t;
    }
    if (first)
        return first;
    if (m_pBattleFeild) {
        for (ZVUserTankShp* player : m_pBattleFeild->GetPlayerTanks()) {
            if (IsPlayerTankHere(player) && player->IsLive() && player->m_GameBase.x == x &&
                player->m_GameBase.y == y)
                return player;
        }
    }
    return nullptr;
}

ZVAITankShp* ZVBattleMap::FindTankByBinduilding(ZVBtObjectShp* building)
{
    if (!building)
        return nullptr;
    for (ZVAITankShp* tank : m_AITanks) {
        if (tank->IsLive() && tank->GetBindBuilding() == building)
            return tank;
    }
    return nullptr;
}

// Clears the target only in live AI tanks of this map; those on other maps are not reached.
void ZVBattleMap::RemoveAITarget(ZVTankShp* tank)
{
    if (!tank)
        return;
    for (ZVAITankShp* ai : m_AITanks) {
        if (ai->IsLive() && ai->GetTarget() == tank)
            ai->SetTarget(nullptr);
    }
}

// The caller's game record is changed as well: it receives the new battle id, which must be in
// place before InitTank is given the record. Returns null when the map has no battle or the list
// yields no tank.
ZVAITankShp* ZVBattleMap::CreateTank(ZVTankGameBase& game, const char* name, const char* headIcon, int team,
                                     ZVAITankShp::AI_Mode mode, ZVAITankShp::AIDirect_Mode directMode,
                                     ZVTankShp* host, tank_spwan_type spawn)
{
    if (!m_pBattleFeild)
        return nullptr;
    ZVAITankShp* tank = m_AITanks.create_obj();
    if (!tank)
        return nullptr;
    game.nBattleId = m_pBattleFeild->CreateClientObjIdx();
    tank->SetName(name);
    tank->SetHeadIcon(headIcon);
    tank->InitTank(this, game, team, mode, true, host, spawn);
    tank->m_nDirectMode = directMode;
    return tank;
}

// Moves the player's live followers off the map into the player's temporary slots. Slots from an
// earlier save are cleared first, and followers beyond kMaxFollowers stay where they are.
void ZVBattleMap::SaveFollowTank(ZVUserTankShp* player)
{
    if (!player)
        return;
    player->ClearTempFollowTanks();
    int saved = 0;
    for (ZVAITankShp* tank : m_AITanks) {
        if (saved >= kMaxFollowers)
            break;
        if (!tank->IsLive() || tank->GetHost() != player)
            continue;
        ZVUserTankShp::TempFollowTank& slot = player->m_TempFollow[saved++];
        slot.game = tank->m_GameBase;
        std::memcpy(slot.szName, tank->m_szName, sizeof(slot.szName));
        // A fixed number of bytes is copied, so the last one is forced to 0 to keep the string
        // ended.
        slot.szName[sizeof(slot.szName) - 1] = 0;
        std::memcpy(slot.szHeadIcon, tank->m_szHeadIcon, sizeof(slot.szHeadIcon));
        slot.szHeadIcon[sizeof(slot.szHeadIcon) - 1] = 0;
        // The copies above and both messages need the tank intact, so clearing and freeing it come
        // last.
        SendBulletsDestroy(tank, false);
        tank->SendActionDestroy(bt_tank_destroy_follow_saved, bt_infantry_death_none);
        tank->ClearFromMap();
        // There is no remove_obj here, since taking out the current element could break this walk,
        // whose iterator has not moved on yet.
        tank->DoFree();
    }
}
