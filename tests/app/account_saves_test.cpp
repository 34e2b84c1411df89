/*
 * Checks that requests the client keeps for resending survive a lost link and leave the queue once
 * they are acknowledged. A request is put in the queue and then sent; acknowledgements are counted
 * against sends, and a login sends again what is still queued. The parameterised tests run the
 * same steps for the battle save and the battle end, telling copies apart by a number k written
 * into the body and read back from the server's database. The remaining tests cover both types
 * together and the uploads that wait while the link is down, including a login by a different
 * account.
 */
#include "account_fixture.h"

#include <ostream>

namespace {

using namespace apptest;

// The two saved requests, each with a value that tells its copies apart and
// where the server keeps it.
struct SavedCase {
    const char* name;
    int16_t id;
    // Pushed by hand in the tests that switch off the server's own acknowledgements.
    int16_t ackId;
    // The body of copy k.
    std::vector<uint8_t> (*body)(int32_t k);
    // k as the server holds it.
    int32_t (*stored)(zvaccount::AccountDb& db, uint64_t guid);
};

void PrintTo(const SavedCase& c, std::ostream* os) { *os << c.name; }

// The body is the byte image of the structure, zero except for nMapId, which carries k.
std::vector<uint8_t> SaveBody(int32_t k)
{
    ZV_DB_GameSaveTemp save{};
    save.nMapId = k;
    auto* p = reinterpret_cast<const uint8_t*>(&save);
    return std::vector<uint8_t>(p, p + sizeof save);
}

int32_t StoredSave(zvaccount::AccountDb& db, uint64_t guid)
{
    ZV_DB_GameSaveTemp save{};
    // The copies use positive numbers, so -1 for a missing save cannot be taken for one of them.
    return db.LoadSave(guid, save) ? save.nMapId : -1;
}

std::vector<uint8_t> BattleEndBody(int32_t k)
{
    auto upload = std::make_unique<ZVBattleEndUpload>();
    std::memset(upload.get(), 0, sizeof *upload);
    upload->nDearTank = 1;
    upload->nLevel = 1;
    upload->nJunka = k;
    // The cast keeps 16 bits of k, which is enough for the numbers used here, the largest being
    // 900.
    upload->bag[0].item.nId = uint16_t(k);
    auto* p = reinterpret_cast<const uint8_t*>(upload.get());
    return std::vector<uint8_t>(p, p + sizeof *upload);
}

int32_t StoredJunka(zvaccount::AccountDb& db, uint64_t guid)
{
    auto record = std::make_unique<ZV_DB_PlayerBasePk>();
    return db.LoadRecord(guid, *record) ? record->nJunka : -1;
}

class SavedRequestTest : public AccountTest, public ::testing::WithParamInterface<SavedCase> {
protected:
    void SetUp() override
    {
        AccountTest::SetUp();
        EnterBattle(*phone);
        ASSERT_TRUE(LoginInBattle(*phone));
        // The guid is read after the login, and it is the key for every later push and database
        // lookup.
        guid = phone->record().nGuid;
    }

    ClientProcessor& client() { return *phone->client; }
    int32_t Stored() { return GetParam().stored(server->Db(), guid); }

    // Saves copy k for resending, then sends it, as the battle client does.
    void SendCopy(int32_t k)
    {
        std::vector<uint8_t> body = GetParam().body(k);
        ZuvaPacket pk;
        pk.set_msg_type(GetParam().id);
        pk.set(body.data(), int(body.size()));
        // Encrypted before it is queued, so the queue and the wire get the same packet.
        pk.xxtea_en();
        // Queued before it is sent: on a dead link the send is lost, and the queued copy is all
        // that remains.
        client().SaveTempData(&pk);
        client().send_msg(&pk);
    }
    bool Received(int n)
    {
        // The count runs from the start of the test, so n includes the sends made earlier.
        return PumpUntil([&] { return server->Received(GetParam().id) >= n; });
    }
    // The disconnection dialog's reconnect, then the delayed reconnect runs.
    bool Reconnect()
    {
        // SetUp has already logged in once, so a new login shows as a rise above this count, not
        // as a count of 1.
        int logins = server->Received(ZV_ACC_LOGIN);
        phone->screens.Press(1);
        phone->screens.RunScheduled();
        return PumpUntil([&] { return server->Received(ZV_ACC_LOGIN) > logins; });
    }

    uint64_t guid = 0;
};

TEST_P(SavedRequestTest, AnAcknowledgedSaveLeavesTheQueue)
{
    SendCopy(11);
    ASSERT_TRUE(PumpUntil([&] { return !client().HasSavedRequest(GetParam().id); }));
    EXPECT_EQ(Stored(), 11);
    EXPECT_EQ(client().GetUnackedSends(GetParam().id), 0);
}

// The queue holds one copy per type while the unacknowledged sends are counted separately. Copies
// 1 and 2 give one queued copy and a count of 2; the first acknowledgement lowers the count to 1
// and must leave copy 2 queued, as it may answer the older send.
TEST_P(SavedRequestTest, OneAcknowledgementOfTwoSendsKeepsTheNewerCopy)
{
    server->SetAckSaves(false);
    SendCopy(1);
    SendCopy(2);
    ASSERT_TRUE(Received(2));
    EXPECT_EQ(client().GetUnackedSends(GetParam().id), 2);

    // The acknowledgement of the first send only.
    ASSERT_TRUE(server->Push(guid, GetParam().ackId, nullptr, 0));
    ASSERT_TRUE(PumpUntil([&] { return client().GetUnackedSends(GetParam().id) == 1; }));
    ASSERT_TRUE(client().HasSavedRequest(GetParam().id));

    // What is still queued is copy 2: after a lost link it is what arrives.
    server->Db().StoreSave(guid, ZV_DB_GameSaveTemp{});
    // Copy 2 has already reached the server once. Without clearing both places where a copy can be
    // stored, the final check would pass even if nothing were resent.
    server->Db().UpdateRecord(guid, [](ZV_DB_PlayerBasePk& r) {
        r.nJunka = 0;
        return true;
    });
    // Switched on again before the relogin, because the wait for an empty queue below depends on
    // the resent copy being acknowledged.
    server->SetAckSaves(true);
    server->DropLinks();
    ASSERT_TRUE(PumpUntil([&] { return !client().isConnect(); }));
    ASSERT_TRUE(Reconnect());
    ASSERT_TRUE(PumpUntil([&] { return !client().HasSavedRequest(GetParam().id); }));
    EXPECT_EQ(Stored(), 2);
}

TEST_P(SavedRequestTest, AfterADroppedLinkTheReloginResendsTheNewestCopy)
{
    server->SetAckSaves(false);
    SendCopy(1);
    ASSERT_TRUE(Received(1));
    server->DropLinks();
    ASSERT_TRUE(PumpUntil([&] { return !client().isConnect(); }));
    EXPECT_EQ(phone->screens.dialogs.size(), 1u);

    // Sent while the link is down: dropped on the wire, kept in the queue.
    SendCopy(2);
    // The lost link has reset the count for copy 1, and a send on a dead link does not raise it.
    EXPECT_EQ(client().GetUnackedSends(GetParam().id), 0);
    ASSERT_TRUE(client().HasSavedRequest(GetParam().id));

    // The server's record moved on meanwhile; the phone's stays as it is.
    phone->record().nCooza = 77;
    // The two records now differ, 77 on the phone and 5000 on the server, so the check below shows
    // that a login with a saved request pending does not replace the phone's record.
    server->Db().UpdateRecord(guid, [](ZV_DB_PlayerBasePk& r) {
        r.nCooza = 5000;
        return true;
    });
    server->SetAckSaves(true);
    ASSERT_TRUE(Reconnect());
    ASSERT_TRUE(PumpUntil([&] { return !client().HasSavedRequest(GetParam().id); }));
    EXPECT_EQ(Stored(), 2);
    EXPECT_EQ(phone->record().nCooza, 77);
    // Two arrivals: copy 1 before the drop and copy 2 after the login. A third would mean that the
    // replaced copy was resent too.
    EXPECT_EQ(server->Received(GetParam().id), 2);
}

TEST_P(SavedRequestTest, AnAcknowledgementWithNothingInFlightIsIgnored)
{
    server->SetAckSaves(false);
    ASSERT_TRUE(server->Push(guid, GetParam().ackId, nullptr, 0));
    // The stray acknowledgement must have been read before copy 3 is sent, or it would count as
    // the answer to that send.
    ASSERT_TRUE(PhoneHasRead(*phone, guid));
    SendCopy(3);
    ASSERT_TRUE(Received(1));
    ASSERT_TRUE(PhoneHasRead(*phone, guid));
    EXPECT_TRUE(client().HasSavedRequest(GetParam().id));
    // A count that had gone below zero on the stray acknowledgement would read 0 here.
    EXPECT_EQ(client().GetUnackedSends(GetParam().id), 1);
}

// The battle save is read back from the stored save, the battle end from the nJunka of the stored
// player record.
INSTANTIATE_TEST_SUITE_P(Saves, SavedRequestTest,
                         ::testing::Values(SavedCase{"battle_save", ZV_ACC_SAVE_GAMETEMP, ZV_ACC_SAVE_GAMETEMP_ACK,
                                                     SaveBody, StoredSave},
                                           SavedCase{"battle_end", ZV_ACC_SAVE_BATTLE_END,
                                                     ZV_ACC_SAVE_BATTLE_END_ACK, BattleEndBody, StoredJunka}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccountTest, BothSavedRequestsAreResentAfterTheNextLogin)
{
    EnterBattle(*phone);
    server->SetAckSaves(false);
    ASSERT_TRUE(LoginInBattle(*phone));
    SendSave(*phone, 31);
    std::vector<uint8_t> end = BattleEndBody(900);
    ZuvaPacket pk;
    pk.set_msg_type(ZV_ACC_SAVE_BATTLE_END);
    pk.set(end.data(), int(end.size()));
    pk.xxtea_en();
    phone->client->SaveTempData(&pk);
    phone->client->send_msg(&pk);
    ASSERT_TRUE(PumpUntil([&] { return server->Received(ZV_ACC_SAVE_BATTLE_END) == 1; }));
    // Each type has its own place in the list, so the second request does not push out the first.
    EXPECT_EQ(phone->client->GetTempDataListSize(), 2);

    server->SetAckSaves(true);
    ASSERT_TRUE(Connect(*phone, "guest-1"));
    ASSERT_TRUE(PumpUntil([&] { return phone->client->GetTempDataListSize() == 0; }));
    // One arrival from the first send and one from the resend after the second login; the same
    // holds for the battle end.
    EXPECT_EQ(server->Received(ZV_ACC_SAVE_GAMETEMP), 2);
    EXPECT_EQ(server->Received(ZV_ACC_SAVE_BATTLE_END), 2);
    EXPECT_EQ(StoredSave(server->Db(), phone->record().nGuid), 31);
    EXPECT_EQ(StoredJunka(server->Db(), phone->record().nGuid), 900);
}

// A record upload made while the link is down waits in the saved list (the
// newest copy of its type) and reaches the server after the next login; on
// a live link nothing waits.
TEST_F(AccountTest, UploadsMadeWhileTheLinkIsDownGoAfterTheNextLogin)
{
    EnterBattle(*phone);
    ASSERT_TRUE(LoginInBattle(*phone));
    const uint64_t guid = phone->record().nGuid;
    ClientProcessor& client = *phone->client;
    // Reads the server's copy, not the phone's, and gives -1 when the account has no record.
    auto storedBag = [&] {
        auto record = std::make_unique<ZV_DB_PlayerBasePk>();
        return server->Db().LoadRecord(guid, *record) ? int(record->bag[0].item.nId) : -1;
    };

    phone->record().bag[0].item.nId = 1001;
    EXPECT_TRUE(phone->store->IsAccountLinkUp());
    phone->store->UploadBagAndTanks();
    // On a live link the upload goes straight out and no copy is kept.
    EXPECT_FALSE(client.HasWaitingUploads());
    ASSERT_TRUE(PumpUntil([&] { return storedBag() == 1001; }));

    server->DropLinks();
    ASSERT_TRUE(PumpUntil([&] { return !client.isConnect(); }));
    EXPECT_FALSE(phone->store->IsAccountLinkUp());
    phone->record().bag[0].item.nId = 1002;
    phone->store->UploadBagAndTanks();
    phone->record().bag[0].item.nId = 1003;
    phone->store->UploadBagAndTanks();
    phone->store->UploadWeekGiftCounters();
    EXPECT_TRUE(client.HasSavedRequest(ZV_ACC_SAVE_BAG_TANKS));
    EXPECT_TRUE(client.HasSavedRequest(ZV_ACC_SAVE_WEEKGIFT));
    EXPECT_EQ(client.GetTempDataListSize(), 2); // one copy per type

    // The upload made on the live link is already in this total, so the resend is measured from
    // here.
    const int bagsBefore = server->Received(ZV_ACC_SAVE_BAG_TANKS);
    const int logins = server->Received(ZV_ACC_LOGIN);
    phone->screens.Press(1);
    phone->screens.RunScheduled();
    ASSERT_TRUE(PumpUntil([&] { return server->Received(ZV_ACC_LOGIN) > logins; }));
    ASSERT_TRUE(PumpUntil([&] { return storedBag() == 1003; }));
    // One more arrival for two uploads: 1003 replaced 1002 in the list, and 1002 was not sent.
    EXPECT_EQ(server->Received(ZV_ACC_SAVE_BAG_TANKS), bagsBefore + 1);
    EXPECT_FALSE(client.HasWaitingUploads());
    EXPECT_EQ(client.GetTempDataListSize(), 0);
    // The phone's copy stays: the login's record is older than the change.
    EXPECT_EQ(phone->record().bag[0].item.nId, 1003);
}

// Waiting uploads are the player's who made them: another account's login
// drops them and takes its own record.
TEST_F(AccountTest, WaitingUploadsAreNotWrittenIntoAnotherAccount)
{
    EnterBattle(*phone);
    ASSERT_TRUE(LoginInBattle(*phone));
    const uint64_t first = phone->record().nGuid;
    server->DropLinks();
    ASSERT_TRUE(PumpUntil([&] { return !phone->client->isConnect(); }));
    phone->record().bag[0].item.nId = 1004;
    phone->store->UploadBagAndTanks();
    ASSERT_TRUE(phone->client->HasWaitingUploads());

    const int bags = server->Received(ZV_ACC_SAVE_BAG_TANKS);
    ASSERT_TRUE(Connect(*phone, "guest-2"));
    // Zero is ruled out as well, so a record that is not filled in yet does not pass for the other
    // account's.
    ASSERT_TRUE(PumpUntil([&] { return phone->record().nGuid != first && phone->record().nGuid != 0; }));
    EXPECT_FALSE(phone->client->HasWaitingUploads());
    EXPECT_EQ(phone->record().bag[0].item.nId, 0); // the other account's own record
    // A stray upload could still be on its way, so the links are given time before the count is
    // compared.
    PumpFor(100);
    EXPECT_EQ(server->Received(ZV_ACC_SAVE_BAG_TANKS), bags);
}

} // namespace
