/*
 * Exercises how experience becomes levels, how a host and its followers share it, and how buffs
 * and the respawn roll change a tank. The tests place tanks on the fixture's map, write m_GameBase
 * fields directly, call the method under test and read back both the fields and the recorded
 * actions. Time stands still until Advance moves it: kNow is the starting point and Now() the
 * current time.
 */
#include "tank_combat_test_util.h"

namespace zvcombattest {
namespace {

using TankExpTest = TankCombatTest;

struct LevelCase {
    const char* what;
    int level;
    int exp;
    int newLevel;
    int newExp;
};

TEST_F(TankExpTest, LevelsAtTheThresholds)
{
    // The rows fit a threshold of 100 + 75 * level: 100 at level 0, 175 at level 1, 250 at level 2
    // and 550 at level 6. So 600 at level 6 leaves 50, while 1875 leaves 1875 - 550 = 1325,
    // because level 7 has no further threshold to pay.
    const LevelCase cases[] = {
        {"100 at level 0 reaches level 1", 0, 100, 1, 0},
        {"174 at level 0 leaves 74 at level 1", 0, 174, 1, 74},
        {"99 is one short", 0, 99, 0, 99},
        {"level 1 needs 175", 1, 175, 2, 0},
        {"three levels at once", 0, 100 + 175 + 250, 3, 0},
        {"level 6 to 7 keeps the rest", 6, 600, 7, 50},
        {"no level beyond 7", 6, 550 + 625 + 700, 7, 1325},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(c.what);
        ZVTankShp* tank = Place(kGunner, 4, 4);
        tank->m_GameBase.nLevel = int16_t(c.level);
        tank->m_GameBase.nHp = 10;
        ClearBatch();
        tank->SetExp(c.exp);
        EXPECT_EQ(tank->m_GameBase.nLevel, c.newLevel);
        EXPECT_EQ(tank->m_GameBase.nExp, c.newExp);
        const std::vector<ZVActionEntry> levels = ActionsOf(battle_tank_levelup);
        if (c.newLevel == c.level) {
            EXPECT_TRUE(levels.empty());
            EXPECT_EQ(tank->m_GameBase.nHp, 10);
        } else {
            // Climbing from 0 to 3 with 525 experience still sends a single record, carrying the
            // final level, and a single hit point event.
            ASSERT_EQ(levels.size(), 1u);
            EXPECT_EQ(levels[0].Int(0), tank->GetBattleId());
            EXPECT_EQ(levels[0].Int(4), c.newLevel);
            EXPECT_EQ(tank->m_GameBase.nHp, tank->GetMaxHp()) << "a level-up heals";
            const std::vector<ZVActionEntry> hp = EventsOfKind(bce_tank_hp);
            ASSERT_EQ(hp.size(), 1u);
            EXPECT_EQ(EventValues(hp[0])[1], tank->GetMaxHp());
        }
        tank->ClearFromMap();
    }
}

TEST_F(TankExpTest, ExpIsIgnoredAtTheTopLevelAndForSpecialKinds)
{
    ZVTankShp* top = Place(kGunner, 4, 4);
    top->m_GameBase.nLevel = 7;
    top->m_GameBase.nExp = 30;
    top->SetExp(500);
    EXPECT_EQ(top->m_GameBase.nExp, 30);
    top->m_GameBase.nLevel = 2;
    top->SetExp(0);
    EXPECT_EQ(top->m_GameBase.nExp, 30) << "below 1 is ignored";

    ZVTankShp* amphibious = Place(kAmphibious, 8, 8);
    // An ordinary tank would pay 100 + 175 out of these 500 and stand at level 2 with 225. Here
    // the full amount is stored and no threshold is paid.
    amphibious->SetExp(500);
    EXPECT_EQ(amphibious->m_GameBase.nExp, 500);
    EXPECT_EQ(amphibious->m_GameBase.nLevel, 0) << "only ordinary tanks level";
    EXPECT_TRUE(ActionsOf(battle_tank_levelup).empty());
}

TEST_F(TankExpTest, ALevelUpMayGrantABuff)
{
    ZVTankShp* tank = Place(kGunner, 4, 4);
    tank->m_GameBase.attr.attr[44] = 100;
    tank->SetExp(100);
    int granted = 0;
    for (int kind = 0; kind <= 3; ++kind)
        granted += tank->m_GameBase.buffs[kind];
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(ActionsOf(battle_tank_buff).size(), 1u);
}

struct ShareCase {
    const char* what;
    int exp;
    int followers;
    int levelGap;
    int share;
};

TEST_F(TankExpTest, ExperienceIsSharedWithFollowers)
{
    // The values fit an equal split among host and followers, changed by 30% of that split per
    // level of gap and cut toward zero: 100 / 3 = 33, then 33 + 9 = 42 for gap 1, 33 + 29 = 62 for
    // gap 3 and 33 - 19 = 14 for gap -2. With 10 to split, 10 / 3 = 3 is raised to 5.
    const ShareCase cases[] = {
        {"two followers, level gap 5 counts as 3", 100, 2, 5, 62},
        {"level gap 1", 100, 2, 1, 42},
        {"level gap -2", 100, 2, -2, 14},
        {"at least 5", 10, 2, 0, 5},
        {"no followers", 60, 0, 0, 60},
        {"three followers", 100, 3, 0, 25},
    };
    for (const ShareCase& c : cases) {
        SCOPED_TRACE(c.what);
        ZVTankShp* tank = Place(kGunner, 4, 4);
        std::vector<ZVAITankShp*> followers;
        for (int i = 0; i < c.followers; ++i) {
            ZVAITankShp* f = PlaceAI(kSingle, 8 + i, 10, 1);
            ASSERT_NE(f, nullptr);
            f->SetHost(tank);
            followers.push_back(f);
        }
        tank->AddExp(c.exp, c.levelGap);
        EXPECT_EQ(tank->m_GameBase.nExp, c.share);
        for (ZVAITankShp* f : followers)
            EXPECT_EQ(f->m_GameBase.nExp, c.share);
        for (ZVAITankShp* f : followers)
            TakeOff(f);
        tank->ClearFromMap();
    }
}

TEST_F(TankExpTest, EachReceiverAddsItsOwnExpBonus)
{
    ZVTankShp* tank = Place(kGunner, 4, 4);
    ZVAITankShp* keen = PlaceAI(kSingle, 8, 10, 1);
    ZVAITankShp* plain = PlaceAI(kSingle, 10, 10, 1);
    keen->SetHost(tank);
    plain->SetHost(tank);
    // The bonus is a percentage on the receiver's own share: 62 + 31 = 93. Applied before the
    // split, it would raise the other two shares as well.
    keen->m_GameBase.attr.attr[ttt_exp_bonus] = 50;
    tank->AddExp(100, 5);
    EXPECT_EQ(keen->m_GameBase.nExp, 93);
    EXPECT_EQ(plain->m_GameBase.nExp, 62);
    EXPECT_EQ(tank->m_GameBase.nExp, 62);
}

TEST_F(TankExpTest, BuffTimersAndAutomaticHiding)
{
    ZVTankShp* tank = Place(kGunner, 4, 4);
    tank->m_GameBase.buffs[tank_buff_0] = 1;
    tank->m_GameBase.nBuff0EndTime = kNow + 500;
    tank->ProcessBuff();
    EXPECT_EQ(tank->m_GameBase.buffs[tank_buff_0], 1);
    EXPECT_TRUE(Actions().empty());
    Advance(500);
    tank->ProcessBuff();
    EXPECT_EQ(tank->m_GameBase.buffs[tank_buff_0], 0);
    EXPECT_EQ(tank->m_GameBase.nBuff0EndTime, 0u);
    EXPECT_EQ(ActionsOf(battle_tank_buff).size(), 1u);

    // Automatic hiding (attribute 50 bit 4) comes back 3 s after the last
    // move or shot, but not while buff 4 has just ended.
    ZVTankShp* hider = Place(kGunner, 8, 8);
    hider->m_GameBase.attr.attr[ttt_effect_bits] = 4;
    hider->m_GameBase.buffs[tank_buff_8] = 0;
    hider->m_GameBase.buffs[tank_buff_4] = 1;
    hider->m_GameBase.nBuff4EndTime = Now();
    hider->m_nQuietTime = Now() + 3000;
    ClearBatch();
    hider->ProcessBuff();
    EXPECT_EQ(hider->m_GameBase.buffs[tank_buff_4], 0);
    EXPECT_EQ(hider->m_GameBase.buffs[tank_buff_8], 0);
    EXPECT_EQ(ActionsOf(battle_tank_buff).size(), 1u);
    Advance(3000);
    ClearBatch();
    hider->ProcessBuff();
    EXPECT_EQ(hider->m_GameBase.buffs[tank_buff_8], 0) << "3 s exactly is not past";
    // Hiding needs Now() to be past m_nQuietTime, so one more millisecond tips it. The batch was
    // not cleared after the refused call, so the single record also shows that the refused call
    // sent none.
    Advance(1);
    hider->ProcessBuff();
    EXPECT_EQ(hider->m_GameBase.buffs[tank_buff_8], 1);
    EXPECT_EQ(ActionsOf(battle_tank_buff).size(), 1u);
}

TEST_F(TankExpTest, BuffSixEndsAfterItsHits)
{
    ZVTankShp* tank = Place(kGunner, 4, 4);
    ASSERT_TRUE(tank->AddBuff(tank_buff_6, 1));
    // Two hits are left: the first call keeps the buff and announces nothing, the second brings
    // the counter to 0 and ends the buff. The third must leave the counter at 0 instead of running
    // it negative.
    tank->m_GameBase.nBuffTimer6 = 2;
    tank->UpdateAxe();
    EXPECT_EQ(tank->m_GameBase.buffs[tank_buff_6], 1);
    EXPECT_TRUE(Actions().empty());
    tank->UpdateAxe();
    EXPECT_EQ(tank->m_GameBase.buffs[tank_buff_6], 0);
    EXPECT_EQ(tank->m_GameBase.nBuffTimer6, 0);
    EXPECT_EQ(ActionsOf(battle_tank_buff).size(), 1u);
    tank->UpdateAxe();
    EXPECT_EQ(tank->m_GameBase.nBuffTimer6, 0);
}

TEST_F(TankExpTest, RespawnRoll)
{
    ZVTankShp* tank = Place(kGunner, 4, 4);
    tank->m_GameBase.nHp = -20;
    EXPECT_FALSE(tank->CheckChongSheng()) << "attribute 51 at 0";
    EXPECT_EQ(tank->m_GameBase.nHp, -20);
    tank->m_GameBase.attr.attr[ttt_respawn] = 100;
    EXPECT_TRUE(tank->CheckChongSheng());
    EXPECT_EQ(tank->m_GameBase.nHp, tank->GetMaxHp());
    EXPECT_EQ(EventsOfKind(bce_tank_hp).size(), 1u);

    // This tank was not placed on a map. Copying m_GameBase brings over the respawn attribute of
    // 100, so the refusal does not come from the attribute.
    ZVTankShp loose;
    loose.m_GameBase = tank->m_GameBase;
    EXPECT_FALSE(loose.CheckChongSheng()) << "not on a map";
}

} // namespace
} // namespace zvcombattest
