// The infantry figure of zvBody: frames "<stem>_a %04d.png" picked from fixed
// tables by posture and direction, 0.1 s each.
#include "data/TankDataTableManager.h"
#include "engine/core/Actions.h"
#include "engine/render/Animation.h"
#include "foundation/zv_random.h"
#include "sprites/tank/zvBody.h"
#include "sprites/tank/zvTank.h"
#include "sprites/tank/zvTankParts.h"
#include "ui/ZVEffectSprite.h"
#include "ui/zvCom.h"

#include <cstdio>

using namespace zvengine;

namespace {

constexpr float kFrameTime = 0.1f;

// First frame numbers by direction 1 up, 2 right, 3 down, 4 left.
struct Run {
    // A run is a frame count plus the number of the first frame for each direction, indexed by
    // direction minus 1. Walking right (direction 2) reads kWalking.first[1], so six frames
    // starting at 52 play in 0.6 s.
    int count;
    int first[4];
};

constexpr Run kStanding = {1, {0, 6, 4, 2}};
constexpr Run kLyingStill = {1, {144, 168, 160, 152}};
constexpr Run kLyingStillWide = {1, {208, 232, 224, 216}}; // kinds 202, 203
constexpr Run kWalking = {6, {16, 52, 40, 28}};
constexpr Run kCrawling = {4, {144, 168, 160, 152}};
constexpr Run kCrawlingWide = {4, {208, 232, 224, 216}};
constexpr Run kFiring = {8, {64, 112, 96, 80}};
constexpr Run kFiringWide = {8, {64, 160, 128, 96}};
constexpr Run kFiringLying200 = {8, {192, 240, 224, 208}};
constexpr Run kFiringLying201 = {10, {192, 252, 232, 212}};
constexpr Run kFiringLyingWide = {16, {256, 352, 320, 288}};

// These two kinds have their own lying, crawling and firing tables and a larger offset for their
// death frames.
bool Wide(int kind)
{
    return kind == infantry_type_hyb || kind == infantry_type_dcb;
}

// Kinds 204..206 have no lying picture and no idle animation.
bool CanLie(int kind)
{
    // A range test, so it relies on the four kinds from jqb to dcb staying next to each other in
    // the enum.
    return kind >= infantry_type_jqb && kind <= infantry_type_dcb;
}

// Must hold before d - 1 is used as an index into the four-entry tables; callers use -1 as the
// index otherwise.
bool Directed(bt_direction_type d)
{
    return d >= bt_direction_up && d <= bt_direction_left;
}

// Returns a reference to one of the constant tables above, so it stays valid. A lying kind with no
// table of its own would get the upright run, and setInfantryDoFire masks the flag with CanLie
// first. Example: a lying jqb firing downward starts at 224 and plays eight frames.
const Run& FiringRun(int kind, bool lying)
{
    if (lying && kind == infantry_type_jqb)
        return kFiringLying200;
    if (lying && kind == infantry_type_hjb)
        return kFiringLying201;
    if (lying && Wide(kind))
        return kFiringLyingWide;
    return Wide(kind) ? kFiringWide : kFiring;
}

} // namespace

std::string zvBody::get_infantry_typename(infantry_type kind)
{
    switch (kind) {
    case infantry_type_jqb: return "jqb";
    case infantry_type_hjb: return "hjb";
    case infantry_type_hyb: return "hyb";
    case infantry_type_dcb: return "dcb";
    case infantry_type_rz1: return "rz1";
    case infantry_type_rz2: return "rz2";
    case infantry_type_rz3: return "rz3";
    default: return std::string();
    }
}

// Starts the figure upright on frame 0, which is also the standing frame for up, and begins the
// idle cycle. A missing picture does not fail here, because ZVPartSprite then returns an empty
// sprite; false means that no sprite could be made at all.
bool zvBody::init_infantry_data()
{
    // Zero means "not walking"; setInfantryBodyDirectType and setInfantryDropGround later read
    // this field as the moving flag.
    m_nWalkDirect = 0;
    m_bDropGround = false;
    std::string stem = get_infantry_typename(infantry_type(kind()));
    m_pBitmap = ZVPartSprite(stem + "_a 0000.png");
    if (!m_pBitmap)
        return false;
    m_pBitmap->setPosition(0, -8);
    addChild(m_pBitmap.get());
    setInfantryIdle();
    return true;
}

void zvBody::showFrame(int number)
{
    char name[64];
    std::snprintf(name, sizeof name, "%s_a %04d.png", get_infantry_typename(infantry_type(kind())).c_str(), number);
    if (m_pBitmap && !m_pBitmap->setFrame(name))
        std::printf("tank sprite: no frame \"%s\"\n", name);
}

// Does not stop an earlier run, so callers first stop the tag they pass. The tag goes on the
// outermost action, after the optional repeat is wrapped around it, so that stopping by tag ends
// the whole loop.
void zvBody::runFrames(const std::string& prefix, int first, int count, int tag, bool forever)
{
    if (!m_pBitmap)
        return;
    Animation* frames = zvCom::createAnimation3(prefix.c_str(), "%04d", first, count, kFrameTime, 0, 1);
    Action* play = AnimateAction::create(frames);
    if (forever)
        play = RepeatForeverAction::create(static_cast<TimedAction*>(play));
    play->setTag(tag);
    m_pBitmap->runAction(play);
}

// First half of the idle cycle: wait 2 to 4 seconds, then playIdleAnim, which comes back here when
// its frames end. The wait runs on the body and the frames run on the picture, both under
// kTagIdle, so code that ends idling has to stop the tag on both nodes.
void zvBody::setInfantryIdle()
{
    stopActionByTag(kTagIdle);
    Action* wait = SequenceAction::create(
        {DelayAction::create(GetRandom(2, 4)), CallbackAction::create([this] { playIdleAnim(); })});
    wait->setTag(kTagIdle);
    runAction(wait);
}

// Second half of the idle cycle: one of two 16-frame runs, 1.6 s long, chosen at random. A kind
// without idle frames returns without a new timer, so its cycle ends here until setInfantryIdle is
// called again.
void zvBody::playIdleAnim()
{
    int k = kind();
    int starts[2];
    if (k == infantry_type_jqb)
        starts[0] = 256, starts[1] = 271; // 271 as the tables have it, one short of the run
    else if (k == infantry_type_hjb)
        starts[0] = 272, starts[1] = 288;
    else if (Wide(k))
        starts[0] = 384, starts[1] = 400;
    else
        return;
    int first = starts[GetRandom(1, 2) - 1];
    if (!m_pBitmap)
        return;
    m_pBitmap->stopActionByTag(kTagIdle);
    std::string prefix = get_infantry_typename(infantry_type(k)) + "_a ";
    Animation* frames = zvCom::createAnimation3(prefix.c_str(), "%04d", first, 16, kFrameTime, 0, 1);
    Action* idle =
        SequenceAction::create({AnimateAction::create(frames), CallbackAction::create([this] { setInfantryIdle(); })});
    idle->setTag(kTagIdle);
    m_pBitmap->runAction(idle);
}

// Chooses the picture for standing, lying, walking or crawling; turning and dropping to the ground
// both come through here. Example: a hjb lying still and facing left has index 3 and shows frame
// 152.
void zvBody::setInfantryBodyActionState(bool moving, bt_direction_type d, bool force)
{
    // Once the death sequence runs, later movement updates must not replace its frames.
    if (!m_pBitmap || m_pBitmap->getActionByTag(kTagDeath))
        return;
    int k = kind();
    int index = Directed(d) ? d - 1 : -1;
    if (!moving) {
        m_nWalkDirect = 0;
        m_pBitmap->stopActionByTag(kTagMove);
        m_pBitmap->stopActionByTag(kTagIdle);
        stopActionByTag(kTagIdle);
        int frame = index >= 0 ? kStanding.first[index] : 0;
        if (m_bDropGround) {
            // Kinds that cannot lie keep their current picture, and no new idle timer is started
            // for them.
            if (!CanLie(k))
                return;
            const Run& lying = Wide(k) ? kLyingStillWide : kLyingStill;
            frame = index >= 0 ? lying.first[index] : 0;
        }
        showFrame(frame);
        setInfantryIdle();
        return;
    }
    // Repeated calls while walking the same way leave the loop alone, since restarting it would
    // jump back to its first frame each time. force skips this check when the posture changes but
    // the direction does not.
    if (m_pBitmap->getActionByTag(kTagMove) && m_nWalkDirect == d && !force)
        return;
    m_pBitmap->stopActionByTag(kTagMove);
    // Walking cuts a firing run short; the standing branch above leaves one running.
    m_pBitmap->stopActionByTag(kTagInfantryFire);
    m_pBitmap->stopActionByTag(kTagIdle);
    stopActionByTag(kTagIdle);
    m_nWalkDirect = d;
    const Run& run = !m_bDropGround ? kWalking : (Wide(k) ? kCrawlingWide : kCrawling);
    std::string prefix = get_infantry_typename(infantry_type(k)) + "_a ";
    // An unknown direction walks through no frames.
    runFrames(prefix, index >= 0 ? run.first[index] : 0, index >= 0 ? run.count : 0, kTagMove, true);
}

void zvBody::setInfantryBodyDirectType(bt_direction_type d)
{
    // Keeps the current motion: a walking figure switches to the run for d, a still one only
    // changes its frame.
    setInfantryBodyActionState(m_nWalkDirect != 0, d, false);
}

void zvBody::setInfantryDropGround(bool lie, bt_direction_type d)
{
    if (lie == m_bDropGround)
        return;
    // Set before the call below, which reads it to choose between the upright and lying tables.
    m_bDropGround = lie;
    setInfantryBodyActionState(m_nWalkDirect != 0, d, true);
}

// Plays the firing run once, 0.8 s for eight frames, in place of walking and idling. It starts no
// idle timer of its own.
void zvBody::setInfantryDoFire(bt_direction_type d)
{
    if (!m_pBitmap)
        return;
    // Firing counts as standing still, so a later turn shows a still frame instead of resuming the
    // walk.
    m_nWalkDirect = 0;
    m_pBitmap->stopActionByTag(kTagMove);
    m_pBitmap->stopActionByTag(kTagInfantryFire);
    m_pBitmap->stopActionByTag(kTagIdle);
    stopActionByTag(kTagIdle);
    int k = kind();
    const Run& run = FiringRun(k, m_bDropGround && CanLie(k));
    int index = Directed(d) ? d - 1 : -1;
    runFrames(get_infantry_typename(infantry_type(k)) + "_a ", index >= 0 ? run.first[index] : 0,
              index >= 0 ? run.count : 0, kTagInfantryFire, false);
}

void zvBody::setInfantryDeath(bt_infantry_deathtype death)
{
    if (!m_pBitmap)
        return;
    // Movement, firing and idling on the picture all end here, and the next line ends the body's
    // idle timer, so nothing overwrites the death frames.
    m_pBitmap->stopAllActions();
    stopActionByTag(kTagIdle);
    int k = kind();
    std::string prefix;
    int first = 0, count = 0;
    switch (death) {
    case bt_infantry_death_1:
        prefix = "bing_huoshao ", first = 0, count = 18;
        break;
    case bt_infantry_death_2:
        prefix = "bing_etd ", first = 0, count = 16;
        break;
    case bt_infantry_death_crushed:
        // The crushed picture is one jqb frame used for every kind, also the last frame of that
        // kind's first random death run.
        prefix = "jqb_a ", first = 303, count = 1;
        break;
    default: {
        static constexpr int kFirst[3] = {296, 304, 312};
        static constexpr int kCount[3] = {8, 8, 12};
        int pick = GetRandom(1, 3) - 1;
        // The three death runs lie in the same order for each kind, shifted by a kind offset.
        // Example: the second pick for a wide kind starts at 304 + 128 = 432 and has eight frames.
        first = kFirst[pick] + (Wide(k) ? 128 : k == infantry_type_hjb ? 16 : 0);
        count = kCount[pick];
        prefix = get_infantry_typename(infantry_type(k)) + "_a ";
        break;
    }
    }
    Animation* frames = zvCom::createAnimation3(prefix.c_str(), "%04d", first, count, kFrameTime, 0, 1);
    // The last frame stays for 6 s and fades over 2 s before the view is removed. With 18 frames
    // the whole sequence takes 1.8 + 6 + 2 = 9.8 s.
    Action* dying = SequenceAction::create({AnimateAction::create(frames), DelayAction::create(6),
                                            FadeAction::to(2, 0), CallbackAction::create([this] { removeDeadTank(); })});
    dying->setTag(kTagDeath);
    m_pBitmap->runAction(dying);
}

void zvBody::removeDeadTank()
{
    // In any other parent, or in a plain tank view, the faded body simply stays where it is.
    auto* tank = dynamic_cast<zvTank*>(getParent());
    if (!tank || !tank->IsBattleTankView())
        return;
    // Held until the view is out of its parent; nothing of this body is
    // touched afterwards.
    RefPtr<zvTank> hold(tank);
    tank->Release();
    tank->removeFromParent();
}
