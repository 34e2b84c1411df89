#include "sim/world/battle_map_test_util.h"

#include <cstring>

using namespace zvbattletest;

namespace {

// Action 21 of a one-row map of `cells` cells: 13 + 2 x cells bytes with its code.
void AppendReset(ZVBattleFeildShp& field, int cells)
{
    std::vector<uint8_t> record(size_t(12 + 2 * cells), 0);
    const int32_t head[3] = {1000, cells, 1};
    std::memcpy(record.data(), head, sizeof(head));
    ASSERT_TRUE(field.AppendAction(battle_resetting_map, record.data(), int(record.size())));
}

// Action 11: 5 bytes with its code.
void AppendKill(ZVBattleFeildShp& field, int id)
{
    ASSERT_TRUE(field.AppendAction(battle_kill_tank, &id, 4));
}

} // namespace

class ActionBatchTest : public BattleTest {};

TEST_F(ActionBatchTest, ARecordThatDoesNotFitGoesOutInAFreshBatch)
{
    struct Case {
        int lastReset; // cells of the eighth reset record
        bool extraKill;
        bool flushes;  // when one more 5-byte record comes
    };
    // Seven full-map resets take 57,435 bytes. Then 65,483 bytes plus 5 fill
    // the body exactly (65,488: a link's send buffer less one frame header);
    // 65,484 plus 5 would pass it by one byte.
    static_assert(ZVBattleFeildShp::kActionBatchMaxBody == 65488);
    const Case cases[] = {{4015, true, false}, {4018, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastReset);
        RecordingBattleFeild field;
        for (int i = 0; i < 7; ++i)
            AppendReset(field, 4096);
        AppendReset(field, c.lastReset);
        if (c.extraKill)
            AppendKill(field, 1);
        const uint32_t before = field.GetActionPacket().get_msg_len();
        AppendKill(field, 99);

        if (!c.flushes) {
            EXPECT_TRUE(field.m_Sent.empty());
            EXPECT_EQ(field.GetActionPacket().get_msg_len(), ZVBattleFeildShp::kActionBatchMaxBody);
            continue;
        }
        ASSERT_EQ(field.m_Sent.size(), 1u);
        EXPECT_EQ(field.m_Sent[0].size(), before);
        DecodedBatch sent = Decode(field.m_Sent[0].data(), field.m_Sent[0].size());
        EXPECT_TRUE(sent.ok); // it ends on a record boundary
        EXPECT_EQ(sent.entries.size(), 8u);
        DecodedBatch fresh = Decode(field.GetActionPacket());
        ASSERT_TRUE(fresh.ok);
        ASSERT_EQ(fresh.Codes(), std::vector<int> {battle_kill_tank});
        EXPECT_EQ(fresh.entries[0].Int(0), 99);
        EXPECT_EQ(field.GetActionPacket().get_msg_type(), ZVBattleFeildShp::kActionBatchMsg);
    }
}

TEST_F(ActionBatchTest, MapWritersFlushInsteadOfCuttingTheirRecords)
{
    ZVBattleMap* map = m_Field.CreateMap(kMapFull, -1);
    ASSERT_NE(map, nullptr);
    for (int i = 0; i < 9; ++i)
        map->SendResetMapData(); // 8,205 bytes each
    ASSERT_EQ(m_Field.m_Sent.size(), 1u);
    DecodedBatch sent = Decode(m_Field.m_Sent[0].data(), m_Field.m_Sent[0].size());
    EXPECT_TRUE(sent.ok);
    EXPECT_EQ(sent.entries.size(), 7u);
    DecodedBatch rest = Decode(m_Field.GetActionPacket());
    EXPECT_TRUE(rest.ok);
    EXPECT_EQ(rest.entries.size(), 2u);
}

TEST_F(ActionBatchTest, RefusedRecordsWriteNothing)
{
    std::vector<uint8_t> huge(70000, 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(m_Field.BeginAction(battle_resetting_map, 70000), nullptr);
    EXPECT_EQ(m_Field.BeginAction(battle_resetting_map, ZUVA_PACKET_MAX_BODY), nullptr);
    EXPECT_EQ(m_Field.BeginAction(battle_action_END, 4), nullptr);
    EXPECT_EQ(m_Field.BeginAction(-1, 4), nullptr);
    EXPECT_EQ(m_Field.BeginAction(battle_kill_tank, -1), nullptr);
    // A record whose size disagrees with the table would shift every later one.
    EXPECT_EQ(m_Field.BeginAction(battle_kill_tank, 8), nullptr);
    EXPECT_FALSE(m_Field.AppendAction(battle_bullet_destroy, huge.data(), 12));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("error! action 11 record of 8 bytes, expected 4"), std::string::npos) << out;
    EXPECT_EQ(m_Field.GetActionPacket().get_msg_len(), 0u);
    EXPECT_TRUE(m_Field.m_Sent.empty());
    // The largest record that fits an empty batch is taken.
    EXPECT_EQ(m_Field.BeginAction(battle_resetting_map, ZVBattleFeildShp::kActionBatchMaxBody), nullptr);
    EXPECT_NE(m_Field.BeginAction(battle_resetting_map, ZVBattleFeildShp::kActionBatchMaxBody - 1), nullptr);
}

TEST_F(ActionBatchTest, ProcessActionMsgsSendsOnlyWhatWasCollected)
{
    m_Field.ProcessActionMsgs();
    EXPECT_TRUE(m_Field.m_Sent.empty());

    AppendKill(m_Field, 5);
    AppendKill(m_Field, 6);
    m_Field.ProcessActionMsgs();
    ASSERT_EQ(m_Field.m_Sent.size(), 1u);
    EXPECT_EQ(m_Field.m_Sent[0].size(), 10u);
    EXPECT_EQ(m_Field.GetActionPacket().get_msg_len(), 0u);
    EXPECT_EQ(m_Field.GetActionPacket().get_msg_type(), ZVBattleFeildShp::kActionBatchMsg);
    m_Field.ProcessActionMsgs();
    EXPECT_EQ(m_Field.m_Sent.size(), 1u);

    // ClearUp keeps the collected records.
    AppendKill(m_Field, 7);
    m_Field.ClearUp();
    EXPECT_EQ(m_Field.GetActionPacket().get_msg_len(), 5u);
}
