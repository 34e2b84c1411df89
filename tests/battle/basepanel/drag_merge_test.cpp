// Dragging stored items: touches map to cells, the ghost follows the
// finger, the drop rules refuse, preview the merge or send request 20, and
// the preview's OK sends one request 20 while Cancel sends none.
#include "basepanel_fixture.h"

#include "foundation/zv_screen.h"

#include <gtest/gtest.h>

namespace {

using namespace basepaneltest;

// One drag is carried across two separate touches, so the panel has to keep its drag state after
// the finger lifts.
TEST_P(BasePanelRouteTest, ADragDimsTheSourceMovesTheGhostAndSurvivesAReleaseOverAnEmptyCell)
{
    Store({Tank(1, 1), Attachment(2, 101)});
    Open();
    BattleStorageObject* tank = storage()->GetStorageInfoById(1);
    BattleStorageObject* att = storage()->GetStorageInfoById(2);
    // 3 * 116.5 = 349.5 to the right of the tank. With just two items stored, no item lies under
    // this point.
    const zvengine::Vec2 empty = Over(tank) + zvengine::Vec2{3 * 116.5f, 0};

    events().dispatchTouch(zvengine::TouchPhase::Began, 0, Over(att));
    // The short move of 5 turns the press into a drag. The ghost is asserted after it, not after
    // Began.
    events().dispatchTouch(zvengine::TouchPhase::Moved, 0, Over(att) + zvengine::Vec2{5, 0});
    ASSERT_NE(panel()->GetDragObject(), nullptr);
    EXPECT_EQ(panel()->GetDragObjectInfo()->nBattleId, 2);
    EXPECT_EQ(att->GetAttachSprite()->getOpacity(), 127);
    events().dispatchTouch(zvengine::TouchPhase::Moved, 0, empty);
    const zvengine::Size visible = zvengine::Director::Instance()->getVisibleSize();
    // The ghost's x is measured from the left edge of the fitted screen, so half of the leftover
    // width comes off the touch. With a visible width of 1000 and a fitted width of 900, ox is 50
    // and a touch at x 400 puts the ghost at 350.
    const float ox = (visible.width - float(zv_screen_size(visible.width, visible.height).x)) * 0.5f;
    EXPECT_FLOAT_EQ(panel()->GetDragObject()->getPositionX(), empty.x - ox);
    events().dispatchTouch(zvengine::TouchPhase::Ended, 0, empty);
    EXPECT_NE(panel()->GetDragObject(), nullptr) << "a release over no item keeps the drag";
    EXPECT_TRUE(SentLog().empty());

    // The next touch goes on with it: the attachment onto the tank.
    Touch(empty, {Over(tank)}, Over(tank));
    // The completed drop removes the ghost and takes the source from opacity 127 back to 255.
    EXPECT_EQ(panel()->GetDragObject(), nullptr);
    EXPECT_EQ(att->GetAttachSprite()->getOpacity(), 255);
    const auto sent = SentOf(20);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].route, Route());
    EXPECT_EQ(sent[0].ints, (std::vector<int32_t>{1, 2})) << "target first";
    // The touch ended on the tank, but it finished a drag. A plain tap there would have opened the
    // info box.
    EXPECT_FALSE(panel()->GetTankInfoBox().IsVisble());
}

// The drop rules, first match wins.
TEST_P(BasePanelRouteTest, TheDropRulesRefusePreviewOrSendRequest20)
{
    // The percent and resultLevel fields are read for "preview" cases alone. The expected chances
    // fit (lower level + 1) * 100 / (higher level + 1): levels 2 and 5 give 300 / 6 = 50, and
    // levels 6 and 0 give 100 / 7, cut to 14. The result is one level above the higher tank, with
    // 7 the highest result here.
    struct Case {
        const char* name;
        ZVStorageTankPk target, source;
        const char* outcome; // "refuse", "preview", "send"
        int percent;
        int resultLevel;
    } cases[] = {
        {"levels 2 and 5", Tank(1, 1, 2), Tank(2, 1, 5), "preview", 50, 6},
        {"levels 3 and 3", Tank(1, 1, 3), Tank(2, 1, 3), "preview", 100, 4},
        {"levels 6 and 0", Tank(1, 1, 6), Tank(2, 1, 0), "preview", 14, 7},
        {"levels 0 and 0", Tank(1, 3, 0), Tank(2, 3, 0), "preview", 100, 1},
        {"a level 7", Tank(1, 1, 7), Tank(2, 1, 1), "refuse", 0, 0},
        {"other tank types", Tank(1, 1), Tank(2, 3), "refuse", 0, 0},
        {"tank id above 50", Tank(1, 51), Tank(2, 51), "refuse", 0, 0},
        {"attachment on a tank", Tank(1, 1), Attachment(2, 101), "send", 0, 0},
        {"tank on an attachment", Attachment(1, 101), Tank(2, 1), "send", 0, 0},
        {"one chain", Attachment(1, 101), Attachment(2, 102), "send", 0, 0},
        {"two chains", Attachment(1, 101), Attachment(2, 201), "refuse", 0, 0},
        {"an unknown attachment", Attachment(1, 101), Attachment(2, 999), "refuse", 0, 0},
        {"the same item", Tank(1, 1), Tank(1, 1), "none", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log, the dialogs and the preview outlive a case, so each pass resets them before its
        // drop. Otherwise the counts below would include the previous case.
        SentLog().clear();
        for (zvDialogBox* d : Dialogs())
            d->removeFromParent();
        preview()->setVisible(false);
        // The records go straight into the drop rule, so no case needs stored items or touches.
        DragStorageToWork(c.target, c.source);
        const std::string outcome = c.outcome;
        EXPECT_EQ(Dialogs().size(), outcome == "refuse" ? 1u : 0u);
        if (outcome == "refuse") {
            EXPECT_EQ(LastDialogText(), zvChatText(124));
        }
        EXPECT_EQ(preview()->isVisible(), outcome == "preview");
        EXPECT_EQ(SentLog().size(), outcome == "send" ? 1u : 0u);
        if (outcome == "send") {
            EXPECT_EQ(SentLog()[0].route, Route());
            EXPECT_EQ(SentLog()[0].ints, (std::vector<int32_t>{1, 2}));
        }
        // The remaining checks read the preview's controls, which a refused or sent drop does not
        // fill.
        if (outcome != "preview")
            continue;
        zvengine::Node* body = preview()->GetDialogNode()->getChildByName("Panel_Assemble");
        auto* chance = dynamic_cast<zvengine::Text*>(body->getChildByName("Txf_Info2"));
        EXPECT_EQ(chance->getString(), ZVChatFormatInt(125, c.percent));
        auto* result = dynamic_cast<BattleStorageObject*>(body->getChildByName("TankPlane3")->getChildren().at(0));
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->GetInfo().nLevel, c.resultLevel);
        EXPECT_EQ(result->GetInfo().nExp, 0);
        EXPECT_EQ(result->GetInfo().nHp, result->GetInfo().nMaxHp);
        // Levels 2 and 5 keep battle id 2, because the source is higher. Levels 3 and 3 keep id 1,
        // and so do 6 and 0.
        EXPECT_EQ(result->GetInfo().nBattleId, c.source.nLevel > c.target.nLevel ? 2 : 1)
            << "the higher record, the target on a tie";
        // The ids for the later request stay in drop order, even when the result was built from
        // the source's record.
        EXPECT_EQ(preview()->GetTargetId(), 1);
        EXPECT_EQ(preview()->GetSourceId(), 2);
    }
}

TEST_P(BasePanelRouteTest, ThePreviewsOkSendsOneMergeAndCancelNone)
{
    Store({Tank(1, 1, 2), Tank(2, 1, 5)});
    Open();
    BattleStorageObject* a = storage()->GetStorageInfoById(1);
    BattleStorageObject* b = storage()->GetStorageInfoById(2);
    // The step of 4 starts the drag before the finger reaches the other tank.
    Touch(Over(b), {Over(b) + zvengine::Vec2{4, 0}, Over(a)}, Over(a));
    ASSERT_TRUE(preview()->isVisible());
    EXPECT_TRUE(SentLog().empty()) << "nothing before OK";
    zvengine::Node* body = preview()->GetDialogNode()->getChildByName("Panel_Assemble");

    Tap(body->getChildByName("Btn_Cancel"));
    EXPECT_FALSE(preview()->isVisible());
    EXPECT_TRUE(SentLog().empty());
    EXPECT_TRUE(panel()->IsTouchBlock());

    // Closing the preview blocks touches on the panel. This wait lets the block run out, so that
    // the second drag is accepted.
    run(0.6);
    Touch(Over(b), {Over(b) + zvengine::Vec2{4, 0}, Over(a)}, Over(a));
    ASSERT_TRUE(preview()->isVisible());
    // The body pointer from the first showing still serves, since the same preview node is shown
    // again.
    Tap(body->getChildByName("Btn_OK"));
    EXPECT_FALSE(preview()->isVisible());
    // The log was not cleared after Cancel, so a count of one covers both rounds.
    const auto sent = SentOf(20);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].route, Route());
    EXPECT_EQ(sent[0].ints, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(storage()->GetCount(), 2) << "the host decides; nothing changes here";
}

// Bool() runs every test of the suite with false and with true, named "client" and "host".
INSTANTIATE_TEST_SUITE_P(LocalHost, BasePanelRouteTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "host" : "client"; });

} // namespace
