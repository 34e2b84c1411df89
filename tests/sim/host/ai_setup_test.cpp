/*
 * Runs SetupAITank on a battlefield of its own and checks the tank row, level, attachment and name
 * that come out. The fixture opens a battle on kCity and adds kTrainingMap; each test then writes
 * the inputs it varies into shared state, namely the map's AI level and hard value, the map and
 * rule table rows and the team levels, and hands over a fresh pool tank with an empty
 * ZVTankGameBase. Calls qualified with ZVBattleFeildShp:: run the base class's set-up, while the
 * last test goes through the host's own version. Parts of the result are drawn at random, so cases
 * run for several rounds and check ranges or sets.
 */
#include "sim/host/battle_start_test_util.h"

#include "data/SpwanAIRuleTableManager.h"

namespace {

using namespace zvstarttest;

// The AI set-up on a battle of the host's battlefield, outside the host.
class AISetupTest : public StartTest {
protected:
    // The order matters: the tables come from the base fixture, InitGame starts the battle, and
    // only then can CreateMap add the training map. An ASSERT that fails here keeps the test body
    // from running on a half-built field.
    void SetUp() override
    {
        StartTest::SetUp();
        ASSERT_TRUE(m_Field.InitGame(BATTLEFEILD_TYPE_BATTLE, kCity, 1, bt_map_levelhard_normal));
        ASSERT_NE(m_Field.CreateMap(kTrainingMap, -1), nullptr);
    }
    // Frees the battle before the base fixture takes its own set-up down, the reverse of SetUp.
    void TearDown() override
    {
        m_Field.DoFree();
        StartTest::TearDown();
    }
    ZVBattleMap* Map(int id) { return m_Field.FindMap(id); }
    // Returns the table's own row, not a copy, so a write through it lasts beyond the case that
    // made it. Each case therefore sets again every column it varies.
    Table_MapInfo* MapRow(int id) { return MapInfoTableManager::GetInstance()->GetDataById(id); }
    Table_SpwanAIRule* Rule(int id) { return SpwanAIRuleTableManager::GetInstance()->GetDataById(id); }
    // Takes one more object from the map's pool at each call; the tests never hand one back.
    ZVAITankShp* NewTank(ZVBattleMap* map) { return map->GetAITanks().create_obj(); }

    GhostBattleFeild m_Field;
};

TEST_F(AISetupTest, TanksAndLevelsFollowTheMapsRules)
{
    struct Case {
        const char* what;
        int map;
        int aiLevel;
        int divisor;      // map row column 14 element 3
        std::vector<int> mapTanks;
        int ruleId;       // 0: no rule
        std::vector<int> rule2Tanks;
        int presetTank;   // 0: the set-up chooses
        // Passed to the set-up as the side, and also selects which team gets teamLevel.
        int kind;
        int teamLevel;    // of the kind's side
        bool result;
        int tank;         // expected tank row, 0 = none
        // Inclusive bounds, looked at only when the set-up is expected to succeed.
        int levelLo, levelHi;
    };
    const std::vector<int> mapList = {kAITankA, kAITankB, kAITankC};
    // Rows that let the set-up choose have AI level 0, so 0 / 10 leaves no choices and the first
    // list entry is taken, which makes the expected tank exact. Rows about levels preset the tank
    // instead. For the floor, team level 5 at AI level 40 gives exactly 5, and team level 9 is cut
    // to 7.
    const Case cases[] = {
        {"no choice takes the first", kCity, 0, 10, mapList, 0, {kAITankB}, 0, 1, 0, true, kAITankA, 0, 0},
        {"no divisor gives no tank", kCity, 0, 0, mapList, 0, {kAITankB}, 0, 1, 0, false, 0, 0, 0},
        {"a rule needs a divisor", kCity, 0, 0, mapList, 1, {kAITankB}, 0, 2, 0, false, 0, 0, 0},
        {"the rule's list first", kCity, 0, 10, mapList, 1, {kAITankB}, 0, 2, 0, true, kAITankC, 0, 0},
        {"an empty list gives nothing", kCity, 0, 10, {}, 0, {kAITankB}, 0, 2, 0, false, 0, 0, 0},
        {"side 1 takes 526 from rule 2", kCity, 0, 10, {kRedirectedTank}, 0, {kAITankB}, 0, 1, 0, true, kAITankB, 0, 0},
        {"side 2 keeps 526", kCity, 0, 10, {kRedirectedTank}, 0, {kAITankB}, 0, 2, 0, true, kRedirectedTank, 0, 0},
        {"rule 2 falling back to 526 ends", kCity, 0, 10, {kRedirectedTank}, 0, {0}, 0, 1, 0, true, kRedirectedTank,
         0, 0},
        {"only sides 1 and 2", kCity, 0, 10, mapList, 0, {kAITankB}, 0, 3, 0, false, kAITankA, 0, 0},
        {"a special unit keeps level 0", kCity, 900, 10, mapList, 0, {kAITankB}, kSpecialTank, 1, 5, true,
         kSpecialTank, 0, 0},
        {"the team level is a floor", kCity, 40, 10, mapList, 0, {kAITankB}, kAITankA, 2, 5, true, kAITankA, 5, 5},
        {"the floor stops at 7", kCity, 40, 10, mapList, 0, {kAITankB}, kAITankA, 2, 9, true, kAITankA, 7, 7},
        {"above the floor the band holds", kCity, 900, 10, mapList, 0, {kAITankB}, kAITankA, 1, 2, true, kAITankA, 3,
         7},
        {"kind-4 maps give level 3", kTrainingMap, 900, 10, mapList, 0, {kAITankB}, kAITankA, 1, 6, true, kAITankA, 3,
         3},
        {"kind-4 maps give level 3 at 0", kTrainingMap, 0, 10, mapList, 0, {kAITankB}, kAITankA, 2, 0, true,
         kAITankA, 3, 3},
    };
    for (const Case& c : cases) {
        ZVBattleMap* map = Map(c.map);
        ASSERT_NE(map, nullptr) << c.what;
        map->m_nAILevel = c.aiLevel;
        map->m_nHardValue = 60; // no generation
        MapRow(c.map)->m_nAIParams[3] = c.divisor;
        MapRow(c.map)->m_vAITanks = c.mapTanks;
        // Rule 2 is read for the redirect of tank 526 on side 1 even when no rule is passed in, so
        // its list is filled for every case, whatever ruleId says.
        Rule(2)->m_vTankIds = c.rule2Tanks;
        // The other side is held at 0, so a set-up that read the wrong team's level would miss the
        // expected floor.
        m_Field.GetTeamInfo(1)->nTeamLevel = c.kind == 1 ? c.teamLevel : 0;
        m_Field.GetTeamInfo(2)->nTeamLevel = c.kind == 2 ? c.teamLevel : 0;
        // One round could land inside the level band by luck; twelve give a stray level more
        // chances to show.
        for (int round = 0; round < 12; ++round) {
            ZVTankGameBase game {};
            // A null pTankData asks the set-up to choose a tank; a preset one is kept.
            game.pTankData = c.presetTank ? TankDataTableManager::GetInstance()->GetDataById(c.presetTank) : nullptr;
            const bool result = m_Field.ZVBattleFeildShp::SetupAITank(map, NewTank(map), game, c.kind,
                                                                      c.ruleId ? Rule(c.ruleId) : nullptr);
            EXPECT_EQ(result, c.result) << c.what;
            // Checked on failure too: kind 3 is refused, yet the tank has already been chosen by
            // then and stays in game.
            EXPECT_EQ(game.pTankData ? game.pTankData->m_nId : 0, c.tank) << c.what;
            if (!c.result)
                continue;
            EXPECT_GE(game.nLevel, c.levelLo) << c.what;
            EXPECT_LE(game.nLevel, c.levelHi) << c.what;
            EXPECT_EQ(game.nGeneration, 0) << c.what;
        }
    }
}

// The AI level allows 5 choices from a list of 3, so every entry has to be reachable and the draw
// has to stay inside the list. With even odds, the chance that 60 rounds miss some entry is about
// 3 * (2/3)^60, below one in a billion.
TEST_F(AISetupTest, AWideChoiceDrawsFromTheWholeList)
{
    ZVBattleMap* map = Map(kCity);
    map->m_nAILevel = 50; // 50 / 10 + 0 = 5 choices
    std::vector<int> seen(3, 0);
    for (int round = 0; round < 60; ++round) {
        ZVTankGameBase game {};
        ASSERT_TRUE(m_Field.ZVBattleFeildShp::SetupAITank(map, NewTank(map), game, 1, nullptr));
        ASSERT_NE(game.pTankData, nullptr);
        // The id is turned into an index from 0 to 2, which needs kAITankA, kAITankB and kAITankC
        // to have consecutive ids.
        ++seen[size_t(game.pTankData->m_nId - kAITankA)];
    }
    for (int n : seen)
        EXPECT_GT(n, 0);
}

// The chain is the rule's attachment list first, then the map's. The AI level then picks the
// record within the attachment: 600 is past 550 and gives the third, 40 is under 50 and gives the
// first or second.
TEST_F(AISetupTest, AttachmentsComeFromTheChainByTheAILevel)
{
    struct Case {
        const char* what;
        // 101 has to succeed in all twelve rounds and 0 in none, which takes the luck out of this
        // roll.
        int chance;           // column 14 element 7
        int aiLevel;
        int ruleId;
        std::vector<int> ruleAttachments;
        std::vector<int> mapAttachments;
        std::vector<int> levels; // allowed attachment rows; empty = none
    };
    const Case cases[] = {
        {"from level 550 the third record", 101, 600, 1, {kAttachment}, {}, {kAttachmentLevel3}},
        {"below 50 the first or second", 101, 40, 0, {}, {kAttachment}, {kAttachmentLevel1, kAttachmentLevel2}},
        {"an empty rule list falls back to the map's", 101, 600, 1, {}, {kAttachment}, {kAttachmentLevel3}},
        {"no chance, no attachment", 0, 8, 0, {}, {kAttachment}, {}},
        {"an unknown attachment gives none", 101, 600, 0, {}, {44}, {}},
        {"no list, no attachment", 101, 600, 0, {}, {}, {}},
    };
    ZVBattleMap* map = Map(kCity);
    for (const Case& c : cases) {
        map->m_nAILevel = c.aiLevel;
        map->m_nHardValue = 60;
        MapRow(kCity)->m_nAIParams[7] = c.chance;
        MapRow(kCity)->m_vAIAttachments = c.mapAttachments;
        Rule(1)->m_vAttachmentIds = c.ruleAttachments;
        for (int round = 0; round < 12; ++round) {
            ZVTankGameBase game {};
            // The tank is preset so that only the attachment varies between cases.
            game.pTankData = TankDataTableManager::GetInstance()->GetDataById(kAITankA);
            // The set-up has to succeed in the cases without an attachment as well; lacking one is
            // no failure.
            ASSERT_TRUE(m_Field.ZVBattleFeildShp::SetupAITank(map, NewTank(map), game, 2,
                                                              c.ruleId ? Rule(c.ruleId) : nullptr))
                << c.what;
            if (c.levels.empty()) {
                EXPECT_EQ(game.attachment.pRow, nullptr) << c.what;
                continue;
            }
            ASSERT_NE(game.attachment.pRow, nullptr) << c.what;
            EXPECT_NE(std::find(c.levels.begin(), c.levels.end(), game.attachment.pRow->m_nId), c.levels.end())
                << c.what;
            EXPECT_EQ(game.attachment.nLevel, 0) << c.what;
            EXPECT_EQ(game.nAttachmentHp, game.GetBaseAttchmentMaxHp()) << c.what;
            // Equality with the maximum alone would also pass if both were 0, so a lower bound is
            // checked as well.
            EXPECT_GE(game.nAttachmentHp, 300) << c.what;
        }
    }
}

// The host's battlefield names the player's enemies and gives rules only to
// side 2.
TEST_F(AISetupTest, TheHostsSetUpNamesComputerTanks)
{
    ZVBattleMap* map = Map(kCity);
    // Level 0 leaves no choices, so the first entry of the list in use is taken and shows whether
    // rule 1 was applied.
    map->m_nAILevel = 0;
    struct Case {
        int kind;
        int presetTank;
        int tank;
        const char* name;
    };
    const Case cases[] = {
        {1, 0, kAITankA, " com"},       // rule 1 (tank 53) dropped
        {2, 0, kAITankC, ""},           // rule 1 kept
        {1, zvbattletest::kSummoned, zvbattletest::kSummoned, ""},
    };
    for (const Case& c : cases) {
        // Kept in a variable because the name is written to the tank object, not to game.
        ZVAITankShp* tank = NewTank(map);
        ZVTankGameBase game {};
        game.pTankData = c.presetTank ? TankDataTableManager::GetInstance()->GetDataById(c.presetTank) : nullptr;
        // Unqualified, so this is the host's version. Rule 1 is passed for both sides, and only
        // side 2 ends up with the rule's tank.
        ASSERT_TRUE(m_Field.SetupAITank(map, tank, game, c.kind, Rule(1))) << c.kind;
        ASSERT_NE(game.pTankData, nullptr);
        EXPECT_EQ(game.pTankData->m_nId, c.tank) << c.kind;
        EXPECT_STREQ(tank->m_szName, c.name) << c.kind;
    }
}

} // namespace
