/*
 * Drives the friends, ranking, profile and mail panels against an account server that lives inside
 * the test process, so each handler is checked by what ends up in the server's store. The fixture
 * opens a database in a temporary directory, listens on loopback, logs one player in and creates a
 * second one directly in the store. PumpUntil alternates a client update with a server poll, which
 * is how requests and replies move while the test waits. The single test is one continuous
 * session, and later steps rely on what earlier ones left, such as the viewed profile being the
 * next mail's receiver.
 */
#include "city_screen_fixture.h"

#include "app/ClientProcessor.h"
#include "engine/ui/ListView.h"
#include "engine/ui/TextField.h"
#include "player/PlayerDataBase.h"
#include "player/ZVLikeKey.h"
#include "support/zv_test_support.h"
#include "tools/account-server/zv_account_server.h"
#include "zv_build_settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>

namespace {

using citytest::CityScreenTest;
using zvengine::Node;

constexpr zv_login_type kGuestLogin = zv_login_type(3);

// The social panels of the city screen against the local account server on
// loopback: the game's own account client, the server's SQLite store.
class SocialServerTest : public CityScreenTest {
protected:
    void SetUp() override
    {
        CityScreenTest::SetUp();
        server = std::make_unique<zvaccount::AccountServer>();
        ASSERT_TRUE(server->OpenDb(dir.file("accounts.db"))) << server->LastError();
        // Port 0 lets the system pick a free port, so the real number can be read from Port() only
        // after this call.
        ASSERT_TRUE(server->Listen(0)) << server->LastError();
        city = EnterCity();
        ASSERT_NE(city, nullptr);
        std::strcpy(store->m_server_host, "127.0.0.1");
        store->m_server_port = server->Port();
        store->m_server_no = 1;
        // Cleared so that the wait below can end only on an id that the login delivered, not on
        // one set earlier.
        store->m_player->nGuid = 0;
        int error = 0;
        ASSERT_TRUE(Client()->ConnectServer("me-1", ZV_LOGIN_PASSWORD, "Tanker", "", 1, kGuestLogin, &error));
        ASSERT_TRUE(PumpUntil([&] { return store->m_player->nGuid != 0; }));
        me = store->m_player->nGuid;
        // The callback reads nGuid from the record it is given, so the id has to be assigned
        // before the callback runs.
        auto make = [](ZV_DB_PlayerBasePk& r) {
            r.InitData(int(r.nGuid));
            std::strcpy(r.szNickName, "Rival");
        };
        ASSERT_TRUE(server->Db().FindOrCreatePlayer(3, "rival-1", make, rival));
    }
    void TearDown() override
    {
        // The server goes first, while the client objects and the database directory still exist.
        server.reset();
        CityScreenTest::TearDown();
    }
    static ClientProcessor* Client() { return ClientProcessor::GetInstance(); }

    // Pumps the client and the server until done() or about three seconds.
    template <class Done>
    bool PumpUntil(Done done)
    {
        // The condition is tested after each round, so even one that already holds costs one
        // update and one poll. The test after the loop covers a deadline that passed before the
        // first round.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (std::chrono::steady_clock::now() < end) {
            Client()->update(0);
            server->Poll(1);
            if (done())
                return true;
        }
        return done();
    }
    zvengine::ListView* List(Node* panel, const char* name)
    {
        return dynamic_cast<zvengine::ListView*>(Find(panel, name));
    }
    std::string TextOf(Node* node)
    {
        // A null node or one of another type reads as empty text, so a comparison fails instead of
        // crashing.
        auto* t = dynamic_cast<zvengine::Text*>(node);
        return t ? t->getString() : std::string();
    }

    // Declared before the server and therefore destroyed after it, which keeps the directory in
    // place for as long as the database can be open.
    zvtest::TempDir dir;
    std::unique_ptr<zvaccount::AccountServer> server;
    CitySceneUI* city = nullptr;
    uint64_t me = 0;
    uint64_t rival = 0;
};

// A friend request is accepted from the list; the ranking row opens the
// rival's profile, which is liked and written to; a mail from the rival is
// read and deleted. Every step reaches the server's store.
TEST_F(SocialServerTest, FriendsRankingsProfilesAndMailGoThroughTheAccountServer)
{
    // The request runs from the rival to the logged-in player, which is why this side gets the
    // agree button.
    ASSERT_TRUE(server->Db().RequestFriend(rival, me));
    city->openFriendsBox(nullptr);
    zvengine::ListView* friends = List(city->m_pFriendsUI.get(), "ListView");
    ASSERT_TRUE(PumpUntil([&] { return friends->getItemCount() == 1; }));
    Node* agree = Find(friends->getItem(0), "Button_Agree");
    ASSERT_TRUE(agree->isVisible());
    city->_do_friend_AccpetAdd(agree);
    ASSERT_TRUE(PumpUntil([&] {
        auto links = server->Db().Friends(me);
        return links.size() == 1 && links[0].accepted;
    }));

    // Both players are ranked; the rival's row asks for the profile.
    city->openTopBox(nullptr);
    zvengine::ListView* top = List(city->m_pTopUI.get(), "listView1");
    ASSERT_TRUE(PumpUntil([&] { return top->getItemCount() == 2; }));
    Node* rivalRow = nullptr;
    // Searching by name keeps the test independent of which of the two players is ranked first.
    for (size_t i = 0; i < top->getItemCount(); ++i)
        if (TextOf(Find(top->getItem(i), "Panel_Nickname/Text_Nickname")) == "Rival")
            rivalRow = top->getItem(i);
    ASSERT_NE(rivalRow, nullptr);
    city->_do_look_playerinfo(rivalRow);
    Node* profile = city->m_pPlayerInfoUI.get();
    ASSERT_TRUE(PumpUntil([&] { return profile->isVisible(); }));
    EXPECT_EQ(TextOf(Find(profile, "Txf_PlayerName")), "Rival");
    // Reply 47: not liked yet, the button shows.
    Node* like = Find(city->m_pGhostControl.get(), "Btn_dianzhan");
    ASSERT_TRUE(PumpUntil([&] { return server->Received(ZV_ACC_CHECK_LIKE) == 1; }));
    ASSERT_TRUE(PumpUntil([&] { return like->isVisible(); }));
    city->_do_ghst_dianzhan(like);
    // No pumping happens in between, so the handler itself must hide the button.
    EXPECT_FALSE(like->isVisible());
    ASSERT_TRUE(PumpUntil([&] { return store->IsDianZhan(uint64_t(ZVLikeKey(rival, me))); }));
    // The store takes the liker first, while the key above puts the liked player first.
    EXPECT_TRUE(server->Db().HasLiked(me, rival));

    city->doOpenSendMailDialogBox(nullptr);
    auto* field = dynamic_cast<zvengine::TextField*>(Find(city->m_pSendMailBox.get(), "dlgbk_1/TextField"));
    field->setString("hi");
    city->doSendMailDialogBox(nullptr);
    ASSERT_TRUE(PumpUntil([&] { return server->Db().Mails(rival, 50).size() == 1; }));
    const ZV_DB_ActiveMail sent = server->Db().Mails(rival, 50)[0];
    EXPECT_STREQ(sent.szText, "hi");
    EXPECT_EQ(sent.nMailId, me);     // sender
    EXPECT_EQ(sent.nOtherGuid, rival); // receiver

    // The rival answers; the list shows it, reading and deleting reach the store.
    ZV_DB_ActiveMail answer{};
    // In a mail record nMailId holds the sender and nOtherGuid the receiver, so the ids are
    // swapped compared with the mail sent above.
    answer.nMailId = rival;
    answer.nOtherGuid = me;
    std::strcpy(answer.szNickName, "Rival");
    std::strcpy(answer.szText, "thanks");
    ASSERT_TRUE(server->Db().AddMail(me, answer));
    // The answer went straight into the store, so the client has to ask for it. A throttle still
    // running would hold that request back.
    city->stopActionByTag(CitySceneUI::action_mail_throttle);
    city->openMailBox(nullptr);
    zvengine::ListView* mails = List(city->m_pActiveMailUI.get(), "ListScrollView");
    ASSERT_TRUE(PumpUntil([&] { return mails->getItemCount() == 1; }));
    city->openMailDetailBox(mails->getItem(0));
    ASSERT_TRUE(PumpUntil([&] {
        auto held = server->Db().Mails(me, 50);
        return held.size() == 1 && held[0].nState == 1;
    }));
    // A reply goes back to the rival.
    city->doOpenReSendMailDialogBox(nullptr);
    EXPECT_EQ(store->m_curMail.nOtherGuid, rival);
    city->closeSendMailDialogBox(nullptr);
    // Preparing the reply turned the current mail's other id to the rival, so the detail is opened
    // again to make the received mail current before it is deleted.
    city->openMailDetailBox(mails->getItem(0));
    city->doDeleteMailDialogBox(nullptr);
    ASSERT_TRUE(PumpUntil([&] { return server->Db().Mails(me, 50).empty(); }));
}

} // namespace
