/*
 * Checks how a tank enters, occupies and leaves the open 16 x 16 map, and which bytes it writes to
 * the action batch. InitTank takes a prepared state, fits its hit points and directions and marks
 * the footprint in one collision layer, and ClearFromMap takes those marks off. The record tests
 * decode the batch and read fixed byte offsets, so a field that moves shows up as a wrong value.
 * Placing through the fixture announces nothing, which lets a test expect exactly the records it
 * caused itself. The remaining tests pin down the rules for hit points, attributes, hiding and
 * freeing.
 */
#include "tank_test_util.h"

#include "sim/host/ZVTankBasePk.h"

#include <cstring>
#include <string>

namespace zvtanktest {
namespace {

using TankPlaceTest = TankMapTest;

// givenHp goes into the state before InitTank, where 0 means not yet set rather than destroyed.
struct HpCase {
    int tankId;
    int givenHp;
    int expectedHp;
};

TEST_F(TankPlaceTest, InitTankStartsAtFullHitPointsAndNeverAboveThem)
{
    const HpCase cases[] = {
        {kTank, 0, 1000},    // a fresh state gets full hit points
        {kTank, 5000, 1000}, // above the maximum is lowered to it
        {kTank, 400, 400},   // a damaged tank keeps its hit points
        {kBoss, 0, 5000},
    };
    // Steps of 4 keep the footprints apart and on the map: the 3 x 3 boss comes last at x = 12 and
    // covers 12 to 14.
    int x = 0;
    for (const HpCase& c : cases) {
        ZVTankShp tank;
        ZVTankGameBase state = State(c.tankId, x, 0);
        state.nHp = c.givenHp;
        // The first flag asks for the announcement and the second skips the footprint; both are
        // off here.
        tank.InitTank(m_pMap, state, 1, false, false, tank_spwan_none);
        EXPECT_EQ(tank.m_GameBase.nHp, c.expectedHp) << "tank " << c.tankId << " given " << c.givenHp;
        EXPECT_EQ(tank.GetTeamId(), 1);
        // The aim starts at the tank's own cell, and the move speed comes from the row's move
        // time.
        EXPECT_EQ(tank.m_nAimX, x);
        EXPECT_EQ(tank.m_nMoveSpeed, 400);
        x += 4;
    }
}

// After placing, the marked layer must hold exactly the footprint and the clear layer nothing.
struct FootprintCase {
    int tankId;
    CollisionTiledType marked;
    CollisionTiledType clear;
};

TEST_F(TankPlaceTest, FootprintGoesToTheGroundLayerAndHelicoptersToTheirOwn)
{
    const FootprintCase cases[] = {
        {kTank, ctt_tank, ctt_copter},
        {kBigTank, ctt_tank, ctt_copter},
        {kCopter, ctt_copter, ctt_tank},
    };
    for (const FootprintCase& c : cases) {
        ZVTankShp tank;
        ZVTankGameBase state = State(c.tankId, 5, 6);
        tank.InitTank(m_pMap, state, 1, false, false, tank_spwan_none);
        const int w = tank.GetWidth();
        const int h = tank.GetHeight();
        // Both checks are needed for an exact match: the 3 x 3 tank must cover its nine cells from
        // (5, 6) to (7, 8), and a layer total of 9 then leaves none set elsewhere.
        EXPECT_TRUE(LayerCovers(c.marked, 5, 6, w, h)) << "tank " << c.tankId;
        EXPECT_EQ(LayerCount(c.marked), w * h) << "nothing outside the footprint, tank " << c.tankId;
        EXPECT_EQ(LayerCount(c.clear), 0) << "tank " << c.tankId;
        EXPECT_TRUE(tank.IsInTheCollisionTiled(c.marked));

        // The first two cases share the ground layer and the same cell, so marks left behind would
        // spoil the next count.
        tank.ClearFromMap();
        EXPECT_EQ(LayerCount(c.marked), 0) << "tank " << c.tankId;
    }
}

TEST_F(TankPlaceTest, SkipFootprintLeavesTheLayersAlone)
{
    ZVTankShp tank;
    ZVTankGameBase state = State(kTank, 3, 3);
    tank.InitTank(m_pMap, state, 1, false, true, tank_spwan_none);
    EXPECT_EQ(LayerCount(ctt_tank), 0);
    // Only the marks are skipped; the zeroed state still gets its full hit points.
    EXPECT_EQ(tank.m_GameBase.nHp, 1000);
}

TEST_F(TankPlaceTest, NothingWithoutAMapOrATankRow)
{
    ZVTankShp tank;
    ZVTankGameBase noRow = State(kTank, 1, 1);
    // The map is valid in this call and the row in the next one, so each is missing on its own.
    // Either way the tank keeps neither, and nothing is sent although the announcement is asked
    // for.
    noRow.pTankData = nullptr;
    tank.InitTank(m_pMap, noRow, 1, true, false, tank_spwan_none);
    ZVTankGameBase state = State(kTank, 1, 1);
    tank.InitTank(nullptr, state, 1, true, false, tank_spwan_none);
    EXPECT_EQ(tank.m_pBattleMap, nullptr);
    EXPECT_EQ(tank.m_GameBase.pTankData, nullptr);
    EXPECT_EQ(LayerCount(ctt_tank), 0);
    EXPECT_TRUE(Actions().empty());
}

TEST_F(TankPlaceTest, UnsetDirectionsAreFilledAndAutoHidingHides)
{
    ZVTankShp tank;
    ZVTankGameBase state = State(kTank, 2, 2, bt_direction_none, bt_direction_none);
    // Has to be in the state before InitTank, which turns the attribute into buff 8.
    state.attr.attr[ttt_effect_bits] = 4; // automatic hiding
    tank.InitTank(m_pMap, state, 2, false, false, tank_spwan_none);
    EXPECT_EQ(tank.m_GameBase.nBodyDirect, bt_direction_up);
    // The body falls back to up, but the weapon may get any direction, so only the range from up
    // to left is checked.
    EXPECT_GE(tank.m_GameBase.nWeaponDirect, bt_direction_up);
    EXPECT_LE(tank.m_GameBase.nWeaponDirect, bt_direction_left);
    EXPECT_EQ(tank.m_GameBase.buffs[tank_buff_8], 1);
    // No grass is painted on the map, so the hiding comes from the attribute alone.
    EXPECT_TRUE(tank.IsHide());
}

// Reads a value of the 392-byte record at its offset.
template <class T>
T At(const ZVActionEntry& e, size_t offset)
{
    return e.Get<T>(offset);
}

TEST_F(TankPlaceTest, AnnouncementIsActionZeroWithTheTankRecordAtItsOffsets)
{
    ZVTankShp tank;
    // Both texts are longer than their fields: 40 characters are cut to 32 and 300 to 255, each
    // followed by a zero byte.
    tank.SetName(std::string(40, 'n').c_str());
    tank.SetHeadIcon(std::string(300, 'h').c_str());
    ZVTankGameBase state = State(kTank, 7, 9, bt_direction_left, bt_direction_down);
    state.nOwnerGuid = 0x1122334455667788ull;
    state.nHp = 700;
    state.nLevel = 3;
    state.nGeneration = 2;
    state.buffs[tank_buff_2] = 1;
    // A negative value shows that buffs travel as signed bytes.
    state.buffs[tank_buff_23] = -4;
    state.attachment.pRow = TankAttachmentTableManager::GetInstance()->GetDataById(kRamAttachment);
    state.attachment.nLevel = 1;
    state.nAttachmentHp = 25;
    // The team is wider than its 16-bit field on purpose: 0x10002 must arrive as 2.
    tank.InitTank(m_pMap, state, 0x10002, true, false, tank_spwan_appear);

    const std::vector<ZVActionEntry> actions = Actions();
    ASSERT_EQ(actions.size(), 1u);
    const ZVActionEntry& e = actions[0];
    ASSERT_EQ(e.code, battle_tank_create);
    // One byte for the action, 392 for the record and one for the spawn mode, which puts that last
    // byte at offset 393.
    ASSERT_EQ(e.size, 1u + 392u + 1u);
    EXPECT_EQ(At<int8_t>(e, 0), kActionCreateTank);
    EXPECT_EQ(At<int8_t>(e, 393), tank_spwan_appear);

    // The record starts one byte into the action.
    const uint8_t* pk = e.data + 1;
    // Wraps the record as an entry of its own, so offsets count from the record's start and not
    // from the action byte.
    auto rec = [&](size_t offset) { return ZVActionEntry {0, pk, 392}.Get<int32_t>(offset); };
    auto rec16 = [&](size_t offset) { return ZVActionEntry {0, pk, 392}.Get<int16_t>(offset); };
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(pk), 32), std::string(32, 'n'));
    EXPECT_EQ(pk[32], 0) << "the name's 33rd byte always ends it";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(pk + 33), 255), std::string(255, 'h'));
    EXPECT_EQ(pk[33 + 255], 0);
    // The icon field ends at 33 + 256 = 289; these seven bytes pad up to 296, a multiple of 8,
    // where the 64-bit owner id starts, and they must be zero.
    for (size_t i = 289; i < 296; ++i)
        EXPECT_EQ(pk[i], 0) << i;
    EXPECT_EQ((ZVActionEntry {0, pk, 392}.Get<uint64_t>(296)), 0x1122334455667788ull);
    EXPECT_EQ(rec(304), kMapId);
    EXPECT_EQ(rec(308), 700);
    EXPECT_EQ(rec(312), 1000);
    // The damaged attachment keeps its 25 hit points on placing, and the maximum of 40 comes from
    // its row.
    EXPECT_EQ(rec(316), 25);
    EXPECT_EQ(rec(320), 40);
    EXPECT_EQ(rec16(324), 2) << "low 16 bits of the team";
    EXPECT_EQ(rec16(326), 0);
    EXPECT_EQ(rec(328), tank.GetBattleId());
    EXPECT_EQ(rec16(332), 7);
    EXPECT_EQ(rec16(334), 9);
    EXPECT_EQ(rec(336), kTank);
    // The body faces left and the weapon down, so this value can only be the weapon's direction.
    EXPECT_EQ(rec(340), bt_direction_down);
    EXPECT_EQ(rec16(344), 3);
    EXPECT_EQ(rec16(346), 2);
    EXPECT_EQ(rec(348), kRamAttachment);
    EXPECT_EQ(rec16(352), 1);
    EXPECT_EQ(rec16(354), 225) << "buff 2 moves at 225 when the row's move time is above 350";
    EXPECT_EQ(rec16(356), 200);
    EXPECT_EQ(rec16(358), 0);
    EXPECT_EQ(rec(360), 0) << "no host";
    EXPECT_EQ(rec16(364), 0);
    // Buffs take one byte each from offset 366 on.
    EXPECT_EQ(int8_t(pk[366 + tank_buff_2]), 1);
    EXPECT_EQ(int8_t(pk[366 + tank_buff_23]), -4);
    EXPECT_EQ(rec16(390), 0);
}

TEST_F(TankPlaceTest, RecordWritersAppendTheirActions)
{
    ZVTankShp* tank = Place(kTank, 4, 5);
    tank->m_GameBase.nHp = 600;
    tank->m_GameBase.nAttachmentHp = 12; // sent as stored, even without an attachment
    tank->m_GameBase.buffs[tank_buff_7] = 1;
    const int id = tank->GetBattleId();

    // The four calls append in this order, and the indices into the decoded batch below rely on
    // it.
    tank->SendActionDestroy(bt_tank_destroy_follow_saved, bt_infantry_death_crushed);
    tank->UpdateHpHub();
    tank->UpdateBuffToClient();
    tank->UpdateSpeedToClient();

    const std::vector<ZVActionEntry> a = Actions();
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a[0].code, battle_tank_destroy);
    // Five 32-bit values: battle id, cell x and y, then the two arguments of the call.
    EXPECT_EQ(a[0].size, 20u);
    EXPECT_EQ((std::vector<int> {a[0].Int(0), a[0].Int(4), a[0].Int(8), a[0].Int(12), a[0].Int(16)}),
              (std::vector<int> {id, 4, 5, bt_tank_destroy_follow_saved, bt_infantry_death_crushed}));

    EXPECT_EQ(a[1].code, battle_bullet_collision_event);
    EXPECT_EQ(a[1].Int(0), kMapId);
    EXPECT_EQ(a[1].Int(4), bce_tank_hp);
    EXPECT_EQ(EventValues(a[1]), (std::vector<int> {id, 600, 1000, 12, 0, 0, 0}));

    EXPECT_EQ(a[2].code, battle_tank_buff);
    EXPECT_EQ(a[2].Int(0), id);
    // Four bytes of battle id, then 24 buffs of one byte each.
    EXPECT_EQ(a[2].size, 28u);
    EXPECT_EQ(int8_t(a[2].data[4 + tank_buff_7]), 1);

    EXPECT_EQ(a[3].code, battle_tank_speed);
    // With buff 7 on, a move time of 275 goes out in place of the row's 400, while the turn time
    // stays 200.
    EXPECT_EQ((std::vector<int> {a[3].Int(0), a[3].Int(4), a[3].Int(8)}), (std::vector<int> {id, 275, 200}));
}

TEST_F(TankPlaceTest, RecordWritersSendNothingOffTheField)
{
    ZVTankShp loose;
    // The state is assigned without InitTank, so the tank has a row and a battle id but no map,
    // and that alone must keep all five writers silent.
    loose.m_GameBase = State(kTank, 1, 1);
    loose.SendActionCreate(tank_spwan_none);
    loose.SendActionDestroy(bt_tank_destroy_removed, bt_infantry_death_none);
    loose.UpdateHpHub();
    loose.UpdateBuffToClient();
    loose.UpdateSpeedToClient();
    EXPECT_TRUE(Actions().empty());
}

TEST_F(TankPlaceTest, HitPointRules)
{
    ZVTankShp* tank = Place(kTank, 1, 1);
    // The percentage is cut to a whole number and held between 0 and 100. With a maximum of 1000,
    // 1 hit point gives 0, so a result of 0 does not mean the tank is destroyed.
    struct {
        int hp;
        int pc;
    } pcCases[] = {{1, 0}, {500, 50}, {1000, 100}, {1500, 100}, {-20, 0}};
    for (auto c : pcCases) {
        // Written directly because SetHp would lower 1500 to the maximum before GetHpPc sees it.
        tank->m_GameBase.nHp = c.hp;
        EXPECT_EQ(tank->GetHpPc(), c.pc) << c.hp;
    }
    tank->SetHp(-5);
    EXPECT_EQ(tank->m_GameBase.nHp, -5) << "no lower bound";
    tank->SetHp(2000);
    EXPECT_EQ(tank->m_GameBase.nHp, 1000);

    EXPECT_EQ(tank->GetAttchmentHp(), 0);
    // The maximum of 40 comes from this row. Unlike SetHp, SetAttachmentHp limits both ends: -5
    // becomes 0 and 99 becomes 40.
    tank->m_GameBase.attachment.pRow = TankAttachmentTableManager::GetInstance()->GetDataById(kRamAttachment);
    tank->SetAttachmentHp(-5);
    EXPECT_EQ(tank->m_GameBase.nAttachmentHp, 0);
    tank->SetAttachmentHp(99);
    EXPECT_EQ(tank->m_GameBase.nAttachmentHp, 40);
    // Lowered first so that the refill by InitAttachMent can be seen.
    tank->m_GameBase.nAttachmentHp = 3;
    tank->InitAttachMent();
    EXPECT_EQ(tank->GetAttchmentHp(), 40);
}

TEST_F(TankPlaceTest, WeaponBoundAttributesAnswerOnlyForTheirWeapon)
{
    ZVTankShp* tank = Place(kTank, 1, 1);
    // Weapon-bound kinds store the weapon id times 100 plus the value: 1215 is 15 for weapon 12,
    // and 515 is 15 for weapon 5. Asking for another weapon, or for weapon 0, gives 0.
    struct {
        int kind;
        int16_t stored;
        int weaponId;
        int expected;
    } cases[] = {
        {26, 1215, 12, 15}, {26, 1215, 13, 0}, {26, 1215, 0, 0}, {6, 515, 5, 15},
        {25, 1215, 0, 1215}, // not weapon-bound: the value itself
        {24, -1, 0, 65535},  // read as unsigned 16 bits
    };
    for (auto c : cases) {
        tank->m_GameBase.attr.attr[c.kind] = c.stored;
        EXPECT_EQ(tank->GetAttrValueByTankIdAndType(tank_technique_base_type(c.kind), c.weaponId), c.expected)
            << c.kind << " " << c.stored << " " << c.weaponId;
    }
    EXPECT_EQ(tank->GetAttrValueByTankIdAndType(tank_technique_base_type(128), 0), 0);
    // The tank's own kind 26 still holds 1215, which would answer 15 for weapon 12, so the
    // attachment query does not fall back on the tank's attributes.
    EXPECT_EQ(tank->GetAttrValueByAttachmentIdAndType(tank_technique_base_type(26), 12), 0) << "no attachment";
}

TEST_F(TankPlaceTest, HidingInGrassUntilRevealed)
{
    ZVTankShp* tank = Place(kTank, 4, 4);
    EXPECT_FALSE(tank->IsHide());
    // The 2 x 2 tank covers (4, 4) to (5, 5), and all four cells need grass before it hides.
    for (int y = 4; y < 6; ++y)
        for (int x = 4; x < 6; ++x)
            m_pMap->SetMapTileId2(x, y, kHideGrass);
    EXPECT_TRUE(tank->IsHide());
    tank->m_GameBase.buffs[tank_buff_21] = 3;
    EXPECT_FALSE(tank->IsHide());
    // The reveal has to end before the grass is cut, or the last check would pass because of the
    // buff.
    tank->m_GameBase.buffs[tank_buff_21] = 0;
    m_pMap->SetMapTileId2(5, 5, 0);
    EXPECT_FALSE(tank->IsHide()) << "one footprint cell out of the grass";
}

TEST_F(TankPlaceTest, DoFreeClearsTheStateButKeepsMapTeamAndName)
{
    // Team 2 differs from the default of 1, so a team that was merely reset to the default would
    // be noticed.
    ZVTankShp* tank = Place(kTank, 4, 4, 2);
    tank->SetName("abc");
    // Set beforehand, so that the zero expected after DoFree shows a real reset.
    tank->m_nHitFlag = 1;
    tank->DoFree();
    EXPECT_EQ(tank->m_GameBase.pTankData, nullptr);
    EXPECT_EQ(tank->GetBattleId(), 0);
    EXPECT_EQ(tank->m_nHitFlag, 0);
    EXPECT_FALSE(tank->IsLive());
    EXPECT_EQ(tank->m_pBattleMap, m_pMap);
    EXPECT_EQ(tank->GetTeamId(), 2);
    EXPECT_STREQ(tank->m_szName, "abc");
}

TEST_F(TankPlaceTest, BaseFormsOfTheVirtualOperations)
{
    ZVTankShp* tank = Place(kTank, 1, 1);
    EXPECT_TRUE(tank->IsAI());
    EXPECT_FALSE(tank->IsGod());
    EXPECT_FALSE(tank->IsIgnored());
    EXPECT_FALSE(tank->IsUnimped());
    EXPECT_EQ(tank->GetHost(), nullptr);
    EXPECT_EQ(tank->GetLockActiveIdx(), 0);
    EXPECT_EQ(tank->GetSightLevel(), 14);
    EXPECT_EQ(tank->GetJunka(), 0);
    // Left is the last direction, so the clockwise turn wraps round to the first.
    EXPECT_EQ(tank->GetDirectCW(bt_direction_left), bt_direction_up);
    EXPECT_TRUE(tank->NextDoorTouch(nullptr));
    EXPECT_FALSE(tank->TransPortTouch(nullptr));
    EXPECT_FALSE(tank->CheckProcessAttachmentPssCost(nullptr)) << "no weapon row, no shot";
    // The fixture loads no weapon table, so 1000 ms is the answer without a weapon row.
    EXPECT_EQ(tank->GetShootCD(6, false), 1000);
    // The result tells whether anything changed: adding a buff that is already on, or removing one
    // that is off, returns false.
    EXPECT_TRUE(tank->AddBuff(tank_buff_3, 1));
    EXPECT_FALSE(tank->AddBuff(tank_buff_3, 1));
    EXPECT_TRUE(tank->RemoveBuff(tank_buff_3));
    EXPECT_FALSE(tank->RemoveBuff(tank_buff_3));
    // The buff changes above write no record; clients hear of them only through a separate send
    // such as UpdateBuffToClient.
    EXPECT_TRUE(Actions().empty());
}

} // namespace
} // namespace zvtanktest
