/*
 * Exercises the missions of a player's tank from setup to giving up: starting money, stored tanks,
 * the four mission slots, progress by kind, done flags and doors. SetupMission fills the slots
 * from the map row, UpdateMission then moves their value and state, and GiveUpMission clears them.
 * Message 23 carries a copy of all slots with a flag, so the tests compare the slots held by the
 * tank with what the user was told. Messages pile up in the recording user, and exact comparisons
 * need them cleared first.
 */
#include "sim/host/player_tank_test_util.h"

#include "sim/host/zv_host_msg.h"

namespace zvplayertanktest {
namespace {

// A tank-attachment row whose user-attachment row does not exist.
constexpr int kOrphanGrade = 104;

// Adds one attachment row to the shared tables and decodes message 23 for the tests.
class UserTankMissionTest : public PlayerTankTest {
protected:
    std::vector<std::string> TankAttachmentTable() override
    {
        std::vector<std::string> rows = PlayerTankTest::TankAttachmentTable();
        // This row is charged nothing in StartingMoneyByLevelAndTankInPlay, even though a price is
        // set for its id.
        rows.push_back(Row(kOrphanGrade, 13, {{3, "9"}, {5, "104"}, {8, "90"}}));
        return rows;
    }
    // The four slots as the last message 23 carried them, and its flag.
    std::vector<BtMissionSlot> LastRecord(int* flag = nullptr) const
    {
        // Without any message 23 the result is default slots and the flag is left untouched.
        // Callers start the flag at -1, so a message that never came fails their check for 0.
        const auto all = m_User.MessagesOf(zvhostmsg::kUpdateBattleMission);
        std::vector<BtMissionSlot> slots(kZVMissionSlots);
        if (all.empty())
            return slots;
        // The body is 64 bytes for the four slots, 16 each, followed by the int32 flag at offset
        // 64.
        EXPECT_EQ(all.back().body.size(), 64u + 4u);
        std::memcpy(slots.data(), all.back().body.data(), 64);
        if (flag)
            *flag = RecordOf<int32_t>(all.back(), 64);
        return slots;
    }
    // Gives one flag per message 23 in sending order, so comparing the list also checks how many
    // were sent.
    std::vector<int> Flags() const
    {
        std::vector<int> out;
        for (const RecordingUser::Message& m : m_User.MessagesOf(zvhostmsg::kUpdateBattleMission))
            out.push_back(RecordOf<int32_t>(m, 64));
        return out;
    }
};

TEST_F(UserTankMissionTest, SetupMissionStartsTheMapsMissions)
{
    m_User.m_TankPrices = {{kSecond, 100}};
    m_User.m_AttachmentPrices = {{kGrade1, 150}};
    m_User.m_nAttachmentGeneration = 2;
    Put(kSecond, 4, 4, kGrade1);
    ZVBtObjectShp* door = Building(kMissionDoor, 0, 9, 9);
    door->data2 = 2;
    Forget();
    // The clock has moved on by 5000 ms, yet the accept message must carry 0: it tells time since
    // the start, not the clock.
    ZVClock::Advance(5000);
    m_pTank->SetupMission(m_pMap->GetMapInfo());

    EXPECT_EQ(m_User.Types(), (std::vector<int16_t> {zvhostmsg::kUpdateMyData, zvhostmsg::kStoreTankList,
                                                      zvhostmsg::kUpdateBattleMission, zvhostmsg::kAcceptMission}));
    // 500 - 100 for the tank - 150 for its attachment leaves 250.
    EXPECT_EQ(m_pTank->GetJunka(), 500 - 100 - 150) << "the budget less the tank in play";

    // "30012_2": tank 12 carrying attachment 3, then tank 2.
    const RecordingUser::Message storage = m_User.MessagesOf(zvhostmsg::kStoreTankList)[0];
    // The body is an int32 count followed by that many packed entries, so the second entry starts
    // one entry size after offset 4.
    ASSERT_EQ(storage.body.size(), 4 + 2 * sizeof(ZVStorageTankPk));
    EXPECT_EQ(RecordOf<int32_t>(storage), 2);
    const ZVStorageTankPk first = RecordOf<ZVStorageTankPk>(storage, 4);
    const ZVStorageTankPk second = RecordOf<ZVStorageTankPk>(storage, 4 + sizeof(ZVStorageTankPk));
    EXPECT_EQ(first.nTankId, kBest);
    EXPECT_EQ(first.nHp, 800);
    EXPECT_EQ(first.nTankAttachmentId, kSingle);
    EXPECT_EQ(first.nAttachmentHp, 80);
    EXPECT_EQ(first.nAttachmentLevel, 2);
    EXPECT_EQ(second.nTankId, kSecond);
    EXPECT_EQ(second.nTankAttachmentId, 0);
    // Stored tanks are looked up by battle id, so two entries must not share one.
    EXPECT_NE(first.nBattleId, second.nBattleId);
    EXPECT_EQ(m_pTank->GetStorageObjCount(), 2);

    int flag = -1;
    const std::vector<BtMissionSlot> slots = LastRecord(&flag);
    EXPECT_EQ(flag, 0);
    // A slot keeps its position in the map's list; the empty third place does not pull the fourth
    // mission forward.
    const int ids[] = {kKillMission, kTimeMission, 0, kKillMission2};
    for (int k = 0; k < kZVMissionSlots; ++k) {
        EXPECT_EQ(slots[k].nMissionId, ids[k]) << k;
        EXPECT_EQ(m_pTank->m_Missions[k].nMissionId, ids[k]) << k;
    }
    EXPECT_EQ(FirstInts(zvhostmsg::kAcceptMission), std::vector<int> {0}) << "the mission clock starts at 0";
    EXPECT_EQ(door->m_nTeam, 1) << "the mission doors open for the player's team";
    EXPECT_EQ(ActionsOf(battle_building_occupy).size(), 1u);
}

TEST_F(UserTankMissionTest, StartingMoneyByLevelAndTankInPlay)
{
    struct Case {
        const char* what;
        int level;
        bool inPlay;
        int tankPrice;
        int attachment;   // tank-attachment row in play, 0 for none
        int attachmentHp; // -1: the row's full hp
        int junka;
    };
    // With the tank in play, the prices are taken off the level's budget and the result is held at
    // 10 or more: 500 - 600 gives 10. Out of play nothing is taken off and that floor does not
    // apply, so level 3 keeps its 5.
    const Case cases[] = {
        {"no level row", 9, true, 0, 0, -1, 10},
        {"prices above the budget", 1, true, 600, 0, -1, 10},
        {"a tank out of play costs nothing", 1, false, 600, 0, -1, 500},
        {"out of play the budget is kept below 10", 3, false, 0, 0, -1, 5},
        {"a live attachment costs its price", 1, true, 100, kGrade1, -1, 500 - 100 - 150},
        {"a wrecked attachment costs nothing", 1, true, 100, kGrade1, 0, 500 - 100},
        {"an attachment without a user-attachment row costs nothing", 1, true, 100, kOrphanGrade, -1, 500 - 100},
    };
    // The orphan row has a price of 70, so charging it would leave 330 where 400 is expected.
    m_User.m_AttachmentPrices = {{kGrade1, 150}, {kOrphanGrade, 70}};
    m_User.m_nAttachmentGeneration = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_User.m_nLevel = c.level;
        m_User.m_TankPrices = {{kFirst, c.tankPrice}};
        if (c.inPlay) {
            Put(kFirst, 4, 4, c.attachment);
            // Set after Put, which mounts the attachment at full hit points; 0 makes it a wreck
            // that is still mounted.
            if (c.attachmentHp >= 0)
                m_pTank->m_GameBase.nAttachmentHp = c.attachmentHp;
        } else {
            m_pTank->ClearTank();
        }
        m_pTank->SetupMission(m_pMap->GetMapInfo());
        EXPECT_EQ(m_pTank->GetJunka(), c.junka);
        // SetupMission puts the map's tanks into the storage, so it is emptied to start the next
        // case without them.
        m_pTank->m_StorageList.clear_objs();
    }
}

TEST_F(UserTankMissionTest, AMapWithoutMissionsStartsNone)
{
    // Marker values: if SetupMission did any work before finding no mission to start, the 77 or
    // the 3 would change.
    m_pTank->m_nJunka = 77;
    m_pTank->m_Missions[1].nMissionId = 3;
    for (const char* list : {"", "999"}) {
        // The string only chooses the list: empty means no missions at all, and otherwise the
        // single id 999 is used.
        m_pMap->GetMapInfo()->m_vMissions = list[0] ? std::vector<int> {999} : std::vector<int> {};
        m_pTank->SetupMission(m_pMap->GetMapInfo());
        EXPECT_TRUE(m_User.m_Messages.empty()) << list;
        EXPECT_EQ(m_pTank->GetJunka(), 77);
        EXPECT_EQ(m_pTank->m_Missions[1].nMissionId, 3);
        EXPECT_EQ(m_pTank->GetStorageObjCount(), 0);
    }
    // The id -4 clears the 3 left in slot 1 but does not end the list, so the third id still lands
    // in slot 2. Slot 3 has no entry and stays 0.
    m_pMap->GetMapInfo()->m_vMissions = {kKillMission, -4, kTimeMission};
    m_pTank->SetupMission(m_pMap->GetMapInfo());
    EXPECT_EQ(m_pTank->m_Missions[1].nMissionId, 0) << "an id below 1 leaves its slot empty";
    EXPECT_EQ(m_pTank->m_Missions[2].nMissionId, kTimeMission);
    EXPECT_EQ(m_pTank->m_Missions[3].nMissionId, 0);
}

TEST_F(UserTankMissionTest, EachKindFollowsItsRule)
{
    // One call of UpdateMission and what both slots must hold after it. Steps of a case build on
    // each other.
    struct Step {
        bt_mission_type kind;
        int value;
        int progress[2]; // slots 0 and 1 afterwards
        int state[2];
    };
    struct Case {
        const char* what;
        std::vector<int> missions;
        std::vector<Step> steps;
        std::vector<int> flags; // of the messages 23 sent
    };
    // Kills add up: 3 + 4 = 7 is capped at the goal of 5 and sets state 1. The time limit is given
    // elapsed milliseconds instead of an increment: 599999 changes nothing, and 600000, ten
    // minutes, sets state 2. Deaths add up to 3 and then fail with state 2. Steps that change
    // neither value nor state send no message, which is why some flag lists are shorter than the
    // steps.
    const Case cases[] = {
        {"a counter reaches its goal and keeps counting capped",
         {kKillMission, kTimeMission},
         {{bt_mission_kill_tanks, 3, {3, 0}, {0, 0}},
          {bt_mission_kill_tanks, 4, {5, 0}, {1, 0}},
          {bt_mission_kill_tanks, 1, {5, 0}, {1, 0}}},
         {1, 1}},
        {"two slots of the kind both advance",
         {kKillMission, kKillMission2},
         {{bt_mission_kill_tanks, 2, {2, 2}, {0, 0}}},
         {1}},
        {"a time limit fails at its minutes",
         {kTimeMission, kKillMission},
         {{bt_mission_time_limit, 599999, {0, 0}, {0, 0}},
          {bt_mission_time_limit, 600000, {0, 0}, {2, 0}},
          {bt_mission_time_limit, 900000, {0, 0}, {2, 0}}},
         {1}},
        {"a death limit fails at its count",
         {kDeathMission},
         {{bt_mission_death_limit, 1, {1, 0}, {0, 0}},
          {bt_mission_death_limit, 1, {2, 0}, {0, 0}},
          {bt_mission_death_limit, 1, {3, 0}, {2, 0}},
          {bt_mission_death_limit, 1, {3, 0}, {2, 0}}},
         {1, 1, 1}},
        {"a target takes the state it is given",
         {kTargetMission},
         {{bt_mission_target0, 1, {0, 0}, {1, 0}}, {bt_mission_target0, 1, {0, 0}, {1, 0}}},
         {1}},
        {"other kinds and missing rows take nothing",
         {kKillMission, 999},
         {{bt_mission_hostages, 3, {0, 0}, {0, 0}}},
         {}},
        {"no main mission, no progress",
         {0, kKillMission},
         {{bt_mission_kill_tanks, 3, {0, 0}, {0, 0}}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Wipes the progress of the previous case; the ids are then written straight into the
        // slots, which also allows 0 and an id without a row.
        Missions({});
        for (size_t k = 0; k < c.missions.size(); ++k)
            m_pTank->m_Missions[k].nMissionId = c.missions[k];
        // Flags() reads the whole record, so messages of earlier cases would be counted as well.
        m_User.m_Messages.clear();
        for (const Step& s : c.steps) {
            m_pTank->UpdateMission(s.kind, s.value, true);
            for (int k = 0; k < 2; ++k) {
                EXPECT_EQ(m_pTank->m_Missions[k].nValue, s.progress[k]) << s.value << " slot " << k;
                EXPECT_EQ(m_pTank->m_Missions[k].nState, s.state[k]) << s.value << " slot " << k;
            }
        }
        EXPECT_EQ(Flags(), c.flags);
    }

    // A closed slot takes no progress; without notify nothing is sent.
    Missions({kKillMission, kKillMission2});
    // Both slots are of the kill kind, so only the closed state can keep the second one at 0.
    m_pTank->m_Missions[1].nState = BtMissionSlot::State_Closed;
    m_User.m_Messages.clear();
    m_pTank->UpdateMission(bt_mission_kill_tanks, 2, false);
    EXPECT_EQ(m_pTank->m_Missions[0].nValue, 2);
    EXPECT_EQ(m_pTank->m_Missions[1].nValue, 0);
    EXPECT_TRUE(m_User.m_Messages.empty());
}

TEST_F(UserTankMissionTest, StatesByKind)
{
    Missions({kTimeMission, kKillMission, kDeathMission, kKillMission2});
    // The two kill missions get different states, so the answer 2 can only come from slot 1 and
    // not from slot 3.
    m_pTank->m_Missions[1].nState = 2;
    m_pTank->m_Missions[3].nState = 1;
    EXPECT_EQ(m_pTank->getMissionState(bt_mission_kill_tanks), 2) << "the first slot of the kind answers";
    EXPECT_EQ(m_pTank->getMissionState(bt_mission_hostages), 0);
    EXPECT_EQ(m_pTank->getMissionInfoByType(bt_mission_death_limit)->m_nId, kDeathMission);
    EXPECT_EQ(m_pTank->getMissionInfoByType(bt_mission_hostages), nullptr);
    // Reading stops at the first slot of the kind, but writing reaches each slot of it: both kill
    // slots become 3 and the time slot stays 0.
    m_pTank->setMissionState(bt_mission_kill_tanks, 3);
    EXPECT_EQ(m_pTank->m_Missions[1].nState, 3);
    EXPECT_EQ(m_pTank->m_Missions[3].nState, 3);
    EXPECT_EQ(m_pTank->m_Missions[0].nState, 0);
    // The address is compared, so the result must point into the tank's own slots and not at a
    // copy.
    EXPECT_EQ(m_pTank->getMissionById(kKillMission2), &m_pTank->m_Missions[3]);
    EXPECT_EQ(m_pTank->getMissionById(77), nullptr);
}

TEST_F(UserTankMissionTest, TheTrainingMissionStartsItsClock)
{
    Missions({kKillMission});
    // A leftover time that the start has to replace, or the 1500 expected at the end would be
    // wrong.
    m_pTank->m_nMissionTime = 9000;
    m_pTank->StartXunLianeMission();
    EXPECT_EQ(m_pTank->m_Missions[0].nMissionId, 60001);
    EXPECT_EQ(m_pTank->m_Missions[1].nMissionId, 0);
    EXPECT_EQ(m_pMap->m_nSpawnTimer, kNow + 3000);
    EXPECT_EQ(m_User.Types(), (std::vector<int16_t> {zvhostmsg::kUpdateBattleMission, zvhostmsg::kAcceptMission,
                                                      zvhostmsg::kStartMission}));
    EXPECT_EQ(FirstInts(zvhostmsg::kStartMission), std::vector<int> {0});
    ZVClock::Advance(1500);
    // The mission time is the time since the start: 1500 ms after it, whatever the clock reads.
    EXPECT_EQ(m_pTank->GetMissionTime(), 1500);
}

TEST_F(UserTankMissionTest, DoneFlagsAndUnlocks)
{
    struct Case {
        int mission, sub;
        bt_map_levelhard hard;
        int bit; // -1: none
    };
    // Mission 101 with sub 0 on normal is bit 0, the lowest flag. Mission 99 lies below it and
    // must set nothing.
    const Case cases[] = {
        {101, 2, bt_map_levelhard_nightmare, 402},
        {501, 0, bt_map_levelhard_hell, 1516},
        {101, 0, bt_map_levelhard_normal, 0},
        {99, 0, bt_map_levelhard_normal, -1},
    };
    for (const Case& c : cases) {
        // Done flags stay set until cleared, so each case begins with none.
        std::memset(m_User.m_Mission, 0, sizeof m_User.m_Mission);
        m_pTank->SetMissionDone(c.mission, c.sub, c.hard);
        // The whole range is scanned to catch stray bits as well. With -1 no index matches, so all
        // of them must be clear.
        for (int bit = 0; bit < ZVUserShp::kMissionBits; ++bit)
            EXPECT_EQ(m_User.IsMissionDone(bit), bit == c.bit) << c.mission << " bit " << bit;
    }
    std::memset(m_User.m_Mission, 0, sizeof m_User.m_Mission);
    // Map unlocks live in the same flag array as finished missions, here at bit 903.
    m_pTank->SetMapUnlock(3000, bt_map_levelhard_nightmare, true);
    EXPECT_TRUE(m_User.IsMissionDone(903)) << "map 3000 on nightmare";
}

TEST_F(UserTankMissionTest, GivingUpClosesTheDoorsAndClearsTheBattle)
{
    Put(kFirst);
    // The door starts with team 1, the state SetupMission leaves it in, and must go back to 0.
    ZVBtObjectShp* door = Building(kMissionDoor, 1, 9, 9);
    door->data2 = 2;
    Missions({kKillMission, kTimeMission});
    // Each value that giving up must clear is first made other than 0, so the checks below cannot
    // pass by default.
    m_pTank->m_Missions[0].nValue = 3;
    m_pTank->m_nJunka = 400;
    m_pTank->m_nMissionTime = 7000;
    m_pTank->m_Stats.nKills = 4;
    m_pTank->m_nDescovers[0] = 2;
    Store(Entry(kSecond));
    Forget();
    m_pTank->GiveUpMission();

    EXPECT_EQ(door->m_nTeam, 0);
    EXPECT_EQ(m_pTank->m_Missions[0].nMissionId, 0);
    EXPECT_EQ(m_pTank->GetStorageObjCount(), 0);
    EXPECT_EQ(m_pTank->GetJunka(), 0);
    EXPECT_EQ(m_pTank->m_Stats.nKills, 0);
    EXPECT_EQ(m_pTank->m_nDescovers[0], 0);
    EXPECT_EQ(m_pTank->GetMissionTime(), 0);
    int flag = -1;
    // LastRecord runs once, before the first pass of the loop, so the flag is already filled in
    // when it is checked afterwards.
    for (const BtMissionSlot& slot : LastRecord(&flag))
        EXPECT_EQ(slot.nMissionId, 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(ActionsOf(battle_tank_reset).size(), 1u) << "the tank in play starts again";
}

} // namespace
} // namespace zvplayertanktest
