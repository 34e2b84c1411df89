#pragma once

// The garage and item-bag side of the city screen `CitySceneUI`, which sits
// above this layer. The city screen implements it beside the app's
// ZVCitySceneLink (one object), so a widget that holds the battle scene's
// city screen reaches its garage with a cross-cast.
class ZVCityGarageLink {
public:
    // The city screen's panel 1, the tank panel "main_tank_info".
    static constexpr int kTankPanel = 1;

    virtual ~ZVCityGarageLink() = default;

    // Tank index below 1000, attachment id x 1000 otherwise.
    virtual int GetSelectTankId() const = 0;
    virtual void openMyTankInfoBox(int tankId) = 0;
    virtual void updateItemBagBox() = 0;
    virtual void doItemSell(int bagPosition) = 0;
    virtual void openItemLevelUpBox(int bagPosition) = 0;
    virtual void openItemDisassemblyBox(int bagPosition) = 0;
    // Removes the tooltip and menu children (tags 100 and 101), releases
    // the screen's reference to the menu and clears its selections.
    virtual void clearTips() = 0;
};
