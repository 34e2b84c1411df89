#pragma once

// Fixtures of the bullet, collision, damage and death tests: an open 16 x 16
// map (tests paint the tiles they need), and weapon, terrain, tank,
// attachment and building rows packed and loaded like the game's tables, on
// top of the battle fixture (battle_map_test_util.h). A player tank can be
// linked to a recording user.

#include "battle_map_test_util.h"

#include "data/TankAttachmentTableManager.h"
#include "data/UserAttachmentTableManager.h"
#include "data/WeaponTableManager.h"
#include "sim/host/ZVUserTankShp.h"
#include "sim/host/battle_user_fake.h"
#include "sim/world/ZVCollisionEventPk.h"

#include <map>
#include <string>
#include <vector>

namespace zvcombattest {

using namespace zvbattletest;

constexpr int kMapCombat = 1200;  // 16 x 16, open, map mode 1
constexpr int kMapCombat2 = 1201; // the same with map mode 2
constexpr int kSide = 16;

// Terrain.
constexpr uint8_t kBrick = 30;     // ground; blocks bullets; breaks to kBrickHalf
constexpr uint8_t kBrickHalf = 31; // ground; blocks bullets; breaks to nothing
constexpr uint8_t kMetal = 32;     // ground; metal
constexpr uint8_t kGrass = 33;     // ground; burns to kBurnt
constexpr uint8_t kBurnt = 34;
constexpr uint8_t kGateA = 78, kGateB = 79; // ground gates of the horizontal lines
constexpr uint8_t kLineV = 82, kLineH = 83; // upper line tiles
constexpr uint8_t kRock = 36;      // ground; blocks moves (ends a gate line)
constexpr uint8_t kFloor = 183;    // building floor

// Weapons: kind 1, damage 100 of type 1, 100 ms a step, range 6, one cell a
// step, 1 x 1, destroy power 1 unless said otherwise.
constexpr int kShell = 101;
constexpr int kNoBullet = 71;
constexpr int kZeroCount = 102;  // column 18 count 0
constexpr int kNegCount = 103;   // column 18 count -1
constexpr int kTriple = 104;     // three bullets, 200 ms apart
constexpr int kTwin = 105;       // column 17 = 1
constexpr int kBeam = 106;       // does not move (column 22 = 0)
constexpr int kInstant = 107;    // no step time
constexpr int kKindZero = 108;   // bullet kind 0
constexpr int kBurner = 109;     // damage type 3
constexpr int kBreaker = 110;    // wall mode 2
constexpr int kTracker = 111;    // tracking range 5, range 12
constexpr int kHealer = 112;     // damage type 5
constexpr int kNeverKills = 113; // bullet kind 47
constexpr int kTiny = 114;       // damage 2
constexpr int kWide = 115;       // 3 cells wide
constexpr int kBlast = 116;      // explosion 3 x 3
constexpr int kLong = 117;       // range 16
constexpr int kPass = 118;       // class 2: other bullets ignore it
constexpr int kNoPower = 119;    // destroy power 0
constexpr int kShock = 120;      // column 29: electric, chance 100
constexpr int kPlain = 121;      // type 0, attack share 0
constexpr int kCountMax = 122;   // column 18 count INT_MAX

// Tank rows (ids up to 50 are ordinary tanks).
constexpr int kT = 20;        // 1 x 1, 1000 hp
constexpr int kT2 = 21;       // 2 x 2, 1000 hp
constexpr int kCopterT = 22;  // 1 x 1, kind 8
constexpr int kFoot = 70;     // 1 x 1 infantry, 100 hp
constexpr int kNoCredit = 24; // AI class 7, 300 exp
constexpr int kSpecial = 60;  // 1 x 1, not an ordinary tank
constexpr int kHostage1 = 532, kHostage2 = 533, kHostage3 = 534;
constexpr int kTankExp = 50;  // column 12 of kT and kT2

// Buildings.
constexpr int kHouse = 320;    // 1 x 1, 10 hp, class 1
constexpr int kMainBase = 410; // 2 x 2, 50 hp, class 2
constexpr int kSieve = 321;    // 1 x 1, column 8: bullets pass
constexpr int kProducer = 87;  // 3 x 3 tank producer

inline std::string WeaponRow(int id, std::map<int, std::string> cells)
{
    const std::map<int, std::string> base = {{3, "1"}, {4, "100"}, {5, "0"}, {6, "1"}, {7, "100"}, {8, "500"},
        {10, "6"}, {14, "1_1"}, {15, "0_0"}, {18, "1_0"}, {21, "1"}, {22, "1"}, {24, "0_0_0_0"},
        {25, "0_0_0_0"}, {26, "0_0_0_0"}, {29, "0_0"}, {30, "0_0_0"}, {32, "0_0_0_0"}, {33, "0_0_0_0_0"}};
    for (const auto& [column, text] : base)
        cells.emplace(column, text);
    return Row(id, 33, cells);
}

inline std::vector<std::string> WeaponRows()
{
    return {
        WeaponRow(kShell, {}),
        WeaponRow(kNoBullet, {}),
        WeaponRow(kZeroCount, {{18, "0_0"}}),
        WeaponRow(kNegCount, {{18, "-1_0"}}),
        WeaponRow(kTriple, {{18, "3_200"}}),
        WeaponRow(kTwin, {{17, "1"}}),
        WeaponRow(kBeam, {{22, "0"}}),
        WeaponRow(kInstant, {{7, "0"}}),
        WeaponRow(kKindZero, {{3, "0"}}),
        WeaponRow(kBurner, {{6, "3"}}),
        WeaponRow(kBreaker, {{11, "2"}}),
        WeaponRow(kTracker, {{10, "12"}, {20, "5"}}),
        WeaponRow(kHealer, {{6, "5"}}),
        WeaponRow(kNeverKills, {{3, "47"}}),
        WeaponRow(kTiny, {{4, "2"}}),
        WeaponRow(kWide, {{14, "3_1"}}),
        WeaponRow(kBlast, {{15, "3_3"}}),
        WeaponRow(kLong, {{10, "16"}}),
        WeaponRow(kPass, {{13, "2"}}),
        WeaponRow(kNoPower, {{21, "0"}}),
        WeaponRow(kShock, {{29, "4_100"}}),
        WeaponRow(kPlain, {{6, "0"}}),
        WeaponRow(kCountMax, {{18, "2147483647_0"}}),
    };
}

// Terrain columns: 2 layer, 3 move block, 6 bullet block, 7 destroyed to,
// 12 metal, 17 burns.
inline std::string TerrainRow(int id, int layer, std::map<int, std::string> cells)
{
    cells[2] = std::to_string(layer);
    cells[8] = "0_0_0_0_0_0";
    return Row(id, 17, cells);
}

inline std::vector<std::string> TerrainRows()
{
    return {
        TerrainRow(kBrick, 1, {{3, "1"}, {6, "1"}, {7, std::to_string(kBrickHalf)}}),
        TerrainRow(kBrickHalf, 1, {{3, "1"}, {6, "1"}}),
        TerrainRow(kMetal, 1, {{3, "1"}, {6, "1"}, {7, std::to_string(kMetal)}, {12, "1"}}),
        TerrainRow(kGrass, 1, {{7, std::to_string(kBurnt)}, {17, "1"}}),
        TerrainRow(kBurnt, 1, {}),
        TerrainRow(kGateA, 1, {{6, "1"}}),
        TerrainRow(kGateB, 1, {{6, "1"}}),
        TerrainRow(kLineV, 2, {{3, "1"}}),
        TerrainRow(kLineH, 2, {{3, "1"}}),
        TerrainRow(kRock, 1, {{3, "1"}}),
        TerrainRow(kFloor, 1, {}),
        TerrainRow(ZVBattleMap::kOffMapTile, 1, {{3, "1"}, {6, "1"}}),
    };
}

// Tank columns: 2 body, 3 weapon picture, 4 weapon, 6 hp, 12 exp, 18 width,
// 19 height, 20 kind, 21 class.
inline std::string CombatTankRow(int id, int size, std::map<int, std::string> cells)
{
    const std::map<int, std::string> base = {{2, "1"}, {3, "1"}, {4, std::to_string(kShell)}, {6, "1000"},
        {8, "400"}, {9, "200"}, {12, std::to_string(kTankExp)}, {14, "0_0_0"}, {18, std::to_string(size)},
        {19, std::to_string(size)}, {22, "0_0_0_0_0_0"}, {23, "0_0_0_0_0"}, {24, "0_0"}};
    for (const auto& [column, text] : base)
        cells.emplace(column, text);
    return Row(id, 26, cells);
}

inline std::vector<std::string> CombatTankRows()
{
    return {
        CombatTankRow(kT, 1, {}),
        CombatTankRow(kT2, 2, {}),
        CombatTankRow(kCopterT, 1, {{20, "8"}}),
        CombatTankRow(kFoot, 1, {{6, "100"}, {20, "7"}}),
        CombatTankRow(kNoCredit, 1, {{12, "300"}, {21, "7"}}),
        CombatTankRow(kSpecial, 1, {}),
        CombatTankRow(kHostage1, 1, {{6, "50"}}),
        CombatTankRow(kHostage2, 1, {{6, "50"}}),
        CombatTankRow(kHostage3, 1, {{6, "50"}}),
    };
}

// A player as the host sees one (guid 99) who owns no attachment; keeps
// what the host sends it.
class CombatUser : public zvbattleusertest::RecordingUser {
public:
    CombatUser() : RecordingUser(1, 99) { m_nAttachmentGeneration = -1; }
};

// The hit and hp records of action 9, as values.
struct HitRecord {
    int target, attacker, shown, type, flags, x, y;
};
struct HpRecord {
    int tank, hp, maxHp, attachmentHp, attachmentMaxHp, attacker, weapon;
};

class CombatTest : public BattleTest {
protected:
    void SetUp() override
    {
        BattleTest::SetUp();
        const std::string mapRow14 = "0_0_0_0_" + std::to_string(kBaseAILevel) + "_0_3_0_0";
        ASSERT_TRUE(Load<MapInfoTableManager>({
            Row(kMapCombat, 25, {{4, "1"}, {5, "100"}, {6, "100"}, {7, "100"}, {14, mapRow14}, {24, "m"}}),
            Row(kMapCombat2, 25, {{4, "2"}, {5, "100"}, {6, "100"}, {7, "100"}, {14, mapRow14}, {24, "m"}}),
        }));
        ASSERT_TRUE(Load<TerrainTableManager>(TerrainRows()));
        ASSERT_TRUE(Load<WeaponTableManager>(WeaponRows()));
        ASSERT_TRUE(Load<TankDataTableManager>(CombatTankRows()));
        ASSERT_TRUE(Load<BuildingTableManager>({
            Row(kHouse, 16, {{3, "1"}, {4, "1"}, {6, "10"}, {9, "1"}, {10, "1"}}),
            Row(kMainBase, 16, {{3, "2"}, {4, "2"}, {6, "50"}, {9, "2"}, {10, "1"}}),
            Row(kSieve, 16, {{3, "1"}, {4, "1"}, {6, "10"}, {8, "1"}, {9, "1"}, {10, "1"}}),
            Row(kProducer, 16, {{3, "3"}, {4, "3"}, {6, "20"}, {9, "3"}}),
        }));
        const std::vector<uint32_t> empty(kSide * kSide, 0);
        StoreMapFile(m_Dir, kMapCombat, zvtest::TmxMapFor(kMapCombat, kSide, kSide, empty, empty));
        StoreMapFile(m_Dir, kMapCombat2, zvtest::TmxMapFor(kMapCombat2, kSide, kSide, empty, empty));
        m_Field.SetType(BATTLEFEILD_TYPE_BATTLE);
        m_pMap = m_Field.CreateMap(kMapCombat, -1);
        ASSERT_NE(m_pMap, nullptr);
        DropBatch();
    }

    void TearDown() override
    {
        for (auto& user : m_Users)
            if (user->m_pTank)
                user->m_pTank->m_pUser = nullptr;
        m_Field.DoFree();
        BattleTest::TearDown();
    }

    static Table_Weapon* Weapon(int id) { return WeaponTableManager::GetInstance()->GetDataById(id); }
    static void Advance(uint64_t ms) { ZVClock::Advance(ms); }
    static uint64_t Now() { return ZVGetTimeTick(); }

    // An AI tank of the map's pool (found by the map's look-ups).
    ZVAITankShp* AI(int tankId, int x, int y, int team, int body = bt_direction_up)
    {
        ZVTankGameBase game = TankState(tankId, x, y);
        game.nBodyDirect = body;
        game.nWeaponDirect = body;
        ZVAITankShp* tank = m_pMap->CreateTank(game, "ai", "", team, ZVAITankShp::AI_Mode_Free,
                                               ZVAITankShp::AIDirect_Mode_None, nullptr, tank_spwan_none);
        EXPECT_NE(tank, nullptr);
        return tank;
    }

    // A player tank of the battlefield, linked to a recording user when
    // linked is set.
    ZVUserTankShp* Player(int tankId, int x, int y, int team, bool linked = false)
    {
        ZVUserTankShp* tank = PlacePlayer(*m_pMap, tankId, x, y, team);
        if (linked) {
            m_Users.push_back(std::make_unique<CombatUser>());
            m_Users.back()->m_nTeam = team;
            m_Users.back()->m_pTank = tank;
            tank->m_pUser = m_Users.back().get();
        }
        return tank;
    }

    ZVBulletBase* Fire(int weaponId, ZVTankShp& owner, int x, int y, bt_direction_type dir, uint8_t trail = 0)
    {
        return m_pMap->CreateBullet(Weapon(weaponId), &owner, false, x, y, dir, false, 0, 0, trail, 0);
    }

    // Runs bullet passes, one step time apart, until the pool is empty or
    // the passes are used up.
    void Fly(int passes, uint64_t stepMs = 101)
    {
        for (int i = 0; i < passes && m_pMap->GetBullets().count() > 0; ++i) {
            Advance(stepMs);
            m_pMap->ProcessBullet();
        }
    }

    DecodedBatch Batch() { return Decode(m_Field.GetActionPacket()); }

    // Entries point into their batch: a batch that is not kept cannot be
    // asked for them.
    std::vector<ZVActionEntry> ActionsOf(DecodedBatch&&, int) = delete;
    std::vector<ZVActionEntry> Events(DecodedBatch&&, int) = delete;
    size_t Count(int code)
    {
        const DecodedBatch batch = Batch();
        return ActionsOf(batch, code).size();
    }
    size_t CountEvents(int kind)
    {
        const DecodedBatch batch = Batch();
        return Events(batch, kind).size();
    }
    std::vector<ZVActionEntry> ActionsOf(const DecodedBatch& batch, int code)
    {
        std::vector<ZVActionEntry> out;
        for (const ZVActionEntry& e : batch.entries)
            if (e.code == code)
                out.push_back(e);
        return out;
    }
    std::vector<ZVActionEntry> Events(const DecodedBatch& batch, int kind)
    {
        std::vector<ZVActionEntry> out;
        for (const ZVActionEntry& e : ActionsOf(batch, battle_bullet_collision_event))
            if (e.Int(4) == kind)
                out.push_back(e);
        return out;
    }
    static int V(const ZVActionEntry& e, int i) { return e.Int(size_t(8 + 4 * i)); }
    std::vector<HitRecord> Hits(const DecodedBatch& batch)
    {
        std::vector<HitRecord> out;
        for (const ZVActionEntry& e : Events(batch, bce_tank_hit))
            out.push_back({V(e, 0), V(e, 1), V(e, 2), V(e, 3), V(e, 4), V(e, 5), V(e, 6)});
        return out;
    }
    std::vector<HpRecord> Hps(const DecodedBatch& batch)
    {
        std::vector<HpRecord> out;
        for (const ZVActionEntry& e : Events(batch, bce_tank_hp))
            out.push_back({V(e, 0), V(e, 1), V(e, 2), V(e, 3), V(e, 4), V(e, 5), V(e, 6)});
        return out;
    }

    // Keeps a tank from landing critical hits of its own: a target with
    // toughness 100 turns every critical roll down.
    static void Tough(ZVTankShp& target) { target.m_GameBase.attr.attr[ttt_toughness] = 100; }

    ZVBattleMap* m_pMap = nullptr;
    std::vector<std::unique_ptr<CombatUser>> m_Users;
};

} // namespace zvcombattest
