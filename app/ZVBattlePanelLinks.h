#pragma once

#include "sim/world/zv_sim_types.h"

#include <cstdint>
#include <string>

struct ZVStorageTankPk;

// The panels of the battle scene as the app shell's clients call them; the
// scene hands each out only while it exists.

// The tank info bar `BattleTankInfoBar`.
class ZVBattleTankInfoBarLink {
public:
    virtual ~ZVBattleTankInfoBarLink() = default;

    virtual void FlashSkillButton(int button) = 0;
    virtual void SetAttachmentLock(uint8_t locked) = 0;
    // The view's tank of that battle id now follows the player.
    virtual void acceptAITankFollow(int battleId) = 0;
    virtual void leaveAIFollow(int battleId) = 0;
};

// The battle base panel `BattleBaseManager` with its storage list.
class ZVBattleBaseManagerLink {
public:
    virtual ~ZVBattleBaseManagerLink() = default;

    // `GetStorage()->ClearData()` and `AddData(entry)`.
    virtual void ClearStorage() = 0;
    virtual void AddStorage(const ZVStorageTankPk& entry) = 0;
    // Every worker and cooling timer from the data store's team info.
    virtual void updateSelectBaseUpgradeTeamTims() = 0;
    // endTime: ms of the host's clock, 0 = finished.
    virtual void updateSelectBaseUpgradeTeamTimOne(int building, bt_BaseUpgradeInfo upgrade, uint64_t endTime) = 0;
    virtual void updateBaseUpgradeCostColor() = 0;
    virtual void cancelBaseUpgradeBuilding(int building, bt_BaseUpgradeInfo upgrade) = 0;
    // The upgrade menu after the bases of the shown map changed.
    virtual void updateBaseUpgradeMune() = 0;
    // The life bars of the menu's base entries; nothing until the panel has them.
    virtual void updateBaseUpgradeMune_Hub() {}
    // The storage messages 11 and 12 and the store's price colours after a
    // money change (`GetStorage()->UpdateData`, `RemoveData`,
    // `GetStore()->UpdatePayTFColor`); empty until the panel has them.
    virtual void UpdateStorage(const ZVStorageTankPk&) {}
    virtual void RemoveStorage(int) {}
    virtual void UpdatePayTFColor() {}
};

// The battle's touch controls `ControlLayer`.
class ZVControlLayerLink {
public:
    virtual ~ZVControlLayerLink() = default;

    virtual void ShowAutoAtkBtn(bool visible) = 0;
};

// The settings box `zvSettingBox` with its LAN host list.
class ZVSettingBoxLink {
public:
    virtual ~ZVSettingBoxLink() = default;

    // Shows "address   name" on the next free row of the LAN host list.
    virtual void addObjectToLANList(const std::string& address, const std::string& name) = 0;
};
