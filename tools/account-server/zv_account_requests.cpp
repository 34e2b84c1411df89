// Requests of a logged-in player. Bodies were decrypted and checked against
// their documented lengths before these run; every change of a record is one
// transaction of the record file.
#include "tools/account-server/zv_account_server.h"

#include "app/zv_fixed_text.h"
#include "foundation/zv_clock.h"
#include "foundation/zv_random.h"
#include "player/ZVLikeKey.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace zvaccount {

namespace {

// Upper bound for the number a client may ask for in OnGetGhosts.
constexpr int kGhostsAtMost = 10;
// Pages run from 0 to 4; OnGetTop clamps other numbers into that range.
constexpr int kTopPages = 5;
// Added to a mission's index to get its done flag: index 1 uses flag 1308. These share the flag
// set that OnNewStage writes to.
constexpr int kWeekGiftMissionFlag = 1307;
constexpr int kWeekGiftMissionPoints = 10;
// The week gift counter that crystal draws add to.
constexpr int kWeekGiftCrystalDraws = 4;

// Kept on the heap because a record takes 17960 bytes. The caller owns the result. Zeroing it
// means a record that fails to load holds no stray bytes.
ZV_DB_PlayerBasePk* NewRecord()
{
    auto* record = new ZV_DB_PlayerBasePk;
    std::memset(record, 0, sizeof *record);
    return record;
}

// Kinds other than 1, 2 and 3 rank by level, so an unknown kind from a client still gives a list.
int TopScore(const ZV_DB_PlayerBasePk& record, int kind)
{
    switch (kind) {
    case 1:
        return record.GetFightScore();
    case 2:
        return record.GetTankScore();
    case 3:
        return record.nXunLianMaxDamage;
    default:
        return record.nLevel;
    }
}

} // namespace

// HandleRequest lets these handlers run only after the login, so Guid names a player. `change`
// runs before this returns, so it may capture locals and the packet by reference. It must not call
// m_Db functions that begin a transaction. False means the record was missing, `change` declined
// or the database failed.
bool AccountServer::ChangeRecord(AccountLink& link, const std::function<bool(ZV_DB_PlayerBasePk&)>& change)
{
    return m_Db.UpdateRecord(link.Guid(), change);
}

// Reads the record back from the database, so the client gets what is stored now. If it cannot be
// loaded, no reply goes out.
void AccountServer::SendRecordReply(AccountLink& link, int16_t id, uint64_t guid)
{
    std::unique_ptr<ZV_DB_PlayerBasePk> record(NewRecord());
    if (m_Db.LoadRecord(guid, *record))
        Reply(link, id, record.get(), sizeof *record);
}

void AccountServer::OnSaveGameTemp(AccountLink& link, ZuvaPacket& pk)
{
    ZV_DB_GameSaveTemp save;
    pk.get(&save, int(sizeof save));
    // The acknowledgement depends on the store having worked and on m_bAckSaves; otherwise the
    // client hears nothing.
    if (m_Db.StoreSave(link.Guid(), save) && m_bAckSaves)
        Reply(link, ZV_ACC_SAVE_GAMETEMP_ACK, nullptr, 0);
}

void AccountServer::OnGetGameTemp(AccountLink& link, ZuvaPacket& pk)
{
    ZV_DB_GameSaveTemp save;
    if (m_Db.LoadSave(link.Guid(), save))
        Reply(link, ZV_ACC_GET_GAMETEMP_RET, &save, sizeof save);
}

// Clearing stores a save of zeros, since the column takes neither NULL nor a shorter blob. The
// same zeros go back as the reply.
void AccountServer::OnClearGameTemp(AccountLink& link, ZuvaPacket& pk)
{
    ZV_DB_GameSaveTemp save{};
    if (m_Db.StoreSave(link.Guid(), save))
        Reply(link, ZV_ACC_CLEAR_GAMETEMP_RET, &save, sizeof save);
}

void AccountServer::OnEnterMap(AccountLink& link, ZuvaPacket& pk)
{
    // The packet is read front to back, so the map has to be taken before the difficulty.
    int32_t map = pk.get_int();
    int32_t hard = pk.get_int();
    ChangeRecord(link, [&](ZV_DB_PlayerBasePk& r) {
        r.nMapId = map;
        r.nLevelHard = hard;
        return true;
    });
}

void AccountServer::OnSelectTank(AccountLink& link, ZuvaPacket& pk)
{
    int32_t tank = pk.get_int();
    int32_t attachment = pk.get_int();
    ChangeRecord(link, [&](ZV_DB_PlayerBasePk& r) {
        r.nDearTank = tank;
        r.nDearAttachment = attachment;
        return true;
    });
}

void AccountServer::OnNewStage(AccountLink& link, ZuvaPacket& pk)
{
    int32_t stage = pk.get_int();
    ChangeRecord(link, [&](ZV_DB_PlayerBasePk& r) {
        r.SetMissionDone(stage, true);
        return true;
    });
}

// The three arrays follow one another in the body and are read straight into the loaded record.
// The order of the calls and the sizes of the members are the wire format. The rest of the record
// stays as stored.
void AccountServer::OnSaveBagTanks(AccountLink& link, ZuvaPacket& pk)
{
    ChangeRecord(link, [&](ZV_DB_PlayerBasePk& r) {
        pk.get(r.bag, int(sizeof r.bag));
        pk.get(r.tanks, int(sizeof r.tanks));
        pk.get(r.attachments, int(sizeof r.attachments));
        return true;
    });
}

void AccountServer::OnSaveMoney(AccountLink& link, ZuvaPacket& pk)
{
    int32_t cooza = pk.get_int();
    int32_t junka = pk.get_int();
    ChangeRecord(link, [&](ZV_DB_PlayerBasePk& r) {
        r.nCooza = cooza;
        r.nJunka = junka;
        return true;
    });
}

void AccountServer::OnSaveShops(AccountLink& link, ZuvaPacket& pk)
{
    int32_t refresh = pk.get_int();
    ChangeRecord(link, [&](ZV_DB_PlayerBasePk& r) {
        // Sent as four bytes but kept in one, so the low eight bits are what is stored.
        r.nShopFlashCount = uint8_t(refresh);
        pk.get(r.shops, int(sizeof r.shops));
        return true;
    });
}

void AccountServer::OnSaveSignature(AccountLink& link, ZuvaPacket& pk)
{
    char text[ZV_ACC_SIGNATURE_LEN];
    pk.get(text, int(sizeof text));
    ChangeRecord(link, [&](ZV_DB_PlayerBasePk& r) {
        // Both sizes are passed because the received field may be full to its last byte, without a
        // terminator.
        zv_copy_fixed_text(r.szSignature, sizeof r.szSignature, text, sizeof text);
        return true;
    });
}

// Takes over the listed fields of the upload and leaves the others as stored. Stamina is the
// exception: the client sends a cost, and the new value is worked out from the stored one.
void AccountServer::OnSaveBattleEnd(AccountLink& link, ZuvaPacket& pk)
{
    auto upload = std::make_unique<ZVBattleEndUpload>();
    pk.get(upload.get(), int(sizeof *upload));
    bool saved = ChangeRecord(link, [&](ZV_DB_PlayerBasePk& r) {
        r.nDearTank = upload->nDearTank;
        r.nDearAttachment = upload->nDearAttachment;
        std::memcpy(r.flags, upload->flags, sizeof r.flags);
        r.nExp = upload->nExp;
        r.nLevel = upload->nLevel;
        std::memcpy(r.bag, upload->bag, sizeof r.bag);
        r.nJunka = upload->nJunka;
        r.nCooza = upload->nCooza;
        std::memcpy(r.tanks, upload->tanks, sizeof r.tanks);
        std::memcpy(r.attachments, upload->attachments, sizeof r.attachments);
        // The inner max keeps a negative cost from adding stamina, the outer one keeps the result
        // from falling below zero. With 3 left, a cost of 5 gives 0 and a cost of -5 leaves 3.
        r.nTiLi = std::max(0, r.nTiLi - std::max(0, upload->nTiLiCost));
        return true;
    });
    if (saved && m_bAckSaves)
        Reply(link, ZV_ACC_SAVE_BATTLE_END_ACK, nullptr, 0);
}

void AccountServer::OnSaveAchieve(AccountLink& link, ZuvaPacket& pk)
{
    ChangeRecord(link, [&](ZV_DB_PlayerBasePk& r) {
        pk.get(&r.achieve, int(sizeof r.achieve));
        return true;
    });
}

// Sets the taken flag once the achievement's prize may be collected. The whole record goes back in
// either case, so after a refusal the client still sees the stored state.
void AccountServer::OnGetAchieve(AccountLink& link, ZuvaPacket& pk)
{
    int32_t id = pk.get_int();
    ChangeRecord(link, [&](ZV_DB_PlayerBasePk& r) {
        // Ids outside 1 to 65535 are turned away before the lookup and end like an unknown
        // achievement.
        ZV_DB_Achieve* entry = id > 0 && id <= UINT16_MAX ? r.achieve.GetAchieveById(id) : nullptr;
        if (!entry || !entry->IsCanGetGiftPrize())
            return false;
        entry->nGetFlag = 1;
        return true;
    });
    SendRecordReply(link, ZV_ACC_GET_ACHIEVE_RET, link.Guid());
}

// Sends a count and then that many profiles. Candidates come in ascending guid order without the
// asking player, so the lowest guids are taken first.
void AccountServer::OnGetGhosts(AccountLink& link, ZuvaPacket& pk)
{
    int32_t wanted = std::clamp(pk.get_int(), 0, kGhostsAtMost);
    std::vector<uint64_t> others;
    for (uint64_t guid : m_Db.Players())
        if (guid != link.Guid() && int(others.size()) < wanted)
            others.push_back(guid);
    int32_t count = int32_t(others.size());
    Reply(link, ZV_ACC_GHOST_COUNT, &count, sizeof count);
    std::unique_ptr<ZV_DB_PlayerBasePk> record(NewRecord());
    auto profile = std::make_unique<ZV_DB_GhstPlayerBasePk>();
    for (uint64_t guid : others) {
        // The buffer is reused, so it is cleared for each player. A record that fails to load
        // still sends a zeroed profile, because the client has already been told the count.
        std::memset(profile.get(), 0, sizeof *profile);
        if (m_Db.LoadRecord(guid, *record))
            record->ToGhstData(*profile);
        Reply(link, ZV_ACC_GHOST, profile.get(), sizeof *profile);
    }
}

// Liking oneself or an unknown player ends without a reply. A repeated like is answered like a new
// one, with the count unchanged.
void AccountServer::OnLike(AccountLink& link, ZuvaPacket& pk)
{
    uint64_t target = pk.get_uint64();
    std::unique_ptr<ZV_DB_PlayerBasePk> record(NewRecord());
    if (target == link.Guid() || !m_Db.LoadRecord(target, *record))
        return;
    m_Db.AddLike(link.Guid(), target);
    // The first load only showed that the target exists. This one picks up the count AddLike has
    // just raised, which the profile below is built from.
    m_Db.LoadRecord(target, *record);
    // profile; uint64 like key, the form the client's like set tests
    constexpr size_t kLen = sizeof(ZV_DB_GhstPlayerBasePk) + 8;
    auto body = std::make_unique<uint8_t[]>(kLen);
    std::memset(body.get(), 0, kLen);
    record->ToGhstData(*reinterpret_cast<ZV_DB_GhstPlayerBasePk*>(body.get()));
    const uint64_t key = uint64_t(ZVLikeKey(target, link.Guid()));
    // Copied bytewise since the offset after the profile need not be aligned for a 64-bit value.
    std::memcpy(body.get() + sizeof(ZV_DB_GhstPlayerBasePk), &key, 8);
    Reply(link, ZV_ACC_LIKE_RET, body.get(), kLen);
}

// The reply has a fixed size: unused places stay zero. The limit given to Mails is the length of
// the array, so the copy cannot run past it.
void AccountServer::OnGetMails(AccountLink& link, ZuvaPacket& pk)
{
    auto list = std::make_unique<ZV_DB_MailData>();
    std::memset(list.get(), 0, sizeof *list);
    std::vector<ZV_DB_ActiveMail> mails = m_Db.Mails(link.Guid(), ZV_DB_MailData::kMails);
    std::copy(mails.begin(), mails.end(), list->mails);
    Reply(link, ZV_ACC_GET_MAILS_RET, list.get(), sizeof *list);
}

void AccountServer::OnSendMail(AccountLink& link, ZuvaPacket& pk)
{
    uint64_t receiver = pk.get_uint64();
    char text[ZV_ACC_MAIL_TEXT_LEN];
    pk.get(text, int(sizeof text));
    std::unique_ptr<ZV_DB_PlayerBasePk> sender(NewRecord());
    std::unique_ptr<ZV_DB_PlayerBasePk> target(NewRecord());
    // The sender's record supplies name and icon, so the client cannot choose them. The receiver's
    // is loaded just to make sure that player exists.
    if (!m_Db.LoadRecord(link.Guid(), *sender) || !m_Db.LoadRecord(receiver, *target))
        return;
    // Offset 8 names the sender (a player id above 999 marks a player's
    // mail; a reply swaps it with the receiver at 16), offset 16 the
    // receiver.
    ZV_DB_ActiveMail mail{};
    mail.nMailId = link.Guid();
    mail.nOtherGuid = receiver;
    zv_copy_fixed_text(mail.szNickName, sizeof mail.szNickName, sender->szNickName, sizeof sender->szNickName);
    zv_copy_fixed_text(mail.szHeadIcon, sizeof mail.szHeadIcon, sender->szHeadIcon, sizeof sender->szHeadIcon);
    zv_copy_fixed_text(mail.szText, sizeof mail.szText, text, sizeof text);
    mail.nSendTime = ZVGetDateTime();
    // Push does nothing for an offline receiver; the stored mail then shows up through the new
    // mail byte of the next login reply.
    if (m_Db.AddMail(receiver, mail))
        Push(receiver, ZV_ACC_NEW_MAIL, nullptr, 0);
}

void AccountServer::OnDeleteMail(AccountLink& link, ZuvaPacket& pk)
{
    // Passing the link's own guid as receiver limits the deletion to the player's own mails.
    // OnReadMail does the same.
    m_Db.DeleteMail(link.Guid(), pk.get_uint64());
}

void AccountServer::OnReadMail(AccountLink& link, ZuvaPacket& pk)
{
    m_Db.MarkMailRead(link.Guid(), pk.get_uint64());
}

void AccountServer::OnCheckLike(AccountLink& link, ZuvaPacket& pk)
{
    int8_t liked = m_Db.HasLiked(link.Guid(), pk.get_uint64()) ? 1 : 0;
    Reply(link, ZV_ACC_CHECK_LIKE_RET, &liked, sizeof liked);
}

// Goes to every logged-in connection, the speaker's included, so the client sees its own line come
// back. Nothing is stored. The name is taken from the speaker's record.
void AccountServer::OnChat(AccountLink& link, ZuvaPacket& pk)
{
    char text[ZV_ACC_CHAT_TEXT_LEN];
    pk.get(text, int(sizeof text));
    std::unique_ptr<ZV_DB_PlayerBasePk> sender(NewRecord());
    if (!m_Db.LoadRecord(link.Guid(), *sender))
        return;
    ZVChatBody line{};
    line.nSenderGuid = link.Guid();
    zv_put_fixed_text(line.szNickName, sizeof line.szNickName, sender->szNickName);
    // One byte longer than the received field, so a text that fills it still gets a terminator
    // before zv_put_fixed_text takes it as a plain string.
    char said[ZV_ACC_CHAT_TEXT_LEN + 1];
    zv_copy_fixed_text(said, sizeof said, text, sizeof text);
    zv_put_fixed_text(line.szText, sizeof line.szText, said);
    // Connections without a login have guid 0 and are passed over. A link that closes while being
    // sent to is just marked, so the loop stays valid.
    for (auto& other : m_Links)
        if (!other->IsClosed() && other->Guid() != 0)
            Reply(*other, ZV_ACC_CHAT_RET, &line, sizeof line);
}

// Lists requests still waiting for an answer along with friends; nAccepted tells them apart. Like
// the mail list, the reply has a fixed size with zeroed spare places.
void AccountServer::OnGetFriends(AccountLink& link, ZuvaPacket& pk)
{
    auto list = std::make_unique<ZV_DB_FriendData>();
    std::memset(list.get(), 0, sizeof *list);
    std::unique_ptr<ZV_DB_PlayerBasePk> record(NewRecord());
    int n = 0;
    for (const FriendLink& f : m_Db.Friends(link.Guid())) {
        // The place is used up only after the record has loaded, so an unreadable player leaves no
        // gap and no row is written beyond kFriends.
        if (n >= ZV_DB_FriendData::kFriends || !m_Db.LoadRecord(f.other, *record))
            continue;
        ZV_DB_Friend& entry = list->friends[n++];
        entry.nGuid = f.other;
        std::memcpy(entry.szNickName, record->szNickName, sizeof entry.szNickName);
        zv_copy_fixed_text(entry.szHeadIcon, sizeof entry.szHeadIcon, record->szHeadIcon, sizeof record->szHeadIcon);
        entry.nLevel = record->nLevel;
        entry.nOnline = FindOnline(f.other) ? 2 : 0;
        entry.nAccepted = f.accepted ? 1 : 0;
    }
    Reply(link, ZV_ACC_GET_FRIENDS_RET, list.get(), sizeof *list);
}

void AccountServer::OnAddFriend(AccountLink& link, ZuvaPacket& pk)
{
    uint64_t target = pk.get_uint64();
    std::unique_ptr<ZV_DB_PlayerBasePk> record(NewRecord());
    // RequestFriend is false for oneself and for a request or friendship already on the target's
    // side. Neither player is told anything then, so repeated requests do not notify the target
    // again.
    if (!m_Db.LoadRecord(target, *record) || !m_Db.RequestFriend(link.Guid(), target))
        return;
    Reply(link, ZV_ACC_ADD_FRIEND_RET, nullptr, 0);
    Push(target, ZV_ACC_FRIEND_REQUEST, nullptr, 0);
}

void AccountServer::OnAcceptFriend(AccountLink& link, ZuvaPacket& pk)
{
    m_Db.AcceptFriend(link.Guid(), pk.get_uint64());
}

// Serves both the refuse and the remove request, as RemoveFriend deletes pending and accepted rows
// alike.
void AccountServer::OnRefuseFriend(AccountLink& link, ZuvaPacket& pk)
{
    m_Db.RemoveFriend(link.Guid(), pk.get_uint64());
}

void AccountServer::OnLookPlayer(AccountLink& link, ZuvaPacket& pk)
{
    uint64_t target = pk.get_uint64();
    std::unique_ptr<ZV_DB_PlayerBasePk> record(NewRecord());
    // An unknown player gets no reply.
    if (!m_Db.LoadRecord(target, *record))
        return;
    auto profile = std::make_unique<ZV_DB_GhstPlayerBasePk>();
    std::memset(profile.get(), 0, sizeof *profile);
    record->ToGhstData(*profile);
    Reply(link, ZV_ACC_LOOK_PLAYER_RET, profile.get(), sizeof *profile);
}

// Scores all players anew on each request, then cuts one page out of the sorted list. The cost
// grows with the number of players, since each record is loaded in full.
void AccountServer::OnGetTop(AccountLink& link, ZuvaPacket& pk)
{
    int32_t kind = pk.get_int();
    int32_t page = std::clamp(pk.get_int(), 0, kTopPages - 1);
    struct Entry {
        uint64_t guid;
        int score;
        char nickname[33];
    };
    std::vector<Entry> all;
    std::unique_ptr<ZV_DB_PlayerBasePk> record(NewRecord());
    for (uint64_t guid : m_Db.Players()) {
        if (!m_Db.LoadRecord(guid, *record))
            continue;
        Entry e{guid, TopScore(*record, kind), {}};
        zv_copy_fixed_text(e.nickname, sizeof e.nickname, record->szNickName, sizeof record->szNickName);
        all.push_back(e);
    }
    // Highest score first. Players come in ascending guid order and the sort is stable, so on
    // equal scores the lower guid stays ahead and pages do not shift between requests.
    std::stable_sort(all.begin(), all.end(), [](const Entry& a, const Entry& b) { return a.score > b.score; });
    ZV_DB_TopPlayer rows[ZV_DB_TopPlayer::kRowsPerPage] = {};
    for (int k = 0; k < ZV_DB_TopPlayer::kRowsPerPage; ++k) {
        // The first row of page 2 is place 2 * kRowsPerPage. Past the end of the list the loop
        // stops and the remaining rows stay zero.
        size_t place = size_t(page) * ZV_DB_TopPlayer::kRowsPerPage + size_t(k);
        if (place >= all.size())
            break;
        std::memcpy(rows[k].szNickName, all[place].nickname, sizeof rows[k].szNickName);
        rows[k].nGuid = all[place].guid;
        rows[k].nScore = all[place].score;
    }
    Reply(link, ZV_ACC_GET_TOP_RET, rows, sizeof rows);
}

void AccountServer::OnAddTili(AccountLink& link, ZuvaPacket& pk)
{
    bool refilled = ChangeRecord(link, [](ZV_DB_PlayerBasePk& r) {
        // Fills up to the maximum but does not lower stamina that is already above it. The refill
        // counter rises in both cases.
        r.nTiLi = std::max(r.nTiLi, r.GetMaxTiLi());
        ++r.nTiLiBuyCount;
        return true;
    });
    if (!refilled)
        return;
    Reply(link, ZV_ACC_ADD_TILI_RET, nullptr, 0);
    // Sent after the commit, as PushMoney reads the stored record again. It carries the new
    // stamina and refill count.
    PushMoney(link.Guid());
}

void AccountServer::OnTrainingDamage(AccountLink& link, ZuvaPacket& pk)
{
    int32_t damage = pk.get_int();
    ChangeRecord(link, [&](ZV_DB_PlayerBasePk& r) {
        // Keeps the best value: an equal or lower damage returns false, which rolls back without
        // writing.
        if (damage <= r.nXunLianMaxDamage)
            return false;
        r.nXunLianMaxDamage = damage;
        return true;
    });
}

// Both draw requests end here and differ by message id. Payment, rewards and the week gift count
// are one change of the record, so none of them can be stored without the others.
void AccountServer::OnCrystalDraw(AccountLink& link, ZuvaPacket& pk)
{
    int draws = pk.get_msg_type() == ZV_ACC_CRYSTAL_DRAW10 ? 10 : 1;
    // int count; count rewards (junka)
    int32_t body[1 + 2 * 10] = {};
    bool drawn = ChangeRecord(link, [&](ZV_DB_PlayerBasePk& r) {
        // Too few crystals refuse the whole request: with 9, ten draws give none. The test also
        // keeps the subtraction from wrapping below zero; 12 crystals less 10 draws leave 2.
        if (r.nShuiJing < draws)
            return false;
        r.nShuiJing = uint8_t(r.nShuiJing - draws);
        body[0] = draws;
        for (int i = 0; i < draws; ++i) {
            int amount = GetRandom(1, 10) * 100;
            // Reward i fills two ints after the count: the first uses body[1] and body[2], the
            // tenth body[19] and body[20], the last of the array.
            body[1 + 2 * i] = 4;
            body[2 + 2 * i] = amount;
            r.AddJunka(amount);
        }
        // The client counts the draws for its week gift as reply 74 comes;
        // the record pushed after it counts them too.
        r.weekGift.AddData(kWeekGiftCrystalDraws, draws);
        return true;
    });
    if (!drawn)
        return;
    // Sends just the filled part: 12 bytes for one draw, 84 for ten.
    Reply(link, ZV_ACC_CRYSTAL_GIFT, body, size_t(4 + 8 * draws));
    PushPlayerUpdate(link.Guid(), ZV_ACC_UPDATE_PLAYER2, 0);
}

// Gives the points of a mission once: the done flag and the points are written together, so a
// repeated request finds the flag and gets no reply.
void AccountServer::OnWeekGiftMission(AccountLink& link, ZuvaPacket& pk)
{
    int32_t index = pk.get_int();
    int32_t points = 0;
    bool given = ChangeRecord(link, [&](ZV_DB_PlayerBasePk& r) {
        // Index 0 is excluded because data[0] holds the points total, not a mission counter.
        if (index < 1 || index >= ZV_DB_WeekGiftMission::kCounters || r.IsMissionDone(kWeekGiftMissionFlag + index))
            return false;
        r.SetMissionDone(kWeekGiftMissionFlag + index, true);
        // Added as int and capped, since the field has 16 bits: 65530 plus 10 becomes 65535
        // instead of wrapping to 4.
        r.weekGift.data[0] = uint16_t(std::min(int(r.weekGift.data[0]) + kWeekGiftMissionPoints, int(UINT16_MAX)));
        points = r.weekGift.data[0];
        return true;
    });
    if (!given)
        return;
    int32_t body[2] = {index, points};
    Reply(link, ZV_ACC_WEEKGIFT_MISSION_RET, body, sizeof body);
}

// Echoes the day and stores nothing.
void AccountServer::OnWeekGift(AccountLink& link, ZuvaPacket& pk)
{
    int32_t day = pk.get_int();
    Reply(link, ZV_ACC_WEEKGIFT_RET, &day, sizeof day);
}

void AccountServer::OnSaveWeekGift(AccountLink& link, ZuvaPacket& pk)
{
    ChangeRecord(link, [&](ZV_DB_PlayerBasePk& r) {
        // Starts at data[1] so that the client's counters leave the points total in data[0], which
        // OnWeekGiftMission keeps, as it is.
        pk.get(&r.weekGift.data[1], ZV_ACC_WEEKGIFT_COUNTERS_LEN);
        return true;
    });
}

} // namespace zvaccount
