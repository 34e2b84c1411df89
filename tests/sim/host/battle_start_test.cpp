/*
 * Starts battles through StartBattleFeild and checks what the local player ends up with: the map,
 * the tank on the link, its storage and missions, and what the client is told. The player record,
 * the save and the start positions are written before the start, because the start reads them.
 * Results are then read from three places: the tank, the messages recorded by the sink and the
 * field's pending action batch. Having a tank and having it on the field are separate facts, so a
 * non-null Tank() may still not be live. Several tests start one battle after another on the same
 * server, which also exercises the freeing of the previous one.
 */
#include "sim/host/battle_start_test_util.h"

#include "sim/host/zv_host_msg.h"

#include <cstring>
#include <iterator>

namespace {

using namespace zvstarttest;
using zvbattletest::DecodedBatch;

class BattleStartTest : public StartTest {
protected:
    // Keeps the order of sending, so comparing the whole list checks which messages went out, how
    // often and in what order.
    std::vector<int16_t> SinkTypes() const
    {
        std::vector<int16_t> types;
        for (const zvghosttest::RecordingSink::Msg& m : m_Sink.m_Msgs)
            types.push_back(m.type);
        return types;
    }
    int CountCode(const DecodedBatch& batch, int code) const
    {
        int n = 0;
        for (const ZVActionEntry& e : batch.entries)
            n += e.code == code ? 1 : 0;
        return n;
    }
    // Reads a value at a byte offset of a message body. The copy avoids an unaligned read, and a
    // body that is too short gives a zero value instead of a read past its end.
    template <class T>
    static T At(const std::vector<uint8_t>& body, size_t offset)
    {
        T v {};
        if (offset + sizeof(T) <= body.size())
            std::memcpy(&v, body.data() + offset, sizeof(T));
        return v;
    }
};

TEST_F(BattleStartTest, FirstCityOnAHarderDifficultyIsMap1002)
{
    struct Case {
        int map;
        bt_map_levelhard hard;
        int started;
    };
    // Both harder difficulties turn 1000 into 1002, while map 2000 keeps its id on nightmare: the
    // swap belongs to the first city, not to the difficulty alone.
    const Case cases[] = {
        {kFirstCity, bt_map_levelhard_normal, kFirstCity},
        {kFirstCity, bt_map_levelhard_nightmare, kFirstCityHard},
        {kFirstCity, bt_map_levelhard_hell, kFirstCityHard},
        {kCity, bt_map_levelhard_nightmare, kCity},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(m_Server->StartBattleFeild(c.map, c.hard)) << c.map << " " << c.hard;
        EXPECT_NE(Field().FindMap(c.started), nullptr) << c.map << " " << c.hard;
        // The cases share one server, so a battle that was not freed would make this count grow
        // from case to case.
        EXPECT_EQ(std::distance(Field().GetMaps().begin(), Field().GetMaps().end()), 1)
            << "the previous battle is freed first";
        EXPECT_EQ(Field().GetLevelHard(), c.hard);
        ASSERT_NE(Tank(), nullptr);
        EXPECT_EQ(Tank()->m_pBattleMap, Field().FindMap(c.started));
        EXPECT_EQ(Field().GetPlayerCount(), 1);
    }
}

TEST_F(BattleStartTest, ANewPlayerOnTheFirstCityGetsTheFirstVisitTankAndIsNotPlaced)
{
    // The nightmare pass runs on map 1002, so the first-visit rule is checked on both versions of
    // the first city.
    for (bt_map_levelhard hard : {bt_map_levelhard_normal, bt_map_levelhard_nightmare}) {
        // The sink keeps its messages across starts; without this the second pass would also see
        // those of the first.
        m_Sink.m_Msgs.clear();
        ASSERT_TRUE(m_Server->StartBattleFeild(kFirstCity, hard));
        ZVUserTankShp* tank = Tank();
        ASSERT_NE(tank, nullptr);
        EXPECT_EQ(tank->GetUser(), &Local());
        EXPECT_FALSE(tank->IsLive()) << "linked but not on the field";
        EXPECT_EQ(tank->m_bIgnore, 0);
        ASSERT_EQ(tank->m_StorageList.count(), 1) << hard;
        const ZVTankGameBase* first = *tank->m_StorageList.begin();
        ASSERT_NE(first->pTankData, nullptr);
        EXPECT_EQ(first->pTankData->m_nId, kPlayerTank);
        EXPECT_EQ(first->nGeneration, 0) << "one fragment of tank 1";
        EXPECT_EQ(first->nHp, first->GetBaseHp());
        EXPECT_EQ(first->nWeaponDirect, bt_direction_up);
        EXPECT_GT(first->nBattleId, 0);
        DecodedBatch batch = Batch();
        ASSERT_TRUE(batch.ok);
        EXPECT_EQ(CountCode(batch, battle_tank_create), 0) << "nothing announced";
        // Snapshot, missions (no mission: no clock message), no return cooldown.
        EXPECT_EQ(SinkTypes(), (std::vector<int16_t> {zvhostmsg::kWorldSnapshot, zvhostmsg::kUpdateBattleMission}));
    }
}

TEST_F(BattleStartTest, APlayerPastTheFirstMissionIsPlacedWithTheChosenTankAndAttachment)
{
    // The done bit is chosen by difficulty as well as by mission, so it is set for the same
    // difficulty as the start below.
    FinishFirstMission(bt_map_levelhard_normal);
    std::strcpy(Record().szNickName, "hero");
    // Fragments are compared with the thresholds of the user row: 5 reaches the first two of
    // 1_5_10, which gives generation 1. For the attachment 2 reaches the first two of 1_2_3. Both
    // arrays are indexed by id minus 1.
    Record().tanks[kSecondTank - 1].nStep = 5;        // generation 1
    Record().attachments[kAttachment - 1].nStep = 2;  // generation 1
    Record().nDearTank = kSecondTank;
    // This names a level row, not the user attachment: 102 is the second step of the chain 101,
    // 102, 103, hence the level 1 expected below.
    Record().nDearAttachment = kAttachmentLevel2;
    ASSERT_TRUE(m_Server->StartBattleFeild(kFirstCity, bt_map_levelhard_normal));

    ZVUserTankShp* tank = Tank();
    ASSERT_NE(tank, nullptr);
    ASSERT_TRUE(tank->IsLive());
    const ZVTankGameBase& game = tank->m_GameBase;
    EXPECT_EQ(game.pTankData->m_nId, kSecondTank);
    EXPECT_EQ(game.nGeneration, 1);
    EXPECT_EQ(game.nLevel, 0);
    EXPECT_EQ(game.x, 0) << "no start building: cell 0, 0";
    EXPECT_EQ(game.y, 0);
    EXPECT_EQ(game.nOwnerGuid, kPlayerGuid);
    ASSERT_EQ(game.attachment.pRow, TankAttachmentTableManager::GetInstance()->GetDataById(kAttachmentLevel2));
    EXPECT_EQ(game.attachment.nLevel, 1);
    EXPECT_EQ(game.nHp, tank->GetMaxHp());
    EXPECT_EQ(game.nAttachmentHp, tank->GetAttchmentMaxHp());
    EXPECT_STREQ(tank->m_szName, "hero");
    EXPECT_EQ(tank->m_StorageList.count(), 0) << "no first-visit storage";
    EXPECT_EQ(tank->m_bIgnore, 0);

    DecodedBatch batch = Batch();
    ASSERT_TRUE(batch.ok);
    ASSERT_EQ(CountCode(batch, battle_tank_create), 1);
    // The payload is packed: one byte for the kind, eight for the player's guid, then the
    // ZVTankBasePk at offset 1 + 8 = 9.
    const ZVActionEntry& create = batch.entries[0];
    EXPECT_EQ(create.Get<int8_t>(0), kActionCreatePlayerTank);
    EXPECT_EQ(create.Get<uint64_t>(1), kPlayerGuid);
    EXPECT_EQ(create.Int(9 + offsetof(ZVTankBasePk, nBattleId)), tank->GetBattleId());
    // Compared with the new player's start there is one more message, kGoBaseResetCD, which goes
    // with a tank that was placed.
    EXPECT_EQ(SinkTypes(), (std::vector<int16_t> {zvhostmsg::kWorldSnapshot, zvhostmsg::kUpdateBattleMission,
                                                  zvhostmsg::kGoBaseResetCD}));
}

// The start flag by map kind, the placing and what each kind sets up.
TEST_F(BattleStartTest, MapKindsDecidePlacingAndSetUp)
{
    struct Case {
        int map;
        bool placed;
        uint8_t ignore;
        int storage;
        int x, y;
    };
    // The record stays that of a new player throughout. Map 2000 places the tank all the same, so
    // the unfinished first mission holds the player back on the first city, not on cities in
    // general. The two storage entries of the mission map come from its first mission's row.
    const Case cases[] = {
        {kCity, true, 1, 0, 0, 0},
        {kMissionMap, false, 0, 2, 0, 0},
        {kTrainingMap, false, 0, 0, 0, 0},
        {kReturnMap, true, 1, 0, 0, 0},
        {kKind1Map, false, 0, 0, 0, 0},
        // The new player's map always places, at its start position.
        {kNewPlayerMap, true, 0, 1, 4, 3},
    };
    // Both positions are set before the start, which reads them. The first belongs to team 2 and
    // the player is on team 1, so 4, 3 is the expected cell and not 7, 7.
    SetPositions(kNewPlayerMap, {{7, 7, 2, 1, 0}, {4, 3, 1, 1, 0}});
    for (const Case& c : cases) {
        ASSERT_TRUE(m_Server->StartBattleFeild(c.map, bt_map_levelhard_normal)) << c.map;
        ZVUserTankShp* tank = Tank();
        ASSERT_NE(tank, nullptr) << c.map;
        EXPECT_EQ(tank->IsLive(), c.placed) << c.map;
        EXPECT_EQ(tank->m_bIgnore, c.ignore) << c.map;
        EXPECT_EQ(tank->m_StorageList.count(), c.storage) << c.map;
        if (c.placed) {
            EXPECT_EQ(tank->m_GameBase.x, c.x) << c.map;
            EXPECT_EQ(tank->m_GameBase.y, c.y) << c.map;
            EXPECT_EQ(tank->m_GameBase.pTankData->m_nId, kPlayerTank) << c.map;
        }
    }
}

TEST_F(BattleStartTest, AMissionMapStartsItsMissions)
{
    Record().attachments[kAttachment - 1].nStep = 1; // owned, generation 0
    ASSERT_TRUE(m_Server->StartBattleFeild(kMissionMap, bt_map_levelhard_normal));
    ZVUserTankShp* tank = Tank();
    ASSERT_NE(tank, nullptr);
    // The map row lists 3001_3002_0_3004 and a mission keeps its place in that list: 3004 goes to
    // slot 3 and does not move up into the empty slot 2.
    EXPECT_EQ(tank->m_Missions[0].nMissionId, kMission);
    EXPECT_EQ(tank->m_Missions[1].nMissionId, 3002);
    EXPECT_EQ(tank->m_Missions[2].nMissionId, 0) << "an id of 0 leaves its slot empty";
    EXPECT_EQ(tank->m_Missions[3].nMissionId, 3004);
    EXPECT_EQ(tank->GetJunka(), 500) << "the level's budget; the tank is not in play";

    // The missions are set up before the world snapshot is sent, so the storage list and the
    // accepted mission come first. The mission update is repeated after the snapshot, and the
    // clock message closes the sequence.
    EXPECT_EQ(SinkTypes(), (std::vector<int16_t> {zvhostmsg::kUpdateMyData, zvhostmsg::kStoreTankList,
                                                  zvhostmsg::kUpdateBattleMission, zvhostmsg::kAcceptMission,
                                                  zvhostmsg::kWorldSnapshot, zvhostmsg::kUpdateBattleMission,
                                                  zvhostmsg::kStartMission}));
    // The body is a 32-bit count followed by that many ZVStorageTankPk records, so two tanks take
    // 4 bytes plus two records.
    const std::vector<uint8_t>& storage = m_Sink.OfType(zvhostmsg::kStoreTankList)[0]->body;
    ASSERT_EQ(storage.size(), 4 + 2 * sizeof(ZVStorageTankPk));
    EXPECT_EQ(At<int32_t>(storage, 0), 2);
    ZVStorageTankPk first {}, second {};
    std::memcpy(&first, storage.data() + 4, sizeof(first));
    std::memcpy(&second, storage.data() + 4 + sizeof(first), sizeof(second));
    EXPECT_EQ(first.nTankId, kSecondTank);
    EXPECT_EQ(first.nTankAttachmentId, 0);
    EXPECT_EQ(second.nTankId, kThirdTank);
    EXPECT_EQ(second.nTankAttachmentId, kAttachmentLevel1);
    EXPECT_EQ(second.nAttachmentHp, 300);
    EXPECT_EQ(second.nAttachmentLevel, 0);
    EXPECT_NE(first.nBattleId, second.nBattleId);
}

TEST_F(BattleStartTest, ASavedBattleResumesFromTheSave)
{
    ZV_DB_GameSaveTemp& save = Save();
    // A save is set on the same city that is started below. Without one this map places the tank
    // and sets m_bIgnore to 1; with it neither happens.
    save.nMapId = kCity;
    save.nBattleJunka = 777;
    const int32_t counters[6] = {4, 1, 2, 3, 50, 2};
    std::memcpy(save.counters, counters, sizeof(counters));
    save.nCounter36 = 9;
    save.tanks[0].nTankId = kSecondTank;
    save.tanks[0].nLevel = 3;
    save.tanks[0].nExp = 55;
    save.tanks[0].nGeneration = 1;
    save.tanks[0].buffs[3] = 2;
    save.tanks[1].nTankAttachmentId = kAttachmentLevel1; // an attachment alone comes back alone
    save.tanks[2].nTankId = 99;                           // a tank without a row does not
    BtMissionSlot saved[kZVMissionSlots] = {{kMission, 0, {}, 2, 0}, {3002, 1, {}, 5, 0}, {}, {}};
    // The missions and the fields below are written at raw byte offsets. These have to follow the
    // layout of ZV_DB_GameSaveTemp: if a field moves, the code still compiles but the values land
    // elsewhere.
    std::memcpy(reinterpret_cast<uint8_t*>(&save) + 1384, saved, sizeof(saved));
    const int32_t discovery = 4;
    std::memcpy(reinterpret_cast<uint8_t*>(&save) + 1448, &discovery, sizeof(discovery));
    const uint16_t counter3 = 6;
    // Entry 3 of an array of 16-bit counters, at byte 1496 + 3 * 2 = 1502, which comes back as
    // nCounters[3].
    std::memcpy(reinterpret_cast<uint8_t*>(&save) + 1496 + 3 * sizeof(uint16_t), &counter3, sizeof(counter3));
    // Bit 32 is set on purpose: cutting the 64-bit value to its low 32 bits leaves 12345, while
    // any use of the high half would give another number.
    const int64_t missionTime = (int64_t(1) << 32) + 12345; // only the low half is kept
    std::memcpy(reinterpret_cast<uint8_t*>(&save) + 1528, &missionTime, sizeof(missionTime));

    ASSERT_TRUE(m_Server->StartBattleFeild(kCity, bt_map_levelhard_normal));
    ZVUserTankShp* tank = Tank();
    ASSERT_NE(tank, nullptr);
    EXPECT_FALSE(tank->IsLive()) << "a resumed battle is not placed on a city other than the first";
    EXPECT_EQ(tank->m_bIgnore, 0);
    EXPECT_EQ(tank->GetJunka(), 777);
    EXPECT_EQ(tank->m_Stats.nKills, 4);
    EXPECT_EQ(tank->m_Stats.nBestTankId, 2);
    EXPECT_EQ(tank->m_Stats.nCarried, 9);
    EXPECT_EQ(tank->m_Stats.nCounters[3], 6);
    EXPECT_EQ(tank->m_Missions[0].nMissionId, kMission);
    EXPECT_EQ(tank->m_Missions[0].nValue, 2);
    EXPECT_EQ(tank->m_Missions[1].nState, 1);
    EXPECT_EQ(tank->m_nDescovers[0], 4);
    EXPECT_EQ(tank->GetMissionTime(), 12345);
    // Three save slots are filled and two come back, in slot order; the one with tank id 99 is
    // skipped and leaves no gap.
    ASSERT_EQ(tank->m_StorageList.count(), 2);
    const ZVTankGameBase* entry = *tank->m_StorageList.begin();
    const ZVTankGameBase* bare = *std::next(tank->m_StorageList.begin());
    // A storage entry may have no tank row at all, so code that walks the storage has to check
    // pTankData before using it.
    EXPECT_EQ(bare->pTankData, nullptr);
    ASSERT_NE(bare->attachment.pRow, nullptr);
    EXPECT_EQ(bare->attachment.pRow->m_nId, kAttachmentLevel1);
    EXPECT_EQ(entry->pTankData->m_nId, kSecondTank);
    EXPECT_EQ(entry->nLevel, 3);
    EXPECT_EQ(entry->nExp, 55);
    EXPECT_EQ(entry->nGeneration, 1);
    EXPECT_EQ(entry->buffs[3], 2);
    EXPECT_EQ(entry->nHp, entry->GetBaseHp()) << "hit points are not saved: full";
    // The mission clock goes on from the saved time.
    auto clock = m_Sink.OfType(zvhostmsg::kStartMission);
    ASSERT_EQ(clock.size(), 1u);
    EXPECT_EQ(At<int32_t>(clock[0]->body, 0), 12345);
}

TEST_F(BattleStartTest, ASaveOnlyCountsOnCityMaps)
{
    struct Case {
        int map;
        bool firstMissionDone;
        bool placed;
        int storageTank; // the first storage entry's tank
    };
    // On the mission map the save and the mission's own row both begin with tank 2, so the storage
    // check cannot tell them apart. The mission id does: 3001 comes from the map row, 3002 from
    // the save.
    const Case cases[] = {
        // Past the first mission the first city places the player, save or not.
        {kFirstCity, true, true, kSecondTank},
        // A new player with a save resumes instead of getting the first tank.
        {kFirstCity, false, false, kSecondTank},
        // A mission map sets its own missions up.
        {kMissionMap, true, false, kSecondTank},
    };
    for (const Case& c : cases) {
        // A new store for each case keeps a finished mission or a save from leaking into the next
        // one. The static pointer has to follow at once, because the assignment destroys the
        // previous store.
        m_Store = std::make_unique<PlayerDataBase>();
        PlayerDataBase::m_pPlayerDataBase = m_Store.get();
        Record().InitData(int(kPlayerGuid));
        if (c.firstMissionDone)
            FinishFirstMission(bt_map_levelhard_normal);
        Save().nMapId = c.map;
        Save().tanks[0].nTankId = kSecondTank;
        const int32_t mission = 3002;
        // Writes just the first four bytes of the saved slots, which are the mission id of slot 0.
        std::memcpy(reinterpret_cast<uint8_t*>(&Save()) + 1384, &mission, sizeof(mission));
        ASSERT_TRUE(m_Server->StartBattleFeild(c.map, bt_map_levelhard_normal));
        ZVUserTankShp* tank = Tank();
        ASSERT_NE(tank, nullptr);
        EXPECT_EQ(tank->IsLive(), c.placed) << c.map;
        ASSERT_GE(tank->m_StorageList.count(), 1) << c.map;
        EXPECT_EQ((*tank->m_StorageList.begin())->pTankData->m_nId, c.storageTank) << c.map;
        EXPECT_EQ(tank->m_Missions[0].nMissionId, c.map == kMissionMap ? kMission : 3002) << c.map;
    }
}

TEST_F(BattleStartTest, TheLocalLinkTakesThePlayerRecord)
{
    // Values are chosen to differ from one another, so that a field copied to the wrong place is
    // noticed. The 10 tank fragments reach the last threshold of 1_5_10 and the 3 attachment
    // fragments the last of 1_2_3, which makes both generations 2.
    Record().nTiLi = -6;
    Record().nLevel = 12;
    Record().nDearTank = kThirdTank;
    Record().nDearAttachment = kAttachmentLevel1;
    Record().tanks[kThirdTank - 1].nStep = 10;
    Record().attachments[kAttachment - 1].nStep = 3;
    Record().flags[9] = 0x5a;
    // The computed attributes live in the store beside the record, not in it, and reach the link
    // as separate blocks indexed by id minus 1.
    m_Store->m_tank_attr[kThirdTank - 1].attr[ttt_hp] = 70;
    m_Store->m_attachment_attr[kAttachment - 1].attr[ttt_hp] = 30;
    ASSERT_TRUE(m_Server->StartBattleFeild(kMissionMap, bt_map_levelhard_normal));

    GhostLink& link = Local();
    EXPECT_EQ(link.GetClientGuid(), kPlayerGuid);
    EXPECT_EQ(link.GetRoomId(), 1);
    EXPECT_EQ(link.GetTeam(), 1);
    EXPECT_EQ(link.GetTiLi(), 0) << "negative stamina reads as 0";
    EXPECT_EQ(link.GetLevel(), 12);
    EXPECT_EQ(link.GetDearTank(), kThirdTank);
    EXPECT_EQ(link.GetDearTankAttachment(), kAttachmentLevel1);
    EXPECT_EQ(link.GetGeneration(kThirdTank - 1), 2);
    EXPECT_EQ(link.GetAttachmentGeneration(kAttachment - 1), 2);
    EXPECT_EQ(link.GetMission()[9], 0x5a);
    EXPECT_EQ(link.GetTankAttr()[kThirdTank - 1].Get(ttt_hp), 70);
    EXPECT_EQ(link.GetAttachmentAttr()[kAttachment - 1].Get(ttt_hp), 30);
}

TEST_F(BattleStartTest, TheStartFailsOnlyWhenTheFirstMapIsNotMade)
{
    // A good battle comes first, so that the failed starts have something to free. The two bad
    // maps fail for different reasons: 1999 has no table row, 7000 has no map file.
    ASSERT_TRUE(m_Server->StartBattleFeild(kCity, bt_map_levelhard_normal));
    for (int map : {kNoRowMap, kNoFileMap}) {
        EXPECT_FALSE(m_Server->StartBattleFeild(map, bt_map_levelhard_normal)) << map;
        EXPECT_EQ(Field().FindMap(kCity), nullptr) << "the previous battle is freed all the same";
        EXPECT_EQ(Field().GetPlayerCount(), 0);
        EXPECT_EQ(Tank(), nullptr);
    }
    // Linked but not placed is a started battle.
    EXPECT_TRUE(m_Server->StartBattleFeild(kTrainingMap, bt_map_levelhard_normal));
    ASSERT_NE(Tank(), nullptr);
    EXPECT_FALSE(Tank()->IsLive());
}

TEST_F(BattleStartTest, UpdateGameBaseRefreshesTheHostsCopyAfterARecordChange)
{
    FinishFirstMission(bt_map_levelhard_normal);
    ASSERT_TRUE(m_Server->StartBattleFeild(kFirstCity, bt_map_levelhard_normal));
    ZVUserTankShp* tank = Tank();
    ASSERT_NE(tank, nullptr);
    ASSERT_TRUE(tank->IsLive());
    // Set below the maximum of 100, so that hit points kept at 60 can be told from a refill.
    tank->SetHp(60);
    EXPECT_EQ(tank->GetMaxHp(), 100);
    // Drops what the start and SetHp may have queued, so that the single entry expected later
    // comes from UpdateGameBase. The message type is set again before new entries are added.
    Field().GetActionPacket().clear();
    Field().GetActionPacket().set_msg_type(ZVBattleFeildShp::kActionBatchMsg);

    // The garage changes the record and rebuilds the computed blocks.
    Record().tanks[kThirdTank - 1].nStep = 5;
    Record().nTiLi = -2;
    Record().nLevel = 9;
    m_Store->m_tank_attr[kPlayerTank - 1].attr[ttt_hp] = 40;
    // The link holds its own copy: the record already has 5 fragments, but until UpdateGameBase
    // runs the tank still reads as not owned, which is -1.
    EXPECT_EQ(Local().GetGeneration(kThirdTank - 1), -1);
    m_Server->UpdateGameBase();

    EXPECT_EQ(Local().GetGeneration(kThirdTank - 1), 1);
    EXPECT_EQ(Local().GetTiLi(), 0);
    EXPECT_EQ(Local().GetLevel(), 9);
    EXPECT_EQ(Local().GetTankAttr()[kPlayerTank - 1].Get(ttt_hp), 40);
    // The base value of 100 plus the new attribute of 40 gives 140, without a new start.
    EXPECT_EQ(tank->GetMaxHp(), 140) << "the attributes apply at once";
    EXPECT_EQ(tank->m_GameBase.nHp, 60) << "hit points are kept";
    DecodedBatch batch = Batch();
    ASSERT_TRUE(batch.ok);
    ASSERT_EQ(batch.entries.size(), 1u);
    const ZVActionEntry& hub = batch.entries[0];
    EXPECT_EQ(hub.code, battle_bullet_collision_event);
    EXPECT_EQ(hub.Int(4), 2) << "the hit-point record";
    EXPECT_EQ(hub.Int(8), tank->GetBattleId());
    EXPECT_EQ(hub.Int(12), 60);
    EXPECT_EQ(hub.Int(16), 140);

    // Without a tank on the field only the link changes.
    ASSERT_TRUE(m_Server->StartBattleFeild(kTrainingMap, bt_map_levelhard_normal));
    // Emptied after the start, so a length of 0 below proves that the update queued nothing for a
    // tank that is linked but not live.
    Field().GetActionPacket().clear();
    Record().nLevel = 10;
    m_Server->UpdateGameBase();
    EXPECT_EQ(Local().GetLevel(), 10);
    EXPECT_EQ(Field().GetActionPacket().get_msg_len(), 0u);
}

} // namespace
