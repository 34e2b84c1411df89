// Infantry figures: frames "<stem>_a %04d.png" from the posture and
// direction tables, 0.1 s each; idle, fire and death animations.
#include "engine/core/Actions.h"
#include "sprites_test_util.h"

#include <cstdio>
#include <set>

using namespace zvengine;
using zvtest::Shown;

namespace {

// Adds the infantry atlases to the base fixture and a sampler for frame runs. The tests call the
// posture methods of the body or of the tank view and compare what the figure then shows with
// names built from the expected numbers.
class InfantryTest : public zvtest::SpriteTest {
protected:
    void SetUp() override
    {
        SpriteTest::SetUp();
        loadInfantryArt();
    }

    // The frames shown over n frame times of 0.1 s, sampled mid-frame.
    std::vector<std::string> watch(Sprite* sprite, int n)
    {
        // The samples fall at 0.05, 0.15, 0.25 s and so on, half a frame away from each change, so
        // float rounding can't shift a name by one. The animation has to be started right before
        // the call with no time run since; afterwards the clock stands at n x 0.1 - 0.05 s.
        std::vector<std::string> out;
        advance(0.05f);
        out.push_back(Shown(sprite));
        for (int i = 1; i < n; ++i) {
            advance(0.1f);
            out.push_back(Shown(sprite));
        }
        return out;
    }
};

std::vector<std::string> Frames(const char* stem, int first, int count)
{
    // The numbers run on from first: ("jqb", 52, 6) gives "jqb_a 0052.png" up to "jqb_a 0057.png".
    std::vector<std::string> out;
    char name[64];
    for (int i = 0; i < count; ++i) {
        std::snprintf(name, sizeof name, "%s_a %04d.png", stem, first + i);
        out.push_back(name);
    }
    return out;
}

// A tank view that reports itself as a battle view, which is what makes setInfantryDeath take it
// off its parent after the fade.
class BattleLikeTank : public zvTank {
public:
    bool IsBattleTankView() const override { return true; }
};

TEST_F(InfantryTest, StandingAndLyingFramesByDirection)
{
    // Both arrays are indexed by direction - 1. The lying numbers come back as the first crawling
    // frames in the tests below, such as 144 for kind 200.
    struct Case {
        int row;
        const char* stem;
        int standing[4];
        int lying[4]; // -1: no lying picture, the frame stays
    };
    const Case cases[] = {
        {200, "jqb", {0, 6, 4, 2}, {144, 168, 160, 152}},
        {201, "hjb", {0, 6, 4, 2}, {144, 168, 160, 152}},
        {202, "hyb", {0, 6, 4, 2}, {208, 232, 224, 216}},
        {204, "rz1", {0, 6, 4, 2}, {-1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        zvTank* view = tank(c.row);
        zvBody* body = view->GetBody();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(view->GetWeapon(), nullptr);
        EXPECT_EQ(body->GetBitmap()->getPosition(), Vec2(0, -8));
        EXPECT_EQ(Shown(body->GetBitmap()), Frames(c.stem, 0, 1)[0]);
        for (int d = 1; d <= 4; ++d) {
            // The round before left the figure lying, so it has to get up before the standing
            // picture of the new direction can be checked.
            body->setInfantryDropGround(false, bt_direction_type(d));
            body->setInfantryBodyActionState(false, bt_direction_type(d), false);
            EXPECT_EQ(Shown(body->GetBitmap()), Frames(c.stem, c.standing[d - 1], 1)[0]) << d;
            body->setInfantryDropGround(true, bt_direction_type(d));
            // For "rz1" the name doesn't change: direction 2 shows 0006 standing and still 0006
            // after the order to lie down.
            std::string expect = c.lying[d - 1] < 0 ? Frames(c.stem, c.standing[d - 1], 1)[0]
                                                    : Frames(c.stem, c.lying[d - 1], 1)[0];
            EXPECT_EQ(Shown(body->GetBitmap()), expect) << d;
            // Kinds without a lying picture run no idle cycle while lying.
            EXPECT_EQ(body->getActionByTag(zvBody::kTagIdle) != nullptr, c.lying[0] >= 0) << d;
        }
    }
    // An unknown direction stands on frame 0.
    zvBody* body = tank(200)->GetBody();
    // Turning left first takes the figure off frame 0, where a new view starts; without it the
    // check would pass even if the unknown direction did nothing.
    body->setInfantryBodyActionState(false, bt_direction_left, false);
    body->setInfantryBodyActionState(false, bt_direction_none, false);
    EXPECT_EQ(Shown(body->GetBitmap()), "jqb_a 0000.png");
}

TEST_F(InfantryTest, WalkingCrawlingAndFiringSequences)
{
    zvTank* view = tank(200);
    zvBody* body = view->GetBody();
    Sprite* figure = body->GetBitmap();
    body->setInfantryBodyActionState(true, bt_direction_right, false);
    auto walk = Frames("jqb", 52, 6);
    // Twelve samples over six frames show that the walk loops and goes from 0057 straight back to
    // 0052.
    auto twice = walk;
    twice.insert(twice.end(), walk.begin(), walk.end());
    EXPECT_EQ(watch(figure, 12), twice);
    EXPECT_EQ(body->GetWalkDirect(), bt_direction_right);
    // The same walk again restarts nothing.
    std::string before = Shown(figure);
    // The clock stands 1.15 s into the walk, in the sixth frame of the second round (0057). A
    // restart would put 0052 on show at the following advance(0).
    body->setInfantryBodyActionState(true, bt_direction_right, false);
    advance(0);
    EXPECT_EQ(Shown(figure), before);
    // Lying down while walking switches to crawling at once.
    body->setInfantryDropGround(true, bt_direction_up);
    EXPECT_EQ(watch(figure, 4), Frames("jqb", 144, 4));
    // Firing: eight frames once, then the last stays (no idle afterwards).
    body->setInfantryDropGround(false, bt_direction_up);
    body->setInfantryDoFire(bt_direction_left);
    // Firing ends the walk, so the recorded walking direction goes back to 0.
    EXPECT_EQ(body->GetWalkDirect(), 0);
    EXPECT_EQ(watch(figure, 8), Frames("jqb", 80, 8));
    run(1);
    EXPECT_EQ(Shown(figure), "jqb_a 0087.png");
    EXPECT_EQ(body->getActionByTag(zvBody::kTagIdle), nullptr);

    // The first picture and the length depend on kind, posture and direction. Lying fire takes 16
    // frames for kind 202, 10 for 201 and 8 for 200. The count also chooses the call: 4 stands for
    // crawling, anything else for a shot.
    struct Case {
        int row;
        bool lying;
        bt_direction_type d;
        const char* stem;
        int first, count;
    };
    const Case cases[] = {
        {202, false, bt_direction_right, "hyb", 160, 8}, {202, true, bt_direction_down, "hyb", 320, 16},
        {201, true, bt_direction_right, "hjb", 252, 10}, {200, true, bt_direction_down, "jqb", 224, 8},
        {204, true, bt_direction_up, "rz1", 64, 8},      {202, true, bt_direction_left, "hyb", 216, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << " lying " << c.lying << " dir " << c.d);
        zvBody* b = tank(c.row)->GetBody();
        // The posture is set before the action, since the same fire call picks another sequence
        // when the figure is lying.
        b->setInfantryDropGround(c.lying, c.d);
        if (c.count == 4) // crawling
            b->setInfantryBodyActionState(true, c.d, false);
        else
            b->setInfantryDoFire(c.d);
        EXPECT_EQ(watch(b->GetBitmap(), c.count), Frames(c.stem, c.first, c.count));
    }
    // Firing through the tank view faces the recorded direction.
    zvTank* shooter = tank(200);
    // DoFire is given a weapon slot and no direction; it reads nWeaponDirect, and down gives the
    // standing run from 96.
    shooter->m_tankBasePk.base.nWeaponDirect = bt_direction_down;
    shooter->DoFire(0);
    EXPECT_EQ(watch(shooter->GetBody()->GetBitmap(), 2), Frames("jqb", 96, 2));
}

// The idle animation starts after 2..4 s at one of the kind's two starts
// (kind 200: 256 or 271, as the tables have it) and plays 16 frames.
TEST_F(InfantryTest, IdleStartsFromTheTables)
{
    struct Case {
        int row;
        const char* stem;
        std::set<int> starts;
    };
    const Case cases[] = {{200, "jqb", {256, 271}}, {201, "hjb", {272, 288}}, {202, "hyb", {384, 400}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        std::set<int> seen;
        // Twelve fixed seeds have to meet both starts of a kind, as the sets compared after the
        // loop must be equal.
        for (unsigned seed = 1; seed <= 12; ++seed) {
            // Seeding comes before the view is built, so draws made while building it repeat from
            // run to run as well.
            std::srand(seed);
            zvBody* body = tank(c.row)->GetBody();
            ASSERT_NE(body->getActionByTag(zvBody::kTagIdle), nullptr);
            // Called directly, this skips the 2 to 4 s wait that the body already runs under
            // kTagIdle.
            body->playIdleAnim();
            advance(0);
            int number = -1;
            // The offset skips the stem and "_a ": for "jqb_a 0256.png" that is 3 + 3 characters.
            // %d reads 0256 as decimal 256 and stops at the dot.
            std::sscanf(Shown(body->GetBitmap()).c_str() + std::strlen(c.stem) + 3, "%d", &number);
            seen.insert(number);
            // Sampling stops 1.55 s into a run of 1.6 s, so the 0.2 s that follow carry it past
            // its end.
            EXPECT_EQ(watch(body->GetBitmap(), 16), Frames(c.stem, number, 16));
            // Then the cycle waits again.
            run(0.2);
            EXPECT_NE(body->getActionByTag(zvBody::kTagIdle), nullptr);
        }
        EXPECT_EQ(seen, c.starts);
    }
    // The wait is a whole 2, 3 or 4 seconds.
    std::srand(3);
    zvBody* body = tank(200)->GetBody();
    Action* wait = body->getActionByTag(zvBody::kTagIdle);
    ASSERT_NE(wait, nullptr);
    // Whole numbers this small are held without rounding, so they can be compared exactly.
    EXPECT_TRUE(wait->getDuration() == 2 || wait->getDuration() == 3 || wait->getDuration() == 4);
    // Kinds 204..206 have none.
    zvBody* hostage = tank(204)->GetBody();
    // For a kind without idle pictures the call must do nothing, so no action may appear on the
    // figure.
    hostage->playIdleAnim();
    EXPECT_EQ(hostage->GetBitmap()->getActionByTag(zvBody::kTagIdle), nullptr);
}

TEST_F(InfantryTest, DeathKindsAndTheRemovalOfTheBattleView)
{
    // Where a kind has several first frames, one of its death runs is picked at random. The "bing"
    // runs replace the soldier's own pictures, and the crushed look is a single "jqb" frame even
    // for kind 202, whose own stem is "hyb".
    struct Case {
        int row;
        bt_infantry_deathtype kind;
        const char* stem;
        std::set<int> firsts;
        int count;
    };
    const Case cases[] = {
        {200, bt_infantry_death_none, "jqb", {296, 304, 312}, 8},
        {201, bt_infantry_death_none, "hjb", {312, 320, 328}, 8},
        {202, bt_infantry_death_none, "hyb", {424, 432, 440}, 8},
        {200, bt_infantry_death_1, "bing_huoshao", {0}, 18},
        {201, bt_infantry_death_2, "bing_etd", {0}, 16},
        {202, bt_infantry_death_crushed, "jqb", {303}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << " death " << c.kind);
        std::set<int> seen;
        // One seed will do where there is a single first frame; where there are three, twelve
        // seeds have to meet them all.
        for (unsigned seed = 1; seed <= (c.firsts.size() > 1 ? 12u : 1u); ++seed) {
            std::srand(seed);
            zvTank* view = tank(c.row);
            Sprite* figure = view->GetBody()->GetBitmap();
            view->setInfantryDeath(c.kind);
            advance(0);
            std::string shown = Shown(figure);
            int number = -1;
            // "bing_etd 0000.png" has only a space after the stem while the soldiers' names have
            // "_a ", hence 1 or 3 characters to skip.
            std::sscanf(shown.c_str() + std::strlen(c.stem) + (c.stem[0] == 'b' ? 1 : 3), "%d", &number);
            seen.insert(number);
            std::vector<std::string> expect;
            char name[64];
            // At most eight frames are compared, so of the 18 frames of "bing_huoshao" numbers 0
            // to 7 are checked.
            for (int i = 0; i < std::min(c.count, 8); ++i) {
                std::snprintf(name, sizeof name, c.stem[0] == 'b' ? "%s %04d.png" : "%s_a %04d.png", c.stem,
                              number + i);
                expect.push_back(name);
            }
            EXPECT_EQ(watch(figure, int(expect.size())), expect);
            // Dead: no posture changes any more.
            view->GetBody()->setInfantryBodyActionState(true, bt_direction_up, true);
            EXPECT_EQ(figure->getActionByTag(zvBody::kTagMove), nullptr);
        }
        EXPECT_EQ(seen, c.firsts);
    }

    // A battle view leaves its parent 6 s + 2 s of fading after the frames;
    // a plain picture stays.
    auto* battle = zvengine::create<BattleLikeTank>();
    battle->init_data(200, 0, false);
    scene()->addChild(battle);
    zvTank* plain = tank(200);
    // The view is due to go at 1.6 + 6 + 2 = 9.6 s. At 9.5 s it is still there with 0.1 of the 2 s
    // of fading left, an opacity of about 255 x 0.05 = 13 and so below 20. The next 0.2 s pass the
    // end.
    battle->setInfantryDeath(bt_infantry_death_2); // 16 frames: 1.6 s
    plain->setInfantryDeath(bt_infantry_death_2);
    run(1.6 + 7.9, 0.05f);
    EXPECT_EQ(battle->getParent(), scene());
    EXPECT_LT(battle->GetBody()->GetBitmap()->getOpacity(), 20);
    run(0.2, 0.05f);
    EXPECT_EQ(plain->getParent(), scene());
    bool gone = true;
    // Only addresses are compared, since the view may be destroyed once its parent has let go of
    // it; battle must not be dereferenced here.
    for (Node* child : scene()->getChildren())
        gone = gone && child != battle;
    EXPECT_TRUE(gone);
    // Without a hull the view leaves at once.
    zvTank* bare = zvTank::create();
    // Without init_data there is no body to play the death, so the view goes at once although it
    // is no battle view.
    scene()->addChild(bare);
    bare->setInfantryDeath(bt_infantry_death_1);
    EXPECT_EQ(bare->getParent(), nullptr);
}

// A unit that never lies down (column 21 is 7) keeps standing.
TEST_F(InfantryTest, HostagesNeverLieDown)
{
    // Row 207 uses body 200 just like the soldier below; its 7 in column 21 is what makes it
    // refuse.
    zvTank* hostage = tank(207);
    hostage->setInfantryDropGround(true);
    EXPECT_FALSE(hostage->GetBody()->IsDropGround());
    zvTank* soldier = tank(200);
    soldier->setInfantryDropGround(true);
    EXPECT_TRUE(soldier->GetBody()->IsDropGround());
    // Walking through the tank view uses the recorded direction.
    soldier->m_tankBasePk.base.nWeaponDirect = bt_direction_left;
    soldier->SetMoveForAction(true, true);
    EXPECT_EQ(soldier->GetBody()->GetWalkDirect(), bt_direction_left);
    // The soldier is still lying, so the move is a crawl starting at its lying picture 152 and not
    // a walk.
    EXPECT_EQ(watch(soldier->GetBody()->GetBitmap(), 2), Frames("jqb", 152, 2));
}

} // namespace
