#include "city_worldmap_fixture.h"

#include "app/GameProcessor.h"
#include "data/BigMapPathTableManager.h"
#include "engine/core/Director.h"
#include "engine/render/FrameCache.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ImageView.h"
#include "sprites/tank/WorldSceneTank.h"

#include <gmock/gmock.h>

#include <cstring>

namespace {

using citytest::WorldMapTest;
using zvengine::Node;
using zvengine::Vec2;

std::vector<int> Ids(const std::vector<WorldTankPathPos>& points)
{
    std::vector<int> ids;
    for (const WorldTankPathPos& p : points)
        ids.push_back(p.pathId);
    return ids;
}

// Battle message 44's view: texts, doors by unlock bits, the difficulty
// and special doors, the tank on the player's node.
TEST_F(WorldMapTest, OpeningFillsTheMapAndPlacesTheTank)
{
    ZV_DB_PlayerBasePk& player = *store->m_player;
    player.SetMapUnlock(1002, bt_map_levelhard_normal, true);
    player.SetMapUnlock(2002, bt_map_levelhard_normal, true);
    player.SetMissionDone(1002, true);
    // Battle message 44 (empty) from the host, as the battle client gets it.
    city->setVisible(false);
    ZuvaPacket door;
    door.set_msg_type(44);
    GameProcessor::GetInstance()->OnRecvPkMsgProcess(&door);
    EXPECT_TRUE(city->isVisible());

    EXPECT_TRUE(city->m_pMapsView->isVisible());
    auto* tag = dynamic_cast<zvengine::Text*>(Find(city->m_pMapsView.get(), "Image_MapInfo/Text_MapTag"));
    auto* level = dynamic_cast<zvengine::Text*>(Find(city->m_pMapsView.get(), "Image_MapInfo/Text_MapLevel"));
    ASSERT_TRUE(tag && level);
    EXPECT_EQ(tag->getString(), "Map:1-1");
    EXPECT_EQ(level->getString(), "Difficulty:Normal");

    // Mission maps by their own bit; passages by the map of the node before.
    EXPECT_TRUE(Door("MapNode5")->isEnabled());  // 1002 unlocked
    EXPECT_FALSE(Door("MapNode4")->isEnabled()); // 2002, type 3, node 2 has no map
    EXPECT_TRUE(Door("MapNode6")->isEnabled());  // 3001, type 4, after 2002
    auto* plate = dynamic_cast<zvengine::Text*>(Door("MapNode5")->getChildByName("doorplate"));
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->getString(), "1-2");
    EXPECT_EQ(plate->getLocalZOrder(), 2);

    // Normal difficulty, 4501 not done: only the nightmare door, shut.
    EXPECT_TRUE(Door("MapNode_LevelNext")->isVisible());
    EXPECT_FALSE(Door("MapNode_LevelNext")->isEnabled());
    EXPECT_FALSE(Door("MapNode_LevelNext2")->isVisible());
    // Flag 1002 opens the special door.
    EXPECT_TRUE(Door("MapNode62")->isVisible());
    EXPECT_TRUE(Door("MapNode62")->isEnabled());

    ASSERT_NE(Tank(), nullptr);
    EXPECT_EQ(Tank()->getParent(), Inner());
    EXPECT_EQ(Tank()->getPosition(), Door("MapNode1")->getPosition());
    EXPECT_FLOAT_EQ(Tank()->getScale(), 1.25f);
    EXPECT_EQ(city->m_nTankPathId, 1);
    EXPECT_EQ(Plays("audio/effect/open_ui.mp3"), 1);

    // Done at normal: the nightmare door opens with its marker.
    player.SetMissionDone(ZV_DB_PlayerBasePk::GetMissionBit(4501, 0, 1), true);
    ASSERT_TRUE(player.IsMissionDone(4501, 0, bt_map_levelhard_normal));
    city->UpdateHardLevelModeOpen();
    EXPECT_TRUE(Door("MapNode_LevelNext")->isEnabled());
    EXPECT_NE(Door("MapNode_LevelNext")->getChildByTag(102), nullptr);
}

// Centring: x = 667 - node x within -4440..0 on the 1334-wide screen.
TEST_F(WorldMapTest, CentringClampsTheInnerContainer)
{
    city->openMapLayout();
    const struct {
        float nodeX;
        float innerX;
    } cases[] = {{5000, -4333}, {6000, -4440}, {100, 0}, {667, 0}, {1000, -333}};
    Node* node = city->GetPointNodeByPathId(1);
    ASSERT_NE(node, nullptr);
    for (const auto& c : cases) {
        node->setPosition(c.nodeX, node->getPosition().y);
        city->SetMapViewDingWei(1);
        EXPECT_FLOAT_EQ(Inner()->getPositionX(), c.innerX) << c.nodeX;
    }
    // An id without a node leaves it.
    city->SetMapViewDingWei(77);
    EXPECT_FLOAT_EQ(Inner()->getPositionX(), -333);
}

// Breadth-first routes over the path table: first found wins, an
// unreachable or unknown target and a start at the target leave the route.
TEST_F(WorldMapTest, RouteSearchTakesTheFirstFoundShortestRoute)
{
    const struct {
        int start, target;
        std::vector<int> route;
    } cases[] = {
        {1, 6, {2, 4, 6}}, {6, 1, {4, 2, 1}}, {1, 5, {2, 3, 5}},
        {10, 13, {12, 13}}, // the first list before the second
        {11, 12, {13, 12}}, // the earlier frontier entry
        {10, 14, {-1}},     // unreachable
        {1, 77, {-1}},      // no such node
        {3, 3, {-1}},       // already there
    };
    auto* paths = BigMapPathTableManager::GetInstance();
    Table_BigMapPath sentinel;
    sentinel.m_nId = -1;
    for (const auto& c : cases) {
        std::vector<Table_BigMapPath*> route{&sentinel};
        city->GetMoveTankPath(route, c.start, c.target);
        std::vector<int> ids;
        for (size_t i = 1; i < route.size(); ++i)
            ids.push_back(route[i]->m_nId);
        if (ids.empty())
            ids.push_back(-1);
        EXPECT_EQ(ids, c.route) << c.start << " -> " << c.target;
        EXPECT_EQ(route.front(), &sentinel);
    }
    ASSERT_NE(paths->GetDataById(14), nullptr);
}

// A door touch walks the route; arrival opens the door, the curtain comes
// after 0.6 s and the map is entered 2.0 s later: type 2 with request 9.
TEST_F(WorldMapTest, ATouchedDoorIsWalkedToAndEntered)
{
    ZV_DB_PlayerBasePk& player = *store->m_player;
    player.SetMapUnlock(1002, bt_map_levelhard_normal, true);
    city->openMapLayout();
    TouchDoor("MapNode5");
    ASSERT_NE(Tank(), nullptr);
    std::vector<WorldTankPathPos> queued(Tank()->m_movePosList.begin(), Tank()->m_movePosList.end());
    // The tank turns before its first run.
    EXPECT_EQ(Ids(queued), (std::vector<int>{2, 3, 5}));
    run(30);
    EXPECT_FALSE(city->m_pMapsView->isVisible());
    EXPECT_EQ(city->m_pWorldTank.get(), nullptr);
    EXPECT_TRUE(BattleFeild::bLocalHost);
    EXPECT_EQ(player.nMapId, 1002);
    const auto* enter = FindSent(account->sent, 9);
    ASSERT_NE(enter, nullptr);
    EXPECT_EQ(enter->i32(0), 1002);
    EXPECT_EQ(enter->i32(4), 1);
    EXPECT_EQ(Count(citytest::BattleSent(), 46), 1); // the map closed
    // The in-app host started the door's map and showed it.
    ASSERT_NE(view(), nullptr);
    ASSERT_NE(view()->pMapInfo, nullptr);
    EXPECT_EQ(view()->pMapInfo->m_nId, 1002);
}

// The entry sequence's timing on a passage door: no request 9, the
// record's map kept.
TEST_F(WorldMapTest, EntrySequenceRunsCurtainThenStartsTheMap)
{
    ZV_DB_PlayerBasePk& player = *store->m_player;
    city->openMapLayout();
    // The tank stands on node 6's door already: the entry starts at once.
    city->SetMoveTankPointByPathId(6);
    city->MoveTankToPointByPathId(6);
    EXPECT_NE(city->getActionByTag(CitySceneUI::action_door_entry), nullptr);
    run(0.5);
    EXPECT_NE(city->m_pWorldTank.get(), nullptr);
    run(0.2);
    EXPECT_EQ(city->m_pWorldTank.get(), nullptr); // the door step removed it
    EXPECT_TRUE(scene->GetLoading()->isVisible());
    run(2.1);
    EXPECT_EQ(city->getActionByTag(CitySceneUI::action_door_entry), nullptr);
    // 3001 is locked (2002 is not unlocked): nothing entered.
    EXPECT_EQ(Count(account->sent, 9), 0);
    EXPECT_FALSE(BattleFeild::bLocalHost);

    // Unlocked: entered without request 9.
    player.SetMapUnlock(2002, bt_map_levelhard_normal, true);
    city->openMapLayout();
    city->SetMoveTankPointByPathId(6);
    city->MoveTankToPointByPathId(6);
    run(2.8);
    EXPECT_TRUE(BattleFeild::bLocalHost);
    EXPECT_EQ(Count(account->sent, 9), 0);
    EXPECT_EQ(player.nMapId, citytest::kCityMap);
}

// A second touch of the door the tank drives to: the tank jumps there,
// blinks for 0.6 s, then the entry starts.
TEST_F(WorldMapTest, ASecondTouchTeleports)
{
    store->m_player->SetMapUnlock(1002, bt_map_levelhard_normal, true);
    city->openMapLayout();
    TouchDoor("MapNode5");
    ASSERT_FALSE(Tank()->m_movePosList.empty());
    const Vec2 target = Door("MapNode5")->getPosition();
    const size_t marks = Audio().calls().size();
    TouchDoor("MapNode5");
    EXPECT_EQ(Tank()->getPosition(), target);
    EXPECT_TRUE(Tank()->m_movePosList.empty());
    EXPECT_EQ(Plays("audio/effect/chuansong.mp3", marks), 1);
    EXPECT_NE(Tank()->getActionByTag(110), nullptr);
    // A third touch during the blink does not walk.
    TouchDoor("MapNode3");
    EXPECT_TRUE(Tank()->m_movePosList.empty());
    run(0.1);
    EXPECT_FALSE(Tank()->isVisible());
    run(0.55);
    EXPECT_EQ(city->m_nTankPathId, 5);
    EXPECT_NE(city->getActionByTag(CitySceneUI::action_door_entry), nullptr);
}

// The door of the current map closes the map (battle 46); a saved mission
// other than the map's asks with chat 333 and the tank stays.
TEST_F(WorldMapTest, CurrentMapDoorClosesAndASavedMissionAsks)
{
    city->openMapLayout();
    TouchDoor("MapNode1");
    EXPECT_FALSE(city->m_pMapsView->isVisible());
    EXPECT_EQ(city->m_pWorldTank.get(), nullptr);
    ASSERT_EQ(Count(citytest::BattleSent(), 46), 1);
    EXPECT_TRUE(FindSent(citytest::BattleSent(), 46)->body.empty());

    store->m_player->SetMapUnlock(1002, bt_map_levelhard_normal, true);
    SaveMission(999);
    city->openMapLayout();
    TouchDoor("MapNode5");
    EXPECT_EQ(DialogText(), "A saved mission waits. Give it up?");
    EXPECT_TRUE(Tank()->m_movePosList.empty());
    EXPECT_EQ(city->m_nTankPathId, 1);
    // Confirmed: the save is given up (request 3, battle 40).
    Dialog()->confirmAction();
    EXPECT_EQ(Count(account->sent, 3), 1);
    EXPECT_EQ(Count(citytest::BattleSent(), 40), 1);
}

// A saved battle of another map (no mission) asks before it would be lost.
TEST_F(WorldMapTest, ASavedBattleOfAnotherMapAsksBeforeEntering)
{
    store->m_player->SetMapUnlock(1002, bt_map_levelhard_normal, true);
    SaveMission(0, 2001);
    city->openMapLayout();
    TouchDoor("MapNode5");
    EXPECT_EQ(DialogText(), "A saved mission waits. Give it up?");
    EXPECT_TRUE(Tank()->m_movePosList.empty());
    EXPECT_EQ(store->m_game_save->nMapId, 2001);
}

// The difficulty switch asks (218), runs the curtain and 1.5 s later
// enters the last unlocked map of the new difficulty.
TEST_F(WorldMapTest, TheDifficultySwitchConfirmsAndEntersTheLastUnlockedMap)
{
    ZV_DB_PlayerBasePk& player = *store->m_player;
    player.SetMapUnlock(1002, bt_map_levelhard_nightmare, true);
    city->openMapLayout();
    city->doTran_normal2nightmare(Door("MapNode_LevelNext"));
    EXPECT_EQ(DialogText(), "Switch to nightmare?");
    Dialog()->confirmAction();
    run(0.1);
    EXPECT_TRUE(scene->GetLoading()->isVisible());
    run(1.3);
    EXPECT_EQ(Count(account->sent, 9), 0);
    run(0.2);
    const auto* enter = FindSent(account->sent, 9);
    ASSERT_NE(enter, nullptr);
    const int last = player.GetLastUnlockMap(bt_map_levelhard_nightmare);
    EXPECT_EQ(enter->i32(0), last);
    EXPECT_EQ(enter->i32(4), 2);
    EXPECT_EQ(player.nMapId, last);
    EXPECT_EQ(player.nLevelHard, 2);
    EXPECT_TRUE(BattleFeild::bLocalHost);
}

// The dialog texts by the difficulty; at hell only the second door shows,
// labelled "Nightmare".
TEST_F(WorldMapTest, DifficultyDoorsByTheCurrentDifficulty)
{
    const struct {
        int hard;
        const char* first;
        const char* second;
    } cases[] = {{2, "Switch to normal?", "Switch to hell?"}, {3, "Switch to normal?", "Switch to nightmare?"}};
    for (const auto& c : cases) {
        view()->nLevelHard = c.hard;
        city->openMapLayout();
        city->doTran_normal2nightmare(nullptr);
        EXPECT_EQ(DialogText(), c.first) << c.hard;
        Dialog()->cancelAction();
        city->doTran_nightmare2hell(nullptr);
        EXPECT_EQ(DialogText(), c.second) << c.hard;
        Dialog()->cancelAction();
    }
    EXPECT_FALSE(Door("MapNode_LevelNext")->isVisible());
    EXPECT_TRUE(Door("MapNode_LevelNext2")->isVisible());
    auto* text = dynamic_cast<zvengine::Text*>(Door("MapNode_LevelNext2")->getChildByName("Text_1_0"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "Nightmare");
}

} // namespace

namespace {

// The door's overlay plays frames 1..4 of its kind's prefix and, closing,
// 4..1 before it goes; the tank's link is this screen while its scene runs.
TEST_F(WorldMapTest, DoorAnimationsByMapKindAndTheTanksLink)
{
    EXPECT_EQ(ZVGetWorldMapCity(), static_cast<ZVWorldMapCityLink*>(city));
    const struct {
        const char* door;
        const char* last;
    } cases[] = {{"MapNode5", "build_34_4.png"}, {"MapNode4", "build_1_4.png"}, {"MapNode62", "build_12_4.png"}};
    for (const auto& c : cases) {
        zvengine::Button* door = Door(c.door);
        city->ActionDoorButton(door, 1);
        auto* overlay = dynamic_cast<zvengine::Sprite*>(door->getChildByTag(100));
        ASSERT_NE(overlay, nullptr) << c.door;
        EXPECT_NE(overlay->getActionByTag(2), nullptr);
        run(0.7);
        EXPECT_EQ(zvengine::FrameCache::Instance()->getName(overlay->getFrame()), c.last) << c.door;
        city->ActionDoorButton(door, 2);
        EXPECT_EQ(door->getChildByTag(100), overlay); // the same overlay closes
        run(0.7);
        EXPECT_EQ(door->getChildByTag(100), nullptr) << c.door;
    }
}

} // namespace
