#include "battle_scene_fixture.h"

#include "engine/render/GridActions.h"
#include "foundation/zv_random.h"

#include <gmock/gmock.h>

namespace {

using battletest::BattleSceneTest;
using zvengine::Size;

class LoadingCurtainTest : public BattleSceneTest {
protected:
    BattleLoading* Curtain()
    {
        zvengine::FrameCache::Instance()->addAtlas("main/ui/loading.plist");
        zvengine::Scene* scene = zvengine::Scene::create();
        director()->runWithScene(scene);
        advance(0);
        BattleLoading* curtain = BattleLoading::create();
        EXPECT_TRUE(curtain && curtain->init_data());
        scene->addChild(curtain, BattleFeildScene::z_loading);
        return curtain;
    }
    // The screen's design size, as a phone of that shape gives it.
    void Screen(float width)
    {
        director()->getView()->setFrameSize({width, 750});
        director()->getView()->setDesignResolution({width, 750}, zvengine::View::Policy::FixedHeight);
    }
};

// The picture covers the visible screen from the curtain's origin.
TEST_F(LoadingCurtainTest, ThePictureIsStretchedOverTheVisibleScreen)
{
    BattleLoading* curtain = Curtain();
    ASSERT_EQ(curtain->getChildrenCount(), 1u);
    zvengine::Node* picture = curtain->getChildren().front();
    EXPECT_EQ(picture->getAnchorPoint(), (zvengine::Vec2{0, 0}));
    EXPECT_EQ(picture->getContentSize(), director()->getVisibleSize());
    EXPECT_EQ(curtain->GetLoadingType(), 0);
}

// Closings step through the five transitions from a random first one;
// openings replay the number of the closing before them.
TEST_F(LoadingCurtainTest, ClosingsCycleTheTransitionsAndOpeningsReplayTheLastOne)
{
    BattleLoading* curtain = Curtain();
    std::srand(21);
    const int first = GetRandom(1, 5);
    std::srand(21);
    curtain->doing(BattleLoading::close, 1.25f);
    EXPECT_EQ(BattleLoading::m_3dActionType, first);
    curtain->doing(BattleLoading::open, 1.25f);
    EXPECT_EQ(BattleLoading::m_3dActionType, first);
    std::vector<int> seen;
    for (int i = 0; i < 6; ++i) {
        curtain->doing(BattleLoading::close, 1.25f);
        seen.push_back(BattleLoading::m_3dActionType);
    }
    std::vector<int> expected;
    for (int i = 1; i <= 6; ++i)
        expected.push_back((first - 1 + i) % 5 + 1);
    EXPECT_EQ(seen, expected);

    // An opening before any closing draws a number and keeps it.
    BattleLoading::m_3dActionType = 0;
    std::srand(5);
    const int drawn = GetRandom(1, 5);
    std::srand(5);
    curtain->doing(BattleLoading::open, 1.25f);
    EXPECT_EQ(BattleLoading::m_3dActionType, drawn);
}

// A closing ends shown, an opening ends hidden, any other kind shows the
// curtain at once without a transition; every kind returns s + 0.25.
TEST_F(LoadingCurtainTest, KindsEndShownOrHiddenAndReturnTheirTimePlusAQuarter)
{
    BattleLoading* curtain = Curtain();
    EXPECT_FLOAT_EQ(curtain->doing(BattleLoading::close, 1.25f), 1.5f);
    EXPECT_FALSE(curtain->isVisible()) << "hidden at once, shown by the sequence's first step";
    advance(0);
    EXPECT_TRUE(curtain->isVisible());
    run(1.5);
    EXPECT_TRUE(curtain->isVisible());
    EXPECT_EQ(curtain->getNumberOfRunningActions(), 0u);

    EXPECT_FLOAT_EQ(curtain->doing(BattleLoading::open, 1.25f), 1.5f);
    run(0.5);
    EXPECT_TRUE(curtain->isVisible());
    run(1.0);
    EXPECT_FALSE(curtain->isVisible());

    EXPECT_FLOAT_EQ(curtain->doing(BattleLoading::BattleLoadingType(2), 3.0f), 3.25f);
    EXPECT_TRUE(curtain->isVisible());
    run(4.0);
    EXPECT_TRUE(curtain->isVisible()) << "no transition, so loadingOk never hides it";
    EXPECT_EQ(curtain->GetLoadingType(), 2);
}

// The tile transitions take the grid of the screen's class; the rows and
// columns transitions always 12 rows and 20 columns.
TEST_F(LoadingCurtainTest, TheGridFollowsTheScreenClass)
{
    struct Case {
        float width;
        int columns;
    };
    for (const Case& c : {Case{1000, 12}, Case{1125, 14}, Case{1334, 16}, Case{1560, 18}, Case{1800, 18}}) {
        Screen(c.width);
        int cols = 0, rows = 0;
        BattleLoading::GridSize(cols, rows);
        EXPECT_EQ(cols, c.columns) << c.width;
        EXPECT_EQ(rows, 12) << c.width;
    }
    Screen(1334);
    BattleLoading* curtain = Curtain();
    struct Grid {
        int transition, cols, rows;
    };
    for (const Grid& g : {Grid{1, 1, 12}, Grid{2, 20, 1}, Grid{3, 16, 12}, Grid{4, 16, 12}, Grid{5, 16, 12}}) {
        BattleLoading::m_3dActionType = g.transition == 1 ? 5 : g.transition - 1;
        curtain->doing(BattleLoading::close, 1.25f);
        advance(0.01f);
        EXPECT_EQ(BattleLoading::m_3dActionType, g.transition);
        EXPECT_EQ(curtain->getGridColumns(), g.cols) << g.transition;
        EXPECT_EQ(curtain->getGridRows(), g.rows) << g.transition;
        run(1.5);
    }
}

// The closing plays backwards: nothing of the picture early on, all of it
// (the grid back home and off) at the end.
TEST_F(LoadingCurtainTest, AClosingAssemblesThePictureAndAnOpeningBreaksItUp)
{
    BattleLoading* curtain = Curtain();
    BattleLoading::m_3dActionType = 4; // the next closing is 5: tiles turn off
    curtain->doing(BattleLoading::close, 1.0f);
    advance(0.01f);
    int shown = 0;
    for (const auto& tile : curtain->getTiles())
        shown += tile.shown;
    EXPECT_LT(shown, 5);
    run(1.2);
    EXPECT_FALSE(curtain->isGridActive());
    EXPECT_TRUE(curtain->isVisible());

    curtain->doing(BattleLoading::open, 1.0f);
    advance(0.01f);
    shown = 0;
    for (const auto& tile : curtain->getTiles())
        shown += tile.shown;
    EXPECT_GT(shown, int(curtain->getTiles().size()) - 5);
}

TEST_F(LoadingCurtainTest, HintsAreChatTexts230To232)
{
    EXPECT_EQ(BattleLoading::GetInstruction(0), "");
    EXPECT_EQ(BattleLoading::GetInstruction(4), "");
    for (int kind = 1; kind <= 3; ++kind) {
        const Table_Chat* row = ChatTableManager::GetInstance()->GetDataById(229 + kind);
        EXPECT_EQ(BattleLoading::GetInstruction(kind), row ? row->m_szText : std::string()) << kind;
    }
}

} // namespace
