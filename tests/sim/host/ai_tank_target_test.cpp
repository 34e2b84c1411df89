/*
 * Checks how an AI tank picks a target and a weapon slot and judges whether a shot can reach.
 * SelectTarget and WreckBuilding search; tests that want CheckWeapon, CheckTargetForFire or
 * GetTargetDirect alone set the target and m_nWeaponSlot by hand first, since those work from
 * both. The last tests cover volleys, the waits after shots, and the ties between a unit, the part
 * it stands on and that part's host. Rows grow downward, and a body's cell is its upper left
 * corner.
 */
#include "ai_tank_test_util.h"

namespace zvaitest {
namespace {

using AI = ZVAITankShp;

// One line of the reach table. The approach cell is where the tank should drive to fire, and
// equals its own cell when the target is already in reach.
struct ReachCase {
    const char* what;
    int tank;
    bt_direction_type dir;
    ZVPoint at;     // the AI tank's cell
    ZVPoint target; // a 2 x 2 enemy's cell
    int reach;
    bool inReach;
    ZVPoint approach;
};

// The rows (or columns) between two tanks against the reach: in reach, or
// the cell to approach from which the target is.
TEST_F(AITankTest, CheckTargetForFireGivesTheReachAndTheApproachCell)
{
    // A target is in reach when the free cells between the bodies are fewer than the reach. From
    // row 10 up to a body on rows 5 and 6 there are 3, so reach 4 will do, while reach 3 must
    // close in to row 6 + 3 = 9. To the right, the cell is the target's column less the reach, 9 -
    // 3 = 6, which leaves one free column.
    const ReachCase cases[] = {
        // Straight above with 3 free rows between the two tanks.
        {"above, reach 6", kGunner, bt_direction_up, {6, 10}, {6, 5}, 6, true, {6, 10}},
        {"above, reach 4", kGunner, bt_direction_up, {6, 10}, {6, 5}, 4, true, {6, 10}},
        {"above, reach 3", kGunner, bt_direction_up, {6, 10}, {6, 5}, 3, false, {6, 9}},
        {"above, reach 2", kGunner, bt_direction_up, {6, 10}, {6, 5}, 2, false, {6, 8}},
        {"above, reach 1", kGunner, bt_direction_up, {6, 10}, {6, 5}, 1, false, {6, 7}},
        {"right, reach 6", kGunner, bt_direction_right, {2, 6}, {9, 6}, 6, true, {2, 6}},
        {"right, reach 3", kGunner, bt_direction_right, {2, 6}, {9, 6}, 3, false, {6, 6}},
        {"below, reach 3", kGunner, bt_direction_down, {6, 2}, {6, 9}, 3, false, {6, 6}},
        {"left, reach 7", kGunner, bt_direction_left, {10, 6}, {2, 6}, 7, true, {10, 6}},
        {"left, reach 3", kGunner, bt_direction_left, {10, 6}, {2, 6}, 3, false, {6, 6}},
        // A tall tank measures downward from its lower edge.
        {"a tall tank below, reach 5", kTall, bt_direction_down, {6, 2}, {6, 9}, 5, true, {6, 2}},
        {"a tall tank below, reach 4", kTall, bt_direction_down, {6, 2}, {6, 9}, 4, false, {6, 4}},
    };
    ZVUserTankShp* player = PlacePlayer(kPlayerRow, 0, 14, 1);
    for (const ReachCase& c : cases) {
        SCOPED_TRACE(c.what);
        ZVAITankShp* tank = MakeAI(c.tank, c.at.x, c.at.y, 2);
        MoveTank(player, c.target.x, c.target.y);
        // The gun goes into the shared row after the tank was made, and the tank uses it because
        // it reads its weapons through pTankData.
        tank->m_GameBase.pTankData->m_pWeapons[0] = Weapon(GunOfReach(c.reach));
        tank->SetTarget(player);
        tank->m_nWeaponSlot = 0;
        // Start values outside the map show that the cell is written whether or not the target is
        // in reach.
        int x = -1, y = -1;
        EXPECT_EQ(tank->CheckTargetForFire(c.dir, x, y), c.inReach);
        EXPECT_EQ(x, c.approach.x);
        EXPECT_EQ(y, c.approach.y);
        TakeOff(tank);
    }
}

// With a clear way, reach 2 would bring the tank up to row 3 + 2 = 5. The brick on row 8 stops it
// at row 9, and the tank on rows 6 and 7 stops it at row 8. Either one blocks just one of the two
// columns the hull needs, and that is enough.
TEST_F(AITankTest, TheApproachStopsAtWhatBlocksTheWay)
{
    ZVUserTankShp* player = PlacePlayer(kPlayerRow, 6, 2, 1);
    ZVAITankShp* tank = MakeAI(kGunner, 6, 10, 2);
    tank->m_GameBase.pTankData->m_pWeapons[0] = Weapon(GunOfReach(2));
    tank->SetTarget(player);
    tank->m_nWeaponSlot = 0;
    PaintGround(6, 8, 1, 1, kBrick);
    int x = -1, y = -1;
    EXPECT_FALSE(tank->CheckTargetForFire(bt_direction_up, x, y));
    EXPECT_EQ(y, 9) << "just short of the wall";

    PaintGround(6, 8, 1, 1, 0);
    MakeAI(kGunner, 7, 6, 1);
    EXPECT_FALSE(tank->CheckTargetForFire(bt_direction_up, x, y));
    EXPECT_EQ(y, 8) << "just short of another tank";

    tank->m_GameBase.pTankData->m_pWeapons[1] = Weapon(kGun);
    tank->m_nWeaponSlot = 1;
    EXPECT_TRUE(tank->CheckTargetForFire(bt_direction_up, x, y)) << "slot 1 fires at any distance";
    EXPECT_FALSE(tank->CheckTargetForFire(bt_direction_none, x, y));

    // The check itself finds out that the target died and clears both target and slot, so a caller
    // must not count on either after a false result.
    player->m_GameBase.nHp = 0;
    EXPECT_FALSE(tank->CheckTargetForFire(bt_direction_up, x, y));
    EXPECT_EQ(tank->GetTarget(), nullptr) << "a dead target is dropped";
    EXPECT_EQ(tank->m_nWeaponSlot, -1);
}

// The repair weapon accepts a friend with something to mend: fewer than 1,000 hit points, or an
// attachment above 0 but below its full 40. An attachment already at 0 does not count.
TEST_F(AITankTest, TheRepairWeaponIgnoresHealthyFriends)
{
    ZVAITankShp* medic = MakeAI(kMedic, 6, 10, 2);
    ZVAITankShp* friendTank = MakeAI(kFriendRow, 6, 5, 2);
    ZVAITankShp* enemy = MakeAI(kFriendRow, 10, 5, 1);
    Table_TankAttachment* attachment = TankAttachmentTableManager::GetInstance()->GetDataById(kAttachmentRow);
    struct Case {
        const char* what;
        ZVAITankShp* target;
        int hp;
        int attachmentHp; // -1: no attachment
        bool ok;
    };
    const Case cases[] = {
        {"a friend at full health", friendTank, 1000, -1, false},
        {"a hurt friend", friendTank, 400, -1, true},
        {"a friend at full health with a damaged attachment", friendTank, 1000, 10, true},
        {"a friend at full health with a whole attachment", friendTank, 1000, 40, false},
        {"a friend whose attachment is wrecked", friendTank, 1000, 0, false},
        {"a hurt enemy", enemy, 400, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.target->m_GameBase.nHp = c.hp;
        c.target->m_GameBase.attachment.pRow = c.attachmentHp >= 0 ? attachment : nullptr;
        // The -1 just stands for no attachment and must not end up in the hit point field.
        c.target->m_GameBase.nAttachmentHp = std::max(c.attachmentHp, 0);
        medic->SetTarget(c.target);
        medic->m_nWeaponSlot = 0;
        // The enemy is brought onto the medic's row and the direction chosen to match, so it is
        // refused for its team and not for lack of a line of fire.
        const bt_direction_type dir = c.target == enemy ? bt_direction_right : bt_direction_up;
        if (c.target == enemy)
            enemy->m_GameBase.y = 10;
        EXPECT_EQ(medic->CheckWeapon(dir), c.ok);
    }
}

TEST_F(AITankTest, AMedicTakesOnlyAHurtFriend)
{
    PlacePlayer(kPlayerRow, 12, 1, 1);
    ZVAITankShp* medic = MakeAI(kMedic, 6, 10, 2);
    ZVAITankShp* friendTank = MakeAI(kFriendRow, 6, 5, 2);
    friendTank->m_nActionTime = 0; // stays where it is
    // Woken by hand, so that sleep is not what leaves the first search empty.
    medic->m_bAsleep = false;
    RunTicks(10);
    EXPECT_EQ(medic->GetTarget(), nullptr) << "a healthy friend is no target";

    friendTank->m_GameBase.nHp = 300;
    // A search needs a due deadline and the decide state. Both are set so that the very next tick
    // looks at the friend again, now with 300 of 1,000 hit points.
    Due(medic);
    medic->m_nAIState = AI::zv_ai_state_decide;
    RunTicks(1);
    EXPECT_EQ(medic->GetTarget(), friendTank);
}

// The kind of building and the kind of wall count together: brick in the way is accepted for a
// base but not for a house, and metal rules out even the base.
TEST_F(AITankTest, AnEnemyBaseBehindBrickIsChosenBehindMetalItIsNot)
{
    struct Case {
        const char* what;
        int building;
        int buildingTeam;
        uint8_t wall; // across the way, 0 none
        bool found;
    };
    const Case cases[] = {
        {"a base in the open", kBase410, 1, 0, true},
        {"a base behind brick", kBase410, 1, kBrick, true},
        {"a base behind metal", kBase410, 1, kMetal, false},
        {"a house in the open", kHouseRow, 1, 0, true},
        {"a house behind brick", kHouseRow, 1, kBrick, false},
        {"an own base", kBase410, 2, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Ground and buildings are wiped first, or the wall and the building of the last case
        // would still stand in the column.
        PaintGround(0, 0, kMapSize, kMapSize, 0);
        m_pMap->GetBuildings().free_objs();
        ZVBtObjectShp* building = PlaceBuilding(c.building, 6, 3, c.buildingTeam);
        if (c.wall)
            PaintGround(6, 7, 2, 1, c.wall);
        ZVAITankShp* tank = MakeAI(kWreckTank, 6, 10, 2);
        bt_direction_type dir = bt_direction_none;
        // The direction is written on success and stays none otherwise. WreckBuilding gives the
        // same answer and also settles the slot: 0 when it found a building, left at -1 when not.
        EXPECT_EQ(tank->CheckEnemyBuilding(dir, 6), c.found ? building : nullptr);
        EXPECT_EQ(dir, c.found ? bt_direction_up : bt_direction_none);
        tank->m_nWeaponSlot = -1;
        EXPECT_EQ(tank->WreckBuilding(), c.found ? bt_direction_up : bt_direction_none);
        EXPECT_EQ(tank->m_nWeaponSlot, c.found ? 0 : -1);
        TakeOff(tank);
    }
}

// The base stands one row higher than in the test before, where reach 6 still found it. Its lower
// edge is now on row 3, and 10 - 3 = 7.
TEST_F(AITankTest, ABuildingOutOfReachIsNotChosen)
{
    PlaceBuilding(kBase410, 6, 2, 1);
    ZVAITankShp* tank = MakeAI(kWreckTank, 6, 10, 2);
    bt_direction_type dir = bt_direction_none;
    EXPECT_EQ(tank->CheckEnemyBuilding(dir, 6), nullptr) << "its footprint starts 7 cells away";
    EXPECT_NE(tank->CheckEnemyBuilding(dir, 7), nullptr);
    EXPECT_EQ(MakeAI(kGunner, 6, 12, 2)->WreckBuilding(), bt_direction_none) << "a gun that spares buildings";
}

// Slot 0 searches as far as the sight, even beyond its gun's reach, since the tank can drive
// closer. Slot 1 is held to its own reach above hard level 70, and also at level 50 when the tank
// is a ghost player's.
TEST_F(AITankTest, TheSightDecidesHowFarTheTankLooks)
{
    ZVBattleMap* map = m_Feild.CreateMap(kLongMapId, -1);
    ASSERT_NE(map, nullptr);
    struct Case {
        const char* what;
        int tank;
        int hard;
        bool ghost;
        bool slot0Cooling; // slot 0 not near ready: slot 1 searches
        int playerY;       // the 2 x 2 player above a tank at row 30
        bool found;
        int slot;
    };
    // The tank's upper edge is on row 30 and the player fills two rows. Player row 8 therefore
    // leaves rows 10 to 29 free, 20 cells; row 16 leaves 12 and row 20 leaves 8.
    const Case cases[] = {
        {"sight 14 misses a player 20 cells away", kGunner, 100, false, false, 8, false, -1},
        {"sight 14 sees a player 12 cells away", kGunner, 100, false, false, 16, true, 0},
        {"sight 32 sees 20 cells with a gun of reach 4", kFarSight, 100, false, false, 8, true, 0},
        {"slot 1 above hard 70 searches its reach only", kFarSight, 80, false, true, 8, false, -1},
        {"within its reach", kFarSight, 80, false, true, 20, true, 1},
        {"slot 1 at hard 70 searches the whole sight", kFarSight, 70, false, true, 8, true, 1},
        {"a ghost player's slot 1 searches its reach", kFarSight, 50, true, true, 8, false, -1},
    };
    ZVUserTankShp* player = PlacePlayerOn(map, 3, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        map->m_nHardValue = c.hard;
        MoveTank(player, 3, c.playerY);
        ZVAITankShp* tank = MakeAI(c.tank, 3, 30, 2, AI::AI_Mode_Free, nullptr, map);
        // A sleeping tank would miss a player this far off whatever its sight, so it is woken by
        // hand.
        tank->m_bAsleep = false;
        tank->m_GameBase.nWeaponDirect = bt_direction_up;
        tank->m_GameBase.nOwnerGuid = c.ghost ? 5 : 0;
        // Sixty seconds is far beyond the 4 seconds within which a gun counts as nearly ready, so
        // slot 0 is passed over.
        if (c.slot0Cooling)
            tank->m_GameBase.nWeaponReadyTime[0] = kNow + 60000;
        ZVAITargetInfoRet result;
        EXPECT_EQ(tank->SelectTarget(result), c.found);
        EXPECT_EQ(result.pTarget, c.found ? player : nullptr);
        EXPECT_EQ(result.nWeaponSlot, c.slot);
        if (c.found) {
            EXPECT_EQ(result.nDirect, bt_direction_up);
        }
        // This tank stands on the long map, so it is taken out of that map's list and not the
        // fixture map's.
        tank->ClearFromMap();
        tank->DoFree();
        map->GetAITanks().remove_obj(tank);
    }
}

// Sight 32 would cover 22 cells, but sleep comes first: the player must be near before the tank
// looks at all. At 14 the same call both wakes it and returns the target. The distances here run
// between upper rows, 30 - 8 = 22 and 30 - 16 = 14, not over the free rows between the bodies.
TEST_F(AITankTest, AnAsleepTankWaitsForAPlayerNearby)
{
    ZVBattleMap* map = m_Feild.CreateMap(kLongMapId, -1);
    ZVUserTankShp* player = PlacePlayerOn(map, 3, 8);
    ZVAITankShp* tank = MakeAI(kFarSight, 3, 30, 2, AI::AI_Mode_Free, nullptr, map);
    tank->m_GameBase.nWeaponDirect = bt_direction_up;
    ZVAITargetInfoRet result;
    EXPECT_FALSE(tank->SelectTarget(result)) << "22 cells away";
    EXPECT_TRUE(tank->m_bAsleep);
    MoveTank(player, 3, 16);
    EXPECT_TRUE(tank->SelectTarget(result)) << "14 cells away";
    EXPECT_FALSE(tank->m_bAsleep);
}

// A target is in the band when its own two cells overlap the band's two. At column 5 it covers 5
// and 6 and counts; at column 4 it covers 4 and 5 and misses. Rows work the same way: row 5
// counts, row 4 does not.
TEST_F(AITankTest, TheDirectionOfATargetInTheFiringBand)
{
    ZVAITankShp* tank = MakeAI(kGunner, 6, 6, 2);
    tank->m_nWeaponSlot = 0;
    struct Case {
        int x, y;
        bt_direction_type dir;
    };
    // A 2-cell band over columns 6..7 and rows 6..7.
    const Case cases[] = {
        {6, 2, bt_direction_up},   {7, 2, bt_direction_up},   {5, 2, bt_direction_up}, {4, 2, bt_direction_none},
        {8, 2, bt_direction_none}, {6, 10, bt_direction_down}, {11, 6, bt_direction_right},
        {1, 7, bt_direction_left}, {2, 5, bt_direction_left},  {2, 4, bt_direction_none},
    };
    ZVAITankShp* target = MakeAI(kFriendRow, 0, 12, 1);
    for (const Case& c : cases) {
        // The position fields are written directly and the footprint stays behind, which is enough
        // because the direction is worked out from the coordinates.
        target->m_GameBase.x = int16_t(c.x);
        target->m_GameBase.y = int16_t(c.y);
        tank->SetTarget(target);
        EXPECT_EQ(tank->GetTargetDirect(), c.dir) << c.x << "," << c.y;
    }
    tank->m_nWeaponSlot = 6;
    EXPECT_EQ(tank->GetTargetDirect(), bt_direction_none) << "no slot above 5";
}

// A helicopter flies over what stops ground units, so its weapon check
// credits the open lines toward the target.
TEST_F(AITankTest, TheWeaponCheckCreditsTheWayToTheTarget)
{
    struct Case {
        const char* what;
        int tank;
        AI::AI_Mode mode;
        bool ground; // a ground-unit barrier across the way
        bool ok;
    };
    // From row 12 to the player's lower edge on row 3 it is 9 cells. The barrier on row 8 leaves 3
    // open rows, 9 to 11, and 9 - 3 = 6 is still beyond reach 4. With the way open the credit
    // covers the gap. A guard gets no credit, so 9 against 4 fails.
    const Case cases[] = {
        {"a roaming tank may close in", kGunner, AI::AI_Mode_Free, false, true},
        {"a barrier keeps it out of reach", kGunner, AI::AI_Mode_Free, true, false},
        {"a helicopter flies over the barrier", kCopterAI, AI::AI_Mode_Free, true, true},
        {"a guard checks its plain reach", kGunner, AI::AI_Mode_Guard, false, false},
    };
    ZVUserTankShp* player = PlacePlayer(kPlayerRow, 6, 2, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Painting 0 also removes the barrier left by the case before.
        PaintGround(6, 8, 2, 1, c.ground ? kAIBlock : 0);
        ZVAITankShp* tank = MakeAI(c.tank, 6, 12, 2, c.mode);
        tank->SetTarget(player);
        tank->m_nWeaponSlot = 0;
        // Nine cells apart; the gun reaches 4.
        EXPECT_EQ(tank->CheckWeapon(bt_direction_up), c.ok);
        TakeOff(tank);
    }
}

// One thing is spoiled at a time and put right before the next, so a refusal has a single cause.
TEST_F(AITankTest, TheWeaponCheckRefuses)
{
    ZVUserTankShp* player = PlacePlayer(kPlayerRow, 6, 6, 1);
    ZVAITankShp* tank = MakeAI(kGunner, 6, 10, 2);
    tank->SetTarget(player);
    tank->m_nWeaponSlot = 0;
    EXPECT_TRUE(tank->CheckWeapon(bt_direction_up));
    // The brick stands in one of the hull's two columns, which is enough to stop the shot.
    PaintGround(6, 9, 1, 1, kBrick);
    EXPECT_FALSE(tank->CheckWeapon(bt_direction_up)) << "a wall in the bullet's way";
    PaintGround(6, 9, 1, 1, 0);
    // A gun 4,000 ms from ready still passes and 4,001 fails. A true result therefore means that
    // the weapon suits the target, not that it can fire now.
    tank->m_GameBase.nWeaponReadyTime[0] = kNow + 4001;
    EXPECT_FALSE(tank->CheckWeapon(bt_direction_up)) << "the gun is not nearly ready";
    tank->m_GameBase.nWeaponReadyTime[0] = kNow + 4000;
    EXPECT_TRUE(tank->CheckWeapon(bt_direction_up));
    tank->m_nWeaponSlot = 3;
    EXPECT_FALSE(tank->CheckWeapon(bt_direction_up)) << "an empty slot";
    tank->m_nWeaponSlot = -1;
    EXPECT_FALSE(tank->CheckWeapon(bt_direction_up));
}

// Slot 0 holds a skill and slot 1 an ordinary gun. SelectSkill puts the skill's slot in
// m_nWeaponSlot without firing, and DoFire without arguments then fires slot 1 and leaves the
// skill alone. A skill 1 ms from ready is refused, unlike the 4 seconds CheckWeapon allows.
TEST_F(AITankTest, SkillsAndVolleys)
{
    ZVAITankShp* tank = MakeAI(kSkillTank, 6, 10, 2);
    tank->m_GameBase.pTankData->m_pWeapons[1] = Weapon(kGun);
    EXPECT_TRUE(tank->SelectSkill());
    EXPECT_EQ(tank->m_nWeaponSlot, 0);
    ASSERT_TRUE(tank->DoFire()) << "the ready weapons that are not skills";
    const std::vector<ZVActionEntry> fired = ActionsOf(battle_tank_onfire);
    ASSERT_EQ(fired.size(), 1u);
    // Offset 4 of the fire record is the weapon slot.
    EXPECT_EQ(fired[0].Int(4), 1);
    tank->m_GameBase.nWeaponReadyTime[0] = kNow + 1;
    EXPECT_FALSE(tank->SelectSkill()) << "a skill must be ready";
}

// The answer is 100 ms for the quick gun, and the same for an empty slot or for slot 6, which lies
// past the last usable slot, so the call needs no valid weapon.
TEST_F(AITankTest, TheWaitAfterAShot)
{
    ZVAITankShp* tank = MakeAI(kGunner, 6, 10, 2);
    struct Case {
        int weapon; // 0: the slot is empty
        int slot;
        int wait;
    };
    const Case cases[] = {{kGun, 0, 100}, {kSlowFire, 0, 400}, {kCast, 0, 350}, {0, 0, 100}, {kGun, 6, 100}};
    for (const Case& c : cases) {
        tank->m_GameBase.pTankData->m_pWeapons[0] = c.weapon ? Weapon(c.weapon) : nullptr;
        tank->m_nWeaponSlot = c.slot;
        EXPECT_EQ(tank->GetDoFireWaitTime(), c.wait) << c.weapon;
    }
}

} // namespace
} // namespace zvaitest

namespace zvaitest {
namespace {

// Sides and turns are measured from the weapon, which points up. An enemy to the left is one
// quarter turn counter-clockwise, 0 + 10 + 5 = 15; to the right it is 115. Ahead and behind
// neither side is shorter, and the volley goes clockwise: 105 and 125.
TEST_F(AITankTest, ATailLockVolleyCurvesTowardAnEnemyAround)
{
    struct Case {
        const char* what;
        ZVPoint enemy;
        int launch; // side (0 counter-clockwise, 100 clockwise) + 10 x quarter turns + 5
    };
    const Case cases[] = {
        {"ahead", {6, 3}, 100 + 0 + 5},
        {"to the right", {11, 10}, 100 + 10 + 5},
        {"to the left", {1, 10}, 0 + 10 + 5},
        {"behind", {6, 14}, 100 + 20 + 5},
    };
    Tank(kGunner)->m_pWeapons[0] = Weapon(kHoming);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZVUserTankShp* enemy = PlacePlayer(kPlayerRow, c.enemy.x, c.enemy.y, 1);
        ZVAITankShp* tank = MakeAI(kGunner, 6, 10, 2);
        tank->m_GameBase.nWeaponDirect = bt_direction_up;
        ClearBatch();
        ASSERT_TRUE(tank->SelectTailLockWeapon());
        ASSERT_EQ(m_pMap->GetBullets().count(), 1);
        EXPECT_EQ(m_pMap->GetBullets().front()->nTrailCode, c.launch);
        EXPECT_FALSE(tank->SelectTailLockWeapon()) << "the weapon is cooling down";
        // Emptied so that the next case finds a count of 1 and its own bullet at the front.
        m_pMap->GetBullets().clear_objs();
        TakeOff(tank);
        TakeOff(enemy);
    }
    ZVAITankShp* lonely = MakeAI(kGunner, 6, 10, 2);
    EXPECT_FALSE(lonely->SelectTailLockWeapon()) << "no enemy within the reach";
}

// A unit on a part (tank kind 3) of a big unit (AI kind 2) drives the big
// unit's work meter: a target alerts it, shots raise it, a cast pauses it.
TEST_F(AITankTest, AUnitOnAPartDrivesTheTopHost)
{
    // The chain is built from the top down: the gunner is a henchman of the part, and the part of
    // the big unit. What happens to the gunner shows two levels up, in the meter and deadline of
    // top.
    ZVAITankShp* top = MakeAI(kPartHost, 6, 6, 2, AI::AI_Mode_Inert);
    ZVAITankShp* part = top->CreateHenchman(kPart, 0, 0, bt_direction_up, false);
    ASSERT_NE(part, nullptr);
    ZVAITankShp* unit = part->CreateHenchman(kGunner, 0, 0, bt_direction_up, false);
    ASSERT_NE(unit, nullptr);

    // An alert lifts the meter from 0 straight to 25, above the 20 that shots can raise it to. At
    // 3 it is no longer at rest, so a second alert changes nothing.
    unit->OnVigilance();
    EXPECT_EQ(top->m_nStopWaits, 25) << "alerted";
    top->m_nStopWaits = 3;
    unit->OnVigilance();
    EXPECT_EQ(top->m_nStopWaits, 3) << "only from rest";

    // Just some of the shots count, so the rises are summed over 40 shots and checked against
    // bounds. Starting from 3, the meter can gain at most 17 before it reaches 20.
    int raised = 0;
    for (int i = 0; i < 40; ++i) {
        const int before = top->m_nStopWaits;
        unit->OnFire();
        raised += top->m_nStopWaits - before;
    }
    EXPECT_EQ(top->m_nStopWaits, 3 + raised);
    EXPECT_GT(raised, 5) << "half the shots raise it";
    EXPECT_LE(top->m_nStopWaits, 20) << "up to 20";

    Due(top);
    top->m_nAIState = AI::zv_ai_state_move;
    Tank(kGunner)->m_pWeapons[0] = Weapon(kSlowFire);
    // The slow gun, whose wait after a shot is 400 ms, pauses the top host for 300, and the quick
    // gun with its 100 gives no pause. The result tells whether the deadline moved, so asking
    // again for the same end returns false.
    EXPECT_TRUE(unit->OnCast(0)) << "a shot with a fire wait";
    EXPECT_EQ(top->m_nActionTime, kNow + 300);
    EXPECT_EQ(top->m_nAIState, AI::zv_ai_state_decide) << "the top host stops";
    EXPECT_FALSE(unit->OnCast(0)) << "the pause is already as long";
    Tank(kGunner)->m_pWeapons[0] = Weapon(kGun);
    EXPECT_FALSE(unit->OnCast(0)) << "no wait, no pause";
    EXPECT_FALSE(part->OnCast(0)) << "the part itself serves no part";
}

// The distance runs from the tank's row to the target's near edge. A player on rows 4 and 5 gives
// 10 - 5 = 5, which the check stores in m_nFireDistHint; on rows 7 and 8 it is 10 - 8 = 2.
TEST_F(AITankTest, ABandedWeaponFiresAtTheTargetsDistance)
{
    ZVUserTankShp* player = PlacePlayer(kPlayerRow, 6, 4, 1);
    Tank(kGunner)->m_pWeapons[0] = Weapon(kBanded);
    ZVAITankShp* tank = MakeAI(kGunner, 6, 10, 2);
    tank->SetTarget(player);
    tank->m_nWeaponSlot = 0;
    ASSERT_TRUE(tank->CheckWeapon(bt_direction_up));
    EXPECT_EQ(tank->m_nFireDistHint, 5);
    MoveTank(player, 6, 7);
    EXPECT_FALSE(tank->CheckWeapon(bt_direction_up)) << "2 cells: closer than the band allows";
}

// A henchman off the centre has its direction combined with the host's: up, turned back a quarter
// for the host's right, gives left. The centre is exempt, and so is the corner once the host's
// turn time is -1.
TEST_F(AITankTest, TheWorldDirectionOfAWeapon)
{
    ZVAITankShp* host = MakeAI(kPartHost, 6, 6, 2, AI::AI_Mode_Inert);
    host->m_GameBase.nWeaponDirect = bt_direction_right;
    ZVAITankShp* corner = host->CreateHenchman(kPart, 0, 0, bt_direction_up, false);
    ZVAITankShp* centre = host->CreateHenchman(kPart, 0, 0, bt_direction_up, false);
    ASSERT_TRUE(corner && centre);
    // The two parts were created with the same arguments, so their offsets are set by hand: (0, 0)
    // is what makes one the centre.
    centre->m_nHenchOffsetX = 0;
    centre->m_nHenchOffsetY = 0;
    corner->m_nHenchOffsetX = 2;
    corner->m_nHenchOffsetY = 2;
    corner->m_GameBase.nWeaponDirect = bt_direction_up;
    centre->m_GameBase.nWeaponDirect = bt_direction_up;
    EXPECT_TRUE(centre->IsCenterHench());
    EXPECT_FALSE(corner->IsCenterHench());
    EXPECT_EQ(centre->GetWeaponWorldDirect(), bt_direction_up) << "the centre keeps its own direction";
    EXPECT_EQ(corner->GetWeaponWorldDirect(), bt_direction_left) << "up turned back by the host's right";
    Tank(kPartHost)->m_nTurnTime = -1;
    EXPECT_EQ(corner->GetWeaponWorldDirect(), bt_direction_up) << "a host without turns";
    EXPECT_EQ(MakeAI(kDasher, 2, 12, 2)->GetWeaponWorldDirect(), bt_direction_none) << "a body that is not square";
}

// The sense depends on which side of its host the henchman stands, with directions compared in the
// order up, right, down, left. On the left, clockwise means weapon >= d: up to right gives 0, left
// to down gives 1. On the right the comparison is reversed, so the same two turns give 1 and 0.
TEST_F(AITankTest, TheTurnSenseOfAHenchman)
{
    ZVAITankShp* host = MakeAI(kGunner, 6, 6, 2);
    ZVAITankShp* hench = MakeAI(kTurret, 1, 7, 2, AI::AI_Mode_Free, host);
    struct Case {
        ZVPoint at;
        bt_direction_type weapon, to;
        int cw;
    };
    const Case cases[] = {
        {{1, 7}, bt_direction_up, bt_direction_right, 0},   // left of the host: weapon >= d
        {{1, 7}, bt_direction_left, bt_direction_down, 1},
        {{12, 7}, bt_direction_up, bt_direction_right, 1},  // right of it: d >= weapon
        {{12, 7}, bt_direction_left, bt_direction_down, 0},
        {{7, 7}, bt_direction_left, bt_direction_down, 1},  // level with it
        {{6, 1}, bt_direction_up, bt_direction_right, 0},   // above: the y axis
    };
    for (const Case& c : cases) {
        hench->m_GameBase.x = int16_t(c.at.x);
        hench->m_GameBase.y = int16_t(c.at.y);
        hench->m_GameBase.nWeaponDirect = c.weapon;
        EXPECT_EQ(int(hench->GetDirectCW(c.to)), c.cw) << c.at.x << "," << c.at.y;
    }
    EXPECT_EQ(int(host->GetDirectCW(bt_direction_down)), 1) << "without a host";
}

} // namespace
} // namespace zvaitest
