#pragma once

// The player side of battle messages 1 (join) and 3 (game-base update): the
// bodies read from a link and handed to its player, and the join itself on
// the battlefield (ZVBattleFeildShp::JoinPlayer). The host's processor reads
// the guid and decides which link may join; these read the rest.

#include "player/ZV_OBJ_ATTR.h"
#include "sim/host/ZVUserShp.h"

#include <cstdint>

class ZuvaPacket;

// Message 1 after the guid:
//   char[32] nickname; char[256] head icon; int8 enemy flag; int8 with data;
//   with data 1: ZV_OBJ_ATTR[50] tank attributes; ZV_OBJ_ATTR[50] attachment
//   attributes; uint16[50] tank steps; uint16[50] attachment steps;
//   int32 stamina; int32 level; uint8[256] mission bits
struct ZVJoinRequest {
    static constexpr int kNickNameBytes = 32;
    static constexpr int kHeadIconBytes = 256;
    static constexpr int kHeadBytes = kNickNameBytes + kHeadIconBytes + 2;

    char szNickName[kNickNameBytes + 1] = {}; // always terminated
    char szHeadIcon[kHeadIconBytes + 1] = {};
    int8_t nEnemyFlag = 0;                    // 1: team 2, anything else team 1
    int8_t nWithData = 0;

    int Team() const { return nEnemyFlag == 1 ? 2 : 1; }
};

// Message 3, and the data part of message 1 without stamina, level and bits.
constexpr int kZVGameBaseBlockBytes = 2 * ZVUserShp::kKinds * int(sizeof(ZV_OBJ_ATTR)) + 2 * ZVUserShp::kKinds * 2;
// The data part of message 1.
constexpr int kZVJoinDataBytes = kZVGameBaseBlockBytes + 4 + 4 + ZVUserShp::kMissionBytes;
static_assert(kZVGameBaseBlockBytes == 25800);

// Reads message 1 from the cursor on (just after the guid). With data, the
// blocks go to the user in body order (SetTankAttr, SetAttachmentAttr,
// SetTankStep, SetAttachmentStep, SetTiLi, SetLevel, SetMission). False, with
// nothing handed to the user, when the body is shorter than its fields.
bool ZVReadJoinRequest(ZuvaPacket& packet, ZVUserShp& user, ZVJoinRequest& out);

// Message 3: the user's four blocks are replaced; true when they were.
// Nothing for a user without a control tank or for a short body. The tank in
// battle keeps its attributes until something sets them up again.
bool ZVApplyGameBaseUpdate(ZVUserShp& user, ZuvaPacket& packet);
