// The battle tank view's buff looks: the 24 buff bytes of the host's record
// start and stop shields, stealth, ignite, thunder, flame, axe, the maimed
// weapon, lying infantry and the effect rings; hostages, healing balls and
// the fire ring follow their bytes. The looks only show; the host decides.
#include "sprites/tank/BattleTank.h"

#include "data/TankDataTableManager.h"
#include "engine/core/Actions.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "player/PlayerDataBase.h"
#include "sprites/ZVLatticeLink.h"
#include "sprites/bullet/zvExplode.h"
#include "sprites/tank/zvTankParts.h"
#include "sprites/tank/zvWeapon.h"
#include "ui/ZVEffectSprite.h"
#include "ui/zvCom.h"

#include <cstring>
#include <string>

using namespace zvengine;

namespace {

constexpr int kMaimedExplodeKind = 8;
constexpr int kExplodeZ = 9;
constexpr int kHostageSpacing = 6;

// Fire-ring level of buff byte 23.
int FireRingLevel(int value)
{
    // Values up to 4, negatives included, give 0, 5 to 8 give 1, and 9 or more give 2.
    return value >= 9 ? 2 : value >= 5 ? 1 : 0;
}

RepeatForeverAction* LoopFrames(const char* stem, int frames, float delay)
{
    return RepeatForeverAction::create(AnimateAction::create(zvCom::createAnimation(stem, frames, delay, 0, 1)));
}

} // namespace

// Multiplies the scale the look already has, so it must run once per look; a second call would
// compound. A tank 2 cells wide leaves the width as it is, one 3 cells wide stretches it by 1.5.
// Without a table row the look keeps its own size.
void BattleTank::footprintScale(Node* look) const
{
    if (!look || !m_pTankData)
        return;
    look->setScaleX(look->getScaleX() * float(m_pTankData->m_nWidth) * 0.5f);
    look->setScaleY(look->getScaleY() * float(m_pTankData->m_nHeight) * 0.5f);
}

// frames > 0: an animation of the stem looping forever; else the named frame.
Sprite* BattleTank::addLook(const char* frameOrStem, int frames)
{
    // The animated kind starts as an empty sprite and gets its pictures from the looping action;
    // the other kind has its frame at once.
    Sprite* look = frames > 0 ? Sprite::create() : ZVPartSprite(frameOrStem);
    if (!look)
        return nullptr;
    addChild(look, 0);
    footprintScale(look);
    if (frames > 0)
        look->runAction(LoopFrames(frameOrStem, frames, 0.1f));
    return look;
}

// Takes the member itself by reference, so it is null afterwards and the guards in SetIgniteBuff
// and SetAxeBuff let the look start again.
void BattleTank::dropLook(RefPtr<Sprite>& look)
{
    if (!look)
        return;
    look->removeFromParent(true);
    look.reset();
}

// Called when a byte goes from zero to nonzero. It uses the map without a check, relying on
// UpdateBuff having tested it first.
void BattleTank::startBuff(BattleTank& t, int index)
{
    switch (index) {
    case tank_buff_0: t.SetShield(); break;
    case tank_buff_1:
    case tank_buff_8: t.SetHide(true, false); break;
    case tank_buff_3: t.SetIgniteBuff(); break;
    case tank_buff_4:
        t.SetThunder();
        // A held direction must not walk on after the stun.
        if (t.m_pMap->IsControlTank(t))
            if (PlayerDataBase* store = PlayerDataBase::m_pPlayerDataBase)
                store->nInputStepX = store->nInputStepY = 0;
        break;
    case tank_buff_5: t.SetFlame(); break;
    case tank_buff_6: t.SetAxeBuff(); break;
    case tank_buff_9:
        // SetMaimed stands first in the condition so the weapon is hidden even without a table
        // row. It returns false when the hole is already there, so the explosion is not repeated.
        if (t.SetMaimed() && t.m_pTankData)
            if (Node* tiles = t.m_pMap->GetTileMapNode()) {
                zvExplode* boom = zvExplode::create();
                // The explosion hangs on the tile map instead of the tank, so it stays at the cell
                // where the weapon was lost and does not move or turn with the view.
                tiles->addChild(boom, kExplodeZ);
                boom->init_data(kMaimedExplodeKind, t.cellPoint(t.GetGridX(), t.GetGridY()), 0.1f, 0, 1.2f, false,
                                1);
            }
        t.ClearHub();
        break;
    case tank_buff_11: t.setInfantryDropGround(true); break;
    case tank_buff_16:
    case tank_buff_17:
    case tank_buff_18:
    case tank_buff_19:
    // Buffs 16 to 20 become rings 1 to 5, so tank_buff_18 gives ring 3. This needs the five
    // constants to be consecutive.
    case tank_buff_20: t.AddEffectRing(index - tank_buff_16 + 1); break;
    // Bytes 13 to 15, 22 and 23 carry amounts instead of on/off states; UpdateBuff handles them
    // after its loop.
    default: break;
    }
}

void BattleTank::stopBuff(BattleTank& t, int index)
{
    // UpdateBuff has already stored the new bytes here, so this tells which buffs are still on,
    // not which were on before.
    const int8_t* now = t.m_tankBasePk.base.buffs;
    switch (index) {
    case tank_buff_0: t.StopShield(); break;
    case tank_buff_1:
    case tank_buff_8: {
        // Either stealth byte keeps the tank hidden, and so do the trees.
        int other = index == tank_buff_1 ? tank_buff_8 : tank_buff_1;
        // If byte 1 ends while byte 8 is still set, the tank stays hidden, and byte 8 reveals it
        // when it ends in turn. When both end in one update, each finds the other already zero and
        // both ask for the tank to be shown.
        if (now[other] == 0 && !t.m_pMap->IsTankInTrees(t))
            t.SetHide(false, false);
        break;
    }
    case tank_buff_3: t.StopIgniteBuff(); break;
    case tank_buff_4: t.StopThunder(); break;
    case tank_buff_5: t.StopFlame(); break;
    case tank_buff_6: t.StopAxeBuff(); break;
    case tank_buff_9: t.SetRepair(); break;
    case tank_buff_11: t.setInfantryDropGround(false); break;
    case tank_buff_16:
    case tank_buff_17:
    case tank_buff_18:
    case tank_buff_19:
    case tank_buff_20: t.RemoveEffectRing(index - tank_buff_16 + 1); break;
    default: break;
    }
}

// Starts and stops looks by comparing the host's bytes with the kept ones. A byte that goes from 1
// to 3 neither stops nor restarts its look, since just the change between zero and nonzero counts.
// The caller must pass at least tank_buff_max bytes.
void BattleTank::UpdateBuff(const int8_t* buffs)
{
    // Leaving before the copy keeps the old bytes, so a later call with a battle view still finds
    // the difference.
    if (!buffs || !m_pMap || !m_pMap->HasBattleView())
        return;
    int8_t* kept = m_tankBasePk.base.buffs;
    int8_t old[tank_buff_max];
    // The old bytes have to be saved first, because the kept array is overwritten before the loop
    // compares the two.
    std::memcpy(old, kept, sizeof old);
    // The looks started below already see the new state.
    std::memcpy(kept, buffs, sizeof old);
    for (int i = 0; i < tank_buff_max; ++i) {
        if (old[i] != 0 && kept[i] == 0)
            stopBuff(*this, i);
        else if (old[i] == 0 && kept[i] != 0)
            startBuff(*this, i);
    }
    // Done on each update without a comparison. The three bytes are added up, so 1, 0 and 2 show
    // three hostages.
    SetRenZhi(int(kept[tank_buff_13]) + int(kept[tank_buff_14]) + int(kept[tank_buff_15]));
    // Compared by value, since this byte is a count: going from 2 to 3 has to lay the balls out
    // again.
    if (kept[tank_buff_22] != old[tank_buff_22])
        SetChiLiQiu(kept[tank_buff_22]);
    if (kept[tank_buff_23] != old[tank_buff_23])
        SetHuoYanHuanRao(FireRingLevel(kept[tank_buff_23]));
}

void BattleTank::UpdateBuffShow()
{
    int8_t copy[tank_buff_max];
    std::memcpy(copy, m_tankBasePk.base.buffs, sizeof copy);
    // With the kept bytes at zero, UpdateBuff sees each nonzero byte of the copy as newly started
    // and builds its look again.
    std::memset(m_tankBasePk.base.buffs, 0, sizeof copy);
    UpdateBuff(copy);
}

void BattleTank::SetShield()
{
    // Dropping the old look first means a repeated call restarts the loop instead of stacking a
    // second sprite. Thunder and flame work the same way.
    StopShield();
    m_pShieldEffect = addLook("effect8_", 9);
}

void BattleTank::StopShield()
{
    dropLook(m_pShieldEffect);
}

void BattleTank::SetThunder()
{
    StopThunder();
    m_pThunderEffect = addLook("effect9_", 20);
}

void BattleTank::StopThunder()
{
    dropLook(m_pThunderEffect);
}

void BattleTank::SetFlame()
{
    StopFlame();
    m_pFlameEffect = addLook("effect16_", 20);
}

void BattleTank::StopFlame()
{
    dropLook(m_pFlameEffect);
}

void BattleTank::SetIgniteBuff()
{
    // Unlike the shield, a running ignite look is left alone, so a repeated call does not
    // interrupt its pulse.
    if (m_pIgniteEffect)
        return;
    m_pIgniteEffect = addLook("effect_ring1.png", 0);
    if (!m_pIgniteEffect)
        return;
    m_pIgniteEffect->setColor(Color3B{255, 0, 0});
    // One pulse takes 0.9 s: 0.6 s of growing, then 0.3 s of fading out. The two steps of zero
    // length put size and opacity back so the next pulse can begin.
    m_pIgniteEffect->runAction(RepeatForeverAction::create(SequenceAction::create(
        {ScaleAction::to(0.6, 1.5f), FadeAction::to(0.3, 0), ScaleAction::to(0, 0.5f), FadeAction::to(0, 255)})));
}

void BattleTank::StopIgniteBuff()
{
    dropLook(m_pIgniteEffect);
}

void BattleTank::SetAxeBuff()
{
    if (m_pAxeEffect)
        return;
    m_pAxeEffect = addLook("effect19_1.png", 0);
    if (!m_pAxeEffect)
        return;
    m_pAxeEffect->runAction(
        RepeatForeverAction::create(SequenceAction::create({FadeAction::to(0.5, 0), FadeAction::to(0, 255)})));
}

void BattleTank::StopAxeBuff()
{
    dropLook(m_pAxeEffect);
}

bool BattleTank::SetMaimed()
{
    if (m_pWeapon)
        m_pWeapon->setVisible(false);
    if (m_pWeapon && m_pShadowWeapon)
        m_pShadowWeapon->setVisible(false);
    // The named child doubles as the maimed flag: IsMaimed looks for it and SetRepair removes it.
    // The weapon is hidden before this test, so a repeated call hides it again if it had become
    // visible.
    if (getChildByName("effect_hole"))
        return false;
    addChild(ZVPartSprite("effect_hole.png"), 0, "effect_hole");
    return true;
}

void BattleTank::SetRepair()
{
    removeChildByName("effect_hole");
    if (m_pWeapon)
        m_pWeapon->setVisible(true);
    if (m_pWeapon && m_pShadowWeapon)
        m_pShadowWeapon->setVisible(true);
}

bool BattleTank::IsMaimed()
{
    return getChildByName("effect_hole") != nullptr;
}

// Rebuilds the whole row under one named holder, so the old count need not be known. Zero hostages
// leave an empty holder.
void BattleTank::SetRenZhi(int hostages)
{
    removeChildByName("renzhi_node");
    Node* holder = Node::create();
    addChild(holder, 0, "renzhi_node");
    for (int i = 0; i < hostages; ++i) {
        ZVEffectSprite* one = ZVPartSprite("effect30_1.png");
        footprintScale(one);
        // The pictures start at the tank's centre and run to the right: three hostages stand at 0,
        // 6 and 12.
        one->setPosition(float(kHostageSpacing * i), 0);
        holder->addChild(one);
    }
}

void BattleTank::SetChiLiQiu(int balls)
{
    static const char* const kNames[] = {"zhiliqiu1", "zhiliqiu2", "zhiliqiu3", "zhiliqiu4"};
    // The previous count is not kept, so all four names are cleared. This comes before the range
    // check, which lets a count of 0 remove the balls.
    for (const char* name : kNames)
        removeChildByName(name);
    struct Ball {
        Vec2 at;
        float scale;
    };
    // Indexed by the number of balls, hence the empty first entry. No layout may hold more balls
    // than there are names in kNames.
    static const std::vector<Ball> kLayouts[] = {
        {},
        {{{40, 0}, 1.25f}},
        {{{40, 0}, 1.1f}, {{-40, 0}, 1.25f}},
        {{{0, 40}, 1.25f}, {{-33, -28}, 1.25f}, {{33, -28}, 1.25f}},
        {{{40, 0}, 1.25f}, {{0, -40}, 1.25f}, {{-40, 0}, 1.25f}, {{0, 40}, 1.25f}},
    };
    if (balls < 1 || balls > 4)
        return;
    const std::vector<Ball>& layout = kLayouts[balls];
    for (size_t i = 0; i < layout.size(); ++i) {
        ZVEffectSprite* ball = ZVPartSprite("bullet6_1.png");
        ball->setPosition(layout[i].at);
        ball->setScale(layout[i].scale);
        // The carrier sits at the tank's centre and the ball off to the side, so turning the
        // carrier swings the ball around the tank.
        Node* carrier = Node::create();
        carrier->addChild(ball);
        // One clockwise turn a second.
        carrier->runAction(RepeatForeverAction::create(
            SequenceAction::create({RotateAction::to(0.25, 90), RotateAction::to(0.25, 180),
                                    RotateAction::to(0.25, 270), RotateAction::to(0.25, 0)})));
        addChild(carrier, 0, kNames[i]);
    }
}

void BattleTank::SetHuoYanHuanRao(int level)
{
    // An unchanged level keeps the emitters on their way; byte 23 going from 5 to 7 is still level
    // 1 and must not send them back to their first corner.
    if (level == m_nFireRingLevel)
        return;
    m_nFireRingLevel = int8_t(level);
    removeChildByName("huoyanhuanrao1");
    removeChildByName("huoyanhuanrao2");
    // The square's corners counter-clockwise from the lower left.
    static constexpr Vec2 kCorners[4] = {{-32, -34}, {40, -34}, {40, 38}, {-32, 38}};
    auto emitter = [this](const char* name, int firstCorner, float side) {
        Node* e = Node::create();
        e->setPosition(kCorners[firstCorner]);
        addChild(e, 0, name);
        // Two endless actions run side by side on the emitter: this one drops a flame every 0.15
        // s, the other walks it around the square.
        e->runAction(RepeatForeverAction::create(SequenceAction::create(
            {DelayAction::create(0.15), CallbackAction::withNode([this](Node* n) { PlayFlameRingBullet(n); })})));
        std::vector<TimedAction*> sides;
        for (int k = 1; k <= 4; ++k)
            sides.push_back(MoveAction::to(side, kCorners[(firstCorner + k) % 4]));
        e->runAction(RepeatForeverAction::create(SequenceAction::create(sides)));
    };
    if (level == 1) {
        emitter("huoyanhuanrao1", 0, 0.65f);
    } else if (level == 2) {
        // Both emitters take 3 s a lap and start at opposite corners, so they stay half a lap
        // apart.
        emitter("huoyanhuanrao1", 0, 0.75f);
        emitter("huoyanhuanrao2", 2, 0.75f);
    }
}

void BattleTank::PlayFlameRingBullet(Node* emitter)
{
    if (!emitter || !emitter->getParent())
        return;
    Sprite* flame = Sprite::create();
    flame->setPosition(emitter->getPosition());
    flame->setScale(0.75f);
    // The flame joins the emitter's parent, not the emitter, so it stays at the spot where it was
    // dropped while the emitter moves on. It removes itself after 9 frames of 0.1 s.
    emitter->getParent()->addChild(flame);
    flame->runAction(SequenceAction::create(
        {AnimateAction::create(zvCom::createAnimation("bullet2_", 9, 0.1f, 0, 1)), RemoveSelfAction::create()}));
}
