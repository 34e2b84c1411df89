/*
 * Reads and raises the fragment counts of tanks and attachments, from which their generation
 * follows. Entry getters take an index from 0, while the functions that count fragments for one
 * owner take an id from 1. Adding through AddTankStep or AddAttachmentStep compares the generation
 * before and after and reports a rise; the versions with leading underscores change the bare count
 * only.
 */
#include "player/ZV_DB_PlayerBasePk.h"

#include "data/TankAttachmentTableManager.h"
#include "data/UserAttachmentTableManager.h"
#include "data/UserTankDataTableManager.h"

namespace {

bool IsValidIndex(int k)
{
    return k >= 0 && k < ZV_DB_PlayerBasePk::kTanks;
}

// Adds n fragments to entry k and reports whether the generation rose;
// generations before and after follow the given row's thresholds.
template <class Row>
bool AddStep(ZV_DB_TankInfo& entry, const Row* row, int n, int* newGeneration)
{
    const auto& t = row->m_vGenerationThresholds;
    // The old generation must be read before nStep is overwritten below, or no rise would ever
    // show.
    int before = zv_generation_by_step(t.data(), int(t.size()), entry.nStep);
    uint16_t step = uint16_t(entry.nStep + n);
    int after = zv_generation_by_step(t.data(), int(t.size()), step);
    entry.nStep = step;
    *newGeneration = after;
    // A jump over several generations is one rise, and newGeneration then holds the last one
    // reached.
    return after > before;
}

} // namespace

ZV_DB_TankInfo* ZV_DB_PlayerBasePk::GetTank(int k)
{
    return IsValidIndex(k) ? &tanks[k] : nullptr;
}

ZV_DB_TankInfo* ZV_DB_PlayerBasePk::GetAttachment(int k)
{
    return IsValidIndex(k) ? &attachments[k] : nullptr;
}

void ZV_DB_PlayerBasePk::GetTankStep(uint16_t* out) const
{
    if (!out)
        return;
    // out must have room for kTanks values; entry k belongs to id k + 1.
    for (int k = 0; k < kTanks; ++k)
        out[k] = tanks[k].nStep;
}

void ZV_DB_PlayerBasePk::GetAttachmentStep(uint16_t* out) const
{
    if (!out)
        return;
    for (int k = 0; k < kTanks; ++k)
        out[k] = attachments[k].nStep;
}

int ZV_DB_PlayerBasePk::GetSumTankStep() const
{
    int sum = 0;
    for (int k = 0; k < kTanks; ++k)
        sum += tanks[k].nStep + attachments[k].nStep;
    // The random reward roll uses this total to decide how many records it may choose from.
    return sum;
}

int ZV_DB_PlayerBasePk::__GetTankStep(int id) const
{
    return IsValidIndex(id - 1) ? tanks[id - 1].nStep : 0;
}

int ZV_DB_PlayerBasePk::__GetAttachmentStep(int id) const
{
    return IsValidIndex(id - 1) ? attachments[id - 1].nStep : 0;
}

void ZV_DB_PlayerBasePk::__AddTankStep(int id, int n)
{
    // An id outside the entries is ignored. No generation check or achievement follows from here.
    if (IsValidIndex(id - 1))
        tanks[id - 1].nStep = uint16_t(tanks[id - 1].nStep + n);
}

void ZV_DB_PlayerBasePk::__AddAttachmentStep(int id, int n)
{
    if (IsValidIndex(id - 1))
        attachments[id - 1].nStep = uint16_t(attachments[id - 1].nStep + n);
}

int ZV_DB_PlayerBasePk::GetGeneration(int k) const
{
    // -1 marks a bad index, so callers can tell it from generation 0.
    return IsValidIndex(k) ? tanks[k].GetGeneration(k + 1) : -1;
}

int ZV_DB_PlayerBasePk::GetAttachmentGeneration(int k) const
{
    return IsValidIndex(k) ? attachments[k].GetAttachmentGeneration(k + 1) : -1;
}

int ZV_DB_PlayerBasePk::AddTankStep(int id, int n)
{
    const Table_UserTankData* row = UserTankDataTableManager::GetInstance()->GetDataById(id);
    // A row beyond the 50 tank entries has no entry to count on.
    if (!row || !IsValidIndex(id - 1))
        return 0;
    int generation = -1;
    // 0 means only that no generation rose; the fragments have been added all the same.
    if (!AddStep(tanks[id - 1], row, n, &generation))
        return 0;
    // Only the generation reached is counted, so going from 0 straight to 2 adds to 18 and not to
    // 17.
    if (generation == 1)
        achieve.AddAchieveValue(17, 1);
    else if (generation == 2)
        achieve.AddAchieveValue(18, 1);
    return id;
}

int ZV_DB_PlayerBasePk::AddAttachmentStep(int id, int n)
{
    const Table_UserAttachment* row = UserAttachmentTableManager::GetInstance()->GetDataById(id);
    if (!row || !IsValidIndex(id - 1))
        return 0;
    int generation = -1;
    // The factor 1000 keeps the result apart from a tank id and makes it the owner code that the
    // equip functions accept.
    return AddStep(attachments[id - 1], row, n, &generation) ? id * 1000 : 0;
}

int ZV_DB_PlayerBasePk::GetDearAttachmentId() const
{
    const Table_TankAttachment* level = TankAttachmentTableManager::GetInstance()->GetDataById(nDearAttachment);
    // nDearAttachment is the key of a tank attachment row, not a user attachment id; the id comes
    // through that row's link. 0 means no row or no link.
    return level && level->m_pUserAttachment ? level->m_pUserAttachment->m_nId : 0;
}
