/*
 * Turns the actions an item allows into titled buttons and passes each click on to the garage of
 * the running city. init_itembag stores the position that the handlers later use, either as a bag
 * index or as an equipment slot depending on the mode. The handlers look the city up again on each
 * click and do nothing without one. A successful equip or unequip ends in equipDone, which updates
 * and uploads the player's data before refreshing the panels.
 */
#include "ui/zvOperationMenu.h"

#include "app/ZVBattleFeildSceneLink.h"
#include "app/ZVCitySceneLink.h"
#include "app/ZVDialogBoxLink.h"
#include "app/ZVRunningSceneLink.h"
#include "data/ItemBaseTableManager.h"
#include "data/ItemEffectTableManager.h"
#include "engine/render/Label.h"
#include "engine/ui/Button.h"
#include "player/PlayerDataBase.h"
#include "ui/ZVCityGarageLink.h"
#include "ui/ZVWidgetLinks.h"
#include "ui/zvWidgetHelpers.h"

#include <cstdio>
#include <functional>
#include <vector>

using namespace zvengine;

namespace {

// Chat text numbers, used for the button titles and for the messages of refused actions.
enum : int {
    kChatSell = 113,
    kChatUnequipRefused = 121,
    kChatEquip = 178,
    kChatLevelUp = 179,
    kChatUnequip = 181,
    kChatDecompose = 194,
    kChatNoSlot = 203,
    kChatOverWeight = 268,
    kChatAlreadyWorn = 478,
};

constexpr int kBagSlots = 100;
constexpr const char* kClickSound = "audio/effect/move_click%s";
constexpr const char* kOpenSound = "audio/effect/open_ui%s";

// The city screen of the running battle scene, or null.
struct City {
    ZVCitySceneLink* screen = nullptr;
    // The same object as screen, seen through its garage interface. The bool test rests on this
    // pointer, so a true City has both.
    ZVCityGarageLink* garage = nullptr;
    explicit operator bool() const { return garage != nullptr; }
};

// Each link may be null, so they are tested in order before use; any failure gives an empty City.
City RunningCity()
{
    const ZVWidgetLinks& links = ZVGetWidgetLinks();
    City city;
    if (!links.scene || links.scene->GetRunningSceneKind() != ZVRunningSceneLink::Kind::battle || !links.battle ||
        !links.battle->HasBattleScene())
        return city;
    city.screen = links.battle->GetCityScene();
    city.garage = dynamic_cast<ZVCityGarageLink*>(city.screen);
    return city;
}

void Message(int chat)
{
    if (ZVDialogBoxLink* dialog = ZVGetWidgetLinks().dialog)
        dialog->init_data2(zvChatText(chat), nullptr, 1, 24, nullptr, nullptr, "");
}

// The range check guards the array access. Null also means that the item in the slot has no row.
const Table_ItemBase* BagRow(int position)
{
    if (position < 0 || position >= kBagSlots)
        return nullptr;
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    return ItemBaseTableManager::GetInstance()->GetDataById(store->m_player->bag[position].item.nId);
}

// The item row's picture number is the key into the effect table. The doubled percent sign
// survives formatting: sound 7 gives "audio/effect/item7%s", the same form as the other sound
// names here.
void PlayItemSound(int itemId)
{
    const Table_ItemBase* row = ItemBaseTableManager::GetInstance()->GetDataById(itemId);
    const Table_ItemEffect* effect = row ? ItemEffectTableManager::GetInstance()->GetDataById(row->m_nIcon) : nullptr;
    if (!effect)
        return;
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "audio/effect/item%d%%s", effect->m_nSound);
    zvPlayEffectSound(prefix);
}

} // namespace

bool zvOperationMenu::init_itembag(int position, int mode)
{
    if (position < 0 || position >= kBagSlots)
        return false;
    Node* root = zvAddScreenLayout(this, kLayout);
    if (!root)
        return false;
    m_nPosition = position;
    m_nMode = mode;

    // Only direct children that are buttons count, and their order in the layout decides which
    // action each one gets.
    std::vector<Button*> buttons;
    for (Node* child : root->getChildren())
        if (auto* b = dynamic_cast<Button*>(child))
            buttons.push_back(b);

    struct Action {
        int title;
        void (zvOperationMenu::*handler)(EngineObject*);
    };
    std::vector<Action> shown;
    if (mode == mode_bag) {
        const Table_ItemBase* row = BagRow(position);
        if (!row)
            return false;
        // Types 5 and 6 can only be sold. Any other item with m_nUpgradeTo 0 gets Equip, Decompose
        // and Sell on the first three buttons.
        const bool material = row->m_nType == 5 || row->m_nType == 6;
        if (!material)
            shown.push_back({kChatEquip, &zvOperationMenu::doItemEquip});
        if (!material && row->m_nUpgradeTo != 0)
            shown.push_back({kChatLevelUp, &zvOperationMenu::doItemLevelUp});
        if (!material)
            shown.push_back({kChatDecompose, &zvOperationMenu::doItemDecompose});
        shown.push_back({kChatSell, &zvOperationMenu::doItemSell});
    } else if (mode == mode_equipped) {
        shown.push_back({kChatUnequip, &zvOperationMenu::doItemUnquip});
    } else {
        // An unknown mode succeeds but leaves the layout's buttons as loaded, with no listeners
        // set here.
        return true;
    }

    // All are hidden first, so buttons left over after the list runs out stay hidden.
    for (Button* b : buttons)
        b->setVisible(false);
    for (size_t i = 0; i < shown.size() && i < buttons.size(); ++i) {
        Button* b = buttons[i];
        b->setVisible(true);
        // The listener stores a plain pointer to the menu, so it must not outlive it.
        b->setClickListener(std::bind(shown[i].handler, this, std::placeholders::_1));
        b->setTitleText(zvChatText(shown[i].title));
        b->setTitleFontSize(24);
        b->setTitleColor({255, 255, 0});
        if (Label* title = b->getTitleLabel())
            title->enableShadow({0, 0, 0, 255}, {2, -2}, 0);
    }
    return true;
}

void zvOperationMenu::doItemSell(EngineObject*)
{
    if (City city = RunningCity())
        city.garage->doItemSell(m_nPosition);
}

void zvOperationMenu::doItemLevelUp(EngineObject*)
{
    City city = RunningCity();
    if (!city)
        return;
    // Keeps the menu alive until the handler returns, even if the garage call removes it from the
    // scene.
    RefPtr<Node> keep(this);
    city.garage->openItemLevelUpBox(m_nPosition);
    zvPlayEffectSound(kClickSound);
}

void zvOperationMenu::doItemDecompose(EngineObject*)
{
    City city = RunningCity();
    if (!city)
        return;
    RefPtr<Node> keep(this);
    city.garage->openItemDisassemblyBox(m_nPosition);
    zvPlayEffectSound(kClickSound);
}

void zvOperationMenu::doItemEquip(EngineObject*)
{
    City city = RunningCity();
    if (!city)
        return;
    RefPtr<Node> keep(this);
    // With the tank panel closed, the click only opens it; equipping takes another click once it
    // is visible.
    if (!city.screen->IsPanelVisible(ZVCitySceneLink::Panel(ZVCityGarageLink::kTankPanel))) {
        city.garage->openMyTankInfoBox(1);
        zvPlayEffectSound(kOpenSound);
        return;
    }
    if (!BagRow(m_nPosition))
        return;
    ZV_DB_PlayerBasePk& player = *PlayerDataBase::CreateSingleInstance()->m_player;
    // Read before the call, because a successful equip takes the item out of this bag slot.
    const int itemId = player.bag[m_nPosition].item.nId;
    const int rc = player.AddTankEquip(city.garage->GetSelectTankId(), m_nPosition, -1);
    // Positive means success. The codes -1 and -2 have their own messages and must be tested
    // before the general case of 0 or less.
    if (rc == -1) {
        Message(kChatOverWeight);
    } else if (rc == -2) {
        Message(kChatAlreadyWorn);
    } else if (rc <= 0) {
        city.garage->clearTips();
        Message(kChatNoSlot);
        zvPlayEffectSound(kClickSound);
    } else {
        equipDone(itemId);
    }
}

// The position is an equipment slot here. A null result means the removal was refused, and nothing
// is uploaded.
void zvOperationMenu::doItemUnquip(EngineObject*)
{
    City city = RunningCity();
    if (!city)
        return;
    RefPtr<Node> keep(this);
    ZV_DB_PlayerBasePk& player = *PlayerDataBase::CreateSingleInstance()->m_player;
    ZV_DB_Item* moved = player.RemoveTankEquip(city.garage->GetSelectTankId(), m_nPosition);
    if (!moved) {
        Message(kChatUnequipRefused);
        return;
    }
    equipDone(moved->item.nId);
}

// Attributes are recomputed before the upload and the panel refresh, so both work from the new
// values. The upload happens even without a city to refresh.
void zvOperationMenu::equipDone(int itemId)
{
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    store->UpdateAttrByEquipSkill();
    store->UploadBagAndTanks();
    if (City city = RunningCity()) {
        city.garage->openMyTankInfoBox(city.garage->GetSelectTankId());
        city.garage->updateItemBagBox();
        city.garage->clearTips();
    }
    PlayItemSound(itemId);
}
