/*
 * Computes two scores from the stored record without changing it. One adds fixed points for
 * mission goals by difficulty, the other values the generation and worn items of tanks and
 * attachments. The second uses a shared template, because both row types carry thresholds and a
 * fragment price.
 */
#include "player/ZV_DB_PlayerBasePk.h"

#include "data/ItemBaseTableManager.h"
#include "data/UserAttachmentTableManager.h"
#include "data/UserTankDataTableManager.h"

int ZV_DB_PlayerBasePk::GetFightScore() const
{
    // Per difficulty: main goal and each extra goal of the 100 missions.
    static const int kMain[3] = {10, 20, 30};
    static const int kExtra[3] = {4, 8, 12};
    int score = 0;
    for (int h = bt_map_levelhard_normal; h <= bt_map_levelhard_hell; ++h) {
        for (int k = 1; k <= 100; ++k) {
            // The bit lookup divides the id by 100, so 101 to 10001 stand for missions 1 to 100.
            // Part 0 is the main goal, parts 1 to 3 the extra ones.
            const int id = k * 100 + 1;
            if (IsMissionDone(id, 0, bt_map_levelhard(h)))
                score += kMain[h - 1];
            for (int s = 1; s <= 3; ++s)
                if (IsMissionDone(id, s, bt_map_levelhard(h)))
                    score += kExtra[h - 1];
        }
    }
    // The highest total is 100 x (10 + 12) + 100 x (20 + 24) + 100 x (30 + 36) = 13200.
    return score;
}

namespace {

template <class Row>
int EntryScore(const ZV_DB_TankInfo& entry, const Row* row, int fragmentPrice)
{
    const auto& t = row->m_vGenerationThresholds;
    const int g = zv_generation_by_step(t.data(), int(t.size()), entry.nStep);
    int score = 0;
    // Uses the threshold reached, not the fragments held: price 2, thresholds 10, 30, 80 and g = 1
    // give 2 x 30 x 2 = 120. A negative generation adds nothing.
    if (g >= 0 && g < int(t.size()))
        score += fragmentPrice * t[g] * (g + 1);
    const ItemBaseTableManager* items = ItemBaseTableManager::GetInstance();
    for (const ZVItem& equip : entry.equips) {
        // The inner division drops the remainder: level 20 with m_nPinzi 3 gives 20 + 3 x 6 = 38.
        if (const Table_ItemBase* item = items->GetDataById(equip.nId))
            score += item->m_nLevel + item->m_nPinzi * (item->m_nLevel / 3);
    }
    return score;
}

} // namespace

int ZV_DB_PlayerBasePk::GetTankScore() const
{
    int score = 0;
    const UserTankDataTableManager* userTanks = UserTankDataTableManager::GetInstance();
    // Ids start at 1 and entries at 0. Ids without a row are skipped, since EntryScore reads the
    // row unchecked.
    for (int id = 1; id <= kTanks; ++id)
        if (const Table_UserTankData* row = userTanks->GetDataById(id))
            score += EntryScore(tanks[id - 1], row, row->m_nFragmentPrice);
    const UserAttachmentTableManager* userAttachments = UserAttachmentTableManager::GetInstance();
    for (int id = 1; id <= kTanks; ++id)
        if (const Table_UserAttachment* row = userAttachments->GetDataById(id))
            score += EntryScore(attachments[id - 1], row, row->m_nFragmentPrice);
    return score;
}
