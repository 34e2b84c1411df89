// The battle store: the owned tanks and attachment levels offered for the
// battle money, their pictures and prices, and the price colours.

#include "battle/basepanel/BattleStore.h"

#include "battle/basepanel/BattleBaseManager.h"
#include "battle/scene/BattleFeildScene.h"
#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/UserAttachmentTableManager.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "player/PlayerDataBase.h"
#include "sprites/tank/zvTank.h"
#include "ui/zvNodeHelpers.h"
#include "ui/zvShadowLabel.h"

#include <algorithm>
#include <string>

using namespace zvengine;

namespace {

// Builds one clickable offer for each owned tank and for each level in the chain of each owned
// attachment, and shows it with picture and price. A single code carries the kind through all of
// it: values below 1000 are tank ids, others are an attachment id times 1000.
// BattleStore::init_data turns the owned list into offers and lays them out; prices come from
// PlayerDataBase. Price colours are refreshed separately whenever UpdatePayTFColor is called, and
// a click passes the offer's code, generation and level to the panel's info box.
constexpr Color3B kPriceShort{255, 30, 0};
constexpr Color3B kPriceOk{204, 220, 231};
constexpr float kPriceFontSize = 18;

// The first row of the chain the user attachment's level record is on.
Table_TankAttachment* ChainStart(const Table_UserAttachment* user)
{
    // Only finds the row the record points to. The callers enter the chain through its m_pFirst
    // and must handle both a null row and a null m_pFirst.
    Table_TankAttachment* start = user ? TankAttachmentTableManager::GetInstance()->GetDataById(user->m_nTankAttachmentId)
                                       : nullptr;
    return start;
}

} // namespace

std::vector<ZVStoreOffer> ZVOwnedStoreOffers()
{
    std::vector<ZVStoreOffer> out;
    const ZV_DB_PlayerBasePk* player = PlayerDataBase::CreateSingleInstance()->m_player.get();
    if (!player)
        return out;
    // Ids count from 1 while the getters count from 0, hence t - 1. A negative generation leaves
    // the id out; generation 0 is a valid entry.
    for (int t = 1; t <= PlayerDataBase::kTanks; ++t)
        if (const int g = player->GetGeneration(t - 1); g >= 0)
            out.push_back({t, g});
    for (int a = 1; a <= PlayerDataBase::kTanks; ++a)
        if (const int g = player->GetAttachmentGeneration(a - 1); g >= 0)
            out.push_back({a * 1000, g});
    return out;
}

// ---- BattleStoreObject

BattleStoreObject* BattleStoreObject::create()
{
    return zvengine::create<BattleStoreObject>();
}

BattleStoreObject::~BattleStoreObject() = default;

// Can fail after the background was already added, so a caller that gets false should drop the
// whole node, as BattleStore::init_data does.
bool BattleStoreObject::init_data(int code, int generation, int chainLevel, bool clickable, bool gridBackground)
{
    if (code < 1)
        return false;
    if (gridBackground)
        if (Sprite* grid = Sprite::createWithFrameName("tankgrid.png")) {
            grid->setPosition(26, 24);
            addChild(grid);
        }
    m_nCode = code;
    m_nChainLevel = chainLevel;
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    if (code < 1000) {
        Table_TankData* row = TankDataTableManager::GetInstance()->GetDataById(code);
        if (!row)
            return false;
        m_pTankRow = row;
        // The price is taken once here for the label and GetPrice; UpdatePayTFColor asks for it
        // again and does not use this copy.
        m_nPrice = store->GetTankPrice(row->m_nId);
        zvTank* view = zvTank::create();
        if (!view)
            return false;
        view->setAnchorPoint({0, 0});
        view->init_data(row, generation, false);
        view->setPosition(kViewAt);
        view->setScale(kViewScale);
        addChild(view);
        m_pTankView = view;
    } else {
        // Two tables are involved: the user attachment gives the id used for the price, and its
        // chain rows give the picture. Both must exist, or there is no offer.
        const Table_UserAttachment* user = UserAttachmentTableManager::GetInstance()->GetDataById(code / 1000);
        Table_TankAttachment* start = ChainStart(user);
        if (!user || !start)
            return false;
        // The offered level's own row gives its picture; a chain that ends
        // early keeps the start row and counts on.
        int levels = chainLevel;
        const Table_TankAttachment* picture = start;
        // Without a first row there is no chain to walk, so any higher level falls back to level 1
        // and the start row's picture.
        if (chainLevel > 1 && !start->m_pFirst) {
            levels = 1;
        } else if (chainLevel > 1) {
            const Table_TankAttachment* at = start->m_pFirst;
            for (int position = 1;; ++position) {
                // Stops at the wanted level or at a row that links to itself, which is the last
                // one. With A to B and B linking to itself, level 5 ends at position 2 with B's
                // picture. The position check also ends the walk when the links run in a circle.
                if (position == chainLevel || at->m_pNext == at) {
                    levels = position;
                    picture = at;
                    break;
                }
                // A null link counts as one more level without a row of its own. With A to B and
                // nothing after B, level 3 reaches B at position 2, sets levels to 3 and keeps the
                // start row's picture.
                if (!at->m_pNext) {
                    levels = position + 1;
                    break;
                }
                at = at->m_pNext;
            }
        }
        // Priced by the level the walk arrived at, which can be lower than the one asked for.
        m_nPrice = store->GetAttachmentPrice(user->m_nId, levels);
        // The picture number is the generation plus one, so generation 0 uses the name ending in
        // _1. If the frame is missing the offer is still built, with price but no picture.
        if (Sprite* sprite = ZVFrameSprite("attach%d_%d.png", picture->m_nPicture, generation + 1)) {
            sprite->setPosition(kViewAt);
            sprite->setScale(kViewScale);
            addChild(sprite);
            m_pAttachSprite = sprite;
        }
    }
    m_nGeneration = generation;
    if (Sprite* money = Sprite::createWithFrameName("money.png")) {
        money->setAnchorPoint({0, 0});
        money->setPosition(-12, -20);
        money->setScale(0.7f);
        addChild(money);
        m_pJunkaIcon = money;
    }
    // Added at order 1 so that the price is drawn over the pictures, which are added at the
    // default order.
    if (zvShadowLabel* label = zvShadowLabel::create(std::to_string(m_nPrice), "", kPriceFontSize)) {
        addChild(label, 1);
        label->setColor(kPriceOk);
        label->setPosition(10, -20);
        label->setAnchorPoint({0, 0});
        m_pPriceLabel = label;
    }
    if (clickable) {
        Button* button = Button::create();
        if (button) {
            button->loadPictures("null64.png", "null64.png", "", PictureSource::Frame);
            button->setPosition(kViewAt);
            button->setTouchEnabled(true);
            button->setPressedZoomEnabled(true);
            // The button is a direct child of the offer; onClickCallback depends on that when it
            // checks the button's parent.
            button->setClickListener([this](EngineObject* b) { onClickCallback(b); });
            addChild(button);
        }
    }
    return true;
}

void BattleStoreObject::UpdatePayTFColor(int money)
{
    if (!m_pPriceLabel)
        return;
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    const int price =
        m_nCode < 1000 ? store->GetTankPrice(m_nCode) : store->GetAttachmentPrice(m_nCode / 1000, m_nChainLevel);
    // Having exactly the price is enough: with 50 money a price of 50 keeps the normal colour and
    // 51 turns to the short one.
    m_pPriceLabel->setColor(money < price ? kPriceShort : kPriceOk);
}

void BattleStoreObject::SetVisibleJunka(bool visible)
{
    if (m_pJunkaIcon)
        m_pJunkaIcon->setVisible(visible);
    if (m_pPriceLabel)
        m_pPriceLabel->setVisible(visible);
}

void BattleStoreObject::onClickCallback(EngineObject* button)
{
    auto* node = dynamic_cast<Node*>(button);
    // Clicks count only from a button placed directly on an offer and while a battle scene exists.
    // The panel can also hold them back through IsTouchBlock.
    if (!node || !dynamic_cast<BattleStoreObject*>(node->getParent()) || !g_pBattleFeildScene)
        return;
    auto* panel = dynamic_cast<BattleBaseManager*>(g_pBattleFeildScene->GetBaseManager());
    if (!panel || panel->IsTouchBlock())
        return;
    panel->CreateStoreInfoBox(m_nCode, m_nGeneration, m_nChainLevel);
}

// ---- BattleStore

BattleStore* BattleStore::create()
{
    return zvengine::create<BattleStore>();
}

BattleStore::~BattleStore() = default;

// Counts levels by the same two endings as the walk in BattleStoreObject::init_data, and the two
// must stay in step. A to B with B linking to itself gives 2; A to B with a null link gives 3.
// Without a start row or first row the result is 0.
int BattleStore::ChainLength(int userAttachmentId)
{
    const Table_TankAttachment* start =
        ChainStart(UserAttachmentTableManager::GetInstance()->GetDataById(userAttachmentId));
    const Table_TankAttachment* at = start ? start->m_pFirst : nullptr;
    int n = 0;
    while (at) {
        ++n;
        if (at->m_pNext == at)
            return n;
        if (!at->m_pNext)
            return n + 1;
        at = at->m_pNext;
        // A table whose links run in a circle ends after every row once.
        if (n > 1000)
            return n;
    }
    return n;
}

void BattleStore::init_data(BattleBaseManager* manager)
{
    // A second call discards the old offers and builds the list again from what the player owns
    // now.
    if (m_pItemNode)
        m_pItemNode->removeFromParent();
    Node* items = Node::create();
    m_pItemNode = items;
    if (items) {
        items->setAnchorPoint({0, 0});
        addChild(items);
    }
    m_pManager = manager;
    if (!items)
        return;
    auto add = [items](int code, int generation, int level) {
        BattleStoreObject* offer = BattleStoreObject::create();
        if (!offer)
            return;
        items->addChild(offer);
        // The offer is already a child when it is filled, so a failed one is taken out again. That
        // happens before the layout, and no empty cell remains.
        if (!offer->init_data(code, generation, level, true, true))
            offer->removeFromParent();
    };
    for (const ZVStoreOffer& offer : ZVOwnedStoreOffers()) {
        if (offer.code <= 0)
            continue;
        add(offer.code, offer.generation, 1);
        if (offer.code < 1000)
            continue;
        const Table_TankAttachment* start =
            ChainStart(UserAttachmentTableManager::GetInstance()->GetDataById(offer.code / 1000));
        // Level 1 has been added above. A chain that is missing, or whose first row links to
        // itself, has no further levels.
        if (!start || !start->m_pFirst || start->m_pFirst->m_pNext == start->m_pFirst)
            continue;
        const int length = ChainLength(offer.code / 1000);
        // A chain of length 3 adds levels 2 and 3, so the levels of one attachment stand next to
        // each other in rising order.
        for (int k = 2; k <= length; ++k)
            add(offer.code, offer.generation, k);
    }
    UpdatePostion();
}

void BattleStore::UpdatePostion()
{
    if (!m_pItemNode)
        return;
    int i = 0;
    for (Node* offer : m_pItemNode->getChildren()) {
        // Rows run downwards from y 0, which is why y is negative. Cells follow the order of the
        // children, the same order GetOffer indexes.
        offer->setPosition(float(i % kColumns) * kCellWidth, -float(i / kColumns) * kCellHeight);
        ++i;
    }
}

void BattleStore::UpdatePayTFColor()
{
    if (!m_pItemNode)
        return;
    // The money is read once, so every offer is coloured against the same amount.
    const int money = PlayerDataBase::CreateSingleInstance()->nBattleJunka;
    for (Node* node : m_pItemNode->getChildren())
        if (auto* offer = dynamic_cast<BattleStoreObject*>(node))
            offer->UpdatePayTFColor(money);
}

int BattleStore::GetTankMinCost() const
{
    int cheapest = kNoTankCost;
    if (m_pItemNode)
        for (Node* node : m_pItemNode->getChildren())
            if (auto* offer = dynamic_cast<BattleStoreObject*>(node); offer && offer->GetTankRow())
                cheapest = std::min(cheapest, offer->GetPrice());
    return cheapest;
}

BattleStoreObject* BattleStore::GetOffer(int index) const
{
    if (!m_pItemNode || index < 0 || size_t(index) >= m_pItemNode->getChildren().size())
        return nullptr;
    return dynamic_cast<BattleStoreObject*>(m_pItemNode->getChildren()[size_t(index)]);
}

void BattleBaseManager::UpdatePayTFColor()
{
    // A panel without a store is accepted and nothing is coloured.
    if (BattleStore* store = GetStore())
        store->UpdatePayTFColor();
}
