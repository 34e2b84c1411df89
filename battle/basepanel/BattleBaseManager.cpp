// The base panel's binding, pages, opening and closing, tutorial markers and
// the info box's open and close.

#include "battle/basepanel/BattleBaseManager.h"

#include "battle/basepanel/AssembleInfoDialogBox.h"
#include "battle/basepanel/BattleStorage.h"
#include "battle/basepanel/BattleStore.h"
#include "battle/scene/BattleFeildScene.h"
#include "battle/view/BattleFeild.h"
#include "data/TankAttachmentTableManager.h"
#include "engine/core/ActionKinds.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScrollView.h"
#include "player/PlayerDataBase.h"
#include "ui/zvTag.h"
#include "ui/zvWidgetHelpers.h"

#include <algorithm>
#include <cstdio>

using namespace zvengine;

namespace {

constexpr const char* kStorageBk = "BattleStorageBk";
constexpr const char* kStoreBk = "BattleStoreBk";
constexpr const char* kTouchForStart = "TouchForStart";
constexpr const char* kUpgradeList = "ListView_BaseUpgrade";
constexpr const char* kUpgradeTemplate = "ListView_BaseUpgrade_itemTamlp";
constexpr const char* kSwallowNode = "ImgBtBasebk";
constexpr const char* kStoreTab = "Btn_Menu_2";
constexpr Color4B kShadow{0, 0, 0, 255};
constexpr Vec2 kShadowOffset{2, -2};

void BindButton(Button* b, std::function<void(EngineObject*)> click)
{
    b->setTouchEnabled(true);
    b->setClickListener(std::move(click));
}

void ShadowTitle(Button* b)
{
    if (Label* title = b->getTitleLabel())
        title->enableShadow(kShadow, kShadowOffset, 0);
}

} // namespace

BattleBaseManager::BattleBaseManager() = default;

// The listener's callback captures this, so it must leave the dispatcher before the panel is gone.
// One that is no longer registered is skipped.
BattleBaseManager::~BattleBaseManager()
{
    if (m_pTouchListener && m_pTouchListener->isRegistered())
        Director::Instance()->getEventDispatcher().removeListener(m_pTouchListener.get());
}

// Searches the bound layout and gives null before init_data, after Release or when the layout
// lacks the name, so callers check the result.
Node* BattleBaseManager::Child(const char* name) const
{
    return m_pLayout ? m_pLayout->getChildByName(name) : nullptr;
}

void BattleBaseManager::SetShown(const char* name, bool shown) const
{
    if (Node* n = Child(name))
        n->setVisible(shown);
}

// Null for a type outside 0..kPageCount - 1 as well as for a tab the layout does not have.
Button* BattleBaseManager::GetTabButton(int type) const
{
    return type >= 0 && type < kPageCount ? m_pTabButtons[type].get() : nullptr;
}

// Binds the layout's nodes, wires the tabs, creates the two pages and ends on the storage page. A
// child that is missing is left null and its part is skipped; only a root that is no Layout stops
// the binding, before anything is changed.
void BattleBaseManager::init_data(Node* layout, Node* infoNode)
{
    auto* root = dynamic_cast<Layout*>(layout);
    if (!root) {
        std::fprintf(stderr, "error! BattleBaseManager: the panel's node is no layout\n");
        return;
    }
    if (infoNode)
        infoNode->setVisible(false);
    m_pTankInfoNode = infoNode;
    // Set before the lookups below, since Child searches m_pLayout.
    m_pLayout = root;

    m_pStorageBk = Child(kStorageBk);
    m_pBaseUpgradeList = dynamic_cast<ListView*>(Child(kUpgradeList));
    m_pBaseUpgradeItemTemplate = Child(kUpgradeTemplate);
    // Hidden until SelectOpen shows what the chosen tab needs; the item template is not shown
    // there either, only hidden.
    for (Node* n : {m_pStorageBk.get(), static_cast<Node*>(m_pBaseUpgradeList.get()), m_pBaseUpgradeItemTemplate.get()})
        if (n)
            n->setVisible(false);

    m_pTouchForStart = Child(kTouchForStart);
    if (m_pTouchForStart) {
        for (const char* name : {"btn_pagedown", "btn_pageup"})
            if (Node* b = m_pTouchForStart->getChildByName(name))
                b->setVisible(false);
        if (auto* drag = dynamic_cast<Widget*>(m_pTouchForStart->getChildByName("TouchForDrag"))) {
            drag->setTouchEnabled(true);
            // The drag area passes every touch phase on with its type, unlike the buttons, which
            // report only a finished click.
            drag->setTouchEventListener(
                [this](EngineObject* sender, TouchEventType type) { clickStorageCallback(sender, type); });
        }
    }
    m_pStoreBk = dynamic_cast<ScrollView*>(Child(kStoreBk));
    if (m_pStoreBk)
        m_pStoreBk->setVisible(false);

    struct Tab {
        int slot;
        const char* name;
        int title;
        std::function<void(EngineObject*)> click;
    };
    std::vector<Tab> tabs = {
        {kStorage, "Btn_Menu_1", kStorageTitle, [this](EngineObject* b) { openStorageCallback(b); }},
        {kStore, kStoreTab, kStoreTitle, [this](EngineObject* b) { openStoreCallback(b); }},
    };
    // "Btn_Menu_%d" with n = 3..6: one tab per own base, its tag the base's
    // object id once the upgrade pages fill it.
    static const char* const kBaseTabs[] = {"Btn_Menu_3", "Btn_Menu_4", "Btn_Menu_5", "Btn_Menu_6"};
    for (int i = 0; i < 4; ++i)
        tabs.push_back({kFirstBase + i, kBaseTabs[i], 0, [this](EngineObject* b) { openBaseUpgradeCallback(b); }});
    // A tab whose button is missing keeps a null slot, which SelectOpen and GetTabButton allow
    // for.
    for (Tab& t : tabs) {
        auto* b = dynamic_cast<Button*>(Child(t.name));
        if (!b)
            continue;
        BindButton(b, t.click);
        m_pTabButtons[t.slot] = b;
        // Title 0 marks a base tab: its title is left alone here and its tag starts at 0, meaning
        // no base yet.
        if (t.title)
            b->setTitleText(zvChatText(t.title));
        else
            b->setTag(0);
        ShadowTitle(b);
    }
    if (auto* close = dynamic_cast<Button*>(Child("Btn_Close")))
        BindButton(close, [this](EngineObject* b) { closeCallback(b); });

    BattleStorage* storage = BattleStorage::create();
    if (storage) {
        m_pPages[kStorage] = storage;
        m_pLayout->addChild(storage, 1);
        storage->init_data(this);
        // The grid is a child of the panel, not of the drag area, so it takes over that area's
        // position plus a fixed offset. Without the area it is placed from the origin.
        const Vec2 at = m_pTouchForStart ? m_pTouchForStart->getPosition() : Vec2{};
        storage->setPosition(at + kGridOffset);
    }
    BattleStore* store = BattleStore::create();
    if (store) {
        m_pPages[kStore] = store;
        // The store page lives inside the scroll view so that it scrolls with it;
        // openStoreCallback sizes the container to its items.
        if (m_pStoreBk)
            m_pStoreBk->addChild(store);
        store->init_data(this);
    }
    // A null button marks a call from code, not a click, and keeps the opening silent.
    openStorageCallback(nullptr);
    SelectOpen(kStorage);
}

bool BattleBaseManager::isVisible() const
{
    return m_pLayout && m_pLayout->isVisible();
}

// Switches the visible page in two steps: everything that belongs to some tab is hidden, then the
// chosen tab's nodes are shown. Storage and store share one background; any other type is treated
// as a base tab and shows the upgrade list. Without a battle scene nothing changes.
void BattleBaseManager::SelectOpen(int type)
{
    if (!g_pBattleFeildScene)
        return;
    for (const char* name : {kStorageBk, kStoreBk, kTouchForStart, kUpgradeList, kUpgradeTemplate})
        SetShown(name, false);
    if (type == kStorage || type == kStore) {
        SetShown(kStorageBk, true);
        SetShown(type == kStorage ? kTouchForStart : kStoreBk, true);
        g_pBattleFeildScene->SetInstruction(kStorageHint);
        if (BattleFeild* view = g_pBattleFeildScene->GetBattleFeild())
            view->setControlCamera(0);
    } else {
        SetShown(kUpgradeList, true);
        g_pBattleFeildScene->SetInstruction(kUpgradeHint);
    }
    // Each switch restarts the touch block, so opening the panel through setVisible starts one
    // too.
    SetTouchBlock();
    for (int i = 0; i < kPageCount; ++i) {
        if (m_pPages[i])
            m_pPages[i]->setVisible(false);
        // Gives the tabs a falling order, slot 0 at 7, slot 1 at 6 and so on, which also lowers
        // the tab that was on top before. The chosen one is raised to kTopTabZ below.
        if (m_pTabButtons[i])
            m_pTabButtons[i]->setLocalZOrder(7 - i);
    }
    if (type >= 0 && type < kPageCount) {
        if (m_pPages[type])
            m_pPages[type]->setVisible(true);
        if (m_pTabButtons[type])
            m_pTabButtons[type]->setLocalZOrder(kTopTabZ);
    }
}

// Closing hides the layout and takes the swallowing listener out of the dispatcher; opening
// returns to the storage page whatever tab was open last, then places the tutorial markers and a
// new listener. Tips are cleared both ways.
void BattleBaseManager::setVisible(bool visible)
{
    if (!m_pLayout)
        return;
    m_pLayout->setVisible(visible);
    clearTips();
    EventDispatcher& events = Director::Instance()->getEventDispatcher();
    if (!visible) {
        if (m_pTouchListener) {
            events.removeListener(m_pTouchListener.get());
            m_pTouchListener.reset();
        }
        return;
    }
    SelectOpen(kStorage);
    // Placed after SelectOpen, and not through openStorageCallback, because that one clears this
    // marker while the first deploy is still open.
    if (!ZVTutorialDone(kFirstDeployFlag))
        SetNewStage();
    Button* storeTab = m_pTabButtons[kStore].get();
    BattleStore* store = GetStore();
    BattleStorage* storage = GetStorage();
    // The store marker needs an unfinished store tutorial, at most one tank in storage and more
    // junka than the cheapest tank costs: at a lowest cost of 100, 100 junka shows no marker and
    // 101 does.
    if (g_pBattleFeildScene && storeTab && store && !ZVTutorialDone(kStoreTutorialFlag) &&
        (!storage || storage->GetCount() <= 1) && g_pBattleFeildScene->GetJunka() > store->GetTankMinCost()) {
        // Removes the marker of an earlier opening first, otherwise each opening would add another
        // one to the tab.
        ClearNewStage(storeTab);
        const Size s = storeTab->getContentSize();
        // Slightly right of the tab's middle: a tab of 100 x 40 gets the marker at (58, 20).
        SetNewStage(storeTab, {s.width * 0.5f + 8, s.height * 0.5f}, 1, 1.5f, 0.8f);
    }
    // One swallowing listener while the panel is open: a second opening
    // replaces the first.
    if (m_pTouchListener) {
        events.removeListener(m_pTouchListener.get());
        m_pTouchListener.reset();
    }
    // The listener takes its priority from the back node's place in the scene graph, so it catches
    // touches that nothing in front of that node has taken. A layout without the node gets no
    // listener.
    if (Node* back = Child(kSwallowNode)) {
        TouchListener* listener = TouchListener::create();
        listener->setSwallowTouches(true);
        listener->began = [this](Touch& t, Event& e) { return swallowTouchBegan(t, e); };
        events.addListenerWithSceneGraphPriority(listener, back);
        m_pTouchListener = listener;
    }
    zvPlayEffectSound("audio/effect/open_ui%s");
}

// Claiming the touch is what makes the listener swallow it; with false the touch would go on to
// whatever lies behind the panel.
bool BattleBaseManager::swallowTouchBegan(Touch&, Event&)
{
    return true;
}

void BattleBaseManager::openStorageCallback(EngineObject* button)
{
    // Until the first deploy is done, opening the storage tab takes its marker away; the next
    // opening of the panel sets it again.
    if (!ZVTutorialDone(kFirstDeployFlag))
        ClearNewStage();
    SelectOpen(kStorage);
    if (button)
        zvPlayEffectSound("audio/effect/open_ui%s");
}

void BattleBaseManager::openStoreCallback(EngineObject*)
{
    Button* tab = m_pTabButtons[kStore].get();
    // The tutorial counts as done only when the store is opened while its marker hangs on the tab;
    // a visit without the marker leaves the flag as it is.
    if (tab && tab->getChildByName(kNewStageName)) {
        tab->removeChildByName(kNewStageName);
        ZVSetTutorialDone(kStoreTutorialFlag);
    }
    SelectOpen(kStore);
    BattleStore* store = GetStore();
    if (!store)
        return;
    if (m_pStoreBk) {
        const int n = store->GetItemNode() ? int(store->GetItemNode()->getChildrenCount()) : 0;
        // The whole-number division plus one counts a started row as a row, and a full last row
        // adds one more: with exactly kStoreColumns items it counts 2 rows. Few items still get
        // the minimum height.
        const float height = std::max(kStoreMinHeight, float(n / kStoreColumns + 1) * kStoreRow - kStoreRowTrim);
        const Size inner = m_pStoreBk->getInnerContainerSize();
        m_pStoreBk->setInnerContainerSize({inner.width, height});
        // Follows the new height, so the grid keeps its distance of 78 to the container's top: a
        // height of 500 gives y = 422. It therefore has to be set again whenever the height
        // changes.
        store->setPosition(28, height - 78);
        m_pStoreBk->jumpToTop();
    }
    store->UpdatePayTFColor();
    zvPlayEffectSound("audio/effect/open_ui%s");
}

// The panel does not hide itself here but asks the scene to close the base; without a scene the
// click does nothing.
void BattleBaseManager::closeCallback(EngineObject*)
{
    if (!g_pBattleFeildScene)
        return;
    g_pBattleFeildScene->CloseBase();
    if (BattleFeild* view = g_pBattleFeildScene->GetBattleFeild())
        view->SetTagVisible(true);
    zvPlayEffectSound("audio/effect/move_click%s");
}

// Uses a tagged delay on the layout as a timer: IsTouchBlock answers true for as long as the
// action exists. The old delay is stopped first, so the time counts from the last call and a
// single block runs at a time.
void BattleBaseManager::SetTouchBlock()
{
    if (!m_pLayout)
        return;
    m_pLayout->stopActionByTag(kTouchBlockTag);
    Action* block = DelayAction::create(kTouchBlockSeconds);
    block->setTag(kTouchBlockTag);
    m_pLayout->runAction(block);
}

bool BattleBaseManager::IsTouchBlock() const
{
    return m_pLayout && m_pLayout->getActionByTag(kTouchBlockTag) != nullptr;
}

// The tips are children of the running scene, not of the layout, so hiding the panel would leave
// them on screen.
void BattleBaseManager::clearTips()
{
    if (Scene* running = Director::Instance()->getRunningScene())
        running->removeChildByTag(kTipsTag);
}

// Null when the page could not be created or after Release; the storage calls further down then
// drop their data silently.
BattleStorage* BattleBaseManager::GetStorage() const
{
    return dynamic_cast<BattleStorage*>(m_pPages[kStorage].get());
}

BattleStore* BattleBaseManager::GetStore() const
{
    return dynamic_cast<BattleStore*>(m_pPages[kStore].get());
}

BattleStorageObject* BattleBaseManager::GetStorageInfoByPosIdx(int column, int row) const
{
    BattleStorage* storage = GetStorage();
    return storage ? storage->GetStorageInfoByPosIdx(column, row) : nullptr;
}

void BattleBaseManager::SetNewStage()
{
    if (BattleStorage* storage = GetStorage())
        storage->SetNewStage();
}

void BattleBaseManager::ClearNewStage()
{
    if (BattleStorage* storage = GetStorage())
        storage->ClearNewStage();
}

// Adds the marker under the fixed name kNewStageName, by which ClearNewStage and openStoreCallback
// find it again. It does not look for an existing marker, so callers clear first. The per-axis
// scales are set last and decide the final shape.
void BattleBaseManager::SetNewStage(Node* node, Vec2 position, float scale, float scaleX, float scaleY)
{
    if (!node)
        return;
    zvTag* tag = zvTag::create();
    if (!tag)
        return;
    tag->init_data(0.2f, 1.2f, 1, nullptr, nullptr);
    node->addChild(tag, 0, kNewStageName);
    tag->setPosition(position);
    tag->setScale(scale);
    tag->setScaleX(scaleX);
    tag->setScaleY(scaleY);
}

void BattleBaseManager::ClearNewStage(Node* node)
{
    if (node)
        node->removeChildByName(kNewStageName);
}

void BattleBaseManager::InitTankInfoBox(ZVStorageTankPk& record)
{
    // The attachment's 1-based place in its level chain; 1 for an id the
    // table lacks, 0 for a row without a chain.
    int level = 1;
    if (const Table_TankAttachment* row =
            TankAttachmentTableManager::GetInstance()->GetDataById(record.nTankAttachmentId)) {
        level = 0;
        int steps = 1;
        // In a chain A, B, C a record with C is compared at steps 1, 2 and 3 and gets level 3.
        // Rows are compared by address, which works because the chain links the table's own rows.
        for (const Table_TankAttachment* at = row->m_pFirst; at; at = at->m_pNext, ++steps) {
            if (at == row) {
                level = steps;
                break;
            }
            // Ends the walk on a row that links to itself or after more steps than the table has
            // rows, so a looped chain cannot hang the game; the level then stays 0.
            if (at->m_pNext == at || steps > TankAttachmentTableManager::GetInstance()->GetDataCount())
                break;
        }
    }
    Node* table = m_pTankInfoNode ? m_pTankInfoNode->getChildByName("objinfotable") : nullptr;
    m_TankInfoBox.init_data(table, record.nTankId, record.nGeneration, level, &record);
    m_TankInfoBox.setVisible(true);
    zvPlayEffectSound("audio/effect/open_ui%s");
}

// For a tank on offer there is no storage record, so the box gets null in its place and the caller
// supplies the chain level that InitTankInfoBox works out from the record.
void BattleBaseManager::CreateStoreInfoBox(int code, int generation, int chainLevel)
{
    Node* table = m_pTankInfoNode ? m_pTankInfoNode->getChildByName("objinfotable") : nullptr;
    m_TankInfoBox.init_data(table, code, generation, chainLevel, nullptr);
    m_TankInfoBox.setVisible(true);
    zvPlayEffectSound("audio/effect/open_ui%s");
}

void BattleBaseManager::CloseTankInfoBox()
{
    m_TankInfoBox.setVisible(false);
}

// Takes the listener out of the dispatcher first, as its callback captures this, then lets go of
// the nodes. Resetting a reference does not take a node off its parent. Afterwards Child and the
// page getters give null and setVisible does nothing.
void BattleBaseManager::Release()
{
    if (m_pTouchListener) {
        Director::Instance()->getEventDispatcher().removeListener(m_pTouchListener.get());
        m_pTouchListener.reset();
    }
    m_pLayout.reset();
    m_pStorageBk.reset();
    m_pStoreBk.reset();
    m_pBaseUpgradeList.reset();
    m_pBaseUpgradeItemTemplate.reset();
    for (int i = 0; i < kPageCount; ++i) {
        m_pPages[i].reset();
        m_pTabButtons[i].reset();
    }
    if (m_pDragObject) {
        // The dragged object is the one node taken off its parent here, so it does not stay on
        // screen after the panel has let go of it.
        m_pDragObject->removeFromParent();
        m_pDragObject.reset();
    }
    m_TankInfoBox.Release();
    m_pTankInfoNode.reset();
    m_pTouchForStart.reset();
}

void BattleBaseManager::ClearStorage()
{
    if (BattleStorage* storage = GetStorage())
        storage->ClearData();
}

void BattleBaseManager::AddStorage(const ZVStorageTankPk& entry)
{
    if (BattleStorage* storage = GetStorage())
        storage->AddData(entry);
}

void BattleBaseManager::UpdateStorage(const ZVStorageTankPk& entry)
{
    if (BattleStorage* storage = GetStorage())
        storage->UpdateData(entry);
}

void BattleBaseManager::RemoveStorage(int objectId)
{
    if (BattleStorage* storage = GetStorage())
        storage->RemoveData(objectId);
}

// A flag counts as done when either the player or the saved settings have it. The settings alone
// decide while no player is loaded.
bool ZVTutorialDone(int flag)
{
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    if (store->m_player && store->m_player->IsMissionDone(flag))
        return true;
    return PlayerDataBase::m_settingdata.IsTutorialDone(flag);
}

// Writes the flag to both places ZVTutorialDone reads and saves the settings. Without a player
// only the settings get it, which is enough for ZVTutorialDone to answer true.
void ZVSetTutorialDone(int flag)
{
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    if (store->m_player)
        store->m_player->SetMissionDone(flag, true);
    PlayerDataBase::m_settingdata.SetTutorialDone(flag);
    store->SaveSetting();
}

void ZVInstallBasePanelParts()
{
    // Starts from the parts already installed and replaces just these two makers, so makers set
    // elsewhere are kept. Writing back a fresh set would lose them.
    ZVBattleUpperParts parts = ZVGetBattleUpperParts();
    parts.makeBasePanel = [] { return std::make_unique<BattleBaseManager>(); };
    parts.makeAssembleInfo = [] { return std::make_unique<AssembleInfoDialogBox>(); };
    ZVSetBattleUpperParts(parts);
}
