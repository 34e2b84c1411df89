// The base storage requests: buying into it, deploying a stored tank as the
// player's tank or as an AI tank, flying back into it, and merging, selling
// and splitting its entries. The slot's gate has checked the sender; each
// handler reads its whole body and checks every id before it changes
// anything, and a refusal sends nothing but the merge's message 34.
#include "sim/host/ZVProcessorShp.h"

#include "data/BuildingTableManager.h"
#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/UserAttachmentTableManager.h"
#include "data/UserTankDataTableManager.h"
#include "foundation/ZuvaPacket.h"
#include "foundation/zv_random.h"
#include "sim/host/ZVAITankShp.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/host/ZVUserShp.h"
#include "sim/host/ZVUserTankShp.h"
#include "sim/host/zv_host_msg.h"
#include "sim/host/zv_request_body.h"
#include "sim/world/ZVBattleMap.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

using zvrequest::ReadInt;
using zvrequest::ReadInts;

constexpr int kHighestTankItem = 999; // items above are attachments: id x 1000
constexpr int kLevelUpChanceAttr = 47;
constexpr int kTopLevel = 7;
constexpr int kTopRank = 2;
constexpr int kChainGuard = 64; // level chains are a few rows long
constexpr int kOwnBaseDoor = 54;
constexpr int kDeployedAIMode = 5;

bool IsDoorArrival(int buildingId)
{
    return buildingId == 86 || buildingId == 419 || buildingId == 429;
}

// The grade of an attachment row (its place in its chain, 1 = first) and
// the chain's length; both 0 without a chain.
struct ChainPlace {
    int grade = 0;
    int length = 0;
};

ChainPlace PlaceInChain(const Table_TankAttachment* row)
{
    ChainPlace place;
    const Table_TankAttachment* level = row ? row->m_pFirst : nullptr;
    for (int n = 1; level && n <= kChainGuard; ++n) {
        if (level == row)
            place.grade = n;
        place.length = n;
        if (!level->m_pNext || level->m_pNext == level)
            break;
        level = level->m_pNext;
    }
    return place;
}

// A building the sender may deploy at: an own base door of a team must be
// of the sender's team.
ZVBtObjectShp* DeployBuilding(ZVBattleMap& map, int clientId, int team)
{
    ZVBtObjectShp* b = map.GetBuildingByClientId(clientId);
    if (!b || !b->m_pBuilding)
        return nullptr;
    if (b->m_pBuilding->m_nId == kOwnBaseDoor && b->m_nTeam > 0 && b->m_nTeam != team)
        return nullptr;
    return b;
}

// The attachment part (level, attributes, row and hit points) moves from
// one entry to another as one block; the source is left without one.
void MoveAttachment(ZVTankGameBase& from, ZVTankGameBase& to)
{
    to.attachment = from.attachment;
    to.nAttachmentHp = from.nAttachmentHp;
    from.attachment = AttachMentBase {};
    from.nAttachmentHp = 0;
}

// A new bare attachment entry takes over the entry's attachment (message
// 10 for both). rowHp: the new entry starts at its row's hit points.
void TakeOffAttachment(ZVUserTankShp& tank, ZVTankGameBase& entry, bool rowHp)
{
    ZVTankGameBase bare {};
    bare.nBattleId = tank.GetBattleFeild()->CreateClientObjIdx();
    MoveAttachment(entry, bare);
    if (rowHp && bare.attachment.pRow)
        bare.nAttachmentHp = bare.attachment.pRow->m_nHp;
    tank.AddStorageTankAttachment(bare, true);
    tank.UpdateStorageTank(entry);
}

int64_t HalfPrice(int price)
{
    return price / 2;
}

void MergeTanks(ZVUserTankShp& tank, ZVTankGameBase& a, ZVTankGameBase& b)
{
    // The attachments come off first, so neither may be lost for want of a
    // place in the base.
    const int freed = (a.attachment.IsFree() ? 0 : 1) + (b.attachment.IsFree() ? 0 : 1);
    if (tank.GetStorageObjCount() + freed > ZVUserTankShp::kMaxStorage)
        return;
    if (!a.attachment.IsFree())
        TakeOffAttachment(tank, a, false);
    if (!b.attachment.IsFree())
        TakeOffAttachment(tank, b, true);
    ZVTankGameBase& high = b.nLevel > a.nLevel ? b : a;
    ZVTankGameBase& low = &high == &a ? b : a;
    const int gap = high.nLevel - low.nLevel;
    const int lowId = low.nBattleId;
    if (gap > GetRandom(0, high.nLevel) && GetRandom(1, 100) > 50) {
        tank.RemoveStorageTank(lowId);
        zvhostmsg::SendInts(tank.GetUser(), zvhostmsg::kRet, {zvhostmsg::kMergeRefused});
        return;
    }
    if (high.nLevel == 2)
        tank.UpdateMission(bt_mission_tank_level3, 1, true);
    if (high.nLevel + 1 <= kTopLevel) {
        ++high.nLevel;
    } else if (high.nGeneration < kTopRank) {
        high.nLevel = 0;
        ++high.nGeneration;
    } else {
        high.nLevel = kTopLevel;
        zvhostmsg::SendInts(tank.GetUser(), zvhostmsg::kRet, {zvhostmsg::kMergeRefused});
    }
    high.nExp = 0;
    high.nHp = high.GetBaseHp();
    tank.UpdateStorageTank(high);
    tank.RemoveStorageTank(lowId);
}

void MountAttachment(ZVUserTankShp& tank, ZVTankGameBase& target, ZVTankGameBase& bare)
{
    if (bare.attachment.IsFree())
        return;
    ZVTankGameBase old {};
    const bool hadOne = !target.attachment.IsFree();
    if (hadOne)
        MoveAttachment(target, old);
    MoveAttachment(bare, target);
    tank.UpdateStorageTank(target);
    tank.RemoveStorageTank(bare.nBattleId);
    if (hadOne) {
        old.nBattleId = tank.GetBattleFeild()->CreateClientObjIdx();
        tank.AddStorageTankAttachment(old, true);
    }
}

void MergeAttachments(ZVUserTankShp& tank, ZVTankGameBase& a, ZVTankGameBase& b)
{
    if (a.attachment.IsFree() || b.attachment.IsFree() || a.attachment.pRow->m_pFirst != b.attachment.pRow->m_pFirst)
        return;
    const ChainPlace p = PlaceInChain(a.attachment.pRow);
    const ChainPlace q = PlaceInChain(b.attachment.pRow);
    if (p.grade < 1 || q.grade < 1 || p.grade >= p.length || q.grade >= q.length)
        return;
    const int sum = p.grade + q.grade;
    a.attachment.SetLevel(sum);
    tank.UpdateStorageTank(a);
    if (sum > p.length) {
        b.attachment.SetLevel(sum - p.length);
        b.nAttachmentHp = std::min(b.nAttachmentHp, b.GetBaseAttchmentMaxHp());
        tank.UpdateStorageTank(b);
    } else {
        tank.RemoveStorageTank(b.nBattleId);
    }
}

} // namespace

void ZVProcessorShp::ProcessBuyTank(ZVUserShp* user, ZuvaPacket* pk)
{
    int body[2] = {};
    if (!ReadInts(*pk, body))
        return;
    const int item = body[0];
    const int grade = body[1];
    ZVUserTankShp* tank = user->GetControlTank();
    ZVBattleFeildShp* feild = tank->GetBattleFeild();
    if (!feild || !tank->m_pBattleMap->GetMapInfo() || tank->IsStorageFull())
        return;

    ZVTankGameBase entry {};
    int price = 0;
    if (item <= kHighestTankItem) {
        const int rank = user->GetGeneration(item - 1);
        if (rank == -1)
            return;
        price = user->GetTankPrice(item);
        Table_TankData* row = TankDataTableManager::GetInstance()->GetDataById(item);
        const ZVTeamInfo* info = feild->GetTeamInfo(tank->GetTeamId());
        if (tank->GetJunka() < price || !row || !info)
            return;
        entry.pTankData = row;
        entry.nWeaponDirect = tank->GetTeamId() == 1 ? bt_direction_up : bt_direction_down;
        entry.SetupAttribute(user, true);
        entry.nGeneration = int16_t(rank);
        const int chance = entry.attr.Get(kLevelUpChanceAttr);
        if (chance > 0 && GetRandom(1, 100) < chance)
            entry.nLevel = 1;
        // Bought tanks start at least at the side's level.
        const int floor = info->nTeamLevel;
        if (entry.nLevel < floor) {
            entry.nLevel = int16_t(std::min(entry.nLevel + floor, kTopLevel));
            entry.nHp = entry.GetBaseHp();
        }
        entry.nBattleId = feild->CreateClientObjIdx();
        if (!tank->AddStorageTank(entry, true))
            return;
    } else {
        const int attachmentId = item / 1000;
        const int level = user->GetAttachmentGeneration(attachmentId - 1);
        if (level == -1 || grade < 1)
            return;
        const Table_UserAttachment* userRow = UserAttachmentTableManager::GetInstance()->GetDataById(attachmentId);
        Table_TankAttachment* first =
            userRow ? TankAttachmentTableManager::GetInstance()->GetDataById(userRow->m_nTankAttachmentId) : nullptr;
        if (!first)
            return;
        entry.attachment.pRow = first;
        entry.attachment.SetLevel(grade);
        price = user->GetTankAttachmentPrice(entry.attachment.pRow->m_nId);
        if (tank->GetJunka() < price)
            return;
        entry.attachment.nLevel = level;
        entry.SetupAttribute(user, true);
        entry.nBattleId = feild->CreateClientObjIdx();
        if (!tank->AddStorageTankAttachment(entry, true))
            return;
    }
    tank->SetJunka(tank->GetJunka() - price);
    if (item <= kHighestTankItem) {
        const Table_UserTankData* best =
            UserTankDataTableManager::GetInstance()->GetDataById(tank->m_Stats.nBestTankId);
        if (!best || price >= best->m_nBattleCost)
            tank->m_Stats.nBestTankId = item;
    }
}

// Body: int32 storage id; int32 building client id; with building -1 also
// int32 x, int32 y (a helicopter drop)
void ZVProcessorShp::ProcessTakeTank(ZVUserShp* user, ZuvaPacket* pk)
{
    int body[2] = {};
    if (!ReadInts(*pk, body))
        return;
    const int storageId = body[0];
    const int buildingId = body[1];
    ZVUserTankShp* tank = user->GetControlTank();
    ZVBattleMap* map = tank->m_pBattleMap;
    ZVTankGameBase* stored = tank->GetStorageTank(storageId);
    // Only a tank goes onto the field, and only while the player has none.
    if (tank->IsLive() || !stored || !stored->pTankData)
        return;
    const int team = tank->GetTeamId();
    ZVTankGameBase entry = *stored;
    ZVBtObjectShp* at = nullptr;
    if (buildingId == -1) {
        int cell[2] = {};
        if (!ReadInts(*pk, cell) || map->CheckGrdAmbit(cell[0], cell[1]))
            return;
        entry.x = int16_t(cell[0]);
        entry.y = int16_t(cell[1]);
        tank->InitTankTake(map, entry, team, true, tank_spwan_copter_drop);
    } else {
        at = DeployBuilding(*map, buildingId, team);
        if (!at)
            return;
        entry.x = int16_t(at->x);
        entry.y = int16_t(at->y);
        tank->InitTankTake(map, entry, team, !IsDoorArrival(at->m_pBuilding->m_nId), tank_spwan_none);
    }
    if (!tank->IsLive())
        return;
    tank->CancelAutoAtk();
    tank->RemoveStorageTank(storageId);
    tank->SendAllTempFollowAiTanks();
    if (!at || !tank->IsLive())
        return;
    // Upgrades of the building give the tank its buffs.
    auto grant = [&](int upgrade, tank_buff_type buff) {
        return at->CheckBaseUpgrade(bt_BaseUpgradeInfo(upgrade)) && tank->AddBuff(buff, 1);
    };
    const bool speed = grant(11, tank_buff_2);
    const bool shield = grant(18, tank_buff_0);
    const bool armour = grant(19, tank_buff_3);
    if (speed || shield || armour)
        tank->UpdateBuffToClient();
    if (speed)
        tank->UpdateSpeedToClient();
}

// Body: int32 1 when the client left a helicopter spawn point at the
// tank's cell, else 0. Message 29 {0, 0} after a flight to another map.
void ZVProcessorShp::ProcessFlyBackBase(ZVUserShp* user, ZuvaPacket* pk)
{
    int spawnPoint = 0;
    if (!ReadInt(*pk, spawnPoint) || spawnPoint < 0 || spawnPoint > 1)
        return;
    ZVUserTankShp* tank = user->GetControlTank();
    ZVBattleMap* map = tank->m_pBattleMap;
    ZVBattleFeildShp* feild = tank->GetBattleFeild();
    if (!feild || !map->GetMapInfo() || tank->IsStorageFull())
        return;
    const int team = tank->GetTeamId();
    ZVBtObjectShp* points[ZVBattleMap::kMaxSpawnPoints] = {};
    if (map->GetSpwanTrans(team, points) + spawnPoint >= 1) {
        tank->DoRenZhiPrize();
        tank->LeaveFieldIntoStorage(true, bt_tank_destroy_removed);
        return;
    }
    int found = 0;
    ZVBattleMap* other = feild->FindSpwanTransMap(team, points, found);
    if (!other)
        return;
    tank->DoRenZhiPrize();
    if (!tank->LeaveFieldIntoStorage(true, bt_tank_destroy_removed))
        return;
    // The clients see the tank go before they change maps.
    feild->ProcessActionMsgs();
    tank->Init(other, team);
    zvhostmsg::SendInts(user, zvhostmsg::kSelectBattleMap, {0, 0});
}

// Action 12 {int32 battle id; int32 team; char[32] name}
void ZVProcessorShp::ProcessAIControlTank(ZVUserShp* user, ZuvaPacket* pk)
{
    int body[2] = {};
    if (!ReadInts(*pk, body))
        return;
    const int storageId = body[0];
    ZVUserTankShp* tank = user->GetControlTank();
    ZVBattleMap* map = tank->m_pBattleMap;
    ZVBattleFeildShp* feild = tank->GetBattleFeild();
    if (!feild || !map->GetMapInfo() || body[1] < 1)
        return;
    const int team = tank->GetTeamId();
    ZVBtObjectShp* at = DeployBuilding(*map, body[1], team);
    ZVTankGameBase* stored = tank->GetStorageTank(storageId);
    if (!at || !stored || !stored->pTankData)
        return;
    ZVTankGameBase entry = *stored;
    entry.x = int16_t(at->x);
    entry.y = int16_t(at->y);
    ZVAITankShp* ai = map->GetAITanks().create_obj();
    if (!ai)
        return;
    ai->SetName(tank->m_szName);
    ai->InitTank(map, entry, team, ZVAITankShp::AI_Mode(kDeployedAIMode), true, nullptr, tank_spwan_none);
    if (ZuvaPacket* batch = feild->BeginAction(battle_adapter_tank, 8 + 32)) {
        batch->set_int(ai->GetBattleId());
        batch->set_int(team);
        char name[32] = {};
        std::memcpy(name, ai->m_szName, sizeof name);
        batch->set(name, int(sizeof name));
    }
    tank->RemoveStorageTank(storageId);
}

// Body: int32 storage id A; int32 storage id B
void ZVProcessorShp::ProcessAssemble(ZVUserShp* user, ZuvaPacket* pk)
{
    int ids[2] = {};
    if (!ReadInts(*pk, ids) || ids[0] == ids[1])
        return;
    ZVUserTankShp* tank = user->GetControlTank();
    ZVTankGameBase* a = tank->GetStorageTank(ids[0]);
    ZVTankGameBase* b = tank->GetStorageTank(ids[1]);
    if (!tank->GetBattleFeild() || !a || !b)
        return;
    if (a->pTankData && b->pTankData)
        MergeTanks(*tank, *a, *b);
    else if (a->pTankData)
        MountAttachment(*tank, *a, *b);
    else if (b->pTankData)
        MountAttachment(*tank, *b, *a);
    else
        MergeAttachments(*tank, *a, *b);
}

// Body: int32 storage id
void ZVProcessorShp::ProcessSellStorageObj(ZVUserShp* user, ZuvaPacket* pk)
{
    int storageId = 0;
    if (!ReadInt(*pk, storageId))
        return;
    ZVUserTankShp* tank = user->GetControlTank();
    const ZVTankGameBase* entry = tank->GetStorageTank(storageId);
    if (!tank->GetBattleFeild() || !entry)
        return;
    int64_t value = 0;
    if (entry->pTankData && entry->pTankData->m_pUserTankData)
        value += HalfPrice(entry->pTankData->m_pUserTankData->m_nBattleCost);
    if (!entry->attachment.IsFree())
        value += HalfPrice(entry->attachment.GetUserAttachment()->m_nBattleCost);
    tank->RemoveStorageTank(storageId);
    tank->SetJunka(int(std::clamp<int64_t>(tank->GetJunka() + value, 0, INT32_MAX)));
}

// Body: int32 storage id
void ZVProcessorShp::ProcessDisassembleStorageObj(ZVUserShp* user, ZuvaPacket* pk)
{
    int storageId = 0;
    if (!ReadInt(*pk, storageId))
        return;
    ZVUserTankShp* tank = user->GetControlTank();
    ZVBattleFeildShp* feild = tank->GetBattleFeild();
    ZVTankGameBase* entry = tank->GetStorageTank(storageId);
    // Every split adds an entry.
    if (!feild || !entry || tank->IsStorageFull() || entry->attachment.IsFree())
        return;
    if (entry->pTankData) {
        TakeOffAttachment(*tank, *entry, false);
        return;
    }
    const ChainPlace place = PlaceInChain(entry->attachment.pRow);
    if (place.grade < 2)
        return;
    entry->attachment.SetLevel(place.grade - 1);
    entry->nAttachmentHp = std::min(entry->nAttachmentHp, entry->GetBaseAttchmentMaxHp());
    tank->UpdateStorageTank(*entry);
    ZVTankGameBase split = *entry;
    split.nBattleId = feild->CreateClientObjIdx();
    split.attachment.SetLevel(1);
    split.nAttachmentHp = std::min(split.nAttachmentHp, split.GetBaseAttchmentMaxHp());
    tank->AddStorageTankAttachment(split, true);
}
