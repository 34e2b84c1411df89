/*
 * Derives generations, limits and the favourite attachment of a profile from its stored fields,
 * using table rows and shared formulas. A bad index or a missing row gives a fixed fallback value.
 */
#include "player/ZV_DB_GhstPlayerBasePk.h"

#include "data/LevelUpTableManager.h"
#include "data/TankAttachmentTableManager.h"
#include "data/UserAttachmentTableManager.h"
#include "player/zv_stat_formulas.h"

namespace {

bool IsValidIndex(int k)
{
    return k >= 0 && k < ZV_DB_GhstPlayerBasePk::kTanks;
}

} // namespace

int ZV_DB_GhstPlayerBasePk::GetGeneration(int k) const
{
    // Array entries count from 0 but ids from 1, so index 49 asks for id 50.
    return IsValidIndex(k) ? tanks[k].GetGeneration(k + 1) : -1;
}

int ZV_DB_GhstPlayerBasePk::GetAttachmentGeneration(int k) const
{
    return IsValidIndex(k) ? attachments[k].GetAttachmentGeneration(k + 1) : -1;
}

int ZV_DB_GhstPlayerBasePk::GetMaxTiLi() const
{
    return zvrules::GetMaxTiLi(nLevel);
}

int ZV_DB_GhstPlayerBasePk::GetMaxExp() const
{
    const Table_LevelUp* row = LevelUpTableManager::GetInstance()->GetDataById(nLevel);
    return row ? row->m_nExp : 9999999;
}

int ZV_DB_GhstPlayerBasePk::GetDearAttachmentId() const
{
    const Table_TankAttachment* level = TankAttachmentTableManager::GetInstance()->GetDataById(nDearAttachment);
    // The stored number is a tank-attachment row id; the user attachment id is reached through
    // that row's link.
    return level && level->m_pUserAttachment ? level->m_pUserAttachment->m_nId : 0;
}
