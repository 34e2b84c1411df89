// What the tank info box shows on every open: the item's view, a tank's
// twelve figures and weapon lines (attachments through init_attachment), the
// buttons of the mode, the equipment slots and the six-axis chart.

#include "battle/basepanel/BattleTankInfoBox.h"

#include "battle/basepanel/BattleBaseManager.h"
#include "battle/basepanel/BattleStorage.h"
#include "battle/basepanel/BattleStore.h"
#include "battle/basepanel/BattleTankInfoBox_texts.h"
#include "battle/scene/BattleFeildScene.h"
#include "battle/view/BattleFeild.h"
#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/UserAttachmentTableManager.h"
#include "data/UserTankDataTableManager.h"
#include "data/WeaponTableManager.h"
#include "player/PlayerDataBase.h"
#include "ui/zvDrawHudBar.h"
#include "ui/zvWidgetHelpers.h"

#include <cstdio>

using namespace zvengine;
using namespace zvinfobox;

namespace {

constexpr const char* kUndisclosed = "???????";
// Tank rows above this id are shown undisclosed.
constexpr int kLastDisclosedTank = 51;
// These are chat text ids passed to zvChatText, not words to print. kDamageKindText,
// kBodyClassText and kChartLabels are bases: a weapon class, body class or axis number is added
// first, so inserting chat rows inside such a run would shift the labels.
constexpr int kNameLabel = 101, kHpLabel = 102, kSpeedLabel = 103, kTurnLabel = 104, kWeightLabel = 260;
constexpr int kDamageKindText = 129, kCooldownLabel = 108, kRangeLabel = 107, kAttackLabel = 474;
constexpr int kBodyClassText = 457, kUndisclosedEquipText = 266, kChartLabels = 361;

// Counts the used slots of a sub weapon group; an id of zero or below is an empty slot.
int Positive(const int16_t (&ids)[4])
{
    int n = 0;
    for (int16_t id : ids)
        n += id > 0 ? 1 : 0;
    return n;
}

// A tank weapon's shot count: the base count and (single shots) the sub
// weapons of both groups, doubled for double shots; "" without a count.
std::string TankShotText(const Table_Weapon& w)
{
    const int n = w.m_nShotCount[0];
    if (n <= 0)
        return {};
    // With a base count of 1, two sub weapons in group 0 and one in group 1, single shots give 1 +
    // 2 + 1 = "x4". With m_nDoubleShot at 1, group 0 is left out and the sum doubled: (1 + 1) * 2
    // = "x4" again. Any other value skips both group 0 and the doubling.
    int shots = n + (w.m_nDoubleShot == 0 ? Positive(w.m_nSubWeapons[0]) : 0) + Positive(w.m_nSubWeapons[1]);
    if (w.m_nDoubleShot == 1)
        shots *= 2;
    return Format("x%d", shots);
}

// Fills one name line and one figure line. The weapon is dereferenced without a check, so ShowTank
// calls this only for a weapon it has found.
void ShowTankWeapon(Node* node, const char* nameChild, const char* lineChild, Table_TankData* tank,
                    Table_Weapon* weapon, int generation, const ZV_OBJ_ATTR& block, int mergeLevel)
{
    SetText(node, nameChild, Format("%s", zvChatText(weapon->m_nName)), true);
    // Damage is taken from the weapon GetDamageWeapon() names, while cooldown, range, shot count
    // and percentage come from the listed weapon itself.
    const int damage =
        PlayerDataBase::GetWeaponDamage(tank, weapon->GetDamageWeapon(), generation, block, mergeLevel);
    // The divisor is a double so that the fraction survives: 2500 prints as "2.5s", where an
    // integer division would lose the half.
    const double cooldown = PlayerDataBase::GetShootCDTank(tank, weapon, block) / 1000.0;
    // The arguments have to stay in step with the conversions, which Format cannot check. The
    // string from TankShotText lives until the end of this full expression, so its c_str() is
    // still valid while Format reads it.
    SetText(node, lineChild,
            Format("%s:%d%s  %s:%.1fs  %s:%d %s:%d%%", zvChatText(kDamageKindText + weapon->m_nWeaponClass), damage,
                   TankShotText(*weapon).c_str(), zvChatText(kCooldownLabel), cooldown, zvChatText(kRangeLabel),
                   PlayerDataBase::GetShootDist(weapon, block), zvChatText(kAttackLabel),
                   int(weapon->m_nAttackPercent)),
            true);
}

// The twelve lines and weapon lines of a tank.
void ShowTank(Node* node, const Table_UserTankData& user, Table_TankData* tank, int generation,
              const ZV_OBJ_ATTR& block, int mergeLevel)
{
    SetText(node, "Txf_TankName", zvChatText(user.m_nName), true);
    SetText(node, "Txf_tixing", zvChatText(kBodyClassText + user.m_nBodyClass), false);
    // The figure on this line is the constant 1 for every tank; nothing is looked up.
    SetText(node, "Txf_Pro1", Format("%s:%d", zvChatText(kNameLabel), 1), true);
    SetText(node, "Txf_Pro2", Format("%s:%d", zvChatText(kHpLabel), PlayerDataBase::GetMaxHp(tank, block)), true);
    // GetSpeed is subtracted from 750, so a smaller return shows as a larger figure: 300 prints
    // 450. The turn line below does the same from 900.
    SetText(node, "Txf_Pro3", Format("%s:%d", zvChatText(kSpeedLabel), 750 - PlayerDataBase::GetSpeed(tank, block)),
            true);
    SetText(node, "Txf_Pro4",
            Format("%s:%d", zvChatText(kTurnLabel), 900 - PlayerDataBase::GetDirectSpeed(tank, block)), true);
    SetText(node, "Txf_Pro5",
            Format("%s:%d", zvChatText(kWeightLabel), PlayerDataBase::GetTankWeight(&user, block, generation)), true);
    ShowDefenceLines(node, block);

    // A tank without a first weapon keeps the lines an earlier fill wrote.
    if (Table_Weapon* first = tank->m_pWeapons[0])
        ShowTankWeapon(node, "Txf_Weapon1Name", "Txf_Weapon1Pro", tank, first, generation, block, mergeLevel);
    // A change weapon found in the attributes takes the place of the tank's own second weapon; the
    // table's weapon is used only when there is none.
    Table_Weapon* second = PlayerDataBase::GetChangeWeapon(block);
    if (!second)
        second = tank->m_pWeapons[1];
    // Visibility is set both ways because the same layout is filled again for the next tank, which
    // may have a second weapon where this one had none.
    SetShown(node, "Txf_Weapon2Name", second != nullptr);
    SetShown(node, "Txf_Weapon2Pro", second != nullptr);
    if (second)
        ShowTankWeapon(node, "Txf_Weapon2Name", "Txf_Weapon2Pro", tank, second, generation, block, mergeLevel);
}

// The level a store offer of an attachment shows, and the chain level it
// keeps: the offered position on the chain, clamped to the chain's end.
const Table_TankAttachment* ResolveStoreLevel(const Table_TankAttachment* row, int& chainLevel)
{
    // Zero or below means no chain position was asked for: the row is shown as it is and the
    // caller's level stays untouched. From here on every return writes a level of at least 1.
    if (chainLevel <= 0)
        return row;
    const Table_TankAttachment* head = row->m_pFirst;
    if (!head) {
        chainLevel = 1;
        return row;
    }
    // A chain ends in a row whose m_pNext points to itself, not in a null pointer. A head that
    // points to itself is a chain of one, so every request comes down to level 1.
    if (head->m_pNext == head || chainLevel <= 1) {
        chainLevel = 1;
        return head;
    }
    const Table_TankAttachment* at = head;
    // On a chain of three rows, a request for 2 stops at the second row. A request for 5 reaches
    // the third, finds that it points to itself, and returns it with chainLevel lowered to 3.
    for (int position = 1;; ++position) {
        if (position == chainLevel || at->m_pNext == at) {
            chainLevel = position;
            return at;
        }
        // A null link also ends the walk. The row that was passed in is then returned, with the
        // level one past the last position reached.
        if (!at->m_pNext) {
            chainLevel = position + 1;
            return row;
        }
        at = at->m_pNext;
    }
}

} // namespace

void zvinfobox::ShowDefenceLines(Node* node, const ZV_OBJ_ATTR& block)
{
    constexpr int kDefenceLabels[4] = {261, 262, 263, 264};
    constexpr int kCritLabel = 265, kDodgeLabel = 368, kToughLabel = 369;
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    const int defence[4] = {store->GetTankDefine1(block), store->GetTankDefine2(block), store->GetTankDefine3(block),
                            store->GetTankDefine4(block)};
    // Defence i goes to child "Txf_Pro" plus 6 + i, so index 0 fills Txf_Pro6 and index 3 fills
    // Txf_Pro9. The colour is set on every fill, since the label may still carry that of the tank
    // shown before.
    for (int i = 0; i < 4; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "Txf_Pro%d", 6 + i);
        if (Text* t = SetText(node, name, Format("%s:%d%%", zvChatText(kDefenceLabels[i]), defence[i]), true))
            t->setTextColor(defence[i] < 0 ? kDefenceLow : kDefenceOk);
    }
    SetText(node, "Txf_Pro10", Format("%s:%d%%", zvChatText(kCritLabel), PlayerDataBase::GetTankCrit(block)), true);
    SetText(node, "Txf_Pro11", Format("%s:%d%%", zvChatText(kDodgeLabel), PlayerDataBase::GetTankDodge(block)), true);
    SetText(node, "Txf_Pro12", Format("%s:%d%%", zvChatText(kToughLabel), PlayerDataBase::GetTankRenXing(block)),
            true);
}

void zvinfobox::DrawChart(Node* node, const uint8_t chart[6])
{
    Node* image = node ? node->getChildByName("Image_6SizeDesc") : nullptr;
    if (!image)
        return;
    const Size size = image->getContentSize();
    // The corners are computed relative to this centre because the polygon node is placed on it
    // below; the two have to change together.
    const Vec2 centre{size.width / 2, size.height / 2};
    Vec2 points[6];
    for (int k = 1; k <= 6; ++k) {
        char name[24];
        std::snprintf(name, sizeof name, "txf%d", k);
        SetText(image, name, zvChatText(kChartLabels + k), false);
        std::snprintf(name, sizeof name, "node%d", k);
        Node* axis = image->getChildByName(name);
        // A missing axis node falls back to the centre, which pulls its corner to zero instead of
        // failing.
        const Vec2 p = axis ? axis->getPosition() : centre;
        const float v = float(chart[k - 1]);
        // In an image of 200 by 160 the centre is (100, 80). An axis node at (160, 80) with a
        // value of 3 gives (3 * 60 / 6, 0) = (30, 0), half way out. Values above 6 would reach
        // past the axis node.
        points[k - 1] = {v * (p.x - centre.x) / 6, v * (p.y - centre.y) / 6};
    }
    // The image outlives a single fill, so the previous polygon has to go or the charts would pile
    // up. Removing it before create also means that a failed create leaves no old chart behind.
    image->removeChildByName("p6sizeDraw");
    zvDraw6SideMap* map = zvDraw6SideMap::create();
    if (!map)
        return;
    map->init_data(points, 6, Color4F{0.7f, 0.7f, 1.0f, 0.6f});
    map->setPosition(centre);
    image->addChild(map, 0, "p6sizeDraw");
}

// With a record the box shows a stored item, without one a store offer. An id up to 999 is a tank,
// and a larger one is an attachment's user id times 1000. The buttons come after the figures
// because the price depends on the chain level settled there. A lookup that fails returns early
// and leaves the remaining parts unfilled.
void BattleTankInfoBox::init_data(Node* node, int id, int generation, int chainLevel, ZVStorageTankPk* record)
{
    if (!g_pBattleFeildScene || !g_pBattleFeildScene->GetBattleFeild() || !node)
        return;
    BattleFeild* view = g_pBattleFeildScene->GetBattleFeild();
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    m_pInfoNode = node;
    m_nChainLevel = chainLevel;
    // The layout keeps the buttons of its last use, so all are hidden first and each path shows
    // its own again. An early return therefore offers no action left over from another item.
    for (const char* name : {"Btn_Fight", "Btn_UnAssemble", "Btn_Sell", "Btn_Buy", "Btn_Cancel", "Btn_AIControl"})
        SetShown(node, name, false);
    // Bound before any table lookup, so the box can be closed even when a later step returns
    // early. The handler captures this, so the box has to live as long as the button can be
    // clicked.
    if (auto* close = dynamic_cast<Button*>(node->getChildByName("Btn_Close"))) {
        close->setTouchEnabled(true);
        close->setClickListener([this](EngineObject* b) { closeCallback(b); });
    }

    // The item's view.
    Node* plane = node->getChildByName("TankPlane");
    int mergeLevel = 0;
    if (record) {
        // For a stored item the object id is the record's battle id and differs from the tank id;
        // for a store offer both are the id passed in.
        m_nTankId = record->nTankId;
        m_nObjectId = record->nBattleId;
        if (plane)
            plane->removeAllChildren();
        // Cleared before the new view is made, so a failed create leaves null here and not the
        // previous item.
        m_pStorageObject.reset();
        if (BattleStorageObject* item = BattleStorageObject::create()) {
            item->init_data(*record, false);
            m_pStorageObject = item;
            if (plane)
                plane->addChild(item);
        }
        mergeLevel = record->nLevel;
        // A record counts as a tank when its tank id has a table row or when it carries no
        // attachment. Anything else is filled by FillStoredAttachment, and nothing below runs for
        // it. Tanks go on to the figures, which are looked up by id and not by the record, so the
        // two have to agree.
        const bool tank = TankDataTableManager::GetInstance()->GetDataById(record->nTankId) ||
                          record->nTankAttachmentId <= 0;
        if (!tank) {
            FillStoredAttachment(node, *record);
            return;
        }
    } else {
        m_nObjectId = m_nTankId = id;
        m_pStorageObject.reset();
        BattleStoreObject* offer = BattleStoreObject::create();
        if (offer)
            offer->init_data(id, generation, chainLevel, false, false);
        // The plane is emptied even when the offer could not be created, so the item shown before
        // does not stay.
        if (plane) {
            plane->removeAllChildren();
            if (offer)
                plane->addChild(offer);
        }
    }

    // The figures.
    const uint8_t* chart = nullptr;
    if (id > 999) {
        // An id of 7000 gives user attachment 7, the reverse of the user * 1000 that
        // FillStoredAttachment stores.
        const int userId = id / 1000;
        const Table_UserAttachment* user = UserAttachmentTableManager::GetInstance()->GetDataById(userId);
        const Table_TankAttachment* row =
            user ? TankAttachmentTableManager::GetInstance()->GetDataById(user->m_nTankAttachmentId) : nullptr;
        // The user id indexes m_attachment_attr from 1. Since id is above 999 here it is at least
        // 1, so only the upper bound needs a test.
        if (!row || userId > PlayerDataBase::kTanks)
            return;
        // m_nChainLevel is passed by reference and comes back clamped to the chain. StorePrice
        // reads it further down, so this call has to come first for the price to match the level
        // shown.
        const Table_TankAttachment* shown = ResolveStoreLevel(row, m_nChainLevel);
        init_attachment(node, shown->m_nId, generation, store->m_attachment_attr[userId - 1], mergeLevel);
        chart = user->m_nChart;
    } else {
        const Table_UserTankData* user = UserTankDataTableManager::GetInstance()->GetDataById(id);
        if (!user)
            return;
        // Has to precede the test of m_pTankData, so that an undisclosed tank is shown even when
        // its row has no tank data.
        if (user->m_nId > kLastDisclosedTank) {
            FillUndisclosedTank(node, *user);
            return;
        }
        if (!user->m_pTankData)
            return;
        // Row 51 has no attribute block of its own: it shows the plain table figures.
        ZV_OBJ_ATTR block{};
        // Tank ids start at 1 and the array at 0. The range test keeps the index valid and leaves
        // the zeroed block for a row outside it.
        if (id >= 1 && id <= PlayerDataBase::kTanks)
            block = store->m_tank_attr[id - 1];
        ShowTank(node, *user, user->m_pTankData, generation, block, mergeLevel);
        chart = user->m_nChart;
    }

    // The buttons of the mode.
    if (record) {
        const bool controlling = view->GetControlTank() != nullptr;
        SetButton(node, "Btn_Fight", zvChatText(kFightTitle), [this](EngineObject* b) { FightCallback(b); },
                  !controlling);
        if (!ZVTutorialDone(BattleBaseManager::kFirstDeployFlag))
            SetNewStage();
        // A tank can be taken apart only when its record carries an attachment.
        SetButton(node, "Btn_UnAssemble", zvChatText(kUnAssembleTitle),
                  [this](EngineObject* b) { disassemableCallback(b); }, record->nTankAttachmentId >= 1);
        SetButton(node, "Btn_Sell", zvChatText(kSellTitle), [this](EngineObject* b) { sellCallback(b); },
                  ConsoleFlag(kSellConsole));
        // Bound but hidden here; ApplyStorageRule decides whether it is seen. That call has to
        // follow the SetButton calls, because SetButton sets the visibility itself and would undo
        // the rule.
        SetButton(node, "Btn_AIControl", zvChatText(kAITitle), [this](EngineObject* b) { AIcontrolCallback(b); },
                  false);
        ApplyStorageRule(node, controlling);
    } else {
        // The price is also the button's title. Having exactly the price counts as enough: 300
        // against 300 keeps kPriceOk, 299 turns to kPriceShort. The colour is only a hint, since
        // the button stays enabled either way.
        const int price = StorePrice(id, m_nChainLevel);
        if (Button* buy = SetButton(node, "Btn_Buy", Format("%d", price), [this](EngineObject* b) { BuyCallback(b); },
                                    true))
            buy->setTitleColor(store->nBattleJunka < price ? kPriceShort : kPriceOk);
        SetButton(node, "Btn_Cancel", Format("%s", zvChatText(kCancelTitle)),
                  [this](EngineObject* b) { closeCallback(b); }, true);
    }

    // The equipment and the chart.
    if (ZV_DB_PlayerBasePk* player = store->m_player.get()) {
        if (id > 999) {
            // The index below needs no new range test, because an attachment id past kTanks has
            // already returned in the figures part.
            const int userId = id / 1000;
            update_equiplist(node, player->attachments[userId - 1].equips,
                             UserAttachmentTableManager::GetInstance()->GetDataById(userId), generation);
        } else if (id >= 1 && id <= PlayerDataBase::kTanks) {
            update_equiplist(node, player->tanks[id - 1].equips, UserTankDataTableManager::GetInstance()->GetDataById(id),
                             generation);
        }
    }
    // chart is set on every path that gets here, since both branches return when they find no row.
    // DrawChart indexes it without a null test, so a new branch must set it too.
    DrawChart(node, chart);
}

void BattleTankInfoBox::ApplyStorageRule(Node* node, bool controlling)
{
    // Selling and AI control need a second item to keep.
    BattleBaseManager* panel = ScenePanel();
    BattleStorage* storage = panel ? panel->GetStorage() : nullptr;
    // The tank under control counts as an item: one stored item plus a controlled tank makes 2 and
    // passes. A missing panel or storage counts as zero stored items, which hides both buttons
    // unless the count is reached otherwise.
    const int count = (storage ? storage->GetCount() : 0) + (controlling ? 1 : 0);
    if (count < 2) {
        SetShown(node, "Btn_AIControl", false);
        SetShown(node, "Btn_Sell", false);
        return;
    }
    // This overrides whatever visibility the callers gave the two buttons. With enough items, the
    // map's console flags alone decide.
    SetShown(node, "Btn_AIControl", ConsoleFlag(kAIConsole));
    SetShown(node, "Btn_Sell", ConsoleFlag(kSellConsole));
}

void BattleTankInfoBox::FillStoredAttachment(Node* node, const ZVStorageTankPk& record)
{
    const Table_TankAttachment* row = TankAttachmentTableManager::GetInstance()->GetDataById(record.nTankAttachmentId);
    if (!row || !row->m_pUserAttachment)
        return;
    // The attachment row leads back to its user row, whose id is tested on both sides because it
    // indexes the player's arrays from 1.
    const int user = row->m_pUserAttachment->m_nId;
    if (user < 1 || user > PlayerDataBase::kTanks)
        return;
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    // The buttons are set only when init_attachment succeeds. On a failure they stay hidden, as
    // init_data left them.
    if (init_attachment(node, record.nTankAttachmentId, record.nAttachmentLevel, store->m_attachment_attr[user - 1],
                        record.nLevel)) {
        // Replaces the record's tank id with the store form of an attachment id, so user 7 becomes
        // 7000.
        m_nTankId = user * 1000;
        // Disassembling needs a level below to fall back to.
        if (row->m_pFirst && row->m_pFirst != row)
            SetButton(node, "Btn_UnAssemble", zvChatText(kUnAssembleTitle),
                      [this](EngineObject* b) { disassemableCallback(b); }, true);
        SetButton(node, "Btn_Sell", zvChatText(kSellTitle), [this](EngineObject* b) { sellCallback(b); },
                  ConsoleFlag(kSellConsole));
    }
    if (ZV_DB_PlayerBasePk* player = store->m_player.get())
        update_equiplist(node, player->attachments[user - 1].equips, row->m_pUserAttachment, record.nAttachmentLevel);
    SetShown(node, "Btn_AIControl", false);
}

void BattleTankInfoBox::FillUndisclosedTank(Node* node, const Table_UserTankData& user)
{
    SetText(node, "Txf_TankName", kUndisclosed, true);
    // The body class is the one real figure an undisclosed tank gives away.
    SetText(node, "Txf_tixing", zvChatText(kBodyClassText + user.m_nBodyClass), false);
    for (int i = 1; i <= 10; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "Txf_Pro%d", i);
        SetText(node, name, kUndisclosed, true);
    }
    for (const char* name : {"Txf_Weapon1Name", "Txf_Weapon1Pro", "Txf_Weapon2Name", "Txf_Weapon2Pro"})
        SetText(node, name, kUndisclosed, true);
    if (Text* equip = SetText(node, "Txf_Equip", ZVChatFormat(kUndisclosedEquipText, {0, 0}), true))
        equip->setTextColor(kEquipLine);
    // Emptied because the label may still hold the text of the item shown before.
    SetText(node, "Txf_ChangeWeight", "", false);
    SetButton(node, "Btn_Fight", Format("%s", zvChatText(kFightTitle)), [this](EngineObject* b) { FightCallback(b); },
              true);
    if (!ZVTutorialDone(BattleBaseManager::kFirstDeployFlag))
        SetNewStage();
    SetShown(node, "Btn_Sell", false);
    SetShown(node, "Btn_UnAssemble", false);
    SetButton(node, "Btn_AIControl", Format("%s", zvChatText(kAITitle)),
              [this](EngineObject* b) { AIcontrolCallback(b); }, false);
    // The view is looked up again since it is not passed in; without a scene the rule is applied
    // as if no tank were under control.
    BattleFeild* view = g_pBattleFeildScene ? g_pBattleFeildScene->GetBattleFeild() : nullptr;
    ApplyStorageRule(node, view && view->GetControlTank());
    // init_data returns right after this call and never reaches update_equiplist, so the slots of
    // the previous item have to be cleared here.
    clear_equiplist(node);
}
