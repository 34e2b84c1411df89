/*
 * Checks the social panels by the requests they send: a recording account object takes the place
 * of the client processor, and the tests compare the type and raw body bytes of what it collected.
 * Replies are imitated by filling the store and calling the panel's update method, after which
 * rows, texts and button states are compared. The recorder must be installed and given the store
 * before the city is entered, and its record is emptied afterwards so that counts start at zero.
 * Derived fixtures add helpers that write friend and mail records into the store or build a
 * profile. Head pictures use a local HTTP server instead.
 */
#include "city_screen_fixture.h"

#include "app/ClientProcessor.h"
#include "app/zv_texts.h"
#include "data/ServiceListTableManager.h"
#include "engine/ui/ListView.h"
#include "engine/ui/TextField.h"
#include "foundation/ZuvaPacket.h"
#include "player/PlayerDataBase.h"
#include "player/ZVLikeKey.h"
#include "player/ZV_DB_TopPlayer.h"
#include "support/zv_http_peer.h"
#include "support/zv_render_assets.h"
#include "tests/battle/scene_requests.h"
#include "engine/render/TextureCache.h"
#include "ui/zvDialogBox.h"
#include "ui/zvItem.h"
#include "ui/zvUrlImage.h"

#include <gmock/gmock.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using citytest::CityScreenTest;
using zvengine::Node;

using battletest::RecordingAccount;

// Copies eight bytes in the machine's own byte order, with memcpy because a position in a byte
// buffer need not be aligned for a 64-bit read. A body that is too short gives 0, which cannot
// match the nonzero ids the tests expect.
uint64_t U64(const battletest::Request& r, size_t at = 0)
{
    uint64_t v = 0;
    if (at + 8 <= r.body.size())
        std::memcpy(&v, r.body.data() + at, 8);
    return v;
}

class SocialTest : public CityScreenTest {
protected:
    void SetUp() override
    {
        CityScreenTest::SetUp();
        // The shared instance is replaced by hand: the old object is freed first, then the
        // recorder is put into the same static pointer, so requests made through that pointer land
        // in the record.
        delete ClientProcessor::m_pClientProcessor;
        account = new RecordingAccount;
        ClientProcessor::m_pClientProcessor = account;
        account->SetDataBase(store);
        city = EnterCity();
        ASSERT_NE(city, nullptr);
        // Drops whatever entering the city sent, so the tests can compare the complete list of
        // requests.
        account->sent.clear();
    }
    void TearDown() override
    {
        // The static pointer and account name the same object, so it is deleted once. Clearing the
        // pointer matters because the next SetUp deletes whatever it finds there.
        delete ClientProcessor::m_pClientProcessor;
        ClientProcessor::m_pClientProcessor = nullptr;
        CityScreenTest::TearDown();
    }
    Node* Child(Node* parent, const char* path) { return Find(parent, path); }
    std::string TextOf(Node* node)
    {
        auto* t = dynamic_cast<zvengine::Text*>(node);
        // The marker keeps a missing or wrongly typed node apart from a label that is merely
        // empty.
        return t ? t->getString() : std::string("<none>");
    }
    void Click(Node* node)
    {
        auto* w = dynamic_cast<zvengine::Widget*>(node);
        ASSERT_NE(w, nullptr);
        TouchAlone(w);
    }
    // Walks the running scene's direct children and keeps the last dialog in child order; null
    // means that no dialog is attached.
    zvDialogBox* LastDialog() const
    {
        zvDialogBox* last = nullptr;
        for (Node* c : running()->getChildren())
            if (auto* d = dynamic_cast<zvDialogBox*>(c))
                last = d;
        return last;
    }
    RecordingAccount* account = nullptr;
    CitySceneUI* city = nullptr;
};

// ---- Rankings ----

TEST_F(SocialTest, RankingRequestsFollowPageAndKindClampedToFivePages)
{
    Node* top = city->m_pTopUI.get();
    city->openTopBox(nullptr);
    EXPECT_TRUE(top->isVisible());
    EXPECT_TRUE(city->m_pBlockPanel->isVisible());
    city->selectTopPageDown(nullptr); // stays on 0
    for (int i = 0; i < 6; ++i)
        city->selectTopPageUp(nullptr); // 1 2 3 4 4 4
    // The ups have stopped at page 4. Setting 3 by hand shows that choosing a kind keeps the
    // current page: Btn_Type3 yields kind 2 with page 3.
    city->m_nTopPage = 3;
    city->selectTopType(Child(top, "Btn_Type3"));
    // Each call sends one request, even when the page is already at its limit: 1 for opening, 1
    // for the step down, 6 for the steps up and 1 for the kind make 9.
    ASSERT_EQ(account->sent.size(), 9u);
    // Each pair is kind, then page, matching the two 32-bit values at body offsets 0 and 4.
    const int want[][2] = {{0, 0}, {0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 4}, {0, 4}, {2, 3}};
    for (size_t i = 0; i < account->sent.size(); ++i) {
        EXPECT_EQ(account->sent[i].type, 60);
        ASSERT_EQ(account->sent[i].body.size(), 8u);
        EXPECT_EQ(account->sent[i].i32(0), want[i][0]) << i;
        EXPECT_EQ(account->sent[i].i32(4), want[i][1]) << i;
    }
    // The button of the chosen kind is disabled while another kind's button stays usable.
    EXPECT_FALSE(dynamic_cast<zvengine::Button*>(Child(top, "Btn_Type3"))->isEnabled());
    EXPECT_TRUE(dynamic_cast<zvengine::Button*>(Child(top, "Btn_Type1"))->isEnabled());
}

TEST_F(SocialTest, RankingBlockFillsTwoListsWithPlacesAndHeadPictures)
{
    std::vector<ZV_DB_TopPlayer> rows(20);
    // updateTopBox receives a bare pointer, so nothing but the agreed layout tells it where rows
    // begin and end. This pins a row to 312 bytes, 6240 for a block of twenty.
    static_assert(sizeof(ZV_DB_TopPlayer) * 20 == 6240);
    for (int k = 0; k < 20; ++k) {
        std::snprintf(rows[k].szNickName, sizeof rows[k].szNickName, "p%d", k);
        // The ids lie above the 32-bit range, so a look-up that shortened one would show: row 0
        // would arrive as 1 instead of 0x100000001.
        rows[k].nGuid = 0x1'0000'0000ull + uint64_t(k) + 1;
        rows[k].nScore = 900 - k;
    }
    // A zero id marks an empty slot. Index 3 falls in the first ten rows and index 12 in the
    // second ten, which leaves nine items in each list.
    rows[3].nGuid = rows[12].nGuid = 0;
    zvtest::LocalHttpServer http; // answers 404
    http.setMissing("/none.png");
    // A picture address that cannot be loaded must still give the row a zvUrlImage node, which is
    // checked further down.
    std::snprintf(rows[0].szHeadIcon, sizeof rows[0].szHeadIcon, "%s", http.url("/none.png").c_str());
    city->m_nTopPage = 1;
    city->updateTopBox(rows.data());
    Node* top = city->m_pTopUI.get();
    auto* l1 = dynamic_cast<zvengine::ListView*>(Child(top, "listView1"));
    auto* l2 = dynamic_cast<zvengine::ListView*>(Child(top, "listView2"));
    ASSERT_TRUE(l1 && l2);
    EXPECT_EQ(l1->getItemCount(), 9u);
    EXPECT_EQ(l2->getItemCount(), 9u);
    EXPECT_EQ(TextOf(Child(top, "Txf_page")), "2/5");
    // Slot 4 keeps place 25; later pages use the fourth place text.
    Node* row = l1->getItem(3);
    // Page 1 starts at place 21, so index 4 gets 21 + 4 = 25 although it is only the fourth item.
    // The empty index 3 still uses up place 24. The score follows the index as well: 900 - 4 =
    // 896.
    EXPECT_EQ(TextOf(Child(row, "Text_top4")), "25");
    EXPECT_EQ(TextOf(Child(row, "Panel_Nickname/Text_Nickname")), "p4");
    EXPECT_EQ(TextOf(Child(row, "Text_Score")), "896");
    Node* head = Child(row, "headicon");
    ASSERT_NE(head, nullptr);
    // The head picture takes over the width of the row's icon, and the icon itself is then hidden.
    EXPECT_EQ(head->getContentSize().width, Child(row, "Image_Icon")->getContentSize().width);
    EXPECT_FALSE(Child(row, "Image_Icon")->isVisible());
    EXPECT_NE(dynamic_cast<zvUrlImage*>(Child(l1->getItem(0), "headicon")), nullptr);
    // The row's look-up sends the whole 64-bit id.
    city->_do_look_playerinfo(l1->getItem(0));
    ASSERT_EQ(account->sent.size(), 1u);
    EXPECT_EQ(account->sent[0].type, 58);
    EXPECT_EQ(U64(account->sent[0]), 0x1'0000'0001ull);

    // Filling the same rows for page 0 replaces the items instead of adding to them. Places 1 and
    // 3 appear in text nodes of their own, and index 4 now gives 0 + 4 + 1 = 5.
    city->m_nTopPage = 0;
    city->updateTopBox(rows.data());
    EXPECT_EQ(TextOf(Child(l1->getItem(0), "Text_top1")), "1");
    EXPECT_EQ(TextOf(Child(l1->getItem(2), "Text_top3")), "3");
    EXPECT_EQ(TextOf(Child(l1->getItem(3), "Text_top4")), "5");
}

// ---- Friends ----

class FriendsTest : public SocialTest {
protected:
    // Writes one slot of the store's friend table, clearing it first so that no field of an
    // earlier entry survives. Slots may be left empty between entries.
    void Put(int i, uint64_t id, const char* name, bool accepted, uint8_t online)
    {
        ZV_DB_Friend& f = store->m_friends[i];
        f = {};
        f.nGuid = id;
        std::snprintf(f.szNickName, sizeof f.szNickName, "%s", name);
        f.nLevel = 7;
        f.nAccepted = accepted;
        f.nOnline = online;
    }
};

TEST_F(FriendsTest, OpeningThrottlesTheListAndRowsShowButtonsByState)
{
    Put(0, 11, "wait", false, 2);
    Put(2, 12, "mate", true, 1);
    // The sum is 0x180000001, which needs more than 32 bits. An id passed through an int tag would
    // lose its upper part, and the removal request below would then carry the wrong player.
    Put(5, 0xFFFF'FFFFull + 1 + 0x8000'0001ull, "big", true, 0);
    city->openFriendsBox(nullptr);
    city->openFriendsBox(nullptr);
    // Two openings give one request, because the second falls within the throttle. The rows come
    // from the store, as no reply has been imitated.
    EXPECT_EQ(account->Types(), std::vector<int>{50});
    auto* list = dynamic_cast<zvengine::ListView*>(Child(city->m_pFriendsUI.get(), "ListView"));
    ASSERT_EQ(list->getItemCount(), 3u); // no gap for the empty entries
    struct Want {
        // A waiting request offers only agree and cancel, an accepted friend remove and mail. The
        // waiting entry with nOnline 2 shows the online picture, the friend with 1 gets the look
        // button, and the friend with 0 gets neither.
        bool agree, cancel, remove, mail, look, online;
    } want[] = {{true, true, false, false, false, true},
                {false, false, true, true, true, false},
                {false, false, true, true, false, false}};
    for (size_t i = 0; i < 3; ++i) {
        Node* row = list->getItem(i);
        EXPECT_EQ(Child(row, "Button_Agree")->isVisible(), want[i].agree) << i;
        EXPECT_EQ(Child(row, "Button_Cancel")->isVisible(), want[i].cancel) << i;
        EXPECT_EQ(Child(row, "Button_Remove")->isVisible(), want[i].remove) << i;
        EXPECT_EQ(Child(row, "Button_SendMail")->isVisible(), want[i].mail) << i;
        EXPECT_EQ(Child(row, "Button_Look")->isVisible(), want[i].look) << i;
        EXPECT_EQ(Child(row, "Image_OnLine")->isVisible(), want[i].online) << i;
    }
    EXPECT_EQ(TextOf(Child(list->getItem(1), "Text_Nickname")), "Friend:mate");
    EXPECT_EQ(TextOf(Child(list->getItem(0), "Text_Nickname")), "wait wants to be your friend");
    EXPECT_EQ(TextOf(Child(list->getItem(0), "Text_Level")), "Level:7");

    // The new-friend push stops the throttle: the next opening asks again.
    city->stopActionByTag(CitySceneUI::action_friend_throttle);
    city->openFriendsBox(nullptr);
    EXPECT_EQ(account->Types(), (std::vector<int>{50, 50}));

    account->sent.clear();
    city->_do_friend_AccpetAdd(Child(list->getItem(0), "Button_Agree"));
    city->_do_friend_CancelAdd(Child(list->getItem(0), "Button_Cancel"));
    // This is the step behind the confirmation, called directly, so no dialog comes between the
    // button and the request.
    CitySceneUI::_do_friend_RemoveOK(Child(list->getItem(2), "Button_Remove"));
    // A null sender and a node that is not one of the row's buttons must be ignored, so the five
    // calls leave three requests: 54 for agreeing, 55 for declining and 56 for removing.
    city->_do_friend_AccpetAdd(nullptr);
    city->_do_friend_AccpetAdd(list->getItem(0)); // a row, not a button
    ASSERT_EQ(account->Types(), (std::vector<int>{54, 55, 56}));
    EXPECT_EQ(U64(account->sent[0]), 11u);
    EXPECT_EQ(U64(account->sent[2]), store->m_friends[5].nGuid); // whole, not the tag
}

// Removing asks with the chat text 346; only the confirmation sends 56.
TEST_F(FriendsTest, RemovingAsksFirst)
{
    Put(0, 12, "mate", true, 2);
    city->updateFriendsBox(); // as reply 51 does
    auto* list = dynamic_cast<zvengine::ListView*>(Child(city->m_pFriendsUI.get(), "ListView"));
    ASSERT_EQ(list->getItemCount(), 1u);
    Node* remove = Child(list->getItem(0), "Button_Remove");
    // Both answers are tried on the same row, cancel first. The record is emptied in each round,
    // so a request can only come from the answer under test.
    for (bool confirm : {false, true}) {
        account->sent.clear();
        city->_do_friend_Remove(remove);
        // Pressing the button may only raise the question; a request at this point would mean that
        // the friend is removed without asking.
        EXPECT_TRUE(account->sent.empty());
        zvDialogBox* dialog = LastDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getText()->getString(), "Remove this friend?");
        ASSERT_NE(dialog->getCancelButton(), nullptr); // two buttons
        if (confirm)
            dialog->confirmAction();
        else
            dialog->cancelAction();
        if (confirm) {
            ASSERT_EQ(account->Types(), std::vector<int>{56});
            EXPECT_EQ(U64(account->sent[0]), 12u);
        } else {
            EXPECT_TRUE(account->sent.empty());
        }
    }
}

// ---- Mail ----

class MailTest : public SocialTest {
protected:
    // Fills one mail slot and returns a reference into the store, so a test can add rewards to the
    // mail in place. nGuid identifies the mail itself, nMailId its sender. Clearing the slot also
    // leaves nState at 0, which means unread.
    ZV_DB_ActiveMail& Put(int i, uint64_t mailId, uint64_t sender, const char* name, const char* text)
    {
        ZV_DB_ActiveMail& m = store->m_mails[i];
        m = {};
        m.nGuid = mailId;
        m.nMailId = sender;
        // The logged-in player is the receiver; 77 is used when that player's id is still zero, so
        // the field never holds zero.
        m.nOtherGuid = store->m_player->nGuid ? store->m_player->nGuid : 77;
        std::snprintf(m.szNickName, sizeof m.szNickName, "%s", name);
        std::snprintf(m.szText, sizeof m.szText, "%s", text);
        m.nSendTime = 1700000000;
        return m;
    }
    zvengine::ListView* List()
    {
        return dynamic_cast<zvengine::ListView*>(Child(city->m_pActiveMailUI.get(), "ListScrollView"));
    }
};

TEST_F(MailTest, OpeningThrottlesAndRowsCutTitles)
{
    // The senders lie on both sides of a limit: 999 is shown as a game mail, while 1000 and 5000
    // are shown as players with a head picture.
    Put(0, 501, 5000, "abcdefghijklmno", "hello there friend");
    Put(3, 502, 999, "Game", "reward");
    Put(4, 503, 1000, "Player", "first id of a player");
    city->openMailBox(nullptr);
    EXPECT_EQ(account->Types(), std::vector<int>{37});
    city->openMailBox(nullptr);
    EXPECT_EQ(account->Types(), std::vector<int>{37});
    ASSERT_EQ(List()->getItemCount(), 3u);
    // The title is the sender's name, not the mail's text. Fifteen letters are cut to the first
    // twelve plus three dots, and the six letters of Player stay whole. The four tabs go with the
    // rows that have a head picture.
    EXPECT_EQ(TextOf(Child(List()->getItem(0), "Text_Title")), "\t\t\t\tabcdefghijkl...");
    EXPECT_EQ(TextOf(Child(List()->getItem(1), "Text_Title")), "Game");
    EXPECT_EQ(TextOf(Child(List()->getItem(2), "Text_Title")), "\t\t\t\tPlayer");
    EXPECT_NE(Child(List()->getItem(0), "headicon"), nullptr);
    EXPECT_EQ(Child(List()->getItem(1), "headicon"), nullptr);
    EXPECT_NE(Child(List()->getItem(2), "headicon"), nullptr);
    // Reply 41 stops the throttle.
    city->stopActionByTag(CitySceneUI::action_mail_throttle);
    city->openMailBox(nullptr);
    EXPECT_EQ(account->Types(), (std::vector<int>{37, 37}));
}

TEST_F(MailTest, ReadingSendsItsIdMarksItReadAndReplyGoesToTheSender)
{
    Put(0, 501, 5000, "Bob", "hi you");
    city->openMailBox(nullptr);
    city->updateMailBox(); // as reply 38 does
    account->sent.clear();
    city->openMailDetailBox(List()->getItem(0));
    ASSERT_EQ(account->Types(), std::vector<int>{44});
    // The request names the mail by its own id 501, not by its sender 5000. The store's copy is
    // marked read at once, without waiting for a reply.
    EXPECT_EQ(U64(account->sent[0]), 501u);
    EXPECT_EQ(store->m_mails[0].nState, 1);
    Node* box = Child(city->m_pGetMailBox.get(), "dlgbk_1");
    // A player's mail without rewards can be answered and deleted, so the button that takes
    // rewards stays hidden.
    EXPECT_TRUE(Child(box, "Btn_Ret")->isVisible());
    EXPECT_TRUE(Child(box, "Btn_Delete")->isVisible());
    EXPECT_FALSE(Child(box, "Btn_DeleteAnGet")->isVisible());
    EXPECT_EQ(TextOf(Child(box, "Txf_Info2")), "hi you");

    city->doOpenReSendMailDialogBox(nullptr);
    EXPECT_TRUE(city->m_pSendMailBox->isVisible());
    auto* field = dynamic_cast<zvengine::TextField*>(Child(city->m_pSendMailBox.get(), "dlgbk_1/TextField"));
    account->sent.clear();
    city->doSendMailDialogBox(nullptr); // empty text: nothing, editor stays
    EXPECT_TRUE(account->sent.empty());
    EXPECT_TRUE(city->m_pSendMailBox->isVisible());
    field->setString("hi");
    city->doSendMailDialogBox(nullptr);
    ASSERT_EQ(account->Types(), std::vector<int>{39});
    const auto& body = account->sent[0].body;
    // The body has a fixed size whatever the text's length: eight bytes for the receiver's id,
    // then 256 for the text.
    ASSERT_EQ(body.size(), 8u + 256u);
    EXPECT_EQ(U64(account->sent[0]), 5000u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(body.data() + 8), 2), "hi");
    // The text hi occupies bytes 8 and 9. The rest must be zero, so that no leftover memory is
    // sent along.
    for (size_t i = 10; i < body.size(); ++i)
        ASSERT_EQ(body[i], 0) << i;
    EXPECT_FALSE(city->m_pSendMailBox->isVisible());
    // The field is emptied after sending, so the next mail does not start with the old text.
    EXPECT_TRUE(field->getString().empty());

    // Long texts keep a terminating zero and end on a whole character.
    const std::string twoByte = "\xC3\xA9"; // one two-byte character
    std::string accents;
    for (int i = 0; i < 200; ++i)
        accents += twoByte;
    struct Case {
        std::string text;
        // Bytes expected to survive out of the 255 left beside the terminating zero. Plain letters
        // fill all 255. With two-byte characters the 128th would be split, so 127 of them remain,
        // which is 254 bytes.
        size_t kept;
    } cases[] = {{std::string(300, 'a'), 255}, {accents, 254}};
    for (const Case& c : cases) {
        account->sent.clear();
        city->doOpenSendMailDialogBox(nullptr);
        // The field's own limit is set to 0 before the long text goes in, so that the cut being
        // measured is the one made on sending.
        field->setMaxLength(0);
        field->setString(c.text);
        city->doSendMailDialogBox(nullptr);
        ASSERT_EQ(account->sent.size(), 1u);
        const auto& b = account->sent[0].body;
        ASSERT_EQ(b.size(), 264u);
        // Building the string from a bare pointer stops at the first zero, so this comparison also
        // depends on the terminator being inside the body.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + 8)), c.text.substr(0, c.kept));
    }
}

TEST_F(MailTest, TakingRewardsChecksBagRoomThenDeletes)
{
    ZV_DB_ActiveMail& m = Put(0, 601, 5, "Game", "gift");
    // The mail is changed in place in the store. Two of the three rewards need a bag slot each, so
    // taking them requires two free slots.
    m.rewards[0] = {3, 12};
    m.rewards[1] = {3, 13};
    m.rewards[2] = {4, 100}; // junka needs no slot
    // The list row shows the three rewards small, without counts.
    city->updateMailBox();
    ASSERT_EQ(List()->getItemCount(), 1u);
    Node* rewards = Child(List()->getItem(0), "Txf_Reward");
    EXPECT_TRUE(rewards->isVisible());
    int icons = 0;
    // The reward node may have other children, so only the item icons are counted.
    for (Node* c : rewards->getChildren())
        if (dynamic_cast<zvItem*>(c)) {
            ++icons;
            EXPECT_FLOAT_EQ(c->getScale(), 0.3f);
        }
    EXPECT_EQ(icons, 3);

    city->openMailDetailBoxById(0);
    Node* box = Child(city->m_pGetMailBox.get(), "dlgbk_1");
    for (const char* slot : {"ImageItem1", "ImageItem2", "ImageItem3"}) {
        // In the detail box each reward has a slot node of its own and is drawn at 0.86, against
        // 0.3 in the list row. With three rewards the fourth slot stays empty.
        ASSERT_EQ(Child(box, slot)->getChildren().size(), 1u) << slot;
        EXPECT_FLOAT_EQ(Child(box, slot)->getChildren().front()->getScale(), 0.86f);
    }
    EXPECT_TRUE(Child(box, "ImageItem4")->getChildren().empty());
    // Rewards change the choice of buttons: taking and deleting become one step, and plain delete
    // and reply are hidden so that rewards are not thrown away by accident.
    EXPECT_TRUE(Child(box, "Btn_DeleteAnGet")->isVisible());
    EXPECT_FALSE(Child(box, "Btn_Delete")->isVisible());
    EXPECT_FALSE(Child(box, "Btn_Ret")->isVisible());
    account->sent.clear();
    // Fill the bag to one free slot.
    ZV_DB_PlayerBasePk& player = *store->m_player;
    // A slot counts as free when its nId is 0, so giving every slot an id and clearing the first
    // leaves exactly one free.
    for (auto& item : player.bag)
        item.item.nId = 1;
    player.bag[0].item.nId = 0;
    ASSERT_EQ(player.GetBagItemEmptyCount(), 1);
    city->doGetAndDeleteMailDialogBox(nullptr);
    // One free slot is not enough for two items. The refusal must send nothing and keep the mail
    // open, so the player can make room and try again.
    EXPECT_TRUE(account->sent.empty());
    EXPECT_TRUE(city->m_pGetMailBox->isVisible());
    ASSERT_NE(LastDialog(), nullptr);
    EXPECT_EQ(LastDialog()->getText()->getString(), ZVChatText(168)); // the bag is full
    LastDialog()->confirmAction();
    // The second free slot is just enough, which shows that the third reward is not counted.
    player.bag[1].item.nId = 0;
    city->doGetAndDeleteMailDialogBox(nullptr);
    // A single request both takes the rewards and deletes the mail. The box closes and the current
    // mail is cleared without waiting for a reply.
    ASSERT_EQ(account->Types(), std::vector<int>{42});
    EXPECT_EQ(U64(account->sent[0]), 601u);
    EXPECT_FALSE(city->m_pGetMailBox->isVisible());
    EXPECT_EQ(store->m_curMail.nGuid, 0u);
}

// ---- Profiles ----

class ProfileTest : public SocialTest {
protected:
    // Builds another player's profile as a local record that is handed to openPlayerInfoBox by
    // address.
    ZV_DB_GhstPlayerBasePk Other(uint64_t id)
    {
        ZV_DB_GhstPlayerBasePk p{};
        p.nGuid = id;
        std::snprintf(p.szNickName, sizeof p.szNickName, "Rival");
        // Level 1 has a row in the level table. Without one, filling the panel ends early and the
        // like check is not sent.
        p.nLevel = 1;
        p.nDianZhan = 4;
        return p;
    }
    Node* Ghost(const char* name) { return Child(city->m_pGhostControl.get(), name); }
};

TEST_F(ProfileTest, OwnProfileOffersTheEditorAndSendsNoLikeCheck)
{
    city->openPlayerInfoBoxOK(nullptr);
    EXPECT_TRUE(city->m_pPlayerInfoUI->isVisible());
    EXPECT_FALSE(city->m_pGhostControl->isVisible());
    // The buttons are hidden one by one as well as through their parent, since isVisible is asked
    // of each node separately.
    EXPECT_FALSE(Ghost("Btn_dianzhan")->isVisible());
    EXPECT_FALSE(Ghost("Btn_jiahaoyou")->isVisible());
    EXPECT_FALSE(Ghost("Btn_xiexin")->isVisible());
    EXPECT_TRUE(Child(city->m_pPlayerInfoUI.get(), "Btn_open_editor")->isVisible());
    EXPECT_TRUE(account->sent.empty());
}

TEST_F(ProfileTest, OtherProfileShowsServerTextButtonsAndAsksForTheLike)
{
    Table_ServiceList* row = ServiceListTableManager::GetInstance()->GetMainServerById(7);
    // A row is added only when the table has none for main server 7. The new row is created under
    // 907, and the 7 occurs only in its name, so the name must stay as it is for the lookup below
    // to succeed.
    if (!row) {
        auto* rec = static_cast<Table_ServiceList*>(ServiceListTableManager::GetInstance()->CreateData(907));
        rec->m_szName = "mainServer7";
        rec->m_szShowName = "Seventh";
    }
    // The name is read back from the table, so the test holds both for an existing row and for the
    // one just added.
    const std::string shownName = ServiceListTableManager::GetInstance()->GetMainServerById(7)->m_szShowName;
    ZV_DB_GhstPlayerBasePk p = Other(1207);
    city->openPlayerInfoBox(&p);
    Node* panel = city->m_pPlayerInfoUI.get();
    EXPECT_EQ(TextOf(Child(panel, "Txf_PlayerGuid")), "ID: 1207(" + shownName + ")");
    EXPECT_EQ(TextOf(Child(panel, "Txf_Pro1")), "Level: 1");
    EXPECT_EQ(TextOf(Child(panel, "Txf_Pro6")), "Likes: 4");
    EXPECT_TRUE(city->m_pGhostControl->isVisible());
    EXPECT_TRUE(Ghost("Btn_dianzhan")->isVisible());
    EXPECT_TRUE(Ghost("Btn_jiahaoyou")->isVisible());
    EXPECT_TRUE(Ghost("Btn_xiexin")->isVisible());
    EXPECT_FALSE(Child(panel, "Btn_open_editor")->isVisible());
    // Opening a profile makes that player the addressee of the next mail, which is how the write
    // button knows whom to address.
    EXPECT_EQ(store->m_curMail.nOtherGuid, 1207u);
    ASSERT_EQ(account->Types(), std::vector<int>{46});
    EXPECT_EQ(U64(account->sent[0]), 1207u);

    account->sent.clear();
    // Each handler hides its own button at once, so a second press cannot repeat the request. Type
    // 35 carries the like and 52 the friend request, both with the full 64-bit id.
    city->_do_ghst_dianzhan(Ghost("Btn_dianzhan"));
    city->_do_ghst_addfriend(Ghost("Btn_jiahaoyou"));
    EXPECT_FALSE(Ghost("Btn_dianzhan")->isVisible());
    EXPECT_FALSE(Ghost("Btn_jiahaoyou")->isVisible());
    ASSERT_EQ(account->Types(), (std::vector<int>{35, 52}));
    EXPECT_EQ(U64(account->sent[0]), 1207u);
    EXPECT_EQ(U64(account->sent[1]), 1207u);
}

TEST_F(ProfileTest, LikedPlayersAndFriendsHideTheirButtons)
{
    const uint64_t own = store->m_player->nGuid;
    // The key is built from the liked player first and the liker second; swapping them would
    // produce a different key and the button would stay.
    store->AddDianZhan(uint64_t(ZVLikeKey(1207, own)));
    store->m_friends[0] = {};
    // The entry is not marked accepted, yet it hides the add button: being in the friend table is
    // enough, so a pending request is not sent twice.
    store->m_friends[0].nGuid = 1207;
    ZV_DB_GhstPlayerBasePk p = Other(1207);
    city->openPlayerInfoBox(&p);
    EXPECT_FALSE(Ghost("Btn_dianzhan")->isVisible());
    EXPECT_FALSE(Ghost("Btn_jiahaoyou")->isVisible());
}

TEST(LikeKey, JoinsTheTwoIdsAsDecimalText)
{
    // The digits of the second id are appended to those of the first: 12 and 345 give 12345. A
    // leading zero has no value, so 0 and 7 are read from 07 as 7.
    EXPECT_EQ(ZVLikeKey(12, 345), 12345);
    EXPECT_EQ(ZVLikeKey(0, 7), 7);
    // Too long for the type: the largest value, as the server reads it.
    EXPECT_EQ(ZVLikeKey(99999999999ull, 99999999999ull), INT64_MAX);
}

TEST_F(ProfileTest, TheSignatureIsSavedOnDetachAsAtMost128BytesAndAZero)
{
    auto* field = dynamic_cast<zvengine::TextField*>(Child(city->m_pPlayerInfoUI.get(), "TextField_Sign"));
    ASSERT_NE(field, nullptr);
    field->setMaxLength(0);
    const std::string text(200, 's');
    field->setString(text);
    // An insert event must not send anything; otherwise each typed character would cost a request.
    // Only leaving the field saves the text.
    CitySceneUI::savePlayerSignEditor(field, zvengine::TextFieldEvent::Insert);
    EXPECT_TRUE(account->sent.empty());
    CitySceneUI::savePlayerSignEditor(field, zvengine::TextFieldEvent::Detach);
    ASSERT_EQ(account->Types(), std::vector<int>{21});
    const auto& body = account->sent[0].body;
    // The 200 letters are cut to 128, and one more byte holds the terminating zero, which makes
    // 129.
    ASSERT_EQ(body.size(), 129u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(body.data()), 128), text.substr(0, 128));
    EXPECT_EQ(body[128], 0);
    // Once the text is saved, the editor gives way to the plain label.
    EXPECT_FALSE(field->isVisible());
    EXPECT_TRUE(Child(city->m_pPlayerInfoUI.get(), "Txf_Desc")->isVisible());
}

} // namespace

namespace {

using citytest::CityScreenTest;

// The grid: owned tanks, then attachments, six to a row; the achievement
// boxes start 200 points below the last cell.
TEST_F(ProfileTest, TheTankGridAndAchievementBoxesFollowTheProfile)
{
    ZV_DB_GhstPlayerBasePk p = Other(1207);
    // The tank array is indexed by id minus one, so these five ids fill slots 0 to 3 and slot 49.
    for (int id : {1, 2, 3, 4, 50})
        p.tanks[id - 1].nStep = 9999;
    p.attachments[0].nStep = p.attachments[1].nStep = 9999;
    p.achieve.items[0] = {1, 10, 1}; // collected
    p.achieve.items[1] = {2, 3, 0};  // leads on to 3
    p.achieve.items[2] = {3, 0, 0};  // the line's end, not collected
    city->openPlayerInfoBox(&p);
    auto* grid = dynamic_cast<zvengine::ScrollView*>(Child(city->m_pPlayerInfoUI.get(), "ScrollView"));
    ASSERT_NE(grid, nullptr);
    std::vector<int> codes;
    std::vector<float> cellY;
    std::vector<Node*> boxes;
    for (Node* cell : grid->getInnerContainer()->getChildren()) {
        bool isCell = false;
        // Grid cells and achievement boxes share one container. Having a button as a direct child
        // is what tells a cell from a box here.
        for (Node* c : cell->getChildren())
            if (auto* b = dynamic_cast<zvengine::Button*>(c)) {
                codes.push_back(b->getTag());
                // The buttons must point at the store's copy of the profile. The record passed in
                // is a local of the caller and may be gone by the time a cell is pressed.
                EXPECT_EQ(b->getUserData(), &store->m_viewedPlayer);
                isCell = true;
            }
        if (isCell)
            cellY.push_back(cell->getPosition().y);
        else
            boxes.push_back(cell);
    }
    // Tank 4 has no user-tank row: generation -1, no cell.
    EXPECT_THAT(codes, testing::ElementsAre(1, 2, 3, 50, 1000, 2000));
    // Four tanks and two attachments just fill one row, so the first and the last cell have the
    // same height. The attachments carry the codes 1000 and 2000, which keeps them apart from the
    // tank ids.
    ASSERT_EQ(cellY.size(), 6u);
    EXPECT_EQ(cellY[0], cellY[5]); // one row of six
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_FLOAT_EQ(boxes[0]->getPosition().y, cellY[5] - 200);
    EXPECT_FLOAT_EQ(boxes[0]->getPosition().x, 10);
    // Boxes run from left to right without a gap: the first stands at x 10, the second one box
    // width further.
    EXPECT_FLOAT_EQ(boxes[1]->getPosition().x, 10 + boxes[0]->getContentSize().width);
}

TEST_F(ProfileTest, AMissingLevelRowEndsTheFillingAfterTheSixthText)
{
    ZV_DB_GhstPlayerBasePk p = Other(1207);
    // Level 999 has no row in the level table. The sixth text is written before the row is needed,
    // while the like check comes after it and is therefore skipped.
    p.nLevel = 999;
    city->openPlayerInfoBox(&p);
    EXPECT_EQ(TextOf(Child(city->m_pPlayerInfoUI.get(), "Txf_Pro6")), "Likes: 4");
    EXPECT_TRUE(account->sent.empty()); // no request 46
}

// A game mail whose table row names an advert opens only once the advert's
// result has come back; the poll then stops.
TEST_F(MailTest, AnAdvertMailOpensAfterTheAdvertResult)
{
    // For a game mail the sender id doubles as the table row, so 2 and 1 choose the rows.
    Put(0, 701, 2, "Supplies", "weekly"); // row 2 asks for an advert
    Put(1, 702, 1, "Welcome", "hello");   // row 1 does not
    city->updateMailBox();
    ASSERT_EQ(List()->getItemCount(), 2u);
    city->openMailDetailBox(List()->getItem(0));
    EXPECT_FALSE(city->m_pGetMailBox->isVisible());
    // The click only starts the polling action and leaves the box closed.
    EXPECT_NE(city->getActionByTag(CitySceneUI::action_advert_poll), nullptr);
    // The poll's step is called by hand, so the test does not depend on how often the action
    // fires.
    city->checkMailAdDone(); // no result yet
    EXPECT_FALSE(city->m_pGetMailBox->isVisible());
    city->SetPendingAdvert(0);
    city->checkMailAdDone();
    EXPECT_TRUE(city->m_pGetMailBox->isVisible());
    EXPECT_EQ(city->getActionByTag(CitySceneUI::action_advert_poll), nullptr);
    // The remembered mail index is reset together with the poll, so a later check has no mail left
    // to open.
    EXPECT_EQ(city->m_nAdMailIndex, -1);
    EXPECT_EQ(store->m_curMail.nGuid, 701u);

    // Hidden by hand, so that the next visible box can only come from opening the second mail,
    // which needs no advert and opens at once.
    city->m_pGetMailBox->setVisible(false);
    city->openMailDetailBox(List()->getItem(1));
    EXPECT_TRUE(city->m_pGetMailBox->isVisible());
    EXPECT_EQ(store->m_curMail.nGuid, 702u);
}

} // namespace

namespace {

// A ranking row's head picture comes from its URL through the picture
// cache, here from the local HTTP server.
TEST_F(SocialTest, ARankingRowsHeadPictureIsFetchedFromItsUrl)
{
    zvtest::LocalHttpServer http;
    ASSERT_TRUE(http.running());
    std::vector<uint8_t> png;
    ASSERT_TRUE(zvtest::SolidImage(32, 32, {0, 200, 0, 255}).encodePng(png));
    http.setFile("/rival.png", std::string(png.begin(), png.end()));
    // The block must have all twenty rows even though one is used. The other nineteen keep a zero
    // id and are skipped, which leaves a single item.
    std::vector<ZV_DB_TopPlayer> rows(20);
    rows[0].nGuid = 1207;
    const std::string url = http.url("/rival.png");
    std::snprintf(rows[0].szHeadIcon, sizeof rows[0].szHeadIcon, "%s", url.c_str());
    city->updateTopBox(rows.data());
    auto* list = dynamic_cast<zvengine::ListView*>(Child(city->m_pTopUI.get(), "listView1"));
    ASSERT_EQ(list->getItemCount(), 1u);
    auto* head = dynamic_cast<zvUrlImage*>(Child(list->getItem(0), "headicon"));
    ASSERT_NE(head, nullptr);
    const zvengine::Size iconSize = Child(list->getItem(0), "Image_Icon")->getContentSize();
    // The picture is given the icon's width before anything has been downloaded, so the row does
    // not change its layout when the image arrives.
    EXPECT_EQ(head->getDisplaySize().width, iconSize.width);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    zvengine::Texture* fetched = nullptr;
    // Frames are advanced by hand, and the short sleep gives the download real time to proceed.
    // The deadline turns a picture that never arrives into a failed check instead of an endless
    // loop.
    while (!fetched && std::chrono::steady_clock::now() < end) {
        advance(0.016f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // The cache files the texture under its full address, so the same string serves as request
        // and key.
        fetched = zvengine::TextureCache::Instance()->getTextureForKey(url);
    }
    ASSERT_NE(fetched, nullptr);
    // One more frame lets the picture node take over the texture that has just reached the cache.
    advance(0.016f);
    EXPECT_EQ(head->getTexture(), fetched);
    // The many frames spent waiting must not repeat the download: one row with one address means
    // one request.
    EXPECT_EQ(http.requestCount("/rival.png"), 1u);
}

} // namespace
