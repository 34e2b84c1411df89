// Kills and removals of tank views: kill explosions by size with craters,
// quakes and sounds; the own tank's removal kinds; wrecks; escorts;
// infantry deaths; the one-shot flame and its throttle.
#include "view_effects_fixture.h"

#include "engine/core/ActionKinds.h"
#include "engine/render/FrameCache.h"
#include "sprites/tank/zvBody.h"
#include "ui/ZVEffectSprite.h"
#include "ui/zvBattleEffects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace {

using namespace battletest;
using zvengine::Node;
using zvengine::Vec2;

// The tests call DoTankExprode or destroy_tank directly and read the outcome from the map's
// children, the recorded sounds and the actions running on the view. The two calls are separate:
// the first only shows the kill, the second takes the tank out.
class DestroyTest : public ViewEffectsTest {
protected:
    std::vector<zvBlackKeng*> Craters() { return OnMap<zvBlackKeng>(); }
    // The crater picture a crater view shows.
    static bool ShowsCrater(zvBlackKeng* crater, int kind)
    {
        // Frames are compared by address in the shared cache, so kind 2 matches only the frame
        // cached as "keng2.png". The picture must be the crater's first child; a crater with no
        // children, or with another node first, gives false.
        char name[16];
        std::snprintf(name, sizeof name, "keng%d.png", kind);
        const auto& children = crater->getChildren();
        auto* picture = children.empty() ? nullptr : dynamic_cast<zvengine::Sprite*>(children.front());
        return picture && picture->getFrame() == zvengine::FrameCache::Instance()->getFrame(name);
    }
    std::vector<int> Explosions() { return ExplodeKinds(lattice().pTiledMap.get()); }
    bool Shown(BattleTank* t) const
    {
        // Looks in the list that owns the views and compares addresses only, so the pointer passed
        // in is not read through and may belong to a tank already removed.
        const auto& v = m_pView->latticeMap.vecTanks;
        return std::any_of(v.begin(), v.end(), [t](const auto& p) { return p.get() == t; });
    }
    // The largest offset of the view node while it shakes for a while.
    float Shake(float seconds)
    {
        // Samples the position after each 0.05 s step and keeps the larger of the two axis
        // offsets, not the length of the vector. The position can stand for the offset because the
        // view rests at (0, 0).
        float most = 0;
        for (float t = 0; t < seconds; t += 0.05f) {
            advance(0.05f);
            most = std::max({most, std::fabs(m_pView->getPositionX()), std::fabs(m_pView->getPositionY())});
        }
        return most;
    }
};

TEST_F(DestroyTest, LargeTanksBurstInPairsLeaveABigCraterAndQuake)
{
    SetCamera(20, 20);
    BattleTank* big = AddTank(5, kBigTank, 20, 20);
    ASSERT_NE(big, nullptr);
    m_pView->DoTankExprode(5);
    // N = 2 x (3 + 3) / 3 = 4: three pairs.
    const auto kinds = Explosions();
    EXPECT_EQ(Count(kinds, 10), 3);
    EXPECT_EQ(Count(kinds, 9), 3);
    ASSERT_EQ(Craters().size(), 1u);
    EXPECT_EQ(Craters()[0]->getLocalZOrder(), 1);
    EXPECT_TRUE(ShowsCrater(Craters()[0], 2));
    EXPECT_EQ(Craters()[0]->getPosition(), lattice().FootprintCentre(20, 20, 3, 3));
    EXPECT_EQ(Heard("audio/effect/expld3.mp3"), 1);
    EXPECT_GT(m_pView->getNumberOfRunningActions(), 0);
    // The 3.2 seconds must outlast the quake, because the view is expected back at exactly (0, 0)
    // right afterwards.
    const float most = Shake(3.2f);
    EXPECT_GT(most, 0.0f);
    EXPECT_LE(most, 5.0f);
    EXPECT_EQ(m_pView->getPosition(), (Vec2{0, 0}));
    // The view stays: a kill only explodes.
    EXPECT_TRUE(Shown(big));
}

TEST_F(DestroyTest, HelicoptersAndWaterLeaveNoCrater)
{
    SetCamera(20, 20);
    // Only the cell at the small tank's own position gets the water tile. The other three cells of
    // its 2 x 2 footprint are not set here, and the kill still leaves no crater.
    lattice().pGroundLayer->setGid(30, 20, 71);
    ASSERT_NE(AddTank(5, kCopter, 20, 20), nullptr);
    ASSERT_NE(AddTank(6, kSmallCopter, 25, 20), nullptr);
    ASSERT_NE(AddTank(7, kSmallTank, 30, 20), nullptr);
    m_pView->DoTankExprode(5);
    m_pView->DoTankExprode(6);
    m_pView->DoTankExprode(7);
    const auto kinds = Explosions();
    // Three pairs of the large copter, the small copter's one blast, the
    // ordinary kill's two.
    EXPECT_EQ(Count(kinds, 10), 4);
    // By kind: the large copter gives three each of 10 and 9, the small copter one 8, and the
    // ordinary kill one 8 and one 10. That makes 3 + 1 = 4 of kind 10, 3 of kind 9 and 1 + 1 = 2
    // of kind 8.
    EXPECT_EQ(Count(kinds, 9), 3);
    EXPECT_EQ(Count(kinds, 8), 2);
    EXPECT_TRUE(Craters().empty());
    // The small copter alone is silent: the large copter and the water kill
    // are heard.
    EXPECT_EQ(int(Sounds().size()), 2);
}

TEST_F(DestroyTest, OrdinaryKillsQuakeByDistance)
{
    // With the camera on column 10, the tanks at columns 20 and 42 are 10 and 32 cells away, one
    // inside and one outside the range of quake and sound.
    SetCamera(10, 10);
    ASSERT_NE(AddTank(5, kSmallTank, 20, 10), nullptr);
    ASSERT_NE(AddTank(6, kSmallTank, 42, 10), nullptr);
    m_pView->DoTankExprode(5);
    ASSERT_EQ(Craters().size(), 1u);
    EXPECT_TRUE(ShowsCrater(Craters()[0], 1));
    // Unlike the large tank's crater, which sits on the footprint centre, this one is shifted by
    // half a cell height.
    EXPECT_EQ(Craters()[0]->getPosition(),
              (lattice().FootprintCentre(20, 10, 2, 2) + Vec2{0, -BattleLatticeMap::grd_heigh / 2}));
    // Either file may be played, so the two counts are added and must come to exactly one.
    EXPECT_EQ(Heard("audio/effect/expld3.mp3") + Heard("audio/effect/expld7.mp3"), 1);
    // Distance 10: amplitude 10 x 4 / 20 + 2 = 4.
    const float most = Shake(1.2f);
    EXPECT_GT(most, 0.0f);
    EXPECT_LE(most, 4.0f);
    // Distance 32: a crater, but no quake and no sound.
    m_pView->DoTankExprode(6);
    // The first crater is still on the map. The quake of the first kill has to be over by now, or
    // the check for no running actions would count it.
    EXPECT_EQ(Craters().size(), 2u);
    EXPECT_EQ(m_pView->getNumberOfRunningActions(), 0);
    EXPECT_EQ(int(Sounds().size()), 1);
    // Unknown ids do nothing.
    m_pView->DoTankExprode(99);
}

TEST_F(DestroyTest, TheOwnTankKilledReturnsToTheBasePanelAfterThreeSeconds)
{
    BattleTank* own = AddOwnTank(1, kSmallTank, 10, 10);
    ASSERT_NE(own, nullptr);
    // The view's own timed steps go with the tank; others stay.
    for (int tag : {201, 213, 214}) {
        // Ten seconds is longer than the test runs, so a wait that is gone at the checks was
        // stopped and did not simply finish.
        auto* wait = zvengine::DelayAction::create(10);
        wait->setTag(tag);
        m_pView->runAction(wait);
    }
    // The cell passed in, (12, 13), differs from the tank's own (10, 10), so the stay cell checked
    // below can only have come from the arguments.
    m_pView->destroy_tank(1, 12, 13, bt_tank_destroy_killed, false, bt_infantry_death_none);
    EXPECT_EQ(m_pView->GetControlTank(), nullptr);
    EXPECT_FALSE(Shown(own));
    EXPECT_EQ(own->getParent(), nullptr);
    EXPECT_TRUE(m_pView->bControlBusy);
    EXPECT_EQ(m_pView->getActionByTag(201), nullptr);
    EXPECT_EQ(m_pView->getActionByTag(213), nullptr);
    EXPECT_NE(m_pView->getActionByTag(214), nullptr);
    EXPECT_NE(m_pView->getActionByTag(BattleFeild::kGoStorageTag), nullptr);
    PlayerDataBase* db = PlayerDataBase::CreateSingleInstance();
    EXPECT_EQ(db->nStaySpawnX, 12);
    EXPECT_EQ(db->nStaySpawnY, 13);
    // Two steps of one second leave the input busy at 2.0 s; the next step brings the total to 3.1
    // s, just past the three-second wait.
    advance(1.0f, 2);
    EXPECT_TRUE(m_pView->bControlBusy);
    advance(1.1f);
    EXPECT_FALSE(m_pView->bControlBusy);
}

TEST_F(DestroyTest, RemovalKindsOfTheOwnTank)
{
    BattleTank* own = AddOwnTank(1, kSmallTank, 10, 10);
    // Cleared first so that the 0.4 found below must have been set by the removal. This kind gives
    // the input back after that short delay and starts no wait for the base panel.
    m_pView->fInputDelay = 0;
    m_pView->destroy_tank(1, 7, 8, bt_tank_destroy_removed, false, bt_infantry_death_none);
    EXPECT_EQ(m_pView->GetControlTank(), nullptr);
    EXPECT_FALSE(m_pView->bControlBusy);
    EXPECT_FLOAT_EQ(m_pView->fInputDelay, 0.4f);
    EXPECT_EQ(m_pView->getActionByTag(BattleFeild::kGoStorageTag), nullptr);
    EXPECT_FALSE(Shown(own));

    BattleTank* second = AddOwnTank(2, kSmallTank, 20, 20);
    // A tilt is put in beforehand, so the zero afterwards shows that the stop cleared it.
    m_pView->accInput.x = 1;
    m_pView->destroy_tank(2, 20, 20, bt_tank_destroy_stopped, false, bt_infantry_death_none);
    EXPECT_EQ(m_pView->accInput.x, 0);
    EXPECT_EQ(second->getActionByTag(BattleTank::kTagMove), nullptr);
    EXPECT_FALSE(Shown(second));
    // Without the battle scene nothing happens.
    BattleTank* third = AddTank(3, kSmallTank, 30, 30);
    g_pBattleFeildScene = nullptr;
    m_pView->destroy_tank(3, 30, 30, bt_tank_destroy_killed, false, bt_infantry_death_none);
    EXPECT_TRUE(Shown(third));
}

TEST_F(DestroyTest, LargeFootprintsStayAsWrecks)
{
    // One table row and the number of the wreck body expected for it; body 51, for instance, is
    // looked up as "body51_1a1.png".
    struct Case {
        int row;
        int body; // 0: removed
    };
    int id = 10;
    for (Case c : {Case{kWreck64, 51}, Case{kWreck46, 52}, Case{kWreck106, 55}, Case{kExemptWreck, 0},
                   Case{kPlain55, 0}}) {
        BattleTank* t = AddTank(++id, c.row, 20, 20);
        ASSERT_NE(t, nullptr);
        m_pView->destroy_tank(id, 20, 20, bt_tank_destroy_wreck, false, bt_infantry_death_none);
        EXPECT_EQ(Shown(t), c.body != 0) << c.row;
        if (!c.body)
            continue;
        char frame[32];
        std::snprintf(frame, sizeof frame, "body%d_1a1.png", c.body);
        ASSERT_NE(t->GetBody()->GetBitmap(), nullptr);
        EXPECT_EQ(t->GetBody()->GetBitmap()->getFrame(), zvengine::FrameCache::Instance()->getFrame(frame)) << c.row;
        // A wreck is still in the tank list, so a second removal clears cell (20, 20) for the next
        // case. Cases without a wreck are already gone and skip this.
        m_pView->destroy_tank(id, 20, 20, bt_tank_destroy_killed, false, bt_infantry_death_none);
    }
}

TEST_F(DestroyTest, EscortsGoWithTheirHostEachWithItsBlast)
{
    SetCamera(20, 20);
    BattleTank* host = AddTank(5, kBigTank, 20, 20);
    ASSERT_NE(host, nullptr);
    ZVTankBasePk a = TankRec(6, kEscort, 20, 20, 5, 0, 0);
    ZVTankBasePk b = TankRec(7, kEscort, 22, 20, 5, 2, 0);
    BattleTank* e1 = m_pView->create_tank(a, tank_spwan_none);
    BattleTank* e2 = m_pView->create_tank(b, tank_spwan_none);
    ASSERT_TRUE(e1 && e2);
    // Only the host is named in the call; the escorts are reached through the host id 5 in their
    // records. The count of zero covers all three views.
    m_pView->destroy_tank(5, 20, 20, bt_tank_destroy_killed, false, bt_infantry_death_none);
    EXPECT_EQ(lattice().get_tank_count(), 0);
    // Each escort's ordinary kill: kinds 8 and 10.
    const auto kinds = Explosions();
    // A blast of the 3 x 3 host would have added more of kind 10, so exactly two also shows that
    // destroy_tank does not explode the host itself.
    EXPECT_EQ(Count(kinds, 8), 2);
    EXPECT_EQ(Count(kinds, 10), 2);
}

TEST_F(DestroyTest, InfantryDeathsAreHeardAndPlayOut)
{
    SetCamera(10, 10);
    BattleTank* crushed = AddTank(5, kInfantry, 10, 10);
    BattleTank* shot = AddTank(6, kInfantry, 11, 10);
    BattleTank* hostage = AddTank(7, kHostage, 12, 10);
    // Thirty cells from the camera, this soldier dies unheard, which is why four removals give
    // only three sounds.
    BattleTank* far = AddTank(8, kInfantry, 40, 10);
    ASSERT_TRUE(crushed && shot && hostage && far);
    // Infantry never explode.
    m_pView->DoTankExprode(5);
    EXPECT_TRUE(Explosions().empty());
    m_pView->destroy_tank(5, 10, 10, bt_tank_destroy_killed, false, bt_infantry_death_crushed);
    m_pView->destroy_tank(6, 11, 10, bt_tank_destroy_killed, false, bt_infantry_death_1);
    m_pView->destroy_tank(7, 12, 10, bt_tank_destroy_killed, false, bt_infantry_death_1);
    m_pView->destroy_tank(8, 40, 10, bt_tank_destroy_killed, false, bt_infantry_death_1);
    const auto sounds = Sounds();
    ASSERT_EQ(sounds.size(), 3u);
    EXPECT_EQ(sounds[0], "audio/effect/squishy2.mp3");
    // Searching backwards from position 0 can only match at the start, so this is a prefix test
    // that accepts whichever numbered file was played.
    EXPECT_EQ(sounds[1].rfind("audio/effect/dedman", 0), 0u);
    EXPECT_EQ(sounds[2], "audio/effect/help2.mp3");
    // The tank list empties at once even though the soldiers' nodes are still on the map, so list
    // and scene must not be assumed to agree during a death animation.
    EXPECT_EQ(lattice().get_tank_count(), 0);
    // Soldiers stay for their death animation; the hostage goes at once.
    EXPECT_NE(crushed->getParent(), nullptr);
    EXPECT_NE(shot->getParent(), nullptr);
    EXPECT_EQ(hostage->getParent(), nullptr);
}

TEST_F(DestroyTest, FlamesBurnOnceAndAreHeardAtMostEvery600Ms)
{
    SetCamera(10, 10);
    m_pView->create_flame(10, 10);
    m_pView->create_flame(11, 10);
    EXPECT_EQ(Heard("audio/effect/flame2.mp3"), 1);
    int flames = 0;
    // The position picks out the flame at (10, 10); the one at (11, 10) is on the map too but does
    // not match.
    for (Node* n : lattice().pTiledMap->getChildren())
        if (n->getLocalZOrder() == BattleFeild::kEffectZ && n->getPosition() == Cell(10, 10) + Vec2{12, 12})
            ++flames;
    EXPECT_EQ(flames, 1);
    advance(0.61f);
    m_pView->create_flame(10, 11);
    EXPECT_EQ(Heard("audio/effect/flame2.mp3"), 2);
    // The throttle has run out again here, so the silence of the next flame can only come from its
    // distance of 30 columns.
    advance(0.61f);
    m_pView->create_flame(40, 11); // too far to be heard
    EXPECT_EQ(Heard("audio/effect/flame2.mp3"), 2);
    advance(0.5f, 3);
    flames = 0;
    // This count ignores position, so it covers all four flames made above. Explosion nodes may
    // share the layer and are left out.
    for (Node* n : lattice().pTiledMap->getChildren())
        if (n->getLocalZOrder() == BattleFeild::kEffectZ && dynamic_cast<zvExplode*>(n) == nullptr)
            ++flames;
    EXPECT_EQ(flames, 0);
}

} // namespace
