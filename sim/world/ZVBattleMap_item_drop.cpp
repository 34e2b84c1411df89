/*
 * Turns a drop request into item objects on the map. DoItemDrop sorts requests by kind: the map's
 * own list goes to DoRandItemDrop, area kinds pick scattered cells, and other kinds name a
 * building row. These paths end in CreateTachItem, which checks the row, fills the object,
 * announces it to the clients and marks its cells. The player is optional; when present, the user
 * behind it influences rare items and generations.
 */
#include "sim/world/ZVBattleMap.h"

#include "data/BuildingTableManager.h"
#include "data/MapInfoTableManager.h"
#include "data/TankAttachmentTableManager.h"
#include "data/UserAttachmentTableManager.h"
#include "foundation/zv_clock.h"
#include "foundation/zv_random.h"
#include "player/zv_reward.h"
#include "sim/host/ZVActionCodes.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/host/ZVUserShp.h"
#include "sim/host/ZVUserTankShp.h"
#include "sim/host/zv_level_bands.h"
#include "sim/world/ZVMapRecords.h"

#include <algorithm>
#include <utility>

// Items that dying tanks and objects leave on the map: by drop kind, at a
// cell or scattered over an area, and the random drop of a map's list.

namespace {

constexpr int kItemKind = 2;        // building row column 10
constexpr int kRareKind = 300;      // a random item of the 300 family
constexpr int kRareFallback = 203;  // what kind 300 gives without a player
constexpr int kAreaRandomKind = 251;
constexpr int kAreaRareKind = 252;
constexpr int kTankOrAttachment = 250;
// Size of the cell array on the stack in DoItemDrop; larger areas are cut off there.
constexpr int kMaxAreaCells = 100;
constexpr uint64_t kItemTurnMs = 4000;

ZVUserShp* UserOf(ZVUserTankShp* player)
{
    return player ? player->m_pUser : nullptr;
}

// Without a user the step sum counts as 0, so rare drops still work for a missing player.
int Steps(ZVUserTankShp* player)
{
    ZVUserShp* user = UserOf(player);
    return user ? user->GetSumTankStep() : 0;
}

Table_Building* BuildingRowOf(int id)
{
    return BuildingTableManager::GetInstance()->GetDataById(id);
}

// An empty list gives 0, which the callers treat as no tank or attachment.
int AnyOf(const std::vector<int>& ids)
{
    return ids.empty() ? 0 : ids[size_t(GetRandom(0, int(ids.size()) - 1))];
}

// The id of record `level` (1-based) of the level chain of a player
// attachment's tank-attachment row; the last record when the chain is
// shorter, 0 without rows or below level 1.
int AttachmentLevelId(int userAttachmentId, int level)
{
    if (level < 1)
        return 0;
    const Table_UserAttachment* user = UserAttachmentTableManager::GetInstance()->GetDataById(userAttachmentId);
    if (!user)
        return 0;
    TankAttachmentTableManager* levels = TankAttachmentTableManager::GetInstance();
    const std::vector<Table_TankAttachment*> chain = levels->GetChain(levels->GetDataById(user->m_nTankAttachmentId));
    if (chain.empty())
        return 0;
    // With five records, level 3 takes index 2 and level 9 is held at index 4.
    const Table_TankAttachment* row = chain[size_t(std::min(level, int(chain.size())) - 1)];
    return row ? row->m_nId : 0;
}

} // namespace

// A negative kind drops nothing. For kinds that name a row, count and value become the item's
// first two data values, and anything below 1 takes the row's own number.
void ZVBattleMap::DoItemDrop(int kind, int x, int y, int width, int height, int count, int value,
                             ZVUserTankShp* player)
{
    if (!m_pBattleFeild || !m_pMapInfo || kind < 0)
        return;
    ZVUserShp* user = UserOf(player);
    if (kind == 0) {
        const std::vector<int>& list = m_pMapInfo->m_vDropBuildings;
        if (!list.empty() && list.front() > 0)
            DoRandItemDrop(x, y, count, value, player);
        return;
    }
    // The zeros make CreateTachItem use the data of the chosen row. Without a user this kind falls
    // through to row 203 further down.
    if (kind == kRareKind && user) {
        CreateTachItem(zvGetRand300ItemTb(user->GetSumTankStep(), false), x, y, 0, 0, 0, 0);
        return;
    }
    if (kind == kAreaRandomKind || kind == kAreaRareKind) {
        ZVPoint cells[kMaxAreaCells];
        int n = 0;
        // Takes every second column and row, so a 4 by 4 area at (x, y) offers offsets (0,0),
        // (2,0), (0,2) and (2,2).
        for (int j = 0; j < height && n < kMaxAreaCells; j += 2)
            for (int i = width < 1 ? 1 : 0; i < width && n < kMaxAreaCells; i += 2)
                cells[n++] = {x + i, y + j};
        // Swapping keeps each cell in the array once, so the first entries are random cells and no
        // two drops share one.
        for (int i = 0; i < n; ++i)
            std::swap(cells[i], cells[GetRandom(0, n - 1)]);
        // A count larger than the number of cells is cut to it, and an area without cells drops
        // nothing.
        for (int i = 0; i < std::min(count, n); ++i) {
            if (kind == kAreaRandomKind)
                DoRandItemDrop(cells[i].x, cells[i].y, count, value, player);
            else
                CreateTachItem(zvGetRand300ItemTb(Steps(player), false), cells[i].x, cells[i].y, 0, 0, 0, 0);
            if (IsFree())
                return;
        }
        return;
    }

    Table_Building* row = BuildingRowOf(kind == kRareKind ? kRareFallback : kind);
    if (!row)
        return;
    const int itemCount = count >= 1 ? count : row->m_nData1;
    const int itemValue = value >= 1 ? value : row->m_nData2;
    int generation = 0;
    int attachmentGeneration = 0;
    if (user) {
        // The lookups take numbers counted from 0 while the ids start at 1, hence the - 1.
        // Negative answers become 0.
        generation = std::max(0, user->GetGeneration(itemCount - 1));
        const Table_TankAttachment* a = TankAttachmentTableManager::GetInstance()->GetDataById(itemValue);
        // Only a tank-attachment row linked to a user attachment has a generation to look up;
        // otherwise it stays 0.
        if (a && a->m_pUserAttachment)
            attachmentGeneration = std::max(0, user->GetAttachmentGeneration(a->m_pUserAttachment->m_nId - 1));
        // A draw of 0, 1 or 2 from 0 to 999 replaces the fallback item with one of the 300 family.
        if (row->m_nId == kRareFallback && GetRandom(0, 999) <= 2)
            row = zvGetRand300ItemTb(user->GetSumTankStep(), false);
    }
    CreateTachItem(row, x, y, itemCount, itemValue, generation, attachmentGeneration);
}

// Picks one entry of the map's list at random. The count and value arguments are unnamed and have
// no effect, so one call creates at most one item.
void ZVBattleMap::DoRandItemDrop(int x, int y, int, int, ZVUserTankShp* player)
{
    if (!m_pBattleFeild || !m_pMapInfo)
        return;
    const Table_MapInfo& info = *m_pMapInfo;
    const std::vector<int>& list = info.m_vDropBuildings;
    if (list.empty() || list.front() < 1)
        return;
    const int entry = AnyOf(list);
    ZVUserShp* user = UserOf(player);
    int data[4] = {};
    Table_Building* row = nullptr;

    // The chance shrinks with each success: at count 0 the draw runs from 0 to 100 and at count 1
    // from 0 to 150, while only 0 and 1 win. A non-null user implies a non-null player, so the
    // access is valid.
    if (user && GetRandom(0, (player->m_nRandomDropCount + 2) * 50) <= 1) {
        ++player->m_nRandomDropCount;
        row = zvGetRand300ItemTb(user->GetSumTankStep(), false);
    } else if (entry == kTankOrAttachment) {
        row = BuildingRowOf(kTankOrAttachment);
        int attachment = 0;
        // One draw in five gives a tank if the map lists any. Otherwise an attachment is tried,
        // and if that list is empty too, the data stays 0 and CreateTachItem refuses the item.
        if (GetRandom(0, 4) == 0 && !info.m_vAITanks.empty()) {
            data[0] = AnyOf(info.m_vAITanks);
            int level = 0;
            int generation = 0;
            GetLevelAndGenerationByBtLevel(data[0], m_nAILevel, m_nHardValue, level, generation);
            data[2] = generation;
        } else if (!info.m_vAIAttachments.empty()) {
            attachment = AnyOf(info.m_vAIAttachments);
            int level = 0;
            int generation = 0;
            GetAttachmentLevelAndGenerationByBtLevel(m_nAILevel, m_nHardValue, level, generation);
            // data[1] holds the tank-attachment id for the level, while the variable attachment
            // keeps the user attachment id for the generation lookup below.
            data[1] = AttachmentLevelId(attachment, level);
            data[3] = generation;
            // One attachment drop in ten carries a tank as well; an empty tank list leaves 0.
            if (GetRandom(0, 9) == 0)
                data[0] = AnyOf(info.m_vAITanks);
        }
        // A user's own generations replace those derived from the AI level. Attachment 7 is looked
        // up as 6, and a missing tank or attachment keeps its earlier value.
        if (user && row) {
            if (data[0] > 0)
                data[2] = std::max(0, user->GetGeneration(data[0] - 1));
            if (attachment > 0)
                data[3] = std::max(0, user->GetAttachmentGeneration(attachment - 1));
        }
    } else {
        row = BuildingRowOf(entry);
    }
    CreateTachItem(row, x, y, data[0], data[1], data[2], data[3]);
}

// The common last step of the drops. It accepts a null row, so callers can pass on a failed
// lookup, and rejects rows that are not items as well as row 250 with neither tank nor attachment.
void ZVBattleMap::CreateTachItem(Table_Building* row, int x, int y, int data1, int data2, int data3, int data4)
{
    if (!row || !m_pBattleFeild || row->m_nKind != kItemKind ||
        (row->m_nId == kTankOrAttachment && data1 == 0 && data2 == 0))
        return;
    ZVBtObjectShp* item = m_Buildings.create_obj();
    if (!item)
        return;
    item->m_pBuilding = row;
    // CheckItemTouch names the item by this id when it tells the clients that it was taken.
    item->m_nClientObjId = m_pBattleFeild->CreateClientObjIdx();
    item->m_nState = row->m_nMaxHp;
    item->x = x;
    item->y = y;
    item->m_nTimer = ZVGetTimeTick() + kItemTurnMs;
    // Values below 1 fall back to the row, but the two generations are stored as given, since 0 is
    // a valid generation.
    item->data1 = data1 > 0 ? data1 : row->m_nData1;
    item->data2 = data2 > 0 ? data2 : row->m_nData2;
    item->data3 = data3;
    item->data4 = data4;
    ZVBuildingPk record;
    // The record is built from the object, so the fields above have to be set first.
    GetBuildingPk(*item, record);
    AppendAction(battle_building_create, &record, int(sizeof record));
    // Marks the item's full rectangle; a 2 by 2 item at (5, 7) covers x 5 to 6 and y 7 to 8.
    // CheckItemTouch clears the same rectangle when the item is taken, so both loops must agree.
    for (int dy = 0; dy < row->m_nHeight; ++dy)
        for (int dx = 0; dx < row->m_nWidth; ++dx)
            SetCollisionTiled(ctt_item, x + dx, y + dy, true);
}
