/*
 * Pays out rewards and rolls random fragment rewards. A reward packs its id and amount into one
 * number, which is split by type and passed to the bag, the fragment counters or the currencies.
 * The roll builds its value in the same packing, so its result can be handed straight to the
 * payout.
 */
#include "player/ZV_DB_PlayerBasePk.h"

#include "data/UserAttachmentTableManager.h"
#include "data/UserTankDataTableManager.h"
#include "foundation/zv_random.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kPackUnit = 1000;
constexpr int kAttachmentUnit = 1000000;
constexpr int kMaxCandidates = 100;

// The first `limit` records of a manager's record list whose fragment count
// has not passed their last threshold.
template <class Manager, class StepOf>
void CollectCandidates(const Manager* table, int limit, int unit, StepOf stepOf, std::vector<int>& out)
{
    const int n = std::min(limit, table->GetRecordListCount());
    // Skipped records still use up the limit, and the cap of 100 applies to the shared list, tanks
    // and attachments together.
    for (int pos = 0; pos < n && int(out.size()) < kMaxCandidates; ++pos) {
        const auto* row = table->GetRecordListData(pos);
        if (!row || row->m_vGenerationThresholds.empty())
            continue;
        // A count exactly at the last threshold still qualifies.
        if (stepOf(row->m_nId) <= row->m_vGenerationThresholds.back())
            out.push_back(row->m_nId * unit);
    }
}

} // namespace

bool ZV_DB_PlayerBasePk::AddReward(const ZV_RewardBase& reward, int* out)
{
    const int value = reward.value;
    switch (reward.type) {
    case reward_none:
        return false;
    case reward_suipian: {
        // 7003 is three fragments of tank 7. 4000002 gives id 4000, which marks an attachment:
        // number 4, two fragments.
        const int id = value / kPackUnit;
        if (id == 0)
            return true;
        const int risen = id >= kPackUnit ? AddAttachmentStep(value / kAttachmentUnit, value % kPackUnit)
                                          : AddTankStep(id, value % kPackUnit);
        // out is written only when a generation rose, so the caller must preset it.
        if (risen && out)
            *out = risen;
        return true;
    }
    case reward_equip:
        return AddEquip(value / kPackUnit, value % kPackUnit) != nullptr;
    case reward_item:
        // Below 1000 the value is a bare item id and one piece is added; 205004 means four of item
        // 205.
        return value < kPackUnit ? AddItem(value, 1) : AddItem(value / kPackUnit, value % kPackUnit);
    case reward_junka:
        AddJunka(value);
        return true;
    case reward_cooza:
        AddCooza(value);
        return true;
    default:
        return true;
    }
}

void ZV_DB_PlayerBasePk::GetRandomTankStepReward(ZV_RewardBase& reward) const
{
    // Every six fragments owned widen the choice by one record of each list: a sum of 13 gives n =
    // 2, so 6 tank and 3 attachment records.
    const int n = GetSumTankStep() / 6;
    std::vector<int> candidates;
    CollectCandidates(UserTankDataTableManager::GetInstance(), n + 4, 1,
                      [this](int id) { return __GetTankStep(id); }, candidates);
    CollectCandidates(UserAttachmentTableManager::GetInstance(), n + 1, kPackUnit,
                      [this](int id) { return __GetAttachmentStep(id); }, candidates);
    if (candidates.empty()) {
        reward.type = reward_junka;
        reward.value = kNoFragmentJunka;
        return;
    }
    reward.type = reward_suipian;
    // Adds the amount of one fragment. Attachment candidates were already multiplied by 1000, so
    // attachment 4 becomes 4000001.
    reward.value = candidates[size_t(GetRandom(0, int(candidates.size()) - 1))] * kPackUnit + 1;
}
