#include "tests/battle/city_layer_fake.h"
#include "tests/battle/hud_fixture.h"

#include "app/ClientProcessor.h"
#include "engine/ui/TextField.h"
#include "foundation/ZuvaPacket.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using battletest::HudTest;

using battletest::RecordingAccount;

RecordingAccount* InstallRecordingAccount(PlayerDataBase* store, const ZVClientLinks& links)
{
    delete ClientProcessor::m_pClientProcessor;
    auto* account = new RecordingAccount;
    ClientProcessor::m_pClientProcessor = account;
    account->SetDataBase(store);
    account->SetLinks(links);
    return account;
}

class ChatTest : public HudTest {
protected:
    zvengine::ListView* list() const { return scene->GetChatList(); }
    zvengine::Node* chat() const { return scene->GetChatNode(); }
    zvengine::Node* openButton() const { return scene->GetChatOpenButton(); }
    zvReportText* line(size_t i) const { return dynamic_cast<zvReportText*>(list()->getItem(i)); }
};

// At most ten lines: the eleventh removes the first; a new line completes
// the typing of the older ones; colours by kind.
TEST_F(ChatTest, TheListKeepsTenLinesAndCompletesTheOlderOnes)
{
    list()->removeAllItems();
    scene->ReportChat("the first line types itself out", 1);
    ASSERT_EQ(list()->getItemCount(), 1u);
    EXPECT_GT(line(0)->getNumberOfRunningActions(), 0u); // still typing
    scene->ReportChat("a chat line", 2);
    EXPECT_EQ(line(0)->getString(), line(0)->getFullText());
    EXPECT_EQ(line(0)->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(line(0)->getColor(), (zvengine::Color3B{151, 223, 220}));
    EXPECT_EQ(line(1)->getColor(), (zvengine::Color3B{250, 250, 250}));
    scene->ReportChat("another's chat line", 3);
    EXPECT_EQ(line(2)->getColor(), (zvengine::Color3B{200, 200, 250}));
    for (int i = 3; i < 11; ++i)
        scene->ReportChat(("line " + std::to_string(i)).c_str(), 1);
    ASSERT_EQ(list()->getItemCount(), 10u);
    EXPECT_EQ(line(0)->getFullText(), "a chat line");
    EXPECT_EQ(line(9)->getFullText(), "line 10");
    EXPECT_FALSE(openButton()->isVisible());
}

// A line of L bytes stays fully shown for L / 10 + 6 s (a real number),
// then fades in 3 s; the panel hides and its open button comes back.
TEST_F(ChatTest, ALineStaysForItsLengthThenFades)
{
    struct Case {
        size_t length;
        double shown;
    };
    run(30); // the battle's own opening reports have come
    for (const Case& c : {Case{40, 10.0}, Case{45, 10.5}, Case{0, 6.0}, Case{2000, 108.4}}) {
        SCOPED_TRACE(c.length);
        scene->ReportChat(std::string(c.length, 'x').c_str(), 1);
        const zvReportText* last = line(list()->getItemCount() - 1);
        EXPECT_TRUE(chat()->isVisible());
        EXPECT_EQ(chat()->getOpacity(), 255);
        run(c.shown - 0.1);
        EXPECT_EQ(chat()->getOpacity(), 255);
        EXPECT_TRUE(chat()->isVisible());
        run(0.5);
        EXPECT_LT(chat()->getOpacity(), 255);
        run(2.4);
        EXPECT_TRUE(chat()->isVisible());
        run(0.3);
        EXPECT_FALSE(chat()->isVisible());
        EXPECT_TRUE(openButton()->isVisible());
        EXPECT_EQ(line(list()->getItemCount() - 1), last); // no other line meanwhile
    }
    // A new line restarts the wait.
    scene->ReportChat(std::string(40, 'y').c_str(), 1);
    run(8);
    scene->ReportChat(std::string(40, 'z').c_str(), 1);
    run(8);
    EXPECT_EQ(chat()->getOpacity(), 255);
}

// Opening shows the panel for 12 s and fades it in 6 s; closing hides it.
TEST_F(ChatTest, OpeningAndClosing)
{
    scene->closeChatListView(nullptr);
    EXPECT_FALSE(chat()->isVisible());
    EXPECT_TRUE(openButton()->isVisible());
    scene->openChatListView(nullptr);
    EXPECT_TRUE(chat()->isVisible());
    EXPECT_FALSE(openButton()->isVisible());
    run(11.9);
    EXPECT_EQ(chat()->getOpacity(), 255);
    run(5.9);
    EXPECT_TRUE(chat()->isVisible());
    EXPECT_LT(chat()->getOpacity(), 255);
    run(0.3);
    EXPECT_FALSE(chat()->isVisible());
    EXPECT_TRUE(openButton()->isVisible());
    scene->openChatListView(nullptr);
    scene->closeChatListView(nullptr);
    run(20);
    EXPECT_FALSE(chat()->isVisible());
    EXPECT_TRUE(openButton()->isVisible());
}

// The scene's small senders: battle 16, 17, 18, 24, 54 and account 62.
TEST_F(ChatTest, RequestSenders)
{
    RecordingAccount* account = InstallRecordingAccount(store, ZVShell().clients);
    scene->SendPlayerGoBackBase(1);
    scene->SendAIControlTank(4, 9);
    scene->SendLockAttachment();
    ZVBattleScene().SendAskGameTime();
    scene->sendFollowTankMoveOut(13);
    ZVBattleScene().sendUpdateGame();
    const auto& log = battletest::RequestLog();
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0].type, 16);
    EXPECT_EQ(log[0].body.size(), 4u);
    EXPECT_EQ(log[0].i32(0), 1);
    EXPECT_EQ(log[1].type, 17);
    EXPECT_EQ(log[1].i32(0), 4);
    EXPECT_EQ(log[1].i32(4), 9);
    EXPECT_EQ(log[2].type, 18);
    EXPECT_TRUE(log[2].body.empty());
    EXPECT_EQ(scene->GetLockAttachment(), 255);
    EXPECT_EQ(log[3].type, 24);
    EXPECT_TRUE(log[3].body.empty());
    EXPECT_EQ(log[4].type, 54);
    EXPECT_EQ(log[4].i32(0), 13);
    ASSERT_EQ(account->sent.size(), 1u);
    EXPECT_EQ(account->sent[0].type, 62);
    EXPECT_TRUE(account->sent[0].body.empty());
}

// Typing a line without the city screen sends nothing.
TEST_F(ChatTest, TypingWithoutTheCityScreenSendsNothing)
{
    RecordingAccount* account = InstallRecordingAccount(store, ZVShell().clients);
    auto* field = dynamic_cast<zvengine::TextField*>(chat()->getChildByName("ChatInput"));
    ASSERT_NE(field, nullptr);
    field->setString("hello");
    scene->sendChat(field, 1);
    EXPECT_TRUE(account->sent.empty());
}

// On the city map (the host's first map), a typed line goes to the account
// server as char[100], cut at a character so its zero fits; the field then
// shows a blinking "_". Other field events stop the blinking.
class CityChatTest : public battletest::BattleSceneTest {
protected:
    void SetUp() override
    {
        BattleSceneTest::SetUp();
        city = std::make_unique<battletest::CityLayerFake>();
        scene = Enter();
        ASSERT_NE(scene, nullptr);
        ASSERT_EQ(scene->GetCityScene(), city.get());
        account = InstallRecordingAccount(store, ZVShell().clients);
    }
    void TearDown() override
    {
        BattleSceneTest::TearDown();
        city.reset();
    }
    std::unique_ptr<battletest::CityLayerFake> city;
    BattleFeildScene* scene = nullptr;
    RecordingAccount* account = nullptr;
};

TEST_F(CityChatTest, TypedLinesGoToTheAccountServer)
{
    auto* field = dynamic_cast<zvengine::TextField*>(scene->GetChatNode()->getChildByName("ChatInput"));
    ASSERT_NE(field, nullptr);
    scene->sendChat(field, 0); // typing starts: no blinking meanwhile
    EXPECT_EQ(field->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(account->sent.empty());

    struct Case {
        std::string typed;
        std::string sent;
    };
    const std::string cjk = "\xe4\xbd\xa0"; // one three-byte character
    std::string long99 = std::string(97, 'a') + cjk; // 100 bytes: the character goes
    for (const Case& c : {Case{"hello", "hello"}, Case{std::string(120, 'b'), std::string(99, 'b')},
                          Case{long99, std::string(97, 'a')}, Case{std::string(96, 'a') + cjk, std::string(96, 'a') + cjk}}) {
        SCOPED_TRACE(c.typed.size());
        account->sent.clear();
        field->setString(c.typed);
        scene->sendChat(field, 1);
        ASSERT_EQ(account->sent.size(), 1u);
        EXPECT_EQ(account->sent[0].type, 48);
        ASSERT_EQ(account->sent[0].body.size(), 100u);
        const auto& b = account->sent[0].body;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data())), c.sent);
        for (size_t i = c.sent.size(); i < 100; ++i)
            ASSERT_EQ(b[i], 0) << i;
        EXPECT_EQ(field->getString(), "_");
        EXPECT_EQ(field->getNumberOfRunningActions(), 1u);
    }
}

} // namespace
