#pragma once

// Tank, attachment and weapon rows shared by the tank state tests.
//   weapon 10: damage 100, attack share 50 %, class 2, building damage 7
//   weapon 20: damage 40, attack share 100 %, class 3
//   tank 1: weapon 10, 1000 HP, move 400, turn 200, 2 x 3 cells
//   tank 2: infantry, 500 HP, move 300, turn 5, 3 x 1 cells
//   tank 3: crosses water (kind 2), 2000 HP; tank 50: 10 HP
//   attachment 1: levels 101 -> 102 -> 103 (300, 400, 500 HP, weapon 20;
//   attack kinds 5, 5, 3)

#include "player/ZVTankGameBase.h"
#include "player_tables.h"

#include <cstring>

namespace playertest {

inline void LoadTankTables()
{
    ASSERT_TRUE(Load<WeaponTableManager>({
        Row(10, 21, {{3, "1"}, {4, "100"}, {5, "50"}, {6, "2"}, {21, "7"}}),
        Row(20, 21, {{3, "1"}, {4, "40"}, {5, "100"}, {6, "3"}}),
    }));
    ASSERT_TRUE(Load<TankDataTableManager>({
        Row(1, 21, {{4, "10"}, {6, "1000"}, {8, "400"}, {9, "200"}, {18, "2"}, {19, "3"}}),
        Row(2, 21, {{6, "500"}, {8, "300"}, {9, "5"}, {18, "3"}, {19, "1"}, {20, "7"}}),
        Row(3, 21, {{6, "2000"}, {8, "300"}, {9, "100"}, {18, "1"}, {19, "1"}, {20, "2"}}),
        Row(50, 21, {{6, "10"}, {8, "300"}, {9, "100"}, {18, "1"}, {19, "1"}}),
    }));
    ASSERT_TRUE(Load<UserTankDataTableManager>({
        Row(1, 12, {{12, "1_2_3"}}),
        Row(3, 12, {{12, "1_2_3"}}),
        Row(50, 12, {{12, "1_2_3"}}),
    }));
    ASSERT_TRUE(Load<UserAttachmentTableManager>({
        Row(1, 12, {{3, "101"}, {12, "1_2_3"}}),
    }));
    ASSERT_TRUE(Load<TankAttachmentTableManager>({
        Row(101, 8, {{3, "1"}, {5, "102"}, {6, "5"}, {7, "20"}, {8, "300"}}),
        Row(102, 8, {{3, "1"}, {5, "103"}, {6, "5"}, {7, "20"}, {8, "400"}}),
        Row(103, 8, {{3, "1"}, {5, "103"}, {6, "3"}, {7, "20"}, {8, "500"}}),
    }));
    ASSERT_TRUE(WeaponCollectTableManager::GetInstance()->CreateData());
}

inline Table_TankData* Tank(int id)
{
    return TankDataTableManager::GetInstance()->GetDataById(id);
}

inline Table_TankAttachment* Level(int id)
{
    return TankAttachmentTableManager::GetInstance()->GetDataById(id);
}

inline Table_Weapon* Weapon(int id)
{
    return WeaponTableManager::GetInstance()->GetDataById(id);
}

// A zeroed state of tank 1 over the tank tables.
class TankStateFixture : public TablesTest {
protected:
    void SetUp() override
    {
        TablesTest::SetUp();
        LoadTankTables();
        std::memset(&t, 0, sizeof t);
        t.pTankData = Tank(1);
    }
    void Mount(int level, int hp)
    {
        t.attachment.pRow = Level(level);
        t.nAttachmentHp = hp;
    }

    ZVTankGameBase t;
};

} // namespace playertest
