/*
 * Checks what a player is sent about a battle map: message 2 with the whole world and, when that
 * would be too long, further messages with the rest. Parse reads the body back in the order it was
 * written, since nothing in it names the fields, and sets complete if the last field ends exactly
 * at the body's end. The fixture starts a battle with one host tank; tests add players, buildings
 * and AI tanks, send the snapshot and compare ids. Users must outlive the battle, whose tanks are
 * linked to them.
 */
#include "sim/world/battle_map_test_util.h"

#include "foundation/Socket.h"
#include "sim/host/ZVPlayerTankBasePk.h"
#include "sim/host/battle_user_fake.h"
#include "sim/host/zv_host_msg.h"
#include "sim/world/ZVMapRecords.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace zvbattletest {
namespace {

using zvbattleusertest::BodyReader;
using zvbattleusertest::RecordingUser;

// The largest message body a snapshot may use: half a link's send buffer.
constexpr size_t kSnapshotLimit = SEND_BUFFER_SIZE / 2 - ZV_FRAME_HEADER_LEN;

// Message 2 read back field by field.
struct Snapshot {
    int type = 0, team = 0, junka = 0, mapId = 0, width = 0, height = 0, levelHard = 0, teamLevel = 0;
    std::vector<uint8_t> ground, upper;
    struct Building {
        ZVBuildingPk pk;
        // When set, two further ints follow the record in the body; otherwise nothing follows, and
        // x and y stay 0.
        bool moving;
        int x, y;
    };
    std::vector<Building> buildings;
    std::vector<ZVPlayerTankBasePk> players;
    struct AITank {
        ZVTankBasePk pk;
        bool moving;
        int aimX, aimY;
    };
    std::vector<AITank> aiTanks;
    int events = 0;
    std::vector<ZVStorageTankPk> storage;
    int lock = 0, activeIdx = 0, missionId = 0;
    std::vector<PlRangeList> ranges;
    bool complete = false;
};

// The bytes are copied because a record can start at any offset in the body, aligned or not. A
// body that runs short gives a zeroed record instead of a read through a null pointer.
template <class T>
T Record(BodyReader& r)
{
    T v {};
    if (const uint8_t* p = r.Bytes(sizeof(T)))
        std::memcpy(&v, p, sizeof(T));
    return v;
}

Snapshot Parse(const std::vector<uint8_t>& body)
{
    Snapshot s;
    BodyReader r(body);
    s.type = r.Int();
    s.team = r.Int();
    s.junka = r.Int();
    s.mapId = r.Int();
    s.width = r.Int();
    s.height = r.Int();
    const size_t cells = size_t(s.width) * size_t(s.height);
    // 4096 is 64 x 64, the size of the large map used here. A larger product means the header was
    // misread, and the early return leaves complete false, so the test fails instead of asking for
    // a huge block.
    if (cells > 4096)
        return s;
    const uint8_t* ground = r.Bytes(cells);
    const uint8_t* upper = r.Bytes(cells);
    if (!ground || !upper)
        return s;
    s.ground.assign(ground, ground + cells);
    s.upper.assign(upper, upper + cells);
    s.levelHard = r.Int();
    s.teamLevel = r.Int();
    for (int n = r.Int(); n > 0 && !r.AtEnd(); --n) {
        // The parts of a braced initializer are evaluated left to right, so the record is taken
        // before the flag byte. Arguments of an ordinary function call would give no such
        // guarantee.
        Snapshot::Building b {Record<ZVBuildingPk>(r), r.Int8() == 1, 0, 0};
        if (b.moving) {
            b.x = r.Int();
            b.y = r.Int();
        }
        s.buildings.push_back(b);
    }
    for (int n = r.Int(); n > 0; --n)
        s.players.push_back(Record<ZVPlayerTankBasePk>(r));
    for (int n = r.Int(); n > 0 && !r.AtEnd(); --n) {
        Snapshot::AITank t {Record<ZVTankBasePk>(r), r.Int8() == 1, 0, 0};
        if (t.moving) {
            t.aimX = r.Int();
            t.aimY = r.Int();
        }
        s.aiTanks.push_back(t);
    }
    s.events = r.Int();
    // Events are skipped at 9 bytes each, as the tests compare just their number. max keeps a
    // negative count from turning into a huge size_t.
    r.Bytes(size_t(std::max(s.events, 0)) * 9);
    for (int n = r.Int(); n > 0; --n)
        s.storage.push_back(Record<ZVStorageTankPk>(r));
    s.lock = r.Int8();
    s.activeIdx = r.Int8();
    s.missionId = r.Int();
    for (int n = r.Int(); n > 0; --n)
        s.ranges.push_back(Record<PlRangeList>(r));
    s.complete = r.AtEnd();
    return s;
}

class WorldSnapshotTest : public BattleTest {
protected:
    // An ASSERT that fails in here leaves Start alone, not the calling test. The host joins first,
    // so it is entry 0 in the snapshot's list of players.
    void Start(int mapId)
    {
        ASSERT_TRUE(m_Field.InitGame(BATTLEFEILD_TYPE_BATTLE, mapId, 1, bt_map_levelhard_nightmare));
        m_pMap = m_Field.FindMap(mapId);
        ASSERT_NE(m_pMap, nullptr);
        m_pHost = Join(m_Host, kTank, 0, 0);
    }
    // Frees the battle while m_Users and m_Host still exist, because members are destroyed after
    // TearDown.
    void TearDown() override
    {
        m_Field.DoFree();
        BattleTest::TearDown();
    }
    ZVUserTankShp* Join(RecordingUser& user, int tankId, int x, int y)
    {
        ZVUserTankShp* tank = m_Field.CreateTankLink();
        // Link gives the tank its user and map and comes before InitTank, which puts it into play
        // under an id drawn from the field's own counter.
        tank->Link(m_pMap, &user, user.GetTeam(), false);
        ZVTankGameBase game = TankState(tankId, x, y);
        game.nBattleId = m_Field.CreateClientObjIdx();
        tank->InitTank(m_pMap, game, user.GetTeam(), false, false, tank_spwan_none);
        return tank;
    }
    void Store(ZVUserTankShp& tank, int tankId)
    {
        ZVTankGameBase* entry = tank.m_StorageList.create_obj();
        *entry = TankState(tankId, 0, 0);
        entry->nBattleId = m_Field.CreateClientObjIdx();
        // Hit points below the maximum and a set buff make the record checkable: the 40 has to
        // arrive, and the buff has to arrive as 0.
        entry->nHp = 40;
        entry->buffs[3] = 2;
    }
    void SetRanges(int count)
    {
        auto ranges = std::make_unique<std::vector<PlRangeList>>();
        for (int i = 0; i < count; ++i)
            ranges->push_back({i, i + 1, 2, 3, 1, 100 + i, 2});
        m_pMap->GetMapInfo()->m_pRangeList = std::move(ranges);
    }

    // Players outlive the battle, which unlinks them when it is freed.
    RecordingUser& NewUser(int team = 1, uint64_t guid = 0)
    {
        // Held by pointer so that a growing vector doesn't move users that tanks are already
        // linked to.
        m_Users.push_back(std::make_unique<RecordingUser>(team, guid));
        return *m_Users.back();
    }

    std::vector<std::unique_ptr<RecordingUser>> m_Users;
    ZVBattleMap* m_pMap = nullptr;
    RecordingUser m_Host {1, 7001};
    ZVUserTankShp* m_pHost = nullptr;
};

TEST_F(WorldSnapshotTest, SnapshotCarriesTheWorldOfTheMap)
{
    Start(kMapSmall);
    RecordingUser& other = NewUser(2, 7002);
    ZVUserTankShp* enemy = Join(other, kBigTank, 6, 4);
    ZVBtObjectShp* base = PlaceBuilding(*m_pMap, kBase, 2, 2, 1);
    ZVBtObjectShp* pad = PlaceBuilding(*m_pMap, kTransporter, 6, 0, 0);
    // These two values have to come back as the building's x of 8 and y of 1, with its moving flag
    // set; the base placed above is sent without either.
    pad->data1 = 8;
    pad->data2 = 1;
    ZVAITankShp* ai = PlaceAI(*m_pMap, kTank, 9, 7, 2);
    ai->m_nAIState = ZVAITankShp::zv_ai_state_move;
    ai->m_nAimX = 4;
    ai->m_nAimY = 7;
    PlaceAI(*m_pMap, kTank, 8, 7, 2);
    for (int i = 0; i < 25; ++i)
        PlaceEvent(*m_pMap, 1, i % kSmallW, 5 + i / kSmallW, 1);
    Store(*m_pHost, kBigTank);
    SetRanges(2);
    m_pHost->m_nJunka = 33;
    m_pHost->m_bLockAttachment = 1;
    m_pHost->m_Missions[0].nMissionId = 4;
    m_pMap->m_nActiveIdx = 2;
    m_Field.GetTeamInfo(1)->nTeamLevel = 5;

    m_pHost->SendAllBattleFieldInfoToClient();
    ASSERT_EQ(m_Host.Types(), (std::vector<int16_t> {zvhostmsg::kWorldSnapshot}));
    const Snapshot s = Parse(m_Host.m_Messages[0].body);
    ASSERT_TRUE(s.complete);
    EXPECT_EQ(s.type, BATTLEFEILD_TYPE_BATTLE);
    EXPECT_EQ(s.team, 1);
    EXPECT_EQ(s.junka, 33);
    EXPECT_EQ(s.mapId, kMapSmall);
    EXPECT_EQ(s.width, kSmallW);
    EXPECT_EQ(s.height, kSmallH);
    // Cells lie row by row, so (4, 3) is found at 3 * width + 4.
    EXPECT_EQ(s.ground[3 * kSmallW + 4], GroundAt(4, 3));
    EXPECT_EQ(s.upper[kSmallW + 2], btgrd_change_by_nightmare(5)) << "the nightmare variant of the stored tile";
    EXPECT_EQ(s.levelHard, bt_map_levelhard_nightmare);
    EXPECT_EQ(s.teamLevel, 5);
    ASSERT_EQ(s.buildings.size(), 2u);
    EXPECT_EQ(s.buildings[0].pk.nClientObjId, base->m_nClientObjId);
    EXPECT_FALSE(s.buildings[0].moving);
    EXPECT_TRUE(s.buildings[1].moving);
    EXPECT_EQ(s.buildings[1].x, 8);
    EXPECT_EQ(s.buildings[1].y, 1);
    ASSERT_EQ(s.players.size(), 2u);
    EXPECT_EQ(s.players[1].base.nBattleId, enemy->GetBattleId());
    EXPECT_EQ(s.players[1].base.nTeamId, 2);
    ASSERT_EQ(s.aiTanks.size(), 2u);
    EXPECT_EQ(s.aiTanks[0].pk.nBattleId, ai->GetBattleId());
    EXPECT_TRUE(s.aiTanks[0].moving);
    EXPECT_EQ(s.aiTanks[0].aimX, 4);
    EXPECT_FALSE(s.aiTanks[1].moving);
    EXPECT_EQ(s.events, ZVBattleMap::kMaxSnapshotEvents);
    ASSERT_EQ(s.storage.size(), 1u);
    EXPECT_EQ(s.storage[0].nTankId, kBigTank);
    EXPECT_EQ(s.storage[0].nHp, 40);
    EXPECT_EQ(s.storage[0].nMaxHp, 200);
    EXPECT_EQ(s.storage[0].buffs[3], 0) << "the snapshot sends no buffs";
    EXPECT_EQ(s.lock, 1);
    EXPECT_EQ(s.activeIdx, 2);
    EXPECT_EQ(s.missionId, 4);
    ASSERT_EQ(s.ranges.size(), 2u);
    EXPECT_EQ(s.ranges[1].id, 101);
}

TEST_F(WorldSnapshotTest, ExperienceAndWeaponTimesInThePlayerRecord)
{
    Start(kMapSmall);
    // 70,000 doesn't fit into 16 bits: the field keeps 70,000 - 65,536 = 4,464. Clamping to the
    // largest int16_t would fail here.
    m_pHost->m_GameBase.nExp = 70'000;
    ZVPlayerTankBasePk pk {};
    m_pHost->GetBaseDataPk(&pk);
    int16_t exp = 0;
    std::memcpy(&exp, reinterpret_cast<const uint8_t*>(&pk) + 390, sizeof exp);
    EXPECT_EQ(exp, int16_t(70'000)) << "low 16 bits";
    for (int slot = 0; slot < ZVPlayerTankBasePk::kWeaponSlots; ++slot)
        EXPECT_EQ(pk.nWeaponWaitMs[slot], 0) << "a slot that never fired may fire now";

    // The tank stores the tick at which a slot is ready, while the record carries the time still
    // to wait, so the current tick must be subtracted. The exact 700 needs a clock that stands
    // still between the two calls.
    m_pHost->m_GameBase.nWeaponReadyTime[2] = ZVGetTimeTick() + 700;
    ZVPlayerTankBasePk again {};
    m_pHost->GetBaseDataPk(&again);
    EXPECT_EQ(again.nWeaponWaitMs[2], 700);

    ZVUserTankShp* unlinked = m_Field.CreateTankLink();
    ZVPlayerTankBasePk none {};
    unlinked->GetBaseDataPk(&none);
    EXPECT_EQ(none.base.nBattleId, 0) << "nothing without a player";
}

// Action 0 kind 1 {int8 1; uint64 guid; ZVPlayerTankBasePk; int8 spawn}: 450
// bytes after the code.
TEST_F(WorldSnapshotTest, APlayerTankIsAnnouncedWithItsGuidAndRecord)
{
    Start(kMapSmall);
    DropBatch();
    m_pHost->SendActionCreate(tank_spwan_city);
    DecodedBatch batch = Decode(m_Field.GetActionPacket());
    ASSERT_TRUE(batch.ok);
    ASSERT_EQ(batch.Codes(), (std::vector<int> {battle_tank_create}));
    const ZVActionEntry& e = batch.entries[0];
    EXPECT_EQ(e.size, 450u);
    EXPECT_EQ(e.Get<int8_t>(0), kActionCreatePlayerTank);
    EXPECT_EQ(e.Get<uint64_t>(1), 7001u);
    // The guid fills bytes 1 to 8, so the record starts at 9 and has its ZVTankBasePk in front.
    // With the spawn byte last at 449, the record takes 440 bytes.
    EXPECT_EQ(e.Int(9 + offsetof(ZVTankBasePk, nBattleId)), m_pHost->GetBattleId());
    EXPECT_EQ(e.Get<int8_t>(449), tank_spwan_city);

    DropBatch();
    ZVUserTankShp* unlinked = m_Field.CreateTankLink();
    unlinked->SendActionCreate(tank_spwan_city);
    EXPECT_EQ(m_Field.GetActionPacket().get_msg_len(), 0u) << "only a linked tank is announced";
}

TEST_F(WorldSnapshotTest, ALargeWorldIsSplitWithoutLosingAnObject)
{
    // 600 buildings, 80 AI tanks, 4 players and 40 stored tanks go beyond one message. What
    // doesn't fit has to follow as create actions or storage messages, and the loop further down
    // merges their ids with the snapshot's.
    Start(kMapFull);
    for (int i = 0; i < 3; ++i)
        Join(NewUser(2, 8000 + i), kTank, 60 + i, 63);
    std::set<int> buildingIds;
    for (int i = 0; i < 600; ++i) {
        // Counting starts at row 1, so the 600 cells end at column 23 of row 10, clear of the host
        // at (0, 0) and of the AI tanks from row 40 on.
        const int cell = 64 + i;
        ZVBtObjectShp* b = PlaceBuilding(*m_pMap, i % 10 == 0 ? kTransporter : kDecor, cell % 64, cell / 64, 0);
        buildingIds.insert(b->m_nClientObjId);
    }
    std::set<int> aiIds;
    for (int i = 0; i < 80; ++i) {
        const int cell = 64 * 40 + i;
        aiIds.insert(PlaceAI(*m_pMap, kTank, cell % 64, cell / 64, 2)->GetBattleId());
    }
    for (int i = 0; i < 40; ++i)
        Store(*m_pHost, kTank);
    SetRanges(30);

    m_pHost->SendAllBattleFieldInfoToClient();
    ASSERT_FALSE(m_Host.m_Messages.empty());
    for (const RecordingUser::Message& m : m_Host.m_Messages)
        EXPECT_LE(m.body.size(), kSnapshotLimit) << "message " << m.type;
    ASSERT_EQ(m_Host.m_Messages[0].type, zvhostmsg::kWorldSnapshot);
    const Snapshot s = Parse(m_Host.m_Messages[0].body);
    ASSERT_TRUE(s.complete);
    EXPECT_EQ(s.ranges.size(), 30u) << "the map's ranges have no other way to the view";
    EXPECT_LT(s.buildings.size() + s.aiTanks.size(), 680u) << "the world does not fit one message";

    std::set<int> seenBuildings, seenAI, seenPlayers, seenStorage;
    for (const Snapshot::Building& b : s.buildings)
        seenBuildings.insert(b.pk.nClientObjId);
    for (const Snapshot::AITank& t : s.aiTanks)
        seenAI.insert(t.pk.nBattleId);
    for (const ZVPlayerTankBasePk& p : s.players)
        seenPlayers.insert(p.base.nBattleId);
    for (const ZVStorageTankPk& e : s.storage)
        seenStorage.insert(e.nBattleId);
    for (size_t i = 1; i < m_Host.m_Messages.size(); ++i) {
        const RecordingUser::Message& m = m_Host.m_Messages[i];
        if (m.type == zvhostmsg::kStoreTank) {
            ASSERT_EQ(m.body.size(), sizeof(ZVStorageTankPk));
            ZVStorageTankPk e {};
            std::memcpy(&e, m.body.data(), sizeof e);
            // insert reports false for an id already seen, so an entry sent in the snapshot and
            // again afterwards fails the test.
            EXPECT_TRUE(seenStorage.insert(e.nBattleId).second);
            continue;
        }
        ASSERT_EQ(m.type, zvhostmsg::kActionBatch);
        DecodedBatch batch = Decode(m.body.data(), m.body.size());
        ASSERT_TRUE(batch.ok);
        for (const ZVActionEntry& e : batch.entries) {
            if (e.code == battle_building_create) {
                EXPECT_TRUE(seenBuildings.insert(e.Int(offsetof(ZVBuildingPk, nClientObjId))).second);
            } else if (e.code == battle_tank_create && e.Get<int8_t>(0) == kActionCreateTank) {
                // The kind byte at 0 decides where the record begins: at 1 for an AI tank, at 9
                // for a player's, behind the guid.
                EXPECT_TRUE(seenAI.insert(e.Int(1 + offsetof(ZVTankBasePk, nBattleId))).second);
            } else if (e.code == battle_tank_create && e.Get<int8_t>(0) == kActionCreatePlayerTank) {
                EXPECT_TRUE(seenPlayers.insert(e.Int(9 + offsetof(ZVTankBasePk, nBattleId))).second);
            } else {
                ADD_FAILURE() << "unexpected action " << e.code;
            }
        }
    }
    // Equal sets mean that no object was lost and none made up. The 4 players are the host and the
    // 3 that joined.
    EXPECT_EQ(seenBuildings, buildingIds);
    EXPECT_EQ(seenAI, aiIds);
    EXPECT_EQ(seenPlayers.size(), 4u);
    EXPECT_EQ(seenStorage.size(), 40u);
}

TEST_F(WorldSnapshotTest, NoSnapshotWithoutAPlayerOrABattle)
{
    Start(kMapSmall);
    RecordingUser& user = NewUser();
    ZVUserTankShp* tank = m_Field.CreateTankLink();
    tank->SendAllBattleFieldInfoToClient(); // not linked
    tank->Link(m_pMap, &user, 1, false);
    // The tank is linked now, so the missing control tank alone has to stop the message. The next
    // step restores it and takes the battle away instead.
    user.SetControlTank(nullptr);
    tank->SendAllBattleFieldInfoToClient(); // the player has no control tank
    EXPECT_TRUE(user.m_Messages.empty());
    user.SetControlTank(tank);
    m_pMap->DetachBattleFeild();
    tank->SendAllBattleFieldInfoToClient(); // the map left the battle
    EXPECT_TRUE(user.m_Messages.empty());
}

} // namespace
} // namespace zvbattletest
