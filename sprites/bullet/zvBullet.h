#pragma once

#include "engine/render/Sprite.h"
#include "foundation/zv_types.h"
#include "sim/world/ZVBulletBase.h"
#include "ui/ZVBulletSpriteLink.h"

#include <cstdint>
#include <list>
#include <utility>

struct Table_Weapon;
class ZVLatticeLink;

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

    // Flight, filled in by the flight code: the first step from a cell, and
    // the end of a start delay.
    bool move_bullet(int x, int y, int direction);
    void delayMove(zvengine::Node* node);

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

    int m_nAimN = 0, m_nAimC = 0;
};
