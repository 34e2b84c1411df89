#pragma once

// The account-server channel: every message id with its name, direction,
// documented body length and whether the whole body is XXTEA-encrypted with
// the packet key. The client's dispatch and the local account server both
// read this one list, so a length cannot be changed on one side only. Ids
// belong to this connection; the battle channel reuses the numbers.

#include "player/ZV_DB_ActiveMail.h"
#include "player/ZV_DB_Friend.h"
#include "player/ZV_DB_GameSaveTemp.h"
#include "player/ZV_DB_GhstPlayerBasePk.h"
#include "player/ZV_DB_PlayerBasePk.h"
#include "player/ZV_DB_TopPlayer.h"
#include "player/ZV_RewardBase.h"

#include <cstddef>
#include <cstdint>
#include <span>

// Login channel kinds as the platform bridge passes them; carried unchanged.
enum zv_login_type : int32_t {
    zv_login_type_none = 0,
};

// One-time steps of the player record's flag set that request 13 reports.
enum zv_newstage_type : int32_t {
    zv_newstage_fight = 1000,
    zv_newstage_city = 1001,
};

enum zv_account_msg : int16_t {
    ZV_ACC_LOGIN = 1,
    ZV_ACC_LOGIN_RET = 2,
    ZV_ACC_SAVE_GAMETEMP = 3,
    ZV_ACC_SAVE_GAMETEMP_ACK = 4,
    ZV_ACC_GET_GAMETEMP = 5,
    ZV_ACC_GET_GAMETEMP_RET = 6,
    ZV_ACC_CLEAR_GAMETEMP = 7,
    ZV_ACC_CLEAR_GAMETEMP_RET = 8,
    ZV_ACC_ENTER_MAP = 9,
    ZV_ACC_SELECT_TANK = 11,
    ZV_ACC_NEW_STAGE = 13,
    ZV_ACC_SAVE_BAG_TANKS = 15,
    ZV_ACC_SAVE_MONEY = 17,
    ZV_ACC_SAVE_SHOPS = 19,
    ZV_ACC_SAVE_SIGNATURE = 21,
    ZV_ACC_SAVE_BATTLE_END = 23,
    ZV_ACC_SAVE_BATTLE_END_ACK = 24,
    ZV_ACC_UPDATE_PLAYER = 25,
    ZV_ACC_UPDATE_PLAYER2 = 26,
    ZV_ACC_UPDATE_TILI = 27,
    ZV_ACC_SAVE_ACHIEVE = 28,
    ZV_ACC_GET_ACHIEVE = 30,
    ZV_ACC_GET_ACHIEVE_RET = 31,
    ZV_ACC_GET_GHOSTS = 32,
    ZV_ACC_GHOST_COUNT = 33,
    ZV_ACC_GHOST = 34,
    ZV_ACC_LIKE = 35,
    ZV_ACC_LIKE_RET = 36,
    ZV_ACC_GET_MAILS = 37,
    ZV_ACC_GET_MAILS_RET = 38,
    ZV_ACC_SEND_MAIL = 39,
    ZV_ACC_NEW_MAIL = 41,
    ZV_ACC_DELETE_MAIL = 42,
    ZV_ACC_READ_MAIL = 44,
    ZV_ACC_NOTICE = 45,
    ZV_ACC_CHECK_LIKE = 46,
    ZV_ACC_CHECK_LIKE_RET = 47,
    ZV_ACC_CHAT = 48,
    ZV_ACC_CHAT_RET = 49,
    ZV_ACC_GET_FRIENDS = 50,
    ZV_ACC_GET_FRIENDS_RET = 51,
    ZV_ACC_ADD_FRIEND = 52,
    ZV_ACC_ADD_FRIEND_RET = 53,
    ZV_ACC_ACCEPT_FRIEND = 54,
    ZV_ACC_REFUSE_FRIEND = 55,
    ZV_ACC_REMOVE_FRIEND = 56,
    ZV_ACC_FRIEND_REQUEST = 57,
    ZV_ACC_LOOK_PLAYER = 58,
    ZV_ACC_LOOK_PLAYER_RET = 59,
    ZV_ACC_GET_TOP = 60,
    ZV_ACC_GET_TOP_RET = 61,
    ZV_ACC_UPDATE_GAME = 62,
    ZV_ACC_SWEEP = 64,
    ZV_ACC_BATTLE_END_REWARD = 65,
    ZV_ACC_UPDATE_MISSION = 66,
    ZV_ACC_UPDATE_MONEY = 67,
    ZV_ACC_BANK = 68,
    ZV_ACC_ADD_TILI = 69,
    ZV_ACC_ADD_TILI_RET = 70,
    ZV_ACC_TRAINING_DAMAGE = 71,
    ZV_ACC_CRYSTAL_DRAW = 72,
    ZV_ACC_CRYSTAL_DRAW10 = 73,
    ZV_ACC_CRYSTAL_GIFT = 74,
    ZV_ACC_WEEKGIFT_MISSION = 75,
    ZV_ACC_WEEKGIFT_MISSION_RET = 76,
    ZV_ACC_WEEKGIFT = 77,
    ZV_ACC_WEEKGIFT_RET = 78,
    ZV_ACC_SAVE_WEEKGIFT = 79,
    ZV_ACC_RESULT = 81,
    ZV_ACC_VERIFY_LOGIN = 87,
    ZV_ACC_VERIFY_LOGIN_RET = 88,
};

// Handler entries of the client: ids 0..88.
constexpr int ZV_ACC_HANDLER_COUNT = 89;

enum class zv_account_dir : uint8_t { request, reply };

// A body that the reader does not look at may have any length.
constexpr int32_t ZV_ACC_ANY_LENGTH = -1;

// Fixed-width texts of the login bodies.
constexpr int ZV_ACC_ACCOUNT_LEN = 64;
constexpr int ZV_ACC_PASSWORD_LEN = 32;
constexpr int ZV_ACC_NICKNAME_LEN = 32;
constexpr int ZV_ACC_HEAD_LEN = 256;
constexpr int ZV_ACC_VERIFY_LEN = 32;
constexpr int ZV_ACC_CHAT_TEXT_LEN = 100;
constexpr int ZV_ACC_MAIL_TEXT_LEN = 256;
constexpr int ZV_ACC_SIGNATURE_LEN = 129;
constexpr int ZV_ACC_MISSION_BLOCK_LEN = 64;
constexpr int ZV_ACC_WEEKGIFT_COUNTERS_LEN = 30;

// Request 1: account, password, nickname, head icon or token, channel value,
// login type. Reply 88 carries the same values with the login type first.
struct ZVLoginBody {
    char szAccount[ZV_ACC_ACCOUNT_LEN];
    char szPassword[ZV_ACC_PASSWORD_LEN];
    char szNickName[ZV_ACC_NICKNAME_LEN];
    char szHeadIcon[ZV_ACC_HEAD_LEN];
    int32_t nChannelValue;
    int32_t nLoginType;
};
static_assert(sizeof(ZVLoginBody) == 392);
static_assert(offsetof(ZVLoginBody, szPassword) == 64);
static_assert(offsetof(ZVLoginBody, szNickName) == 96);
static_assert(offsetof(ZVLoginBody, szHeadIcon) == 128);
static_assert(offsetof(ZVLoginBody, nChannelValue) == 384);
static_assert(offsetof(ZVLoginBody, nLoginType) == 388);

struct ZVVerifyLoginBody {
    int32_t nLoginType;
    char szAccount[ZV_ACC_ACCOUNT_LEN];
    char szPassword[ZV_ACC_PASSWORD_LEN];
    char szNickName[ZV_ACC_NICKNAME_LEN];
    char szHeadIcon[ZV_ACC_HEAD_LEN];
    int32_t nChannelValue;
};
static_assert(sizeof(ZVVerifyLoginBody) == 392);
static_assert(offsetof(ZVVerifyLoginBody, szAccount) == 4);
static_assert(offsetof(ZVVerifyLoginBody, szPassword) == 68);
static_assert(offsetof(ZVVerifyLoginBody, szNickName) == 100);
static_assert(offsetof(ZVVerifyLoginBody, szHeadIcon) == 132);
static_assert(offsetof(ZVVerifyLoginBody, nChannelValue) == 388);

// Request 23, the battle-end upload: map id, stamina cost, chosen tank and
// attachment, flag set, experience, level, bag, junka, cooza, tanks,
// attachments (the record's blocks as they are).
struct ZVBattleEndUpload {
    int32_t nMapId;
    int32_t nTiLiCost;
    int32_t nDearTank;
    int32_t nDearAttachment;
    uint8_t flags[256];
    int32_t nExp;
    int32_t nLevel;
    ZV_DB_Item bag[ZV_DB_PlayerBasePk::kBagSlots];
    int32_t nJunka;
    int32_t nCooza;
    ZV_DB_TankInfo tanks[ZV_DB_PlayerBasePk::kTanks];
    ZV_DB_TankInfo attachments[ZV_DB_PlayerBasePk::kTanks];
};
static_assert(sizeof(ZVBattleEndUpload) == 16688);
static_assert(offsetof(ZVBattleEndUpload, flags) == 16);
static_assert(offsetof(ZVBattleEndUpload, nExp) == 272);
static_assert(offsetof(ZVBattleEndUpload, bag) == 280);
static_assert(offsetof(ZVBattleEndUpload, nJunka) == 1880);
static_assert(offsetof(ZVBattleEndUpload, tanks) == 1888);
static_assert(offsetof(ZVBattleEndUpload, attachments) == 9288);

// Reply 49: sender's player id, sender's nickname, text (140 bytes, so the
// 64-bit id may not widen the record's alignment).
#pragma pack(push, 4)
struct ZVChatBody {
    uint64_t nSenderGuid;
    char szNickName[ZV_ACC_NICKNAME_LEN];
    char szText[ZV_ACC_CHAT_TEXT_LEN];
};
#pragma pack(pop)
static_assert(sizeof(ZVChatBody) == 140);

struct ZVAccountMsgInfo {
    int16_t id;
    const char* name;
    zv_account_dir dir;
    int32_t bodyLen; // exact length, or ZV_ACC_ANY_LENGTH
    bool encrypted;
    // Variable bodies: a count (int32 at offset 0) of entries of this size
    // follows; bodyLen is then the length without entries.
    int32_t entryLen = 0;
};

// Every message of the channel, requests and replies, in id order.
std::span<const ZVAccountMsgInfo> ZVAccountChannel();
// The entry of an id, or null for an id the channel does not use.
const ZVAccountMsgInfo* ZVAccountMsg(int id);
// Whether a body of len bytes (after decryption) has the documented length:
// exactly bodyLen, any length for unread bodies, and for counted bodies the
// fixed part plus at least the count field (entries are bounded by the reader).
bool ZVAccountBodyFits(const ZVAccountMsgInfo& info, uint32_t len);
