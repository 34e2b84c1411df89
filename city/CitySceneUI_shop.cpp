/*
 * Shows one shop's entries as a grid and handles two purchases, a single entry and a refill of the
 * whole shop. Opening picks the shop and updateShopBox draws it from the player record; a press on
 * an icon then sets the position to buy. Each purchase runs in two halves: the first names the
 * price and asks, and the second is the dialog's callback, which reads the record and the price
 * again before it takes anything. The halves share only m_nShopType and m_nSelectShopPos, so
 * updateShopBox must have run before either purchase can work.
 */
#include "city/CitySceneUI.h"
#include "city/CitySceneUI_commerce.h"

#include "app/zv_texts.h"
#include "battle/view/BattleFeild.h"
#include "data/ItemBaseTableManager.h"
#include "data/MapInfoTableManager.h"
#include "data/ShopTableManager.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "player/PlayerDataBase.h"
#include "player/SettingData.h"
#include "player/ZV_DB_PlayerBasePk.h"
#include "player/zv_flash_cost.h"
#include "ui/zvItem.h"
#include "ui/zvTag.h"
#include "ui/zvWidgetHelpers.h"

#include <algorithm>
#include <string>

// The shop panel: the 16 entries of one of the record's four shops, bought
// on the phone (money taken, goods added, entry removed, blocks uploaded)
// and refilled at random for a rising cooza price.

using zvengine::Node;
using zvengine::Vec2;
namespace cc = zvcitycommerce;

namespace {

// Shop ids run from 1 to kShops but entry positions from 0 to kEntries - 1, which is why an id is
// lowered by one where the record's shops are indexed.
constexpr int kShops = 4;
constexpr int kEntries = ZV_DB_Shop::kEntries;
constexpr int kColumns = 4;
constexpr float kCellStep = 125.2f;
constexpr float kCellX = 62, kCellY = -70;
constexpr float kInnerHeight = 2584;
// The count is kept in a uint8_t, so a ceiling below 255 stops it from wrapping round to 0.
constexpr int kMaxRefreshCount = 254;
constexpr int kCurrencyCooza = 5, kCurrencyJunka = 4;
constexpr int kKindFragments = 1, kKindEquip = 2, kKindItem = 3;
constexpr int kRareQuality = 3;
constexpr int kChatAskCooza = 213, kChatAskRefill = 214, kChatAskJunka = 215, kChatNoJunka = 192;
constexpr zvengine::Color4B kPriceColour{255, 255, 50, 255};

const Table_Shop* ShopRow(int shop) { return ShopTableManager::GetInstance()->GetDataById(shop); }

// Checks neither argument: callers must first make sure that shop is 1 to kShops and k is 0 to
// kEntries - 1. The result points into the record, so it shows later changes to that entry.
ZVShopItem* Entry(ZV_DB_PlayerBasePk& record, int shop, int k)
{
    return &record.shops[shop - 1].items[k];
}

Node* FrameSprite(const char* frame, float scale, const Vec2& at)
{
    zvengine::Sprite* sprite = zvengine::Sprite::createWithFrameName(frame);
    if (!sprite)
        return nullptr;
    sprite->setScale(scale);
    sprite->setPosition(at);
    return sprite;
}

// Whether the bag takes the goods of an entry; fragments always fit.
bool BagTakes(const ZV_DB_PlayerBasePk& record, const ZVShopItem& e)
{
    if (e.kind != kKindEquip && e.kind != kKindItem)
        return true;
    // The add is tried on a copy of the record, so the answer comes from the same AddEquip and
    // AddItem that doShoppingOK uses, while the real bag stays as it was.
    ZV_DB_PlayerBasePk probe = record;
    // The value packs two numbers for an item: 12003 calls AddItem(12, 3). For equipment only the
    // part above the thousands counts.
    return e.kind == kKindEquip ? probe.AddEquip(e.value / 1000, 0) != nullptr
                                : probe.AddItem(e.value / 1000, e.value % 1000);
}

} // namespace

// Opens the highest shop id whose threshold lies strictly below the current map's id. With
// thresholds 0, 10 and 20 for shops 1 to 3, map 20 still opens shop 2 and map 21 opens shop 3.
void CitySceneUI::openShopBox()
{
    BattleFeild* view = cc::View();
    const Table_MapInfo* map = view ? view->GetMapRow() : nullptr;
    if (!map)
        return;
    // Zero means that no shop qualifies, and then nothing opens. Taking the maximum makes the
    // result independent of the order of the table.
    int shop = 0;
    for (const auto& [id, row] : ShopTableManager::GetInstance()->GetDataMap())
        if (row->m_nMapThreshold < map->m_nId)
            shop = std::max(shop, id);
    if (shop == 0 || !m_pShopUI)
        return;
    if (m_pBlockPanel)
        m_pBlockPanel->setVisible(true);
    m_pShopUI->setVisible(true);
    updateShopBox(shop);
    zvPlayEffectSound(cc::kOpenSound);
}

// Throws away all cells and builds them again from the record, so it is called after each change
// to the shop as well as on opening. An unknown shop id leaves the panel as it is.
void CitySceneUI::updateShopBox(int shop)
{
    const Table_Shop* row = ShopRow(shop);
    ZV_DB_PlayerBasePk* record = cc::Record();
    if (!row || !record || !m_pShopListView || shop < 1 || shop > kShops)
        return;
    // doShopping and the refill read the shop from this field, so it is set before any new icon
    // can be pressed.
    m_nShopType = row->m_nId;
    zvengine::Layout* inner = m_pShopListView->getInnerContainer();
    Node* items = inner && !inner->getChildren().empty() ? inner->getChildren().front() : nullptr;
    if (!items)
        return;
    // The selection mark hangs in one of these cells and leaves the panel together with them.
    items->removeAllChildren();
    for (int i = 0; i < kEntries; ++i) {
        Node* cell = Node::create();
        if (Node* grid = FrameSprite("tankgrid.png", 1.1f, {}))
            cell->addChild(grid);
        // The integer division gives the row and the remainder the column. Entry 6 is column 2 of
        // row 1, at x 62 + 250.4 = 312.4 and y -70 - 125.2 = -195.2.
        cell->setPosition(kCellX + float(i % kColumns) * kCellStep, kCellY - float(i / kColumns) * kCellStep);
        items->addChild(cell);
        const ZVShopItem& e = *Entry(*record, shop, i);
        // A value of 0 marks an empty entry, which shows just its grid square.
        if (e.value == 0)
            continue;
        zvItem* icon = nullptr;
        const Table_ItemBase* itemRow = nullptr;
        if (e.kind == kKindEquip || e.kind == kKindItem) {
            itemRow = ItemBaseTableManager::GetInstance()->GetDataById(e.value / 1000);
            // Besides skipping unknown goods, this ensures that itemRow is set for equipment when
            // the rare mark below reads it.
            if (!itemRow)
                continue;
            icon = zvItem::create();
            ZVItem item{};
            item.nId = uint16_t(e.value / 1000);
            if (icon && !icon->init_data(item, e.value % 1000, 0))
                icon = nullptr;
        } else if (e.kind == kKindFragments) {
            icon = zvItem::create();
            if (icon && !icon->init_tank(e.value, 1))
                icon = nullptr;
        }
        int price = 0, currency = 0;
        if (icon) {
            icon->setPosition(0, 12);
            cell->addChild(icon);
            if (zvengine::Button* button = icon->getIconButton()) {
                button->setTag(e.value);
                // Packs the position with the kind: entry 5 of kind 2 gives 2005, and
                // selectShopIcon gets 5 back with % 1000.
                button->setUserValue(i + e.kind * 1000);
                // Lets the touch travel on past the icon, so that the scroll view can still follow
                // a drag that starts on one.
                button->setSwallowTouches(false);
                button->setTouchEventListener(
                    [this](zvengine::EngineObject* sender, zvengine::TouchEventType phase) {
                        selectShopIcon(sender, phase);
                    });
            }
            icon->removeChildByName("zhekou");
            icon->removeChildByName("xiyou");
            if (e.IsEdit(ZVShopItem::edit_zhekou))
                if (Node* mark = FrameSprite("ht_dazhe.png", 1.1f, {-3, 3})) {
                    mark->setName("zhekou");
                    icon->addChild(mark);
                }
            if (e.kind == kKindEquip && itemRow->m_nPinzi == kRareQuality && itemRow->m_nSuitId > 0)
                if (Node* mark = FrameSprite("ht_xiyou.png", 1.1f, {-3, 3})) {
                    mark->setName("xiyou");
                    icon->addChild(mark);
                }
            // doShopping and doShoppingOK work out the price with this same call and factor, so
            // the label agrees with what is charged.
            price = e.GetCost(row->m_nPriceFactor);
            currency = e.GetCostType();
        }
        if (zvengine::Sprite* back = zvengine::Sprite::createWithFrameName("grid_bk.png")) {
            back->setScaleX(1.52f);
            back->setScaleY(0.35f);
            back->setPosition(0, -43);
            cell->addChild(back);
        }
        zvengine::Text* label = zvengine::Text::create(std::to_string(price), "", 16);
        if (!label)
            continue;
        label->setName("price");
        label->setAnchorPoint({0, 0.5f});
        label->setPosition(0, -43);
        label->setTextColor(kPriceColour);
        cell->addChild(label);
        // Every currency other than cooza gets the junka coin.
        if (Node* coin = FrameSprite(currency == kCurrencyCooza ? "cooza.png" : "junka_s.png", 0.75f, {-18, 8}))
            label->addChild(coin);
    }
    const zvengine::Size size = m_pShopListView->getInnerContainerSize();
    m_pShopListView->setInnerContainerSize({size.width, kInnerHeight});
    // Cells are placed at negative heights, so their parent goes to the top edge of the inner
    // container: the first row lands at 2584 - 70 = 2514. The jump to the top has to follow the
    // new size.
    items->setPosition(0, kInnerHeight);
    m_pShopListView->jumpToTop();
    clearTips();
}

// Runs for each touch phase. Only Began moves the selection, while all phases go on to
// openItemTips.
void CitySceneUI::selectShopIcon(zvengine::EngineObject* sender, zvengine::TouchEventType phase)
{
    if (m_pShopBuyButton)
        m_pShopBuyButton->setVisible(true);
    auto* button = dynamic_cast<zvengine::Button*>(sender);
    // Relies on the nesting that updateShopBox builds, with the button inside the icon and the
    // icon inside the cell.
    Node* icon = button ? button->getParent() : nullptr;
    Node* cell = icon ? icon->getParent() : nullptr;
    if (!cell)
        return;
    if (phase == zvengine::TouchEventType::Began) {
        // The old mark is taken off first, or two cells would look selected. It must leave its
        // parent before the reset gives up the pointer.
        if (m_pSelectTag) {
            m_pSelectTag->removeFromParent();
            m_pSelectTag.reset();
        }
        if (zvTag* tag = zvTag::create()) {
            m_pSelectTag = tag;
            cell->addChild(tag);
            tag->setPosition(icon->getPosition());
            tag->init_data(0.2f, 1.0f, 1, nullptr, nullptr);
        }
        m_nSelectShopPos = button->getUserValue() % 1000;
        zvPlayEffectSound(cc::kClickSound);
    }
    openItemTips(button, phase);
}

// Takes no money itself. A shortage of cooza offers the bank, whereas a shortage of junka only
// shows a message; a balance equal to the price is enough.
void CitySceneUI::doShopping(zvengine::EngineObject*)
{
    const int s = m_nShopType, k = m_nSelectShopPos;
    const Table_Shop* row = s >= 1 && s <= kShops && k >= 0 && k < kEntries ? ShopRow(s) : nullptr;
    ZV_DB_PlayerBasePk* record = cc::Record();
    if (!row || !record)
        return;
    const ZVShopItem& e = *Entry(*record, s, k);
    const int price = e.GetCost(row->m_nPriceFactor);
    if (e.GetCostType() == kCurrencyCooza) {
        if (record->nCooza >= price)
            cc::Ask(cc::ChatFormat(kChatAskCooza, price), &CitySceneUI::doShoppingOK, this);
        else
            cc::Ask(ZVChatText(cc::kChatNoCooza), &CitySceneUI::openBankBox2, this);
    } else if (e.GetCostType() == kCurrencyJunka) {
        if (record->nJunka >= price)
            cc::Ask(cc::ChatFormat(kChatAskJunka, price), &CitySceneUI::doShoppingOK, this);
        else
            cc::Tell(ZVChatText(kChatNoJunka));
    }
    zvPlayEffectSound(cc::kClickSound);
}

// Callback of the purchase dialog. All refusals come before the payment, so a return on the way
// leaves both money and bag unchanged.
void CitySceneUI::doShoppingOK(void* layer)
{
    CitySceneUI* self = cc::LiveCity(layer);
    if (!self)
        return;
    const int s = self->m_nShopType, k = self->m_nSelectShopPos;
    const Table_Shop* row = s >= 1 && s <= kShops && k >= 0 && k < kEntries ? ShopRow(s) : nullptr;
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    ZV_DB_PlayerBasePk* record = store->m_player.get();
    if (!row || !record)
        return;
    // A copy, unlike the reference in doShopping, so the goods stay fixed while the record is
    // being changed below.
    const ZVShopItem e = *Entry(*record, s, k);
    // The entry may have been emptied between the question and the answer.
    if (e.value == 0)
        return;
    const int price = e.GetCost(row->m_nPriceFactor);
    const int currency = e.GetCostType();
    // The balance is compared again because it may have dropped while the dialog was open.
    if ((currency == kCurrencyCooza && record->nCooza < price) ||
        (currency == kCurrencyJunka && record->nJunka < price))
        return;
    // Goods the bag cannot take would be paid for and lost: refused first.
    if (!BagTakes(*record, e)) {
        cc::Tell(ZVChatText(cc::kChatBagFull));
        return;
    }
    if (currency == kCurrencyCooza) {
        record->SubCooza(price);
        self->SetCooza(record->nCooza, false);
    } else if (currency == kCurrencyJunka) {
        record->SubJunka(price);
        self->SetJunka(record->nJunka, false);
    }
    int completed = 0;
    switch (e.kind) {
    case kKindFragments:
        // Below 1000 the value is a tank id, otherwise an attachment id times 1000: 7 adds a step
        // to tank 7, and 7000 adds one to attachment 7.
        completed = e.value < 1000 ? record->AddTankStep(e.value, 1) : record->AddAttachmentStep(e.value / 1000, 1);
        break;
    case kKindEquip: record->AddEquip(e.value / 1000, 0); break;
    case kKindItem: record->AddItem(e.value / 1000, e.value % 1000); break;
    default: break;
    }
    if (completed != 0) {
        PlayerDataBase::m_btend_rewardcache_data.nNewTankId = completed;
        PlayerDataBase::m_settingdata.bNewTank = 1;
    }
    // Takes the shop as a zero-based index, and comes before the uploads so that the shops are
    // sent without the entry just bought.
    record->RemoveShopItem(s - 1, k);
    store->UploadBagAndTanks();
    cc::UploadMoney();
    cc::UploadShops();
    self->updateShopBox(s);
    zvPlayEffectSound(cc::kPaySound);
}

// Asks without looking at the balance; flashShopItemsOK compares it once the player agrees.
void CitySceneUI::flashShopItems(zvengine::EngineObject*)
{
    const ZV_DB_PlayerBasePk* record = cc::Record();
    if (!record)
        return;
    cc::Ask(cc::ChatFormat(kChatAskRefill, zv_flash_shop_cost(record->nShopFlashCount)),
            &CitySceneUI::flashShopItemsOK, this);
    zvPlayEffectSound(cc::kClickSound);
}

void CitySceneUI::flashShopItemsOK(void* layer)
{
    CitySceneUI* self = cc::LiveCity(layer);
    ZV_DB_PlayerBasePk* record = cc::Record();
    if (!self || !record)
        return;
    // The price depends on the count of earlier refills, so it must be read before the count goes
    // up.
    const int price = zv_flash_shop_cost(record->nShopFlashCount);
    if (record->nCooza < price) {
        cc::Ask(ZVChatText(cc::kChatNoCooza), &CitySceneUI::openBankBox2, self);
        zvPlayEffectSound(cc::kClickSound);
        return;
    }
    record->SubCooza(price);
    self->SetCooza(record->nCooza, false);
    // The sum is made as an int and then capped: 253 becomes 254, and 254 stays 254.
    record->nShopFlashCount = uint8_t(std::min(int(record->nShopFlashCount) + 1, kMaxRefreshCount));
    record->FlashShopData(self->m_nShopType);
    cc::UploadMoney();
    cc::UploadShops();
    self->updateShopBox(self->m_nShopType);
    zvPlayEffectSound(cc::kPaySound);
}

void CitySceneUI::closeShopBox(zvengine::EngineObject*)
{
    // With shop 0 doShopping and doShoppingOK find no row, so an answer that comes after closing
    // buys nothing.
    m_nShopType = 0;
    m_nSelectShopPos = 0;
    clearTips();
    if (m_pShopUI)
        m_pShopUI->setVisible(false);
    closeBlockPanel();
    zvPlayEffectSound(cc::kClickSound);
}
