// The battlefield view's set-up, tank and building creation, hand-over,
// names, head icons, the flash ring, sound distance and release.
#include "battlefield_fixture.h"

#include "engine/render/Sprite.h"
#include "sprites/tank/zvBody.h"
#include "ui/zvBattleEffects.h"
#include "sprites/ZVSpriteLinks.h"
#include "ui/zvCom.h"
#include "ui/zvTag.h"

#include <gtest/gtest.h>

namespace {

using battletest::FieldTest;
using zvengine::Node;
using zvengine::Vec2;

// Rows: 1 a 2 x 2 tank, 2 a 1 x 1 tank with no initial direction, 3 a
// helicopter with no initial direction, 4 a 4 x 4 host, 5 a 5 x 3 host whose
// escorts centre on it, 6 a 1 x 1 escort, 7 a 3 x 1 escort.
class FieldTanks : public FieldTest {
protected:
    void SetUp() override
    {
        FieldTest::SetUp();
        // The last argument of rows 2 and 3 is the turn time; -1 there means no initial direction.
        // The 8 in row 3 is the helicopter kind, and the 2 in row 5 is the class whose escorts
        // centre on it.
        LoadTanks({battletest::TankRow(1, 2, 2), battletest::TankRow(2, 1, 1, 0, 0, -1),
                   battletest::TankRow(3, 2, 2, 8, 0, -1), battletest::TankRow(4, 4, 4),
                   battletest::TankRow(5, 5, 3, 0, 2), battletest::TankRow(6, 1, 1), battletest::TankRow(7, 3, 1)});
        // The records default to team 1 as well, so a tank counts as friendly unless a test passes
        // another team.
        m_pView->nMyTeam = 1;
    }
    BattleTank* player(int id, int row, int x, int y, int team = 1, tank_spwan_type spawn = tank_spwan_none)
    {
        // Player records and the plain records used by other() go to different create_tank
        // overloads, which do not behave alike: the helicopter drop, for one, shows only for
        // players.
        ZVPlayerTankBasePk rec = PlayerRec(id, row, x, y, team);
        return m_pView->create_tank(rec, spawn);
    }
    BattleTank* other(const ZVTankBasePk& r, tank_spwan_type spawn = tank_spwan_none)
    {
        // create_tank works on a copy, so whatever it does to the record cannot reach the
        // caller's.
        ZVTankBasePk rec = r;
        return m_pView->create_tank(rec, spawn);
    }
};

using FieldDefaults = battletest::LatticeTest;

// Uses the plain lattice fixture, because the field fixture loads a map in SetUp and the spawn tag
// would already exist.
TEST_F(FieldDefaults, MembersStartAtTheirDefaults)
{
    BattleFeild* view = m_pView.get();
    EXPECT_FALSE(view->bControlBusy);
    EXPECT_EQ(view->latticeMap.pMapRow, nullptr);
    EXPECT_FALSE(view->pControlTank);
    EXPECT_FALSE(view->pSpawnTag);
    EXPECT_EQ(view->nSelectStep, 0);
    EXPECT_FALSE(view->pSelectSpawn);
    EXPECT_FALSE(view->pStaySpawnPoint);
    EXPECT_FALSE(view->pAimRangeGrid);
    EXPECT_EQ(view->nStayCastIdx, -1);
    EXPECT_EQ(view->accInput.x + view->accInput.y + view->accInput.z + view->accInput.timestamp, 0.0);
    EXPECT_EQ(view->fInputDelay, 0.0f);
    EXPECT_EQ(view->pMapInfo, nullptr);
    EXPECT_EQ(view->nTeamInfoValue, 0);
    EXPECT_EQ(view->nBattleFeildType, 1);
    EXPECT_EQ(view->nMyTeam, 0);
    EXPECT_EQ(view->nLevelHard, 1);
    EXPECT_EQ(view->nAudioStartCD, 0u);
    EXPECT_EQ(view->nMagmaFlameAudioCD, 0u);
    EXPECT_FALSE(view->pFlashEffect);
    EXPECT_TRUE(view->listKeepSidePrompt.empty());
    EXPECT_EQ(view->nCameraPathStep, 0);
    EXPECT_EQ(view->pCameraPath, nullptr);
}

TEST_F(FieldTanks, InitMapSetsTheMapOnceAndReleaseRestoresTheDefaults)
{
    EXPECT_EQ(m_pView->pMapInfo, lattice().pMapRow);
    ASSERT_TRUE(m_pView->pSpawnTag);
    zvTag* first = m_pView->pSpawnTag.get();
    EXPECT_EQ(first->getParent(), lattice().pTiledMap.get());
    EXPECT_EQ(first->getLocalZOrder(), 10);
    // Set away from zero so that the reset by the second initMap can be seen.
    BattleFeild::stc_map_anim_idx = 5;
    initMap(Bytes(64, 64));
    EXPECT_EQ(m_pView->pSpawnTag.get(), first) << "the tag stays across maps";
    EXPECT_EQ(BattleFeild::stc_map_anim_idx, 0);

    // The members below are moved off their defaults first; otherwise the checks after Release
    // would pass even if it did nothing.
    m_pView->nBattleFeildType = 4;
    m_pView->nLevelHard = 3;
    m_pView->nMyTeam = 2;
    m_pView->nStayCastIdx = 2;
    m_pView->nSelectStep = 3;
    m_pView->accInput.x = 1;
    m_pView->fInputDelay = 0.4f;
    m_pView->bControlBusy = true;
    m_pView->nAudioStartCD = 99;
    m_pView->Release();
    EXPECT_EQ(m_pView->nBattleFeildType, 1);
    EXPECT_EQ(m_pView->nLevelHard, 1);
    EXPECT_EQ(m_pView->nMyTeam, 0);
    EXPECT_EQ(m_pView->nStayCastIdx, -1);
    EXPECT_EQ(m_pView->nSelectStep, 0);
    EXPECT_EQ(m_pView->accInput.x, 0.0);
    EXPECT_EQ(m_pView->fInputDelay, 0.0f);
    EXPECT_FALSE(m_pView->bControlBusy);
    EXPECT_EQ(m_pView->nAudioStartCD, 0u);
    EXPECT_EQ(m_pView->pMapInfo, nullptr);
    EXPECT_FALSE(m_pView->pSpawnTag);
    // A released view can be used again: loading a map makes a new spawn tag.
    initMap(Bytes(64, 64));
    ASSERT_TRUE(m_pView->pSpawnTag);

    // A map without a row sets nothing up.
    m_pView->Release();
    initMap(Bytes(64, 64), 999999);
    EXPECT_EQ(m_pView->pMapInfo, nullptr);
    EXPECT_FALSE(m_pView->pSpawnTag);
}

TEST_F(FieldTanks, PlayerTanksAreClampedPlacedTurnedAndColouredOnce)
{
    // Both coordinates are off limits for a 2 x 2 tank on 64 columns: x is held to 64 - 2 = 62 so
    // the whole footprint fits, and y is raised from -3 to 0.
    BattleTank* mine = player(10, 1, 63, -3, 1);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->GetGridX(), 62);
    EXPECT_EQ(mine->GetGridY(), 0);
    // The move target is the clamped cell too: an input step adds to it,
    // and a target left at (0, 0) would send the first step the wrong way.
    EXPECT_EQ(mine->m_nMoveTargetX, 62);
    EXPECT_EQ(mine->m_nMoveTargetY, 0);
    EXPECT_EQ(mine->getParent(), lattice().pTiledMap.get());
    EXPECT_EQ(mine->getLocalZOrder(), BattleLatticeMap::kTankZ);
    EXPECT_EQ(mine->getPosition(), lattice().FootprintCentre(62, 0, 2, 2));
    // Colour 0 is for the view's own team and 1 for another team.
    EXPECT_EQ(mine->GetTeamNameColor(), 0);
    ASSERT_TRUE(mine->m_pBody);
    EXPECT_FLOAT_EQ(mine->m_pBody->getRotation(), 90) << "direction 2 turns right";

    BattleTank* enemy = player(11, 1, 20, 20, 2);
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->GetTeamNameColor(), 1);

    // No initial direction: only a helicopter turns.
    BattleTank* still = player(12, 2, 30, 30);
    BattleTank* copter = player(13, 3, 40, 40);
    ASSERT_TRUE(still && copter);
    ASSERT_TRUE(still->m_pBody && copter->m_pBody);
    EXPECT_FLOAT_EQ(still->m_pBody->getRotation(), 0);
    EXPECT_FLOAT_EQ(copter->m_pBody->getRotation(), 90);

    // The same id gives the same view, unchanged.
    EXPECT_EQ(player(10, 1, 5, 5, 2), mine);
    EXPECT_EQ(mine->GetGridX(), 62);
    EXPECT_EQ(mine->GetTeamNameColor(), 0);

    // Another map, or a missing row: nothing.
    ZVPlayerTankBasePk rec = PlayerRec(14, 1, 5, 5);
    rec.base.nMapId += 1;
    EXPECT_EQ(m_pView->create_tank(rec, tank_spwan_none), nullptr);
    EXPECT_EQ(player(15, 77, 5, 5), nullptr);
    // Only ids 10 to 13 are counted; the repeated id and the two refused records added nothing.
    EXPECT_EQ(lattice().get_tank_count(), 4);
}

TEST_F(FieldTanks, EscortsStandInTheirHostByTheFormulas)
{
    BattleTank* host = other(TankRec(1, 4, 10, 10));
    BattleTank* centredHost = other(TankRec(2, 5, 30, 30));
    ASSERT_TRUE(host && centredHost);
    EXPECT_EQ(host->m_nMoveTargetX, 10);
    EXPECT_EQ(host->m_nMoveTargetY, 10);
    ASSERT_TRUE(host->m_pBody);
    const float w = BattleLatticeMap::grd_with, h = BattleLatticeMap::grd_heigh;
    // Each case gives the host, the escort's table row, its offset in the host, whether its parent
    // is the hull or the host view, and its position within that parent. The grid's y runs
    // opposite to the node's, so a larger oy lowers Y. For the 3 x 1 escort at (0, 0), X is 0 + 1
    // - 1 - 2 = -2 cells and Y is 1 cell; with the half cells added that is -1.5 w and 1.5 h.
    struct Case {
        int hostId, row, ox, oy;
        bool onHull;
        Vec2 at;
    } cases[] = {
        // 4 x 4 host, escort off centre: on the hull, X = ox + 1 - 0 - 2, Y = 2 - 1 - oy.
        {1, 6, 0, 0, true, {-1 * w, 1 * h}},
        {1, 6, 3, 2, true, {2 * w, -1 * h}},
        // At the host's centre cell (ox + 1 == 2, oy + 1 == 2): the host itself at (0, 0).
        {1, 6, 1, 1, false, {0, 0}},
        // 5 x 3 host of class 2 (odd sides): X = ox + rw / 2 - 1 - 2, Y = 1 - rh / 2 - oy, plus half cells.
        {2, 7, 0, 0, false, {(0 + 1 - 1 - 2) * w + w / 2, (1 - 0 - 0) * h + h / 2}},
        {2, 6, 4, 2, false, {(4 + 0 - 1 - 2) * w + w / 2, (1 - 0 - 2) * h + h / 2}},
    };
    int id = 100;
    for (const Case& c : cases) {
        BattleTank* hostView = c.hostId == 1 ? host : centredHost;
        // The records give cell (0, 0) for every escort, so the expected positions can only follow
        // from the host and the offsets.
        BattleTank* escort = other(TankRec(++id, c.row, 0, 0, c.hostId, c.ox, c.oy));
        ASSERT_NE(escort, nullptr) << id;
        EXPECT_EQ(escort->getParent(), c.onHull ? static_cast<Node*>(hostView->m_pBody.get()) : hostView) << id;
        EXPECT_FLOAT_EQ(escort->getPosition().x, c.at.x) << id;
        EXPECT_FLOAT_EQ(escort->getPosition().y, c.at.y) << id;
    }
    // A missing host gives no view.
    EXPECT_EQ(other(TankRec(200, 6, 0, 0, 77, 0, 0)), nullptr);
    EXPECT_EQ(m_pView->find_tank(200), nullptr);
}

TEST_F(FieldTanks, TanksComeOutOfKindThreeBuildingsAfterHalfASecond)
{
    // Building 60 is two cells wide and three high, so here it covers columns 20 to 21 and rows 20
    // to 22. The tank made next stands on its top-left cell and starts hidden.
    ZVBtObject* gate = building(60, 20, 20);
    ASSERT_NE(gate, nullptr);
    BattleTank* t = player(10, 1, 20, 20);
    ASSERT_NE(t, nullptr);
    // The tank is made the control tank and the input marked busy by hand, so the end of the wait
    // can be seen to free the input.
    m_pView->pControlTank = t;
    m_pView->bControlBusy = true;
    EXPECT_FALSE(t->isVisible());
    EXPECT_FALSE(gate->bAnimState);
    EXPECT_EQ(t->GetTriggleObjectCount(), 1u);
    advance(0.3f);
    EXPECT_FALSE(t->isVisible());
    // Together with the step before this makes 0.55 s, just past the half second.
    advance(0.25f);
    EXPECT_TRUE(t->isVisible());
    EXPECT_FALSE(m_pView->bControlBusy);

    // Not on the building's top-left cell: shown at once.
    BattleTank* beside = other(TankRec(11, 6, 21, 21));
    ASSERT_NE(beside, nullptr);
    EXPECT_TRUE(beside->isVisible());
}

TEST_F(FieldTanks, SpawnLooksByKind)
{
    player(10, 1, 5, 5, 1, tank_spwan_appear);
    auto effects = OnMap<zvEffect>();
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->getLocalZOrder(), 9);
    EXPECT_EQ(effects[0]->getPosition(), (Cell(5, 5) + Vec2{12, 12}));
    EXPECT_FLOAT_EQ(effects[0]->getScale(), 0.5f);
    // Two seconds in four steps, enough for the effect to finish and leave the map.
    advance(0.5f, 4);
    EXPECT_TRUE(OnMap<zvEffect>().empty()) << "the effect removes itself";

    other(TankRec(11, 1, 8, 8), tank_spwan_appear);
    effects = OnMap<zvEffect>();
    ASSERT_EQ(effects.size(), 1u);
    // The same 2 x 2 row gets its effect at +24 here but at +12 from a player record, so the two
    // kinds of record place it differently.
    EXPECT_EQ(effects[0]->getPosition(), (Cell(8, 8) + Vec2{24, 24}));

    // The helicopter drop: player records only.
    const size_t sprites = OnMap<zvengine::Sprite>().size();
    other(TankRec(12, 1, 12, 12), tank_spwan_copter_drop);
    EXPECT_EQ(OnMap<zvengine::Sprite>().size(), sprites);
    EXPECT_TRUE(Plays().empty());
    player(13, 1, 15, 15, 1, tank_spwan_copter_drop);
    auto plays = Plays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].file, "audio/effect/helicopter.mp3");
    EXPECT_FLOAT_EQ(plays[0].volume, 0.5f);
    // The reference keeps the sprite alive after it has left the map, so its parent can still be
    // read at the end.
    zvengine::RefPtr<zvengine::Sprite> copter;
    for (zvengine::Sprite* s : OnMap<zvengine::Sprite>())
        if (s->getLocalZOrder() == 7)
            copter = s;
    ASSERT_TRUE(copter);
    EXPECT_EQ(copter->getPosition(), (Cell(15, 15) + Vec2{24, 0}));
    EXPECT_EQ(copter->getChildrenCount(), 2u);
    EXPECT_FLOAT_EQ(copter->getScale(), 1.5f);
    // After four seconds the copter is still fully opaque; two more seconds in shorter steps take
    // it through the climb and off the map.
    advance(0.5f, 8);
    EXPECT_EQ(copter->getOpacity(), 255);
    advance(0.25f, 8);
    EXPECT_EQ(copter->getParent(), nullptr) << "gone after the climb";

    // Spawn kinds 0 and 2 show nothing: only the view and its sign node
    // join the map.
    const size_t before = lattice().pTiledMap->getChildrenCount();
    player(14, 1, 20, 20, 1, tank_spwan_city);
    EXPECT_EQ(lattice().pTiledMap->getChildrenCount(), before + 2);
}

TEST_F(FieldTanks, BuildingRecordsPaintTilesOnTheMapOnly)
{
    // A plain building record becomes a single tile whose gid is its own number and gives no
    // object, so null here is not a failure and the building count stays 0.
    EXPECT_EQ(building(88, 7, 9), nullptr);
    EXPECT_EQ(gidAt(1, 7, 9), 88u);
    EXPECT_EQ(lattice().get_building_count(), 0);

    ZVBtObject* gate = building(60, 30, 31);
    ASSERT_NE(gate, nullptr);
    for (int y = 31; y < 34; ++y)
        for (int x = 30; x < 32; ++x)
            EXPECT_EQ(gidAt(1, x, y), 183u) << x << "," << y;
    // These two cells touch the painted block on the right and below, which fixes its size at 2 x
    // 3.
    EXPECT_NE(gidAt(1, 32, 31), 183u);
    EXPECT_NE(gidAt(1, 30, 34), 183u);

    // A kind-3 footprint over the edge paints only what is on the map.
    ASSERT_NE(building(60, 63, 62), nullptr);
    // From (63, 62) the 2 x 3 footprint has only column 63 and rows 62 and 63 on the map, two of
    // its six cells, yet the object is still made.
    EXPECT_EQ(gidAt(1, 63, 63), 183u);
    EXPECT_EQ(building(61, 1, 1), nullptr) << "no row";
}

TEST_F(FieldTanks, HandOverNamesHeadIconsAndTheFlashRing)
{
    BattleTank* mine = player(10, 1, 5, 5, 1);
    BattleTank* mate = player(11, 1, 9, 9, 1);
    BattleTank* foe = player(12, 1, 15, 15, 2);
    ASSERT_TRUE(mine && mate && foe);
    // Names are coloured by comparing each tank's team with the control tank's, so one has to be
    // set before check_team_name does anything.
    m_pView->pControlTank = mine;
    m_pView->check_team_name();
    EXPECT_EQ(mate->GetTeamNameColor(), 0);
    EXPECT_EQ(foe->GetTeamNameColor(), 1);

    // The control tank goes to the AI under a name.
    zvTank::m_nAudioMoveId = zvCom::playAudio("audio/effect/move1.mp3", true, 1);
    ASSERT_GT(zvTank::m_nAudioMoveId, 0);
    const int moveId = zvTank::m_nAudioMoveId;
    m_pView->accInput.x = 1;
    mine->m_bPlayerTank = 1;
    m_pView->DoTankAdapter(10, 2, "robot");
    EXPECT_EQ(mine->m_bPlayerTank, 0);
    EXPECT_STREQ(mine->GetNickName(), "robot");
    EXPECT_EQ(mine->GetTeamId(), 2);
    EXPECT_FALSE(m_pView->pControlTank);
    EXPECT_EQ(m_pView->accInput.x, 0.0);
    EXPECT_FLOAT_EQ(m_pView->fInputDelay, 0.4f);
    EXPECT_EQ(zvTank::m_nAudioMoveId, 0);
    EXPECT_EQ(m_Sound.recorder().calls().back().op, zvengine::RecordingAudioBackend::Op::Stop);
    EXPECT_EQ(m_Sound.recorder().calls().back().id, moveId);
    // Without a control tank names stay as they are.
    m_pView->check_team_name();
    EXPECT_EQ(foe->GetTeamNameColor(), 1);
    // Another tank handed over leaves the control tank alone.
    m_pView->pControlTank = mate;
    // The enemy changes to team 1 here, but since it is not the control tank, control stays with
    // the team mate.
    m_pView->DoTankAdapter(12, 1, "bot");
    EXPECT_EQ(m_pView->pControlTank.get(), mate);
    EXPECT_EQ(foe->GetTeamId(), 1);

    // Head icons follow the setting, on tanks with a sign node.
    zvengine::RefPtr<Node> sign(Node::create());
    Node* icon = Node::create();
    icon->setName("headicon");
    sign->addChild(icon);
    mate->m_pSignNode = sign;
    PlayerDataBase::m_settingdata.bShowHeadIcon = 0;
    m_pView->update_showheadicon();
    EXPECT_FALSE(icon->isVisible());
    PlayerDataBase::m_settingdata.bShowHeadIcon = 1;
    m_pView->update_showheadicon();
    EXPECT_TRUE(icon->isVisible());

    // One flash ring at a time.
    m_pView->startFlashEffect(mate);
    ASSERT_TRUE(m_pView->pFlashEffect);
    zvEffectFlashRing* ring = m_pView->pFlashEffect.get();
    EXPECT_EQ(ring->getParent(), mate);
    // With a ring already running, the second start is ignored: the ring is neither replaced nor
    // moved to the new tank.
    m_pView->startFlashEffect(foe);
    EXPECT_EQ(m_pView->pFlashEffect.get(), ring);
    m_pView->stopFlashEffect();
    EXPECT_FALSE(m_pView->pFlashEffect);
    EXPECT_EQ(ring->getParent(), nullptr);
    // Stopping with no ring present must do nothing.
    m_pView->stopFlashEffect();
}

TEST_F(FieldTanks, SoundDistanceFallsWithTheCameraDistance)
{
    // The distance is the larger of the two axis distances from camera cell (10, 10), and the
    // factor is 1 - distance / 32. For (40, 0) that is the larger of 30 and 10, so 1 - 30 / 32 =
    // 0.0625. At distance 31 the formula would still give 1 / 32, but the result is already 0.
    struct Case {
        int x, y;
        float factor;
    } cases[] = {{10, 10, 1.0f}, {26, 10, 0.5f}, {10, 26, 0.5f}, {40, 0, 0.0625f}, {41, 10, 0.0f}, {60, 60, 0.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(BattleFeild::GetVlomeByDstn(c.x, c.y), c.factor) << c.x << "," << c.y;
    EXPECT_FLOAT_EQ(ZVGetSoundDistanceFactor(26, 10), 0.5f) << "the sprites hear through the view";
    // No tank has been created in this test, so even host id 0, which tanks without a host carry,
    // finds nothing.
    std::vector<BattleTank*> found;
    m_pView->find_bttank_byhostid(0, found);
    EXPECT_TRUE(found.empty());
}

} // namespace
