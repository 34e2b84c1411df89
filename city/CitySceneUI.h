#pragma once

#include "battle/scene/ZVBattleUpperParts.h"
#include "engine/core/EngineObject.h"
#include "engine/core/Geometry.h"
#include "engine/core/Scene.h"
#include "engine/ui/TextField.h"
#include "engine/ui/UiTypes.h"
#include "foundation/zv_types.h"
#include "player/zv_player_types.h"
#include "sim/host/ZVPlayerTankBasePk.h"
#include "sprites/ZVSpriteLinks.h"
#include "ui/ZVCityGarageLink.h"

#include <list>
#include <map>
#include <string>
#include <vector>

class zvItem;
class zvTag;
class zvOperationMenu;
struct Table_BigMapPath;
struct WorldTankPathPos;
struct Table_SkillBase;
struct ZV_DB_Item;
struct ZV_DB_TankInfo;

namespace zvengine {
class Button;
class LoadingBar;
class ScrollView;
class Text;
} // namespace zvengine

// The city screen: the one layer the battle scene adds over its battlefield
// (z-order 2) while the current battle world is a city map. It carries the
// HUD (top-left bar: head icon, name, level, experience, cost budget;
// top-right bar: stamina, junka, cooza), the main plane with the menu
// buttons, the world-map view and 21 dialog panels (`UISelectType`). The
// garage and item bag add their operations to the same class.
//
// The layer keeps every widget it needs as a retained handle; `Release`
// lets most of them go when the battle scene drops the layer, the rest go
// with the layer. It schedules nothing: timed steps are tagged actions on
// the layer (`ActionTag`). Main thread only.
//
// Every panel's operations are declared here, grouped by panel; each panel's
// bodies live in its topic file CitySceneUI_<topic>.cpp.
// A table text used as a format with one integer: "%d" or "%i" once (and
// "%%"); a text with any other conversion comes back unchanged.
std::string ZVFormatOneInt(const std::string& format, int value);

class CitySceneUI : public zvengine::Layer,
                    public ZVCityScreenLayer,
                    public ZVCityGarageLink,
                    public ZVWorldMapCityLink {
public:
    // The panels by number; the panel is the layout child of the same row
    // in kPanelNames (CitySceneUI_layout.h).
    enum UISelectType : int {
        ui_none = 0,
        ui_tank_info = 1,
        ui_tank_house = 2,
        ui_item_bag = 3,
        ui_tank_skill = 4,
        ui_mission = 5,
        ui_levelup_box = 6,
        ui_gift_box = 7,
        ui_item_levelup_box = 8,
        ui_skill_levelup_box = 9,
        ui_item_batch_box = 10,
        ui_player_info = 11,
        ui_player_tank_info = 12,
        ui_friends = 13,
        ui_bank = 14,
        ui_shop = 15,
        ui_shuijing_box = 16,
        ui_chengjiu = 17,
        ui_top = 18,
        ui_active_mail = 19,
        ui_get_mail_box = 20,
        ui_send_mail_box = 21,
        ui_end = 22,
    };
    // The child kinds of GetTypeNodeFromChildren.
    enum UIControlType : int { ctl_world_tank = 1, ctl_button = 2, ctl_sprite = 3, ctl_panel = 4, ctl_text = 5 };
    // The "new" badges, one per menu button, by their flag byte of the
    // settings record (411 + id - 1).
    enum NewTagId : int {
        tag_tank_house = 1,
        tag_item_bag = 2,
        tag_achieve = 3,
        tag_mail = 4,
        tag_top = 5,
        tag_friends = 6,
    };
    static constexpr int kNewTagCount = 6;
    // Children of the layer and of its buttons.
    enum ChildTag : int { child_tips = 100, child_operation_menu = 101, child_new_tag = 102 };
    // Actions of the layer that serve as timers and throttles.
    enum ActionTag : int {
        action_best_throttle = 4,
        action_door_entry = 5,
        action_mail_throttle = 6,
        action_friend_throttle = 7,
        action_advert_poll = 8,
    };
    // The HUD slide: the bars go this far up, the main plane this far down.
    static constexpr float kSlideDistance = 150;
    static constexpr float kSlideSeconds = 0.25f;

    CitySceneUI();
    ~CitySceneUI() override;
    const char* kindName() const override { return "CitySceneUI"; }
    // Made and built; null when the building fails (the battle scene then
    // goes on without a city screen).
    static CitySceneUI* create();
    // Installs the maker the battle scene calls for a city map, keeping the
    // other makers already installed.
    static void InstallMaker();

    // The building step (CitySceneUI_build.cpp): loads the layout, binds
    // every widget and handler, fills the HUD, shows a pending box and the
    // badges. False when the engine node or the layout cannot be made.
    bool init() override;
    void onEntryTransitionDone() override;

    // --- The layer's bookkeeping (CitySceneUI.cpp) ---
    zvengine::Node* GetUI(int type) const;
    // A panel other than the sub-dialogs 8, 9 and 10 is visible.
    bool isUIopen() const override;
    void closeAllLayout();
    // Hides the effect screen; when no panel stays open, hides the touch
    // block and switches the garage's music back to the city's.
    void closeBlockPanel();
    void clearTips() override;
    // The cancel callback of the item dialogs: clearTips on the layer.
    static void clearTips(void* target);
    void Release() override;
    // The HUD slide; force belongs to the battle scene and is ignored here.
    void EnterCityScene(bool immediate, bool force) override;
    void OutCityScene(bool immediate, bool force) override;
    void SetNewTag(int id);
    void SetNewTag(zvengine::Node* node, const zvengine::Vec2& point, float scale);
    void ClearNewTag(int id);
    void ClearNewTag(zvengine::Node* node);
    void SetNewStage(zvengine::Node* target);
    void ClearNewStage();
    zvengine::Node* GetTypeNodeFromChildren(zvengine::Node* node, UIControlType kind) const;
    // Indexes the map scroll view's "MapNode<id>" children by id and gives
    // the doors (id above 0) their touch handler; init runs it once.
    void IndexMapNodes();

    // --- The HUD (CitySceneUI_hud.cpp) ---
    void SetHeadIcon();
    void SetName(const char* name);
    void SetLevel(int level);
    // silent: no money sound even when the shown number changes.
    void SetJunka(int value, bool silent) override;
    void SetCooza(int value, bool silent) override;
    void SetTiLi(int stamina) override;
    void UpdateExp();
    void UpdateInitMoney() override;
    void UpdateMyCostMoney() override;

    // --- The battle scene's and the clients' links (CitySceneUI_links.cpp) ---
    zvengine::Node* asNode() override { return this; }
    ZVPlayerTankBasePk* GetMyTankData() override { return &m_myTankData; }
    void SetPendingAdvert(int value) override { m_nAdMailIndex = value; }
    void SetVisible(bool visible) override { setVisible(visible); }
    void stopActionByTag(int tag) override { Node::stopActionByTag(tag); }
    bool IsPanelVisible(Panel panel) const override;
    void ShowLikeButton(bool visible) override;
    void SetProfileLikeText(const char* text) override;
    void HideWeekGiftMissionPrize(int index) override;
    int GetSelectTankId() const override { return m_nSelectTankId; }
    // The touch controls' interactive button opens these without a sender.
    void openMailBox() override { openMailBox(nullptr); }
    void openMissionUI() override;
    void openTankHouseBox() override { openTankHouseBox(nullptr); }
    void openItemBagBox() override { openItemBagBox(nullptr); }
    void openShopBox() override;
    void openShuiJingBox() override;
    void openAchiveBox() override { openAchiveBox(nullptr); }

    // ===== Operations of the panels (bodies in their topic files). Click
    // handlers take the clicked widget, touch handlers the widget and the
    // phase; a dialog's confirm is a static taking the layer (or the widget)
    // it was handed. =====

    // After-battle boxes (level-up box, new tank, reward box).
    // True when a box is shown.
    bool CheckLevelOrTankUpdate() override;
    bool CheckBtEndLevelUp();
    // The link's form: whether a box was shown is the level-up box's
    // visibility afterwards.
    void CheckBtEndTankGet() override;
    void openGiftBox(ZV_DB_Item* items, int itemCount, int* tankIds, int tankCount);
    void openGiftBox(ZV_RewardBase* rewards, int count) override;
    void giftShuiJingEnd();
    void closeLevelUpBox(zvengine::EngineObject* sender);
    void closeGiftBox(zvengine::EngineObject* sender);

    // World map and path movement.
    void openMapLayout() override;
    void closeMapsView(zvengine::EngineObject* sender);
    void doMapViewDingWei(zvengine::EngineObject* sender);
    void touchMissionDoor(zvengine::EngineObject* sender, zvengine::TouchEventType phase);
    void doTran_normal2nightmare(zvengine::EngineObject* sender);
    void doTran_nightmare2hell(zvengine::EngineObject* sender);
    static void doTran_normal2nightmareOK(void* layer);
    static void doTran_nightmare2hellOK(void* layer);
    void enterLastUnlockMap(bt_map_levelhard hard);
    void MoveTankToPointByPathId(int target);
    void GetMoveTankPath(std::vector<Table_BigMapPath*>& path, int start, int target);
    void SetMoveTankPointByPathId(int id);
    zvengine::Node* GetPointNodeByPathId(int id) const;
    bool GetEnterDoorPointByPathId(int id, std::list<WorldTankPathPos>& points);
    void SetMapViewDingWei(int id);
    void CreateWorldTank(zvengine::Node* parent);
    void clearMoveTank();
    zvengine::Node* getMissionDoorUIByMapId(int mapId) const;
    void ActionDoorButton(zvengine::Node* button, int mode);
    void UpdateMiJingOpen();
    void UpdateHardLevelModeOpen();
    void doorOpenStep(zvengine::Node* button);
    void touchMissionDoorEnd(zvengine::Node* button, int pathId);
    // The world-map tank's link: the node it drives to now.
    void SetTankPathId(int pathId) override { m_nTankPathId = pathId; }
    void _dochangeMissionDoor();

    // Missions, sweeps and map entry (openMissionUI above).
    void doMission(zvengine::EngineObject* sender);
    static void doMissionOK(void* layer);
    void sweepMission(zvengine::EngineObject* sender);
    static void sweepMissionOK(void* layer);
    void clearTempMission(zvengine::EngineObject* sender);
    static void clearTempMissionOK(void* any);
    void closeMissionUIBox(zvengine::EngineObject* sender);
    void moveTankEnterMissionDoor() override;
    void enterMissionMap(zvengine::Node* button, bt_map_levelhard hard, const Table_BigMapPath* path);
    // A saved battle of a map other than mapId is the server's too: asks to
    // give it up (chat text 333) and answers true; false when nothing is saved
    // or the save is of that map.
    bool AskBeforeDroppingSave(int mapId);

    // Stamina refill and bank.
    void doAddTili(zvengine::EngineObject* sender);
    static void doAddTiliOk(void* layer);
    void openBankBox(zvengine::EngineObject* sender);
    static void openBankBox2(void* layer);
    void updateBankBoxInfo() override;
    void doBankWork(zvengine::EngineObject* sender);
    static void doBankWorkChargeJunkaOK(void* button);
    void closeBankBox(zvengine::EngineObject* sender);

    // Shop (openShopBox above).
    void updateShopBox(int shop);
    void selectShopIcon(zvengine::EngineObject* sender, zvengine::TouchEventType phase);
    void doShopping(zvengine::EngineObject* sender);
    static void doShoppingOK(void* layer);
    void flashShopItems(zvengine::EngineObject* sender);
    static void flashShopItemsOK(void* layer);
    void closeShopBox(zvengine::EngineObject* sender);

    // Crystal draws (openShuiJingBox above).
    void doOnceShuiJing(zvengine::EngineObject* sender);
    void doTenceShuiJing(zvengine::EngineObject* sender);
    static void doOnceShuiJingOK(void* layer);
    static void doTenceShuiJingOK(void* layer);
    void SetShuiJingCount(int count) override;
    void giftShuiJing() override;
    void closeShuiJingBox(zvengine::EngineObject* sender);

    // Rankings.
    void openTopBox(zvengine::EngineObject* sender);
    void selectTopPageUp(zvengine::EngineObject* sender);
    void selectTopPageDown(zvengine::EngineObject* sender);
    void selectTopType(zvengine::EngineObject* sender);
    void updateTopBox(ZV_DB_TopPlayer* rows) override;
    void closeTopBox(zvengine::EngineObject* sender);

    // Friends.
    void openFriendsBox(zvengine::EngineObject* sender);
    void updateFriendsBox() override;
    void _do_friend_AccpetAdd(zvengine::EngineObject* sender);
    void _do_friend_CancelAdd(zvengine::EngineObject* sender);
    void _do_friend_Remove(zvengine::EngineObject* sender);
    static void _do_friend_RemoveOK(void* button);
    void _do_open_sendmail_fromfriend(zvengine::EngineObject* sender);
    void closeFriendsBox(zvengine::EngineObject* sender);

    // Player profiles.
    void openPlayerInfoBoxOK(zvengine::EngineObject* sender);
    // Null: the own profile.
    void openPlayerInfoBox(ZV_DB_GhstPlayerBasePk* profile) override;
    void _do_look_playerinfo(zvengine::EngineObject* sender);
    void _do_ghst_dianzhan(zvengine::EngineObject* sender);
    void _do_ghst_addfriend(zvengine::EngineObject* sender);
    void openPlayerSignEditor(zvengine::EngineObject* sender);
    // The text field's listener; acts on the keyboard's detach only.
    static void savePlayerSignEditor(zvengine::EngineObject* field, zvengine::TextFieldEvent event);
    void closePlayerInfoBox(zvengine::EngineObject* sender);

    // Mail.
    void openMailBox(zvengine::EngineObject* sender);
    void updateMailBox() override;
    void openMailDetailBox(zvengine::EngineObject* sender);
    void checkMailAdDone();
    void openMailDetailBoxById(int index);
    void doGetAndDeleteMailDialogBox(zvengine::EngineObject* sender);
    void doDeleteMailDialogBox(zvengine::EngineObject* sender);
    void doOpenReSendMailDialogBox(zvengine::EngineObject* sender);
    void doOpenSendMailDialogBox(zvengine::EngineObject* sender);
    void doSendMailDialogBox(zvengine::EngineObject* sender);
    void closeSendMailDialogBox(zvengine::EngineObject* sender);
    void closeGetMailDialogBox(zvengine::EngineObject* sender);
    void closeActiveMailBox(zvengine::EngineObject* sender);

    // Achievements and week gifts.
    void openAchiveBox(zvengine::EngineObject* sender);
    void openWeekGiftBox(zvengine::EngineObject* sender);
    void selectChengJiuType(zvengine::EngineObject* sender);
    void updateWeekGiftPro() override;
    void doGiftAchivePrize(zvengine::EngineObject* sender);
    void doWeekGiftMissionCompelet(zvengine::EngineObject* sender);
    void doWeekGiftGet(zvengine::EngineObject* sender);
    void closeAchiveBox(zvengine::EngineObject* sender);

    // Item bag.
    void openItemBagBox(zvengine::EngineObject* sender);
    void updateItemBagBox() override;
    void selectItemIcon(zvengine::EngineObject* sender, zvengine::TouchEventType phase);
    void openItemTips(zvengine::EngineObject* sender, zvengine::TouchEventType phase);
    void clearItemBagSelect();
    void clearItemBox();
    int GetSelectItemPos() const;
    void ClearSelectItemPos();
    void _doItemArrange(zvengine::EngineObject* sender);
    void closeItemBagBox(zvengine::EngineObject* sender);

    // Item level-up.
    void openItemLevelUpBox(int bagPosition) override;
    void _doItemLevelUp(zvengine::EngineObject* sender);
    void doItemLevelUp(zvengine::EngineObject* sender);
    void closeItemLevelUpBox(zvengine::EngineObject* sender);

    // Gem inlay.
    void _doItemXiangQian(zvengine::EngineObject* sender);
    void openItemXiangQianBox(int bagPosition);
    void _doItemXiangQianOK(zvengine::EngineObject* sender);
    void _doItemXiangQianCancel(zvengine::EngineObject* sender);

    // Decomposing and selling one item.
    void openItemDisassemblyBox(int bagPosition) override;
    void _doItemDecompose(zvengine::EngineObject* sender);
    void doItemDecompose(zvengine::EngineObject* sender);
    void doItemSell(int bagPosition) override;
    void _doItemSell(zvengine::EngineObject* sender);
    static void doItemSellOK(void* layer);

    // Batch selling and decomposing.
    void _doItemBatch(zvengine::EngineObject* sender);
    void openItemBatchBox();
    void nextItemLevelFromBatchBox(zvengine::EngineObject* sender);
    void prefItemLevelFromBatchBox(zvengine::EngineObject* sender);
    void openItemSellBoxByBatch(zvengine::EngineObject* sender);
    static void _doItemBatch_Sell(void* layer);
    void openItemDisassemblyBoxByBatch(zvengine::EngineObject* sender);
    void _doItemBatch_Resolve(zvengine::EngineObject* sender);
    void closeItemBatchBox(zvengine::EngineObject* sender);

    // Appraisal and opening gift items.
    void _doItemAppraisal(zvengine::EngineObject* sender);
    static void doItemAppraisalOK(void* layer);
    void _doItemOpen(zvengine::EngineObject* sender);
    // Three entries.
    void openGetItemBox(ZV_DB_Item* items);

    // Tank info panel (with its equipment slots, weight line and chart).
    void openMyTankInfoBox(int id) override;
    void openPlayerTankInfoBoxOK(zvengine::EngineObject* sender);
    void openTankInfoBox(zvengine::Node* panel, int id, int generation, ZV_DB_TankInfo& block, bool own);
    void selectTankEquip(zvengine::EngineObject* sender, zvengine::TouchEventType phase);
    void checkTankInfoBottomBtn();
    void closeTankInfoBox(zvengine::EngineObject* sender);
    void closePlayerTankInfoBox(zvengine::EngineObject* sender);
    bool GetSpesceChatForAttrType(tank_technique_base_type type, short value, char* out, Table_SkillBase* skill);

    // Equipping and unequipping items.
    void _doItemEquip(zvengine::EngineObject* sender);
    void _doItemUnquip(zvengine::EngineObject* sender);
    void _AutoSelectEquipPos(int hint);
    int _GetSelectEquipPos() const;
    void _ClearSelectEquipPos();
    void clearTankEquipSelect();
    void _ChangeWeightValue(int delta);
    void _ClearWeightValue();

    // Best set and attachment unloading.
    void selectTankBest(zvengine::EngineObject* sender);
    void selectTankAttachmentBestXieZai(zvengine::EngineObject* sender);
    void ret_selectTankBest(int tankId, int attachmentId) override;

    // Tank house and buying tanks by fragments.
    void openTankHouseBox(zvengine::EngineObject* sender);
    void closeTankHouseBox(zvengine::EngineObject* sender);
    void selectTankIcon(zvengine::EngineObject* sender, zvengine::TouchEventType phase);
    void openTankByCoozaOk(int code);

    // Tank skills.
    void openTankSkillBox(zvengine::EngineObject* sender);
    void closeTankSkillBox(zvengine::EngineObject* sender);
    void updateTankSkillBox();
    void selectTankNext(zvengine::EngineObject* sender);
    void selectTankPre(zvengine::EngineObject* sender);
    void selectTankSkill(zvengine::EngineObject* sender);
    void doSkillLevelUp(zvengine::EngineObject* sender);
    void closeSkillLevelUpBox(zvengine::EngineObject* sender);

    // ===== Members, in declaration order (the layer lets them go in the
    // reverse order). =====
    ZVPlayerTankBasePk m_myTankData{};
    zvengine::RefPtr<zvengine::Node> m_pMainPlane;
    zvengine::RefPtr<zvengine::Node> m_pMapsView;
    zvengine::RefPtr<zvengine::Node> m_pTankInfoUI;
    zvengine::RefPtr<zvengine::Node> m_pTankHouseUI;
    zvengine::RefPtr<zvengine::Node> m_pItemBagUI;
    zvengine::RefPtr<zvengine::Node> m_pOperationNode;
    zvengine::RefPtr<zvengine::Node> m_pTankSkillUI;
    zvengine::RefPtr<zvengine::Node> m_pMissionUI;
    zvengine::RefPtr<zvengine::Node> m_pHeadIcon;
    zvengine::RefPtr<zvengine::LoadingBar> m_pExpBar;
    zvengine::RefPtr<zvengine::Node> m_pLevelUpBox;
    zvengine::RefPtr<zvengine::Node> m_pGiftBox;
    zvengine::RefPtr<zvengine::Node> m_pItemLevelUpBox;
    zvengine::RefPtr<zvengine::Node> m_pSkillLevelUpBox;
    zvengine::RefPtr<zvengine::Node> m_pItemBatchBox;
    zvengine::RefPtr<zvengine::Node> m_pPlayerInfoUI;
    zvengine::RefPtr<zvengine::Node> m_pGhostControl;
    zvengine::RefPtr<zvengine::Node> m_pPlayerTankInfoUI;
    zvengine::RefPtr<zvengine::Node> m_pFriendsUI;
    zvengine::RefPtr<zvengine::Button> m_pBtnFriends;
    zvengine::RefPtr<zvengine::Node> m_pBankUI;
    zvengine::RefPtr<zvengine::Node> m_pShopUI;
    zvengine::RefPtr<zvengine::Node> m_pShuiJingBox;
    zvengine::RefPtr<zvengine::Node> m_pChengJiuUI;
    zvengine::RefPtr<zvengine::Node> m_pTopUI;
    zvengine::RefPtr<zvengine::Node> m_pActiveMailUI;
    zvengine::RefPtr<zvengine::Node> m_pGetMailBox;
    zvengine::RefPtr<zvengine::Node> m_pSendMailBox;
    zvengine::RefPtr<zvengine::Node> m_pBlockPanel;
    zvengine::RefPtr<zvengine::Node> m_pTopLeftBar;
    zvengine::RefPtr<zvengine::Node> m_pTopRightBar;
    zvengine::RefPtr<zvTag> m_pNewStageTag;
    zvengine::RefPtr<zvengine::Node> m_pEffectScreen;
    zvengine::RefPtr<zvOperationMenu> m_pOperationMenu;
    zvengine::RefPtr<zvTag> m_pSelectTag;
    // The world-map tank view (a `WorldSceneTank` of the sprites layer).
    zvengine::RefPtr<zvengine::Node> m_pWorldTank;
    zvengine::RefPtr<zvengine::Button> m_pShopBuyButton;
    int m_nTankPathId = 0;
    zvengine::RefPtr<zvengine::ScrollView> m_pMapScrollView;
    // World-map path id -> its "MapNode<id>" child of the map scroll view.
    std::map<int, zvengine::RefPtr<zvengine::Node>> m_mapNodes;
    zvengine::RefPtr<zvengine::Text> m_pNameText;
    zvengine::RefPtr<zvengine::Text> m_pLevelText;
    zvengine::RefPtr<zvengine::Text> m_pInitMoneyText;
    zvengine::RefPtr<zvengine::Text> m_pMyMoneyText;
    zvengine::RefPtr<zvengine::Text> m_pTiLiText;
    zvengine::RefPtr<zvengine::Text> m_pJunkaText;
    zvengine::RefPtr<zvengine::Text> m_pCoozaText;
    zvengine::RefPtr<zvengine::ScrollView> m_pItemListView;
    zvengine::RefPtr<zvengine::ScrollView> m_pTankListView;
    zvengine::RefPtr<zvengine::ScrollView> m_pShopListView;
    int m_nSelectTankId = 1;
    int m_nSelectItemPos = -1;
    int m_nSelectShopPos = 0;
    int m_nShopType = 0;
    int m_nAdMailIndex = -1;
    int m_nTopType = 0;
    int m_nTopPage = 0;

    // ===== Tank house, skills, best set and after-battle boxes
    // (CitySceneUI_tankhouse/_skills/_bestset/_afterbattle.cpp). =====
    // After a garage change of the record: request 15 with the host's
    // refresh (PlayerDataBase::UploadBagAndTanks), request 17 (cooza,
    // junka) and, when asked, request 28 (the achievement block).
    void UploadGarageChange(bool achievements);
    // The new-tank form's store offer view (the base panel's store offer,
    // `BattleStoreObject::init_data(code, generation, 1, false, false)` with
    // its price hidden), added to parent; CitySceneUI_afterbattle_seams.cpp.
    void AddNewTankView(zvengine::Node* parent, int code, int generation);
    // One icon of the tank house at its cell and its touch button.
    void AddTankHouseIcon(zvengine::Node* content, zvengine::Vec2 cell, int code, int generation);
    // The best-set buttons' shared 0.5 s throttle (action tag 4): true while
    // it runs, else it starts.
    bool BestSetThrottled();
    // The reward box's steps: the body for the icon count with its slots
    // emptied (null without one), slot "Node_Item<n>", a new icon in a
    // slot, the icon's tooltip handler.
    zvengine::Node* PrepareGiftBox(int icons);
    static zvengine::Node* GiftSlot(zvengine::Node* body, int slot);
    static zvItem* AddGiftIcon(zvengine::Node* slot);
    void BindGiftTips(zvItem* icon);
    // Next (1) or previous (-1) owned tank or attachment of the ring.
    void StepSelectedTank(int direction);
    // An effect sound once at the effect volume, its "%s" taking ".mp3".
    static void PlayEffect(const char* format);
    // The skill the level-up dialog shows: the selected code and the skill
    // id at its index, checked again when OK is pressed.
    int m_nSkillDialogCode = 0;
    int m_nSkillDialogSkill = 0;

    // The layout positions of the HUD bars and the main plane, recorded by
    // init: the home positions of the slides.
    static inline zvengine::Vec2 s_TopLeftBar_pos;
    static inline zvengine::Vec2 s_TopRightBar_pos;
    static inline zvengine::Vec2 s_MainPlane_pos;

    // --- Social panels (profiles, mail, friends, rankings) ---
    // The profile's tank grid and achievement boxes (CitySceneUI_profile.cpp).
    void FillProfileGrid(ZV_DB_GhstPlayerBasePk& shown);

private:
    // The menu button of a badge: "Btn_Friends" for 6, else "Btn_<id>" of
    // the main plane; null when missing.
    zvengine::Node* NewTagButton(int id) const;
    void SlideTo(zvengine::Node* part, const zvengine::Vec2& from, const zvengine::Vec2& to, bool immediate);

    // Building steps (CitySceneUI_build.cpp).
    bool BuildLayout();
    bool BindRootChildren(zvengine::Node* root);
    void BindTexts(zvengine::Node* root);
    void BindClicks(zvengine::Node* root);
    void BindSignature();
};
