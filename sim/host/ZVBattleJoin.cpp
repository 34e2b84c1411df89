/*
 * Turns the bodies of the join and game-base messages into player data. Both share GameBaseBlocks,
 * which reads four blocks in wire order and later hands them to the user's setters. Lengths are
 * checked and the data read into locals before the user is touched, so a body that is too short
 * changes nothing.
 */
#include "sim/host/ZVBattleJoin.h"

#include "foundation/ZuvaPacket.h"

#include <cstring>

namespace {

// The four blocks of message 3 (and of a join with data), read whole.
struct GameBaseBlocks {
    ZV_OBJ_ATTR tankAttr[ZVUserShp::kKinds];
    ZV_OBJ_ATTR attachmentAttr[ZVUserShp::kKinds];
    uint16_t tankStep[ZVUserShp::kKinds];
    uint16_t attachmentStep[ZVUserShp::kKinds];

    void Read(ZuvaPacket& packet)
    {
        packet.get(tankAttr, int(sizeof tankAttr));
        packet.get(attachmentAttr, int(sizeof attachmentAttr));
        packet.get(tankStep, int(sizeof tankStep));
        packet.get(attachmentStep, int(sizeof attachmentStep));
    }
    void HandTo(ZVUserShp& user) const
    {
        user.SetTankAttr(tankAttr);
        user.SetAttachmentAttr(attachmentAttr);
        user.SetTankStep(tankStep);
        user.SetAttachmentStep(attachmentStep);
    }
};
// The blocks must add up to the message size exactly; padding or a changed attribute size would
// stop the build here.
static_assert(sizeof(GameBaseBlocks) == kZVGameBaseBlockBytes);

} // namespace

bool ZVReadJoinRequest(ZuvaPacket& packet, ZVUserShp& user, ZVJoinRequest& out)
{
    if (packet.remaining() < uint32_t(ZVJoinRequest::kHeadBytes))
        return false;
    ZVJoinRequest request;
    // The array is one byte longer and starts zeroed, so a name filling 32 bytes still ends in a
    // terminator.
    packet.get(request.szNickName, ZVJoinRequest::kNickNameBytes);
    packet.get(request.szHeadIcon, ZVJoinRequest::kHeadIconBytes);
    request.nEnemyFlag = packet.get_int8();
    request.nWithData = packet.get_int8();
    if (request.nWithData == 1) {
        if (packet.remaining() < uint32_t(kZVJoinDataBytes))
            return false;
        GameBaseBlocks blocks;
        blocks.Read(packet);
        const int32_t stamina = packet.get_int();
        const int32_t level = packet.get_int();
        uint8_t mission[ZVUserShp::kMissionBytes];
        packet.get(mission, int(sizeof mission));
        blocks.HandTo(user);
        // A negative stamina is stored as 0, whereas the level is passed on as received.
        user.SetTiLi(stamina < 0 ? 0 : stamina);
        user.SetLevel(level);
        user.SetMission(mission);
    }
    out = request;
    return true;
}

bool ZVApplyGameBaseUpdate(ZVUserShp& user, ZuvaPacket& packet)
{
    if (!user.GetControlTank() || packet.remaining() < uint32_t(kZVGameBaseBlockBytes))
        return false;
    GameBaseBlocks blocks;
    blocks.Read(packet);
    blocks.HandTo(user);
    return true;
}
