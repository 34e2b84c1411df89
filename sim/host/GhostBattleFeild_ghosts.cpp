// AI set-up of the host's battlefield: the enemy's names and the ghost
// players, other players' recorded set-ups fought as AI tanks.
#include "sim/host/GhostBattleFeild.h"

#include "data/MapInfoTableManager.h"
#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "foundation/zv_random.h"
#include "player/PlayerDataBase.h"
#include "sim/host/ZVAITankShp.h"
#include "sim/host/zv_level_bands.h"
#include "sim/world/ZVBattleMap.h"

#include <algorithm>
#include <vector>

namespace {

constexpr const char* kComputerName = " com";
constexpr int kSummonedClass = 6; // tank row column 21
constexpr int kUserAttachmentFactor = 1000; // attribute owner id of a user attachment

// The id less one indexes the profile's arrays, so this test must come before such an access. The
// tank count bounds user attachment ids as well.
bool IsUserKindId(int id)
{
    return id >= 1 && id <= ZV_DB_GhstPlayerBasePk::kTanks;
}

// The first stored profile that has no tank on the map yet.
ZV_DB_GhstPlayerBasePk* NextGhost(std::vector<ZV_DB_GhstPlayerBasePk>& ghosts, ZVBattleMap& map)
{
    // The map itself records which profiles are in use, so the next one comes up once a tank with
    // this guid is found there. The returned pointer refers into the caller's vector and holds
    // while that vector is not resized.
    for (ZV_DB_GhstPlayerBasePk& ghost : ghosts) {
        if (!map.FindTankByGhstPlayerGuid(ghost.nGuid))
            return &ghost;
    }
    return nullptr;
}

// Relies on up and left being the lowest and highest of consecutive direction values.
bt_direction_type SpawnDirection(int direct)
{
    // Map files may hold anything here; only the four sides are directions.
    if (direct >= bt_direction_up && direct <= bt_direction_left)
        return bt_direction_type(direct);
    return bt_direction_type(GetRandom(bt_direction_up, bt_direction_left));
}

} // namespace

bool GhostBattleFeild::SetupAITank(ZVBattleMap* map, ZVAITankShp* tank, ZVTankGameBase& game, int kind,
                                   Table_SpwanAIRule* rule)
{
    if (kind != 2) {
        rule = nullptr;
        const bool summoned = game.pTankData && game.pTankData->m_nAiClass == kSummonedClass;
        if (tank && !summoned)
            tank->SetName(kComputerName);
    }
    return ZVBattleFeildShp::SetupAITank(map, tank, game, kind, rule);
}

void GhostBattleFeild::SetupGhostAITank(ZVBattleMap* map, ZVAITankShp* tank, ZVTankGameBase& game, int kind,
                                        ZV_DB_GhstPlayerBasePk& ghost)
{
    if (!map || !tank)
        return;
    const int tankId = ghost.nDearTank;
    Table_TankData* row = IsUserKindId(tankId) ? TankDataTableManager::GetInstance()->GetDataById(tankId) : nullptr;
    // Covers both an id out of range and a missing row. The name is set here because the call goes
    // straight to the base class, past the override that would name the tank, and that override
    // leaves kind 2 unnamed.
    if (!row) {
        tank->SetName(kComputerName);
        ZVBattleFeildShp::SetupAITank(map, tank, game, kind, nullptr);
        return;
    }
    game.pTankData = row;
    // CopyBounded stops at the field's width, so unterminated texts are safe.
    tank->SetName(ghost.szNickName);
    tank->SetHeadIcon(ghost.szHeadIcon);
    game.nOwnerGuid = ghost.nGuid;
    int level = 0;
    int unusedGeneration = 0;
    // The level follows the map's AI level and difficulty, not the profile; the generation is
    // taken from the profile below.
    GetLevelAndGenerationByBtLevel(row->m_nId, map->m_nAILevel, map->m_nHardValue, level, unusedGeneration);
    game.nLevel = int16_t(level);
    game.nGeneration = int16_t(ghost.GetGeneration(tankId - 1));
    game.attr.Clear();
    PlayerDataBase::UpdateOneAttrByEquipSkill(tankId, game.attr, ghost.tanks[tankId - 1]);
    // Base hit points are read after the row, level, generation and attributes are in place, so
    // this line must stay behind them.
    game.nHp = game.GetBaseHp();

    Table_TankAttachment* attachment = TankAttachmentTableManager::GetInstance()->GetDataById(ghost.nDearAttachment);
    if (!attachment)
        return;
    // The probe resolves the user attachment id without touching game.attachment. Either early
    // return therefore leaves a complete tank whose attachment fields are as the caller passed
    // them.
    AttachMentBase probe {};
    probe.pRow = attachment;
    const int userAttachmentId = probe.GetUserAttachmentId();
    if (!IsUserKindId(userAttachmentId))
        return;
    game.attachment.pRow = attachment;
    game.attachment.nLevel = ghost.GetAttachmentGeneration(userAttachmentId - 1);
    game.attachment.attr.Clear();
    // The factor keeps the two kinds of owner apart in one call: tank 3 is passed as 3, user
    // attachment 3 as 3000.
    PlayerDataBase::UpdateOneAttrByEquipSkill(userAttachmentId * kUserAttachmentFactor, game.attachment.attr,
                                              ghost.attachments[userAttachmentId - 1]);
    game.nAttachmentHp = game.GetBaseAttchmentMaxHp();
}

void GhostBattleFeild::SpawnGhostPlayers(int mapId, int side)
{
    ZVBattleMap* map = FindMap(mapId);
    const Table_MapInfo* row = map ? map->GetMapInfo() : nullptr;
    if (!row || mapId == kNoGhostMap || !row->m_pPosList)
        return;
    const std::vector<PlPosList>& points = *row->m_pPosList;
    const size_t used = std::min(points.size(), size_t(kMaxGhostSpawnPoints));
    // Working on a copy lets used points be removed without changing the map row.
    std::vector<PlPosList> candidates(points.begin(), points.begin() + ptrdiff_t(used));

    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    std::vector<ZV_DB_GhstPlayerBasePk>& ghosts = store->m_ghost_players;
    const int playerLevel = store->m_player ? std::max(store->m_player->nLevel, 0) : 0;
    // A level 23 player gives 1..3 plus 0..4, so a target of 1 to 7 ghosts, counting those already
    // on the map.
    const int target = GetRandom(1, 3) + GetRandom(0, playerLevel / 5);
    const int onMap = map->GetTankGhstPlayerCount();
    // onMap is counted once, and attempts stands for the tries made since. With a target of 5 and
    // 2 ghosts present there are at most 3 tries. Each pass either leaves the loop or raises
    // attempts, so it ends even when no point fits.
    for (int attempts = 0; onMap + attempts < target && onMap + attempts < int(ghosts.size()) && !candidates.empty();) {
        ZV_DB_GhstPlayerBasePk* ghost = NextGhost(ghosts, *map);
        if (!ghost)
            break;
        ++attempts;
        const size_t pick = size_t(GetRandom(0, int(candidates.size()) - 1));
        const PlPosList point = candidates[pick];
        // An unsuitable point costs a try and stays in the list. Testing it before create_obj
        // means no pool object has to be given back.
        if (point.data1 != kGhostSpawnKind || point.team != side)
            continue;
        ZVAITankShp* tank = map->GetAITanks().create_obj();
        if (!tank)
            break;
        ZVTankGameBase game {};
        SetupGhostAITank(map, tank, game, side, *ghost);
        game.nBattleId = CreateClientObjIdx();
        game.x = int16_t(point.x);
        game.y = int16_t(point.y);
        const bt_direction_type direct = SpawnDirection(point.direct);
        game.nBodyDirect = direct;
        game.nWeaponDirect = direct;
        const ZVAITankShp::AI_Mode mode = GetRandom(0, 1) == 1 ? ZVAITankShp::AI_Mode_Guard : ZVAITankShp::AI_Mode_Free;
        tank->InitTank(map, game, side, mode, true, nullptr, tank_spwan_appear);
        tank->m_nSpawnerMade = 0;
        // A trigger under the new tank may have ended the battle.
        if (map->IsFree())
            return;
        // A set-up that found no tank leaves nothing to place.
        if (!tank->m_GameBase.pTankData)
            map->GetAITanks().remove_obj(tank);
        // Overwriting the used point with the last one removes it without shifting the rest; order
        // does not matter because points are drawn at random. This keeps two ghosts of one call
        // off the same list entry.
        candidates[pick] = candidates.back();
        candidates.pop_back();
    }
}
