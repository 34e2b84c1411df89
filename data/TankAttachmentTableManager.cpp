/*
 * Loads attachment levels, ties each to its user attachment and weapons while the cells are read,
 * and links the levels into chains afterwards. The cell setters store pointers to records of other
 * tables, so those tables must be filled first and their records must stay in place. OnInit must
 * run before GetChain, which starts from the m_pFirst it sets.
 */
#include "data/TankAttachmentTableManager.h"

#include "data/UserAttachmentTableManager.h"
#include "data/WeaponTableManager.h"
#include "data/zv_table_cells.h"

#include <algorithm>
#include <cstdlib>

namespace {

using R = Table_TankAttachment;

// The user attachment table is read before this one. A repeated row moves
// the level instead of listing it twice.
void LinkUserAttachment(R& r, const char* text)
{
    if (Table_UserAttachment* old = r.m_pUserAttachment) {
        auto& levels = old->m_vLevels;
        levels.erase(std::remove(levels.begin(), levels.end(), &r), levels.end());
    }
    r.m_pUserAttachment = UserAttachmentTableManager::GetInstance()->GetDataById(std::atoi(text));
    if (r.m_pUserAttachment)
        r.m_pUserAttachment->m_vLevels.push_back(&r);
}

void SetWeapons(R& r, const char* text)
{
    int ids[R::kMaxWeapons] = {};
    ZVTableFileReader::LoadFormatInt(ids, R::kMaxWeapons, text);
    r.m_nWeaponCount = 0;
    for (Table_Weapon*& slot : r.m_pWeapons)
        slot = nullptr;
    // Positive ids are packed to the front: 5, 0, 9 fill slots 0 and 1 and give a count of 2. An
    // id without a record still takes a slot, so users of the slots must check for null.
    for (int id : ids) {
        if (id > 0)
            r.m_pWeapons[r.m_nWeaponCount++] = WeaponTableManager::GetInstance()->GetDataById(id);
    }
}

const ZVCellFn<R> kColumns[TankAttachmentTableManager::kHighestColumn + 1] = {
    nullptr,
    nullptr,
    ZV_CELL(R, m_nName),
    LinkUserAttachment,
    ZV_CELL(R, m_nPicture),
    ZV_CELL(R, m_nNextId),
    ZV_CELL(R, m_nKind),
    SetWeapons,
    ZV_CELL(R, m_nHp),
    ZV_CELL(R, m_nParam9),
    ZV_CELL(R, m_nCostPercent),
    ZV_CELL(R, m_fOffsetX),
    ZV_CELL(R, m_fOffsetY),
    ZV_CELL(R, m_szSound),
};

} // namespace

bool TankAttachmentTableManager::SetData(void* record, int column, const char* text)
{
    return zv_set_cell(record, column, text, kColumns);
}

void TankAttachmentTableManager::OnInit()
{
    // Old links are cleared first, since a null m_pPrev is what marks the first level below.
    for (auto& [id, r] : m_mapData)
        r->m_pNext = r->m_pPrev = r->m_pFirst = nullptr;
    for (auto& [id, r] : m_mapData) {
        r->m_pNext = GetDataById(r->m_nNextId);
        // A last level names itself; recording that as its previous level could overwrite the real
        // one and cut the chain.
        if (r->m_pNext && r->m_pNext != r)
            r->m_pNext->m_pPrev = r;
    }
    const size_t bound = m_mapData.size();
    for (auto& [id, r] : m_mapData) {
        if (!r->m_pPrev) {
            r->m_pPrev = r;
            r->m_pFirst = r;
            continue;
        }
        Table_TankAttachment* first = r->m_pPrev;
        // The walk back ends at a first level in either state: still null when its turn has not
        // come, or already naming itself. With 5 -> 3 -> 1, row 1 is handled first and stops at 5
        // because its m_pPrev is null.
        for (size_t steps = 0; steps < bound && first->m_pPrev && first->m_pPrev != first; ++steps)
            first = first->m_pPrev;
        r->m_pFirst = first;
    }
}

std::vector<Table_TankAttachment*> TankAttachmentTableManager::GetChain(const Table_TankAttachment* level) const
{
    std::vector<Table_TankAttachment*> chain;
    if (!level)
        return chain;
    const size_t bound = m_mapData.size();
    for (Table_TankAttachment* r = level->m_pFirst; r && chain.size() < bound; r = r->m_pNext) {
        chain.push_back(r);
        // Without this stop a last level naming itself would be added again until the bound is
        // reached.
        if (r->m_pNext == r)
            break;
    }
    return chain;
}
