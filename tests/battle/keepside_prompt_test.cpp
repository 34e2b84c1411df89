// Prompts beside the own tank after each step: tiles, city buildings and
// team tanks that could follow, their confirmation, sweep, bell and the
// buttons of the touch controls.
#include "battle_scene_fixture.h"
#include "city_layer_fake.h"

#include "battle/input/ControlLayer.h"
#include "data/BuildingTableManager.h"
#include "data/TankDataTableManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "sim/world/ZVMapRecords.h"
#include "sprites/building/ZVBtObject.h"
#include "tests/support/zv_table_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using battletest::BattleSceneTest;

// Width and height are both 2, so a tank placed at (12, 10) covers x 12 to 13 and y 10 to 11. Next
// to the own tank at (10, 10) it therefore touches two side cells at once.
Table_TankData TankRow(int id)
{
    Table_TankData row;
    row.m_nId = id;
    row.m_nWidth = row.m_nHeight = 2;
    return row;
}

class PromptTest : public BattleSceneTest {
protected:
    void SetUp() override
    {
        BattleSceneTest::SetUp();
        // The host's first map is a city map: the scene takes its city
        // screen, which the look-at button needs.
        city = std::make_unique<battletest::CityLayerFake>();
        // The city screen must exist before Enter(), since the scene picks it up while it is being
        // set up; the assertion below on GetCityScene() checks that it did.
        scene = Enter();
        ASSERT_NE(scene, nullptr);
        view = scene->GetBattleFeild();
        controls = scene->GetControlLayer();
        ASSERT_TRUE(view && controls);
        ASSERT_EQ(scene->GetCityScene(), city.get());
        // Level 1 allows one follower (levelup.txt).
        ASSERT_TRUE(store->m_player);
        store->m_player->nLevel = 1;
        std::vector<std::string> rows;
        // Columns 3 and 4 are the width and height, column 10 the kind. 413 and 415 are 2 x 2
        // buildings of kind 1; 250 has the same size but kind 2, which makes it an item.
        for (int id : {413, 415, 250})
            rows.push_back(zvtest::Row(id, BuildingTableManager::kHighestColumn,
                                       {{3, "2"}, {4, "2"}, {10, id == 250 ? "2" : "1"}}));
        ASSERT_TRUE(zvtest::LoadTableRows<BuildingTableManager>(rows));
    }
    void TearDown() override
    {
        // The base class tears down first, while the city screen the scene points to is still
        // alive.
        BattleSceneTest::TearDown();
        city.reset();
    }
    void initMap(int mapId = 1000)
    {
        // The byte arrays are read here, so tests call tile() before initMap().
        view->init_map(mapId, bt_map_levelhard_normal, ground.data(), upper.data(), 64, 64);
        ASSERT_TRUE(view->latticeMap.pTiledMap);
    }
    // Row-major index: (12, 10) is byte 10 * 64 + 12 = 652.
    void tile(int x, int y, uint8_t g) { ground[size_t(y * 64 + x)] = g; }
    // The tank points at the caller's row instead of copying it, which lets a test swap
    // m_pTankData later. Team 1 is the default and also the own tank's team, so a tank is friendly
    // unless the test says otherwise.
    BattleTank* tank(int id, int x, int y, Table_TankData& row, int team = 1, uint64_t guid = 0)
    {
        BattleTank* t = BattleTank::create();
        t->m_pTankData = &row;
        t->m_tankBasePk.base.nBattleId = id;
        t->m_tankBasePk.base.nTeamId = int16_t(team);
        t->m_tankBasePk.base.nGhostGuid = guid;
        t->SetGridCell(x, y);
        view->latticeMap.add_tank(t);
        return t;
    }
    // The own tank: a 2 x 2 footprint at (10, 10).
    BattleTank* own()
    {
        BattleTank* t = tank(1, 10, 10, ownRow);
        view->pControlTank = t;
        return t;
    }
    void building(int id, int x, int y)
    {
        // The map id comes from the lattice, so initMap() has to run first. Fields not set below
        // stay zero.
        ZVBuildingPk rec;
        std::memset(&rec, 0, sizeof rec);
        rec.nMapId = view->latticeMap.GetMapId();
        rec.nBuildingId = id;
        rec.nCellIndex = y * 64 + x;
        rec.nTeam = 1;
        ASSERT_NE(view->create_building(rec), nullptr);
    }
    // Counts over the whole recording and resets nothing, so expected values are running totals:
    // two prompts made give 2, and making both again gives 4.
    int bells() const
    {
        auto* rec = static_cast<zvengine::RecordingAudioBackend*>(zvengine::AudioEngine::Instance()->backend());
        int n = 0;
        for (const auto& c : rec->calls())
            n += c.op == zvengine::RecordingAudioBackend::Op::Play && c.file == "audio/effect/bell.mp3";
        return n;
    }
    // Needs own() first, because the step is checked for the view's control tank.
    void check() { view->check_keepside_event(view->pControlTank.get()); }
    std::vector<zvEffectMapPrompt*> prompts() const
    {
        // A snapshot in list order, oldest prompt first. Comparing two snapshots compares
        // pointers, which tells a kept prompt from a new one with equal values.
        return {view->listKeepSidePrompt.begin(), view->listKeepSidePrompt.end()};
    }
    // The controls hold the data of one prompt at a time, so with several prompts beside the tank
    // this describes the one made last.
    void expectButton(int icon, bt_promptt kind, int value, int x, int y)
    {
        EXPECT_EQ(controls->GetInteractiveIcon(), icon);
        EXPECT_EQ(controls->nPromptKind, kind);
        EXPECT_EQ(controls->nPromptValue, value);
        EXPECT_EQ(controls->nPromptX, x);
        EXPECT_EQ(controls->nPromptY, y);
    }

    std::vector<uint8_t> ground = std::vector<uint8_t>(64 * 64), upper = std::vector<uint8_t>(64 * 64);
    Table_TankData ownRow = TankRow(4);
    std::unique_ptr<battletest::CityLayerFake> city;
    BattleFeildScene* scene = nullptr;
    BattleFeild* view = nullptr;
    ControlLayer* controls = nullptr;
};

TEST_F(PromptTest, TilePromptsAreConfirmedOnTheNextStepAndSweptWhenLeft)
{
    // The own tank covers x and y 10 to 11. (12, 10) lies against its right side and (9, 11)
    // against its left.
    tile(12, 10, 155);
    tile(9, 11, 124);
    initMap();
    BattleTank* me = own();
    check();
    std::vector<zvEffectMapPrompt*> first = prompts();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0]->getValue(), 155);
    EXPECT_EQ(first[0]->getParent(), view->latticeMap.pTiledMap.get());
    EXPECT_EQ(first[0]->getLocalZOrder(), 10);
    zvengine::Vec2 p = view->latticeMap.pGroundLayer->getPositionAt(12, 10);
    EXPECT_FLOAT_EQ(first[0]->getPosition().x, p.x + 10);
    EXPECT_FLOAT_EQ(first[0]->getPosition().y, p.y + 18);
    // A fresh prompt starts enlarged and has settled to its plain size 0.2 s later.
    EXPECT_FLOAT_EQ(first[0]->getScale(), 1.25f);
    run(0.2);
    EXPECT_FLOAT_EQ(first[0]->getScale(), 1.0f);
    expectButton(1, bt_promptt_tile, 124, 9, 11); // the last one made
    EXPECT_EQ(bells(), 2);

    // Still beside both: both confirmed, neither made again, no bell.
    check();
    EXPECT_EQ(prompts(), first);
    EXPECT_EQ(bells(), 2);

    // Without this extra reference the sweep could free the prompt, and the parent check below
    // would read a dead object.
    zvengine::RefPtr<zvEffectMapPrompt> held = first[0]; // the map owns it
    // At (30, 30) no side cell has a prompt tile, so the next check confirms neither prompt and
    // sweeps both.
    me->SetGridCell(30, 30);
    check();
    EXPECT_TRUE(view->listKeepSidePrompt.empty());
    EXPECT_EQ(held->getParent(), nullptr);
    EXPECT_EQ(controls->GetInteractiveIcon(), 0);
    EXPECT_FALSE(controls->IsLookatShown());
}

TEST_F(PromptTest, OnlyOwnTeamPlayerRowTanksWithoutBuffTwelveOfferToFollow)
{
    initMap();
    own();
    // Ids 50 and 51 sit on either side of the limit: 50 is still offered as a follower, 51 is not.
    Table_TankData player = TankRow(50), other = TankRow(51);
    BattleTank* follower = tank(7, 12, 10, player, 1, 777);
    check();
    ASSERT_EQ(prompts().size(), 1u);
    EXPECT_EQ(prompts()[0]->getPromptKind(), bt_promptt_follower);
    EXPECT_EQ(prompts()[0]->getValue(), 7);
    expectButton(2, bt_promptt_follower, 7, 12, 10);
    EXPECT_TRUE(controls->IsLookatShown());
    EXPECT_EQ(controls->nLookatGuid, 777u);
    // It covers two side cells: one prompt, one bell.
    EXPECT_EQ(bells(), 1);

    struct Case {
        const char* what;
        Table_TankData* row;
        int team;
        bool buff12;
    } cases[] = {{"buff 12", &player, 1, true}, {"row above 50", &other, 1, false}, {"enemy", &player, 2, false}};
    // Each case breaks one condition and keeps the others good. The first also shows that a
    // standing prompt is swept once its tank stops qualifying; the later two start from an empty
    // list.
    for (const Case& c : cases) {
        follower->m_pTankData = c.row;
        follower->m_tankBasePk.base.nTeamId = int16_t(c.team);
        // Written in each round, so the buff from the first case is cleared before the next ones
        // and can't hide their result.
        follower->m_tankBasePk.base.buffs[BattleFeild::kNoFollowBuff] = c.buff12 ? 1 : 0;
        check();
        EXPECT_TRUE(view->listKeepSidePrompt.empty()) << c.what;
    }
}

TEST_F(PromptTest, NoFollowerPromptOnTheTutorialMap)
{
    initMap(BattleFeild::kTutorialMap);
    own();
    // Row 3 is within the limit, the team matches, no buff is set and the tank is adjacent, so the
    // map id is what keeps the prompt away.
    Table_TankData player = TankRow(3);
    tank(7, 12, 10, player);
    check();
    EXPECT_TRUE(view->listKeepSidePrompt.empty());
}

TEST_F(PromptTest, CityBuildingsOnTileOneEightyThreeSetTheirIcons)
{
    tile(9, 10, 183);
    tile(12, 11, 183);
    tile(10, 12, 183);
    initMap();
    own();
    building(413, 8, 10);  // covers (9, 10)
    building(415, 12, 10); // covers (12, 11)
    building(250, 10, 12); // an item: no prompt
    check();
    ASSERT_EQ(prompts().size(), 2u);
    EXPECT_EQ(prompts()[0]->getValue(), 413);
    EXPECT_EQ(prompts()[1]->getValue(), 415);
    // The button gets the side cell (12, 11) where the tile was met, not the building's origin
    // (12, 10).
    expectButton(3, bt_promptt_building, 415, 12, 11);
    check();
    EXPECT_EQ(prompts().size(), 2u);
    EXPECT_EQ(bells(), 2);
}

TEST_F(PromptTest, ClickedPromptsAreRemovedAndTheLastOneHidesTheButtons)
{
    tile(12, 10, 155);
    tile(9, 11, 124);
    initMap();
    own();
    check();
    // Kind and value match here, but the cell is one row off, and that is enough to leave the list
    // alone.
    view->removekeepsideprompt(bt_promptt_tile, 155, 12, 11); // wrong cell
    EXPECT_EQ(prompts().size(), 2u);
    view->removekeepsideprompt(bt_promptt_tile, 155, 12, 10);
    ASSERT_EQ(prompts().size(), 1u);
    // One prompt is still standing, so the buttons must stay.
    EXPECT_NE(controls->GetInteractiveIcon(), 0);
    view->removekeepsideprompt(bt_promptt_tile, 124, 9, 11);
    EXPECT_TRUE(view->listKeepSidePrompt.empty());
    EXPECT_EQ(controls->GetInteractiveIcon(), 0);
    // The next step beside the tile makes it anew and rings again.
    check();
    EXPECT_EQ(prompts().size(), 2u);
    EXPECT_EQ(bells(), 4);
}

} // namespace
