/*
 * Builds the item menu for a bag slot (mode 1) or a slot of worn equipment (mode 2), taps its
 * buttons through the touch dispatcher and checks the player record, the upload, the calls to the
 * city screen, the messages and the sounds. The player store is a singleton, so SetUp empties its
 * record and points its links at fakes, and TearDown undoes both. The fakes write to two logs,
 * storeLog for the store's links and cityLog for the screen, which is how the tests see the order
 * of calls.
 */
#include "ui/zvOperationMenu.h"

#include "data/SkillBaseTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/UserTankDataTableManager.h"
#include "engine/ui/Button.h"
#include "foundation/zv_xxtea.h"
#include "player/PlayerDataBase.h"
#include "tests/player/store_fakes.h"
#include "ui/ZVCityGarageLink.h"
#include "ui_widget_fixture.h"
#include "zv_build_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace zvengine;
using zvtest::Row;
using CallLog = std::vector<std::string>;

// The city screen as the menu sees it: the app's city link and the garage.
class FakeGarage final : public ZVCitySceneLink, public ZVCityGarageLink {
public:
    FakeGarage(CallLog& log, Scene* scene) : m_log(log), m_pScene(scene) {}

    // Tank ids start at 1 while the record counts from 0, so the selected tank 1 is tanks[0], the
    // one whose slots Worn() returns.
    int GetSelectTankId() const override { return selectedTank; }
    void openMyTankInfoBox(int id) override { m_log.push_back("city.openMyTankInfoBox " + std::to_string(id)); }
    void updateItemBagBox() override { m_log.push_back("city.updateItemBagBox"); }
    void doItemSell(int p) override { m_log.push_back("city.doItemSell " + std::to_string(p)); }
    void openItemLevelUpBox(int p) override { m_log.push_back("city.openItemLevelUpBox " + std::to_string(p)); }
    void openItemDisassemblyBox(int p) override
    {
        m_log.push_back("city.openItemDisassemblyBox " + std::to_string(p));
    }
    // As the screen does: the menu (tag 101) goes.
    void clearTips() override
    {
        m_log.push_back("city.clearTips");
        // The menu leaves the scene while the handler of its own button is still running, so
        // nothing in the handler may rely on the menu after this call.
        m_pScene->removeChildByTag(101);
    }
    bool IsPanelVisible(Panel panel) const override { return int(panel) == kTankPanel && tankPanelOpen; }

    // These leave no entry in the log, so comparing cityLog does not show a call to one of them.
    void SetTiLi(int) override {}
    void SetCooza(int, bool) override {}
    void SetJunka(int, bool) override {}
    void SetShuiJingCount(int) override {}
    void UpdateInitMoney() override {}
    void UpdateMyCostMoney() override {}
    void SetVisible(bool) override {}
    void SetPendingAdvert(int) override {}
    void openAchiveBox() override {}
    void openPlayerInfoBox(ZV_DB_GhstPlayerBasePk*) override {}
    void openGiftBox(ZV_RewardBase*, int) override {}
    void giftShuiJing() override {}
    void updateTopBox(ZV_DB_TopPlayer*) override {}
    void updateMailBox() override {}
    void updateFriendsBox() override {}
    void updateBankBoxInfo() override {}
    void updateWeekGiftPro() override {}
    void CheckBtEndTankGet() override {}
    void openMapLayout() override {}
    void ret_selectTankBest(int, int) override {}
    void stopActionByTag(int) override {}
    void ShowLikeButton(bool) override {}
    void SetProfileLikeText(const char*) override {}
    void HideWeekGiftMissionPrize(int) override {}

    int selectedTank = 1;
    bool tankPanelOpen = true;

private:
    CallLog& m_log;
    Scene* m_pScene;
};

class OperationMenuTest : public uitest::WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        LoadChat({{113, "Sell"}, {121, "Cannot unequip"}, {178, "Equip"}, {179, "Level up"}, {181, "Unequip"},
                  {194, "Decompose"}, {203, "No slot fits"}, {268, "Too heavy"}, {478, "Already worn"}});
        // 3001 is of kind 5, which gets no equip button; 3002 and 3003 fit the kind 1 slots; 3004
        // weighs 600 against a capacity of 200; 3005 is of kind 4, for which tank 1 has no slot.
        // Level up shows for 3003, the row that ends in 3002.
        Load<ItemBaseTableManager>({
            ItemRow(3001, 5, 1, 1, 3),
            ItemRow(3002, 1, 1, 10, 7),
            ItemRow(3003, 1, 1, 10, 4, "0", "0", 0, 3002),
            ItemRow(3004, 1, 1, 600, 4),
            ItemRow(3005, 4, 1, 10, 4),
        });
        // The fifth value of item 3002 is 7, and row 7 here gives 9, so moving that item plays
        // item9.mp3.
        Load<ItemEffectTableManager>({"7\t9", "4\t2"});
        // Tank 1: slots for kinds 1, 1, 2 and 3, capacity 200 at generation 0.
        Load<UserTankDataTableManager>({Row(1, UserTankDataTableManager::kHighestColumn,
                                            {{3, "1_1_2_3"}, {4, "0_0_0_1"}, {5, "200_300_400"}, {12, "1_10_20"}})});
        Load<TankDataTableManager>({Row(1, TankDataTableManager::kHighestColumn, {})});

        garage = std::make_unique<FakeGarage>(cityLog, scene());
        screens.hasBattleScene = true;
        screens.hasCity = true;
        screens.city = garage.get();

        store = PlayerDataBase::CreateSingleInstance();
        store->m_player->ClearUp();
        store->m_player->tanks[0].nStep = 1;
        ZVPlayerLinks links;
        links.account = &account;
        links.host = &host;
        links.scene = &battleScene;
        store->SetLinks(links);
    }
    void TearDown() override
    {
        // The store outlives this test, so it must drop its pointers to the account, host and
        // scene fakes before they are destroyed with the fixture.
        store->SetLinks({});
        store->m_player->ClearUp();
        UserTankDataTableManager::ReleaseInstance();
        TankDataTableManager::ReleaseInstance();
        WidgetTest::TearDown();
    }

    // Fills one bag slot directly in the record, without an upload. The seed is made from the id,
    // 3002 giving 21014, so items of different ids also differ there.
    void Bag(int slot, int id, int count = 0)
    {
        ZV_DB_Item& b = store->m_player->bag[slot];
        b.Clear();
        b.item.nId = uint16_t(id);
        b.item.nRandSeed = uint32_t(id) * 7;
        b.nCount = int16_t(count);
    }
    ZVItem& Worn(int slot) { return store->m_player->tanks[0].equips[slot]; }

    // A menu as the city screen opens it: on the scene at z 3, tag 101.
    zvOperationMenu* menu(int position, int mode)
    {
        zvOperationMenu* m = zvOperationMenu::create();
        scene()->addChild(m, 3, 101);
        m->setPosition(400, 400);
        EXPECT_TRUE(m->init_itembag(position, mode));
        return m;
    }
    static std::vector<Button*> Buttons(zvOperationMenu* m)
    {
        std::vector<Button*> out;
        for (Node* n : m->getChildByName("node")->getChildren())
            out.push_back(dynamic_cast<Button*>(n));
        return out;
    }
    static std::vector<std::string> Shown(zvOperationMenu* m)
    {
        std::vector<std::string> out;
        for (Button* b : Buttons(m))
            if (b->isVisible())
                out.push_back(b->getTitleText());
        return out;
    }
    // Sends a press and a release with one touch id at the node's centre, turned into world
    // coordinates, so the tap goes through the dispatcher instead of calling the listener
    // directly.
    void tap(Node* n)
    {
        const Size s = n->getContentSize();
        const Vec2 at = n->convertToWorldSpace({s.width / 2, s.height / 2});
        director()->getEventDispatcher().dispatchTouch(TouchPhase::Began, 1, at);
        director()->getEventDispatcher().dispatchTouch(TouchPhase::Ended, 1, at);
    }
    std::vector<std::string> Dialogs() const
    {
        std::vector<std::string> out;
        for (const apptest::OpenDialog& d : screens.dialogs)
            out.push_back(d.text);
        return out;
    }
    // The decrypted body of the one upload sent.
    std::vector<uint8_t> Uploaded()
    {
        EXPECT_EQ(account.sent.size(), 1u);
        if (account.sent.empty())
            return {};
        EXPECT_EQ(account.sent[0].type, 15);
        const std::vector<uint8_t>& cipher = account.sent[0].body;
        // The plain text is no longer than the cipher text, so this size is enough; the real
        // length comes back in n, and the resize cuts off the rest.
        std::vector<uint8_t> plain(cipher.size());
        size_t n = 0;
        EXPECT_TRUE(zv_xxtea_decrypt(cipher.data(), cipher.size(), reinterpret_cast<const uint8_t*>(ZV_PACKET_KEY),
                                     ZV_PACKET_KEY_LEN, plain.data(), plain.size(), n));
        plain.resize(n);
        return plain;
    }
    // Bag (1,600 bytes at 15312), tanks (7,400 at 512), attachments (7,400 at 7912).
    std::vector<uint8_t> RecordSlices() const
    {
        // Copies by fixed byte offsets in the order of the upload, which is not the order in
        // memory: the tanks end at 512 + 7400 = 7912, the attachments at 15312, and the bag
        // follows. A change in the record's layout must be carried over here. The result has
        // 16,400 bytes.
        const auto* rec = reinterpret_cast<const uint8_t*>(store->m_player.get());
        std::vector<uint8_t> out(rec + 15312, rec + 15312 + 1600);
        out.insert(out.end(), rec + 512, rec + 512 + 7400);
        out.insert(out.end(), rec + 7912, rec + 7912 + 7400);
        return out;
    }
    std::vector<uint8_t> Record() const
    {
        const auto* rec = reinterpret_cast<const uint8_t*>(store->m_player.get());
        return std::vector<uint8_t>(rec, rec + sizeof(ZV_DB_PlayerBasePk));
    }

    // Members are built in this order and destroyed in reverse, so each log must stand above the
    // fakes that write to it.
    CallLog storeLog;
    storetest::RecordingAccountLink account{storeLog};
    storetest::FakeBattleHost host{storeLog};
    storetest::FakeBattleScene battleScene{storeLog};
    CallLog cityLog;
    std::unique_ptr<FakeGarage> garage;
    PlayerDataBase* store = nullptr;
};

// Four buttons exist in each case; the hidden ones end up last, so the visible ones leave no gap.
// Building in mode 2 needs no worn item: the menu for slot 5 opens though nothing is worn there.
TEST_F(OperationMenuTest, ButtonsArePackedInOrderAsTheItemAllows)
{
    struct Case {
        int item;
        int mode;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {3001, 1, {"Sell"}},
        {3002, 1, {"Equip", "Decompose", "Sell"}},
        {3003, 1, {"Equip", "Level up", "Decompose", "Sell"}},
        {3002, 2, {"Unequip"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        Bag(5, c.item);
        zvOperationMenu* m = menu(5, c.mode);
        EXPECT_EQ(m->getPosition(), (Vec2{400, 400}));
        EXPECT_EQ(m->getMode(), c.mode);
        std::vector<Button*> buttons = Buttons(m);
        ASSERT_EQ(buttons.size(), 4u);
        EXPECT_EQ(Shown(m), c.shown);
        for (size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_EQ(buttons[i]->isVisible(), i < c.shown.size()) << "shown buttons come first";
            if (!buttons[i]->isVisible())
                continue;
            EXPECT_TRUE(buttons[i]->hasClickListener());
            EXPECT_FLOAT_EQ(buttons[i]->getTitleFontSize(), 24);
            EXPECT_EQ(buttons[i]->getTitleColor(), (Color3B{255, 255, 0}));
            ASSERT_TRUE(buttons[i]->getTitleLabel());
            EXPECT_EQ(buttons[i]->getTitleLabel()->getShadowOffset(), (Vec2{2, -2}));
        }
        m->removeFromParent();
    }
}

// The bag has slots 0 to 99, so -1 and 100 lie just outside at either end. A mode such as 7 still
// succeeds, but gives buttons that do nothing.
TEST_F(OperationMenuTest, BuildingRefusals)
{
    Bag(0, 3002);
    for (int position : {-1, 100}) {
        zvOperationMenu* m = zvOperationMenu::create();
        EXPECT_FALSE(m->init_itembag(position, 2));
        EXPECT_EQ(m->getChildByName("node"), nullptr);
    }
    zvOperationMenu* empty = zvOperationMenu::create();
    EXPECT_FALSE(empty->init_itembag(1, 1)) << "no item in bag slot 1";
    zvOperationMenu* other = zvOperationMenu::create();
    EXPECT_TRUE(other->init_itembag(0, 7));
    for (Button* b : Buttons(other))
        EXPECT_FALSE(b->hasClickListener()) << "the bare layout";
}

TEST_F(OperationMenuTest, SellLevelUpAndDecomposeOpenTheCityBoxes)
{
    Bag(4, 3003);
    zvOperationMenu* m = menu(4, 1);
    // For 3003 the order is equip, level up, decompose, sell. The pointers stay good over three
    // taps because none of these handlers calls clearTips.
    std::vector<Button*> b = Buttons(m);
    tap(b[3]);
    tap(b[1]);
    tap(b[2]);
    EXPECT_EQ(cityLog, (CallLog{"city.doItemSell 4", "city.openItemLevelUpBox 4", "city.openItemDisassemblyBox 4"}));
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"audio/effect/move_click.mp3", "audio/effect/move_click.mp3"}));
}

// With the panel closed the tap stops after opening it: the item stays in the bag and nothing is
// uploaded.
TEST_F(OperationMenuTest, EquipWithTheTankPanelClosedOpensItFirst)
{
    Bag(2, 3002);
    garage->tankPanelOpen = false;
    const std::vector<uint8_t> before = Record();
    tap(Buttons(menu(2, 1))[0]);
    EXPECT_EQ(cityLog, CallLog{"city.openMyTankInfoBox 1"});
    EXPECT_EQ(Sounds(), std::vector<std::string>{"audio/effect/open_ui.mp3"});
    EXPECT_EQ(Record(), before);
    EXPECT_TRUE(account.sent.empty());
}

// 3002 is refused although the second kind 1 slot is free, so the same id is what counts, not the
// space. Of the three refusals, just the missing slot also clears the tips and plays a sound.
TEST_F(OperationMenuTest, EquipRefusalsShowTheirMessageAndChangeNothing)
{
    struct Case {
        int item;
        const char* message;
        CallLog city;
        std::vector<std::string> sounds;
    };
    const Case cases[] = {
        {3004, "Too heavy", {}, {}},
        {3002, "Already worn", {}, {}},
        {3005, "No slot fits", {"city.clearTips"}, {"audio/effect/move_click.mp3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        Worn(0).nId = 3002; // the tank already wears one 3002
        Bag(6, c.item);
        cityLog.clear();
        screens.log.clear();
        screens.dialogs.clear();
        const std::vector<uint8_t> before = Record();
        zvOperationMenu* m = menu(6, 1);
        tap(Buttons(m)[0]);
        EXPECT_EQ(Dialogs(), std::vector<std::string>{c.message});
        EXPECT_EQ(screens.dialogs.at(0).kind, 1);
        EXPECT_EQ(cityLog, c.city);
        EXPECT_EQ(Sounds(), c.sounds);
        EXPECT_EQ(Record(), before);
        EXPECT_TRUE(account.sent.empty());
        EXPECT_TRUE(storeLog.empty());
        // Removes by tag, because in the last case clearTips has already taken the menu away and m
        // can no longer be used.
        scene()->removeChildByTag(101);
    }
}

TEST_F(OperationMenuTest, EquipUploadsTheBlocksRefreshesTheHostAndTheScreen)
{
    for (bool hosting : {true, false}) {
        SCOPED_TRACE(hosting);
        // The first round moves 3002 onto the tank; without this reset the second would be refused
        // as already worn.
        store->m_player->ClearUp();
        store->m_player->tanks[0].nStep = 1;
        Bag(3, 3002);
        Bag(4, 3001, 6);
        battleScene.localHost = hosting;
        account.sent.clear();
        storeLog.clear();
        cityLog.clear();
        screens.log.clear();

        tap(Buttons(menu(3, 1))[0]);
        EXPECT_EQ(Worn(0).nId, 3002);
        // The stack from slot 4 moved down by one into slot 3, not to the front of the bag.
        EXPECT_EQ(store->m_player->bag[3].item.nId, 3001) << "the bag closed up behind it";
        EXPECT_EQ(Uploaded(), RecordSlices()) << "request 15: bag, tank and attachment blocks";
        // The upload goes out first, and the host is told to refresh only when this player hosts
        // the battle.
        EXPECT_EQ(storeLog, hosting ? (CallLog{"account.send_msg 15", "host.UpdateGameBase"})
                                    : (CallLog{"account.send_msg 15"}));
        EXPECT_EQ(cityLog, (CallLog{"city.openMyTankInfoBox 1", "city.updateItemBagBox", "city.clearTips"}));
        EXPECT_EQ(scene()->getChildByTag(101), nullptr) << "the menu went with the tips";
        EXPECT_EQ(Sounds(), std::vector<std::string>{"audio/effect/item9.mp3"}) << "item effect row 7";
    }
}

// In mode 2 the position is a slot of the selected tank. The item lands in bag slot 0 and must
// keep its seed 77, because an item's generated look comes from the seed.
TEST_F(OperationMenuTest, UnequipMovesTheItemToTheBagOrRefuses)
{
    Worn(1).nId = 3002;
    Worn(1).nRandSeed = 77;
    garage->selectedTank = 1;
    battleScene.localHost = true;
    tap(Buttons(menu(1, 2))[0]);
    EXPECT_EQ(Worn(1).nId, 0);
    EXPECT_EQ(store->m_player->bag[0].item.nId, 3002);
    EXPECT_EQ(store->m_player->bag[0].item.nRandSeed, 77u);
    EXPECT_EQ(Uploaded(), RecordSlices());
    EXPECT_EQ(storeLog, (CallLog{"account.send_msg 15", "host.UpdateGameBase"}));
    EXPECT_EQ(cityLog, (CallLog{"city.openMyTankInfoBox 1", "city.updateItemBagBox", "city.clearTips"}));
    EXPECT_EQ(Sounds(), std::vector<std::string>{"audio/effect/item9.mp3"});

    // An empty slot, and a full bag, refuse with message 121.
    account.sent.clear();
    cityLog.clear();
    tap(Buttons(menu(1, 2))[0]);
    Worn(2).nId = 3003;
    for (int i = 0; i < 100; ++i)
        Bag(i, 3001, 1);
    const std::vector<uint8_t> before = Record();
    tap(Buttons(menu(2, 2))[0]);
    EXPECT_EQ(Dialogs(), (std::vector<std::string>{"Cannot unequip", "Cannot unequip"}));
    EXPECT_EQ(Record(), before);
    EXPECT_TRUE(account.sent.empty());
    EXPECT_TRUE(cityLog.empty());
}

TEST_F(OperationMenuTest, HandlersDoNothingOutsideTheCityScreen)
{
    Worn(0).nId = 3002;
    Bag(0, 3003);
    struct Case {
        ZVRunningSceneLink::Kind running;
        bool battleScene, city;
    };
    // Each case breaks one of three conditions and keeps the other two: the running scene is
    // battle, the battle scene exists, the city exists. A handler needs all three before it acts.
    const Case cases[] = {{ZVRunningSceneLink::Kind::login, true, true},
                          {ZVRunningSceneLink::Kind::battle, false, true},
                          {ZVRunningSceneLink::Kind::battle, true, false}};
    const std::vector<uint8_t> before = Record();
    for (const Case& c : cases) {
        screens.running = c.running;
        screens.hasBattleScene = c.battleScene;
        screens.hasCity = c.city;
        // 3003 shows all four bag buttons, so each of their handlers is tried; Unequip follows
        // from the mode 2 menu.
        zvOperationMenu* bag = menu(0, 1);
        for (Button* b : Buttons(bag))
            tap(b);
        tap(Buttons(menu(0, 2))[0]);
        // The menus stand at the same spot, so an old one left in the scene could take the next
        // tap.
        scene()->removeAllChildren();
    }
    EXPECT_EQ(Record(), before);
    EXPECT_TRUE(cityLog.empty());
    EXPECT_TRUE(screens.dialogs.empty());
    EXPECT_TRUE(Sounds().empty());
    EXPECT_TRUE(account.sent.empty());
}

} // namespace
