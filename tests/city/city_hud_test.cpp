/*
 * Drives the city screen's HUD through a shared fixture and compares its texts, head picture,
 * experience bar and money sound with the player record. A test either fills the record before
 * entering the city, so that entry itself must show it, or enters first, changes the record or the
 * save, and calls the setter or update method it checks. Sounds are counted from a mark in the
 * audio call log, so earlier plays don't matter. The expected bar and budget values depend on the
 * level table rows the fixture loads.
 */
#include "city_screen_fixture.h"

#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "player/ZV_DB_GameSaveTemp.h"
#include "player/ZV_DB_PlayerBasePk.h"

#include <cstring>
#include <memory>

namespace {

using citytest::CityScreenTest;

constexpr const char* kMoneySound = "audio/effect/money.mp3";

// The HUD from the record at start, without the money sound.
TEST_F(CityScreenTest, TheHudShowsTheRecordAtStartWithoutTheMoneySound)
{
    ZV_DB_PlayerBasePk& r = *store->m_player;
    std::strcpy(r.szNickName, "Tanker");
    r.nLevel = 3;
    r.nJunka = 1234;
    r.nCooza = 56;
    r.nTiLi = 40;
    // Taken before the city is entered, so a money sound played while the HUD first fills would be
    // counted.
    const size_t mark = Audio().calls().size();
    CitySceneUI* city = EnterCity();
    ASSERT_NE(city, nullptr);
    EXPECT_EQ(city->m_pNameText->getString(), "Tanker");
    EXPECT_EQ(city->m_pLevelText->getString(), "3");
    EXPECT_EQ(city->m_pJunkaText->getString(), "1234");
    EXPECT_EQ(city->m_pCoozaText->getString(), "56");
    EXPECT_EQ(city->m_pTiLiText->getString(), "40/" + std::to_string(r.GetMaxTiLi()));
    EXPECT_EQ(Plays(kMoneySound, mark), 0);
    ASSERT_NE(city->m_pHeadIcon->getChildByName("headicon"), nullptr);
    // Entry has already put a picture in place; a second call must leave one child named
    // "headicon", not stack another on top.
    city->SetHeadIcon();
    int pictures = 0;
    for (zvengine::Node* c : city->m_pHeadIcon->getChildren())
        pictures += c->getName() == "headicon";
    EXPECT_EQ(pictures, 1);
}

// The money sound plays only when the shown number changes and never when
// silent.
TEST_F(CityScreenTest, MoneySetterPlaysTheSoundOnlyForAChangedNumber)
{
    CitySceneUI* city = EnterCity();
    ASSERT_NE(city, nullptr);
    struct Case {
        const char* shown;
        int value;
        bool silent;
        int plays;
    };
    // The old number is read back from the shown text, and "N/A" counts as 0: setting 0 over it is
    // no change, while setting 7 plays the sound once.
    const Case cases[] = {{"500", 500, false, 0}, {"499", 500, false, 1}, {"499", 500, true, 0},
                          {"N/A", 0, false, 0},   {"N/A", 7, false, 1},   {"-3", -3, false, 0}};
    for (auto setter : {&CitySceneUI::SetJunka, &CitySceneUI::SetCooza}) {
        zvengine::Text* text = setter == &CitySceneUI::SetJunka ? city->m_pJunkaText.get() : city->m_pCoozaText.get();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.shown) + " -> " + std::to_string(c.value));
            text->setString(c.shown);
            const size_t mark = Audio().calls().size();
            (city->*setter)(c.value, c.silent);
            EXPECT_EQ(Plays(kMoneySound, mark), c.plays);
            EXPECT_EQ(text->getString(), std::to_string(c.value));
        }
    }
}

// The experience bar by level rows 100 / 400 / 900 (levelup.txt column 1):
// -0.1 below the level's start, p - 0.1, and 99.9 past its end.
TEST_F(CityScreenTest, TheExperienceBarFollowsTheLevelRows)
{
    CitySceneUI* city = EnterCity();
    ASSERT_NE(city, nullptr);
    struct Case {
        int level, exp;
        float percent; // the bar clamps -0.1 to 0
    };
    // Level 2 runs from 100 to 400, so 175 gives 75 / 300 = 25%, less 0.1 = 24.9. Level 0 is
    // expected to give the same result as level 1.
    const Case cases[] = {{1, 0, 0.0f},     {1, 50, 49.9f},  {0, 50, 49.9f},  {2, 175, 24.9f}, {2, 99, 0.0f},
                          {2, 100, 0.0f},   {2, 103, 0.9f},  {1, 100, 99.9f}, {1, 101, 99.9f}, {1, 5000, 99.9f},
                          {3, 650, 49.9f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + "/" + std::to_string(c.exp));
        store->m_player->nLevel = c.level;
        store->m_player->nExp = c.exp;
        city->UpdateExp();
        EXPECT_NEAR(city->m_pExpBar->getPercent(), c.percent, 1e-4);
    }
    // No row for the level: the bar keeps its percentage.
    store->m_player->nLevel = 9999;
    // The expected 49.9 is left over from the last case above (level 3, 650), so this check
    // depends on the order of the cases.
    city->UpdateExp();
    EXPECT_NEAR(city->m_pExpBar->getPercent(), 49.9f, 1e-4);
}

// Budget texts: a saved battle shows its money and money + cost; without
// one the level's budget (column 2) and what is left of it.
TEST_F(CityScreenTest, TheBudgetTextsFollowASavedBattleOrTheLevelBudget)
{
    CitySceneUI* city = EnterCity();
    ASSERT_NE(city, nullptr);
    const int cost = store->GetMyCost();
    store->m_player->nLevel = 1; // budget 400
    if (!store->m_game_save)
        store->m_game_save = std::make_unique<ZV_DB_GameSaveTemp>();
    // An all-zero save counts as no saved battle, so the level's budget applies.
    std::memset(store->m_game_save.get(), 0, sizeof(ZV_DB_GameSaveTemp));
    city->SetLevel(1);
    EXPECT_EQ(city->m_pInitMoneyText->getString(), "/400");
    EXPECT_EQ(city->m_pMyMoneyText->getString(), std::to_string(400 - cost));

    const int32_t mission = 101;
    // A nonzero mission number in the first four bytes of baseState makes the save count as a
    // battle.
    std::memcpy(reinterpret_cast<uint8_t*>(store->m_game_save.get()) + offsetof(ZV_DB_GameSaveTemp, baseState),
                &mission, 4);
    store->nBattleJunka = 300;
    // Changing the save or nBattleJunka doesn't redraw anything by itself; both texts need their
    // own update call.
    city->UpdateInitMoney();
    city->UpdateMyCostMoney();
    EXPECT_EQ(city->m_pInitMoneyText->getString(), "/" + std::to_string(300 + cost));
    EXPECT_EQ(city->m_pMyMoneyText->getString(), "300");

    // Without this the saved battle would still decide the texts. nBattleJunka stays 300, yet the
    // money left must read 0, and not 0 - cost either.
    std::memset(store->m_game_save.get(), 0, sizeof(ZV_DB_GameSaveTemp));
    store->m_player->nLevel = 9999; // no row
    city->SetLevel(9999);
    EXPECT_EQ(city->m_pLevelText->getString(), "9999");
    EXPECT_EQ(city->m_pInitMoneyText->getString(), "/0");
    EXPECT_EQ(city->m_pMyMoneyText->getString(), "0");
}

} // namespace
