// Building records on the battlefield view: pick-ups with their sounds and
// reports, falls of bases and other buildings, captures, jumps and walks of
// moving buildings, and power lines switched off from their source.
#include "view_effects_fixture.h"

#include "data/TerrainTableManager.h"
#include "engine/render/TileMap.h"
#include "sim/world/ZVMapRecords.h"
#include "sprites/tank/BattleTank.h"
#include "sprites/tank/zvBody.h"
#include "ui/ZVEffectSprite.h"

#include <gtest/gtest.h>

namespace {

using namespace battletest;
using zvengine::Node;
using zvengine::Vec2;

class BuildingsTest : public ViewEffectsTest {
protected:
    void Destroy(int objectId, int taker = 0, int quiet = 0, int mapId = -1)
    {
        ZVBuildingDestroyPk rec{mapId < 0 ? lattice().GetMapId() : mapId, objectId, taker, quiet};
        m_pView->DoBuildingDestroy(rec);
    }
    void Occupy(int objectId, int buildingId, int team)
    {
        ZVBuildingOccupyPk rec{lattice().GetMapId(), objectId, buildingId, team, 0, 0};
        m_pView->DoBuildingOccupy(rec);
    }
    void Move(int objectId, int x, int y, bool jump)
    {
        ZVBuildingMovePk rec{lattice().GetMapId(), objectId, x, y, 1, uint8_t(jump ? 1 : 0), {0, 0}};
        m_pView->DoBuildingMove(rec);
    }
    bool Listed(ZVBtObject* b) const
    {
        for (const auto* list : {&m_pView->latticeMap.vecBuildings, &m_pView->latticeMap.vecItems})
            for (const auto& p : *list)
                if (p.get() == b)
                    return true;
        return false;
    }
    std::vector<int> Explosions() { return ExplodeKinds(lattice().pTiledMap.get()); }
    // New buildings smoke at zero life; the cases count only what the
    // records make.
    void ClearExplosions()
    {
        for (zvExplode* e : OnMap<zvExplode>())
            e->removeFromParent();
    }
};

TEST_F(BuildingsTest, PickUpsPlayTheirSoundOnlyForTheOwnTank)
{
    ASSERT_TRUE(zvtest::LoadTableRows<TankAttachmentTableManager>(
        {zvtest::Row(3, TankAttachmentTableManager::kHighestColumn, {{13, "pick_star"}})}));
    BattleTank* mine = AddOwnTank(1, kSmallTank, 10, 10);
    BattleTank* taker = AddTank(2, kSmallTank, 20, 20);
    ASSERT_TRUE(mine && taker && mine->m_pBody && taker->m_pBody);
    // The pick-up look: the taker's hull swells and shrinks back.
    auto swells = [](BattleTank* t) {
        return t->m_pBody->GetBitmap() && t->m_pBody->GetBitmap()->getActionByTag(zvBody::kTagFat) != nullptr;
    };
    ZVBtObject* star = building(kItemRow, 11, 11, 0, 31);
    ZVBtObject* other = building(kItemRow, 21, 21, 0, 32);
    ZVBtObject* tankBox = building(250, 12, 12, 0, 33);
    ZVBtObject* attachBox = building(250, 13, 13, 0, 34);
    ZVBtObject* emptyBox = building(250, 14, 14, 0, 35);
    ASSERT_TRUE(star && other && tankBox && attachBox && emptyBox);
    tankBox->nObjData1 = kSmallTank;
    attachBox->nObjData1 = 0;
    attachBox->nObjData2 = 3;
    emptyBox->nObjData1 = emptyBox->nObjData2 = 0;

    Destroy(32, 2);
    EXPECT_TRUE(swells(taker));
    EXPECT_FALSE(swells(mine));
    EXPECT_TRUE(Sounds().empty());
    EXPECT_FALSE(Listed(other));
    EXPECT_EQ(other->getParent(), nullptr);

    Destroy(31, 1);
    Destroy(33, 1);
    Destroy(34, 1);
    Destroy(35, 1);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"audio/effect/pick_box.mp3", "audio/effect/pick1.mp3",
                                                  "audio/effect/pick_star.mp3"}));
    EXPECT_TRUE(Called("BattleFeildScene::ReportChat 1 got a tank"));
    EXPECT_TRUE(Called("BattleFeildScene::ReportChat 1 got an attachment"));
    EXPECT_TRUE(swells(mine));
    EXPECT_TRUE(lattice().vecItems.empty());
    // Another map's record, or no view: nothing.
    Destroy(31, 1, 0, lattice().GetMapId() + 1);
}

TEST_F(BuildingsTest, BasesFallInTwentyRoundsAndTheOwnOneTakesTheCamera)
{
    m_pView->nMyTeam = 1;
    SetCamera(5, 5);
    ZVBtObject* own = building(kBaseRow, 20, 20, 1, 41);
    ZVBtObject* enemy = building(kBaseRow, 40, 20, 2, 42);
    ASSERT_TRUE(own && enemy);
    const int menus = m_Base.menuUpdates;
    ClearExplosions();
    Destroy(41);
    const auto kinds = Explosions();
    EXPECT_EQ(Count(kinds, 2), 20);
    EXPECT_EQ(Count(kinds, 9), 20);
    // Their sounds are heard from the base.
    for (zvExplode* e : OnMap<zvExplode>())
        if (e->m_nType == 9) {
            EXPECT_EQ(e->m_nGridX, 20);
            EXPECT_EQ(e->m_nGridY, 20);
        }
    PlayerDataBase* db = PlayerDataBase::CreateSingleInstance();
    EXPECT_EQ(db->nCameraCellX, 20);
    EXPECT_EQ(db->nCameraCellY, 20);
    EXPECT_EQ(Heard("audio/effect/expld3.mp3"), 1);
    EXPECT_FALSE(Listed(own));
    EXPECT_EQ(own->getParent(), nullptr);
    EXPECT_EQ(m_Base.menuUpdates, menus + 1);
    // The enemy's base leaves the camera where it is.
    Destroy(42);
    EXPECT_EQ(db->nCameraCellX, 20);
    EXPECT_FALSE(Listed(enemy));
}

TEST_F(BuildingsTest, OtherBuildingsExplodeOnceAndQuietOnesJustGo)
{
    SetCamera(10, 10);
    ZVBtObject* house = building(kHouseRow, 12, 10, 1, 51);
    ZVBtObject* quiet = building(kHouseRow, 20, 10, 1, 52);
    ZVBtObject* door = building(60, 30, 10, 1, 53);
    BattleTank* inside = AddTank(5, kSmallTank, 30, 10);
    ASSERT_TRUE(house && quiet && door && inside);
    inside->AddTriggleObject(door);
    ASSERT_EQ(inside->GetTriggleObjectCount(), 1u);
    ClearExplosions();

    Destroy(52, 0, 1);
    EXPECT_TRUE(Explosions().empty());
    EXPECT_TRUE(Sounds().empty());
    EXPECT_FALSE(Listed(quiet));

    Destroy(51);
    EXPECT_EQ(Explosions(), std::vector<int>{2});
    ASSERT_EQ(Plays().size(), 1u);
    EXPECT_EQ(Plays()[0].file, "audio/effect/expld5.mp3");
    EXPECT_GT(m_pView->getNumberOfRunningActions(), 0);

    Destroy(53);
    EXPECT_EQ(inside->GetTriggleObjectCount(), 0u);
    EXPECT_FALSE(Listed(door));
}

TEST_F(BuildingsTest, CapturesRefillCapturableBuildings)
{
    ZVBtObject* post = building(kCaptureRow, 10, 10, 1, 61);
    ZVBtObject* crate = building(kCaptureRow, 20, 10, 1, 62);
    ASSERT_TRUE(post && crate);
    post->set_life_state(100);
    ClearExplosions();
    Occupy(61, kCaptureRow, 2);
    EXPECT_EQ(post->nTeam, 2);
    EXPECT_EQ(post->nLife, 500);
    EXPECT_EQ(Explosions(), std::vector<int>{2});
    ASSERT_EQ(Plays().size(), 1u);
    EXPECT_EQ(Plays()[0].file, "audio/effect/expld5.mp3");
    // Becoming a pick-up only changes id and team.
    Occupy(62, kItemRow, 2);
    EXPECT_EQ(crate->pBuildingRow->m_nId, kItemRow);
    EXPECT_EQ(crate->nTeam, 2);
    EXPECT_EQ(Explosions().size(), 1u);
    Occupy(99, kCaptureRow, 1);
}

TEST_F(BuildingsTest, MovingBuildingsJumpOrWalkUntilBlocked)
{
    ZVBtObject* lift = building(kHouseRow, 10, 10, 1, 71);
    ZVBtObject* cart = building(kHouseRow, 10, 20, 1, 72);
    ZVBtObject* raft = building(kRaftRow, 30, 30, 1, 73);
    ASSERT_TRUE(lift && cart && raft);
    Move(71, 15, 12, true);
    EXPECT_EQ(lift->nCellX, 15);
    EXPECT_EQ(lift->nCellY, 12);
    EXPECT_EQ(lift->getPosition(), lattice().FootprintCentre(15, 12, 2, 2));

    lattice().pUpperLayer->setGid(14, 21, 3); // brick blocks the third step
    Move(72, 17, 20, false);
    EXPECT_EQ(cart->nObjData1, 17);
    EXPECT_EQ(cart->bMoving, 1);
    EXPECT_EQ(cart->nCellX, 11);
    EXPECT_NE(cart->getActionByTag(BattleFeild::kBuildingMoveTag), nullptr);
    advance(0.26f, 2);
    EXPECT_EQ(cart->nCellX, 12);
    advance(0.26f, 2);
    EXPECT_EQ(cart->nCellX, 12);
    EXPECT_EQ(cart->getActionByTag(BattleFeild::kBuildingMoveTag), nullptr);
    EXPECT_EQ(cart->getPosition(), lattice().FootprintCentre(12, 20, 2, 2));

    // A floating building stops on dry ground 142..154.
    lattice().pGroundLayer->setGid(31, 31, 145);
    Move(73, 35, 30, false);
    EXPECT_EQ(raft->nCellX, 30);
}

TEST_F(BuildingsTest, PowerSourcesSwitchOffTheirLines)
{
    // Source 94 on a 2 x 3 footprint at (20, 20): a vertical run up from
    // its top side into a junction with three arms, a horizontal run from
    // its right side, and a cell above whose type does not lead to it.
    zvengine::TileLayer* g = lattice().pGroundLayer.get();
    const std::vector<std::pair<Vec2, uint32_t>> line = {
        {{20, 19}, 90}, {{20, 18}, 90}, {{20, 17}, 96}, {{20, 16}, 90}, {{21, 17}, 91},
        {{19, 17}, 91}, {{22, 21}, 91}, {{23, 21}, 91}, {{20, 15}, 91}};
    for (const auto& [cell, tile] : line)
        g->setGid(int(cell.x), int(cell.y), tile);
    g->setGid(21, 19, 91);
    // (20, 15) is horizontal: switched off as the run enters it, and the run
    // stops there, short of (20, 14).
    g->setGid(20, 14, 90);
    ZVBtObject* source = building(kPowerRow, 20, 20, 1, 81);
    ASSERT_NE(source, nullptr);
    ClearExplosions();
    Destroy(81);
    for (const auto& [cell, tile] : line)
        EXPECT_EQ(g->getGid(int(cell.x), int(cell.y)), 0u) << cell.x << "," << cell.y;
    EXPECT_EQ(g->getGid(21, 19), 91u);
    EXPECT_EQ(g->getGid(20, 14), 90u);
    // One explosion per line cell, and the source's own.
    const auto kinds = Explosions();
    EXPECT_EQ(Count(kinds, 8) + Count(kinds, 9), int(line.size()));
    EXPECT_EQ(Count(kinds, 2), 1);
}

TEST_F(BuildingsTest, MetalRingsEndAtTheirJunctionOrWhenTheyCloseOnThemselves)
{
    for (int t = 90; t <= 96; ++t)
        TerrainTableManager::GetInstance()->GetDataById(t)->m_nMetal = 1;
    zvengine::TileLayer* g = lattice().pGroundLayer.get();
    // A square ring through a junction at (40, 40).
    const std::vector<std::pair<Vec2, uint32_t>> ring = {{{40, 40}, 96}, {{41, 40}, 91}, {{42, 40}, 92},
                                                         {{42, 41}, 90}, {{42, 42}, 95}, {{41, 42}, 91},
                                                         {{40, 42}, 94}, {{40, 41}, 90}};
    for (const auto& [cell, tile] : ring)
        g->setGid(int(cell.x), int(cell.y), tile);
    std::vector<uint8_t> visit(BattleFeild::kPowerVisitBytes, 0);
    m_pView->CastPowerLine(40, 40, bt_direction_up, obj_castline_off, visit.data());
    // Metal stays; the junction is passed twice, every other cell once.
    for (const auto& [cell, tile] : ring)
        EXPECT_EQ(g->getGid(int(cell.x), int(cell.y)), tile);
    EXPECT_EQ(int(Explosions().size()), int(ring.size()) + 1);
    // The same ring with a corner for the junction has no junction to end
    // it: the walk still ends after one round.
    g->setGid(40, 40, 93);
    const size_t before = Explosions().size();
    m_pView->CastPowerLine(40, 40, bt_direction_up, obj_castline_off, visit.data());
    EXPECT_EQ(Explosions().size() - before, ring.size());
}

} // namespace
