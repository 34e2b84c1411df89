// Host messages that the battle client hands to the battle scene, its view
// and panels and the city screen. The dispatch has checked that each body
// holds the fields its handler reads.
#include "app/GameProcessor.h"

#include "app/ZVMissionBlock.h"
#include "app/zv_body_count.h"
#include "data/BigMapPathTableManager.h"
#include "data/ChatTableManager.h"
#include "data/MapInfoTableManager.h"
#include "data/TankDataTableManager.h"
#include "foundation/zv_clock.h"
#include "player/PlayerDataBase.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kLockOnText = 35;
constexpr int kLockOffText = 36;
constexpr int kCountDownEndText = 391;
constexpr int kFuelWarningText = 326;
constexpr int kCountDownSteps = 3;
constexpr const char* kCountDownDigits[kCountDownSteps] = {"3", "2", "1"};
// Map kinds (map table column 4).
constexpr int kMissionMap = 3;
constexpr int kTrainingMap = 4;
constexpr int kPromptKind = 1;
constexpr int kPromptId = 124;
constexpr int kUpgradeCloseBase = 3;
// Byte position of the mission time inside the save, used by StoreMissionStart to write the field
// in place.
constexpr size_t kMissionTimeOffset = offsetof(ZV_DB_GameSaveTemp, nMissionTime);

// Skill buttons of the tank info bar that a report or prompt text flashes.
int SkillButtonOf(int textId)
{
    // Button 0 is a real button and -1 means none, so the callers' tests matter: a report flashes
    // from 0 up, a prompt only above 0. Text 302 therefore flashes its button as a report but not
    // as a prompt.
    switch (textId) {
    case 306:
        return 1;
    case 287:
        return 2;
    case 302:
    case 390:
        return 0;
    default:
        return -1;
    }
}

} // namespace

// The packet is passed on unread, so the scene parses it from its first field. The table gives
// this message and the action batch a minimum of 0, so no body length is established before the
// scene gets them.
void GameProcessor::ProcessStartGame(ZuvaPacket* pk)
{
    if (ZVBattleFeildSceneLink* battle = BattleScene())
        battle->start_battle_game(pk);
}

void GameProcessor::ProcessBattleAction(ZuvaPacket* pk)
{
    if (ZVBattleFeildSceneLink* battle = BattleScene())
        battle->battle_action(pk);
}

void GameProcessor::ProcessStoreTank(ZuvaPacket* pk)
{
    if (ZVBattleFeildSceneLink* battle = BattleScene())
        battle->store_tank_ok(pk);
}

void GameProcessor::ProcessStoreTankUpdateHp(ZuvaPacket* pk)
{
    if (ZVBattleFeildSceneLink* battle = BattleScene())
        battle->store_tank_updateHp(pk);
}

void GameProcessor::ProcessRemoveStoreTank(ZuvaPacket* pk)
{
    if (ZVBattleFeildSceneLink* battle = BattleScene())
        battle->store_tank_remove(pk);
}

void GameProcessor::ProcessUpdateStorage(ZuvaPacket* pk)
{
    // Body: int n; n x ZVStorageTankPk (64). n is bounded by the entries the
    // body holds.
    ZVBattleFeildSceneLink* battle = BattleScene();
    ZVBattleBaseManagerLink* base = battle ? battle->GetBaseManager() : nullptr;
    if (!base)
        return;
    // A body of 132 bytes holds the count and two entries of 64, so even if it announces 5 at most
    // 2 are read.
    const int32_t n = zv_read_bounded_count(*pk, sizeof(ZVStorageTankPk));
    // The message replaces the whole list, so a count of 0 empties the storage. Clearing waits
    // until the base manager is known to exist.
    base->ClearStorage();
    for (int32_t i = 0; i < n; ++i) {
        ZVStorageTankPk entry;
        pk->get(&entry, int(sizeof entry));
        base->AddStorage(entry);
    }
}

void GameProcessor::ProcessGoBaseResetCD(ZuvaPacket* pk)
{
    if (ZVBattleFeildSceneLink* battle = BattleScene())
        battle->battle_gobase_reset_cd(pk);
}

// Any non-zero byte counts as locked. The chat line, the info bar and the scene are all told, and
// a missing bar skips only its own step.
void GameProcessor::ProcessLockAttachment(ZuvaPacket* pk)
{
    // Body: int8 attachment-lock flag.
    const uint8_t locked = uint8_t(pk->get_int8());
    ZVBattleFeildSceneLink* battle = BattleScene();
    if (!battle)
        return;
    ReportChatText(locked ? kLockOnText : kLockOffText);
    if (ZVBattleTankInfoBarLink* bar = battle->GetTankInfoBar())
        bar->SetAttachmentLock(locked);
    battle->SetLockAttchment(locked);
}

void GameProcessor::ProcessUpdateBattleMission(ZuvaPacket* pk)
{
    // There is no scene test here: outside a battle the function is given null for the scene and
    // still receives the store.
    ZVApplyMissionBlock(*pk, *GetDataBase(), BattleScene());
}

void GameProcessor::ProcessRetGameTime(ZuvaPacket* pk)
{
    // Body: int64 mission time in ms.
    const int64_t missionTime = pk->get_int64();
    if (ZVBattleFeildSceneLink* battle = BattleScene())
        battle->setLeftTime(missionTime);
}

void GameProcessor::ProcessUpdateMyData(ZuvaPacket* pk)
{
    if (ZVBattleFeildSceneLink* battle = BattleScene())
        battle->update_mydate(pk);
}

void GameProcessor::ProcessSelectBattleMap(ZuvaPacket* pk)
{
    // Body: int arrival building client id; int previous battle id.
    const int32_t arrival = pk->get_int();
    // The fields are read into variables one by one because C++ does not fix the order in which
    // arguments are evaluated; two reads inside the call could swap them.
    const int32_t previous = pk->get_int();
    if (ZVBattleFeildSceneLink* battle = BattleScene())
        battle->selectBattleMap(arrival, previous);
}

void GameProcessor::ProcessHelicopter_SpawnPoint(ZuvaPacket* pk)
{
    // Body: int x; int y.
    const int32_t x = pk->get_int();
    const int32_t y = pk->get_int();
    if (ZVBattleFeildViewLink* view = BattleView())
        view->CreateStayTankSpawnPoint(x, y);
}

// Only kind 1 with id 124 is acted on. Text 306 then flashes button 1 and is reported in the
// battle chat; a text without a button is still reported.
void GameProcessor::ProcessClickPrompt(ZuvaPacket* pk)
{
    // Body: int kind; int id; int state of the event object (a text id).
    const int32_t kind = pk->get_int();
    const int32_t id = pk->get_int();
    const int32_t text = pk->get_int();
    ZVBattleFeildSceneLink* battle = BattleScene();
    if (!battle || kind != kPromptKind || id != kPromptId)
        return;
    const int button = SkillButtonOf(text);
    ZVBattleTankInfoBarLink* bar = battle->GetTankInfoBar();
    if (bar && button > 0)
        bar->FlashSkillButton(button);
    ReportChatText(text);
}

void GameProcessor::ProcessEnterCity(ZuvaPacket* pk)
{
    // Body: int 1 = entered a city map.
    const int32_t entered = pk->get_int();
    ZVBattleFeildSceneLink* battle = BattleScene();
    if (!battle)
        return;
    if (entered == 1) {
        battle->EnterCityScene(false, false);
        return;
    }
    // Any value other than 1 means leaving the city. The music is checked only on this path, once
    // the city has been left.
    battle->OutCityScene(false, false);
    battle->CheckBGMTrans();
}

// Returns false before changing anything, so after true a caller may use BattleScene() without
// testing it again, as both handlers below do.
bool GameProcessor::StoreMissionStart(int32_t missionTime)
{
    if (!BattleScene())
        return false;
    PlayerDataBase* store = GetDataBase();
    // Restarts the battle clock from now. This is the tick that GameApplication moves forward
    // after time spent in the background.
    store->nBattleStartTick = ZVGetTimeTick();
    // The save keeps the mission time as 64 bits.
    const int64_t wide = missionTime;
    // The int is widened first so that all eight bytes are written. Copying only four would leave
    // the upper half of an earlier value in place, and a negative time would lose its sign.
    std::memcpy(reinterpret_cast<uint8_t*>(store->m_game_save.get()) + kMissionTimeOffset, &wide, sizeof wide);
    return true;
}

void GameProcessor::ProcessAcceptMission(ZuvaPacket* pk)
{
    // Body: int mission time.
    if (StoreMissionStart(pk->get_int()))
        BattleScene()->acceptMissionOK();
}

void GameProcessor::ProcessStartMission(ZuvaPacket* pk)
{
    // Body: int mission time.
    if (!StoreMissionStart(pk->get_int()))
        return;
    // Both mission messages store the start, but only this one counts down, and only on a map of
    // kind 4.
    const Table_MapInfo* map = BattleScene()->GetBattleMapRow();
    if (map && map->m_nMapType == kTrainingMap)
        StartCountDown();
}

// The scene link is tested here because ScheduleCountDown uses it without a test.
void GameProcessor::StartCountDown()
{
    if (!m_links.scene)
        return;
    // A mission started again during a countdown would otherwise leave two chains running and mix
    // their digits.
    m_links.scene->StopActionByTag(kCountDownTag);
    ScheduleCountDown(0);
}

// Each call waits a second, reports one step and schedules the next: "3" after 1 s, "2" after 2 s,
// "1" after 3 s and the closing text after 4 s.
void GameProcessor::ScheduleCountDown(int step)
{
    // The callback holds this, so the client must live until the chain ends or is stopped. Each
    // step reuses the same tag, which lets one StopActionByTag cancel the chain at whatever step
    // it has reached.
    m_links.scene->RunDelayedCall(kCountDownTag, 1.0f, [this, step] {
        if (step >= kCountDownSteps) {
            reportCountDownEnd();
            return;
        }
        reportCountDown(kCountDownDigits[step]);
        ScheduleCountDown(step + 1);
    });
}

// The scene is checked at each step, not once at the start: while another scene runs the digit is
// skipped, but the count goes on.
void GameProcessor::reportCountDown(const char* text)
{
    ZVBattleFeildSceneLink* battle = BattleScene();
    if (battle && RunningSceneIsBattle())
        battle->ReportChat(text, 1);
}

void GameProcessor::reportCountDownEnd()
{
    if (RunningSceneIsBattle())
        ReportChatText(kCountDownEndText);
}

void GameProcessor::ProcessGameOver(ZuvaPacket* pk)
{
    if (ZVBattleFeildSceneLink* battle = BattleScene())
        battle->battle_gameover(pk);
}

void GameProcessor::ProcessOpenSelectMapDoor(ZuvaPacket* pk)
{
    if (ZVCitySceneLink* city = CityScene()) {
        city->SetVisible(true);
        city->openMapLayout();
    }
}

// Restarts the battle on the requested map only if the map is of kind 3 or 4, has a path row and
// its predecessor is unlocked at the view's difficulty. Any other request is ignored without a
// message.
void GameProcessor::ProcessEnterDefaneMis(ZuvaPacket* pk)
{
    // Body: int map id.
    const int32_t mapId = pk->get_int();
    ZVBattleFeildViewLink* view = BattleView();
    const Table_MapInfo* map = MapInfoTableManager::GetInstance()->GetDataById(mapId);
    if (!view || !map || (map->m_nMapType != kMissionMap && map->m_nMapType != kTrainingMap))
        return;
    BigMapPathTableManager* paths = BigMapPathTableManager::GetInstance();
    const Table_BigMapPath* path = paths->GetDataByMapId(mapId);
    if (!path)
        return;
    // An empty list means the map has no predecessor and is open. Otherwise only the first link
    // counts, and a link whose row is missing refuses the map.
    if (!path->m_vLinkIds1.empty()) {
        // The links are ids of path rows, not of maps, hence GetDataById here and GetDataByMapId
        // above; the map to test is then taken from the row found.
        const Table_BigMapPath* before = paths->GetDataById(path->m_vLinkIds1.front());
        if (!before || !GetDataBase()->m_player->IsMapUnlock(before->m_nMapId, view->GetLevelHard()))
            return;
    }
    // The scene needs no test: view came from it, and a null view has already returned.
    BattleScene()->restartBattleFeild(mapId);
}

void GameProcessor::ProcessSingleReport(ZuvaPacket* pk)
{
    // Body: int chat-table text id.
    const int32_t text = pk->get_int();
    ZVBattleFeildSceneLink* battle = BattleScene();
    if (!battle)
        return;
    // The line appears for each report, the fuel warning included; only the sound below is held
    // back.
    ReportChatText(text);
    const int button = SkillButtonOf(text);
    ZVBattleTankInfoBarLink* bar = battle->GetTankInfoBar();
    if (bar && button >= 0)
        bar->FlashSkillButton(button);
    // The running action serves as the timer. Warnings at 0 s, 1 s and 2.5 s sound at 0 and 2.5,
    // because the one at 1 s still finds the action running and does not extend it.
    if (text != kFuelWarningText || !m_links.scene || m_links.scene->IsActionRunning(kFuelWarningTag))
        return;
    // The delay only marks the 2 s in which the warning does not sound again.
    m_links.scene->RunDelayedCall(kFuelWarningTag, kFuelWarningSeconds, [] {});
    if (m_links.sound) {
        char path[64];
        // The finished path has 38 characters, so it fits the buffer; snprintf would cut off a
        // longer name.
        std::snprintf(path, sizeof path, "audio/effect/wm_notenoughpetroleum%s", ".mp3");
        m_links.sound->playAudio(path, false, PlayerDataBase::GetEffectVolume());
    }
}

void GameProcessor::ProcessBestTankUse(ZuvaPacket* pk)
{
    // Body: int tank id; int attachment id.
    const int32_t tank = pk->get_int();
    const int32_t attachment = pk->get_int();
    if (ZVCitySceneLink* city = CityScene())
        city->ret_selectTankBest(tank, attachment);
}

void GameProcessor::ProcessAcceptAIFollow(ZuvaPacket* pk)
{
    // Body: int battle id of the follower.
    const int32_t id = pk->get_int();
    ZVBattleFeildViewLink* view = BattleView();
    ZVBattleTankInfoBarLink* bar = view ? BattleScene()->GetTankInfoBar() : nullptr;
    // The bar is null whenever the view is, so testing the bar first also guards the call on view.
    // A follower the view cannot find is ignored; leaving works the same way.
    if (bar && view->find_tank(id))
        bar->acceptAITankFollow(id);
}

void GameProcessor::ProcessLeaveAIFollow(ZuvaPacket* pk)
{
    // Body: int battle id.
    const int32_t id = pk->get_int();
    ZVBattleFeildViewLink* view = BattleView();
    ZVBattleTankInfoBarLink* bar = view ? BattleScene()->GetTankInfoBar() : nullptr;
    if (bar && view->find_tank(id))
        bar->leaveAIFollow(id);
}

void GameProcessor::ProcessAutoAtk(ZuvaPacket* pk)
{
    // Body: int 0 = automatic attack on, 1 = off.
    const int32_t off = pk->get_int();
    ZVBattleFeildSceneLink* battle = BattleScene();
    if (!battle)
        return;
    ZVControlLayerLink* controls = battle->GetControlLayer();
    // Only 1 switches automatic attack off, so any other value switches it on and hides the
    // button.
    if (off != 1) {
        GetDataBase()->bAutoAttack = 1;
        if (controls)
            controls->ShowAutoAtkBtn(false);
        return;
    }
    // The setting is cleared even when the button cannot be shown. The button needs the control
    // layer and a controlled tank whose row has a weapon picture above 0.
    GetDataBase()->bAutoAttack = 0;
    ZVBattleFeildViewLink* view = battle->GetBattleFeild();
    const Table_TankData* row = view ? view->GetControlTankRow() : nullptr;
    if (controls && row && row->m_nWeaponPic > 0)
        controls->ShowAutoAtkBtn(true);
}

void GameProcessor::ProcessFireCooding(ZuvaPacket* pk)
{
    // Body: int weapon cooldown value.
    const int32_t value = pk->get_int();
    if (ZVBattleFeildViewLink* view = BattleView())
        view->check_fire(value, true);
}

void GameProcessor::ProcessGetTeamInfo(ZuvaPacket* pk)
{
    // Body: ZVTeamInfo (216) of the player's team.
    PlayerDataBase* store = GetDataBase();
    static_assert(sizeof store->m_team_info == 216);
    // Copied over the store's record as raw bytes, so the struct must keep the length the dispatch
    // table demands, which the assertion holds at 216. The store is filled even without a battle
    // scene; only the refresh of the base needs one.
    pk->get(&store->m_team_info, int(sizeof store->m_team_info));
    ZVBattleFeildSceneLink* battle = BattleScene();
    if (ZVBattleBaseManagerLink* base = battle ? battle->GetBaseManager() : nullptr)
        base->updateSelectBaseUpgradeTeamTims();
}

void GameProcessor::ProcessBaseBuilding(ZuvaPacket* pk)
{
    // Body: int building client id; int upgrade id; uint64 end time (ms of
    // the host's clock, 0 = finished).
    const int32_t building = pk->get_int();
    const int32_t upgrade = pk->get_int();
    const uint64_t endTime = pk->get_uint64();
    ZVBattleFeildSceneLink* battle = BattleScene();
    if (!battle)
        return;
    // Upgrade 3 closes the base screen instead of updating an upgrade, so the building and end
    // time it carries are read but not used.
    if (upgrade == kUpgradeCloseBase) {
        battle->CloseBase();
        if (ZVBattleFeildViewLink* view = battle->GetBattleFeild())
            view->SetTagVisible(true);
        return;
    }
    if (ZVBattleBaseManagerLink* base = battle->GetBaseManager()) {
        // The end time is passed on unchanged, still on the host's clock. The cost colours are
        // refreshed after the upgrade has been updated.
        base->updateSelectBaseUpgradeTeamTimOne(building, bt_BaseUpgradeInfo(upgrade), endTime);
        base->updateBaseUpgradeCostColor();
    }
}

void GameProcessor::ProcessBaseBuildingCancel(ZuvaPacket* pk)
{
    // Body: int building client id; int upgrade id.
    const int32_t building = pk->get_int();
    const int32_t upgrade = pk->get_int();
    ZVBattleFeildSceneLink* battle = BattleScene();
    // Upgrade 3 gets no special treatment here; each cancellation goes to the base manager, and
    // without one it is dropped.
    if (ZVBattleBaseManagerLink* base = battle ? battle->GetBaseManager() : nullptr)
        base->cancelBaseUpgradeBuilding(building, bt_BaseUpgradeInfo(upgrade));
}
