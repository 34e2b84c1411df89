// Checks of the battle map against the exact values its rules give: the
// collision array as a whole, and the flames a dying tank leaves.

#include "combat_test_util.h"

#include <algorithm>
#include <set>
#include <utility>

namespace zvcombattest {
namespace {

class AuditCollisionTest : public BattleTest {};

// Every cell of one layer set on the full 64 x 64 map fills exactly byte
// 7g + layer of every group g and leaves the other six bytes of the group
// alone; the array is 3,584 bytes.
TEST_F(AuditCollisionTest, EachLayerFillsItsOwnByteOfEveryGroup)
{
    static_assert(ZVBattleMap::kCollisionBytes == 3584);
    ZVBattleMap* map = m_Field.CreateMap(kMapFull, -1);
    ASSERT_NE(map, nullptr);
    for (int layer = 0; layer < ctt_count; ++layer) {
        SCOPED_TRACE(layer);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                map->SetCollisionTiled(CollisionTiledType(layer), x, y, true);
        const uint8_t* bytes = map->GetCollisionBytes();
        for (int i = 0; i < ZVBattleMap::kCollisionBytes; ++i)
            ASSERT_EQ(bytes[i], i % 7 == layer ? 0xff : 0x00) << "byte " << i;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                map->SetCollisionTiled(CollisionTiledType(layer), x, y, false);
        EXPECT_TRUE(std::all_of(bytes, bytes + ZVBattleMap::kCollisionBytes, [](uint8_t b) { return b == 0; }));
    }
}

class AuditDeathTest : public CombatTest {};

// A dying 2 x 2 ordinary tank leaves two flames on a diagonal of its
// footprint, lit by its killer, burning max hp / 20 for 4 to 12 s, each told
// with action 9 kind 14 {x, y, 1}.
TEST_F(AuditDeathTest, ADeadOrdinaryTankLeavesFlamesOnADiagonalOfItsFootprint)
{
    ZVAITankShp* killer = AI(kT, 1, 1, 1);
    ZVAITankShp* victim = AI(kT2, 6, 6, 2);
    const int damage = victim->GetMaxHp() / 20;
    DropBatch();
    victim->m_GameBase.nHp = 0;
    m_pMap->DoDead(victim, killer, bt_infantry_death_none, Weapon(kShell));

    std::set<std::pair<int, int>> cells;
    for (ZVEventObjectShp* e : m_pMap->GetEventObjects()) {
        if (e->kind != 9)
            continue;
        cells.insert({e->x, e->y});
        EXPECT_EQ(e->id, 0);
        EXPECT_EQ(e->value1, killer->GetBattleId());
        EXPECT_EQ(e->value2, damage);
        EXPECT_GE(e->timer, Now() + 4000);
        EXPECT_LE(e->timer, Now() + 12000);
    }
    const std::set<std::pair<int, int>> falling = {{6, 6}, {7, 7}};
    const std::set<std::pair<int, int>> rising = {{7, 6}, {6, 7}};
    EXPECT_TRUE(cells == falling || cells == rising);

    const DecodedBatch batch = Batch();
    const auto lit = Events(batch, bce_ground_flame);
    ASSERT_EQ(lit.size(), 2u);
    for (const ZVActionEntry& e : lit) {
        EXPECT_EQ(e.Int(0), kMapCombat);
        EXPECT_TRUE(cells.count({V(e, 0), V(e, 1)}) == 1);
        EXPECT_EQ(V(e, 2), 1);
        EXPECT_EQ(V(e, 3), 0);
    }
}

class AuditBulletTest : public CombatTest {};

// A trail-134 bullet that goes through a tank before its first turn names
// its new id in the turn record and in its destroy notice.
TEST_F(AuditBulletTest, APenetratingBulletTurnsUnderItsNewId)
{
    ZVAITankShp* enemy = AI(kT, 2, 8, 2);
    Tough(*enemy);
    ZVAITankShp* owner = AI(kT, 2, 11, 1);
    owner->m_GameBase.attr.attr[33] = 100;
    ZVBulletBase* b = Fire(kLong, *owner, 2, 10, bt_direction_up, 134);
    ASSERT_NE(b, nullptr);
    const int oldId = b->nObjId;
    Fly(30);
    const DecodedBatch batch = Batch();
    EXPECT_LT(enemy->m_GameBase.nHp, 1000);
    const auto moves = ActionsOf(batch, battle_bullet_move);
    ASSERT_EQ(moves.size(), 2u);
    const int newId = moves[1].Int(8);
    EXPECT_NE(newId, oldId);
    const auto turns = Events(batch, bce_bullet_turn);
    ASSERT_FALSE(turns.empty());
    for (const ZVActionEntry& t : turns)
        EXPECT_EQ(V(t, 5), newId);
    const auto ends = ActionsOf(batch, battle_bullet_destroy);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0].Int(4), oldId);
    EXPECT_EQ(ends[1].Int(4), newId);
}

} // namespace
} // namespace zvcombattest
