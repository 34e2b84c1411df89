// Choosing the spawn point while the player has no tank: the selection
// list, stepping with wrap, selection by cell and the stay point.
#include "lattice_fixture.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "player/PlayerDataBase.h"
#include "ui/zvBattleEffects.h"
#include "ui/zvTag.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using battletest::LatticeTest;

// Fixture with an empty 64 by 64 map, a player on team 1 and a hidden spawn tag, which the
// selection shows and moves.
class SpawnTest : public LatticeTest {
protected:
    void SetUp() override
    {
        LatticeTest::SetUp();
        auto audio = std::make_unique<zvengine::RecordingAudioBackend>();
        // The engine takes ownership of the backend, so a plain pointer is kept before the move to
        // read the log later.
        sound = audio.get();
        zvengine::AudioEngine::Instance()->setBackend(std::move(audio));
        store = PlayerDataBase::CreateSingleInstance();
        initMap(Bytes(64, 64));
        ASSERT_TRUE(lattice().pTiledMap);
        m_pView->nMyTeam = 1;
        zvTag* tag = zvTag::create();
        lattice().pTiledMap->addChild(tag, 10);
        tag->setVisible(false);
        m_pView->pSpawnTag = tag;
    }
    // The base goes first. Resetting the backend ends the life of sound, and the store's static
    // pointer is cleared so that the next test creates a new one.
    void TearDown() override
    {
        LatticeTest::TearDown();
        zvengine::AudioEngine::Instance()->setBackend(nullptr);
        delete PlayerDataBase::m_pPlayerDataBase;
        PlayerDataBase::m_pPlayerDataBase = nullptr;
    }
    int clicks() const
    {
        int n = 0;
        // The comparison counts as 1 or 0, so n is the number of clicks played since SetUp.
        for (const auto& c : sound->calls())
            n += c.op == zvengine::RecordingAudioBackend::Op::Play && c.file == "audio/effect/move_click.mp3";
        return n;
    }
    // The tag stands one cell right of the selected cell, the camera on it.
    void expectShownAt(int x, int y)
    {
        zvengine::Vec2 p = lattice().pGroundLayer->getPositionAt(x, y);
        EXPECT_TRUE(m_pView->pSpawnTag->isVisible());
        EXPECT_FLOAT_EQ(m_pView->pSpawnTag->getPosition().x, p.x + BattleLatticeMap::grd_with);
        EXPECT_FLOAT_EQ(m_pView->pSpawnTag->getPosition().y, p.y);
        EXPECT_EQ(store->nCameraCellX, x);
        EXPECT_EQ(store->nCameraCellY, y);
    }
    // Counts on the map itself, not through pStaySpawnPoint, so an old marker left behind by a new
    // drop would show up.
    int countStayPoints()
    {
        int n = 0;
        for (zvengine::Node* c : lattice().pTiledMap->getChildren())
            n += dynamic_cast<zvSpwanPointGrid*>(c) != nullptr;
        return n;
    }
    zvengine::RecordingAudioBackend* sound = nullptr;
    PlayerDataBase* store = nullptr;
};

// The list is the stay point at step 0, then 11, 12 and 13 at steps 1 to 3; the other team's
// building and type 53 are left out. Stepping back from 0 lands on 3, and forward from 3 on 0
// again.
TEST_F(SpawnTest, TheStayPointComesFirstThenOwnSpawnBuildingsAndStepsWrap)
{
    building(54, 10, 2, 1, 11);
    building(54, 40, 2, 2, 99); // the other team's
    building(53, 50, 2, 1, 98); // not a spawn building
    building(54, 20, 2, 1, 12);
    building(54, 30, 2, 1, 13);
    m_pView->CreateStayTankSpawnPoint(5, 6);

    m_pView->SelectSpawnTag(5, 6);
    EXPECT_TRUE(m_pView->IsSelectStaySpawnTag());
    // -1 stands for the stay point, which has no building behind it.
    EXPECT_EQ(m_pView->GetSpawnBuildingClient(), -1);
    expectShownAt(5, 6);
    // Selecting by a cell that is found makes no sound; stepping plays the click.
    EXPECT_EQ(clicks(), 0);

    m_pView->SelectNextSpawnTag(1);
    EXPECT_EQ(m_pView->GetSpawnBuildingClient(), 11);
    EXPECT_FALSE(m_pView->IsSelectStaySpawnTag());
    expectShownAt(10, 2);
    EXPECT_EQ(clicks(), 1);

    m_pView->SelectSpawnTag(5, 6);
    m_pView->SelectNextSpawnTag(-1);
    EXPECT_EQ(m_pView->GetSpawnBuildingClient(), 13);
    EXPECT_EQ(m_pView->nSelectStep, 3);
    m_pView->SelectNextSpawnTag(1);
    EXPECT_EQ(m_pView->GetSpawnBuildingClient(), -1);
    EXPECT_EQ(m_pView->nSelectStep, 0);
}

// The limit of thirty includes the stay point. Without one the buildings 100 to 129 are listed;
// with one it takes step 0 and the last building is 128.
TEST_F(SpawnTest, AtMostThirtyPointsCanBeSelected)
{
    // Cells run 0, 2, 4 and so on along row 10 for the first thirty, and the other five go to row
    // 13, so no two share a cell.
    for (int i = 0; i < 35; ++i)
        building(54, (i % 30) * 2, 10 + (i / 30) * 3, 1, 100 + i);
    m_pView->SelectNextSpawnTag(-1);
    EXPECT_EQ(m_pView->GetSpawnBuildingClient(), 129);
    m_pView->SelectNextSpawnTag(1);
    EXPECT_EQ(m_pView->GetSpawnBuildingClient(), 100);

    m_pView->CreateStayTankSpawnPoint(1, 1);
    m_pView->SelectNextSpawnTag(-1);
    EXPECT_EQ(m_pView->GetSpawnBuildingClient(), 128);
    // A building past the limit is not found by its cell either: the
    // selection steps on from the last entry and wraps to the stay point.
    m_pView->SelectSpawnTag(0, 13);
    EXPECT_EQ(m_pView->GetSpawnBuildingClient(), -1);
    // Cell (2, 10) belongs to i = 1, id 101. The stay point is at step 0 and building 100 at step
    // 1, so this one is step 2.
    m_pView->SelectSpawnTag(2, 10);
    EXPECT_EQ(m_pView->GetSpawnBuildingClient(), 101);
    EXPECT_EQ(m_pView->nSelectStep, 2);
}

// Cell (20, 2) is found and selects step 1 silently. Cell (33, 33) holds no point, so the
// selection steps on from 1, wraps to 0 and plays the one click.
TEST_F(SpawnTest, SelectingAnEmptyCellStepsToTheNextPoint)
{
    building(54, 10, 2, 1, 11);
    building(54, 20, 2, 1, 12);
    m_pView->SelectSpawnTag(20, 2);
    EXPECT_EQ(m_pView->nSelectStep, 1);
    EXPECT_EQ(m_pView->GetSpawnBuildingClient(), 12);
    m_pView->SelectSpawnTag(33, 33);
    EXPECT_EQ(m_pView->GetSpawnBuildingClient(), 11);
    EXPECT_EQ(clicks(), 1);
}

// Starts from a stale step of 4 to show that an empty list resets it to 0 instead of using it as
// an index. The client is then 0, which differs from the -1 of a stay point.
TEST_F(SpawnTest, NoSpawnPointLeavesNothingSelected)
{
    m_pView->nSelectStep = 4;
    m_pView->SelectNextSpawnTag(1);
    EXPECT_EQ(m_pView->pSelectSpawn, nullptr);
    EXPECT_EQ(m_pView->nSelectStep, 0);
    EXPECT_EQ(m_pView->GetSpawnBuildingClient(), 0);
    EXPECT_FALSE(m_pView->IsSelectStaySpawnTag());
    EXPECT_FALSE(m_pView->pSpawnTag->isVisible());
}

// A second drop replaces the first marker, and the store's spawn cell follows it.
TEST_F(SpawnTest, OneStayPointMovesWithEachDropAndGoesWhenCleared)
{
    m_pView->CreateStayTankSpawnPoint(3, 4);
    m_pView->CreateStayTankSpawnPoint(7, 8);
    EXPECT_EQ(countStayPoints(), 1);
    EXPECT_EQ(store->nStaySpawnX, 7);
    EXPECT_EQ(store->nStaySpawnY, 8);
    ASSERT_TRUE(m_pView->pStaySpawnPoint);
    EXPECT_EQ(m_pView->pStaySpawnPoint->getA(), 7);
    EXPECT_EQ(m_pView->pStaySpawnPoint->getLocalZOrder(), 10);
    zvengine::Vec2 p = lattice().pGroundLayer->getPositionAt(7, 8);
    EXPECT_FLOAT_EQ(m_pView->pStaySpawnPoint->getPosition().x, p.x + BattleLatticeMap::grd_with);

    m_pView->ClearStayTankSpawnPoint();
    EXPECT_EQ(countStayPoints(), 0);
    EXPECT_EQ(m_pView->pStaySpawnPoint, nullptr);
    // Clearing again with no stay point left must do nothing.
    m_pView->ClearStayTankSpawnPoint();
}

// Getting a tank ends the spawn selection and moves the camera to the tank's cell.
TEST_F(SpawnTest, AGivenTankHidesTheTagAndDropsTheStayPoint)
{
    building(54, 10, 2, 1, 11);
    m_pView->CreateStayTankSpawnPoint(3, 4);
    // Steps from the stay point to the building, so the tag is shown and the step is 1 beforehand;
    // otherwise the hidden tag and step 0 below would prove nothing.
    m_pView->SelectNextSpawnTag(1);
    Table_TankData row;
    row.m_nWidth = row.m_nHeight = 2;
    BattleTank* tank = BattleTank::create();
    tank->m_pTankData = &row;
    tank->SetGridCell(40, 41);
    m_pView->SetControlTank(tank);
    EXPECT_EQ(m_pView->pControlTank.get(), tank);
    EXPECT_FALSE(m_pView->pSpawnTag->isVisible());
    EXPECT_EQ(m_pView->nSelectStep, 0);
    EXPECT_EQ(countStayPoints(), 0);
    EXPECT_EQ(store->nCameraCellX, 40);
    EXPECT_EQ(store->nCameraCellY, 41);
}

} // namespace
