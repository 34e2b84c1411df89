#pragma once

#include "engine/core/EngineObject.h"
#include "engine/core/Scene.h"
#include "player/ZVStorageTankPk.h"

class BattleBaseManager;
class zvTag;
class zvTank;
namespace zvengine {
class Sprite;
}

// One stored tank or attachment: its view with the hit-point, attachment
// and experience bars. Used by the storage grid, the merge preview and the
// info box.
class BattleStorageObject : public zvengine::Layer {
public:
    static constexpr const char* kHpBarName = "pDrawHudBar";
    static constexpr const char* kAttachBarName = "pDrawHudBar2";
    static constexpr zvengine::Vec2 kViewAt{24, 21};
    static constexpr float kViewScale = 1.25f;

    static BattleStorageObject* create();
    const char* kindName() const override { return "BattleStorageObject"; }
    ~BattleStorageObject() override;

    // False when neither the tank nor the attachment has a row (the item
    // stays, empty).
    virtual bool init_data(const ZVStorageTankPk& record, bool withoutBars);
    // The tank view's and the attachment picture's opacity only.
    void setOpacity(uint8_t opacity) override;
    void UpdateHp();
    bool CanDrag() const { return true; }
    void SetLevel(int level);
    void Release();

    int GetObjectId() const { return m_nObjectId; }
    const ZVStorageTankPk& GetInfo() const { return m_StorageInfo; }
    ZVStorageTankPk& Info() { return m_StorageInfo; }
    zvTank* GetTankView() const { return m_pTankView.get(); }
    zvengine::Sprite* GetAttachSprite() const { return m_pAttachSprite.get(); }
    zvengine::Sprite* GetStarSprite() const { return m_pStarSprite.get(); }

private:
    void AddBar(const char* name, float width, float height, int style, zvengine::Vec2 at, float ratio);

    zvengine::RefPtr<zvTank> m_pTankView;
    zvengine::RefPtr<zvengine::Sprite> m_pAttachSprite;
    zvengine::RefPtr<zvengine::Sprite> m_pStarSprite;
    int32_t m_nObjectId = 0;
    ZVStorageTankPk m_StorageInfo{};
};

// The storage page's grid: seven items a row, four rows shown, in arrival
// order; paged with "btn_pageup" and "btn_pagedown" and counted in
// "Txf_tank_num" (children of the panel's "TouchForStart").
class BattleStorage : public zvengine::Node {
public:
    static constexpr int kColumns = 7;
    static constexpr int kVisibleRows = 4;
    static constexpr float kCellWidth = 116.5f;
    static constexpr float kCellHeight = 112;
    static constexpr int kCapacity = 100;
    static constexpr float kPulseSeconds = 0.5f;
    static constexpr float kPulseScale = 1.2f;

    static BattleStorage* create();
    const char* kindName() const override { return "BattleStorage"; }
    ~BattleStorage() override;

    virtual void init_data(BattleBaseManager* manager);
    void AddData(const ZVStorageTankPk& record);
    void UpdateData(const ZVStorageTankPk& record);
    void RemoveData(int objectId);
    void ClearData();
    BattleStorageObject* GetStorageInfoById(int objectId) const;
    BattleStorageObject* GetStorageInfoByPosIdx(int column, int row) const;
    void UpdatePostion();
    void selectPageUp(zvengine::EngineObject* button);
    void selectPageDown(zvengine::EngineObject* button);
    void ClearDragState();
    void SetNewStage();
    void ClearNewStage();

    int GetCount() const;
    int GetPage() const { return m_nPage; }
    zvengine::Node* GetGrid() const { return m_pGrid.get(); }
    zvTag* GetNewStageTag() const { return m_pNewStageTag.get(); }

private:
    zvengine::Node* FrameChild(const char* name) const;

    zvengine::RefPtr<zvengine::Node> m_pGrid;
    BattleBaseManager* m_pManager = nullptr;
    zvengine::RefPtr<zvTag> m_pNewStageTag;
    int m_nPage = 0;
};
