/*
 * Shows part of an inner container and scrolls by moving that container between minInnerPosition()
 * and 0 on each axis. Touches on the view and those passed in through interceptChildTouch() both
 * go through dragStep(), which holds the tracking state and decides when a touch has become a
 * drag. Timed scrolls run as an action on the inner container under one tag, so that jumps, new
 * scrolls and drags can stop a running one. The scroll bar is worked out from the container's
 * position on each visit. init() has to succeed first, since the other methods mostly use the
 * container unchecked.
 */
#include "engine/ui/ScrollView.h"

#include "engine/core/ActionKinds.h"

#include <algorithm>
#include <cmath>

namespace zvengine {

ScrollView::ScrollView() = default;

ScrollView* ScrollView::create()
{
    return zvengine::create<ScrollView>();
}

bool ScrollView::init()
{
    if (!Layout::init())
        return false;
    m_pInner = Layout::create();
    if (!m_pInner)
        return false;
    m_pInner->setAnchorPoint({0, 0});
    // Node's version is named because ScrollView::addChild() forwards to the inner container,
    // which would then be added to itself.
    Node::addChild(m_pInner);
    setClippingEnabled(true);
    setTouchEnabled(true);
    return true;
}

// The lower end of the scroll range: a view 300 high over content 1000 high gives y = -700, where
// the top shows, while y = 0 shows the bottom. Content no larger than the view gives 0, which
// leaves no room to move. The result is at most 0, as the clamps against 0 require.
Vec2 ScrollView::minInnerPosition() const
{
    Size view = getContentSize(), inner = getInnerContainerSize();
    return {std::min(0.0f, view.width - inner.width), std::min(0.0f, view.height - inner.height)};
}

void ScrollView::moveInnerTo(Vec2 position)
{
    m_pInner->setPosition(position);
}

void ScrollView::setInnerContainerSize(Size size)
{
    Size view = getContentSize();
    Size old = m_pInner->getContentSize();
    Size fitted{std::max(size.width, view.width), std::max(size.height, view.height)};
    // For a view 300 high, growing the content from 500 to 1000 at y = -200 gives -200 + 500 -
    // 1000 = -700: the top is showing before and after.
    Vec2 p = m_pInner->getPosition();
    // The top edge stays put: y grows by what the height shrank.
    p.y += old.height - fitted.height;
    m_pInner->setContentSize(fitted);
    // Asked for only after the resize, because the range depends on the new inner size.
    Vec2 lo = minInnerPosition();
    moveInnerTo({std::clamp(p.x, lo.x, 0.0f), std::clamp(p.y, lo.y, 0.0f)});
}

void ScrollView::setInnerContainerPosition(Vec2 position)
{
    // A timed scroll still running would move the container away from the new position again.
    m_pInner->stopActionByTag(kScrollActionTag);
    moveInnerTo(position);
}

void ScrollView::jumpToTop()
{
    setInnerContainerPosition({m_pInner->getPositionX(), minInnerPosition().y});
}

void ScrollView::jumpToBottom()
{
    setInnerContainerPosition({m_pInner->getPositionX(), 0});
}

void ScrollView::jumpToLeft()
{
    setInnerContainerPosition({0, m_pInner->getPositionY()});
}

void ScrollView::jumpToRight()
{
    setInnerContainerPosition({minInnerPosition().x, m_pInner->getPositionY()});
}

void ScrollView::scrollToTop(float seconds)
{
    if (seconds <= 0) {
        jumpToTop();
        return;
    }
    // The target is fixed here, when the scroll starts; later size changes do not move it. Using
    // the current x keeps the movement vertical.
    m_pInner->stopActionByTag(kScrollActionTag);
    Action* a = MoveAction::to(seconds, {m_pInner->getPositionX(), minInnerPosition().y});
    a->setTag(kScrollActionTag);
    m_pInner->runAction(a);
}

void ScrollView::scrollToBottom(float seconds)
{
    if (seconds <= 0) {
        jumpToBottom();
        return;
    }
    m_pInner->stopActionByTag(kScrollActionTag);
    Action* a = MoveAction::to(seconds, {m_pInner->getPositionX(), 0});
    a->setTag(kScrollActionTag);
    m_pInner->runAction(a);
}

// Returns true when the touch belongs to a drag, so the callers know not to treat it as a press.
// Only the finger that began last is tracked.
bool ScrollView::dragStep(TouchPhase phase, Touch& touch)
{
    switch (phase) {
    case TouchPhase::Began:
        m_bTracking = true;
        m_bDragging = false;
        m_TouchId = touch.getId();
        return false;
    case TouchPhase::Moved: {
        if (!m_bTracking || touch.getId() != m_TouchId || m_Direction == Direction::None)
            return false;
        bool vertical = m_Direction == Direction::Vertical || m_Direction == Direction::Both;
        bool horizontal = m_Direction == Direction::Horizontal || m_Direction == Direction::Both;
        if (!m_bDragging) {
            // Measured from where the touch started, so slow moves add up: three steps of 3 points
            // make 9 and pass the threshold of 8. Only directions the view scrolls in count.
            Vec2 d = touch.getLocation() - touch.getStartLocation();
            if ((vertical && std::fabs(d.y) > kDragThreshold) || (horizontal && std::fabs(d.x) > kDragThreshold)) {
                m_bDragging = true;
                // A timed scroll is stopped here and not at the first touch, so a mere tap lets it
                // run on.
                m_pInner->stopActionByTag(kScrollActionTag);
            }
        }
        // Only the latest step is applied, so the content does not jump by the threshold distance
        // when the drag starts. The clamp also brings back a position that code had set outside
        // the range.
        if (m_bDragging) {
            // The finger's move in the view's space (the view may be scaled).
            Vec2 now = convertToNodeSpace(touch.getLocation());
            Vec2 before = convertToNodeSpace(touch.getPreviousLocation());
            Vec2 p = m_pInner->getPosition();
            Vec2 lo = minInnerPosition();
            if (horizontal)
                p.x = std::clamp(p.x + now.x - before.x, lo.x, 0.0f);
            if (vertical)
                p.y = std::clamp(p.y + now.y - before.y, lo.y, 0.0f);
            moveInnerTo(p);
        }
        return m_bDragging;
    }
    case TouchPhase::Ended:
    case TouchPhase::Cancelled: {
        // Kept before the reset below, so that the end of a drag is still reported as part of it.
        bool was = m_bDragging;
        if (touch.getId() == m_TouchId) {
            m_bTracking = m_bDragging = false;
            m_TouchId = -1;
        }
        return was;
    }
    }
    return false;
}

bool ScrollView::interceptChildTouch(TouchPhase phase, Touch& touch, Widget* child)
{
    return dragStep(phase, touch);
}

bool ScrollView::onTouchBegan(Touch& touch, Event& event)
{
    // A touch the base class refuses must not start tracking.
    if (!Layout::onTouchBegan(touch, event))
        return false;
    dragStep(TouchPhase::Began, touch);
    return true;
}

void ScrollView::onTouchMoved(Touch& touch, Event& event)
{
    if (dragStep(TouchPhase::Moved, touch)) {
        // A drag is no click.
        setHighlighted(false);
        return;
    }
    Layout::onTouchMoved(touch, event);
}

void ScrollView::onTouchEnded(Touch& touch, Event& event)
{
    if (dragStep(TouchPhase::Ended, touch))
        setHighlighted(false);
    // The base class hears of the end in both cases, after a drag with the highlight already off.
    Layout::onTouchEnded(touch, event);
}

void ScrollView::onTouchCancelled(Touch& touch, Event& event)
{
    dragStep(TouchPhase::Cancelled, touch);
    Layout::onTouchCancelled(touch, event);
}

void ScrollView::onSizeChanged()
{
    // The container is null until init() has made it, and there is nothing to refit before that.
    if (!m_pInner)
        return;
    // Passing the container's own size applies the minimum again: content 500 high in a view that
    // grows to 600 becomes 600, and stays so if the view shrinks back.
    setInnerContainerSize(m_pInner->getContentSize());
}

void ScrollView::visit(FrameRenderer& renderer, const Mat4& parentTransform)
{
    Layout::visit(renderer, parentTransform);
    if (!isVisible() || !m_bScrollBar)
        return;
    Size view = getContentSize(), inner = getInnerContainerSize();
    if (inner.height <= view.height || view.height <= 0)
        return;
    // A thin bar at the right edge: its length is the visible share of the
    // content, its place the share scrolled past.
    Mat4 world;
    multiply(parentTransform, getNodeToParentTransform(), world);
    // With a view of 300 and content of 1000 the bar is 90 long and span is 700; at position -350
    // it starts at 350 / 700 * 210 = 105. The early return above keeps span above zero, and the
    // clamp keeps the bar inside the view for positions set out of range.
    float length = view.height * view.height / inner.height;
    float span = inner.height - view.height;
    float scrolled = std::clamp(-m_pInner->getPositionY(), 0.0f, span);
    float y = scrolled / span * (view.height - length);
    renderer.fillRect(world, Rect{{view.width - 4, y}, {3, length}}, Color4B{200, 200, 200, uint8_t(getDisplayedOpacity() / 2)},
                      getGlobalZOrder());
}

Widget* ScrollView::makeEmptyCopy() const
{
    return ScrollView::create();
}

void ScrollView::copyFrom(const Widget& other)
{
    Layout::copyFrom(other);
    const auto& o = static_cast<const ScrollView&>(other);
    m_Direction = o.m_Direction;
    m_bScrollBar = o.m_bScrollBar;
    // Set directly and last: setInnerContainerSize() would shift and clamp the position, and a
    // size change during Layout::copyFrom() refits the container.
    m_pInner->setContentSize(o.getInnerContainerSize());
    m_pInner->setPosition(o.getInnerContainerPosition());
}

void ScrollView::copyChildrenFrom(const Widget& other)
{
    // The cast selects ScrollView::getChildren(), the content's children; through Widget the loop
    // would meet the inner container itself. Children that yield no clone are left out.
    for (Node* child : static_cast<const ScrollView&>(other).getChildren())
        if (Node* copy = CloneNode(child))
            m_pInner->addChild(copy, child->getLocalZOrder());
}

} // namespace zvengine
