/*
 * Stands in for a connected player and reads back what was sent to it. Most setters store into
 * public fields that the matching getters return, so a test can drive the host through the
 * interface or set and inspect the fields directly. SendMsgToClient appends to m_Messages;
 * MessagesOf and Types query that log, and BodyReader then walks one stored body from front to
 * back. Generations and prices come from maps with a fallback value through Of.
 */
#pragma once

// A connected player as the battlefield sees one, for tests that need no
// socket: it keeps every message the host hands to it (type and body bytes,
// and the packet object itself, so a test can tell one shared batch from
// copies) and answers with the team, guid, blocks and generations the test
// gives it.

#include "foundation/ZuvaPacket.h"
#include "player/ZV_DB_PlayerBasePk.h"
#include "player/ZV_OBJ_ATTR.h"
#include "sim/host/ZVUserShp.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace zvbattleusertest {

class RecordingUser : public ZVUserShp {
public:
    // The body is a copy because the host empties its batch packet after sending. The packet
    // pointer is kept for comparing identity and should not be read through later.
    struct Message {
        int16_t type;
        std::vector<uint8_t> body;
        const ZuvaPacket* packet;
    };

    // Team 1 and guid 0 suit tests in which neither matters; both can still be changed through the
    // setters.
    explicit RecordingUser(int team = 1, uint64_t guid = 0) : m_nTeam(team), m_nGuid(guid) {}

    void SetControlTank(ZVUserTankShp* tank) override { m_pTank = tank; }
    ZVUserTankShp* GetControlTank() override { return m_pTank; }
    uint64_t GetClientGuid() override { return m_nGuid; }
    void SetClientGuid(uint64_t guid) override { m_nGuid = guid; }
    int GetRoomId() override { return m_nRoom; }
    void SetRoomId(int room) override { m_nRoom = room; }
    int GetTeam() override { return m_nTeam; }
    void SetTeam(int team) override { m_nTeam = team; }
    void SendMsgToClient(ZuvaPacket* pk) override
    {
        // Copies exactly get_msg_len() bytes, so an empty message is logged with an empty body and
        // still counts as sent.
        m_Messages.push_back(
            {pk->get_msg_type(), std::vector<uint8_t>(pk->data(), pk->data() + pk->get_msg_len()), pk});
    }
    void SetTankAttr(const ZV_OBJ_ATTR* blocks) override
    {
        // A null pointer leaves the stored blocks as they were. Otherwise the whole array is
        // copied, so the caller must supply kKinds elements.
        if (blocks)
            std::memcpy(m_TankAttr, blocks, sizeof m_TankAttr);
    }
    void SetAttachmentAttr(const ZV_OBJ_ATTR* blocks) override
    {
        if (blocks)
            std::memcpy(m_AttachAttr, blocks, sizeof m_AttachAttr);
    }
    ZV_OBJ_ATTR* GetTankAttr() override { return m_TankAttr; }
    ZV_OBJ_ATTR* GetAttachmentAttr() override { return m_AttachAttr; }
    void SetTankStep(const uint16_t* steps) override
    {
        // Copies kKinds counters under the same rule as the attribute blocks; a shorter source
        // array would be read past its end.
        if (steps)
            std::memcpy(m_TankStep, steps, sizeof m_TankStep);
    }
    void SetAttachmentStep(const uint16_t* steps) override
    {
        if (steps)
            std::memcpy(m_AttachStep, steps, sizeof m_AttachStep);
    }
    uint16_t* GetTankStep() override { return m_TankStep; }
    uint16_t* GetAttachmentStep() override { return m_AttachStep; }
    // The host passes a zero-based index while the map is keyed by id, so index 0 looks up id 1
    // and index 4 looks up id 5.
    int GetGeneration(int index) override { return Of(m_Generations, index + 1, m_nGeneration); }
    int GetAttachmentGeneration(int index) override
    {
        return Of(m_AttachmentGenerations, index + 1, m_nAttachmentGeneration);
    }
    void SetMission(const uint8_t* bits) override
    {
        if (bits)
            std::memcpy(m_Mission, bits, sizeof m_Mission);
    }
    uint8_t* GetMission() override { return m_Mission; }
    void SetMissionDone(int bit, bool done) override
    {
        // Bits outside 0 to kMissionBits - 1 are ignored, which keeps the write inside m_Mission.
        if (bit < 0 || bit >= kMissionBits)
            return;
        // Bit 10, for example, lands in byte 1 with mask 4; the other seven bits of that byte keep
        // their value.
        const uint8_t mask = uint8_t(1u << (bit % 8));
        m_Mission[bit / 8] = uint8_t(done ? m_Mission[bit / 8] | mask : m_Mission[bit / 8] & ~mask);
    }
    bool IsMissionDone(int bit) override
    {
        // The range test comes first, so an out-of-range bit reads as not done without touching
        // the array.
        return bit >= 0 && bit < kMissionBits && ((m_Mission[bit / 8] >> (bit % 8)) & 1u) != 0;
    }
    bool IsMissionDone(int missionId, int sub, bt_map_levelhard levelHard) override
    {
        // The table class turns mission, sub and difficulty into one bit number, so this overload
        // shares the range check of the other one.
        return IsMissionDone(ZV_DB_PlayerBasePk::GetMissionBit(missionId, sub, levelHard));
    }
    void SetMapUnlock(int mapId, bt_map_levelhard levelHard, bool unlock) override
    {
        // Map unlocks live in the same bit array as finished missions; IsMissionDone on that bit
        // shows them.
        SetMissionDone(ZV_DB_PlayerBasePk::GetMapUnlockBit(mapId, levelHard), unlock);
    }
    int GetSumTankStep() override
    {
        // Adds the tank and attachment counters of each kind: steps 1 and 2 for tanks with 3 and 0
        // for attachments give 6.
        int sum = 0;
        for (int i = 0; i < kKinds; ++i)
            sum += m_TankStep[i] + m_AttachStep[i];
        return sum;
    }
    int GetTiLi() override { return m_nTiLi; }
    // Negative values are stored as 0; there is no upper limit.
    void SetTiLi(int value) override { m_nTiLi = value < 0 ? 0 : value; }
    void SetLevel(int level) override { m_nLevel = level; }
    int GetLevel() override { return m_nLevel; }
    int GetDearTank() override { return m_nDearTank; }
    int GetDearTankAttachment() override { return m_nDearAttachment; }
    void SetTankId(int tankId) override { m_nDearTank = tankId; }
    void SetTankAttachmentId(int tankAttachmentId) override { m_nDearAttachment = tankAttachmentId; }
    // Both strings must be non-null, since they go straight into std::string.
    void Exit(const char* title, const char* text) override { m_Exits.push_back(std::string(title) + "|" + text); }
    int GetTankPrice(int tankId) override { return Of(m_TankPrices, tankId, 0); }
    int GetTankAttachmentPrice(int tankAttachmentId) override { return Of(m_AttachmentPrices, tankAttachmentId, 0); }

    std::vector<Message> MessagesOf(int16_t type) const
    {
        // The result keeps the order of arrival and holds copies, so it stays usable after
        // m_Messages is cleared.
        std::vector<Message> out;
        for (const Message& m : m_Messages)
            if (m.type == type)
                out.push_back(m);
        return out;
    }
    std::vector<int16_t> Types() const
    {
        std::vector<int16_t> out;
        for (const Message& m : m_Messages)
            out.push_back(m.type);
        return out;
    }

    static int Of(const std::map<int, int>& values, int id, int otherwise)
    {
        // Uses find rather than operator[], so asking for an unknown id does not add an entry to
        // the map.
        auto it = values.find(id);
        return it == values.end() ? otherwise : it->second;
    }

    ZVUserTankShp* m_pTank = nullptr;
    int m_nTeam;
    uint64_t m_nGuid;
    int m_nRoom = 0;
    int m_nTiLi = 0;
    int m_nLevel = 0;
    // What every tank (attachment) answers unless its id is listed; -1 plays
    // a player who owns none.
    int m_nGeneration = 0;
    int m_nAttachmentGeneration = 0;
    std::map<int, int> m_Generations;           // by tank id
    std::map<int, int> m_AttachmentGenerations; // by user attachment id
    // Battle prices by tank id and tank attachment id; 0 when not listed.
    std::map<int, int> m_TankPrices;
    std::map<int, int> m_AttachmentPrices;
    int m_nDearTank = 0;
    int m_nDearAttachment = 0;
    ZV_OBJ_ATTR m_TankAttr[kKinds] = {};
    ZV_OBJ_ATTR m_AttachAttr[kKinds] = {};
    uint16_t m_TankStep[kKinds] = {};
    uint16_t m_AttachStep[kKinds] = {};
    uint8_t m_Mission[kMissionBytes] = {};
    std::vector<Message> m_Messages;
    std::vector<std::string> m_Exits; // "title|text" of every Exit
};

// Reads little-endian values of a message body in order.
class BodyReader {
public:
    explicit BodyReader(const std::vector<uint8_t>& body) : m_Body(body) {}
    template <class T>
    T Get()
    {
        T v {};
        // A read past the end yields zero instead of failing. The position still moves on, so
        // AtEnd stays false afterwards and exposes a body that was too short.
        if (m_nPos + sizeof(T) <= m_Body.size())
            std::memcpy(&v, m_Body.data() + m_nPos, sizeof(T));
        m_nPos += sizeof(T);
        return v;
    }
    int32_t Int() { return Get<int32_t>(); }
    int8_t Int8() { return Get<int8_t>(); }
    const uint8_t* Bytes(size_t n)
    {
        // Returns a pointer into the body, or null when fewer than n bytes remain; the position
        // advances in both cases.
        const uint8_t* p = m_nPos + n <= m_Body.size() ? m_Body.data() + m_nPos : nullptr;
        m_nPos += n;
        return p;
    }
    size_t Pos() const { return m_nPos; }
    bool AtEnd() const { return m_nPos == m_Body.size(); }

private:
    // Held by reference, so the body must outlive the reader; a temporary vector would leave it
    // dangling.
    const std::vector<uint8_t>& m_Body;
    size_t m_nPos = 0;
};

} // namespace zvbattleusertest
