/*
 * Holds the host's state of one tank in battle and reports its changes to the clients. InitTank
 * copies the caller's state into m_GameBase, puts the tank on a map, marks its cells, touches the
 * buildings under it and may announce it. ClearFromMap takes the cells back, and DoFree cuts the
 * links to other objects and wipes m_GameBase. Since ClearFromMap and the senders read position
 * and battle id from m_GameBase, they have to run before DoFree. The senders reach the battle
 * through the map and do nothing when there is none. Many of the small getters are plain defaults,
 * such as a null host.
 */
#include "sim/host/ZVTankShp.h"

#include "data/BuildingTableManager.h"
#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/WeaponTableManager.h"
#include "foundation/zv_random.h"
#include "sim/host/ZVActionCodes.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/host/ZVTankBasePk.h"
#include "sim/world/ZVBattleMap.h"
#include "sim/world/ZVCollisionEventPk.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kSlotCount = Table_TankData::kWeaponSlots;

// Copies at most size - 1 characters and always terminates.
void CopyBounded(char* dst, int size, const char* src)
{
    int n = 0;
    while (n < size - 1 && src[n] != '\0') {
        dst[n] = src[n];
        ++n;
    }
    // Clears the whole tail, not just one terminator, because these buffers also go out as raw
    // record bytes. With size 33 and a 40-character source the loop stops at n = 32 and one zero
    // byte is written. The size must be at least 1.
    std::memset(dst + n, 0, size_t(size - n));
}

// For these kinds the attribute holds two numbers in one: weapon id * 100 + amount.
bool IsWeaponBoundKind(int kind)
{
    return kind == 6 || kind == 14 || kind == 16 || kind == 26 || kind == 58;
}

// Reads one attribute as it applies to a given weapon. Kinds that aren't bound to a weapon return
// the stored value as it is. For a bound kind, a stored 1203 gives 3 for weapon 12 (1203 / 100 =
// 12, 1203 - 1200 = 3) and 0 for weapon 13. An invalid kind gives 0.
int PackedAttrValue(const ZV_OBJ_ATTR& block, tank_technique_base_type type, int weaponId)
{
    if (!ZV_OBJ_ATTR::IsValidKind(type))
        return 0;
    // Read as unsigned 16 bits, so a packed value above 32767 stays positive and still divides
    // into the right weapon id.
    const int v = uint16_t(block.attr[type]);
    if (!IsWeaponBoundKind(type))
        return v;
    // Weapon id 0 is refused first, since a stored value from 0 to 99 would otherwise match it.
    return weaponId != 0 && v / 100 == weaponId ? v - 100 * weaponId : 0;
}

// Tanks are made on the battle host's thread only.
uint64_t NextCreateSeq()
{
    // A plain counter without a lock, which is why the thread rule above matters. The first tank
    // gets 1, so 0 is never handed out at the start.
    static uint64_t last = 0;
    return ++last;
}

} // namespace

ZVTankShp::ZVTankShp() : m_nCreateSeq(NextCreateSeq()) {}

ZVTankShp::~ZVTankShp()
{
    // Takes the tank out of the cell index, which would otherwise keep a pointer to a destroyed
    // object.
    if (m_pCellMap)
        m_pCellMap->UnindexTank(*this);
}

bool ZVTankShp::IsLive() const
{
    return m_GameBase.nHp > 0 && m_GameBase.pTankData && m_GameBase.nBattleId != 0;
}

ZVBattleFeildShp* ZVTankShp::GetBattleFeild() const
{
    return m_pBattleMap ? m_pBattleMap->GetBattleFeild() : nullptr;
}

// Decides which collision layer the tank occupies: ctt_copter for kind 8, ctt_tank for the rest,
// so the two don't block each other's cells in one layer.
bool ZVTankShp::IsCopter() const
{
    return m_GameBase.pTankData && m_GameBase.pTankData->m_nKind == 8;
}

// Trusts the stored pointer only while the building still has its row and carries the id noted
// when it was bound. If the tank was bound to id 41 and the block now holds id 57, the tank counts
// as unbound. The block is read to find this out, so its memory must still exist.
ZVBtObjectShp* ZVTankShp::GetBindBuilding() const
{
    if (m_pBindBuilding && m_pBindBuilding->m_pBuilding && m_pBindBuilding->m_nClientObjId == m_nBindBuildingId)
        return m_pBindBuilding;
    return nullptr;
}

// Pointer and id are set together because GetBindBuilding compares them; null clears both.
void ZVTankShp::SetBindBuilding(ZVBtObjectShp* building)
{
    m_pBindBuilding = building;
    m_nBindBuildingId = building ? building->m_nClientObjId : 0;
}

void ZVTankShp::SetName(const char* name)
{
    // Null keeps the current name.
    if (name)
        CopyBounded(m_szName, kNameSize, name);
}

void ZVTankShp::SetHeadIcon(const char* icon)
{
    if (icon)
        CopyBounded(m_szHeadIcon, kHeadIconSize, icon);
}

// Without a map or a data row nothing changes. The state is copied first because all later steps,
// from the aim point to the footprint, read m_GameBase.
void ZVTankShp::InitTank(ZVBattleMap* map, ZVTankGameBase& state, int team, bool announce, bool skipFootprint,
                         tank_spwan_type spawn)
{
    if (!map || !state.pTankData)
        return;
    m_pBattleMap = map;
    m_GameBase = state;
    map->IndexTank(*this);
    SetTeamId(team);
    m_nAimX = m_GameBase.x;
    m_nAimY = m_GameBase.y;
    m_nMoveSpeed = GetMoveSpeed();
    m_nMoveState = 0;

    // The building's back link is cleared only if it still names this tank; another tank may have
    // taken the building since.
    if (ZVBtObjectShp* building = GetBindBuilding(); building && building->m_pCarryTank == this)
        building->m_pCarryTank = nullptr;
    SetBindBuilding(nullptr);

    if (m_GameBase.nWeaponDirect == bt_direction_none)
        m_GameBase.nWeaponDirect = GetRandom(1, 4);
    if (m_GameBase.nBodyDirect == bt_direction_none)
        m_GameBase.nBodyDirect = bt_direction_up;

    // The row's attributes must be in the block before GetMaxHp is asked below, as hit points can
    // depend on attributes.
    m_GameBase.pTankData->SetConfigAttr(m_GameBase.attr.attr);
    if (m_GameBase.isHaveAutoHideBuff() && !m_GameBase.isHaveBuff(tank_buff_8))
        AddBuff(tank_buff_8, 1);

    // Skipping the footprint also skips the touches on the buildings below; hit points and the
    // announcement are still handled.
    if (!skipFootprint) {
        const CollisionTiledType layer = IsCopter() ? ctt_copter : ctt_tank;
        for (int row = 0; row < GetHeight(); ++row) {
            for (int col = 0; col < GetWidth(); ++col) {
                const int cx = m_GameBase.x + col;
                const int cy = m_GameBase.y + row;
                map->SetCollisionTiled(layer, cx, cy, true);
                if (!map->GetCollisionTiled(ctt_building, cx, cy))
                    continue;
                if (ZVBtObjectShp* trigger = map->GetBuildingByPosition(cx, cy))
                    map->TrrigleTouch(trigger);
                // A trigger may end the battle and free the map.
                if (map->IsFree())
                    return;
            }
        }
    }

    // Stored hit points of 0 mean "start full". With a maximum of 400, a stored 0 or 500 becomes
    // 400, while 300 stays 300, so a damaged tank can be placed without being healed.
    const int maxHp = GetMaxHp();
    if (m_GameBase.nHp == 0 || m_GameBase.nHp > maxHp)
        m_GameBase.nHp = maxHp;
    if (!m_GameBase.attachment.IsFree()) {
        const int maxAttachmentHp = GetAttchmentMaxHp();
        if (m_GameBase.nAttachmentHp == 0 || m_GameBase.nAttachmentHp > maxAttachmentHp)
            m_GameBase.nAttachmentHp = maxAttachmentHp;
    }
    // Sent last so that the record carries the final hit points, directions and buffs.
    if (announce)
        SendActionCreate(spawn);
}

void ZVTankShp::DoFree()
{
    // Links first: a henchman knows its host by the host's battle id.
    for (int i = 0; i < kHenchmen; ++i) {
        // The cast holds because GetHost returns null in this class, so a tank that names a host
        // is an AI tank. A henchman that has moved to another host keeps that host.
        if (ZVTankShp* henchman = GetHenchman(i); henchman && henchman != this && henchman->GetHost() == this)
            static_cast<ZVAITankShp*>(henchman)->SetHost(nullptr);
        m_pHenchmen[i] = nullptr;
        m_nHenchmanIds[i] = 0;
    }
    m_nHenchmanCount = 0;
    if (ZVBtObjectShp* building = GetBindBuilding(); building && building->m_pCarryTank == this)
        building->m_pCarryTank = nullptr;
    SetBindBuilding(nullptr);
    // The pool may destroy this block right after, while bullets of this
    // tank still wait in the map's list for the next bullet walk to end
    // them. Without the owner's battle id they no longer read the block.
    if (m_pBattleMap) {
        for (ZVBulletBase* bullet : m_pBattleMap->GetBullets()) {
            if (bullet->pOwner == this)
                bullet->nOwnerId = 0;
        }
        // Likewise AI tanks that aim at this tank or follow it as their
        // host let go now, so none of them reads the parked block later.
        for (ZVAITankShp* ai : m_pBattleMap->GetAITanks()) {
            if (ai != this)
                ai->ForgetTank(this);
        }
    }
    m_GameBase = ZVTankGameBase {};
    if (m_pCellMap)
        m_pCellMap->UnindexTank(*this);
    m_nHitFlag = 0;
}

// Undoes the footprint and releases the buildings that InitTank touched. Width, height and
// position must still be those under which the cells were marked.
void ZVTankShp::ClearFromMap()
{
    ZVBattleMap* map = m_pBattleMap;
    if (!map)
        return;
    map->RemoveAITarget(this);
    for (int row = 0; row < GetHeight(); ++row) {
        for (int col = 0; col < GetWidth(); ++col) {
            const int cx = m_GameBase.x + col;
            const int cy = m_GameBase.y + row;
            // Both layers are cleared whatever the tank's kind.
            map->SetCollisionTiled(ctt_tank, cx, cy, false);
            map->SetCollisionTiled(ctt_copter, cx, cy, false);
            if (!map->GetCollisionTiled(ctt_building, cx, cy))
                continue;
            if (ZVBtObjectShp* trigger = map->GetBuildingByPosition(cx, cy))
                map->TriggleRelease(trigger);
            // A release can end the battle and free the map just as a touch can, so the map is not
            // used after that.
            if (map->IsFree())
                return;
        }
    }
}

// Changes only the collision cells and leaves buildings untouched. The tank must already have a
// map, as the pointer is not checked here.
void ZVTankShp::MarkFootprint(bool on)
{
    const CollisionTiledType layer = IsCopter() ? ctt_copter : ctt_tank;
    for (int row = 0; row < GetHeight(); ++row)
        for (int col = 0; col < GetWidth(); ++col)
            m_pBattleMap->SetCollisionTiled(layer, m_GameBase.x + col, m_GameBase.y + row, on);
}

// Free for every tank but a player's; a shot without a weapon row is refused.
bool ZVTankShp::CheckProcessAttachmentPssCost(Table_Weapon* weapon)
{
    return weapon != nullptr;
}

void ZVTankShp::ProcessAttachmentPssCost(Table_Weapon*)
{
}

bool ZVTankShp::IsIgnored()
{
    const Table_TankData* row = m_GameBase.pTankData;
    if (!row)
        return false;
    // The last test needs both picture ids to be 0; a row with only one of them missing is not
    // ignored on that ground.
    return row->m_nKind == 1 || row->m_nAiClass == 2 || row->m_nAiClass == 7
        || (row->m_nBodyId == 0 && row->m_nWeaponPic == 0);
}

bool ZVTankShp::IsGod()
{
    return m_GameBase.pTankData && m_GameBase.pTankData->m_nAiClass == 1;
}

bool ZVTankShp::IsUnimped()
{
    return false;
}

bool ZVTankShp::IsAI()
{
    return true;
}

int ZVTankShp::GetTeamId()
{
    return m_nTeamId;
}

bt_direction_type ZVTankShp::GetDirectCW(bt_direction_type)
{
    return bt_direction_up;
}

void ZVTankShp::PassOnItemToFollow(ZVBtObjectShp*)
{
}

// Returns false when the building, its row or the map is missing, or for a stage plate whose data3
// is 1. Other buildings return true without any effect.
bool ZVTankShp::TransPortTouch(ZVBtObjectShp* building)
{
    if (!building || !building->m_pBuilding || !m_pBattleMap)
        return false;
    if (building->m_pBuilding->m_nKind != 4)
        return true;
    switch (building->m_pBuilding->m_nId) {
    case 409: // transporter pad
        if (building->data3 == 2)
            building->data3 = 0;
        m_pBattleMap->ProcessTransport(building);
        return true;
    case 400: // stage plate: fires once
        if (building->data3 == 1)
            return false;
        if (building->m_nNextActiveIdx != 0) {
            const int steps = building->m_nNextActiveIdx;
            // The count is taken out and zeroed before the call, so a plate touched again
            // meanwhile finds 0 and does not fire twice.
            building->m_nNextActiveIdx = 0;
            m_pBattleMap->DoNextActiveIdxToAllObject(steps);
        }
        return true;
    default:
        return true;
    }
}

bool ZVTankShp::NextDoorTouch(ZVBtObjectShp*)
{
    return true;
}

int ZVTankShp::GetJunka()
{
    return 0;
}

// Takes the new total, not an amount to add. Values below 1 are ignored, and so is any value once
// the level is 7 or higher.
void ZVTankShp::SetExp(int exp)
{
    if (exp < 1 || m_GameBase.nLevel > 6)
        return;
    m_GameBase.nExp = exp;
    CheckLevelUp();
}

// Caps at the maximum but has no lower bound: zero or less is stored as given and makes IsLive
// false.
void ZVTankShp::SetHp(int hp)
{
    m_GameBase.nHp = hp;
    const int maxHp = GetMaxHp();
    if (m_GameBase.nHp > maxHp)
        m_GameBase.nHp = maxHp;
}

int ZVTankShp::GetMaxHp()
{
    return m_GameBase.GetBaseHp();
}

int ZVTankShp::GetAttchmentMaxHp()
{
    return m_GameBase.GetBaseAttchmentMaxHp();
}

int ZVTankShp::GetMoveSpeed()
{
    return m_GameBase.GetBaseMoveSpeed();
}

int ZVTankShp::GetDirectSpeed()
{
    return m_GameBase.GetBaseDirectSpeed();
}

int ZVTankShp::GetCritDamage(Table_Weapon* weapon, int damage, bool attachment, int extraChance, int* chanceOut)
{
    // Adds a fixed 5 to the caller's extra chance, so 10 is passed on as 15.
    return m_GameBase.GetCritDamage(weapon, damage, attachment, extraChance + 5, chanceOut);
}

// Finds the weapon for the slot and leaves the time to the overload that takes a weapon. A slot
// out of range gives 1000.
int ZVTankShp::GetShootCD(int slot, bool attachment)
{
    if (slot < 0 || slot >= kSlotCount)
        return 1000;
    Table_Weapon* weapon = m_GameBase.pTankData ? m_GameBase.pTankData->m_pWeapons[slot] : nullptr;
    // Only slot 1 can have its weapon replaced. A positive ttt_weapon_change is the id of the
    // weapon to use instead, read from the tank's own block or, for an attachment shot, from the
    // attachment's block while it is alive.
    if (slot == 1) {
        const ZV_OBJ_ATTR* block = nullptr;
        if (!attachment)
            block = &m_GameBase.attr;
        else if (m_GameBase.HasLiveAttachment())
            block = &m_GameBase.attachment.attr;
        if (block && block->Get(ttt_weapon_change) > 0)
            weapon = WeaponTableManager::GetInstance()->GetDataById(block->Get(ttt_weapon_change));
    }
    return GetShootCD(weapon, attachment);
}

ZVTankShp* ZVTankShp::GetHost()
{
    return nullptr;
}

bool ZVTankShp::AddBuff(tank_buff_type kind, char value)
{
    return m_GameBase.addBuff(kind, int8_t(value));
}

bool ZVTankShp::RemoveBuff(tank_buff_type kind)
{
    return m_GameBase.removeBuff(kind);
}

bt_direction_type ZVTankShp::GetWeaponWorldDirect()
{
    return bt_direction_type(m_GameBase.nWeaponDirect);
}

int ZVTankShp::GetLockActiveIdx()
{
    return 0;
}

int ZVTankShp::GetSightLevel()
{
    return 14;
}

// int8 2; ZVTankBasePk (392 bytes); int8 spawn kind
void ZVTankShp::SendActionCreate(tank_spwan_type spawn)
{
    ZVBattleFeildShp* feild = GetBattleFeild();
    if (!feild)
        return;
    // Must start zeroed: GetBaseDataPk leaves the attachment and host fields alone when they don't
    // apply.
    ZVTankBasePk pk {};
    GetBaseDataPk(&pk);
    // The announced size has to match the bytes written: 1 + 392 + 1 = 394. A null batch means
    // nothing is sent.
    if (ZuvaPacket* batch = feild->BeginAction(battle_tank_create, 1 + int(sizeof pk) + 1)) {
        batch->set_int8(kActionCreateTank);
        batch->set(&pk, int(sizeof pk));
        batch->set_int8(int8_t(spawn));
    }
}

// Writes nothing at all without a map or data row, so the caller's zeroed record then stays zero.
void ZVTankShp::GetBaseDataPk(ZVTankBasePk* out)
{
    if (!out || !m_pBattleMap || !m_GameBase.pTankData)
        return;
    CopyBounded(out->szName, int(sizeof out->szName), m_szName);
    CopyBounded(out->szHeadIcon, int(sizeof out->szHeadIcon), m_szHeadIcon);
    out->nGhostGuid = m_GameBase.nOwnerGuid;
    out->nMapId = m_pBattleMap->GetMapId();
    out->nHp = m_GameBase.nHp;
    out->nMaxHp = GetMaxHp();
    out->nAttachmentHp = GetAttchmentHp();
    out->nAttachmentMaxHp = GetAttchmentMaxHp();
    out->nTeamId = int16_t(GetTeamId());
    out->nBattleId = m_GameBase.nBattleId;
    out->x = m_GameBase.x;
    out->y = m_GameBase.y;
    out->nTankDataId = m_GameBase.pTankData->m_nId;
    out->nWeaponDirect = m_GameBase.nWeaponDirect;
    out->nLevel = m_GameBase.nLevel;
    out->nGeneration = m_GameBase.nGeneration;
    if (const Table_TankAttachment* row = m_GameBase.attachment.pRow) {
        out->nAttachmentId = row->m_nId;
        out->nAttachmentLevel = int16_t(m_GameBase.attachment.nLevel);
    }
    out->nMoveSpeed = int16_t(GetMoveSpeed());
    out->nDirectSpeed = int16_t(GetDirectSpeed());
    // Only an AI tank answers a host.
    if (ZVTankShp* host = GetHost()) {
        const auto* self = static_cast<const ZVAITankShp*>(this);
        out->nHostBattleId = host->m_GameBase.nBattleId;
        out->nHenchOffsetX = self->m_nHenchOffsetX;
        out->nHenchOffsetY = self->m_nHenchOffsetY;
    }
    // Copies 24 counters, sized by the record, which fill offsets 366 to 389.
    std::memcpy(out->buffs, m_GameBase.buffs, sizeof out->buffs);
}

// int32 battle id; int32 x; int32 y; int32 destroy kind; int32 death kind
void ZVTankShp::SendActionDestroy(bt_tank_destroy_type kind, bt_infantry_deathtype death)
{
    ZVBattleFeildShp* feild = GetBattleFeild();
    if (!feild)
        return;
    // Five int32 values make the 20 bytes.
    if (ZuvaPacket* batch = feild->BeginAction(battle_tank_destroy, 20)) {
        batch->set_int(m_GameBase.nBattleId);
        batch->set_int(m_GameBase.x);
        batch->set_int(m_GameBase.y);
        batch->set_int(kind);
        batch->set_int(death);
    }
}

// Action 9 kind 2: battle id, hp, max hp, stored attachment hp, attachment
// max hp, no attacker, no weapon.
void ZVTankShp::UpdateHpHub()
{
    ZVBattleFeildShp* feild = GetBattleFeild();
    if (!feild)
        return;
    // The map pointer needs no check here, because a battle field can only have been found through
    // it.
    const ZVCollisionEventPk pk = ZVMakeCollisionEvent(m_pBattleMap->GetMapId(), bce_tank_hp, m_GameBase.nBattleId,
                                                       m_GameBase.nHp, GetMaxHp(), m_GameBase.nAttachmentHp,
                                                       GetAttchmentMaxHp());
    feild->AppendAction(battle_bullet_collision_event, &pk, int(sizeof pk));
}

// int32 battle id; int8[24] buff counters
void ZVTankShp::UpdateBuffToClient()
{
    ZVBattleFeildShp* feild = GetBattleFeild();
    if (!feild)
        return;
    if (ZuvaPacket* batch = feild->BeginAction(battle_tank_buff, 4 + tank_buff_max)) {
        batch->set_int(m_GameBase.nBattleId);
        batch->set(m_GameBase.buffs, tank_buff_max);
    }
}

// int32 battle id; int32 move speed; int32 turn speed
void ZVTankShp::UpdateSpeedToClient()
{
    ZVBattleFeildShp* feild = GetBattleFeild();
    if (!feild)
        return;
    // Asks for the speeds now instead of using m_nMoveSpeed, which InitTank stored earlier.
    const int moveSpeed = GetMoveSpeed();
    const int directSpeed = GetDirectSpeed();
    if (ZuvaPacket* batch = feild->BeginAction(battle_tank_speed, 12)) {
        batch->set_int(m_GameBase.nBattleId);
        batch->set_int(moveSpeed);
        batch->set_int(directSpeed);
    }
}

// Whole percent, rounded down: 250 of 400 gives 62, and 1 of 400 gives 0 although the tank is
// alive. A maximum of zero or less gives 0, which also avoids the division.
int ZVTankShp::GetHpPc()
{
    const int maxHp = GetMaxHp();
    if (maxHp <= 0)
        return 0;
    // 64 bits: hit points with a large attribute 99 overflow hp * 100.
    const int64_t pc = int64_t(m_GameBase.nHp) * 100 / maxHp;
    return int(std::clamp<int64_t>(pc, 0, 100));
}

int ZVTankShp::GetAttchmentHp() const
{
    return m_GameBase.attachment.IsFree() ? 0 : m_GameBase.nAttachmentHp;
}

// The cap comes before the floor, so the result is never negative even if the maximum is.
void ZVTankShp::SetAttachmentHp(int hp)
{
    const int maxHp = GetAttchmentMaxHp();
    if (hp > maxHp)
        hp = maxHp;
    m_GameBase.nAttachmentHp = std::max(hp, 0);
}

void ZVTankShp::InitAttachMent()
{
    if (!m_GameBase.attachment.IsFree())
        m_GameBase.nAttachmentHp = GetAttchmentMaxHp();
}

int ZVTankShp::GetRepairHp() const
{
    return m_GameBase.attr.Get(17);
}

int ZVTankShp::GetAttchmentRepairHp() const
{
    // A destroyed attachment repairs nothing, so it can't bring itself back.
    if (m_GameBase.attachment.IsFree() || m_GameBase.nAttachmentHp <= 0)
        return 0;
    return m_GameBase.attachment.attr.Get(17);
}

// Checked in order of strength: tank_buff_21 reveals the tank whatever else applies, then buff 1
// or 8 hides it, then the ground decides. On the ground every covered cell must have tile id 47; a
// 3x3 tank with eight such cells out of nine is visible.
bool ZVTankShp::IsHide() const
{
    if (m_GameBase.buffs[tank_buff_21] > 0)
        return false;
    if (m_GameBase.isHaveBuff(tank_buff_1) || m_GameBase.isHaveBuff(tank_buff_8))
        return true;
    if (!m_pBattleMap)
        return false;
    for (int row = 0; row < GetHeight(); ++row)
        for (int col = 0; col < GetWidth(); ++col)
            if (m_pBattleMap->GetMapTileId2(m_GameBase.x + col, m_GameBase.y + row) != 47)
                return false;
    return true;
}

bool ZVTankShp::IsBigBody() const
{
    return GetWidth() > 3 || GetHeight() > 3;
}

bool ZVTankShp::IsNotRotBody() const
{
    // A quarter turn of a footprint that isn't square would cover different cells.
    return GetWidth() != GetHeight();
}

bool ZVTankShp::IsNormalTank() const
{
    return m_GameBase.pTankData && m_GameBase.pTankData->m_nId <= 50;
}

// True only if the layer is set under the whole footprint; one clear cell is enough for false.
bool ZVTankShp::IsInTheCollisionTiled(CollisionTiledType layer) const
{
    if (!m_pBattleMap)
        return false;
    for (int row = 0; row < GetHeight(); ++row)
        for (int col = 0; col < GetWidth(); ++col)
            if (!m_pBattleMap->GetCollisionTiled(layer, m_GameBase.x + col, m_GameBase.y + row))
                return false;
    return true;
}

int ZVTankShp::GetAttrValueByTankIdAndType(tank_technique_base_type type, int weaponId) const
{
    return PackedAttrValue(m_GameBase.attr, type, weaponId);
}

// Same reading as for the tank itself, but from the attachment's own block.
int ZVTankShp::GetAttrValueByAttachmentIdAndType(tank_technique_base_type type, int weaponId) const
{
    if (m_GameBase.attachment.IsFree())
        return 0;
    return PackedAttrValue(m_GameBase.attachment.attr, type, weaponId);
}
