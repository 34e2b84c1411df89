#pragma once

// The tank map of tank_test_util.h with weapon, mutation, combination, user
// tank, attachment and item tables for the weapon, experience, pick-up and
// attachment tests. Every table goes through the packer and the game's
// loader; the weapon collection is built the way the loader builds it.

#include "data/UserTankDataTableManager.h"
#include "data/WeaponCollectTableManager.h"
#include "data/WeaponMutationTableManager.h"
#include "data/WeaponRandCombaniatioinTableManager.h"
#include "data/WeaponTableManager.h"
#include "sim/host/ZVUserTankShp.h"
#include "sim/host/battle_user_fake.h"
#include "sim/world/ZVBulletBase.h"
#include "tank_test_util.h"

namespace zvcombattest {

using namespace zvtanktest;

// Weapons (column 8 cooldown, 10 range).
constexpr int kGun = 12;          // slot 0 of kGunner: 1,000 ms, range 6
constexpr int kCannon = 13;       // slot 1 of kGunner: 600 ms, range 5
constexpr int kMutated = 14;      // what the mutation turns kGun into
constexpr int kMutator = 15;      // attachment weapon naming mutation 1
constexpr int kNoCooldown = 16;   // 0 ms
constexpr int kComboLast = 20;    // combination 1: always its second weapon
constexpr int kComboFirst = 23;   // combination 2: always its first weapon
constexpr int kComboMissing = 24; // names a combination without a row
constexpr int kChoiceA = 21;
constexpr int kChoiceB = 22;
constexpr int kMagnet = 30;       // kind 67
constexpr int kPlane = 31;        // kind 28, 5,000 ms
constexpr int kNetBomb = 32;      // kind 48, 4,000 ms
constexpr int kSubRange = 40;     // range 0: takes sub-weapon 41's range 9
constexpr int kSubRangeTarget = 41;
constexpr int kMinRange = 42;     // range 10, margin 3
constexpr int kWideMargin = 43;   // range 2, margin 5
constexpr int kLowPercent = 44;   // range 6, column 5 at 50: the bonus halves
constexpr int kFrontEdge = 45;    // bullets start at the front edge
constexpr int kRapid = 50;        // rapid-fire use count 1
constexpr int kTriggerShot = 60;
constexpr int kTwinShot = 87;     // the attribute-67 double shot
constexpr int kAttachGun = 70;    // attachment shot, 300 ms
constexpr int kAttachGun2 = 72;   // attachment shot, 450 ms
constexpr int kCharged = 71;      // the charged shot, range 5
constexpr int kAuraWeapon = 73;   // damage 40

// Tanks.
constexpr int kGunner = 1;      // 2 x 2, kGun and kCannon, user tank 1
constexpr int kChomper = 4;     // 1 x 1, kind 4: fires only along its weapon
constexpr int kSingle = 6;      // 1 x 1 ordinary tank
constexpr int kInfantryUnit = 7;
constexpr int kComboTank = 8;   // kComboLast and kComboFirst
constexpr int kMagnetTank = 9;  // 1 x 1, kMagnet
constexpr int kAmphibious = 10; // kind 2: never levels
constexpr int kRapidTank = 11;  // kRapid
constexpr int kWideTank = 12;   // 2 wide, 1 high
constexpr int kPlaneBoss = 61;  // kPlane and kNetBomb
constexpr int kCaller = 62;     // column 3 = 32: calls followers when hurt
constexpr int kComboMissingTank = 63;
constexpr int kFrontTank = 64;  // 2 x 2, kFrontEdge
constexpr int kFollowerRow = 658;

// Attachments (tank attachment rows; user attachment n names them).
constexpr int kAttachA1 = 101;   // passive 1, kAttachGun + kAttachGun2, next 102
constexpr int kAttachA2 = 102;   // top level of family A
constexpr int kAttachMut = 201;  // passive 1, kMutator
constexpr int kCharge2 = 34;     // 2 charges
constexpr int kCharge4 = 35;     // 4 charges
constexpr int kEnergy = 36;      // passive 2, kGun, kCannon, kAuraWeapon
constexpr int kEmptyCost = 301;  // passive 1, no weapons, 50 % cost, 40 hp
constexpr int kChargedShot = 401; // kAttachGun, kCharged
constexpr int kAirStrike = 501;  // passive 0, kPlane
constexpr int kAutoAttack = 601; // passive 2, kGun, kCannon
constexpr int kLoneAttach = 701; // passive 1, its own family, no next row

// Item buildings 600..609 carry item kinds 200..209.
constexpr int ItemBuilding(int kind) { return 400 + kind; }
constexpr int kItemPercent = 30;

inline std::string WeaponRow(int id, std::map<int, std::string> cells)
{
    cells.emplace(3, "1");
    cells.emplace(5, "100");
    cells.emplace(6, "1"); // class 1: range attribute 9
    cells.emplace(7, "100");
    return Row(id, 33, cells);
}

inline std::vector<std::string> WeaponRows()
{
    return {
        WeaponRow(kGun, {{4, "10"}, {8, "1000"}, {10, "6"}}),
        WeaponRow(kCannon, {{4, "20"}, {8, "600"}, {10, "5"}}),
        WeaponRow(kMutated, {{4, "10"}, {8, "700"}, {10, "4"}}),
        WeaponRow(kMutator, {{8, "400"}, {10, "3"}, {27, "1"}}),
        WeaponRow(kNoCooldown, {{8, "0"}, {10, "3"}}),
        WeaponRow(kComboLast, {{8, "1000"}, {10, "6"}, {28, "1"}}),
        WeaponRow(kComboFirst, {{8, "1000"}, {10, "6"}, {28, "2"}}),
        WeaponRow(kComboMissing, {{8, "1000"}, {10, "6"}, {28, "9"}}),
        WeaponRow(kChoiceA, {{8, "1000"}, {10, "6"}}),
        WeaponRow(kChoiceB, {{8, "1000"}, {10, "6"}}),
        WeaponRow(kMagnet, {{3, "67"}, {8, "1000"}, {10, "8"}}),
        WeaponRow(kPlane, {{3, "28"}, {8, "5000"}, {10, "8"}}),
        WeaponRow(kNetBomb, {{3, "48"}, {8, "4000"}, {10, "8"}}),
        WeaponRow(kSubRange, {{8, "500"}, {10, "0"}, {24, "0_41"}}),
        WeaponRow(kSubRangeTarget, {{8, "500"}, {10, "9"}}),
        WeaponRow(kMinRange, {{8, "500"}, {10, "10"}, {23, "3"}}),
        WeaponRow(kWideMargin, {{8, "500"}, {10, "2"}, {23, "5"}}),
        WeaponRow(kLowPercent, {{5, "50"}, {8, "500"}, {10, "6"}}),
        WeaponRow(kFrontEdge, {{8, "500"}, {10, "6"}, {22, "1"}}),
        WeaponRow(kRapid, {{8, "1000"}, {10, "6"}, {18, "1_0"}}),
        WeaponRow(kTriggerShot, {{8, "500"}, {10, "4"}}),
        // Kind 0: two shots from one cell are two bullets, not a re-armed one.
        WeaponRow(kTwinShot, {{3, "0"}, {8, "500"}, {10, "4"}}),
        WeaponRow(kAttachGun, {{8, "300"}, {10, "5"}}),
        WeaponRow(kAttachGun2, {{8, "450"}, {10, "5"}}),
        WeaponRow(kCharged, {{8, "800"}, {10, "5"}}),
        WeaponRow(kAuraWeapon, {{4, "40"}, {8, "500"}, {10, "1"}}),
    };
}

inline std::vector<std::string> CombatTankRows()
{
    return {
        TankRow(kGunner, 2, {{4, std::to_string(kGun)}, {5, std::to_string(kCannon)}, {17, "30"}}),
        TankRow(kChomper, 1, {{4, std::to_string(kGun)}, {20, "4"}}),
        TankRow(kSingle, 1, {{4, std::to_string(kGun)}}),
        TankRow(kBigTank, 3, {}),
        TankRow(kInfantryUnit, 1, {{6, "100"}, {20, "7"}}),
        TankRow(kComboTank, 1, {{4, std::to_string(kComboLast)}, {5, std::to_string(kComboFirst)}}),
        TankRow(kMagnetTank, 1, {{4, std::to_string(kMagnet)}}),
        TankRow(kAmphibious, 1, {{4, std::to_string(kGun)}, {20, "2"}}),
        TankRow(kRapidTank, 1, {{4, std::to_string(kRapid)}}),
        TankRow(kWideTank, 2, {{19, "1"}}),
        TankRow(kPlaneBoss, 3, {{4, std::to_string(kPlane)}, {5, std::to_string(kNetBomb)}, {6, "5000"}}),
        TankRow(kCaller, 2, {{3, "32"}}),
        TankRow(kComboMissingTank, 1, {{4, std::to_string(kComboMissing)}}),
        TankRow(kFrontTank, 2, {{4, std::to_string(kFrontEdge)}}),
        TankRow(kFollowerRow, 1, {{6, "300"}}),
        TankRow(kGodRow, 1, {{6, "100"}}),
    };
}

// Tank attachment columns: 3 user attachment, 5 next level, 6 passive kind,
// 7 weapons, 8 hp, 10 cost percent.
inline std::string AttachRow(int id, int user, int next, int kind, const std::string& weapons, int hp, int cost = 0)
{
    return Row(id, 13,
               {{3, std::to_string(user)}, {5, std::to_string(next)}, {6, std::to_string(kind)}, {7, weapons},
                {8, std::to_string(hp)}, {10, std::to_string(cost)}});
}

inline std::string Ids(std::initializer_list<int> ids)
{
    std::string text;
    for (int id : ids)
        text += (text.empty() ? "" : "_") + std::to_string(id);
    return text;
}

inline std::vector<std::string> AttachRows()
{
    return {
        AttachRow(kAttachA1, 1, kAttachA2, 1, Ids({kAttachGun, kAttachGun2}), 100),
        AttachRow(kAttachA2, 1, kAttachA2, 1, Ids({kAttachGun}), 200),
        AttachRow(kAttachMut, 2, kAttachMut, 1, Ids({kMutator}), 100),
        AttachRow(kCharge2, 3, kCharge2, 3, Ids({kTriggerShot}), 100),
        AttachRow(kCharge4, 4, kCharge4, 3, Ids({kTriggerShot}), 100),
        AttachRow(kEnergy, 5, kEnergy, 2, Ids({kGun, kCannon, kAuraWeapon}), 100),
        AttachRow(kEmptyCost, 6, kEmptyCost, 1, "0", 40, 50),
        AttachRow(kChargedShot, 7, kChargedShot, 9, Ids({kAttachGun, kCharged}), 100),
        AttachRow(kAirStrike, 8, kAirStrike, 0, Ids({kPlane}), 100),
        AttachRow(kAutoAttack, 9, kAutoAttack, 2, Ids({kGun, kCannon}), 100),
        AttachRow(kLoneAttach, 10, 0, 1, Ids({kAttachGun}), 60),
    };
}

inline std::vector<std::string> UserAttachRows()
{
    const int levels[] = {kAttachA1, kAttachMut, kCharge2, kCharge4, kEnergy, kEmptyCost, kChargedShot, kAirStrike,
                          kAutoAttack, kLoneAttach};
    std::vector<std::string> rows;
    for (int i = 0; i < int(std::size(levels)); ++i)
        rows.push_back(Row(i + 1, 12, {{3, std::to_string(levels[i])}, {12, "1_2_3"}}));
    return rows;
}

// Item buildings 600..609 for item kinds 200..209 (column 2), 1 x 1, with
// the restore percentage in column 12.
inline std::vector<std::string> ItemRows()
{
    std::vector<std::string> rows;
    for (int kind = 200; kind <= 209; ++kind)
        rows.push_back(Row(ItemBuilding(kind), 16,
                           {{2, std::to_string(kind)}, {3, "1"}, {4, "1"}, {12, std::to_string(kItemPercent)}}));
    return rows;
}

// A bullet of the map's pool as the tests read it.
struct Shot {
    int weaponId;
    int x;
    int y;
    int dir;
    int launch; // the trail code the shot was given
    int attachment;
    int inherited;
};

// A player as the battle simulation sees one (guid 77): computed attribute
// blocks and the messages the host hands to it, kept for the test to read.
class FixtureUser : public zvbattleusertest::RecordingUser {
public:
    explicit FixtureUser(int team = 1) : RecordingUser(team, 77) {}
};

class TankCombatTest : public TankMapTest {
protected:
    void SetUp() override
    {
        BeginWorld();
        LoadPacked<WeaponTableManager>(m_Dir, "weapon.txt", WeaponRows());
        LoadPacked<WeaponMutationTableManager>(m_Dir, "weapon_mutation.txt",
                                               {Row(1, 2, {{1, Ids({kGun})}, {2, Ids({kMutated})}})});
        LoadPacked<WeaponRandCombaniatioinTableManager>(
            m_Dir, "weapon_combination.txt",
            {Row(1, 2, {{1, Ids({kChoiceA, kChoiceB})}, {2, "0_5"}}),
             Row(2, 2, {{1, Ids({kChoiceA, kChoiceB})}, {2, "5_0"}})});
        LoadPacked<TankDataTableManager>(m_Dir, "tank.txt", CombatTankRows());
        LoadPacked<UserTankDataTableManager>(m_Dir, "user_tank.txt", {Row(kGunner, 14, {})});
        LoadPacked<UserAttachmentTableManager>(m_Dir, "user_attach.txt", UserAttachRows());
        LoadPacked<TankAttachmentTableManager>(m_Dir, "tank_attach.txt", AttachRows());
        ASSERT_TRUE(WeaponCollectTableManager::GetInstance()->CreateData());
        LoadPacked<BuildingTableManager>(m_Dir, "building.txt", ItemRows());
        LoadPacked<MapInfoTableManager>(m_Dir, "map_info.txt", {Row(kMapId, 25, {{5, "100"}, {6, "100"}, {7, "100"}})});
        OpenBattle();
    }

    static Table_Weapon* Weapon(int id) { return WeaponTableManager::GetInstance()->GetDataById(id); }
    static Table_TankAttachment* Attachment(int id)
    {
        return TankAttachmentTableManager::GetInstance()->GetDataById(id);
    }

    // A base-class tank with an attachment mounted at full hit points.
    ZVTankShp* PlaceWith(int tankId, int x, int y, int attachmentId, int team = 1)
    {
        ZVTankGameBase state = State(tankId, x, y);
        state.attachment.pRow = Attachment(attachmentId);
        return PlaceState(state, team);
    }

    // The bullets made so far, oldest first (they wait for their launch, so
    // none has flown yet).
    std::vector<Shot> Shots()
    {
        std::vector<Shot> shots;
        for (const ZVBulletBase* b : m_pMap->GetBullets())
            shots.push_back({b->nWeaponId, b->x, b->y, b->nDirect, b->nTrailCode, b->nAttachment, b->nInherited});
        return shots;
    }
    std::vector<int> ShotWeapons()
    {
        std::vector<int> ids;
        for (const Shot& s : Shots())
            ids.push_back(s.weaponId);
        return ids;
    }
    void ClearShots() { m_pMap->GetBullets().clear_objs(); }
    static void Advance(uint64_t ms) { ZVClock::Advance(ms); }
    static uint64_t Now() { return ZVGetTimeTick(); }
};

} // namespace zvcombattest
