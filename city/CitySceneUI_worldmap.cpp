// The city screen's world map: its doors and difficulty doors, the world
// tank placed on a path node, walking the path graph to a door, the
// teleport of a second touch, the door animation and the difficulty switch.
#include "city/CitySceneUI.h"

#include "app/ClientProcessor.h"
#include "app/ZVAccountChannel.h"
#include "battle/hud/BattleLoading.h"
#include "battle/scene/BattleFeildScene.h"
#include "battle/view/BattleFeild.h"
#include "data/BigMapPathTableManager.h"
#include "data/ChatTableManager.h"
#include "data/MapInfoTableManager.h"
#include "data/TankDataTableManager.h"
#include "engine/core/ActionKinds.h"
#include "engine/core/ComposedActions.h"
#include "engine/core/Director.h"
#include "engine/core/InstantActions.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "player/PlayerDataBase.h"
#include "sim/host/GhostServer.h"
#include "sprites/tank/WorldSceneTank.h"
#include "ui/zvCom.h"
#include "ui/zvDialogBox.h"
#include "ui/zvTag.h"
#include "ui/zvWidgetHelpers.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace zvengine;

namespace {

// These values of m_nMapType decide two things: how openMapLayout unlocks a door, and which
// picture prefix ActionDoorButton uses.
constexpr int kMapCity = 1;
constexpr int kMapMission = 2;
constexpr int kMapPassageA = 3;
constexpr int kMapPassageB = 4;
constexpr int kSpecialDoorFlag = 1002;
// Finishing this mission on normal enables the door to nightmare, and finishing it on nightmare
// enables the door to hell.
constexpr int kHardModeMission = 4501;
constexpr int kFallbackPathId = 2;
// Size of the search's visited table, so a path id of 2000 or more can't be part of a route.
constexpr int kPathIds = 2000;
constexpr int kNoDoorMap = 30003;
constexpr float kInnerMinX = -4440;
constexpr float kTankScale = 1.25f;
constexpr int kTagTeleport = 110;
constexpr int kTagDoorAnim = 2;
constexpr int kTagDoorAnimOld = 3;
// Child tag of the sprite that ActionDoorButton lays over a door; a later call finds the sprite
// again by it.
constexpr int kDoorOverlay = 100;
constexpr int kHardMarker = 102;
constexpr float kDoorFrame = 0.15f;
constexpr float kBlink = 0.3f;
constexpr float kCurtainSeconds = 1.25f;

constexpr int kTextMapTag = 300;
constexpr int kTextMapLevel = 301;
constexpr int kTextSavedMission = 333;
constexpr int kTextToNightmare = 218;
constexpr int kTextToNormal = 219;
constexpr int kTextToHell = 475;
constexpr int kTextHellToNightmare = 476;

// Null while there is no battle scene, so callers test the result before reading the map or the
// difficulty.
BattleFeild* BattleView()
{
    return g_pBattleFeildScene ? g_pBattleFeildScene->GetBattleFeild() : nullptr;
}

PlayerDataBase* Store() { return PlayerDataBase::CreateSingleInstance(); }

// The mission field of the battle save: not 0 while a mission is saved.
int32_t SavedMission()
{
    const PlayerDataBase* store = Store();
    // Having no save object counts the same as having no mission saved.
    return store->m_game_save ? ZVSaveCurrentMissionId(*store->m_game_save) : 0;
}

const Table_MapInfo* MapRow(int id) { return MapInfoTableManager::GetInstance()->GetDataById(id); }
Table_BigMapPath* PathRow(int id) { return BigMapPathTableManager::GetInstance()->GetDataById(id); }

// "MapNode<N>": N as the C library reads it after the first seven characters.
int PathIdOfName(const std::string& name)
{
    // "MapNode62" gives 62. A name of seven characters or fewer gives 0, and so does one with no
    // number there, such as "MapNode_LevelNext".
    return name.size() > 7 ? std::atoi(name.c_str() + 7) : 0;
}

void SetButtonText(Node* button, const char* text, bool shown)
{
    if (auto* label = dynamic_cast<Text*>(button->getChildByName("Text_1_0"))) {
        // A null text keeps the label's present string and changes its visibility alone, which
        // UpdateMiJingOpen relies on.
        if (text)
            label->setString(text);
        label->setVisible(shown);
    }
}

void SetEnabled(Node* node, bool on)
{
    if (auto* widget = dynamic_cast<Widget*>(node))
        widget->setEnabled(on);
}

void ShowSavedMissionDialog(CitySceneUI* layer)
{
    if (zvDialogBox* box = zvDialogBox::create())
        box->init_data2(zvChatText(kTextSavedMission), &CitySceneUI::clearTempMissionOK, zvDialogBox::kTwoButtons,
                        0, layer, nullptr);
}

// The difficulty a switch goes to: door 1 between normal and nightmare,
// door 2 between nightmare and hell.
bt_map_levelhard SwitchTarget(int door, bt_map_levelhard from)
{
    // A level outside the door's pair still gets a result: door 1 from hell gives normal, and door
    // 2 from normal gives nightmare.
    if (door == 1)
        return from == bt_map_levelhard_normal ? bt_map_levelhard_nightmare : bt_map_levelhard_normal;
    return from == bt_map_levelhard_nightmare ? bt_map_levelhard_hell : bt_map_levelhard_nightmare;
}

void SendEnterMap(int mapId, bt_map_levelhard hard)
{
    // Request 9: int32 map id, int32 difficulty; plain, not kept.
    ZuvaPacket pk;
    pk.set_msg_type(ZV_ACC_ENTER_MAP);
    pk.set_int(mapId);
    pk.set_int(hard);
    ClientProcessor::GetInstance()->send_msg(&pk);
}

} // namespace

// Fills in the map from the current map and difficulty, sets which doors can be pressed, then puts
// the tank on the player's node. It can be called again on an open map, since it resets what it
// shows.
void CitySceneUI::openMapLayout()
{
    BattleFeild* view = BattleView();
    // The rest reads the map row and both views without further tests, so nothing is shown if one
    // of them is missing.
    if (!view || !view->pMapInfo || !m_pMapsView || !m_pMapScrollView)
        return;
    const Table_MapInfo& current = *view->pMapInfo;
    const bt_map_levelhard hard = view->GetLevelHard();
    ZV_DB_PlayerBasePk& player = *Store()->m_player;
    m_pMapsView->setVisible(true);

    if (Node* info = m_pMapsView->getChildByName("Image_MapInfo")) {
        // Both plate numbers go through int8_t and print as signed, so a stored byte of 255 would
        // show as -1.
        char plate[32];
        std::snprintf(plate, sizeof plate, "%d-%d", int(int8_t(current.m_nDoorPlate[0])),
                      int(int8_t(current.m_nDoorPlate[1])));
        char text[256];
        if (auto* tag = dynamic_cast<Text*>(info->getChildByName("Text_MapTag"))) {
            std::snprintf(text, sizeof text, "%s:%s", zvChatText(kTextMapTag), plate);
            tag->setString(text);
        }
        if (auto* level = dynamic_cast<Text*>(info->getChildByName("Text_MapLevel"))) {
            const std::string name = ChatTableManager::GetInstance()->GetMapLevelString(hard);
            std::snprintf(text, sizeof text, "%s:%s", zvChatText(kTextMapLevel), name.c_str());
            level->setString(text);
        }
    }

    Node* inner = m_pMapScrollView->getInnerContainer();
    for (int i = 1; i <= 6; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "worldwall%d", i);
        if (auto* wall = dynamic_cast<ImageView*>(inner->getChildByName(name))) {
            // The file name carries the difficulty's enum number: wall 3 at level value 1 loads
            // mainblck3_1.png. Renumbering the enum would therefore change which pictures are
            // loaded.
            std::snprintf(name, sizeof name, "mainblck%d_%d.png", i, int(hard));
            wall->loadPicture(name, PictureSource::File);
        }
    }

    for (Node* child : inner->getChildren()) {
        auto* button = dynamic_cast<Button*>(child);
        // A door button carries its map id as its tag. Children that are not buttons, or whose tag
        // has no map row, are left as they are.
        const Table_MapInfo* row = button ? MapRow(button->getTag()) : nullptr;
        if (!row)
            continue;
        auto* plate = dynamic_cast<Text*>(button->getChildByName("doorplate"));
        // The door animation sprite is added to the same button at order 0, so order 2 keeps the
        // number drawn above it.
        if (plate)
            plate->setLocalZOrder(2);
        if (row->m_nMapType == kMapMission) {
            button->setEnabled(player.IsMapUnlock(row->m_nId, hard));
            if (plate) {
                char text[32];
                std::snprintf(text, sizeof text, "%d-%d", int(int8_t(row->m_nDoorPlate[0])),
                              int(int8_t(row->m_nDoorPlate[1])));
                plate->setString(text);
            }
        } else if (row->m_nMapType == kMapPassageA || row->m_nMapType == kMapPassageB) {
            // A passage opens with the map of the node before it.
            const Table_BigMapPath* path = PathRow(PathIdOfName(button->getName()));
            // The node before is the first id in m_vLinkIds1. If the button's name gives no path
            // row, the list is empty or that id has no row, the result is null and the passage
            // stays disabled.
            const Table_BigMapPath* before =
                path && !path->m_vLinkIds1.empty() ? PathRow(path->m_vLinkIds1.front()) : nullptr;
            button->setEnabled(before && player.IsMapUnlock(before->m_nMapId, hard));
        }
    }

    // These run after the loop because they set doors by rules of their own, and the loop may
    // already have set MapNode62 by its map type.
    UpdateHardLevelModeOpen();
    UpdateMiJingOpen();

    // If the player's map has no path node, the tank goes to the fallback node and the map's
    // scroll position is left alone.
    if (const Table_BigMapPath* node = BigMapPathTableManager::GetInstance()->GetDataByMapId(player.nMapId)) {
        SetMoveTankPointByPathId(node->m_nId);
        SetMapViewDingWei(node->m_nId);
    } else {
        SetMoveTankPointByPathId(kFallbackPathId);
    }
    zvCom::playEffect("open_ui");
}

// Sets the two difficulty doors from the level being played: the way back down is open at once,
// while the way up needs kHardModeMission done at the current level.
void CitySceneUI::UpdateHardLevelModeOpen()
{
    if (!m_pMapScrollView)
        return;
    BattleFeild* view = BattleView();
    // Without a battle view the doors are set as for normal.
    const bt_map_levelhard hard = view ? view->GetLevelHard() : bt_map_levelhard_normal;
    Node* inner = m_pMapScrollView->getInnerContainer();
    Node* a = inner->getChildByName("MapNode_LevelNext");
    Node* b = inner->getChildByName("MapNode_LevelNext2");
    if (!a || !b)
        return;
    const ZV_DB_PlayerBasePk& player = *Store()->m_player;
    auto mark = [](Node* door) {
        // Removing the old marker first keeps repeated openings of the map from piling up markers
        // on the door.
        door->removeChildByTag(kHardMarker);
        zvTag* tag = zvTag::create();
        if (!tag)
            return;
        tag->init_data(0.2f, 1.0f, 1, nullptr, nullptr);
        const Size size = door->getContentSize();
        tag->setPosition(size.width / 2, size.height / 2);
        door->addChild(tag, 0, kHardMarker);
    };
    switch (hard) {
    case bt_map_levelhard_normal: {
        a->setVisible(true);
        b->setVisible(false);
        const bool open = player.IsMissionDone(kHardModeMission, 0, bt_map_levelhard_normal);
        SetEnabled(a, open);
        // While the door is locked its label is hidden too, so the name of the next level shows
        // once the mission is done.
        SetButtonText(a, "Nightmare", open);
        if (open)
            mark(a);
        break;
    }
    case bt_map_levelhard_nightmare: {
        // Nightmare lies between the other two, so both doors show: the first leads back to
        // normal, the second on to hell.
        a->setVisible(true);
        b->setVisible(true);
        SetEnabled(a, true);
        SetButtonText(a, "Normal", true);
        const bool open = player.IsMissionDone(kHardModeMission, 0, bt_map_levelhard_nightmare);
        SetEnabled(b, open);
        SetButtonText(b, "Hell", open);
        if (open)
            mark(b);
        break;
    }
    case bt_map_levelhard_hell:
        // Nothing lies above hell, so the second door alone remains and leads back to nightmare.
        a->setVisible(false);
        b->setVisible(true);
        SetEnabled(b, true);
        SetButtonText(b, "Nightmare", true);
        break;
    default: break;
    }
}

void CitySceneUI::UpdateMiJingOpen()
{
    if (!BattleView() || !m_pMapScrollView)
        return;
    Node* door = m_pMapScrollView->getInnerContainer()->getChildByName("MapNode62");
    if (!door)
        return;
    // Until this mission is done the door is both disabled and hidden, unlike mission doors, which
    // are merely disabled.
    const bool open = Store()->m_player->IsMissionDone(kSpecialDoorFlag);
    SetEnabled(door, open);
    door->setVisible(open);
    SetButtonText(door, nullptr, open);
}

// The sender is not used, which lets other methods call this with null to leave the map.
void CitySceneUI::closeMapsView(EngineObject*)
{
    if (m_pMapsView)
        m_pMapsView->setVisible(false);
    // Opening the map again builds a new tank through SetMoveTankPointByPathId.
    clearMoveTank();
    // StartHardSwitch gives its delayed step the same tag, so closing the map also cancels a
    // difficulty switch still waiting for the curtain.
    Node::stopActionByTag(action_door_entry);
    // Battle message 46 (empty): the host revives the player's tank.
    ZuvaPacket pk;
    pk.set_msg_type(46);
    BattleFeild::SendBattleMsg(&pk);
}

void CitySceneUI::doMapViewDingWei(EngineObject*) { SetMapViewDingWei(m_nTankPathId); }

Node* CitySceneUI::GetPointNodeByPathId(int id) const
{
    const auto it = m_mapNodes.find(id);
    // The caller gets a plain pointer while m_mapNodes keeps its own hold on the node; an unknown
    // id gives null.
    return it == m_mapNodes.end() ? nullptr : it->second.get();
}

bool CitySceneUI::GetEnterDoorPointByPathId(int id, std::list<WorldTankPathPos>& points)
{
    Node* node = GetPointNodeByPathId(id);
    if (!node)
        return false;
    // The id is stored with the position because touchMissionDoor compares the last entry's id to
    // tell a second touch of the same door.
    points.push_back({node->getPosition(), id});
    return true;
}

void CitySceneUI::SetMapViewDingWei(int id)
{
    Node* node = GetPointNodeByPathId(id);
    if (!node || !m_pMapScrollView)
        return;
    Node* inner = m_pMapScrollView->getInnerContainer();
    const float visible = Director::Instance()->getVisibleSize().width;
    // Centres the node, then clamps so the view stays within the map. With a visible width of
    // 1280, a node at x 3000 gives 640 - 3000 = -2360; one at 200 gives 440, clamped to 0; one at
    // 6000 gives -5360, clamped to -4440.
    const float x = std::clamp(0.5f * visible - node->getPositionX(), kInnerMinX, 0.0f);
    // Placed on the container itself: the scroll view's own bounds are the
    // layout's, the map's are these.
    inner->setPosition(x, inner->getPositionY());
}

// Places the tank without driving. Position and m_nTankPathId change together, because
// MoveTankToPointByPathId starts its route from that id.
void CitySceneUI::SetMoveTankPointByPathId(int id)
{
    Node* node = GetPointNodeByPathId(id);
    if (!node || !node->getParent())
        return;
    // The tank takes over the node's position as it is, which is right only when both have the
    // same parent, so a tank under another parent is replaced.
    if (!m_pWorldTank || m_pWorldTank->getParent() != node->getParent())
        CreateWorldTank(node->getParent());
    // CreateWorldTank can leave no tank behind, for instance when the player's tank id has no data
    // row.
    if (!m_pWorldTank)
        return;
    m_pWorldTank->setPosition(node->getPosition());
    m_nTankPathId = id;
}

void CitySceneUI::CreateWorldTank(Node* parent)
{
    Table_TankData* row = TankDataTableManager::GetInstance()->GetDataById(m_myTankData.base.nTankDataId);
    // Tested before the old tank is cleared, so a missing row or parent leaves the present tank
    // standing.
    if (!row || !parent)
        return;
    clearMoveTank();
    WorldSceneTank* tank = WorldSceneTank::create();
    if (!tank)
        return;
    m_pWorldTank = tank;
    tank->init_data(row, m_myTankData.base.nGeneration, true);
    tank->SetNickName(Store()->m_player->szNickName);
    tank->SetTeamId(1);
    // An attachment id of 0 or less means the tank has none.
    if (m_myTankData.base.nAttachmentId > 0)
        tank->SetAttachMent(m_myTankData.base.nAttachmentId, m_myTankData.base.nAttachmentLevel);
    tank->setScale(kTankScale);
    parent->addChild(tank);
}

void CitySceneUI::clearMoveTank()
{
    if (!m_pWorldTank)
        return;
    // Order matters here: the tank's own Release comes first, then it leaves its parent, and the
    // member that both steps use is reset last.
    if (auto* tank = dynamic_cast<WorldSceneTank*>(m_pWorldTank.get()))
        tank->Release();
    m_pWorldTank->removeFromParent();
    m_pWorldTank.reset();
}

Node* CitySceneUI::getMissionDoorUIByMapId(int mapId) const
{
    if (!m_pMapScrollView)
        return nullptr;
    // The tag is compared on buttons alone, so another kind of child with the same number is
    // passed over. The first match wins.
    for (Node* child : m_pMapScrollView->getInnerContainer()->getChildren())
        if (dynamic_cast<Button*>(child) && child->getTag() == mapId)
            return child;
    return nullptr;
}

// Mode 1 plays the opening on an overlay sprite; other modes play the closing and then remove that
// sprite. Callers therefore pair a mode 1 call with a later mode 2 call.
void CitySceneUI::ActionDoorButton(Node* node, int mode)
{
    auto* button = dynamic_cast<Button*>(node);
    if (!button)
        return;
    const Table_MapInfo* row = MapRow(button->getTag());
    // Passages and map 30003 keep this prefix. City maps and buttons without a map row take
    // build_12_, the other mission maps build_34_.
    const char* prefix = "build_1_";
    if (!row || row->m_nMapType == kMapCity)
        prefix = "build_12_";
    else if (row->m_nMapType == kMapMission && row->m_nId != kNoDoorMap)
        prefix = "build_34_";

    Node* overlay = button->getChildByTag(kDoorOverlay);
    // An overlay left by the opening is reused for the closing; a new one is made when there is
    // none.
    if (!overlay) {
        Sprite* sprite = Sprite::create();
        if (!sprite)
            return;
        // The sprite copies position, anchor and scale from the button's normal picture so that
        // its frames cover it exactly where it is drawn.
        if (const Node* normal = button->getNormalRenderer()) {
            sprite->setPosition(normal->getPosition());
            sprite->setAnchorPoint(normal->getAnchorPoint());
            sprite->setScaleX(normal->getScaleX());
            sprite->setScaleY(normal->getScaleY());
        }
        button->addChild(sprite, 0, kDoorOverlay);
        overlay = sprite;
    }
    overlay->stopActionByTag(kTagDoorAnimOld);
    // A closing still in progress ends by removing the overlay. If it were not stopped, a quick
    // second press would lose its opening animation halfway.
    overlay->stopActionByTag(kTagDoorAnim);
    TimedAction* step = nullptr;
    if (mode == 1) {
        if (Animation* open = zvCom::createAnimation(prefix, 4, kDoorFrame, 0, 1))
            step = AnimateAction::create(open);
    } else if (Animation* close = zvCom::createAnimation2(prefix, 4, 1, kDoorFrame, 0, 1)) {
        step = SequenceAction::create({AnimateAction::create(close), RemoveSelfAction::create()});
    } else {
        // Without a closing animation the overlay must still go, or it would stay on top of the
        // door.
        step = RemoveSelfAction::create();
    }
    if (!step)
        return;
    step->setTag(kTagDoorAnim);
    overlay->runAction(step);
}

// Pressing opens the door; releasing decides what happens. The checks run in order: a different
// saved mission, the map the player is already in, the question about the save, and last the drive
// or teleport.
void CitySceneUI::touchMissionDoor(EngineObject* sender, TouchEventType phase)
{
    auto* button = dynamic_cast<Button*>(sender);
    if (!button)
        return;
    if (phase == TouchEventType::Began) {
        ActionDoorButton(button, 1);
        return;
    }
    if (phase != TouchEventType::Ended)
        return;
    const Table_MapInfo* row = MapRow(button->getTag());
    if (row) {
        const int32_t saved = SavedMission();
        // A saved mission blocks doors whose first mission differs from it: with 2003 saved, a
        // door starting with 2001 brings up the dialog and one starting with 2003 goes on. Maps
        // without missions are not blocked here.
        if (saved != 0 && !row->m_vMissions.empty() && saved != row->m_vMissions.front()) {
            ShowSavedMissionDialog(this);
            ActionDoorButton(button, 2);
            return;
        }
        // The player is already in this map, so the touch simply closes the world map.
        if (row->m_nId == Store()->m_player->nMapId) {
            closeMapsView(nullptr);
            ActionDoorButton(button, 2);
            return;
        }
        if (AskBeforeDroppingSave(row->m_nId)) {
            ActionDoorButton(button, 2);
            return;
        }
    }
    const Table_BigMapPath* node = row ? BigMapPathTableManager::GetInstance()->GetDataByMapId(row->m_nId) : nullptr;
    auto* tank = dynamic_cast<WorldSceneTank*>(m_pWorldTank.get());
    if (node && tank) {
        // The list is tested for entries first, since back() on an empty list is undefined.
        if (!tank->m_movePosList.empty() && tank->m_movePosList.back().pathId == node->m_nId) {
            // A second touch of the door the tank drives to: it jumps there.
            zvCom::playEffect("chuansong");
            tank->stopActionByTag(kTagTeleport);
            // Repeats until no step with this tag is left, because a remaining one would go on
            // moving the tank away from the door.
            while (tank->getActionByTag(WorldSceneTank::kTagPathStep))
                tank->stopActionByTag(WorldSceneTank::kTagPathStep);
            // Copied now because ClearMovePos below empties the list this position comes from.
            const Vec2 at = tank->m_movePosList.back().pos;
            tank->setPosition(at);
            if (Animation* flash = zvCom::createAnimation("effect23_", 5, 0.1f, 0, 1)) {
                if (Sprite* sprite = Sprite::create(); sprite && tank->getParent()) {
                    sprite->setPosition(at);
                    tank->getParent()->addChild(sprite, 1);
                    sprite->runAction(
                        SequenceAction::create({AnimateAction::create(flash), RemoveSelfAction::create()}));
                }
            }
            const int pathId = node->m_nId;
            // The callback runs about 0.6 seconds later, after two delays of 0.3, so it holds its
            // own reference to keep the button alive until then.
            RefPtr<Button> door = button;
            Action* blink = SequenceAction::create(
                {VisibilityAction::hide(), DelayAction::create(kBlink), VisibilityAction::show(),
                 DelayAction::create(kBlink),
                 CallbackAction::create([this, door, pathId] { touchMissionDoorEnd(door.get(), pathId); })});
            blink->setTag(kTagTeleport);
            tank->runAction(blink);
            // With the list empty, a third touch no longer matches the teleport case; it falls
            // through to the tag test below, which ignores it while the blink runs.
            tank->ClearMovePos();
            return;
        }
        if (!tank->getActionByTag(kTagTeleport))
            MoveTankToPointByPathId(node->m_nId);
    }
    // Reached by touches that start a drive, are ignored or have no node; the teleport closes its
    // door later, in touchMissionDoorEnd.
    ActionDoorButton(button, 2);
}

void CitySceneUI::touchMissionDoorEnd(Node* button, int pathId)
{
    ActionDoorButton(button, 2);
    // moveTankEnterMissionDoor is called without arguments, so the tank's node must already be the
    // door's.
    m_nTankPathId = pathId;
    moveTankEnterMissionDoor();
}

void CitySceneUI::MoveTankToPointByPathId(int target)
{
    auto* tank = dynamic_cast<WorldSceneTank*>(m_pWorldTank.get());
    if (!tank)
        return;
    // The old drive is stopped and its list emptied first; otherwise the new route would be added
    // behind the rest of the old one.
    tank->stopActionByTag(WorldSceneTank::kTagPathStep);
    tank->ClearMovePos();
    Node* node = GetPointNodeByPathId(m_nTankPathId);
    if (!node)
        return;
    // Stopped between two nodes: back onto the node it was driving to first.
    if (tank->getPosition() != node->getPosition())
        tank->m_movePosList.push_back({node->getPosition(), target});
    std::vector<Table_BigMapPath*> route;
    // The route leaves out the start node, so a tank standing on its node doesn't get a first leg
    // to where it already is.
    GetMoveTankPath(route, m_nTankPathId, target);
    // A route node without a button or marker in m_mapNodes adds no entry, and the tank drives
    // straight to the next one.
    for (const Table_BigMapPath* row : route)
        GetEnterDoorPointByPathId(row->m_nId, tank->m_movePosList);
    // There is nothing to drive, as when the door touched is the one the tank stands at, so the
    // door is entered at once.
    if (tank->m_movePosList.empty()) {
        m_nTankPathId = target;
        moveTankEnterMissionDoor();
        return;
    }
    // Both calls come after the list is complete and are reached only when it has at least one
    // entry.
    tank->SetMoveForAction(true, true);
    tank->moveTankEnd(tank);
}

// Appends the nodes from start to target, without the start and with the target, to path. The
// route has the fewest nodes, whatever the distances on screen. Nothing is appended when start and
// target are the same, either has no row, or no link leads there.
void CitySceneUI::GetMoveTankPath(std::vector<Table_BigMapPath*>& path, int start, int target)
{
    Table_BigMapPath* from = PathRow(start);
    Table_BigMapPath* to = PathRow(target);
    if (!from || !to || from == to)
        return;
    struct Entry {
        Table_BigMapPath* row;
        int parent; // pool index, -1 for the start
    };
    // Breadth-first over at most kPathIds nodes: ids outside 0..1999 are
    // never stepped on, and a node is pooled once, so the pool never fills
    // past its size; an empty frontier (target unreachable) ends the search.
    std::vector<uint8_t> visited(kPathIds, 0);
    std::vector<Entry> pool;
    pool.reserve(kPathIds);
    pool.push_back({from, -1});
    if (start >= 0 && start < kPathIds)
        visited[size_t(start)] = 1;
    // Both lists hold pool indexes rather than path ids; index 0 is the start.
    std::vector<int> frontier{0};
    std::vector<int> next;
    int found = -1;
    while (found < 0 && !frontier.empty()) {
        next.clear();
        for (int at : frontier) {
            // The pointers lead to lists inside the table rows, not inside the pool, so adding to
            // the pool during the loop leaves them valid. m_vLinks1 is followed first, which
            // settles ties between equally short routes.
            for (const auto* links : {&pool[size_t(at)].row->m_vLinks1, &pool[size_t(at)].row->m_vLinks2}) {
                for (Table_BigMapPath* row : *links) {
                    // The range tests must come before the lookup in visited, which has room for
                    // ids 0 to 1999 alone.
                    if (!row || row->m_nId < 0 || row->m_nId >= kPathIds || visited[size_t(row->m_nId)])
                        continue;
                    if (int(pool.size()) >= kPathIds)
                        return;
                    // Marked when found rather than when expanded, so two nodes of one round can't
                    // both add the same neighbour.
                    visited[size_t(row->m_nId)] = 1;
                    pool.push_back({row, at});
                    if (row->m_nId == to->m_nId) {
                        found = int(pool.size()) - 1;
                        break;
                    }
                    next.push_back(int(pool.size()) - 1);
                }
                if (found >= 0)
                    break;
            }
            if (found >= 0)
                break;
        }
        frontier.swap(next);
    }
    if (found < 0)
        return;
    std::vector<Table_BigMapPath*> steps;
    // Walks the parents back from the target and stops at index 0, leaving out the start. For a
    // chain 1-2-3 the pool holds 1, 2, 3 with parents -1, 0, 1; this collects 3, 2, and the
    // reversed insert appends 2, 3.
    for (int at = found; at > 0; at = pool[size_t(at)].parent)
        steps.push_back(pool[size_t(at)].row);
    path.insert(path.end(), steps.rbegin(), steps.rend());
}

// Only asks; the switch itself happens in doTran_normal2nightmareOK. A saved mission stops it
// first, then AskBeforeDroppingSave is given the map the switch would lead to.
void CitySceneUI::doTran_normal2nightmare(EngineObject*)
{
    if (SavedMission() != 0) {
        ShowSavedMissionDialog(this);
        return;
    }
    BattleFeild* view = BattleView();
    if (!view || AskBeforeDroppingSave(Store()->m_player->GetLastUnlockMap(SwitchTarget(1, view->GetLevelHard()))))
        return;
    // Matches SwitchTarget for door 1: from normal the question names nightmare, from another
    // level normal.
    const int text = view->GetLevelHard() == bt_map_levelhard_normal ? kTextToNightmare : kTextToNormal;
    if (zvDialogBox* box = zvDialogBox::create())
        box->init_data2(zvChatText(text), &CitySceneUI::doTran_normal2nightmareOK, zvDialogBox::kTwoButtons, 0, this,
                        nullptr);
    zvCom::playEffect("move_click");
}

void CitySceneUI::doTran_nightmare2hell(EngineObject*)
{
    if (SavedMission() != 0) {
        ShowSavedMissionDialog(this);
        return;
    }
    BattleFeild* view = BattleView();
    // The view is tested first, so its difficulty is read only when there is one.
    if (!view || AskBeforeDroppingSave(Store()->m_player->GetLastUnlockMap(SwitchTarget(2, view->GetLevelHard()))))
        return;
    const int text = view->GetLevelHard() == bt_map_levelhard_nightmare ? kTextToHell : kTextHellToNightmare;
    if (zvDialogBox* box = zvDialogBox::create())
        box->init_data2(zvChatText(text), &CitySceneUI::doTran_nightmare2hellOK, zvDialogBox::kTwoButtons, 0, this,
                        nullptr);
    zvCom::playEffect("move_click");
}

namespace {

// The curtain, then the last unlocked map of the new difficulty.
void StartHardSwitch(bt_map_levelhard to)
{
    if (!g_pBattleFeildScene)
        return;
    auto* city = dynamic_cast<CitySceneUI*>(g_pBattleFeildScene->GetCityScene());
    if (!city)
        return;
    // Stays 0 without a curtain, so the switch still runs, just without waiting.
    float wait = 0;
    if (BattleLoading* curtain = g_pBattleFeildScene->GetLoading())
        wait = curtain->doing(BattleLoading::close, kCurtainSeconds);
    // Confirming twice replaces the waiting step instead of entering the map twice.
    city->Node::stopActionByTag(CitySceneUI::action_door_entry);
    // The action runs on the city node itself, the same node the callback points to.
    Action* step = SequenceAction::create(
        {DelayAction::create(wait), CallbackAction::create([city, to] { city->enterLastUnlockMap(to); })});
    step->setTag(CitySceneUI::action_door_entry);
    city->runAction(step);
    zvCom::playEffect("ok");
}

bt_map_levelhard CurrentHard()
{
    BattleFeild* view = BattleView();
    return view ? view->GetLevelHard() : bt_map_levelhard_normal;
}

} // namespace

// The level is read again on confirmation, so the target follows the difficulty at that time, not
// the one when the box opened.
void CitySceneUI::doTran_normal2nightmareOK(void*) { StartHardSwitch(SwitchTarget(1, CurrentHard())); }
void CitySceneUI::doTran_nightmare2hellOK(void*) { StartHardSwitch(SwitchTarget(2, CurrentHard())); }

void CitySceneUI::enterLastUnlockMap(bt_map_levelhard hard)
{
    // Asked again after the curtain and before anything is closed or released, so a true result
    // leaves map, player and battle as they are.
    if (AskBeforeDroppingSave(Store()->m_player->GetLastUnlockMap(hard)))
        return;
    closeAllLayout();
    closeMapsView(nullptr);
    // The old battlefield is released before StartBattleFeild sets up the next one.
    if (BattleFeild* view = BattleView())
        view->Release();
    BattleFeild::bLocalHost = true;
    PlayerDataBase* store = Store();
    ZV_DB_PlayerBasePk& player = *store->m_player;
    const int map = player.GetLastUnlockMap(hard);
    // Map and difficulty are stored in the player's record before the request and the local battle
    // start, so all three carry the same pair.
    player.nMapId = map;
    player.nLevelHard = hard;
    if (store->m_game_save && store->m_game_save->nMapId != 0)
        std::memset(store->m_game_save.get(), 0, sizeof(ZV_DB_GameSaveTemp));
    SendEnterMap(map, hard);
    GhostServer::GetInstance()->StartBattleFeild(map, hard);
}

// Lowers the curtain, takes the tank off the map and closes the door picture; entering the map is
// not done here.
void CitySceneUI::doorOpenStep(Node* button)
{
    if (g_pBattleFeildScene)
        if (BattleLoading* curtain = g_pBattleFeildScene->GetLoading())
            curtain->doing(BattleLoading::close, kCurtainSeconds);
    clearMoveTank();
    ActionDoorButton(button, 2);
}

void CitySceneUI::_dochangeMissionDoor()
{
    if (g_pBattleFeildScene)
        g_pBattleFeildScene->selectBattleMap(0, 0);
}
