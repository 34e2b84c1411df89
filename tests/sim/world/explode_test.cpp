// Explosions on the battle map: ordinary shells that deal their hit through
// their 1 x 1 blast, bullets that never explode or have no area, the huge
// blast that hits by range, tiles under a blast (metal, burnable metal, the
// explosive tile), flames, buildings on their floor, bursts, the teleport
// shell, and a blast whose first hit ends the battle.

#include "explode_test_util.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>

namespace zvexplodetest {
namespace {

std::vector<HitRecord> HitsOn(const std::vector<HitRecord>& hits, int battleId)
{
    std::vector<HitRecord> out;
    for (const HitRecord& h : hits)
        if (h.target == battleId)
            out.push_back(h);
    return out;
}

struct ShellCase {
    const char* name;
    int weaponId;
    int targetTeam;
    bool targetHit;
    bool neighbourHit;
};

// A tank fires up its column at a tank four cells ahead; a team-2 tank
// stands right of the target.
TEST_F(ExplodeTest, OrdinaryShellsDamageTheTankTheyHitOnce)
{
    const ShellCase cases[] = {
        {"a 1 x 1 shell hits the enemy through its blast", kOneByOne, 2, true, false},
        {"a 3 x 3 blast also hits the neighbour", kBlast, 2, true, true},
        {"a shell without a blast hits directly", kShell, 2, true, false},
        {"a friend is flown through", kOneByOne, 1, false, false},
    };
    int x = 1;
    for (const ShellCase& c : cases) {
        SCOPED_TRACE(c.name);
        ZVAITankShp* owner = AI(kT, x, 14, 1);
        ZVAITankShp* target = AI(kT, x, 9, c.targetTeam);
        ZVAITankShp* neighbour = AI(kT, x + 1, 9, 2);
        Tough(*target);
        Tough(*neighbour);
        DropBatch();
        Fire(c.weaponId, *owner, x, 13, bt_direction_up);
        Fly(10);
        EXPECT_EQ(m_pMap->GetBullets().count(), 0);
        const DecodedBatch batch = Batch();
        const auto hits = Hits(batch);
        const auto onTarget = HitsOn(hits, target->GetBattleId());
        ASSERT_EQ(onTarget.size(), c.targetHit ? 1u : 0u);
        if (c.targetHit) {
            EXPECT_GE(onTarget[0].shown, 85);
            EXPECT_LE(onTarget[0].shown, 115);
            EXPECT_EQ(onTarget[0].attacker, owner->GetBattleId());
            EXPECT_EQ(target->m_GameBase.nHp, 1000 - onTarget[0].shown);
        } else {
            EXPECT_EQ(target->m_GameBase.nHp, 1000);
        }
        EXPECT_EQ(HitsOn(hits, neighbour->GetBattleId()).size(), c.neighbourHit ? 1u : 0u);
        EXPECT_TRUE(HitsOn(hits, owner->GetBattleId()).empty());
        x += 4;
    }
}

struct AreaCase {
    const char* name;
    int weaponId;
    size_t hits;
    int newBullets;
};

TEST_F(ExplodeTest, OnlyABlastAreaHitsAndKind36NeverExplodes)
{
    const AreaCase cases[] = {
        {"a 1 x 1 blast hits the tank on its cell", kOneByOne, 1, 0},
        {"kind 36 neither hits nor spawns its sub-weapon", kKind36, 0, 0},
        {"a 0 x 3 blast spawns its sub-weapon and burst, hits nothing", kNoArea, 0, 2},
    };
    ZVAITankShp* owner = AI(kT, 8, 15, 1);
    int x = 2;
    for (const AreaCase& c : cases) {
        SCOPED_TRACE(c.name);
        ZVAITankShp* target = AI(kT, x, 8, 2);
        m_pMap->GetBullets().clear_objs();
        ZVBulletBase* b = BulletAt(c.weaponId, *owner, x, 8);
        DropBatch();
        m_pMap->DoExplode(*b);
        EXPECT_EQ(HitsOn(Hits(Batch()), target->GetBattleId()).size(), c.hits);
        EXPECT_EQ(m_pMap->GetBullets().count(), 1 + c.newBullets);
        x += 5;
    }
}

// 11 x 10 cells flying up from (8, 8): half sizes 5 and 4, so the blast's
// centre is (3, 4); it hits enemies whose centre is fewer than 11 cells
// from there, inside its area or not, and leaves every tile alone.
TEST_F(ExplodeTest, AHugeBlastHitsByRangeFromItsCentreAndBreaksNoTiles)
{
    ZVAITankShp* owner = AI(kT, 8, 15, 1);
    ZVAITankShp* outsideTheArea = AI(kT, 0, 0, 2);
    ZVAITankShp* inTheArea = AI(kT, 12, 12, 2);
    ZVAITankShp* tooFar = AI(kT, 15, 15, 2);
    ZVAITankShp* friendNear = AI(kT, 4, 4, 1);
    m_pMap->SetMapTileId(8, 8, kBrick);
    m_pMap->SetMapTileId(5, 6, kBrick);
    ZVBulletBase* b = BulletAt(kHuge, *owner, 8, 8);
    DropBatch();
    m_pMap->DoExplode(*b);
    const DecodedBatch batch = Batch();
    const auto hits = Hits(batch);
    EXPECT_EQ(HitsOn(hits, outsideTheArea->GetBattleId()).size(), 1u);
    EXPECT_EQ(HitsOn(hits, inTheArea->GetBattleId()).size(), 1u);
    EXPECT_TRUE(HitsOn(hits, tooFar->GetBattleId()).empty());
    EXPECT_TRUE(HitsOn(hits, friendNear->GetBattleId()).empty());
    EXPECT_EQ(m_pMap->GetMapTileId(8, 8), kBrick);
    EXPECT_EQ(m_pMap->GetMapTileId(5, 6), kBrick);
    EXPECT_TRUE(Events(batch, bce_barrier).empty());
}

struct TileCase {
    const char* name;
    int weaponId;
    uint8_t tile;
    uint8_t after;
};

TEST_F(ExplodeTest, MetalSurvivesEveryBlastButFireOnBurnableMetal)
{
    const TileCase cases[] = {
        {"power 3 breaks brick to nothing", kPower3, kBrick, 0},
        {"power 3 leaves metal", kPower3, kMetal, kMetal},
        {"power 3 leaves burnable metal", kPower3, kHotMetal, kHotMetal},
        {"fire leaves metal that does not burn", kFire3, kMetal, kMetal},
        {"fire takes burnable metal one step", kFire3, kHotMetal, kMelted},
    };
    ZVAITankShp* owner = AI(kT, 8, 15, 1);
    for (const TileCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_pMap->SetMapTileId(8, 8, c.tile);
        ZVBulletBase* b = BulletAt(c.weaponId, *owner, 8, 8);
        m_pMap->DoExplode(*b);
        EXPECT_EQ(m_pMap->GetMapTileId(8, 8), c.after);
    }
}

TEST_F(ExplodeTest, TheExplosiveTileGoesOffAsWeapon67AndLeavesFlames)
{
    ZVAITankShp* owner = AI(kT, 8, 15, 1);
    ZVAITankShp* beside = AI(kT, 9, 8, 2);
    m_pMap->SetMapTileId2(8, 8, kExplosive);
    ZVBulletBase* b = BulletAt(kOneByOne, *owner, 8, 8);
    DropBatch();
    m_pMap->DoExplode(*b);
    EXPECT_EQ(m_pMap->GetMapTileId2(8, 8), 0);
    const DecodedBatch batch = Batch();
    // Only the barrel's 3 x 3 blast reaches the tank beside the shell's cell.
    const auto hps = Hps(batch);
    ASSERT_EQ(hps.size(), 1u);
    EXPECT_EQ(hps[0].tank, beside->GetBattleId());
    EXPECT_EQ(hps[0].weapon, kBarrel);
    EXPECT_EQ(hps[0].attacker, owner->GetBattleId());
    const auto shots = Shots(batch);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].nWeaponId, kBarrel);
    EXPECT_EQ(shots[0].nOwnerId, owner->GetBattleId());
    EXPECT_EQ(std::make_pair(shots[0].x, shots[0].y), std::make_pair(8, 8));
    const auto flames = Events(batch, bce_ground_flame);
    EXPECT_GE(flames.size(), 4u);
    EXPECT_LE(flames.size(), 5u);
    for (const ZVActionEntry& f : flames) {
        EXPECT_LE(std::abs(V(f, 0) - 8), 1);
        EXPECT_LE(std::abs(V(f, 1) - 8), 1);
    }
}

struct TwiceCase {
    const char* name;
    int tankId;
};

TEST_F(ExplodeTest, ATankOnSeveralCellsOfABlastIsHitOnce)
{
    const TwiceCase cases[] = {{"1 x 1", kT}, {"2 x 2 over four cells of the blast", kT2}};
    ZVAITankShp* owner = AI(kT, 8, 15, 1);
    int x = 3;
    for (const TwiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        ZVAITankShp* target = AI(c.tankId, x, 7, 2);
        ZVBulletBase* b = BulletAt(kBlast, *owner, x, 8);
        DropBatch();
        m_pMap->DoExplode(*b);
        const DecodedBatch batch = Batch();
        EXPECT_EQ(HitsOn(Hits(batch), target->GetBattleId()).size(), 1u);
        x += 6;
    }
}

struct FlameCase {
    const char* name;
    int weaponId;
    int w, h;     // the blast's cells, starting at (7, 8) and (7, 7)
    bool burns;
    bool rowsRepeat; // an odd width flips the parity twice at a row's end
};

// A flame kind (13) lights every second open cell of its blast; the parity
// flips after each cell and once more at each new row, so an even width
// makes a checkerboard and an odd width the same pattern in every row. A
// cell that held a tile never burns; an ordinary blast lights nothing.
TEST_F(ExplodeTest, FlameKindsLightEverySecondOpenCell)
{
    const FlameCase cases[] = {
        {"kind 13, 3 x 3", kFlamer, 3, 3, true, true},
        {"kind 13, 4 x 2", kFlamer42, 4, 2, true, false},
        {"kind 1", kBlast, 3, 3, false, true},
    };
    ZVAITankShp* owner = AI(kT, 8, 15, 1);
    for (const FlameCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (ZVEventObjectShp* e : m_pMap->GetEventObjects())
            e->kind = 0;
        m_pMap->SetMapTileId(8, 8, kBrick);
        ZVBulletBase* b = BulletAt(c.weaponId, *owner, 8, 8);
        DropBatch();
        m_pMap->DoExplode(*b);
        const DecodedBatch batch = Batch();
        std::set<std::pair<int, int>> lit;
        for (const ZVActionEntry& f : Events(batch, bce_ground_flame))
            lit.insert({V(f, 0), V(f, 1)});
        if (!c.burns) {
            EXPECT_TRUE(lit.empty());
            continue;
        }
        const int top = c.h == 3 ? 7 : 8;
        bool matched = false;
        for (int parity = 0; parity < 2 && !matched; ++parity) {
            std::set<std::pair<int, int>> expected;
            for (int row = 0; row < c.h; ++row)
                for (int col = 0; col < c.w; ++col)
                    if ((col + (c.rowsRepeat ? 0 : row)) % 2 == parity && !(7 + col == 8 && top + row == 8))
                        expected.insert({7 + col, top + row});
            matched = lit == expected;
        }
        EXPECT_TRUE(matched) << lit.size() << " flames";
    }
}

TEST_F(ExplodeTest, BuildingsAreHitOnlyOnTheirFloor)
{
    ZVAITankShp* owner = AI(kT, 8, 15, 1);
    ZVBtObjectShp* onFloor = PlaceBuilding(*m_pMap, kHouse, 8, 8, 2);
    ZVBtObjectShp* offFloor = PlaceBuilding(*m_pMap, kHouse, 9, 8, 2);
    ZVBtObjectShp* ownSide = PlaceBuilding(*m_pMap, kHouse, 7, 8, 1);
    m_pMap->SetMapTileId(8, 8, kFloor);
    m_pMap->SetMapTileId(7, 8, kFloor);
    onFloor->m_nState = 1000;
    offFloor->m_nState = 1000;
    ownSide->m_nState = 1000;
    ZVBulletBase* b = BulletAt(kBlast, *owner, 8, 9);
    DropBatch();
    m_pMap->DoExplode(*b);
    const DecodedBatch batch = Batch();
    const auto hits = Events(batch, bce_building_hp);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(V(hits[0], 0), onFloor->m_nClientObjId);
    EXPECT_LT(onFloor->m_nState, 1000);
    EXPECT_EQ(offFloor->m_nState, 1000);
    EXPECT_EQ(ownSide->m_nState, 1000);
}

// Straight bursts go forward, clockwise, backward and counter-clockwise,
// the side bullets of a tracking weapon turning back after 2 cells; the
// diagonal burst flies diagonally.
TEST_F(ExplodeTest, BurstsFanOutFromTheBlast)
{
    ZVAITankShp* owner = AI(kT, 8, 15, 1);
    ZVBulletBase* b = BulletAt(kBurster, *owner, 8, 8);
    m_pMap->DoExplode(*b);
    struct Spawned {
        int weapon, dir, x, y, trail, diagonal;
        bool operator==(const Spawned&) const = default;
    };
    std::vector<Spawned> spawned;
    for (ZVBulletBase* s : m_pMap->GetBullets())
        if (s != b)
            spawned.push_back({s->nWeaponId, s->nDirect, s->x, s->y, s->nTrailCode, s->nDiagonal});
    ASSERT_EQ(spawned.size(), 5u);
    const std::vector<Spawned> straight(spawned.begin(), spawned.begin() + 4);
    EXPECT_EQ(straight, (std::vector<Spawned> {{kTrackSub, 1, 8, 7, 0, 0},
                                               {kTrackSub, 2, 9, 8, 12, 0},
                                               {kTrackSub, 3, 8, 9, 0, 0},
                                               {kTrackSub, 4, 7, 8, 112, 0}}));
    EXPECT_EQ(spawned[4].weapon, kPlainSub);
    EXPECT_EQ(spawned[4].dir, bt_direction_up);
    EXPECT_EQ(spawned[4].diagonal, 1);
    EXPECT_EQ(spawned[4].trail, 0);
}

TEST_F(ExplodeTest, Column17Of2SpawnsOneOfTheLeadingSubWeapons)
{
    ZVAITankShp* owner = AI(kT, 8, 15, 1);
    std::set<int> picked;
    for (int i = 0; i < 20; ++i) {
        m_pMap->GetBullets().clear_objs();
        ZVBulletBase* b = BulletAt(kPickOne, *owner, 8, 8);
        m_pMap->DoExplode(*b);
        ASSERT_EQ(m_pMap->GetBullets().count(), 2);
        for (ZVBulletBase* s : m_pMap->GetBullets())
            if (s != b)
                picked.insert(s->nWeaponId);
    }
    EXPECT_EQ(picked, (std::set<int> {kPlainSub, kTrackSub})) << "never the id after the first 0";
}

// Instant weapons whose explosions set off more of themselves: the chain is
// cut off in depth and in breadth, and the loader reports every row that
// can reach itself or whose shot would make more bullets than one shot may
// (its rows stay loaded, so the bound is met in battle).
TEST_F(ExplodeTest, AnExplosionChainEnds)
{
    std::vector<std::string> fan;
    for (int id = kFanFirst; id < kFanLast; ++id) {
        const std::string next = std::to_string(id + 1);
        fan.push_back(WeaponRow(id, {{7, "0"}, {24, next + "_" + next + "_" + next + "_" + next}}));
    }
    fan.push_back(WeaponRow(kFanLast, {{7, "0"}}));
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        bool loads;
        int weapon;
    };
    const Case cases[] = {
        {"fans out", fan, false, kFanFirst},
        {"names itself", {WeaponRow(kSelfSpawn, {{7, "0"}, {24, "143_0_0_0"}})}, false, kSelfSpawn},
        {"names itself twice", {WeaponRow(kSelfTwice, {{7, "0"}, {24, "0_144_0_0"}, {26, "144_0_0_0"}})}, false,
         kSelfTwice},
    };
    ZVAITankShp* owner = AI(kT, 8, 15, 1);
    for (const Case& c : cases) {
        EXPECT_EQ(Load<WeaponTableManager>(c.rows), c.loads) << c.name;
        m_pMap->GetBullets().clear_objs();
        Fire(c.weapon, *owner, 8, 8, bt_direction_up);
        const int made = m_pMap->GetBullets().count();
        EXPECT_GT(made, 1) << c.name;
        EXPECT_LE(made, ZVBattleMap::kMaxChainBullets) << c.name;
        for (ZVBulletBase* b : m_pMap->GetBullets())
            EXPECT_EQ(b->pWeapon, nullptr) << c.name << ": every link of the chain has ended";
    }
}

// A table may hold a row 0; the 0s that fill unused places of every
// sub-weapon list still name no sub-weapon.
TEST_F(ExplodeTest, ARowZeroIsNoSubWeapon)
{
    ASSERT_TRUE(Load<WeaponTableManager>({WeaponRow(0, {{7, "0"}, {15, "1_1"}})}));
    ZVAITankShp* owner = AI(kT, 8, 15, 1);
    for (int weapon : {kOneByOne, kBurster, kPickOne}) {
        m_pMap->GetBullets().clear_objs();
        ZVBulletBase* b = BulletAt(weapon, *owner, 8, 8);
        m_pMap->DoExplode(*b);
        for (ZVBulletBase* s : m_pMap->GetBullets())
            EXPECT_NE(s->nWeaponId, 0) << weapon;
    }
}

TEST_F(ExplodeTest, ATeleportShellTakesItsOwnerToWhereItEnds)
{
    ZVAITankShp* owner = AI(kT, 8, 15, 1);
    ZVBulletBase* b = BulletAt(kTeleport, *owner, 8, 4);
    DropBatch();
    m_pMap->DoExplode(*b);
    EXPECT_EQ(owner->m_GameBase.x, 8);
    EXPECT_EQ(owner->m_GameBase.y, 4);
    const DecodedBatch batch = Batch();
    const auto jumps = ActionsOf(batch, battle_tank_event);
    ASSERT_EQ(jumps.size(), 1u);
    EXPECT_EQ(jumps[0].Int(0), owner->GetBattleId());
    EXPECT_EQ(jumps[0].Int(4), 4);
}

// The player stands on the blast's first cell and dies, and without a
// reserve on a map of type 2 the battle ends: the blast stops there.
TEST_F(ExplodeTest, ABlastStopsWhenItsFirstHitEndsTheBattle)
{
    ZVBattleMap* map = UseMap(kMapCombat2);
    ASSERT_NE(map, nullptr);
    ZVUserTankShp* player = Player(kT, 7, 7, 2, true);
    ZVAITankShp* other = AI(kT, 9, 9, 2);
    player->m_GameBase.nHp = 5;
    ZVAITankShp* owner = AI(kT, 8, 15, 1);
    ZVBulletBase* b = BulletAt(kBlast, *owner, 8, 8);
    map->DoExplode(*b);
    EXPECT_TRUE(map->IsFree());
    EXPECT_FALSE(player->IsLive());
    EXPECT_EQ(other->m_GameBase.nHp, 1000);
}

} // namespace
} // namespace zvexplodetest
