// The own tank's weapon timers: cooldowns with their rings, cast and stiff
// times, the aimed sight of charge weapons and the sound throttles.

#include "battle/input/ControlLayer.h"
#include "battle/scene/BattleFeildScene.h"
#include "battle/view/BattleFeild.h"
#include "data/TankDataTableManager.h"
#include "data/WeaponTableManager.h"
#include "engine/core/Actions.h"
#include "foundation/zv_clock.h"
#include "foundation/zv_geometry.h"
#include "player/PlayerDataBase.h"
#include "sprites/tank/BattleTank.h"

#include <algorithm>

using namespace zvengine;

namespace {

// Slot i uses tag 201 + i. Six slots fill 201 to 206, directly below kTagStiff, so a seventh would
// share its tag with the stiff timer.
constexpr int kTagCoolFirst = 201;
constexpr int kTagStiff = 207;
constexpr int kTagCast = 208;
constexpr int kSlots = Table_TankData::kWeaponSlots;

ControlLayer* Controls()
{
    return g_pBattleFeildScene ? g_pBattleFeildScene->GetControlLayer() : nullptr;
}

// A timer here is just a tagged delay: while it runs, getActionByTag finds it and the state counts
// as active. The old one is stopped first, so a restart replaces the remaining time instead of
// leaving two delays under one tag.
void RunTagged(Node* node, int tag, double seconds)
{
    node->stopActionByTag(tag);
    DelayAction* delay = DelayAction::create(seconds);
    delay->setTag(tag);
    node->runAction(delay);
}

} // namespace

// Asks and commits in one call: true means the slot was free and its cooldown has now started, so
// don't call it just to look. The second argument is ignored.
bool BattleFeild::check_fire(int index, bool)
{
    BattleTank* tank = pControlTank.get();
    if (index < 0 || index >= kSlots || getActionByTag(kTagCoolFirst + index) || !tank || !tank->m_pTankData)
        return false;
    int c = tank->GetShootCD(index);
    if (index == 0 && tank->isHaveBuff(tank_buff_10))
        c = 100;
    RunTagged(this, kTagCoolFirst + index, c / 1000.0);
    ControlLayer* controls = Controls();
    if (controls)
        controls->SetCooding(index, float(c) / 1000.0f, 100);
    // Firing one slot also holds back the others, each for the shorter of its own cooldown and the
    // fired one's. If the fired slot takes 3000 ms and another 1000 ms, the other waits 1000 ms;
    // one that still has 1200 ms to run keeps that timer, so a shot never shortens a wait.
    for (int j = 0; j < kSlots; ++j) {
        if (j == index)
            continue;
        const int m = std::min(tank->GetShootCD(j), c);
        Action* running = getActionByTag(kTagCoolFirst + j);
        if (running && (running->getDuration() - running->getElapsed()) * 1000.0 >= m)
            continue;
        RunTagged(this, kTagCoolFirst + j, m / 1000.0);
        if (controls)
            controls->SetCooding(j, float(m) / 1000.0f, 100);
    }
    return true;
}

void BattleFeild::SetControlTankWeanponCD(int remaining[6], int total[6])
{
    ControlLayer* controls = Controls();
    for (int i = 0; i < kSlots; ++i) {
        // Replaces the timer even when nothing remains, which cuts off a longer cooldown predicted
        // earlier.
        RunTagged(this, kTagCoolFirst + i, remaining[i] / 1000.0);
        if (!controls)
            continue;
        // Raising the total keeps the ring at 100 or below, and it changes the caller's array. For
        // example, 1500 ms left of 6000 starts the ring at 25.
        if (total[i] < remaining[i])
            total[i] = remaining[i];
        // A slot with no cooldown at all shows an empty ring, not 0 / 0.
        const float start = total[i] > 0 ? float(remaining[i]) * 100.0f / float(total[i]) : 0.0f;
        controls->SetCooding(i, float(remaining[i]) / 1000.0f, start);
    }
}

// True means a cast timer is running and stay_cast_end will follow. The slot is kept in
// nStayCastIdx because the callback carries no index; a new cast stops the old sequence, so the
// earlier callback can't fire with the newer slot.
bool BattleFeild::check_stay_cast(int index)
{
    BattleTank* tank = pControlTank.get();
    if (!tank || !tank->m_pTankData || index < 0 || index >= kSlots)
        return false;
    const Table_Weapon* w = tank->m_pTankData->m_pWeapons[index];
    // Column 16: the cast (launch) time.
    if (!w || w->m_nFirstStepDelay <= 0)
        return false;
    nStayCastIdx = index;
    stopActionByTag(kTagCast);
    SequenceAction* cast = SequenceAction::create(
        {DelayAction::create(w->m_nFirstStepDelay / 1000.0), CallbackAction::create([this] { stay_cast_end(this); })});
    cast->setTag(kTagCast);
    runAction(cast);
    return true;
}

bool BattleFeild::check_stay_stiff(int index)
{
    BattleTank* tank = pControlTank.get();
    if (!tank || !tank->m_pTankData || index < 0 || index >= kSlots)
        return false;
    const Table_Weapon* w = tank->m_pTankData->m_pWeapons[index];
    if (!w || w->m_nStiffTime <= 0)
        return false;
    RunTagged(this, kTagStiff, w->m_nStiffTime / 1000.0);
    return true;
}

// The tank is halted and the halt reported just for a weapon with a stiff time; otherwise it
// drives on. The held input is cleared too, or the next step end would add it to the move target
// again. Index -1 fails the range check in check_stay_stiff.
void BattleFeild::stay_cast_end(Node*)
{
    if (check_stay_stiff(nStayCastIdx)) {
        if (PlayerDataBase* store = PlayerDataBase::CreateSingleInstance())
            store->nInputStepX = store->nInputStepY = 0;
        stopTankMove(pControlTank.get());
        SendControlTankMoveToServer(MovePk::MoveEvent_None);
    }
    nStayCastIdx = -1;
}

// Turns origin from the tank's cell into the low corner of the sight area. Width and height stay
// as the caller set them when the weapon is null or the direction is none of the four.
void BattleFeild::GetWeaponSightGrid(const Table_Weapon* weapon, bt_direction_type d, int distance, ZVPoint& origin,
                                     int& width, int& height, int extra)
{
    zv_set_pos_by_directdist(origin, d, distance, false);
    if (!weapon)
        return;
    // Column 15: the sight across and along the line of fire.
    const int a = weapon->m_nExplodeSize[0] + extra;
    const int b = weapon->m_nExplodeSize[1] + extra;
    // The extra cell of an even size lies on the far side.
    auto half = [](int n) { return n % 2 == 0 ? n / 2 - 1 : n / 2; };
    // The table gives the size relative to the line of fire, so the sides swap for left and right.
    // A size of 3 by 2 is 3 wide and 2 high when firing up, with origin.x moved back by 1 and
    // origin.y by 0.
    if (d == bt_direction_up || d == bt_direction_down) {
        width = a;
        height = b;
        origin.x -= half(a);
        origin.y -= half(b);
    } else if (d == bt_direction_right || d == bt_direction_left) {
        width = b;
        height = a;
        origin.x -= half(b);
        origin.y -= half(a);
    }
}

// True also claims the slot: the next start is refused until more than 300 ticks have passed. A
// refused call leaves the stamp alone, so frequent asking can't postpone the sound.
bool BattleFeild::CheckAudioStartCD()
{
    const uint64_t now = ZVGetTimeTick();
    if (nAudioStartCD >= now)
        return false;
    nAudioStartCD = now + 300;
    return true;
}

// Has its own stamp, so this sound and the general one don't hold each other back.
bool BattleFeild::CheckAudioStartCD_magmaflmae()
{
    const uint64_t now = ZVGetTimeTick();
    if (nMagmaFlameAudioCD >= now)
        return false;
    nMagmaFlameAudioCD = now + 600;
    return true;
}
