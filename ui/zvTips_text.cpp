// The attribute texts and generated names of the item tooltip.

#include "ui/zvTips.h"

#include "data/ItemBaseTableManager.h"
#include "data/UserAttachmentTableManager.h"
#include "data/UserTankDataTableManager.h"
#include "data/WeaponCollectTableManager.h"
#include "data/WeaponTableManager.h"
#include "player/zv_attr_add.h"
#include "player/zv_attr_kinds.h"
#include "player/zv_format.h"
#include "ui/zvWidgetHelpers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// An attribute's format text has the chat id 4000 plus its type number, so type 8 reads text 4008.
constexpr int kFormatBase = 4000;
constexpr int kCollectDamageFormat = 4101;
constexpr int kCollectCooldownFormat = 4103;

// Chat texts of the technique flags, by bit.
struct FlagText {
    int bit;
    int chat;
};
constexpr FlagText kFlagTexts[] = {{1, 3036}, {2, 3037}, {4, 3038}, {8, 3039}, {16, 3046}};

std::string WeaponName(int id)
{
    const Table_Weapon* w = WeaponTableManager::GetInstance()->GetDataById(id);
    return w ? zvChatText(w->m_nName) : "";
}

void Format(_zvPrx& r, int chatId, ZVFormatArgs args)
{
    zv_format_text(r.text, sizeof r.text, zvChatText(chatId), args);
}

// A collected weapon named by the seed at the cursor and its amount.
void CollectedWeapon(_zvPrx& r, const ZVItem& item, int* cursor)
{
    // Two seed numbers are read but the cursor moves by one, even when no entry is found below.
    // With r1 = 2 and r2 = 3 the index is 3 + 32 + 119 = 154.
    const int r1 = item.GetRandPos(*cursor);
    ++*cursor;
    const int r2 = item.GetRandPos(*cursor);
    const int index = r2 + 16 * r1 + 119;
    const int d1 = item.GetDoubleRandPos(*cursor);
    const int d2 = item.GetDoubleRandPos(*cursor + 1);

    WeaponCollectTableManager* collection = WeaponCollectTableManager::GetInstance();
    const int n = collection->GetSize();
    const Table_ItemBase* row = ItemBaseTableManager::GetInstance()->GetDataById(item.nId);
    // Entry ids start at 1: index 154 in a table of 40 gives id 35. The size test keeps an empty
    // table from a modulo by zero.
    const Table_WeaponCollect* entry = n > 0 ? collection->GetDataById(index % n + 1) : nullptr;
    if (!entry || !row || !entry->m_pWeapon)
        return;
    // With d1 = d2 = 15 this is 255 / 5 = 51. A damage entry at level 100 then has base 25 and
    // amount 25 + 51 * 25 / 100 = 37, fractions dropped.
    const int percent = (d1 + 16 * d2) / 5;
    const int level = row->m_nLevel;
    int base, format;
    if (entry->m_addt == Table_WeaponCollect::addt_damage) {
        base = level / 5 + 5;
        format = kCollectDamageFormat;
    } else if (entry->m_addt == Table_WeaponCollect::addt_cooldown) {
        base = std::min(level / 20, 30);
        format = kCollectCooldownFormat;
    } else {
        return;
    }
    const int amount = base + percent * base / 100;
    std::string owners;
    if (entry->m_pUserTank)
        owners += zvChatText(entry->m_pUserTank->m_nName);
    if (entry->m_pUserAttachment)
        owners += zvChatText(entry->m_pUserAttachment->m_nName);
    Format(r, format, {WeaponName(entry->m_pWeapon->m_nId), amount, owners});
}

} // namespace

// Settles a random type first, then unpacks the value by the packing of its type. Where a branch
// writes nothing, the zeroed record leaves the text empty.
_zvPrx zvTips::getArrString(tank_technique_base_type type, int value, const ZVItem* item, int* cursor,
                            int levelIndex, tank_technique_base_type* kindList)
{
    _zvPrx r{};
    // The roll replaces both type and value, so it must come before the record and the format id
    // are set.
    if (type == ttt_random && item && cursor && kindList) {
        if (const Table_ItemBase* row = ItemBaseTableManager::GetInstance()->GetDataById(item->nId)) {
            tank_technique_base_type rolled = type;
            type = tank_technique_base_type(item->GetRandPrt(row, &rolled, &value, cursor, kindList));
        }
    }
    r.type = type;
    r.value = value;

    const int format = kFormatBase + int(type);
    if (type == ttt_weapon_change) {
        Format(r, format, {WeaponName(value)});
    } else if (is_disc_ttt_change(type)) {
        // The last two digits are the amount: 1234 is weapon 12 with 34.
        Format(r, format, {WeaponName(value / 100), value % 100});
    } else if (is_weaponrdv_ttt_add(type)) {
        // Packed the other way round: 5012 is amount 5 with weapon 12.
        Format(r, format, {value / 1000, WeaponName(value % 1000)});
    } else if (is_disc_ttt_forlv(type)) {
        // Value 40 gives step 10: "(10-80)" for index -1, 30 for index 2. An index below -1 leaves
        // the text empty.
        const int step = value / 4;
        char amount[48] = "";
        if (levelIndex == -1)
            std::snprintf(amount, sizeof amount, "(%d-%d)", step, 8 * step);
        else if (levelIndex >= 0)
            std::snprintf(amount, sizeof amount, "%d", (levelIndex + 1) * step);
        if (levelIndex >= -1)
            Format(r, format, {amount});
    } else if (type == ttt_effect_bits) {
        // Set bits join in table order: value 5 gives texts 3036 and 3038 with a bar between.
        std::string text;
        for (const FlagText& f : kFlagTexts)
            if (value & f.bit) {
                if (!text.empty())
                    text += "|";
                text += zvChatText(f.chat);
            }
        // Cut on a whole character, as every other text of the record.
        zv_format_text(r.text, sizeof r.text, "%s", {text});
    } else if (type >= ttt_collect_first && type <= ttt_collect_last) {
        if (item && cursor)
            CollectedWeapon(r, *item, cursor);
    } else {
        // The spread changes the text alone; r.value keeps the unspread value. Zero and negative
        // values are shown as they are.
        int shown = value;
        if (item && cursor && value > 0)
            shown = get_attt_randvalue(item, cursor, value);
        Format(r, format, {shown});
    }

    // A plus sign in the format would stand before the minus of a negative number, so a space
    // takes its place.
    if (r.value < 0)
        for (char& c : r.text)
            if (c == '+')
                c = ' ';
    return r;
}

void zvTips::getRandPrtName(std::string& name, const ZVItem* item, const tank_technique_base_type* kindList)
{
    if (!item)
        return;
    const Table_ItemBase* row = ItemBaseTableManager::GetInstance()->GetDataById(item->nId);
    if (!row)
        return;
    auto g = [item](int n) { return item->GetThrdRandPos16(n); };
    auto has = [kindList](std::initializer_list<int> kinds) {
        for (int k : kinds)
            if (find_technique_base_type(kindList, k))
                return true;
        return false;
    };
    auto word = [&name](int chat, const char* after) {
        if (zvHasChatText(chat))
            name += std::string(zvChatText(chat)) + after;
    };
    const int bit = g(1) % 2;

    // The word changes every 32 levels: level 70 takes text 4334. An id without a row adds
    // nothing, not even the space.
    word(4332 + row->m_nLevel / 32, " ");

    int kindWord = 0;
    switch (row->m_nType) {
    case 1:
        // Several kinds may match, so the order decides: with kinds 2 and 5 an odd number finds
        // 4314, an even one 4308. With no match, odd gives no word and even falls to 4316.
        if (g(0) % 2 == 1) {
            kindWord = has({8, 9, 10, 11, 12}) ? 4316
                : has({5, 98})                 ? 4314
                : has({4, 97})                 ? 4312
                : has({3, 96})                 ? 4310
                : has({2, 95})                 ? 4308
                                               : 0;
        } else {
            kindWord = has({2, 95}) ? 4308 : has({3, 96}) ? 4310 : has({4, 97}) ? 4312 : has({5, 98}) ? 4314 : 4316;
        }
        // Words of this type come in pairs of neighbouring ids and bit picks one. The test keeps
        // 0, no word, from becoming text 1.
        if (kindWord)
            kindWord += bit;
        break;
    case 2: kindWord = 4318 + g(1) % 8; break;
    case 3: kindWord = 4326 + g(1) % 4; break;
    case 4: kindWord = 4330 + g(1) % 2; break;
    default: break;
    }
    if (kindWord)
        word(kindWord, " ");

    if (row->m_nPinzi == 2)
        word(4300 + g(2) % 4, "");
    else if (row->m_nPinzi == 3)
        word(4304 + g(2) % 4, "");
}
