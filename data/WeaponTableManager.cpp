#include "data/WeaponTableManager.h"

#include "data/zv_table_cells.h"

#include <cstdio>
#include <map>
#include <set>
#include <vector>

namespace {

using R = Table_Weapon;

const ZVCellFn<R> kColumns[WeaponTableManager::kHighestColumn + 1] = {
    nullptr,
    nullptr,
    ZV_CELL(R, m_nName),
    ZV_CELL(R, m_nKind),
    ZV_CELL(R, m_nDamage),
    ZV_CELL(R, m_nAttackPercent),
    ZV_CELL(R, m_nWeaponClass),
    ZV_CELL(R, m_nStepTime),
    ZV_CELL(R, m_nCoolDown),
    ZV_CELL(R, m_nShotCost),
    ZV_CELL(R, m_nDistance),
    ZV_CELL(R, m_nWallMode),
    ZV_CELL(R, m_nTankMode),
    ZV_CELL(R, m_nNoStartMark),
    ZV_CELL(R, m_nBulletSize),
    ZV_CELL(R, m_nExplodeSize),
    ZV_CELL(R, m_nFirstStepDelay),
    ZV_CELL(R, m_nDoubleShot),
    ZV_CELL(R, m_nShotCount),
    ZV_CELL(R, m_nStiffTime),
    ZV_CELL(R, m_nRangeBonus),
    ZV_CELL(R, m_nWreckMode),
    ZV_CELL(R, m_nMoveKind),
    ZV_CELL(R, m_nMinDistMargin),
    ZV_CELL(R, m_nSubWeapons[0]),
    ZV_CELL(R, m_nSubWeapons[1]),
    ZV_CELL(R, m_nSubWeapons[2]),
    ZV_CELL(R, m_nMutationId),
    ZV_CELL(R, m_nCombinationId),
    ZV_CELL(R, m_nAiCheck),
    ZV_CELL(R, m_nStartOffset),
    ZV_CELL(R, m_szText),
    ZV_CELL(R, m_nFireEffect),
    ZV_CELL(R, m_nSmoke),
};

} // namespace

bool WeaponTableManager::SetData(void* record, int column, const char* text)
{
    return zv_set_cell(record, column, text, kColumns);
}

void WeaponTableManager::OnInit()
{
    // Depth-first over the sub-weapon links without recursion (a table may
    // chain thousands of rows); a link back to a row still open closes a loop.
    constexpr int kLinks = 3 * 4;
    enum class Mark : uint8_t { open, done };
    struct Frame {
        int id;
        const Table_Weapon* row;
        int next;
    };
    std::map<int, Mark> marks;
    std::set<int> reported;
    std::vector<Frame> stack;
    for (const auto& [rootId, root] : m_mapData) {
        if (!root || marks.count(rootId))
            continue;
        marks[rootId] = Mark::open;
        stack.push_back({rootId, root, 0});
        while (!stack.empty()) {
            Frame& top = stack.back();
            if (top.next == kLinks) {
                marks[top.id] = Mark::done;
                stack.pop_back();
                continue;
            }
            const int sub = top.row->m_nSubWeapons[top.next / 4][top.next % 4];
            ++top.next;
            const Table_Weapon* row = sub > 0 ? GetDataById(sub) : nullptr;
            if (!row)
                continue;
            auto [it, unseen] = marks.try_emplace(sub, Mark::open);
            if (unseen) {
                stack.push_back({sub, row, 0});
            } else if (it->second == Mark::open && reported.insert(sub).second) {
                char message[96];
                std::snprintf(message, sizeof(message),
                              "error! Table_Weapon Id = %d reaches itself through its sub-weapons", sub);
                DataError(message);
            }
        }
    }
}

Table_Weapon* Table_Weapon::GetDamageWeapon()
{
    if (m_nDamage > 0)
        return this;
    for (const auto& group : m_nSubWeapons) {
        for (int16_t id : group) {
            if (id > 0)
                return WeaponTableManager::GetInstance()->GetDataById(id);
        }
    }
    return this;
}
