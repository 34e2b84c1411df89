#pragma once

#include "engine/core/Node.h"

namespace zvengine {
class EngineObject;
}

// The pop-up column of buttons beside an item in the garage: Unequip for a
// worn item (mode 2, position = equipment slot 0..7); Equip, Level up,
// Decompose and Sell as far as a bag item allows (mode 1, position = bag
// slot 0..99). Layout "main/ui/%s/OperationMenu.uib" (child "node"), whose
// root's children are the buttons, used in order.
class zvOperationMenu : public zvengine::Node {
public:
    static constexpr const char* kLayout = "main/ui/%s/OperationMenu.uib";
    enum Mode : int { mode_bag = 1, mode_equipped = 2 };

    static zvOperationMenu* create() { return zvengine::create<zvOperationMenu>(); }
    const char* kindName() const override { return "zvOperationMenu"; }

    // False for a position outside 0..99 and, in mode 1, for a bag item
    // without an item row.
    virtual bool init_itembag(int position, int mode);

    // Click handlers; each acts only while the running scene is the battle
    // scene with a city screen.
    void doItemEquip(zvengine::EngineObject* sender);
    void doItemLevelUp(zvengine::EngineObject* sender);
    void doItemDecompose(zvengine::EngineObject* sender);
    void doItemSell(zvengine::EngineObject* sender);
    void doItemUnquip(zvengine::EngineObject* sender);

    int getItemPosition() const { return m_nPosition; }
    int getMode() const { return m_nMode; }

private:
    void equipDone(int itemId);

    int m_nPosition = 0;
    int m_nMode = 0;
};
