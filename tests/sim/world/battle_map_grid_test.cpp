/*
 * Checks how a battle map is initialised, read, written and freed at the level of single cells.
 * Init takes a table row and stored map data, refuses sizes its fixed layers cannot hold, and sets
 * up one god object for each of the two teams. After that, tile and collision calls go through a
 * bounds check, so a bad cell reads as off the map and a write to it is dropped. Writes that are
 * to reach the clients add a collision event to the battlefield's action packet, which the tests
 * decode. DoFree empties the map and hands its objects back to their pools.
 */
#include "battle_map_test_util.h"

#include "sim/world/ZVCollisionEventPk.h"

#include <algorithm>
#include <cstring>
#include <memory>

using namespace zvbattletest;

namespace {

// The size goes into the data unchecked, so a test can pass one that Init must refuse. The ground
// is filled over the whole buffer whatever the size says. Cell i holds (i * 7 + 1) mod 256, so
// neighbours differ and a wrong index shows: cell 0 holds 1, cell 4095 holds 250.
std::unique_ptr<ZVMapDataInfo> DataOfSize(int32_t width, int32_t height)
{
    auto data = std::make_unique<ZVMapDataInfo>();
    std::memset(data.get(), 0, sizeof(ZVMapDataInfo));
    data->nWidth = width;
    data->nHeight = height;
    for (int i = 0; i < kZVMapMaxCells; ++i)
        data->btGround[i] = uint8_t(i * 7 + 1);
    return data;
}

bool AllZero(const uint8_t* bytes, size_t n)
{
    return std::all_of(bytes, bytes + n, [](uint8_t b) { return b == 0; });
}

// Gives the table's own row, not a copy. A test that writes to it changes what the next Init
// reads.
Table_MapInfo* MapRow(int id)
{
    return MapInfoTableManager::GetInstance()->GetDataById(id);
}

} // namespace

class BattleMapInitTest : public BattleTest {};

TEST_F(BattleMapInitTest, SizesAreAcceptedUpToFullLayersAndRefusedBeyond)
{
    struct Case {
        int32_t width, height;
        bool accepted;
    };
    // The limit is 4096 cells in total, whatever the shape: 64 x 64 just fits and 65 x 64 = 4160
    // does not. The product alone is not enough to judge by, since -1 x -1 gives 1 and -64 x -64
    // gives 4096. Each side has to be positive too.
    const Case cases[] = {
        {64, 64, true},    {65, 64, false},   {4096, 1, true},  {1, 4096, true},     {4097, 1, false},
        {1, 1, true},      {0, 5, false},     {5, 0, false},    {-1, -1, false},     {-64, -64, false},
        // 65,536 x 65,536 wraps to 0 in 32 bits.
        {65536, 65536, false}, {2147483647, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        // A new map for each case, so a refused size cannot appear to keep the size of the case
        // before it.
        auto map = std::make_unique<ZVBattleMap>();
        auto data = DataOfSize(c.width, c.height);
        EXPECT_EQ(map->Init(&m_Field, MapRow(kMapSmall), data.get(), -1), c.accepted);
        // The god objects are set up before the size is looked at.
        EXPECT_EQ(map->GetGodObj(1)->m_GameBase.pTankData, TankRow(kGodTank));
        EXPECT_NE(map->GetGodObj(2)->GetBattleId(), 0);
        if (c.accepted) {
            EXPECT_EQ(map->GetWidth(), c.width);
            EXPECT_EQ(map->GetHeight(), c.height);
            // The last cell is the one a wrong width or stride would miss. For 64 x 64 it is index
            // 63 * 64 + 63 = 4095, the end of the layer.
            EXPECT_EQ(map->GetMapTileId(c.width - 1, c.height - 1),
                      data->btGround[(c.height - 1) * c.width + c.width - 1]);
        } else {
            // Nothing of a refused size is kept: every cell reads as off the map.
            EXPECT_EQ(map->GetWidth(), 0);
            EXPECT_EQ(map->GetHeight(), 0);
            EXPECT_EQ(map->GetMapTileId(0, 0), ZVBattleMap::kOffMapTile);
        }
    }
}

TEST_F(BattleMapInitTest, RefusesMissingRowDataOrBattlefield)
{
    // The data is valid here, so each refusal below comes from the one argument that is null. The
    // same map is used throughout and must still be free after all three.
    auto data = DataOfSize(4, 4);
    ZVBattleMap map;
    EXPECT_FALSE(map.Init(&m_Field, nullptr, data.get(), -1));
    EXPECT_FALSE(map.Init(&m_Field, MapRow(kMapSmall), nullptr, -1));
    EXPECT_FALSE(map.Init(nullptr, MapRow(kMapSmall), data.get(), -1));
    EXPECT_TRUE(map.IsFree());
}

TEST_F(BattleMapInitTest, DifficultyValueAndAILevelFollowTheLevelHard)
{
    struct Case {
        int baseLevel;
        int levelHard;
        bt_map_levelhard fieldHard;
        int hardValue;
        int aiLevel;
    };
    // A levelHard of 0 or more shown here is used as it is, and the AI level becomes base +
    // levelHard + 1: base 0 with 3 gives 4. With -1 the battlefield's own difficulty picks the
    // value and the AI level is base - 1.5 cut toward zero. Base 1 therefore gives -0.5 and then
    // 0, where rounding down would give -1.
    const Case cases[] = {
        {kBaseAILevel, 2, bt_map_levelhard_normal, 2, kBaseAILevel + 3},
        {kBaseAILevel, -1, bt_map_levelhard_normal, kHardNormal, 8},
        {kBaseAILevel, -1, bt_map_levelhard_nightmare, kHardNightmare, 8},
        {kBaseAILevel, -1, bt_map_levelhard_hell, kHardHell, 8},
        // -1.5 truncated toward zero.
        {1, -1, bt_map_levelhard_normal, kHardNormal, 0},
        {0, -1, bt_map_levelhard_normal, kHardNormal, -1},
        {0, 3, bt_map_levelhard_normal, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "base " << c.baseLevel << " levelHard " << c.levelHard);
        // Both the row and the battlefield have to be set before Init, which works out the two
        // values from them.
        MapRow(kMapSmall)->m_nAIParams[4] = c.baseLevel;
        m_Field.SetLevelHard(c.fieldHard);
        ZVBattleMap map;
        ASSERT_TRUE(map.Init(&m_Field, MapRow(kMapSmall),
                             ZVTiledMapManagerShp::GetInstance()->GetMapInfoById(kMapSmall), c.levelHard));
        EXPECT_EQ(map.m_nHardValue, c.hardValue);
        EXPECT_EQ(map.m_nAILevel, c.aiLevel);
    }
}

TEST_F(BattleMapInitTest, MapCopiesTheStoredTilesAndSetsUpGodObjects)
{
    ZVBattleMap* map = m_Field.CreateMap(kMapFull, -1);
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(map->IsFree());
    EXPECT_EQ(map->GetMapId(), kMapFull);
    EXPECT_EQ(map->GetMapMode(), 2);
    EXPECT_EQ(map->GetWidth(), 64);
    EXPECT_EQ(map->GetHeight(), 64);
    // Compares all 4096 cells, because a swapped x and y or a wrong stride can still get single
    // cells right.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(map->GetMapTileId(x, y), GroundAt(x, y)) << x << "," << y;
    EXPECT_EQ(map->GetMapTileId2(2, 1), 5);
    EXPECT_EQ(map->GetMapTileId2(3, 1), 0);

    // Team numbers run from 1 to 2. Anything else must give null and not an entry outside the two
    // objects.
    EXPECT_EQ(map->GetGodObj(0), nullptr);
    EXPECT_EQ(map->GetGodObj(3), nullptr);
    for (int team = 1; team <= 2; ++team) {
        ZVTankShp* god = map->GetGodObj(team);
        ASSERT_NE(god, nullptr);
        EXPECT_EQ(god->m_pBattleMap, map);
        EXPECT_EQ(god->GetTeamId(), team);
        EXPECT_EQ(god->GetBattleId(), team); // the battle's first two client object ids
        EXPECT_EQ(god->m_GameBase.nHp, 500);
        EXPECT_EQ(god->m_GameBase.x, 0);
        EXPECT_EQ(god->m_GameBase.y, 0);
    }
    // The god objects are placed before the map has its size, so they stand
    // on no cell; nothing else marked a collision bit.
    EXPECT_TRUE(AllZero(map->GetCollisionBytes(), ZVBattleMap::kCollisionBytes));
}

class BattleMapGridTest : public BattleTest {};

TEST_F(BattleMapGridTest, ReadsOutsideTheMapGiveTheOffMapTile)
{
    ZVBattleMap* map = SmallMap();
    ASSERT_NE(map, nullptr);
    // (width, 0) is the telling case: with no check on x, its index y * width + x would be that of
    // cell (0, 1), which is on the map.
    const ZVPoint outside[] = {{-1, 0}, {kSmallW, 0}, {0, kSmallH}, {0, -1}, {-5, -5}, {kSmallW - 1, kSmallH},
                               {kSmallW, kSmallH - 1}, {100000, 3}};
    for (const ZVPoint& p : outside) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_EQ(map->GetMapTileId(p.x, p.y), 41);
        EXPECT_EQ(map->GetMapTileId2(p), 41);
        // True from CheckGrdAmbit means the cell is outside. Collision reads outside give false,
        // so a caller cannot take a clear collision bit as proof that the cell exists.
        EXPECT_TRUE(map->CheckGrdAmbit(p.x, p.y));
        for (int layer = 0; layer < ctt_count; ++layer)
            EXPECT_FALSE(map->GetCollisionTiled(CollisionTiledType(layer), p));
    }
    EXPECT_FALSE(map->CheckGrdAmbit(kSmallW - 1, kSmallH - 1));
    EXPECT_EQ(map->GetMapTileId(kSmallW - 1, kSmallH - 1), GroundAt(kSmallW - 1, kSmallH - 1));
}

TEST_F(BattleMapGridTest, ClampMovesOntoTheNearestCell)
{
    ZVBattleMap* map = SmallMap();
    ASSERT_NE(map, nullptr);
    struct Case {
        int x, y, cx, cy;
        bool changed;
    };
    // Each axis is clamped by itself: (width + 3, -2) becomes (width - 1, 0). The result tells
    // whether either coordinate had to move, so a cell already inside gives false and stays as it
    // was.
    const Case cases[] = {{3, 4, 3, 4, false},
                          {kSmallW + 3, -2, kSmallW - 1, 0, true},
                          {-1, kSmallH, 0, kSmallH - 1, true},
                          {kSmallW, kSmallH, kSmallW - 1, kSmallH - 1, true}};
    for (const Case& c : cases) {
        int x = c.x, y = c.y;
        EXPECT_EQ(map->ClampGrdAmbit(x, y), c.changed);
        EXPECT_EQ(x, c.cx);
        EXPECT_EQ(y, c.cy);
    }
}

TEST_F(BattleMapGridTest, WritesOutsideTheMapAreIgnored)
{
    ZVBattleMap* map = SmallMap();
    ASSERT_NE(map, nullptr);
    // Copies the full fixed layers and not just the cells the small map uses, so a stray write
    // into the unused part is noticed as well.
    std::vector<uint8_t> ground(map->GetGroundLayer(), map->GetGroundLayer() + ZVBattleMap::kMaxCells);
    std::vector<uint8_t> upper(map->GetUpperLayer(), map->GetUpperLayer() + ZVBattleMap::kMaxCells);
    const ZVPoint outside[] = {{kSmallW + 3, -2}, {kSmallW, 0}, {-1, 0}, {0, kSmallH}, {kSmallW, kSmallH - 1}};
    for (const ZVPoint& p : outside) {
        map->SetMapTileId(p.x, p.y, 99);
        map->SetMapTileId2(p.x, p.y, 98);
        // The clients are asked to be told here. A write that is dropped must drop its notice too,
        // or the clients would show a tile the map does not have.
        map->SetMapTileIdToClient(p.x, p.y, 1, 97, true, bt_damage_none);
        map->SetMapTileIdToClient(p.x, p.y, 2, 96, true, bt_damage_none);
        for (int layer = 0; layer < ctt_count; ++layer)
            map->SetCollisionTiled(CollisionTiledType(layer), p.x, p.y, true);
    }
    EXPECT_EQ(std::vector<uint8_t>(map->GetGroundLayer(), map->GetGroundLayer() + ZVBattleMap::kMaxCells), ground);
    EXPECT_EQ(std::vector<uint8_t>(map->GetUpperLayer(), map->GetUpperLayer() + ZVBattleMap::kMaxCells), upper);
    EXPECT_TRUE(AllZero(map->GetCollisionBytes(), ZVBattleMap::kCollisionBytes));
    // Nothing changed, so the clients heard nothing either.
    EXPECT_EQ(m_Field.GetActionPacket().get_msg_len(), 0u);

    // Cell (width, 0) is not the first cell of the next row.
    map->SetCollisionTiled(ctt_building, kSmallW, 0, true);
    EXPECT_FALSE(map->GetCollisionTiled(ctt_building, 0, 1));
    EXPECT_FALSE(map->GetCollisionTiled(ctt_building, kSmallW, 0));

    // Two corners inside the map show that writes do arrive, so the unchanged layers above were
    // not the result of a setter that does nothing.
    map->SetMapTileId(kSmallW - 1, 0, 99);
    map->SetMapTileId2(0, kSmallH - 1, 98);
    EXPECT_EQ(map->GetMapTileId(kSmallW - 1, 0), 99);
    EXPECT_EQ(map->GetMapTileId2(0, kSmallH - 1), 98);
}

TEST_F(BattleMapGridTest, CollisionBitsAreAddressedByGroupOfEightCells)
{
    ZVBattleMap* full = m_Field.CreateMap(kMapFull, -1);
    ZVBattleMap* small = SmallMap();
    ASSERT_NE(full, nullptr);
    ASSERT_NE(small, nullptr);
    struct Case {
        ZVBattleMap* map;
        int layer, x, y;
        int byte;
        uint8_t mask;
    };
    // byte = 7 * (index / 8) + layer, bit = index % 8 with index y * width + x.
    const Case cases[] = {
        {full, 0, 0, 0, 0, 0x01},
        {full, 6, 7, 0, 6, 0x80},
        {full, 3, 8, 0, 7 + 3, 0x01},
        {full, 2, 1, 1, 7 * 8 + 2, 0x02},
        {full, 5, 63, 63, 7 * 511 + 5, 0x80},
        {full, 1, 62, 63, 7 * 511 + 1, 0x40},
        {small, 1, 3, 2, 7 * 2 + 1, 0x80},
        {small, 4, 9, 7, 7 * 9 + 4, 0x80},
        {small, 0, 0, 1, 7 * 1 + 0, 0x04},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "layer " << c.layer << " at " << c.x << "," << c.y);
        const uint8_t* bytes = c.map->GetCollisionBytes();
        std::vector<uint8_t> before(bytes, bytes + ZVBattleMap::kCollisionBytes);
        c.map->SetCollisionTiled(CollisionTiledType(c.layer), c.x, c.y, true);
        const uint8_t* after = c.map->GetCollisionBytes();
        // Walks all the bytes, since a wrong formula could set the right bit and disturb another
        // layer as well.
        for (int i = 0; i < ZVBattleMap::kCollisionBytes; ++i)
            ASSERT_EQ(after[i], i == c.byte ? uint8_t(before[size_t(i)] | c.mask) : before[size_t(i)]) << "byte " << i;
        EXPECT_TRUE(c.map->GetCollisionTiled(CollisionTiledType(c.layer), c.x, c.y));
        for (int other = 0; other < ctt_count; ++other) {
            if (other != c.layer) {
                EXPECT_FALSE(c.map->GetCollisionTiled(CollisionTiledType(other), c.x, c.y));
            }
        }
        // Clearing has to undo exactly what setting did. The later check of the non-zero bytes
        // relies on each case leaving the small map empty.
        c.map->SetCollisionTiled(CollisionTiledType(c.layer), c.x, c.y, false);
        EXPECT_TRUE(std::equal(before.begin(), before.end(), c.map->GetCollisionBytes()));
    }
    // Cells of one group share a layer byte; layers outside 0..6 are ignored.
    small->SetCollisionTiled(ctt_tank, 0, 0, true);
    small->SetCollisionTiled(ctt_tank, 7, 0, true);
    // Cells 0 and 7 are bits 0 and 7 of the first group, so the byte is 0x01 | 0x80 = 0x81.
    EXPECT_EQ(small->GetCollisionBytes()[0], 0x81);
    // Unchecked, layer 7 of group 0 would be byte 7, which is layer 0 of the next group, and layer
    // -1 would lie before the array. The count below must find the one byte written above and no
    // other.
    small->SetCollisionTiled(CollisionTiledType(7), 1, 0, true);
    small->SetCollisionTiled(CollisionTiledType(-1), 1, 0, true);
    EXPECT_FALSE(small->GetCollisionTiled(CollisionTiledType(7), 1, 0));
    EXPECT_EQ(std::count_if(small->GetCollisionBytes(), small->GetCollisionBytes() + ZVBattleMap::kCollisionBytes,
                            [](uint8_t b) { return b != 0; }),
              1);
}

TEST_F(BattleMapGridTest, TileChangesTellTheClientsWithACollisionEvent)
{
    ZVBattleMap* map = SmallMap();
    ASSERT_NE(map, nullptr);
    DropBatch();
    // These plain setters change the map without telling the clients, which is why none of the
    // four appears in the batch. They prepare (4, 4) as separating ground beside tile 71, and (6,
    // 6) as the ordinary cell to compare it with.
    map->SetMapTileId(4, 4, kSeparateTile);
    map->SetMapTileId2(5, 4, 71);
    map->SetMapTileId2(4, 4, 9);
    map->SetMapTileId2(6, 6, 9);

    map->SetMapTileIdToClient(3, 2, 1, 33, true, bt_damage_burn);
    // The flag is false, so the tile is written in silence. Of the six calls in this group, five
    // leave a record.
    map->SetMapTileIdToClient(3, 3, 1, 34, false, bt_damage_none);
    map->SetMapTileIdToClient(4, 4, 2, 0, true, bt_damage_none); // beside water wall 71 on separating ground
    map->SetMapTileIdToClient(6, 6, 2, 0, true, bt_damage_none); // ordinary ground
    map->SetMapTileIdToClient(1, 1, 2, 12, true, bt_damage_none);
    map->SetMapTileIdToClient(1, 2, 3, 13, true, bt_damage_none); // no such layer: only the notice

    EXPECT_EQ(map->GetMapTileId(3, 2), 33);
    EXPECT_EQ(map->GetMapTileId(3, 3), 34);
    EXPECT_EQ(map->GetMapTileId2(4, 4), 0); // the map keeps 0; only the notice says 71
    EXPECT_EQ(map->GetMapTileId2(1, 1), 12);
    EXPECT_EQ(map->GetMapTileId(1, 2), GroundAt(1, 2));
    EXPECT_EQ(map->GetMapTileId2(1, 2), 0);

    DecodedBatch batch = Decode(m_Field.GetActionPacket());
    ASSERT_TRUE(batch.ok);
    ASSERT_EQ(batch.Codes(), std::vector<int>(5, battle_bullet_collision_event));
    // The fields that vary are map id, x, y, layer, tile and damage kind, at places 0, 2, 3, 4, 5
    // and 6. The second row is the special case: the map holds 0 at (4, 4) while the clients are
    // told 71.
    const int expected[5][9] = {
        {kMapSmall, 1, 3, 2, 1, 33, 3, 0, 0}, {kMapSmall, 1, 4, 4, 2, 71, 0, 0, 0}, {kMapSmall, 1, 6, 6, 2, 0, 0, 0, 0},
        {kMapSmall, 1, 1, 1, 2, 12, 0, 0, 0}, {kMapSmall, 1, 1, 2, 3, 13, 0, 0, 0},
    };
    for (int r = 0; r < 5; ++r) {
        ASSERT_EQ(batch.entries[size_t(r)].size, sizeof(ZVCollisionEventPk));
        // The record is read as nine 32-bit values, so field f starts at byte 4 * f.
        for (int f = 0; f < 9; ++f)
            EXPECT_EQ(batch.entries[size_t(r)].Int(size_t(4 * f)), expected[r][f]) << "record " << r << " field " << f;
    }

    // A free map has no battlefield and sends nothing.
    map->DoFree();
    map->SendMapTileToClient(1, 1, 1, 1, bt_damage_none);
    map->SetMapTileIdToClient(1, 1, 1, 1, true, bt_damage_none);
    // The packet still has the length it had when it was decoded, so neither call on the freed map
    // added anything.
    EXPECT_EQ(m_Field.GetActionPacket().get_msg_len(), batch.bytes.size());
}

TEST_F(BattleMapGridTest, DoFreeReturnsTheMapAndItsObjectsToThePools)
{
    ZVBattleMap* map = SmallMap();
    ASSERT_NE(map, nullptr);
    const int hard = map->m_nHardValue;
    // Fills each kind of object and state that DoFree has to reset. The pool counts checked below
    // are the numbers placed here: two tanks and one each of buildings, events and bullets.
    ASSERT_NE(PlaceAI(*map, kTank, 1, 1, 2), nullptr);
    ASSERT_NE(PlaceAI(*map, kBigTank, 3, 3, 2), nullptr);
    PlaceBuilding(*map, kBase, 5, 5, 1);
    PlaceEvent(*map, 124, 2, 2, 3);
    map->GetBullets().create_obj();
    map->m_nSpawnCount[1][1] = 4;
    map->m_bTouchFlags[2] = 1;
    map->m_nActiveIdx = 3;
    map->m_nSpawnTimer = 99;
    map->SetCollisionTiled(ctt_power_line, 9, 7, true);

    map->DoFree();
    EXPECT_TRUE(map->IsFree());
    EXPECT_EQ(map->GetMapInfo(), nullptr);
    EXPECT_EQ(map->GetWidth(), 0);
    EXPECT_EQ(map->GetHeight(), 0);
    // The layers are cleared over their full length. A later, larger map must not find tiles or
    // collision bits left by this one.
    EXPECT_TRUE(AllZero(map->GetGroundLayer(), ZVBattleMap::kMaxCells));
    EXPECT_TRUE(AllZero(map->GetUpperLayer(), ZVBattleMap::kMaxCells));
    EXPECT_TRUE(AllZero(map->GetCollisionBytes(), ZVBattleMap::kCollisionBytes));
    EXPECT_EQ(map->GetAITanks().count(), 0);
    EXPECT_EQ(map->GetAITanks().pool_count(), 2);
    EXPECT_EQ(map->GetBuildings().count(), 0);
    EXPECT_EQ(map->GetBuildings().pool_count(), 1);
    EXPECT_EQ(map->GetEventObjects().count(), 0);
    EXPECT_EQ(map->GetEventObjects().pool_count(), 1);
    EXPECT_EQ(map->GetBullets().count(), 0);
    EXPECT_EQ(map->GetBullets().pool_count(), 1);
    EXPECT_EQ(map->m_nSpawnCount[1][1], 0);
    EXPECT_EQ(map->m_bTouchFlags[2], 0);
    EXPECT_EQ(map->m_nActiveIdx, 0);
    EXPECT_EQ(map->m_nSpawnTimer, 0u);
    EXPECT_EQ(map->m_nAILevel, 0);
    EXPECT_EQ(map->m_nHardValue, hard); // kept until the next Init
}
