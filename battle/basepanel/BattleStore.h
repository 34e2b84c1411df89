#pragma once

#include "engine/core/EngineObject.h"
#include "engine/core/Node.h"

#include <cstdint>
#include <vector>

class BattleBaseManager;
class zvShadowLabel;
class zvTank;
struct Table_TankData;
namespace zvengine {
class Sprite;
}

// One offer of the battle store: a tank or one level of an attachment with
// its picture and price. The info box draws its item with it and the
// city's garage panels reuse its price colouring and visibility.
class BattleStoreObject : public zvengine::Node {
public:
    static constexpr zvengine::Vec2 kViewAt{24, 21};
    static constexpr float kViewScale = 1.25f;

    static BattleStoreObject* create();
    const char* kindName() const override { return "BattleStoreObject"; }
    ~BattleStoreObject() override;

    // code: a tank id (below 1000) or a user attachment id x 1000; false when
    // the code is not positive or its rows are missing.
    virtual bool init_data(int code, int generation, int chainLevel, bool clickable, bool gridBackground);
    // Red while the money cannot pay the price, else the plain colour.
    void UpdatePayTFColor(int money);
    void SetVisibleJunka(bool visible);
    void onClickCallback(zvengine::EngineObject* button);

    int GetCode() const { return m_nCode; }
    int GetPrice() const { return m_nPrice; }
    int GetGeneration() const { return m_nGeneration; }
    int GetChainLevel() const { return m_nChainLevel; }
    const Table_TankData* GetTankRow() const { return m_pTankRow; }
    zvShadowLabel* GetPriceLabel() const { return m_pPriceLabel.get(); }
    zvTank* GetTankView() const { return m_pTankView.get(); }
    zvengine::Sprite* GetAttachSprite() const { return m_pAttachSprite.get(); }
    zvengine::Sprite* GetJunkaIcon() const { return m_pJunkaIcon.get(); }

private:
    zvengine::RefPtr<zvTank> m_pTankView;
    zvengine::RefPtr<zvengine::Sprite> m_pJunkaIcon;
    zvengine::RefPtr<zvengine::Sprite> m_pAttachSprite;
    int32_t m_nCode = 0;
    zvengine::RefPtr<zvShadowLabel> m_pPriceLabel;
    const Table_TankData* m_pTankRow = nullptr;
    int32_t m_nPrice = 0;
    int32_t m_nGeneration = 0;
    int32_t m_nChainLevel = 0;
};

// The store page of the base panel: every tank and attachment level the
// account record owns, offered for the battle money, seven a row. Built once
// when the panel is bound; only the price colours change afterwards.
class BattleStore : public zvengine::Node {
public:
    // The cheapest tank of a store without tank offers.
    static constexpr int kNoTankCost = 9999999;
    static constexpr int kColumns = 7;
    static constexpr float kCellWidth = 116.5f;
    static constexpr float kCellHeight = 112;

    static BattleStore* create();
    const char* kindName() const override { return "BattleStore"; }
    ~BattleStore() override;

    virtual void init_data(BattleBaseManager* manager);
    void UpdatePostion();
    // Recolours every price against the battle money.
    void UpdatePayTFColor();
    int GetTankMinCost() const;
    // The offers, in list order.
    zvengine::Node* GetItemNode() const { return m_pItemNode.get(); }
    BattleStoreObject* GetOffer(int index) const;

    // The number of rows of an attachment's level chain, walked from the
    // chain's first row: a self-link ends it and counts, an empty link
    // ends it and counts one more.
    static int ChainLength(int userAttachmentId);

private:
    BattleBaseManager* m_pManager = nullptr;
    zvengine::RefPtr<zvengine::Node> m_pItemNode;
};

// The store's offers as (code, generation) pairs: owned tanks 1..50, then
// owned attachments as id x 1000, each in index order (the city's garage
// lists the same).
struct ZVStoreOffer {
    int code = 0;
    int generation = 0;
};
std::vector<ZVStoreOffer> ZVOwnedStoreOffers();
