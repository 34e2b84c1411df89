#include "tests/city/city_commerce_fixture.h"

#include "app/ZVAccountChannel.h"
#include "app/zv_texts.h"
#include "data/MapInfoTableManager.h"
#include "data/ShopTableManager.h"
#include "data/UserAttachmentTableManager.h"
#include "data/UserTankDataTableManager.h"
#include "engine/render/FrameCache.h"
#include "player/zv_flash_cost.h"
#include "ui/zvItem.h"

#include <gmock/gmock.h>

namespace {

using citytest::CommerceTest;
using citytest::SentLog;
using zvengine::Node;

constexpr int kShop = 2;
constexpr int kFragmentTank = 12, kFragmentAttachment = 7;

ZVShopItem Goods(int kind, int value, bool discounted = false)
{
    ZVShopItem e{};
    e.kind = uint8_t(kind);
    e.value = value;
    e.SetEdit(ZVShopItem::edit_zhekou, discounted);
    return e;
}

class ShopTest : public CommerceTest {
protected:
    void SetUp() override
    {
        CommerceTest::SetUp();
        if (HasFatalFailure())
            return;
        // Shops 1..4 open beyond maps 1000, 5000, 9000 and 20000.
        const int thresholds[] = {1000, 5000, 9000, 20000};
        for (int s = 1; s <= 4; ++s)
            ShopTableManager::GetInstance()->GetDataById(s)->m_nMapThreshold = thresholds[s - 1];
        // A tank and an attachment that only fragments from the shop know.
        auto* tanks = UserTankDataTableManager::GetInstance();
        void* tank = tanks->CreateData(kFragmentTank);
        tanks->SetData(tank, 11, "20");
        tanks->SetData(tank, 12, "10_30_60");
        auto* attachments = UserAttachmentTableManager::GetInstance();
        void* attachment = attachments->CreateData(kFragmentAttachment);
        attachments->SetData(attachment, 5, "15");
        attachments->SetData(attachment, 12, "10_30_60");
        std::memset(record->shops, 0, sizeof record->shops);
        record->nCooza = 1000;
        record->nJunka = 100000;
    }
    void TearDown() override
    {
        SetMapId(citytest::kCityMap);
        BattleFeild::bLocalHost = false;
        CommerceTest::TearDown();
    }
    // The map id the shop reads from the view's current map row.
    void SetMapId(int id)
    {
        if (view() && view()->GetMapRow())
            const_cast<Table_MapInfo*>(view()->GetMapRow())->m_nId = id;
    }
    ZVShopItem& Entry(int k) { return record->shops[kShop - 1].items[k]; }
    int Price(int k) { return Entry(k).GetCost(ShopTableManager::GetInstance()->GetDataById(kShop)->m_nPriceFactor); }
    Node* Items() const { return city->m_pShopListView->getInnerContainer()->getChildren().front(); }
    Node* Cell(int k) const { return Items()->getChildren().at(size_t(k)); }
    zvItem* Icon(int k) const
    {
        for (Node* c : Cell(k)->getChildren())
            if (auto* icon = dynamic_cast<zvItem*>(c))
                return icon;
        return nullptr;
    }
    // Opens shop 2 (map 6000) and selects entry k by touching its icon.
    void OpenAndSelect(int k)
    {
        SetMapId(6000);
        city->openShopBox();
        ASSERT_EQ(city->m_nShopType, kShop);
        ASSERT_NE(Icon(k), nullptr);
        TouchAlone(Icon(k)->getIconButton());
        ASSERT_EQ(city->m_nSelectShopPos, k);
    }
    // Asks to buy with the buy button and confirms the question.
    void Buy()
    {
        TouchAlone(WidgetAt("main_shop/Button_Buy"));
        zvDialogBox* ask = NewDialog();
        ASSERT_NE(ask, nullptr);
        SentLog().clear();
        ask->confirmAction();
    }
};

// The shop of the current map: the highest id whose threshold is below the
// map id; none below it opens nothing.
TEST_F(ShopTest, TheShopIdFollowsTheMapThresholds)
{
    SetMapId(6000);
    city->openShopBox();
    EXPECT_EQ(city->m_nShopType, 2);
    EXPECT_TRUE(city->m_pShopUI->isVisible());
    EXPECT_TRUE(city->m_pBlockPanel->isVisible());
    EXPECT_EQ(Plays("audio/effect/open_ui.mp3"), 1);
    // (A touch shows its branch alone and puts the panels' visibility back.)
    TouchAlone(WidgetAt("main_shop/Btn_Close_bk2"));
    EXPECT_EQ(city->m_nShopType, 0);
    EXPECT_EQ(Plays("audio/effect/move_click.mp3"), 1);
    city->openShopBox();
    city->closeShopBox(nullptr);
    EXPECT_FALSE(city->m_pShopUI->isVisible());
    EXPECT_FALSE(city->m_pBlockPanel->isVisible());

    SetMapId(1000);
    city->openShopBox();
    EXPECT_EQ(city->m_nShopType, 0);
    EXPECT_FALSE(city->m_pShopUI->isVisible());
}

// Sixteen cells on the 125.2 grid; goods with their marks, prices and
// currencies; empty entries are bare cells.
TEST_F(ShopTest, CellsShowTheGoodsWithMarksPricesAndCurrencies)
{
    Entry(0) = Goods(1, 1, true);          // tank 1 fragments, discounted
    Entry(2) = Goods(2, 1004 * 1000);      // quality 3 equipment of a suit: rare
    Entry(5) = Goods(3, 1 * 1000 + 3);     // three rubies
    Entry(7) = Goods(3, 999 * 1000 + 1);   // an item without a row
    SetMapId(6000);
    city->openShopBox();
    ASSERT_EQ(Items()->getChildren().size(), 16u);
    EXPECT_NEAR(Cell(5)->getPosition().x, 187.2f, 1e-3);
    EXPECT_NEAR(Cell(5)->getPosition().y, -195.2f, 1e-3);
    EXPECT_NEAR(Cell(15)->getPosition().x, 62 + 3 * 125.2f, 1e-3);
    EXPECT_FLOAT_EQ(city->m_pShopListView->getInnerContainerSize().height, 2584);
    EXPECT_EQ(Items()->getPosition(), (zvengine::Vec2{0, 2584}));

    struct Case {
        int k;
        bool icon, discounted, rare;
        const char* coin;
    };
    for (const Case& c : {Case{0, true, true, false, "cooza.png"}, Case{2, true, false, true, "cooza.png"},
                          Case{5, true, false, false, "junka_s.png"}, Case{7, false, false, false, nullptr},
                          Case{9, false, false, false, nullptr}}) {
        SCOPED_TRACE(c.k);
        zvItem* icon = Icon(c.k);
        EXPECT_EQ(icon != nullptr, c.icon);
        if (!icon)
            continue;
        EXPECT_EQ(icon->getChildByName("zhekou") != nullptr, c.discounted);
        EXPECT_EQ(icon->getChildByName("xiyou") != nullptr, c.rare);
        EXPECT_EQ(icon->getIconButton()->getTag(), Entry(c.k).value);
        EXPECT_EQ(icon->getIconButton()->getUserValue(), c.k + Entry(c.k).kind * 1000);
        auto* price = dynamic_cast<zvengine::Text*>(Cell(c.k)->getChildByName("price"));
        ASSERT_NE(price, nullptr);
        EXPECT_EQ(price->getString(), std::to_string(Price(c.k)));
        ASSERT_FALSE(price->getChildren().empty());
        auto* coin = dynamic_cast<zvengine::Sprite*>(price->getChildren().front());
        ASSERT_NE(coin, nullptr);
        EXPECT_EQ(coin->getFrame(), zvengine::FrameCache::Instance()->getFrame(c.coin));
    }
    // A discounted entry costs 60 % of its full price.
    EXPECT_EQ(Price(0), 10 * 60 / 100);
    EXPECT_FALSE(city->m_pShopBuyButton->isVisible());
}

// Touching an icon shows the buy button, marks the cell and remembers it.
TEST_F(ShopTest, SelectingAnIconMarksItsCellAndShowsTheBuyButton)
{
    Entry(4) = Goods(1, 1);
    OpenAndSelect(4);
    // The touch puts the button's visibility back; a plain call shows it.
    city->selectShopIcon(Icon(4)->getIconButton(), zvengine::TouchEventType::Began);
    EXPECT_TRUE(city->m_pShopBuyButton->isVisible());
    ASSERT_NE(city->m_pSelectTag, nullptr);
    EXPECT_EQ(city->m_pSelectTag->getParent(), Cell(4));
    EXPECT_EQ(city->m_pSelectTag->getPosition(), Icon(4)->getPosition());
    EXPECT_GE(Plays("audio/effect/move_click.mp3"), 1);
}

// The question by currency and money: 213 / 212 for cooza, 215 / 192 for
// junka; 212's confirm opens the bank over the shop.
TEST_F(ShopTest, TheBuyQuestionFollowsTheCurrencyAndTheMoney)
{
    Entry(0) = Goods(1, 1);            // 10 cooza
    Entry(1) = Goods(3, 1 * 1000 + 2); // junka
    OpenAndSelect(0);
    TouchAlone(WidgetAt("main_shop/Button_Buy"));
    EXPECT_EQ(TextOf(NewDialog()), "Buy this for 10 cooza?");
    DropDialogs();
    record->nCooza = 9;
    TouchAlone(WidgetAt("main_shop/Button_Buy"));
    ASSERT_NE(NewDialog(), nullptr);
    EXPECT_EQ(TextOf(NewDialog()), ZVChatText(212));
    NewDialog()->confirmAction();
    EXPECT_TRUE(city->m_pBankUI->isVisible());
    EXPECT_TRUE(city->m_pShopUI->isVisible());
    DropDialogs();

    OpenAndSelect(1);
    TouchAlone(WidgetAt("main_shop/Button_Buy"));
    EXPECT_EQ(TextOf(NewDialog()), "Buy this for " + std::to_string(Price(1)) + " junka?");
    DropDialogs();
    record->nJunka = Price(1) - 1;
    TouchAlone(WidgetAt("main_shop/Button_Buy"));
    ASSERT_NE(NewDialog(), nullptr);
    EXPECT_EQ(TextOf(NewDialog()), ZVChatText(192));
    EXPECT_EQ(NewDialog()->getCancelButton(), nullptr);
    EXPECT_TRUE(SentLog().empty());
}

// A purchase charges, adds one fragment, removes the entry with the later
// ones moving up, and uploads 15, the host's copy, 17 and 19 in order.
TEST_F(ShopTest, APurchaseChargesAddsTheGoodsShiftsTheShopAndUploads)
{
    for (int k = 0; k < 16; ++k)
        Entry(k) = Goods(1, 1 + k % 3);
    Entry(3) = Goods(1, kFragmentTank);
    const ZV_DB_Shop before = record->shops[kShop - 1];
    BattleFeild::bLocalHost = true;
    // Tank 12 has no picture in the sample tables: no icon, so the entry is
    // bought by its position.
    SetMapId(6000);
    city->openShopBox();
    city->m_nSelectShopPos = 3;
    const int price = Price(3);
    const int steps = record->tanks[kFragmentTank - 1].nStep;
    city->doShopping(nullptr);
    ASSERT_NE(NewDialog(), nullptr);
    SentLog().clear();
    NewDialog()->confirmAction();
    EXPECT_EQ(record->nCooza, 1000 - price);
    EXPECT_EQ(record->tanks[kFragmentTank - 1].nStep, steps + 1);
    for (int k = 3; k < 15; ++k)
        EXPECT_EQ(Entry(k).value, before.items[k + 1].value) << k;
    EXPECT_EQ(Entry(15).value, 0);
    EXPECT_EQ(Entry(15).kind, 0);
    EXPECT_EQ(Plays("audio/effect/pay.mp3"), 1);

    EXPECT_THAT(Types(), testing::ElementsAre(ZV_ACC_SAVE_BAG_TANKS, -1, ZV_ACC_SAVE_MONEY, ZV_ACC_SAVE_SHOPS));
    const auto bag = Of(ZV_ACC_SAVE_BAG_TANKS).at(0);
    EXPECT_TRUE(bag.encrypted);
    EXPECT_EQ(bag.plain.size(), 16400u);
    const auto money = Of(ZV_ACC_SAVE_MONEY).at(0);
    EXPECT_TRUE(money.encrypted);
    ASSERT_EQ(money.plain.size(), 8u);
    EXPECT_EQ(IntAt(money.plain, 0), record->nCooza);
    EXPECT_EQ(IntAt(money.plain, 4), record->nJunka);
    const auto shops = Of(ZV_ACC_SAVE_SHOPS).at(0);
    EXPECT_TRUE(shops.encrypted);
    ASSERT_EQ(shops.plain.size(), 516u);
    EXPECT_EQ(IntAt(shops.plain, 0), record->nShopFlashCount);
    EXPECT_EQ(std::memcmp(shops.plain.data() + 4, record->shops, 512), 0);
    // The rebuilt shop hides the buy button until a new selection.
    EXPECT_FALSE(city->m_pShopBuyButton->isVisible());

    // Without hosting, no host refresh.
    BattleFeild::bLocalHost = false;
    Entry(0) = Goods(1, kFragmentAttachment * 1000);
    city->updateShopBox(kShop);
    city->m_nSelectShopPos = 0;
    const int attachmentSteps = record->attachments[kFragmentAttachment - 1].nStep;
    DropDialogs();
    city->doShopping(nullptr);
    ASSERT_NE(NewDialog(), nullptr);
    SentLog().clear();
    NewDialog()->confirmAction();
    EXPECT_EQ(record->attachments[kFragmentAttachment - 1].nStep, attachmentSteps + 1);
    EXPECT_THAT(Types(), testing::ElementsAre(ZV_ACC_SAVE_BAG_TANKS, ZV_ACC_SAVE_MONEY, ZV_ACC_SAVE_SHOPS));
}

// The fragment that completes a tank marks it for the tank house.
TEST_F(ShopTest, AFragmentThatCompletesATankSetsTheNewTankCacheAndBadge)
{
    record->tanks[kFragmentTank - 1].nStep = 9;
    PlayerDataBase::m_settingdata.bNewTank = 0;
    PlayerDataBase::m_btend_rewardcache_data.nNewTankId = 0;
    Entry(0) = Goods(1, kFragmentTank);
    SetMapId(6000);
    city->openShopBox();
    city->m_nSelectShopPos = 0;
    CitySceneUI::doShoppingOK(city);
    EXPECT_EQ(PlayerDataBase::m_btend_rewardcache_data.nNewTankId, kFragmentTank);
    EXPECT_EQ(PlayerDataBase::m_settingdata.bNewTank, 1);
}

// Goods the bag cannot take are refused before anything is charged.
TEST_F(ShopTest, AFullBagRefusesThePurchaseBeforeCharging)
{
    for (auto& slot : record->bag) {
        slot = {};
        slot.item.nId = 1006;
    }
    Entry(0) = Goods(2, 1006 * 1000);
    OpenAndSelect(0);
    const ZV_DB_PlayerBasePk copy = *record;
    Buy();
    ASSERT_NE(NewDialog(), nullptr);
    EXPECT_EQ(TextOf(NewDialog()), "The bag is full.");
    EXPECT_EQ(std::memcmp(&copy, record, sizeof copy), 0);
    EXPECT_TRUE(SentLog().empty());
}

// A question that outlived its layer (left open over a map switch) reaches
// no layer: nothing changes, nothing is sent.
TEST_F(ShopTest, AConfirmForALayerThatIsGoneDoesNothing)
{
    Entry(0) = Goods(1, 1);
    SetMapId(6000);
    city->openShopBox();
    int gone = 0;
    const ZV_DB_PlayerBasePk copy = *record;
    CitySceneUI::doShoppingOK(&gone);
    CitySceneUI::flashShopItemsOK(&gone);
    EXPECT_EQ(std::memcmp(&copy, record, sizeof copy), 0);
    EXPECT_TRUE(SentLog().empty());
    // The way to the bank opens the running screen's bank whatever it was
    // handed.
    CitySceneUI::openBankBox2(&gone);
    EXPECT_TRUE(city->m_pBankUI->isVisible());
}

// Money gone while the question was open: the confirm does nothing.
TEST_F(ShopTest, TheConfirmChecksTheMoneyAgain)
{
    Entry(0) = Goods(1, 1);
    OpenAndSelect(0);
    TouchAlone(WidgetAt("main_shop/Button_Buy"));
    ASSERT_NE(NewDialog(), nullptr);
    record->nCooza = 0;
    NewDialog()->confirmAction();
    EXPECT_EQ(Entry(0).value, 1);
    EXPECT_TRUE(SentLog().empty());
}

// Refills cost 2, 5, 10, 20, 50, 50, 100, 100, 500, 500, ...; the count
// stops at 254; only 17 and 19 go out.
TEST_F(ShopTest, RefillsFollowTheCostTableAndSendOnlyMoneyAndShops)
{
    const int costs[] = {2, 5, 10, 20, 50, 50, 100, 100, 500, 500};
    for (int n = 0; n < 10; ++n)
        EXPECT_EQ(zv_flash_shop_cost(n), costs[n]) << n;
    EXPECT_EQ(zv_flash_shop_cost(200), 500);

    SetMapId(6000);
    city->openShopBox();
    record->nShopFlashCount = 3;
    TouchAlone(WidgetAt("main_shop/Button_Flash"));
    EXPECT_EQ(TextOf(NewDialog()), "Refill the shop for 20 cooza?");
    SentLog().clear();
    NewDialog()->confirmAction();
    EXPECT_EQ(record->nCooza, 980);
    EXPECT_EQ(record->nShopFlashCount, 4);
    EXPECT_THAT(Types(), testing::ElementsAre(ZV_ACC_SAVE_MONEY, ZV_ACC_SAVE_SHOPS));
    EXPECT_EQ(IntAt(Of(ZV_ACC_SAVE_SHOPS).at(0).plain, 0), 4);
    EXPECT_EQ(Items()->getChildren().size(), 16u);

    record->nShopFlashCount = 254;
    SentLog().clear();
    CitySceneUI::flashShopItemsOK(city);
    EXPECT_EQ(record->nShopFlashCount, 254);
    EXPECT_EQ(record->nCooza, 480);

    // Short of cooza: the way to the bank, nothing changes or goes out.
    record->nCooza = 499;
    SentLog().clear();
    DropDialogs();
    CitySceneUI::flashShopItemsOK(city);
    EXPECT_EQ(TextOf(NewDialog()), ZVChatText(212));
    EXPECT_EQ(record->nCooza, 499);
    EXPECT_TRUE(SentLog().empty());
}

} // namespace
