/*
 * Runs the city screen's bag actions through their button handlers and checks the traces they
 * leave in the bag, the junka, the sent requests and the panels. Batch tests fill bag slots, open
 * the panel and write the filter into its widgets, where the handlers pick it up. A sale or an
 * appraisal then waits for its dialog to be confirmed, while a batch decomposition and a gift act
 * at once. Record, request log and panels are shared within a test, so loops reset what they
 * compare. Random results are handled by replaying a seed, scripting the draw or comparing the
 * record with an earlier copy.
 */
#include "city_items_fixture.h"

#include "city/CitySceneUI_items.h"
#include "engine/ui/CheckBox.h"
#include "foundation/zv_random.h"
#include "player/PlayerDataBase.h"
#include "player/SettingData.h"
#include "player/zv_format.h"

#include <cstdlib>
#include <set>

// The batch panel, appraisal, opening gift items and the result box.

namespace {

using citytest::CityItemsTest;
using namespace citytest;
using zvengine::Node;

// The batch widgets hang under the box's first child, not under the box itself, so lookups by name
// start here.
Node* BatchRoot(CitySceneUI* city) { return city->m_pItemBatchBox->getChildren().front(); }

// Writes the filter straight into the widgets, without touches. The three boxes and the limit text
// must exist under these names, because the cast results are used directly. It also works while
// the panel is hidden.
void SetFilter(CitySceneUI* city, bool q1, bool q2, bool q3, const std::string& limit)
{
    const bool boxes[] = {q1, q2, q3};
    for (int k = 0; k < 3; ++k)
        dynamic_cast<zvengine::CheckBox*>(BatchRoot(city)->getChildByName("CheckBox" + std::to_string(k + 1)))
            ->setSelected(boxes[k]);
    dynamic_cast<zvengine::Text*>(BatchRoot(city)->getChildByName("Text_UnderLevel"))->setString(limit);
}

// Returns the text as shown, so the comparisons also cover how the number is written.
std::string Limit(CitySceneUI* city)
{
    return dynamic_cast<zvengine::Text*>(BatchRoot(city)->getChildByName("Text_UnderLevel"))->getString();
}

// Steps of 10, held within 0..10000.
TEST_F(CityItemsTest, TheLevelLimitMovesInStepsOfTenWithinItsBounds)
{
    city->_doItemBatch(nullptr);
    EXPECT_TRUE(city->m_pItemBatchBox->isVisible());
    EXPECT_EQ(dynamic_cast<zvengine::Text*>(BatchRoot(city)->getChildByName("CheckBox2")->getChildByName("Txf_Info"))
                  ->getString(),
              Chat(75));
    // Steps are added to the current value, not rounded to tens: 9985 goes to 9995. A step that
    // would pass a bound stops on it, so 5 down gives 0 and 9995 up gives 10000.
    struct Case {
        const char* from;
        bool up;
        const char* to;
    } cases[] = {{"10", false, "0"}, {"0", false, "0"},         {"5", false, "0"},
                 {"20", true, "30"}, {"9985", true, "9995"},    {"9995", true, "10000"},
                 {"10000", true, "10000"}, {"10000", false, "9990"}};
    for (const Case& c : cases) {
        SetFilter(city, true, true, true, c.from);
        if (c.up)
            city->nextItemLevelFromBatchBox(nullptr);
        else
            city->prefItemLevelFromBatchBox(nullptr);
        EXPECT_EQ(Limit(city), c.to) << c.from << (c.up ? " up" : " down");
    }
}

// Only appraised equipment of no suit, of a checked quality (other
// qualities always pass) and below the limit; consecutive pieces all go.
TEST_F(CityItemsTest, ABatchSaleSellsWhatPassesTheFiveConditions)
{
    // Here `left` is what must stay, in slot order. With all boxes checked, limit 10 still keeps
    // the appraised helm. With no box checked, only kOddQuality goes, even at limit 10000. With
    // the first box alone and limit 4, both plates and kOddQuality go while kPlateUp stays.
    struct Case {
        bool q1, q2, q3;
        const char* limit;
        std::vector<int> left;
    } cases[] = {
        {true, true, true, "10", {kHelm, kHelm, kSuitPiece, kRuby}},
        {false, false, false, "10000", {kHelm, kHelm, kSuitPiece, kPlate, kPlate, kRuby, kPlateUp}},
        {true, false, false, "4", {kHelm, kHelm, kSuitPiece, kRuby, kPlateUp}},
    };
    for (const Case& c : cases) {
        for (ZV_DB_Item& s : record->bag)
            s.Clear();
        Put(0, kHelm, 0);
        Put(1, kHelm, 1); // not appraised
        Put(2, kSuitPiece, 0);
        Put(3, kPlate, 0);
        Put(4, kPlate, 0);
        Put(5, kRuby, 3);
        Put(6, kPlateUp, 0);
        Put(7, kOddQuality, 0);
        int price = 0;
        // The expected price has to be summed before the sale empties the slots. It matches by id,
        // which works because the appraised and the unappraised helm share an id and both stay in
        // each case.
        for (const ZV_DB_Item& s : record->bag)
            if (!s.IsEmpty() && std::count(c.left.begin(), c.left.end(), s.item.nId) == 0)
                price += s.GetSellPrice();
        // Starting from 5 instead of 0 shows that the price is added to the junka and does not
        // replace it.
        record->nJunka = 5;
        account->sent.clear();
        city->openItemBatchBox();
        SetFilter(city, c.q1, c.q2, c.q3, c.limit);
        city->openItemSellBoxByBatch(nullptr);
        EXPECT_EQ(LastDialogText(), zv_format_text(Chat(193).c_str(), {price}));
        // The panel gives way to the question already, before the sale is confirmed.
        EXPECT_FALSE(city->m_pItemBatchBox->isVisible());
        ConfirmLastDialog();
        EXPECT_EQ(Ids(), c.left) << c.limit;
        EXPECT_EQ(record->nJunka, 5 + price);
        // One upload of the bag blocks (15) and one of the money (17) cover the whole batch,
        // however many pieces were sold.
        EXPECT_EQ(account->Types(), (std::vector<int>{15, 17}));
        EXPECT_EQ(account->Last(17)->body, Money());
    }

    // A limit of 0 selects nothing.
    account->sent.clear();
    // The bag still holds the pieces left by the last case, so the refusal comes from the limit
    // and not from an empty bag. The hidden panel's widgets still supply the filter.
    SetFilter(city, true, true, true, "0");
    city->openItemSellBoxByBatch(nullptr);
    EXPECT_EQ(LastDialogText(), Chat(250));
    EXPECT_TRUE(account->sent.empty());
}

// The preview sums the cost and the materials by first appearance; the
// decomposition rolls each piece and merges the yields per material.
TEST_F(CityItemsTest, ABatchDecompositionPreviewsThenRollsAndMergesTheMaterials)
{
    // A helm between two plates makes the first and third piece yield the same material, which
    // tests the merging across a gap.
    Put(0, kPlate, 0);
    Put(1, kHelm, 0);
    Put(2, kPlate, 0);
    city->openItemBatchBox();
    // Limit 20 lets the helm through, which limit 10 held back in the sale test.
    SetFilter(city, true, true, true, "20");
    city->openItemDisassemblyBoxByBatch(nullptr);
    EXPECT_FALSE(city->m_pItemBatchBox->isVisible());
    EXPECT_TRUE(city->m_pItemLevelUpBox->isVisible());
    EXPECT_EQ(DialogText("Txf_Info1"), zv_format_text(Chat(189).c_str(), {180}));
    ASSERT_NE(Icon("Node_Item1"), nullptr);
    EXPECT_EQ(Icon("Node_Item1")->getItem().nId, 1);
    // A plate yields 1 to 4 of material 1, so two plates add up to 2-8. The helm alone gives 1-5
    // of material 2.
    EXPECT_EQ(IconCount("Node_Item1"), "2-8");
    ASSERT_NE(Icon("Node_Item2"), nullptr);
    EXPECT_EQ(Icon("Node_Item2")->getItem().nId, 2);
    EXPECT_EQ(IconCount("Node_Item2"), "1-5");
    EXPECT_FALSE(DialogChild("Node_Item3")->isVisible());

    // One junka short of the 180: the decomposition is refused as a whole and the three pieces
    // stay.
    record->nJunka = 179;
    city->_doItemBatch_Resolve(nullptr);
    EXPECT_EQ(LastDialogText(), Chat(192));
    EXPECT_EQ(Ids(), (std::vector<int>{kPlate, kHelm, kPlate}));
    ConfirmLastDialog();

    record->nJunka = 180;
    std::srand(3);
    // Draws the expected yields in slot order: plate, helm, plate. Seeding again with 3 rewinds
    // the sequence so that the handler gets the same three numbers. An extra draw or another order
    // in the handler would break the match.
    const int r1 = 1 + std::rand() % 4, r2 = 1 + std::rand() % 5, r3 = 1 + std::rand() % 4;
    std::srand(3);
    city->_doItemBatch_Resolve(nullptr);
    EXPECT_EQ(record->nJunka, 0);
    // Three pieces became two stacks, as both plate yields went into one.
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2}));
    EXPECT_EQ(record->GetItemCount(1), r1 + r3);
    EXPECT_EQ(record->GetItemCount(2), r2);
    EXPECT_EQ(account->Types(), (std::vector<int>{15, 17}));
    // Two results: the second and third frames.
    EXPECT_FALSE(DialogChild("Node_Item1")->isVisible());
    ASSERT_NE(Icon("Node_Item2"), nullptr);
    EXPECT_EQ(Icon("Node_Item2")->getItem().nId, 1);
    EXPECT_EQ(IconCount("Node_Item2"), std::to_string(r1 + r3));
    ASSERT_NE(Icon("Node_Item3"), nullptr);
    EXPECT_EQ(IconCount("Node_Item3"), std::to_string(r2));

    // Nothing selected: refused at the preview and at the decomposition.
    city->openItemDisassemblyBoxByBatch(nullptr);
    // Only materials are left in the bag, so the unchanged filter finds no piece. The two steps
    // refuse with different texts.
    EXPECT_EQ(LastDialogText(), Chat(250));
    city->_doItemBatch_Resolve(nullptr);
    EXPECT_EQ(LastDialogText(), Chat(124));
}

TEST_F(CityItemsTest, AppraisalCostsGoByTheLevelInTiersOfFifty)
{
    // The pairs sit on the tier edges: 49 still costs 100 and 50 costs 200. From 300 on the cost
    // stays at 10000, and a negative level falls into the first tier.
    for (auto [level, cost] : {std::pair{0, 100}, {49, 100}, {50, 200}, {100, 500}, {150, 1000}, {200, 3000},
                               {250, 5000}, {299, 5000}, {300, 10000}, {5000, 10000}, {-3, 100}})
        EXPECT_EQ(zvitemops::AppraisalCost(level), cost) << level;
}

TEST_F(CityItemsTest, AppraisalAsksTakesTheJunkaAndMarksTheEquipmentAppraised)
{
    // For equipment, a count of 1 means not yet appraised and 0 means appraised.
    Put(0, kHelm, 1, 0, 5);
    // With 99 of the 100 needed the question still appears, since the junka is checked only at the
    // confirm. The refusal leaves the mark and sends nothing.
    record->nJunka = 99;
    city->m_nSelectItemPos = 0;
    city->_doItemAppraisal(nullptr);
    EXPECT_EQ(LastDialogText(), zv_format_text(Chat(277).c_str(), {100}));
    ConfirmLastDialog();
    EXPECT_EQ(LastDialogText(), Chat(192));
    EXPECT_EQ(record->bag[0].nCount, 1);
    EXPECT_TRUE(account->sent.empty());
    ConfirmLastDialog();

    record->nJunka = 100;
    city->m_nSelectItemPos = 0;
    city->_doItemAppraisal(nullptr);
    // Remembers the length of the sound log so that only sounds played by the confirm are counted.
    const size_t audio = Audio().calls().size();
    ConfirmLastDialog();
    EXPECT_EQ(record->bag[0].nCount, 0);
    EXPECT_EQ(record->nJunka, 0);
    EXPECT_EQ(account->Types(), (std::vector<int>{15, 17}));
    EXPECT_EQ(Plays("audio/effect/appraisal.mp3", audio), 1);

    // A stack's count is no appraisal mark: it is left alone.
    Put(1, kRuby, 5);
    // More than enough junka, so the unchanged amount cannot be put down to a lack of money.
    record->nJunka = 1000;
    city->m_nSelectItemPos = 1;
    city->_doItemAppraisal(nullptr);
    ConfirmLastDialog();
    EXPECT_EQ(record->bag[1].nCount, 5);
    EXPECT_EQ(record->nJunka, 1000);
}

// Weights of a gift's reward quality, drawn as GetRandom(1, sum).
int g_Roll = 0;
// Returns one less than the wanted roll because a draw from 1 adds 1 to the remainder: g_Roll 5
// returns 4 and becomes 5 again. The roll is a global because a plain function has no other way to
// receive it.
int ScriptedDraw() { return g_Roll - 1; }

TEST_F(CityItemsTest, AGiftsQualityWeighsTheQualityOfItsRewards)
{
    // The rolls sit on both sides of the weight borders. For gift quality 2, rolls 1 to 4 give
    // quality 1 and 5 to 14 give quality 2, so the weights are 4 and 10. Gift qualities 0 and 4
    // lie outside 1..3 and give 0.
    struct Case {
        int gift, roll, quality;
    } cases[] = {{2, 1, 1},  {2, 4, 1},  {2, 5, 2},  {2, 14, 2}, {1, 10, 1},
                 {1, 11, 2}, {3, 10, 2}, {3, 11, 3}, {0, 1, 0},  {4, 1, 0}};
    ZVSetRandomSource(&ScriptedDraw);
    for (const Case& c : cases) {
        g_Roll = c.roll;
        EXPECT_EQ(zvitemops::GiftRewardQuality(c.gift), c.quality) << c.gift << " " << c.roll;
    }
    // The source outlives the test, so it must be reset; otherwise the tests that seed rand would
    // keep getting the scripted roll.
    ZVSetRandomSource(nullptr);
}

// Ten rolls need ten empty slots (the gift's own is not counted free);
// the rolled equipment comes appraised.
TEST_F(CityItemsTest, AGiftOfTenRollsOpensOnlyWithTenEmptySlots)
{
    // With 91 slots filled only nine are free and the gift is refused; with 90 exactly ten are
    // free and it opens.
    for (int filled : {91, 90}) {
        for (ZV_DB_Item& s : record->bag)
            s.Clear();
        // Two gifts in the stack keep slot 0 occupied after one is used, so that slot cannot take
        // a reward.
        Put(0, kTenGift, 2);
        for (int i = 1; i < filled; ++i)
            Put(i, kScrap, 1);
        const auto before = BagBlocks();
        account->sent.clear();
        ZVSeamCalls().clear();
        city->m_nSelectItemPos = 0;
        std::srand(17);
        city->_doItemOpen(nullptr);
        if (filled == 91) {
            EXPECT_EQ(LastDialogText(), Chat(168));
            EXPECT_EQ(BagBlocks(), before);
            EXPECT_TRUE(account->sent.empty());
            ConfirmLastDialog();
            continue;
        }
        EXPECT_EQ(record->bag[0].nCount, 1); // one gift used
        EXPECT_EQ(record->GetBagItemCount(), 100);
        // The rewards land in the former empty slots 90 to 99, one piece each. Which of the two
        // ids comes is left to the roll.
        for (int i = 90; i < 100; ++i) {
            EXPECT_TRUE(record->bag[i].item.nId == kRolled1 || record->bag[i].item.nId == kRolled2) << i;
            EXPECT_EQ(record->bag[i].nCount, 0);
        }
        EXPECT_EQ(account->Types(), (std::vector<int>{15, 17}));
        // The reward box shows the ten pieces as they went into the bag.
        ASSERT_TRUE(city->m_pGiftBox->isVisible());
        Node* body = city->m_pGiftBox->getChildByName("BattleEndLevelUpBk1");
        ASSERT_TRUE(body->isVisible());
        for (int k = 0; k < 10; ++k) {
            Node* slot = CitySceneUI::GiftSlot(body, k + 1);
            ASSERT_NE(slot, nullptr) << k;
            ASSERT_FALSE(slot->getChildren().empty()) << k;
            auto* icon = dynamic_cast<zvItem*>(slot->getChildren().front());
            ASSERT_NE(icon, nullptr) << k;
            EXPECT_EQ(icon->getItem().nId, record->bag[90 + k].item.nId) << k;
            // Equal seeds show that the box presents the very piece stored in the bag, not another
            // roll of the same id.
            EXPECT_EQ(icon->getItem().nRandSeed, record->bag[90 + k].item.nRandSeed) << k;
        }
    }
}

// A gift of quality 3 never gives quality 1 (its rows roll 9112 or 9113).
TEST_F(CityItemsTest, AGiftOfQualityThreeNeverGivesQualityOne)
{
    // The rule must hold for any roll, so several seeds are tried, each on a bag emptied of
    // earlier rewards.
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        for (ZV_DB_Item& s : record->bag)
            s.Clear();
        Put(0, kRareGift, 1);
        city->m_nSelectItemPos = 0;
        std::srand(seed);
        city->_doItemOpen(nullptr);
        EXPECT_EQ(record->GetItemCount(kRareGift), 0);
        for (int id : Ids())
            EXPECT_TRUE(id == kRolled2 || id == kRolled3) << seed << " " << id;
    }
}

// Fragments need no room; a tank or attachment reaching a generation is
// kept for the tank house.
TEST_F(CityItemsTest, AFragmentGiftOpensWithAFullBagAndNotesANewTank)
{
    Put(0, kFragmentGift, 1);
    for (int i = 1; i < 100; ++i)
        Put(i, kScrap, 1);
    // Steps are set just below a generation, so that one fragment can complete it: tank 2 at 19 is
    // owned at 20, attachment 1 at 9 is owned at 10.
    for (auto [id, step] : {std::pair{1, 9}, {2, 19}, {3, 9}, {50, 49}})
        record->tanks[id - 1].nStep = uint16_t(step);
    for (auto [id, step] : {std::pair{1, 9}, {2, 14}})
        record->attachments[id - 1].nStep = uint16_t(step);
    // These two are static and keep values from other tests, so they are cleared before the gift
    // can set them.
    PlayerDataBase::m_btend_rewardcache_data.nNewTankId = 0;
    PlayerDataBase::m_settingdata.bNewTank = 0;
    // Copies taken before opening let the test find out what was rolled from the steps gained,
    // without predicting the draws.
    const std::vector<ZV_DB_TankInfo> tanksBefore(std::begin(record->tanks), std::end(record->tanks));
    const std::vector<ZV_DB_TankInfo> attachmentsBefore(std::begin(record->attachments),
                                                        std::end(record->attachments));
    city->m_nSelectItemPos = 0;
    std::srand(9);
    city->_doItemOpen(nullptr);
    EXPECT_EQ(record->GetItemCount(kFragmentGift), 0);
    EXPECT_EQ(record->GetBagItemCount(), 99);
    EXPECT_NE(PlayerDataBase::m_btend_rewardcache_data.nNewTankId, 0);
    EXPECT_EQ(PlayerDataBase::m_settingdata.bNewTank, 1);
    EXPECT_EQ(account->Types(), (std::vector<int>{15, 17}));
    // The reward box shows the two fragments' tanks or attachments, tagged
    // by their codes (an attachment's id times 1000).
    std::multiset<int> rolled;
    // Each step gained stands for one fragment. A step of tank 2 gives tag 2001, one of attachment
    // 1 gives 1000001. A multiset is needed because both fragments may hit the same tank, which
    // must then appear twice.
    for (int i = 0; i < int(tanksBefore.size()); ++i) {
        for (int n = tanksBefore[i].nStep; n < record->tanks[i].nStep; ++n)
            rolled.insert((i + 1) * 1000 + 1);
        for (int n = attachmentsBefore[i].nStep; n < record->attachments[i].nStep; ++n)
            rolled.insert((i + 1) * 1000 * 1000 + 1);
    }
    ASSERT_EQ(rolled.size(), 2u);
    ASSERT_TRUE(city->m_pGiftBox->isVisible());
    Node* body = city->m_pGiftBox->getChildByName("BattleEndLevelUpBk1");
    ASSERT_TRUE(body->isVisible());
    std::multiset<int> shown;
    // Slots 1 and 2 must hold icons and slot 3 must be empty; an empty slot earlier fails the
    // check in the else branch.
    for (int s = 1; s <= 3; ++s) {
        Node* slot = CitySceneUI::GiftSlot(body, s);
        ASSERT_NE(slot, nullptr);
        auto* icon = slot->getChildren().empty() ? nullptr : dynamic_cast<zvItem*>(slot->getChildren().front());
        if (icon)
            shown.insert(icon->getIconButton()->getTag());
        else
            EXPECT_EQ(s, 3);
    }
    EXPECT_EQ(shown, rolled);
    // Leaves no pending tank behind for a later test to show.
    PlayerDataBase::m_btend_rewardcache_data.nNewTankId = 0;
}

// The result box's frames by the number of results.
TEST_F(CityItemsTest, TheResultBoxChoosesItsFramesByTheCount)
{
    struct Case {
        int count;
        bool shown[3];
    } cases[] = {{1, {true, false, false}}, {2, {false, true, true}}, {3, {true, true, true}}};
    for (const Case& c : cases) {
        // The box receives the array without a count, so the unused entries must be zeroed to read
        // as empty.
        ZV_DB_Item items[3] = {};
        const int ids[] = {kScrap, kTopaz, kRuby};
        for (int k = 0; k < c.count; ++k) {
            items[k].item.nId = uint16_t(ids[k]);
            // Counts 4, 5 and 6 identify the results. With two of them, the second frame must show
            // 4 and the third 5.
            items[k].nCount = int16_t(k + 4);
        }
        city->openGetItemBox(items);
        EXPECT_TRUE(city->m_pItemLevelUpBox->isVisible());
        EXPECT_EQ(DialogText("Txf_Info1"), Chat(191));
        EXPECT_FALSE(DialogChild("Txf_Info2")->isVisible());
        // The decomposition preview uses this same box, so its second text and its OK and Cancel
        // buttons have to be hidden here, leaving Btn_OK_2 to close it.
        EXPECT_FALSE(DialogChild("Btn_OK")->isVisible());
        EXPECT_FALSE(DialogChild("Btn_Cancel")->isVisible());
        EXPECT_TRUE(DialogChild("Btn_OK_2")->isVisible());
        int shown = 0;
        for (int k = 0; k < 3; ++k) {
            const std::string frame = "Node_Item" + std::to_string(k + 1);
            EXPECT_EQ(DialogChild(frame.c_str())->isVisible(), c.shown[k]) << c.count << " " << frame;
            if (c.shown[k]) {
                ASSERT_NE(Icon(frame.c_str()), nullptr);
                EXPECT_EQ(IconCount(frame.c_str()), std::to_string(shown + 4));
                ++shown;
            }
        }
    }
    Press("Btn_OK_2");
    EXPECT_FALSE(city->m_pItemLevelUpBox->isVisible());
}

} // namespace
