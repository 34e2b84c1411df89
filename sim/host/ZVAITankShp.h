#pragma once

#include "sim/host/MovePk.h"
#include "sim/host/ZVTankShp.h"

#include <cstdint>

struct zvPlPath;
struct Table_MapInfo;
class ZVUserTankShp;

// What SelectTarget found: the target, the direction toward it and the weapon
// slot that sees it (-1 none).
struct ZVAITargetInfoRet {
    ZVTankShp* pTarget = nullptr;
    bt_direction_type nDirect = bt_direction_none;
    int32_t nWeaponSlot = -1;
};

// A tank that no player steers: AI tanks, infantry, turrets, helicopters,
// bosses and their henchmen, summoned units, adopted followers and ghost
// players. Pooled in each battle map's AI list, constructed afresh on reuse.
// A decide, move and wait loop throttled by a millisecond action deadline:
// until the deadline passes the tank does nothing, and a deadline of 0 keeps
// it inert for good.
//
// State and main step: ZVAITankShp.cpp, ZVAITankShp_process.cpp; hits,
// death and pick-ups: ZVAITankShp_life.cpp; movement:
// ZVAITankShp_move.cpp, ZVAITankShp_freemove.cpp; targeting and firing:
// ZVAITankShp_target.cpp, ZVAITankShp_fire.cpp; following:
// ZVAITankShp_follow.cpp; bosses and special units: ZVAITankShp_boss.cpp,
// ZVAITankShp_boss_idle.cpp, ZVAITankShp_trainroom.cpp.
class ZVAITankShp : public ZVTankShp {
public:
    enum AI_Mode : int32_t {
        AI_Mode_Hidden = -1, // the boss is off the map; only its idle skill runs
        AI_Mode_Inert = 0,
        AI_Mode_Free = 1,
        AI_Mode_Free2 = 2,
        AI_Mode_PathPatrol = 3,
        AI_Mode_PathOnce = 4,
        AI_Mode_PathUntilTarget = 5,
        AI_Mode_Guard = 6,
        AI_Mode_GuardUntilWoken = 7,
        AI_Mode_Follow = 8,
        AI_Mode_Escort = 9,
    };
    // How an idle tank with a free-turning turret picks a weapon direction:
    // 1..4 a fixed direction, 5 the enemy or random, 6 the enemy or the player.
    enum AIDirect_Mode : int32_t {
        AIDirect_Mode_None = 0,
        AIDirect_Mode_Up = 1,
        AIDirect_Mode_Right = 2,
        AIDirect_Mode_Down = 3,
        AIDirect_Mode_Left = 4,
        AIDirect_Mode_Random = 5,
        AIDirect_Mode_Player = 6,
    };
    enum zv_ai_state : int32_t {
        zv_ai_state_decide = 0,
        zv_ai_state_move = 1, // moving to the move aim
        zv_ai_state_wait = 2,
    };
    static constexpr int kSight = 14;
    static constexpr int kFarSight = 32; // tank rows of AI kind 8
    static constexpr int kMaxPathChoices = 20;
    static constexpr int kSlots = 6; // weapon slots of a tank row

    // Mode 1, sight 14, first-shot delay and asleep on, direction mode 5.
    ZVAITankShp();
    ~ZVAITankShp() override;

    // Places the tank; a tank with a host is placed without marking its
    // footprint. Mode 0 takes the row's default mode.
    void InitTank(ZVBattleMap* map, ZVTankGameBase& game, int team, AI_Mode mode, bool announce, ZVTankShp* host,
                  tank_spwan_type spawn);

    // Overrides of the tank's virtual operations.
    void DoFree() override;
    void Process() override;
    void OnDamage(ZVBulletBase& bullet) override;
    void OnFire() override;
    bool IsIgnored() override;
    bool IsGod() override;
    bool IsUnimped() override;
    bt_direction_type GetDirectCW(bt_direction_type direct) override;
    bool ItemTouch(ZVBtObjectShp* item) override;
    int GetMaxHp() override;
    int GetAttchmentMaxHp() override;
    int GetMoveSpeed() override;
    using ZVTankShp::GetShootCD;
    int GetShootCD(Table_Weapon* weapon, bool attachment) override;
    ZVTankShp* GetHost() override;
    bt_direction_type GetWeaponWorldDirect() override;
    int GetLockActiveIdx() override;
    int GetSightLevel() override;

    // Death: the tank that replaces this one (a boss's next stage) or null;
    // *replaced is set when there is one.
    ZVTankShp* OnDead(ZVTankShp* killer, bool* replaced);

    // Mode, target and timing.
    void SetHost(ZVTankShp* host);
    ZVTankShp* GetTarget() const;
    void SetTarget(ZVTankShp* target);
    // Drops the target and the host when they are that tank's block,
    // comparing the pointers only: called while the tank is freed, before
    // its block is parked and can no longer be read.
    void ForgetTank(const ZVTankShp* tank);
    void MissingTarget();
    // Sets the mode and, for the path modes, a path that starts or ends on
    // the tank's cell; without one the tank roams freely (mode 1).
    void SetAIMode(AI_Mode mode);
    AI_Mode GetAIMode() const { return m_nAIMode; }
    bool IsFreeMode() const;
    bool IsPathMode() const;
    // Deadline := now + ms.
    void SetActionDelay(uint64_t ms);
    // Deadline := now + ms only when that is later; true when it moved.
    bool SetActionDelayTim(int ms);
    void SetActionDelayTimForce(int ms);
    void SetSight(int16_t sight) { m_nSight = uint8_t(sight); }
    void ResetSight();
    void SetFirstMvSp(int16_t ms) { m_nFirstMvSp = ms; }
    void SetFirstRtSp(int16_t ms) { m_nFirstRtSp = ms; }
    void SetWakeUp();
    void InitByActivePass();
    void CloneInfo(ZVAITankShp* other);
    void SetZhaoHuanWuFree();
    // The extra delay of a timer of t ms below full strength (hard level 100).
    int GetHardLevelCD(int t) const;

    // Movement (ZVAITankShp_move.cpp, ZVAITankShp_freemove.cpp).
    void StartMove(int x, int y, int time);
    void StopMove(zv_ai_state state);
    void DoMove();
    // One step toward (x, y) along one axis; true when the tank moved and
    // nothing blocked it.
    bool VectorMove4AI(int x, int y, int& time, uint8_t* blocked);
    bt_direction_type GetAimMoveDirect(int x, int y) const;
    void StartPathMove(bool directionHandled);
    void StartFreeCWMove(bool directionHandled);
    bool GetMoveAimPosByDirect(bt_direction_type dir, int& x, int& y);
    bool CheckAimCol(bt_direction_type dir, int x, int y);
    bool IsCollisionTankForMove(int x, int y);
    void ChongChi(bt_direction_type dir, int& x, int& y, int& time);
    // Turns the weapon; true when it turned. cwOut and timeOut may be null.
    bool DoWeaponDirect(bt_direction_type dir, bool weaponCheck, int spare, bool send, uint8_t* cwOut = nullptr,
                        int* timeOut = nullptr);
    bool IsCenterHench();
    void SelectRandomDirect();
    void SelectPlayerDirect();
    void SendMoveAimToClient(int x, int y, int time, MovePk::MoveEvent event);
    void SendWeaponDirectToClient(bt_direction_type dir, uint8_t cw, int time);
    void SendSetDirectToClient(bt_direction_type dir);

    // Targeting and firing (ZVAITankShp_target.cpp, ZVAITankShp_fire.cpp).
    bool SelectTarget(ZVAITargetInfoRet& result);
    void OnVigilance();
    bt_direction_type GetTargetDirect();
    bool CheckWeapon(bt_direction_type dir);
    // True when the target is in reach along dir; otherwise (x, y) is the
    // cell to approach.
    bool CheckTargetForFire(bt_direction_type dir, int& x, int& y);
    bool CheckTargetAimPosThrByBullet(bt_direction_type dir, bool arcing);
    int CheckTargetAimPosThrForMove(bt_direction_type dir, int k);
    bool SelectSkill();
    using ZVTankShp::DoFire;
    // The AI's shot of a slot: the first one after placement only waits.
    bool DoFire(int slot, int spare);
    // Every ready weapon that is not a skill.
    bool DoFire();
    int GetDoFireWaitTime();
    bool OnCast(int slot);
    bt_direction_type WreckBuilding();
    ZVBtObjectShp* CheckEnemyBuilding(bt_direction_type& dir, int range);
    bool SelectTailLockWeapon();

    // Following and summons (ZVAITankShp_follow.cpp).
    // Mode 8 with a player host whose followers come along (follow-control
    // type 0); never for a summoned unit (AI kind 6).
    bool IsFollowing();
    // One step of a fresh path toward the follower's place behind its host,
    // or its release when the host died or cannot be reached. Always 500.
    int StartFollowPlayer();
    // The follower leaves its host: no host, mode 1, direction mode 0, a
    // wait of 500 ms (a later deadline stays), no auto-fire, the follower
    // mark (buff 12) removed. The one release of every path: a lost host, a
    // lost way, a lost escort and the player's request 51.
    void ReleaseFollow();

    // Boss skills, training rooms and special units by tank id
    // (ZVAITankShp_boss.cpp, ZVAITankShp_boss_idle.cpp,
    // ZVAITankShp_trainroom.cpp); a tank whose id has none is unchanged.
    void InitBossState();
    void ProcessBossSpecSkillByIdle(bool forced);
    void StartBossSpecSkill();
    void ProcessBossSpecSkillByMove();
    bool ReadyBossSpecSkillByMove();
    bool ReadyBossSpecSkillByGoaway();
    bool ReadyBossSpecSkillByHurt();
    void OnStop();
    void ProcessBossStopMove();
    ZVTankShp* ProcessBossOnDead(ZVTankShp* killer, bool* replaced);
    void InformHenchTrainroomWork();
    void SpwanTankForTrainroom();
    void SpwanHelicopterForAutoS();

    zv_ai_state m_nAIState = zv_ai_state_decide;
    uint64_t m_nIdleSkillTime = 0;
    uint64_t m_nActionTime = 0;    // Process does nothing before it; 0 = never acts
    uint64_t m_nSummonEndTime = 0; // end of life of a summoned unit
    uint64_t m_nProtectTime = 0;   // IsGod while now is before it
    // Free moves: a signed budget of turns; path moves: +1 forward, -1 back.
    int8_t m_nTurnPref = 0;
    int32_t m_nWeaponSlot = 0;     // -1 none
    AI_Mode m_nAIMode = AI_Mode_Free;
    const zvPlPath* m_pPath = nullptr; // owned by the map row
    int32_t m_nPathIdx = 0;
    int16_t m_nBossCount = 0;
    int16_t m_nFireDistHint = 0;
    uint8_t m_nSight = kSight;
    bool m_bFirstShotDelay = true;
    bool m_bAsleep = true;
    int16_t m_nFirstMvSp = 0;
    int16_t m_nFirstRtSp = 0;
    int8_t m_nHenchOffsetX = 0; // offset from the host's cell (henchmen, base turrets)
    int8_t m_nHenchOffsetY = 0;
    bool m_bSkillArmed = false;
    bool m_bAimSettled = false;
    bool m_bJustPlaced = false;
    int8_t m_nAutoFireChance = 0;
    AIDirect_Mode m_nDirectMode = AIDirect_Mode_Random;
    uint8_t m_nStopWaits = 0;      // waits of 500 ms in state 2; a training host's work meter
    int8_t m_nNoTargetSteps = 0;
    int8_t m_nRandDirHold = 0;
    int8_t m_nIdleWaits = 0;
    int8_t m_nBossRotation = 0;
    int8_t m_nForcedShots = 0;
    uint8_t m_nLockActiveIdx = 0; // the map's stage index from which the tank acts; 0 = always
    int8_t m_nBossPhase = 0;
    bool m_bStartled = false;
    int8_t m_nSpawnerMade = 0;
    int32_t m_nMissionTag = 0;
    uint8_t m_nCounted = 0; // set when the tank counts in its team's living AI count

private:
    // How a decision of Process ends: on to the summon check, or done.
    enum class StepEnd { Summon, Done };
    struct DirectChoice {
        bool applied = false; // a direction went to DoWeaponDirect
        bool turned = false;
    };

    void PickPath();
    StepEnd ProcessMoving();
    StepEnd ProcessWaiting();
    StepEnd ProcessDecide();
    StepEnd ProcessIdle();
    void CheckSummonLifetime();
    DirectChoice ChooseIdleDirect(const ZVAITargetInfoRet& seen);
    // Fires the chosen slot and lets a cast pause its training host.
    bool FireSlot(int slot, bool* cast = nullptr);
    void ShareMoney(ZVBtObjectShp* item);
    bool CallReinforcement(ZVBtObjectShp* item);

    Table_Weapon* SlotWeapon(int slot) const;
    bool IsSlotReady(int slot) const;
    bool IsSlotNearReady(int slot) const;
    int HardLevel() const;
    bool IsGhostPlayer() const { return m_GameBase.nOwnerGuid != 0; }
    bool HasFreeTurret() const;
    // The host when it is a live AI tank of tank kind 3 whose own host is a
    // live AI tank of AI kind 2 (a part of a training room or big unit):
    // that top host, else null.
    ZVAITankShp* GetTopHostOfPart();

    // Following (ZVAITankShp_follow.cpp): a follower that cannot go on.
    void LeaveHost(ZVUserTankShp* player);

    // Bosses (ZVAITankShp_boss*.cpp, ZVAITankShp_trainroom.cpp). Timers 0..3
    // are the first four weapon-ready times; 0 or past is due.
    int BossTankId() const;
    bool IsBossTimerDue(int timer) const;
    void SetBossTimer(int timer, uint64_t ms);
    // A returned skill weapon's period (column 8), else 12 s.
    static uint64_t SkillPeriod(const Table_Weapon* weapon);
    // A live player tank of the other side on the map, or null.
    ZVUserTankShp* EnemyPlayer();
    // Buff 3, a wait of 1.5 s and the robot voice; false without arming when
    // the buff was required to change and did not.
    bool ArmSkill(bool needsBuffChange);
    void DropBuff(tank_buff_type kind);
    // Action 24 with the tank's battle id and body direction.
    void SendTankEvent(int event);
    void SendTankEventAt(int event, int x, int y);
    bool IsLockedByStage() const;
    // hp x segments / max + 1.
    int BossPhase();
    bool IsNewBossPhase();
    void HideBoss();
    void EnterPath(const zvPlPath& path, bt_direction_type facing);
    void DropNetBombNear(const ZVTankShp& player);
    void ProcessMinionIdle();
    void ProcessArenaBossIdle(bool forced);
    void JumpToArenaPath(ZVUserTankShp& player);
    void RebuildArena(Table_MapInfo& info);
    void ProcessPathBossIdle();
    void WatchFromPath();
    void AmbushFromHiding();
    int FirstLaneBlock(int x, int y, int dx, int dy) const;

    // Pool blocks are reused: a pointer counts only while the tank it meant
    // still carries the battle id it had when it was stored.
    ZVTankShp* m_pTarget = nullptr;
    int32_t m_nTargetId = 0;
    ZVTankShp* m_pHost = nullptr;
    int32_t m_nHostId = 0;
};

// The tank as an AI tank or a player's tank, or null.
ZVAITankShp* ZVAsAITank(ZVTankShp* tank);
ZVUserTankShp* ZVAsUserTank(ZVTankShp* tank);
