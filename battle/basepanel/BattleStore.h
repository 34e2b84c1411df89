#pragma once

#include "engine/core/EngineObject.h"
#include "engine/core/Node.h"

class BattleBaseManager;

// The store page of the base panel: every owned tank and attachment level
// offered for the battle money. Its offers and prices are the store's own
// work (BattleStore_seams.cpp holds their stand-ins until it lands); the
// panel needs the list node, the recolouring and the cheapest tank.
class BattleStore : public zvengine::Node {
public:
    // The cheapest tank of a store without tank offers.
    static constexpr int kNoTankCost = 9999999;

    static BattleStore* create();
    const char* kindName() const override { return "BattleStore"; }
    ~BattleStore() override;

    virtual void init_data(BattleBaseManager* manager);
    void UpdatePostion();
    void UpdatePayTFColor();
    int GetTankMinCost() const;
    // The offers, in list order.
    zvengine::Node* GetItemNode() const { return m_pItemNode.get(); }

private:
    BattleBaseManager* m_pManager = nullptr;
    zvengine::RefPtr<zvengine::Node> m_pItemNode;
};
