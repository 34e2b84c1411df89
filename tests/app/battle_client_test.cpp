/*
 * Feeds host messages to the battle client and compares the calls it makes on its screens with
 * expected lists. Deliver hands over a message id and a body; the fixture's screens write each
 * call as text into a log and collect dialogs, scene messages and scheduled actions, which the
 * tests then press or run themselves. Further tests look at the data store, at bodies that are cut
 * or announce a wrong count, and at screens that are absent. The log and the other collections
 * keep growing until they are cleared, so most checks depend on a clear just before the delivery.
 */
#include "battle_fixture.h"

#include "data/BigMapPathTableManager.h"
#include "data/TankDataTableManager.h"
#include "player/ZVStorageTankPk.h"

#include <gtest/gtest.h>

namespace {

using namespace apptest;

// Entries differ in the battle id alone, which is what the storage checks look for.
ZVStorageTankPk StorageEntry(int32_t battleId)
{
    ZVStorageTankPk e{};
    e.nBattleId = battleId;
    e.nTankId = 3;
    e.nHp = 40;
    return e;
}

// The calls are the complete expected log in order; an empty list means the message must cause no
// call.
struct DispatchCase {
    const char* what;
    int16_t id;
    std::string body;
    std::vector<std::string> calls;
};

TEST_F(BattleClientTest, EachHostMessageReachesItsHandlerWithItsValues)
{
    screens.hasCity = true;
    // The follower messages act on tanks the view knows: 77 is known, 78 is not.
    screens.viewTanks = {77};
    ZVTeamInfo team{};
    const std::string storage = Body().rec(StorageEntry(9)).str();
    // A prompt, message 36, acts when its first two values are 1 and 124 and its text exists: 306
    // flashes button 1 and then writes the chat line. A report, message 47, does it the other way
    // round, chat line first, and also flashes button 0 for 302 and 390, where a prompt for 302
    // flashes nothing. Message 37 enters the city on 1 and leaves it on the other values tried, 0
    // and 2. Message 62 closes the base when its second value is 3, and with 2 updates the upgrade
    // time and the cost colour.
    const DispatchCase cases[] = {
        {"snapshot", 2, "snap", {"battle.start_battle_game"}},
        {"batch", 8, Body().i8(2).zeros(16), {"battle.battle_action"}},
        {"storage entry", 10, storage, {"battle.store_tank_ok"}},
        {"storage repaired", 11, storage, {"battle.store_tank_updateHp"}},
        {"storage removed", 12, Body().i32(9), {"battle.store_tank_remove"}},
        {"storage list", 13, Body().i32(2).rec(StorageEntry(5)).rec(StorageEntry(6)),
         {"base.ClearStorage", "base.AddStorage 5", "base.AddStorage 6"}},
        {"return cooldown", 15, Body().i32(30), {"battle.battle_gobase_reset_cd"}},
        {"attachment locked", 19, Body().i8(1),
         {"battle.ReportChat 1 text-35", "bar.SetAttachmentLock 1", "battle.SetLockAttchment 1"}},
        {"attachment unlocked", 19, Body().i8(0),
         {"battle.ReportChat 1 text-36", "bar.SetAttachmentLock 0", "battle.SetLockAttchment 0"}},
        {"battle time", 25, Body().i64(123456789012), {"battle.setLeftTime 123456789012"}},
        {"my data", 28, Body().i8(3).i32(1).i32(50).i32(0), {"battle.update_mydate"}},
        {"map change", 29, Body().i32(7).i32(9), {"battle.selectBattleMap 7 9"}},
        {"spawn point", 32, Body().i32(3).i32(4), {"view.CreateStayTankSpawnPoint 3 4"}},
        {"prompt 306", 36, Body().i32(1).i32(124).i32(306), {"bar.FlashSkillButton 1", "battle.ReportChat 1 text-306"}},
        {"prompt 287", 36, Body().i32(1).i32(124).i32(287), {"bar.FlashSkillButton 2", "battle.ReportChat 1 text-287"}},
        {"prompt 302 flashes nothing", 36, Body().i32(1).i32(124).i32(302), {"battle.ReportChat 1 text-302"}},
        {"prompt without a text", 36, Body().i32(1).i32(124).i32(12345), {}},
        {"prompt of another id", 36, Body().i32(1).i32(125).i32(306), {}},
        {"prompt of another kind", 36, Body().i32(2).i32(124).i32(306), {}},
        {"city entered", 37, Body().i32(1), {"battle.EnterCityScene"}},
        {"city left", 37, Body().i32(0), {"battle.OutCityScene", "battle.CheckBGMTrans"}},
        {"city value 2", 37, Body().i32(2), {"battle.OutCityScene", "battle.CheckBGMTrans"}},
        {"mission accepted", 39, Body().i32(500), {"battle.acceptMissionOK"}},
        {"mission started off a training map", 42, Body().i32(500), {}},
        {"game over", 43, Body().i32(1).i8(1), {"battle.battle_gameover"}},
        {"map door", 44, "", {"city.SetVisible 1", "city.openMapLayout"}},
        {"report", 47, Body().i32(500), {"battle.ReportChat 1 text-500"}},
        {"report 306", 47, Body().i32(306), {"battle.ReportChat 1 text-306", "bar.FlashSkillButton 1"}},
        {"report 287", 47, Body().i32(287), {"battle.ReportChat 1 text-287", "bar.FlashSkillButton 2"}},
        {"report 302", 47, Body().i32(302), {"battle.ReportChat 1 text-302", "bar.FlashSkillButton 0"}},
        {"report 390", 47, Body().i32(390), {"battle.ReportChat 1 text-390", "bar.FlashSkillButton 0"}},
        {"best tank", 49, Body().i32(3).i32(4), {"city.ret_selectTankBest 3 4"}},
        {"follower", 50, Body().i32(77), {"bar.acceptAITankFollow 77"}},
        {"follower the view lacks", 50, Body().i32(78), {}},
        {"follower left", 52, Body().i32(77), {"bar.leaveAIFollow 77"}},
        {"follower left the view lacks", 52, Body().i32(78), {}},
        {"automatic attack on", 56, Body().i32(0), {"controls.ShowAutoAtkBtn 0"}},
        {"fire cooldown", 58, Body().i32(12), {"view.check_fire 12 1"}},
        {"team info", 60, Body().rec(team), {"base.updateSelectBaseUpgradeTeamTims"}},
        {"base upgrade", 62, Body().i32(5).i32(2).u64(99999),
         {"base.updateSelectBaseUpgradeTeamTimOne 5 2 99999", "base.updateBaseUpgradeCostColor"}},
        {"base closed", 62, Body().i32(5).i32(3).u64(0), {"battle.CloseBase", "view.SetTagVisible 1"}},
        {"base upgrade cancelled", 64, Body().i32(5).i32(2), {"base.cancelBaseUpgradeBuilding 5 2"}},
    };
    for (const DispatchCase& c : cases) {
        screens.log.clear();
        screens.messages.clear();
        Deliver(c.id, c.body);
        // The whole log is compared, so an extra call or a changed order fails as well as a
        // missing one.
        EXPECT_EQ(screens.log, c.calls) << c.what;
        // Messages the scene reads itself arrive whole, cursor at the start.
        for (const SceneMessage& m : screens.messages) {
            EXPECT_EQ(m.type, c.id) << c.what;
            // Built from iterators, because bodies may contain zero bytes that would end a C
            // string early.
            EXPECT_EQ(std::string(m.body.begin(), m.body.end()), c.body) << c.what;
        }
    }
}

TEST_F(BattleClientTest, HandlersFillTheDataStore)
{
    ZVTeamInfo team{};
    // A nonzero pattern in every byte shows that the whole structure is copied, not just some of
    // its fields.
    std::memset(&team, 0x5a, sizeof team);
    Deliver(60, Body().rec(team));
    EXPECT_EQ(std::memcmp(&store->m_team_info, &team, sizeof team), 0);

    // The message value and the stored flag are opposites: 0 turns automatic attack on and stores
    // 1, while 1 turns it off and stores 0.
    Deliver(56, Body().i32(0));
    EXPECT_EQ(store->bAutoAttack, 1);
    Deliver(56, Body().i32(1));
    EXPECT_EQ(store->bAutoAttack, 0);

    // The mission start keeps the clock and the mission time as 64 bits.
    store->m_game_save->pad1532[0] = 0x77;
    // Moves the clock off its start value, so the stored tick must come from the time of the
    // message.
    ZVClock::Advance(1234);
    Deliver(42, Body().i32(-5));
    EXPECT_EQ(store->nBattleStartTick, kStartMs + 1234);
    // The eight bytes are read as one number. Widened to 64 bits, -5 has 0xff in its upper four
    // bytes; a 32-bit write would leave the 0x77 set above in place and the result would not be
    // -5.
    int64_t saved = 0;
    std::memcpy(&saved, reinterpret_cast<const uint8_t*>(store->m_game_save.get()) + 1528, 8);
    EXPECT_EQ(saved, -5);
}

TEST_F(BattleClientTest, AutomaticAttackButtonComesBackOnlyForATankWithATurret)
{
    // Released first so that the rows come from this test's table and not from one loaded earlier.
    TankDataTableManager::ReleaseInstance();
    ASSERT_TRUE(playertest::Load<TankDataTableManager>({zvtest::Row(1, 26, {{3, "2"}}), zvtest::Row(2, 26, {})}));
    struct Case {
        const char* what;
        int tankRow;
        bool shown;
    };
    // Row 1 has a value in column 3 and counts as having a turret, row 2 leaves it out, and row 0
    // stands for no controlled tank, passed as null.
    const Case cases[] = {{"turret", 1, true}, {"no turret", 2, false}, {"no tank", 0, false}};
    for (const Case& c : cases) {
        screens.controlTankRow = c.tankRow ? TankDataTableManager::GetInstance()->GetDataById(c.tankRow) : nullptr;
        screens.log.clear();
        // Value 1 switches automatic attack off, which is when the button may come back.
        Deliver(56, Body().i32(1));
        EXPECT_EQ(screens.Has("controls.ShowAutoAtkBtn 1"), c.shown) << c.what;
    }
    // The last case has set controlTankRow to null, so no pointer to a row is left in the screens
    // when the table goes.
    TankDataTableManager::ReleaseInstance();
}

TEST_F(BattleClientTest, MessagesWithoutTheirScreenAreConsumed)
{
    // No battle scene: nothing is shown, the data store still learns.
    screens.hasBattleScene = false;
    ZVTeamInfo team{};
    team.nTeamCode = 3;
    // Without a battle scene the result dialog still appears, as it does not belong to the scene,
    // and the team information is still stored.
    const DispatchCase cases[] = {
        {"snapshot", 2, "snap", {}},
        {"storage list", 13, Body().i32(1).rec(StorageEntry(5)), {}},
        {"attachment lock", 19, Body().i8(1), {}},
        {"mission accepted", 39, Body().i32(5), {}},
        {"report", 47, Body().i32(326), {}},
        {"team info", 60, Body().rec(team), {}},
        {"result", 34, Body().i32(1), {"dialog text-329"}},
    };
    for (const DispatchCase& c : cases) {
        screens.log.clear();
        Deliver(c.id, c.body);
        EXPECT_EQ(screens.log, c.calls) << c.what;
    }
    EXPECT_EQ(store->m_team_info.nTeamCode, 3);

    // The scene without its view or city screen: their parts are skipped.
    screens.hasBattleScene = true;
    screens.hasView = false;
    screens.hasCity = false;
    // The tank is listed although the view is absent, so the follower case is skipped for want of
    // a view and not for an unknown tank.
    screens.viewTanks = {77};
    // A handler skips just the part whose screen is absent: closing a base still calls the battle
    // scene and leaves out the view's tag.
    const DispatchCase partial[] = {
        {"spawn point", 32, Body().i32(3).i32(4), {}},
        {"fire cooldown", 58, Body().i32(12), {}},
        {"follower", 50, Body().i32(77), {}},
        {"base closed", 62, Body().i32(5).i32(3).u64(0), {"battle.CloseBase"}},
        {"map door", 44, "", {}},
        {"best tank", 49, Body().i32(3).i32(4), {}},
    };
    for (const DispatchCase& c : partial) {
        screens.log.clear();
        Deliver(c.id, c.body);
        EXPECT_EQ(screens.log, c.calls) << c.what;
    }
}

TEST_F(BattleClientTest, ShortBodiesUnknownIdsAndControlMessagesChangeNothing)
{
    screens.hasCity = true;
    ZVTeamInfo team{};
    // Differs from the 0x02 bytes of the cut team information below, so even a partial copy would
    // be noticed.
    std::memset(&team, 0x11, sizeof team);
    store->m_team_info = team;
    // Several bodies stop one byte short of what is needed: 63 of 64 for a storage entry, 67 of 68
    // for the mission block with its flag, 7 of 8 for the battle time, 15 of 16 for a base
    // upgrade. The fill bytes are nonzero, so a handler that used them would leave a trace. The
    // last rows have complete bodies but ids that lie outside the handled range, belong to
    // requests or serve the connection itself.
    const DispatchCase cases[] = {
        {"storage entry cut", 10, std::string(63, '\1'), {}},
        {"storage list without its count", 13, "abc", {}},
        {"lock flag missing", 19, "", {}},
        {"mission block cut", 23, std::string(67, '\1'), {}},
        {"battle time cut", 25, std::string(7, '\1'), {}},
        {"map change cut", 29, Body().i32(7), {}},
        {"save cut", 30, std::string(1535, '\1'), {}},
        {"prompt cut", 36, Body().i32(1).i32(124), {}},
        {"game over cut", 43, Body().i32(1), {}},
        {"team info cut", 60, std::string(215, '\2'), {}},
        {"base upgrade cut", 62, std::string(15, '\1'), {}},
        {"result cut", 34, "\1\0\0", {}},
        {"id 0", 0, Body().i32(1), {}},
        {"id 65", 65, Body().i32(1), {}},
        {"id -1", -1, Body().i32(1), {}},
        {"a request id", 4, Body().zeros(16), {}},
        {"hello", 82, "key", {}},
        {"heartbeat answer", 86, "", {}},
    };
    for (const DispatchCase& c : cases) {
        screens.log.clear();
        screens.messages.clear();
        Deliver(c.id, c.body);
        EXPECT_EQ(screens.log, c.calls) << c.what;
    }
    EXPECT_EQ(std::memcmp(&store->m_team_info, &team, sizeof team), 0);
    // The cut save is filled with ones, so a partial copy would have made this map id nonzero.
    EXPECT_EQ(store->m_game_save->nMapId, 0);
    EXPECT_FALSE(client->isConnect()) << "a hello never connects the battle client";
}

TEST_F(BattleClientTest, StorageCountIsBoundedByTheEntriesPresent)
{
    struct Case {
        const char* what;
        int32_t announced;
        int present;
        size_t trailing;
        size_t added;
    };
    // The number added is the smaller of the announced count, with negatives taken as 0, and the
    // whole 64-byte entries that follow it. With 2 announced, one entry and 63 more bytes give 1,
    // because the remainder does not make an entry.
    const Case cases[] = {
        {"more announced than sent", 1000, 2, 0, 2},
        {"fewer announced than sent", 1, 3, 0, 1},
        {"negative count", -5, 2, 0, 0},
        {"trailing bytes short of an entry", 2, 1, 63, 1},
    };
    for (const Case& c : cases) {
        Body body;
        body.i32(c.announced);
        for (int i = 0; i < c.present; ++i)
            body.rec(StorageEntry(10 + i));
        body.zeros(c.trailing);
        // Three old entries are put in first: the message replaces the list, so none of them may
        // remain, not even when the count is negative.
        screens.storage.assign(3, StorageEntry(99));
        Deliver(13, body);
        // Stops the test on a wrong size, since the loop below indexes up to the expected number.
        ASSERT_EQ(screens.storage.size(), c.added) << c.what;
        for (size_t i = 0; i < c.added; ++i)
            EXPECT_EQ(screens.storage[i].nBattleId, int(10 + i)) << c.what;
    }
}

TEST_F(BattleClientTest, ResultCodesShowTheirDialogsAndTheHostsMergeCodeNothing)
{
    screens.running = ZVRunningSceneLink::Kind::battle;
    struct Case {
        int code;
        const char* text; // null: no dialog
    };
    // Codes without a text must stay silent, including 0, a negative one and 175, which lies far
    // from the others.
    const Case cases[] = {
        {1, "text-329"}, {2, "Error! GameServer Invalid Token"}, {3, nullptr}, {4, "text-331"},
        {5, "text-332"}, {6, "text-330"}, {7, nullptr}, {8, "Error! GameServer Others."},
        {175, nullptr}, {0, nullptr}, {-1, nullptr},
    };
    for (const Case& c : cases) {
        screens.dialogs.clear();
        Deliver(34, Body().i32(c.code));
        if (!c.text) {
            EXPECT_TRUE(screens.dialogs.empty()) << c.code;
            continue;
        }
        ASSERT_EQ(screens.dialogs.size(), 1u) << c.code;
        EXPECT_EQ(screens.dialogs[0].text, c.text);
        EXPECT_EQ(screens.dialogs[0].kind, 1) << "one button";
        EXPECT_EQ(screens.dialogs[0].userData, client.get());
    }

    // Its button leaves the battle scene, or on the login scene hides the wheel.
    Deliver(34, Body().i32(1));
    // Showing a dialog is logged too, so the log is cleared between the delivery and the press to
    // leave just the button's effect.
    screens.log.clear();
    screens.Press(1);
    EXPECT_EQ(screens.log, std::vector<std::string>{"battle.exitGameScene"});
    // The button's action follows the scene that is running: the same dialog leaves the battle in
    // one and hides the wheel in the other.
    screens.running = ZVRunningSceneLink::Kind::login;
    Deliver(34, Body().i32(1));
    screens.log.clear();
    screens.Press(1);
    EXPECT_EQ(screens.log, std::vector<std::string>{"login.HideLoadingWheel"});
}

TEST_F(BattleClientTest, TrainingMapMissionCountsDownASecondApart)
{
    ShowMap(kTrainingMap);
    Deliver(42, Body().i32(0));
    // The stop comes with every start on this map, even the first, when no count-down is running
    // yet.
    ASSERT_TRUE(screens.Has("scene.StopActionByTag 20001"));
    std::vector<std::string> reports;
    // Each step schedules the next one second later. Four steps give 3, 2, 1 and the closing text,
    // after which nothing is scheduled.
    for (int step = 0; step < 4; ++step) {
        ASSERT_EQ(screens.scheduled.size(), 1u) << step;
        EXPECT_EQ(screens.scheduled[0].tag, GameProcessor::kCountDownTag);
        EXPECT_FLOAT_EQ(screens.scheduled[0].seconds, 1.0f);
        screens.log.clear();
        screens.RunScheduled();
        // Other calls, such as the scheduling itself, may be in the log, so the chat lines are
        // picked out.
        for (const std::string& call : screens.log)
            if (call.rfind("battle.ReportChat", 0) == 0)
                reports.push_back(call);
    }
    EXPECT_TRUE(screens.scheduled.empty());
    EXPECT_EQ(reports, (std::vector<std::string>{"battle.ReportChat 1 3", "battle.ReportChat 1 2",
                                                 "battle.ReportChat 1 1", "battle.ReportChat 1 text-391"}));

    // A new start stops the running count-down and begins again at "3".
    Deliver(42, Body().i32(0));
    // Runs the step that shows 3, so the restart comes with the step for 2 waiting.
    screens.RunScheduled();
    Deliver(42, Body().i32(0));
    // One entry means the waiting step was removed; two count-downs side by side would give two.
    ASSERT_EQ(screens.scheduled.size(), 1u);
    screens.log.clear();
    screens.RunScheduled();
    EXPECT_TRUE(screens.Has("battle.ReportChat 1 3"));

    // Reports only while the battle scene runs; other maps never count down.
    screens.running = ZVRunningSceneLink::Kind::other;
    screens.log.clear();
    screens.RunScheduled();
    EXPECT_FALSE(screens.Has("battle.ReportChat"));
    // Steps left from the training map are dropped, so the checks below see just what the other
    // maps schedule.
    screens.scheduled.clear();
    for (int map : {kCityMap, kMissionMap}) {
        ShowMap(map);
        screens.log.clear();
        Deliver(42, Body().i32(0));
        EXPECT_TRUE(screens.scheduled.empty()) << map;
        EXPECT_FALSE(screens.Has("scene.StopActionByTag")) << map;
    }
}

TEST_F(BattleClientTest, FuelWarningSoundsAtMostOnceEveryTwoSeconds)
{
    const int32_t kFuel = 326;
    Deliver(47, Body().i32(kFuel));
    Deliver(47, Body().i32(kFuel));
    // The limit applies to the sound alone; the chat line appears for both deliveries.
    EXPECT_EQ(screens.Count("battle.ReportChat 1 text-326"), 2) << "every report is shown";
    EXPECT_EQ(screens.Count("sound.playAudio audio/effect/wm_notenoughpetroleum.mp3"), 1);
    // The second warning adds no timer of its own, so the two seconds run from the one that
    // sounded.
    ASSERT_EQ(screens.scheduled.size(), 1u);
    EXPECT_EQ(screens.scheduled[0].tag, 20003);
    EXPECT_FLOAT_EQ(screens.scheduled[0].seconds, 2.0f);

    // After the 2 s the next warning sounds again.
    screens.RunScheduled();
    Deliver(47, Body().i32(kFuel));
    EXPECT_EQ(screens.Count("sound.playAudio audio/effect/wm_notenoughpetroleum.mp3"), 2);
}

TEST_F(BattleClientTest, DefenceMissionRestartsOnlyAMapItsPathAllows)
{
    // The manager is shared, so rows loaded by an earlier test are dropped before this table is
    // loaded.
    BigMapPathTableManager::ReleaseInstance();
    // Node 1: the city; node 2: the mission map, reached from node 1; node
    // 3: the training map, the first of its path (a list cell cannot be
    // empty in table text, so its list is emptied after loading).
    ASSERT_TRUE(playertest::Load<BigMapPathTableManager>({
        zvtest::Row(1, 4, {{3, std::to_string(kCityMap)}}),
        zvtest::Row(2, 4, {{1, "1"}, {3, std::to_string(kMissionMap)}}),
        zvtest::Row(3, 4, {{3, std::to_string(kTrainingMap)}}),
    }));
    BigMapPathTableManager::GetInstance()->GetDataById(3)->m_vLinkIds1.clear();
    struct Case {
        const char* what;
        int map;
        bool unlocked; // the city at the battle's difficulty
        bool view;
        bool restarts;
    };
    // A map restarts when its node has no previous node, or when the previous node's map is
    // unlocked at the battle's difficulty. The mission map is node 2, linked to node 1, whose map
    // is the city: with the city unlocked it restarts, with the city locked it does not. The
    // training map has an empty list and needs no unlock. Map 9999 has no node and is refused, and
    // without a battlefield view even the training map is not restarted.
    const Case cases[] = {
        {"first map of its path", kTrainingMap, false, true, true},
        {"previous map unlocked", kMissionMap, true, true, true},
        {"previous map locked", kMissionMap, false, true, false},
        {"not a mission map", kCityMap, true, true, false},
        {"unknown map", 9999, true, true, false},
        {"no battlefield view", kTrainingMap, true, false, false},
    };
    for (const Case& c : cases) {
        // Set in every case, also to false, because the unlock of one case would otherwise carry
        // over to the next.
        store->m_player->SetMapUnlock(kCityMap, bt_map_levelhard_nightmare, c.unlocked);
        screens.levelHard = bt_map_levelhard_nightmare;
        screens.hasView = c.view;
        screens.log.clear();
        Deliver(45, Body().i32(c.map));
        EXPECT_EQ(screens.Has("battle.restartBattleFeild " + std::to_string(c.map)), c.restarts) << c.what;
    }
    // Unlocked at another difficulty only: locked.
    screens.hasView = true;
    // The last case above left the city unlocked at this difficulty, so it is locked again before
    // the other difficulty is opened.
    store->m_player->SetMapUnlock(kCityMap, bt_map_levelhard_nightmare, false);
    store->m_player->SetMapUnlock(kCityMap, bt_map_levelhard_normal, true);
    screens.log.clear();
    // The battle's difficulty is still nightmare, so the unlock at normal must not count.
    Deliver(45, Body().i32(kMissionMap));
    EXPECT_FALSE(screens.Has("battle.restartBattleFeild"));
    BigMapPathTableManager::ReleaseInstance();
}

TEST_F(BattleClientTest, MissionUpdateReportsAcceptedAndDoneMissions)
{
    // Entry 0 goes from running to done while entry 1 is accepted: only
    // the completion is reported; the block replaces the saved one.
    uint8_t* saved = store->m_game_save->baseState;
    int32_t id = 101;
    std::memcpy(saved, &id, 4);
    uint8_t block[64] = {};
    std::memcpy(block, &id, 4);
    block[4] = 1;
    int32_t second = 102;
    std::memcpy(block + 16, &second, 4);
    // The value after the block is the notify flag. Entry 0 turns done and entry 1 appears in the
    // same update, and the completion wins.
    Deliver(23, Body().raw(block, sizeof block).i32(1));
    EXPECT_EQ(screens.log, std::vector<std::string>{"battle.doneMissionOK"});
    EXPECT_EQ(std::memcmp(saved, block, sizeof block), 0);

    uint8_t next[64] = {};
    // Starts from the block already saved, so entry 2 at offset 32 is the one difference and
    // counts as newly accepted.
    std::memcpy(next, block, sizeof next);
    int32_t third = 103;
    std::memcpy(next + 32, &third, 4);
    screens.log.clear();
    Deliver(23, Body().raw(next, sizeof next).i32(1));
    EXPECT_EQ(screens.log, std::vector<std::string>{"battle.acceptMissionOK"});
    screens.log.clear();
    // Goes back to the earlier block with the flag at 0: nothing is reported, yet the saved block
    // is still replaced and entry 2 is gone again.
    Deliver(23, Body().raw(block, sizeof block).i32(0));
    EXPECT_TRUE(screens.log.empty()) << "no notify flag";
    EXPECT_EQ(std::memcmp(saved, block, sizeof block), 0);
}

TEST_F(BattleClientTest, ConnectionLossShowsItsDialogWhoseButtonLeavesTheBattle)
{
    struct Case {
        en_disconnet_ret reason;
        const char* text; // null: silent
    };
    // Of the five reasons, the socket error and the receive overflow show a dialog; the rest close
    // without a word to the player.
    const Case cases[] = {
        {en_disconnet_send_overflow, nullptr},
        {en_disconnet_socket_error, "Disconnect server!"},
        {en_disconnet_recv_overflow, "Recv msg len error! Disconnect server!"},
        {en_disconnet_bad_sign, nullptr},
        {en_disconnet_heartbeat_timeout, nullptr},
    };
    for (const Case& c : cases) {
        screens.dialogs.clear();
        screens.log.clear();
        client->OnClose(c.reason, true);
        if (!c.text) {
            EXPECT_TRUE(screens.dialogs.empty()) << c.reason;
            continue;
        }
        ASSERT_EQ(screens.dialogs.size(), 1u) << c.reason;
        EXPECT_EQ(screens.dialogs[0].text, c.text);
        EXPECT_EQ(screens.dialogs[0].kind, 1);
        // Cleared after the dialog has been shown, so what follows comes from the button alone.
        screens.log.clear();
        screens.Press(1);
        EXPECT_EQ(screens.log, std::vector<std::string>{"battle.exitGameScene"}) << c.reason;
    }
    screens.hasBattleScene = false;
    screens.dialogs.clear();
    // Uses a reason that showed a dialog above, so the silence here comes from the absent scene.
    client->OnClose(en_disconnet_socket_error, true);
    EXPECT_TRUE(screens.dialogs.empty()) << "no battle scene, no dialog";
}

} // namespace
