#include "data/WeaponTableManager.h"

#include "data/zv_table_cells.h"

#include <algorithm>
#include <cstdint>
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

namespace {

constexpr int kNoExplosionKind = 36;
constexpr int kPickOneSubWeapon = 2;
constexpr int kTwinShot = 1;
constexpr int64_t kMore = WeaponTableManager::kMaxChainBullets + 1;

// The bullets one shot of the row makes, as the battle fires it: its count
// (a twin each with column 17 of 1), each of which spawns its sub-weapons'
// shots when it explodes (one of the leading group-1 ids with column 17 of
// 2). fanOf gives a sub-weapon's figure; all saturate at kMore.
template <class FanOf>
int64_t FanOutOf(const Table_Weapon& row, FanOf fanOf)
{
    int64_t count = row.m_nShotCount[0] == 0 ? 1 : std::clamp<int64_t>(row.m_nShotCount[0], 0,
                                                                         WeaponTableManager::kMaxShotBullets);
    if (row.m_nDoubleShot == kTwinShot)
        count *= 2;
    int64_t spawned = 0;
    if (row.m_nKind != kNoExplosionKind) {
        const int16_t* group = row.m_nSubWeapons[0];
        if (row.m_nDoubleShot == kPickOneSubWeapon) {
            for (int i = 0; i < 4 && group[i] > 0; ++i)
                spawned = std::max(spawned, fanOf(group[i]));
        } else {
            for (int i = 0; i < 4; ++i)
                spawned += fanOf(group[i]);
        }
        for (int g = 1; g < 3; ++g)
            for (int i = 0; i < 4; ++i)
                spawned += fanOf(row.m_nSubWeapons[g][i]);
    }
    return std::min(count * (1 + std::min(spawned, kMore)), kMore);
}

} // namespace

void WeaponTableManager::OnInit()
{
    // Depth-first over the sub-weapon links without recursion (a table may
    // chain thousands of rows); a link back to a row still open closes a loop.
    // A row's fan-out is counted once all its links are done (a link into a
    // loop counts nothing: the loop is reported).
    constexpr int kLinks = 3 * 4;
    enum class Mark : uint8_t { open, done };
    struct Frame {
        int id;
        const Table_Weapon* row;
        int next;
    };
    std::map<int, Mark> marks;
    std::map<int, int64_t> fans;
    std::set<int> reported;
    std::vector<Frame> stack;
    auto fanOf = [&](int id) {
        auto it = fans.find(id);
        return it == fans.end() ? int64_t(0) : it->second;
    };
    for (const auto& [rootId, root] : m_mapData) {
        if (!root || marks.count(rootId))
            continue;
        marks[rootId] = Mark::open;
        stack.push_back({rootId, root, 0});
        while (!stack.empty()) {
            Frame& top = stack.back();
            if (top.next == kLinks) {
                marks[top.id] = Mark::done;
                const int64_t fan = FanOutOf(*top.row, fanOf);
                fans[top.id] = fan;
                if (fan > kMaxChainBullets) {
                    char message[128];
                    std::snprintf(message, sizeof(message),
                                  "error! Table_Weapon Id = %d makes more than %d bullets from one shot", top.id,
                                  kMaxChainBullets);
                    DataError(message);
                }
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
