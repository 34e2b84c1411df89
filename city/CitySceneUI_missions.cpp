// The city screen's mission panel (accepting, sweeping and giving up the
// map's mission) and the entry into a map through a world-map door.
#include "city/CitySceneUI.h"

#include "app/ClientProcessor.h"
#include "app/ZVAccountChannel.h"
#include "battle/hud/BattleLoading.h"
#include "battle/scene/BattleFeildScene.h"
#include "battle/view/BattleFeild.h"
#include "data/BigMapPathTableManager.h"
#include "data/BtMissionTableManager.h"
#include "data/ChatTableManager.h"
#include "data/MapInfoTableManager.h"
#include "engine/core/ActionKinds.h"
#include "engine/core/ComposedActions.h"
#include "engine/core/Director.h"
#include "engine/core/InstantActions.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "foundation/zv_text.h"
#include "player/PlayerDataBase.h"
#include "sim/host/GhostServer.h"
#include "ui/zvCom.h"
#include "ui/zvDialogBox.h"
#include "ui/zvWidgetHelpers.h"

#include <cstdio>
#include <cstring>
#include <string>

using namespace zvengine;

namespace {

constexpr int kMapMission = 2;
constexpr int kMapPassageA = 3;
constexpr int kMapPassageB = 4;
constexpr int kFirstMissionFlag = 1001;
constexpr int kMissionRows = 4;
constexpr int kRewardIcons = 12;
constexpr float kHeldInputRepeat = 0.4f;
constexpr float kDoorOpenSeconds = 0.6f;
constexpr float kEnterSeconds = 2.0f;
constexpr float kDescWidth = 560;

constexpr int kTextNoMission = 278;
constexpr int kTextCost = 199;
constexpr int kTextExp = 200;
constexpr int kTextMapLevel = 201;
constexpr int kTextRewards = 160;
constexpr int kTextSavedAsk = 204;
constexpr int kTextLowStamina = 206;
constexpr int kTextNoCooza = 212;
constexpr int kTextSweepAsk = 247;
constexpr int kTextSweepStamina = 248;
constexpr int kTextSavedBattle = 333;

constexpr int16_t kMsgAcceptMission = 38;
constexpr int16_t kMsgGiveUpMission = 40;

const Color4B kShadow{0, 0, 0, 255};
const Vec2 kShadowOffset{2, -2};

PlayerDataBase* Store() { return PlayerDataBase::CreateSingleInstance(); }

BattleFeild* BattleView() { return g_pBattleFeildScene ? g_pBattleFeildScene->GetBattleFeild() : nullptr; }

bt_map_levelhard ViewHard()
{
    BattleFeild* view = BattleView();
    return view ? view->GetLevelHard() : bt_map_levelhard_normal;
}

int32_t SavedMission()
{
    const PlayerDataBase* store = Store();
    return store->m_game_save ? ZVSaveCurrentMissionId(*store->m_game_save) : 0;
}

// The map the player is on and its first mission; false when either is missing.
bool PlayerMission(const Table_MapInfo*& map, const Table_BtMission*& mission)
{
    // Needs a loaded player, as does PlayerCost. On false, mission is null but map may still be
    // set, so callers go by the return value.
    map = MapInfoTableManager::GetInstance()->GetDataById(Store()->m_player->nMapId);
    mission = nullptr;
    // A first id of 0 counts as no mission, the same as an empty list; the empty test must come
    // first because front needs an element.
    if (!map || map->m_vMissions.empty() || map->m_vMissions.front() == 0)
        return false;
    mission = BtMissionTableManager::GetInstance()->GetDataById(map->m_vMissions.front());
    return mission != nullptr;
}

int PlayerCost(const Table_BtMission& mission)
{
    // Uses the difficulty in the player record, while openMissionUI takes the map level and the
    // done marks from the battle view.
    return mission.GetTiLiByHard(bt_map_levelhard(Store()->m_player->nLevelHard));
}

void Dialog(int textId, zvDialogBox::Callback confirm, int kind, void* data)
{
    if (zvDialogBox* box = zvDialogBox::create())
        box->init_data2(zvChatText(textId), confirm, kind, 0, data, nullptr);
}

void SendBattle(int16_t id)
{
    ZuvaPacket pk;
    pk.set_msg_type(id);
    BattleFeild::SendBattleMsg(&pk);
}

Text* ShadowText(Node* parent, const char* name)
{
    auto* text = parent ? dynamic_cast<Text*>(parent->getChildByName(name)) : nullptr;
    if (text)
        text->enableShadow(kShadow, kShadowOffset);
    return text;
}

// The text of a mission's text id, else the kind's own text.
std::string MissionText(int id, int kind)
{
    if (zvHasChatText(id))
        return zvChatText(id);
    return zvChatText(zvGetMissionInfoChat(bt_mission_type(kind)));
}

} // namespace

std::string ZVFormatOneInt(const std::string& format, int value)
{
    // Table texts are data: only "%d" or "%i" (once) and "%%" are taken as
    // conversions; any other text is shown as written.
    int conversions = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        const char next = i + 1 < format.size() ? format[i + 1] : '\0';
        if (next == '%') {
            ++i;
            continue;
        }
        // "%d%%" with 5 gives 5%, while "%5d", "%s" or a second "%d" returns the text as it
        // stands. This check makes the snprintf below take the one int it is given or none;
        // without it, a table text could make it read arguments that do not exist.
        if ((next != 'd' && next != 'i') || ++conversions > 1)
            return format;
        ++i;
    }
    char text[1024];
    std::snprintf(text, sizeof text, format.c_str(), value);
    return text;
}

// True means the question was put and the caller must stop. No save, a save with map 0 or one of
// the same map needs no question. Confirming runs clearTempMissionOK, which drops the save but
// does not resume the entry, so the player has to enter again.
bool CitySceneUI::AskBeforeDroppingSave(int mapId)
{
    const PlayerDataBase* store = Store();
    if (!store->m_game_save || store->m_game_save->nMapId == 0 || store->m_game_save->nMapId == mapId)
        return false;
    Dialog(kTextSavedBattle, &CitySceneUI::clearTempMissionOK, zvDialogBox::kTwoButtons, this);
    return true;
}

void CitySceneUI::openMissionUI()
{
    BattleFeild* view = BattleView();
    if (!view || !m_pMissionUI)
        return;
    view->accInput = {};
    view->fInputDelay = kHeldInputRepeat;
    if (m_pBlockPanel)
        m_pBlockPanel->setVisible(true);

    const Table_MapInfo* map = nullptr;
    const Table_BtMission* mission = nullptr;
    if (!PlayerMission(map, mission)) {
        Dialog(kTextNoMission, nullptr, 1, nullptr);
        return;
    }
    const bt_map_levelhard hard = view->GetLevelHard();
    PlayerDataBase* store = Store();
    Node* panel = m_pMissionUI.get();
    panel->setVisible(true);
    if (Node* end = panel->getChildByName("Txf_DailyMissionEnd"))
        end->setVisible(false);

    const bool saved = SavedMission() > 0;
    Node* go = panel->getChildByName("Btn_Mission_Go");
    if (go)
        go->setVisible(!saved);
    if (Node* giveUp = panel->getChildByName("Btn_Mission_GiveUp"))
        giveUp->setVisible(saved);
    // The new-stage mark goes on the accept button while flag 1001 is not done; doMission hands
    // the same flag to saveNewStage.
    if (go && go->isVisible() && !store->m_player->IsMissionDone(kFirstMissionFlag))
        SetNewStage(go);

    if (auto* sweep = dynamic_cast<Button*>(panel->getChildByName("Btn_Mission_Saodang"))) {
        // Three states: off in light grey unless this is a mission map with its mission all done
        // at this difficulty; off in darker grey while a saved mission exists; otherwise on in
        // yellow.
        if (map->m_nMapType == kMapMission && store->IsMissionAllDone(mission->m_nId, hard)) {
            sweep->setEnabled(!saved);
            sweep->setTitleColor(saved ? Color3B{125, 125, 125} : Color3B{245, 204, 5});
        } else {
            sweep->setEnabled(false);
            sweep->setTitleColor(Color3B{175, 175, 175});
        }
    }

    const std::string level = ChatTableManager::GetInstance()->GetMapLevelString(hard);
    if (Text* name = ShadowText(panel, "Txf_MissionName"))
        name->setString(MissionText(mission->m_nNameChatId, mission->m_nType) + "(" + level + ")");
    if (Text* desc = ShadowText(panel, "Txf_MissionDesc")) {
        desc->setTextArea(Size{kDescWidth, 0});
        desc->setString(MissionText(mission->m_nDescChatId, mission->m_nType));
    }
    char text[512];
    if (Text* cost = ShadowText(panel, "Txf_CostSrc")) {
        std::snprintf(text, sizeof text, "%s:%d", zvChatText(kTextCost), PlayerCost(*mission));
        cost->setString(text);
    }
    if (Text* exp = ShadowText(panel, "Txf_RewardExp")) {
        std::snprintf(text, sizeof text, "%s:%d", zvChatText(kTextExp), mission->m_nPoints);
        exp->setString(text);
    }
    if (Text* mapLevel = ShadowText(panel, "Txf_MapLevel")) {
        std::snprintf(text, sizeof text, "%s:%d%%", zvChatText(kTextMapLevel), map->GetMapHard(hard));
        mapLevel->setString(text);
    }

    // All four rows are hidden first because the loop below stops after the first one on a map
    // that is not a mission map; rows 2 to 4 would otherwise keep showing an earlier map's
    // missions.
    for (int k = 0; k < kMissionRows; ++k) {
        std::snprintf(text, sizeof text, "Node_MissionInfo%d", k + 1);
        if (Node* row = panel->getChildByName(text))
            row->setVisible(false);
    }
    for (int k = 0; k < kMissionRows; ++k) {
        // Only a mission map lists its further missions.
        if (k > 0 && map->m_nMapType != kMapMission)
            break;
        std::snprintf(text, sizeof text, "Node_MissionInfo%d", k + 1);
        Node* row = panel->getChildByName(text);
        if (!row)
            continue;
        Text* reward = ShadowText(row, "Txf_Reward");
        if (reward) {
            std::snprintf(text, sizeof text, "%s:", zvChatText(kTextRewards));
            reward->setString(text);
        }
        if (k >= int(map->m_vMissions.size())) {
            row->setVisible(false);
            continue;
        }
        const int id = map->m_vMissions[size_t(k)];
        std::snprintf(text, sizeof text, "Txf_MissionDesc%d", k + 1);
        auto* desc = dynamic_cast<Text*>(row->getChildByName(text));
        if (map->m_nMapType == kMapMission && desc) {
            if (auto* tick = dynamic_cast<Sprite*>(desc->getChildByName("SelectTag"))) {
                const bool done = store->IsMissionDone(id, k, hard);
                if (done)
                    tick->setFrame(std::string("tick_s.png"));
                tick->setVisible(done);
            }
        }
        const Table_BtMission* entry = BtMissionTableManager::GetInstance()->GetDataById(id);
        if (!entry) {
            row->setVisible(false);
            continue;
        }
        if (reward) {
            int j = 0;
            // Icon j shows reward j, so the order of the children decides the place. With three
            // rewards, the icons from the fourth on are hidden; at most 12 children are touched.
            for (Node* icon : reward->getChildren()) {
                if (j >= kRewardIcons)
                    break;
                if (j < int(entry->m_vRewardType.size())) {
                    int kind = entry->m_vRewardType[size_t(j)];
                    // Kind 4 gives build_304_1.png. Kind 1 gives build_301_1.png, or
                    // build_306_1.png once the done test holds.
                    int number = 300 + kind;
                    if (kind == 1 && store->IsMissionDone(mission->m_nId, k, hard))
                        number = 306;
                    std::snprintf(text, sizeof text, "build_%d_1.png", number);
                    if (auto* sprite = dynamic_cast<Sprite*>(icon))
                        sprite->setFrame(std::string(text));
                    icon->setVisible(true);
                } else {
                    icon->setVisible(false);
                }
                ++j;
            }
        }
        row->setVisible(true);
        std::string line = zvChatText(zvGetMissionInfoChat(bt_mission_type(entry->m_nType)));
        const int kind = entry->m_nType;
        // The count is written as 0 of the goal, not read from progress. It is added before the
        // format step below, which it does not disturb since it holds no percent sign.
        if (kind != 0 && kind != 1 && kind != 5 && kind != 8 && kind != 11) {
            std::snprintf(text, sizeof text, "(%d/%d)", 0, entry->m_nGoal);
            line += text;
        }
        if (desc) {
            // Kind 2 with goal 10 shows its text followed by (0/10) as written. Kind 3 goes
            // through the format: "Kill %d" becomes "Kill %d(0/10)" and then "Kill 10(0/10)". Kind
            // 5 is formatted without a counter.
            if (kind < 3 || kind == 11 || kind == 13) {
                desc->setString(line);
            } else {
                // The table's own text is the format, with one integer.
                desc->setString(ZVFormatOneInt(line, entry->m_nGoal));
            }
        }
    }
    zvCom::playEffect("open_ui");
}

void CitySceneUI::doMission(EngineObject*)
{
    const Table_MapInfo* map = nullptr;
    const Table_BtMission* mission = nullptr;
    if (!PlayerMission(map, mission))
        return;
    const int cost = PlayerCost(*mission);
    if (Store()->m_player->nTiLi > cost) {
        // Accepts at once unless a mission map already has a saved mission, in which case the
        // player is asked. Other map types are not asked about the save here.
        if (map->m_nMapType != kMapMission || SavedMission() == 0) {
            doMissionOK(this);
            ClientProcessor::GetInstance()->saveNewStage(zv_newstage_type(kFirstMissionFlag));
            ClearNewStage();
        } else {
            Dialog(kTextSavedAsk, &CitySceneUI::doMissionOK, zvDialogBox::kTwoButtons, this);
        }
        return;
    }
    Dialog(kTextLowStamina, &CitySceneUI::doMissionOK, zvDialogBox::kTwoButtons, this);
}

void CitySceneUI::doMissionOK(void* layer)
{
    // The cast from void* checks nothing, so layer must be a CitySceneUI or null; doMission passes
    // itself both directly and through the dialog.
    auto* city = static_cast<CitySceneUI*>(layer);
    if (!city)
        return;
    if (city->m_pMissionUI)
        city->m_pMissionUI->setVisible(false);
    city->closeBlockPanel();
    city->clearTips();
    Store()->m_battle_mode = 0;
    zvCom::playEffect("move_click");
    SendBattle(kMsgAcceptMission);
}

void CitySceneUI::sweepMission(EngineObject*)
{
    const Table_MapInfo* map = nullptr;
    const Table_BtMission* mission = nullptr;
    if (!PlayerMission(map, mission))
        return;
    const int cost = PlayerCost(*mission);
    // The question names half the cost, rounded down: a cost of 15 shows 7. sweepMissionOK tests
    // nCooza against the same half.
    const std::string text = ZVFormatOneInt(zvChatText(kTextSweepAsk), cost / 2);
    if (zvDialogBox* box = zvDialogBox::create())
        box->init_data2(text.c_str(), &CitySceneUI::sweepMissionOK, zvDialogBox::kTwoButtons, 0, this, nullptr);
    zvCom::playEffect("move_click");
}

void CitySceneUI::sweepMissionOK(void* layer)
{
    auto* city = static_cast<CitySceneUI*>(layer);
    const Table_MapInfo* map = nullptr;
    const Table_BtMission* mission = nullptr;
    // The mission and its cost are looked up again because the player record may have changed
    // while the dialog was open.
    if (!city || !PlayerMission(map, mission))
        return;
    const int cost = PlayerCost(*mission);
    const ZV_DB_PlayerBasePk& player = *Store()->m_player;
    // A sweep needs both half the cost in nCooza and the full cost in nTiLi: 7 and 15 for a cost
    // of 15. When both are short, the nCooza question is shown and the other test is not reached.
    // Nothing is subtracted here.
    if (player.nCooza < cost / 2) {
        Dialog(kTextNoCooza, &CitySceneUI::openBankBox2, zvDialogBox::kTwoButtons, city);
        zvCom::playEffect("move_click");
        return;
    }
    if (player.nTiLi < cost) {
        Dialog(kTextSweepStamina, nullptr, 1, nullptr);
        zvCom::playEffect("move_click");
        return;
    }
    // Request 64 (empty): the server sweeps and sends the new record.
    ZuvaPacket pk;
    pk.set_msg_type(64);
    ClientProcessor::GetInstance()->send_msg(&pk);
    if (city->m_pMissionUI)
        city->m_pMissionUI->setVisible(false);
    city->closeBlockPanel();
    city->clearTips();
}

void CitySceneUI::clearTempMission(EngineObject*)
{
    Dialog(kTextSavedAsk, &CitySceneUI::clearTempMissionOK, zvDialogBox::kTwoButtons, m_pMissionUI.get());
    zvCom::playEffect("move_click");
}

void CitySceneUI::clearTempMissionOK(void*)
{
    PlayerDataBase* store = Store();
    // A save is created when none is held because the zeroed record itself is the message; there
    // must be one to send.
    if (!store->m_game_save)
        store->m_game_save = std::make_unique<ZV_DB_GameSaveTemp>();
    std::memset(store->m_game_save.get(), 0, sizeof(ZV_DB_GameSaveTemp));
    // Request 3: the zeroed save, encrypted, kept until the server's answer.
    ZuvaPacket pk;
    pk.set_msg_type(ZV_ACC_SAVE_GAMETEMP);
    pk.set(store->m_game_save.get(), int(sizeof(ZV_DB_GameSaveTemp)));
    // Encrypting comes after the payload is set and before the packet is handed to SaveTempData,
    // so that what is kept and what is sent are the same.
    pk.xxtea_en();
    ClientProcessor* account = ClientProcessor::GetInstance();
    account->SaveTempData(&pk);
    account->send_msg(&pk);
    SendBattle(kMsgGiveUpMission);

    // The packets are out by now; what follows tidies the screen and is skipped unless the battle
    // scene is running. The city layer is taken from the scene, since one caller passes the
    // mission panel as the argument and another the layer.
    if (!g_pBattleFeildScene || Director::Instance()->getRunningScene() != g_pBattleFeildScene)
        return;
    auto* city = dynamic_cast<CitySceneUI*>(g_pBattleFeildScene->GetCityScene());
    if (!city)
        return;
    if (Button* record = g_pBattleFeildScene->GetMissionButton())
        record->setVisible(false);
    city->closeMissionUIBox(nullptr);
    zvCom::playEffect("move_click");
}

void CitySceneUI::closeMissionUIBox(EngineObject*)
{
    clearTips();
    if (m_pMissionUI)
        m_pMissionUI->setVisible(false);
    closeBlockPanel();
    zvCom::playEffect("move_click");
}

void CitySceneUI::moveTankEnterMissionDoor()
{
    if (!BattleView())
        return;
    const Table_BigMapPath* path = BigMapPathTableManager::GetInstance()->GetDataById(m_nTankPathId);
    Node* button = path ? getMissionDoorUIByMapId(path->m_nMapId) : nullptr;
    if (!button)
        return;
    // Taken now and carried by value into the callback, so the map opens at the difficulty of this
    // moment even if the view's changes during the 2.6 s.
    const bt_map_levelhard hard = ViewHard();
    ActionDoorButton(button, 1);
    // A second call replaces an entry still counting down; without this both would run and the map
    // would be started twice.
    Node::stopActionByTag(action_door_entry);
    // Holds the button for the callbacks, which run 0.6 s and 2.6 s later, when the view that
    // owned it may have been closed.
    RefPtr<Node> door = button;
    Action* entry = SequenceAction::create({
        DelayAction::create(kDoorOpenSeconds),
        CallbackAction::create([this, door] { doorOpenStep(door.get()); }),
        DelayAction::create(kEnterSeconds),
        CallbackAction::create([this, door, hard, path] { enterMissionMap(door.get(), hard, path); }),
    });
    entry->setTag(action_door_entry);
    runAction(entry);
}

void CitySceneUI::enterMissionMap(Node* button, bt_map_levelhard hard, const Table_BigMapPath* path)
{
    if (!button)
        return;
    const int mapId = button->getTag();
    const Table_MapInfo* map = MapInfoTableManager::GetInstance()->GetDataById(mapId);
    if (!map)
        return;
    PlayerDataBase* store = Store();
    ZV_DB_PlayerBasePk& player = *store->m_player;
    if (map->m_nMapType == kMapMission && !player.IsMapUnlock(mapId, hard))
        return;
    // A passage is judged by the map of the first linked path, which must be unlocked at this
    // difficulty. A link to a missing row stops the entry; a linked map id of 0 lets it pass, and
    // so does a path without links.
    if ((map->m_nMapType == kMapPassageA || map->m_nMapType == kMapPassageB) && path && !path->m_vLinkIds1.empty()) {
        const Table_BigMapPath* before = BigMapPathTableManager::GetInstance()->GetDataById(path->m_vLinkIds1.front());
        if (!before)
            return;
        if (before->m_nMapId > 0 && !player.IsMapUnlock(before->m_nMapId, hard))
            return;
    }
    // A saved battle of another map is the server's too: give it up first.
    if (AskBeforeDroppingSave(mapId))
        return;
    closeAllLayout();
    closeMapsView(nullptr);
    // The old battle view is released before StartBattleFeild is asked for the next; hard was
    // passed by value and does not depend on it.
    if (BattleFeild* view = BattleView())
        view->Release();
    BattleFeild::bLocalHost = true;
    // A save that gets here with a map id is of this same map, as AskBeforeDroppingSave stopped
    // the others. It is cleared locally and no message is sent for it here.
    if (store->m_game_save && store->m_game_save->nMapId != 0)
        std::memset(store->m_game_save.get(), 0, sizeof(ZV_DB_GameSaveTemp));
    // Other map types skip this: the server is not told here and the player's nMapId keeps its
    // previous value. PlayerMission reads that field to find the mission, so a mission map must
    // set it.
    if (map->m_nMapType == kMapMission) {
        player.nMapId = mapId;
        ZuvaPacket pk;
        pk.set_msg_type(ZV_ACC_ENTER_MAP);
        pk.set_int(mapId);
        pk.set_int(hard);
        ClientProcessor::GetInstance()->send_msg(&pk);
    }
    GhostServer::GetInstance()->StartBattleFeild(mapId, hard);
}
