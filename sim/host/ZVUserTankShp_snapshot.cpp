#include "sim/host/ZVUserTankShp.h"

#include "data/BuildingTableManager.h"
#include "data/MapInfoTableManager.h"
#include "foundation/Socket.h"
#include "sim/host/ZVActionCodes.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/host/ZVUserShp.h"
#include "sim/host/zv_host_msg.h"
#include "sim/world/ZVBattleMap.h"
#include "sim/world/ZVMapRecords.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// No snapshot message is larger than half a link's send buffer with its
// frame, so a guest whose buffer still holds a batch can always take it.
constexpr uint32_t kSnapshotMaxBody = SEND_BUFFER_SIZE / 2 - ZV_FRAME_HEADER_LEN;
static_assert(kSnapshotMaxBody <= ZUVA_PACKET_MAX_BODY);

constexpr int kMovingBuildingKind = 4;
constexpr uint32_t kBuildingPart = sizeof(ZVBuildingPk) + 1;
constexpr uint32_t kMovingPart = 8;
constexpr uint32_t kAITankPart = sizeof(ZVTankBasePk) + 1;
constexpr uint32_t kPlayerPart = sizeof(ZVPlayerTankBasePk);
constexpr uint32_t kStoragePart = sizeof(ZVStorageTankPk);
constexpr uint32_t kRangePart = sizeof(PlRangeList);
constexpr uint32_t kEventPart = 9;

bool IsMovingBuilding(const ZVBtObjectShp& b)
{
    return b.m_pBuilding && b.m_pBuilding->m_nKind == kMovingBuildingKind;
}

uint32_t BuildingBytes(const ZVBtObjectShp& b)
{
    return kBuildingPart + (IsMovingBuilding(b) ? kMovingPart : 0);
}

uint32_t AITankBytes(const ZVAITankShp& tank)
{
    return kAITankPart + (tank.m_nAIState == ZVAITankShp::zv_ai_state_move ? kMovingPart : 0);
}

// The parts of one snapshot: what goes into message 2 and what follows it.
struct SnapshotParts {
    std::vector<ZVBtObjectShp*> buildings;
    std::vector<ZVUserTankShp*> players;
    std::vector<ZVAITankShp*> aiTanks;
    std::vector<ZVTankGameBase*> storage;
    size_t buildingsIn = 0, playersIn = 0, aiTanksIn = 0, storageIn = 0, rangesIn = 0;
};

// Takes items from the front while they fit into the room left.
template <class T, class Size>
size_t TakeWhileFits(const std::vector<T*>& items, uint32_t& room, Size size)
{
    size_t n = 0;
    for (; n < items.size(); ++n) {
        const uint32_t bytes = size(*items[n]);
        if (bytes > room)
            break;
        room -= bytes;
    }
    return n;
}

// The records that did not fit into message 2, as a batch for this player
// alone: the view creates those objects as it creates new ones in battle.
class PrivateBatch {
public:
    explicit PrivateBatch(ZVUserShp* user) : m_pUser(user) { m_Packet.set_msg_type(zvhostmsg::kActionBatch); }
    ~PrivateBatch() { Flush(); }
    PrivateBatch(const PrivateBatch&) = delete;
    PrivateBatch& operator=(const PrivateBatch&) = delete;

    ZuvaPacket& Begin(int code, uint32_t size)
    {
        if (m_Packet.get_msg_len() + 1 + size > kSnapshotMaxBody)
            Flush();
        m_Packet.set_int8(int8_t(code));
        return m_Packet;
    }
    void Flush()
    {
        if (m_Packet.get_msg_len() == 0)
            return;
        m_pUser->SendMsgToClient(&m_Packet);
        m_Packet.clear();
        m_Packet.set_msg_type(zvhostmsg::kActionBatch);
    }

private:
    ZVUserShp* m_pUser;
    ZuvaPacket m_Packet;
};

} // namespace

// Message 2, in order: int32 battlefield type; int32 team; int32 battle money;
// int32 map id; int32 width; int32 height; width x height ground bytes;
// width x height upper bytes; int32 difficulty; int32 team level floor;
// int32 n + n x {ZVBuildingPk; int8 1, int32 x, int32 y for a moving
// building, else int8 0}; int32 n + n x ZVPlayerTankBasePk; int32 n + n x
// {ZVTankBasePk; int8 1, int32 aim x, int32 aim y while moving, else int8 0};
// int32 n (<= 20) + n x {int32 x, int32 y, int8 kind}; int32 n + n x
// ZVStorageTankPk; int8 attachment lock; int8 active index; int32 mission id;
// int32 n + n x the map row's 28-byte ranges
void ZVUserTankShp::SendAllBattleFieldInfoToClient()
{
    ZVUserShp* user = m_pUser;
    ZVBattleMap* map = m_pBattleMap;
    ZVBattleFeildShp* feild = GetBattleFeild();
    if (!user || !user->GetControlTank() || !map || !feild)
        return;
    const Table_MapInfo* row = map->GetMapInfo();

    SnapshotParts parts;
    map->GetBuildingCount(); // disposes of row-less buildings first
    for (ZVBtObjectShp* b : map->GetBuildings())
        if (b->m_pBuilding)
            parts.buildings.push_back(b);
    for (ZVUserTankShp* tank : feild->GetPlayerTanks())
        if (tank && tank->IsLive() && tank->m_pBattleMap == map)
            parts.players.push_back(tank);
    map->GetOtherCount(); // disposes of row-less AI tanks first
    for (ZVAITankShp* tank : map->GetAITanks())
        if (tank->m_GameBase.pTankData)
            parts.aiTanks.push_back(tank);
    for (ZVTankGameBase* entry : m_StorageList)
        parts.storage.push_back(entry);
    int events = 0;
    for (const ZVEventObjectShp* e : map->GetEventObjects())
        if (e->kind != 0)
            ++events;
    events = std::min(events, int(ZVBattleMap::kMaxSnapshotEvents));
    const std::vector<PlRangeList>* ranges = row ? row->m_pRangeList.get() : nullptr;
    const size_t rangeCount = ranges ? ranges->size() : 0;

    const int cells = map->GetWidth() * map->GetHeight();
    const uint32_t fixed = 24 + 2 * uint32_t(cells) + 8 + 4 + 4 + 4 + 4 + events * kEventPart + 4 + 2 + 4 + 4;
    uint32_t room = kSnapshotMaxBody - std::min(fixed, kSnapshotMaxBody);
    parts.rangesIn = std::min<size_t>(rangeCount, room / kRangePart);
    room -= uint32_t(parts.rangesIn) * kRangePart;
    parts.buildingsIn = TakeWhileFits(parts.buildings, room, [](const ZVBtObjectShp& b) { return BuildingBytes(b); });
    parts.playersIn = TakeWhileFits(parts.players, room, [](const ZVUserTankShp&) { return kPlayerPart; });
    parts.aiTanksIn = TakeWhileFits(parts.aiTanks, room, [](const ZVAITankShp& t) { return AITankBytes(t); });
    parts.storageIn = TakeWhileFits(parts.storage, room, [](const ZVTankGameBase&) { return kStoragePart; });

    ZuvaPacket pk;
    pk.set_msg_type(zvhostmsg::kWorldSnapshot);
    pk.set_int(feild->GetType());
    const int team = user->GetControlTank()->GetTeamId();
    pk.set_int(team);
    pk.set_int(m_nJunka);
    pk.set_int(map->GetMapId());
    pk.set_int(map->GetWidth());
    pk.set_int(map->GetHeight());
    pk.set(map->GetGroundLayer(), cells);
    pk.set(map->GetUpperLayer(), cells);
    pk.set_int(feild->GetLevelHard());
    const ZVTeamInfo* teamInfo = feild->GetTeamInfo(team);
    pk.set_int(teamInfo ? teamInfo->nTeamLevel : 0);

    pk.set_int(int32_t(parts.buildingsIn));
    for (size_t i = 0; i < parts.buildingsIn; ++i) {
        const ZVBtObjectShp& b = *parts.buildings[i];
        ZVBuildingPk record;
        map->GetBuildingPk(b, record);
        pk.set(&record, int(sizeof record));
        if (IsMovingBuilding(b)) {
            pk.set_int8(1);
            pk.set_int(b.data1);
            pk.set_int(b.data2);
        } else {
            pk.set_int8(0);
        }
    }
    pk.set_int(int32_t(parts.playersIn));
    for (size_t i = 0; i < parts.playersIn; ++i) {
        ZVPlayerTankBasePk record {};
        parts.players[i]->GetBaseDataPk(&record);
        pk.set(&record, int(sizeof record));
    }
    pk.set_int(int32_t(parts.aiTanksIn));
    for (size_t i = 0; i < parts.aiTanksIn; ++i) {
        ZVAITankShp& tank = *parts.aiTanks[i];
        ZVTankBasePk record {};
        tank.GetBaseDataPk(&record);
        pk.set(&record, int(sizeof record));
        if (tank.m_nAIState == ZVAITankShp::zv_ai_state_move) {
            pk.set_int8(1);
            pk.set_int(tank.m_nAimX);
            pk.set_int(tank.m_nAimY);
        } else {
            pk.set_int8(0);
        }
    }
    map->GetEventObjsBase(pk);
    pk.set_int(int32_t(parts.storageIn));
    for (size_t i = 0; i < parts.storageIn; ++i) {
        const ZVStorageTankPk record = StorageRecord(*parts.storage[i]);
        pk.set(&record, int(sizeof record));
    }
    pk.set_int8(int8_t(m_bLockAttachment));
    pk.set_int8(int8_t(map->m_nActiveIdx));
    pk.set_int(m_Missions[0].nMissionId);
    pk.set_int(int32_t(parts.rangesIn));
    if (parts.rangesIn > 0)
        pk.set(ranges->data(), int(parts.rangesIn * kRangePart));
    user->SendMsgToClient(&pk);

    // What did not fit follows in messages the view knows from the battle.
    PrivateBatch batch(user);
    for (size_t i = parts.buildingsIn; i < parts.buildings.size(); ++i) {
        ZVBuildingPk record;
        map->GetBuildingPk(*parts.buildings[i], record);
        batch.Begin(battle_building_create, sizeof record).set(&record, int(sizeof record));
    }
    for (size_t i = parts.playersIn; i < parts.players.size(); ++i) {
        ZVUserTankShp& tank = *parts.players[i];
        ZVPlayerTankBasePk record {};
        tank.GetBaseDataPk(&record);
        ZuvaPacket& out = batch.Begin(battle_tank_create, 1 + 8 + sizeof record + 1);
        out.set_int8(kActionCreatePlayerTank);
        out.set_uint64(tank.m_pUser ? tank.m_pUser->GetClientGuid() : 0);
        out.set(&record, int(sizeof record));
        out.set_int8(int8_t(tank_spwan_none));
    }
    for (size_t i = parts.aiTanksIn; i < parts.aiTanks.size(); ++i) {
        ZVTankBasePk record {};
        parts.aiTanks[i]->GetBaseDataPk(&record);
        ZuvaPacket& out = batch.Begin(battle_tank_create, 1 + sizeof record + 1);
        out.set_int8(kActionCreateTank);
        out.set(&record, int(sizeof record));
        out.set_int8(int8_t(tank_spwan_none));
    }
    batch.Flush();
    for (size_t i = parts.storageIn; i < parts.storage.size(); ++i)
        UpdateStorageTank(*parts.storage[i]);
}
