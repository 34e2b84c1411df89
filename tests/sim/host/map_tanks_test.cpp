// AI tanks placed by the map file: what a "tank" object's properties give the
// tank, its name and facing, the difficulty boost, and its escorts at their
// offsets, riding on carriers where they stand on one.

#include "sim/host/map_setup_test_util.h"

#include "foundation/zv_clock.h"

#include <algorithm>

namespace zvsetuptest {
namespace {

// One tank object at (10, 10) on a fresh battle.
class MapTankTest : public MapSetupTest {
protected:
    // Gives null if the battle does not start or no live tank of that row is found; more than one
    // is reported as a failure, yet the first is returned. Each call ends the battle before it
    // through Restart, so a tank from an earlier call must not be used again.
    ZVAITankShp* Placed(int tankId, const Props& props, const std::string& name = "",
                        bt_map_levelhard hard = bt_map_levelhard_normal, int mapId = kMap)
    {
        ZVBattleMap* map = Start({Tank(tankId, 10, 10, props, name)}, hard, mapId);
        return map ? OneTank(*map, tankId) : nullptr;
    }
};

TEST_F(MapTankTest, AnObjectWithoutPropertiesTakesTheRowsDefaults)
{
    const uint64_t now = ZVGetTimeTick();
    ZVAITankShp* tank = Placed(kTank, {});
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(tank->m_GameBase.x, 10);
    EXPECT_EQ(tank->GetTeamId(), 0);
    EXPECT_EQ(tank->GetAIMode(), ZVAITankShp::AI_Mode_Free) << "column 10";
    EXPECT_EQ(tank->m_GameBase.nLevel, kRowLevel) << "column 13";
    EXPECT_EQ(tank->m_GameBase.nGeneration, 0);
    EXPECT_EQ(tank->m_GameBase.nBodyDirect, bt_direction_up);
    EXPECT_EQ(tank->m_GameBase.nWeaponDirect, bt_direction_up);
    EXPECT_EQ(tank->m_nDirectMode, ZVAITankShp::AIDirect_Mode_None) << "column 11";
    EXPECT_EQ(tank->m_nSight, ZVAITankShp::kSight);
    EXPECT_EQ(tank->m_nActionTime, now) << "it acts at the next tick";
    EXPECT_STREQ(tank->m_szName, "");
    // (11, 11) is the far corner of the 2 x 2 tank at (10, 10), so this shows that more than its
    // base cell is entered in the tank layer.
    EXPECT_TRUE(tank->m_pBattleMap->GetCollisionTiled(ctt_tank, 11, 11));
    const std::vector<int> codes = zvbattletest::Decode(m_Field.GetActionPacket()).Codes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), int(battle_tank_create)), 0) << "not announced";
}

TEST_F(MapTankTest, EveryPropertyReachesTheTank)
{
    // The values differ from the defaults of the test above, such as level 5 against 2 and team 2
    // against 0, so a property that is not read shows up.
    ZVAITankShp* tank = Placed(kTank, {{"team", "2"}, {"ai_mode", "6"}, {"ai_direct_mode", "4"}, {"direct", "2"},
                                       {"level", "5"}, {"generation", "2"}, {"data1", "1"}, {"data2", "2"},
                                       {"data3", "3"}, {"data4", "4"}, {"missiondone", "17"}, {"buff1", "3"},
                                       {"sight", "20"}, {"mv_sp", "400"}, {"rt_sp", "90"}, {"lockattack", "30"},
                                       {"lockactive", "258"}, {"cw", "-2"}, {"attachment", "101"},
                                       {"attachmentgeneration", "1"}});
    ASSERT_NE(tank, nullptr);
    const ZVTankGameBase& g = tank->m_GameBase;
    EXPECT_EQ(tank->GetTeamId(), 2);
    EXPECT_EQ(tank->GetAIMode(), ZVAITankShp::AI_Mode_Guard);
    EXPECT_EQ(tank->m_nDirectMode, ZVAITankShp::AIDirect_Mode_Left);
    EXPECT_EQ(g.nBodyDirect, bt_direction_left) << "a fixed direction mode wins over \"direct\"";
    EXPECT_EQ((std::vector<int> {g.nLevel, g.nGeneration}), (std::vector<int> {5, 2}));
    EXPECT_EQ((std::vector<int> {tank->data1, tank->data2, tank->data3, tank->data4, tank->m_nMissionTag}),
              (std::vector<int> {1, 2, 3, 4, 17}));
    // The value of the property picks the buff: 3 switches on entry 3.
    EXPECT_EQ(g.buffs[3], 1);
    EXPECT_EQ(tank->m_nSight, 20);
    EXPECT_EQ(tank->m_nFirstMvSp, 400);
    EXPECT_EQ(tank->m_nFirstRtSp, 90);
    EXPECT_EQ(tank->m_nAutoFireChance, 30);
    EXPECT_EQ(tank->m_nLockActiveIdx, 2) << "258 modulo 256";
    EXPECT_EQ(tank->m_nTurnPref, -2);
    ASSERT_NE(g.attachment.pRow, nullptr);
    EXPECT_EQ(g.attachment.pRow->m_nId, kAttachmentRow);
    EXPECT_EQ(g.attachment.nLevel, 1);
}

// The directMode here is the mode the tank ends up with, which may differ from the one asked for:
// a guard with a turret asks for 0 and gets 5.
struct FacingCase {
    const char* what;
    Props props;
    int tankId;
    int facing;
    int directMode;
};

TEST_F(MapTankTest, TheDirectionModeDecidesTheFacing)
{
    // AI modes 6 and 7 are both guards. The turret in column 3 of the row decides whether an unset
    // direction mode becomes 5, and without one it stays 0.
    const FacingCase cases[] = {
        {"mode 3 faces down whatever \"direct\" says", {{"ai_direct_mode", "3"}, {"direct", "1"}}, kTank,
         bt_direction_down, 3},
        {"mode 6 leaves it to \"direct\"", {{"ai_direct_mode", "6"}, {"direct", "2"}}, kTank, bt_direction_right, 6},
        {"a guard with a turret looks around", {{"ai_mode", "6"}, {"ai_direct_mode", "0"}}, kTank, bt_direction_up,
         5},
        {"a guard without a turret does not", {{"ai_mode", "7"}}, kNoTurretTank, bt_direction_up, 0},
        {"a direction that is no side faces up", {{"direct", "9"}}, kTank, bt_direction_up, 0},
    };
    for (const FacingCase& c : cases) {
        SCOPED_TRACE(c.what);
        ZVAITankShp* tank = Placed(c.tankId, c.props);
        ASSERT_NE(tank, nullptr);
        EXPECT_EQ(tank->m_GameBase.nBodyDirect, c.facing);
        // Hull and weapon have to start out facing the same side.
        EXPECT_EQ(tank->m_GameBase.nWeaponDirect, c.facing);
        EXPECT_EQ(tank->m_nDirectMode, c.directMode);
    }
}

TEST_F(MapTankTest, UnnamedTanksOfTeamOneAreComputers)
{
    struct Case {
        const char* what;
        Props props;
        std::string name;
        const char* want;
    };
    // The given name starts with a space, and the comparison is exact. The tank with mode -1 is
    // still created and found by Placed, but it gets no name.
    const Case cases[] = {
        {"team 1", {{"team", "1"}}, "", " com"},
        {"team 2", {{"team", "2"}}, "", ""},
        {"team 1 off the map (mode -1)", {{"team", "1"}, {"ai_mode", "-1"}}, "", ""},
        {"a named tank", {{"team", "1"}}, "Ace", "Ace"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZVAITankShp* tank = Placed(kTank, c.props, c.name);
        ASSERT_NE(tank, nullptr);
        EXPECT_STREQ(tank->m_szName, c.want);
    }
}

TEST_F(MapTankTest, OnlyKnownBuffsAndAttributeKindsAreGiven)
{
    // An attribute value is the amount times 1000 plus the kind, so 5012 gives 5 to kind 12. The
    // sign belongs to the amount only: -3013 gives -3 to kind 13. 7000 names kind 0, and that
    // entry has to stay 0.
    ZVAITankShp* tank = Placed(kTank, {{"buff1", "24"}, {"attr1", "5012"}, {"attr2", "-3013"}, {"attr3", "7000"},
                                       {"attr4", "2128"}, {"attr10", "4014"}, {"attr11", "4015"}});
    ASSERT_NE(tank, nullptr);
    const ZVTankGameBase& g = tank->m_GameBase;
    EXPECT_TRUE(std::all_of(std::begin(g.buffs), std::end(g.buffs), [](int8_t b) { return b == 0; }))
        << "buff 24 does not exist";
    EXPECT_EQ(g.attr.attr[12], 5);
    EXPECT_EQ(g.attr.attr[13], -3) << "a negative value is a negative amount";
    EXPECT_EQ(g.attr.attr[14], 4);
    EXPECT_EQ(g.attr.attr[15], 0) << "only attr1 .. attr10 are read";
    EXPECT_EQ(g.attr.attr[0], 0);
}

TEST_F(MapTankTest, ObjectsWithoutAKnownTankPlaceNothing)
{
    // Zero, a number without a row and an empty text are treated alike: the object is skipped and
    // the battle starts without it.
    for (const char* id : {"0", "77", ""}) {
        SCOPED_TRACE(id);
        ZVBattleMap* map = Start({{"tank", "", With(At(10, 10), {{"typeid", id}}), "", 0, 0}});
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->GetAITanks().count(), 0);
    }
}

// Above normal difficulty an ordinary tank (row id up to 50, kind 0) may
// rise by the map's AI level; on a map of AI level 899 to 3 .. 7.
TEST_F(MapTankTest, HarderBattlesRaiseOrdinaryTanksOnly)
{
    struct Case {
        const char* what;
        int tankId;
        bt_map_levelhard hard;
        int lowest, highest;
    };
    // 3 .. 7 is also the range the tank level bands give for inputs 850 to 999, where an AI level
    // of 899 falls.
    const Case cases[] = {
        {"normal", kTank, bt_map_levelhard_normal, 0, 0},
        {"nightmare", kTank, bt_map_levelhard_nightmare, 3, 7},
        {"hell", kTank, bt_map_levelhard_hell, 3, 7},
        {"a special tank", kSpecial, bt_map_levelhard_hell, 0, 0},
        {"a tank above id 50", kEscort, bt_map_levelhard_hell, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The raised level is random, so each case is played five times and held to a range
        // instead of one value.
        for (int run = 0; run < 5; ++run) {
            // Level 0 is given outright because the row would otherwise supply its own level 2,
            // and a tank that was not raised could not be told by a plain 0.
            ZVAITankShp* tank = Placed(c.tankId, {{"level", "0"}}, "", c.hard, kBoostMap);
            ASSERT_NE(tank, nullptr);
            EXPECT_GE(tank->m_GameBase.nLevel, c.lowest);
            EXPECT_LE(tank->m_GameBase.nLevel, c.highest);
        }
    }
    // 6 lies inside the range of the boost, so a roll of 3, 4 or 5 has to leave the tank as it is.
    ZVAITankShp* raised = Placed(kTank, {{"level", "6"}}, "", bt_map_levelhard_hell, kBoostMap);
    ASSERT_NE(raised, nullptr);
    EXPECT_GE(raised->m_GameBase.nLevel, 6) << "a boost never lowers";
}

TEST_F(MapTankTest, EscortsStandAtTheirEncodedOffsets)
{
    // 601 with the digit pairs 51 (-1) and 49: one cell left, 49 down.
    ZVAITankShp* tank = Placed(kTank, {{"henchman1", "6015149"}, {"henchman2", "2000300"}});
    ASSERT_NE(tank, nullptr);
    ZVBattleMap& map = *tank->m_pBattleMap;
    ZVAITankShp* escort = OneTank(map, kEscort);
    ASSERT_NE(escort, nullptr);
    // The escort keeps its offset next to its cell. From the host at (10, 10) the offset (-1, 49)
    // leads to (9, 59).
    EXPECT_EQ(escort->m_nHenchOffsetX, -1);
    EXPECT_EQ(escort->m_nHenchOffsetY, 49);
    EXPECT_EQ(escort->m_GameBase.x, 9);
    EXPECT_EQ(escort->m_GameBase.y, 59);
    EXPECT_EQ(escort->GetHost(), tank);
    EXPECT_EQ(escort->GetTeamId(), tank->GetTeamId());
    ASSERT_NE(OneTank(map, kSoldier), nullptr);
    EXPECT_EQ(tank->m_nHenchmanCount, 2);

    // Placed on the map or not at all: 49 cells left of column 10 is off
    // the map.
    ZVAITankShp* alone = Placed(kTank, {{"henchman1", "6019900"}});
    ASSERT_NE(alone, nullptr);
    EXPECT_TRUE(LiveTanks(*alone->m_pBattleMap, kEscort).empty());
    EXPECT_EQ(alone->m_nHenchmanCount, 0);
}

TEST_F(MapTankTest, OrdinaryTanksReadTenEscortsAndBigUnitsThirtyTwo)
{
    Props props;
    // Escort n stands at offset (n, 0): for n = 12 the value is 200 * 10000 + 1200 = 2001200.
    // Twelve entries are two more than an ordinary tank reads and fewer than the 32 of a big unit,
    // so only the ordinary tank loses some. The first lies inside the host's own 2 x 2 body and is
    // placed all the same.
    for (int n = 1; n <= 12; ++n)
        props.push_back({"henchman" + std::to_string(n), std::to_string(kSoldier * 10000 + n * 100)});
    struct Case {
        int tankId;
        size_t escorts;
    };
    for (const Case& c : {Case {kTank, 10}, Case {kBigHost, 12}, Case {kAiKind2Host, 12}}) {
        SCOPED_TRACE(c.tankId);
        ZVAITankShp* host = Placed(c.tankId, props);
        ASSERT_NE(host, nullptr);
        EXPECT_EQ(LiveTanks(*host->m_pBattleMap, kSoldier).size(), c.escorts);
    }
}

// Escorts after a carrier that stand on it ride on the carrier; others,
// and units that are no ordinary tanks, stay with the tank.
TEST_F(MapTankTest, EscortsOnACarrierRideWithIt)
{
    // The carrier covers the offsets 2 .. 4 across and 0 .. 2 down, and a unit that touches its
    // edge counts as standing on it, so (5, 1) rides as well. Entries are handled in order: the
    // first soldier is placed before there is a carrier and stays with the tank.
    ZVAITankShp* tank = Placed(kTank, {
        {"henchman1", "2000301"}, // (3, 1): on the carrier, but listed before it
        {"henchman2", "3000200"}, // the 3 x 3 carrier at (2, 0)
        {"henchman3", "2000402"}, // (4, 2): on it
        {"henchman4", "2000505"}, // (5, 5): beside it
        {"henchman5", "2070300"}, // (3, 0): on it, but of kind 7
        {"henchman6", "2000501"}, // (5, 1): touches its right edge
    });
    ASSERT_NE(tank, nullptr);
    ZVBattleMap& map = *tank->m_pBattleMap;
    ZVAITankShp* carrier = OneTank(map, kCarrier);
    ASSERT_NE(carrier, nullptr);
    EXPECT_EQ(carrier->GetHost(), tank);
    std::vector<std::pair<int, int>> onCarrier, onTank;
    for (ZVAITankShp* t : map.GetAITanks()) {
        if (!t->IsLive() || t == tank || t == carrier)
            continue;
        (t->GetHost() == carrier ? onCarrier : onTank).push_back({t->m_nHenchOffsetX, t->m_nHenchOffsetY});
    }
    // Sorting makes the comparison independent of the order in which the map lists its tanks.
    std::sort(onCarrier.begin(), onCarrier.end());
    std::sort(onTank.begin(), onTank.end());
    // A rider's offset is counted from the carrier at (2, 0), not from the tank: (4, 2) becomes
    // (2, 2) and (5, 1) becomes (3, 1). The (3, 1) among the tank's own escorts is a different
    // soldier.
    EXPECT_EQ(onCarrier, (std::vector<std::pair<int, int>> {{2, 2}, {3, 1}}));
    EXPECT_EQ(onTank, (std::vector<std::pair<int, int>> {{3, 0}, {3, 1}, {5, 5}}))
        << "each entry makes one unit";
    // Riders count for the carrier alone. The tank has the carrier and the three units that stayed
    // with it, which makes 4.
    EXPECT_EQ(tank->m_nHenchmanCount, 4);
    EXPECT_EQ(carrier->m_nHenchmanCount, 2);
}

} // namespace
} // namespace zvsetuptest
