/*
 * Carries out what follows when a map object is destroyed. DoBtObjectDeath runs the steps common
 * to all classes, copies the object into a Remains and then branches on the row's m_nClass. Houses
 * and bases are announced, cleared and perhaps replaced; capture points stay and take the killer's
 * team; switches stay and go on to DoBuildingChange. Calls on the way can kill tanks, end the
 * battle or clear the object, so its client id and the killer's battle id are noted first, and
 * IsFree, Same and Still are asked after such calls.
 */
#include "sim/world/ZVBattleMap.h"

#include "data/BaseUpgradeTableManager.h"
#include "data/BuildingTableManager.h"
#include "data/MapInfoTableManager.h"
#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/WeaponTableManager.h"
#include "foundation/zv_clock.h"
#include "foundation/zv_random.h"
#include "sim/host/ZVActionCodes.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/host/ZVUserTankShp.h"
#include "sim/world/ZVMapRecords.h"

#include <algorithm>

// The death of a map object: houses and boxes drop items or are rebuilt,
// bases fall (and with the last one of team 1 the battle is lost), capture
// points change sides and switches turn.

namespace {

// Values of the building row's m_nClass. An object of another class gets only the common steps of
// DoBtObjectDeath and stays on the map.
enum ObjectClass : int { kClassHouse = 1, kClassBase = 2, kClassCapture = 3, kClassSwitch = 4 };

constexpr int kBuildingExp = 5;
constexpr int kPowerPosts[2] = {94, 98};
constexpr int kCastOnDeath = 2;
// Rebuild id 85 is made by the last standing object of its building id
// marked 85 (data3), and by the last base marked 85.
constexpr int kOnceOnly = 85;
constexpr int kStrikeBuilding = 422;   // fires weapon 253 at the destroyer's side
constexpr int kStrikeWeapon = 253;
constexpr int kMainBases[3] = {410, 53, 428};
constexpr int kBaseOutposts[4] = {54, 87, 93, 95};
constexpr int kOutpostRange = 13;
constexpr int kOutpostRangeMode3 = 6;
// One array of this size is shared by the searches for all four outpost ids.
constexpr int kMaxOutposts = 20;
constexpr int kIncomeUpgrade = 10;
constexpr int kSpawnUpgrade = 4;
constexpr int kIncomeCapture = 52;
constexpr int kWreckerCapture = 55;
constexpr int kStrikeCapture = 56;
constexpr int kLevelCapture = 57;
constexpr int kMaxTeamLevel = 7;
// On a longer side only the first 20 cells are searched for neighbours.
constexpr int kMaxSideCells = 20;
constexpr int kMaxWrecked = 20;
constexpr uint64_t kStrikeWaitMs = 5000;
constexpr int kStrikeJitterMs = 2000;
constexpr uint64_t kSwitchPauseMs = 1000;
constexpr int kReportIncome = 3;
constexpr int kReportWrecker = 11;
constexpr int kReportStrike = 12;
constexpr int kReportLevel = 13;

bool IsOneOf(int id, const int* ids, int n)
{
    return std::find(ids, ids + n, id) != ids + n;
}

// Null for no tank, for an AI tank and for a tank that is not a ZVUserTankShp, so callers need a
// single check before they touch player statistics.
ZVUserTankShp* AsPlayerTank(ZVTankShp* tank)
{
    return tank && !tank->IsAI() ? dynamic_cast<ZVUserTankShp*>(tank) : nullptr;
}

// The object still is the one the death began with.
bool Same(const ZVBtObjectShp* b, int clientId)
{
    // RemoveBtObject clears an object in place, so the pointer alone proves nothing: a missing row
    // means it was cleared, another client id means the block now holds a different building.
    return b->m_pBuilding && b->m_nClientObjId == clientId;
}

// The killer as long as its block still holds the tank that killed.
ZVTankShp* Still(ZVTankShp* tank, int battleId)
{
    // A killer whose battle id was 0 counts as gone from the start.
    return tank && battleId != 0 && tank->GetBattleId() == battleId ? tank : nullptr;
}

// The tank a building carries, when it still points back at the building.
ZVTankShp* CarriedBy(ZVBtObjectShp& b)
{
    ZVTankShp* carried = b.m_pCarryTank;
    return carried && carried->GetBindBuilding() == &b ? carried : nullptr;
}

// The groups and digits of a spawn code.
struct SpawnCode {
    // For s = 12003045, Group(1) is 45, Group(1000) is 3 and Group(1000000) is 12; Digit(10) is 4.
    int s;
    int Digit(int place) const { return (s / place) % 10; }
    int Group(int place) const { return (s / place) % 1000; }
};

// What a destroyed object leaves behind, read before it is removed.
struct Remains {
    int x, y, w, h, cx, cy;
    int buildingId, clientId, team;
    int rebuildKind, rebuildId, rebuildTeam;
    SpawnCode code;
};

// The object must still have its row. data1 to data4 become the rebuild kind, id, team and spawn
// code, in that order.
Remains Read(const ZVBtObjectShp& b)
{
    return {b.x, b.y, b.GetWidth(), b.GetHeight(), b.GetCenterX(), b.GetCenterY(), b.m_pBuilding->m_nId,
            b.m_nClientObjId, b.m_nTeam, b.data1, b.data2, b.data3, SpawnCode {b.data4}};
}

// The last field is 0 for a destruction, where DoFreeBtObject sends 1 for a plain removal. The map
// must have its battlefield.
void SendDestroyed(ZVBattleMap& map, int clientId, int buildingId)
{
    const ZVBuildingDestroyPk record {map.GetMapId(), clientId, buildingId, 0};
    map.GetBattleFeild()->AppendAction(battle_building_destroy, &record, int(sizeof record));
}

} // namespace

void ZVBattleMap::DoDead(ZVBtObjectShp* object, ZVTankShp* killer, Table_Weapon* weapon)
{
    if (!m_pBattleFeild || !m_pMapInfo || !object || !killer || !object->m_pBuilding)
        return;
    DoBtObjectDeath(object, killer, weapon);
}

// A killer is required at entry but may vanish during the steps; the later code then goes on
// without a player or team to credit. The weapon is only handed on to the further deaths caused
// here.
void ZVBattleMap::DoBtObjectDeath(ZVBtObjectShp* object, ZVTankShp* killer, Table_Weapon* weapon)
{
    if (!m_pBattleFeild || !object || !object->m_pBuilding || !killer)
        return;
    const int clientId = object->m_nClientObjId;
    const int killerId = killer->GetBattleId();
    object->m_nState = 0;
    // The step is zeroed before it is passed on, so a call that comes back to this object cannot
    // pass it on twice.
    if (const int step = object->m_nNextActiveIdx; step != 0) {
        object->m_nNextActiveIdx = 0;
        DoNextActiveIdxToAllObject(step);
        if (IsFree() || !Same(object, clientId))
            return;
    }
    if (IsOneOf(object->m_pBuilding->m_nId, kPowerPosts, 2)) {
        StartCastPowerLine(object, kCastOnDeath, nullptr, nullptr);
        if (IsFree() || !Same(object, clientId))
            return;
    }
    object->TheBaseClearAllTurret(this);
    if (IsFree() || !Same(object, clientId))
        return;

    // Read after the common steps, while the row is still there; the branches below use this copy
    // once the object has been cleared.
    const Remains r = Read(*object);
    const int kind = object->m_pBuilding->m_nClass;
    const uint64_t now = ZVGetTimeTick();

    if (kind == kClassHouse) {
        if (ZVTankShp* k = Still(killer, killerId)) {
            k->AddExp(kBuildingExp, 0);
            if (IsFree() || !Same(object, clientId))
                return;
        }
        SendDestroyed(*this, r.clientId, r.buildingId);
        if (ZVUserTankShp* p = AsPlayerTank(Still(killer, killerId))) {
            ++p->m_Stats.nBuildings;
            ++p->m_Stats.nCounters[ZVUserBattleStats::kBuildings];
        }
        // The old object goes before anything is built on its cells. Removed later, it would also
        // take the base ground tiles of its successor.
        RemoveBtObject(object, true);
        if (r.rebuildKind == 0 && r.rebuildId >= 1) {
            // The object is already cleared and no longer counted, so 0 means that it was the last
            // one marked.
            if (r.rebuildId != kOnceOnly || GetBuildingCount(r.buildingId, -1, kOnceOnly, -1) <= 0)
                CreateBuilding(r.rebuildId, r.x, r.y, r.rebuildTeam, r.code.Group(1), r.code.Group(1000),
                               r.code.Group(1000000), 0);
        } else if (r.rebuildKind == 1 && r.rebuildId >= 1) {
            if (Table_TankData* row = TankDataTableManager::GetInstance()->GetDataById(r.rebuildId)) {
                ZVTankGameBase game {};
                game.pTankData = row;
                game.x = int16_t(r.x);
                game.y = int16_t(r.y);
                // The code is read by digits here, not by groups: 12345 gives level 5, generation
                // 4, AI mode 3 and attachment 12. The attachment's level shares the generation
                // digit, so it is 4 too.
                game.nLevel = int16_t(r.code.Digit(1));
                game.nGeneration = int16_t(r.code.Digit(10));
                const int attachmentId = (r.code.s / 1000) % 100;
                if (attachmentId > 0) {
                    if (Table_TankAttachment* a = TankAttachmentTableManager::GetInstance()->GetDataById(attachmentId)) {
                        game.attachment.pRow = a;
                        game.attachment.nLevel = r.code.Digit(10);
                    }
                }
                CreateTank(game, "", "", r.rebuildTeam, ZVAITankShp::AI_Mode(r.code.Digit(100)),
                           ZVAITankShp::AIDirect_Mode_None, nullptr, tank_spwan_none);
            }
        } else if (r.buildingId == kStrikeBuilding) {
            ZVTankShp* k = Still(killer, killerId);
            // The bullet belongs to the side opposing the destroyer: team 1 is answered by side 2,
            // any other team or a vanished killer by side 1.
            const int side = k && k->GetTeamId() == 1 ? 2 : 1;
            CreateBullet(WeaponTableManager::GetInstance()->GetDataById(kStrikeWeapon), GetGodObj(side), false, r.cx,
                         r.cy, bt_direction_none, false, 0, 0, 0, 0);
        } else {
            DoItemDrop(r.rebuildKind, r.x, r.y, r.w, r.h, r.rebuildId, r.code.s, AsPlayerTank(Still(killer, killerId)));
        }
        return;
    }

    if (kind == kClassBase) {
        if (ZVUserTankShp* p = AsPlayerTank(Still(killer, killerId))) {
            ++p->m_Stats.nBuildings;
            ++p->m_Stats.nCounters[ZVUserBattleStats::kCategory2Buildings];
        }
        // Only these two teams have a row in m_nSpawnCount, which is indexed by team - 1. The
        // upgrades are asked for while the object still exists.
        if (r.team == 1 || r.team == 2) {
            if (object->CheckBaseUpgrade(bt_BaseUpgradeInfo(kIncomeUpgrade))) {
                const Table_BaseUpgrade* up = BaseUpgradeTableManager::GetInstance()->GetDataById(kIncomeUpgrade);
                ZVTeamInfo* info = m_pBattleFeild->GetTeamInfo(r.team);
                if (up && info)
                    info->nIncome = std::max(0, info->nIncome - up->m_nValue);
            }
            if (object->CheckBaseUpgrade(bt_BaseUpgradeInfo(kSpawnUpgrade)))
                m_nSpawnCount[r.team - 1][1] = std::max(0, m_nSpawnCount[r.team - 1][1] - 1);
        }
        SendDestroyed(*this, r.clientId, r.buildingId);

        if (IsOneOf(r.buildingId, kMainBases, 3)) {
            ZVBtObjectShp* near[kMaxOutposts] = {};
            int n = 0;
            // Mode 3 narrows the range from 13 to 6.
            const int range = GetMapMode() == 3 ? kOutpostRangeMode3 : kOutpostRange;
            for (int id : kBaseOutposts)
                FindBuidingByRangeCenter(ZVPoint {r.cx, r.cy}, r.team, range, near, n, kMaxOutposts, id);
            int ids[kMaxOutposts] = {};
            // Client ids are noted for the whole list before the first death, because the death of
            // one carried tank can clear outposts further down it.
            for (int i = 0; i < n; ++i)
                ids[i] = near[i]->m_nClientObjId;
            for (int i = 0; i < n; ++i) {
                ZVBtObjectShp* b = near[i];
                if (!Same(b, ids[i]))
                    continue;
                SendDestroyed(*this, ids[i], b->m_pBuilding->m_nId);
                if (ZVTankShp* carried = CarriedBy(*b)) {
                    // The carried tank dies first, while it is still bound to the outpost; that
                    // death may already have removed the outpost, hence the second Same check
                    // before the removal.
                    DoDead(carried, nullptr, bt_infantry_death_none, weapon);
                    if (IsFree())
                        return;
                }
                if (Same(b, ids[i]))
                    RemoveBtObject(b, true);
            }
            if (!Same(object, clientId))
                return;
        }

        // This base is still on the map and counts itself, so 1 means it is the last of its
        // mission group. The counts after the removal below compare with 0 instead.
        if (const int group = object->m_nMissionDone; group > 0 && GetBaseCount(-1, -1, group) == 1) {
            m_pBattleFeild->UpdateAllPlayerMissionDone(this, group, 1);
            if (IsFree())
                return;
            DoSluice(group);
            if (IsFree())
                return;
            SendBgm(0);
            if (!Same(object, clientId))
                return;
        }

        RemoveBtObject(object, true);
        // A base is rebuilt from its centre cell, where a house is rebuilt from its corner.
        if (r.rebuildId > 0 && (r.rebuildId != kOnceOnly || GetBaseCount(-1, kOnceOnly, -1) < 1))
            CreateBuilding(r.rebuildId, r.cx, r.cy, r.rebuildTeam, r.code.Group(1), r.code.Group(1000),
                           r.code.Group(1000000), 0);
        // Counted after the rebuild, so a replacement base standing for team 1 keeps the battle
        // going.
        if (r.team == 1 && GetBaseCount(1, -1, -1) < 1)
            m_pBattleFeild->NoteGameOver(2, 0, 0);
        return;
    }

    if (kind == kClassCapture) {
        ZVTankShp* k = Still(killer, killerId);
        // With the killer gone the point falls to team 0, the neutral one. Either team info may be
        // null, so gain and loss are booked separately.
        const int newTeam = k ? k->GetTeamId() : 0;
        const int oldTeam = r.team;
        int report = 0;
        ZVTeamInfo* gains = m_pBattleFeild->GetTeamInfo(newTeam);
        ZVTeamInfo* loses = m_pBattleFeild->GetTeamInfo(oldTeam);
        switch (r.buildingId) {
        case kIncomeCapture:
            if (gains) {
                gains->nIncome += object->m_pBuilding->m_nData11;
                ++gains->nBaseCount;
            }
            if (loses) {
                // The loss stops at zero: an income of 30 less a value of 50 leaves 0, not -20.
                loses->nIncome = std::max(0, loses->nIncome - object->m_pBuilding->m_nData11);
                loses->nBaseCount = std::max(0, loses->nBaseCount - 1);
            }
            report = kReportIncome;
            break;
        case kWreckerCapture: {
            // Taken before the search: a neighbouring point of the same kind
            // that dies here searches around itself and must not find this
            // one as an enemy again, or the two would take each other for ever.
            object->m_nTeam = int8_t(newTeam);
            ZVBtObjectShp* wrecked[kMaxWrecked] = {};
            int ids[kMaxWrecked] = {};
            int n = 0;
            // Keeps each enemy neighbour once, though a wide one is met from several cells.
            // Neutral buildings are passed over.
            auto look = [&](int cx, int cy) {
                ZVBtObjectShp* b = FindEnmyBuildingByCollisionGrid(ZVPoint {cx, cy}, newTeam, false, false);
                if (!b || b == object || n >= kMaxWrecked || std::find(wrecked, wrecked + n, b) != wrecked + n)
                    return;
                ids[n] = b->m_nClientObjId;
                wrecked[n++] = b;
            };
            // The two loops cover the edge without its corners: a 2 x 2 point at (5, 5) looks at
            // columns 4 and 7 for y 5 and 6, then at rows 4 and 7 for x 5 and 6.
            for (int i = 0; i < std::min(r.h, kMaxSideCells); ++i) {
                look(r.x - 1, r.y + i);
                look(r.x + r.w, r.y + i);
            }
            for (int i = 0; i < std::min(r.w, kMaxSideCells); ++i) {
                look(r.x + i, r.y - 1);
                look(r.x + i, r.y + r.h);
            }
            // A neighbour that is itself a capture point of this kind searches on from its own
            // edge, so one capture can run along a chain. The killer is looked up anew each time,
            // and the chain stops when it is gone.
            for (int i = 0; i < n; ++i) {
                ZVTankShp* by = Still(killer, killerId);
                if (!by)
                    break;
                if (Same(wrecked[i], ids[i]))
                    DoDead(wrecked[i], by, weapon);
                if (IsFree())
                    return;
            }
            if (!Same(object, clientId))
                return;
            report = kReportWrecker;
            break;
        }
        case kStrikeCapture:
            object->m_pGodObj = GetGodObj(newTeam);
            // The wait is 5 seconds give or take 2. A negative jitter wraps in the unsigned sum
            // and still comes out right: 10000 + 5000 - 2000 gives 13000.
            object->m_nTimer = now + kStrikeWaitMs + uint64_t(int64_t(GetRandom(-kStrikeJitterMs, kStrikeJitterMs)));
            report = kReportStrike;
            break;
        case kLevelCapture:
            if (gains)
                gains->nTeamLevel = std::min(kMaxTeamLevel, gains->nTeamLevel + 1);
            if (loses)
                loses->nTeamLevel = std::max(0, loses->nTeamLevel - 1);
            report = kReportLevel;
            break;
        default:
            break;
        }
        object->m_nTeam = int8_t(newTeam);
        if (ZVTankShp* carried = CarriedBy(*object))
            carried->SetTeamId(newTeam);
        // Captured, the point stands again at full strength, undoing the zero set at the start of
        // the death.
        object->m_nState = object->m_pBuilding->m_nMaxHp;
        ZVBuildingOccupyPk record {GetMapId(), r.clientId, r.buildingId, newTeam, 0, 0};
        // Read after the switch above, so the clients get the levels that result from this
        // capture.
        if (r.buildingId == kLevelCapture) {
            record.nTeam1Level = m_pBattleFeild->GetTeamInfo(1)->nTeamLevel;
            record.nTeam2Level = m_pBattleFeild->GetTeamInfo(2)->nTeamLevel;
        }
        AppendAction(battle_building_occupy, &record, int(sizeof record));
        ZVUserTankShp* p = AsPlayerTank(Still(killer, killerId));
        // Only a capture by a player with a user behind it is reported, since the report carries a
        // name.
        if (report != 0 && newTeam != 0 && p && p->m_pUser)
            SendReport(report, newTeam, p->m_szName, 0, "", 0, 0);
        return;
    }

    if (kind == kClassSwitch) {
        // Hits during the pause change nothing: after a change at 10000 the next one is possible
        // at 11000.
        if (object->m_nTimer > now)
            return;
        object->m_nTimer = now + kSwitchPauseMs;
        // For a switch m_nData11 is the argument of the change; for an income point the same
        // column is the income.
        DoBuildingChange(object, object->m_pBuilding->m_nData11);
    }
}
