// The tank, level, generation, difficulty boosts and attachment of an AI tank
// that a map spawns.
#include "sim/host/ZVBattleFeildShp.h"

#include "data/MapInfoTableManager.h"
#include "data/SpwanAIRuleTableManager.h"
#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/UserAttachmentTableManager.h"
#include "foundation/zv_random.h"
#include "sim/host/zv_level_bands.h"

#include <algorithm>
#include <vector>

namespace {

// Column 14 of the map row.
constexpr int kChoiceBaseParam = 2;
constexpr int kLevelDivisorParam = 3;
constexpr int kAttachmentChanceParam = 7;

constexpr int kTrainingMapKind = 4;
constexpr int kTrainingLevel = 3;
constexpr int kHighestLevel = 7;
// Tanks that side 1 takes from AI rule 2 instead of the map's list.
constexpr int kRedirectRule = 2;

bool IsRedirectedTank(int id)
{
    return id == 526 || id == 527 || id == 626;
}

// The first id while fewer than one tank may be chosen, else any id of the
// list; 0 for an empty list.
int ChooseTankId(const std::vector<int>& ids, int choices)
{
    if (ids.empty())
        return 0;
    if (std::min(choices, int(ids.size())) <= 0)
        return ids.front();
    return ids[size_t(GetRandom(0, int(ids.size()) - 1))];
}

int AnyId(const std::vector<int>& ids)
{
    return ids.empty() ? 0 : ids[size_t(GetRandom(0, int(ids.size()) - 1))];
}

// Record n of the attachment's level chain (the first for n <= 1, the last
// when the chain is shorter); null without the rows.
Table_TankAttachment* AttachmentLevel(int userAttachmentId, int n)
{
    const Table_UserAttachment* user = UserAttachmentTableManager::GetInstance()->GetDataById(userAttachmentId);
    if (!user)
        return nullptr;
    TankAttachmentTableManager* levels = TankAttachmentTableManager::GetInstance();
    const std::vector<Table_TankAttachment*> chain = levels->GetChain(levels->GetDataById(user->m_nTankAttachmentId));
    if (chain.empty())
        return nullptr;
    return chain[size_t(std::clamp(n, 1, int(chain.size())) - 1)];
}

} // namespace

bool ZVBattleFeildShp::SetupAITank(ZVBattleMap* map, ZVAITankShp* tank, ZVTankGameBase& game, int kind,
                                   Table_SpwanAIRule* rule)
{
    if (!map || !map->GetMapInfo())
        return false;
    const Table_MapInfo& row = *map->GetMapInfo();
    const int level = map->m_nAILevel;
    const int divisor = row.m_nAIParams[kLevelDivisorParam];

    if (!game.pTankData) {
        const int choices = divisor > 0 ? level / divisor + row.m_nAIParams[kChoiceBaseParam] : 0;
        int id = 0;
        if (rule) {
            if (divisor <= 0)
                return false;
            id = ChooseTankId(rule->m_vTankIds, choices);
        }
        if (id == 0) {
            id = divisor > 0 ? ChooseTankId(row.m_vAITanks, choices) : 0;
            // This set-up itself, not an override: the host's drops the rule
            // of side 1 and would choose again for ever. Rule 2 may give one
            // of these tanks again from the map's list; it is taken then.
            Table_SpwanAIRule* redirect = SpwanAIRuleTableManager::GetInstance()->GetDataById(kRedirectRule);
            if (kind == 1 && IsRedirectedTank(id) && redirect && redirect != rule)
                return ZVBattleFeildShp::SetupAITank(map, tank, game, 1, redirect);
        }
        game.pTankData = TankDataTableManager::GetInstance()->GetDataById(id);
        if (!game.pTankData)
            return false;
    }

    if (kind != 1 && kind != 2)
        return false;
    if (game.pTankData->m_nKind != 0)
        return true;

    int rolledLevel = 0;
    int generation = 0;
    GetLevelAndGenerationByBtLevel(game.pTankData->m_nId, level, map->m_nHardValue, rolledLevel, generation);
    game.nGeneration = int16_t(generation);
    const ZVTeamInfo* team = GetTeamInfo(kind);
    rolledLevel = std::min(std::max(rolledLevel, team ? team->nTeamLevel : 0), kHighestLevel);
    int bonus = 0;
    if (row.m_nMapType == kTrainingMapKind) {
        rolledLevel = kTrainingLevel;
        bonus = level;
    }
    game.nLevel = int16_t(rolledLevel);
    game.SetUpAttributeByHard(GetLevelHard(), bonus);

    const int chanceDivisor = divisor > 0 ? divisor : 1;
    if (GetRandom(0, 100) >= row.m_nAIParams[kAttachmentChanceParam] + level / chanceDivisor)
        return true;
    int attachmentId = rule ? AnyId(rule->m_vAttachmentIds) : 0;
    if (attachmentId == 0)
        attachmentId = AnyId(row.m_vAIAttachments);
    if (attachmentId == 0)
        return true;
    int position = 0;
    int attachmentLevel = 0;
    GetAttachmentLevelAndGenerationByBtLevel(level, map->m_nHardValue, position, attachmentLevel);
    Table_TankAttachment* levelRow = AttachmentLevel(attachmentId, position);
    if (!levelRow)
        return true;
    if (attachmentLevel < game.nGeneration)
        attachmentLevel = GetRandom(attachmentLevel, game.nGeneration);
    game.attachment.nLevel = attachmentLevel;
    game.attachment.pRow = levelRow;
    game.nAttachmentHp = game.GetBaseAttchmentMaxHp();
    return true;
}
