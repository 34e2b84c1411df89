#include "app/ZVAccountChannel.h"

#include <algorithm>
#include <array>

namespace {

using D = zv_account_dir;
constexpr int32_t kAny = ZV_ACC_ANY_LENGTH;
constexpr int32_t kRecord = int32_t(sizeof(ZV_DB_PlayerBasePk));
constexpr int32_t kSave = int32_t(sizeof(ZV_DB_GameSaveTemp));
constexpr int32_t kProfile = int32_t(sizeof(ZV_DB_GhstPlayerBasePk));
constexpr int32_t kBagTanks = int32_t(sizeof(ZV_DB_PlayerBasePk::bag) + sizeof(ZV_DB_PlayerBasePk::tanks) +
                                      sizeof(ZV_DB_PlayerBasePk::attachments));

// Bodies, little-endian (int = int32):
constexpr ZVAccountMsgInfo kChannel[] = {
    {ZV_ACC_LOGIN, "login", D::request, int32_t(sizeof(ZVLoginBody)), true},
    // record; battle save; int8 new mail; int8 new friend request
    {ZV_ACC_LOGIN_RET, "login reply", D::reply, kRecord + kSave + 2, true},
    {ZV_ACC_SAVE_GAMETEMP, "save battle", D::request, kSave, true},
    {ZV_ACC_SAVE_GAMETEMP_ACK, "battle saved", D::reply, kAny, false},
    {ZV_ACC_GET_GAMETEMP, "restart battle", D::request, 0, false},
    {ZV_ACC_GET_GAMETEMP_RET, "battle save", D::reply, kSave, false},
    {ZV_ACC_CLEAR_GAMETEMP, "end battle", D::request, 0, false},
    {ZV_ACC_CLEAR_GAMETEMP_RET, "battle save cleared", D::reply, kSave, false},
    // int map id; int difficulty
    {ZV_ACC_ENTER_MAP, "enter map", D::request, 8, false},
    // int tank id; int attachment id
    {ZV_ACC_SELECT_TANK, "best tank set", D::request, 8, true},
    // int stage
    {ZV_ACC_NEW_STAGE, "new stage", D::request, 4, false},
    // bag; tanks; attachments
    {ZV_ACC_SAVE_BAG_TANKS, "save bag and tanks", D::request, kBagTanks, true},
    // int cooza; int junka
    {ZV_ACC_SAVE_MONEY, "save money", D::request, 8, true},
    // int shop refresh count; shops
    {ZV_ACC_SAVE_SHOPS, "save shops", D::request, 4 + int32_t(sizeof(ZV_DB_PlayerBasePk::shops)), true},
    {ZV_ACC_SAVE_SIGNATURE, "save signature", D::request, ZV_ACC_SIGNATURE_LEN, false},
    {ZV_ACC_SAVE_BATTLE_END, "save battle end", D::request, int32_t(sizeof(ZVBattleEndUpload)), true},
    {ZV_ACC_SAVE_BATTLE_END_ACK, "battle end saved", D::reply, kAny, false},
    // record; int8 new mail; int8 new friend request; int new tank id
    {ZV_ACC_UPDATE_PLAYER, "player update", D::reply, kRecord + 6, true},
    {ZV_ACC_UPDATE_PLAYER2, "player update", D::reply, kRecord + 6, true},
    // int stamina
    {ZV_ACC_UPDATE_TILI, "stamina update", D::reply, 4, false},
    {ZV_ACC_SAVE_ACHIEVE, "save achievements", D::request, int32_t(sizeof(ZV_DB_AchieveData)), true},
    // int achievement id
    {ZV_ACC_GET_ACHIEVE, "collect achievement", D::request, 4, false},
    {ZV_ACC_GET_ACHIEVE_RET, "achievement collected", D::reply, kRecord, true},
    // int wanted
    {ZV_ACC_GET_GHOSTS, "get ghost players", D::request, 4, false},
    // int count
    {ZV_ACC_GHOST_COUNT, "ghost count", D::reply, 4, false},
    {ZV_ACC_GHOST, "ghost player", D::reply, kProfile, false},
    // uint64 player id
    {ZV_ACC_LIKE, "like", D::request, 8, false},
    // profile; uint64 liked player id
    {ZV_ACC_LIKE_RET, "liked", D::reply, kProfile + 8, false},
    {ZV_ACC_GET_MAILS, "get mails", D::request, 0, false},
    // 50 mails and the list's trailing bytes
    {ZV_ACC_GET_MAILS_RET, "mails", D::reply, int32_t(sizeof(ZV_DB_MailData)), false},
    // uint64 receiver; char[256] text
    {ZV_ACC_SEND_MAIL, "send mail", D::request, 8 + ZV_ACC_MAIL_TEXT_LEN, false},
    {ZV_ACC_NEW_MAIL, "new mail", D::reply, kAny, false},
    // uint64 mail guid
    {ZV_ACC_DELETE_MAIL, "delete mail", D::request, 8, false},
    {ZV_ACC_READ_MAIL, "read mail", D::request, 8, false},
    // int chat text id
    {ZV_ACC_NOTICE, "notice", D::reply, 4, false},
    // uint64 player id
    {ZV_ACC_CHECK_LIKE, "check like", D::request, 8, false},
    // int8 already liked
    {ZV_ACC_CHECK_LIKE_RET, "like state", D::reply, 1, false},
    // char[100] text
    {ZV_ACC_CHAT, "chat", D::request, ZV_ACC_CHAT_TEXT_LEN, false},
    {ZV_ACC_CHAT_RET, "chat line", D::reply, int32_t(sizeof(ZVChatBody)), false},
    {ZV_ACC_GET_FRIENDS, "get friends", D::request, 0, false},
    // 100 friends and the list's trailing bytes
    {ZV_ACC_GET_FRIENDS_RET, "friends", D::reply, int32_t(sizeof(ZV_DB_FriendData)), false},
    // uint64 player id (requests 52 to 58)
    {ZV_ACC_ADD_FRIEND, "add friend", D::request, 8, false},
    {ZV_ACC_ADD_FRIEND_RET, "friend request sent", D::reply, kAny, false},
    {ZV_ACC_ACCEPT_FRIEND, "accept friend", D::request, 8, false},
    {ZV_ACC_REFUSE_FRIEND, "refuse friend", D::request, 8, false},
    {ZV_ACC_REMOVE_FRIEND, "remove friend", D::request, 8, false},
    {ZV_ACC_FRIEND_REQUEST, "friend request", D::reply, kAny, false},
    {ZV_ACC_LOOK_PLAYER, "look at player", D::request, 8, false},
    {ZV_ACC_LOOK_PLAYER_RET, "player profile", D::reply, kProfile, false},
    // int ranking kind; int page
    {ZV_ACC_GET_TOP, "get ranking", D::request, 8, false},
    {ZV_ACC_GET_TOP_RET, "ranking", D::reply, int32_t(sizeof(ZV_DB_TopPlayer)) * ZV_DB_TopPlayer::kRowsPerPage, false},
    {ZV_ACC_UPDATE_GAME, "update game", D::request, 0, false},
    {ZV_ACC_SWEEP, "sweep", D::request, 0, false},
    // the battle-end record; read by its own handler
    {ZV_ACC_BATTLE_END_REWARD, "battle end reward", D::reply, kAny, false},
    // 64-byte mission block; int notify
    {ZV_ACC_UPDATE_MISSION, "mission update", D::reply, ZV_ACC_MISSION_BLOCK_LEN + 4, false},
    // int cooza; int junka; int stamina; int stamina refill count
    {ZV_ACC_UPDATE_MONEY, "money update", D::reply, 16, true},
    // int bank row id
    {ZV_ACC_BANK, "bank exchange", D::request, 4, false},
    {ZV_ACC_ADD_TILI, "stamina refill", D::request, 0, false},
    {ZV_ACC_ADD_TILI_RET, "stamina refilled", D::reply, kAny, false},
    // int training damage
    {ZV_ACC_TRAINING_DAMAGE, "training damage", D::request, 4, true},
    {ZV_ACC_CRYSTAL_DRAW, "crystal draw", D::request, 0, false},
    {ZV_ACC_CRYSTAL_DRAW10, "ten crystal draws", D::request, 0, false},
    // int count; count rewards
    {ZV_ACC_CRYSTAL_GIFT, "crystal rewards", D::reply, 4, true, int32_t(sizeof(ZV_RewardBase))},
    // int mission index
    {ZV_ACC_WEEKGIFT_MISSION, "week-gift mission", D::request, 4, false},
    // int mission index; int weekly points
    {ZV_ACC_WEEKGIFT_MISSION_RET, "week-gift mission done", D::reply, 8, true},
    // int day index
    {ZV_ACC_WEEKGIFT, "week gift", D::request, 4, false},
    {ZV_ACC_WEEKGIFT_RET, "week gift given", D::reply, 4, true},
    // the 15 week-gift mission counters
    {ZV_ACC_SAVE_WEEKGIFT, "save week gift", D::request, ZV_ACC_WEEKGIFT_COUNTERS_LEN, true},
    // int result code
    {ZV_ACC_RESULT, "result", D::reply, 4, false},
    {ZV_ACC_VERIFY_LOGIN, "verify-code login", D::request, ZV_ACC_VERIFY_LEN, false},
    {ZV_ACC_VERIFY_LOGIN_RET, "verify-code login reply", D::reply, int32_t(sizeof(ZVVerifyLoginBody)), true},
};

constexpr bool IdsAscend()
{
    for (size_t i = 1; i < std::size(kChannel); ++i)
        if (kChannel[i - 1].id >= kChannel[i].id)
            return false;
    return true;
}
static_assert(IdsAscend(), "one entry per id, in id order");
static_assert(std::size(kChannel) > 0 && kChannel[std::size(kChannel) - 1].id < ZV_ACC_HANDLER_COUNT);
static_assert(sizeof(ZV_DB_MailData) == 33208 && sizeof(ZV_DB_FriendData) == 32008);

} // namespace

std::span<const ZVAccountMsgInfo> ZVAccountChannel()
{
    return kChannel;
}

const ZVAccountMsgInfo* ZVAccountMsg(int id)
{
    auto it = std::lower_bound(std::begin(kChannel), std::end(kChannel), id,
                               [](const ZVAccountMsgInfo& e, int v) { return e.id < v; });
    return it != std::end(kChannel) && it->id == id ? &*it : nullptr;
}

bool ZVAccountBodyFits(const ZVAccountMsgInfo& info, uint32_t len)
{
    if (info.bodyLen == ZV_ACC_ANY_LENGTH)
        return true;
    if (info.entryLen > 0)
        return len >= uint32_t(info.bodyLen);
    return len == uint32_t(info.bodyLen);
}
