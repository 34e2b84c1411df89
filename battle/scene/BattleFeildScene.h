#pragma once

#include "battle/hud/BattleMissionRecord.h"
#include "battle/hud/BattleTankInfoBar.h"
#include "battle/scene/BattleSceneUINames.h"
#include "battle/scene/ZVBattleUpperParts.h"
#include "engine/core/Geometry.h"
#include "engine/core/Scene.h"
#include "sim/world/zv_sim_types.h"

#include <cstdint>
#include <memory>

class BattleFeild;
class BattleTank;
struct ZVPlayerTankBasePk;
class BattleLoading;
class ControlLayer;
class ZuvaPacket;
class zvSettingBox;
class zvItem;
struct ZV_DB_GameSaveTemp;

namespace zvengine {
class Action;
class Button;
class EngineObject;
class ListView;
class Text;
class TextField;
class Widget;
} // namespace zvengine

// The one battle scene, from the login reply to logout. It owns the battle
// HUD, the battlefield view, the city screen layer, the loading curtain,
// the settings dialog and the touch controls, and it is the program's main
// loop while the player is in the game: every frame it pumps the account
// client and then either the in-process battle host with its heartbeat and
// the LAN scanner, or the battle client of a remote host; every second it
// ticks the view and the battle clock. Main thread only.
class BattleFeildScene : public zvengine::Scene {
public:
    // Local z-orders of the scene's layers, back to front.
    enum Layer : int { z_layout = 0, z_controls = 1, z_city = 2, z_loading = 10, z_setting = 10 };

    static constexpr int kAtlasCount = 23;
    static constexpr const char* kAtlases[kAtlasCount] = {
        "main/ui/SkillIcon/anim.plist",       "main/ui/HeadIcon/anim.plist",
        "main/ui/ItemIcon/anim.plist",        "main/ui/baseUpgrade/anim.plist",
        "main/ui/anim.plist",                 "main/ui/loading.plist",
        "main/map/build/anim.plist",          "main/map/ground/anim/anim.plist",
        "main/tank/attach/anim.plist",        "main/tank/body/anim.plist",
        "main/tank/body/jiqiangbing.plist",   "main/tank/body/huojianbing.plist",
        "main/tank/body/huoyanbing.plist",    "main/tank/body/dianchibing.plist",
        "main/tank/body/bing_huoshao.plist",  "main/tank/body/bing_etd.plist",
        "main/tank/body/rz1_a.plist",         "main/tank/body/rz2_a.plist",
        "main/tank/body/rz3_a.plist",         "main/tank/effect/anim.plist",
        "main/tank/bullet/anim.plist",        "main/tank/explode/anim.plist",
        "main/tank/weapon/anim.plist"};
    // The clear frame of the units' page that the labels' glyphs are drawn
    // into from the scene's building until it leaves, so the tanks' names
    // join the units' batches.
    static constexpr const char* kGlyphRoomFrame = "glyph_room.png";
    static constexpr int kStartHint = 281;
    static constexpr float kCurtainSeconds = 1.25f;
    static constexpr unsigned kHeartBeatMs = 10;
    static constexpr const char* kHostFailText = "Host Port used or socket forbidden";
    static constexpr const char* kUseCheckVersionKey = "UseCheckVersion";
    // Map modes (map table column 4) with their own clock, and the timed
    // mission kind.
    static constexpr int kMissionMapMode = 3;
    static constexpr int kTrainingMapMode = 4;
    static constexpr int kTimedMission = 8;
    static constexpr int kTrainingSeconds = 120;
    static constexpr zvengine::Color4B kClockWhite{235, 235, 235, 255};
    static constexpr zvengine::Color4B kClockGreen{50, 235, 50, 255};
    // The pending return from a jingle to looped music.
    static constexpr int kMusicReturnTag = 20000;

    // The layout positions of "Node_TopRight" and "BattleTankInfoBar", which
    // the city overlay slides away from and back to.
    static inline zvengine::Vec2 s_Top_Right_pos;
    static inline zvengine::Vec2 s_pBattleTankInfoBar_pos;

    // Made and built, or null when the building step fails.
    static BattleFeildScene* create();
    BattleFeildScene();
    ~BattleFeildScene() override;
    const char* kindName() const override { return "BattleFeildScene"; }

    // The building step.
    bool init() override;
    // Hands the glyph room to the font cache again (after a leaving), and
    // takes it back.
    void onEnter() override;
    void onExit() override;
    // Selects the battle (host it here or join the LAN host), then starts
    // the per-frame step.
    void onEntryTransitionDone() override;
    // The per-frame step.
    void update(float dt) override;
    // The per-second step and the battle clock.
    void update1sec(float dt);

    // Battle message 25: the timed map modes' clock restarts now.
    void setLeftTime(int64_t ms);
    // Leaves for a new login scene; nothing before the scene exists or while
    // a switch is under way. The argument is ignored (a dialog call-back).
    static void exitGameScene(void* userData);
    // Restarts a local battle on the map (0: the saved map).
    static void restartBattleFeild(int mapId);
    void DoExitToLogin();
    void DoRestartBattleFeild(int mapId);
    // Leaves the battle this phone hosts and joins the LAN host the data
    // store names (the settings box's join); back to hosting when the host
    // cannot be reached. Nothing while a switch is under way.
    void JoinLanBattle();
    void DoJoinLanBattle();
    // Drops the scene's widgets and parts before the scene is left.
    void Release();

    bool IsBusyForUI() const;
    bool IsBaseVisible() const;
    bool IsInCityScene() const { return bInCityScene; }
    // Open and close the base panel.
    void EnterBattleBase();
    void CloseBase();
    // Shows the touch controls unless a panel covers them.
    void showControlLayer();

    // Requests to the battle host and the account server.
    // Battle message 54: the following AI tank of that battle id makes way.
    void sendFollowTankMoveOut(int tankId);
    void SendPlayerGoBackBase(int flag);
    void SendAIControlTank(int storageId, int buildingClientId);
    // Waits for the host's lock state (message 19): 255 until then.
    void SendLockAttachment();
    static void SendAskGameTime();
    static void sendUpdateGame();

    // Going back to base: a 2.5 s hold, then the helicopter, then request 16.
    static constexpr float kGoBackHoldSeconds = 2.5f;
    void ReadyPlayerGoBackBase();
    void StopPlayerGoBackBase();
    void StartPlayerGoBackBase();
    void StartPlayerGoBackBase2();
    bool IsGoBackBasePending() const { return pGoBackBaseAction.get() != nullptr; }

    // The HUD texts and bars: the junka label's number (0 for a text that is
    // none), the own base's life bar and the target's (fill 0..1 of its
    // segment).
    int GetJunka() const;
    void SetBaseHud(int hp, int maxHp);
    void SetTargetHud(float ratio, int layer, int tankId);
    // One reward icon (null for an unknown type or a refused tank id); the
    // result panel makes its rows with it too.
    static zvItem* createRewardItemBox(zvengine::Node* parent, int type, int value, int animIndex, float x,
                                bool hideCount);
    // Pulses of the mission button.
    void acceptMissionOK();
    void doneMissionOK();

    // The map switch's steps and the delayed battle end.
    void VisibleNewMapByActionEnd(zvengine::Node* node, void* data);
    void VisibleNewMapByActionEnd2();
    void BattleEndDalay();

    // The hint line: 0 hides it, another id shows that chat text.
    void SetInstruction(int textId);
    void SetInstruction(const char* text);
    void enterSettingCallback(zvengine::EngineObject* sender);
    void enterTopInfoCallback(zvengine::EngineObject* sender);
    void openChatListView(zvengine::EngineObject* sender);
    void closeChatListView(zvengine::EngineObject* sender);
    void sendChat(zvengine::EngineObject* sender, int event);
    void SetMissionRecord();

    // Battle messages the scene reads itself (cursor at the body's start).
    void start_battle_game(ZuvaPacket* pk);
    void battle_action(ZuvaPacket* pk);
    void store_tank_ok(ZuvaPacket* pk);
    void store_tank_updateHp(ZuvaPacket* pk);
    void store_tank_remove(ZuvaPacket* pk);
    void battle_gobase_reset_cd(ZuvaPacket* pk);
    void update_mydate(ZuvaPacket* pk);
    void battle_gameover(ZuvaPacket* pk);
    void SetLockAttchment(uint8_t locked) { bLockAttachment = locked; }
    void SetGameOverResult(int result) { nGameOverResult = result; }
    // Message 29 (or a mission door with both 0): the pending take, then
    // the switch to the new map.
    void selectBattleMap(int spawnBuildingId, int storageTankId);
    void selectBattleMap();
    // Reads a join snapshot into the view; ownSpawnPresent is set when it
    // holds a spawn building (id 54) of the player's team. False when the
    // snapshot is cut short or out of bounds.
    bool start_battle_game_r(ZuvaPacket* pk, bool& ownSpawnPresent);

    // The action batch's handlers, one per code, each reading its whole
    // record first (the cursor after the code).
    using ActionHandler = void (BattleFeildScene::*)(ZuvaPacket* pk);
    void battle_tank_create(ZuvaPacket* pk);
    void battle_tank_destroy(ZuvaPacket* pk);
    void battle_tank_move(ZuvaPacket* pk);
    void battle_tank_move_aim(ZuvaPacket* pk);
    void battle_tank_lock_move(ZuvaPacket* pk);
    void battle_tank_fire_direct(ZuvaPacket* pk);
    void battle_tank_set_direct(ZuvaPacket* pk);
    void battle_tank_onfire(ZuvaPacket* pk);
    void battle_bullet_move(ZuvaPacket* pk);
    void battle_bullet_collision_event(ZuvaPacket* pk);
    void battle_bullet_destroy(ZuvaPacket* pk);
    void battle_kill_tank(ZuvaPacket* pk);
    void battle_adapter_tank(ZuvaPacket* pk);
    void battle_building_destroy(ZuvaPacket* pk);
    void battle_building_occupy(ZuvaPacket* pk);
    void battle_building_move(ZuvaPacket* pk);
    void battle_tank_levelup(ZuvaPacket* pk);
    void battle_tank_attachment(ZuvaPacket* pk);
    void battle_tank_reset(ZuvaPacket* pk);
    void battle_building_create(ZuvaPacket* pk);
    void battle_baseupgrade_change(ZuvaPacket* pk);
    void battle_resetting_map(ZuvaPacket* pk);
    void battle_tank_buff(ZuvaPacket* pk);
    void battle_tank_speed(ZuvaPacket* pk);
    void battle_tank_event(ZuvaPacket* pk);
    void battle_report_update(ZuvaPacket* pk);
    void battle_unlockactive_event(ZuvaPacket* pk);
    void battle_touch_event(ZuvaPacket* pk);
    void battle_playtalk(ZuvaPacket* pk);
    void battle_playbgm(ZuvaPacket* pk);
    // The view has its lattice map with its owner and tile map.
    bool IsViewReady() const;
    // Batches whose rest was dropped at a record outside the format.
    int GetDroppedBatches() const { return nDroppedBatches; }

    // The city overlay (the city layer, the touch controls, the top-right
    // group and the info bar sliding 150 up) and the background music
    // (BattleFeildScene_city.cpp). With force false a second enter or leave
    // does nothing; with instant the nodes are placed at once.
    void EnterCityScene(bool instant, bool force);
    void OutCityScene(bool instant, bool force);
    // A slide of the overlay switch is under way.
    bool IsRunningEnterCityScene() const;
    // Plays the current map row's music unless it already plays.
    void CheckBGMTrans();
    // The warning jingle, then "map<music>" looped 6.5 s later (tag 20000).
    void PushBossWarningBGMTrans(int music);

    // The HUD's texts and the report lines.
    static constexpr int kMaxChatLines = 10;
    void UpdateMapInfoText();
    void UpdateMapModeText();
    void ReportChat(const char* text, int kind);
    void StopTargetHud(int battleId);
    void SetJunka(int junka);
    void SetXunLianDamage(int damage);
    void TakeTankFromNewMapByActionEnd();
    zvengine::ListView* GetChatList() const { return pChatList.get(); }
    zvengine::Node* GetChatNode() const { return pChatNode.get(); }
    zvengine::Button* GetChatOpenButton() const { return pBtnChatOpen.get(); }
    zvengine::Node* GetTopRight() const { return pTopRight.get(); }
    zvengine::Node* GetMapInfoNode() const { return pMapInfoNode.get(); }

    BattleFeild* GetBattleFeild() const { return pBattleFeild.get(); }
    int32_t GetCurMissionId() const { return nCurMissionId; }
    BattleLoading* GetLoading() const { return pLoading.get(); }
    ControlLayer* GetControlLayer() const { return pControlLayer.get(); }
    zvSettingBox* GetSettingBox() const { return pSettingBox.get(); }
    BattleTankInfoBar& GetTankInfoBar() { return tankInfoBar; }
    BattleMissionRecord& GetMissionRecord() { return missionRecord; }
    ZVBattleBasePanel* GetBaseManager() const { return baseManager.get(); }
    ZVCityScreenLayer* GetCityScene() const { return pCitySceneUI; }
    // The merge preview and its layout node "AssembleInfoDialogBox".
    ZVAssembleInfoPanel* GetAssembleInfo() const { return assembleInfoDialog.get(); }
    zvengine::Node* GetAssembleInfoNode() const { return pAssembleInfoNode.get(); }
    zvengine::Widget* GetRoot() const { return m_pRoot.get(); }
    zvengine::Text* GetTimeText() const { return pTxfTime.get(); }
    zvengine::Text* GetHelpText() const { return pTxfHelp.get(); }
    zvengine::Node* GetBaseHurBar() const { return pBaseHurBar.get(); }
    zvengine::Node* GetTargetHurBar() const { return pTargetHurBar.get(); }
    zvengine::Node* GetBattlePlane() const { return pBattlePlane.get(); }
    zvengine::Button* GetMissionButton() const { return pBtnMissionRecord.get(); }
    int GetTakeStorageTankId() const { return nTakeStorageTankId; }
    int GetTakeSpawnBuildingId() const { return nTakeSpawnBuildingId; }
    uint8_t GetLockAttachment() const { return bLockAttachment; }
    int GetGameOverResult() const { return nGameOverResult; }

private:
    using BindStep = bool (BattleFeildScene::*)(zvengine::Node* child);
    static const BindStep kBindSteps[zvbattleui::kSceneChildCount];

    bool Fail(const char* what, const char* name);
    // The font cache's glyph area, taken before the scene's labels lay out
    // (a later change would lay them out again in the draw) and given back
    // when the scene leaves or goes without running.
    void HoldGlyphRoom();
    void ReleaseGlyphRoom();
    bool BindWidgets();
    bool BindMapInfo(zvengine::Node* n);
    bool BindTankInfoBar(zvengine::Node* n);
    bool BindSkillControl(zvengine::Node* n);
    bool BindPlaneBlock(zvengine::Node* n);
    bool BindAssembleInfo(zvengine::Node* n);
    bool BindBattlePlane(zvengine::Node* n);
    bool BindSetting(zvengine::Node* n);
    bool BindMissionButton(zvengine::Node* n);
    bool BindTopRight(zvengine::Node* n);
    bool BindJunka(zvengine::Node* n);
    bool BindTime(zvengine::Node* n);
    bool BindChatNode(zvengine::Node* n);
    bool BindChatList(zvengine::Node* n);
    bool BindChatInput(zvengine::Node* n);
    bool BindChatOpen(zvengine::Node* n);
    bool BindChatClose(zvengine::Node* n);
    bool BindHelp(zvengine::Node* n);
    bool BindBaseManager(zvengine::Node* n);
    bool BindMissionRecordPanel(zvengine::Node* n);
    bool BindBaseHurBar(zvengine::Node* n);
    bool BindTargetHurBar(zvengine::Node* n);
    // The batch's look-ups: only while the view is ready.
    BattleTank* FindBatchTank(int battleId) const;
    bool IsOwnTank(const BattleTank* tank) const;
    bool IsShownMap(int mapId) const;
    void CreateOwnTank(ZVPlayerTankBasePk& rec, tank_spwan_type spawn);
    void ShowAimRange(BattleTank* tank, int ax, int ay);
    void FollowOwnTankCamera(BattleTank* tank, int x, int y);
    void TeleportFlash(BattleTank* tank, zvengine::Vec2 at, float scale);
    void StartHintLoop();
    // The top-right group and the info bar node, up out of sight or back.
    void SlideTopNodes(bool up, bool instant);
    void UpdateClock();
    static void ShowClock(zvengine::Text* text, int64_t seconds, zvengine::Color4B colour);

    int32_t nTakeStorageTankId = 0;
    int32_t nTakeSpawnBuildingId = 0;
    uint8_t bLockAttachment = 0;
    bool bInCityScene = false;
    zvengine::RefPtr<zvengine::Node> pTopRight;
    zvengine::RefPtr<zvengine::Node> pBattlePlane;
    zvengine::RefPtr<BattleFeild> pBattleFeild;
    zvengine::RefPtr<BattleLoading> pLoading;
    zvengine::RefPtr<zvengine::Node> pMapInfoNode;
    zvengine::RefPtr<zvengine::Node> pTankInfoBarNode;
    zvengine::RefPtr<zvengine::Widget> pPlaneBlock;
    BattleTankInfoBar tankInfoBar;
    // Made by the base panel's layer; null without its maker.
    std::unique_ptr<ZVBattleBasePanel> baseManager;
    zvengine::RefPtr<zvengine::Text> pTxfJunka;
    BattleMissionRecord missionRecord;
    zvengine::RefPtr<ControlLayer> pControlLayer;
    zvengine::RefPtr<zvengine::Text> pTxfHelp;
    zvengine::RefPtr<zvengine::Node> pBaseHurBar;
    zvengine::RefPtr<zvengine::Node> pTargetHurBar;
    zvengine::RefPtr<zvengine::Text> pTxfTime;
    zvengine::RefPtr<zvSettingBox> pSettingBox;
    zvengine::RefPtr<zvengine::ListView> pChatList;
    zvengine::RefPtr<zvengine::Node> pChatNode;
    zvengine::RefPtr<zvengine::Button> pBtnChatOpen;
    zvengine::RefPtr<zvengine::Button> pBtnChatClose;
    zvengine::RefPtr<zvengine::Button> pBtnMissionRecord;
    // The city layer and its node, held while it is set.
    ZVCityScreenLayer* pCitySceneUI = nullptr;
    zvengine::RefPtr<zvengine::Node> m_pCityNode;
    zvengine::RefPtr<zvengine::Node> pAssembleInfoNode;
    std::unique_ptr<ZVAssembleInfoPanel> assembleInfoDialog;
    int32_t nCurMissionId = 0;
    // A handler found its record outside the format: the batch ends.
    bool m_bBatchStop = false;
    int nDroppedBatches = 0;
    int32_t nGameOverResult = 0;
    zvengine::RefPtr<zvengine::Action> pGoBackBaseAction;

    zvengine::RefPtr<zvengine::Widget> m_pRoot;
    bool m_bGlyphRoomHeld = false;
    // The base panel row's info node, bound with the panel.
    zvengine::RefPtr<zvengine::Node> m_pBaseInfoNode;
};

// The one battle scene, or null before the first login reply and between
// leaving and the next login.
extern BattleFeildScene* g_pBattleFeildScene;

// The battle save's current mission id (int32 at byte 1384) and mission
// time offset (int64 ms at byte 1528).
int32_t ZVSaveCurrentMissionId(const ZV_DB_GameSaveTemp& save);
int64_t ZVSaveMissionTimeOffset(const ZV_DB_GameSaveTemp& save);
