/*
 * Ties a player's tank to its player, runs it each tick, reports money and experience, and takes
 * it off the field. Link sets the user pointer from which the team, the messages and the creation
 * record are then drawn. Process runs the tank's own step and automatic attack, then hands a due
 * move to ProcessMoveStep, which schedules the next one in m_nNextStepTime. Teardown is layered:
 * ClearTank resets the game state but keeps the link, DoFree also drops the link and the storage,
 * and LeaveGame announces the departure before it calls DoFree.
 */
#include "sim/host/ZVUserTankShp.h"

#include "data/MapInfoTableManager.h"
#include "data/TankDataTableManager.h"
#include "foundation/zv_clock.h"
#include "sim/host/ZVActionCodes.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/host/ZVUserShp.h"
#include "sim/host/zv_host_msg.h"
#include "sim/world/ZVBattleMap.h"

#include <algorithm>
#include <cstring>

void ZVUserTankShp::ClearTempFollowTanks()
{
    std::memset(static_cast<void*>(m_TempFollow), 0, sizeof(m_TempFollow));
}

bool ZVUserTankShp::IsOnTrainingGround() const
{
    const Table_MapInfo* row = m_pBattleMap ? m_pBattleMap->GetMapInfo() : nullptr;
    return row && row->m_nMapType == kTrainingGroundKind;
}

void ZVUserTankShp::Link(ZVBattleMap* map, ZVUserShp* user, int team, bool flag)
{
    m_pUser = user;
    // Must follow the assignment above, because GetTeamId answers from m_pUser.
    ZVBulletCells::NoteTeamChange(); // the team is the user's now
    m_bLinkFlag = flag;
    // Without a map the player is linked, but the control tank, team, missions and move state stay
    // as they were.
    if (!map)
        return;
    m_pBattleMap = map;
    if (!map->GetMapInfo())
        return;
    if (user)
        user->SetControlTank(this);
    SetTeamId(team);
    const uint64_t now = ZVGetTimeTick();
    // Due at once rather than 0, so the next Process of a live tank looks for a move; without a
    // vector toward the aim ProcessMoveStep sets it to 0.
    m_nNextStepTime = now;
    m_nFollowControlType = 0;
    std::memset(static_cast<void*>(m_Missions), 0, sizeof(m_Missions));
    // The mission clock counts from the link, so a player without a mission
    // never reports the clock's whole age as mission time.
    m_nMissionStartTick = now;
    m_nMissionTime = 0;
}

void ZVUserTankShp::Init(ZVBattleMap* map, int team)
{
    m_pBattleMap = map;
    SetTeamId(team);
}

int ZVUserTankShp::GetTeamId()
{
    return m_pUser ? m_pUser->GetTeam() : m_nTeamId;
}

bool ZVUserTankShp::IsGod()
{
    return ZVTankShp::IsGod() || m_bGod != 0;
}

bool ZVUserTankShp::IsIgnored()
{
    return ZVTankShp::IsIgnored() || m_bIgnore != 0;
}

// int8 3; int32 battle id; int32 money; int32 0
void ZVUserTankShp::SetJunka(int junka)
{
    // The amount is stored even when unlinked; just the message needs a player. A value of -20 is
    // kept and sent as 0.
    m_nJunka = std::max(junka, 0);
    if (!m_pUser)
        return;
    ZuvaPacket pk;
    pk.set_msg_type(zvhostmsg::kUpdateMyData);
    pk.set_int8(zvhostmsg::kMyDataJunka);
    pk.set_int(m_GameBase.nBattleId);
    pk.set_int(m_nJunka);
    pk.set_int(0);
    m_pUser->SendMsgToClient(&pk);
}

// int8 2; int32 battle id; int32 exp; int32 exp the level needs; int32 0
void ZVUserTankShp::SetExp(int exp)
{
    ZVTankShp::SetExp(exp);
    if (!m_pUser)
        return;
    ZuvaPacket pk;
    pk.set_msg_type(zvhostmsg::kUpdateMyData);
    pk.set_int8(zvhostmsg::kMyDataExp);
    pk.set_int(m_GameBase.nBattleId);
    pk.set_int(m_GameBase.nExp);
    // Level 0 needs 100, level 3 needs 3 * 75 + 100 = 325.
    pk.set_int(m_GameBase.nLevel * 75 + 100);
    pk.set_int(0);
    m_pUser->SendMsgToClient(&pk);
}

void ZVUserTankShp::CheckLevelUp()
{
    // The counters go by the level the tank leaves, so one call that raises it from 3 to 5 counts
    // under kLevelUpFrom3 alone.
    const int before = m_GameBase.nLevel;
    ZVTankShp::CheckLevelUp();
    if (m_GameBase.nLevel == before)
        return;
    if (before == 3)
        ++m_Stats.nCounters[ZVUserBattleStats::kLevelUpFrom3];
    else if (before == 5)
        ++m_Stats.nCounters[ZVUserBattleStats::kLevelUpFrom5];
    else if (before == 6)
        ++m_Stats.nCounters[ZVUserBattleStats::kLevelUpFrom6];
}

void ZVUserTankShp::SetHp(int hp)
{
    ZVTankShp::SetHp(hp);
}

void ZVUserTankShp::SendReport(int textId)
{
    zvhostmsg::SendInts(m_pUser, zvhostmsg::kSingleReport, {textId});
}

// int8 1; uint64 owner guid; ZVPlayerTankBasePk (440 bytes); int8 spawn kind
void ZVUserTankShp::SendActionCreate(tank_spwan_type spawn)
{
    ZVBattleFeildShp* feild = GetBattleFeild();
    if (!m_pUser || !feild)
        return;
    ZVPlayerTankBasePk pk {};
    GetBaseDataPk(&pk);
    const uint64_t guid = m_pUser->GetClientGuid();
    // The size is the sum of the four fields written below: 1 + 8 + 440 + 1 = 450 bytes. A change
    // to the fields must change it too.
    if (ZuvaPacket* batch = feild->BeginAction(battle_tank_create, 1 + 8 + int(sizeof pk) + 1)) {
        batch->set_int8(kActionCreatePlayerTank);
        batch->set_uint64(guid);
        batch->set(&pk, int(sizeof pk));
        batch->set_int8(int8_t(spawn));
    }
}

void ZVUserTankShp::GetBaseDataPk(ZVPlayerTankBasePk* out)
{
    if (!out || !m_pUser)
        return;
    ZVTankShp::GetBaseDataPk(&out->base);
    const int16_t exp = int16_t(m_GameBase.nExp);
    // Written after the base fill so that it has the last word; memcpy needs no alignment at this
    // byte offset.
    std::memcpy(reinterpret_cast<uint8_t*>(&out->base) + kZVPlayerTankExpOffset, &exp, sizeof exp);
    const uint64_t now = ZVGetTimeTick();
    for (int slot = 0; slot < ZVPlayerTankBasePk::kWeaponSlots; ++slot) {
        out->nWeaponCoolDownMs[slot] = GetShootCD(slot, false);
        // A reference into the game state: a slot that was never set is stamped with the current
        // time there, not just in the record.
        uint64_t& ready = m_GameBase.nWeaponReadyTime[slot];
        if (ready == 0)
            ready = now;
        // The comparison keeps the unsigned subtraction from wrapping. Ready at 5000 with now at
        // 4200 gives 800 ms; ready at 4000 gives 0.
        out->nWeaponWaitMs[slot] = ready > now ? int32_t(std::min<uint64_t>(ready - now, INT32_MAX)) : 0;
    }
}

void ZVUserTankShp::ClearTank()
{
    // The qualified call is essential: the override of DoFree calls ClearTank, so an unqualified
    // call would recurse without end.
    ZVTankShp::DoFree();
    m_nAimX = 0;
    m_nAimY = 0;
    m_nNextStepTime = 0;
    m_GameBase = ZVTankGameBase {};
    m_nFollowControlType = 0;
    m_bAutoAtk = 0;
    m_nNextAutoAtkTime = 0;
    m_nHelicopterReadyTime = 0;
}

void ZVUserTankShp::DoFree()
{
    ClearTank();
    if (m_pUser) {
        // The player may already control another tank, and that one must stay in place.
        if (m_pUser->GetControlTank() == this)
            m_pUser->SetControlTank(nullptr);
        m_pUser = nullptr;
        ZVBulletCells::NoteTeamChange();
    }
    m_StorageList.clear_objs();
}

void ZVUserTankShp::LeaveGame()
{
    // Map and battlefield are taken before the teardown below, and the reports go out while the
    // team and name are still there.
    ZVBattleMap* map = m_pBattleMap;
    ZVBattleFeildShp* feild = GetBattleFeild();
    if (feild) {
        if (m_pUser)
            map->SendReport(15, 0, nullptr, 0, nullptr, 0, 0);
        else
            map->SendReport(15, m_nTeamId, m_szName, 0, nullptr, 0, 0);
    }
    SendActionDestroy(bt_tank_destroy_removed, bt_infantry_death_none);
    if (map)
        map->SendBulletsDestroy(this, false);
    ClearFromMap();
    DoFree();
    // Last: the battlefield destroys this object. The owner also takes back
    // a tank whose map has already left the battle, which would otherwise
    // stay in the pool and keep the tick running for nobody.
    if (ZVBattleFeildShp* owner = m_pOwnerFeild ? m_pOwnerFeild : feild)
        owner->RemoveLinkTank(this);
}

void ZVUserTankShp::Process()
{
    if (!m_pBattleMap || m_pBattleMap->IsFree() || !IsLive())
        return;
    ZVTankShp::Process();
    // The base step can end the tank; its state is then cleared, and neither attack nor move runs
    // in this tick.
    if (!IsLive()) {
        ClearTank();
        return;
    }
    if (m_bAutoAtk) {
        ProcessAutoAtk();
        if (!m_pBattleMap || m_pBattleMap->IsFree() || !IsLive())
            return;
    } else {
        m_nNextAutoAtkTime = 0;
    }
    const uint64_t now = ZVGetTimeTick();
    if (m_nNextStepTime != 0 && m_nNextStepTime <= now)
        ProcessMoveStep(now);
}

void ZVUserTankShp::ProcessMoveStep(uint64_t now)
{
    const bool forced = m_nMoveState == 1 || m_nMoveState == kMoveStateAsAI;
    int dx = 0;
    int dy = 0;
    if (!forced) {
        // The step time is left as it is, so the move stays due and is tried again each tick until
        // the tank is no longer bound.
        if (GetBindBuilding())
            return;
        if (!GetMoveVecByAimPos(dx, dy)) {
            m_nNextStepTime = 0;
            return;
        }
        int moveTime = GetMoveSpeed();
        VectorMove(dx, dy, moveTime, true, nullptr);
        // A step at 1000 that takes 250 ms makes the next one due at 1250; a negative time counts
        // as 0.
        m_nNextStepTime = now + uint64_t(std::max(moveTime, 0));
        return;
    }
    if (!GetMoveVecByAimPos(dx, dy)) {
        m_nNextStepTime = 0;
        return;
    }
    unsigned char blockTile = 0;
    int moveTime = m_nMoveSpeed;
    VectorMove(dx, dy, moveTime, true, &blockTile);
    // Carried over, so the next forced step starts from this time instead of GetMoveSpeed.
    m_nMoveSpeed = moveTime;
    m_nNextStepTime = now + uint64_t(std::max(moveTime, 0));
    if (!IsLive() || !m_pBattleMap || m_pBattleMap->IsFree())
        return;
    const bool onAim = m_GameBase.x == m_nAimX && m_GameBase.y == m_nAimY;
    // A forced move goes on until it reaches its aim or the step reports a blocking tile.
    if (!onAim && blockTile == 0)
        return;
    // Pulling the aim to the current cell drops what was left of a blocked move, so the ordinary
    // steps that follow do not resume it.
    m_nAimX = m_GameBase.x;
    m_nAimY = m_GameBase.y;
    m_nMoveState = 0;
    m_nMoveSpeed = GetMoveSpeed();
    // int32 battle id; int32 x; int32 y; int32 lock flag 0; int32 time 0
    if (ZVBattleFeildShp* feild = GetBattleFeild()) {
        // Five int32 fields make the 20 bytes.
        if (ZuvaPacket* batch = feild->BeginAction(battle_tank_lock_move, 20)) {
            batch->set_int(m_GameBase.nBattleId);
            batch->set_int(m_GameBase.x);
            batch->set_int(m_GameBase.y);
            batch->set_int(0);
            batch->set_int(0);
        }
    }
}
