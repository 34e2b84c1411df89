#pragma once

#include "foundation/ZVList.h"
#include "foundation/zv_types.h"
#include "player/ZVTankGameBase.h"
#include "sim/host/MovePk.h"
#include "sim/host/ZVBtMissionSlot.h"
#include "sim/host/ZVPlayerTankBasePk.h"
#include "sim/host/ZVTankShp.h"

#include <cstdint>

class ZVAITankShp;
class ZVUserShp;
class ZuvaPacket;
struct Table_BtMission;
struct Table_MapInfo;
struct Table_TankData;
struct ZV_DB_GameSaveTemp;
struct ZV_RewardBase;

// What the automatic attack picked: a tank and the direction it lies in.
struct ZVAutoAtkTargetInfoRet {
    ZVTankShp* pTarget = nullptr;
    bt_direction_type direct = bt_direction_none;
};

// A player's tank on the battle host: a tank linked to a connected player.
// It owns the player's battle money, base storage, battle missions and battle
// statistics for the length of a battle. Kept in the battlefield's player-tank
// pool and constructed afresh on reuse.
//
// Without a tank on the field (after a death or a return to base) the object
// stays linked: its game state is zero and it is not live.
class ZVUserTankShp : public ZVTankShp {
public:
    static constexpr int kFollowSlots = 3;
    static constexpr int kTrailCells = 8;
    static constexpr int kDiscoverySlots = 12;
    static constexpr int kForcedMoveMs = 250;   // conveyors and ice
    static constexpr int kGoHomeSeconds = 45;
    static constexpr int kAutoAtkIdleSteps = 200;
    static constexpr int kTrainingGroundKind = 4; // map-info column 4: firing costs nothing

    // A follower that waits to rejoin the player on the next map; the slot
    // is used when its state has a tank row.
    struct TempFollowTank {
        ZVTankGameBase game;
        char szName[kNameSize];
        char szHeadIcon[kHeadIconSize];
    };
    struct TrailCell {
        int32_t x;
        int32_t y;
    };

    ZVUserTankShp() = default;
    ~ZVUserTankShp() override = default;

    // Overrides of the tank's virtual operations.
    // ClearTank, then the link to the player is dropped and the base storage
    // emptied.
    void DoFree() override;
    // The per-tick step: the tank's own step, automatic attack, and the next
    // grid step of a move in progress.
    void Process() override;
    bool CheckAttachmentAtt() override;
    bool CheckProcessAttachmentPssCost(Table_Weapon* weapon) override;
    void ProcessAttachmentPssCost(Table_Weapon* weapon) override;
    // Outside the training ground a shot costs the weapon's price in battle
    // money; during a mission a shot the money does not cover is refused.
    bool DoFire(int slot, int value, unsigned char launch) override;
    bool IsIgnored() override;
    bool IsGod() override;
    bool IsAI() override { return false; }
    // The player's team while linked, else the tank's own.
    int GetTeamId() override;
    // The base placement, then the trail and the floor effects (conveyors,
    // ice, city gates).
    void SetPos(int x, int y, int& moveTime, bool touch) override;
    int GetJunka() override { return m_nJunka; }
    void SetExp(int exp) override;
    void CheckLevelUp() override;
    void SetHp(int hp) override;
    // Action 0 kind 1; only while linked and on a map of a battlefield.
    void SendActionCreate(tank_spwan_type spawn) override;
    // Pick-ups, doors and transporters (ZVUserTankShp_doors.cpp). Captured
    // tanks go into the base storage, money and discoveries to the player;
    // then the tank's own pick-up rules. Doors take the tank into the base
    // or to another map; a door that would put the tank into a full base
    // leaves it on the field.
    bool ItemTouch(ZVBtObjectShp* item) override;
    bool TransPortTouch(ZVBtObjectShp* building) override;
    bool NextDoorTouch(ZVBtObjectShp* door) override;

    // Link and life cycle (ZVUserTankShp.cpp).
    // Binds the player; with a map that has a row, the player's control tank
    // becomes this one and the missions and move state start afresh.
    void Link(ZVBattleMap* map, ZVUserShp* user, int team, bool flag);
    // The map and team after a map change.
    void Init(ZVBattleMap* map, int team);
    // Off the field, still linked: money, storage and missions stay.
    void ClearTank();
    // The player's link closed: the tank leaves the map and the battlefield.
    void LeaveGame();
    // Never below 0; the player is told (message 28 kind 3).
    void SetJunka(int junka);
    // Message 47 to this player only.
    void SendReport(int textId);
    ZVUserShp* GetUser() const { return m_pUser; }

    // Records (ZVUserTankShp.cpp) and the world snapshot
    // (ZVUserTankShp_snapshot.cpp).
    using ZVTankShp::GetBaseDataPk;
    // Nothing while the tank is not linked.
    void GetBaseDataPk(ZVPlayerTankBasePk* out);
    // Message 2 to the player. A snapshot too large for one message sends
    // what fits and the rest in messages the view already knows (a private
    // batch of creation records, storage messages 10).
    void SendAllBattleFieldInfoToClient();

    // Player commands (ZVUserTankShp_move.cpp).
    void DoMove(MovePk& move);
    void DoBull(MovePk& move);
    void DoWeaponDirect(bt_direction_type dir);
    // Message 58.
    void DoFireCooding(int value);
    // Starts the helicopter return cooldown; message 15 with its seconds.
    void DoGoHomeCooding();
    bool IsCanUseHolicapterGoBack() const;

    // Automatic attack (ZVUserTankShp_fire.cpp, with the shots' price).
    void SetAutoAtk();
    void CancelAutoAtk();
    void ProcessAutoAtk();
    bool SelectTarget(ZVAutoAtkTargetInfoRet& ret);
    // The line search of the automatic attack; null with a range below 1.
    ZVTankShp* CheckEnemyOnCross(bt_direction_type& dir, int lanes, int range, int minimum, bool arcing,
                                 bool withHidden, bool friends);
    // The direction of a building to wreck, or 0.
    bt_direction_type WreckBuilding();
    ZVBtObjectShp* CheckEnemyBuilding(bt_direction_type& dir, int range);

    // Base storage (ZVUserTankShp_storage.cpp). Entries are tanks or bare
    // attachments, each with its own storage id; the storage holds at most
    // what the battle save can keep.
    static constexpr int kMaxStorage = 28;
    ZVTankGameBase* GetStorageTank(int storageId);
    int GetStorageObjCount() const { return m_StorageList.count(); }
    // Entries with a tank.
    int GetStorageTankCount() const;
    bool IsStorageFull() const { return GetStorageObjCount() >= kMaxStorage; }
    // A copy of a state with a tank row (the burning is put out); with
    // notify, message 10. False when nothing was added: no tank row, no
    // linked player, a full storage.
    bool AddStorageTank(ZVTankGameBase& state, bool notify);
    // A bare attachment entry; with notify, message 10 with the storage id
    // and the attachment only. False without a linked player or with a full
    // storage.
    bool AddStorageTankAttachment(ZVTankGameBase& state, bool notify);
    // Message 10 with the entry.
    void UpdateStorageTank(ZVTankGameBase& entry);
    // Message 12 {int32 storage id}, also when no entry has the id.
    void RemoveStorageTank(int storageId);
    // One pass of the base's repair (once a second); message 11 per entry
    // that was repaired.
    void RepairStorageTank();
    // The record of an entry as the storage messages carry it (no buffs).
    static ZVStorageTankPk StorageRecord(const ZVTankGameBase& entry);

    // Tank choice (ZVUserTankShp_select.cpp).
    // Replaces the tank in play by the tank and attachment asked for, paid
    // from the battle money during a mission and from the level's budget
    // otherwise; the ids are changed to what was chosen. False, with nothing
    // changed, when the choice is refused.
    bool SelectTank(int& tankId, int& attachmentId);
    // The battle price of the player's favourite tank and attachment.
    int GetMyCost();

    // Followers (ZVUserTankShp_follow.cpp).
    // Hands an item the tank could not use to the first follower that needs it.
    void PassOnItemToFollow(ZVBtObjectShp* item) override;
    // The followers that waited through a map change join the player again;
    // message 50 for each.
    void SendAllTempFollowAiTanks();
    // The AI tank follows this tank from now on (mode 8, follower mark).
    void AdoptFollower(ZVAITankShp& tank);
    // Message 52 {int32 battle id}: a follower left the player.
    void SendLeavelAIFollow(int battleId);
    void SetAIFollowControlType(uint8_t type) { m_nFollowControlType = type; }
    int GetAIFollowControlType() const { return m_nFollowControlType; }

    // Missions (ZVUserTankShp_missions.cpp).
    // Applies a mission kind's rule to every slot of that kind; with notify
    // and a change, message 23 with flag 1.
    void UpdateMission(bt_mission_type kind, int value, bool notify);
    // The state of every slot whose mission is of the kind.
    void setMissionState(bt_mission_type kind, int state);
    // The first slot's of the kind; 0 when none.
    uint8_t getMissionState(bt_mission_type kind);
    Table_BtMission* getMissionInfoByType(bt_mission_type kind);
    // Message 23 {64-byte mission record; int32 flag}.
    void UpdateMissionDataToClient(uint8_t flag);
    BtMissionSlot* getMissionById(int missionId);
    // Accumulated mission time plus the time since the mission clock started.
    int GetMissionTime() const;
    // The training ground's mission; messages 23, 39 and 42.
    void StartXunLianeMission();
    // Closes the mission doors and sluices and clears the battle state.
    void GiveUpMission();
    // The player's done flag of a mission part at a difficulty; mission ids
    // below 100 have none.
    void SetMissionDone(int missionId, int sub, bt_map_levelhard levelHard);
    void SetMapUnlock(int mapId, bt_map_levelhard levelHard, bool unlock);

    // Rewards (ZVUserTankShp_reward.cpp).
    static constexpr int kMaxRewards = 30;
    // Appends at most one reward of the kind to a list of kMaxRewards.
    void DoReward2Item(ZV_RewardBase* list, int& count, int kind, const Table_BtMission* mission,
                       const Table_MapInfo* mapInfo, int value);
    int GetMissionRewardPinzRand(const Table_BtMission* mission);
    // Keeps a discovery in the first free slot; message 27. A full list
    // drops it.
    void AddDescoverReward(int kind);
    // Slots up to the last filled one.
    int GetDescoverRewardCount() const;
    // Pays the hostages the tank brought back as experience; report 343.
    void DoRenZhiPrize();

    // Battle save and battle end (ZVUserTankShp_save.cpp,
    // ZVUserTankShp_battle_end.cpp).
    // Message 30 with the battle save; nothing off the field.
    void SaveGameTempToClient();
    // Settles the end of the player's mission; false (nothing sent) when it
    // cannot.
    bool NoticeBattleEnd(int winner);
    // Clears the battle state; a tank in play starts again from level 0
    // (action 18).
    void ClearGameInfo();
    // Revive, reset and the training ground (ZVUserTankShp_revive.cpp).
    // Puts a dead tank of a linked player back on its main map: on map 501
    // the newest stored tank at the map's start, elsewhere at the start
    // building the newest stored tank during a mission, else the favourite
    // tank. Without force it waits while a mission runs or while the base
    // at an own base door holds tanks. True when the tank is back.
    bool ReviveTank(bool force);
    // The tank in play becomes the favourite tank again at level 0; an
    // attachment the player does not own leaves the mounted one as it was.
    void RetsetTank();
    // The base storage becomes the training set: every owned tank at level
    // 3 and every owned attachment at its last grade, leaving one place for
    // the tank the player brings in; no message.
    void SetupXunLianChang();
    // Stores the tank's own state (with notify, message 10), announces its
    // leaving (action 1 of the kind), ends its bullets and takes it off the
    // field; false, with nothing changed, when the base cannot take it.
    bool LeaveFieldIntoStorage(bool notify, bt_tank_destroy_type kind);

    // Battle start (ZVUserTankShp_start.cpp, ZVUserTankShp_missions.cpp,
    // ZVUserTankShp_save.cpp).
    // Places and announces the tank from a state; nothing without a map, a
    // tank row or a linked player. cooldown starts the return cooldown.
    void InitTankTake(ZVBattleMap* map, ZVTankGameBase& state, int team, bool cooldown, tank_spwan_type spawn);
    // The base storage becomes the first tank of a new player; no message.
    void FirstGet();
    // Starts the missions of a mission map: starting money and storage, the
    // four mission slots, mission doors and sluices; messages 13, 23, 39.
    void SetupMission(Table_MapInfo* mapInfo);
    // Restarts the mission clock of a running mission; message 42.
    void StartMission();
    // Money, statistics, storage, missions, discoveries and mission time of
    // a saved battle; nothing without a linked player.
    void LoadGameTempInitData(const ZV_DB_GameSaveTemp& save);

    bool HasMission() const { return m_Missions[0].nMissionId != 0; }
    bool IsOnTrainingGround() const;

    ZVUserShp* m_pUser = nullptr;         // null when not linked
    uint64_t m_nNextStepTime = 0;         // next grid step of a move; 0 = none in progress
    ZVList<ZVTankGameBase> m_StorageList; // the player's base storage
    int32_t m_nDescovers[kDiscoverySlots] = {};
    int32_t m_nJunka = 0;                 // battle money, never below 0
    BtMissionSlot m_Missions[kZVMissionSlots] = {};
    uint64_t m_nMissionStartTick = 0;
    int32_t m_nMissionTime = 0;           // accumulated ms
    ZVUserBattleStats m_Stats = {};
    uint8_t m_bLockAttachment = 0;
    uint8_t m_bGod = 0;                   // IsGod also while set
    uint8_t m_bIgnore = 0;                // IsIgnored also while set; set inside a city
    TrailCell m_Trail[kTrailCells] = {};  // newest first
    TempFollowTank m_TempFollow[kFollowSlots] = {};
    uint8_t m_nFollowControlType = 0;
    int32_t m_nRandomDropCount = 0;
    uint8_t m_bAutoAtk = 0;
    uint64_t m_nNextAutoAtkTime = 0;
    uint64_t m_nHelicopterReadyTime = 0;
    uint8_t m_nAutoAtkIdle = 0;
    bool m_bLinkFlag = false;             // stored by Link, not used
    // The battlefield whose pool holds the tank: a tank whose map has left
    // the battle still goes back to it when its player leaves.
    ZVBattleFeildShp* m_pOwnerFeild = nullptr;

    void ClearTempFollowTanks();

private:
    void PushTrail(int x, int y);
    // Conveyors, ice and city gates after a placement.
    void ApplyFloorEffects(int oldX, int oldY);
    void StartForcedMove(int x, int y);
    void CheckCityGate(bt_direction_type moveDir);
    // One grid step of a move in progress.
    void ProcessMoveStep(uint64_t now);
    // The ram of one probe cell; false when the battle ended.
    bool BullAt(const ZVPoint& cell);
    // Fire or turn toward a found direction.
    void AttackOrTurn(bt_direction_type dir);
    bool CanAfford(int cost) const;
    // A chosen tank and attachment as the player owns them: a new battle
    // id, the player's attributes and generations, full hit points, weapon
    // up; false without the tank row.
    bool MakeChosenState(int tankId, int attachmentId, ZVTankGameBase& out);
    // The newest stored tank, taken out of the base (message 12); false
    // when the base holds none.
    bool TakeLastStorageTank(ZVTankGameBase& out);
    // A captured tank of the item goes into the base; false for a team
    // without a base.
    bool CaptureTank(Table_TankData& row, const ZVBtObjectShp& item);
    // Into the base without notice (message 10), then bound to the other
    // map once the batch with the leaving is sent; false when the base
    // cannot take the tank.
    bool LeaveForMap(ZVBattleMap* next);
    void PassStageDoor(const ZVBtObjectShp& door);
    void PassMapDoor(const ZVBtObjectShp& door);
    void PassMapSelectionDoor();
    void PassTrainingDoor();
};
