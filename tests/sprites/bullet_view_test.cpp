// The bullet view on a small map of its own (no battlefield view above it):
// what it refuses, its rotation and diagonal corners, the smoke trail, the
// mines' restart on updates and the hide without a battlefield.
#include "sprites/ZVLatticeLink.h"
#include "sprites/bullet/ZVBulletFieldLink.h"
#include "sprites/bullet/zvBullet.h"
#include "sprites_test_util.h"
#include "ui/zvBattleEffects.h"

#include <gtest/gtest.h>

namespace {

using zvengine::Node;
using zvengine::Vec2;

// A map of cells 24 x 24 whose cell (x, y) lies at (24 x, -24 y).
class SmallMap final : public ZVLatticeLink {
public:
    zvengine::Node* GetTileMapNode() const override { return node; }
    zvengine::TileLayer* GetGroundLayerNode() const override { return nullptr; }
    int GetLatticeWidth() const override { return 32; }
    const Table_MapInfo* GetMapRow() const override { return nullptr; }
    void add_tank(BattleTank*) override {}
    void add_building(ZVBtObject*) override {}
    bool check_collision_building(ZVPoint, const ZVBtObject&) const override { return false; }
    bool HasBattleView() const override { return battle; }
    int GetViewerTeam() const override { return 1; }
    bool IsTankInTrees(const BattleTank&) const override { return false; }
    bool IsControlTank(const BattleTank&) const override { return false; }

    Node* node = nullptr;
    bool battle = true;
};

// SetUp swaps the shared weapon table for three rows of its own and points the map at the scene;
// make then builds bullets at cell (3, 2) from those rows. Tests change a bullet by sending a
// second record through update_data.
class BulletViewTest : public zvtest::SpriteTest {
protected:
    void SetUp() override
    {
        SpriteTest::SetUp();
        WeaponTableManager::ReleaseInstance();
        // Row 1 has a non-zero first value in column 33 and is the one expected to smoke. Rows 2
        // and 3 differ only in column 10, 60 against 61, which is enough for the mine test to
        // expect no hide action from the first and one from the second.
        ASSERT_TRUE(zvtest::LoadTableRows<WeaponTableManager>({
            zvtest::Row(1, 33, {{3, "1"}, {7, "100"}, {14, "1_1"}, {15, "1_1"}, {22, "1"}, {30, "0_0_3"},
                                {31, "gun1"}, {33, "200_400_5_-6_300"}}),
            zvtest::Row(2, 33, {{3, "15"}, {7, "100"}, {10, "60"}, {14, "1_1"}, {15, "1_1"}, {30, "0_0_3"},
                                {31, "gun1"}, {33, "0_0_0_0_0"}}),
            zvtest::Row(3, 33, {{3, "15"}, {7, "100"}, {10, "61"}, {14, "1_1"}, {15, "1_1"}, {30, "0_0_3"},
                                {31, "gun1"}, {33, "0_0_0_0_0"}}),
        }));
        m_Map.node = scene();
    }
    zvBullet* make(int weapon, int cells = 4, int dir = 4, bool diagonal = false)
    {
        ZVBulletBasePk rec{};
        rec.nObjId = 9;
        rec.nWeaponId = weapon;
        rec.x = 3;
        rec.y = 2;
        rec.nDirect = dir;
        rec.nCellsLeft = cells;
        rec.nDiagonal = diagonal;
        zvBullet* b = zvBullet::create();
        // The result goes into a member because ASSERT macros need a function returning void.
        // Callers check m_bBuilt before the next make overwrites it.
        m_bBuilt = b->init_data(&m_Map, rec);
        return b;
    }
    SmallMap m_Map;
    bool m_bBuilt = false;
};

TEST_F(BulletViewTest, RefusesWithoutMapBattleViewOrRow)
{
    ZVBulletBasePk rec{};
    rec.nWeaponId = 1;
    rec.nCellsLeft = 3;
    zvengine::RefPtr<zvBullet> b(zvBullet::create());
    EXPECT_FALSE(b->init_data(nullptr, rec));
    m_Map.battle = false;
    EXPECT_FALSE(b->init_data(&m_Map, rec));
    m_Map.battle = true;
    rec.nWeaponId = 77;
    EXPECT_FALSE(b->init_data(&m_Map, rec));
    EXPECT_EQ(b->pWeapon, nullptr);
    EXPECT_EQ(b->getParent(), nullptr);
    // An update with an unknown weapon keeps the rest.
    zvBullet* ok = make(1);
    ASSERT_TRUE(m_bBuilt);
    // The record still names weapon 77, which no loaded row has, so the update clears pWeapon and
    // the new x of 7 is not taken: nGridX stays at the 3 given by make.
    rec.x = 7;
    ok->update_data(rec);
    EXPECT_EQ(ok->pWeapon, nullptr);
    EXPECT_EQ(ok->nGridX, 3);
}

TEST_F(BulletViewTest, DiagonalCornersAndTheSmokeTrail)
{
    // Cell (3, 2) lies at (72, -48). Direction 2 keeps that corner, 1 adds a cell in x for (96,
    // -48), 3 adds one in y for (72, -24), and 4 adds both for (96, -24).
    struct Case {
        int dir;
        Vec2 at;
    } cases[] = {{1, {3 * 24 + 24, -2 * 24}}, {2, {3 * 24, -2 * 24}}, {3, {3 * 24, -2 * 24 + 24}},
                 {4, {3 * 24 + 24, -2 * 24 + 24}}};
    for (const Case& c : cases) {
        zvBullet* b = make(1, 4, c.dir, true);
        ASSERT_TRUE(m_bBuilt);
        EXPECT_EQ(b->getPosition(), c.at) << c.dir;
        EXPECT_EQ(b->getLocalZOrder(), 3);
    }
    zvBullet* b = make(1);
    auto* smoke = dynamic_cast<zvEffectSmoke*>(b->getChildByTag(zvBullet::kSmokeTag));
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(smoke->getLocalZOrder(), 0);
    // Staying rows (step 0) and rows without a first value leave no trail.
    EXPECT_EQ(make(2)->getChildByTag(zvBullet::kSmokeTag), nullptr);
}

TEST_F(BulletViewTest, MinesRestartOnUpdatesAndStayWithoutABattlefield)
{
    // The battlefield link is global, so it is cleared first in case an earlier test left one set.
    ZVSetBulletField(nullptr);
    zvBullet* mine = make(2);
    ASSERT_TRUE(m_bBuilt);
    EXPECT_EQ(mine->getActionByTag(zvBullet::kTagHide), nullptr);
    // The object id stays the same while weapon, column and direction change, so one update has to
    // restart the frames, start the hide and turn the view.
    ZVBulletBasePk rec{};
    rec.nObjId = 9;
    rec.nWeaponId = 3;
    rec.x = 5;
    rec.y = 2;
    rec.nDirect = 2;
    rec.nCellsLeft = 4;
    mine->update_data(rec);
    EXPECT_NE(mine->getActionByTag(zvBullet::kTagHide), nullptr) << "the longer mine hides after 6 s";
    EXPECT_NE(mine->getActionByTag(zvBullet::kTagFrames), nullptr);
    EXPECT_FLOAT_EQ(mine->getRotation(), 180);
    // Thirteen steps of 0.5 s make 6.5 s, past the 6 s at which the hide is due.
    for (int i = 0; i < 13; ++i)
        advance(0.5f);
    EXPECT_TRUE(mine->isVisible()) << "no battlefield: nothing to hide from";
    EXPECT_EQ(mine->getOpacity(), 255);
}

} // namespace
