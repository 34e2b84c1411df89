#pragma once

#include "engine/ui/Layout.h"

#include <string_view>

namespace zvengine {

// A clipping panel whose content lies on an inner container that can be
// larger than the view and moves under it: dragged by a finger (on the
// view or on a widget inside it, whose touch then ends as cancelled), by
// jumps and by timed scrolls. The inner container's position is its
// bottom-left corner in the view; at the top of a tall content it is
// (0, view height - inner height). Drags stay within the content; jumps
// and positions set by code are taken as given.
//
// The children of a scroll view are those of its inner container: the
// tree functions below act on it. (Through a plain Node pointer the inner
// container is the view's one child.)
class ScrollView : public Layout {
public:
    enum class Direction : uint8_t { None = 0, Vertical = 1, Horizontal = 2, Both = 3 };
    static constexpr int kScrollActionTag = 0x5a01;
    // Points a finger moves before a touch becomes a drag.
    static constexpr float kDragThreshold = 8;

    ScrollView();
    static ScrollView* create();
    bool init() override;
    const char* kindName() const override { return "ScrollView"; }

    void setDirection(Direction direction) { m_Direction = direction; }
    Direction getDirection() const { return m_Direction; }
    Layout* getInnerContainer() const { return m_pInner; }
    // At least the view's size on each side; the content's top edge stays
    // where it was in the view.
    void setInnerContainerSize(Size size);
    Size getInnerContainerSize() const { return m_pInner->getContentSize(); }
    void setInnerContainerPosition(Vec2 position);
    Vec2 getInnerContainerPosition() const { return m_pInner->getPosition(); }
    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    // Moves the content there over the time (at once for 0 or less).
    void scrollToTop(float seconds);
    void scrollToBottom(float seconds);
    void setScrollBarEnabled(bool enabled) { m_bScrollBar = enabled; }
    bool isScrollBarEnabled() const { return m_bScrollBar; }
    bool isDragging() const { return m_bDragging; }

    void addChild(Node* child) { m_pInner->addChild(child); }
    void addChild(Node* child, int localZ) { m_pInner->addChild(child, localZ); }
    void addChild(Node* child, int localZ, int tag) { m_pInner->addChild(child, localZ, tag); }
    void addChild(Node* child, int localZ, const std::string& name) { m_pInner->addChild(child, localZ, name); }
    const std::vector<Node*>& getChildren() const { return m_pInner->getChildren(); }
    size_t getChildrenCount() const { return m_pInner->getChildrenCount(); }
    Node* getChildByTag(int tag) const { return m_pInner->getChildByTag(tag); }
    Node* getChildByName(std::string_view name) const { return m_pInner->getChildByName(name); }
    void removeChild(Node* child, bool cleanup = true) { m_pInner->removeChild(child, cleanup); }
    void removeChildByTag(int tag, bool cleanup = true) { m_pInner->removeChildByTag(tag, cleanup); }
    void removeChildByName(std::string_view name, bool cleanup = true) { m_pInner->removeChildByName(name, cleanup); }
    void removeAllChildren(bool cleanup = true) { m_pInner->removeAllChildren(cleanup); }

    bool interceptChildTouch(TouchPhase phase, Touch& touch, Widget* child) override;
    void visit(FrameRenderer& renderer, const Mat4& parentTransform) override;

protected:
    bool onTouchBegan(Touch& touch, Event& event) override;
    void onTouchMoved(Touch& touch, Event& event) override;
    void onTouchEnded(Touch& touch, Event& event) override;
    void onTouchCancelled(Touch& touch, Event& event) override;
    void onSizeChanged() override;
    Widget* makeEmptyCopy() const override;
    void copyFrom(const Widget& other) override;
    void copyChildrenFrom(const Widget& other) override;

    // The lowest and highest inner positions a drag may reach.
    Vec2 minInnerPosition() const;
    void moveInnerTo(Vec2 position);

private:
    bool dragStep(TouchPhase phase, Touch& touch);

    Layout* m_pInner = nullptr;
    Direction m_Direction = Direction::Vertical;
    bool m_bScrollBar = true;
    bool m_bDragging = false;
    bool m_bTracking = false;
    int m_TouchId = -1;
};

} // namespace zvengine
