/*
 * Plays the battle effects in a test scene and checks their pictures, places, opacity, scale and
 * the moment they leave. The usual path is create, init_data, attach to a parent, then run with a
 * number of seconds, often stopping just before and just after an expected change. Effects can
 * remove themselves, so a test holds a RefPtr where it still examines a node after its removal.
 * The fixture loads the sprite frames and sets the cell size from which grid places, offsets and
 * content sizes follow.
 */
#include "data/WeaponTableManager.h"
#include "engine/render/Animation.h"
#include "ui/ZVBulletSpriteLink.h"
#include "ui/zvBattleEffects.h"
#include "ui_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace {

using namespace zvengine;

// The bullet sprite as the smoke trail reads it.
class FakeBullet : public Sprite, public ZVBulletSpriteLink {
public:
    // A null row makes the smoke fall back on the interval and life given to init_data.
    const Table_Weapon* GetWeaponRow() const override { return hasRow ? &weapon : nullptr; }
    int GetDirection() const override { return direction; }

    Table_Weapon weapon;
    bool hasRow = true;
    // Values 1 to 4 shift the puffs by the offset in different ways; 0 leaves them at the bullet.
    int direction = 1;
};

class BattleEffectsTest : public zvtest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Holds the frames these tests look up by name; the numbered series are added below. A
        // test for a new picture needs its name here too.
        std::vector<std::string> names = {"effect21_1.png", "gantanhao.png", "keng1.png", "effect_ring1.png",
                                          "effect_27.png", "body20_1a1.png", "body21_1a1.png", "body21_c.png",
                                          "body22_1a1.png", "body22_c.png"};
        for (int i = 1; i <= 5; ++i) {
            names.push_back("effect18_" + std::to_string(i) + ".png");
            names.push_back("effect12_" + std::to_string(i) + ".png");
        }
        for (int i = 1; i <= 6; ++i)
            names.push_back("effect23_" + std::to_string(i) + ".png");
        loadFrames(names);
        // Set again before each test because the size is kept outside the fixture, and the aim
        // grid test changes it to 30 x 20.
        ZVSetBattleCellSize({24, 24});
    }

    // Gives null when the child is not a Sprite, and shows then answers false for it.
    static Sprite* sprite(const Node& n, size_t i) { return dynamic_cast<Sprite*>(n.getChildren().at(i)); }
    static bool shows(const Sprite* s, const char* frame)
    {
        return s && s->isFrameDisplayed(FrameCache::Instance()->getFrame(frame));
    }
    // Looks at the direct parent only: a node below a detached parent would still count as being
    // in the scene.
    bool inScene(const Node* n) const { return n->getParent() != nullptr; }
};

// The pieces come in a fixed order: the origin, the corner along x, the opposite corner, the
// corner along y, then the centre. With 24-unit cells the far corner lies at (w - 1) * 24 and -(h
// - 1) * 24, so 3 x 2 gives 48 and -24, and the centre is half of that, 24 and -12. For 1 x 1 all
// five fall on one spot.
TEST_F(BattleEffectsTest, AimGridPiecesSitOnTheCornersAndCentreOfTheRange)
{
    struct Case {
        int w, h;
        bool red;
        std::vector<Vec2> places;
    } cases[] = {
        {1, 1, false, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
        {3, 2, false, {{0, 0}, {48, 0}, {48, -24}, {0, -24}, {24, -12}}},
        {2, 5, true, {{0, 0}, {24, 0}, {24, -96}, {0, -96}, {12, -48}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        zvAimRangeGrid* grid = zvAimRangeGrid::create();
        ASSERT_TRUE(grid->init_data(c.w, c.h, c.red));
        ASSERT_EQ(grid->getChildrenCount(), 5u);
        for (size_t i = 0; i < 5; ++i) {
            Sprite* piece = sprite(*grid, i);
            // A piece's picture number is its child index plus one, so the order of the children
            // is part of the check.
            std::string frame = std::string(c.red ? "effect12_" : "effect18_") + std::to_string(i + 1) + ".png";
            EXPECT_TRUE(shows(piece, frame.c_str())) << frame;
            EXPECT_EQ(piece->getAnchorPoint(), (Vec2{0, 0}));
            EXPECT_EQ(piece->getPosition(), c.places[i]) << i;
        }
    }
    // A width or height below 1 must be refused before any piece is added.
    for (auto [w, h] : std::vector<std::pair<int, int>>{{0, 1}, {1, 0}, {-2, 3}}) {
        zvAimRangeGrid* grid = zvAimRangeGrid::create();
        EXPECT_FALSE(grid->init_data(w, h, false));
        EXPECT_EQ(grid->getChildrenCount(), 0u);
    }
    // The cell size the battle scene gives.
    ZVSetBattleCellSize({30, 20});
    // Piece 2 is the opposite corner: (2 - 1) * 30 = 30 across and -(3 - 1) * 20 = -40 down.
    zvAimRangeGrid* grid = zvAimRangeGrid::create();
    ASSERT_TRUE(grid->init_data(2, 3, false));
    EXPECT_EQ(sprite(*grid, 2)->getPosition(), (Vec2{30, -40}));
}

// The red grid stays full for 0.5 s and then fades evenly over another 0.5 s: 127 at 0.75 s and 0
// at 1 s. It remains in the scene unseen until 2 s, so it is still there at 1.98 s and gone at
// 2.01 s.
TEST_F(BattleEffectsTest, TheRedAimGridFadesAfterHalfASecondAndIsGoneAfterTwo)
{
    zvAimRangeGrid* red = zvAimRangeGrid::create();
    zvAimRangeGrid* plain = zvAimRangeGrid::create();
    ASSERT_TRUE(red->init_data(2, 2, true));
    ASSERT_TRUE(plain->init_data(2, 2, false));
    scene()->addChild(red);
    scene()->addChild(plain);
    // Keeps the grid alive after the scene lets go of it, so its parent can still be asked for.
    RefPtr<zvAimRangeGrid> keep = red;
    for (const auto& [step, opacity] : std::vector<std::pair<double, int>>{{0.5, 255}, {0.25, 127}, {0.25, 0}}) {
        run(step);
        for (size_t i = 0; i < 5; ++i)
            EXPECT_NEAR(sprite(*red, i)->getOpacity(), opacity, 2) << step;
    }
    run(0.98);
    EXPECT_TRUE(inScene(red));
    run(0.03);
    EXPECT_FALSE(inScene(red));
    // The plain grid is now past 7 s and must show no sign of fading or leaving.
    run(5);
    EXPECT_TRUE(inScene(plain));
    EXPECT_EQ(sprite(*plain, 0)->getOpacity(), 255);
}

// With a weapon row, the time between puffs is 0.8 of m_nStepTime taken as milliseconds: 500 gives
// 0.5 * 0.8 = 0.4 s. The life is 1.25 s for the start scales 1 and 0.5, but 1 s for the start
// scale 2.
TEST_F(BattleEffectsTest, SmokeFromABulletPuffsAtTheWeaponsPaceWithLivesByItsStartScale)
{
    struct Case {
        int stepMs;
        float startScale;
        double interval, life;
    } cases[] = {{500, 1, 0.4, 1.25}, {1000, 0.5f, 0.8, 1.25}, {200, 2, 0.16, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stepMs);
        Node* map = Node::create();
        scene()->addChild(map);
        FakeBullet* bullet = create<FakeBullet>();
        bullet->weapon.m_nStepTime = c.stepMs;
        bullet->setPosition(100, 100);
        map->addChild(bullet);
        zvEffectSmoke* smoke = zvEffectSmoke::create();
        // Attached before init_data, so the bullet can already be found as the parent by then.
        bullet->addChild(smoke);
        // The interval and life of 9 are far from the expected values, which shows that the weapon
        // row overrides them.
        ASSERT_TRUE(smoke->init_data(9, 9, c.startScale, c.startScale * 3, {3, 5}, 180));
        EXPECT_NEAR(smoke->getInterval(), c.interval, 1e-5);
        EXPECT_NEAR(smoke->getPuffLife(), c.life, 1e-5);

        // The bullet and its first puff.
        run(c.interval - 0.02);
        // Children of the map are counted because puffs join the bullet's parent, not the bullet,
        // and so do not travel with it. At 0.02 s before the first interval ends there is just the
        // bullet; 0.01 s after it, one puff as well.
        EXPECT_EQ(map->getChildrenCount(), 1u);
        run(0.03);
        ASSERT_EQ(map->getChildrenCount(), 2u);
        Node* puff = map->getChildByTag(zvEffectSmoke::kPuffTag);
        ASSERT_TRUE(puff);
        EXPECT_TRUE(shows(dynamic_cast<Sprite*>(puff), "effect_27.png"));
        EXPECT_EQ(puff->getLocalZOrder(), 0);
        // The puff has been growing for about 0.01 s, hence a tolerance in proportion to the
        // scale.
        EXPECT_NEAR(puff->getScale(), c.startScale, 0.1 * c.startScale);
        // It grows, fades and goes after its life; the emitter goes on.
        RefPtr<Node> held = puff;
        // The puff is about 0.01 s old, so this stops 0.01 s short of its life, and the next 0.03
        // s go past it.
        run(c.life - 0.02);
        EXPECT_TRUE(inScene(puff));
        EXPECT_NEAR(puff->getScale(), c.startScale * 3, 0.1 * c.startScale);
        EXPECT_LT(puff->getOpacity(), 20);
        run(0.03);
        EXPECT_FALSE(inScene(puff));
        // The interval is shorter than the life in each case, so a newer puff is there beside the
        // bullet when the first one goes.
        EXPECT_GE(map->getChildrenCount(), 2u);
        // Takes the bullet and its emitter along, so the next case starts without them.
        map->removeFromParent();
    }
}

// The offset {3, 5} is not simply turned with the direction: 1 adds it whole and 3 subtracts it
// whole, while 2 and 4 move along x alone, by 5 forwards and 5 back.
TEST_F(BattleEffectsTest, PuffsAreLeftWhereTheBulletIsMovedByTheOffsetAlongItsDirection)
{
    struct Case {
        int direction;
        Vec2 at;
    } cases[] = {{1, {103, 105}}, {2, {105, 100}}, {3, {97, 95}}, {4, {95, 100}}, {0, {100, 100}}};
    for (const Case& c : cases) {
        Node* map = Node::create();
        scene()->addChild(map);
        FakeBullet* bullet = create<FakeBullet>();
        bullet->hasRow = false;
        bullet->direction = c.direction;
        bullet->setPosition(100, 100);
        map->addChild(bullet);
        zvEffectSmoke* smoke = zvEffectSmoke::create();
        bullet->addChild(smoke);
        // No weapon row: the given interval and life.
        ASSERT_TRUE(smoke->init_data(0.1f, 0.5f, 1, 2, {3, 5}, 200));
        EXPECT_FLOAT_EQ(smoke->getInterval(), 0.1f);
        run(0.11);
        Node* puff = map->getChildByTag(zvEffectSmoke::kPuffTag);
        ASSERT_TRUE(puff) << c.direction;
        EXPECT_EQ(puff->getPosition(), c.at) << c.direction;
        map->removeFromParent();
    }
    // On a plain node the puff is left unmoved; without a grandparent, none.
    Node* map = Node::create();
    scene()->addChild(map);
    Node* carrier = Node::create();
    carrier->setPosition(50, 60);
    map->addChild(carrier);
    zvEffectSmoke* smoke = zvEffectSmoke::create();
    carrier->addChild(smoke);
    ASSERT_TRUE(smoke->init_data(0.1f, 0.5f, 1, 2, {3, 5}, 200));
    zvEffectSmoke* orphan = zvEffectSmoke::create();
    scene()->addChild(orphan);
    ASSERT_TRUE(orphan->init_data(0.1f, 0.5f, 1, 2, {}, 200));
    // Counted after the orphan is added, so a puff put into the scene is what would change the
    // number.
    size_t before = scene()->getChildrenCount();
    run(0.11);
    ASSERT_TRUE(map->getChildByTag(zvEffectSmoke::kPuffTag));
    // The carrier is no ZVBulletSpriteLink, so there is no direction to apply and the offset {3,
    // 5} goes unused.
    EXPECT_EQ(map->getChildByTag(zvEffectSmoke::kPuffTag)->getPosition(), (Vec2{50, 60}));
    // The orphan's grandparent is none (the scene is its parent only).
    EXPECT_EQ(scene()->getChildrenCount(), before);
}

// A weapon row wins even when its pace is useless: step times of 0 and -200 replace the good
// interval of 0.3. Without a row the given 0 counts. init_data still returns true, and the emitter
// simply has no action running.
TEST_F(BattleEffectsTest, ASmokeIntervalOfZeroOrLessMakesNoTrail)
{
    struct Case {
        const char* name;
        bool bullet;
        int stepMs;
        float interval;
    } cases[] = {
        {"a weapon that acts at once", true, 0, 0.3f},
        {"a negative weapon pace", true, -200, 0.3f},
        {"no bullet, interval 0", false, 0, 0},
    };
    for (const Case& c : cases) {
        Node* map = Node::create();
        scene()->addChild(map);
        FakeBullet* bullet = create<FakeBullet>();
        bullet->hasRow = c.bullet;
        bullet->weapon.m_nStepTime = c.stepMs;
        map->addChild(bullet);
        zvEffectSmoke* smoke = zvEffectSmoke::create();
        bullet->addChild(smoke);
        ASSERT_TRUE(smoke->init_data(c.interval, 1, 1, 2, {}, 255));
        EXPECT_EQ(smoke->getNumberOfRunningActions(), 0u) << c.name;
        // Long enough for a puff to appear if a weapon case had fallen back on the interval of
        // 0.3.
        run(0.5);
        EXPECT_EQ(map->getChildrenCount(), 1u) << c.name;
        map->removeFromParent();
    }
}

// Both waves share one check and differ in their three alphas, which are listed from the outermost
// ring to the innermost.
TEST_F(BattleEffectsTest, WavesDrawThreeRingsAtTheirAlphasThenScaleAndGo)
{
    struct Case {
        const char* name;
        // The colour is passed by reference because init_data writes ring alphas into it.
        std::function<Node*(Color4F&)> make;
        float alphas[3];
    } cases[] = {
        {"shock wave",
         [](Color4F& c) {
             zvEffcShockWave* w = zvEffcShockWave::create();
             EXPECT_TRUE(w->init_data(20, 3, c, 0.5f));
             return w;
         },
         {0.75f, 0.5f, 0.25f}},
        {"hold wave",
         [](Color4F& c) {
             zvEffcHodeWave* w = zvEffcHodeWave::create();
             EXPECT_TRUE(w->init_data(20, 3, c, 0.5f));
             return w;
         },
         {0.95f, 0.75f, 0.45f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Color4F colour{0.55f, 0.55f, 1, 1};
        Node* wave = c.make(colour);
        // Taken before the wave can remove itself, since its parent is read once more at the end.
        RefPtr<Node> held = wave;
        // The caller's colour keeps the last alpha.
        EXPECT_FLOAT_EQ(colour.a, c.alphas[2]);
        wave->setPosition(400, 300);
        scene()->addChild(wave);
        // Drawn before any time is run, while the wave still has scale 1. The rings are told apart
        // by vertex alpha alone, and the greatest distance from the centre at 400, 300 gives the
        // outer edge of a ring.
        const RecordingBackend& b = frame();
        std::map<uint8_t, float> farthest;
        for (const Vertex& v : b.vertices()) {
            float d = std::hypot(v.x - 400, v.y - 300);
            farthest[v.color.a] = std::max(farthest[v.color.a], d);
            EXPECT_EQ(v.color.b, 255);
        }
        ASSERT_EQ(farthest.size(), 3u);
        // Radius r, r - 0.5 and r - 1 (plus half a line), the weakest the smallest.
        float last = 1e9f;
        for (float alpha : c.alphas) {
            // Accepts a rounded or a cut-off alpha: 0.5 * 255 = 127.5 may be stored as 128 or as
            // 127.
            auto it = farthest.find(uint8_t(std::lround(alpha * 255)));
            if (it == farthest.end())
                it = farthest.find(uint8_t(alpha * 255));
            ASSERT_NE(it, farthest.end()) << alpha;
            EXPECT_LT(it->second, last);
            last = it->second;
        }
        // The map is sorted by alpha, so its last entry is the strongest ring, with an outer edge
        // at 20 + 0.5.
        EXPECT_NEAR(farthest.rbegin()->second, 20.5f, 0.05f);
        // The wave grows from 1 to 3 over 0.5 s, so halfway the scale is 2. It is still there at
        // 0.49 s and gone at 0.51 s.
        run(0.25);
        EXPECT_NEAR(wave->getScale(), 2, 0.05);
        run(0.24);
        EXPECT_TRUE(inScene(wave));
        run(0.02);
        EXPECT_FALSE(inScene(wave));
    }
}

// The crater waits 1 s at opacity 60 and then fades over 3 s: at 2.5 s half is left, 30, and by
// 4.01 s the picture is removed. Its parent node stays in the scene. Half of a 24-unit cell gives
// the height of 12.
TEST_F(BattleEffectsTest, ACraterSitsHalfACellUpAndFadesAwayAfterItsDelay)
{
    zvBlackKeng* keng = zvBlackKeng::create();
    ASSERT_TRUE(keng->init_data(1, 60, 1));
    scene()->addChild(keng);
    ASSERT_EQ(keng->getChildrenCount(), 1u);
    Sprite* crater = sprite(*keng, 0);
    EXPECT_TRUE(shows(crater, "keng1.png"));
    EXPECT_EQ(crater->getPosition(), (Vec2{0, 12}));
    EXPECT_EQ(crater->getOpacity(), 60);
    run(1);
    EXPECT_EQ(crater->getOpacity(), 60);
    run(1.5);
    EXPECT_NEAR(crater->getOpacity(), 30, 2);
    run(1.51);
    EXPECT_EQ(keng->getChildrenCount(), 0u);
    EXPECT_TRUE(inScene(keng));
}

// With a duration of 1 each frame lasts 0.1 s, so 0.25 s shows the third frame at opacity 255 *
// 0.75 = 191. Six frames take 0.6 s, so at 0.65 s the series has begun again with the first. The
// picture is there at 0.99 s and gone at 1.01 s.
TEST_F(BattleEffectsTest, TheFlashStarAnimatesWhileItFadesAndItsPictureGoesAtTheEnd)
{
    zvEffectFlashStar* star = zvEffectFlashStar::create();
    ASSERT_TRUE(star->init_data(1));
    scene()->addChild(star);
    ASSERT_EQ(star->getChildrenCount(), 1u);
    Sprite* picture = sprite(*star, 0);
    EXPECT_TRUE(shows(picture, "effect23_1.png"));
    EXPECT_EQ(star->getContentSize(), (Size{24, 24}));
    // A tenth of the duration per frame.
    run(0.25);
    EXPECT_TRUE(shows(picture, "effect23_3.png"));
    EXPECT_NEAR(picture->getOpacity(), 191, 2);
    run(0.4);
    EXPECT_TRUE(shows(picture, "effect23_1.png"));
    run(0.34);
    EXPECT_EQ(star->getChildrenCount(), 1u);
    run(0.02);
    EXPECT_EQ(star->getChildrenCount(), 0u);
    // One cell is just the starting content size; a size set later replaces it.
    star->setContentSize({5, 6});
    EXPECT_EQ(star->getContentSize(), (Size{5, 6}));
}

// The ring grows from 2 to 3 in 0.4 s and then fades in 0.2 s at full size. The next round starts
// at 1, half the given scale, and again takes 0.4 s to reach 3, so it is at 2 after 0.2 s.
TEST_F(BattleEffectsTest, TheFlashRingGrowsFadesAndStartsAgainFromHalfItsScale)
{
    zvEffectFlashRing* flash = zvEffectFlashRing::create();
    ASSERT_TRUE(flash->init_data(2, {255, 120, 0}));
    scene()->addChild(flash);
    Sprite* ring = sprite(*flash, 0);
    ASSERT_TRUE(shows(ring, "effect_ring1.png"));
    EXPECT_EQ(ring->getColor(), (Color3B{255, 120, 0}));
    EXPECT_EQ(flash->getContentSize(), (Size{24, 24}));
    // Steps are added up, not counted from the start: the six checks fall at 0.2, 0.4, 0.5, 0.6,
    // 0.8 and 1 s.
    struct Step {
        double step;
        float scale;
        int opacity;
    } steps[] = {{0.2, 2.5f, 255}, {0.2, 3, 255}, {0.1, 3, 127}, {0.1, 1, 255}, {0.2, 2, 255}, {0.2, 3, 255}};
    for (const Step& s : steps) {
        run(s.step);
        EXPECT_NEAR(ring->getScale(), s.scale, 0.06) << s.step;
        EXPECT_NEAR(ring->getOpacity(), s.opacity, 8) << s.step;
    }
}

// Side 1 tints blue and side 2 red, while other sides leave the tint picture white. Body 20 has no
// tint picture, so it has one child instead of two.
TEST_F(BattleEffectsTest, PlanesOfBodies21And22CarryASideTintAndEveryPlaneGoesAfterItsLifetime)
{
    struct Case {
        int body, side;
        bool tinted;
        Color3B tint;
    } cases[] = {
        {20, 1, false, {}},
        {21, 1, true, {0, 0, 255}},
        {22, 2, true, {255, 0, 0}},
        {21, 0, true, {255, 255, 255}},
        {22, 3, true, {255, 255, 255}},
    };
    for (const Case& c : cases) {
        // Puts both values in one number: body 21 on side 1 is traced as 211.
        SCOPED_TRACE(c.body * 10 + c.side);
        zvPlane* plane = zvPlane::create();
        ASSERT_TRUE(plane->init_data(c.body, c.side, 0.5f));
        scene()->addChild(plane);
        ASSERT_EQ(plane->getChildrenCount(), c.tinted ? 2u : 1u);
        EXPECT_TRUE(shows(sprite(*plane, 0), ("body" + std::to_string(c.body) + "_1a1.png").c_str()));
        if (c.tinted) {
            EXPECT_TRUE(shows(sprite(*plane, 1), ("body" + std::to_string(c.body) + "_c.png").c_str()));
            EXPECT_EQ(sprite(*plane, 1)->getColor(), c.tint);
        }
        RefPtr<zvPlane> held = plane;
        // The lifetime is 0.5 s, so the plane is checked at 0.49 s and again at 0.51 s.
        run(0.49);
        EXPECT_TRUE(inScene(plane));
        run(0.02);
        EXPECT_FALSE(inScene(plane));
    }
}

// None of these three effects has an end of its own. The prompt also moves without pause, and that
// movement must not add up to a drift.
TEST_F(BattleEffectsTest, MarkersThatStayShowTheirFramesAndKeepTheirValues)
{
    zvEffect* spawn = zvEffect::create();
    ASSERT_TRUE(spawn->init_data(21, 1));
    EXPECT_TRUE(shows(sprite(*spawn, 0), "effect21_1.png"));

    zvSpwanPointGrid* point = zvSpwanPointGrid::create();
    ASSERT_TRUE(point->init_data(12, 34));
    EXPECT_TRUE(shows(sprite(*point, 0), "effect18_5.png"));
    EXPECT_EQ(point->getA(), 12);
    EXPECT_EQ(point->getB(), 34);
    EXPECT_EQ(point->getContentSize(), (Size{24, 24}));

    // A number cast to the enum is enough here, as the test only asks for the same value back.
    const auto keepSide = static_cast<bt_promptt>(3);
    zvEffectMapPrompt* prompt = zvEffectMapPrompt::create();
    ASSERT_TRUE(prompt->init_data(keepSide, 7, 30, 40));
    // The prompt is a sprite itself, while the other two carry their picture as child 0.
    EXPECT_TRUE(shows(prompt, "gantanhao.png"));
    EXPECT_EQ(prompt->getPromptKind(), keepSide);
    EXPECT_EQ(prompt->getValue(), 7);
    EXPECT_EQ(prompt->getCellX(), 30);
    EXPECT_EQ(prompt->getCellY(), 40);
    prompt->setPosition(200, 100);

    for (Node* n : std::initializer_list<Node*>{spawn, point, prompt})
        scene()->addChild(n);
    // The prompt rises 1.5 in one second and sinks back in the next, so y is 101.5 at 1 s, 100 at
    // 2 s and 101.5 again at 3 s. Its opacity repeats each second instead: 255 in the middle, 200
    // at the end.
    struct Step {
        double step;
        float y;
        int opacity;
    } steps[] = {{0.5, 100.75f, 255}, {0.5, 101.5f, 200}, {0.5, 100.75f, 255}, {0.5, 100, 200}, {1, 101.5f, 200}};
    for (const Step& s : steps) {
        run(s.step);
        EXPECT_NEAR(prompt->getPositionY(), s.y, 1e-3);
        EXPECT_NEAR(prompt->getOpacity(), s.opacity, 1);
    }
    // After 13 s in all, the three markers must still have their parent.
    run(10);
    for (Node* n : std::initializer_list<Node*>{spawn, point, prompt})
        EXPECT_TRUE(inScene(n)) << n->kindName();
}

} // namespace
