/*
 * Records a map event's kind and cell and, for the shield kind, runs a looping animation on a
 * child sprite made on first use. init_data may be called again on the same view and then reuses
 * that sprite.
 */
#include "sprites/building/ZVEventObject.h"

#include "engine/render/Animation.h"
#include "engine/render/ShaderProgram.h"
#include "ui/zvCom.h"

using namespace zvengine;

ZVEventObject* ZVEventObject::create()
{
    return zvengine::create<ZVEventObject>();
}

ZVEventObject::~ZVEventObject() = default;

bool ZVEventObject::init_data(obj_map_event kind, int x, int y)
{
    nEventKind = kind;
    nCellX = x;
    nCellY = y;
    // Other kinds get no picture here but still count as set up.
    if (kind != obj_map_event_shield)
        return true;
    if (!pEffectSprite) {
        Sprite* effect = Sprite::create();
        if (!effect)
            return true;
        pEffectSprite = effect;
        addChild(effect);
    }
    // A second call restarts the loop instead of stacking another one.
    pEffectSprite->stopAllActions();
    // Without an animation the sprite stays still, and init_data succeeds all the same.
    if (Animation* frames = zvCom::createAnimation(kShieldFrames, kShieldFrameCount, kShieldFrameDelay, 0, -1))
        pEffectSprite->runAction(AnimateAction::create(frames));
    return true;
}

void ZVEventObject::Release()
{
    pEffectSprite = nullptr;
}
