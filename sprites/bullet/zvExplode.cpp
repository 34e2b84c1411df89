/*
 * Runs an explosion as a sprite that plays its effect and then takes itself out of the scene.
 * init_data builds the sequence of wait, sound, frames and removal, while init_data_no_anim spins
 * and blinks a single picture. Frame lists are shared between explosions through one static store,
 * which ForgetFrameLists empties. SetGrid gives the cell from which the loudness is worked out, so
 * it must be called before the sound step runs.
 */
#include "sprites/bullet/zvExplode.h"

#include "engine/core/Actions.h"
#include "engine/render/Animation.h"
#include "engine/render/FrameCache.h"
#include "player/PlayerDataBase.h"
#include "sprites/ZVSpriteLinks.h"
#include "ui/zvBattleEffects.h"
#include "ui/zvCom.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace zvengine;

namespace {

// A delay this short plays the frames at once and never the sound.
constexpr float kSoundLead = 0.02f;
constexpr float kHeardFrom = 0.2f;

const char* SoundOf(int kind)
{
    switch (kind) {
    case 1:
    case 6: return "audio/effect/expld1.mp3";
    case 3:
    case 4: return "audio/effect/expld2.mp3";
    case 5: return "audio/effect/dianqiu.mp3";
    default: return nullptr;
    }
}

// The frame lists made so far, by kind, frame time and loops: a battle sets
// off dozens of explosions a frame, and each would look up its twenty frames
// by name and build the same list again.
struct MadeFrames {
    int kind;
    float frameTime;
    int loops;
    RefPtr<Animation> frames;
};

// The vector is never destroyed, so it releases no frames while the program exits.
std::vector<MadeFrames>& MadeFrameLists()
{
    static auto* s_pLists = new std::vector<MadeFrames>();
    return *s_pLists;
}

// Still what the frame cache holds under the kind's first name (frames
// loaded anew after a list was made give a new list).
bool StillCurrent(const MadeFrames& made)
{
    char name[32];
    std::snprintf(name, sizeof name, "epd%d_1.png", made.kind);
    const SpriteFrame* first = FrameCache::Instance()->getFrame(name);
    const auto& frames = made.frames->getFrames();
    // An empty list stays current only while the first frame is missing, so it is made again once
    // that frame is loaded.
    return frames.empty() ? first == nullptr : frames.front().get() == first;
}

} // namespace

// The store keeps the list alive and the caller gets a plain pointer. Frame times must match
// exactly. A stale entry is erased before its replacement is added, so a key has one entry at
// most; a failed build is not stored, and the next call tries again.
Animation* zvExplode::FramesOf(int kind, float frameTime, int loops)
{
    auto& lists = MadeFrameLists();
    for (auto it = lists.begin(); it != lists.end(); ++it)
        if (it->kind == kind && it->frameTime == frameTime && it->loops == loops) {
            if (StillCurrent(*it))
                return it->frames.get();
            lists.erase(it);
            break;
        }
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "epd%d_", kind);
    Animation* frames = zvCom::createAnimation(prefix, kMaxFrames, frameTime, 0, loops);
    if (frames)
        lists.push_back(MadeFrames{kind, frameTime, loops, RefPtr<Animation>(frames)});
    return frames;
}

void zvExplode::ForgetFrameLists()
{
    MadeFrameLists().clear();
}

zvExplode* zvExplode::create()
{
    return zvengine::create<zvExplode>();
}

void zvExplode::SetGrid(Vec2 cell)
{
    m_nGridX = int(cell.x);
    m_nGridY = int(cell.y);
}

bool zvExplode::init_data(int kind, Vec2 position, float frameTime, float startDelay, float scale, bool playSound,
                          int loops)
{
    m_bPlaySound = playSound;
    m_nType = kind;
    if (!Sprite::init())
        return false;
    Animation* frames = FramesOf(kind, frameTime, loops);
    // A start delay of 0.5 waits 0.48, then plays the sound and the frames; 0.02 or less leaves
    // two steps instead of four.
    float wait = startDelay - kSoundLead;
    TimedAction* steps[4];
    size_t count = 0;
    if (wait > 0) {
        steps[count++] = DelayAction::create(wait);
        steps[count++] = CallbackAction::create([this] { PlaySound(); });
    }
    steps[count++] = AnimateAction::create(frames);
    steps[count++] = CallbackAction::create([this] { remove_this(); });
    runAction(SequenceAction::create(steps, count));
    if (kind == 4 || kind == 5)
        position.y += ZVGetBattleCellSize().height * 0.5f;
    setPosition(position);
    setScale(scale);
    return true;
}

void zvExplode::PlaySound()
{
    if (!m_bPlaySound)
        return;
    // A factor of exactly 0.2 is still heard.
    float factor = ZVGetSoundDistanceFactor(m_nGridX, m_nGridY);
    if (factor < kHeardFrom)
        return;
    if (const char* file = SoundOf(m_nType))
        zvCom::playAudio(file, false, factor * PlayerDataBase::GetEffectVolume());
}

bool zvExplode::init_data_no_anim(int kind, Vec2 position, float delay)
{
    char name[32];
    std::snprintf(name, sizeof name, "effect%d_1.png", kind);
    if (!setFrame(name))
        std::printf("explosion: no frame \"%s\"\n", name);
    // After the delay, spin and blinking share 3 seconds: 2160 degrees are six turns, and 30
    // blinks make ten a second. A missing frame is only printed, and the sequence still runs
    // through to the removal.
    runAction(SequenceAction::create(
        {DelayAction::create(delay),
         SpawnAction::create({RotateAction::by(3, 2160), BlinkAction::create(3, 30)}),
         CallbackAction::create([this] { remove_this(); })}));
    setPosition(position);
    setScale(1.2f);
    return true;
}

// Rotation 0 stands for left, and an unknown direction keeps the rotation already set.
void zvExplode::SetDirectType(bt_direction_type d)
{
    switch (d) {
    case bt_direction_up: setRotation(90); break;
    case bt_direction_right: setRotation(180); break;
    case bt_direction_down: setRotation(270); break;
    case bt_direction_left: setRotation(0); break;
    default: break;
    }
}

void zvExplode::remove_this()
{
    removeFromParent();
}
