#include "tests/battle/battle_records_fixture.h"
#include "tests/battle/scene_requests.h"

#include "app/zv_texts.h"
#include "battle/hud/BattleLoading.h"
#include "battle/input/ControlLayer.h"
#include "data/MapInfoTableManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "sprites/building/ZVBtObject.h"

namespace {

using battletest::BattleRecordsTest;
using battletest::kRecordsMap;

// The snapshot builds the map, the building and tank views, the events,
// storage, lock, active index, mission and ranges, then the HUD's values.
TEST_F(BattleRecordsTest, ASnapshotBuildsTheMapAndEveryView)
{
    auto s = BaseSnapshot();
    s.type = 2;
    s.levelHard = 1;
    s.teamInfo = 6;
    s.buildings.push_back({zvbattlerecords::BuildingRecord(kRecordsMap, 41, 54, 30 * 64 + 4, 1), true, 5, 30});
    s.aiTanks.push_back({zvbattlerecords::TankRecord(14, kRecordsMap, battletest::kScoutTank, 40, 40), true, 41, 40});
    s.players.push_back(zvbattlerecords::PlayerRecord(kGuid + 5, 15, kRecordsMap, battletest::kLightTank, 8, 8, 2));
    s.events.push_back({12, 13, 2});
    s.storage.resize(2);
    s.lock = 1;
    s.activeIndex = 4;
    s.missionId = 201;
    s.ranges.push_back({1, 2, 3, 4, 5, 6, 7});
    // The bytes are outside input: an over-long name must stay bounded.
    std::memset(s.aiTanks[0].pk.szName, 'n', sizeof s.aiTanks[0].pk.szName);
    Table_MapInfo* row = MapInfoTableManager::GetInstance()->GetDataById(kRecordsMap);
    ASSERT_NE(row, nullptr);
    row->m_pRangeList.reset();
    Feed(s);

    BattleFeild* v = view();
    ASSERT_TRUE(scene->IsViewReady());
    EXPECT_EQ(v->latticeMap.GetMapId(), kRecordsMap);
    EXPECT_EQ(v->nBattleFeildType, 2);
    EXPECT_EQ(v->nMyTeam, 1);
    EXPECT_EQ(v->nLevelHard, 1);
    EXPECT_EQ(v->nTeamInfoValue, 6);
    EXPECT_EQ(store->nBattleJunka, 77);
    // The base map file's own markers add bases of their own.
    ASSERT_NE(v->latticeMap.find_bt_object(41), nullptr);
    ZVBtObject* tower = v->latticeMap.find_bt_object(battletest::kTowerObject);
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(tower->nCellX, 10);
    EXPECT_EQ(tower->nCellY, 10);
    // A moving building heads for the target its record names.
    ZVBtObject* mover = v->latticeMap.find_bt_object(41);
    EXPECT_EQ(mover->nObjData1, 5);
    EXPECT_EQ(mover->nObjData2, 30);
    EXPECT_EQ(v->latticeMap.get_tank_count(), 3);
    ASSERT_NE(tank(14), nullptr);
    // Its followed step toward the reported cell is under way.
    EXPECT_NE(tank(14)->getActionByTag(100), nullptr);
    EXPECT_EQ(tank(14)->GetGridX(), 41);
    ASSERT_NE(tank(battletest::kAIBattleId), nullptr);
    EXPECT_EQ(std::strlen(tank(battletest::kAIBattleId)->m_tankBasePk.base.szName), 32u);
    EXPECT_EQ(v->latticeMap.vecEventObjects.size(), 1u);
    EXPECT_EQ(scene->GetLockAttachment(), 1);
    EXPECT_EQ(v->latticeMap.nActiveIndex, 4);
    EXPECT_EQ(scene->GetCurMissionId(), 201);
    ASSERT_TRUE(row->m_pRangeList);
    ASSERT_EQ(row->m_pRangeList->size(), 1u);
    EXPECT_EQ((*row->m_pRangeList)[0].id, 6);
    // The junka shows N/A without a mission in the battle save.
    EXPECT_EQ(ZVSaveCurrentMissionId(*store->m_game_save) != 0 ? std::string("77") : std::string("N/A"),
              static_cast<zvengine::Text*>(scene->GetTopRight()->getChildByName("Txf_Junka"))->getString());
    // Names take the own side's or the enemy's colour, seen from the
    // viewer's team (no own tank in this snapshot).
    for (const auto& t : v->latticeMap.vecTanks)
        if (!t->m_bPlayerTank) {
            EXPECT_EQ(t->GetTeamNameColor(), t->GetTeamId() != v->GetMyTeam() ? 1 : 0);
        }
    // Map mode 3: the junka, not the training damage.
    EXPECT_TRUE(scene->GetTopRight()->getChildByName("Txf_Junka")->isVisible());
    EXPECT_FALSE(scene->GetTopRight()->getChildByName("Txf_Damge")->isVisible());
    // Map mode 3 starts its clock with the snapshot.
    EXPECT_NE(store->nBattleStartTick, 0u);

    // A second snapshot keeps the ranges the row already has, and one on
    // the shown map does not double its objects.
    s.ranges[0].id = 99;
    Feed(s, false);
    EXPECT_EQ(v->latticeMap.get_tank_count(), 3);
    EXPECT_EQ((*row->m_pRangeList)[0].id, 6);
    row->m_pRangeList.reset();
}

// Outside sizes: each drops the whole snapshot with the curtain open and the
// lock clear; a snapshot cut anywhere never reads past its end.
TEST_F(BattleRecordsTest, SnapshotsOutsideTheFormatAreDropped)
{
    struct Case {
        int w, h;
    };
    for (Case c : {Case {0, 64}, Case {64, 0}, Case {-64, -64}, Case {80, 60}, Case {65536, 65536}}) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        auto s = BaseSnapshot();
        s.width = c.w;
        s.height = c.h;
        PlayerDataBase::ctl_lock = true;
        Feed(s);
        EXPECT_FALSE(PlayerDataBase::ctl_lock);
        EXPECT_EQ(scene->GetLoading()->GetLoadingType(), BattleLoading::open);
        EXPECT_FALSE(scene->IsViewReady());
    }

    ZuvaPacket whole;
    zvbattlerecords::WriteSnapshot(whole, BaseSnapshot());
    for (uint32_t cut = 0; cut < whole.get_msg_len(); cut += 2053) {
        ZuvaPacket part;
        part.set(whole.data(), int(cut));
        scene->start_battle_game(&part);
    }
    SUCCEED();
}

// The city overlay by the map row's city flag, the player's map and the
// saved mission (map 1000 and 501 are city maps with mission 101 first).
TEST_F(BattleRecordsTest, CityMapsEnterOrLeaveTheOverlay)
{
    struct Case {
        int mapId, playerMap, saveMission;
        bool ownSpawn;
        bool enters;
    };
    const Case cases[] = {
        {1000, 1000, 0, false, false}, {501, 501, 0, false, true},   {501, 501, 101, false, true},
        {501, 501, 102, false, false}, {501, 501, 0, true, false},   {kRecordsMap, 501, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mapId * 1000 + c.saveMission);
        store->m_player->nMapId = c.playerMap;
        if (!store->m_game_save)
            store->m_game_save = std::make_unique<ZV_DB_GameSaveTemp>();
        std::memcpy(reinterpret_cast<uint8_t*>(store->m_game_save.get()) + offsetof(ZV_DB_GameSaveTemp, baseState),
                    &c.saveMission, 4);
        auto s = BaseSnapshot(c.mapId);
        if (c.ownSpawn)
            s.buildings.push_back({zvbattlerecords::BuildingRecord(c.mapId, 42, 54, 40 * 64 + 40, 1)});
        ZVSeamCalls().clear();
        Feed(s);
        // Both ways are forced and instant: the top-right group is placed at once.
        EXPECT_EQ(scene->IsInCityScene(), c.enters);
        EXPECT_FALSE(scene->IsRunningEnterCityScene());
        EXPECT_EQ(scene->GetRoot()->getChildByName("Node_TopRight")->getPosition(),
                  (BattleFeildScene::s_Top_Right_pos + zvengine::Vec2{0, c.enters ? 150.0f : 0.0f}));
        EXPECT_EQ(scene->GetMissionButton()->isVisible(), c.saveMission > 0);
    }
}

// Map 501: the path, text 456 at once and 457 after 18.5 s, restarted by a
// second snapshot; a pending take; the default gives the controls back.
TEST_F(BattleRecordsTest, CameraAndInputFollowTheMap)
{
    store->m_player->nMapId = 501;
    const std::string first = ZVChatText(456);
    const std::string second = ZVChatText(457);
    // The host's own start may have greeted already.
    const int firstBefore = battletest::ChatLines(scene, first);
    const int secondBefore = battletest::ChatLines(scene, second);
    Feed(BaseSnapshot(501));
    // The camera starts the map's path: it glides from the first point to the second.
    ASSERT_NE(view()->pCameraPath, nullptr);
    ASSERT_GE(view()->pCameraPath->points.size(), 2u);
    EXPECT_EQ(view()->nCameraPathStep, 0);
    EXPECT_EQ(store->nCameraCellX, view()->pCameraPath->points[1].x);
    EXPECT_EQ(store->nCameraCellY, view()->pCameraPath->points[1].y);
    EXPECT_NE(view()->latticeMap.pTiledMap->getActionByTag(BattleFeild::kCameraMoveTag), nullptr);
    EXPECT_EQ(battletest::ChatLines(scene, first), firstBefore + 1);
    run(10);
    Feed(BaseSnapshot(501));
    run(10);
    EXPECT_EQ(battletest::ChatLines(scene, second), secondBefore);
    run(9);
    EXPECT_EQ(battletest::ChatLines(scene, second), secondBefore + 1);

    battletest::RecordRequests requests;
    scene->selectBattleMap(battletest::kTowerObject, 3);
    Feed(BaseSnapshot());
    // The camera is on the chosen spawn building's cell.
    EXPECT_EQ(store->nCameraCellX, 10);
    EXPECT_EQ(store->nCameraCellY, 10);
    EXPECT_TRUE(requests.OfType(14).empty());
    run(1.1);
    // The pending take: storage tank, spawn building, 0, 0; then both cleared.
    ASSERT_EQ(requests.OfType(14).size(), 1u);
    EXPECT_EQ(requests.OfType(14)[0].i32(0), 3);
    EXPECT_EQ(requests.OfType(14)[0].i32(4), battletest::kTowerObject);
    EXPECT_EQ(scene->GetTakeStorageTankId(), 0);
    EXPECT_EQ(scene->GetTakeSpawnBuildingId(), 0);

    ZVSeamCalls().clear();
    scene->selectBattleMap(0, 0);
    scene->GetControlLayer()->setTouchEnabled(false);
    // Without a tank the first own spawn point is chosen and looked at.
    auto withSpawn = BaseSnapshot();
    withSpawn.buildings.push_back({zvbattlerecords::BuildingRecord(kRecordsMap, 42, BattleFeild::kSpawnBuildingId,
                                                                   40 * 64 + 40, 1)});
    Feed(withSpawn);
    EXPECT_TRUE(scene->GetControlLayer()->isTouchEnabled());
    ASSERT_EQ(view()->GetControlTank(), nullptr);
    EXPECT_EQ(view()->pSelectSpawn.get(), view()->latticeMap.find_bt_object(42));
    EXPECT_NE(view()->pSelectSpawn, nullptr);
    EXPECT_EQ(store->nCameraCellX, 40);
    EXPECT_EQ(store->nCameraCellY, 40);
    // The skill buttons follow every snapshot: the map row's console flags
    // show them, and the shown ones stand in a row from x 25.3.
    const Table_MapInfo* mapRow = view()->GetMapRow();
    ASSERT_NE(mapRow, nullptr);
    BattleTankInfoBar& bar = scene->GetTankInfoBar();
    EXPECT_EQ(bar.GetSkillButton(2)->isVisible(), mapRow->m_nConsole[1] != 0);
    EXPECT_EQ(bar.GetSkillButton(3)->isVisible(), mapRow->m_nConsole[2] != 0);
    float x = BattleTankInfoBar::kSkillFirstX;
    for (int i = 1; i <= 8; ++i)
        if (bar.GetSkillButton(i)->isVisible()) {
            EXPECT_FLOAT_EQ(bar.GetSkillButton(i)->getPositionX(), x) << i;
            x += BattleTankInfoBar::kSkillStep;
        }
}

} // namespace
