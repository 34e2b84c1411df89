/*
 * Checks the parts of PlayerDataBase that need no links: construction, alias names, copying
 * received bodies, lookups by guid, mission progress, clearing and reallocation. Tests set the
 * store's public members directly, call one or two methods and compare the members afterwards,
 * often byte by byte. The battle-end reward cache is static and so shared by all stores, and the
 * mission table is a single instance that the fixture releases around each test. The last test
 * checks that the attribute rules read the store's own blocks and difficulty.
 */
#include "data/BtMissionTableManager.h"
#include "player/PlayerDataBase.h"
#include "player_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using playertest::Row;

// Gives the raw bytes of a value so that whole records can be compared without an equality
// operator. Padding bytes are included. An array argument keeps its array type, so a 4-byte array
// yields 4 bytes rather than the size of a pointer.
template <class T>
std::vector<uint8_t> Bytes(const T& v)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&v);
    return {p, p + sizeof v};
}

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override { BtMissionTableManager::ReleaseInstance(); }
    void TearDown() override { BtMissionTableManager::ReleaseInstance(); }

    // Writes the mission id into the first four bytes of baseState, where IsNewUser looks for a
    // saved battle. memcpy avoids any alignment demand on that byte block.
    void SetSavedMission(int32_t id) { std::memcpy(store->m_game_save->baseState, &id, sizeof id); }

    std::unique_ptr<PlayerDataBase> store = std::make_unique<PlayerDataBase>();
};

TEST_F(StoreTest, ConstructionStartsFromAClearedRecordAndSave)
{
    // The cache is dirtied before construction because it is static: building a second store also
    // wipes the rewards cached for the first.
    PlayerDataBase::m_btend_rewardcache_data.nNewTankId = 5;
    PlayerDataBase::m_btend_rewardcache_data.rewards5[11].value = 9;
    auto fresh = std::make_unique<PlayerDataBase>();
    EXPECT_EQ(Bytes(PlayerDataBase::m_btend_rewardcache_data), Bytes(BtEndRewardCache{}));

    EXPECT_EQ(fresh->m_battle_port, 28001);
    EXPECT_EQ(fresh->m_battle_mode, 0);
    EXPECT_EQ(fresh->m_team_info.nWorkerCount, 4);
    ASSERT_TRUE(fresh->m_player);
    EXPECT_EQ(fresh->m_player->nDearTank, 1); // set by the record's reset
    ASSERT_TRUE(fresh->m_game_save);
    EXPECT_EQ(Bytes(*fresh->m_game_save), Bytes(ZV_DB_GameSaveTemp{}));
    ASSERT_TRUE(fresh->m_training_damage);
    EXPECT_EQ(*fresh->m_training_damage, 0);
    EXPECT_EQ(fresh->m_gift_reward_count, 0);
    EXPECT_TRUE(fresh->m_ghost_players.empty());
}

TEST_F(StoreTest, SingleInstanceIsCreatedOnceOnFirstUse)
{
    // Both calls must give the same address, so pointers taken from an earlier call still refer to
    // the current store.
    PlayerDataBase* first = PlayerDataBase::CreateSingleInstance();
    EXPECT_EQ(first, PlayerDataBase::m_pPlayerDataBase);
    EXPECT_EQ(PlayerDataBase::CreateSingleInstance(), first);
}

// The battle scene and the city screen name some members differently; both
// names must reach the same value.
TEST_F(StoreTest, OtherScreensNamesReachTheSameMembers)
{
    // All writes go through one set of names and come before the reads, so a later write that
    // landed in the wrong member would not go unnoticed if it replaced another value.
    PlayerDataBase& s = *store;
    s.nBattleMode = 2;
    std::strcpy(s.szBattleHostIp, "127.0.0.1");
    s.nBattleHostPort = 28002;
    s.nEnemyJoin = 1;
    s.bUseCheckVersion = 1;
    s.nBattleJunka = 350;
    // The start tick and the remaining mission time share one value, so writing either one
    // replaces the other.
    s.nBattleStartTick = 123456789ull;
    s.nBgmAudioId = 17;
    // The two input steps are elements 0 and 1 of one array; the camera cell and the spawn cell
    // are paired in the same way.
    s.nInputStepX = -1;
    s.nInputStepY = 1;
    s.bAutoAttack = 1;
    s.nCameraCellX = 10;
    s.nCameraCellY = 20;
    s.nStaySpawnX = 30;
    s.nStaySpawnY = 40;
    *s.nXunLianDamage = 777;
    s.m_viewedPlayer.nGuid = 88;
    s.m_curMail.nGuid = 99;

    EXPECT_EQ(s.m_battle_mode, 2);
    EXPECT_STREQ(s.m_battle_host_ip, "127.0.0.1");
    EXPECT_EQ(s.m_battle_port, 28002);
    EXPECT_EQ(s.m_join_as_enemy, 1);
    EXPECT_EQ(s.m_use_check_version, 1);
    EXPECT_EQ(s.m_battle_budget, 350);
    EXPECT_EQ(s.m_mission_time_left, 123456789);
    EXPECT_EQ(s.m_music_id, 17);
    EXPECT_EQ(s.m_control_fire[0], -1);
    EXPECT_EQ(s.m_control_fire[1], 1);
    EXPECT_EQ(s.m_auto_attack, 1);
    EXPECT_EQ(s.m_camera_grid[0], 10);
    EXPECT_EQ(s.m_camera_grid[1], 20);
    EXPECT_EQ(s.m_spawn_grid[0], 30);
    EXPECT_EQ(s.m_spawn_grid[1], 40);
    EXPECT_EQ(*s.m_training_damage, 777);
    EXPECT_EQ(s.m_view_profile.nGuid, 88u);
    EXPECT_EQ(s.m_mail_edit.nGuid, 99u);

    // A fresh counter put in at battle start replaces (and frees) the old one.
    s.nXunLianDamage = std::make_unique<int32_t>(0);
    // The other name reads the new counter, which shows that it reaches the owning pointer itself
    // and not just the number it pointed to before.
    EXPECT_EQ(*s.m_training_damage, 0);
}

struct BodyCase {
    const char* name;
    long delta; // body length minus the record's size
};

void PrintTo(const BodyCase& c, std::ostream* os) { *os << c.name; }

// Runs each length against both the player record and the game save.
class StoreBodyTest : public StoreTest, public ::testing::WithParamInterface<BodyCase> {};

TEST_P(StoreBodyTest, RecordAndSaveAreTakenOnlyAtTheirExactSize)
{
    const long delta = GetParam().delta;
    const bool exact = delta == 0;

    // The size is made signed before the delta is added, so that a negative delta shortens the
    // body. The nonzero fill makes a wrongly accepted body visible.
    std::vector<uint8_t> player(size_t(long(sizeof(ZV_DB_PlayerBasePk)) + delta), 0x5a);
    // Taken before the call, because a refused body must leave the record exactly as it was, with
    // no partial copy.
    const std::vector<uint8_t> playerBefore = Bytes(*store->m_player);
    EXPECT_EQ(store->CopyPlayerFromBody(player.data(), player.size()), exact);
    if (exact)
        EXPECT_EQ(Bytes(*store->m_player), player);
    else
        EXPECT_EQ(Bytes(*store->m_player), playerBefore);

    std::vector<uint8_t> save(size_t(long(sizeof(ZV_DB_GameSaveTemp)) + delta), 0xa5);
    const std::vector<uint8_t> saveBefore = Bytes(*store->m_game_save);
    EXPECT_EQ(store->CopyGameSaveFromBody(save.data(), save.size()), exact);
    if (exact)
        EXPECT_EQ(Bytes(*store->m_game_save), save);
    else
        EXPECT_EQ(Bytes(*store->m_game_save), saveBefore);
}

// The -768 case needs both records to be larger than 768 bytes; a negative total would become a
// huge size_t.
INSTANTIATE_TEST_SUITE_P(Sizes, StoreBodyTest,
                         ::testing::Values(BodyCase{"exact", 0}, BodyCase{"one_short", -1},
                                           BodyCase{"one_long", 1}, BodyCase{"half", -768}),
                         [](const ::testing::TestParamInfo<BodyCase>& info) { return std::string(info.param.name); });

// The null bodies come with the right size, so the size check alone could not refuse them. The
// last call has a valid pointer but no bytes.
TEST_F(StoreTest, NullOrEmptyBodiesAreRefused)
{
    EXPECT_FALSE(store->CopyPlayerFromBody(nullptr, sizeof(ZV_DB_PlayerBasePk)));
    EXPECT_FALSE(store->CopyGameSaveFromBody(nullptr, sizeof(ZV_DB_GameSaveTemp)));
    uint8_t b = 0;
    EXPECT_FALSE(store->CopyGameSaveFromBody(&b, 0));
}

// Mails 3 and 7 share guid 501, and the lookup returns the lower index. Slots 49 and 99 show that
// the search reaches that far into the fixed arrays, while the ghost list may be empty and is
// searched only over its current size.
TEST_F(StoreTest, FindsMailsFriendsAndGhostsByGuid)
{
    store->m_mails[3].nGuid = 501;
    store->m_mails[7].nGuid = 501;
    store->m_mails[49].nGuid = 777;
    EXPECT_EQ(store->FindActiveMailByGuid(501), &store->m_mails[3]);
    EXPECT_EQ(store->FindActiveMailByGuid(777), &store->m_mails[49]);
    EXPECT_EQ(store->FindActiveMailByGuid(12345), nullptr);

    store->m_friends[99].nGuid = 42;
    EXPECT_EQ(store->FindFriendByGuid(42), &store->m_friends[99]);
    EXPECT_EQ(store->FindFriendByGuid(43), nullptr);

    EXPECT_EQ(store->FindGhostPlayerByGuid(42), nullptr); // empty list
    store->m_ghost_players.resize(3);
    store->m_ghost_players[1].nGuid = 42;
    store->m_ghost_players[2].nGuid = 42;
    EXPECT_EQ(store->FindGhostPlayerByGuid(42), &store->m_ghost_players[1]);
    EXPECT_EQ(store->FindGhostPlayerByGuid(41), nullptr);
}

// Adding the same guid twice leaves one entry, so a repeated like does not make the list grow.
TEST_F(StoreTest, LikesLastForTheRunOnceEach)
{
    EXPECT_FALSE(store->IsDianZhan(9));
    store->AddDianZhan(9);
    store->AddDianZhan(9);
    EXPECT_TRUE(store->IsDianZhan(9));
    EXPECT_EQ(store->m_liked_guids.size(), 1u);
    EXPECT_FALSE(store->IsDianZhan(10));
}

// The cases after the first change one sign each from the fresh account, so a failure points to
// the sign that was ignored.
struct NewUserCase {
    const char* name;
    bool tutorialFlag;  // flag bit 1004
    bool firstMission;  // mission 101 part 0 at normal
    // With 0 the account can still count as new; 101 stands for a battle that was saved and rules
    // it out.
    int32_t savedMission;
    bool expected;
};

void PrintTo(const NewUserCase& c, std::ostream* os) { *os << c.name; }

class StoreNewUserTest : public StoreTest, public ::testing::WithParamInterface<NewUserCase> {};

TEST_P(StoreNewUserTest, NeedsAllThreeSignsOfAFreshAccount)
{
    const NewUserCase& c = GetParam();
    // The tutorial flag is a bit number used as it is, while a mission part first goes through
    // GetMissionBit, which combines mission, part and difficulty.
    store->m_player->SetMissionDone(1004, c.tutorialFlag);
    store->m_player->SetMissionDone(ZV_DB_PlayerBasePk::GetMissionBit(101, 0, bt_map_levelhard_normal),
                                    c.firstMission);
    SetSavedMission(c.savedMission);
    EXPECT_EQ(store->IsNewUser(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Signs, StoreNewUserTest,
                         ::testing::Values(NewUserCase{"fresh", false, false, 0, true},
                                           NewUserCase{"tutorial_done", true, false, 0, false},
                                           NewUserCase{"first_mission_done", false, true, 0, false},
                                           NewUserCase{"saved_battle", false, false, 101, false}),
                         [](const ::testing::TestParamInfo<NewUserCase>& info) { return std::string(info.param.name); });

// Each difficulty has its own bit for the same part, so finishing mission 101 on hell leaves the
// normal bit clear and the account still counts as new.
TEST_F(StoreTest, NewUserIgnoresTheFirstMissionAtOtherDifficulties)
{
    store->m_player->SetMissionDone(ZV_DB_PlayerBasePk::GetMissionBit(101, 0, bt_map_levelhard_hell), true);
    EXPECT_TRUE(store->IsNewUser());
}

TEST_F(StoreTest, FirstMissionGiftMarksDonePartsAndNeverClears)
{
    ZV_DB_PlayerBasePk& p = *store->m_player;
    p.SetMissionDone(ZV_DB_PlayerBasePk::GetMissionBit(301, 0, bt_map_levelhard_nightmare), true);
    p.SetMissionDone(ZV_DB_PlayerBasePk::GetMissionBit(301, 2, bt_map_levelhard_nightmare), true);
    p.SetMissionDone(ZV_DB_PlayerBasePk::GetMissionBit(301, 3, bt_map_levelhard_normal), true);
    // Part 1 is not done on nightmare, so this mark can survive only if the update sets entries
    // and never resets them. Marks from an earlier battle therefore stay until ClearBtCacheData
    // zeroes the array.
    store->m_first_gift[1] = 1;

    store->UpdateBtFirstMissionGift(301, bt_map_levelhard_nightmare);
    EXPECT_EQ(store->m_first_gift[0], 1);
    EXPECT_EQ(store->m_first_gift[1], 1); // left as it was
    EXPECT_EQ(store->m_first_gift[2], 1);
    EXPECT_EQ(store->m_first_gift[3], 0); // done at another difficulty only

    // The same part answers differently for each difficulty, as the bits are kept apart.
    EXPECT_TRUE(store->IsMissionDone(301, 2, bt_map_levelhard_nightmare));
    EXPECT_FALSE(store->IsMissionDone(301, 2, bt_map_levelhard_hell));
}

TEST_F(StoreTest, AllDoneCountsOnlyThePartsTheMissionTableHas)
{
    const int last = BtMissionTableManager::kHighestColumn;
    // The row id is the mission id plus the part: rows 201, 202 and 204 give mission 201 the parts
    // 0, 1 and 3, and leave out part 2.
    ASSERT_TRUE(playertest::Load<BtMissionTableManager>({Row(201, last, {}), Row(202, last, {}), Row(204, last, {})}));
    ZV_DB_PlayerBasePk& p = *store->m_player;
    const auto hard = bt_map_levelhard_hell;
    p.SetMissionDone(ZV_DB_PlayerBasePk::GetMissionBit(201, 0, hard), true);
    p.SetMissionDone(ZV_DB_PlayerBasePk::GetMissionBit(201, 1, hard), true);
    EXPECT_FALSE(store->IsMissionAllDone(201, hard)); // part 3 has a row and is open

    p.SetMissionDone(ZV_DB_PlayerBasePk::GetMissionBit(201, 3, hard), true);
    EXPECT_TRUE(store->IsMissionAllDone(201, hard)); // part 2 has no row
    // The three bits were set on hell only, so on normal all the listed parts are still open.
    EXPECT_FALSE(store->IsMissionAllDone(201, bt_map_levelhard_normal));
    // A mission without any row has nothing left to do.
    EXPECT_TRUE(store->IsMissionAllDone(901, hard));
}

// Clearing the battle cache zeroes the gift marks, the music name and the static reward cache, but
// keeps the music id. The gift list has its own method and is not part of that call.
TEST_F(StoreTest, BattleCacheAndGiftListClear)
{
    std::memset(store->m_first_gift, 1, sizeof store->m_first_gift);
    std::strcpy(store->m_music_name, "map1000");
    store->m_music_id = 12;
    PlayerDataBase::m_btend_rewardcache_data.nNewLevel = 8;
    PlayerDataBase::m_btend_rewardcache_data.storage[99].nTankId = 3;
    store->ClearBtCacheData();
    EXPECT_EQ(Bytes(store->m_first_gift), std::vector<uint8_t>(4, 0));
    EXPECT_EQ(Bytes(store->m_music_name), std::vector<uint8_t>(32, 0));
    EXPECT_EQ(Bytes(PlayerDataBase::m_btend_rewardcache_data), Bytes(BtEndRewardCache{}));
    EXPECT_EQ(store->m_music_id, 12);

    // Entry 9 is the last one that a count of 10 covers, so clearing must wipe the entries as well
    // as reset the count.
    store->m_gift_rewards[9] = {5, 100};
    store->m_gift_reward_count = 10;
    store->CleanTempGiftReward();
    EXPECT_EQ(store->m_gift_reward_count, 0);
    for (const ZV_RewardBase& r : store->m_gift_rewards)
        EXPECT_EQ(r.type | r.value, 0);
}

// AllocDB gives both blocks new addresses while keeping their bytes, so a pointer taken from
// m_player or m_game_save before the call must not be used after it.
TEST_F(StoreTest, AllocDbMovesRecordAndSaveIntoFreshCopies)
{
    store->m_player->nJunka = 4321;
    store->m_player->bag[99].nCount = 7;
    store->m_game_save->nMapId = 3000;
    store->m_game_save->nMissionTime = 55;
    const std::vector<uint8_t> player = Bytes(*store->m_player);
    const std::vector<uint8_t> save = Bytes(*store->m_game_save);
    // Kept for comparing addresses only. The comparison relies on the new block being allocated
    // while the old one still exists; otherwise the same address could come back.
    const ZV_DB_PlayerBasePk* oldPlayer = store->m_player.get();
    const ZV_DB_GameSaveTemp* oldSave = store->m_game_save.get();

    store->AllocDB();
    EXPECT_NE(store->m_player.get(), oldPlayer);
    EXPECT_NE(store->m_game_save.get(), oldSave);
    EXPECT_EQ(Bytes(*store->m_player), player);
    EXPECT_EQ(Bytes(*store->m_game_save), save);
}

} // namespace

namespace {

// The store hands the shared rules its own blocks and the player's chosen
// difficulty.
TEST_F(StoreTest, RulesReadTheStoresBlocksAndChosenDifficulty)
{
    ZV_OBJ_ATTR a{};
    a.attr[19] = 40; // defence 1
    a.attr[18] = 5;  // every defence
    store->m_player->nLevelHard = bt_map_levelhard_normal;
    const int normal = store->GetTankDefine1(a);
    store->m_player->nLevelHard = bt_map_levelhard_hell;
    // Only the difficulty on the player record changed between the two calls, so the drop of 30
    // shows that the store passes that field on.
    EXPECT_EQ(store->GetTankDefine1(a), normal - 30);

    // Ids start at 1 and the blocks at 0: tank 50 reads entry 49 and attachment 1 reads entry 0.
    // Tank 51 does not pick up its neighbour's value and gives 0.
    store->m_tank_attr[49].attr[7] = 321;
    store->m_attachment_attr[0].attr[7] = 123;
    EXPECT_EQ(store->GetAttrValueByTankIdAndType(50, tank_technique_base_type(7), 0), 321);
    EXPECT_EQ(store->GetAttrValueByTankIdAndType(51, tank_technique_base_type(7), 0), 0);
    EXPECT_EQ(store->GetAttrValueByAttachmentIdAndType(1, tank_technique_base_type(7), 0), 123);
}

} // namespace
