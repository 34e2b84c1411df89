/*
 * Covers the screen with a picture and plays a grid action over it to open or close the view.
 * After create, init_data has to run to add the picture; each call of doing then picks a
 * transition number, sizes the tiles, builds the action and runs it in a sequence that ends in
 * loadingOk. The transition number is shared by all curtains, while m_loadingType belongs to one
 * curtain and tells loadingOk whether to hide it.
 */
#include "battle/hud/BattleLoading.h"

#include "data/ChatTableManager.h"
#include "engine/core/ComposedActions.h"
#include "engine/core/Director.h"
#include "engine/core/InstantActions.h"
#include "engine/render/GridActions.h"
#include "engine/render/Sprite.h"
#include "foundation/zv_random.h"
#include "foundation/zv_screen.h"

using namespace zvengine;

BattleLoading* BattleLoading::create()
{
    return zvengine::create<BattleLoading>();
}

bool BattleLoading::init_data()
{
    if (!GridNode::init())
        return false;
    m_loadingType = 0;
    Sprite* picture = Sprite::createWithFrameName(kPicture);
    if (!picture)
        return true; // a missing frame is the art's concern; the curtain still works
    addChild(picture);
    picture->setAnchorPoint({0, 0});
    picture->setPosition(0, 0);
    picture->setContentSize(Director::Instance()->getVisibleSize());
    return true;
}

void BattleLoading::GridSize(int& columns, int& rows)
{
    const Size visible = Director::Instance()->getVisibleSize();
    rows = 12;
    // A height of zero gives the ratio 0 instead of a division by zero. Columns grow with the
    // width to keep the tiles alike: 1000 / 12 and 1334 / 16 are both about 83 wide, against 750 /
    // 12 = 62.5 high.
    switch (zv_sceentype_w_ratid_h(visible.height > 0 ? visible.width / visible.height : 0)) {
    case zv_screen_1000x750:
        columns = 12;
        break;
    case zv_screen_1125x750:
        columns = 14;
        break;
    case zv_screen_1334x750:
        columns = 16;
        break;
    default:
        columns = 18;
        break;
    }
}

GridAction* BattleLoading::MakeTransition(int n, float seconds, int columns, int rows)
{
    using Towards = FadeOutTilesAction::Towards;
    switch (n) {
    // The two split transitions use fixed counts and ignore the grid size.
    case 1:
        return SplitRowsAction::create(seconds, kSplitRows);
    case 2:
        return SplitColumnsAction::create(seconds, kSplitColumns);
    case 3:
        return FadeOutTilesAction::create(seconds, columns, rows,
                                          GetRandom(1, 2) == 1 ? Towards::TopRight : Towards::BottomLeft);
    case 4:
        return FadeOutTilesAction::create(seconds, columns, rows, GetRandom(1, 2) == 1 ? Towards::Up : Towards::Down);
    default:
        return TurnOffTilesAction::create(seconds, columns, rows);
    }
}

float BattleLoading::doing(BattleLoadingType kind, float seconds)
{
    setVisible(true);
    m_loadingType = kind;
    int columns = 0, rows = 0;
    GridSize(columns, rows);

    // The first call draws a number whichever kind it is. Later a closing steps on, 4 % 5 + 1 = 5
    // and 5 % 5 + 1 = 1, while an opening keeps the number.
    int n = m_3dActionType;
    if (n == 0)
        n = GetRandom(1, kTransitions);
    else if (kind == close)
        n = n % kTransitions + 1;
    m_3dActionType = n;

    GridAction* transition = MakeTransition(n, seconds, columns, rows);
    TimedAction* played = nullptr;
    if (kind == open) {
        played = transition;
    } else if (kind == close) {
        // Hidden until the sequence's own show step, so the full picture is not seen before the
        // reversed transition starts.
        setVisible(false);
        played = static_cast<TimedAction*>(transition->reverse());
    }
    // A transition not played is dropped with the frame's pool. Each call
    // starts a sequence of its own; an older one still running no longer
    // owns the grid and its end changes nothing unless it was an opening.
    if (played)
        runAction(SequenceAction::create(
            {VisibilityAction::show(), played, CallbackAction::create([this] { loadingOk(this); })}));
    else
        runAction(VisibilityAction::show());
    return seconds + kExtraSeconds;
}

void BattleLoading::loadingOk(Node*)
{
    // The kind is read when the sequence ends, not when it began. An opening that ends after a
    // newer closing has started therefore leaves the curtain shown.
    if (m_loadingType == open)
        setVisible(false);
}

std::string BattleLoading::GetInstruction(int kind)
{
    if (kind < 1 || kind > 3)
        return {};
    const Table_Chat* row = ChatTableManager::GetInstance()->GetDataById(229 + kind);
    return row ? row->m_szText : std::string();
}
