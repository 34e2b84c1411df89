#pragma once

#include "sim/host/ZVTankShp.h"

#include <cstdint>

struct zvPlPath;

// A tank that no player steers: AI tanks, infantry, turrets, helicopters,
// bosses and their henchmen, summoned units, adopted followers and ghost
// players. Pooled in each battle map's AI list, constructed afresh on reuse.
// A decide, move and wait loop throttled by a millisecond action deadline.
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

    // Mode 1, sight 14, first-shot delay and asleep on, direction mode 5.
    ZVAITankShp();
    ~ZVAITankShp() override;

    // Places the tank; a tank with a host is placed without marking its
    // footprint. Mode 0 takes the row's default mode.
    void InitTank(ZVBattleMap* map, ZVTankGameBase& game, int team, AI_Mode mode, bool announce, ZVTankShp* host,
                  tank_spwan_type spawn);

    void DoFree() override;
    ZVTankShp* GetHost() override;
    int GetLockActiveIdx() override;
    int GetSightLevel() override;

    void SetHost(ZVTankShp* host);
    ZVTankShp* GetTarget() const;
    void SetTarget(ZVTankShp* target);
    void SetAIMode(AI_Mode mode) { m_nAIMode = mode; }
    AI_Mode GetAIMode() const { return m_nAIMode; }
    void ResetSight();

    zv_ai_state m_nAIState = zv_ai_state_decide;
    uint64_t m_nIdleSkillTime = 0;
    uint64_t m_nActionTime = 0;    // Process does nothing before it; 0 = never acts
    uint64_t m_nSummonEndTime = 0; // end of life of a summoned unit
    uint64_t m_nProtectTime = 0;   // IsGod while now is before it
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
    uint8_t m_nStopWaits = 0;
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

private:
    void PickPath();

    // Pool blocks are reused: a pointer counts only while the tank it meant
    // still carries the battle id it had when it was stored.
    ZVTankShp* m_pTarget = nullptr;
    int32_t m_nTargetId = 0;
    ZVTankShp* m_pHost = nullptr;
    int32_t m_nHostId = 0;
};
