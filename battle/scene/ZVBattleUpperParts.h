#pragma once

// The parts of the battle scene that live in the layers above it: the base
// panel `BattleBaseManager` with its tank info box, the merge preview
// `AssembleInfoDialogBox` (battle/basepanel) and the city screen layer
// `CitySceneUI` (city/). The scene reaches them through these interfaces;
// the program installs the makers at start-up. Without a maker the scene
// goes on without that part (tests, and the builds before those layers).

#include "app/ZVBattlePanelLinks.h"
#include "app/ZVCitySceneLink.h"

#include <functional>
#include <memory>

namespace zvengine {
class Node;
}
class ZVBtObject;
struct ZVPlayerTankBasePk;

class ZVBattleBasePanel : public ZVBattleBaseManagerLink {
public:
    // Binds the panel to its layout node "BattleBaseManager" and the info
    // node "BattleTankInfo".
    virtual void init_data(zvengine::Node* layout, zvengine::Node* infoNode) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual bool isVisible() const = 0;
    // A base's upgrade bits changed (batch code 20).
    virtual void updateBaseUpgrade(ZVBtObject*) {}
    // Drops the panel's widgets.
    virtual void Release() = 0;
};

class ZVAssembleInfoPanel {
public:
    virtual ~ZVAssembleInfoPanel() = default;
    virtual void Release() = 0;
};

// The city screen layer: a node the scene adds at z-order 2 while the map
// is a city map.
class ZVCityScreenLayer : public ZVCitySceneLink {
public:
    virtual zvengine::Node* asNode() = 0;
    // One of its panels is open.
    virtual bool isUIopen() const = 0;
    // The layer's copy of the player's own tank record (`m_myTankData`),
    // written when the own tank is created; null when it keeps none.
    virtual ZVPlayerTankBasePk* GetMyTankData() { return nullptr; }
    // The panels the touch controls' interactive button opens by prompt
    // value; the city screen overrides them.
    virtual void openMailBox() {}
    virtual void openMissionUI() {}
    virtual void openTankHouseBox() {}
    virtual void openItemBagBox() {}
    virtual void openShopBox() {}
    virtual void openShuiJingBox() {}
    // The city HUD slides in or out (immediate: placed at once); force
    // is the battle scene's own and the layer ignores it.
    virtual void EnterCityScene(bool immediate, bool force) {}
    virtual void OutCityScene(bool immediate, bool force) {}
    // Drops every retained widget before the layer is let go.
    virtual void Release() = 0;
};

struct ZVBattleUpperParts {
    std::function<std::unique_ptr<ZVBattleBasePanel>()> makeBasePanel;
    std::function<std::unique_ptr<ZVAssembleInfoPanel>()> makeAssembleInfo;
    // The layer with its own building step done; null when it fails.
    std::function<ZVCityScreenLayer*()> makeCityScreen;
};

// Not owned beyond the call; tests put back an empty set.
void ZVSetBattleUpperParts(const ZVBattleUpperParts& parts);
const ZVBattleUpperParts& ZVGetBattleUpperParts();
