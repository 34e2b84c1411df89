/*
 * Takes a destroyed tank out of the battle. DoDead first lets an AI victim's hook decide whether
 * the tank counts as replaced, then rewards the killer, sends the destroy messages, rearms the
 * producer or settles the mission tag and drops, removes the tank and finally books the kill. A
 * linked player's tank goes through PlayerDied, which may move it to another map or end the
 * battle. The steps share the map's state and may free the map, so IsFree() is asked again after
 * many of them and a true answer stops the work. DoWakeUpOthers stands apart: it rouses AI tanks
 * in a square of cells.
 */
#include "sim/world/ZVBattleMap.h"

#include "data/BuildingTableManager.h"
#include "data/MapInfoTableManager.h"
#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/WeaponTableManager.h"
#include "foundation/zv_clock.h"
#include "foundation/zv_random.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/host/ZVUserTankShp.h"
#include "sim/host/zv_host_msg.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr int kNoCreditClass = 7;  // tank row column 21: no experience for its killer
constexpr int kAmphibiousKind = 2; // tank row column 20: big bodies of this kind leave no flames
constexpr int kWreckKind = 3;      // tank row column 20: a hosted wreck is removed as kind 3
constexpr int kFlameMinSeconds = 4;
constexpr int kFlameMaxSeconds = 12;
constexpr int kKillReport = 4;
constexpr int kLastReserveReport = 302;
constexpr int kMaxHostages = 20;
// The position in this list pairs with tank_buff_13 + i in ScatterRenZhi, so reordering the rows
// changes which buff releases which unit.
constexpr int kHostageRows[3] = {532, 533, 534};
constexpr int kProducerBaseRange = 13;
constexpr int kProducerGuardRange = 20;
constexpr int kProducerGuardClass = 8;
constexpr int kMaxNear = 20;
constexpr uint64_t kProducerShortMs = 180'000;
// 9,800 seconds, or 2 hours 43 minutes 20 seconds, against 3 minutes for the short wait.
constexpr uint64_t kProducerLongMs = 9'800'000;
constexpr int16_t kHelicopterBackMsg = 32; // int32 x; int32 y

bool IsTankProducer(int id)
{
    return id == 87 || id == 93 || id == 95;
}

// The name of the other side of a kill, as the report shows it.
struct Party {
    int team = 0;
    char name[ZVTankShp::kNameSize] = {};

    // Copies the data instead of keeping a pointer, so the report does not depend on what happens
    // to the tank later. The last byte is forced to zero: a name that fills the array loses its
    // final character but stays terminated.
    void Note(ZVTankShp& tank)
    {
        team = tank.GetTeamId();
        std::memcpy(name, tank.m_szName, sizeof(name));
        name[sizeof(name) - 1] = 0;
    }
};

// Gives null for a null tank, an AI tank, another tank type or a player without m_pUser. Callers
// can therefore pass a killer or a host without checking it first.
ZVUserTankShp* AsLinkedPlayer(ZVTankShp* tank)
{
    if (!tank || tank->IsAI())
        return nullptr;
    auto* player = dynamic_cast<ZVUserTankShp*>(tank);
    return player && player->m_pUser ? player : nullptr;
}

} // namespace

void ZVBattleMap::DoDead(ZVTankShp* victim, ZVTankShp* killer, bt_infantry_deathtype death, Table_Weapon* weapon)
{
    if (!victim || !m_pBattleFeild || !m_pMapInfo)
        return;
    // A tank that comes back has not died: no death hook, credit or record.
    if (victim->CheckChongSheng())
        return;

    ZVAITankShp* ai = victim->IsAI() ? dynamic_cast<ZVAITankShp*>(victim) : nullptr;
    // Once OnDead sets this, the victim is still removed and its messages are sent, but the
    // killer's credit, mission check, item drop, kill statistics and report are skipped.
    bool replaced = false;
    if (ai) {
        ai->OnDead(killer, &replaced);
        if (IsFree())
            return;
    }
    ZVTankGameBase& vg = victim->m_GameBase;
    const Table_TankData* vrow = vg.pTankData;
    if (!vrow)
        return;

    // CreditKill reads the victim's table row without a check of its own and relies on the vrow
    // test above.
    if (!replaced && killer && killer->IsLive() && killer->IsNormalTank() && vrow->m_nAiClass != kNoCreditClass)
        CreditKill(*victim, *killer);
    if (IsFree())
        return;

    SendBulletsDestroy(victim, false);
    // The kind test applies to big bodies alone; a normal tank burns whatever its kind. Flame
    // strength is a twentieth of the victim's maximum hit points: 600 gives 30, and less than 20
    // gives 0.
    if (victim->IsNormalTank() || (victim->IsBigBody() && vrow->m_nKind != kAmphibiousKind))
        CreateGroundFlameByTankBody(vg.x, vg.y, vrow->m_nWidth, vrow->m_nHeight, killer ? killer->GetBattleId() : 0,
                                    victim->GetMaxHp() / 20, true, kFlameMinSeconds, kFlameMaxSeconds);
    vg.nHp = 0;

    // A tank bound to a building takes the second branch, which rearms that building and involves
    // neither the mission tag nor item drops.
    ZVBtObjectShp* producer = victim->GetBindBuilding();
    if (!producer) {
        ScatterRenZhi(victim);
        SendKilled(*victim);
        if (!replaced && ai && !vg.isInfantry() && !ai->GetHost()) {
            const int tag = ai->m_nMissionTag;
            // The mission step is reached when no enemy with this tag is left. A tag of 0 or below
            // belongs to no such group, but the item drop below still happens.
            if (tag > 0 && GetEnmyTankCountByMissionDone(tag) == 0) {
                m_pBattleFeild->UpdateAllPlayerMissionDone(this, tag, 1);
                if (IsFree())
                    return;
                DoSluice(tag);
                SendBgm(0);
            }
            DoItemDrop(victim->data1, vg.x, vg.y, vrow->m_nWidth, vrow->m_nHeight, victim->data3, victim->data4,
                       AsLinkedPlayer(killer));
            if (IsFree())
                return;
        }
    } else {
        RearmProducer(*producer, *victim);
        // The producer may already carry another tank, so the pointer is cleared only if it still
        // names this victim.
        if (producer->m_pCarryTank == victim)
            producer->m_pCarryTank = nullptr;
        victim->SetBindBuilding(nullptr);
        ScatterRenZhi(victim);
        SendKilled(*victim);
    }

    if (ZVUserTankShp* host = AsLinkedPlayer(victim->GetHost()))
        host->SendLeavelAIFollow(victim->GetBattleId());
    victim->ClearAllHenchmen(killer);
    if (IsFree())
        return;
    const bool wreck = victim->GetHost() && vrow->m_nKind == kWreckKind;
    victim->SendActionDestroy(wreck ? bt_tank_destroy_wreck : bt_tank_destroy_killed, death);

    Party killed;
    if (ZVUserTankShp* player = AsLinkedPlayer(victim)) {
        // Noted before PlayerDied, because that call can initialise the player on another map.
        killed.Note(*player);
        if (!PlayerDied(*player, death))
            return;
    } else {
        // The victim is still read from here to the end of DoDead, so removal has to leave its
        // object readable.
        victim->ClearFromMap();
        if (IsFree())
            return;
        RestoreFootprints(vg.x, vg.y, vrow->m_nWidth, vrow->m_nHeight);
        killed.Note(*victim);
    }
    // This return also leaves m_nSpawnCount and m_nCounted as they are for a replaced tank.
    if (replaced)
        return;

    Party by;
    if (ZVUserTankShp* player = AsLinkedPlayer(killer)) {
        player->UpdateMission(bt_mission_kill_tanks, 1, true);
        by.Note(*player);
        ZVUserBattleStats& s = player->m_Stats;
        // The counters are independent and one kill can raise several: a normal tank of class 8
        // hit by a weapon with a minimum distance margin adds to three of them besides nKills.
        ++s.nKills;
        if (victim->IsNormalTank())
            ++s.nCounters[ZVUserBattleStats::kNormalKills];
        if (vrow->m_nAiClass == kProducerGuardClass)
            ++s.nCounters[ZVUserBattleStats::kClass8Kills];
        if (weapon && weapon->m_nMinDistMargin != 0)
            ++s.nCounters[ZVUserBattleStats::kArcWeaponKills];
        if (player->m_GameBase.attachment.pRow && player->m_GameBase.attachment.pRow->m_nId == 24)
            ++s.nCounters[ZVUserBattleStats::kAttachment24Kills];
        if (vg.isInfantry()) {
            if (death == bt_infantry_death_crushed)
                ++s.nCounters[ZVUserBattleStats::kInfantryCrushed];
            else if (death == bt_infantry_death_1)
                ++s.nCounters[ZVUserBattleStats::kInfantryDeath1];
            else if (death == bt_infantry_death_2)
                ++s.nCounters[ZVUserBattleStats::kInfantryDeath2];
        }
    } else if (killer) {
        by.Note(*killer);
    } else {
        by.team = killed.team == 1 ? 2 : 1;
    }
    // A death without a killer is booked to the other side: team 1 killed gives team 2, any other
    // team gives 1. The report is thus held back by team only when the killer's own team is 0 or
    // below.
    if (GetMapMode() == 1 && by.team > 0)
        SendReport(kKillReport, by.team, by.name, killed.team, killed.name, 0, 0);

    // Clearing m_nCounted keeps the same tank from being subtracted twice, and the count stops at
    // 0.
    if (ai && ai->m_nCounted) {
        const int team = ai->GetTeamId();
        if (team == 1 || team == 2)
            m_nSpawnCount[team - 1][1] = std::max(0, m_nSpawnCount[team - 1][1] - 1);
        ai->m_nCounted = 0;
    }
}

// int32 victim battle id
void ZVBattleMap::SendKilled(ZVTankShp& victim)
{
    const int32_t id = victim.GetBattleId();
    AppendAction(battle_kill_tank, &id, int(sizeof id));
}

void ZVBattleMap::CreditKill(ZVTankShp& victim, ZVTankShp& killer)
{
    ZVTankGameBase& kg = killer.m_GameBase;
    // The second argument is the level gap seen from the victim: a level 12 victim and a level 9
    // killer give 3, a weaker victim gives a negative number.
    killer.AddExp(victim.m_GameBase.pTankData->m_nExp, victim.m_GameBase.nLevel - kg.nLevel);
    if (IsFree() || !killer.IsLive())
        return;
    // Attribute 37 is read twice: the flag selects the value for the hull or for the attachment,
    // and each restores its own hit points.
    const int hull = kg.GetAttribute(37, false);
    const int side = kg.GetAttribute(37, true);
    // Added in 64 bits and capped, since a 32-bit sum could overflow: 2,147,483,600 + 100 becomes
    // 2,147,483,647.
    if (hull > 0)
        killer.SetHp(int(std::min<int64_t>(int64_t(kg.nHp) + hull, INT32_MAX)));
    if (side > 0)
        killer.SetAttachmentHp(int(std::min<int64_t>(int64_t(kg.nAttachmentHp) + side, INT32_MAX)));
    if (hull > 0 || side > 0)
        killer.UpdateHpHub();
    bool buffs = false;
    // The attribute acts as a percentage: 30 succeeds on rolls 1 to 30, 0 fails on every roll and
    // 100 or more always succeeds. The second buff has its own roll, so one kill can grant both.
    if (kg.GetAttributeCom(38, 3) >= GetRandom(1, 100))
        buffs |= killer.AddBuff(tank_buff_1, 1);
    if (kg.GetAttributeCom(39, 3) >= GetRandom(1, 100)) {
        buffs |= killer.AddBuff(tank_buff_2, 1);
        killer.UpdateSpeedToClient();
    }
    if (buffs)
        killer.UpdateBuffToClient();
}

// A tank producer waits for its next product: soon while its team holds a
// base or a guard nearby, else a long time; data3 of the product, when set,
// gives the wait itself.
void ZVBattleMap::RearmProducer(ZVBtObjectShp& producer, ZVTankShp& victim)
{
    if (!producer.m_pBuilding || !IsTankProducer(producer.m_pBuilding->m_nId))
        return;
    const uint64_t now = ZVGetTimeTick();
    const int id = producer.m_pBuilding->m_nId;
    // Outside a normal battle, or for building 87 of a team other than 2, the long wait applies
    // and the product's data3 is ignored.
    if (m_pBattleFeild->GetType() != BATTLEFEILD_TYPE_BATTLE || (id == 87 && producer.m_nTeam != 2)) {
        producer.m_nTimer = now + kProducerLongMs;
        return;
    }
    const ZVPoint centre {producer.GetCenterX(), producer.GetCenterY()};
    ZVBtObjectShp* bases[kMaxNear] = {};
    int baseCount = 0;
    // baseCount runs on through the three searches; afterwards it matters only whether it is above
    // zero.
    for (int baseId : {53, 410, 428})
        FindBuidingByRangeCenter(centre, producer.m_nTeam, kProducerBaseRange, bases, baseCount, kMaxNear, baseId);
    ZVTankShp* guards[kMaxNear] = {};
    // Guards are sought around the place where the product died, bases around the producer itself.
    const ZVPoint victimCentre {victim.m_GameBase.GetCenterX(), victim.m_GameBase.GetCenterY()};
    const int guardCount = FindTankByRangeCenter(victimCentre, producer.m_nTeam, kProducerGuardRange, guards,
                                                 kMaxNear, &victim, kProducerGuardClass);
    if (victim.data3 < 1)
        producer.m_nTimer = now + (baseCount > 0 || guardCount > 0 ? kProducerShortMs : kProducerLongMs);
    else
        producer.m_nTimer = now + uint64_t(int64_t(victim.data3) * GetRandom(80, 120) / 100);
}

// A linked player's tank died: it leaves the field and comes back, moves
// on to its team's spawn map, waits for its helicopter or, on a map of
// type 2 without reserves, ends the battle (false: nothing further).
bool ZVBattleMap::PlayerDied(ZVUserTankShp& player, bt_infantry_deathtype death)
{
    ++player.m_Stats.nDeaths;
    player.UpdateMission(bt_mission_death_limit, 1, true);
    if (IsFree())
        return false;
    const ZVTankGameBase& g = player.m_GameBase;
    // g refers to the live tank, so position and size are copied before removal and revival can
    // change them. The helicopter message below needs the place of death.
    const int x = g.x, y = g.y, w = player.GetWidth(), h = player.GetHeight();
    player.ClearFromMap();
    if (IsFree())
        return false;
    RestoreFootprints(x, y, w, h);
    const bool revived = player.ReviveTank(false);
    if (IsFree())
        return false;
    const int reserves = player.GetStorageTankCount();
    // All three conditions must hold: a revived tank or a single reserve keeps the battle going.
    // Returning false makes DoDead stop before its statistics and report.
    if (!revived && GetMapMode() == 2 && reserves < 1) {
        player.SendActionDestroy(bt_tank_destroy_follow_saved, death);
        m_pBattleFeild->NoteGameOver(2, 0, 0);
        return false;
    }
    if (reserves > 0) {
        if (reserves == 1)
            player.SendReport(kLastReserveReport);
        // The helicopter is considered first, even for a revived tank; moving to the spawn map is
        // the fallback.
        if (m_pMapInfo->m_nConsole[Table_MapInfo::map_console_copter_back] != 0 && player.IsCanUseHolicapterGoBack()) {
            zvhostmsg::SendInts(player.m_pUser, kHelicopterBackMsg, {x, y});
        } else if (!revived) {
            // Without the helicopter the player goes on at the team's spawn
            // map, when this map has no spawn transporter of the team. A
            // revived tank stands on this map and stays.
            const int team = player.GetTeamId();
            ZVBtObjectShp* points[kMaxSpawnPoints] = {};
            int found = 0;
            if (GetSpwanTrans(team, points) < 1) {
                if (ZVBattleMap* spawn = m_pBattleFeild->FindSpwanTransMap(team, points, found)) {
                    // Pending actions are processed while the player still belongs to this map;
                    // Init then attaches it to the other one.
                    m_pBattleFeild->ProcessActionMsgs();
                    player.Init(spawn, team);
                    zvhostmsg::SendInts(player.m_pUser, zvhostmsg::kSelectBattleMap, {0, 0});
                }
            }
        }
    }
    return !IsFree();
}

// Removing a tank can clear marks that another tank shares with it. This marks again the cells
// lying both in the given rectangle and under a live AI tank without a host, so it must follow
// ClearFromMap. With a 3 x 3 rectangle at (10, 10) and a 2 x 2 tank at (12, 9), only cell (12, 10)
// is set.
void ZVBattleMap::RestoreFootprints(int x, int y, int w, int h)
{
    for (ZVAITankShp* tank : m_AITanks) {
        if (!tank->IsLive() || tank->GetHost())
            continue;
        const ZVTankGameBase& g = tank->m_GameBase;
        // Copters and ground tanks have separate collision layers, so each is restored in its own.
        const CollisionTiledType layer = tank->IsCopter() ? ctt_copter : ctt_tank;
        for (int r = 0; r < tank->GetHeight(); ++r) {
            for (int c = 0; c < tank->GetWidth(); ++c) {
                const int cx = g.x + c;
                const int cy = g.y + r;
                if (cx >= x && cx < x + w && cy >= y && cy < y + h)
                    SetCollisionTiled(layer, cx, cy, true);
            }
        }
    }
}

void ZVBattleMap::ScatterRenZhi(ZVTankShp* tank)
{
    if (!tank || !m_pBattleFeild)
        return;
    const ZVTankGameBase& g = tank->m_GameBase;
    int rows[kMaxHostages];
    int n = 0;
    // The three buffs hold the number of units to release, and the cap is shared in buff order:
    // counts of 15, 4 and 5 yield 15, 4 and 1.
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < g.buffs[tank_buff_13 + i] && n < kMaxHostages; ++k)
            rows[n++] = kHostageRows[i];
    // The minimum of 2 also keeps the modulo and the division below away from zero.
    const int w = std::max(tank->GetWidth(), 2);
    const int h = std::max(tank->GetHeight(), 2);
    const int x = g.x;
    const int y = g.y;
    for (int k = 0; k < n; ++k) {
        ZVTankGameBase unit {};
        unit.pTankData = TankDataTableManager::GetInstance()->GetDataById(rows[k]);
        unit.x = int16_t(x + k % w);
        unit.y = int16_t(y + k / h);
        CreateTank(unit, "", "", 0, ZVAITankShp::AI_Mode_Free, ZVAITankShp::AIDirect_Mode_None, nullptr,
                   tank_spwan_none);
        if (IsFree())
            return;
    }
}

// Team 0 spares nobody; any other value leaves that team's tanks asleep.
void ZVBattleMap::DoWakeUpOthers(int x, int y, int size, int team)
{
    // Cells off the map hold no tank: a square of any size (a blast size
    // from a table) scans the map at most.
    const int64_t half = size / 2;
    // The upper bounds are exclusive: size 6 around x = 10 scans columns 7 to 12. Halving drops
    // the remainder, so size 5 scans 8 to 11, and size 0 or 1 scans nothing. The 64-bit sums
    // cannot overflow before they are clamped to the map.
    const int top = int(std::max<int64_t>(int64_t(y) - half, 0));
    const int bottom = int(std::min<int64_t>(int64_t(y) + half, GetHeight()));
    const int left = int(std::max<int64_t>(int64_t(x) - half, 0));
    const int right = int(std::min<int64_t>(int64_t(x) + half, GetWidth()));
    for (int cy = top; cy < bottom; ++cy) {
        for (int cx = left; cx < right; ++cx) {
            // A tank covering several scanned cells is found at each of them, so whatever is done
            // to it here must bear repetition.
            ZVTankShp* t = FindTankByPos(ZVPoint {cx, cy}, false, true);
            if (!t || !t->IsLive() || !t->IsAI() || (team != 0 && t->GetTeamId() == team))
                continue;
            auto* ai = dynamic_cast<ZVAITankShp*>(t);
            if (!ai)
                continue;
            ai->SetWakeUp();
            // Infantry holding tank_buff_11 wakes up but is not startled.
            if (ai->m_GameBase.isInfantry() && !ai->m_GameBase.isHaveBuff(tank_buff_11))
                ai->m_bStartled = true;
        }
    }
}
