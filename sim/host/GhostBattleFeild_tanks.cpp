// AI tanks placed by the map file: a "tank" object's properties fill the
// tank's state and its AI, the battle's difficulty may raise its level, and
// its escorts stand at offsets around it (those standing on a carrier ride
// with the carrier).
#include "sim/host/GhostBattleFeild.h"

#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "foundation/zv_geometry.h"
#include "player/zv_attr_add.h"
#include "sim/host/ZVAITankShp.h"
#include "sim/host/zv_level_bands.h"
#include "sim/world/ZVBattleMap.h"
#include "sim/world/ZVTiledObjectLayer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr const char* kComputerName = " com";
constexpr int kDefaultSight = ZVAITankShp::kSight;
constexpr int kDefaultDirect = bt_direction_up;
constexpr int kAttributeGrants = 10;
constexpr int kEscorts = ZVTankShp::kHenchmen;
// Number of "henchman" keys read for tanks that HasAllEscorts does not pick; their remaining
// entries stay 0.
constexpr int kOrdinaryEscorts = 10;
constexpr int kCarrierKind = 3;     // tank row column 20
constexpr int kBigUnitAiClass = 2;  // tank row column 21: may have 32 escorts
constexpr int kHighestOrdinaryTank = 50;

bool HasAllEscorts(const Table_TankData& row)
{
    return row.m_nId == 659 || row.m_nId == 611 || row.m_nAiClass == kBigUnitAiClass;
}

// A digit pair above 49 is negative: 51 is -1, 60 is -10.
int OffsetOf(int pair)
{
    return pair > 49 ? 50 - pair : pair;
}

// A henchman value: tank-data id x 10000 + dx pair x 100 + dy pair.
struct Escort {
    int tankId;
    int dx;
    int dy;
};

// For example 6455102 is tank 645 with pairs 51 and 02, so it stands one cell left of the tank's x
// and two cells further along y.
Escort DecodeEscort(int v)
{
    return Escort {v / 10000, OffsetOf(v / 100 % 100), OffsetOf(v % 100)};
}

std::string Key(const char* stem, int n)
{
    return stem + std::to_string(n);
}

} // namespace

// Facing and modes are settled first, then the game base is filled, handed to InitTank, and the
// escorts follow. The result is null when the object is refused and also when placing the tank or
// its escorts ended the battle, so a caller must not take null to mean that nothing was created.
ZVAITankShp* GhostBattleFeild::SetupMapTank(ZVBattleMap& map, const ZVTiledObject& o)
{
    Table_TankData* row = TankDataTableManager::GetInstance()->GetDataById(o.Int("typeid"));
    if (!row || map.IsFree())
        return nullptr;
    const int x = o.Cell("t_x");
    const int y = o.Cell("t_y");
    if (!map.FitsOnMap(x, y, std::max(row->m_nWidth, 1), std::max(row->m_nHeight, 1))) {
        std::printf("error! map %d: \"tank\" object \"%.32s\" of tank %d at %d, %d leaves the map\n", map.GetMapId(),
                    o.Text("name"), row->m_nId, x, y);
        return nullptr;
    }
    const int team = o.Int("team");
    const int mode = o.Int("ai_mode", row->m_nAiMode);
    int directMode = o.Int("ai_direct_mode", row->m_nDirectMode);
    // Mode 0 on a guarding tank turns into random only if the row has a weapon picture; otherwise
    // it stays none.
    if (directMode == 0 && (mode == ZVAITankShp::AI_Mode_Guard || mode == ZVAITankShp::AI_Mode_GuardUntilWoken))
        directMode = row->m_nWeaponPic > 0 ? ZVAITankShp::AIDirect_Mode_Random : ZVAITankShp::AIDirect_Mode_None;
    int direct = o.Int("direct", kDefaultDirect);
    // A direction mode that is itself one of the four sides also fixes the starting side and
    // overrides "direct".
    if (directMode >= bt_direction_up && directMode <= bt_direction_left)
        direct = directMode;
    // Only the four sides are directions; anything else in the file faces up.
    if (direct < bt_direction_up || direct > bt_direction_left)
        direct = kDefaultDirect;

    // Taken after the checks above, so a refused object uses no tank entry.
    ZVAITankShp* tank = map.GetAITanks().create_obj();
    if (!tank)
        return nullptr;
    ZVTankGameBase game {};
    game.nBattleId = CreateClientObjIdx();
    game.nLevel = int16_t(o.Int("level", row->m_nParam13));
    game.nGeneration = int16_t(o.Int("generation"));
    game.pTankData = row;
    game.x = int16_t(x);
    game.y = int16_t(y);
    game.nBodyDirect = direct;
    game.nWeaponDirect = direct;
    // Buff 0 is a valid index, so presence is tested with Has and not by a non-zero value. The
    // range test keeps the index inside the buff array.
    if (o.Has("buff1")) {
        const int buff = o.Int("buff1");
        if (buff >= 0 && buff < tank_buff_max)
            game.buffs[buff] = 1;
    }

    const bool harder = GetLevelHard() > bt_map_levelhard_normal;
    // Only kind 0 rows up to id 50 are raised.
    if (harder && row->m_nKind == 0 && row->m_nId <= kHighestOrdinaryTank) {
        int level = 1;
        int generation = 0;
        GetLevelAndGenerationByBtLevel(row->m_nId, map.m_nAILevel, map.m_nHardValue, level, generation);
        // The larger value wins, so difficulty never lowers what the file asked for: level 5 in
        // the file stays 5 against a computed 3 but becomes 8 against a computed 8.
        game.nLevel = int16_t(std::max<int>(game.nLevel, level));
        game.nGeneration = int16_t(std::max<int>(game.nGeneration, generation));
    }
    game.attachment.nLevel = o.Int("attachmentgeneration");

    // Here and below, zero leaves the value the new tank already has.
    if (const int v = o.Int("data1"))
        tank->data1 = v;
    if (const int v = o.Int("data2"))
        tank->data2 = v;
    if (const int v = o.Int("data3"))
        tank->data3 = v;
    if (const int v = o.Int("data4"))
        tank->data4 = v;
    if (const int v = o.Int("missiondone"))
        tank->m_nMissionTag = v;
    if (const uint8_t stage = uint8_t(o.Int("lockactive")))
        tank->m_nLockActiveIdx = stage;

    // An attribute value packs amount x 1000 + kind; a negative value is a
    // negative amount of the same kind.
    for (int n = 1; n <= kAttributeGrants; ++n) {
        const int v = o.Int(Key("attr", n));
        // Division truncates toward zero, so -5012 splits into remainder -12, taken as kind 12,
        // and amount -5. Kinds outside 1 to 127 are ignored.
        const int kind = std::abs(v % 1000);
        if (v != 0 && kind >= 1 && kind <= 127)
            zv_addAttrData2(game.attr.attr, kind, v / 1000);
    }
    // Runs after the grants are added, so the difficulty adjustment works on attributes that
    // include them.
    game.SetUpAttributeByHard(GetLevelHard(), 0);

    if (Table_TankAttachment* attachment =
            TankAttachmentTableManager::GetInstance()->GetDataById(o.Int("attachment"))) {
        if (harder) {
            int position = 0;
            int generation = 0;
            GetAttachmentLevelAndGenerationByBtLevel(map.m_nAILevel, map.m_nHardValue, position, generation);
            // As with the tank's level, the file's value is only ever raised.
            game.attachment.nLevel = std::max(game.attachment.nLevel, generation);
        }
        game.attachment.pRow = attachment;
    }

    const char* name = o.Text("name");
    // An unnamed team 1 tank gets the computer name, except in hidden mode, where the name stays
    // empty.
    const bool computer = name[0] == 0 && team == 1 && mode != ZVAITankShp::AI_Mode_Hidden;
    tank->SetName(computer ? kComputerName : name);
    tank->InitTank(&map, game, team, ZVAITankShp::AI_Mode(mode), false, nullptr, tank_spwan_none);
    // Entering the map can end the battle; the tank must not be touched after that.
    if (map.IsFree())
        return nullptr;
    tank->SetSight(int16_t(o.Int("sight", kDefaultSight)));
    tank->SetFirstMvSp(int16_t(o.Int("mv_sp")));
    tank->SetFirstRtSp(int16_t(o.Int("rt_sp")));
    tank->m_nAutoFireChance = int8_t(o.Int("lockattack"));
    tank->m_nDirectMode = ZVAITankShp::AIDirect_Mode(directMode);
    if (const int8_t turn = int8_t(o.Int("cw")))
        tank->m_nTurnPref = turn;
    tank->SetActionDelay(0);

    CreateMapEscorts(map, *tank, o, bt_direction_type(direct));
    return map.IsFree() ? nullptr : tank;
}

// Escorts are made in entry order. When one turns out to be a carrier, the entries after it are
// searched for units standing on it, and those are created as the carrier's own escorts.
void GhostBattleFeild::CreateMapEscorts(ZVBattleMap& map, ZVAITankShp& tank, const ZVTiledObject& o,
                                        bt_direction_type direct)
{
    // Zero marks an entry as empty or already used, so both loops can run over the full array
    // whatever number was read.
    int entries[kEscorts] = {};
    const int read = HasAllEscorts(*tank.m_GameBase.pTankData) ? kEscorts : kOrdinaryEscorts;
    for (int n = 1; n <= read; ++n)
        entries[n - 1] = o.Int(Key("henchman", n));

    TankDataTableManager* tanks = TankDataTableManager::GetInstance();
    for (int i = 0; i < kEscorts; ++i) {
        if (entries[i] == 0)
            continue;
        const Escort e = DecodeEscort(entries[i]);
        ZVAITankShp* escort = tank.CreateHenchman(e.tankId, e.dx, e.dy, direct, false);
        if (map.IsFree())
            return;
        // A null escort is simply passed over; its would-be riders then stay ordinary escorts of
        // the tank.
        const Table_TankData* carrierRow = escort ? escort->m_GameBase.pTankData : nullptr;
        if (!carrierRow || carrierRow->m_nKind != kCarrierKind)
            continue;
        // Later ordinary escorts that stand on the carrier ride on it; each
        // entry makes one unit, so earlier ones stay with the tank.
        const ZVPoint carrierAt {e.dx, e.dy};
        const ZVPoint carrierSize {carrierRow->m_nWidth, carrierRow->m_nHeight};
        for (int j = i + 1; j < kEscorts; ++j) {
            if (entries[j] == 0)
                continue;
            const Escort rider = DecodeEscort(entries[j]);
            const Table_TankData* riderRow = tanks->GetDataById(rider.tankId);
            if (!riderRow || riderRow->m_nKind != 0)
                continue;
            const ZVPoint riderAt {rider.dx, rider.dy};
            // One less than the footprint in each direction, so a one-cell rider is tested as a
            // single point.
            const ZVPoint riderSize {riderRow->m_nWidth - 1, riderRow->m_nHeight - 1};
            if (!IsPosInRect(riderAt, riderSize, carrierAt, carrierSize))
                continue;
            // The offset is rebased from the tank to the carrier: a rider at 3, 1 with the carrier
            // at 2, 0 is created at 1, 1.
            escort->CreateHenchman(rider.tankId, rider.dx - e.dx, rider.dy - e.dy, direct, false);
            // Cleared so that the outer loop does not create the same unit again beside the tank.
            entries[j] = 0;
            if (map.IsFree())
                return;
        }
    }
}
