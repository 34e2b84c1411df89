/*
 * Builds two marker nodes that animate forever, one pulsing in scale and one bobbing up and down.
 * In both, init_data adds the sprite first, because the content size is taken from the first
 * child, and then runs a there-and-back action on the node itself. A missing frame picture is
 * tolerated: the action still runs.
 */
#include "ui/zvTag.h"

#include "engine/core/Actions.h"
#include "engine/render/Sprite.h"
#include "ui/ZVWidgetLinks.h"
#include "ui/zvNodeHelpers.h"

using namespace zvengine;

namespace {

// timed there, then its reverse back, forever.
Action* ThereAndBack(TimedAction* timed)
{
    auto* back = static_cast<TimedAction*>(timed->reverse());
    return RepeatForeverAction::create(SequenceAction::create({timed, back}));
}

} // namespace

zvTag* zvTag::create()
{
    return zvengine::create<zvTag>();
}

Size zvTag::getContentSize() const
{
    return ZVFirstChildContentSize(*this, Node::getContentSize());
}

bool zvTag::init_data(float duration, float scale, int kind, Node** button, const Size* size)
{
    // Cleared first, so the caller reads null on the paths that make no button.
    if (button)
        *button = nullptr;
    Sprite* frame = Sprite::createWithFrameName(kind == 2 ? "tag_kuang2.png" : "tag_kuang.png");
    if (frame) {
        if (size) {
            // Here size holds scale factors: {2, 1} doubles the width. SetContentSize takes points
            // instead.
            frame->setScaleX(size->width);
            frame->setScaleY(size->height);
        } else {
            frame->setScale(scale);
        }
        addChild(frame);
    }
    // Runs on the tag, so frame and button pulse together; scale 1 gives a factor of 1.5.
    runAction(ThereAndBack(ScaleAction::by(duration, scale + 0.5f)));
    if (button) {
        ZVButtonMaker* maker = ZVGetWidgetLinks().button;
        Size area = frame ? frame->getContentSize() : Size{kFrameSide, kFrameSide};
        if (Node* b = maker ? maker->makeButton("null64.png", "null64.png", area) : nullptr) {
            addChild(b);
            *button = b;
        }
    }
    return true;
}

void zvTag::SetContentSize(const Size& size)
{
    if (getChildren().empty() || size.width == 0 || size.height == 0)
        return;
    auto* frame = dynamic_cast<Sprite*>(getChildren().front());
    if (!frame)
        return;
    // For example, 128 points give a factor of 128 / 64 = 2.
    frame->setScaleX(size.width / kFrameSide);
    frame->setScaleY(size.height / kFrameSide);
}

zvNewTag* zvNewTag::create()
{
    return zvengine::create<zvNewTag>();
}

Size zvNewTag::getContentSize() const
{
    return ZVFirstChildContentSize(*this, Node::getContentSize());
}

bool zvNewTag::init_data(float duration, float scale)
{
    if (Sprite* badge = Sprite::createWithFrameName("new.png")) {
        badge->setScale(scale);
        addChild(badge);
    }
    runAction(ThereAndBack(MoveAction::by(duration, {0, 4})));
    return true;
}
