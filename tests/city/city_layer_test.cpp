/*
 * Drives the city screen through a running battle scene: feeding a snapshot of a city map makes
 * the scene build the screen, and the tests then call the screen's public methods and read back
 * visibility, positions, parents and handles. Input goes in by the real routes where the route
 * matters, such as touches through the director's dispatcher and reply handlers' calls through the
 * link interface. Slides and other timed work advance only when a test calls run. Many checks set
 * a state first and assert it, so that the later check of its absence means something.
 */
#include "city_screen_fixture.h"

#include "battle/input/ControlLayer.h"
#include "battle/view/BattleFeild.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "foundation/zv_seam_log.h"
#include "ui/zvItem.h"

#include <gmock/gmock.h>

#include <cstring>

namespace {

using citytest::CityScreenTest;
using zvengine::Node;
using zvengine::Vec2;

// A city map gets the city screen at z-order 2; another map removes it;
// the next city map builds a new one.
TEST_F(CityScreenTest, TheBattleSceneMakesTheCityScreenForCityMapsOnly)
{
    CitySceneUI* city = EnterCity();
    ASSERT_NE(city, nullptr);
    EXPECT_EQ(city->getParent(), scene);
    EXPECT_EQ(city->getLocalZOrder(), BattleFeildScene::z_city);
    EXPECT_EQ(city->GetMyTankData(), &city->m_myTankData);

    // Keeps the old screen alive after the scene drops it, so its parent and handles can still be
    // read. It also keeps the address taken, so the comparison with the second screen cannot be
    // fooled by reused memory.
    zvengine::RefPtr<CitySceneUI> first = city;
    // With no argument the snapshot is of a map that is not a city, which is what makes the scene
    // drop the screen.
    Feed(BaseSnapshot());
    EXPECT_EQ(scene->GetCityScene(), nullptr);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(first->m_pMainPlane.get(), nullptr); // released with the screen

    CitySceneUI* second = EnterCity();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first.get());
    // A second city snapshot keeps the screen.
    EXPECT_EQ(EnterCity(), second);
}

// Release lets the handles go that it names and leaves the rest to the
// layer's end; the world-map index empties.
TEST_F(CityScreenTest, ReleaseDropsTheNamedHandlesAndTheMapIndex)
{
    CitySceneUI* city = EnterCity();
    ASSERT_NE(city, nullptr);
    zvengine::RefPtr<CitySceneUI> keep = city;
    // The index must start filled, or finding it empty after Release would prove nothing.
    ASSERT_FALSE(city->m_mapNodes.empty());
    city->m_myTankData.base.nTankDataId = battletest::kLightTank;
    city->SetMoveTankPointByPathId(1);
    // The world tank has to exist before Release for the null check at the end to show that
    // Release dropped it.
    ASSERT_NE(city->m_pWorldTank.get(), nullptr);
    city->Release();
    // A braced list in a range-for needs one element type, so handles to classes other than Node
    // are cast up to Node* one by one.
    for (Node* gone :
         {city->m_pTopLeftBar.get(), city->m_pTopRightBar.get(), city->m_pMainPlane.get(), city->m_pEffectScreen.get(),
          city->m_pTankInfoUI.get(), city->m_pTankHouseUI.get(), city->m_pHeadIcon.get(), city->m_pLevelUpBox.get(),
          city->m_pGiftBox.get(), city->m_pItemLevelUpBox.get(), city->m_pSkillLevelUpBox.get(),
          city->m_pPlayerInfoUI.get(), city->m_pFriendsUI.get(), static_cast<Node*>(city->m_pBtnFriends.get()),
          city->m_pGhostControl.get(), city->m_pPlayerTankInfoUI.get(), city->m_pBankUI.get(), city->m_pShopUI.get(),
          city->m_pShuiJingBox.get(), city->m_pChengJiuUI.get(), city->m_pTopUI.get(), city->m_pActiveMailUI.get(),
          city->m_pGetMailBox.get(), city->m_pSendMailBox.get(), static_cast<Node*>(city->m_pNameText.get()),
          static_cast<Node*>(city->m_pLevelText.get()), static_cast<Node*>(city->m_pInitMoneyText.get()),
          static_cast<Node*>(city->m_pMyMoneyText.get()), static_cast<Node*>(city->m_pTiLiText.get()),
          static_cast<Node*>(city->m_pJunkaText.get()), static_cast<Node*>(city->m_pCoozaText.get()),
          static_cast<Node*>(city->m_pItemListView.get()), static_cast<Node*>(city->m_pTankListView.get()),
          static_cast<Node*>(city->m_pShopListView.get()), static_cast<Node*>(city->m_pOperationMenu.get()),
          static_cast<Node*>(city->m_pSelectTag.get()), static_cast<Node*>(city->m_pNewStageTag.get())})
        EXPECT_EQ(gone, nullptr);
    // These handles must still point at their nodes after Release; code that runs between Release
    // and the screen's destruction can find them set while the ones above are null.
    for (Node* kept : {city->m_pMapsView.get(), city->m_pItemBagUI.get(), city->m_pOperationNode.get(),
                       city->m_pTankSkillUI.get(), city->m_pMissionUI.get(), static_cast<Node*>(city->m_pExpBar.get()),
                       city->m_pItemBatchBox.get(), city->m_pBlockPanel.get(),
                       static_cast<Node*>(city->m_pShopBuyButton.get()),
                       static_cast<Node*>(city->m_pMapScrollView.get())})
        EXPECT_NE(kept, nullptr);
    EXPECT_TRUE(city->m_mapNodes.empty());
    EXPECT_EQ(city->m_pWorldTank.get(), nullptr);
}

// A city screen that cannot be built is left out: the battle goes on.
TEST_F(CityScreenTest, ACityScreenThatCannotBeBuiltIsLeftOut)
{
    auto* files = zvengine::FileUtils::Instance();
    // FileUtils is one shared instance, so the root is saved here and put back below; otherwise
    // later loads would look for layouts in the writable directory.
    const std::string root = files->getResourceRoot();
    files->setResourceRoot(writable.path()); // no layouts there
    // EXPECT and not ASSERT: a failed ASSERT would leave the test at once and skip the line that
    // restores the root.
    EXPECT_EQ(CitySceneUI::create(), nullptr);
    files->setResourceRoot(root);
    EXPECT_NE(CitySceneUI::create(), nullptr);

    // The table is copied, changed in one entry and set again, so the other upper parts stay as
    // they were and only the city screen's maker returns null.
    ZVBattleUpperParts parts = ZVGetBattleUpperParts();
    parts.makeCityScreen = []() -> ZVCityScreenLayer* { return nullptr; };
    ZVSetBattleUpperParts(parts);
    Feed(BaseSnapshot(citytest::kCityMap));
    EXPECT_EQ(scene->GetCityScene(), nullptr);
    EXPECT_TRUE(scene->IsViewReady());
    // Half a second of frames runs with no city screen, so per-frame code that used the screen
    // without a null check would fail here.
    run(0.5);
}

// Panels by number; the sub-dialogs 8-10 do not count as open.
TEST_F(CityScreenTest, PanelsByNumberAndTheOpenTest)
{
    CitySceneUI* city = EnterCity();
    ASSERT_NE(city, nullptr);
    // Valid panel numbers run from 1 to 21; the values just outside, 0 and 22, and a negative one
    // give null instead of reading past the panels.
    EXPECT_EQ(city->GetUI(0), nullptr);
    EXPECT_EQ(city->GetUI(22), nullptr);
    EXPECT_EQ(city->GetUI(-1), nullptr);
    EXPECT_EQ(city->GetUI(1), city->m_pTankInfoUI.get());
    EXPECT_EQ(city->GetUI(15), city->m_pShopUI.get());
    EXPECT_EQ(city->GetUI(21), city->m_pSendMailBox.get());
    EXPECT_FALSE(city->isUIopen());
    for (int t : {8, 9, 10})
        city->GetUI(t)->setVisible(true);
    EXPECT_FALSE(city->isUIopen());
    EXPECT_FALSE(scene->IsBusyForUI());
    // Panels 8 to 10 are still visible here, so the change from closed to open comes from panel 5
    // alone.
    city->GetUI(5)->setVisible(true);
    EXPECT_TRUE(city->isUIopen());
    EXPECT_TRUE(scene->IsBusyForUI());
    // The link asks about one panel, not about whether something is open: the bank is reported
    // hidden while panel 5 is showing.
    EXPECT_TRUE(city->IsPanelVisible(ZVCitySceneLink::panel_bank) == false);

    city->m_pBlockPanel->setVisible(true);
    city->closeAllLayout();
    // Each panel is read directly because isUIopen skips 8 to 10 and would not notice one of them
    // left visible.
    for (int t = 1; t <= 21; ++t)
        EXPECT_FALSE(city->GetUI(t)->isVisible()) << t;
    EXPECT_FALSE(city->m_pBlockPanel->isVisible());
    EXPECT_FALSE(city->m_pShopBuyButton->isVisible());
}

// A touch on an open panel inside the stick's range is the panel's: the
// stick stays up and the view's axes at rest. With every panel shut the
// same touch presses the stick, so the touch does reach the controls.
TEST_F(CityScreenTest, ATouchOnAnOpenPanelNeverReachesTheStick)
{
    CitySceneUI* city = EnterCity();
    ASSERT_NE(city, nullptr);
    ControlLayer* controls = scene->GetControlLayer();
    BattleFeild* view = scene->GetBattleFeild();
    ASSERT_TRUE(controls && view && controls->pControlRange && controls->pFinger);
    auto& events = director()->getEventDispatcher();
    // One point serves both halves of the test, 80 below the position of the control range, so the
    // only difference between the two outcomes is whether a panel is open.
    const Vec2 at = controls->pControlRange->getPosition() + Vec2{0, -80};
    const auto touch = [&](zvengine::TouchPhase phase) { events.dispatchTouch(phase, 1, at); };
    using Open = void (CitySceneUI::*)(zvengine::EngineObject*);
    for (const Open open : {Open{&CitySceneUI::openTankHouseBox}, Open{&CitySceneUI::openItemBagBox},
                            Open{&CitySceneUI::openAchiveBox}}) {
        (city->*open)(nullptr);
        ASSERT_TRUE(city->isUIopen());
        touch(zvengine::TouchPhase::Began);
        EXPECT_NE(controls->pFinger->getOpacity(), 255) << "the stick went down under a panel";
        EXPECT_EQ(view->GetAcceleration()->x, 0);
        EXPECT_EQ(view->GetAcceleration()->y, 0);
        // The touch is ended before the panels close, so no touch with id 1 is still held when the
        // next round or the final press begins.
        touch(zvengine::TouchPhase::Ended);
        city->closeAllLayout();
    }
    ASSERT_FALSE(city->isUIopen());
    touch(zvengine::TouchPhase::Began);
    // Opacity 255 is how the pressed stick shows itself; the loop above relies on this value when
    // it expects anything else.
    EXPECT_EQ(controls->pFinger->getOpacity(), 255);
    touch(zvengine::TouchPhase::Ended);
}

// The touch block and the garage music: the effect screen always goes;
// the block and the music only when no panel stays open.
TEST_F(CityScreenTest, CloseBlockPanelHidesTheEffectScreenAndRestoresTheCityMusic)
{
    CitySceneUI* city = EnterCity();
    ASSERT_NE(city, nullptr);
    struct Case {
        const char* music;
        int openPanel; // 0 none
        bool blockAfter;
        int mainPlays;
    };
    // Panel 9 is a sub-dialog and does not count as open, so row two acts like row one: the block
    // goes and the main music plays once. Panel 3 does count, so the block stays and "electronic"
    // goes on. With "main" already named in the store the block goes but nothing is played again.
    const Case cases[] = {
        {"electronic", 0, false, 1}, {"electronic", 9, false, 1}, {"main", 0, false, 0},
        {"electronic", 3, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.music) + " " + std::to_string(c.openPanel));
        // Clears what the previous row left: after row two, for example, panel 9 is still visible.
        city->closeAllLayout();
        std::strcpy(store->m_music_name, c.music);
        // A marker id: it differs afterwards only if starting the main music stored a new one.
        store->m_music_id = 4242;
        city->m_pEffectScreen->setVisible(true);
        city->m_pBlockPanel->setVisible(true);
        if (c.openPanel)
            city->GetUI(c.openPanel)->setVisible(true);
        // Only audio calls made after this mark are counted, so music started by EnterCity or an
        // earlier row does not add to mainPlays.
        const size_t mark = Audio().calls().size();
        city->closeBlockPanel();
        EXPECT_FALSE(city->m_pEffectScreen->isVisible());
        EXPECT_EQ(city->m_pBlockPanel->isVisible(), c.blockAfter);
        EXPECT_EQ(Plays("audio/main.mp3", mark), c.mainPlays);
        EXPECT_STREQ(store->m_music_name, c.mainPlays ? "main" : c.music);
        if (c.mainPlays) {
            EXPECT_NE(store->m_music_id, 4242);
            // The looped play must also be the last audio call, so nothing may follow it within
            // closeBlockPanel.
            EXPECT_TRUE(Audio().calls().back().loop);
        }
    }
}

// The HUD slides 150 up (bars) and down (main plane) in 0.25 s; an
// immediate switch cuts a running slide short.
TEST_F(CityScreenTest, TheHudSlidesInAndOutAndImmediateCallsCutSlidesShort)
{
    CitySceneUI* city = EnterCity();
    ASSERT_NE(city, nullptr);
    const Vec2 up{0, 150};
    const Vec2 homeL = CitySceneUI::s_TopLeftBar_pos, homeR = CitySceneUI::s_TopRightBar_pos,
               homeM = CitySceneUI::s_MainPlane_pos;
    auto at = [&](Vec2 l, Vec2 r, Vec2 m) {
        EXPECT_EQ(city->m_pTopLeftBar->getPosition(), l);
        EXPECT_EQ(city->m_pTopRightBar->getPosition(), r);
        EXPECT_EQ(city->m_pMainPlane->getPosition(), m);
    };

    city->OutCityScene(true, false);
    // No frame has run yet, so the first argument, true, must have placed the parts at their end
    // positions at once.
    at(homeL + up, homeR + up, homeM - up);
    EXPECT_FALSE(city->m_pBtnFriends->isVisible());

    city->EnterCityScene(false, false);
    // With false first the slide has only been queued: the parts still stand at the outer
    // positions, though the friends button is already shown.
    at(homeL + up, homeR + up, homeM - up);
    EXPECT_TRUE(city->m_pBtnFriends->isVisible());
    // 0.1 s is inside the 0.25 s slide, so the bar must be strictly between home + 150 and home;
    // the bounds do not depend on the speed curve.
    run(0.1);
    EXPECT_GT(city->m_pTopLeftBar->getPositionY(), homeL.y);
    EXPECT_LT(city->m_pTopLeftBar->getPositionY(), homeL.y + 150);
    city->EnterCityScene(true, true);
    at(homeL, homeR, homeM);
    // By now the cut slide's remaining time has passed as well; the parts must still be at home,
    // not carried on by an action left running.
    run(0.3);
    at(homeL, homeR, homeM);

    // Out starts from home even when the parts are elsewhere.
    city->m_pTopLeftBar->setPosition(5, 5);
    city->OutCityScene(false, true);
    // The bar was put at (5, 5), yet it stands at home before the first frame, so the slide covers
    // exactly 150 and ends at the right place.
    at(homeL, homeR, homeM);
    run(0.3);
    at(homeL + up, homeR + up, homeM - up);
    EXPECT_EQ(city->m_pTopLeftBar->getNumberOfRunningActions(), 0u);
}

// Tips: the layer's tooltip and menu children, the selection frame and the
// shop's buy button go; the tutorial frame sits on its target.
TEST_F(CityScreenTest, ClearTipsAndTheTutorialFrame)
{
    CitySceneUI* city = EnterCity();
    ASSERT_NE(city, nullptr);
    city->addChild(Node::create(), 0, CitySceneUI::child_tips);
    city->addChild(Node::create(), 0, CitySceneUI::child_operation_menu);
    city->m_pShopBuyButton->setVisible(true);
    // A bag button shown and a slot icon highlighted.
    Node* sell = city->m_pOperationNode->getChildByName("Btn_Sell");
    sell->setVisible(true);
    zvItem* slotIcon = zvItem::create();
    ASSERT_TRUE(slotIcon->init_solt(1));
    city->m_pTankInfoUI->getChildByName("equip_slot3")->addChild(slotIcon);
    slotIcon->select_solt();
    // clearTips is static and receives the screen as void*, which carries no type. The cast
    // therefore starts from a CitySceneUI pointer; the screen also converts to ZVCitySceneLink,
    // and the address of such a base can differ.
    CitySceneUI::clearTips(static_cast<void*>(city));
    EXPECT_EQ(city->getChildByTag(CitySceneUI::child_tips), nullptr);
    EXPECT_EQ(city->getChildByTag(CitySceneUI::child_operation_menu), nullptr);
    EXPECT_FALSE(city->m_pShopBuyButton->isVisible());
    EXPECT_FALSE(sell->isVisible());
    EXPECT_FALSE(slotIcon->is_select_solt());

    Node* go = Find(Root(city), "BattleMissionUI/Btn_Mission_Go");
    city->SetNewStage(go);
    // Set twice on the same target on purpose: the count below must find one frame, so a repeated
    // call may not stack a second.
    city->SetNewStage(go);
    ASSERT_NE(city->m_pNewStageTag.get(), nullptr);
    EXPECT_EQ(city->m_pNewStageTag->getParent(), go->getParent());
    // The frame is a sibling of its target, so both positions are in the same parent's coordinates
    // and equal values put one over the other.
    EXPECT_EQ(city->m_pNewStageTag->getPosition(), go->getPosition());
    int frames = 0;
    for (Node* c : go->getParent()->getChildren())
        frames += std::strcmp(c->kindName(), "zvTag") == 0;
    EXPECT_EQ(frames, 1);
    city->ClearNewStage();
    EXPECT_EQ(city->m_pNewStageTag.get(), nullptr);
    // The search returns the first child of the wanted kind, here the front child of the main
    // plane, and null when no child matches, as with text.
    EXPECT_EQ(city->GetTypeNodeFromChildren(city->m_pMainPlane.get(), CitySceneUI::ctl_button),
              city->m_pMainPlane->getChildren().front());
    EXPECT_EQ(city->GetTypeNodeFromChildren(city->m_pMainPlane.get(), CitySceneUI::ctl_text), nullptr);
}

// What the reply handlers ask of the profile and week-gift panels.
TEST_F(CityScreenTest, TheLinksReachTheProfileAndWeekGiftWidgets)
{
    CitySceneUI* city = EnterCity();
    ASSERT_NE(city, nullptr);
    // The calls go through the interface, as the reply handlers make them, while the results are
    // read from the screen's own widgets.
    ZVCitySceneLink* link = city;
    Node* like = Find(Root(city), "main_player_info/Node_GhostControl/Btn_dianzhan");
    // Hidden first and shown second, so both directions are seen to change the button whatever its
    // state in the layout.
    link->ShowLikeButton(false);
    EXPECT_FALSE(like->isVisible());
    link->ShowLikeButton(true);
    EXPECT_TRUE(like->isVisible());
    link->SetProfileLikeText("Likes: 7");
    EXPECT_EQ(dynamic_cast<zvengine::Text*>(Find(Root(city), "main_player_info/Txf_Pro6"))->getString(), "Likes: 7");
    EXPECT_FALSE(link->IsPanelVisible(ZVCitySceneLink::panel_player_info));
    city->m_pPlayerInfoUI->setVisible(true);
    EXPECT_TRUE(link->IsPanelVisible(ZVCitySceneLink::panel_player_info));
    link->SetPendingAdvert(3);
    EXPECT_EQ(city->m_nAdMailIndex, 3);

    auto* list = dynamic_cast<zvengine::ListView*>(Find(Root(city), "main_chengjiu/Node_Type2/listView"));
    auto* row = dynamic_cast<zvengine::Widget*>(Find(Root(city), "main_chengjiu/Node_Type2/AchieveTamplate/Panel_Box"));
    ASSERT_TRUE(list && row);
    for (int tag : {4, 5}) {
        // The list gets copies of the layout's template row; the tag set on each copy is the key
        // by which HideWeekGiftMissionPrize finds its row.
        zvengine::Widget* item = row->clone();
        item->setTag(tag);
        list->pushBackItem(item);
    }
    link->HideWeekGiftMissionPrize(5);
    // Row 4 is the control: only the row tagged 5 may lose its button and gold text.
    EXPECT_TRUE(list->getItemByTag(4)->getChildByName("Btn_giftget")->isVisible());
    EXPECT_FALSE(list->getItemByTag(5)->getChildByName("Btn_giftget")->isVisible());
    EXPECT_FALSE(list->getItemByTag(5)->getChildByName("Text_gold")->isVisible());
    link->HideWeekGiftMissionPrize(9); // no such row: nothing

    // A badge on any node, placed and scaled, and taken off again.
    Node* tab = Find(Root(city), "main_chengjiu/Btn_Type2");
    city->SetNewTag(tab, {114.37f, 44.34f}, 0.7f);
    // Repeated with the same values, as a refresh would do; the single ClearNewTag below must
    // still leave no badge on the node.
    city->SetNewTag(tab, {114.37f, 44.34f}, 0.7f);
    Node* badge = tab->getChildByTag(CitySceneUI::child_new_tag);
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->getPosition(), (Vec2{114.37f, 44.34f}));
    EXPECT_FLOAT_EQ(badge->getScale(), 0.7f);
    city->ClearNewTag(tab);
    EXPECT_EQ(tab->getChildByTag(CitySceneUI::child_new_tag), nullptr);
}

} // namespace
