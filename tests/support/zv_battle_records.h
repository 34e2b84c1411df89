/*
 * Turns plain values and structs into the bytes of host messages, by two separate routes.
 * WriteSnapshot walks one Snapshot from top to bottom and puts a count before every list. Batch
 * owns a packet and appends to it; its writing methods return the batch, so a chain of calls reads
 * in wire order. The record makers fill structs that either route copies whole, which makes the
 * struct layout part of the format. Neither route checks what it is given, so a wrong order or
 * width shows up only in the reader.
 */
#pragma once

// Builds the records of the battle channel as the battle host writes them:
// the join snapshot (message 2) from a plain description, and the action
// batch (message 8) record by record. Lengths follow the shared action-code
// table, which the tests check the built batches against.

#include "data/MapInfoTableManager.h"
#include "foundation/ZuvaPacket.h"
#include "player/ZVStorageTankPk.h"
#include "sim/host/MovePk.h"
#include "sim/host/ZVActionCodes.h"
#include "sim/host/ZVPlayerTankBasePk.h"
#include "sim/host/zv_host_msg.h"
#include "sim/world/ZVBulletBase.h"
#include "sim/world/ZVCollisionEventPk.h"
#include "sim/world/ZVMapRecords.h"

#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace zvbattlerecords {

// One join snapshot, item by item.
struct Snapshot {
    // Left at the defaults, a snapshot describes a map without cells and seven empty lists, if a
    // test sets nothing else.
    int32_t type = 1, team = 1, junka = 0, mapId = 0, width = 0, height = 0;
    std::vector<uint8_t> ground, upper; // width x height each (zeros when empty)
    int32_t levelHard = 0, teamInfo = 0;
    struct Building {
        ZVBuildingPk pk;
        bool moving = false;
        // Written only when moving is true; otherwise the values set here never reach the packet.
        int32_t x = 0, y = 0;
    };
    std::vector<Building> buildings;
    std::vector<ZVPlayerTankBasePk> players;
    struct AITank {
        ZVTankBasePk pk;
        bool moving = false;
        int32_t aimX = 0, aimY = 0;
    };
    std::vector<AITank> aiTanks;
    struct Event {
        int32_t x, y;
        int8_t kind;
    };
    std::vector<Event> events;
    std::vector<ZVStorageTankPk> storage;
    int8_t lock = 0, activeIndex = 0;
    int32_t missionId = 0;
    std::vector<PlRangeList> ranges;
};

// The reader has no field tags to go by, so the order of these calls is the format. A new field
// has to be added at the same place in the reader.
inline void WriteSnapshot(ZuvaPacket& pk, const Snapshot& s)
{
    pk.set_msg_type(zvhostmsg::kWorldSnapshot);
    pk.set_int(s.type);
    pk.set_int(s.team);
    pk.set_int(s.junka);
    pk.set_int(s.mapId);
    pk.set_int(s.width);
    pk.set_int(s.height);
    // Widening before the multiplication keeps a large map from overflowing int. A zero or
    // negative side gives no cells, though width and height still go out as they were given.
    const size_t cells = s.width > 0 && s.height > 0 ? size_t(s.width) * size_t(s.height) : 0;
    std::vector<uint8_t> ground = s.ground, upper = s.upper;
    // Padding with zeros or cutting makes both layers exactly as long as the size announced above.
    // For a 4 x 2 map, a ground of 3 bytes goes out as those 3 and five zeros.
    ground.resize(cells);
    upper.resize(cells);
    pk.set(ground.data(), int(cells));
    pk.set(upper.data(), int(cells));
    pk.set_int(s.levelHard);
    pk.set_int(s.teamInfo);
    pk.set_int(int32_t(s.buildings.size()));
    for (const auto& b : s.buildings) {
        pk.set(&b.pk, int(sizeof b.pk));
        // The flag tells the reader whether two coordinates follow, so entries of this list differ
        // in length and can only be read one after another.
        pk.set_int8(b.moving ? 1 : 0);
        if (b.moving) {
            pk.set_int(b.x);
            pk.set_int(b.y);
        }
    }
    pk.set_int(int32_t(s.players.size()));
    for (const auto& p : s.players)
        pk.set(&p, int(sizeof p));
    pk.set_int(int32_t(s.aiTanks.size()));
    for (const auto& t : s.aiTanks) {
        pk.set(&t.pk, int(sizeof t.pk));
        pk.set_int8(t.moving ? 1 : 0);
        // Same scheme as for the buildings: the aim point is present only after a flag of 1.
        if (t.moving) {
            pk.set_int(t.aimX);
            pk.set_int(t.aimY);
        }
    }
    pk.set_int(int32_t(s.events.size()));
    for (const auto& e : s.events) {
        pk.set_int(e.x);
        pk.set_int(e.y);
        pk.set_int8(e.kind);
    }
    pk.set_int(int32_t(s.storage.size()));
    for (const auto& e : s.storage)
        pk.set(&e, int(sizeof e));
    pk.set_int8(s.lock);
    pk.set_int8(s.activeIndex);
    pk.set_int(s.missionId);
    pk.set_int(int32_t(s.ranges.size()));
    for (const auto& r : s.ranges)
        pk.set(&r, int(sizeof r));
}

// Record makers.
inline ZVTankBasePk TankRecord(int battleId, int mapId, int tankId, int x, int y, int team = 2)
{
    // Value-initialised, so the fields not named below hold no stray bytes when the whole struct
    // is copied into a packet.
    ZVTankBasePk rec {};
    std::snprintf(rec.szName, sizeof rec.szName, "tank%d", battleId);
    rec.nMapId = mapId;
    rec.nBattleId = battleId;
    rec.nTankDataId = tankId;
    // Positions and team are 16 bits wide in the record; a value beyond 32767 does not survive the
    // cast.
    rec.x = int16_t(x);
    rec.y = int16_t(y);
    rec.nTeamId = int16_t(team);
    rec.nHp = rec.nMaxHp = 100;
    rec.nLevel = 1;
    rec.nMoveSpeed = 300;
    rec.nDirectSpeed = 200;
    rec.nWeaponDirect = 1;
    return rec;
}

// The default team is 1 here and 2 in TankRecord, so a player and a tank made without a team stand
// on different sides.
inline ZVPlayerTankBasePk PlayerRecord(uint64_t guid, int battleId, int mapId, int tankId, int x, int y, int team = 1)
{
    ZVPlayerTankBasePk rec {};
    rec.base = TankRecord(battleId, mapId, tankId, x, y, team);
    rec.base.nGhostGuid = guid;
    // The waits run 100, 200, 300 and so on, so a slot read from the wrong offset gives a visibly
    // different number.
    for (int i = 0; i < ZVPlayerTankBasePk::kWeaponSlots; ++i)
        rec.nWeaponWaitMs[i] = 100 * (i + 1);
    return rec;
}

// The name comes from objectId, not buildingId: object 12 is called "b12" whatever its building
// type.
inline ZVBuildingPk BuildingRecord(int mapId, int objectId, int buildingId, int cellIndex, int team)
{
    ZVBuildingPk rec {};
    rec.nMapId = mapId;
    rec.nClientObjId = objectId;
    std::snprintf(rec.szName, sizeof rec.szName, "b%d", objectId);
    rec.nBuildingId = buildingId;
    rec.nCellIndex = cellIndex;
    rec.nState = 100;
    rec.nTeam = int8_t(team);
    return rec;
}

// The action batch, record after record.
class Batch {
public:
    Batch() { m_Packet.set_msg_type(zvhostmsg::kActionBatch); }
    ZuvaPacket& packet() { return m_Packet; }

    // The code takes one signed byte, so only values up to 127 arrive unchanged.
    Batch& code(int c) { return c8(int8_t(c)); }
    Batch& i(int32_t v)
    {
        m_Packet.set_int(v);
        return *this;
    }
    Batch& c8(int8_t v)
    {
        m_Packet.set_int8(v);
        return *this;
    }
    Batch& q(uint64_t v)
    {
        m_Packet.set_uint64(v);
        return *this;
    }
    // Adds no length of its own; the reader must know n from the action code or from fields
    // written earlier.
    Batch& raw(const void* p, size_t n)
    {
        m_Packet.set(p, int(n));
        return *this;
    }
    template <class T>
    Batch& rec(const T& v)
    {
        // Copies the object as it lies in memory, padding included, so T must be a plain struct or
        // number and not something that holds pointers, such as a string.
        return raw(&v, sizeof v);
    }
    // A text field of n bytes, cut and zero-filled.
    Batch& text(const std::string& s, size_t n)
    {
        // "alpha" in a field of 33 gives 5 letters and 28 zeros. A text of n bytes or more fills
        // the field and leaves no closing zero.
        std::vector<char> field(n, 0);
        std::memcpy(field.data(), s.data(), std::min(n, s.size()));
        return raw(field.data(), n);
    }

    // Code 0.
    Batch& CreatePlayer(uint64_t guid, const ZVPlayerTankBasePk& r, int spawn = 0)
    {
        // The second byte separates this form from CreateTank, which has no guid. The guid here
        // and the one inside r.base are written independently, so the caller has to keep them
        // equal.
        return code(battle_tank_create).c8(kActionCreatePlayerTank).q(guid).rec(r).c8(int8_t(spawn));
    }
    Batch& CreateTank(const ZVTankBasePk& r, int spawn = 0)
    {
        return code(battle_tank_create).c8(kActionCreateTank).rec(r).c8(int8_t(spawn));
    }
    // Codes 2 and 3.
    Batch& Move(int c, int id, int x, int y, int event = 0, int extra = 0)
    {
        return code(c).i(id).rec(MovePk {x, y, event, extra});
    }
    // Code 4: id, x, y, lock flag, lock parameter.
    Batch& LockMove(int id, int x, int y, int flag, int parameter)
    {
        return code(battle_tank_lock_move).i(id).i(x).i(y).i(flag).i(parameter);
    }
    // Code 21.
    Batch& ResetMap(int mapId, int w, int h, uint8_t ground = 0, uint8_t upper = 0)
    {
        code(battle_resetting_map).i(mapId).i(w).i(h);
        // Counted as in WriteSnapshot: 4 x 2 gives 8 ground bytes followed by 8 upper bytes, and
        // an empty size gives none.
        const size_t cells = w > 0 && h > 0 ? size_t(w) * size_t(h) : 0;
        std::vector<uint8_t> g(cells, ground), u(cells, upper);
        return raw(g.data(), cells).raw(u.data(), cells);
    }
    // Code 25: names only where their flag is above 0.
    Batch& Report(int textId, const std::string& first, const std::string& second)
    {
        // The record's length depends on the names. With "alpha" and an empty second name it holds
        // the id, 1, 33 bytes of text, 0, and the two closing zeros.
        code(battle_report_update).i(textId).i(first.empty() ? 0 : 1);
        if (!first.empty())
            text(first, 33);
        i(second.empty() ? 0 : 2);
        if (!second.empty())
            text(second, 33);
        return i(0).i(0);
    }
    // Code 26, used as the marker after the records under test.
    Batch& ActiveIndex(int mapId, int8_t index) { return code(battle_unlockactive_event).i(mapId).c8(index); }

    // One record of every code, in code order, for a tank, a building and
    // the shown map; each record of its full length.
    Batch& EveryCode(int mapId, int tankId, int objectId, uint64_t guid, const ZVPlayerTankBasePk& player,
                     const ZVTankBasePk& tank)
    {
        // The removing records name 9999 instead of tankId or objectId, so the later records still
        // find their targets as long as the caller does not use 9999 itself.
        CreatePlayer(guid, player);
        CreateTank(tank);
        code(battle_tank_destroy).i(9999).i(1).i(1).i(0).i(0);
        Move(battle_tank_move, tankId, 3, 3);
        Move(battle_tank_move_aim, tankId, 4, 3, 0, 250);
        LockMove(tankId, 4, 3, 2, 0);
        code(battle_tank_fire_direct).i(tankId).c8(2).c8(1).i(150);
        code(battle_tank_set_direct).i(tankId).c8(3);
        code(battle_tank_onfire).i(tankId).i(0).c8(2).c8(2);
        ZVBulletBasePk bullet {};
        bullet.nMapId = mapId;
        // The destroy record further down names the same 70, so it refers to this bullet.
        bullet.nObjId = 70;
        code(battle_bullet_move).rec(bullet);
        ZVCollisionEventPk event {};
        event.nMapId = mapId;
        event.nKind = 9;
        code(battle_bullet_collision_event).rec(event);
        code(battle_bullet_destroy).i(mapId).i(70).c8(1);
        code(battle_kill_tank).i(9999);
        code(battle_adapter_tank).i(9999).i(2).text("nobody", 32);
        // Filled by position, so reordering the struct's fields would silently change what is
        // sent; the same holds for the occupy record.
        ZVBuildingDestroyPk destroy {mapId, 9999, 0, 0};
        code(battle_building_destroy).rec(destroy);
        ZVBuildingOccupyPk occupy {mapId, objectId, 52, 2, 0, 0};
        code(battle_building_occupy).rec(occupy);
        ZVBuildingMovePk move {};
        move.nMapId = mapId;
        move.nClientObjId = 9999;
        code(battle_building_move).rec(move);
        code(battle_tank_levelup).i(tankId).i(2);
        code(battle_tank_attachment).i(tankId).i(0).i(0).i(0).i(0);
        code(battle_tank_reset).i(tankId).i(5).i(2).i(90).i(100).i(0).i(0).i(0);
        code(battle_building_create).rec(BuildingRecord(mapId, 9998, 52, 0, 1));
        code(battle_baseupgrade_change).i(objectId).q(5);
        ResetMap(mapId, 4, 2);
        // Only the first entry is 1 and the rest are zero. The array is sized by tank_buff_max, so
        // the record grows along with that constant.
        int8_t buffs[tank_buff_max] = {1};
        code(battle_tank_buff).i(tankId).raw(buffs, sizeof buffs);
        code(battle_tank_speed).i(tankId).i(320).i(210);
        code(battle_tank_event).i(tankId).i(5).i(0).i(0).i(0);
        Report(14, "alpha", "beta");
        ActiveIndex(mapId, 3);
        code(battle_touch_event).i(mapId).i(9);
        code(battle_playtalk).i(mapId).i(7);
        // Names mapId + 1, a different map from the one the records above were given.
        return code(battle_playbgm).i(mapId + 1).i(0);
    }

private:
    ZuvaPacket m_Packet;
};

} // namespace zvbattlerecords
