#pragma once

#include "battle/basepanel/BattleTankInfoBox.h"
#include "battle/scene/ZVBattleUpperParts.h"
#include "engine/core/Geometry.h"
#include "engine/core/EngineObject.h"
#include "engine/ui/UiTypes.h"
#include "player/ZVStorageTankPk.h"

namespace zvengine {
class Button;
class EngineObject;
class Event;
class Layout;
class ListView;
class Node;
class ScrollView;
class Touch;
class TouchListener;
class Widget;
} // namespace zvengine

class BattleStorage;
class BattleStorageObject;
class BattleStore;

// The base panel over the battlefield: tab pages for the base storage, the
// battle store and the upgrades of each own base, the tank info box that
// opens for a stored item or an offer, and the storage grid's drag state.
// The battle scene makes one through its maker, binds it once to its layout
// and opens it when the player enters the own base. It only mirrors what the
// host sends and sends battle requests; nothing here decides the battle.
// Main thread only.
class BattleBaseManager : public ZVBattleBasePanel {
public:
    // Page of SelectOpen: 0 storage, 1 store, 2..5 the base tabs
    // "Btn_Menu_3".."Btn_Menu_6"; 6 and 7 have no tab.
    enum BaseManagerType : int { kStorage = 0, kStore = 1, kFirstBase = 2, kPageCount = 8 };

    // Actions on the root layout: the touch block after a page switch or a
    // box button, the long press and the upgrade throttle of the upgrades.
    static constexpr int kTouchBlockTag = 1;
    static constexpr float kTouchBlockSeconds = 0.5f;
    static constexpr int kTipsTag = 6000;
    static constexpr int kTopTabZ = 8;
    // Tutorial flags of the player record.
    static constexpr int kFirstDeployFlag = 1000;
    static constexpr int kStoreTutorialFlag = 1003;
    // Chat texts: the tab titles, the storage and upgrade hints.
    static constexpr int kStorageTitle = 19, kStoreTitle = 20, kStorageHint = 17, kUpgradeHint = 473;
    // The store page's scroll height: at least 430, rows of 114 less 12.
    static constexpr float kStoreMinHeight = 430, kStoreRow = 114, kStoreRowTrim = 12;
    static constexpr int kStoreColumns = 7;
    // Where the grid sits against its frame "TouchForStart".
    static constexpr zvengine::Vec2 kGridOffset{24, -72};
    static constexpr const char* kNewStageName = "newStage";

    BattleBaseManager();
    ~BattleBaseManager() override;
    BattleBaseManager(const BattleBaseManager&) = delete;
    BattleBaseManager& operator=(const BattleBaseManager&) = delete;

    void init_data(zvengine::Node* layout, zvengine::Node* infoNode) override;
    void setVisible(bool visible) override;
    bool isVisible() const override;
    void SelectOpen(int type);

    void openStorageCallback(zvengine::EngineObject* button);
    void openStoreCallback(zvengine::EngineObject* button);
    void openBaseUpgradeCallback(zvengine::EngineObject* button);
    void closeCallback(zvengine::EngineObject* button);
    bool swallowTouchBegan(zvengine::Touch& touch, zvengine::Event& event);

    void SetTouchBlock();
    bool IsTouchBlock() const;
    void clearTips();

    BattleStorage* GetStorage() const;
    BattleStore* GetStore() const;
    BattleStorageObject* GetStorageInfoByPosIdx(int column, int row) const;
    zvengine::Node* GetDragObject() const { return m_pDragObject.get(); }
    ZVStorageTankPk* GetDragObjectInfo() { return &m_DragObjectInfo; }

    // The marker on the first stored item (forwarded to the grid).
    void SetNewStage();
    void ClearNewStage();
    // A marker "newStage" on a button.
    void SetNewStage(zvengine::Node* node, zvengine::Vec2 position, float scale, float scaleX, float scaleY);
    void ClearNewStage(zvengine::Node* node);

    void InitTankInfoBox(ZVStorageTankPk& record);
    void CreateStoreInfoBox(int code, int generation, int chainLevel);
    void CloseTankInfoBox();
    BattleTankInfoBox& GetTankInfoBox() { return m_TankInfoBox; }

    void Release() override;

    // The storage grid's touches on "TouchForDrag" (BattleBaseManager_drag.cpp).
    void clickStorageCallback(zvengine::EngineObject* sender, zvengine::TouchEventType phase);
    void SetDragObject(const ZVStorageTankPk& record);
    void ClearDragObject();

    // The host's storage messages.
    void ClearStorage() override;
    void AddStorage(const ZVStorageTankPk& entry) override;
    void UpdateStorage(const ZVStorageTankPk& entry) override;
    void RemoveStorage(int objectId) override;

    // Base upgrades (BattleBaseManager_upgrade.cpp): the tabs of the own
    // bases, the list of the base shown and the host's answers.
    void updateSelectBaseUpgradeTeamTims() override;
    void updateSelectBaseUpgradeTeamTimOne(int building, bt_BaseUpgradeInfo upgrade, uint64_t endTime) override;
    void updateBaseUpgradeCostColor() override;
    void cancelBaseUpgradeBuilding(int building, bt_BaseUpgradeInfo upgrade) override;
    void updateBaseUpgradeMune() override;
    void updateBaseUpgrade(ZVBtObject* building) override;
    void updateBaseUpgradeMune_Hub() override;
    void clearBaseUpgradeListView();
    void onTouchBaseUpgradeItem(zvengine::EngineObject* cell, zvengine::TouchEventType phase);
    void showBaseUpgradeTips(zvengine::Widget* cell);
    // The radial cover of a busy upgrade: from min(remaining, total) of the
    // base's reduced time down to nothing.
    void doBaseUpgradeImageCooding(zvengine::Widget* cell, int baseId, int upgradeId, int64_t remaining);
    zvengine::ListView* GetBaseUpgradeList() const { return m_pBaseUpgradeList.get(); }
    // The store's price colours after a money change.
    void UpdatePayTFColor() override;

    zvengine::Layout* GetLayout() const { return m_pLayout.get(); }
    zvengine::Node* GetTouchForStart() const { return m_pTouchForStart.get(); }
    zvengine::Button* GetTabButton(int type) const;
    zvengine::TouchListener* GetTouchListener() const { return m_pTouchListener.get(); }

private:
    zvengine::Node* Child(const char* name) const;
    void SetShown(const char* name, bool shown) const;
    // Cell k of the upgrade list (row k / 5), rows cloned as needed.
    zvengine::Widget* UpgradeCell(int k);

    zvengine::RefPtr<zvengine::ScrollView> m_pStoreBk;
    zvengine::RefPtr<zvengine::Node> m_pStorageBk;
    zvengine::RefPtr<zvengine::Layout> m_pLayout;
    zvengine::RefPtr<zvengine::Node> m_pPages[kPageCount];
    zvengine::RefPtr<zvengine::Button> m_pTabButtons[kPageCount];
    zvengine::RefPtr<zvengine::ListView> m_pBaseUpgradeList;
    zvengine::RefPtr<zvengine::Node> m_pBaseUpgradeItemTemplate;
    zvengine::RefPtr<zvengine::Node> m_pDragObject;
    ZVStorageTankPk m_DragObjectInfo{};
    BattleTankInfoBox m_TankInfoBox;
    zvengine::RefPtr<zvengine::Node> m_pTankInfoNode;
    zvengine::RefPtr<zvengine::Node> m_pTouchForStart;
    zvengine::RefPtr<zvengine::TouchListener> m_pTouchListener;
    int m_nUpgradeTouchMoves = 0;
};

// Drop of the dragged item (source) on another (target): refusal, merge
// preview or battle request 20, by the drop rules.
void DragStorageToWork(const ZVStorageTankPk& target, const ZVStorageTankPk& source);

// The tutorial flags that only this phone sets: true when the player
// record or the settings record holds the flag.
bool ZVTutorialDone(int flag);
// Sets the flag in the player record and in the settings record, and saves
// the settings record so the marker stays gone after a restart.
void ZVSetTutorialDone(int flag);

// Installs the base panel's and the merge preview's makers into the battle
// scene's upper parts (keeping the city screen's).
void ZVInstallBasePanelParts();
