#include "city_screen_fixture.h"

#include "app/ClientProcessor.h"
#include "app/zv_texts.h"
#include "engine/core/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "foundation/zv_screen.h"
#include "foundation/zv_seam_log.h"
#include "player/PlayerDataBase.h"
#include "player/SettingData.h"
#include "player/ZV_DB_PlayerBasePk.h"
#include "ui/zvDialogBox.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>
#include <set>

namespace {

using citytest::CityScreenTest;
using zvengine::Node;

// The shown state of every node under root, as one text.
std::string Visibility(zvengine::Node* root)
{
    std::string out;
    std::vector<zvengine::Node*> todo{root};
    while (!todo.empty()) {
        zvengine::Node* n = todo.back();
        todo.pop_back();
        out += n->isVisible() ? '1' : '0';
        for (zvengine::Node* c : n->getChildren())
            todo.push_back(c);
    }
    return out;
}

// The bound handlers that are built, by panel.
const std::set<std::string> kBuiltHandlers = {
    // World map and missions.
    "closeMapsView", "doMapViewDingWei", "doTran_normal2nightmare", "doTran_nightmare2hell", "doMission",
    "clearTempMission", "sweepMission", "closeMissionUIBox",
    // Tank house, skills, best set, after-battle boxes.
    "openTankHouseBox", "closeTankHouseBox", "openTankSkillBox", "closeTankSkillBox", "selectTankPre",
    "selectTankNext", "selectTankBest", "selectTankAttachmentBestXieZai", "closeLevelUpBox", "closeGiftBox",
    // The shop, the bank and the stamina refill, the crystal box, achievements.
    "doShopping", "flashShopItems", "closeShopBox", "doAddTili", "openBankBox", "closeBankBox",
    "closeShuiJingBox", "openAchiveBox", "selectChengJiuType", "closeAchiveBox",
    // Item level-up, gem inlay, decomposing and selling, batches, appraisal and gifts.
    "_doItemLevelUp", "_doItemDecompose", "_doItemSell", "_doItemAppraisal", "_doItemBatch", "_doItemXiangQian",
    "_doItemXiangQianCancel", "_doItemOpen",
};

bool Logged(const std::string& line)
{
    const auto& calls = ZVSeamCalls();
    return std::find(calls.begin(), calls.end(), line) != calls.end();
}

// The layer sits at the design frame's offset with every panel hidden;
// only the HUD bars, the main plane and the friends button show. The
// player here comes from a battle map: on the world maps (1000, 1002) the
// scene slides the city's HUD away instead, which is checked last.
TEST_F(CityScreenTest, InitLeavesOnlyTheHudShownWithTheFirstValues)
{
    store->m_player->nMapId = battletest::kRecordsMap;
    CitySceneUI* city = EnterCity();
    ASSERT_NE(city, nullptr);
    const zvengine::Size visible = zvengine::Director::Instance()->getVisibleSize();
    EXPECT_EQ(Root(city)->getPosition(), (zvengine::Vec2{zv_screen_offset(visible.width, visible.height), 0}));

    for (int t = CitySceneUI::ui_tank_info; t < CitySceneUI::ui_end; ++t) {
        ASSERT_NE(city->GetUI(t), nullptr) << t;
        EXPECT_FALSE(city->GetUI(t)->isVisible()) << t;
    }
    for (Node* hidden : {city->m_pEffectScreen.get(), city->m_pBlockPanel.get(), city->m_pMapsView.get(),
                         city->m_pGhostControl.get()})
        EXPECT_FALSE(hidden->isVisible()) << hidden->getName();
    std::set<std::string> shown;
    for (Node* child : Root(city)->getChildren())
        if (child->isVisible() && child->getName() != "Node_CenterTankData")
            shown.insert(child->getName());
    EXPECT_THAT(shown, testing::UnorderedElementsAre("main_topleft_bar", "main_topright_bar", "Main_Plane",
                                                     "Btn_Friends"));
    for (Node* n : Find(Root(city), "Node_CenterTankData")->getChildren())
        EXPECT_FALSE(n->isVisible()) << n->getName();

    EXPECT_TRUE(city->m_pOperationNode->isVisible());
    EXPECT_TRUE(Find(Root(city), "main_chengjiu/Node_Type1")->isVisible());
    EXPECT_FALSE(Find(Root(city), "main_chengjiu/Node_Type2")->isVisible());
    for (const char* tpl : {"main_player_info/AchieveText_Tamplate", "main_friends/SubNode_Template",
                            "main_active_mail/MailBarTemplate"})
        EXPECT_FALSE(Find(Root(city), tpl)->isVisible()) << tpl;
    for (zvengine::ScrollView* list : {city->m_pItemListView.get(), city->m_pTankListView.get(),
                                       city->m_pShopListView.get()})
        EXPECT_FALSE(list->isScrollBarEnabled());
    auto* sweep = dynamic_cast<zvengine::Widget*>(Find(Root(city), "BattleMissionUI/Btn_Mission_Saodang"));
    EXPECT_TRUE(sweep->isVisible());
    EXPECT_FALSE(sweep->isEnabled());

    EXPECT_EQ(city->m_nSelectItemPos, -1);
    EXPECT_EQ(city->m_nAdMailIndex, -1);
    EXPECT_EQ(city->m_nSelectTankId, 1);
    EXPECT_EQ(city->m_nTankPathId, 0);
    EXPECT_EQ(city->m_nShopType, 0);
    EXPECT_EQ(CitySceneUI::s_MainPlane_pos, city->m_pMainPlane->getPosition());
    EXPECT_EQ(CitySceneUI::s_TopLeftBar_pos, city->m_pTopLeftBar->getPosition());
    EXPECT_EQ(CitySceneUI::s_TopRightBar_pos, city->m_pTopRightBar->getPosition());

    // On the world map the same layer stays, its HUD out of sight.
    store->m_player->nMapId = citytest::kCityMap;
    ASSERT_EQ(EnterCity(), city);
    const zvengine::Vec2 up{0, CitySceneUI::kSlideDistance};
    EXPECT_EQ(city->m_pMainPlane->getPosition(), CitySceneUI::s_MainPlane_pos - up);
    EXPECT_EQ(city->m_pTopLeftBar->getPosition(), CitySceneUI::s_TopLeftBar_pos + up);
    EXPECT_EQ(city->m_pTopRightBar->getPosition(), CitySceneUI::s_TopRightBar_pos + up);
    EXPECT_FALSE(Find(Root(city), "Btn_Friends")->isVisible());
}

// Fixed texts and titles come from the chat table with their shadows.
TEST_F(CityScreenTest, FixedTextsAndTitlesCarryTheirChatTextsAndShadows)
{
    CitySceneUI* city = EnterCity();
    ASSERT_NE(city, nullptr);
    auto label = [](Node* n) -> zvengine::Label* {
        if (auto* b = dynamic_cast<zvengine::Button*>(n))
            return b->getTitleLabel();
        if (auto* t = dynamic_cast<zvengine::Text*>(n))
            return t->getLabel();
        return nullptr;
    };
    for (const zvcityui::FixedText& t : zvcityui::kFixedTexts) {
        SCOPED_TRACE(std::string(t.parent) + "/" + t.text);
        ASSERT_FALSE(ZVChatText(t.chat).empty());
        zvengine::Label* l = label(Find(Find(Root(city), t.parent), t.text));
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->getString(), ZVChatText(t.chat));
        EXPECT_EQ(l->isShadowEnabled(), t.shadow);
        if (t.shadow) {
            EXPECT_EQ(l->getShadowOffset(), (zvengine::Vec2{2, -2}));
        }
    }
    int titled = 0;
    for (const zvcityui::ClickBinding& b : zvcityui::kClickBindings) {
        if (b.title == 0)
            continue;
        SCOPED_TRACE(std::string(b.parent) + "/" + b.button);
        auto* button = dynamic_cast<zvengine::Button*>(Find(Find(Root(city), b.parent), b.button));
        ASSERT_NE(button, nullptr);
        ++titled;
        EXPECT_EQ(button->getTitleText(), ZVChatText(b.title));
        EXPECT_EQ(button->getTitleLabel()->isShadowEnabled(), !(b.style & zvcityui::title_no_shadow));
        if (b.style & zvcityui::title_yellow) {
            EXPECT_EQ(button->getTitleColor(), (zvengine::Color3B{255, 255, 0}));
        }
        if (b.style & zvcityui::title_size20) {
            EXPECT_EQ(button->getTitleFontSize(), 20);
        }
    }
    EXPECT_EQ(titled, 36);
    EXPECT_EQ(Find(Root(city), "main_top/Btn_Type4")->getTag(), 3);
    EXPECT_EQ(Find(Root(city), "main_chengjiu/Btn_Type2")->getTag(), 1);
}

// Every bound button reaches its handler with itself as the sender.
TEST_F(CityScreenTest, EveryClickBindingReachesItsHandler)
{
    CitySceneUI* city = EnterCity();
    ASSERT_NE(city, nullptr);
    // Requests are counted, not sent.
    struct CountingAccount final : ClientProcessor {
        void send_msg(ZuvaPacket*) override { ++sent; }
        size_t sent = 0;
    };
    delete ClientProcessor::m_pClientProcessor;
    auto* account = new CountingAccount;
    ClientProcessor::m_pClientProcessor = account;
    for (const zvcityui::ClickBinding& b : zvcityui::kClickBindings) {
        SCOPED_TRACE(std::string(b.parent) + "/" + b.button);
        auto* button = dynamic_cast<zvengine::Widget*>(Find(Find(Root(city), b.parent), b.button));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->hasClickListener());
        // Their panel's own tests press these.
        if (kBuiltHandlers.count(b.handler))
            continue;
        ZVSeamCalls().clear();
        // A built handler leaves no seam line; it shows by what it does:
        // a sound, a request state it clears, or a widget it shows or hides.
        PlayerDataBase* data = PlayerDataBase::CreateSingleInstance();
        data->m_curMail.nGuid = 1;
        data->m_curMail.nOtherGuid = 5;
        city->m_pGetMailBox->setVisible(true);
        city->m_pSendMailBox->setVisible(true);
        if (auto* field = dynamic_cast<zvengine::TextField*>(Find(Root(city), "SendMailDialogBox/dlgbk_1/TextField")))
            field->setString("x");
        const std::string before = Visibility(Root(city));
        const size_t sounds = Audio().calls().size();
        const size_t sent = account->sent;
        TouchAlone(button);
        const bool acted = Audio().calls().size() != sounds || account->sent != sent ||
                           Visibility(Root(city)) != before ||
                           data->m_curMail.nGuid != 1 || data->m_curMail.nOtherGuid != 5;
        // The editor's opener only swaps siblings, which the lone touch
        // puts back: it is checked by its effect below.
        if (std::string(b.handler) == "openPlayerSignEditor") {
            EXPECT_TRUE(button->hasClickListener());
            continue;
        }
        EXPECT_TRUE(Logged(std::string("CitySceneUI::") + b.handler + " " + b.button) || acted);
    }
    city->openPlayerSignEditor(nullptr);
    EXPECT_TRUE(Find(Root(city), "main_player_info/TextField_Sign")->isVisible());
    EXPECT_FALSE(Find(Root(city), "main_player_info/Btn_open_editor")->isVisible());
}

// The map scroll view's nodes by the number after "MapNode": doors get
// the door handler, node 0 and the difficulty doors do not.
TEST_F(CityScreenTest, MapNodesAreIndexedByTheirNumberAndDoorsTakeTheDoorHandler)
{
    zvbattlerecords::Snapshot normal = BaseSnapshot(citytest::kCityMap);
    normal.levelHard = bt_map_levelhard_normal;
    Feed(normal);
    CitySceneUI* city = City();
    ASSERT_NE(city, nullptr);
    std::set<int> keys;
    for (const auto& [id, node] : city->m_mapNodes)
        keys.insert(id);
    EXPECT_THAT(keys, testing::ElementsAre(0, 1, 2, 3, 4, 5, 6, 62));
    EXPECT_EQ(city->m_mapNodes[0].get(), Find(Root(city), "NodeMapsView/MapScrollView/MapNode_LevelNext2"));

    for (const char* name : {"MapNode12", "MapNode0"}) {
        zvengine::Button* door = zvengine::Button::create("city_btn.png", "", "", zvengine::PictureSource::Frame);
        ASSERT_NE(door, nullptr);
        door->setName(name);
        door->setPosition(300, 700);
        city->m_pMapScrollView->addChild(door);
    }
    city->IndexMapNodes();
    EXPECT_EQ(city->m_mapNodes[12]->getName(), "MapNode12");
    EXPECT_EQ(city->m_mapNodes[0]->getName(), "MapNode0");
    city->m_pMapsView->setVisible(true);
    auto touch = [&](const char* path) {
        ZVSeamCalls().clear();
        TouchAlone(dynamic_cast<zvengine::Widget*>(Find(Root(city), path)));
    };
    // The door handler opens the door's overlay (child 100) on the press
    // and closes it on the release, the overlay going with its animation.
    Node* door = city->m_mapNodes[12].get();
    ZVSeamCalls().clear();
    TouchAlone(dynamic_cast<zvengine::Widget*>(door), false);
    ASSERT_NE(door->getChildByTag(100), nullptr);
    EXPECT_GT(door->getChildByTag(100)->getNumberOfRunningActions(), 0u);
    touch("NodeMapsView/MapScrollView/MapNode12");
    ASSERT_NE(door->getChildByTag(100), nullptr);
    advance(0.2f, 5);
    EXPECT_EQ(door->getChildByTag(100), nullptr);
    touch("NodeMapsView/MapScrollView/MapNode0");
    EXPECT_EQ(city->m_mapNodes[0]->getChildByTag(100), nullptr);
    EXPECT_EQ(ZVSeamCalls().size(), 0u);
    // The difficulty door takes its own handler: it asks for the switch.
    touch("NodeMapsView/MapScrollView/MapNode_LevelNext");
    std::vector<std::string> asked;
    for (Node* c : running()->getChildren())
        if (auto* box = dynamic_cast<zvDialogBox*>(c))
            asked.push_back(box->getText() ? box->getText()->getString() : "?");
    EXPECT_THAT(asked, testing::ElementsAre(ZVChatText(218))); // switch to nightmare
    EXPECT_EQ(Find(Root(city), "NodeMapsView/MapScrollView/MapNode_LevelNext")->getChildByTag(100), nullptr);
}

// An empty signature becomes chat text 314 in the record and in both
// signature widgets; the editor is hidden.
TEST_F(CityScreenTest, AnEmptySignatureBecomesTheDefaultTextInTheRecordAndBothWidgets)
{
    std::memset(store->m_player->szSignature, 0, sizeof store->m_player->szSignature);
    CitySceneUI* city = EnterCity();
    ASSERT_NE(city, nullptr);
    const std::string text = ZVChatText(zvcityui::kEmptySignChat);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(std::string(store->m_player->szSignature), text);
    auto* field = dynamic_cast<zvengine::TextField*>(Find(Root(city), zvcityui::kSignField));
    auto* desc = dynamic_cast<zvengine::Text*>(Find(Root(city), zvcityui::kSignText));
    ASSERT_TRUE(field && desc);
    EXPECT_EQ(field->getString(), text);
    EXPECT_EQ(desc->getString(), text);
    EXPECT_FALSE(field->isVisible());
    EXPECT_TRUE(desc->isVisible());
    EXPECT_EQ(field->getContentSize(), (zvengine::Size{250, 80}));
    EXPECT_EQ(desc->getContentSize(), (zvengine::Size{250, 80}));

    // A signature of its own stays.
    Feed(BaseSnapshot());
    std::strcpy(store->m_player->szSignature, "tanks!");
    city = EnterCity();
    EXPECT_EQ(dynamic_cast<zvengine::Text*>(Find(Root(city), zvcityui::kSignText))->getString(), "tanks!");
}

// Each set flag byte 411..416 puts a badge up: 1..5 on the main plane's
// buttons, 6 on the friends button; a badge shows once however often set.
TEST_F(CityScreenTest, BadgesFollowTheSettingsFlagsAndShowOnce)
{
    auto* flags = reinterpret_cast<uint8_t*>(&PlayerDataBase::m_settingdata);
    for (int i = 0; i < 6; ++i)
        flags[411 + i] = i % 2 == 0; // badges 1, 3 and 5
    CitySceneUI* city = EnterCity();
    ASSERT_NE(city, nullptr);
    auto badges = [&](Node* button) {
        int n = 0;
        for (Node* c : button->getChildren())
            n += c->getTag() == CitySceneUI::child_new_tag;
        return n;
    };
    auto menu = [&](int id) { return city->m_pMainPlane->getChildByName("Btn_" + std::to_string(id)); };
    EXPECT_EQ(badges(menu(1)), 1);
    EXPECT_EQ(badges(menu(2)), 0);
    EXPECT_EQ(badges(menu(3)), 1);
    EXPECT_EQ(badges(menu(5)), 1);
    EXPECT_EQ(badges(city->m_pBtnFriends.get()), 0);

    Feed(BaseSnapshot());
    for (int i = 0; i < 6; ++i)
        flags[411 + i] = 1;
    city = EnterCity();
    for (int id = 1; id <= 5; ++id)
        EXPECT_EQ(badges(menu(id)), 1) << id;
    EXPECT_EQ(badges(city->m_pBtnFriends.get()), 1);

    city->SetNewTag(3);
    city->SetNewTag(3);
    EXPECT_EQ(badges(menu(3)), 1);
    Node* badge = menu(3)->getChildByTag(CitySceneUI::child_new_tag);
    const zvengine::Size size = menu(3)->getContentSize();
    EXPECT_EQ(badge->getPosition(), (zvengine::Vec2{size.width * 0.5f, size.height * 4 / 5}));
    city->ClearNewTag(3);
    EXPECT_EQ(badges(menu(3)), 0);
    city->SetNewTag(7); // no such button: nothing
    city->ClearNewTag(0);
}

} // namespace
