// The markers of the battlefield view: spawn frames and points, the aim
// range, map prompts and craters.
#include "engine/core/Actions.h"
#include "ui/zvBattleEffects.h"
#include "ui/zvNodeHelpers.h"

#include <string>

using namespace zvengine;

namespace {

// Shared by the aim range and the craters, which read it while they are being built; a later
// change does not move markers that already exist.
Size g_Cell{24, 24};

} // namespace

void ZVSetBattleCellSize(const Size& cell)
{
    g_Cell = cell;
}

Size ZVGetBattleCellSize()
{
    return g_Cell;
}

zvEffect* zvEffect::create()
{
    return zvengine::create<zvEffect>();
}

// The two numbers pick the frame, so 12 and 3 ask for "effect12_3.png". Without that frame the
// node stays empty and the call still succeeds.
bool zvEffect::init_data(int a, int b)
{
    if (Sprite* s = ZVFrameSprite("effect%d_%d.png", a, b))
        addChild(s);
    return true;
}

zvSpwanPointGrid* zvSpwanPointGrid::create()
{
    return zvengine::create<zvSpwanPointGrid>();
}

Size zvSpwanPointGrid::getContentSize() const
{
    return ZVFirstChildContentSize(*this, Node::getContentSize());
}

bool zvSpwanPointGrid::init_data(int a, int b)
{
    // The numbers are only kept; the picture is the same for every pair.
    m_nA = a;
    m_nB = b;
    if (Sprite* s = Sprite::createWithFrameName("effect18_5.png"))
        addChild(s);
    return true;
}

zvAimRangeGrid* zvAimRangeGrid::create()
{
    return zvengine::create<zvAimRangeGrid>();
}

// Lays out five pieces from the top left cell, with y running downwards as negative values. For 3
// by 2 cells of 24 points, right is 48 and down is -24, so the centre piece sits at (24, -12). A
// width or height of 1 puts opposite corners on the same spot.
bool zvAimRangeGrid::init_data(int width, int height, bool red)
{
    if (width <= 0 || height <= 0)
        return false;
    const char* format = red ? "effect12_%d.png" : "effect18_%d.png";
    float right = float(width - 1) * g_Cell.width;
    float down = -float(height - 1) * g_Cell.height;
    // Corners 1..4 clockwise from the top left, then the centre piece.
    const Vec2 places[5] = {{0, 0}, {right, 0}, {right, down}, {0, down}, {right / 2, down / 2}};
    for (int i = 0; i < 5; ++i) {
        Sprite* piece = ZVFrameSprite(format, i + 1);
        // Places go by index, so a missing piece leaves a gap and the others keep their positions.
        if (!piece)
            continue;
        piece->setAnchorPoint({0, 0});
        piece->setPosition(places[i]);
        addChild(piece);
        if (red)
            piece->runAction(SequenceAction::create({DelayAction::create(0.5), FadeAction::out(0.5)}));
    }
    // The pieces have faded out after 1 s, and the node follows at 2 s. The other colour has no
    // such timer and stays until its owner removes it.
    if (red)
        runAction(SequenceAction::create({DelayAction::create(2), RemoveSelfAction::create()}));
    return true;
}

zvEffectMapPrompt* zvEffectMapPrompt::create()
{
    return zvengine::create<zvEffectMapPrompt>();
}

bool zvEffectMapPrompt::init_data(bt_promptt kind, int value, int x, int y)
{
    setFrame(std::string("gantanhao.png"));
    m_Kind = kind;
    m_nValue = value;
    m_nX = x;
    m_nY = y;
    // Both moves are relative and cancel out, so the prompt bobs around whatever position the
    // caller gave it. The opacity pulse is a separate action and runs at the same time.
    runAction(RepeatForeverAction::create(
        SequenceAction::create({MoveAction::by(1, {0, 1.5f}), MoveAction::by(1, {0, -1.5f})})));
    runAction(RepeatForeverAction::create(SequenceAction::create({FadeAction::to(0.5, 255), FadeAction::to(0.5, 200)})));
    return true;
}

zvBlackKeng* zvBlackKeng::create()
{
    return zvengine::create<zvBlackKeng>();
}

bool zvBlackKeng::init_data(float delay, float opacity, int kind)
{
    Sprite* crater = ZVFrameSprite("keng%d.png", kind);
    if (!crater)
        return true;
    crater->setPosition(crater->getPositionX(), crater->getPositionY() + g_Cell.height * 0.5f);
    // Limits the value before the cast, since converting a float outside 0 to 255 to uint8_t is
    // undefined: 300 gives 255, -5 gives 0 and 127.9 gives 127.
    crater->setOpacity(uint8_t(opacity >= 255 ? 255 : opacity > 0 ? opacity : 0));
    addChild(crater);
    // Runs on the sprite, so the crater picture leaves after the delay and the fade while this
    // node stays.
    crater->runAction(SequenceAction::create(
        {DelayAction::create(delay), FadeAction::out(kFadeSeconds), RemoveSelfAction::create()}));
    return true;
}
