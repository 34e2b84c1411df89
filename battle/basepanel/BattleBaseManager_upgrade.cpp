// The base upgrades: one tab per own base, its upgrade list five a row with
// costs, complete marks and the radial overlays of building and cooling,
// the touches that start, cancel or explain an upgrade, and the host's
// answers (messages 60, 62, 64 and action code 20) that patch the slots.

#include "battle/basepanel/BattleBaseManager.h"

#include "battle/scene/BattleFeildScene.h"
#include "battle/view/BattleFeild.h"
#include "data/BaseUpgradeTableManager.h"
#include "data/BuildingTableManager.h"
#include "engine/core/ActionKinds.h"
#include "engine/core/ComposedActions.h"
#include "engine/core/Director.h"
#include "engine/core/InstantActions.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "player/PlayerDataBase.h"
#include "sprites/building/ZVBtObject.h"
#include "ui/zvNodeHelpers.h"
#include "ui/zvShadowLabel.h"
#include "ui/zvTips.h"
#include "ui/zvWidgetHelpers.h"

#include <algorithm>
#include <cstdio>
#include <string>

using namespace zvengine;

namespace {

// The first two tags mark actions on the root layout, where kTouchBlockTag already uses 1, so they
// must differ from it and from each other. The double tap tag marks an action on the touched cell.
constexpr int kLongPressTag = 2, kStartThrottleTag = 3, kDoubleTapTag = 4;
constexpr float kLongPressSeconds = 0.65f, kThrottleSeconds = 0.5f, kDoubleTapSeconds = 0.5f;
constexpr int kCellsPerRow = 5;
// Size of the array given to find_bt_mybases, and the number of tab buttons used from kFirstBase
// on.
constexpr int kBaseTabs = 4;
// Up to four move events still count as a tap; the fifth turns the touch into a drag.
constexpr int kMaxTouchMoves = 4;
constexpr int kNoSlotText = 472, kNoMoneyText = 326;
// Upgrades with voices of their own: 1 repairs the base (and cools
// unreduced), 2 and 14 repair on start, 6 and 13 raise the base's level.
constexpr int kRepair = 1, kRepairA = 2, kRepairB = 14, kLevelA = 6, kLevelB = 13;
// Child name of the radial cover for building as well as cooling. The touch handler takes a cell
// with such a child as busy, so whoever ends an upgrade on screen has to remove it.
constexpr const char* kCooling = "coolling";
constexpr Color3B kCostShort{255, 30, 0};
constexpr Color3B kCostOk{204, 220, 231};

BattleFeild* BattleView()
{
    return g_pBattleFeildScene ? g_pBattleFeildScene->GetBattleFeild() : nullptr;
}

// A base building of the battlefield with its row, or null.
ZVBtObject* FindBase(int objectId)
{
    // Id 0 means no base, which is also the list's tag after clearing. Callers may use
    // pBuildingRow of the result without a test.
    BattleFeild* view = BattleView();
    ZVBtObject* base = view && objectId ? view->latticeMap.find_bt_object(objectId) : nullptr;
    return base && base->pBuildingRow ? base : nullptr;
}

Table_BaseUpgrade* UpgradeRow(int id)
{
    return BaseUpgradeTableManager::GetInstance()->GetDataById(id);
}

// This level is compared with m_nNeedLevel. A building without a row, or with any other id, counts
// as level 1.
int BaseLevel(const ZVBtObject& base)
{
    switch (base.pBuildingRow ? base.pBuildingRow->m_nId : 0) {
    case 410: return 2;
    case 428: return 3;
    default: return 1;
    }
}

// Takes the percentage off a time: 20000 ms at 15 percent becomes 17000. The part taken off is
// rounded down.
int Reduced(int ms, int percent)
{
    return ms - ms * percent / 100;
}

int BattleJunka()
{
    return PlayerDataBase::CreateSingleInstance()->nBattleJunka;
}

// Indexes count from 0 and child names from 1, so index 2 is "Image_3". A null row, a missing
// child or a child that is no widget gives null.
Widget* CellOf(Node* row, int index)
{
    char name[16];
    std::snprintf(name, sizeof name, "Image_%d", index + 1);
    return row ? dynamic_cast<Widget*>(row->getChildByName(name)) : nullptr;
}

// Every cell of every row of the list.
template <class F>
void ForEachCell(ListView* list, F f)
{
    if (!list)
        return;
    for (const RefPtr<Widget>& row : list->getItems())
        for (int i = 0; i < kCellsPerRow; ++i)
            if (Widget* cell = CellOf(row.get(), i))
                f(*cell);
}

// The worker slot while it builds, else the cooling slot while it cools.
BastUpgradeWorker* SlotOf(const Table_BaseUpgrade& row, int base)
{
    // The row's times choose the slot kind, not the current state: an upgrade with a work time is
    // looked up among the workers alone, even if it also has a cooling time. With neither time
    // there is no slot.
    ZVTeamInfo& team = PlayerDataBase::CreateSingleInstance()->m_team_info;
    if (row.m_nWorkTime > 0)
        return team.getBastUpgradeWorker(base, row.m_nId);
    if (row.m_nCoolTime > 0)
        return team.getBastUpgradeCoollingItem(base, row.m_nId);
    return nullptr;
}

// The label may be one of three classes, tried in turn. A null or foreign node is left alone, so
// callers can pass an unchecked getChildByName result.
void SetLabelText(Node* node, const std::string& text)
{
    if (auto* t = dynamic_cast<Text*>(node))
        t->setString(text);
    else if (auto* s = dynamic_cast<zvShadowLabel*>(node))
        s->setString(text);
    else if (auto* l = dynamic_cast<Label*>(node))
        l->setString(text);
}

// Reads the same three label classes as SetLabelText; a null or foreign node gives an empty text.
std::string LabelText(Node* node)
{
    if (auto* t = dynamic_cast<Text*>(node))
        return t->getString();
    if (auto* s = dynamic_cast<zvShadowLabel*>(node))
        return s->getString();
    if (auto* l = dynamic_cast<Label*>(node))
        return l->getString();
    return {};
}

// The base must have its row. The product is formed in 64 bits so that large life values do not
// overflow, and the division rounds down: 299 of 300 shows 99%, and 1 of 300 shows 0%.
void SetHpPercent(Node* tab, const ZVBtObject& base)
{
    const int max = base.pBuildingRow->m_nMaxHp;
    const int percent = max > 0 ? int(int64_t(base.nLife) * 100 / max) : 0;
    SetLabelText(tab->getChildByName("hpHubValue"), std::to_string(percent) + "%");
}

} // namespace

// Rebuilds the base tabs from the battlefield: all four are hidden first, then one is shown for
// each own base found, so a lost base leaves no tab behind.
void BattleBaseManager::updateBaseUpgradeMune()
{
    BattleFeild* view = BattleView();
    if (!view)
        return;
    ZVBtObject* bases[kBaseTabs] = {};
    // The result is capped because the array holds four entries and the loop below indexes it by
    // this count.
    const int found = std::min(view->latticeMap.find_bt_mybases(bases), kBaseTabs);
    for (int i = 0; i < kBaseTabs; ++i)
        if (Button* tab = m_pTabButtons[kFirstBase + i].get())
            tab->setVisible(false);
    for (int i = 0; i < found; ++i) {
        ZVBtObject* base = bases[i];
        Button* tab = m_pTabButtons[kFirstBase + i].get();
        if (!base || !base->pBuildingRow || !tab)
            continue;
        tab->setVisible(true);
        SetLabelText(tab->getChildByName("name"), LabelText(base->GetNameTxf()));
        // The tab remembers its base by object id. openBaseUpgradeCallback and
        // updateBaseUpgradeMune_Hub look the base up again through this tag instead of keeping a
        // pointer to it.
        tab->setTag(base->nObjectId);
        if (auto* icon = dynamic_cast<Sprite*>(tab->getChildByName("sp_baseicon"))) {
            const int id = base->pBuildingRow->m_nId;
            // Unlike BaseLevel, an unknown id gives 0 here, which keeps the icon the tab already
            // has.
            const int level = id == 53 ? 1 : id == 410 ? 2 : id == 428 ? 3 : 0;
            if (level) {
                char frame[32];
                std::snprintf(frame, sizeof frame, "sp_base%dicon.png", level);
                icon->setFrame(std::string(frame));
            }
        }
        SetHpPercent(tab, *base);
    }
}

// Refreshes just the life percentages, leaving names, icons and visibility alone. A tab without a
// base has tag 0, and one whose base is gone keeps its last text.
void BattleBaseManager::updateBaseUpgradeMune_Hub()
{
    for (int i = 0; i < kBaseTabs; ++i) {
        Button* tab = m_pTabButtons[kFirstBase + i].get();
        if (!tab || tab->getTag() == 0)
            continue;
        if (ZVBtObject* base = FindBase(tab->getTag()))
            SetHpPercent(tab, *base);
    }
}

// Opens the page of the pressed tab and fills the list for its base. The order matters: clearing
// sets the list's tag to 0, the new tag is set next, and updateBaseUpgrade returns at once unless
// that tag matches the base.
void BattleBaseManager::openBaseUpgradeCallback(EngineObject* button)
{
    for (int slot = 0; slot < kPageCount; ++slot)
        if (m_pTabButtons[slot] && m_pTabButtons[slot].get() == button)
            SelectOpen(slot);
    auto* node = dynamic_cast<Node*>(button);
    ZVBtObject* base = node ? FindBase(node->getTag()) : nullptr;
    // The base can vanish between building the tabs and the press. The tabs are then rebuilt and
    // the panel falls back to the storage page.
    if (!base) {
        clearBaseUpgradeListView();
        updateBaseUpgradeMune();
        SelectOpen(kStorage);
        return;
    }
    BattleView()->setBaseCamera(base->nObjectId);
    clearBaseUpgradeListView();
    if (m_pBaseUpgradeList)
        m_pBaseUpgradeList->setTag(base->nObjectId);
    updateBaseUpgrade(base);
    // updateBaseUpgrade draws no radial covers; updateSelectBaseUpgradeTeamTims draws them from
    // the team's slots.
    BattleView()->SendGetTeamInfoToServer();
}

// Hides rows and cells but keeps them for reuse. With the list's tag at 0, a host answer for the
// former base no longer matches the list, and a cell's tag 0 marks it as unused.
void BattleBaseManager::clearBaseUpgradeListView()
{
    if (!m_pBaseUpgradeList)
        return;
    m_pBaseUpgradeList->setTag(0);
    for (const RefPtr<Widget>& row : m_pBaseUpgradeList->getItems())
        row->setVisible(false);
    ForEachCell(m_pBaseUpgradeList.get(), [](Widget& cell) {
        cell.setVisible(false);
        cell.setTag(0);
    });
}

// For k = 7 the cell is "Image_3" of row 1. Gives null without a list, when a needed row cannot be
// cloned, or when the row lacks that cell.
Widget* BattleBaseManager::UpgradeCell(int k)
{
    ListView* list = m_pBaseUpgradeList.get();
    auto* model = dynamic_cast<Widget*>(m_pBaseUpgradeItemTemplate.get());
    if (!list)
        return nullptr;
    const size_t row = size_t(k / kCellsPerRow);
    // New rows start with hidden cells, so the unfilled end of the last row does not show the
    // template's contents.
    while (list->getItemCount() <= row) {
        Widget* copy = model ? model->clone() : nullptr;
        if (!copy)
            return nullptr;
        for (int i = 0; i < kCellsPerRow; ++i)
            if (Widget* cell = CellOf(copy, i))
                cell->setVisible(false);
        list->pushBackItem(copy);
    }
    Widget* line = list->getItem(row);
    // clearBaseUpgradeListView hides whole rows, so a reused row has to be shown again.
    line->setVisible(true);
    return CellOf(line, k % kCellsPerRow);
}

// Fills one cell per upgrade chain of the base shown. Calls for another base are ignored through
// the list's tag, so an update for a base that is not open cannot overwrite the page.
void BattleBaseManager::updateBaseUpgrade(ZVBtObject* base)
{
    if (!base || !m_pBaseUpgradeList || base->nObjectId != m_pBaseUpgradeList->getTag())
        return;
    ForEachCell(m_pBaseUpgradeList.get(), [](Widget& cell) {
        cell.setVisible(false);
        cell.setTag(0);
    });
    const int level = BaseLevel(*base);
    const int junka = BattleJunka();
    int k = 0;
    // Rows with a predecessor are skipped, since their chain is represented by its first row.
    for (const auto& [id, head] : BaseUpgradeTableManager::GetInstance()->GetDataMap()) {
        if (!head || level < head->m_nNeedLevel || head->m_pPre)
            continue;
        // The first level not done yet, or the last one when all are.
        const Table_BaseUpgrade* at = head;
        // In a chain A, B, C with A and B done this stops at C; with all three done it stays on C.
        // The limit of 64 steps ends the walk if the table's links form a loop.
        for (int steps = 0; base->CheckBaseUpgrade(bt_BaseUpgradeInfo(at->m_nId)) && at->m_pNext && steps < 64; ++steps)
            at = at->m_pNext;
        // If the base's level is too low for the next step, the finished one before it is shown.
        // With A done and B needing level 2, a base of level 1 shows A.
        if (level < at->m_nNeedLevel) {
            at = at->m_pPre;
            if (!at)
                continue;
        }
        Widget* cell = UpgradeCell(k);
        if (!cell)
            break;
        // The tag carries the upgrade id; touches, tooltip, covers and price colours find the
        // table row through it.
        cell->setTag(at->m_nId);
        cell->setTouchEnabled(true);
        // The listener captures a bare this, so the panel must outlive the touches of its cells.
        cell->setTouchEventListener(
            [this](EngineObject* sender, TouchEventType phase) { onTouchBaseUpgradeItem(sender, phase); });
        cell->setVisible(true);

        char text[32];
        std::snprintf(text, sizeof text, "base_skill_%d.png", at->m_nIcon);
        // Cells are reused for other upgrades, so each child is looked up by name and created just
        // once; afterwards its contents or visibility are updated.
        if (auto* icon = dynamic_cast<Sprite*>(cell->getChildByName("icon"))) {
            icon->setFrame(std::string(text));
        } else if (Sprite* made = Sprite::createWithFrameName(text)) {
            made->setScale(2.1f);
            made->setPosition(80, 80);
            cell->addChild(made, 0, "icon");
        }
        std::snprintf(text, sizeof text, "%d", at->m_nCost);
        auto* cost = dynamic_cast<zvShadowLabel*>(cell->getChildByName("junka"));
        if (cost) {
            cost->setString(text);
        } else if ((cost = zvShadowLabel::create(text, "", 18))) {
            cost->setPosition(42, 18);
            cost->setAnchorPoint({0, 0});
            cost->setTextLength(80);
            cell->addChild(cost, 0, "junka");
        }
        if (cost) {
            cost->setVisible(true);
            // Having exactly the cost counts as enough, matching the test made when the upgrade is
            // started.
            cost->setColor(junka < at->m_nCost ? kCostShort : kCostOk);
        }
        Node* money = cell->getChildByName("junkaiIcon");
        if (!money && (money = Sprite::createWithFrameName("money.png"))) {
            money->setPosition(30, 30);
            cell->addChild(money, 0, "junkaiIcon");
        }
        if (money)
            money->setVisible(true);
        Node* complete = cell->getChildByName("sp_complete");
        if (!complete && (complete = Sprite::createWithFrameName("sp_complete.png"))) {
            complete->setScale(2.1f);
            complete->setPosition(80, 80);
            cell->addChild(complete, 0, "sp_complete");
        }
        // An upgrade whose row lacks the done mark keeps its price on show even after it was
        // carried out.
        const bool done = base->CheckBaseUpgrade(bt_BaseUpgradeInfo(at->m_nId)) && at->m_nDoneMark == 1;
        if (complete)
            complete->setVisible(done);
        if (done) {
            if (cost)
                cost->setVisible(false);
            if (money)
                money->setVisible(false);
        }
        // Counts filled cells alone, so skipped chains leave no gaps in the grid.
        ++k;
    }
}

// A press arms the long press timer on the root layout. The release counts as a tap if the finger
// hardly moved and the timer is still pending; the tap then passes the busy, free slot, money and
// throttle tests in that order before a request is sent.
void BattleBaseManager::onTouchBaseUpgradeItem(EngineObject* sender, TouchEventType phase)
{
    auto* cell = dynamic_cast<Widget*>(sender);
    if (!cell || !m_pLayout)
        return;
    switch (phase) {
    case TouchEventType::Began: {
        m_nUpgradeTouchMoves = 0;
        clearTips();
        m_pLayout->stopActionByTag(kLongPressTag);
        // The timer holds a reference to the cell, so the cell still exists when the callback runs
        // 0.65 seconds later.
        RefPtr<Widget> held(cell);
        Action* timer = m_pLayout->runAction(SequenceAction::create(
            {DelayAction::create(kLongPressSeconds), CallbackAction::create([this, held] { showBaseUpgradeTips(held.get()); })}));
        if (timer)
            timer->setTag(kLongPressTag);
        return;
    }
    case TouchEventType::Moved: ++m_nUpgradeTouchMoves; return;
    case TouchEventType::Ended:
    case TouchEventType::Cancelled: break;
    }
    // The timer's action disappears once it has fired, so a missing kLongPressTag below means the
    // tooltip was already shown.
    clearTips();
    // A drag over the list or a press that showed the tooltip starts nothing.
    if (m_nUpgradeTouchMoves > kMaxTouchMoves || !m_pLayout->getActionByTag(kLongPressTag))
        return;
    m_pLayout->stopActionByTag(kLongPressTag);
    // The base comes from the list's tag and the upgrade from the cell's; a cleared cell has tag 0
    // and normally finds no row.
    const int base = m_pBaseUpgradeList ? m_pBaseUpgradeList->getTag() : 0;
    BattleFeild* view = BattleView();
    const Table_BaseUpgrade* row = UpgradeRow(cell->getTag());
    if (!view || !row)
        return;
    ZVTeamInfo& team = PlayerDataBase::CreateSingleInstance()->m_team_info;
    // The cover and the slots are both consulted, so an upgrade known to the team as running is
    // busy even when its cell has no cover.
    const bool busy = cell->getChildByName(kCooling) || team.getBastUpgradeWorker(base, row->m_nId) ||
                      team.getBastUpgradeCoollingItem(base, row->m_nId);
    if (busy) {
        // Cancelling takes two taps: the first opens a window of 0.5 seconds on the cell, and a
        // second tap within it sends the cancel request. Upgrades without a work time get no
        // window and cannot be cancelled here.
        if (row->m_nWorkTime > 0 && cell->getActionByTag(kDoubleTapTag)) {
            cell->stopActionByTag(kDoubleTapTag);
            view->SendBaseUpgradeBuildingCancel(base, bt_BaseUpgradeInfo(row->m_nId));
            return;
        }
        if (row->m_nWorkTime > 0)
            if (Action* window = cell->runAction(DelayAction::create(kDoubleTapSeconds)))
                window->setTag(kDoubleTapTag);
        zvPlayEffectSound("audio/effect/interdict%s");
        return;
    }
    // Slots are tested before money, so a player lacking both hears about the slots. Each test
    // applies only if the row uses that kind of time.
    if ((row->m_nWorkTime > 0 && !team.getBastUpgradeWorkerEmptyOne()) ||
        (row->m_nCoolTime > 0 && !team.getBastUpgradeCoollingItemEmptyOne())) {
        zvPlayEffectSound("audio/effect/interdict%s");
        zvPlayEffectSound("audio/effect/wm_notenoughengineers%s");
        g_pBattleFeildScene->ReportChat(zvChatText(kNoSlotText), 1);
        return;
    }
    if (BattleJunka() < row->m_nCost) {
        zvPlayEffectSound("audio/effect/interdict%s");
        zvPlayEffectSound("audio/effect/wm_notenoughpetroleum%s");
        g_pBattleFeildScene->ReportChat(zvChatText(kNoMoneyText), 1);
        return;
    }
    // The throttle sits on the root layout and so covers all cells together: after a start, a tap
    // 0.3 seconds later is dropped silently, even on another upgrade. Refused taps return earlier
    // and do not start it.
    if (m_pLayout->getActionByTag(kStartThrottleTag))
        return;
    if (Action* throttle = m_pLayout->runAction(DelayAction::create(kThrottleSeconds)))
        throttle->setTag(kStartThrottleTag);
    if (row->m_nId == kRepair)
        zvPlayEffectSound("audio/effect/wm_repairing%s");
    // Sends the request without touching money or slots; the slot is filled in
    // updateSelectBaseUpgradeTeamTimOne when the host answers with an end time.
    view->SendBaseUpgradeBuilding(base, bt_BaseUpgradeInfo(row->m_nId));
}

// Runs from the long press timer, so the base is looked up afresh and may be gone by then. The
// tooltip hangs on the running scene under kTipsTag rather than on the cell.
void BattleBaseManager::showBaseUpgradeTips(Widget* cell)
{
    ZVBtObject* base = FindBase(m_pBaseUpgradeList ? m_pBaseUpgradeList->getTag() : 0);
    Scene* running = Director::Instance()->getRunningScene();
    if (!base || !cell || !running)
        return;
    zvTips* tips = zvTips::create();
    if (!tips)
        return;
    tips->init_baseupgrade_info(cell->getTag(), base->GetBaseUpgradeProjValue());
    running->addChild(tips, 3, kTipsTag);
    tips->SetPosLocation(cell);
}

// Replaces any earlier cover of the cell. With total 54000 ms and 13500 left, it starts at 25
// percent and runs down in 13.5 seconds.
void BattleBaseManager::doBaseUpgradeImageCooding(Widget* cell, int baseId, int upgradeId, int64_t remaining)
{
    const Table_BaseUpgrade* row = UpgradeRow(upgradeId);
    ZVBtObject* base = FindBase(baseId);
    if (!cell || !row || !base)
        return;
    const int reduction = base->GetBaseUpgradeProjValue();
    int64_t total = Reduced(row->m_nWorkTime, reduction);
    // Reached when the work time comes to 0. A cooling time of 60000 at 10 percent reduction
    // becomes 54000, but stays 60000 for the repair upgrade.
    if (total == 0)
        total = upgradeId == kRepair ? row->m_nCoolTime : Reduced(row->m_nCoolTime, reduction);
    // Removal comes before the early return, so a call with nothing remaining simply clears the
    // cover.
    cell->removeChildByName(kCooling);
    if (remaining < 1)
        return;
    // Capped so that the cover starts at 100 percent at most when the remaining time exceeds the
    // total.
    const int64_t shown = std::min(remaining, total);
    Sprite* cover = Sprite::createWithFrameName("grid_bk.png");
    ProgressTimer* timer = cover ? ProgressTimer::create(cover) : nullptr;
    if (!timer)
        return;
    timer->setOpacity(127);
    const Size size = cell->getContentSize();
    timer->setPosition(size.width / 2, size.height / 2);
    timer->setScale(2.0f);
    cell->addChild(timer, 0, kCooling);
    const float from = total > 0 ? float(double(shown) * 100.0 / double(total)) : 0.0f;
    timer->setPercentage(from);
    // The cover removes itself at the end, so its child name no longer marks the cell as busy.
    timer->runAction(SequenceAction::create(
        {ProgressAction::fromTo(double(shown) / 1000.0, from, 0), RemoveSelfAction::create()}));
}

// Redraws the covers of the whole visible list from the team's slots. If the shown base no longer
// exists, the list is cleared, the tabs are rebuilt and the storage page opens.
void BattleBaseManager::updateSelectBaseUpgradeTeamTims()
{
    if (!BattleView() || !m_pBaseUpgradeList || !m_pBaseUpgradeList->isVisible())
        return;
    const int baseId = m_pBaseUpgradeList->getTag();
    if (!FindBase(baseId)) {
        clearBaseUpgradeListView();
        updateBaseUpgradeMune();
        SelectOpen(kStorage);
        return;
    }
    ForEachCell(m_pBaseUpgradeList.get(), [this, baseId](Widget& cell) {
        if (cell.getTag() <= 0)
            return;
        // Removed before the slot is looked at, so an upgrade without a running slot loses its old
        // cover too.
        cell.removeChildByName(kCooling);
        const Table_BaseUpgrade* row = UpgradeRow(cell.getTag());
        const BastUpgradeWorker* slot = row ? SlotOf(*row, baseId) : nullptr;
        if (const int64_t left = slot ? slot->GetLifeTime() : 0; left > 0)
            doBaseUpgradeImageCooding(&cell, baseId, row->m_nId, left);
    });
}

// Handles the host's answer for one upgrade: end time 0 reports completion, any other value a
// start. A start is stored in the team's slots first and drawn afterwards if its base is on show.
void BattleBaseManager::updateSelectBaseUpgradeTeamTimOne(int building, bt_BaseUpgradeInfo upgrade, uint64_t endTime)
{
    const Table_BaseUpgrade* row = UpgradeRow(int(upgrade));
    if (!BattleView() || !row)
        return;
    ZVTeamInfo& team = PlayerDataBase::CreateSingleInstance()->m_team_info;
    if (endTime == 0) {
        if (row->m_nId == kLevelA || row->m_nId == kLevelB) {
            zvPlayEffectSound("audio/effect/wm_thebaseupgradecomplete%s");
        } else if (row->m_nWorkTime <= 0) {
            // A finished cooling frees its slot without a sound, unlike a finished construction.
            if (row->m_nCoolTime > 0)
                if (BastUpgradeWorker* slot = team.getBastUpgradeCoollingItem(building, row->m_nId))
                    slot->Clear();
        } else {
            if (BastUpgradeWorker* slot = team.getBastUpgradeWorker(building, row->m_nId))
                slot->Clear();
            zvPlayEffectSound("audio/effect/wm_constructioncomplete%s");
        }
        return;
    }
    // The plain repair is left out here because its voice was already played on the tap that
    // started it.
    if (row->m_nId == kRepairA || row->m_nId == kRepairB)
        zvPlayEffectSound("audio/effect/wm_repairing%s");
    else if (row->m_nId != kRepair)
        zvPlayEffectSound("audio/effect/wm_building%s");
    if (!FindBase(building)) {
        clearBaseUpgradeListView();
        updateBaseUpgradeMune();
        SelectOpen(kStorage);
        return;
    }
    // A slot already held by this upgrade is reused before an empty one is taken, so a repeated
    // message updates the end time instead of occupying a second slot.
    BastUpgradeWorker* slot = nullptr;
    if (row->m_nWorkTime > 0) {
        slot = team.getBastUpgradeWorker(building, row->m_nId);
        if (!slot)
            slot = team.getBastUpgradeWorkerEmptyOne();
    } else if (row->m_nCoolTime > 0) {
        slot = team.getBastUpgradeCoollingItem(building, row->m_nId);
        if (!slot)
            slot = team.getBastUpgradeCoollingItemEmptyOne();
    }
    // Without a matching or empty slot the start is neither stored nor drawn.
    if (!slot)
        return;
    *slot = BastUpgradeWorker{building, row->m_nId, endTime};
    // Placed after the slot is written, so an upgrade started on a base that is not shown still
    // has its time when that page is opened.
    if (!m_pBaseUpgradeList || !m_pBaseUpgradeList->isVisible() || m_pBaseUpgradeList->getTag() != building)
        return;
    // Read from the slot after it was overwritten, so the cover uses the new end time.
    const int64_t left = slot->GetLifeTime();
    ForEachCell(m_pBaseUpgradeList.get(), [&](Widget& cell) {
        if (cell.getTag() != row->m_nId)
            return;
        cell.removeChildByName(kCooling);
        if (left > 0)
            doBaseUpgradeImageCooding(&cell, building, row->m_nId, left);
    });
}

// The team's slot is cleared whichever base is shown; the voice and the removal of the cover
// follow only when the list belongs to this building.
void BattleBaseManager::cancelBaseUpgradeBuilding(int building, bt_BaseUpgradeInfo upgrade)
{
    const Table_BaseUpgrade* row = UpgradeRow(int(upgrade));
    if (!BattleView() || !row)
        return;
    PlayerDataBase::CreateSingleInstance()->m_team_info.clearBaseUpgradeWork(building, row->m_nId);
    if (!m_pBaseUpgradeList || m_pBaseUpgradeList->getTag() != building)
        return;
    zvPlayEffectSound("audio/effect/wm_cancel%s");
    ForEachCell(m_pBaseUpgradeList.get(), [&](Widget& cell) {
        if (cell.isVisible() && cell.getTag() == row->m_nId)
            cell.removeChildByName(kCooling);
    });
}

// Recolours the existing price labels after a money change without rebuilding the list. Unused
// cells have tag 0 and are skipped, as are cells that have no price label yet.
void BattleBaseManager::updateBaseUpgradeCostColor()
{
    if (!m_pBaseUpgradeList || !m_pBaseUpgradeList->isVisible())
        return;
    const int junka = BattleJunka();
    ForEachCell(m_pBaseUpgradeList.get(), [junka](Widget& cell) {
        const Table_BaseUpgrade* row = cell.getTag() > 0 ? UpgradeRow(cell.getTag()) : nullptr;
        if (auto* cost = row ? dynamic_cast<zvShadowLabel*>(cell.getChildByName("junka")) : nullptr)
            cost->setColor(junka < row->m_nCost ? kCostShort : kCostOk);
    });
}
