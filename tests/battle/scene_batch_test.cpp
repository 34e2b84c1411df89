#include "tests/battle/battle_records_fixture.h"
#include "tests/battle/scene_requests.h"

#include "app/zv_texts.h"
#include "battle/input/ControlLayer.h"
#include "data/MapInfoTableManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/platform/UserDefaults.h"
#include "engine/render/Sprite.h"
#include "sprites/tank/zvWeapon.h"
#include "ui/ZVEffectSprite.h"
#include "engine/ui/Text.h"
#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/WeaponTableManager.h"
#include "sprites/building/ZVBtObject.h"
#include "sprites/tank/zvBody.h"
#include "sprites/tank/zvWeapon.h"
#include "tests/support/zv_table_fixture.h"
#include "ui/zvBattleEffects.h"

#include <functional>
#include <vector>

namespace {

using battletest::BattleRecordsTest;
using battletest::kAIBattleId;
using battletest::kOtherBattleId;
using battletest::kOwnBattleId;
using battletest::kRecordsMap;
using battletest::kTowerObject;
using zvbattlerecords::Batch;

class BatchTest : public BattleRecordsTest {
protected:
    void SetUp() override
    {
        BattleRecordsTest::SetUp();
        zvengine::UserDefaults::Instance()->setBoolForKey("FirstControlTank", false);
        // No sound files exist: every play is still recorded.
        if (auto* backend = Audio())
            backend->setPlaysMissingFiles(true);
        EnterWithTanks();
    }
    static zvengine::RecordingAudioBackend* Audio()
    {
        return dynamic_cast<zvengine::RecordingAudioBackend*>(zvengine::AudioEngine::Instance()->backend());
    }
    // The played sounds' files, in order.
    static std::vector<std::string> Sounds()
    {
        std::vector<std::string> out;
        if (auto* backend = Audio())
            for (const auto& c : backend->calls())
                if (c.op == zvengine::RecordingAudioBackend::Op::Play)
                    out.push_back(c.file);
        return out;
    }
    static bool Played(const std::string& path)
    {
        auto s = Sounds();
        return std::find(s.begin(), s.end(), path) != s.end();
    }
    int8_t Marker() const { return view()->latticeMap.nActiveIndex; }
};

// Each code consumes exactly its record: the marker after it is applied.
// The mixed batch of every code decodes whole with the shared table.
TEST_F(BatchTest, EveryCodeConsumesExactlyItsRecord)
{
    const auto player = zvbattlerecords::PlayerRecord(kGuid + 9, 50, kRecordsMap, battletest::kLightTank, 44, 44, 2);
    const auto other = zvbattlerecords::TankRecord(51, kRecordsMap, battletest::kScoutTank, 50, 50);
    Batch all;
    all.EveryCode(kRecordsMap, kAIBattleId, kTowerObject, kGuid + 9, player, other);
    std::vector<ZVActionEntry> entries;
    ASSERT_TRUE(ZVDecodeActionBatch(all.packet().data(), all.packet().get_msg_len(), entries));
    ASSERT_EQ(entries.size(), size_t(battle_action_END) + 1);
    std::vector<int> codes;
    for (const auto& e : entries)
        codes.push_back(e.code);
    for (int c = 0; c < battle_action_END; ++c)
        EXPECT_NE(std::find(codes.begin(), codes.end(), c), codes.end()) << c;

    // One by one: each record, then the marker.
    int8_t mark = 10;
    for (const auto& e : entries) {
        SCOPED_TRACE(e.code);
        Batch b;
        b.code(e.code).raw(e.data, e.size).ActiveIndex(kRecordsMap, ++mark);
        Feed(b);
        EXPECT_EQ(Marker(), mark);
        EXPECT_EQ(b.packet().remaining(), 0u);
    }
    // All at once, then the marker.
    all.ActiveIndex(kRecordsMap, 99);
    Feed(all);
    EXPECT_EQ(Marker(), 99);
    EXPECT_EQ(scene->GetDroppedBatches(), 0);
    EXPECT_NE(tank(50), nullptr);
    EXPECT_NE(tank(51), nullptr);
}

// A code above 29 (also negative), a record cut short, and a map reset out
// of bounds end the batch there; what came before stays applied.
TEST_F(BatchTest, BrokenRecordsEndTheBatch)
{
    struct Case {
        const char* name;
        std::function<void(Batch&)> broken;
    };
    const Case cases[] = {
        {"code 30", [](Batch& b) { b.code(30).i(0); }},
        {"code -1", [](Batch& b) { b.code(-1); }},
        {"code 127", [](Batch& b) { b.code(127); }},
        {"map reset 80 x 60", [](Batch& b) { b.ResetMap(kRecordsMap, 80, 60); }},
        {"map reset 0 x 8", [](Batch& b) { b.ResetMap(kRecordsMap, 0, 8); }},
        {"map reset -4 x -4", [](Batch& b) { b.code(battle_resetting_map).i(kRecordsMap).i(-4).i(-4); }},
        {"huge map reset", [](Batch& b) { b.code(battle_resetting_map).i(kRecordsMap).i(65536).i(65536); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int dropped = scene->GetDroppedBatches();
        Batch b;
        b.ActiveIndex(kRecordsMap, 5);
        c.broken(b);
        b.ActiveIndex(kRecordsMap, 6);
        Feed(b);
        EXPECT_EQ(Marker(), 5);
        EXPECT_EQ(scene->GetDroppedBatches(), dropped + 1);
    }

    // Every cut of a record mixing every code: applied up to the cut, never
    // past the body.
    Batch all;
    all.EveryCode(kRecordsMap, kAIBattleId, kTowerObject, kGuid + 9,
                  zvbattlerecords::PlayerRecord(kGuid + 9, 50, kRecordsMap, battletest::kLightTank, 44, 44, 2),
                  zvbattlerecords::TankRecord(51, kRecordsMap, battletest::kScoutTank, 50, 50));
    for (uint32_t cut = 1; cut < all.packet().get_msg_len(); cut += 7) {
        ZuvaPacket part;
        part.set_msg_type(8);
        part.set(all.packet().data(), int(cut));
        scene->battle_action(&part);
    }
    scene->battle_action(nullptr);
}

// Another phone's bytes: random batches (valid codes, random records) never
// read past their end or crash the scene.
TEST_F(BatchTest, RandomBatchesNeverCrashTheScene)
{
    std::srand(42);
    for (int n = 0; n < 300; ++n) {
        Batch b;
        const int records = 1 + std::rand() % 6;
        for (int r = 0; r < records; ++r) {
            b.code(std::rand() % battle_action_END);
            const int bytes = std::rand() % 80;
            for (int i = 0; i < bytes; ++i) {
                // Mostly small values, so ids, sizes and flags hit real cases.
                const int v = std::rand() % 4 == 0 ? std::rand() % 256 : std::rand() % 16;
                b.c8(int8_t(v));
            }
        }
        Feed(b);
    }
    EXPECT_TRUE(scene->IsViewReady());
}

// Batches before the first snapshot are read and dropped record by record.
TEST_F(BattleRecordsTest, BatchesBeforeTheViewIsReadyAreDropped)
{
    Batch all;
    all.EveryCode(kRecordsMap, kAIBattleId, kTowerObject, kGuid,
                  zvbattlerecords::PlayerRecord(kGuid, 50, kRecordsMap, battletest::kLightTank, 44, 44),
                  zvbattlerecords::TankRecord(51, kRecordsMap, battletest::kScoutTank, 50, 50));
    Feed(all);
    EXPECT_EQ(all.packet().remaining(), 0u);
    EXPECT_EQ(Calls("BattleFeild::"), 0);
}

// The own tank: control tank, info bar, cooldowns, auto-attack button and
// hint 280 once; spawn type 2 enters the city overlay.
TEST_F(BatchTest, TheOwnTankTakesTheControlsAndTheInfoBar)
{
    BattleTank* own = view()->GetControlTank();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetBattleId(), kOwnBattleId);
    EXPECT_TRUE(scene->GetTankInfoBar().isVisible());
    EXPECT_TRUE(scene->GetHelpText()->isVisible());
    EXPECT_EQ(scene->GetHelpText()->getString(), ZVChatText(280));
    EXPECT_TRUE(zvengine::UserDefaults::Instance()->getBoolForKey("FirstControlTank", false));
    EXPECT_TRUE(scene->GetControlLayer()->IsAutoAtkBtnShown());
    EXPECT_NE(tank(kOtherBattleId), nullptr);

    // Again: the hint line is hidden; no auto-attack button while it is on.
    ZVSeamCalls().clear();
    store->bAutoAttack = 1;
    Batch b;
    b.CreatePlayer(kGuid, zvbattlerecords::PlayerRecord(kGuid, 21, kRecordsMap, battletest::kLightTank, 9, 9), 2);
    Feed(b);
    EXPECT_EQ(view()->GetControlTank()->GetBattleId(), 21);
    EXPECT_FALSE(scene->GetHelpText()->isVisible());
    EXPECT_FALSE(scene->GetControlLayer()->IsAutoAtkBtnShown());
    ASSERT_NE(view()->GetControlTank()->GetSignNode(), nullptr);
    EXPECT_NE(view()->GetControlTank()->GetSignNode()->getChildByName("tag_go"), nullptr);
    // The info bar shows the new tank: its picture, full HP, no attachment
    // bar, no experience of the 175 its level needs.
    BattleTankInfoBar& bar = scene->GetTankInfoBar();
    ASSERT_NE(bar.GetTank(), nullptr);
    EXPECT_EQ(bar.GetTank()->GetBattleId(), 21);
    EXPECT_TRUE(bar.isVisible());
    EXPECT_FLOAT_EQ(InfoBarPercent("LoadingBar_Hp"), 100);
    EXPECT_FLOAT_EQ(InfoBarPercent("LoadingBar_Exp"), 0);
    EXPECT_FALSE(bar.GetBarNode()->getChildByName("LoadingBar_HpAttc")->isVisible());
    // Light tank weapons 1 and 2: their cooldowns are the totals.
    // The first weapon's ring runs down from its full cooldown.
    EXPECT_GT(scene->GetControlLayer()->pCoodingTimer[0]->getPercentage(), 0);
    // Spawn type 2 enters the overlay with a slide.
    EXPECT_TRUE(scene->IsInCityScene());
    EXPECT_TRUE(scene->IsRunningEnterCityScene());

    // A tank the view cannot make (no tank row) leaves the controls alone.
    ZVSeamCalls().clear();
    Batch unknown;
    unknown.CreatePlayer(kGuid, zvbattlerecords::PlayerRecord(kGuid, 22, kRecordsMap, 9999, 9, 9));
    Feed(unknown);
    EXPECT_EQ(view()->GetControlTank()->GetBattleId(), 21);
    EXPECT_EQ(scene->GetTankInfoBar().GetTank()->GetBattleId(), 21);
    EXPECT_EQ(Calls("BattleFeild::SetControlTank"), 0);

    // A kind-2 create for a known battle id makes no second view.
    const int before = view()->latticeMap.get_tank_count();
    Batch again;
    again.CreateTank(zvbattlerecords::TankRecord(kAIBattleId, kRecordsMap, battletest::kScoutTank, 1, 1));
    Feed(again);
    EXPECT_EQ(view()->latticeMap.get_tank_count(), before);
    EXPECT_EQ(tank(kAIBattleId)->GetGridX(), 20);
}

// Moves: the own tank's are ignored, others move; aimed moves take their
// speed; the lock flag's release bit (2) decides lock or release.
TEST_F(BatchTest, MovesLocksAndFire)
{
    Batch b;
    b.Move(battle_tank_move, kOwnBattleId, 6, 5).Move(battle_tank_move, kOtherBattleId, 31, 30);
    b.Move(battle_tank_move_aim, kAIBattleId, 22, 20, 3, 180);
    Feed(b);
    EXPECT_EQ(tank(kOwnBattleId)->GetGridX(), 5);
    EXPECT_EQ(tank(kOtherBattleId)->GetGridX(), 31);
    // Followed steps are under way (the remote flag is spent on the first).
    EXPECT_NE(tank(kOtherBattleId)->getActionByTag(100), nullptr);
    EXPECT_EQ(tank(kOtherBattleId)->m_bRemoteMove, 0);
    EXPECT_EQ(tank(kAIBattleId)->GetMoveSpeedDelay(), 180.0f);
    EXPECT_EQ(tank(kAIBattleId)->GetGridX(), 21);
    run(1.0);
    EXPECT_EQ(tank(kOtherBattleId)->GetGridX(), 31);
    EXPECT_EQ(tank(kAIBattleId)->GetGridX(), 22);
    EXPECT_TRUE(Played("audio/effect/move1.mp3"));

    struct LockCase {
        int flag;
        bool locks;
    };
    for (LockCase c : {LockCase {1, true}, LockCase {2, false}, LockCase {3, true}, LockCase {0, false},
                       LockCase {5, true}}) {
        SCOPED_TRACE(c.flag);
        ZVSeamCalls().clear();
        tank(kOtherBattleId)->SetLockMove(7);
        tank(kOtherBattleId)->stopActionByTag(100);
        const int x0 = tank(kOtherBattleId)->GetGridX();
        Batch lock;
        lock.LockMove(kOtherBattleId, 33, 30, c.flag, 500);
        Feed(lock);
        EXPECT_EQ(tank(kOtherBattleId)->m_nMoveTargetX, 33);
        EXPECT_EQ(tank(kOtherBattleId)->m_nLockMove, c.locks ? 500 : 0);
        // A lock takes its first cell toward the target at once.
        const bool steps = c.locks && x0 < 33;
        EXPECT_EQ(tank(kOtherBattleId)->getActionByTag(100) != nullptr, steps);
        EXPECT_EQ(tank(kOtherBattleId)->GetGridX(), steps ? x0 + 1 : x0);
    }

    // Fire direction: the own tank's only with auto attack on.
    ZVSeamCalls().clear();
    store->bAutoAttack = 0;
    tank(kOwnBattleId)->m_tankBasePk.base.nWeaponDirect = bt_direction_up;
    tank(kOtherBattleId)->m_tankBasePk.base.nWeaponDirect = bt_direction_up;
    Batch fire;
    fire.code(battle_tank_fire_direct).i(kOwnBattleId).c8(2).c8(1).i(150);
    fire.code(battle_tank_fire_direct).i(kOtherBattleId).c8(2).c8(1).i(150);
    Feed(fire);
    EXPECT_EQ(tank(kOwnBattleId)->m_tankBasePk.base.nWeaponDirect, bt_direction_up);
    EXPECT_EQ(tank(kOtherBattleId)->m_tankBasePk.base.nWeaponDirect, bt_direction_right);
    store->bAutoAttack = 1;
    Batch fireAgain;
    fireAgain.code(battle_tank_fire_direct).i(kOwnBattleId).c8(2).c8(1).i(150);
    Feed(fireAgain);
    EXPECT_EQ(tank(kOwnBattleId)->m_tankBasePk.base.nWeaponDirect, bt_direction_right);
}

// An aimed move of a tank whose main weapon has a minimum-distance margin
// shows the aim range between the tank and its target, by direction.
TEST_F(BatchTest, AimedMovesShowTheAimRange)
{
    BattleTank* ai = tank(kAIBattleId); // 2 x 2 cells at (20, 20)
    ASSERT_NE(ai, nullptr);
    ASSERT_NE(ai->m_pTankData->m_pWeapons[0], nullptr);
    Table_Weapon* gun = ai->m_pTankData->m_pWeapons[0];
    const uint8_t margin = gun->m_nMinDistMargin;
    gun->m_nMinDistMargin = 2;
    struct Case {
        int ax, ay, cellX, cellY;
    };
    for (Case c : {Case {20, 15, 20, 15}, Case {26, 20, 22, 20}, Case {20, 27, 20, 22}, Case {14, 20, 14, 20}}) {
        SCOPED_TRACE(std::to_string(c.ax) + ", " + std::to_string(c.ay));
        ai->SetGridCell(20, 20);
        zvengine::Node* map = view()->latticeMap.pTiledMap.get();
        const int before = CountChildren<zvAimRangeGrid>(map);
        Batch b;
        b.Move(battle_tank_move_aim, kAIBattleId, c.ax, c.ay, 3, 200);
        Feed(b);
        ASSERT_EQ(CountChildren<zvAimRangeGrid>(map), before + 1);
        zvAimRangeGrid* grid = nullptr;
        for (zvengine::Node* n : map->getChildren())
            if (auto* g = dynamic_cast<zvAimRangeGrid*>(n))
                grid = g;
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->getPosition(), view()->latticeMap.pGroundLayer->getPositionAt(c.cellX, c.cellY));
        EXPECT_EQ(grid->getLocalZOrder(), 9);
    }
    // Other moves show none.
    const int before = CountChildren<zvAimRangeGrid>(view()->latticeMap.pTiledMap.get());
    Batch plain;
    plain.Move(battle_tank_move_aim, kAIBattleId, 20, 10, 0, 200);
    Feed(plain);
    EXPECT_EQ(CountChildren<zvAimRangeGrid>(view()->latticeMap.pTiledMap.get()), before);
    gun->m_nMinDistMargin = margin;
}

// Level-up, attachment and reset reach the tank and, for the own tank, the bar.
TEST_F(BatchTest, LevelAttachmentAndReset)
{
    // The tank's own attachment picture: on the weapon, or the body of a weaponless tank.
    auto attachment = [this](int id) -> ZVEffectSprite* {
        BattleTank* t = tank(id);
        if (zvWeapon* w = t->GetWeapon())
            return w->GetAttachmentBitmap();
        return t->GetBody() ? t->GetBody()->GetAttachmentBitmap() : nullptr;
    };
    ASSERT_TRUE(zvtest::LoadTableRows<TankAttachmentTableManager>(
        {zvtest::Row(3, 13, {{3, "1"}, {4, "1"}, {5, "101"}, {7, "0"}, {11, "0.5"}, {12, "-2.5"}, {13, "pick1"}})}));
    Batch a;
    a.code(battle_tank_levelup).i(kOwnBattleId).i(4);
    a.code(battle_tank_attachment).i(kOwnBattleId).i(3).i(2).i(40).i(50);
    a.code(battle_tank_attachment).i(kOtherBattleId).i(0).i(0).i(0).i(0);
    Feed(a);
    // The info bar's picture takes the level and the attachment, and the
    // attachment's bar shows 40 of 50.
    BattleTankInfoBar& bar = scene->GetTankInfoBar();
    ASSERT_NE(bar.GetTank(), nullptr);
    EXPECT_EQ(bar.GetTank()->m_tankBasePk.base.nLevel, 4);
    EXPECT_NE(bar.GetTank()->m_pAttachData, nullptr);
    EXPECT_TRUE(bar.GetBarNode()->getChildByName("LoadingBar_HpAttc")->isVisible());
    EXPECT_FLOAT_EQ(InfoBarPercent("LoadingBar_HpAttc"), 80);
    EXPECT_EQ(tank(kOwnBattleId)->m_tankBasePk.base.nAttachmentId, 3);
    EXPECT_EQ(tank(kOwnBattleId)->m_tankBasePk.base.nAttachmentLevel, 2);
    EXPECT_NE(tank(kOwnBattleId)->m_pAttachData, nullptr);
    EXPECT_NE(attachment(kOwnBattleId), nullptr);
    EXPECT_EQ(tank(kOtherBattleId)->m_tankBasePk.base.nAttachmentId, 0);
    EXPECT_EQ(attachment(kOtherBattleId), nullptr);

    Batch b;
    b.code(battle_tank_reset).i(kOwnBattleId).i(12).i(5).i(80).i(120).i(0).i(0).i(0);
    b.code(battle_tank_speed).i(kAIBattleId).i(333).i(222);
    Feed(b);
    // The level-up's star, then the reset's level last.
    EXPECT_EQ(tank(kOwnBattleId)->m_tankBasePk.base.nLevel, 5);
    ASSERT_NE(tank(kOwnBattleId)->GetLevelStar(), nullptr);
    EXPECT_TRUE(tank(kOwnBattleId)->GetLevelStar()->isVisible());
    EXPECT_EQ(bar.GetTank()->m_tankBasePk.base.nLevel, 5);
    // The reset without an attachment takes the picture off.
    EXPECT_EQ(tank(kOwnBattleId)->m_tankBasePk.base.nAttachmentId, 0);
    EXPECT_EQ(tank(kOwnBattleId)->m_pAttachData, nullptr);
    EXPECT_EQ(attachment(kOwnBattleId), nullptr);
    // Attachment 0 has no row: the bar hides the lock button and leaves
    // its picture's attachment as it was.
    EXPECT_NE(bar.GetTank()->m_pAttachData, nullptr);
    EXPECT_FALSE(bar.GetBarNode()->getChildByName("LoadingBar_HpAttc")->isVisible());
    EXPECT_FALSE(bar.GetSkillButton(4)->isVisible());
    EXPECT_EQ(tank(kOwnBattleId)->m_tankBasePk.base.nHp, 80);
    EXPECT_EQ(tank(kOwnBattleId)->m_tankBasePk.base.nMaxHp, 120);
    ASSERT_NE(tank(kOwnBattleId)->GetHpBar(), nullptr);
    EXPECT_FLOAT_EQ(InfoBarPercent("LoadingBar_Exp"), 12.0f / 475.0f * 100.0f);
    EXPECT_FLOAT_EQ(InfoBarPercent("LoadingBar_Hp"), 80.0f / 120.0f * 100.0f);
    EXPECT_EQ(tank(kAIBattleId)->GetMoveSpeedDelay(), 333.0f);
    EXPECT_EQ(tank(kAIBattleId)->GetDirectSpeedDelay(), 222.0f);
}

// Tank events 1..8, buffs, and the map reset with its wave and sound.
TEST_F(BatchTest, TankEventsBuffsAndTheMapReset)
{
    auto event = [this](int id, int kind, int x, int y, int value) {
        Batch e;
        e.code(battle_tank_event).i(id).i(kind).i(x).i(y).i(value);
        Feed(e);
    };
    BattleTank* other = tank(kOtherBattleId);
    ASSERT_NE(other->GetBody(), nullptr);
    // The fly-off: the tank takes the new cell while its body grows and fades.
    event(kOtherBattleId, 1, 31, 30, 10);
    EXPECT_EQ(other->GetGridX(), 31);
    EXPECT_EQ(other->GetGridY(), 30);
    EXPECT_GT(other->getNumberOfRunningActions(), 0);
    EXPECT_GT(other->GetBody()->getNumberOfRunningActions(), 0);
    // The fly-back lands on its cell, the body shrinking from its grown size.
    event(kOtherBattleId, 2, 32, 30, 20);
    EXPECT_EQ(other->GetGridX(), 32);
    EXPECT_FLOAT_EQ(other->GetBody()->getScale(), 1.5f);
    EXPECT_GT(other->GetBody()->getNumberOfRunningActions(), 0);

    // The teleports are heard near the camera.
    view()->setCameraGridPos(30, 30);
    Batch b;
    for (int kind = 3; kind <= 9; ++kind)
        b.code(battle_tank_event).i(kOtherBattleId).i(kind).i(30 + kind).i(30).i(kind * 10);
    int8_t buffs[tank_buff_max] = {4};
    b.code(battle_tank_buff).i(kAIBattleId).raw(buffs, sizeof buffs);
    Feed(b);
    // Event 5 opens and closes the weapon picture.
    ASSERT_NE(tank(kOtherBattleId)->GetWeapon(), nullptr);
    EXPECT_GT(tank(kOtherBattleId)->GetWeapon()->GetBitmap()->getNumberOfRunningActions(), 0u);
    // The one-shot flame of event 6 is heard near the camera.
    EXPECT_TRUE(Played("audio/effect/flame2.mp3"));
    EXPECT_EQ(tank(kOtherBattleId)->GetGridX(), 38);
    // Only the own tank's moves take the camera along.
    EXPECT_EQ(store->nCameraCellX, 30);
    EXPECT_EQ(store->nCameraCellY, 30);
    EXPECT_TRUE(Played("audio/effect/chuansong.mp3"));
    event(kOwnBattleId, 3, 7, 6, 0);
    EXPECT_EQ(store->nCameraCellX, 7);
    EXPECT_EQ(store->nCameraCellY, 6);
    EXPECT_EQ(tank(kOwnBattleId)->GetGridX(), 7);
    // Buff byte 0 going to 4 starts the shield look.
    EXPECT_NE(tank(kAIBattleId)->m_pShieldEffect, nullptr);

    Batch reset;
    reset.ResetMap(kRecordsMap, 64, 64).ActiveIndex(kRecordsMap, 8);
    Feed(reset);
    EXPECT_EQ(Marker(), 8);
    EXPECT_TRUE(Played("audio/effect/magic.mp3"));
}

// Reports, touch triggers, talk and music.
TEST_F(BatchTest, ReportsTouchTriggersTalkAndMusic)
{
    Batch b;
    b.Report(343, "Ann", "Bo");
    b.Report(456, std::string(40, 'x'), "");
    Feed(b);
    EXPECT_EQ(battletest::ChatLines(scene, "Ann" + ZVChatText(343) + "Bo"), 1);
    EXPECT_EQ(battletest::ChatLines(scene, std::string(33, 'x') + ZVChatText(456)), 1);
    EXPECT_TRUE(Played("audio/effect/wm_escortmastercomplete.mp3"));

    Table_MapInfo* row = MapInfoTableManager::GetInstance()->GetDataById(kRecordsMap);
    ASSERT_NE(row, nullptr);
    struct TouchCase {
        int type, value, shown;
    };
    for (TouchCase c : {TouchCase {3, 16, 281}, TouchCase {3, 18, 282}, TouchCase {3, 258, 283},
                        TouchCase {3, 259, 284}, TouchCase {3, 500, 500}}) {
        SCOPED_TRACE(c.value);
        row->m_nUnlockEvent[2][0] = c.type;
        row->m_nUnlockEvent[2][1] = c.value;
        scene->SetInstruction("-");
        Batch t;
        t.code(battle_touch_event).i(kRecordsMap).i(3);
        Feed(t);
        EXPECT_EQ(scene->GetHelpText()->getString(), ZVChatText(c.shown));
    }
    row->m_nUnlockEvent[0][0] = 1;
    row->m_nUnlockEvent[0][1] = 9;
    Batch boss;
    boss.code(battle_touch_event).i(kRecordsMap).i(1).code(battle_touch_event).i(kRecordsMap + 1).i(1);
    Feed(boss);
    // Only the shown map's touch warns: the jingle once, then map 9's music.
    const auto warned = Sounds();
    EXPECT_EQ(std::count(warned.begin(), warned.end(), "audio/warning.mp3"), 1);
    EXPECT_STREQ(store->m_music_name, "map9");

    Batch sound;
    sound.code(battle_playtalk).i(kRecordsMap).i(7).code(battle_playbgm).i(kRecordsMap).i(3);
    Feed(sound);
    EXPECT_TRUE(Played("audio/effect/talk7.mp3"));
    EXPECT_TRUE(Played("audio/map3.mp3"));
    EXPECT_STREQ(store->m_music_name, "map3");
    Batch quiet;
    quiet.code(battle_playbgm).i(kRecordsMap + 1).i(4).code(battle_playbgm).i(kRecordsMap).i(0);
    Feed(quiet);
    EXPECT_FALSE(Played("audio/map4.mp3"));
    EXPECT_STREQ(store->m_music_name, "");
}

// Buildings: create, base bits, occupy, move and destroy.
TEST_F(BatchTest, BuildingRecords)
{
    Batch b;
    b.code(battle_building_create).rec(zvbattlerecords::BuildingRecord(kRecordsMap, 60, 52, 3 * 64 + 40, 2));
    b.code(battle_baseupgrade_change).i(kTowerObject).q(0x5);
    ZVBuildingOccupyPk occupy {kRecordsMap, 60, 52, 1, 0, 0};
    b.code(battle_building_occupy).rec(occupy);
    Feed(b);
    ZVBtObject* made = view()->latticeMap.find_bt_object(60);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->nCellX, 40);
    EXPECT_EQ(made->nTeam, 1);
    EXPECT_EQ(view()->latticeMap.find_bt_object(kTowerObject)->nOtherData, 5u);
    // The tower's upgrade marks follow the bits: upgrades 1 and 3, not 2.
    ZVBtObject* tower = view()->latticeMap.find_bt_object(kTowerObject);
    EXPECT_TRUE(tower->CheckBaseUpgrade(bt_BaseUpgradeInfo(1)));
    EXPECT_FALSE(tower->CheckBaseUpgrade(bt_BaseUpgradeInfo(2)));
    EXPECT_TRUE(tower->CheckBaseUpgrade(bt_BaseUpgradeInfo(3)));
    ZVBuildingDestroyPk destroy {kRecordsMap, 60, 0, 0};
    Batch gone;
    gone.code(battle_building_destroy).rec(destroy);
    Feed(gone);
    EXPECT_EQ(view()->latticeMap.find_bt_object(60), nullptr);
}

} // namespace
