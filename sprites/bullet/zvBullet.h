#pragma once

#include "engine/render/Sprite.h"
#include "foundation/zv_geometry.h"
#include "foundation/zv_types.h"
#include "sim/world/ZVBulletBase.h"
#include "ui/ZVBulletSpriteLink.h"

#include <cstdint>
#include <list>
#include <utility>

struct Table_Weapon;
class ZVLatticeLink;
class zvExplode;

// Diagonal flight: the point of a cell moves by the direction's corner
// (1 +w in x, 3 +h in y, 4 both, others nothing).
void OffsetObliquePos(bt_direction_type d, zvengine::Vec2& p);

// The client picture of one bullet of the host: built from its record and
// its weapon row, it shows the look of the row's bullet type (picture,
// frames, spin, blink, scale), makes the child bullets, plane passes and the
// aim-range grid some types carry, and flies itself cell by cell. It never
// decides damage; the host's destroy record ends it.
class zvBullet : public zvengine::Sprite, public ZVBulletSpriteLink {
public:
    // Action tags on the view; the child tag of the smoke trail.
    static constexpr int kTagHide = 1, kTagBlink = 2, kTagSpin = 3, kTagScaleFlash = 4, kTagFrames = 5;
    static constexpr int kSmokeTag = 100;
    static constexpr int kEffectZ = 9;
    static constexpr int kBurstWeapon = 106, kClusterWeapon = 105;

    static zvBullet* create();
    const char* kindName() const override { return "zvBullet"; }

protected:
    // Drawn as a plain sprite (beams and trails are nodes of their own).
    const std::type_info& drawsOnlyItsQuadKind() const override { return typeid(zvBullet); }

public:

    // Builds the view; false without map, tile map, weapon row, or when the
    // look ends the construction early. Joins the tile map only while cells
    // remain.
    virtual bool init_data(ZVLatticeLink* map, ZVBulletBasePk& rec);
    virtual bool initPicture(int kind);
    // A newer record of the same bullet.
    void update_data(ZVBulletBasePk& rec);

    void SetDirectType(bt_direction_type d);
    void init_animation(int kind, float delay);
    void set_spin(float seconds, float degrees);
    void set_blink(float seconds);
    void set_hide(float seconds);
    void set_scale_flash(float seconds);
    void set_swell(float seconds);
    void set_fadedelay(float seconds);
    void set_fadedelay_ok(zvengine::Node* node);
    void OnHide(zvengine::Node* node);
    void push_move(bt_direction_type d, int cells);
    void remove_this();

    // The point a bullet of direction d is drawn at on cell (x, y); atStep
    // for flight steps, which always take the half-cell shift.
    zvengine::Vec2 BulletPoint(int x, int y, bt_direction_type d, bool atStep) const;

    // Flight (zvBullet_flight.cpp). One step from cell (x, y): true when a
    // step started, false when the flight ended (its impact played).
    bool move_bullet(int x, int y, bt_direction_type d);
    // The end of a step: the next step, the next queued leg, or removal.
    void move_bulletEnd();
    // The end of a start delay: shown, its sound, the first step.
    void delayMove(zvengine::Node* node);
    // The cells the bullet covers across its flight (at most 8).
    static constexpr int kMaxRange = 8;
    void GetBulletCollisionRange(ZVPoint* points, int& count) const;
    // The local tests on the client's own picture of the map.
    bool col_barrier(int x, int y, bt_direction_type d) const;
    bool col_tanks(ZVLatticeLink* map) const;
    // The impact at (x, y); rangeSpent when the steps ran out.
    void col_event(bt_direction_type d, int x, int y, bool rangeSpent);
    zvExplode* create_explode(int kind, int x, int y, bt_direction_type d, float frameDelay, float startDelay,
                              float scale, bool withSound, int loops);
    zvengine::Sprite* create_flame(bt_direction_type d, int x, int y, float startDelay);
    zvengine::Sprite* create_chili(bt_direction_type d, int x, int y, float startDelay);

    // Beam and storm steps of the laser and storm bullets (zvBullet_beams.cpp).
    void updateLaserBeam(zvengine::Node* beam, zvengine::Vec2 start, bt_direction_type d);
    void updateLightningLaser(zvengine::Node* beam, zvengine::Vec2 start, bt_direction_type d);
    void updateLightningLaser2(zvengine::Node* beam, zvengine::Vec2 start, bt_direction_type d);
    void spawnRandomLightning(float volume);
    // The 64 strike offsets of the storm, in cells, as the storm draws them.
    static ZVPoint StormOffset(int index);

    // ZVBulletSpriteLink
    const Table_Weapon* GetWeaponRow() const override { return pWeapon; }
    int GetDirection() const override { return int(nDirect); }

    // The bullet type of the row; -1 without a row.
    int GetBulletType() const;
    int GetAimWidth() const { return m_nAimN; }
    int GetAimLength() const { return m_nAimC; }

    int32_t nTeam = 0;
    const Table_Weapon* pWeapon = nullptr;
    ZVLatticeLink* pLatticeMap = nullptr;
    int32_t nMoveLeft = 0;
    uint8_t bHitEnd = 0;
    int32_t nBulletId = 0;
    // The id the lattice map filed this view under (nBulletId then).
    int32_t nFiledBulletId = 0;
    int32_t nGridX = -1, nGridY = -1;
    int32_t nLoopSoundId = 0;
    uint8_t bOblique = 0;
    uint8_t nRangeExtra = 0;
    bt_direction_type nDirect = bt_direction_type(0);
    std::list<std::pair<bt_direction_type, int32_t>> listMoveLeg;
    zvengine::RefPtr<zvengine::Node> pBeamNode[3];

protected:
    ~zvBullet() override;

private:
    zvengine::Vec2 CellPoint(int x, int y) const;
    // The look of the row's bullet type; false ends the construction.
    bool InitLook(const ZVBulletBasePk& rec, float volume);
    bool InitCluster(const ZVBulletBasePk& rec);
    void InitPlanePass(int type, int team);
    void InitAimGrid();
    void Child(const ZVBulletBasePk& rec, float delay);
    void FadeOutIn(float seconds, bool swell);
    void PlayRowSound(float volume);
    // Lightning strikes, laser beams and storms; false ends the construction.
    bool InitLightningStrike(const ZVBulletBasePk& rec, float volume);
    void InitLaser(const ZVBulletBasePk& rec, float volume);
    void InitStorm(float volume);
    // A kind 1 or 9 explosion at half scale (beams and storms).
    void SmallExplosion(zvengine::Vec2 at);
    // The cell count of the beam head; true when it entered a new cell.
    bool BeamHeadMoved(zvengine::Node* beam, zvengine::Vec2 start, bt_direction_type d, zvengine::Vec2& head);
    // The impact table's pieces.
    zvExplode* RandomBlast(int x, int y, bt_direction_type d, float scale8, float scale9);
    void Crater(zvengine::Vec2 at, float scale);
    zvengine::Node* HeavyBlast(bt_direction_type d, int x, int y, float effectScale, float craterScale);
    zvengine::Node* Carpet(bt_direction_type d, bool flames);
    void Quake(int distance, int within, int count, float amplitude, float delay, float step);

    int m_nAimN = 0, m_nAimC = 0;
};
