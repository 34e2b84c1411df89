/*
 * Handles what happens to an AI tank when it is hit, when it dies and when it touches an item.
 * OnDamage and OnDead look both ways along the host and henchman links, so a hit or death here can
 * slow, hurt or kill another unit. The map calls made on death can free the map, so it is tested
 * again after each of them. ItemTouch applies the AI tank's own money or reinforcement effect
 * first and then hands the item to the base class.
 */
#include "sim/host/ZVAITankShp.h"

#include "data/BuildingTableManager.h"
#include "data/MapInfoTableManager.h"
#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "foundation/zv_random.h"
#include "sim/host/ZVActionCodes.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/host/ZVUserTankShp.h"
#include "sim/world/ZVBattleMap.h"
#include "sim/world/ZVBulletBase.h"

#include <algorithm>

namespace {

constexpr int kTankKindPart = 3;      // column 20: a part of a larger unit
constexpr int kTankKindHurtsHost = 2; // column 20 of a host hurt by its henchmen's deaths
constexpr int kAiClassPartHost = 2;
constexpr int kAiClassReleases = 5;   // releases two units on death
constexpr int kAiClassFarSight = 8;   // its host is hurt when it dies
constexpr int kReleasedUnit = 626;
constexpr int kTrainee1 = 621;
constexpr int kTrainee2 = 624;
constexpr int kHelicopterPad = 654;
constexpr int kWaveMapKind = 4;
constexpr int kMeterDamageStep = 180;
constexpr int kMoneyItem1 = 203;
constexpr int kMoneyItem2 = 207;
constexpr int kReinforcementItem = 200;

} // namespace

void ZVAITankShp::OnDamage(ZVBulletBase& bullet)
{
    // The base class applies the hit first, so the IsLive test further down sees the result of
    // this bullet. The flags and waits cleared next are what keep a tank asleep or paused, so
    // being hit gets it going.
    ZVTankShp::OnDamage(bullet);
    m_bFirstShotDelay = false;
    m_bAsleep = false;
    m_nStopWaits = 0;
    ResetSight();
    ReadyBossSpecSkillByHurt();

    // A hit on a part slows the training host's work.
    ZVAITankShp* host = ZVAsAITank(GetHost());
    if (IsLive() && host && host->IsLive() && m_GameBase.pTankData->m_nKind == kTankKindPart) {
        if (host->m_nStopWaits > 2) {
            // The drop grows with the damage: 180 or less gives 1, 181 gives 2 and 400 gives 400 /
            // 180 + 1 = 3. The two trainee ids double it, so 400 damage on one of them counts 6.
            int drop = bullet.nDamage <= kMeterDamageStep ? 1 : bullet.nDamage / kMeterDamageStep + 1;
            const int id = m_GameBase.pTankData->m_nId;
            if (id == kTrainee1 || id == kTrainee2)
                drop *= 2;
            host->m_nStopWaits = uint8_t(host->m_nStopWaits - uint8_t(drop));
        }
        // The host is informed after a hit on any live part, even when its wait count was too low
        // to be reduced.
        host->InformHenchTrainroomWork();
    }
    for (int i = 0; i < kHenchmen; ++i) {
        ZVAITankShp* henchman = ZVAsAITank(GetHenchman(i));
        if (henchman && henchman->IsLive() && henchman->m_GameBase.pTankData->m_nId == kHelicopterPad)
            henchman->SpwanHelicopterForAutoS();
    }
    // The range passed to the wake-up grows with the body: a tank 3 wide passes 7.
    if (m_pBattleMap && m_GameBase.pTankData)
        m_pBattleMap->DoWakeUpOthers(m_GameBase.GetCenterX(), m_GameBase.GetCenterY(),
                                     m_GameBase.pTankData->m_nWidth + 4, 0);
}

// Effects run from the outside in: first the host, then released units, then the map's spawn
// timer, then the boss hook, whose result is returned. An early return gives nullptr and leaves
// replaced unwritten.
ZVTankShp* ZVAITankShp::OnDead(ZVTankShp* killer, bool* replaced)
{
    ZVBattleMap* map = m_pBattleMap;
    if (!map)
        return nullptr;
    ZVTankShp* host = GetHost();
    if (host && host->IsLive()) {
        const Table_TankData* hostRow = host->m_GameBase.pTankData;
        if (hostRow->m_nKind == kTankKindHurtsHost || hostRow->m_nAiClass == kAiClassFarSight) {
            // The host takes half of this unit's full hit points, rounded down, whatever it had
            // left: a maximum of 301 costs the host 150. The killer is passed on as the source of
            // that damage.
            map->DoAttack(GetMaxHp() / 2, *host, killer, false, bt_infantry_death_crushed);
            // The damage may kill the host and end the battle, and a freed map must not be used
            // for the remaining steps.
            if (map->IsFree())
                return nullptr;
        } else if (hostRow->m_nAiClass == kAiClassPartHost) {
            // A unit that lives through its parts dies with the last one; the
            // dying part may not be at 0 hit points yet.
            bool partLeft = false;
            // Only live henchmen of the part kind keep the host alive; other henchmen don't count.
            // The search stops at the first one found.
            for (int i = 0; i < kHenchmen && !partLeft; ++i) {
                ZVTankShp* part = host->GetHenchman(i);
                partLeft = part && part != this && part->IsLive() &&
                    part->m_GameBase.pTankData->m_nKind == kTankKindPart;
            }
            if (!partLeft) {
                map->DoDead(host, killer, bt_infantry_death_none, nullptr);
                if (map->IsFree())
                    return nullptr;
            }
        }
    }
    const Table_TankData* row = m_GameBase.pTankData;
    if (row && row->m_nAiClass == kAiClassReleases) {
        for (int i = 0; i < 2; ++i) {
            // GetRandom includes both bounds, so a tank at x 10 and 3 wide releases its units at x
            // 10 to 13. Each unit gets its own random cell and they may coincide.
            const int x = m_GameBase.x + GetRandom(0, GetWidth());
            const int y = m_GameBase.y + GetRandom(0, GetHeight());
            map->SpawnAITank(x, y, GetTeamId(), kReleasedUnit, AI_Mode_Free, tank_spwan_none);
            if (map->IsFree())
                return nullptr;
        }
    }
    const Table_MapInfo* info = map->GetMapInfo();
    // The count is taken after the releases above, so it reflects the map with those steps done.
    // Zeroing the timer on this map kind happens only for team 2.
    if (info && info->m_nMapType == kWaveMapKind && GetTeamId() == 2 && map->GetTankCountByTeamId(2) == 0)
        map->m_nSpawnTimer = 0;
    return ProcessBossOnDead(killer, replaced);
}

bool ZVAITankShp::ItemTouch(ZVBtObjectShp* item)
{
    // Returning false here leaves the item untouched, because the base class has not been called
    // yet.
    ZVBattleMap* map = m_pBattleMap;
    if (!item || !item->m_pBuilding || !map || !GetBattleFeild() || !IsLive() || IsIgnored())
        return false;
    // Only ordinary tanks of a small body pick items up.
    if (m_GameBase.pTankData->m_nKind != 0 || IsBigBody())
        return false;
    const int type = item->m_pBuilding->m_nPicture;
    if (type == kMoneyItem1 || type == kMoneyItem2) {
        // ShareMoney reports nothing back, so an item worth nothing still goes on to the base
        // class.
        ShareMoney(item);
    } else if (type == kReinforcementItem && item->data1 >= 1) {
        // If no reinforcement could be placed, the item is not passed to the base class. An item
        // whose data1 is below 1 skips this call and is treated as a plain item.
        if (!CallReinforcement(item))
            return false;
    }
    return ZVTankShp::ItemTouch(item);
}

// Money picked up by an AI tank goes to the players of its team, shared
// out over all players of the battle.
void ZVAITankShp::ShareMoney(ZVBtObjectShp* item)
{
    ZVBattleFeildShp* feild = GetBattleFeild();
    // Attribute 30 is a percentage bonus: an item worth 100 with a bonus of 25 gives 100 * 125 /
    // 100 = 125. The product is formed in 64 bits so that a large value cannot overflow before the
    // division.
    const int64_t amount = int64_t(item->m_pBuilding->m_nData12) * (100 + m_GameBase.attr.Get(30)) / 100;
    if (amount <= 0)
        return;
    const int players = feild->GetPlayerCount();
    // Dividing by all players means other teams' shares are not paid out. With 125 and four
    // players each share is 31, and two team mates get 62 between them.
    const int share = players > 0 ? int(amount / players) : 0;
    for (ZVUserTankShp* player : feild->GetPlayerTanks()) {
        if (!player || !player->GetUser() || player->GetTeamId() != GetTeamId())
            continue;
        player->SetJunka(player->GetJunka() + share);
        player->UpdateMission(bt_mission_junka, share, true);
    }
}

// int32 battle id; int32 level (action 16)
// int32 battle id; int32 attachment id; int32 level; int32 hp; int32 max hp (action 17)
bool ZVAITankShp::CallReinforcement(ZVBtObjectShp* item)
{
    ZVBattleMap* map = m_pBattleMap;
    ZVBattleFeildShp* feild = GetBattleFeild();
    const int team = GetTeamId();
    ZVBtObjectShp* point = map->GetSpwanPointForAI(team, AI_Mode_Free);
    ZVAITankShp* tank =
        point ? map->SpawnAITank(point->x, point->y, team, item->data1, AI_Mode_Free, tank_spwan_none) : nullptr;
    ZVTeamInfo* info = feild->GetTeamInfo(team);
    if (!info || !tank)
        return false;
    // The level is set before the hit points, so GetMaxHp is asked with the new level in place. A
    // team level of 9 becomes 7.
    tank->m_GameBase.nLevel = int16_t(std::clamp<int>(info->nTeamLevel, 0, 7));
    tank->m_GameBase.nHp = tank->GetMaxHp();
    // The 8 is the payload size, two int32 values, and must change with the writes below. Without
    // a batch the tank keeps its new level and only the message is left out.
    if (ZuvaPacket* batch = feild->BeginAction(battle_tank_levelup, 8)) {
        batch->set_int(tank->GetBattleId());
        batch->set_int(tank->m_GameBase.nLevel);
    }
    Table_TankAttachment* row = TankAttachmentTableManager::GetInstance()->GetDataById(item->data2);
    // An unknown attachment id is still a success, since the tank is already on the map.
    if (!row)
        return true;
    tank->m_GameBase.nAttachmentHp = row->m_nHp;
    tank->m_GameBase.attachment.pRow = row;
    // Five int32 values make the 20 bytes. The attachment row must be set first, as the level and
    // maximum are read back from the tank.
    if (ZuvaPacket* batch = feild->BeginAction(battle_tank_attachment, 20)) {
        batch->set_int(tank->GetBattleId());
        batch->set_int(row->m_nId);
        batch->set_int(tank->m_GameBase.attachment.nLevel);
        batch->set_int(tank->m_GameBase.nAttachmentHp);
        batch->set_int(tank->GetAttchmentMaxHp());
    }
    return true;
}
