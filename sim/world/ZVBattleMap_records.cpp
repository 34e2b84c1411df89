#include "sim/world/ZVBattleMap.h"

#include "data/BuildingTableManager.h"
#include "foundation/ZuvaPacket.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/host/ZVTankBasePk.h"
#include "sim/world/ZVMapRecords.h"

#include <cstring>

namespace {

constexpr int kMissionDoorA = 54;
constexpr int kMissionDoorB = 55;
constexpr int kMissionDoorData2 = 2;
constexpr int kTransporterKind = 4;

// A report name field: at most 32 characters of the text, zero-padded, so a
// short or missing name never reads past its end.
void SetReportName(ZuvaPacket& packet, const char* name)
{
    char field[ZVBattleMap::kReportNameSize] = {};
    if (name)
        std::strncpy(field, name, sizeof(field) - 1);
    packet.set(field, sizeof(field));
}

} // namespace

// int32 map id; int32 bullet id; int8 explode
void ZVBattleMap::SendBulletDestroy(int bulletId, bool explode)
{
    if (!m_pBattleFeild)
        return;
    if (ZuvaPacket* packet = m_pBattleFeild->BeginAction(battle_bullet_destroy, 9)) {
        packet->set_int(GetMapId());
        packet->set_int(bulletId);
        packet->set_int8(explode ? 1 : 0);
    }
}

void ZVBattleMap::SendBulletsDestroy(ZVTankShp* owner, bool explode)
{
    // Freed bullets have no owner: a null owner names none of the flying ones.
    if (!owner)
        return;
    for (ZVBulletBase* bullet : m_Bullets) {
        if (bullet->pOwner == owner)
            SendBulletDestroy(bullet->nObjId, explode);
    }
}

// int32 map id; int32 talk id
void ZVBattleMap::SendRobotSound(int talkId)
{
    if (!m_pBattleFeild)
        return;
    if (ZuvaPacket* packet = m_pBattleFeild->BeginAction(battle_playtalk, 8)) {
        packet->set_int(GetMapId());
        packet->set_int(talkId);
    }
}

// int32 map id; int32 music id (0 stops the music)
void ZVBattleMap::SendBgm(int musicId)
{
    if (!m_pBattleFeild)
        return;
    if (ZuvaPacket* packet = m_pBattleFeild->BeginAction(battle_playbgm, 8)) {
        packet->set_int(GetMapId());
        packet->set_int(musicId);
    }
}

// int32 report id; int32 team1; [char[33] name1 when team1 > 0]; int32 team2;
// [char[33] name2 when team2 > 0]; int32 value1; int32 value2 (no map id)
void ZVBattleMap::SendReport(int reportId, int team1, const char* name1, int team2, const char* name2, int value1,
                             int value2)
{
    if (!m_pBattleFeild)
        return;
    ZuvaPacket* packet = m_pBattleFeild->BeginAction(battle_report_update, ZVGetReportRecordLength(team1, team2));
    if (!packet)
        return;
    packet->set_int(reportId);
    packet->set_int(team1);
    if (team1 > 0)
        SetReportName(*packet, name1);
    packet->set_int(team2);
    if (team2 > 0)
        SetReportName(*packet, name2);
    packet->set_int(value1);
    packet->set_int(value2);
}

// int32 map id; int32 width; int32 height; width x height ground bytes;
// width x height upper bytes
void ZVBattleMap::SendResetMapData()
{
    if (!m_pBattleFeild || !zv_map_size_is_valid(m_nWidth, m_nHeight))
        return;
    const int cells = m_nWidth * m_nHeight;
    ZuvaPacket* packet =
        m_pBattleFeild->BeginAction(battle_resetting_map, ZVGetResetMapRecordLength(m_nWidth, m_nHeight));
    if (!packet)
        return;
    packet->set_int(GetMapId());
    packet->set_int(m_nWidth);
    packet->set_int(m_nHeight);
    packet->set(m_btGround, cells);
    packet->set(m_btUpper, cells);
}

void ZVBattleMap::DoChangeMissionDoor(int team, bool open)
{
    if (!m_pBattleFeild)
        return;
    for (auto it = m_Buildings.begin(); it != m_Buildings.end();) {
        ZVBtObjectShp* door = *it++;
        if (!door->m_pBuilding) {
            m_Buildings.remove_obj(door);
            continue;
        }
        const int id = door->m_pBuilding->m_nId;
        if ((id != kMissionDoorA && id != kMissionDoorB) || door->data2 != kMissionDoorData2)
            continue;
        if (!open && door->m_nTeam != team)
            continue;
        const int newTeam = open ? team : 0;
        door->m_nTeam = int8_t(newTeam);
        if (door->m_pCarryTank)
            door->m_pCarryTank->SetTeamId(newTeam);
        ZVBuildingOccupyPk record {GetMapId(), door->m_nClientObjId, id, newTeam, 0, 0};
        AppendAction(battle_building_occupy, &record, sizeof(record));
    }
}

void ZVBattleMap::GetBuildingPk(const ZVBtObjectShp& building, ZVBuildingPk& out) const
{
    std::memset(&out, 0, sizeof(out));
    out.nMapId = GetMapId();
    out.nClientObjId = building.m_nClientObjId;
    std::memcpy(out.szName, building.m_szName, sizeof(out.szName));
    out.nNameEnd = uint8_t(building.m_szName[sizeof(out.szName)]);
    out.nBuildingId = building.m_pBuilding ? building.m_pBuilding->m_nId : 0;
    out.nCellIndex = building.y * m_nWidth + building.x;
    out.nState = uint8_t(building.m_nState);
    out.nTeam = building.m_nTeam;
    if (building.m_nTeam == 1 || building.m_nTeam == 2) {
        if (m_pBattleFeild)
            out.nTeamCode = uint8_t(m_pBattleFeild->GetTeamInfo(building.m_nTeam)->nTeamCode);
    }
    out.nData1 = int16_t(building.data1);
    out.nData2 = int16_t(building.data2);
    out.nData3 = int16_t(building.data3);
    out.nData4 = int16_t(building.data4);
    out.nOtherData = building.m_nOtherData;
}

// Per building: ZVBuildingPk; then int8 1, int32 data1, int32 data2 for a
// transporter (its target cell), else int8 0
void ZVBattleMap::GetBuildingsBase(ZuvaPacket& out)
{
    for (auto it = m_Buildings.begin(); it != m_Buildings.end();) {
        ZVBtObjectShp* building = *it++;
        if (!building->m_pBuilding) {
            m_Buildings.remove_obj(building);
            continue;
        }
        ZVBuildingPk record;
        GetBuildingPk(*building, record);
        out.set(&record, sizeof(record));
        if (building->m_pBuilding->m_nKind == kTransporterKind) {
            out.set_int8(1);
            out.set_int(building->data1);
            out.set_int(building->data2);
        } else {
            out.set_int8(0);
        }
    }
}

// Per AI tank with a row: ZVTankBasePk; then int8 1, int32 aim x, int32 aim y
// while it moves to its aim, else int8 0
void ZVBattleMap::GetOtherTankBase(ZuvaPacket& out)
{
    for (auto it = m_AITanks.begin(); it != m_AITanks.end();) {
        ZVAITankShp* tank = *it++;
        if (!tank->m_GameBase.pTankData) {
            DisposeRowlessAITank(tank);
            continue;
        }
        ZVTankBasePk record;
        std::memset(&record, 0, sizeof(record));
        tank->GetBaseDataPk(&record);
        out.set(&record, sizeof(record));
        if (tank->m_nAIState == ZVAITankShp::zv_ai_state_move) {
            out.set_int8(1);
            out.set_int(tank->m_nAimX);
            out.set_int(tank->m_nAimY);
        } else {
            out.set_int8(0);
        }
    }
}

// int32 n (at most 20); n x {int32 x, int32 y, int8 kind} of the event
// objects whose kind is not 0
void ZVBattleMap::GetEventObjsBase(ZuvaPacket& out)
{
    int n = 0;
    for (const ZVEventObjectShp* event : m_EventObjs) {
        if (event->kind != 0 && n < kMaxSnapshotEvents)
            ++n;
    }
    out.set_int(n);
    int written = 0;
    for (const ZVEventObjectShp* event : m_EventObjs) {
        if (written >= n)
            break;
        if (event->kind == 0)
            continue;
        out.set_int(event->x);
        out.set_int(event->y);
        out.set_int8(event->kind);
        ++written;
    }
}
