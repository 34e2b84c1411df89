/*
 * Carries out the common steps of the item operations: looking up a bag slot with its table row,
 * filling dialog widgets, asking the player and sending the changed record. The functions keep no
 * state between calls and fetch the record afresh, so an upload sends whatever the record holds at
 * that moment and the change has to be made first. Dialog callbacks are plain function pointers
 * that receive the layer as an untyped pointer, and LiveCity turns it back into a usable one.
 */
#include "city/CitySceneUI_items.h"

#include "app/ClientProcessor.h"
#include "app/ZVAccountChannel.h"
#include "app/zv_texts.h"
#include "battle/scene/BattleFeildScene.h"
#include "city/CitySceneUI.h"
#include "data/ItemBaseTableManager.h"
#include "engine/render/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "foundation/ZuvaPacket.h"
#include "player/PlayerDataBase.h"
#include "player/ZV_DB_PlayerBasePk.h"
#include "ui/zvCom.h"
#include "ui/zvDialogBox.h"
#include "ui/zvItem.h"

#include <cstdint>
#include <cstdio>
#include <iterator>

using zvengine::Node;

namespace zvitemops {

namespace {

constexpr zvengine::Color4B kShadowColor{0, 0, 0, 255};
constexpr zvengine::Vec2 kShadowOffset{2, -2};
constexpr int kOneButton = 1;
constexpr int kDialogTextSize = 20;

void SendEncrypted(int16_t id, const void* body, int len)
{
    ZuvaPacket pk;
    pk.set_msg_type(id);
    pk.set(body, len);
    // Encryption follows set, because it works on the body already in the packet.
    pk.xxtea_en();
    ClientProcessor::GetInstance()->send_msg(&pk);
}

} // namespace

ZV_DB_PlayerBasePk* Record() { return PlayerDataBase::CreateSingleInstance()->m_player.get(); }

const Table_ItemBase* Row(int itemId) { return ItemBaseTableManager::GetInstance()->GetDataById(itemId); }

ZV_DB_Item* Slot(int p, const Table_ItemBase** row)
{
    // Cleared first, so that each early return below leaves the caller with a null row.
    if (row)
        *row = nullptr;
    ZV_DB_PlayerBasePk* record = Record();
    // The range is tested before the slot is touched; p may be any number, such as the position
    // left after a selection was cleared.
    if (!record || p < 0 || p >= kBagSlots || record->bag[p].IsEmpty())
        return nullptr;
    // An item whose id has no table row is treated like an empty slot.
    const Table_ItemBase* found = Row(record->bag[p].item.nId);
    if (!found)
        return nullptr;
    if (row)
        *row = found;
    // This points into the record itself, so a change made through it changes the bag and still
    // has to be uploaded.
    return &record->bag[p];
}

bool IsEquipment(int kind) { return kind >= 1 && kind <= 4; }

int MaterialOf(int quality) { return quality == 2 || quality == 3 ? quality : 1; }

int AppraisalCost(int level)
{
    static constexpr int kCosts[] = {100, 200, 500, 1000, 3000, 5000, 10000};
    // Each 50 levels make a tier: level 49 costs 100, level 50 costs 200 and level 120 falls in
    // tier 2 for 500. From level 300 on the price stays at 10000, and a negative level pays the
    // lowest.
    const int tier = level < 0 ? 0 : level / 50;
    return tier >= int(std::size(kCosts)) ? kCosts[std::size(kCosts) - 1] : kCosts[tier];
}

void PlayEffect(const char* prefix)
{
    char file[96];
    // The argument is the format itself, so it may hold one %s and no other conversion. A path
    // over 95 characters would be cut.
    std::snprintf(file, sizeof file, prefix, ".mp3");
    zvCom::playAudio(file, false, PlayerDataBase::GetEffectVolume());
}

std::string Chat(int id) { return ZVChatText(id); }

std::string ChatFormat(int id, ZVFormatArgs args) { return zv_format_text(ZVChatText(id).c_str(), args); }

void SetShadowText(Node* node, const std::string& text)
{
    // A null node fails both casts, so callers can pass the result of a child search directly.
    if (auto* button = dynamic_cast<zvengine::Button*>(node)) {
        button->setTitleText(text);
        if (zvengine::Label* label = button->getTitleLabel())
            label->enableShadow(kShadowColor, kShadowOffset);
    } else if (auto* label = dynamic_cast<zvengine::Text*>(node)) {
        label->setString(text);
        label->enableShadow(kShadowColor, kShadowOffset);
    }
}

void SetButton(Node* root, const char* name, std::function<void(zvengine::EngineObject*)> click, int chat, bool shown)
{
    auto* button = root ? dynamic_cast<zvengine::Button*>(root->getChildByName(name)) : nullptr;
    if (!button)
        return;
    // An empty function leaves the present listener in place, while the visibility is written on
    // each call.
    if (click)
        button->setClickListener(std::move(click));
    if (chat > 0)
        SetShadowText(button, Chat(chat));
    button->setVisible(shown);
}

void SetShown(Node* root, const char* name, bool shown)
{
    if (Node* node = root ? root->getChildByName(name) : nullptr)
        node->setVisible(shown);
}

void ShowNotice(int chat, CitySceneUI* clearTipsOf)
{
    zvDialogBox* box = zvDialogBox::create();
    if (!box)
        return;
    const std::string text = Chat(chat);
    // The layer may be gone by the time the button is pressed.
    void (*clear)(void*) = [](void* layer) {
        if (CitySceneUI* city = LiveCity(layer))
            city->clearTips();
    };
    // The lambda captures nothing, as it must to become a plain function pointer; the layer
    // travels as the callback's argument instead.
    box->init_data2(text.c_str(), clearTipsOf ? clear : nullptr, kOneButton, kDialogTextSize, clearTipsOf, nullptr);
}

// The layer reaches confirm as a void pointer and may have gone by then, so confirm has to pass it
// through LiveCity before using it.
void ShowQuestion(const std::string& text, void (*confirm)(void*), CitySceneUI* layer)
{
    if (zvDialogBox* box = zvDialogBox::create())
        box->init_data2(text.c_str(), confirm, zvDialogBox::kTwoButtons, kDialogTextSize, layer, nullptr);
}

CitySceneUI* LiveCity(void* layer)
{
    if (!layer || !g_pBattleFeildScene)
        return nullptr;
    auto* live = dynamic_cast<CitySceneUI*>(g_pBattleFeildScene->GetCityScene());
    // The handed pointer is only compared, never dereferenced, so a stale one does no harm here.
    // If another city screen has taken its place at a different address, the result is null.
    return live && static_cast<void*>(live) == layer ? live : nullptr;
}

Node* PanelRoot(Node* panel)
{
    return panel && !panel->getChildren().empty() ? panel->getChildren().front() : nullptr;
}

zvItem* AddItemIcon(Node* frame, const ZVItem& item, int count, int countTo, CitySceneUI* city)
{
    if (!frame)
        return nullptr;
    zvItem* icon = zvItem::create();
    if (!icon)
        return nullptr;
    icon->init_data(item, count, countTo);
    frame->addChild(icon);
    // The listener keeps the bare pointer, so city must not be null and must outlive the icon.
    if (zvengine::Button* button = icon->getIconButton())
        button->setTouchEventListener(
            [city](zvengine::EngineObject* sender, zvengine::TouchEventType phase) { city->openItemTips(sender, phase); });
    return icon;
}

// Unlike the other widget helpers this one uses root without a test, so the caller must have
// checked it.
void ShowBeforeAfter(Node* root, const ZVItem& before, const ZVItem& after, CitySceneUI* city)
{
    const char* const frames[2] = {"Node_NextEquip1", "Node_NextEquip2"};
    const ZVItem* items[2] = {&before, &after};
    for (int i = 0; i < 2; ++i)
        if (Node* frame = root->getChildByName(frames[i])) {
            // Emptied first, or the icons of the previous item would stay under the new ones.
            frame->removeAllChildren();
            frame->setVisible(true);
            AddItemIcon(frame, *items[i], 0, 0, city);
        }
}

// The items must be gone from the record and the money added before this is called, since both
// uploads read the record.
void FinishSale(CitySceneUI* city)
{
    UploadBag();
    UploadMoney();
    city->updateItemBagBox();
    city->clearTips();
    city->ClearSelectItemPos();
    PlayEffect("audio/effect/pay%s");
}

void UploadBag() { PlayerDataBase::CreateSingleInstance()->UploadBagAndTanks(); }

void UploadMoney()
{
    const ZV_DB_PlayerBasePk* record = Record();
    if (!record)
        return;
    // The order is part of the message: cooza first, then junka, four bytes each.
    const int32_t body[2] = {record->nCooza, record->nJunka};
    SendEncrypted(ZV_ACC_SAVE_MONEY, body, int(sizeof body));
}

void UploadAchievements()
{
    // The struct's bytes go out as they lie in memory, so changing its layout changes the message.
    if (const ZV_DB_PlayerBasePk* record = Record())
        SendEncrypted(ZV_ACC_SAVE_ACHIEVE, &record->achieve, int(sizeof record->achieve));
}

void UploadWeekGiftCounters()
{
    // Counters 1..15; counter 0, the week's points, stays on the phone.
    if (const ZV_DB_PlayerBasePk* record = Record())
        SendEncrypted(ZV_ACC_SAVE_WEEKGIFT, &record->weekGift.data[1], ZV_ACC_WEEKGIFT_COUNTERS_LEN);
}

} // namespace zvitemops
