#pragma once

// The fixture of the special-skill and boss tests: the AI tank tables of
// ai_tank_test_util.h, every weapon the special skills fire (plain bullets
// with a step time and a skill period of 1000 + id ms), 10 x 10 boss rows by
// tank id, and open 32 x 32 maps whose row lists an AI tank, so units can be
// called in; two of them carry the ids of the bosses' own maps.

#include "ai_tank_test_util.h"

#include "data/MapInfoTableManager.h"
#include "support/zv_table_fixture.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace zvbosstest {

using namespace zvaitest;

constexpr int kBossMap = 3;
constexpr int kHidingMap = 38001;
constexpr int kAmbushMap = 38002;
constexpr int kBossMapSize = 32;

// Weapons of the special skills.
constexpr int kSkillWeapons[] = {220, 222, 221, 72, 75, 78, 79, 226, 228, 231, 99, 100, 101, 234, 236, 121,
                                 227, 19, 265, 274, 275, 272, 276, 93, 94};
constexpr int kSkillRange = 6;
constexpr int kSkillStepMs = 100;
constexpr int SkillPeriodOf(int weaponId) { return 1000 + weaponId; }

// Tank rows: bosses by their ids, 10 x 10 with 10,000 hp and four hit-point
// segments unless said otherwise.
constexpr int kSkillUser = 700;  // no behaviour of its own
constexpr int kTallUser = 701;   // 10 wide, 8 high
constexpr int kMinion = 669;     // 2 x 2
constexpr int kFanLeader = 666;  // 1 x 1 henchman
constexpr int kGuardA = 667, kGuardB = 668; // 1 x 1 henchmen
constexpr int kHenchman636 = 636, kHenchman637 = 637; // 1 x 1, 3,000 and 1,000 hp
constexpr int kGate621 = 621, kGate624 = 624;         // 2 x 2 training gates
constexpr int kBossIds[] = {511, 602, 605, 611, 612, 627, 628, 629, 632, 633, 634, 635, 655, 659, 665, 670};
constexpr int kBossHp = 10000;

constexpr int kStrikeSkillWeapon = 75;
constexpr int kStrikeSkillRange = 12;

inline std::string SkillWeapon(int id)
{
    const int range = id == kStrikeSkillWeapon ? kStrikeSkillRange : kSkillRange;
    return AIWeapon(id, {{7, std::to_string(kSkillStepMs)}, {8, std::to_string(SkillPeriodOf(id))},
                         {10, std::to_string(range)}});
}

// One bullet as the tests compare them.
struct Shot {
    int weapon;
    int x, y;
    int dir;
    bool diagonal = false;
    int delay = 0;        // ms after now; with random, the least delay
    bool random = false;  // the delay is delay .. delay + 1000
    int marker = 0;

    bool operator==(const Shot&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Shot& s)
{
    return os << "{" << s.weapon << " (" << s.x << "," << s.y << ") dir " << s.dir << (s.diagonal ? " diagonal" : "")
              << " +" << s.delay << (s.random ? "..1000" : "") << " marker " << s.marker << "}";
}

class BossTest : public AITankTest {
protected:
    void SetUp() override
    {
        AITankTest::SetUp();
        LoadBossTables();
        m_pMap = UseMap(kBossMap);
    }

    virtual std::vector<int> LoadedSkillWeapons() const
    {
        return std::vector<int>(std::begin(kSkillWeapons), std::end(kSkillWeapons));
    }

    void LoadBossTables()
    {
        std::vector<std::string> weapons;
        for (int id : LoadedSkillWeapons())
            weapons.push_back(SkillWeapon(id));
        ASSERT_TRUE(zvtest::LoadTableRows<WeaponTableManager>(weapons));
        std::vector<std::string> tanks;
        for (int id : kBossIds)
            tanks.push_back(AITank(id, 10, 10, kGun, {{6, std::to_string(kBossHp)}, {7, "4"}}));
        tanks.push_back(AITank(kSkillUser, 10, 10, kGun, {{6, std::to_string(kBossHp)}}));
        tanks.push_back(AITank(kTallUser, 10, 8, kGun, {{6, std::to_string(kBossHp)}}));
        tanks.push_back(AITank(kMinion, 2, 2, kGun, {}));
        for (int id : {kFanLeader, kGuardA, kGuardB, kHenchman637})
            tanks.push_back(AITank(id, 1, 1, kGun, {}));
        tanks.push_back(AITank(kHenchman636, 1, 1, kGun, {{6, "3000"}}));
        for (int id : {kGate621, kGate624})
            tanks.push_back(AITank(id, 2, 2, kGun, {{20, "3"}}));
        ASSERT_TRUE(zvtest::LoadTableRows<TankDataTableManager>(tanks));
        const std::string calls = std::to_string(kGunner);
        std::vector<std::string> maps;
        for (int id : {kBossMap, kHidingMap, kAmbushMap})
            maps.push_back(Row(id, 25, {{4, "1"}, {5, "100"}, {6, "100"}, {7, "100"}, {12, calls},
                                        {14, "0_0_0_1_10_20_3_0_0"}}));
        ASSERT_TRUE(zvtest::LoadTableRows<MapInfoTableManager>(maps));
    }

    // An open map of the id, stored and made on the battlefield.
    ZVBattleMap* UseMap(int id)
    {
        StoreEmptyMap(id, kBossMapSize, kBossMapSize);
        ZVBattleMap* map = m_Feild.CreateMap(id, -1);
        EXPECT_NE(map, nullptr);
        ClearBatch();
        return map;
    }

    // A team-2 unit of the row at (x, y), facing body / weapon, at full hit
    // points, its first decision due.
    ZVAITankShp* Boss(int id, int x = 10, int y = 10, int body = bt_direction_right, int weapon = bt_direction_right,
                      int team = 2)
    {
        ZVTankGameBase state = State(id, x, y, body, weapon);
        ZVAITankShp* tank = m_pMap->GetAITanks().create_obj();
        tank->InitTank(m_pMap, state, team, ZVAITankShp::AI_Mode_Free, false, nullptr, tank_spwan_none);
        return tank;
    }

    // The map's live bullets in the order they were made.
    std::vector<Shot> MadeShots(uint64_t since)
    {
        std::vector<Shot> out;
        for (ZVBulletBase* b : m_pMap->GetBullets()) {
            if (b->IsFree())
                continue;
            out.push_back({b->nWeaponId, b->x, b->y, b->nDirect, b->nDiagonal != 0,
                           int(int64_t(b->nStartTime) - int64_t(since)), false, b->nTrailCode});
        }
        return out;
    }

    // Compares made bullets with the expected list; a random delay is
    // accepted within its second.
    static void ExpectShots(const std::vector<Shot>& made, const std::vector<Shot>& expected)
    {
        ASSERT_EQ(made.size(), expected.size());
        for (size_t i = 0; i < made.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "shot " << i << " expected " << expected[i]);
            Shot m = made[i];
            const Shot& e = expected[i];
            if (e.random) {
                EXPECT_GE(m.delay, e.delay);
                EXPECT_LE(m.delay, e.delay + 1000);
                m.delay = e.delay;
                m.random = true;
            }
            EXPECT_EQ(m, e);
        }
    }

    void ClearBullets() { m_pMap->GetBullets().clear_objs(); }
};

} // namespace zvbosstest
