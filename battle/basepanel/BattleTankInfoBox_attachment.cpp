// An attachment's figures, weapon lines and chart in any tank info layout,
// the eight equipment slots of the in-battle box and their tooltips.

#include "battle/basepanel/BattleTankInfoBox.h"

#include "battle/basepanel/BattleStorage.h"
#include "battle/basepanel/BattleTankInfoBox_texts.h"
#include "data/ItemBaseTableManager.h"
#include "data/TankAttachmentTableManager.h"
#include "data/UserAttachmentTableManager.h"
#include "data/UserTankDataTableManager.h"
#include "data/WeaponTableManager.h"
#include "engine/core/Director.h"
#include "foundation/zv_text.h"
#include "player/PlayerDataBase.h"
#include "ui/zvItem.h"
#include "ui/zvTips.h"
#include "ui/zvWidgetHelpers.h"

#include <cstdio>

using namespace zvengine;
using namespace zvinfobox;

namespace {

// Writes an attachment's figures into the named widgets of whatever layout it is given, and runs
// the equipment slots of the box. The filler is static and takes its values from the table rows
// and the attribute block passed in. For the slots, each icon's button gets a number that holds
// its slot index, and the touch handler recovers the index from it. The handler then looks in the
// player's record: a filled slot gets the item's tooltip, an empty one the name of the kind it
// accepts. Tips share one tag under the running scene, which is how clearTips finds them.
constexpr int kHintText = 467, kLevelLabel = 101, kHpLabel = 102, kPassiveText = 224, kPercentLabel = 116;
constexpr int kShotCooldown = 118, kBeamCooldown = 117, kPassiveCooldown = 225, kPassiveLine = 223;
constexpr int kCostLabel = 115, kWeightLabel = 260;
constexpr int kDamageKindText = 129, kRangeLabel = 107, kAttackLabel = 474;
constexpr int kTwinCooldown = 440, kSecondLine = 441, kTwinSecond = 442, kTripleThird = 444;
constexpr int kEquipText = 177;
// Attachments whose weapon lines say more than the first weapon.
constexpr int kTwinA = 34, kTwinB = 35, kTriple = 36;
constexpr int kPassiveKind = 3;

// 1-based position of a level on its chain; 0 without a chain head.
int ChainPosition(const Table_TankAttachment* row)
{
    const Table_TankAttachment* at = row->m_pFirst;
    if (!at)
        return 0;
    int position = 1;
    // With levels A, B, C and C linked to itself, row B gives 2: one step from A reaches it. The
    // self-link test stops at the last level, the null test at an open end, and the limit ends a
    // chain that loops in some other way.
    while (at && at != row && at->m_pNext != at && position <= 1000) {
        at = at->m_pNext;
        ++position;
    }
    return position;
}

} // namespace

Table_TankAttachment* BattleTankInfoBox::init_attachment(Node* node, int attachmentId, int generation,
                                                         ZV_OBJ_ATTR& block, int mergeLevel)
{
    Table_TankAttachment* row = TankAttachmentTableManager::GetInstance()->GetDataById(attachmentId);
    // Tested before the first write, so a failed call leaves the layout as it was and the caller
    // can tell by the null.
    if (!row || !row->m_pUserAttachment || !node)
        return nullptr;
    const Table_UserAttachment* user = row->m_pUserAttachment;

    SetText(node, "Txf_TankName", zvChatText(row->m_nName), true);
    SetText(node, "Txf_tixing", zvChatText(kHintText), false);
    SetText(node, "Txf_Pro1", Format("%s:%d", zvChatText(kLevelLabel), ChainPosition(row)), true);
    SetText(node, "Txf_Pro2", Format("%s:%d", zvChatText(kHpLabel), PlayerDataBase::GetAttachmentMaxHp(row, block)),
            true);
    // A passive attachment has no percentage to show and gets a fixed text; for the others "%d%%"
    // prints a value of 30 as "30%".
    SetText(node, "Txf_Pro3",
            row->m_nKind == kPassiveKind ? Format("%s", zvChatText(kPassiveText))
                                         : Format("%s%d%%", zvChatText(kPercentLabel), row->m_nParam9),
            true);

    // The cooldown line, or the special lines of the twin and triple weapons.
    SetShown(node, "Txf_Weapon2Name", false);
    SetShown(node, "Txf_Weapon2Pro", false);
    Table_Weapon* first = row->m_pWeapons[0];
    // The cooldown comes in milliseconds: 2500 is shown from 2.5. Without a first weapon it is 0,
    // and the lines that would print it are skipped.
    const double seconds = first ? PlayerDataBase::GetShootCDAttachment(user, first, block) / 1000.0 : 0;
    std::string cooldown;
    // Kinds 0 and 2 share one wording and kind 1 has its own. The passive text takes no argument,
    // so it needs no weapon.
    if ((row->m_nKind == 0 || row->m_nKind == 2) && first)
        cooldown = ZVChatFormat(kShotCooldown, {seconds});
    else if (row->m_nKind == 1 && first)
        cooldown = ZVChatFormat(kBeamCooldown, {seconds});
    else if (row->m_nKind == kPassiveKind)
        cooldown = ZVChatFormat(kPassiveCooldown, {});
    // Replaces the line chosen by kind above, so this test has to come after it. The arguments are
    // taken in order, the seconds by a real conversion and then the name by a text one.
    if ((row->m_nId == kTwinA || row->m_nId == kTwinB) && first) {
        const std::string name = zvChatText(first->m_nName);
        cooldown = ZVChatFormat(kTwinCooldown, {seconds, name});
        SetText(node, "Txf_Weapon2Pro", ZVChatFormat(kSecondLine, {name, zvChatText(kTwinSecond)}), false);
        SetShown(node, "Txf_Weapon2Pro", true);
    } else if (row->m_nId == kTriple && row->m_nWeaponCount >= 3 && row->m_pWeapons[2]) {
        SetText(node, "Txf_Weapon2Pro",
                ZVChatFormat(kSecondLine, {zvChatText(row->m_pWeapons[2]->m_nName), zvChatText(kTripleThird)}), false);
        SetShown(node, "Txf_Weapon2Pro", true);
    }
    SetText(node, "Txf_Weapon2Name", cooldown, true);
    SetShown(node, "Txf_Weapon2Name", true);

    SetText(node, "Txf_Pro4", Format("%s%d%%", zvChatText(kCostLabel), row->m_nCostPercent), true);
    SetText(node, "Txf_Pro5",
            Format("%s:%d", zvChatText(kWeightLabel), PlayerDataBase::GetAttachmentWeight(user, block, generation)),
            true);
    ShowDefenceLines(node, block);

    // The first weapon's lines.
    if (row->m_nWeaponCount == 0) {
        if (row->m_nKind == kPassiveKind) {
            // The table text goes in as an argument and not as the format, so a percent sign in it
            // cannot be taken for a conversion.
            SetText(node, "Txf_Weapon1Name", Format("%s", zvChatText(kPassiveCooldown)), true);
            SetText(node, "Txf_Weapon1Pro", Format("%s", zvChatText(kPassiveLine)), true);
        }
    } else if (first) {
        const int n = first->m_nShotCount[0];
        // A double shot counts twice: 3 shots become "x6", otherwise "x3". A count of 0 adds no
        // suffix.
        const std::string shots = n > 0 ? Format("x%d", first->m_nDoubleShot == 1 ? n * 2 : n) : std::string();
        SetText(node, "Txf_Weapon1Name", Format("%s", zvChatText(first->m_nName)), true);
        Table_Weapon* damage = first->GetDamageWeapon();
        int range = PlayerDataBase::GetShootDist(first, block);
        // A weapon with no distance of its own shows that of the weapon that does its damage, if
        // there is one.
        if (range == 0 && damage)
            range = PlayerDataBase::GetShootDist(damage, block);
        // The damage kind's text id is the base plus the weapon class, so class 2 reads text 131;
        // the classes must keep the order of the texts. The merge level affects only the damage
        // figure.
        SetText(node, "Txf_Weapon1Pro",
                Format("%s:%d%s %s:%d %s:%d%%", zvChatText(kDamageKindText + first->m_nWeaponClass),
                       PlayerDataBase::GetAttachmentWeaponDamage(row, damage, generation, block, mergeLevel),
                       shots.c_str(), zvChatText(kRangeLabel), range, zvChatText(kAttackLabel),
                       int(first->m_nAttackPercent)),
                true);
    }
    if (row->m_nCostPercent > 0)
        SetText(node, "Txf_Weapon2Pro", Format("%s:%d%%", zvChatText(kBeamCooldown), row->m_nCostPercent), true);

    DrawChart(node, user->m_nChart);
    return row;
}

void BattleTankInfoBox::update_equiplist(Node* node, ZVItem* items, const Table_UserTankData* row, int generation)
{
    // The tank form passes true, which lets the icons carry the stored record's level; the
    // attachment form below passes false.
    if (row)
        FillEquipSlots(node, items, row->m_vSlotKinds, row->m_vSlotGenerations, generation, true);
}

void BattleTankInfoBox::update_equiplist(Node* node, ZVItem* items, const Table_UserAttachment* row, int generation)
{
    if (row)
        FillEquipSlots(node, items, row->m_vSlotKinds, row->m_vSlotGenerations, generation, false);
}

void BattleTankInfoBox::FillEquipSlots(Node* node, ZVItem* items, const std::vector<short>& kinds,
                                       const std::vector<short>& opening, int generation, bool tankForm)
{
    // The items must be an array of at least eight entries, since the loop indexes it by slot
    // without a length.
    if (!node || !items)
        return;
    for (int i = 0; i < 8; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "equip_slot%d", i + 1);
        Node* slot = node->getChildByName(name);
        if (!slot)
            continue;
        // Emptied before the opening test, so a slot closed for this item loses the icon of the
        // one shown before, and a refill does not stack icons.
        slot->removeAllChildren();
        // A slot that opens at generation 3 stays bare at generation 2 and gets an icon from 3 on.
        // A slot beyond the end of the list counts as closed.
        if (size_t(i) >= opening.size() || opening[size_t(i)] > generation)
            continue;
        zvItem* icon = zvItem::create();
        if (!icon)
            continue;
        slot->addChild(icon);
        // An open slot without an item shows the kind it accepts, or kind 0 when the kinds list is
        // shorter than the opening list.
        if (items[i].nId == 0) {
            icon->init_solt(size_t(i) < kinds.size() ? kinds[size_t(i)] : 0);
        } else {
            icon->init_data(items[i], 0, 0);
            // Storage mode shows the stored tank's merge level in the tooltips.
            if (tankForm && m_pStorageObject)
                icon->m_nCallerValue = m_pStorageObject->GetInfo().nLevel;
        }
        if (Button* button = icon->getIconButton()) {
            // Slot index 3 is stored as 2003, and selectTankEquip takes it modulo 1000 to get 3
            // back. Empty slots get the listener too, so they can show their kind.
            button->setUserValue(kSlotUserData + i);
            button->setTouchEnabled(true);
            // The listener keeps a plain pointer to this box, so the icons must not receive
            // touches after the box is gone.
            button->setTouchEventListener([this](EngineObject* s, TouchEventType t) { selectTankEquip(s, t); });
        }
    }
    if (Text* equip = SetText(node, "Txf_Equip", ZVChatFormat(kEquipText, {}), true))
        equip->setTextColor(kEquipLine);
    SetText(node, "Txf_ChangeWeight", "", false);
}

namespace {

// The player record's block of the item shown: tanks up to 999, else
// attachments by id / 1000; null outside 1..50.
ZV_DB_TankInfo* BlockOf(int tankId)
{
    // The result points into the live player record and is not a copy, so it is looked up on each
    // touch and not kept.
    ZV_DB_PlayerBasePk* player = PlayerDataBase::CreateSingleInstance()->m_player.get();
    if (!player)
        return nullptr;
    // Id 7 gives tanks[6]. Ids 51 to 999 give null and do not fall through to the attachments.
    if (tankId <= 999)
        return tankId >= 1 && tankId <= PlayerDataBase::kTanks ? &player->tanks[tankId - 1] : nullptr;
    // Id 7000 gives attachments[6]; the upper bound is the same as for tanks.
    const int k = tankId / 1000;
    return k >= 1 && k <= PlayerDataBase::kTanks ? &player->attachments[k - 1] : nullptr;
}

void ShowTips(zvTips* tips)
{
    if (Scene* running = Director::Instance()->getRunningScene())
        running->addChild(tips, BattleTankInfoBox::kTipsZ, BattleTankInfoBox::kTipsTag);
}

} // namespace

void BattleTankInfoBox::selectTankEquip(EngineObject* sender, TouchEventType phase)
{
    auto* button = dynamic_cast<Button*>(sender);
    // Slot indices end at 7, so any other button only closes an open tip. The test also keeps the
    // index inside the eight equips read below.
    if (!button || button->getUserValue() % 1000 > 7) {
        clearTips();
        return;
    }
    const int index = button->getUserValue() % 1000;
    ZV_DB_TankInfo* block = BlockOf(m_nTankId);
    // Whether the slot is filled is decided by the player's record, not by the icon. The other
    // handler receives the phase as well and does its own closing on release.
    if (block && block->equips[index].nId != 0) {
        openItemTips(sender, phase);
        return;
    }
    if (phase == TouchEventType::Ended || phase == TouchEventType::Cancelled) {
        clearTips();
        return;
    }
    // A moving finger leaves the open tip as it is; only a new press builds one.
    if (phase != TouchEventType::Began)
        return;
    clearTips();
    const std::vector<short>* kinds = nullptr;
    if (m_nTankId > 999) {
        if (const Table_UserAttachment* row = UserAttachmentTableManager::GetInstance()->GetDataById(m_nTankId / 1000))
            kinds = &row->m_vSlotKinds;
    } else if (const Table_UserTankData* row = UserTankDataTableManager::GetInstance()->GetDataById(m_nTankId)) {
        kinds = &row->m_vSlotKinds;
    }
    // Kind 0 has no name to show, so such a slot gives no tip, as does one past the end of the
    // list.
    if (!kinds || size_t(index) >= kinds->size() || (*kinds)[size_t(index)] == 0)
        return;
    zvTips* tips = zvTips::create();
    if (!tips)
        return;
    tips->init_string(zvChatText(zvGetItemBaseChat(itembase_type((*kinds)[size_t(index)]))));
    // The tip is added to the scene and not to the slot, so the button's corner is converted to
    // world coordinates first.
    tips->setPosition(button->convertToWorldSpace({0, 0}));
    ShowTips(tips);
}

void BattleTankInfoBox::openItemTips(EngineObject* sender, TouchEventType phase)
{
    auto* button = dynamic_cast<Button*>(sender);
    if (!button)
        return;
    if (phase == TouchEventType::Ended || phase == TouchEventType::Cancelled) {
        clearTips();
        return;
    }
    if (phase != TouchEventType::Began)
        return;
    // The button's tag holds the item id in its thousands: a tag of 205000 gives item 205. This is
    // apart from the user value, which holds the slot.
    const int id = button->getTag() / 1000;
    ZVItem item{};
    item.nId = uint16_t(id);
    // Stays -1 for a button that does not sit in an item icon; then the tip knows only the item's
    // id.
    int level = -1;
    if (auto* icon = dynamic_cast<zvItem*>(button->getParent())) {
        // The icon supplies the whole item and the level that FillEquipSlots may have left on it.
        // The table row below is still found by the id from the tag.
        item = icon->getItem();
        level = icon->m_nCallerValue;
    }
    const Table_ItemBase* row = ItemBaseTableManager::GetInstance()->GetDataById(id);
    if (!row)
        return;
    zvTips* tips = zvTips::create();
    if (!tips)
        return;
    const ZV_DB_TankInfo* block = BlockOf(m_nTankId);
    // The suit pieces are counted in the player's own block of the tank or attachment shown;
    // without a block the tip gets 0.
    const int suits = block ? block->GetEquipSuitCount(row->m_nSuitId) : 0;
    tips->init_data(item, button->convertToWorldSpace({0, 0}), suits, 0, level);
    ShowTips(tips);
}
