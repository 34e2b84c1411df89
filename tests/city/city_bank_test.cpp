#include "tests/city/city_commerce_fixture.h"

#include "app/ZVAccountChannel.h"
#include "app/zv_texts.h"
#include "data/BankTableManager.h"
#include "engine/render/FrameCache.h"
#include "engine/render/Sprite.h"
#include "player/zv_flash_cost.h"

#include <gmock/gmock.h>

namespace {

using citytest::CommerceTest;
using citytest::SentLog;
using zvengine::JavaArgs;
using zvengine::Node;

class BankTest : public CommerceTest {
protected:
    void SetUp() override
    {
        CommerceTest::SetUp();
        if (HasFatalFailure())
            return;
        store->m_bank_mode = 0;
        record->nCooza = 1000;
    }
    Node* Row(int n) const
    {
        return Panel(("main_bank/Button_Item" + std::to_string(n)).c_str());
    }
    static bool ShowsFrame(Node* row, const char* icon, const char* frame)
    {
        auto* sprite = dynamic_cast<zvengine::Sprite*>(row->getChildByName(icon));
        return sprite && sprite->isVisible() && sprite->getFrame() == zvengine::FrameCache::Instance()->getFrame(frame);
    }
    static void AddBankRow(int id, int give, int amount, int cost, int price, int once = 0)
    {
        auto* bank = BankTableManager::GetInstance();
        void* row = bank->CreateData(id);
        const int values[] = {give, amount, cost, price, 0, once};
        for (int c = 1; c <= 6; ++c)
            bank->SetData(row, c, std::to_string(values[c - 1]).c_str());
    }
};

// The n-th refill costs 10, 50, 100, 200, then 500; the question carries
// the price and the 50 stamina; its confirm sends 69 (empty, plain) and
// changes nothing itself.
TEST_F(BankTest, AStaminaRefillAsksWithItsPriceAndSendsRequest69)
{
    const int costs[] = {10, 50, 100, 200, 500, 500};
    for (int n = 0; n < 6; ++n)
        EXPECT_EQ(zv_flash_tili_cost(n), costs[n]) << n;

    record->nTiLiBuyCount = 4;
    TouchAlone(WidgetAt("main_topright_bar/Button_AddTime"));
    ASSERT_NE(NewDialog(), nullptr);
    EXPECT_EQ(TextOf(NewDialog()), "Refill stamina for 500 cooza? You get 50 stamina.");
    const ZV_DB_PlayerBasePk copy = *record;
    NewDialog()->confirmAction();
    ASSERT_EQ(Types(), std::vector<int>{ZV_ACC_ADD_TILI});
    EXPECT_TRUE(SentLog()[0].body.empty());
    EXPECT_EQ(std::memcmp(&copy, record, sizeof copy), 0);
    EXPECT_EQ(Plays("audio/effect/pay.mp3"), 1);

    // Short of cooza: the bank is offered and nothing goes out.
    record->nTiLiBuyCount = 0;
    record->nCooza = 9;
    SentLog().clear();
    DropDialogs();
    CitySceneUI::doAddTiliOk(city);
    ASSERT_NE(NewDialog(), nullptr);
    EXPECT_EQ(TextOf(NewDialog()), ZVChatText(212));
    NewDialog()->confirmAction();
    EXPECT_TRUE(city->m_pBankUI->isVisible());
    EXPECT_TRUE(SentLog().empty());
}

// Rows in id order, at most nine, each button tagged with its row's id;
// amounts and prices with their coins; real money without the purchase
// flag shows the advert text.
TEST_F(BankTest, TheRowsAreFilledFromTheTableInIdOrder)
{
    // Sample rows 1..5, then a gap: 7..11.
    for (int id = 7; id <= 11; ++id)
        AddBankRow(id, 4, id * 100, 5, id);
    city->openBankBox(nullptr);
    EXPECT_TRUE(city->m_pBankUI->isVisible());
    EXPECT_TRUE(city->m_pBlockPanel->isVisible());
    EXPECT_EQ(Plays("audio/effect/open_ui.mp3"), 1);

    const int tags[] = {1, 2, 3, 4, 5, 7, 8, 9, 10};
    for (int n = 1; n <= 9; ++n)
        EXPECT_EQ(Row(n)->getTag(), tags[n - 1]) << n;
    EXPECT_EQ(TextAt(Row(6), "Text_Value"), "700");
    EXPECT_EQ(TextAt(Row(9), "Text_Value"), "1000"); // row 11 is not shown

    // Row 1: 10000 junka for 10 cooza.
    EXPECT_EQ(TextAt(Row(1), "Text_Value"), "10000");
    EXPECT_TRUE(ShowsFrame(Row(1), "Image_2", "junka_s.png"));
    EXPECT_EQ(TextAt(Row(1), "Text_Cost"), "10");
    EXPECT_TRUE(ShowsFrame(Row(1), "Image_2_0", "cooza.png"));
    // Row 3: 60 cooza for real money, shown as an advert without purchases.
    EXPECT_EQ(TextAt(Row(3), "Text_Value"), "60");
    EXPECT_TRUE(ShowsFrame(Row(3), "Image_2", "cooza.png"));
    EXPECT_EQ(TextAt(Row(3), "Text_Cost"), "Watch an advert");
    EXPECT_FALSE(Row(3)->getChildByName("Image_2_0")->isVisible());
    // Row 5: an amount shown with the money text.
    EXPECT_EQ(TextAt(Row(5), "Text_Value"), "1 Pay with real money");
    EXPECT_FALSE(Row(5)->getChildByName("Image_2")->isVisible());

    // With purchases: the price in money, and a bought one-time row says so.
    store->m_bank_mode = 1;
    record->SetMissionDone(1149 + 3, true);
    city->updateBankBoxInfo();
    EXPECT_EQ(TextAt(Row(3), "Text_Cost"), "6 Pay with real money(bought)");
    EXPECT_EQ(TextAt(Row(4), "Text_Cost"), "30 Pay with real money");
    city->closeBankBox(nullptr);
    EXPECT_FALSE(city->m_pBankUI->isVisible());
    EXPECT_FALSE(city->m_pBlockPanel->isVisible());
}

// An exchange asks with the price first and the amount second, checks the
// cooza at the confirm and sends 68 with the row id (plain).
TEST_F(BankTest, AnExchangeAsksThenSendsRequest68WithTheRowId)
{
    city->openBankBox(nullptr);
    TouchAlone(dynamic_cast<zvengine::Widget*>(Row(2)));
    ASSERT_NE(NewDialog(), nullptr);
    EXPECT_EQ(TextOf(NewDialog()), "Exchange 50 cooza for 60000 junka?");
    NewDialog()->confirmAction();
    ASSERT_EQ(Types(), std::vector<int>{ZV_ACC_BANK});
    EXPECT_FALSE(SentLog()[0].encrypted);
    EXPECT_EQ(IntAt(SentLog()[0].body, 0), 2);
    EXPECT_EQ(record->nCooza, 1000);

    // Only a row of the live bank panel is read.
    SentLog().clear();
    int gone = 0;
    CitySceneUI::doBankWorkChargeJunkaOK(&gone);
    EXPECT_TRUE(SentLog().empty());

    record->nCooza = 49;
    SentLog().clear();
    DropDialogs();
    city->doBankWork(Row(2));
    NewDialog()->confirmAction();
    ASSERT_NE(NewDialog(), nullptr);
    EXPECT_EQ(TextOf(NewDialog()), "Not enough crystals or cooza.");
    EXPECT_TRUE(SentLog().empty());
}

// A purchase row plays an advert without the purchase flag, else asks the
// Java side to recharge (kind 1, row id, price x 10); a bought one-time row
// ignores clicks.
TEST_F(BankTest, APurchaseGoesToTheJavaSideAsAnAdvertOrARecharge)
{
    city->openBankBox(nullptr);
    city->doBankWork(Row(3));
    ASSERT_EQ(bridge.callsOf("doGuangGao").size(), 1u);
    EXPECT_EQ(bridge.callsOf("doGuangGao")[0].args, (JavaArgs{int32_t(0), int32_t(3), int32_t(0)}));
    EXPECT_TRUE(bridge.callsOf("c2j_recharge").empty());

    store->m_bank_mode = 1;
    city->doBankWork(Row(4));
    ASSERT_EQ(bridge.callsOf("c2j_recharge").size(), 1u);
    EXPECT_EQ(bridge.callsOf("c2j_recharge")[0].args,
              (JavaArgs{std::string("1"), std::string("4"), std::string("300")}));

    record->SetMissionDone(1149 + 3, true);
    city->doBankWork(Row(3));
    EXPECT_EQ(bridge.callsOf("c2j_recharge").size(), 1u);
    EXPECT_TRUE(SentLog().empty());
}

} // namespace
