/*
 * Strikes the account client with replies that are too short, too long or impossible to decrypt,
 * and checks that each closes the link, shows the dialog and leaves the player's data untouched.
 * The cases are built from the channel's message table. The login's own replies are struck during
 * a login, the others are pushed after a login in battle has succeeded. A last test sends reward
 * messages whose announced count disagrees with the entries they carry.
 */
#include "account_fixture.h"

#include "data/WeekGiftMissionTableManager.h"

#include <ostream>

namespace {

using namespace apptest;

struct FaultCase {
    int16_t id;
    zvaccount::ReplyFault fault;
};

const char* FaultName(zvaccount::ReplyFault f)
{
    switch (f) {
    case zvaccount::ReplyFault::short_body:
        return "short";
    case zvaccount::ReplyFault::long_body:
        return "long";
    case zvaccount::ReplyFault::undecryptable:
        return "undecryptable";
    default:
        return "none";
    }
}

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.id << "_" << FaultName(c.fault); }

// Every reply the client reads, with each fault that can strike it: a short
// body always, a long one where the length is exact, an undecryptable one
// where the body is encrypted.
std::vector<FaultCase> AllFaults()
{
    std::vector<FaultCase> cases;
    // Built for its handler table alone: replies bound to ProcessIgnored are left out of the
    // cases.
    ClientProcessor probe;
    for (const ZVAccountMsgInfo& info : ZVAccountChannel()) {
        if (info.dir != zv_account_dir::reply || info.bodyLen == ZV_ACC_ANY_LENGTH ||
            probe.m_pMsgFunc[info.id] == &ClientProcessor::ProcessIgnored)
            continue;
        cases.push_back({info.id, zvaccount::ReplyFault::short_body});
        // With a nonzero entryLen the length is not exact, so a longer body is no fault there.
        if (info.entryLen == 0)
            cases.push_back({info.id, zvaccount::ReplyFault::long_body});
        if (info.encrypted)
            cases.push_back({info.id, zvaccount::ReplyFault::undecryptable});
    }
    return cases;
}

class MalformedReplyTest : public AccountTest, public ::testing::WithParamInterface<FaultCase> {
protected:
    void SetUp() override
    {
        AccountTest::SetUp();
        EnterBattle(*phone, true);
    }
};

TEST_P(MalformedReplyTest, ClosesTheLinkAndLeavesTheRecord)
{
    const FaultCase& c = GetParam();
    const ZVAccountMsgInfo* info = ZVAccountMsg(c.id);
    ASSERT_NE(info, nullptr);
    server->InjectFault(c.id, c.fault);
    if (c.id == ZV_ACC_LOGIN_RET || c.id == ZV_ACC_VERIFY_LOGIN_RET) {
        // The login's own replies: the record must stay as it was before.
        phone->record().nCooza = 4242;
        server->AddVerifyCode("55", {0, "verified", "V"});
        if (c.id == ZV_ACC_VERIFY_LOGIN_RET)
            phone->client->SetVerifyCode("55");
        ASSERT_TRUE(Connect(*phone, c.id == ZV_ACC_LOGIN_RET ? "guest-1" : ""));
    } else {
        ASSERT_TRUE(LoginInBattle(*phone));
        // Set after the login, so the login's own record cannot overwrite it before the bad reply
        // arrives.
        phone->record().nCooza = 4242;
        std::vector<uint8_t> body(size_t(info->bodyLen), 0);
        ASSERT_TRUE(server->Push(phone->record().nGuid, c.id, body.data(), body.size()));
    }
    auto record = std::make_unique<ZV_DB_PlayerBasePk>(phone->record());
    ZV_DB_GameSaveTemp save = *phone->store->m_game_save;
    SettingData setting = PlayerDataBase::m_settingdata;

    ASSERT_TRUE(PumpUntil([&] { return !phone->screens.dialogs.empty(); }));
    EXPECT_FALSE(phone->client->isConnect());
    EXPECT_EQ(phone->screens.dialogs.back().text, "link lost");
    // Whole structures are compared byte by byte, so even a single field written before the fault
    // was noticed would show.
    EXPECT_EQ(std::memcmp(record.get(), phone->store->m_player.get(), sizeof *record), 0);
    EXPECT_EQ(std::memcmp(&save, phone->store->m_game_save.get(), sizeof save), 0);
    EXPECT_EQ(std::memcmp(&setting, &PlayerDataBase::m_settingdata, sizeof setting), 0);
    // The comparisons above start from the copies; this value was set earlier and also catches a
    // change made before they were taken.
    EXPECT_EQ(phone->record().nCooza, 4242);
    EXPECT_FALSE(phone->screens.Has("city."));
    EXPECT_FALSE(phone->screens.Has("battle.restartBattleFeild"));
}

INSTANTIATE_TEST_SUITE_P(EveryReply, MalformedReplyTest, ::testing::ValuesIn(AllFaults()),
                         [](const auto& info) {
                             return std::to_string(info.param.id) + "_" + FaultName(info.param.fault);
                         });

TEST_F(AccountTest, CrystalRewardCountsAreBoundedByTheBody)
{
    WeekGiftMissionTableManager::ReleaseInstance();
    ASSERT_TRUE(zvtest::LoadTableRows<WeekGiftMissionTableManager>({zvtest::Row(4, 4, {{2, "4"}, {3, "1000"}})}));
    EnterBattle(*phone, true);
    ASSERT_TRUE(LoginInBattle(*phone));
    uint64_t guid = phone->record().nGuid;

    // The entries used are the smaller of the announced count, with negatives taken as 0, and the
    // pairs present; the store keeps at most 10 of them. For 12 announced and 12 present, 10 are
    // kept.
    struct Case {
        int32_t announced;
        int present;
        int kept;
    } cases[] = {{1000, 2, 2}, {-5, 2, 0}, {12, 12, 10}, {3, 5, 3}};
    uint16_t counted = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.announced);
        std::vector<int32_t> body = {c.announced};
        for (int i = 0; i < c.present; ++i) {
            body.push_back(5);
            body.push_back(100 + i);
        }
        int before = phone->screens.Count("city.giftShuiJing");
        ASSERT_TRUE(server->Push(guid, ZV_ACC_CRYSTAL_GIFT, body.data(), body.size() * 4));
        ASSERT_TRUE(PumpUntil([&] { return phone->screens.Count("city.giftShuiJing") > before; }));
        EXPECT_EQ(phone->store->m_gift_reward_count, c.kept);
        if (c.kept > 0) {
            // Values start at 100, so with 10 kept the last one is 109, and 110 and 111 are left
            // out.
            EXPECT_EQ(phone->store->m_gift_rewards[c.kept - 1].value, 100 + c.kept - 1);
        }
        // The counter adds every entry used, also those past the 10 kept: over the four cases it
        // goes 2, 2, 14, 17.
        counted = uint16_t(counted + std::min(std::max(c.announced, 0), c.present));
        EXPECT_EQ(phone->record().weekGift.data[4], counted);
    }
    EXPECT_TRUE(phone->client->isConnect());
    WeekGiftMissionTableManager::ReleaseInstance();
}

} // namespace
