// Deaths of map objects: boxes that drop items or are rebuilt, bases whose
// fall can lose the battle, capture points that change sides, switches that
// turn, the strike building, and item drops by kind.

#include "explode_test_util.h"

#include <algorithm>
#include <set>
#include <utility>

namespace zvexplodetest {
namespace {

// Tests that bring an object down go through Kill, then compare two views of the result: the
// objects still on the map and the action batch meant for the clients. DropBatch comes just before
// the step under test, so that messages from the set-up are not counted with it.
class ObjectDeathTest : public ExplodeTest {
protected:
    // Every building of the map leaves it, silently, and no item bit stays.
    void ClearBuildings()
    {
        for (ZVBtObjectShp* b : m_pMap->GetBuildings())
            m_pMap->RemoveBtObject(b, false);
        m_pMap->GetBuildingCount();
        // The item bits are wiped by hand over the whole map. A bit left by an earlier case would
        // otherwise pass for a fresh drop in the checks of ctt_item.
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                m_pMap->SetCollisionTiled(ctt_item, x, y, false);
    }

    // The four data fields say what the box turns into when it dies. The team argument goes to
    // data3 and is the team of what comes out; the box itself is placed for team 2 whatever is
    // passed.
    ZVBtObjectShp* Box(int x, int y, int rebuildKind, int rebuildId, int team, int code)
    {
        ZVBtObjectShp* box = PlaceBuilding(*m_pMap, kHouse, x, y, 2);
        box->data1 = rebuildKind;
        box->data2 = rebuildId;
        box->data3 = team;
        box->data4 = code;
        return box;
    }

    // DoDead is called directly, so no damage is worked out and m_nState is left as it was. Tests
    // that want the state at zero, as the capture tests do, set it before the kill.
    void Kill(ZVBtObjectShp* object, ZVTankShp* killer) { m_pMap->DoDead(object, killer, Weapon(kShell)); }

    // A fallen base has a null m_pBuilding, as the base tests below check, so the pointer is
    // tested before its id is read.
    std::vector<ZVBtObjectShp*> OfRow(int buildingId)
    {
        std::vector<ZVBtObjectShp*> out;
        for (ZVBtObjectShp* b : m_pMap->GetBuildings())
            if (b->m_pBuilding && b->m_pBuilding->m_nId == buildingId)
                out.push_back(b);
        return out;
    }
};

struct BoxCase {
    const char* name;
    int rebuildId;
    int standing; // the row of a building marked 85 (data3) that stands beside the box; 0 none
    // Rows expected in the create messages, in order; empty when the box must leave nothing
    // behind.
    std::vector<int> created;
};

TEST_F(ObjectDeathTest, ADestroyedBoxDropsItsItemsOrIsRebuiltByTheLastOfItsKind)
{
    UseMap(kMapDrops);
    // The second and third cases differ only in the row of the marked building. A house marked 85
    // blocks the rebuild, while a building of row 85 with the same mark does not, so the mark
    // alone does not decide it.
    const BoxCase cases[] = {
        {"rebuild kind 0 and id 0 drops the map's item", 0, 0, {kDropItem}},
        {"rebuild id 85 while another box marked 85 stands leaves nothing", kOnce, kHouse, {}},
        {"rebuild id 85 beside a building 85 of its own makes one", kOnce, kOnce, {kOnce}},
        {"rebuild id 85 with nothing marked makes one", kOnce, 0, {kOnce}},
    };
    ZVAITankShp* killer = AI(kT, 1, 1, 1);
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClearBuildings();
        // The marked building stands at (12, 12), well away from the box at (6, 5), so the box's
        // own cell stays free for whatever replaces it.
        if (c.standing != 0)
            PlaceBuilding(*m_pMap, c.standing, 12, 12, 0)->data3 = kOnce;
        ZVBtObjectShp* box = Box(6, 5, 0, c.rebuildId, 2, 0);
        const int boxId = box->m_nClientObjId;
        // One killer serves all the cases and gains 5 experience from each box, so the starting
        // value is read again every time.
        const int exp = killer->m_GameBase.nExp;
        DropBatch();
        Kill(box, killer);
        const DecodedBatch batch = Batch();
        const auto gone = ActionsOf(batch, battle_building_destroy);
        ASSERT_EQ(gone.size(), 1u);
        // The destroy message holds the client object id at offset 4, the row that fell at offset
        // 8 and a zero at offset 12.
        EXPECT_EQ((std::vector<int> {gone[0].Int(4), gone[0].Int(8), gone[0].Int(12)}),
                  (std::vector<int> {boxId, kHouse, 0}));
        EXPECT_EQ(m_pMap->GetBuildingByClientId(boxId), nullptr) << "its block may hold the rebuilt one";
        EXPECT_EQ(killer->m_GameBase.nExp, exp + 5);
        EXPECT_EQ(Created(batch), c.created);
        const bool dropped = c.created == std::vector<int> {kDropItem};
        EXPECT_EQ(m_pMap->GetCollisionTiled(ctt_item, 6, 5), dropped);
        if (!c.created.empty()) {
            const auto made = ActionsOf(batch, battle_building_create);
            // Cells are numbered row by row as y * width + x, so the box at (6, 5) gives 5 * width
            // + 6.
            EXPECT_EQ(made[0].Int(48), 5 * m_pMap->GetWidth() + 6) << "at the box's cell";
        }
        // The rebuilt building is added to one that already stood. The third case therefore
        // expects 1 + 1 = 2 buildings of the row, the fourth 1 + 0 and the first two none.
        const size_t onces = std::count(c.created.begin(), c.created.end(), kOnce) + (c.standing == kOnce ? 1 : 0);
        EXPECT_EQ(OfRow(kOnce).size(), onces);
    }
}

// Spawn code 213: level 3, generation 1, AI mode 2.
TEST_F(ObjectDeathTest, ABoxOfRebuildKind1BecomesATank)
{
    ZVAITankShp* killer = AI(kT, 1, 1, 1);
    // With kind 1 the second field is read as a tank row instead of a building row. Mode 2,
    // generation 1 and level 3 are all different, so a mix-up of the digits in 213 would show in
    // the checks below.
    ZVBtObjectShp* box = Box(6, 5, 1, kT2, 2, 213);
    Kill(box, killer);
    ZVAITankShp* made = nullptr;
    // The killer is of row kT, so a live tank of row kT2 can only be the one that came out of the
    // box.
    for (ZVAITankShp* t : m_pMap->GetAITanks())
        if (t->IsLive() && t->m_GameBase.pTankData->m_nId == kT2)
            made = t;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(std::make_pair(int(made->m_GameBase.x), int(made->m_GameBase.y)), std::make_pair(6, 5));
    EXPECT_EQ(made->GetTeamId(), 2);
    EXPECT_EQ(made->m_GameBase.nLevel, 3);
    EXPECT_EQ(made->m_GameBase.nGeneration, 1);
    EXPECT_EQ(made->GetAIMode(), ZVAITankShp::AI_Mode_Free2);
}

TEST_F(ObjectDeathTest, LosingTheLastTeam1BaseLosesTheBattle)
{
    // The player is there to receive messages: m_Users.front() below is the connection whose
    // message 43 is counted.
    Player(kT, 1, 1, 1, true);
    ZVAITankShp* killer = AI(kT, 14, 14, 2);
    ZVBtObjectShp* first = PlaceBuilding(*m_pMap, kMainBase, 4, 4, 1);
    ZVBtObjectShp* last = PlaceBuilding(*m_pMap, kMainBase, 9, 4, 1);
    // A team-2 base stands throughout, so the battle must end on the number of team-1 bases and
    // not on the number of bases overall.
    PlaceBuilding(*m_pMap, kMainBase, 9, 9, 2);
    const CombatUser& user = *m_Users.front();

    Kill(first, killer);
    EXPECT_FALSE(m_pMap->IsFree()) << "another team-1 base stands";
    // The object can still be read through its old pointer; the cleared m_pBuilding is what shows
    // that the base is gone.
    EXPECT_EQ(first->m_pBuilding, nullptr);
    EXPECT_EQ(user.MessagesOf(43).size(), 0u);
    EXPECT_EQ(Count(battle_building_destroy), 1u);

    Kill(last, killer);
    EXPECT_TRUE(m_pMap->IsFree());
    EXPECT_EQ(user.MessagesOf(43).size(), 1u) << "the players heard the battle is lost";
}

TEST_F(ObjectDeathTest, AFallenBaseTakesItsTurretsWithIt)
{
    ZVAITankShp* killer = AI(kT, 14, 14, 1);
    ZVBtObjectShp* base = PlaceBuilding(*m_pMap, kMainBase, 4, 4, 2);
    ZVAITankShp* turret = AI(kT, 4, 6, 2);
    // The base knows its turret by battle id, kept in a henchman slot. Team and nearness alone are
    // not what the test relies on, and the slot must be back at 0 after the fall.
    base->m_nHenchmen[0] = turret->GetBattleId();
    DropBatch();
    Kill(base, killer);
    EXPECT_FALSE(turret->IsLive());
    EXPECT_EQ(Count(battle_kill_tank), 1u);
    EXPECT_EQ(base->m_pBuilding, nullptr);
    EXPECT_EQ(base->m_nHenchmen[0], 0);
}

struct AlarmCase {
    const char* name;
    // The attribute is weighed against a random draw. The values 101 and 0 lie at the two ends, so
    // the result is certain and the test needs no seed.
    int attribute64;
    int team;
    bool alarmed;
};

TEST_F(ObjectDeathTest, ABaseUnderAttackAlarmsItsTeam)
{
    const AlarmCase cases[] = {
        {"attribute 64 above every draw", 101, 2, true},
        {"no attribute 64", 0, 2, false},
        {"another team", 101, 1, false},
    };
    ZVAITankShp* shooter = AI(kT, 14, 14, 1);
    ZVBtObjectShp* base = PlaceBuilding(*m_pMap, kMainBase, 4, 4, 2);
    // Guards of earlier cases stay on the map, so each new one gets its own cell: x is 8, then 9,
    // then 10. Only the guard of the current case is checked.
    int x = 8;
    for (const AlarmCase& c : cases) {
        SCOPED_TRACE(c.name);
        ZVAITankShp* guard = AI(kT, x++, 10, c.team);
        guard->m_GameBase.attr.attr[64] = int16_t(c.attribute64);
        // The state is put back to 50 so that hits from earlier cases cannot add up and bring the
        // base down in the middle of the test.
        base->m_nState = 50;
        ZVBulletBase* b = Fire(kShell, *shooter, 4, 5, bt_direction_up);
        m_pMap->DoAttack(*b, *base);
        EXPECT_EQ(guard->m_GameBase.isHaveBuff(tank_buff_2), c.alarmed);
    }
}

TEST_F(ObjectDeathTest, CheckRemoveHouseTakesOneDeadHouseACall)
{
    ZVBtObjectShp* first = PlaceBuilding(*m_pMap, kHouse, 2, 2, 0);
    ZVBtObjectShp* second = PlaceBuilding(*m_pMap, kHouse, 4, 2, 0);
    PlaceBuilding(*m_pMap, kHouse, 6, 2, 0);
    // Two houses are dead at once, one at exactly zero and one below it, to show that both count
    // as dead. The first call takes the house at (2, 2) and leaves the one at (4, 2) for the
    // second call, so the count goes 3, 2, 1.
    first->m_nState = 0;
    second->m_nState = -3;
    m_pMap->CheckRemoveHouse();
    EXPECT_EQ(CountRow(kHouse), 2);
    EXPECT_EQ(m_pMap->GetBuildingByPosition(2, 2), nullptr);
    EXPECT_NE(m_pMap->GetBuildingByPosition(4, 2), nullptr);
    m_pMap->CheckRemoveHouse();
    EXPECT_EQ(CountRow(kHouse), 1);
}

// In the arrays, index 0 is team 1, which takes the point, and index 1 is team 2, which loses it.
struct CaptureCase {
    const char* name;
    int pointId;
    int levels[2]; // team 1, team 2 before
    int levelsAfter[2];
    int incomes[2];
    int incomesAfter[2];
};

// Team 1 takes a point of team 2.
TEST_F(ObjectDeathTest, ACapturePointChangesSides)
{
    // In the first case one level passes over: 5 and 3 become 6 and 2. In the second the taker is
    // already at 7 and the loser at 0, and neither moves. In the third 6 of income changes hands:
    // 0 + 6 = 6 for the taker and 10 - 6 = 4 for the loser.
    const CaptureCase cases[] = {
        {"point 57 raises the taker's level", kLevelPoint, {5, 3}, {6, 2}, {0, 0}, {0, 0}},
        {"point 57 raises it at most to 7", kLevelPoint, {7, 0}, {7, 0}, {0, 0}, {0, 0}},
        {"point 52 moves its income", kIncomePoint, {1, 1}, {1, 1}, {0, 10}, {6, 4}},
    };
    ZVAITankShp* killer = AI(kT, 1, 1, 1);
    for (const CaptureCase& c : cases) {
        SCOPED_TRACE(c.name);
        ZVTeamInfo* teams[2] = {m_Field.GetTeamInfo(1), m_Field.GetTeamInfo(2)};
        for (int t = 0; t < 2; ++t) {
            // Team levels and incomes belong to the field and outlive a case, so both are written
            // afresh before each capture.
            teams[t]->nTeamLevel = c.levels[t];
            teams[t]->nIncome = c.incomes[t];
        }
        ZVBtObjectShp* point = PlaceBuilding(*m_pMap, c.pointId, 8, 8, 2);
        point->m_nState = 0;
        DropBatch();
        Kill(point, killer);
        // A captured point is not removed. The same object changes team and its state goes from 0
        // to 20.
        EXPECT_EQ(point->m_nTeam, 1);
        EXPECT_EQ(point->m_nState, 20);
        for (int t = 0; t < 2; ++t) {
            EXPECT_EQ(teams[t]->nTeamLevel, c.levelsAfter[t]) << "team " << t + 1;
            EXPECT_EQ(teams[t]->nIncome, c.incomesAfter[t]) << "team " << t + 1;
        }
        const DecodedBatch batch = Batch();
        const auto taken = ActionsOf(batch, battle_building_occupy);
        ASSERT_EQ(taken.size(), 1u);
        const bool levels = c.pointId == kLevelPoint;
        // The message carries the object id, the row, the new team and then both team levels. For
        // the income point the two level fields are 0, although the teams really stand at level 1.
        EXPECT_EQ((std::vector<int> {taken[0].Int(4), taken[0].Int(8), taken[0].Int(12), taken[0].Int(16),
                                     taken[0].Int(20)}),
                  (std::vector<int> {point->m_nClientObjId, c.pointId, 1, levels ? c.levelsAfter[0] : 0,
                                     levels ? c.levelsAfter[1] : 0}));
        // The point would otherwise still hold (8, 8), where the next case places its own.
        ClearBuildings();
    }
}

// Taken by team 1, point 55 wrecks the team-2 buildings around it: a base
// below it, and a second point 55 beside it, which is taken in turn and
// must not take the first one back.
TEST_F(ObjectDeathTest, AWreckerPointTakesDownTheEnemyBuildingsAroundIt)
{
    ZVAITankShp* killer = AI(kT, 1, 1, 1);
    ZVBtObjectShp* point = PlaceBuilding(*m_pMap, kWreckerPoint, 8, 8, 2);
    ZVBtObjectShp* twin = PlaceBuilding(*m_pMap, kWreckerPoint, 9, 8, 2);
    // Only the id of this base is kept, because the base leaves the map and is looked up by id
    // afterwards.
    const int baseId = PlaceBuilding(*m_pMap, kMainBase, 8, 9, 2)->m_nClientObjId;
    ZVBtObjectShp* own = PlaceBuilding(*m_pMap, kMainBase, 6, 7, 1);
    ZVBtObjectShp* house = PlaceBuilding(*m_pMap, kHouse, 8, 7, 2);
    // Only the first point is set to zero. The twin keeps its starting state, so its later value
    // of 20 comes from being taken in turn.
    point->m_nState = 0;
    DropBatch();
    Kill(point, killer);
    EXPECT_EQ(point->m_nTeam, 1);
    EXPECT_EQ(twin->m_nTeam, 1);
    EXPECT_EQ(twin->m_nState, 20);
    EXPECT_EQ(m_pMap->GetBuildingByClientId(baseId), nullptr);
    EXPECT_EQ(own->m_nState, 50) << "the taker's own base";
    EXPECT_EQ(house->m_nState, 10) << "houses are never wrecked this way";
    const DecodedBatch batch = Batch();
    const auto taken = ActionsOf(batch, battle_building_occupy);
    ASSERT_EQ(taken.size(), 2u);
    // The twin's message comes before that of the point that set it off: the chain runs to its end
    // before the first capture is announced. Exactly two messages also show that the twin did not
    // take the first point back.
    EXPECT_EQ(taken[0].Int(4), twin->m_nClientObjId);
    EXPECT_EQ(taken[1].Int(4), point->m_nClientObjId);
    const auto gone = ActionsOf(batch, battle_building_destroy);
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(gone[0].Int(4), baseId);
}

struct StrikeCase {
    int killerTeam;
    int shooterTeam;
};

TEST_F(ObjectDeathTest, Building422FiresWeapon253AtTheDestroyersSide)
{
    // The shot belongs to the god object of the team opposing the killer, so destroying the
    // building turns its weapon on the side that did it. Both directions are tried, as a fixed
    // team would pass one of them.
    for (const StrikeCase& c : {StrikeCase {1, 2}, StrikeCase {2, 1}}) {
        SCOPED_TRACE(c.killerTeam);
        // Without this the shot of the first case would still be in the list, and both the count
        // of 1 and front() would be wrong for the second.
        m_pMap->GetBullets().clear_objs();
        ZVAITankShp* killer = AI(kT, 1, 1, c.killerTeam);
        ZVBtObjectShp* striker = PlaceBuilding(*m_pMap, kStriker, 4, 4, 0);
        Kill(striker, killer);
        ASSERT_EQ(m_pMap->GetBullets().count(), 1);
        const ZVBulletBase* shot = m_pMap->GetBullets().front();
        EXPECT_EQ(shot->nWeaponId, kStrikeShot);
        EXPECT_EQ(shot->GetOwner(), m_pMap->GetGodObj(c.shooterTeam));
        EXPECT_EQ(shot->nTeamId, c.shooterTeam);
        EXPECT_EQ(std::make_pair(shot->x, shot->y), std::make_pair(5, 5)) << "the centre of 3 x 3 at (4, 4)";
        EXPECT_EQ(shot->nDirect, 0);
        EXPECT_EQ(CountRow(kStriker), 0);
    }
}

TEST_F(ObjectDeathTest, ASwitchDestroyedTwiceWithin1000MsChangesOnce)
{
    ZVAITankShp* killer = AI(kT, 1, 1, 1);
    ZVBtObjectShp* sw = PlaceBuilding(*m_pMap, kSwitchA, 6, 6, 0);
    DropBatch();
    Kill(sw, killer);
    EXPECT_EQ(sw->m_pBuilding->m_nId, kSwitchB);
    EXPECT_EQ(sw->m_nState, 6);
    {
        const DecodedBatch batch = Batch();
        ASSERT_EQ(ActionsOf(batch, battle_building_occupy).size(), 1u);
        EXPECT_EQ(ActionsOf(batch, battle_building_occupy)[0].Int(8), kSwitchB);
        const auto hp = Events(batch, bce_building_hp);
        ASSERT_EQ(hp.size(), 1u);
        // The hit point event names the switch, its state of 6 and the row it has turned into, so
        // the row must already be changed when the event is written.
        EXPECT_EQ((std::vector<int> {V(hp[0], 0), V(hp[0], 1), V(hp[0], 2)}),
                  (std::vector<int> {sw->m_nClientObjId, 6, kSwitchB}));
    }

    Advance(999);
    DropBatch();
    Kill(sw, killer);
    EXPECT_EQ(sw->m_pBuilding->m_nId, kSwitchB);
    EXPECT_EQ(Count(battle_building_occupy), 0u);

    // This makes 1001 ms since the first change but only 2 ms since the ignored kill. The switch
    // turns back, which shows that an ignored kill does not start the wait again.
    Advance(2);
    Kill(sw, killer);
    EXPECT_EQ(sw->m_pBuilding->m_nId, kSwitchA);
    // The batch was last dropped before the ignored kill, which added no such message, so the one
    // counted here is from the third kill.
    EXPECT_EQ(Count(battle_building_occupy), 1u);
}

struct DropCase {
    const char* name;
    int kind;
    int w, h, count, value;
    size_t items;
    // Expected data1 and data2 of each item: the count and value given to the call, or the row's
    // defaults 7 and 8 when both are 0.
    int data1, data2;
};

TEST_F(ObjectDeathTest, ItemDropsByKind)
{
    UseMap(kMapDrops);
    // For kind 251 the 4 x 4 rectangle at (6, 6) offers the offsets 0 and 2 on each axis, which
    // makes four cells: (6, 6), (8, 6), (6, 8) and (8, 8). Three of them receive an item.
    const DropCase cases[] = {
        {"kind 0 drops from the map's list", 0, 1, 1, 0, 0, 1, 7, 8},
        {"an item row takes its defaults", kDropItem, 1, 1, 0, 0, 1, 7, 8},
        {"given count and value replace them", kDropItem, 1, 1, 3, 4, 1, 3, 4},
        {"a negative kind drops nothing", -1, 1, 1, 0, 0, 0, 0, 0},
        {"a row that is no item drops nothing", kHouse, 1, 1, 0, 0, 0, 0, 0},
        {"kind 251 drops count items on every second cell", 251, 4, 4, 3, 0, 3, 7, 8},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClearBuildings();
        DropBatch();
        m_pMap->DoItemDrop(c.kind, 6, 6, c.w, c.h, c.count, c.value, nullptr);
        const std::vector<ZVBtObjectShp*> items = OfRow(kDropItem);
        ASSERT_EQ(items.size(), c.items);
        EXPECT_EQ(Count(battle_building_create), c.items);
        // A set keeps equal cells once, so two items on the same cell would make it smaller than
        // the number of items.
        std::set<std::pair<int, int>> cells;
        for (const ZVBtObjectShp* item : items) {
            EXPECT_EQ(item->data1, c.data1);
            EXPECT_EQ(item->data2, c.data2);
            EXPECT_EQ((item->x - 6) % 2, 0);
            EXPECT_EQ((item->y - 6) % 2, 0);
            EXPECT_TRUE(m_pMap->GetCollisionTiled(ctt_item, item->x, item->y));
            cells.insert({item->x, item->y});
        }
        EXPECT_EQ(cells.size(), c.items) << "one item a cell";
    }
}

} // namespace
} // namespace zvexplodetest

namespace zvexplodetest {
namespace {

// The random drop of a map's list: row 250 carries a tank of the map's AI
// list one time in five (with no AI attachments listed the other rolls make
// nothing); a linked player's drop is now and then a 300-family item
// instead, and each such rare drop makes the next one rarer.
TEST_F(ObjectDeathTest, RandomDropsOfRow250AndTheRareFamily)
{
    UseMap(kMapDrops);
    std::vector<std::string> rows = {Row(250, 16, {{3, "1"}, {4, "1"}, {10, "2"}})};
    for (int id = 301; id <= 305; ++id)
        rows.push_back(Row(id, 16, {{3, "1"}, {4, "1"}, {10, "2"}}));
    ASSERT_TRUE(Load<BuildingTableManager>(rows));
    Table_MapInfo& info = *m_pMap->GetMapInfo();
    // The map's row is edited in place, so its drop list is saved here and put back for the second
    // half, which needs the ordinary items.
    const std::vector<int> list = info.m_vDropBuildings;

    info.m_vDropBuildings = {250};
    info.m_vAITanks = {kT};
    info.m_vAIAttachments = {};
    int carried = 0;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        // A seed for each round makes a run repeatable. The sequence behind a seed differs between
        // C libraries, so the totals are checked against wide bounds: one in five of 200 is 40,
        // and 20 to 65 is accepted.
        std::srand(seed);
        ClearBuildings();
        m_pMap->DoItemDrop(0, 6, 6, 1, 1, 0, 0, nullptr);
        const std::vector<ZVBtObjectShp*> items = OfRow(250);
        ASSERT_LE(items.size(), 1u) << seed;
        for (const ZVBtObjectShp* item : items) {
            ++carried;
            EXPECT_EQ(item->data1, kT) << seed;
            EXPECT_EQ(item->data2, 0) << seed;
        }
    }
    EXPECT_GE(carried, 20) << "about 40 of 200";
    EXPECT_LE(carried, 65);

    info.m_vDropBuildings = list;
    ZVUserTankShp* player = Player(kT, 2, 2, 1, true);
    int rare = 0;
    for (unsigned seed = 1; seed <= 400; ++seed) {
        std::srand(seed);
        ClearBuildings();
        // The counter lowers the chance of the next rare drop. Left to grow, it would make the
        // rate fall during the loop, and the estimate of 400 * 2 / 101, about 8, would no longer
        // hold.
        player->m_nRandomDropCount = 0;
        m_pMap->DoItemDrop(0, 6, 6, 1, 1, 0, 0, player);
        int family = 0;
        for (int id = 301; id <= 305; ++id)
            family += int(OfRow(id).size());
        const size_t common = OfRow(kDropItem).size();
        // A rare item replaces the common one and does not come on top of it, so each round leaves
        // exactly one item of either sort.
        ASSERT_EQ(family + int(common), 1) << seed;
        EXPECT_EQ(player->m_nRandomDropCount, family) << seed;
        rare += family;
    }
    EXPECT_GE(rare, 2) << "about 8 of 400 (2 in 101)";
    EXPECT_LE(rare, 20);
    info.m_vAITanks = {};
}

} // namespace
} // namespace zvexplodetest
