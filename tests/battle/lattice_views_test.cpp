// The tank and building views on the battlefield's own lattice map: filed
// once, placed on the ground layer, coloured by the viewer's team.
#include "lattice_fixture.h"
#include "player/PlayerDataBase.h"
#include "sim/host/ZVTankBasePk.h"
#include "ui/zvShadowLabel.h"

#include <cstring>

using namespace zvengine;

namespace battletest {
namespace {

class LatticeViews : public LatticeTest {
protected:
    void SetUp() override
    {
        LatticeTest::SetUp();
        // The table gets the single row 1, so Record must name data id 1 to find a row, and 999
        // further down finds none.
        ASSERT_TRUE(zvtest::LoadTableRows<TankDataTableManager>(
            {zvtest::Row(1, 26, {{2, "1"}, {3, "1"}, {8, "300"}, {9, "100"}, {18, "2"}, {19, "2"}})}));
        initMap(Bytes(64, 64));
        ASSERT_TRUE(lattice().pTiledMap);
    }
    static ZVTankBasePk Record(int battleId, int x, int y, int team)
    {
        ZVTankBasePk r;
        // Zeroing first gives a fixed value to the fields not set below and leaves the rest of
        // szName as zeros after the copied text.
        std::memset(&r, 0, sizeof r);
        r.nBattleId = battleId;
        r.nTankDataId = 1;
        r.x = int16_t(x);
        r.y = int16_t(y);
        r.nTeamId = int16_t(team);
        std::strcpy(r.szName, "tank");
        return r;
    }
};

TEST_F(LatticeViews, TankViewsAreFiledOnceAndColouredByTheViewersTeam)
{
    // Set before init_data, which settles the name colour: team 2 matches the own tank and gives
    // green, while the enemy's team 1 gives red.
    m_pView->nMyTeam = 2;
    BattleTank* own = BattleTank::create();
    ASSERT_TRUE(own->init_data(&lattice(), Record(7, 10, 10, 2), nullptr, false));
    BattleTank* enemy = BattleTank::create();
    ASSERT_TRUE(enemy->init_data(&lattice(), Record(8, 20, 20, 1), nullptr, false));
    EXPECT_EQ(lattice().get_tank_count(), 2);
    EXPECT_EQ(lattice().find_tank(7), own);
    EXPECT_EQ(own->getParent(), lattice().pTiledMap.get());
    EXPECT_EQ(own->getPosition(), lattice().FootprintCentre(10, 10, 2, 2));
    EXPECT_EQ(own->GetSignNode()->getPosition(), own->getPosition());
    EXPECT_EQ(own->GetNickLabel()->getText()->getColor(), (Color3B{70, 255, 70}));
    EXPECT_EQ(enemy->GetNickLabel()->getText()->getColor(), (Color3B{255, 0, 0}));
    // A row-less record is not filed.
    RefPtr<BattleTank> none(BattleTank::create());
    // Nothing but the data id is made wrong here, so the false result and the unchanged count of 2
    // come from the missing row.
    ZVTankBasePk bad = Record(9, 1, 1, 1);
    bad.nTankDataId = 999;
    EXPECT_FALSE(none->init_data(&lattice(), bad, nullptr, false));
    EXPECT_EQ(lattice().get_tank_count(), 2);
    EXPECT_EQ(lattice().find_tank(9), nullptr);
}

TEST_F(LatticeViews, CreatedBuildingsAreFiledOnceWithTheirPicture)
{
    // The last argument is the id that find_bt_object looks up, and 7, 4 is the cell. This
    // building covers 3 by 3 cells, hence the centre expected below.
    ZVBtObject* base = building(53, 7, 4, 2, 31);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(lattice().get_building_count(), 1);
    EXPECT_EQ(lattice().find_bt_object(31), base);
    EXPECT_NE(base->pMainSprite, nullptr);
    EXPECT_NE(base->pSignNode, nullptr);
    EXPECT_EQ(base->pSignNode->getParent(), lattice().pTiledMap.get());
    EXPECT_EQ(base->getPosition(), lattice().FootprintCentre(7, 4, 3, 3));
    // This one is filed in vecItems and takes the items' own draw order.
    ZVBtObject* item = building(250, 3, 3, 1, 77);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(lattice().vecItems.size(), 1u);
    EXPECT_EQ(item->getLocalZOrder(), ZVBtObject::kItemZ);
}

} // namespace
} // namespace battletest
