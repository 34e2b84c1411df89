#pragma once

// Fixtures of the explosion and object-death tests: the combat fixture
// (combat_test_util.h) plus weapons with explosion sizes, sub-weapons and
// bursts, burnable metal and the explosive upper tile, the map objects that
// die in their own ways (boxes, bases, capture points, switches, the strike
// building) and a map whose row lists a random drop.

#include "combat_test_util.h"

#include <algorithm>

namespace zvexplodetest {

using namespace zvcombattest;

constexpr int kMapDrops = 1210; // 16 x 16, open, map mode 1, drop list {kDropItem}

// Weapons: kind 1, damage 100, 100 ms a step, range 6, 1 x 1 footprint,
// destroy power 1 unless said otherwise.
constexpr int kOneByOne = 130;  // explosion 1 x 1: the game's ordinary shells
constexpr int kKind36 = 131;    // explosion 3 x 3, a sub-weapon, but kind 36
constexpr int kNoArea = 132;    // explosion 0 x 3, sub-weapon kShell and a forward burst of kShell
constexpr int kHuge = 133;      // explosion 11 x 10
constexpr int kPower3 = 134;    // explosion 1 x 1, destroy power 3
constexpr int kFire3 = 135;     // explosion 1 x 1, destroy power 3, damage type 3
constexpr int kBarrel = 67;     // the explosive tile's blast: explosion 3 x 3
constexpr int kFlamer = 136;    // kind 13, explosion 3 x 3
constexpr int kFlamer42 = 141;  // kind 13, explosion 4 x 2
constexpr int kBurster = 137;   // explosion 0 x 0; bursts of kTrackSub (straight) and kPlainSub (diagonal)
constexpr int kTrackSub = 138;  // tracking range 5
constexpr int kPlainSub = 139;
constexpr int kTeleport = 140;  // kind 55
constexpr int kStrikeShot = 253; // fired by a destroyed building 422
constexpr int kPickOne = 142;   // column 17 = 2: one of its leading sub-weapons kPlainSub, kTrackSub
// Chains that never end without a bound: no step time, and the loader
// refuses the rows that reach themselves (tests load them on their own).
constexpr int kSelfSpawn = 143;  // its own sub-weapon
constexpr int kSelfTwice = 144;  // names itself twice in its sub-weapon list
constexpr int kFanFirst = 150;   // 150..159: each spawns four of the next, 4^9 in all
constexpr int kFanLast = 159;

// Terrain.
constexpr uint8_t kHotMetal = 37;   // ground; metal that burns to kMelted
constexpr uint8_t kMelted = 38;
constexpr uint8_t kExplosive = 89;  // upper; blocks bullets; breaks to nothing

// Map objects.
constexpr int kDropItem = 331;    // item (kind 2), 1 x 1; column 13 = 7, column 14 = 8
constexpr int kOnce = 85;         // class 1, 1 x 1
constexpr int kStriker = 422;     // class 1, 3 x 3
constexpr int kLevelPoint = 57;   // capture point (class 3), 1 x 1, 20 hp
constexpr int kIncomePoint = 52;  // capture point, column 11 = 6 income
constexpr int kWreckerPoint = 55; // capture point, 1 x 1, 20 hp: wrecks the enemy buildings beside it
constexpr int kSwitchA = 340;     // switch (class 4), turns into kSwitchB
constexpr int kSwitchB = 341;     // switch, turns into kSwitchA

inline std::vector<std::string> ExplodeWeaponRows()
{
    return {
        WeaponRow(kOneByOne, {{15, "1_1"}}),
        WeaponRow(kKind36, {{3, "36"}, {15, "3_3"}, {24, "101_0_0_0"}}),
        WeaponRow(kNoArea, {{15, "0_3"}, {24, "101_0_0_0"}, {25, "101_0_0_0"}}),
        WeaponRow(kHuge, {{15, "11_10"}}),
        WeaponRow(kPower3, {{15, "1_1"}, {21, "3"}}),
        WeaponRow(kFire3, {{6, "3"}, {15, "1_1"}, {21, "3"}}),
        WeaponRow(kBarrel, {{15, "3_3"}}),
        WeaponRow(kFlamer, {{3, "13"}, {15, "3_3"}}),
        WeaponRow(kFlamer42, {{3, "13"}, {15, "4_2"}}),
        WeaponRow(kBurster, {{25, "138_138_138_138"}, {26, "139_0_0_0"}}),
        WeaponRow(kTrackSub, {{20, "5"}}),
        WeaponRow(kPlainSub, {}),
        WeaponRow(kTeleport, {{3, "55"}}),
        WeaponRow(kStrikeShot, {}),
        WeaponRow(kPickOne, {{17, "2"}, {24, "139_138_0_140"}}),
    };
}

class ExplodeTest : public CombatTest {
protected:
    void SetUp() override
    {
        CombatTest::SetUp();
        const std::string mapRow14 = "0_0_0_0_" + std::to_string(kBaseAILevel) + "_0_3_0_0";
        ASSERT_TRUE(Load<MapInfoTableManager>({Row(kMapDrops, 25, {{4, "1"}, {5, "100"}, {6, "100"}, {7, "100"},
                                                                   {14, mapRow14}, {15, std::to_string(kDropItem)},
                                                                   {24, "m"}})}));
        const std::vector<uint32_t> empty(kSide * kSide, 0);
        StoreMapFile(m_Dir, kMapDrops, zvtest::TmxMapFor(kMapDrops, kSide, kSide, empty, empty));
        ASSERT_TRUE(Load<WeaponTableManager>(ExplodeWeaponRows()));
        ASSERT_TRUE(Load<TerrainTableManager>({
            TerrainRow(kHotMetal, 1, {{3, "1"}, {6, "1"}, {7, std::to_string(kMelted)}, {12, "1"}, {17, "1"}}),
            TerrainRow(kMelted, 1, {}),
            TerrainRow(kExplosive, 2, {{3, "1"}, {6, "1"}}),
        }));
        ASSERT_TRUE(Load<BuildingTableManager>({
            Row(kDropItem, 16, {{3, "1"}, {4, "1"}, {9, "1"}, {10, "2"}, {13, "7"}, {14, "8"}}),
            Row(kOnce, 16, {{3, "1"}, {4, "1"}, {6, "10"}, {9, "1"}, {10, "1"}}),
            Row(kStriker, 16, {{3, "3"}, {4, "3"}, {6, "10"}, {9, "1"}, {10, "1"}}),
            Row(kLevelPoint, 16, {{3, "1"}, {4, "1"}, {6, "20"}, {9, "3"}}),
            Row(kIncomePoint, 16, {{3, "1"}, {4, "1"}, {6, "20"}, {9, "3"}, {11, "6"}}),
            Row(kWreckerPoint, 16, {{3, "1"}, {4, "1"}, {6, "20"}, {9, "3"}}),
            Row(kSwitchA, 16, {{3, "1"}, {4, "1"}, {6, "5"}, {9, "4"}, {11, std::to_string(kSwitchB)}}),
            Row(kSwitchB, 16, {{3, "1"}, {4, "1"}, {6, "6"}, {9, "4"}, {11, std::to_string(kSwitchA)}}),
        }));
    }

    // A bullet of the weapon standing at (x, y), flying up, as the bullet
    // pass would hand it to DoExplode.
    ZVBulletBase* BulletAt(int weaponId, ZVTankShp& owner, int x, int y, bt_direction_type dir = bt_direction_up)
    {
        ZVBulletBase* b = Fire(weaponId, owner, x, y, dir);
        EXPECT_NE(b, nullptr);
        return b;
    }

    // The bullets of a batch's action 8 records, as their 52-byte records.
    std::vector<ZVBulletBasePk> Shots(const DecodedBatch& batch)
    {
        std::vector<ZVBulletBasePk> out;
        for (const ZVActionEntry& e : ActionsOf(batch, battle_bullet_move)) {
            ZVBulletBasePk pk {};
            std::memcpy(&pk, e.data, std::min(e.size, sizeof pk));
            out.push_back(pk);
        }
        return out;
    }

    // The building ids of a batch's action 19 records.
    std::vector<int> Created(const DecodedBatch& batch)
    {
        std::vector<int> out;
        for (const ZVActionEntry& e : ActionsOf(batch, battle_building_create))
            out.push_back(e.Int(44));
        return out;
    }

    int CountRow(int buildingId)
    {
        int n = 0;
        for (ZVBtObjectShp* b : m_pMap->GetBuildings())
            n += b->m_pBuilding && b->m_pBuilding->m_nId == buildingId;
        return n;
    }

    ZVBattleMap* UseMap(int mapId)
    {
        m_pMap = m_Field.CreateMap(mapId, -1);
        EXPECT_NE(m_pMap, nullptr);
        DropBatch();
        return m_pMap;
    }
};

} // namespace zvexplodetest
