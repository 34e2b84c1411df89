/*
 * Shows what a battle, purchase or opened gift brought. A new level and a new tank wait in the
 * shared reward cache and use the same box in turn: the level goes first, and closing the box
 * looks for a waiting tank. Each check zeroes its cache field once the box is shown, so the news
 * appears once. Both openGiftBox forms let PrepareGiftBox choose and empty a body, then put icons
 * in its numbered slots. Closing the reward box passes through closeLevelUpBox, so a waiting tank
 * can follow it too.
 */
#include "city/CitySceneUI.h"

#include "app/zv_texts.h"
#include "battle/basepanel/BattleStore.h"
#include "engine/core/ActionKinds.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "player/PlayerDataBase.h"
#include "player/ZV_DB_Item.h"
#include "player/ZV_DB_PlayerBasePk.h"
#include "ui/zvItem.h"
#include "ui/zvWidgetHelpers.h"

#include <cstdio>
#include <string>
#include <tuple>

// The boxes after a battle or a purchase: the level-up box with its
// new-tank form (panel 6) and the reward box (panel 7).

using zvengine::Node;

namespace {

constexpr float kFadeSeconds = 0.25f;
constexpr int kRewardSlots = 10;
// Attachment codes are multiples of this, while tank codes stay below it.
constexpr int kAttachmentUnit = 1000;
constexpr zvengine::Color4B kShadowColor{0, 0, 0, 255};
constexpr zvengine::Vec2 kShadowOffset{2, -2};
constexpr const char* kBoxSound = "audio/effect/levelup%s";
constexpr const char* kClickSound = "audio/effect/move_click%s";
enum : int {
    chat_new_level = 101,
    chat_new_attachment = 185,
    chat_level_text1 = 209,
    chat_level_text2 = 210,
    chat_new_tank = 307,
};
// The numbers the two level-up texts carry.
constexpr int kLevelTextValue1 = 2;
constexpr int kLevelTextValue2 = 25;

// The box starts fully transparent, and older actions are stopped first so that an unfinished fade
// doesn't run against the new one.
void FadeIn(Node* box)
{
    box->setVisible(true);
    box->setOpacity(0);
    box->stopAllActions();
    box->runAction(zvengine::FadeAction::to(kFadeSeconds, 255));
}

// The form's widgets sit under the box's first child. A missing or empty box gives null, which the
// helpers below accept.
Node* Body(Node* box)
{
    return box && !box->getChildren().empty() ? box->getChildren().front() : nullptr;
}

zvengine::Text* TextOf(Node* body, const char* name)
{
    return body ? dynamic_cast<zvengine::Text*>(body->getChildByName(name)) : nullptr;
}

void SetShadowText(zvengine::Text* text, const std::string& value)
{
    if (!text)
        return;
    text->setString(value);
    text->enableShadow(kShadowColor, kShadowOffset);
}

void ShowChild(Node* body, const char* name, bool visible)
{
    if (Node* n = body ? body->getChildByName(name) : nullptr)
        n->setVisible(visible);
}

// The chat text is itself the format string, so it may use no more than one integer conversion.
// Results over 255 characters are cut.
std::string Format(int chat, int value)
{
    char text[256];
    std::snprintf(text, sizeof text, ZVChatText(chat).c_str(), value);
    return text;
}

} // namespace

// Says whether the level-up box is on screen. A new level returns at once and leaves a new tank
// waiting for the box's OK; otherwise the result also covers a box that was already open.
bool CitySceneUI::CheckLevelOrTankUpdate()
{
    UpdateExp();
    if (CheckBtEndLevelUp())
        return true;
    CheckBtEndTankGet();
    return m_pLevelUpBox && m_pLevelUpBox->isVisible();
}

// Shows the new level if one is waiting, and returns false, leaving the cache alone, when there is
// none or the box is missing.
bool CitySceneUI::CheckBtEndLevelUp()
{
    BtEndRewardCache& cache = PlayerDataBase::m_btend_rewardcache_data;
    const ZV_DB_PlayerBasePk* record = PlayerDataBase::CreateSingleInstance()->m_player.get();
    if (cache.nNewLevel <= 0 || !m_pLevelUpBox)
        return false;
    if (record)
        SetLevel(record->nLevel);
    Node* body = Body(m_pLevelUpBox.get());
    // The level and tank forms share one body, so each hides the other's parts; CheckBtEndTankGet
    // does the reverse.
    ShowChild(body, "Btm_ItemBox", false);
    char title[256];
    std::snprintf(title, sizeof title, "%s %d", ZVChatText(chat_new_level).c_str(), cache.nNewLevel);
    SetShadowText(TextOf(body, "Txf_Reward_Main"), title);
    if (m_pBlockPanel)
        m_pBlockPanel->setVisible(true);
    FadeIn(m_pLevelUpBox.get());
    PlayEffect(kBoxSound);
    for (auto [name, chat, value] : {std::tuple{"Txf_LvUpContent", int(chat_level_text1), kLevelTextValue1},
                                     std::tuple{"Txf_LvUpContent2", int(chat_level_text2), kLevelTextValue2}}) {
        zvengine::Text* text = TextOf(body, name);
        SetShadowText(text, Format(chat, value));
        if (text)
            text->setVisible(true);
    }
    // A tank view from an earlier showing would otherwise stay in the box beside the level texts.
    if (Node* newTank = body ? body->getChildByName("Node_NewTank") : nullptr) {
        newTank->setVisible(false);
        newTank->removeAllChildren();
    }
    // Marks the level as shown; without this the next check would open the box again.
    cache.nNewLevel = 0;
    return true;
}

void CitySceneUI::CheckBtEndTankGet()
{
    Node* box = m_pLevelUpBox.get();
    Node* body = Body(box);
    if (!box || !body)
        return;
    // A box on screen closes only through its own OK, which also lets the
    // touch block go: a push of new player data leaves it as it is (the
    // pending tank follows that OK).
    if (box->isVisible())
        return;
    BtEndRewardCache& cache = PlayerDataBase::m_btend_rewardcache_data;
    const ZV_DB_PlayerBasePk* record = PlayerDataBase::CreateSingleInstance()->m_player.get();
    const int code = cache.nNewTankId;
    if (code <= 0 || !record)
        return;
    // Codes from 1 to 999 are tanks, larger ones attachments. The record counts both from 0, so
    // code 3 asks for tank index 2, and code 4000 for attachment index 4000 / 1000 - 1 = 3.
    const bool attachment = code > 999;
    const int generation =
        attachment ? record->GetAttachmentGeneration(code / kAttachmentUnit - 1) : record->GetGeneration(code - 1);
    // Not owned yet: it stays pending.
    if (generation == -1)
        return;
    ShowChild(body, "Txf_LvUpContent", false);
    ShowChild(body, "Txf_LvUpContent2", false);
    ShowChild(body, "Btm_ItemBox", true);
    Node* newTank = body->getChildByName("Node_NewTank");
    if (newTank) {
        newTank->setVisible(true);
        newTank->removeAllChildren();
        AddNewTankView(newTank, code, generation);
    }
    SetShadowText(TextOf(body, "Txf_Reward_Main"), ZVChatText(attachment ? chat_new_attachment : chat_new_tank));
    // Cleared only here, after the early returns, so a tank that couldn't be shown yet is tried
    // again at the next check.
    cache.nNewTankId = 0;
    FadeIn(box);
    PlayEffect(kBoxSound);
}

// The reward box's body for the number of icons, its ten slots emptied;
// null when the layout lacks the body.
Node* CitySceneUI::PrepareGiftBox(int icons)
{
    clearTips();
    ClearSelectItemPos();
    if (m_pBlockPanel)
        m_pBlockPanel->setVisible(true);
    if (!m_pGiftBox)
        return nullptr;
    FadeIn(m_pGiftBox.get());
    Node* single = m_pGiftBox->getChildByName("BattleEndLevelUpBk2");
    Node* several = m_pGiftBox->getChildByName("BattleEndLevelUpBk1");
    // The small body serves 0 or 1 icons and the large one 2 or more; the unused one is hidden
    // because an earlier reward may have left it visible.
    Node* body = icons < 2 ? single : several;
    if (Node* other = icons < 2 ? several : single)
        other->setVisible(false);
    if (!body)
        return nullptr;
    body->setVisible(true);
    for (int s = 1; s <= kRewardSlots; ++s) {
        // Slots must be numbered from 1 without gaps, since the first missing number ends the
        // clearing. A body may have fewer than ten.
        Node* slot = GiftSlot(body, s);
        if (!slot)
            break;
        slot->removeAllChildren();
    }
    return body;
}

Node* CitySceneUI::GiftSlot(Node* body, int slot)
{
    char name[16];
    std::snprintf(name, sizeof name, "Node_Item%d", slot);
    return body->getChildByName(name);
}

// A new icon in the slot, its button showing the item's tooltip while touched.
zvItem* CitySceneUI::AddGiftIcon(Node* slot)
{
    zvItem* icon = zvItem::create();
    if (icon)
        slot->addChild(icon);
    return icon;
}

void CitySceneUI::BindGiftTips(zvItem* icon)
{
    if (zvengine::Button* button = icon ? icon->getIconButton() : nullptr)
        button->setTouchEventListener(
            [this](zvengine::EngineObject* sender, zvengine::TouchEventType phase) { openItemTips(sender, phase); });
}

// Shows items first, then tanks, leaving out empty entries. The body is chosen from the raw counts
// before that, so two entries with one empty still use the large body.
void CitySceneUI::openGiftBox(ZV_DB_Item* items, int itemCount, int* tankIds, int tankCount)
{
    Node* body = PrepareGiftBox(itemCount + tankCount);
    if (body) {
        // The number of the last slot used, shared by both loops so that tanks continue where the
        // items ended: after three items the first tank goes to Node_Item4.
        int s = 0;
        bool full = false;
        for (int i = 0; items && i < itemCount && !full; ++i) {
            if (items[i].item.nId == 0)
                continue;
            Node* slot = s < kRewardSlots ? GiftSlot(body, ++s) : nullptr;
            if (!slot) {
                // Running out of slots here also keeps the tank loop from starting.
                full = true;
                break;
            }
            zvItem* icon = AddGiftIcon(slot);
            if (icon && icon->init_data(items[i].item, items[i].nCount, 0))
                BindGiftTips(icon);
        }
        for (int i = 0; tankIds && i < tankCount && !full; ++i) {
            // Opening a fragment gift enters 0 for a roll that gave nothing; it takes no slot.
            if (tankIds[i] <= 0)
                continue;
            Node* slot = s < kRewardSlots ? GiftSlot(body, ++s) : nullptr;
            if (!slot)
                break;
            zvItem* icon = AddGiftIcon(slot);
            if (icon && icon->init_tank(tankIds[i], 1)) {
                // The tag packs the code times 1000 plus a count of 1, so tank 3 gives 3001, the
                // same form the other openGiftBox uses.
                icon->getIconButton()->setTag(tankIds[i] * kAttachmentUnit + 1);
                BindGiftTips(icon);
            }
        }
    }
    PlayEffect(kBoxSound);
}

// Reward j belongs to slot j + 1, so a reward that can't be shown leaves its slot without a usable
// icon and the later ones don't move up.
void CitySceneUI::openGiftBox(ZV_RewardBase* rewards, int count)
{
    Node* body = PrepareGiftBox(count);
    for (int j = 0; body && rewards && j < count && j < kRewardSlots; ++j) {
        Node* slot = GiftSlot(body, j + 1);
        if (!slot)
            break;
        zvItem* icon = AddGiftIcon(slot);
        if (!icon)
            continue;
        const ZV_RewardBase& r = rewards[j];
        ZVItem item{};
        item.nId = uint16_t(r.value / 1000);
        bool shown = false;
        switch (r.type) {
        case 1:
            shown = icon->init_tank(r.value / 1000, 1);
            // Dividing and multiplying again drops the packed rest before the 1 is added: 3007
            // becomes 3001.
            if (shown)
                icon->getIconButton()->setTag(r.value / 1000 * 1000 + 1);
            break;
        // Both kinds are read here as id times 1000 plus count, so 12005 is five of item 12. The
        // week gifts read kind 2 differently, as a plain id.
        case 2:
        case 3: shown = icon->init_data(item, r.value % 1000, 0); break;
        case 4: shown = icon->init_junka(1, r.value); break;
        case 5: shown = icon->init_junka(2, r.value); break;
        default: break;
        }
        if (shown)
            BindGiftTips(icon);
    }
    PlayEffect(kBoxSound);
}

void CitySceneUI::giftShuiJingEnd()
{
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    if (m_pEffectScreen)
        m_pEffectScreen->setVisible(false);
    // The count is held between 0 and the array's size, so openGiftBox can't read past the stored
    // rewards.
    const int count = store->m_gift_reward_count < 0                        ? 0
                      : store->m_gift_reward_count > PlayerDataBase::kGiftRewards ? PlayerDataBase::kGiftRewards
                                                                              : store->m_gift_reward_count;
    openGiftBox(store->m_gift_rewards, count);
    // Has to follow openGiftBox, which reads the rewards straight from the store.
    store->CleanTempGiftReward();
}

void CitySceneUI::closeLevelUpBox(zvengine::EngineObject*)
{
    if (m_pLevelUpBox)
        m_pLevelUpBox->setVisible(false);
    // The box must be hidden by now, because this check does nothing while it is visible. A
    // waiting tank then reopens the same box.
    CheckBtEndTankGet();
    clearTips();
    closeBlockPanel();
    PlayEffect(kClickSound);
}

void CitySceneUI::closeGiftBox(zvengine::EngineObject* sender)
{
    if (m_pGiftBox)
        m_pGiftBox->setVisible(false);
    // Goes on through the level-up box's closing, so a tank completed by the rewards just shown
    // gets its turn.
    closeLevelUpBox(sender);
}

// The new tank in the form: the base panel's store offer view, without its
// price.
void CitySceneUI::AddNewTankView(zvengine::Node* parent, int code, int generation)
{
    if (!parent)
        return;
    BattleStoreObject* view = BattleStoreObject::create();
    if (!view)
        return;
    parent->addChild(view, 0, "BattleStoreObject");
    view->init_data(code, generation, 1, false, false);
    view->SetVisibleJunka(false);
}
