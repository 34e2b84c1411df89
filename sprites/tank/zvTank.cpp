/*
 * Builds a tank's picture from a data row, then turns, fades and removes its parts. init_data
 * drops the old parts, lets init_body add the shadow and hull, and adds the weapons after them, so
 * methods that need a row or a part return early until it has run. Infantry gets no main weapon,
 * and its direction changes go to the body, which swaps frames instead of rotating. Other turns
 * are rotate actions under a tag, with each shadow given the same turn as its part. Release gives
 * up the part pointers but does not detach the nodes, so removal of the view from its parent
 * follows it.
 */
#include "sprites/tank/zvTank.h"

#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "engine/core/Actions.h"
#include "engine/render/Sprite.h"
#include "foundation/zv_geometry.h"
#include "player/PlayerDataBase.h"
#include "sprites/tank/zvBody.h"
#include "sprites/tank/zvTankParts.h"
#include "sprites/tank/zvWeapon.h"
#include "ui/ZVEffectSprite.h"
#include "ui/zvCom.h"

#include <cmath>
#include <cstdio>

using namespace zvengine;

zvTank* zvTank::create()
{
    return zvengine::create<zvTank>();
}

bool zvTank::init()
{
    // The parts take the view's opacity from setOpacity, never as a product.
    setCascadeOpacityEnabled(false);
    return Node::init();
}

zvTank::~zvTank() = default;

bool IsShadowWeapon(int picture)
{
    return picture == 20 || picture == 30 || picture == 33;
}

// Makes init_data repeatable: each part is detached from the view and then its pointer is cleared.
// Null parts are skipped, so the first build may call this too.
void zvTank::dropParts()
{
    auto drop = [this](auto& part) {
        if (part) {
            removeChild(part.get(), true);
            part.reset();
        }
    };
    drop(m_pBody);
    drop(m_pShadowNode);
    drop(m_pWeapon);
    drop(m_pShadowWeapon);
}

void zvTank::init_data(int tankDataId, int generation, bool shadow)
{
    Table_TankData* row = TankDataTableManager::GetInstance()->GetDataById(tankDataId);
    // An unknown id returns before anything is dropped, so the view keeps its previous row and
    // parts.
    if (!row) {
        std::printf("tank view: no tank row %d\n", tankDataId);
        return;
    }
    init_data(row, generation, shadow);
}

void zvTank::init_data(Table_TankData* row, int generation, bool shadow)
{
    if (!row)
        return;
    // Has to be set before the weapon step below, where isInfantry reads it.
    m_pTankData = row;
    // -1 stands for "no generation given" and is built as generation 0.
    if (generation == -1)
        generation = 0;
    m_tankBasePk.base.nGeneration = int16_t(generation);
    dropParts();
    if (row->m_nBodyId != 0)
        init_body(row, generation, shadow);
    // Depends only on the weapon picture, not on the shadow argument. It is added before the real
    // weapon so that it lies beneath it.
    if (IsShadowWeapon(row->m_nWeaponPic)) {
        m_pShadowWeapon = zvWeapon::create();
        if (m_pShadowWeapon) {
            m_pShadowWeapon->init_data(row->m_nWeaponPic, generation, row, true);
            addChild(m_pShadowWeapon.get());
            m_pShadowWeapon->setPosition(20, -20);
        }
    }
    if (row->m_nWeaponPic != 0 && !isInfantry()) {
        m_pWeapon = zvWeapon::create();
        if (m_pWeapon) {
            m_pWeapon->init_data(row->m_nWeaponPic, generation, row, false);
            addChild(m_pWeapon.get());
            m_pWeapon->setPosition(0, 0);
        }
    }
}

// Adds the hull and, for anything but infantry, the optional shadow beneath it. Infantry returns
// before the table offset is applied, so its body stays at the view's origin.
void zvTank::init_body(Table_TankData* row, int generation, bool shadow)
{
    if (!row)
        return;
    // Positions and scale are stored in hundredths (an entry of 250 means 2.5), while the shadow
    // rotation in slot 3 is used as it is.
    Vec2 offset{row->m_nBodyOffsets[4] / 100.0f, row->m_nBodyOffsets[5] / 100.0f};
    bool infantry = row->m_nKind == 7;
    if (shadow && !infantry) {
        std::string frame =
            row->m_nBodyId == 39 ? std::string("body39_1a3.png") : ZVFrameName("body%d_1a1.png", row->m_nBodyId);
        ZVEffectSprite* picture = ZVPartSprite(frame);
        // The sprite sits inside a plain node so that the node can take the hull's direction while
        // the sprite keeps its own rotation from the table.
        m_pShadowNode = Node::create();
        if (picture && m_pShadowNode) {
            picture->setScale(row->m_nBodyOffsets[2] / 100.0f);
            picture->setProgram(ZVShadowProgram());
            picture->setRotation(row->m_nBodyOffsets[3]);
            m_pShadowNode->addChild(picture);
            // The shift of 4 and -4 is in the view's coordinates, outside the rotating node, so
            // the shadow falls to the same side whichever way the hull faces.
            m_pShadowNode->setPosition(offset.x + 4, offset.y - 4);
            addChild(m_pShadowNode.get());
        }
    }
    m_pBody = zvBody::create();
    if (!m_pBody)
        return;
    m_pBody->init_data(row->m_nBodyId, generation, row);
    addChild(m_pBody.get());
    if (infantry)
        return;
    m_pBody->setPosition(offset);
    // Kind 8 sways sideways forever by a hundredth of its picture's height: a height of 120 gives
    // 1.2 to each side, 2 s per stroke. Shadow and hull get the same sway so that they stay
    // together. The strokes use absolute positions, so both parts must be placed before this
    // point.
    if (row->m_nKind == 8 && m_pBody->GetBitmap()) {
        float sway = m_pBody->GetBitmap()->getContentSize().height / 100.0f;
        for (Node* part : {m_pShadowNode.get(), static_cast<Node*>(m_pBody.get())}) {
            if (!part)
                continue;
            Vec2 at = part->getPosition();
            part->runAction(RepeatForeverAction::create(SequenceAction::create(
                {MoveAction::to(2, {at.x - sway, at.y}), MoveAction::to(2, {at.x + sway, at.y})})));
        }
    }
}

bool zvTank::isInfantry()
{
    return m_pTankData && m_pTankData->m_nKind == 7;
}

void zvTank::setOpacity(uint8_t opacity)
{
    Node::setOpacity(opacity);
    if (m_pBody)
        m_pBody->setOpacity(opacity);
    if (m_pWeapon)
        m_pWeapon->SetOpacity(opacity);
    if (m_pShadowWeapon)
        m_pShadowWeapon->SetOpacity(opacity);
    if (m_pShadowNode)
        m_pShadowNode->setVisible(opacity == 255);
}

// Sets the direction at once; SetBodyDirect and SetWeaponDirect are the ones that turn over time.
void zvTank::SetDirectType(bt_direction_type d)
{
    if (!m_pTankData)
        return;
    if (isInfantry()) {
        if (m_pBody)
            m_pBody->setInfantryBodyDirectType(d);
        return;
    }
    if (m_pWeapon)
        m_pWeapon->SetDirectType(d);
    if (m_pShadowWeapon)
        m_pShadowWeapon->SetDirectType(d);
    float angle;
    // The order of the test matters: angle is only filled when the direction is valid, and an
    // unknown one leaves the shadow as it was.
    if (m_pShadowNode && ZVRotationOfDirect(d, angle))
        m_pShadowNode->setRotation(angle);
    if (m_pBody)
        m_pBody->SetDirectType(d);
}

namespace {

// A rotate-to under the tag, replacing the part's running one.
void TurnPart(Node* part, float seconds, float angle, int tag)
{
    // Callers pass optional parts, such as the shadow, without checking them first.
    if (!part)
        return;
    part->stopActionByTag(tag);
    Action* turn = RotateAction::to(seconds, angle);
    turn->setTag(tag);
    part->runAction(turn);
}

bool Opposite(bt_direction_type a, bt_direction_type b)
{
    return zv_get_opposite_direct(a) == b;
}

} // namespace

bool zvTank::SetBodyDirect(bt_direction_type d, float ms, int tag)
{
    if (!m_pBody || !m_pTankData)
        return false;
    if (isInfantry()) {
        m_pBody->setInfantryBodyDirectType(d);
        return true;
    }
    // A row with turn time -1 reports success without turning the hull.
    if (m_pTankData->m_nTurnTime == -1)
        return true;
    bt_direction_type current = m_pBody->GetDirectType();
    float angle;
    if (d == current || current == bt_direction_none || !ZVRotationOfDirect(d, angle))
        return false;
    // With ms = 400 a turn from up to right takes 0.4 s and one from up to down 0.8 s.
    float seconds = (Opposite(current, d) ? 2 * ms : ms) / 1000.0f;
    TurnPart(m_pBody.get(), seconds, angle, tag);
    TurnPart(m_pShadowNode.get(), seconds, angle, tag);
    return true;
}

// Infantry swaps frames and a tank without a turret turns to the exact direction. A turret tank
// turns its hull only when it stands across the line of travel, so a quarter turn is enough and it
// may drive backwards. Example: hull at 0 and a target 100 to the left and 10 up gives 90, so the
// tank moves left with its hull facing right.
void zvTank::UpdateDirect(Vec2 target, float ms)
{
    if (!m_pBody)
        return;
    Vec2 at = getPosition();
    bt_direction_type d = zv_get_direct_by_move(at.x, at.y, target.x, target.y);
    if (isInfantry()) {
        m_pBody->setInfantryBodyDirectType(d);
        return;
    }
    if (!m_pWeapon) {
        SetBodyDirect(d, ms, 101);
        return;
    }
    float dx = std::fabs(at.x - target.x), dy = std::fabs(at.y - target.y);
    // Brings negative and large rotations into the range that the sector tests below expect.
    float r = ZVNormalisedRotation(m_pBody->getRotation());
    float angle;
    if (dx > dy) {
        if (r < 45 || r >= 315)
            angle = 90;
        else if (r > 135 && r <= 225)
            angle = 270;
        else
            return;
    } else if (dx < dy) {
        if (r > 45 && r <= 135)
            angle = 180;
        else if (r > 225 && r <= 315)
            angle = 0;
        else
            return;
    } else {
        // Equal distances, including no movement at all, name no main axis, so the hull is left
        // alone.
        return;
    }
    TurnPart(m_pBody.get(), ms / 1000.0f, angle, 101);
    TurnPart(m_pShadowNode.get(), ms / 1000.0f, angle, 101);
}

bool zvTank::SetWeaponDirect(bt_direction_type d, float ms, float bodyMs, unsigned char clockwise)
{
    // Recorded even when no turn follows; setInfantryDropGround later takes the direction of
    // infantry from here.
    m_tankBasePk.base.nWeaponDirect = d;
    if (isInfantry())
        return false;
    if (!m_pWeapon) {
        if (!m_pBody)
            return false;
        // Without a turret the hull turns instead, and a negative ms selects the hull's own time.
        return SetBodyDirect(d, ms < 0 ? bodyMs : ms, 102);
    }
    // Happens before the checks below, so a call that goes on to return false has still ended the
    // running turn.
    m_pWeapon->stopActionByTag(102);
    if (m_pShadowWeapon)
        m_pShadowWeapon->stopActionByTag(102);
    bt_direction_type current = m_pWeapon->GetDirectType();
    // Also guards the table lookup, where both directions are used minus 1. The zeros on the
    // table's diagonal are never read, because equal directions leave here.
    if (d == current || current == bt_direction_none || d < bt_direction_up || d > bt_direction_left)
        return false;
    // Target angles by current (rows) and new direction (columns); the two
    // half turns through the bottom follow the clockwise flag.
    static constexpr float kTo[4][4] = {
        {0, 90, 180, 270},
        {0, 0, 180, 270},
        {0, 90, 0, 270},
        {0, 90, 180, 0},
    };
    float angle = kTo[current - 1][d - 1];
    // The two values of each pair end in the same facing and differ only in the path.
    // ZVDirectOfRotation reads -360 as up, since -360 + 720 = 360 falls in the sector from 315.
    if (current == bt_direction_up && d == bt_direction_down)
        angle = clockwise ? 180 : -180;
    else if (current == bt_direction_down && d == bt_direction_up)
        angle = clockwise ? 0 : -360;
    float seconds = (Opposite(current, d) ? 2 * ms : ms) / 1000.0f;
    TurnPart(m_pWeapon.get(), seconds, angle, 102);
    TurnPart(m_pShadowWeapon.get(), seconds, angle, 102);
    return true;
}

bt_direction_type zvTank::GetWeaponDirect()
{
    if (m_pWeapon)
        return m_pWeapon->GetDirectType();
    if (m_pBody)
        return m_pBody->GetDirectType();
    return bt_direction_none;
}

// The view takes itself out of its parent when the move ends, so a caller that still needs it
// afterwards must hold a reference.
void zvTank::PlayForManeuverDemo(float seconds, Vec2 target)
{
    SetMoveForAction(true, false);
    runAction(SequenceAction::create(
        {MoveAction::to(seconds, target), CallbackAction::withNode([this](Node* n) { remove_this(n); })}));
}

void zvTank::remove_this(Node* node)
{
    if (node)
        node->removeFromParent();
}

void zvTank::SetAttachMent(int id, int level)
{
    // An id of 0 or less is ignored and does not remove the present attachment; ClearAttachMent
    // does that.
    if (id <= 0 || isInfantry())
        return;
    Table_TankAttachment* row = TankAttachmentTableManager::GetInstance()->GetDataById(id);
    if (!row)
        return;
    m_pAttachData = row;
    m_tankBasePk.base.nAttachmentId = id;
    m_tankBasePk.base.nAttachmentLevel = int16_t(level < 0 ? 0 : level);
    // The turret carries the attachment when there is one, otherwise the hull does.
    if (m_pWeapon)
        m_pWeapon->SetAttachMent(id, level);
    else if (m_pBody)
        m_pBody->SetAttachMent(id, level);
}

void zvTank::ClearAttachMent()
{
    ZVTankBasePk& r = m_tankBasePk.base;
    r.nAttachmentHp = r.nAttachmentMaxHp = r.nAttachmentId = 0;
    r.nAttachmentLevel = 0;
    m_pAttachData = nullptr;
    // Both parts are cleared, whichever of them carries the attachment.
    if (m_pWeapon)
        m_pWeapon->ClearAttachMent();
    if (m_pBody)
        m_pBody->ClearAttachMent();
}

// With a body, its death sequence decides about removal. Without one there is nothing to play and
// the view goes at once.
void zvTank::setInfantryDeath(bt_infantry_deathtype kind)
{
    if (m_pBody) {
        m_pBody->setInfantryDeath(kind);
        return;
    }
    // Leaving the parent may drop the last other reference, so this one keeps the object alive
    // until the method returns.
    RefPtr<zvTank> hold(this);
    Release();
    removeFromParent();
}

void zvTank::setInfantryDropGround(bool lie)
{
    if (!m_pTankData || m_pTankData->m_nAiClass == 7 || !m_pBody)
        return;
    m_pBody->setInfantryDropGround(lie, bt_direction_type(m_tankBasePk.base.nWeaponDirect));
}

bool zvTank::isHaveBuff(tank_buff_type kind)
{
    // The range is tested first because kind is used as an index into buffs.
    return kind >= 0 && kind < tank_buff_max && m_tankBasePk.base.buffs[kind] != 0;
}

int zvTank::GetShootCD(int slot)
{
    return slot >= 0 && slot < ZVPlayerTankBasePk::kWeaponSlots ? m_tankBasePk.nWeaponCoolDownMs[slot] : 0;
}

namespace {

// The middle cell of a span, and for even sizes the lower of the two middle cells. Starting at 10,
// size 3 gives 11, size 4 gives 11 and size 2 gives 10.
int Centre(int at, int size)
{
    return size % 2 ? at + size / 2 : at + size / 2 - 1;
}

} // namespace

int zvTank::GetCenterX()
{
    // Without a row the tank counts as one cell wide, so the centre is its own x.
    return Centre(m_tankBasePk.base.x, m_pTankData ? m_pTankData->m_nWidth : 1);
}

int zvTank::GetCenterY()
{
    return Centre(m_tankBasePk.base.y, m_pTankData ? m_pTankData->m_nHeight : 1);
}

ZV_DB_TankInfo* zvTank::GetPlayerTankDB()
{
    int id = m_tankBasePk.base.nTankDataId;
    PlayerDataBase* store = PlayerDataBase::m_pPlayerDataBase;
    // Ids 1 to 49 map to the player's zero-based tank slots 0 to 48; any other id has no player
    // entry.
    if (id < 1 || id > 49 || !store || !store->m_player)
        return nullptr;
    return store->m_player->GetTank(id - 1);
}

void zvTank::Release()
{
    if (m_pBody)
        m_pBody->Release();
    if (m_pWeapon)
        m_pWeapon->Release();
    if (m_pShadowWeapon)
        m_pShadowWeapon->Release();
    m_pBody.reset();
    m_pShadowNode.reset();
    m_pWeapon.reset();
    m_pShadowWeapon.reset();
    if (m_nAudioMoveId > 0)
        zvCom::stop(m_nAudioMoveId);
    // Zeroed so that a second Release, from this view or another, does not stop the same sound id
    // again.
    m_nAudioMoveId = 0;
}

void RotTransOffset(Table_TankData* row, int& x, int& y, bt_direction_type d, int w, int h)
{
    if (!row)
        return;
    // Even sizes are lowered to the next odd one so that the turn has a single middle cell, as in
    // Centre.
    int W = row->m_nWidth % 2 == 0 ? row->m_nWidth - 1 : row->m_nWidth;
    int H = row->m_nHeight % 2 == 0 ? row->m_nHeight - 1 : row->m_nHeight;
    int nx = x, ny = y;
    switch (d) {
    case bt_direction_right: nx = W - y - 1, ny = x; break;
    case bt_direction_down: nx = W - x - 1, ny = H - y - 1; break;
    case bt_direction_left: nx = y, ny = H - x - 1; break;
    default: break;
    }
    // Division truncates toward zero, so w = 3 gives -1 and w = 1 gives 0. Example: a 3 x 3 leader
    // turned right with offset (0, 1) gives nx = 1 and ny = 0, and a 1 x 1 follower lands at (2,
    // 1).
    x = nx + 1 + w / -2;
    y = ny + 1 + h / -2;
}
