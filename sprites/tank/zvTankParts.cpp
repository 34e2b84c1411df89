/*
 * Converts between directions and rotation angles, supplies part sprites, names and the shadow
 * program, and builds the looping and flashing actions for tank parts. The functions keep no state
 * of their own: the shadow program lives in the program cache, and a running flash is recognised
 * by its tag on the node.
 */
#include "sprites/tank/zvTankParts.h"

#include "engine/core/Actions.h"
#include "engine/render/FrameCache.h"
#include "engine/render/ProgramCache.h"
#include "ui/ZVEffectSprite.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace zvengine;

bool ZVRotationOfDirect(bt_direction_type d, float& angle)
{
    switch (d) {
    case bt_direction_up: angle = 0; return true;
    case bt_direction_right: angle = 90; return true;
    case bt_direction_down: angle = 180; return true;
    case bt_direction_left: angle = 270; return true;
    default: return false;
    }
}

float ZVNormalisedRotation(float r)
{
    // Adds one whole turn more than fits into the angle: -90 becomes 270 and -360 becomes 360, not
    // 0. Other angles lose their fraction, so 405.5 becomes 45.
    if (r < 0)
        return r + float((std::floor(std::fabs(r) / 360.0f) + 1) * 360.0f);
    return float(int64_t(r) % 360);
}

bt_direction_type ZVDirectOfRotation(float r, bool reduce)
{
    if (r < 0)
        r += float((std::floor(std::fabs(r) / 360.0f) + 1) * 360.0f);
    else if (reduce && r > 360)
        r = float(int64_t(r) % 360);
    // Anything from 315 upward reads as up, so reduce matters for large angles: 450 gives right
    // when reduced to 90 and up when not.
    if (r < 45 || r >= 315)
        return bt_direction_up;
    if (r > 45 && r <= 135)
        return bt_direction_right;
    if (r > 135 && r <= 225)
        return bt_direction_down;
    if (r > 225 && r < 315)
        return bt_direction_left;
    return bt_direction_none;
}

ZVEffectSprite* ZVPartSprite(const std::string& frameName)
{
    if (ZVEffectSprite* sprite = ZVEffectSprite::createFromFrameName(frameName))
        return sprite;
    std::printf("tank sprite: no frame \"%s\"\n", frameName.c_str());
    ZVEffectSprite* empty = create<ZVEffectSprite>();
    if (empty)
        empty->setName(frameName);
    return empty;
}

std::string ZVFrameName(const char* format, int a)
{
    char name[96];
    // Longer names are cut to 95 characters and still terminated.
    std::snprintf(name, sizeof name, format, a);
    return name;
}

std::string ZVFrameName(const char* format, int a, int b)
{
    char name[96];
    std::snprintf(name, sizeof name, format, a, b);
    return name;
}

ShaderProgram* ZVShadowProgram()
{
    ProgramCache* cache = ProgramCache::Instance();
    // Returning the cached program means that it is loaded and given its equivalent only once.
    if (ShaderProgram* kept = cache->getProgram("Shader_shadow"))
        return kept;
    ShaderProgram* shadow = cache->loadProgram("Shader_shadow", "shader/shadow.vsh", "shader/shadow.fsh");
    // shadow.fsh is the picture's alpha times the vertex alpha times 0.45,
    // in black: the textured program's colour times (0, 0, 0, 0.45) gives
    // the same pixels, and the shadows then batch with the hulls between
    // which they lie.
    if (shadow)
        shadow->setEquivalent(kProgramTextureColor, {0, 0, 0, 0.45f});
    return shadow;
}

std::string ZVBoundedName(const char* text, size_t width)
{
    // strnlen stops at width, so a field that fills its whole width without a NUL is not read past
    // its end.
    return text ? std::string(text, strnlen(text, width)) : std::string();
}

Action* ZVBlinkForever()
{
    return RepeatForeverAction::create(BlinkAction::create(1.0, 10));
}

Action* ZVSpinForever()
{
    return RepeatForeverAction::create(RotateAction::by(1.0, 360));
}

void ZVFlashPicture(Node* picture, int times, int tag, std::function<void()> end)
{
    // A refused call drops its end call-back as well, so callers cannot count on end running once
    // per call.
    if (!picture || picture->getActionByTag(tag))
        return;
    std::vector<TimedAction*> steps;
    // Each round takes 0.12 s, 0.08 tinted and 0.04 plain, as the tints themselves take no time;
    // three rounds last 0.36 s.
    for (int i = 0; i < times; ++i) {
        steps.push_back(TintAction::to(0, {255, 170, 100}));
        steps.push_back(DelayAction::create(0.08));
        steps.push_back(TintAction::to(0, {255, 255, 255}));
        steps.push_back(DelayAction::create(0.04));
    }
    steps.push_back(CallbackAction::create(std::move(end)));
    Action* flash = SequenceAction::create(steps);
    flash->setTag(tag);
    picture->runAction(flash);
}

void ZVDetachFromLiveParent(zvengine::Node* node)
{
    if (!node)
        return;
    zvengine::Node* parent = node->getParent();
    if (parent && parent->getReferenceCount() > 0)
        node->removeFromParent();
    else
        node->cleanup();
}
