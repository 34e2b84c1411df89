/*
 * Fills the two-tab panel and sends its prize requests. Each open method goes through OpenTab,
 * which shows the panel, switches the tab and marks that tab's news as read, then orders a
 * temporary list of entries and writes them into rows that RowAt reuses or clones.
 * updateWeekGiftPro draws the points bar and the gift icons from the same record. Buttons carry an
 * id or index in their tag, and the click handlers send that number without touching the record,
 * so the panel changes only when it is filled again from the record.
 */
#include "city/CitySceneUI.h"
#include "city/CitySceneUI_commerce.h"

#include "app/ZVAccountChannel.h"
#include "app/zv_texts.h"
#include "data/AchieveTableManager.h"
#include "data/MapInfoTableManager.h"
#include "data/WeekGiftMissionTableManager.h"
#include "data/WeekGiftTableManager.h"
#include "engine/core/ActionKinds.h"
#include "engine/core/ComposedActions.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "player/PlayerDataBase.h"
#include "player/SettingData.h"
#include "player/ZV_DB_PlayerBasePk.h"
#include "ui/zvItem.h"
#include "ui/zvWidgetHelpers.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

// The achievement panel with its two tabs: achievements and week gifts.
// Both lists come from the player record and the tables; prizes are asked
// of the account server (30, 75, 77), whose replies change the record.

using zvengine::Node;
using zvengine::Vec2;
namespace cc = zvcitycommerce;

namespace {

constexpr int kNameTexts = 22;
// For these kinds m_nGoal is a map id, not an amount, so the row shows the map's door plate and
// counts progress out of 1.
constexpr int kMapGoalKinds[] = {13, 14};
constexpr int kNoArgumentKinds[] = {15, 16, 17, 18};
constexpr int kAchieveDescChat = 8500;
constexpr int kMissionDescChat = 425;
constexpr int kWeekPointsGoal = 1000;
constexpr int kWeekGifts = 5;
// Flags are base plus a number counted from 1: gifts use 1301 to 1305 and missions start at 1307,
// so the two ranges don't meet.
constexpr int kGiftFlagBase = 1300;
constexpr int kMissionFlagBase = 1306;
constexpr Vec2 kTabBadgeAt{114.37f, 44.34f};
constexpr float kTabBadgeScale = 0.7f;
constexpr zvengine::Color3B kCollectable{245, 225, 15};
constexpr zvengine::Color3B kNotYet{155, 155, 155};

template <size_t N>
bool IsOneOf(const int (&kinds)[N], int kind)
{
    return std::find(std::begin(kinds), std::end(kinds), kind) != std::end(kinds);
}

// Gives null for a null parent, a missing child or a child of another type, so callers need one
// test and a layout without the widget is tolerated.
template <class T>
T* ChildAs(Node* parent, const char* name)
{
    return parent ? dynamic_cast<T*>(parent->getChildByName(name)) : nullptr;
}

void SetString(Node* parent, const char* name, const std::string& text)
{
    if (auto* label = ChildAs<zvengine::Text>(parent, name))
        label->setString(text);
}

void ShowChild(Node* parent, const char* name, bool visible)
{
    if (Node* child = parent ? parent->getChildByName(name) : nullptr)
        child->setVisible(visible);
}

std::string Fraction(int a, int b)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", a, b);
    return text;
}

// The progress shown: "min/goal" and the bar's percent.
void ShowProgress(Node* row, int progress, int goal)
{
    // Progress past the goal is cut to it: 12 of 10 reads "10/10" with a full bar. A goal of 0
    // gives an empty bar instead of a division by zero.
    const int shown = std::min(progress, goal);
    SetString(row, "Text_loadingpc", Fraction(shown, goal));
    if (auto* bar = ChildAs<zvengine::LoadingBar>(row, "loadingBar"))
        bar->setPercent(goal > 0 ? float(shown) * 100 / float(goal) : 0);
}

// Sets up the row's prize button and amount, both hidden once the prize is collected. The tag is
// what the handler later sends, so tag and listener are set again on each fill, because a reused
// row may now stand for another entry.
void ShowPrizeButton(CitySceneUI* self, Node* row, int tag, bool collected, bool collectable,
                     void (CitySceneUI::*handler)(zvengine::EngineObject*))
{
    auto* button = ChildAs<zvengine::Button>(row, "Btn_giftget");
    ShowChild(row, "Text_gold", !collected);
    if (!button)
        return;
    button->setTag(tag);
    button->setClickListener([self, handler](zvengine::EngineObject* sender) { (self->*handler)(sender); });
    button->setVisible(!collected);
    if (collected)
        return;
    // Before the goal is met the button stays visible but disabled and grey, so the prize is seen
    // and can't be asked for yet.
    button->setEnabled(collectable);
    button->setTitleColor(collectable ? kCollectable : kNotYet);
}

// The row widget at a list position: the item there, or a new clone of the
// tab's template inserted there.
zvengine::Widget* RowAt(Node* tab, zvengine::ListView* list, size_t position, bool* made)
{
    *made = false;
    // Rows survive between openings, so a reused one still holds the texts and visibility of its
    // last entry; the caller learns this through made being false.
    if (position < list->getItemCount())
        return list->getItem(position);
    Node* holder = tab->getChildByName("AchieveTamplate");
    auto* box = ChildAs<zvengine::Widget>(holder, "Panel_Box");
    zvengine::Widget* row = box ? box->clone() : nullptr;
    if (!row)
        return nullptr;
    row->setVisible(true);
    // The position is cut to the list's length because entries skipped earlier leave it shorter
    // than the index: if entry 0 got no row, entry 1 is inserted at 0.
    list->insertItem(row, std::min(position, list->getItemCount()));
    *made = true;
    return row;
}

// Shows a tab: its node, the template hidden, the list's bar off.
zvengine::ListView* ShowTab(Node* panel, const char* shown, const char* hidden)
{
    ShowChild(panel, hidden, false);
    Node* tab = panel->getChildByName(shown);
    if (!tab)
        return nullptr;
    tab->setVisible(true);
    ShowChild(tab, "AchieveTamplate", false);
    auto* list = ChildAs<zvengine::ListView>(tab, "listView");
    if (list)
        list->setScrollBarEnabled(false);
    return list;
}

// Disables the button of the tab being shown, so it can't be chosen again, and takes the badges
// off both. OpenTab puts a badge back afterwards, so this has to run first.
void SetTabs(CitySceneUI* self, Node* panel, bool achievements)
{
    auto* type1 = ChildAs<zvengine::Widget>(panel, "Btn_Type1");
    auto* type2 = ChildAs<zvengine::Widget>(panel, "Btn_Type2");
    if (type1)
        type1->setEnabled(!achievements);
    if (type2)
        type2->setEnabled(achievements);
    self->ClearNewTag(type1);
    self->ClearNewTag(type2);
}

// Opens the panel on the achievements' tab or the week gifts' one, with a
// badge on the other tab while it has news; the shown tab's news is read
// (its flag cleared and saved). The shown tab's list, or null.
zvengine::ListView* OpenTab(CitySceneUI* self, Node* panel, bool achievements)
{
    if (self->m_pBlockPanel)
        self->m_pBlockPanel->setVisible(true);
    panel->setVisible(true);
    SetTabs(self, panel, achievements);
    SettingData& settings = PlayerDataBase::m_settingdata;
    // A reference into the settings, so setting it to 0 below changes the data that SaveSetting
    // stores.
    uint8_t& shownNews = achievements ? settings.bNewCollect : settings.bNewWeekGift;
    if (achievements ? settings.bNewWeekGift : settings.bNewCollect)
        self->SetNewTag(panel->getChildByName(achievements ? "Btn_Type2" : "Btn_Type1"), kTabBadgeAt, kTabBadgeScale);
    zvengine::ListView* list = achievements ? ShowTab(panel, "Node_Type1", "Node_Type2")
                                            : ShowTab(panel, "Node_Type2", "Node_Type1");
    // Saving happens only when there was news to clear, so switching between tabs already read
    // doesn't write the settings each time.
    if (shownNews) {
        if (achievements)
            self->ClearNewTag(CitySceneUI::tag_achieve);
        shownNews = 0;
        PlayerDataBase::CreateSingleInstance()->SaveSetting();
    }
    return list;
}

} // namespace

void CitySceneUI::openAchiveBox(zvengine::EngineObject*)
{
    ZV_DB_PlayerBasePk* record = cc::Record();
    Node* panel = m_pChengJiuUI.get();
    if (!cc::View() || !record || !panel)
        return;
    zvengine::ListView* list = OpenTab(this, panel, true);
    if (!list)
        return;
    Node* tab = panel->getChildByName("Node_Type1");

    std::vector<std::pair<ZV_DB_Achieve, const Table_Achieve*>> entries;
    // The entries are copies, so ordering them leaves the record's own order alone. An id the
    // table doesn't know gets a null row here and is skipped when the rows are filled.
    for (const ZV_DB_Achieve& a : record->achieve.items)
        entries.emplace_back(a, AchieveTableManager::GetInstance()->GetDataById(a.nId));
    // The display order as the game has always had it (a plain pairwise
    // swap, not a stable sort): collectable entries rise, collected sink.
    const int n = int(entries.size());
    // The first condition looks at the later entry alone, so a collectable one moves up even past
    // another collectable one. With A open and B and C collectable, the passes give B A C, then C
    // A B, then C B A.
    for (int i = 0; i + 1 < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (entries[j].first.IsCanGetGiftPrize() ||
                (entries[i].first.nGetFlag == 1 && entries[j].first.nGetFlag != 0))
                std::swap(entries[i], entries[j]);

    for (int i = 0; i < n; ++i) {
        const ZV_DB_Achieve& a = entries[i].first;
        const Table_Achieve* row = entries[i].second;
        if (a.nId == 0 || !row)
            continue;
        const bool mapGoal = IsOneOf(kMapGoalKinds, row->m_nType);
        const Table_MapInfo* map = mapGoal ? MapInfoTableManager::GetInstance()->GetDataById(row->m_nGoal) : nullptr;
        // This leaves the loop, unlike the skip above: when a map goal's map isn't in the table,
        // the entries after it are not filled in.
        if (mapGoal && !map)
            break;
        bool made = false;
        zvengine::Widget* item = RowAt(tab, list, size_t(i), &made);
        if (!item)
            continue;
        char name[24];
        // A reused row may still show the name label of the entry it held before, so the whole set
        // is hidden before the right one is shown.
        if (!made)
            for (int k = 1; k <= kNameTexts; ++k) {
                std::snprintf(name, sizeof name, "Text_Name%d", k);
                ShowChild(item, name, false);
            }
        // The kind picks both the label and the description: kind 13 uses Text_Name13 and chat
        // text 8513.
        std::snprintf(name, sizeof name, "Text_Name%d", row->m_nType);
        ShowChild(item, name, true);
        SetString(item, name, ZVChatText(row->m_nNameChatId));

        const int descChat = kAchieveDescChat + row->m_nType;
        std::string desc;
        if (mapGoal) {
            char plate[24];
            // The two plate bytes are read as signed numbers and widened for the format: 3 and 5
            // give "3-5".
            std::snprintf(plate, sizeof plate, "%d-%d", int(int8_t(map->m_nDoorPlate[0])),
                          int(int8_t(map->m_nDoorPlate[1])));
            desc = cc::ChatFormatText(descChat, plate);
        } else if (IsOneOf(kNoArgumentKinds, row->m_nType)) {
            desc = ZVChatText(descChat);
        } else {
            desc = cc::ChatFormat(descChat, row->m_nGoal);
        }
        SetString(item, "Text_Desc", desc);
        // A map goal must not pass m_nGoal here, since the map id would become the total. With 1
        // as the goal, a value of 1 reads "1/1" and fills the bar.
        ShowProgress(item, a.nValue, mapGoal ? 1 : row->m_nGoal);
        SetString(item, "Text_gold", std::to_string(row->m_nPrize));
        ShowPrizeButton(this, item, a.nId, a.nGetFlag != 0, a.IsCanGetGiftPrize(), &CitySceneUI::doGiftAchivePrize);
    }
}

void CitySceneUI::openWeekGiftBox(zvengine::EngineObject*)
{
    ZV_DB_PlayerBasePk* record = cc::Record();
    Node* panel = m_pChengJiuUI.get();
    if (!cc::View() || !record || !panel)
        return;
    zvengine::ListView* list = OpenTab(this, panel, false);
    // Runs before the list is tested, so the points and gifts are refreshed even when the layout
    // has no list.
    updateWeekGiftPro();
    if (!list)
        return;
    Node* tab = panel->getChildByName("Node_Type2");

    struct Mission {
        const Table_WeekGiftMission* row;
        int progress;
        bool done;
    };
    std::vector<Mission> entries;
    for (const auto& [id, row] : WeekGiftMissionTableManager::GetInstance()->GetDataMap()) {
        // Only the counters 1..15 exist; a row beyond them is left out.
        if (id < 1 || id >= ZV_DB_WeekGiftMission::kCounters)
            continue;
        // Slot 0 of this array holds the week's points, read by updateWeekGiftPro, so a mission's
        // id doubles as its slot and can't be 0.
        entries.push_back({row, record->weekGift.data[id], record->IsMissionDone(kMissionFlagBase + id)});
    }
    const int n = int(entries.size());
    // Entry i - 1 is compared with each later one; an unfinished entry moves up when the earlier
    // is done or when it has reached its own goal. With A done, B at 2 of 5 and C at 5 of 5, the
    // steps give B A C, C A B and C B A: collectable, open, done.
    for (int i = 1; i < n; ++i)
        for (int j = i; j < n; ++j)
            if (!entries[j].done && (entries[i - 1].done || entries[j].progress >= entries[j].row->m_nGoal))
                std::swap(entries[i - 1], entries[j]);

    for (int j = 0; j < n; ++j) {
        const Mission& m = entries[j];
        // The request counts missions from 0 while slots and flags use the id, so mission 1 has
        // tag 0, slot 1 and flag 1307.
        const int index = m.row->m_nId - 1;
        bool made = false;
        zvengine::Widget* item = RowAt(tab, list, size_t(j), &made);
        if (!item)
            continue;
        if (made)
            item->setTag(index);
        const int descChat = m.row->m_nId + kMissionDescChat;
        if (!zvHasChatText(descChat))
            continue;
        const int goal = m.row->m_nGoal;
        SetString(item, "Text_Desc", cc::ChatFormat(descChat, goal));
        ShowProgress(item, m.progress, goal);
        SetString(item, "Text_gold", std::to_string(m.row->m_nPoints));
        ShowPrizeButton(this, item, index, m.done, std::min(m.progress, goal) >= goal,
                        &CitySceneUI::doWeekGiftMissionCompelet);
    }
}

// A tag other than 0 opens the week gifts; tag 0, or a sender that isn't a node, opens the
// achievements.
void CitySceneUI::selectChengJiuType(zvengine::EngineObject* sender)
{
    auto* button = dynamic_cast<Node*>(sender);
    if (button && button->getTag() != 0)
        openWeekGiftBox(sender);
    else
        openAchiveBox(sender);
}

// Redraws the points and each gift from the record. It can be repeated at any time, because a
// gift's old icon is removed before the new one is built.
void CitySceneUI::updateWeekGiftPro()
{
    using namespace zvengine;
    const ZV_DB_PlayerBasePk* record = cc::Record();
    Node* tab = m_pChengJiuUI ? m_pChengJiuUI->getChildByName("Node_Type2") : nullptr;
    if (!record || !tab)
        return;
    const int points = record->weekGift.data[0];
    char text[32];
    std::snprintf(text, sizeof text, "(%d/%d)", points, kWeekPointsGoal);
    SetString(tab, "Text_pro", text);
    // The bar is capped while the text is not: 1200 points read "(1200/1000)" over a full bar.
    if (auto* bar = ChildAs<LoadingBar>(tab, "loadingBar"))
        bar->setPercent(float(std::min(points, kWeekPointsGoal)) * 100 / kWeekPointsGoal);

    for (int n = 1; n <= kWeekGifts; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "gift%d", n);
        Node* gift = tab->getChildByName(name);
        if (!gift)
            continue;
        gift->removeAllChildren();
        const Table_WeekGift* row = WeekGiftTableManager::GetInstance()->GetDataById(n);
        if (!row)
            continue;
        // An earlier call may have left the endless pulse running; it has to stop before the scale
        // is reset, or it would go on changing the scale of a gift that no longer pulses.
        gift->stopAllActions();
        gift->setScale(0.9f);
        // The engine has no stencil clipping: the icon sits in a plain
        // holder where the round clip would be.
        Node* clip = Node::create();
        clip->setName("clip");
        clip->setPosition(32, 32);
        gift->addChild(clip);
        zvItem* icon = zvItem::create();
        if (!icon)
            continue;
        const int value = row->m_nReward[1];
        bool built = false;
        ZVItem item{};
        // The reward's kind decides how its value is read. Kinds 1 and 3 pack an id times 1000
        // with a rest: for kind 3, 12005 is item 12 with count 5. Kind 2 takes the whole value as
        // the item id, and kinds 4 and 5 pass it on unsplit.
        switch (row->m_nReward[0]) {
        case 1: built = icon->init_tank(value / 1000, 1); break;
        case 2:
            item.nId = uint16_t(value);
            built = icon->init_data(item, 0, 0);
            break;
        case 3:
            item.nId = uint16_t(value / 1000);
            built = icon->init_data(item, value % 1000, 0);
            break;
        case 4: built = icon->init_junka(1, value); break;
        case 5: built = icon->init_junka(2, value); break;
        default: break;
        }
        // An unknown kind or a failed build leaves the gift with an empty holder, no tick and no
        // touch handling.
        if (!built)
            continue;
        icon->setScale(0.75f);
        clip->addChild(icon);
        if (Node* frame = icon->getChildByName("pinzi"))
            frame->setScale(1.5f);
        const bool collected = record->IsMissionDone(kGiftFlagBase + n);
        if (collected)
            if (Sprite* tick = Sprite::createWithFrameName("tick_s.png")) {
                tick->setName("tick");
                tick->setPosition(32, 32);
                gift->addChild(tick);
            }
        Button* touch = icon->getIconButton();
        // Below the needed points the icon is grey and a touch shows its tips. With enough points
        // an uncollected gift pulses and a click asks for it, while a collected one gets its tick
        // and no listener.
        if (points < row->m_nPoints) {
            icon->SetGray();
            if (touch) {
                touch->setTag(n - 1);
                touch->setTouchEventListener(
                    [this](EngineObject* sender, TouchEventType phase) { openItemTips(sender, phase); });
            }
        } else if (!collected) {
            // Grows to 1.15 and returns to 1.0 in 0.2 seconds each, without end, until the next
            // redraw stops it.
            gift->runAction(RepeatForeverAction::create(
                SequenceAction::create({ScaleAction::to(0.2, 1.15f), ScaleAction::to(0.2, 1.0f)})));
            if (touch) {
                // Gifts are numbered from 1 in the layout, table and flags but from 0 in the
                // request, so gift 3 sends 2.
                touch->setTag(n - 1);
                touch->setClickListener([this](EngineObject* sender) { doWeekGiftGet(sender); });
            }
        }
    }
}

void CitySceneUI::doGiftAchivePrize(zvengine::EngineObject* sender)
{
    auto* button = dynamic_cast<Node*>(sender);
    // 0 is the id of an empty achievement entry, so a button with that tag asks for nothing.
    if (!button || button->getTag() == 0)
        return;
    const int32_t id = button->getTag();
    cc::SendAccount(ZV_ACC_GET_ACHIEVE, &id, int(sizeof id), false);
}

// Tag 0 is valid here, being mission 1, so there is no test for 0 as there is for achievements.
void CitySceneUI::doWeekGiftMissionCompelet(zvengine::EngineObject* sender)
{
    if (auto* button = dynamic_cast<Node*>(sender)) {
        const int32_t index = button->getTag();
        cc::SendAccount(ZV_ACC_WEEKGIFT_MISSION, &index, int(sizeof index), false);
    }
}

void CitySceneUI::doWeekGiftGet(zvengine::EngineObject* sender)
{
    if (auto* button = dynamic_cast<Node*>(sender)) {
        const int32_t index = button->getTag();
        cc::SendAccount(ZV_ACC_WEEKGIFT, &index, int(sizeof index), false);
    }
}

// Hides the panel without emptying it, so its rows are there for RowAt to reuse at the next
// opening.
void CitySceneUI::closeAchiveBox(zvengine::EngineObject*)
{
    clearTips();
    if (m_pChengJiuUI)
        m_pChengJiuUI->setVisible(false);
    closeBlockPanel();
    zvPlayEffectSound(cc::kClickSound);
}
