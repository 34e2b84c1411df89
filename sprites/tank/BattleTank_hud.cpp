// The battle tank view's HP bars and damage looks: layered HP bar for five
// seconds after each update, hit flash and shake, and the wounded cycles
// (explosions on the footprint and repeated flashes) while hit points are low.
#include "data/TankDataTableManager.h"
#include "engine/core/Actions.h"
#include "engine/render/Sprite.h"
#include "engine/render/TileMap.h"
#include "foundation/zv_random.h"
#include "player/PlayerDataBase.h"
#include "sprites/ZVLatticeLink.h"
#include "sprites/bullet/zvExplode.h"
#include "sprites/tank/BattleTank.h"
#include "sprites/tank/zvBody.h"
#include "sprites/tank/zvWeapon.h"
#include "ui/zvDrawHudBar.h"

#include <algorithm>

using namespace zvengine;

namespace {

// The same kind number that zvBody::isInfantry tests; the two have to change together.
constexpr int kInfantryKind = 7;
constexpr double kHudSeconds = 5.0;

} // namespace

// Splits the hit points into equal layers and returns the one being drained, counted from 1, with
// how full it is. With 1000 hit points in 4 layers, per is 250; at 600, i is 2, so layer is 3 and
// fill is (600 - 500) / 250 = 0.4.
void BattleTank::HpLayerFill(int hp, int maxHp, int layers, int& layer, float& fill)
{
    layer = 1;
    fill = 0;
    if (maxHp < 1 || layers < 1)
        return;
    int per = maxHp / layers;
    if (per == 0) {
        // Fewer hit points than layers: one layer, filled by the ratio.
        fill = std::clamp(float(hp) / float(maxHp), 0.0f, 1.0f);
        return;
    }
    int i = hp / per;
    layer = i + 1;
    fill = float(hp - i * per) / float(per);
}

// Stores the record before anything is drawn, because the wounded checks behind SetHud read the
// hit points back from it. Without a table row the layer count is 0, so the bar gets layer 1 and
// fill 0.
void BattleTank::SetHp(int hp, int maxHp, int attachHp, int attachMaxHp, float* outFill, int* outLayer)
{
    m_tankBasePk.base.nHp = hp;
    m_tankBasePk.base.nMaxHp = maxHp;
    m_tankBasePk.base.nAttachmentHp = attachHp;
    m_tankBasePk.base.nAttachmentMaxHp = attachMaxHp;
    int layer = 1;
    float fill = 0;
    HpLayerFill(hp, maxHp, m_pTankData ? int(m_pTankData->m_nHpSegments) : 0, layer, fill);
    float attachFill = attachMaxHp > 0 ? float(attachHp) / float(attachMaxHp) : 0.0f;
    // A maimed tank at its last hit point shows no bar at all; the out values below are still
    // filled in.
    if (hp == 1 && IsMaimed())
        ClearHub();
    else
        SetHud(fill, layer, attachFill);
    if (outFill)
        *outFill = fill;
    if (outLayer)
        *outLayer = layer;
}

void BattleTank::SetHud(float fill, int layer, float attachFill)
{
    // A pending repeat reads the record itself when it fires, so the check is made here only when
    // none is waiting. Otherwise each update would set off another burst of explosions.
    if (!getActionByTag(kTagWounded))
        UpdateWoundedState();
    if (!getActionByTag(kTagAttachWounded))
        UpdateAttachmentWoundedState();
    if (!m_pHpBar)
        return;
    // Drops the hide timer of the previous update, so the five seconds count from the latest one.
    m_pHpBar->stopAllActions();
    m_pHpBar->setVisible(PlayerDataBase::m_settingdata.bShowHpBar != 0);
    m_pHpBar->set_bar(fill, layer);
    if (m_pAttachHpBar) {
        if (attachFill <= 0) {
            m_pAttachHpBar->setVisible(false);
        } else {
            m_pAttachHpBar->setVisible(true);
            m_pAttachHpBar->set_bar(attachFill, 1);
        }
    }
    // The timer runs on the main bar alone; the attachment bar has none and relies on HudEnd to
    // hide it too.
    zvDrawHudBar* bar = m_pHpBar.get();
    m_pHpBar->runAction(SequenceAction::create(
        {DelayAction::create(kHudSeconds), CallbackAction::create([this, bar] { HudEnd(bar); })}));
}

// Hides both bars at once. Stopping the bar's actions also cancels the pending HudEnd, so its
// return to hiding does not follow.
void BattleTank::ClearHub()
{
    if (m_pHpBar) {
        m_pHpBar->stopAllActions();
        m_pHpBar->setVisible(false);
    }
    if (m_pAttachHpBar)
        m_pAttachHpBar->setVisible(false);
}

void BattleTank::HudEnd(Node*)
{
    if (m_pHpBar)
        m_pHpBar->setVisible(false);
    if (m_pAttachHpBar)
        m_pAttachHpBar->setVisible(false);
    // Once the bars are gone the tank goes back into hiding if it has cause to. Trees are tested
    // first, so they decide the second argument even when a hiding buff is active as well.
    if (!m_pMap || !m_pMap->HasBattleView())
        return;
    if (m_pMap->IsTankInTrees(*this))
        SetHide(true, true);
    else if (isHaveBuff(tank_buff_1) || isHaveBuff(tank_buff_8))
        SetHide(true, false);
}

void BattleTank::SetFlash(int n)
{
    if (m_pTankData && m_pTankData->m_nKind == kInfantryKind)
        return;
    if (m_pBody)
        m_pBody->SetFlash(n);
    if (m_pWeapon) {
        m_pWeapon->SetFlash(n);
        if (m_pShadowWeapon)
            m_pShadowWeapon->SetFlash(n);
    }
    // A shake already running is left alone, since a second one would add its offsets to the
    // first.
    if (!getActionByTag(kTagShake)) {
        // Half the footprint in points, at most 2: a side of 1 cell shakes by 0.5, a side of 4 or
        // more by 2.
        float dx = std::min(float(GetGridWidth()) * 0.5f, 2.0f);
        float dy = std::min(float(GetGridHeight()) * 0.5f, 2.0f);
        std::vector<TimedAction*> moves;
        for (int i = 0; i < 3 * n; ++i) {
            float sx = GetRandom(1, 2) == 1 ? -dx : dx;
            float sy = GetRandom(1, 2) == 1 ? -dy : dy;
            moves.push_back(MoveAction::by(0.03, {sx, sy}));
            // Each random push is followed by its exact opposite, so the finished shake leaves the
            // tank where it was. Five flashes make 15 pairs of 0.06 s, or 0.9 s.
            moves.push_back(MoveAction::by(0.03, {-sx, -sy}));
        }
        moves.push_back(CallbackAction::create([this] { ShakeEnd(); }));
        Action* shake = SequenceAction::create(moves);
        shake->setTag(kTagShake);
        runAction(shake);
    }
    if (m_pAnimSprite && !m_pAnimSprite->getActionByTag(kTagAnimTint)) {
        std::vector<TimedAction*> steps;
        for (int i = 0; i < n; ++i) {
            // A tint of zero duration switches the colour at once; the delay after it is what
            // keeps the colour on screen.
            steps.push_back(TintAction::to(0, Color3B{255, 170, 100}));
            steps.push_back(DelayAction::create(0.08));
            steps.push_back(TintAction::to(0, Color3B{255, 255, 255}));
            steps.push_back(DelayAction::create(0.04));
        }
        steps.push_back(CallbackAction::create([this] { AnimBitmapFlashEnd(); }));
        Action* tint = SequenceAction::create(steps);
        tint->setTag(kTagAnimTint);
        m_pAnimSprite->runAction(tint);
    }
}

void BattleTank::SetAttachmentFlash(int n)
{
    if (m_pBody)
        m_pBody->SetAttachmentFlash(n);
    if (m_pWeapon)
        m_pWeapon->SetAttachmentFlash(n);
}

void BattleTank::ShakeEnd()
{
    stopActionByTag(kTagShake);
}

void BattleTank::AnimBitmapFlashEnd()
{
    if (m_pAnimSprite)
        m_pAnimSprite->stopActionByTag(kTagAnimTint);
}

// One round of the wounded cycle, which then books the next. When an early return is taken nothing
// is booked, and the cycle rests until SetHud starts it again.
void BattleTank::UpdateWoundedState()
{
    if (!m_pTankData || m_pTankData->m_nKind == kInfantryKind || !m_pMap)
        return;
    TileLayer* ground = m_pMap->GetGroundLayerNode();
    Node* tiles = m_pMap->GetTileMapNode();
    if (!ground || !tiles)
        return;
    int w = GetGridWidth(), h = GetGridHeight();
    float scale = (w < 3 || h < 3) ? 0.35f : 0.7f;
    // One explosion per 12 cells, at least one: a footprint of 4 by 6 gets 2, one of 2 by 2 gets
    // 1.
    int count = std::max(1, w * h / 12);
    int hw = w / 2, hh = h / 2;
    int cx = GetGridX(), cy = GetGridY();
    // A tank with a host is placed by the host's cell plus its own offset, which first goes
    // through RotTransOffset with the host's weapon direction unless the host's turn time is -1.
    if (BattleTank* host = hostTank()) {
        int dx = m_tankBasePk.base.nHenchOffsetX, dy = m_tankBasePk.base.nHenchOffsetY;
        if (host->m_pTankData && host->m_pTankData->m_nTurnTime != -1)
            RotTransOffset(host->m_pTankData, dx, dy, bt_direction_type(host->m_tankBasePk.base.nWeaponDirect), w,
                           h);
        cx = host->GetGridX() + dx;
        cy = host->GetGridY() + dy;
    }
    int maxHp = m_tankBasePk.base.nMaxHp;
    float r = maxHp != 0 ? float(m_tankBasePk.base.nHp) / float(maxHp) : -1.0f;
    bool heavy = maxHp != 0 && r < 0.25f;
    bool light = maxHp != 0 && r > 0.25f && r < 0.5f;
    if (!heavy && !light) {
        stopActionByTag(kTagWounded);
        return;
    }
    Vec2 base = ground->getPositionAt(cx, cy);
    // Moves from the first cell to the middle of the footprint: for 4 by 6 cells that is 48 points
    // in x and -60 in y.
    base = {base.x + float(w) * 24 / 2, base.y + 12 - 12 * float(h)};
    for (int i = 0; i < count; ++i) {
        // The half sizes are whole cells, so a width of 5 spreads 48 points to either side and a
        // width of 1 does not spread in x.
        Vec2 at{base.x + zvRandomFloat(float(-hw) * 24, float(hw) * 24),
                base.y + zvRandomFloat(float(-hh) * 24, float(hh) * 24)};
        zvExplode* e = zvExplode::create();
        tiles->addChild(e, 9);
        e->init_data(9, at, 0.1f, zvRandomFloat(0, heavy ? 1.0f : 1.6f), scale, false, 1);
    }
    SetFlash(heavy ? 5 : 2);
    // The sequence that called this may still hold the tag; clearing it first keeps a single
    // repeat waiting.
    stopActionByTag(kTagWounded);
    Action* again = SequenceAction::create(
        {DelayAction::create(heavy ? 0.8 : 1.6), CallbackAction::create([this] { UpdateWoundedState(); })});
    again->setTag(kTagWounded);
    runAction(again);
}

// The same thresholds and pace as the hull's cycle, but it only flashes the attachment, so it
// needs no map and does not leave out infantry.
void BattleTank::UpdateAttachmentWoundedState()
{
    if (!m_pTankData)
        return;
    int maxHp = m_tankBasePk.base.nAttachmentMaxHp;
    float r = maxHp != 0 ? float(m_tankBasePk.base.nAttachmentHp) / float(maxHp) : -1.0f;
    bool heavy = maxHp != 0 && r < 0.25f;
    bool light = maxHp != 0 && r > 0.25f && r < 0.5f;
    if (!heavy && !light) {
        stopActionByTag(kTagAttachWounded);
        return;
    }
    SetAttachmentFlash(heavy ? 5 : 2);
    stopActionByTag(kTagAttachWounded);
    Action* again = SequenceAction::create({DelayAction::create(heavy ? 0.8 : 1.6),
                                            CallbackAction::create([this] { UpdateAttachmentWoundedState(); })});
    again->setTag(kTagAttachWounded);
    runAction(again);
}
