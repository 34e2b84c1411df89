// The battle store: the owned tanks and attachment levels in order and
// place, their prices and colours against the battle money (message 28),
// the cheapest tank, and a tap on an offer up to the purchase request.
#include "basepanel_fixture.h"

#include "battle/basepanel/BattleStore.h"
#include "data/UserAttachmentTableManager.h"
#include "data/UserTankDataTableManager.h"
#include "ui/zvShadowLabel.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using namespace basepaneltest;

// Price colours: kShort while the battle money is below the price, kOk from exactly the price
// upward.
constexpr zvengine::Color3B kShort{255, 30, 0};
constexpr zvengine::Color3B kOk{204, 220, 231};

// Each case runs once per route, as host and as client. Offers are built from the player's
// records, so a case calls Own first and fetches its offers afterwards.
class StoreTest : public BasePanelRouteTest {
protected:
    // Owns exactly these tanks and attachments (generation 0) and rebuilds
    // the store, as binding the panel does.
    void Own(std::initializer_list<int> tanks, std::initializer_list<int> attachments)
    {
        // All steps are cleared first, so that what an earlier call or the set-up owned does not
        // linger among the offers. The records are indexed by id - 1.
        for (auto& t : store->m_player->tanks)
            t.nStep = 0;
        for (auto& a : store->m_player->attachments)
            a.nStep = 0;
        // The first fragment threshold owns it at generation 0.
        for (int t : tanks)
            store->m_player->tanks[t - 1].nStep =
                uint16_t(UserTankDataTableManager::GetInstance()->GetDataById(t)->m_vGenerationThresholds[0]);
        for (int a : attachments)
            store->m_player->attachments[a - 1].nStep =
                uint16_t(UserAttachmentTableManager::GetInstance()->GetDataById(a)->m_vGenerationThresholds[0]);
        // The rebuild comes last because the offers follow the steps set above.
        shop()->init_data(panel());
    }
    BattleStore* shop() const { return panel()->GetStore(); }
    // Lists code and chain level in child order, skipping children that are not offers, so one
    // comparison checks both content and order.
    std::vector<std::pair<int, int>> Offers() const
    {
        std::vector<std::pair<int, int>> out;
        for (zvengine::Node* n : shop()->GetItemNode()->getChildren())
            if (auto* o = dynamic_cast<BattleStoreObject*>(n))
                out.push_back({o->GetCode(), o->GetChainLevel()});
        return out;
    }
    static zvengine::Color3B Colour(BattleStoreObject* o) { return o->GetPriceLabel()->getText()->getColor(); }
};

TEST_P(StoreTest, OffersOwnedTanksThenEachAttachmentLevelInRowsOfSeven)
{
    // The flamer's chain has three rows ending in a self-link; the shield's
    // first row links to itself (one offer).
    Own({1, 3}, {1});
    // A tank offer carries the tank's id and level 1. An attachment's code is its id times 1000,
    // with one offer for each level of its chain.
    EXPECT_EQ(Offers(), (std::vector<std::pair<int, int>>{{1, 1}, {3, 1}, {1000, 1}, {1000, 2}, {1000, 3}}));
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(shop()->GetOffer(i)->getPosition().x, float(i) * 116.5f) << i;
        EXPECT_FLOAT_EQ(shop()->GetOffer(i)->getPosition().y, 0) << i;
    }
    // Each level shows its own row's picture and price.
    EXPECT_EQ(shop()->GetOffer(3)->GetPrice(), store->GetAttachmentPrice(1, 2));
    // After the two tanks, offers 2, 3 and 4 are levels 1, 2 and 3 of attachment 1.
    EXPECT_EQ(shop()->GetOffer(4)->GetPrice(), store->GetAttachmentPrice(1, 3));
    EXPECT_NE(shop()->GetOffer(2)->GetAttachSprite(), nullptr);
    EXPECT_EQ(shop()->GetOffer(0)->GetPrice(), store->GetTankPrice(1));
    EXPECT_NE(shop()->GetOffer(0)->GetTankView(), nullptr);

    Own({1, 2, 3, 50}, {1, 2});
    EXPECT_EQ(Offers(), (std::vector<std::pair<int, int>>{
                            {1, 1}, {2, 1}, {3, 1}, {50, 1}, {1000, 1}, {1000, 2}, {1000, 3}, {2000, 1}}));
    // Four tanks, three levels and one level make eight offers. Index 7 is the first past a row of
    // seven, so it returns to x 0, one row down.
    EXPECT_FLOAT_EQ(shop()->GetOffer(7)->getPosition().x, 0);
    EXPECT_FLOAT_EQ(shop()->GetOffer(7)->getPosition().y, -112);
    // The self-linked row counts as a level itself: three rows give 3, and a first row linking to
    // itself gives 1.
    EXPECT_EQ(BattleStore::ChainLength(1), 3);
    EXPECT_EQ(BattleStore::ChainLength(2), 1);
}

TEST_P(StoreTest, PricesTurnRedBelowThePriceAndTheCheapestTankIsReported)
{
    Own({}, {1});
    // Attachments do not count toward the cheapest tank, so with attachment offers alone the
    // starting maximum remains.
    EXPECT_EQ(shop()->GetTankMinCost(), 9999999) << "no tank offers";
    Own({1, 2}, {1});
    const int cheapest = std::min(store->GetTankPrice(1), store->GetTankPrice(2));
    EXPECT_EQ(shop()->GetTankMinCost(), cheapest);

    BattleStoreObject* tank = shop()->GetOffer(0);
    // Two tanks come first, so index 4 is the attachment's third level.
    BattleStoreObject* level3 = shop()->GetOffer(4);
    const int price = tank->GetPrice();
    // Both sides of the limit are tried: money equal to the price is enough, one less is not. Each
    // change must recolour the existing labels, since the offers are not fetched again.
    Money(price);
    EXPECT_EQ(store->nBattleJunka, price);
    EXPECT_EQ(Colour(tank), kOk) << "exactly the price";
    Money(price - 1);
    EXPECT_EQ(Colour(tank), kShort) << "one short";
    Money(level3->GetPrice());
    EXPECT_EQ(Colour(level3), kOk);
    Money(level3->GetPrice() - 1);
    EXPECT_EQ(Colour(level3), kShort);
    EXPECT_EQ(tank->GetPriceLabel()->getString(), std::to_string(price)) << "the text stays";

    // Price and icon are hidden together.
    tank->SetVisibleJunka(false);
    EXPECT_FALSE(tank->GetPriceLabel()->isVisible());
    EXPECT_FALSE(tank->GetJunkaIcon()->isVisible());
}

TEST_P(StoreTest, ATapOnAnOfferOpensTheStoreBoxWhoseBuySendsCodeAndLevel)
{
    Own({1}, {1});
    Open();
    panel()->openStoreCallback(panel()->GetTabButton(1));
    BattleStoreObject* offer = shop()->GetOffer(1);
    ASSERT_EQ(offer->GetCode(), 1000);
    // The offer's button is found by its type, as the test has no name for it.
    zvengine::Node* button = nullptr;
    for (zvengine::Node* c : offer->getChildren())
        if (dynamic_cast<zvengine::Button*>(c))
            button = c;
    ASSERT_NE(button, nullptr);
    Tap(button);
    EXPECT_FALSE(panel()->GetTankInfoBox().IsVisble()) << "the page switch blocks touches";
    // Lets the page switch finish, after which touches reach the offers again.
    run(0.6);
    // The second level.
    offer = shop()->GetOffer(2);
    // The variable still holds the first offer's button until this loop replaces it. The chain
    // level checked below tells the two apart: 2 here, 1 for the first.
    for (zvengine::Node* c : offer->getChildren())
        if (dynamic_cast<zvengine::Button*>(c))
            button = c;
    Tap(button);
    ASSERT_TRUE(panel()->GetTankInfoBox().IsVisble());
    EXPECT_EQ(panel()->GetTankInfoBox().GetObjectId(), 1000);
    EXPECT_EQ(panel()->GetTankInfoBox().GetChainLevel(), 2);
    auto* buy = dynamic_cast<zvengine::Button*>(Info("Btn_Buy"));
    ASSERT_NE(buy, nullptr);
    EXPECT_EQ(buy->getTitleText(), std::to_string(store->GetAttachmentPrice(1, 2)));
    // Exactly the price is enough for the purchase to go out.
    store->nBattleJunka = store->GetAttachmentPrice(1, 2);
    Tap(buy);
    // A single request leaves on the route under test. It carries the code and the chain level,
    // 1000 and 2, but no price.
    const auto sent = SentOf(9);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].route, Route());
    EXPECT_EQ(sent[0].ints, (std::vector<int32_t>{1000, 2}));
}

// The parameter true names the run "host" and false names it "client".
INSTANTIATE_TEST_SUITE_P(LocalHost, StoreTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "host" : "client"; });

} // namespace
