#include "city_tankhouse_fixture.h"

#include "data/TankAttachmentTableManager.h"
#include "data/UserAttachmentTableManager.h"
#include "app/GameProcessor.h"

#include <gmock/gmock.h>

namespace {

using battletest::RecordRequests;
using citytest::HouseGarageTest;
using citytest::UploadLog;

constexpr const char* kOkSound = "audio/effect/ok.mp3";
constexpr const char* kUnloadSound = "audio/effect/caixie.mp3";

class BestSetTest : public HouseGarageTest {
protected:
    void SetUp() override
    {
        HouseGarageTest::SetUp();
        city = EnterCity();
        ASSERT_NE(city, nullptr);
        UploadLog().clear();
    }
    static std::vector<std::pair<int, int>> Sent48()
    {
        std::vector<std::pair<int, int>> out;
        for (const battletest::Request& r : RecordRequests::OfType(48))
            out.emplace_back(r.i32(0), r.i32(4));
        return out;
    }
    CitySceneUI* city = nullptr;
};

// One throttle for both buttons: presses within 0.5 s of the last are
// dropped; every press closes the panels.
TEST_F(BestSetTest, PressesWithinHalfASecondSendOnce)
{
    RecordRequests requests;
    ZV_DB_PlayerBasePk& r = *store->m_player;
    r.tanks[1].nStep = 20;
    city->m_nSelectTankId = 2;
    city->m_pTankInfoUI->setVisible(true);
    auto* best = dynamic_cast<zvengine::Widget*>(Find(Root(city), std::string(zvcityui::kTankInfo) + "/Btn_Best"));
    ASSERT_NE(best, nullptr);
    TouchAlone(best);
    city->m_pTankInfoUI->setVisible(true);
    run(0.3);
    city->selectTankBest(nullptr);
    city->selectTankAttachmentBestXieZai(nullptr);
    EXPECT_EQ(Sent48().size(), 1u);
    run(0.3);
    city->selectTankAttachmentBestXieZai(nullptr);
    EXPECT_THAT(Sent48(), testing::ElementsAre(std::pair{2, 0}, std::pair{1, 0}));
    // The record waits for the host's answer.
    EXPECT_EQ(r.nDearTank, 1);
    EXPECT_TRUE(UploadLog().empty());
}

// A shown attachment asks for its chain's last level with the chosen tank;
// a shown tank keeps the chosen attachment.
TEST_F(BestSetTest, TheRequestNamesTheShownTankOrAttachment)
{
    RecordRequests requests;
    ZV_DB_PlayerBasePk& r = *store->m_player;
    r.nDearTank = 3;
    r.nDearAttachment = 201;
    const Table_TankAttachment* last = UserAttachmentTableManager::GetInstance()->GetDataById(1)->GetMaxLevelTankAttacment();
    ASSERT_NE(last, nullptr);
    struct Case {
        int shown;
        std::pair<int, int> sent;
    };
    for (const Case& c : {Case{1000, {3, last->m_nId}}, Case{2, {2, 201}}, Case{7000, {3, 201}}}) {
        SCOPED_TRACE(c.shown);
        battletest::RequestLog().clear();
        city->m_nSelectTankId = c.shown;
        city->selectTankBest(nullptr);
        EXPECT_THAT(Sent48(), testing::ElementsAre(c.sent));
        run(0.6);
    }
}

// The answer becomes the choice, is reported by request 11 (encrypted),
// redraws the budget and sounds by what changed.
TEST_F(BestSetTest, TheAnswerStoresTheChoiceAndSoundsByTheChange)
{
    ZV_DB_PlayerBasePk& r = *store->m_player;
    struct Case {
        int tank, attachment; // before
        int newTank, newAttachment;
        const char* sound;
    };
    const Case cases[] = {
        {1, 101, 1, 0, kUnloadSound}, {1, 0, 1, 101, kOkSound}, {1, 101, 2, 0, kOkSound},
        {2, 101, 2, 102, kOkSound},   {2, 101, 2, 101, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.newTank) + "/" + std::to_string(c.newAttachment));
        r.nDearTank = c.tank;
        r.nDearAttachment = c.attachment;
        UploadLog().clear();
        const size_t mark = Audio().calls().size();
        city->m_pMyMoneyText->setString("");
        city->ret_selectTankBest(c.newTank, c.newAttachment);
        EXPECT_EQ(r.nDearTank, c.newTank);
        EXPECT_EQ(r.nDearAttachment, c.newAttachment);
        ASSERT_EQ(UploadLog().size(), 1u);
        EXPECT_EQ(UploadLog()[0].type, 11);
        EXPECT_EQ(UploadLog()[0].i32(0), c.newTank);
        EXPECT_EQ(UploadLog()[0].i32(4), c.newAttachment);
        EXPECT_NE(city->m_pMyMoneyText->getString(), "");
        EXPECT_EQ(Plays(kOkSound, mark), c.sound == kOkSound ? 1 : 0);
        EXPECT_EQ(Plays(kUnloadSound, mark), c.sound == kUnloadSound ? 1 : 0);
    }
}

// With this phone hosting, the host answers inside the send: message 49
// reaches the battle client's dispatcher before the press returns (here a
// host that echoes the request), and the panels still close after it.
TEST_F(BestSetTest, AnAnswerInsideTheSendIsStoredAndReported)
{
    BattleFeild::bLocalHost = true;
    BattleFeild::pSendRoute = [](ZuvaPacket* pk) {
        battletest::RecordRequest(pk);
        ZuvaPacket answer;
        answer.set_msg_type(49);
        answer.set(pk->data(), int(pk->get_msg_len()));
        answer.restart();
        GameProcessor::GetInstance()->OnRecvPkMsgProcess(&answer);
    };
    ZV_DB_PlayerBasePk& r = *store->m_player;
    r.tanks[1].nStep = 20;
    city->m_nSelectTankId = 2;
    city->m_pTankInfoUI->setVisible(true);
    const size_t mark = Audio().calls().size();
    city->selectTankBest(nullptr);
    BattleFeild::pSendRoute = nullptr;
    EXPECT_EQ(r.nDearTank, 2);
    EXPECT_EQ(r.nDearAttachment, 0);
    ASSERT_EQ(UploadLog().size(), 1u);
    EXPECT_EQ(UploadLog()[0].type, 11);
    EXPECT_EQ(UploadLog()[0].i32(0), 2);
    EXPECT_EQ(Plays(kOkSound, mark), 1);
    EXPECT_FALSE(city->m_pTankInfoUI->isVisible());
}

} // namespace
