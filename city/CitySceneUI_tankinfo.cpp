/*
 * Fills the info panel of one tank or attachment and handles touches on its equipment slots.
 * openMyTankInfoBox and openPlayerTankInfoBoxOK turn a code into an array index, a generation and
 * an equipment block, and both pass these to openTankInfoBox. That one first sums the attributes
 * of the block's equipment, then derives the text lines, slots, weight line and chart from them.
 * The own panel remembers its code in m_nSelectTankId, which selectTankEquip later uses to find
 * the touched slot's item. Another player's panel only offers item tips.
 */
#include "city/CitySceneUI.h"
#include "city/CitySceneUI_garage.h"

#include "battle/basepanel/BattleStore.h"
#include "battle/basepanel/BattleTankInfoBox.h"
#include "data/ItemBaseTableManager.h"
#include "data/LevelUpTableManager.h"
#include "data/SkillBaseTableManager.h"
#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/UserAttachmentTableManager.h"
#include "data/UserTankDataTableManager.h"
#include "data/WeaponTableManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "foundation/zv_text.h"
#include "player/PlayerDataBase.h"
#include "player/ZV_DB_GhstPlayerBasePk.h"
#include "ui/zvDrawHudBar.h"
#include "ui/zvItem.h"
#include "ui/zvOperationMenu.h"
#include "ui/zvTips.h"

#include <cstring>
#include <vector>

// The tank info panel: the own tank or attachment (panel 1) and another
// player's (panel 12), with the attribute and weapon lines, the eight
// equipment slots, the weight line and the six-axis chart, and the slot
// touches of the own panel.

using namespace citygarage;
using zvengine::EngineObject;
using zvengine::Node;
using zvengine::TouchEventType;

namespace {

// Also the size GetSpesceChatForAttrType assumes for the buffer its caller passes in.
constexpr size_t kLineBytes = 256;
constexpr int kChartAxes = 6;
// The chart value that reaches the end of an axis: 6 lies on the axis node, 3 halfway to it.
constexpr float kChartScale = 6;
const zvengine::Color4B kDefenceLow{249, 120, 8, 255};
const zvengine::Color4B kDefenceHigh{249, 217, 8, 255};
const zvengine::Color4B kWeightFits{245, 235, 50, 255};
const zvengine::Color4B kWeightOver{245, 50, 50, 255};
const zvengine::Vec2 kMenuOffset{130, 60};

enum : int {
    kChatWeightLine = 266,
    // First of a run of text ids: the body class is added to it. The weapon kind and the axis
    // labels are numbered in the same way from their own first ids.
    kChatOverloaded = 477,
    kChatBodyClass = 457,
    kChatWeaponKind = 129,
    kChatCooldown = 108,
    kChatRange = 107,
    kChatAttack = 474,
    kChatAxis = 362,
};

// Returns a reference without a check, so the store must already hold the record.
ZV_DB_PlayerBasePk& Record() { return *PlayerDataBase::CreateSingleInstance()->m_player; }

// The result is cut to fit 256 bytes including the closing zero.
std::string Line(const char* format, ZVFormatArgs args)
{
    char out[kLineBytes];
    zv_format_text(out, sizeof out, format, args);
    return out;
}

// "x%d" from the shot count and the sub-weapons; empty for a single shot.
std::string Multiplier(const Table_Weapon& w)
{
    // Starts from the weapon's own shots; zero or fewer gives no text, whatever the sub-weapons
    // are.
    int n = w.m_nShotCount[0];
    if (n <= 0)
        return {};
    // The first sub-weapon list counts only when the weapon is not a double shot; the second list
    // always counts. With 1 shot, a first list {5, 0} and a second list {7}, the result is x3, and
    // with double shot set to 1 it is (1 + 1) * 2 = x4. Ids of 0 or less are unused places.
    if (w.m_nDoubleShot == 0)
        for (int16_t id : w.m_nSubWeapons[0])
            n += id > 0;
    for (int16_t id : w.m_nSubWeapons[1])
        n += id > 0;
    char out[16];
    std::snprintf(out, sizeof out, "x%d", w.m_nDoubleShot == 1 ? 2 * n : n);
    return out;
}

// The number n picks the pair of text widgets, 1 or 2. The tank, generation and attributes must be
// those of the shown item, as the figures are worked out from them.
void WeaponLines(Node* panel, int n, const Table_TankData* tank, Table_Weapon* weapon, int generation,
                 const ZV_OBJ_ATTR& attrs)
{
    char name[24], pro[24];
    std::snprintf(name, sizeof name, "Txf_Weapon%dName", n);
    std::snprintf(pro, sizeof pro, "Txf_Weapon%dPro", n);
    ShadowText(TextOf(panel, name), Line("%s", {zvChatText(weapon->m_nName)}));
    // Damage is taken from the weapon GetDamageWeapon names, while cooldown, range and attack
    // percent come from the weapon itself.
    const int damage = PlayerDataBase::GetWeaponDamage(tank, weapon->GetDamageWeapon(), generation, attrs, 0);
    const int cooldown = PlayerDataBase::GetShootCDTank(tank, weapon, attrs);
    char text[kLineBytes];
    // The cooldown is in milliseconds and shown in seconds with one decimal: 1500 becomes 1.5s.
    std::snprintf(text, sizeof text, "%s:%d%s  %s:%.1fs  %s:%d %s:%d%%", zvChatText(weapon->m_nWeaponClass + kChatWeaponKind),
                  damage, Multiplier(*weapon).c_str(), zvChatText(kChatCooldown), double(cooldown) / 1000.0,
                  zvChatText(kChatRange), PlayerDataBase::GetShootDist(weapon, attrs), zvChatText(kChatAttack),
                  int(weapon->m_nAttackPercent));
    ShadowText(TextOf(panel, pro), text);
}

// The slot lists of the shown row.
struct SlotLists {
    // These point into the table row and own nothing. Both branches of openTankInfoBox set all
    // three before the slots and the chart read them.
    const std::vector<short>* kinds = nullptr;
    const std::vector<short>* unlocks = nullptr;
    const uint8_t* chart = nullptr;
};

// A slot needs an entry in both lists and a high enough generation. With unlocks {0, 0, 1, 2} and
// generation 1, slots 0 to 2 are open and slot 3 is closed, as is everything past the list's end.
// A true answer therefore also makes kinds[j] a valid access.
bool SlotUnlocked(const SlotLists& lists, int j, int generation)
{
    return j < int(lists.unlocks->size()) && j < int(lists.kinds->size()) && generation >= (*lists.unlocks)[size_t(j)];
}

} // namespace

// The panel is shown before the code is checked, so a bad code or a locked item leaves it visible
// with its earlier contents and the earlier selection.
void CitySceneUI::openMyTankInfoBox(int id)
{
    if (!m_pTankInfoUI)
        return;
    m_pTankInfoUI->setVisible(true);
    ZV_DB_PlayerBasePk& rec = Record();
    const bool attachment = id >= kAttachmentCode;
    // Code 3 and code 3000 both give index 2, in the tanks and in the attachments array.
    const int index = (attachment ? id / kAttachmentCode : id) - 1;
    if (index < 0 || index >= ZV_DB_PlayerBasePk::kTanks)
        return;
    const int generation = attachment ? rec.GetAttachmentGeneration(index) : rec.GetGeneration(index);
    if (generation == -1)
        return;
    // The block is passed by reference into the live record, so the panel shows the equipment as
    // it is now. The last argument makes the slots react as the player's own.
    openTankInfoBox(m_pTankInfoUI.get(), id, generation, attachment ? rec.attachments[index] : rec.tanks[index], true);
    // The panel is visible by now, and its two bottom buttons depend on which neighbouring panels
    // are open.
    checkTankInfoBottomBtn();
    // Remembered for selectTankEquip: the slot buttons carry only the slot, not the tank.
    m_nSelectTankId = id;
}

// The icon's tag holds the code and its user data the profile. That data is an untyped pointer, so
// whoever sets it must store a ZV_DB_GhstPlayerBasePk that lives as long as the icon can be
// touched.
void CitySceneUI::openPlayerTankInfoBoxOK(EngineObject* sender)
{
    auto* button = dynamic_cast<zvengine::Button*>(sender);
    if (!button)
        return;
    if (m_pPlayerInfoUI)
        m_pPlayerInfoUI->setVisible(false);
    if (m_pPlayerTankInfoUI)
        m_pPlayerTankInfoUI->setVisible(true);
    // The profile the icon was made from; the screen's copy of the looked-at
    // player when the icon carries none.
    auto* profile = static_cast<ZV_DB_GhstPlayerBasePk*>(button->getUserData());
    if (!profile)
        profile = &PlayerDataBase::CreateSingleInstance()->m_view_profile;
    const int id = button->getTag();
    const bool attachment = id >= kAttachmentCode;
    const int index = (attachment ? id / kAttachmentCode : id) - 1;
    if (index < 0 || index >= ZV_DB_PlayerBasePk::kTanks || !m_pPlayerTankInfoUI)
        return;
    const int generation = attachment ? profile->GetAttachmentGeneration(index) : profile->GetGeneration(index);
    if (generation == -1)
        return;
    // m_nSelectTankId is left alone here, since it stands for the own panel's tank. The false
    // makes slot touches show tips instead of the equipment menu.
    openTankInfoBox(m_pPlayerTankInfoUI.get(), id, generation,
                    attachment ? profile->attachments[index] : profile->tanks[index], false);
}

// Refills a panel that may still show another item, so everything conditional is reset before it
// is set. The flag own decides how slots react; the fight buttons depend on which panel is filled.
// Missing widgets are skipped, while a missing table row ends the fill early.
void CitySceneUI::openTankInfoBox(Node* panel, int id, int generation, ZV_DB_TankInfo& block, bool own)
{
    if (!panel)
        return;
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    ZV_DB_PlayerBasePk& rec = *store->m_player;
    // The budget is that of the local player's level, also when the tank shown belongs to someone
    // else.
    const Table_LevelUp* level = LevelUpTableManager::GetInstance()->GetDataById(rec.nLevel);
    if (!level)
        return;
    const int budget = level->m_nCost;
    // Cleared up front so a weight or overload text of the previous item does not stay behind if
    // this fill stops early.
    ShadowText(TextOf(panel, "Txf_Pro5"), "");
    ShadowText(TextOf(panel, "Txf_ChangeWeight"), "");
    // The fight buttons are panel 1's: only panel 1's own fill decides
    // them, another player's tank in panel 12 leaves them as they are.
    const bool decideButtons = panel == m_pTankInfoUI.get();
    Node* best = decideButtons ? ChildOf(panel, "Btn_Best") : nullptr;
    Node* unload = decideButtons ? ChildOf(panel, "Btn_XieZai") : nullptr;
    // Both start hidden and at most one is turned on below.
    for (Node* b : {best, unload})
        if (b)
            b->setVisible(false);
    // The store card: the tank's view (or the attachment's picture) with
    // its price, which the budget colours below.
    BattleStoreObject* card = nullptr;
    if (Node* plane = ChildOf(panel, "TankPlane")) {
        // The previous item's card goes first, otherwise the new one would lie on top of it.
        plane->removeAllChildren();
        card = BattleStoreObject::create();
        if (card) {
            plane->addChild(card);
            card->init_data(id, generation, 1, false, false);
        }
    }

    // Starts at zero, so nothing from an earlier fill enters the sums.
    ZV_OBJ_ATTR attrs{};
    SlotLists lists;
    int capacity = 0;
    if (id >= kAttachmentCode) {
        const int k = id / kAttachmentCode;
        const Table_UserAttachment* row = UserAttachmentTableManager::GetInstance()->GetDataById(k);
        if (!row)
            return;
        if (decideButtons) {
            // The attachment in use gets the unload button. Another one gets the choose button,
            // provided its cost fits the budget; being exactly on budget is enough.
            if (rec.GetDearAttachmentId() == k) {
                if (unload)
                    unload->setVisible(true);
            } else if (best && budget >= store->GetMyCostOnTankAttachment(k, 1)) {
                best->setVisible(true);
            }
        }
        if (card)
            card->UpdatePayTFColor(budget);
        // Must run before the lines and the capacity below, which all read attrs.
        PlayerDataBase::UpdateOneAttrByEquipSkill(id, attrs, block);
        // The name, attribute and weapon lines are the battle info box's, from
        // the figures of the shown block (no merge level outside a battle).
        // Its chart has the same values as the panel's, which replaces it
        // below.
        BattleTankInfoBox::init_attachment(panel, row->m_nTankAttachmentId, generation, attrs, 0);
        lists = {&row->m_vSlotKinds, &row->m_vSlotGenerations, row->m_nChart};
        capacity = PlayerDataBase::GetMaxAttachmentWeight(row, attrs, generation);
    } else {
        const Table_UserTankData* user = UserTankDataTableManager::GetInstance()->GetDataById(id);
        const Table_TankData* tank = user ? user->m_pTankData : nullptr;
        if (!user || !tank)
            return;
        // A tank has no unload button: the one in use shows neither, the others show the choose
        // button when affordable.
        if (decideButtons && best && id != rec.nDearTank && store->GetTankPrice(id) <= budget)
            best->setVisible(true);
        if (card)
            card->UpdatePayTFColor(budget);
        // As in the other branch, the equipment sums come before every figure that is built on
        // them.
        PlayerDataBase::UpdateOneAttrByEquipSkill(id, attrs, block);
        ShadowText(TextOf(panel, "Txf_TankName"), zvChatText(user->m_nName));
        if (zvengine::Text* body = TextOf(panel, "Txf_tixing"))
            body->setString(zvChatText(kChatBodyClass + user->m_nBodyClass));
        struct ProLine {
            const char* format;
            int label;
            int value;
            bool coloured;
        };
        // Entry i fills Txf_Pro(i + 1), so the order here is the order on the panel. The two speed
        // figures are turned round by subtraction: a GetSpeed of 250 shows as 500, and a smaller
        // one shows as more. Only the four defence values are coloured.
        const ProLine lines[12] = {
            {"%s:%d", 101, 1, false},
            {"%s:%d", 102, PlayerDataBase::GetMaxHp(tank, attrs), false},
            {"%s:%d", 103, 750 - PlayerDataBase::GetSpeed(tank, attrs), false},
            {"%s:%d", 104, 900 - PlayerDataBase::GetDirectSpeed(tank, attrs), false},
            {"%s:%d", 260, PlayerDataBase::GetTankWeight(user, attrs, generation), false},
            {"%s:%d%%", 261, store->GetTankDefine1(attrs), true},
            {"%s:%d%%", 262, store->GetTankDefine2(attrs), true},
            {"%s:%d%%", 263, store->GetTankDefine3(attrs), true},
            {"%s:%d%%", 264, store->GetTankDefine4(attrs), true},
            {"%s:%d%%", 265, PlayerDataBase::GetTankCrit(attrs), false},
            {"%s:%d%%", 368, PlayerDataBase::GetTankDodge(attrs), false},
            {"%s:%d%%", 369, PlayerDataBase::GetTankRenXing(attrs), false},
        };
        for (int i = 0; i < 12; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Txf_Pro%d", i + 1);
            zvengine::Text* text = TextOf(panel, name);
            ShadowText(text, Line(lines[i].format, {zvChatText(lines[i].label), lines[i].value}));
            // Set on every fill, as the widget keeps the colour of the tank shown before. Zero
            // takes the high colour.
            if (text && lines[i].coloured)
                text->setTextColor(lines[i].value < 0 ? kDefenceLow : kDefenceHigh);
        }
        if (Table_Weapon* first = tank->m_pWeapons[0])
            WeaponLines(panel, 1, tank, first, generation, attrs);
        // A second weapon granted by the attributes takes the place of the tank's own; without
        // either, the two lines are hidden.
        Table_Weapon* second = PlayerDataBase::GetChangeWeapon(attrs);
        if (!second)
            second = tank->m_pWeapons[1];
        // Shown as well as hidden here, because the panel may have been left hidden by a tank with
        // one weapon.
        ShowChild(panel, "Txf_Weapon2Name", second != nullptr);
        ShowChild(panel, "Txf_Weapon2Pro", second != nullptr);
        if (second)
            WeaponLines(panel, 2, tank, second, generation, attrs);
        lists = {&user->m_vSlotKinds, &user->m_vSlotGenerations, user->m_nChart};
        capacity = PlayerDataBase::GetMaxWeight(user, attrs, generation);
    }

    // The eight slots: the worn item or the kind's empty frame where the
    // generation opens the slot, nothing where it does not.
    int worn = 0;
    for (int j = 0; j < kEquipSlots; ++j) {
        char name[32];
        std::snprintf(name, sizeof name, "equip_slot%d", j + 1);
        Node* slot = ChildOf(panel, name);
        if (!slot)
            continue;
        // Emptied before the unlock test, so a slot closed for this item does not keep the last
        // item's icon.
        slot->removeAllChildren();
        if (!SlotUnlocked(lists, j, generation))
            continue;
        zvItem* icon = zvItem::create();
        if (!icon)
            continue;
        slot->addChild(icon);
        const ZVItem& item = block.equips[j];
        // An item id without a table row is treated like an empty slot: it shows the kind's frame
        // and weighs nothing.
        const Table_ItemBase* row = item.nId ? ItemBaseTableManager::GetInstance()->GetDataById(item.nId) : nullptr;
        if (row) {
            // Only items drawn in an open slot add to the load; one in a closed slot does not
            // count.
            worn += zv_get_item_weight(row);
            icon->init_data(item, 0, 0);
        } else {
            icon->init_solt((*lists.kinds)[size_t(j)]);
        }
        if (zvengine::Button* button = icon->getIconButton()) {
            // selectTankEquip takes the slot back with % 1000, which needs kBagCodeEquip to be a
            // multiple of 1000.
            button->setUserValue(kBagCodeEquip + j);
            if (own)
                button->setTouchEventListener(
                    [this](EngineObject* sender, TouchEventType phase) { selectTankEquip(sender, phase); });
            else
                button->setTouchEventListener(
                    [this](EngineObject* sender, TouchEventType phase) { openItemTips(sender, phase); });
        }
    }

    // The weight line keeps both numbers in its tag for the equip preview.
    if (zvengine::Text* line = TextOf(panel, "Txf_Equip")) {
        ShadowText(line, Line(zvChatText(kChatWeightLine), {worn, capacity}));
        // Example: worn 320 and capacity 450 give 3200450. The two can be told apart only while
        // the capacity stays below 10000.
        line->setTag(worn * 10000 + capacity);
        // A load equal to the capacity still fits.
        line->setTextColor(capacity < worn ? kWeightOver : kWeightFits);
    }
    // The overload text is written or emptied on each fill, since the equip preview may have left
    // something in it.
    if (zvengine::Text* change = TextOf(panel, "Txf_ChangeWeight")) {
        if (capacity < worn) {
            change->setTextColor(kWeightOver);
            ShadowText(change, zvChatText(kChatOverloaded));
        } else {
            ShadowText(change, "");
        }
    }

    // The chart, rebuilt on every fill.
    Node* chart = ChildOf(panel, "Image_6SizeDesc");
    if (!chart)
        return;
    const zvengine::Size size = chart->getContentSize();
    const zvengine::Vec2 centre{size.width * 0.5f, size.height * 0.5f};
    zvengine::Vec2 vertices[kChartAxes];
    for (int j = 0; j < kChartAxes; ++j) {
        char name[32];
        std::snprintf(name, sizeof name, "txf%d", j + 1);
        if (zvengine::Text* label = TextOf(chart, name))
            label->setString(zvChatText(kChatAxis + j));
        std::snprintf(name, sizeof name, "node%d", j + 1);
        const Node* end = ChildOf(chart, name);
        // A missing axis node falls back to the centre, so its vertex becomes zero and the shape
        // folds in there.
        const zvengine::Vec2 p = end ? end->getPosition() : centre;
        const float v = float(lists.chart[j]);
        // Vertices are offsets from the centre, because the polygon itself is placed there. With
        // the axis end at x 100, the centre at 60 and a value of 3, x is 3 * 40 / 6 = 20.
        vertices[j] = {v * (p.x - centre.x) / kChartScale, v * (p.y - centre.y) / kChartScale};
    }
    // Found by the name given below; without this the half-transparent shapes would pile up with
    // each fill.
    chart->removeChildByName("p6sizeDraw", true);
    if (zvDraw6SideMap* polygon = zvDraw6SideMap::create()) {
        polygon->setName("p6sizeDraw");
        polygon->init_data(vertices, kChartAxes, {0.7f, 0.7f, 1.0f, 0.6f});
        polygon->setPosition(centre);
        chart->addChild(polygon);
    }
}

// A worn slot opens the menu and item tip, an empty one shows what kind of item it takes. In both
// cases a press brings up the bag.
void CitySceneUI::selectTankEquip(EngineObject* sender, TouchEventType phase)
{
    auto* button = dynamic_cast<zvengine::Button*>(sender);
    if (!button)
        return;
    const int j = button->getUserValue() % 1000;
    ZV_DB_PlayerBasePk& rec = Record();
    const int id = m_nSelectTankId;
    // Stays null when the selected code fits neither array; the slot then counts as empty.
    const ZV_DB_TankInfo* block = nullptr;
    if (id >= 1 && id <= ZV_DB_PlayerBasePk::kTanks)
        block = &rec.tanks[id - 1];
    else if (id >= kAttachmentCode && id / kAttachmentCode <= ZV_DB_PlayerBasePk::kTanks)
        block = &rec.attachments[id / kAttachmentCode - 1];
    const int wornId = (j < kEquipSlots && block) ? block->equips[j].nId : 0;
    // Ties the slot to the bag selection: with no bag item chosen the slot mark is cleared,
    // otherwise slot j becomes the target for it.
    auto followSelection = [this, j] {
        if (m_nSelectItemPos == -1)
            _ClearSelectEquipPos();
        else
            _AutoSelectEquipPos(j);
    };
    // Each panel is touched only if its state has to change, so a bag that is already open is not
    // rebuilt by every press.
    auto openBagBeside = [this] {
        if (m_pItemBagUI && !m_pItemBagUI->isVisible())
            openItemBagBox(nullptr);
        if (m_pTankSkillUI && m_pTankSkillUI->isVisible())
            closeTankSkillBox(nullptr);
    };
    if (wornId != 0) {
        if (phase == TouchEventType::Began) {
            // The bag opens first: its opening clears the layer's tooltip
            // and menu, which would take this touch's menu away again.
            openBagBeside();
            // Slot and mode must both match: a menu opened from the bag can carry the same
            // position number without belonging to this slot.
            if (m_pOperationMenu && m_pOperationMenu->getItemPosition() == j &&
                m_pOperationMenu->getMode() == zvOperationMenu::mode_equipped) {
                // A second touch on the same slot closes its menu.
                removeChildByTag(child_operation_menu);
                // Dropping the pointer matters as much as removing the node. If it stayed, the
                // next press would match the closed menu and remove nothing instead of opening
                // one.
                m_pOperationMenu.reset();
            } else {
                // A menu for another slot or mode is replaced, so only one is on the layer.
                removeChildByTag(child_operation_menu);
                m_pOperationMenu.reset();
                if (zvOperationMenu* menu = zvOperationMenu::create()) {
                    m_pOperationMenu = menu;
                    addChild(menu, 3, child_operation_menu);
                    menu->setPosition(button->convertToWorldSpace({0, 0}) + kMenuOffset);
                    menu->init_itembag(j, zvOperationMenu::mode_equipped);
                }
            }
            PlayGarageSound(kClickSound);
            followSelection();
        }
        // Gets every phase, not just the press, so the tip can follow the whole touch.
        openItemTips(sender, phase);
        return;
    }
    if (phase == TouchEventType::Began) {
        openBagBeside();
        removeChildByTag(child_operation_menu);
        // Stays 0 when the slot has no kind listed for this tank or attachment; the text lookup
        // then runs with 0.
        int kind = 0;
        if (j < kEquipSlots) {
            const std::vector<short>* kinds = nullptr;
            if (id >= kAttachmentCode) {
                if (const auto* row = UserAttachmentTableManager::GetInstance()->GetDataById(id / kAttachmentCode))
                    kinds = &row->m_vSlotKinds;
            } else if (const auto* row = UserTankDataTableManager::GetInstance()->GetDataById(id)) {
                kinds = &row->m_vSlotKinds;
            }
            if (kinds && j < int(kinds->size()))
                kind = (*kinds)[size_t(j)];
        }
        const int chat = zvGetItemBaseChat(itembase_type(kind));
        // A kind without a text shows no tip at all.
        if (zvHasChatText(chat))
            if (zvTips* tips = zvTips::create()) {
                tips->init_string(zvChatText(chat));
                addChild(tips, 3, child_tips);
                tips->setPosition(button->convertToWorldSpace({0, 0}));
            }
    } else if (phase == TouchEventType::Ended || phase == TouchEventType::Cancelled) {
        // The hint for an empty slot lasts only as long as the finger is down.
        removeChildByTag(child_tips);
    }
    followSelection();
}

// Hides the button of a panel that is already open and brings it back when that closes. A panel
// that was never created counts as closed. Run it after a visibility change, as it reads the
// current state.
void CitySceneUI::checkTankInfoBottomBtn()
{
    const bool bagOpen = m_pItemBagUI && m_pItemBagUI->isVisible();
    const bool houseOpen = m_pTankHouseUI && m_pTankHouseUI->isVisible();
    ShowChild(m_pTankInfoUI.get(), "Btn_Equip", !bagOpen);
    ShowChild(m_pTankInfoUI.get(), "Btn_Tcnlg", !houseOpen);
}

void CitySceneUI::closeTankInfoBox(EngineObject*)
{
    for (Node* panel : {m_pTankInfoUI.get(), m_pTankSkillUI.get()})
        if (panel)
            panel->setVisible(false);
    // Tips and the bag selection refer to the tank being closed, so they go with the panel.
    clearTips();
    m_nSelectItemPos = -1;
    _ClearWeightValue();
    closeBlockPanel();
    PlayGarageSound(kClickSound);
}

// Goes back to the player's profile, which openPlayerTankInfoBoxOK hid when it opened this panel.
void CitySceneUI::closePlayerTankInfoBox(EngineObject*)
{
    clearTips();
    if (m_pPlayerTankInfoUI)
        m_pPlayerTankInfoUI->setVisible(false);
    if (m_pPlayerInfoUI)
        m_pPlayerInfoUI->setVisible(true);
    closeBlockPanel();
    PlayGarageSound(kClickSound);
}

// Writes a text for the two attribute types that need special wording. True means out was written;
// false leaves it untouched, so the caller has to word the attribute itself. The buffer must hold
// at least 256 bytes.
bool CitySceneUI::GetSpesceChatForAttrType(tank_technique_base_type type, short value, char* out,
                                           Table_SkillBase* skill)
{
    if (!out)
        return false;
    if (int(type) == 50) {
        // Makes the text empty for a value with none of the five bits set, which still returns
        // true.
        std::memset(out, 0, 8);
        static constexpr int kFlagTexts[5] = {3036, 3037, 3038, 3039, 3046};
        for (int bit = 0; bit < 5; ++bit)
            if (value & (1 << bit)) {
                // The value is a set of bits and the lowest one wins: 6 has bits 1 and 2 set and
                // gives text 3037. The result is then copied through %s, so a percent sign in it
                // stays plain text.
                const std::string text = zv_format_text(zvChatText(kFlagTexts[bit]), {});
                std::snprintf(out, kLineBytes, "%s", text.c_str());
                break;
            }
        return true;
    }
    if (int(type) == 78) {
        // Without a skill the name is filled in as empty and the sentence is still written.
        const std::string text = zv_format_text(zvChatText(4078), {skill ? skill->m_szName.c_str() : ""});
        std::snprintf(out, kLineBytes, "%s", text.c_str());
        return true;
    }
    return false;
}
