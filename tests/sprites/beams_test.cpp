// Beams: the bolt's geometry, reshaping and drawing, the two lasers' bands,
// blink and offsets; the lightning strikes with their chains, the laser
// bullets' rows of explosions and the storm.
#include "bullet_field.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using zvengine::Node;
using zvengine::RecordingBackend;
using zvengine::RefPtr;
using zvengine::Vec2;
using zvtest::BulletRow;

// A scripted draw rests on this value when a test needs straight bolts; the geometry checks then
// use small tolerances, since the jitter is near 0 and not exactly 0.
constexpr int kMiddle = 16384; // every jitter at (almost) 0
// The side of a map cell. The tests use it as the step between neighbouring explosions and as the
// unit in which a bolt's end moves.
constexpr float kW = 24;

// These are row ids, not bullet types. The type is the second value of each row loaded in SetUp,
// so 803 and 804 are both type 61 and differ only in the third value, "3_1" against "6_1".
enum : int {
    kLaser60 = 801,
    kLaser52 = 802,
    kLaser61w3 = 803,
    kLaser61w6 = 804,
    kStrike12 = 812,
    kStrike26 = 826,
    kStrike29 = 829,
    kStrike63 = 863,
    kStorm = 862,
};

// The fixture gives each test its own set of bullet rows and a way to count explosions over time.
// Explosions come and go during a flight, so a look at the map when the flight is over would not
// give the total; RunCollecting looks after each small step instead.
class BeamTest : public zvtest::BulletFieldTest {
protected:
    void SetUp() override
    {
        BulletFieldTest::SetUp();
        LoadRows({
            {kLaser60, 60, "3_1"},
            {kLaser52, 52, "3_1"},
            {kLaser61w3, 61, "3_1"},
            {kLaser61w6, 61, "6_1"},
            {kStrike12, 12, "1_1", "1_1", 0},
            {kStrike26, 26, "1_1", "1_1", 0},
            {kStrike29, 29, "1_1", "1_1", 0},
            {kStrike63, 63, "1_1", "1_1", 0},
            {kStorm, 62, "1_1", "1_1", 0},
        });
    }
    void TearDown() override
    {
        // Running actions are stopped before the base fixture takes its objects down. The loop
        // visits the scene's direct children and does not itself go deeper.
        for (Node* n : scene()->getChildren())
            n->stopAllActions();
        BulletFieldTest::TearDown();
    }
    // Places a tank under a battle id chosen by the test. The strike records name their shooter
    // and targets by this id, so it has to be different for each tank in a test. A tank that
    // already has a parent is not added to the map again.
    BattleTank* TankAt(int row, int x, int y, int team, int id)
    {
        ZVTankBasePk rec = Record(row, x, y, team);
        rec.nBattleId = id;
        BattleTank* t = aiTank(rec);
        if (!t->getParent())
            m_Map.map->addChild(t);
        return t;
    }
    // The triangles' vertices of the last frame by colour.
    static std::vector<zvengine::Vertex> Coloured(const RecordingBackend& b, zvengine::Color4B c)
    {
        // The match is exact on the four channels, so a blended or faded vertex is not counted.
        // The vertices are copied out, and the result does not depend on the backend's buffer once
        // a later frame is drawn.
        std::vector<zvengine::Vertex> out;
        for (const auto& v : b.vertices())
            if (v.color.r == c.r && v.color.g == c.g && v.color.b == c.b && v.color.a == c.a)
                out.push_back(v);
        return out;
    }
    // Every small explosion (scale 0.5) made while running, kept alive.
    void RunCollecting(double seconds)
    {
        // Adding 0.5 rounds to the nearest step count. A quotient such as 1.05 / 0.01 may come out
        // just under 105, and plain truncation would then lose the last step.
        const int frames = int(seconds / 0.01 + 0.5);
        for (int i = 0; i < frames; ++i) {
            advance(0.01f);
            for (zvExplode* e : Blasts())
                if (std::fabs(e->getScale() - 0.5f) < 1e-6f && m_Seen.insert(e).second)
                    m_Small.emplace_back(e);
        }
    }
    std::vector<zvExplode*> Blasts() const { return m_Map.explosions(zvBullet::kEffectZ); }
    // Identity only, with no ownership: the pointers stay valid because m_Small holds a reference
    // to each of them. Clear the two together, or old addresses would hide new explosions.
    std::set<zvExplode*> m_Seen;
    std::vector<RefPtr<zvExplode>> m_Small;
};

TEST_F(BeamTest, TheBoltsShapeCountsEndAndLimit)
{
    m_Random.SetRest(kMiddle);
    RefPtr<zvLightning> bolt(zvLightning::create());
    EXPECT_FLOAT_EQ(bolt->m_fLineWidth, 1);
    EXPECT_FLOAT_EQ(bolt->m_fRefreshFrames, 3);
    // The counts agree with main steps of 50 and a fine point each 4 units: a 50 long segment has
    // 50 / 4 = 12 whole steps and so 13 points, and the 80 long one has 20 steps and 21 points.
    // For the fixed end at 230 that is 3 x 13 + 21 = 60. A run of 20000 would need thousands of
    // points and is cut at 1000.
    struct Case {
        Vec2 end;
        bool fixed;
        int count;
    } cases[] = {
        {{40, 0}, true, 0},     // shorter than one main step: no points
        {{200, 0}, true, 52},   // 4 segments of 13 fine points
        {{230, 0}, true, 60},   // the last segment reaches the end: 80 long, 21 points
        {{230, 0}, false, 52},  // without: stops one short step before it
        {{20000, 0}, true, 1000},
    };
    for (const Case& c : cases) {
        bolt->init_data({0, 0}, c.end, 0, c.fixed, 1, 3);
        EXPECT_EQ(bolt->m_nPointCount, c.count) << c.end.x << " " << c.fixed;
        // An empty bolt has no last point, and index count - 1 would be -1. The bolt cut at 1000
        // points ends well before its target, so its last point cannot be compared with the end
        // either.
        if (c.count == 0 || c.count == 1000)
            continue;
        const Vec2 last = bolt->m_points[c.count - 1];
        if (c.fixed) {
            EXPECT_EQ(last, c.end);
        } else {
            EXPECT_NEAR(last.x, 200, 0.1f);
        }
        EXPECT_EQ(bolt->m_points[0], (Vec2{0, 0}));
    }
    // Jitter goes across the run: every draw at -step lifts the level run's
    // middle main point by 50 in y only, so both segments are 70.7 long
    // (18 fine points each).
    m_Random.SetRest(0);
    bolt->init_data({0, 0}, {100, 0}, 0, true, 1, 3);
    // The next checks read points 17 and 18, so the test stops here if the count is wrong. With 18
    // points per segment, index 17 is the last point of the first segment and index 18 the first
    // of the second.
    ASSERT_EQ(bolt->m_nPointCount, 36);
    EXPECT_NEAR(bolt->m_points[17].x, 50, 1e-3f);
    EXPECT_NEAR(bolt->m_points[17].y, 50, 1e-3f);
    EXPECT_EQ(bolt->m_points[18], bolt->m_points[17]) << "segment ends appear twice";
}

TEST_F(BeamTest, TheBoltIsReshapedEveryRefreshPlusOneFramesAndDrawnTwice)
{
    m_Random.SetRest(kMiddle);
    RefPtr<zvLightning> bolt(zvLightning::create());
    // The values after the two ends are the start delay of 0.5 s, the fixed end, a width factor of
    // 2 and a refresh of 3 frames.
    bolt->init_data({0, 0}, {200, 0}, 0.5f, true, 2, 3);
    scene()->addChild(bolt.get());
    EXPECT_FALSE(bolt->m_bStart);
    const RecordingBackend& b = frame();
    EXPECT_TRUE(b.vertices().empty()) << "nothing before the start delay";
    run(0.5);
    EXPECT_TRUE(bolt->m_bStart);
    // Frames drawn: the counter grows, and the fifth frame since the last
    // shape makes a new one (its draws are taken then only).
    const int frameNow = bolt->m_nFrameCount;
    // Making a shape takes random draws, so the number taken so far tells whether the points were
    // rebuilt without comparing the points themselves.
    int taken = zvtest::ScriptedRandom::Taken();
    // The loop starts from the current count, so the test does not depend on how many frames were
    // drawn while the delay ran out.
    for (int i = frameNow; i < 4; ++i)
        frame();
    EXPECT_EQ(bolt->m_nFrameCount, 4);
    EXPECT_EQ(zvtest::ScriptedRandom::Taken(), taken);
    const RecordingBackend& drawn = frame();
    // The frame that makes the new shape also counts as its first, which is why the counter reads
    // 1 and not 0. With a refresh of 3, a shape lasts 3 + 1 = 4 frames.
    EXPECT_EQ(bolt->m_nFrameCount, 1);
    EXPECT_GT(zvtest::ScriptedRandom::Taken(), taken);
    bool custom = false;
    // The command is matched by its address in this bolt, so a custom draw of some other node
    // would not satisfy the test.
    for (const auto& d : drawn.draws())
        custom |= d.kind == RecordingBackend::Kind::Custom && d.custom == &bolt->m_drawCommand;
    EXPECT_TRUE(custom);
    // Blue at 20 x the width factor, white at 5 x: half widths 20 and 5.
    auto blue = Coloured(drawn, {50, 50, 255, 150});
    auto white = Coloured(drawn, {255, 255, 255, 255});
    ASSERT_FALSE(blue.empty());
    ASSERT_FALSE(white.empty());
    float blueHalf = 0, whiteHalf = 0;
    // The recorded vertices are in world space, so the bolt's axis has to be converted before
    // distances are taken. The run is level and almost without jitter, so the largest vertical
    // distance from the axis is half the line's width: 20 x 2 / 2 = 20 for blue and 5 x 2 / 2 = 5
    // for white.
    const float y0 = scene()->convertToWorldSpace({0, 0}).y;
    for (const auto& v : blue)
        blueHalf = std::max(blueHalf, std::fabs(v.y - y0));
    for (const auto& v : white)
        whiteHalf = std::max(whiteHalf, std::fabs(v.y - y0));
    EXPECT_NEAR(blueHalf, 20, 0.5f);
    EXPECT_NEAR(whiteHalf, 5, 0.5f);
    bolt->remove_this();
    EXPECT_EQ(bolt->getParent(), nullptr);
}

TEST_F(BeamTest, LasersBandsBlinkAndOffsets)
{
    RefPtr<zvLightningLaser> laser(zvLightningLaser::create());
    // The 9 is half the thickness of the widest band: band 0 is 2 x 9 = 18 thick, and the next two
    // are two thirds and one third of that, 12 and 6. Thickness is measured across the beam, in y
    // here and in x after the laser is set up again to point upwards.
    laser->init_data({0, 0}, {100, 0}, bt_direction_right, 9, 0.5f);
    const float thick[3] = {18, 12, 6};
    for (int band = 0; band < 3; ++band) {
        Vec2 from, to;
        laser->GetBand(band, from, to);
        EXPECT_FLOAT_EQ(to.y - from.y, thick[band]) << band;
        EXPECT_FLOAT_EQ(to.x - from.x, 100) << band;
    }
    laser->init_data({0, 0}, {0, 100}, bt_direction_up, 9, 0.5f);
    Vec2 from, to;
    laser->GetBand(0, from, to);
    EXPECT_FLOAT_EQ(to.x - from.x, 18);
    // Two frames on, two off.
    zvengine::ShapeBuilder shapes;
    // The sequence begins in the middle of a lit pair, so a single lit frame comes before the
    // first two dark ones. Each BuildFrame call moves the blink on by one and returns whether that
    // frame is lit, so an extra call would shift the pattern.
    const bool pattern[8] = {true, false, false, true, true, false, false, true};
    for (bool on : pattern)
        EXPECT_EQ(laser->BuildFrame(shapes), on);

    // The offsets come as two pairs, 8 units out and then 4. For an end above the start they point
    // back against the beam with the x offset first; for an end below it they point along the beam
    // with the y offset first. The order matters, because the results are compared by index.
    struct Case {
        Vec2 end;
        Vec2 a, b, c, d;
    } cases[] = {
        {{-50, 50}, {8, 0}, {0, -8}, {4, 0}, {0, -4}},
        {{50, 50}, {-8, 0}, {0, -8}, {-4, 0}, {0, -4}},
        {{-50, -50}, {0, -8}, {-8, 0}, {0, -4}, {-4, 0}}, // lower left: third row
        {{50, -50}, {0, -8}, {8, 0}, {0, -4}, {4, 0}},
    };
    for (const Case& c : cases) {
        Vec2 off[4];
        zvLightningLaser2::SideOffsets({0, 0}, c.end, off);
        EXPECT_EQ(off[0], c.a);
        EXPECT_EQ(off[1], c.b);
        EXPECT_EQ(off[2], c.c);
        EXPECT_EQ(off[3], c.d);
    }
    // The five lines are 12 x the width factor wide; the lasers leave after
    // their delay.
    RefPtr<zvLightningLaser2> five(zvLightningLaser2::create());
    five->init_data({0, 0}, {100, 0}, bt_direction_right, 0.5f, 0.5f);
    scene()->addChild(five.get());
    const RecordingBackend& b = frame();
    EXPECT_FALSE(Coloured(b, {255, 255, 255, 255}).empty());
    EXPECT_FALSE(Coloured(b, {38, 38, 255, 255}).empty());
    EXPECT_FALSE(Coloured(b, {0, 0, 255, 255}).empty());
    // For the five-line laser this call only starts the 0.5 s delay: the node is still on the map
    // after 0.45 s and has gone by 0.55 s. A zvLightning leaves its parent at once on the same
    // call.
    five->remove_this();
    run(0.45);
    EXPECT_NE(five->getParent(), nullptr);
    run(0.1);
    EXPECT_EQ(five->getParent(), nullptr);
}

TEST_F(BeamTest, LaserBulletsLayARowOfSmallExplosionsPerNewCell)
{
    // From row 20 the head enters ten new cells, rows 19 to 10, before the impact. Three
    // explosions per cell make 30 and five make 50.
    struct Case {
        int weapon;
        size_t small; // small explosions over the flight
        int beamKind; // 1 banded, 2 five lines
        bool bolt;
        const char* sound;
    } cases[] = {
        {kLaser60, 30, 1, false, "audio/effect/laser2.mp3"},
        {kLaser52, 30, 1, true, "audio/effect/laser.mp3"},
        {kLaser61w3, 0, 2, true, "audio/effect/laser.mp3"},  // K = 0: no explosions
        {kLaser61w6, 50, 2, true, "audio/effect/laser.mp3"}, // K = 2: five points per cell
    };
    for (const Case& c : cases) {
        m_Small.clear();
        m_Seen.clear();
        m_Sound.recorder().clear();
        // Up from row 20 past row 10 (its impact comes on row 9).
        RefPtr<zvBullet> b(Build(Rec(c.weapon, 10, 20, 1, 12)));
        // The start is taken before the flight, because the bullet's own position changes and the
        // bolt of the type 61 row with K = 0 is later compared with it.
        const Vec2 start = b->getPosition();
        EXPECT_EQ(zvtest::Shown(b.get()), "bullet11_1.png");
        EXPECT_EQ(played(c.sound), 1) << c.weapon;
        // The beam stays on the map for a while after the bullet has gone, and the bolt is still
        // checked after leaving its parent. Each therefore has a reference of its own here and
        // does not rely on the bullet.
        RefPtr<Node> beam = b->pBeamNode[0];
        ASSERT_NE(beam, nullptr);
        EXPECT_EQ(beam->getParent(), m_Map.map.get());
        EXPECT_EQ(beam->getLocalZOrder(), 9);
        EXPECT_EQ(dynamic_cast<zvLightningLaser2*>(beam.get()) != nullptr, c.beamKind == 2);
        RefPtr<zvLightning> bolt(dynamic_cast<zvLightning*>(b->pBeamNode[1].get()));
        EXPECT_EQ(bolt.get() != nullptr, c.bolt);
        ASSERT_TRUE(b->move_bullet(10, 20, bt_direction_up));
        // The flight is watched in two parts. The first 1.05 s must bring the full count, and the
        // next 0.1 s takes the bullet off the map without adding a small explosion.
        RunCollecting(1.05);
        EXPECT_EQ(m_Small.size(), c.small) << c.weapon;
        if (c.weapon == kLaser61w3) {
            EXPECT_EQ(bolt->m_endPos, start) << "the bolt keeps both ends at the start";
        }
        RunCollecting(0.1);
        EXPECT_EQ(m_Small.size(), c.small) << c.weapon << " (none on the impact's cell)";
        EXPECT_EQ(b->getParent(), nullptr);
        b.reset();
        // The bullet's end takes the bolt at once and the beam after 0.5 s.
        if (bolt.get()) {
            EXPECT_EQ(bolt->getParent(), nullptr);
        }
        EXPECT_NE(beam->getParent(), nullptr);
        run(0.55);
        EXPECT_EQ(beam->getParent(), nullptr);
    }
}

TEST_F(BeamTest, TheBeamHeadsDrawsPlaceTheBoltAndTheExplosions)
{
    // Type 60's colours; a row of three across a vertical beam.
    RefPtr<zvBullet> fire(Build(Rec(kLaser60, 10, 20, 1, 3)));
    auto* laser = dynamic_cast<zvLightningLaser*>(fire->pBeamNode[0].get());
    ASSERT_NE(laser, nullptr);
    EXPECT_FLOAT_EQ(laser->m_innerColor.b, 0.65f);
    EXPECT_FLOAT_EQ(laser->m_outerColor.g, 0.15f);
    EXPECT_FLOAT_EQ(laser->m_outerHalf.x, 1.25f * 3);
    const Vec2 s = fire->getPosition();
    // The bullet is moved by hand and the update called directly. No flight is running that could
    // use up scripted draws, so their order is known: a draw of 0 gives an explosion of kind 1 and
    // a draw of 1 gives kind 9.
    fire->setPosition(s.x, s.y + kW);
    m_Random.Script({0, 1, 0});
    fire->updateLaserBeam(laser, s, bt_direction_up);
    // The count carries a sign: one cell upwards from the start is -1. A second update at the same
    // position finds no new cell and lays nothing.
    EXPECT_EQ(laser->m_nCellCount, -1);
    EXPECT_EQ(laser->m_endPos, (Vec2{s.x, s.y + kW}));
    auto blasts = Blasts();
    ASSERT_EQ(blasts.size(), 3u);
    const int kinds[3] = {1, 9, 1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(blasts[size_t(i)]->m_nType, kinds[i]);
        // The three x offsets are -12, 12 and 36, so the row's middle lies half a cell to the
        // right of the bullet's position and not on it.
        EXPECT_FLOAT_EQ(blasts[size_t(i)]->getPosition().x, s.x + float(i) * kW - kW / 2) << i;
    }
    // The same cell again: nothing new.
    fire->updateLaserBeam(laser, s, bt_direction_up);
    EXPECT_EQ(Blasts().size(), 3u);

    // Type 52: the bolt's end moves across by GetRandom(0, 1) cells and is
    // shown or hidden by the next draw.
    for (zvExplode* e : Blasts())
        e->removeFromParent();
    RefPtr<zvBullet> b52(Build(Rec(kLaser52, 10, 20, 2, 3)));
    auto* bolt = dynamic_cast<zvLightning*>(b52->pBeamNode[1].get());
    ASSERT_NE(bolt, nullptr);
    const Vec2 s52 = b52->getPosition();
    b52->setPosition(s52.x + kW, s52.y);
    // The first draw of 1 moves the bolt's end one cell across, which is y for a beam running
    // right. The second draw of 0 hides the bolt.
    m_Random.Script({1, 0});
    b52->updateLightningLaser(b52->pBeamNode[0].get(), s52, bt_direction_right);
    EXPECT_EQ(bolt->m_endPos, (Vec2{s52.x + kW, s52.y + kW}));
    EXPECT_FALSE(bolt->isVisible());
    EXPECT_EQ(Blasts().size(), 3u);

    // Type 61 of width 6: five points, the bolt at one of the four others.
    for (zvExplode* e : Blasts())
        e->removeFromParent();
    RefPtr<zvBullet> b61(Build(Rec(kLaser61w6, 10, 20, 3, 3)));
    auto* bolt61 = dynamic_cast<zvLightning*>(b61->pBeamNode[1].get());
    const Vec2 s61 = b61->getPosition();
    const Vec2 h{s61.x, s61.y - kW};
    b61->setPosition(h);
    m_Random.Script({3, 1}); // GetRandom(1, 4) = 4: the second point of j = 2
    b61->updateLightningLaser2(b61->pBeamNode[0].get(), s61, bt_direction_down);
    // The four other points come in pairs, so the fourth belongs to j = 2 and lies 2 x 24 = 48
    // from the head. The beam runs down and the point is above the head, so it trails behind on
    // the beam's own line.
    EXPECT_EQ(bolt61->m_endPos, (Vec2{h.x, h.y + 2 * kW}));
    EXPECT_TRUE(bolt61->isVisible());
    EXPECT_EQ(Blasts().size(), 5u);
}

TEST_F(BeamTest, LightningStrikesChainThroughTheRecordsTankIds)
{
    TankAt(60, 2, 2, 1, 100);  // shooter
    BattleTank* first = TankAt(60, 10, 10, 2, 101);
    BattleTank* second = TankAt(60, 14, 10, 2, 102);
    BattleTank* third = TankAt(200, 18, 10, 2, 103); // infantry: no explosion
    // This is the fifth tank made, and the loop below reaches it as m_Map.tanks[4]. Another tank
    // made before it would shift that index.
    TankAt(200, 20, 20, 2, 104);                     // an infantry target
    ZVBtObject* tower = building(BuildingRecord(52, 6, 6, 2, 100));
    tower->nObjectId = 300;

    // A vehicle struck first shows two explosions, a vehicle reached by types 12 or 29 through the
    // chain shows one, and infantry none: type 29 gives 2 + 1 + 0 = 3. Type 63 shows none even on
    // its chained vehicle. With an unknown second id, init_data returns false although the first
    // bolt, its explosions and the sound are already out.
    struct Case {
        const char* what;
        int weapon, target, second, third;
        size_t bolts, blasts;
        bool built;
        const char* sound;
    } cases[] = {
        {"type 29 chains twice", kStrike29, 101, 102, 103, 3, 3, true, "audio/effect/light.mp3"},
        {"type 29 without a second tank", kStrike29, 101, 999, 0, 1, 2, false, "audio/effect/light.mp3"},
        {"type 12 at a tank does not chain", kStrike12, 101, 102, 103, 1, 2, true, "audio/effect/light.mp3"},
        {"type 12 at infantry chains", kStrike12, 104, 102, 101, 3, 2, true, "audio/effect/light.mp3"},
        {"type 26 at a building", kStrike26, 300, 102, 0, 1, 1, true, "audio/effect/light.mp3"},
        {"type 63 at infantry chains once", kStrike63, 104, 102, 0, 2, 0, true, "audio/effect/light3.mp3"},
        {"no struck object", kStrike26, 555, 0, 0, 0, 0, false, nullptr},
    };
    for (const Case& c : cases) {
        // The children are copied first, because removing a node changes the map's own list while
        // the loop runs over it.
        for (Node* n : std::vector<Node*>(m_Map.map->getChildren().begin(), m_Map.map->getChildren().end()))
            if (dynamic_cast<zvLightning*>(n) || dynamic_cast<zvExplode*>(n))
                n->removeFromParent();
        m_Sound.recorder().clear();
        // A strike reads tank ids from fields that have other uses in a flying bullet: the fifth
        // value here is the second tank's id, and nCellsTotal carries the third tank's id instead
        // of a distance.
        ZVBulletBasePk rec = Rec(c.weapon, 2, 2, 2, c.second, 1, c.target);
        rec.nOwnerId = 100;
        rec.nCellsTotal = c.third;
        RefPtr<zvBullet> b(zvBullet::create());
        EXPECT_EQ(b->init_data(&m_Map, rec), c.built) << c.what;
        auto bolts = OnMap<zvLightning>();
        ASSERT_EQ(bolts.size(), c.bolts) << c.what;
        EXPECT_EQ(Blasts().size(), c.blasts) << c.what;
        if (c.sound) {
            EXPECT_EQ(played(c.sound), 1) << c.what;
        }
        // Without a bolt there is no first element for the checks below to read.
        if (c.bolts == 0)
            continue;
        EXPECT_EQ(bolts[0]->m_startPos, b->getPosition()) << c.what;
        const Vec2 end = c.target == 300 ? tower->getPosition() : c.target == 104 ? m_Map.tanks[4]->getMapPosition()
                                                                                  : first->getMapPosition();
        EXPECT_EQ(bolts[0]->m_endPos, end) << c.what;
        EXPECT_TRUE(bolts[0]->m_bEndFixed);
        EXPECT_FLOAT_EQ(bolts[0]->m_fLineWidth, c.weapon == kStrike63 ? 0.75f : 1.0f);
    }
    // The chain's bolts start after 0.25 s and 0.5 s and leave after 1 s;
    // the first bolt of type 29 leaves after 1 s too.
    for (Node* n : std::vector<Node*>(m_Map.map->getChildren().begin(), m_Map.map->getChildren().end()))
        if (dynamic_cast<zvLightning*>(n))
            n->removeFromParent();
    ZVBulletBasePk rec = Rec(kStrike29, 2, 2, 2, 102, 1, 101);
    rec.nCellsTotal = 103;
    RefPtr<zvBullet> chain(zvBullet::create());
    ASSERT_TRUE(chain->init_data(&m_Map, rec));
    auto bolts = OnMap<zvLightning>();
    ASSERT_EQ(bolts.size(), 3u);
    // The chain's second bolt begins at the tank the first one struck, not at the shooter.
    EXPECT_EQ(bolts[1]->m_startPos, first->getMapPosition());
    EXPECT_EQ(bolts[1]->m_endPos, second->getMapPosition());
    EXPECT_EQ(bolts[2]->m_endPos, third->getMapPosition());
    EXPECT_TRUE(bolts[0]->m_bStart);
    EXPECT_FALSE(bolts[1]->m_bStart);
    // The looks at 0.3 s and 0.6 s fall just after the two start delays, and the last one at 1.05
    // s just after the bolts' life. That life runs from creation, so the third bolt is visible for
    // only about half of it.
    run(0.3);
    EXPECT_TRUE(bolts[1]->m_bStart);
    EXPECT_FALSE(bolts[2]->m_bStart);
    run(0.3);
    EXPECT_TRUE(bolts[2]->m_bStart);
    run(0.45);
    EXPECT_TRUE(OnMap<zvLightning>().empty());
    // An infantry shooter fires from its cell's centre.
    TankAt(200, 3, 3, 1, 105);
    rec = Rec(kStrike26, 3, 3, 2, 0, 1, 101);
    rec.nOwnerId = 105;
    RefPtr<zvBullet> foot(zvBullet::create());
    foot->init_data(&m_Map, rec);
    bolts = OnMap<zvLightning>();
    ASSERT_FALSE(bolts.empty());
    // CellAt gives a corner of the cell, and half of 24 in x and y leads to its centre.
    EXPECT_EQ(bolts.back()->m_startPos, (Vec2{CellAt(3, 3).x + 12, CellAt(3, 3).y + 12}));
}

TEST_F(BeamTest, TheStormLoopsStrikesTheRingAndItsSounds)
{
    // The ring as written: four sides of 16, (8, 8) twice, (-8, -8) never.
    std::multiset<std::pair<int, int>> ring;
    for (int i = 0; i < 64; ++i) {
        const ZVPoint p = zvBullet::StormOffset(i);
        EXPECT_TRUE(std::abs(p.x) == 8 || std::abs(p.y) == 8) << i;
        // A multiset keeps repeated offsets, which a plain set would hide. The border of a 17 x 17
        // square has exactly 64 cells, so with 64 entries one corner used twice means another is
        // left out.
        ring.insert({p.x, p.y});
    }
    EXPECT_EQ(ring.count({8, 8}), 2u);
    EXPECT_EQ(ring.count({-8, -8}), 0u);
    EXPECT_EQ(zvBullet::StormOffset(15).x, -7);
    EXPECT_EQ(zvBullet::StormOffset(48).y, 8);

    RefPtr<zvBullet> storm(Build(Rec(kStorm, 10, 10, 2, 20)));
    // The explosion is looked for as the storm's last child, and the check for an empty list comes
    // first because back() needs an element.
    auto* core = dynamic_cast<zvExplode*>(storm->getChildren().empty() ? nullptr : storm->getChildren().back());
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(core->m_nType, 5);
    EXPECT_EQ(core->getLocalZOrder(), 9);
    ASSERT_GT(storm->nLoopSoundId, 0);
    bool looped = false;
    for (const auto& call : m_Sound.recorder().calls())
        looped |= call.file == "audio/effect/light4.mp3" && call.loop;
    EXPECT_TRUE(looped);
    const Vec2 p = storm->getPosition();
    m_Random.Script({16, 0}); // offset (8, -8), then a kind 1 explosion
    run(0.5);
    auto bolts = OnMap<zvLightning>();
    ASSERT_EQ(bolts.size(), 1u);
    EXPECT_EQ(bolts[0]->m_startPos, (Vec2{p.x - 12, p.y - 12}));
    // The offset is in cells: 8 x 24 = 192, and its y is added with its own sign. The start lies
    // half a cell left of and below the storm's position.
    EXPECT_EQ(bolts[0]->m_endPos, (Vec2{p.x + 192, p.y - 192}));
    EXPECT_FLOAT_EQ(bolts[0]->m_fLineWidth, 0.75f);
    EXPECT_EQ(played("audio/effect/light3.mp3"), 1);
    run(0.3);
    EXPECT_TRUE(OnMap<zvLightning>().empty()) << "gone after 0.25 s";
    // The id is read while the storm still exists. Once it is removed and released, the newest
    // recorded call must be the stop of exactly this loop.
    const int loopId = storm->nLoopSoundId;
    storm->removeFromParent();
    storm.reset();
    EXPECT_EQ(m_Sound.recorder().calls().back().op, zvengine::RecordingAudioBackend::Op::Stop);
    EXPECT_EQ(m_Sound.recorder().calls().back().id, loopId);

    // Heard at 0.2 or less when made: no loop and silent strikes for good.
    m_fHeard = 0.2f;
    m_Sound.recorder().clear();
    RefPtr<zvBullet> quiet(Build(Rec(kStorm, 10, 10, 2, 20)));
    EXPECT_EQ(quiet->nLoopSoundId, 0);
    // Turning the hearing back up shows that the choice made at creation is kept: the strikes in
    // the following second stay silent.
    m_fHeard = 1;
    run(1.0);
    EXPECT_EQ(played("audio/effect/light3.mp3"), 0);
    EXPECT_EQ(played("audio/effect/light4.mp3"), 0);
}

} // namespace
