/*
 * Checks what happens to a tank's battle state when it is saved, restored, cleared and reported at
 * the end of a battle. PlayABattle fills the tank with distinct values, SavedBytes captures the
 * save message it sends, and the tests compare that with fixed byte offsets or load it back.
 * BattleEndTest builds on the same state and reads the end report front to back, so its readers
 * must be called in the order the fields were written. NoticeBattleEnd also changes the user's
 * stamina and mission flags, which tests that call it several times have to reset.
 */
#include "sim/host/player_tank_test_util.h"

#include "player/ZV_DB_GameSaveTemp.h"
#include "player/ZV_RewardBase.h"
#include "sim/host/zv_host_msg.h"

#include <set>

namespace zvplayertanktest {
namespace {

constexpr int16_t kMsgGameSaveTemp = 30;
constexpr int16_t kMsgBattleEnd = 26;

class UserTankSaveTest : public PlayerTankTest {
protected:
    // Reads a value at a byte offset. The copy avoids unaligned access, and an offset past the end
    // fails the test and yields zero instead of reading outside the vector. EXPECT is used because
    // ASSERT cannot return from a function that has a result.
    template <class T>
    static T At(const std::vector<uint8_t>& bytes, size_t offset)
    {
        T v {};
        EXPECT_LE(offset + sizeof(T), bytes.size()) << offset;
        if (offset + sizeof(T) <= bytes.size())
            std::memcpy(&v, bytes.data() + offset, sizeof(T));
        return v;
    }
    // A battle worth saving: money, statistics, three storage entries,
    // missions, discoveries and 300 s of mission time.
    void PlayABattle()
    {
        m_Feild.SetLevelHard(bt_map_levelhard_nightmare);
        m_pTank->m_nJunka = 4321;
        ZVUserBattleStats& s = m_pTank->m_Stats;
        s.nKills = 7;
        s.nDeaths = 9;
        s.nHostages = 2;
        s.nBuildings = 3;
        s.nScore = 5;
        s.nBestTankId = kBest;
        s.nCarried = 6;
        // Each counter gets its own value, so two swapped counters would show up in the save or
        // the report.
        for (int i = 0; i < ZVUserBattleStats::kCounters; ++i)
            s.nCounters[i] = uint16_t(100 + i);
        ZVTankGameBase tank = Entry(kSecond, kGrade2);
        tank.nLevel = 3;
        tank.nExp = 55;
        tank.nGeneration = 1;
        tank.buffs[3] = 2;
        tank.nBuffTimer27 = 11;
        tank.nBuffTimer6 = 12;
        tank.nBuffTimer3 = 13;
        tank.attachment.nLevel = 1;
        // Deliberately below full: the restore test expects 500, which shows that this number does
        // not travel with the save.
        tank.nHp = 100;
        Store(tank);
        // Tank id 0 makes an entry that holds an attachment and no tank.
        ZVTankGameBase bare = Entry(0, kSingle);
        bare.attachment.nLevel = 2;
        Store(bare);
        Store(Entry(kFirst));
        Missions({kKillMission, kTimeMission, 0, kKillMission2});
        m_pTank->m_Missions[0].nValue = 4;
        m_pTank->m_Missions[1].nState = 1;
        m_pTank->m_nDescovers[0] = 4;
        m_pTank->m_nDescovers[1] = 6;
        m_pTank->m_nMissionTime = 250000;
        // The mission time is the banked 250000 ms plus the time since this tick. The clock must
        // be advanced after the tick is taken; the 50000 ms then make 300000.
        m_pTank->m_nMissionStartTick = ZVGetTimeTick();
        ZVClock::Advance(50000);
    }
    std::vector<uint8_t> SavedBytes()
    {
        // Earlier messages are dropped so that exactly one save is expected, which lets a test
        // call this more than once. An empty vector comes back when nothing was sent, so the
        // caller's size check fails instead of an index.
        m_User.m_Messages.clear();
        m_pTank->SaveGameTempToClient();
        const auto saved = m_User.MessagesOf(kMsgGameSaveTemp);
        EXPECT_EQ(saved.size(), 1u);
        return saved.empty() ? std::vector<uint8_t> {} : saved[0].body;
    }
};

TEST_F(UserTankSaveTest, TheSaveMatchesItsByteMap)
{
    PlayABattle();
    const std::vector<uint8_t> b = SavedBytes();
    ASSERT_EQ(b.size(), 1536u);
    EXPECT_EQ(At<int32_t>(b, 0), kMapId);
    EXPECT_EQ(At<int32_t>(b, 4), 2);
    EXPECT_EQ(At<int32_t>(b, 8), 4321);
    const int32_t stats[] = {7, 9, 2, 3, 5, kBest};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(At<int32_t>(b, 12 + 4 * size_t(i)), stats[i]) << i;
    EXPECT_EQ(At<uint16_t>(b, 36), 6);
    EXPECT_EQ(At<uint16_t>(b, 38), 0);

    // Storage entries of 48 bytes from 40.
    EXPECT_EQ(At<int32_t>(b, 40), kSecond);
    // Offsets inside an entry are the absolute ones minus 40: the level sits at 4, the buffs start
    // at 14, the attachment id is at 44 and its level at 46. The same 44 and 46 are used for the
    // second entry, which starts at 88.
    EXPECT_EQ(At<int16_t>(b, 44), 3);
    EXPECT_EQ(At<int16_t>(b, 46), 0);
    EXPECT_EQ(At<int32_t>(b, 48), 55);
    EXPECT_EQ(At<int16_t>(b, 52), 1);
    EXPECT_EQ(At<int8_t>(b, 54 + 3), 2);
    EXPECT_EQ(At<int16_t>(b, 78), 11);
    EXPECT_EQ(At<int16_t>(b, 80), 12);
    EXPECT_EQ(At<int16_t>(b, 82), 13);
    EXPECT_EQ(At<int16_t>(b, 84), kGrade2);
    EXPECT_EQ(At<int16_t>(b, 86), 1);
    EXPECT_EQ(At<int32_t>(b, 88), 0) << "a bare attachment writes only its own bytes";
    EXPECT_EQ(At<int16_t>(b, 88 + 44), kSingle);
    EXPECT_EQ(At<int16_t>(b, 88 + 46), 2);
    EXPECT_EQ(At<int32_t>(b, 136), kFirst);
    // The storage area runs from 40 to 1384, room for 1344 / 48 = 28 entries. Three are used, so
    // everything from 184 on must be zero and no stale bytes may be sent.
    for (size_t at = 40 + 3 * 48; at < 1384; ++at)
        ASSERT_EQ(b[at], 0) << at;

    // The mission slots are saved byte for byte: 64 bytes, ending at 1448 where the discoveries
    // begin. A change to the slot's layout therefore changes the save format.
    EXPECT_EQ(std::memcmp(b.data() + 1384, m_pTank->m_Missions, 64), 0);
    EXPECT_EQ(At<int32_t>(b, 1384), kKillMission);
    EXPECT_EQ(At<int32_t>(b, 1448), 4);
    EXPECT_EQ(At<int32_t>(b, 1452), 6);
    for (int i = 0; i < ZVUserBattleStats::kCounters; ++i)
        EXPECT_EQ(At<uint16_t>(b, 1496 + 2 * size_t(i)), 100 + i) << i;
    // Two filler bytes bring the 8-byte mission time to 1528, a multiple of 8.
    EXPECT_EQ(At<uint16_t>(b, 1526), 0);
    EXPECT_EQ(At<int64_t>(b, 1528), 300000);

    // A mission time past 2^31 ms is written sign-extended.
    m_pTank->m_nMissionTime = INT32_MIN + 5;
    // Taking the tick again makes the elapsed time 0; otherwise the 50000 ms from PlayABattle
    // would be added to the expected value.
    m_pTank->m_nMissionStartTick = ZVGetTimeTick();
    EXPECT_EQ(At<int64_t>(SavedBytes(), 1528), int64_t(INT32_MIN) + 5);
}

TEST_F(UserTankSaveTest, NoSaveOffTheField)
{
    PlayABattle();
    m_pTank->m_pUser = nullptr;
    m_pTank->SaveGameTempToClient();
    // The user is put back before the map is removed, so each call is missing just one of the two.
    m_pTank->m_pUser = &m_User;
    m_pTank->m_pBattleMap = nullptr;
    m_pTank->SaveGameTempToClient();
    m_pTank->m_pBattleMap = m_pMap;
    EXPECT_TRUE(m_User.MessagesOf(kMsgGameSaveTemp).empty());
}

TEST_F(UserTankSaveTest, LoadGameTempInitDataRestoresTheSave)
{
    PlayABattle();
    Put(kFirst);
    const std::vector<uint8_t> bytes = SavedBytes();
    ZV_DB_GameSaveTemp save {};
    // The message body is copied straight over the struct, so both must have the same size and
    // layout.
    ASSERT_EQ(bytes.size(), sizeof save);
    std::memcpy(&save, bytes.data(), sizeof save);
    save.tanks[3].nTankId = 99; // a tank the table no longer has, with its attachment
    save.tanks[3].nTankAttachmentId = kGrade1;
    save.tanks[4].nTankId = 98; // and one without

    // Empties the tank first, storage included, so that whatever is found afterwards came from the
    // save.
    m_pTank->ClearGameInfo();
    const uint64_t start = ZVGetTimeTick();
    m_pTank->LoadGameTempInitData(save);
    // The mission starts now, so GetMissionTime shows the restored 300000 ms with no elapsed time
    // on top.
    m_pTank->m_nMissionStartTick = start;

    EXPECT_EQ(m_pTank->GetJunka(), 4321);
    EXPECT_EQ(m_pTank->m_Stats.nKills, 7);
    EXPECT_EQ(m_pTank->m_Stats.nDeaths, 9);
    EXPECT_EQ(m_pTank->m_Stats.nHostages, 2);
    EXPECT_EQ(m_pTank->m_Stats.nBuildings, 3);
    EXPECT_EQ(m_pTank->m_Stats.nScore, 5);
    EXPECT_EQ(m_pTank->m_Stats.nBestTankId, kBest);
    EXPECT_EQ(m_pTank->m_Stats.nCarried, 6);
    EXPECT_EQ(m_pTank->m_Stats.nCounters[14], 114);
    EXPECT_EQ(m_pTank->m_Missions[0].nMissionId, kKillMission);
    EXPECT_EQ(m_pTank->m_Missions[0].nValue, 4);
    EXPECT_EQ(m_pTank->m_Missions[1].nState, 1);
    EXPECT_EQ(m_pTank->m_nDescovers[1], 6);
    EXPECT_EQ(m_pTank->GetMissionTime(), 300000);

    std::vector<const ZVTankGameBase*> entries(m_pTank->m_StorageList.begin(), m_pTank->m_StorageList.end());
    // Five save entries are filled but four come back: entry 4 has neither a known tank nor an
    // attachment and is dropped. The others keep the order of the save.
    ASSERT_EQ(entries.size(), 4u);
    const ZVTankGameBase& tank = *entries[0];
    EXPECT_EQ(tank.pTankData->m_nId, kSecond);
    EXPECT_EQ(tank.nHp, 500) << "hit points are not saved: full";
    EXPECT_EQ(tank.nLevel, 3);
    EXPECT_EQ(tank.nExp, 55);
    EXPECT_EQ(tank.nGeneration, 1);
    EXPECT_EQ(tank.buffs[3], 2);
    EXPECT_EQ(tank.nBuffTimer6, 12);
    EXPECT_EQ(tank.attachment.pRow->m_nId, kGrade2);
    EXPECT_EQ(tank.attachment.nLevel, 1);
    EXPECT_EQ(tank.nAttachmentHp, 400);
    EXPECT_EQ(tank.nWeaponDirect, bt_direction_up);
    // An attachment stored alone comes back alone, as does the attachment of
    // a tank without a row.
    for (int i : {1, 3}) {
        EXPECT_EQ(entries[i]->pTankData, nullptr) << i;
        ASSERT_NE(entries[i]->attachment.pRow, nullptr) << i;
        EXPECT_EQ(entries[i]->nAttachmentHp, entries[i]->GetBaseAttchmentMaxHp()) << i;
    }
    EXPECT_EQ(entries[1]->attachment.pRow->m_nId, kSingle);
    EXPECT_EQ(entries[1]->attachment.nLevel, 2);
    EXPECT_EQ(entries[3]->attachment.pRow->m_nId, kGrade1);
    EXPECT_EQ(entries[2]->pTankData->m_nId, kFirst);
    // Storage ids are not taken from the save but given anew; a set of four ids from four entries
    // proves that none is used twice.
    std::set<int> ids;
    for (const ZVTankGameBase* e : entries)
        ids.insert(e->nBattleId);
    EXPECT_EQ(ids.size(), 4u) << "fresh storage ids";

    // With this flag set, loading replaces the saved 4321 junka with a fixed amount.
    m_pTank->m_bGod = 1;
    m_pTank->LoadGameTempInitData(save);
    EXPECT_EQ(m_pTank->GetJunka(), 9999999);
}

TEST_F(UserTankSaveTest, ClearGameInfoStartsTheTankAgain)
{
    struct Case {
        const char* what;
        int attachmentHp;
        int owned; // attachment generation
        bool kept;
    };
    // An attachment is kept only if it is both owned and unbroken. Generation -1 stands for not
    // owned, while 0 already counts as owned, so the second and third cases each break one
    // condition.
    const Case cases[] = {
        {"an owned attachment is repaired", 10, 0, true},
        {"a borrowed one is taken off", 10, -1, false},
        {"a broken one is taken off", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayABattle();
        // The tank is put on the field after PlayABattle and then damaged, so the full 800 hit
        // points and level 0 seen below can only come from the reset.
        Put(kBest, 4, 4, kGrade1);
        m_pTank->m_GameBase.nExp = 77;
        m_pTank->m_GameBase.nLevel = 2;
        m_pTank->m_GameBase.nHp = 5;
        m_pTank->m_GameBase.nAttachmentHp = c.attachmentHp;
        m_pTank->m_nRandomDropCount = 4;
        m_User.m_nAttachmentGeneration = c.owned;
        Forget();
        m_pTank->ClearGameInfo();

        EXPECT_EQ(m_pTank->GetStorageObjCount(), 0);
        EXPECT_EQ(m_pTank->m_Missions[0].nMissionId, 0);
        EXPECT_EQ(m_pTank->m_nDescovers[0], 0);
        EXPECT_EQ(m_pTank->m_Stats.nKills, 0);
        EXPECT_EQ(m_pTank->m_Stats.nCarried, 0);
        EXPECT_EQ(m_pTank->m_Stats.nCounters[3], 0);
        EXPECT_EQ(m_pTank->m_nRandomDropCount, 0);
        EXPECT_EQ(m_pTank->GetJunka(), 0);
        EXPECT_EQ(m_User.MessagesOf(zvhostmsg::kUpdateMyData).size(), 1u);

        const auto reset = ActionsOf(battle_tank_reset);
        ASSERT_EQ(reset.size(), 1u);
        // The reset is read as eight ints, 4 bytes apart: the battle id, two zeros, the tank's 800
        // / 800 hit points, then the attachment's id and its hit points. All three attachment
        // values become 0 when it is taken off.
        const std::vector<int> expected = {m_pTank->GetBattleId(), 0, 0, 800, 800, c.kept ? kGrade1 : 0,
                                           c.kept ? 300 : 0, c.kept ? 300 : 0};
        std::vector<int> got;
        for (size_t i = 0; i < expected.size(); ++i)
            got.push_back(reset[0].Int(4 * i));
        EXPECT_EQ(got, expected);
        EXPECT_EQ(m_pTank->m_GameBase.nLevel, 0);
        EXPECT_EQ(m_pTank->m_GameBase.nHp, 800);
        EXPECT_EQ(m_pTank->m_GameBase.attachment.pRow != nullptr, c.kept);
        // Frees the cell so the next case can put its tank at 4, 4 again. After the last case it
        // leaves the tank off the field, which the check below the loop depends on.
        m_pTank->ClearFromMap();
        m_pTank->ClearTank();
    }
    // Off the field only the battle state is cleared.
    ClearBatch();
    m_pTank->ClearGameInfo();
    EXPECT_TRUE(Actions().empty());
}

// Starts each test from a battle on nightmare whose main mission is done and whose tank stands on
// the field with an owned attachment. The tests change single parts of this state before calling
// NoticeBattleEnd.
class BattleEndTest : public UserTankSaveTest {
protected:
    std::vector<std::string> ExtraBuildings() override { return RandomDropRows(); }
    void SetUp() override
    {
        UserTankSaveTest::SetUp();
        m_User.m_nAttachmentGeneration = 0;
        PlayABattle(); // nightmare: stamina cost 20
        m_pTank->m_Missions[0].nState = BtMissionSlot::State_Done;
        m_pTank->m_Missions[1].nMissionId = kKillMission2;
        m_pTank->m_Missions[1].nState = BtMissionSlot::State_Running;
        m_pTank->m_Missions[2].nMissionId = 0; // the extra missions end here
        // This slot lies behind the empty one, so it is not reached when the extra missions are
        // gone through.
        m_pTank->m_Missions[3].nMissionId = kTimeMission;
        // Leaves one discovery, of kind 4, so the report's last reward list has a single item.
        m_pTank->m_nDescovers[1] = 0;
        Put(kBest, 4, 4, kGrade1);
        Forget();
    }
    std::vector<ZV_RewardBase> Rewards(BodyReader& r)
    {
        // Each list is an int count followed by that many records, and one call uses up one list.
        // A negative count is raised to 0, as it would otherwise turn into a huge size.
        std::vector<ZV_RewardBase> out(size_t(std::max(0, r.Int())));
        for (ZV_RewardBase& reward : out)
            reward = r.Get<ZV_RewardBase>();
        return out;
    }
    static std::pair<int, int> Pair(const ZV_RewardBase& r) { return {r.type, r.value}; }
    std::vector<uint8_t> EndBody() const
    {
        const auto sent = m_User.MessagesOf(kMsgBattleEnd);
        EXPECT_EQ(sent.size(), 1u);
        return sent.empty() ? std::vector<uint8_t> {} : sent[0].body;
    }
    // The main mission's rewards of one more end of a won mission.
    std::vector<ZV_RewardBase> MainRewardsOfAWin()
    {
        // An end of battle needs a done main mission and costs stamina, so both are set again
        // before each call. The user's mission flags are left alone, which makes a second win on
        // the same difficulty a repeated clear.
        m_pTank->m_Missions[0].nState = BtMissionSlot::State_Done;
        m_User.m_nTiLi = 100;
        m_User.m_Messages.clear();
        EXPECT_TRUE(m_pTank->NoticeBattleEnd(1));
        const std::vector<uint8_t> body = EndBody();
        BodyReader r(body);
        SkipToRewards(r);
        return Rewards(r);
    }
    // Past the ten ints, the counters and the tank records.
    static void SkipToRewards(BodyReader& r)
    {
        // Eight of the ten ints stand before the counters and two behind them; they are skipped in
        // one step because only the total length matters. The int read next is the number of tank
        // records.
        r.Bytes(4 * 10 + 2 * ZVUserBattleStats::kCounters);
        r.Bytes(sizeof(ZVStorageTankPk) * size_t(r.Int()));
    }
};

TEST_F(BattleEndTest, AWinnersReportDecodesItemByItem)
{
    ASSERT_TRUE(m_pTank->NoticeBattleEnd(1));
    // The mission update has to go out before the end report.
    EXPECT_EQ(m_User.Types(), (std::vector<int16_t> {zvhostmsg::kUpdateBattleMission, kMsgBattleEnd}));
    EXPECT_EQ(m_User.m_nTiLi, 100 - 20);
    const std::vector<uint8_t> body = EndBody();
    BodyReader r(body);
    // The 10 goes with the two hostages and the 600 with the best tank. The 0 is for kills against
    // deaths: 7 - 9 is negative and counts as nothing, not as a deduction.
    EXPECT_EQ(r.Int(), 10 + 0 + 600 + 1800) << "score";
    EXPECT_EQ(m_pTank->m_Stats.nScore, 2410);
    EXPECT_EQ(r.Int(), 20) << "stamina cost";
    EXPECT_EQ(r.Int(), 4321) << "junka";
    EXPECT_EQ(r.Int(), 300000) << "mission time";
    EXPECT_EQ(r.Int(), 7);
    EXPECT_EQ(r.Int(), 9);
    EXPECT_EQ(r.Int(), 3) << "buildings";
    EXPECT_EQ(r.Int(), 2) << "hostages";
    for (int i = 0; i < ZVUserBattleStats::kCounters; ++i)
        EXPECT_EQ(r.Get<uint16_t>(), 100 + i);
    EXPECT_EQ(r.Int(), kBest) << "tank in play";
    EXPECT_EQ(r.Int(), kGrade1) << "its attachment";
    ASSERT_EQ(r.Int(), 4) << "the tank and three storage entries";
    // The tank in play comes first, then the storage entries in their own order.
    const ZVStorageTankPk own = r.Get<ZVStorageTankPk>();
    EXPECT_EQ(own.nTankId, kBest);
    EXPECT_EQ(own.nBattleId, m_pTank->GetBattleId());
    EXPECT_EQ(r.Get<ZVStorageTankPk>().nTankId, kSecond);
    EXPECT_EQ(r.Get<ZVStorageTankPk>().nTankAttachmentId, kSingle);
    EXPECT_EQ(r.Get<ZVStorageTankPk>().nTankId, kFirst);

    // Main mission: 500 junka with the nightmare bonus; extra mission 104:
    // 100 junka; the empty slot 2 ends the extra missions.
    const std::vector<ZV_RewardBase> main = Rewards(r);
    ASSERT_EQ(main.size(), 1u);
    EXPECT_EQ(Pair(main[0]), std::make_pair(4, 4500));
    const std::vector<ZV_RewardBase> extra1 = Rewards(r);
    ASSERT_EQ(extra1.size(), 0u) << "mission 104 is not done";
    EXPECT_TRUE(Rewards(r).empty());
    EXPECT_TRUE(Rewards(r).empty());
    // One discovery of kind 4 (junka, rolled).
    const std::vector<ZV_RewardBase> found = Rewards(r);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].type, reward_junka);
    // The roll uses integer division, so 150 / 4 is 37 and the lower end is 4000 + 3700 = 7700;
    // the upper end is 4000 + 7500 = 11500. The nightmare bonus of 4000 is added to rolled amounts
    // as well.
    EXPECT_GE(found[0].value, 4000 + 100 * (150 / 4));
    EXPECT_LE(found[0].value, 4000 + 100 * (150 / 2));

    const uint8_t* flags = r.Bytes(ZVUserShp::kMissionBytes);
    ASSERT_NE(flags, nullptr);
    // The report carries the flags as they are after the win, so the mission must be marked done
    // before the body is written.
    EXPECT_EQ(std::memcmp(flags, m_User.m_Mission, ZVUserShp::kMissionBytes), 0);
    // Done flags are kept under the main mission's id plus the slot index and the difficulty: 0 is
    // the main mission, 1 to 3 are the extra ones.
    EXPECT_TRUE(m_User.IsMissionDone(kKillMission, 0, bt_map_levelhard_nightmare));
    EXPECT_FALSE(m_User.IsMissionDone(kKillMission, 1, bt_map_levelhard_nightmare));
    EXPECT_TRUE(m_User.IsMissionDone(ZV_DB_PlayerBasePk::GetMapUnlockBit(kMapId, bt_map_levelhard_nightmare)))
        << "a main map is unlocked";
    EXPECT_EQ(r.Int(), 7 + 5) << "mission points of the main and every extra mission row";
    // Nothing may be left over, so a field added to the report fails here until this test reads it
    // too.
    EXPECT_TRUE(r.AtEnd());
}

TEST_F(BattleEndTest, TheScoreOfARestoredSaveStaysInRange)
{
    struct Case {
        int32_t hostages, kills, deaths, best, score;
    };
    // The first two cases push the sum past both ends of 32 bits, and the score must stop at the
    // limit instead of wrapping. In the third, (9 - 7) * 30 gives the 60, and a best tank of 0
    // adds nothing.
    const Case cases[] = {
        {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MAX},
        {INT32_MIN, 0, INT32_MAX, INT32_MIN, INT32_MIN},
        {0, 9, 7, 0, 60 + 1800},
    };
    for (const Case& c : cases) {
        m_pTank->m_Stats.nHostages = c.hostages;
        m_pTank->m_Stats.nKills = c.kills;
        m_pTank->m_Stats.nDeaths = c.deaths;
        m_pTank->m_Stats.nBestTankId = c.best;
        MainRewardsOfAWin();
        EXPECT_EQ(m_pTank->m_Stats.nScore, c.score) << c.kills;
    }
}

TEST_F(BattleEndTest, RepeatedClearsGiveLess)
{
    // This is the table's own row and not a copy, so the edits below change what NoticeBattleEnd
    // pays.
    Table_BtMission* main = BtMissionTableManager::GetInstance()->GetDataById(kKillMission);
    struct Case {
        const char* what;
        bt_map_levelhard hard;
        bool done;
        int kind, value;
        int rewardKind, rewardValue; // -1: rolled
    };
    // Halving comes before the bonus: 3000 / 2 + 4000 = 5500, whereas halving the sum would give
    // 3500.
    const Case cases[] = {
        {"junka, first clear", bt_map_levelhard_nightmare, false, 4, 3000, 4, 7000},
        {"junka halves once done", bt_map_levelhard_nightmare, true, 4, 3000, 4, 5500},
        {"fragments as given", bt_map_levelhard_normal, false, 1, 5001, 1, 5001},
        {"fragments rolled on hell", bt_map_levelhard_hell, false, 1, 5001, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        main->m_vRewardType = {c.kind};
        main->m_vRewardValue = {c.value};
        m_Feild.SetLevelHard(c.hard);
        // Each win marks the mission done, so the flags are wiped before each case and only c.done
        // decides whether this is a repeated clear.
        std::memset(m_User.m_Mission, 0, sizeof m_User.m_Mission);
        if (c.done)
            m_pTank->SetMissionDone(kKillMission, 0, c.hard);
        const std::vector<ZV_RewardBase> got = MainRewardsOfAWin();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].type, c.rewardKind);
        if (c.rewardValue >= 0) {
            EXPECT_EQ(got[0].value, c.rewardValue);
        } else {
            EXPECT_NE(got[0].value, c.value) << "the given amount is not used";
        }
    }
    // A repeated clear turns fragments into a random reward.
    main->m_vRewardType = {1};
    main->m_vRewardValue = {5001};
    std::set<int> kinds;
    // The last case left the battle on hell and its win marked the mission done there, so all 40
    // wins count as repeated ones.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::srand(seed);
        const std::vector<ZV_RewardBase> got = MainRewardsOfAWin();
        ASSERT_EQ(got.size(), 1u) << seed;
        EXPECT_NE(Pair(got[0]), std::make_pair(1, 5001));
        kinds.insert(got[0].type);
    }
    EXPECT_EQ(kinds, (std::set<int> {reward_suipian, reward_junka, reward_cooza})) << "stored as the kind rolled";
}

TEST_F(BattleEndTest, DoneExtraMissionsPayAndSettleTheirKinds)
{
    Missions({kKillMission, kKillMission2, kBaseMission, kDeathMission});
    m_pTank->m_Missions[0].nState = BtMissionSlot::State_Done;
    m_pTank->m_Missions[1].nState = BtMissionSlot::State_Done;
    // Two bases are given 1 as their second argument and one is given 2. Only the first two count
    // for the mission, hence the value of 2 below.
    Building(kKeptBase, 1, 2, 2);
    Building(kKeptBase, 1, 3, 2);
    Building(kKeptBase, 2, 4, 2);
    ASSERT_TRUE(m_pTank->NoticeBattleEnd(1));
    // Neither slot 2 nor slot 3 was set to done by the test; NoticeBattleEnd settles these kinds
    // itself, since they can only be judged when the battle is over.
    EXPECT_EQ(m_pTank->m_Missions[2].nValue, 2) << "the player's bases still standing";
    EXPECT_EQ(m_pTank->m_Missions[2].nState, BtMissionSlot::State_Done);
    EXPECT_EQ(m_pTank->m_Missions[3].nState, BtMissionSlot::State_Done) << "a death limit not reached";

    const std::vector<uint8_t> body = EndBody();
    BodyReader r(body);
    SkipToRewards(r);
    EXPECT_EQ(Rewards(r).size(), 1u);
    const std::vector<ZV_RewardBase> extra = Rewards(r);
    ASSERT_EQ(extra.size(), 1u);
    // The extra mission's 100 junka gets the full nightmare bonus too: 100 + 4000.
    EXPECT_EQ(Pair(extra[0]), std::make_pair(4, 4100));
    EXPECT_TRUE(Rewards(r).empty()) << "mission 107 has no rewards";
    EXPECT_TRUE(Rewards(r).empty());
    EXPECT_TRUE(m_User.IsMissionDone(kKillMission, 1, bt_map_levelhard_nightmare));
    EXPECT_TRUE(m_User.IsMissionDone(kKillMission, 2, bt_map_levelhard_nightmare)) << "done, without rewards";
    EXPECT_TRUE(m_User.IsMissionDone(kKillMission, 3, bt_map_levelhard_nightmare));
}

TEST_F(BattleEndTest, StaminaThatOnlyPaysTheCostGivesNoRewards)
{
    // Exactly the cost of 20. The payment succeeds and leaves 0, and it is this empty rest that
    // cancels the rewards.
    m_User.m_nTiLi = 20;
    m_pTank->m_Missions[1].nState = BtMissionSlot::State_Done;
    ASSERT_TRUE(m_pTank->NoticeBattleEnd(1));
    EXPECT_EQ(m_User.m_nTiLi, 0);
    const std::vector<uint8_t> body = EndBody();
    BodyReader r(body);
    SkipToRewards(r);
    // The main list, three extra lists and the discoveries are still written, each with a count of
    // 0, so the layout stays the same for the reader.
    for (int list = 0; list < 5; ++list)
        EXPECT_EQ(r.Int(), 0) << list;
    r.Bytes(ZVUserShp::kMissionBytes);
    EXPECT_EQ(r.Int(), 0) << "no mission points";
    EXPECT_TRUE(m_User.IsMissionDone(kKillMission, 0, bt_map_levelhard_nightmare));
    // The extra mission was done but is not marked, while the main mission is marked even without
    // rewards.
    EXPECT_FALSE(m_User.IsMissionDone(kKillMission, 1, bt_map_levelhard_nightmare));
}

TEST_F(BattleEndTest, LosersAndUnfinishedMissions)
{
    Missions({kTargetMission, kKillMission});
    m_pTank->m_Missions[0].nState = BtMissionSlot::State_Done;
    // The argument is the winning side and the player is on side 1. The call still returns true,
    // but a done main mission turns into a failed one and no end report is sent.
    ASSERT_TRUE(m_pTank->NoticeBattleEnd(2));
    EXPECT_EQ(m_User.Types(), std::vector<int16_t> {zvhostmsg::kUpdateBattleMission});
    EXPECT_EQ(m_pTank->m_Missions[0].nState, BtMissionSlot::State_Failed);
    EXPECT_EQ(m_User.m_nTiLi, 100) << "a loser pays no stamina";

    // For the winning side, a main mission in any of these states makes the call return false
    // before it sends anything.
    for (uint8_t state : {uint8_t(0), uint8_t(2), uint8_t(3)}) {
        m_User.m_Messages.clear();
        Missions({kKillMission});
        m_pTank->m_Missions[0].nState = state;
        EXPECT_FALSE(m_pTank->NoticeBattleEnd(1)) << int(state);
        EXPECT_TRUE(m_User.m_Messages.empty());
    }
    Missions({999});
    m_pTank->m_Missions[0].nState = BtMissionSlot::State_Done;
    EXPECT_FALSE(m_pTank->NoticeBattleEnd(1)) << "no mission row";
    EXPECT_TRUE(m_User.m_Messages.empty());
}

} // namespace
} // namespace zvplayertanktest
