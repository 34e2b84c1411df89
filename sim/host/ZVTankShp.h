#pragma once

#include "foundation/zv_types.h"
#include "player/ZVTankGameBase.h"
#include "player/zv_player_types.h"
#include "sim/world/ZVBulletCells.h"
#include "sim/world/ZVObjShp.h"
#include "sim/world/zv_sim_types.h"

#include <cstdint>

class ZVBattleMap;
class ZVBattleFeildShp;
class ZVBtObjectShp;
class ZVBulletBase;
class ZVAITankShp;
struct ZVTankBasePk;
struct ZVPoint;
struct Table_Weapon;

// One tank on the grid of a battle map on the battle host: every AI tank,
// boss, infantry unit, turret, henchman and follower, and (through
// ZVUserTankShp) every player's tank. The map's two god objects are plain
// instances held by value, so this class is complete here and its header
// includes nothing of the map.
//
// A tank is live when its hit points are above 0, it has a tank row and its
// battle id is not 0. Operations that act on the map or send a record test
// that first and stop as soon as a step (a trigger, a hit, a ram) has left
// the tank not live or freed the map.
class ZVTankShp : public ZVObjShp {
public:
    static constexpr int kNameSize = 33;      // 32 characters and the terminator
    static constexpr int kHeadIconSize = 256; // 255 characters and the terminator
    static constexpr int kHenchmen = 32;
    static constexpr int kMoveStateAsAI = 5;  // a non-AI mover takes the AI's blocking rules
    static constexpr uint64_t kQuietMs = 3000;

    ZVTankShp();
    // A copy would share the original's place in its map's cell index.
    ZVTankShp(const ZVTankShp&) = delete;
    ZVTankShp& operator=(const ZVTankShp&) = delete;

    // The virtual operations in their slot order; ZVAITankShp and
    // ZVUserTankShp override them in part. Callers inside the class go
    // through the virtual table, so an override applies everywhere.
    ~ZVTankShp() override;
    // Clears the tank for reuse; map, team, name and icon stay until the
    // next InitTank.
    virtual void DoFree();
    // Takes the tank off its map's grid (targets, collision layers 0 and 1,
    // trigger plates under it).
    virtual void ClearFromMap();
    // Once per tick while placed.
    virtual void Process();
    // The attachment's shot after a main-gun shot; true when it acted.
    virtual bool CheckAttachmentAtt();
    // True: the attachment's passive shot costs nothing.
    virtual bool CheckProcessAttachmentPssCost(Table_Weapon* weapon);
    virtual void ProcessAttachmentPssCost(Table_Weapon* weapon);
    // Counter-shots when hit.
    virtual void OnDamage(ZVBulletBase& bullet);
    // Fires one weapon slot; true when a shot left.
    virtual bool DoFire(int slot, int maxDistance, unsigned char launch);
    virtual void OnFire();
    virtual bool IsIgnored();
    virtual bool IsGod();
    virtual bool IsUnimped();
    virtual bool IsAI();
    virtual int GetTeamId();
    // One step by (dx, dy), each -1, 0 or 1: pushes, rams, crushes and then
    // SetPos. True when the tank moved. blockTile (AI tanks) receives the
    // tile or marker that refused the step.
    virtual bool VectorMove(int dx, int dy, int& moveTime, bool touch, unsigned char* blockTile);
    // Places the tank's top-left cell at (x, y), clamped into the map.
    virtual void SetPos(int x, int y, int& moveTime, bool touch);
    virtual bt_direction_type GetDirectCW(bt_direction_type direct);
    // Picks up an item building; true when the item is used up.
    virtual bool ItemTouch(ZVBtObjectShp* item);
    virtual void PassOnItemToFollow(ZVBtObjectShp* item);
    // Transporter pads and stage plates.
    virtual bool TransPortTouch(ZVBtObjectShp* building);
    virtual bool NextDoorTouch(ZVBtObjectShp* building);
    virtual int GetJunka();
    virtual void SetExp(int exp);
    virtual void AddExp(int exp, int levelGap);
    virtual void CheckLevelUp();
    // No lower bound: SetHp(-5) stores -5.
    virtual void SetHp(int hp);
    virtual int GetMaxHp();
    virtual int GetAttchmentMaxHp();
    virtual int GetMoveSpeed();
    virtual int GetDirectSpeed();
    // Every tank has a critical chance of 5 % on top of its attributes.
    virtual int GetCritDamage(Table_Weapon* weapon, int damage, bool attachment, int extraChance, int* chanceOut);
    virtual int GetShootCD(int slot, bool attachment);
    virtual int GetShootCD(Table_Weapon* weapon, bool attachment);
    virtual ZVTankShp* GetHost();
    virtual bool AddBuff(tank_buff_type kind, char value);
    virtual bool RemoveBuff(tank_buff_type kind);
    virtual bt_direction_type GetWeaponWorldDirect();
    virtual int GetLockActiveIdx();
    virtual int GetSightLevel();
    // Action 0 kind 2 with the tank record.
    virtual void SendActionCreate(tank_spwan_type spawn);

    // Places the tank on a map from a copy of the given state. Nothing
    // without a map or a tank row in the state.
    void InitTank(ZVBattleMap* map, ZVTankGameBase& state, int team, bool announce, bool skipFootprint,
                  tank_spwan_type spawn);

    bool IsLive() const;
    ZVBattleFeildShp* GetBattleFeild() const;
    void SetName(const char* name);
    void SetHeadIcon(const char* icon);
    void SetTeamId(int team)
    {
        m_nTeamId = team;
        ZVBulletCells::NoteTeamChange();
    }
    int GetBattleId() const { return m_GameBase.nBattleId; }
    int GetWidth() const { return m_GameBase.GetWidth(); }
    int GetHeight() const { return m_GameBase.GetHeight(); }
    bool IsCopter() const;
    // The building that carries the tank, or null once that building was
    // freed or now stands for another object.
    ZVBtObjectShp* GetBindBuilding() const;
    void SetBindBuilding(ZVBtObjectShp* building);

    // Records for the clients; nothing without a map and its battlefield.
    void GetBaseDataPk(ZVTankBasePk* out);
    void SendActionDestroy(bt_tank_destroy_type kind, bt_infantry_deathtype death);
    void UpdateHpHub();
    void UpdateBuffToClient();
    void UpdateSpeedToClient();

    // Hit points and attachment.
    int GetHpPc();
    int GetAttchmentHp() const;
    void SetAttachmentHp(int hp);
    void InitAttachMent();
    int GetRepairHp() const;
    int GetAttchmentRepairHp() const;

    // Predicates.
    bool IsHide() const;
    bool IsBigBody() const;
    bool IsNotRotBody() const;
    bool IsNormalTank() const;
    bool IsInTheCollisionTiled(CollisionTiledType layer) const;
    // Weapon-bound kinds 6, 14, 16, 26 and 58 pack weapon id x 100 + amount:
    // the amount when weaponId names that weapon, else 0.
    int GetAttrValueByTankIdAndType(tank_technique_base_type type, int weaponId) const;
    int GetAttrValueByAttachmentIdAndType(tank_technique_base_type type, int weaponId) const;

    // Movement helpers.
    // Moves an upper tile one cell (action 9 kind 6); true when recorded.
    bool PushMove(int tile, int fromX, int fromY, int toX, int toY, int speed);
    // Moves a landing cell back against dir until the leading edge fits.
    void SetPosRemedy(int& x, int& y, bt_direction_type dir);
    // Teleports with action 24 event 4 (SetFlashPos) or 8 (SetFlashFlashPos).
    void SetFlashPos(int x, int y);
    void SetFlashFlashPos(int x, int y);
    // The unit step towards the aim cell; false on the aim cell.
    bool GetMoveVecByAimPos(int& dx, int& dy) const;

    // Henchmen: escorts that stand at offsets around the tank, kept out of
    // the collision layers and moved and turned with it.
    ZVAITankShp* CreateHenchman(int type, int ox, int oy, bt_direction_type dir, bool announce);
    void RotTransOffset(int& ox, int& oy, bt_direction_type dir, int w, int h) const;
    void HenchmanMove(int x, int y);
    void HenchmanDirect(bt_direction_type dir);
    int FindHechmanByType(int type, ZVTankShp** out, int max);
    void ClearHenchman(ZVTankShp* henchman);
    void ClearAllHenchmen(ZVTankShp* killer);
    // The henchman in a slot, or null for a free slot or one whose tank was
    // freed since.
    ZVTankShp* GetHenchman(int slot) const;
    // Followers: AI tanks spawned beside the tank that follow it for a while.
    ZVAITankShp* CreateFollower(int type, unsigned long long durationMs);
    bool GetSideRand(ZVPoint& out, bool copter);

    // Weapons (ZVTankShp_fire.cpp, ZVTankShp_aim.cpp).
    // The weapon of a slot 0..5; slot 1 is replaced by the weapon that
    // attribute 78 names (null when that weapon is absent).
    Table_Weapon* GetWeapon(int slot);
    // Range in cells; 0 without a weapon.
    int GetShootDist(Table_Weapon* weapon, bool attachment);
    int GetMinShootDist(const Table_Weapon* weapon) const;
    // Cells between the two footprints along the axis they share (1 for
    // neighbours, 0 for coinciding centres), -1 when they share neither.
    int GetTargetDistn(const ZVTankGameBase& other) const;
    // A tank of kind 4 is hit only from its weapon direction.
    bool IsFireToChomper(bt_direction_type dir) const;
    // The automatic air-strike weapons, once per tick.
    void ProcessWeapon();
    // The side shots set off by firing; true when a bullet was made.
    bool DoFireTriggleByAttr(int x, int y);
    // Line-of-fire searches for the first matching tank, or null. metalOnly:
    // only metal tiles stop the search.
    ZVTankShp* CheckEnemyOnCrossLine(bt_direction_type dir, int lanes, int steps, int minSteps, bool metalOnly,
                                     bool seeHidden, bool friends);
    ZVTankShp* CheckEnemyOnCross(bt_direction_type& dir, int lanes, int steps, int minSteps, bool metalOnly,
                                 bool seeHidden, bool friends, bool byShape);
    ZVTankShp* CheckEnemyOnCrossL(bt_direction_type diagonal, int x, int y, int steps, bool metalOnly, bool friends,
                                  bool damagedOnly);
    // The magnet: pulls metal crates in dir one cell towards the tank.
    void DoChiLi(bt_direction_type dir, int range, int speed);

    // Experience, buffs and pick-ups (ZVTankShp_exp.cpp).
    void ProcessBuff();
    // One bullet hit on a tank with buff 6.
    void UpdateAxe();
    // The respawn roll of a dying tank; true: it lives on at full hp.
    bool CheckChongSheng();

    // Attachment passives and the once-a-second step (ZVTankShp_passive.cpp).
    void ProcessAttachmentPss();
    void ProcessEventsPer1s();

    // Special skills 100..125 (ZVTankShp_skills.cpp): a fixed pattern of
    // bullets from the tank's footprint. The weapon row of the pattern's last
    // shots, or null for an unknown skill (113 included), a missing last
    // row, a targeted or aimed skill without a target, or a battle the
    // pattern ended.
    Table_Weapon* UseSpecialSkill(int skill);

    int32_t m_nAimX = 0;
    int32_t m_nAimY = 0;
    int32_t m_nMoveSpeed = 0;  // taken from GetMoveSpeed when placed
    uint8_t m_nMoveState = 0;  // move kind (3 = dash; 5 = the AI's blocking rules); 0 after InitTank
    ZVBattleMap* m_pBattleMap = nullptr; // null while not placed
    ZVTankGameBase m_GameBase {};
    int32_t m_nTeamId = 0;
    uint8_t m_nHitFlag = 0;    // set by a hit; the next 3-second repair is skipped and it is cleared
    char m_szName[kNameSize] = {};
    char m_szHeadIcon[kHeadIconSize] = {};
    int8_t m_nHenchmanCount = 0;   // used henchman slots (GetHenchman reads them)
    int8_t m_nFireTriggerPause = 0; // shots left before the double shot may trigger again
    uint64_t m_nQuietTime = 0;      // hide-return time: now + 3 s after every move and shot
    uint64_t m_nTriggerCoolTime = 0; // earliest next attribute-triggered bullet

protected:
    // AI tanks are listed in their map's cell index (ZVAITankShp sets it).
    bool m_bCellIndexed = false;

private:
    friend class ZVBattleMap;

    void MarkFootprint(bool on);
    // The ram of one front cell; false when the step must end (the map was
    // freed or the tank is no longer live).
    bool RamAt(const ZVPoint& cell);
    void ClearAttachment();
    void FireMoveTriggers(uint64_t now);
    void FlashTo(int x, int y, int event);
    // Frees slots whose tank was freed or reused since it was stored.
    void PruneHenchmen();
    // Skills 102 and 112: one shot at a random enemy near the tank, or at
    // an enemy player, reported at once.
    Table_Weapon* UseTargetedSkill(Table_Weapon* weapon, bool atPlayer);

    // Pool blocks are reused, so each non-owning pointer keeps the id of
    // the object it meant and is trusted only while the ids still agree.
    ZVBtObjectShp* m_pBindBuilding = nullptr;
    int32_t m_nBindBuildingId = 0;
    ZVTankShp* m_pHenchmen[kHenchmen] = {};
    int32_t m_nHenchmanIds[kHenchmen] = {};

    // The map's cell index keeps these (ZVBattleMap_tank_index.cpp): the
    // list of the cell the tank is filed under, and the creation order,
    // which is the order of the pool list the tank joined when it was made.
    ZVTankShp* m_pCellNext = nullptr;
    ZVTankShp* m_pCellPrev = nullptr;
    ZVBattleMap* m_pCellMap = nullptr;
    int32_t m_nCellSlot = -1;
    uint64_t m_nCreateSeq;
};
