#pragma once

// Host-to-player messages of the battle channel that the battlefield and the
// player tank send, and a small writer for the common bodies of int32 values.

#include "foundation/ZuvaPacket.h"
#include "sim/host/ZVUserShp.h"

#include <cstdint>
#include <initializer_list>

namespace zvhostmsg {

constexpr int16_t kWorldSnapshot = 2;
constexpr int16_t kActionBatch = 8;
constexpr int16_t kStoreTank = 10;
constexpr int16_t kRemoveStoreTank = 12;
constexpr int16_t kStoreTankList = 13;
constexpr int16_t kGoBaseResetCD = 15;
constexpr int16_t kUpdateBattleMission = 23;
constexpr int16_t kUpdateMyData = 28;
constexpr int16_t kSelectBattleMap = 29;
constexpr int16_t kNewStageDone = 33;
constexpr int16_t kRet = 34; // int32 result code; only 175 (a refused merge)
constexpr int16_t kClickPrompt = 36;
constexpr int16_t kAcceptMission = 39;
constexpr int16_t kStartMission = 42;
constexpr int16_t kEnterCity = 37;
constexpr int16_t kGameOver = 43;
constexpr int16_t kOpenSelectMapDoor = 44;
constexpr int16_t kSingleReport = 47;
constexpr int16_t kBestTankUse = 49;
constexpr int16_t kAcceptAIFollow = 50;
constexpr int16_t kAutoAtk = 56;
constexpr int16_t kFireCooding = 58;
constexpr int16_t kTeamInfo = 60;
constexpr int16_t kBaseBuilding = 62;
constexpr int16_t kBaseBuildingCancel = 64;

// The result code of message 34.
constexpr int32_t kMergeRefused = 175;

// Kinds of message 28.
constexpr int8_t kMyDataExp = 2;
constexpr int8_t kMyDataJunka = 3;

// A message of int32 values to one player; nothing without a player.
inline void SendInts(ZVUserShp* user, int16_t type, std::initializer_list<int32_t> values)
{
    if (!user)
        return;
    ZuvaPacket pk;
    pk.set_msg_type(type);
    for (int32_t v : values)
        pk.set_int(v);
    user->SendMsgToClient(&pk);
}

} // namespace zvhostmsg
