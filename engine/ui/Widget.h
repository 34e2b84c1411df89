#pragma once

#include "engine/core/Events.h"
#include "engine/core/Node.h"
#include "engine/ui/UiTypes.h"

#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

namespace zvengine {

class SlicedSprite;

// The base of every widget: a node that can take touches and report
// clicks, with pictures or texts of its own (its renderers) that are no
// children: a widget's children are only what its layout or its code put
// under it, so lookups, clones and "every child" loops never meet them.
//
// Touches. A touch-enabled widget registers a one-by-one touch listener on
// itself (front widgets first). It takes a touch that begins inside its
// content rectangle while it is enabled and visible with every node above
// it, and inside every clipping panel above it; it swallows what it takes
// unless told otherwise. While the finger stays on it, it is highlighted
// (pressed). A touch that ends on it is a click: its touch listener hears
// Ended, then its click listener runs. One that ends off it, or that a
// scrolling view above it took over, ends as Cancelled without a click.
//
// Size. With auto size the content size follows the widget's picture or
// text; a size set meanwhile is kept and applies once auto size is off.
class Widget : public Node {
public:
    using ClickListener = std::function<void(EngineObject* sender)>;
    using TouchEventListener = std::function<void(EngineObject* sender, TouchEventType type)>;
    enum class Look : uint8_t { Normal, Pressed, Disabled };

    Widget();
    static Widget* create();
    bool init() override;
    const char* kindName() const override { return "Widget"; }

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_bTouchEnabled; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return m_bSwallow; }
    // A disabled widget takes no touch and shows its disabled look.
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_bEnabled; }
    // The disabled look without disabling.
    void setBright(bool bright);
    bool isBright() const { return m_bBright; }
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_bHighlighted; }
    Look getLook() const;

    // One listener of each kind; a new one replaces the old (null removes).
    void setClickListener(ClickListener listener) { m_Click = std::move(listener); }
    void setTouchEventListener(TouchEventListener listener) { m_TouchEvent = std::move(listener); }
    bool hasClickListener() const { return bool(m_Click); }

    // Whether a point of the running scene lies on the widget: inside its
    // content rectangle and inside every clipping panel above it.
    bool hitTest(Vec2 worldPoint) const;
    // The widget and every node above it are visible.
    bool isShownInTree() const;
    Vec2 getTouchBeganPosition() const { return m_TouchBegan; }
    Vec2 getTouchMovePosition() const { return m_TouchMoved; }
    Vec2 getTouchEndPosition() const { return m_TouchEnded; }

    void setAutoSize(bool autoSize);
    bool isAutoSize() const { return m_bAutoSize; }
    void setContentSize(const Size& size) override;
    Size getCustomSize() const { return m_CustomSize; }
    // The natural size of the widget's picture or text.
    virtual Size getRendererSize() const { return {}; }

    // Whether touches and drawing of the children stop at the content
    // rectangle (clipping panels).
    virtual bool clipsChildren() const { return false; }

    // A deep copy: the widget with its properties and listeners, and a copy
    // of each child that is a widget, a sprite, a label or a plain node
    // (other kinds a program added are left out). The copy has no parent.
    Widget* clone() const;

    void onEnter() override;
    void onEntryTransitionDone() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;
    void draw(FrameRenderer& renderer, const Mat4& transform) override;

    // Called by a descendant widget for each phase of a touch it took; a
    // view that scrolls answers true once the touch became a drag, and the
    // descendant then ends its touch as cancelled.
    virtual bool interceptChildTouch(TouchPhase phase, Touch& touch, Widget* child) { return false; }

protected:
    ~Widget() override;

    // Renderers: drawn with the widget (in the order added, between its
    // negative-z children and the others), entered and cleaned up with it,
    // given its displayed colour and opacity.
    void addRenderer(Node* renderer) { insertRenderer(renderer, m_RendererCount); }
    // A renderer drawn before those from index on.
    void insertRenderer(Node* renderer, size_t index);
    void removeRenderer(Node* renderer);

    // The renderers in draw order.
    std::span<Node* const> getRenderers() const { return {rendererData(), m_RendererCount}; }

    // The look (normal, pressed, disabled) changed.
    virtual void onLookChanged() {}
    // The content size changed: place and size the renderers.
    virtual void onSizeChanged() {}
    // The renderer size changed: with auto size the content size follows.
    void updateContentSize();
    // For widgets drawn from state pictures (buttons, check boxes, sliders):
    // the pictures become renderers, with auto size and touches on; false
    // when one of them could not be made.
    bool initWithPictures(std::initializer_list<SlicedSprite*> pictures);
    // One state picture loaded; the size and the look follow it.
    bool loadStatePicture(SlicedSprite* picture, const std::string& name, PictureSource source);

    virtual bool onTouchBegan(Touch& touch, Event& event);
    virtual void onTouchMoved(Touch& touch, Event& event);
    virtual void onTouchEnded(Touch& touch, Event& event);
    virtual void onTouchCancelled(Touch& touch, Event& event);
    // After the click listener of a click (a check box toggles here).
    virtual void onClicked() {}
    void fireTouchEvent(TouchEventType type);
    // The current touch became a scrolling view's drag.
    bool isTouchTaken() const { return m_bTouchTaken; }

    // Cloning: a fresh widget of the same class, then its own properties,
    // then its children (a view that keeps its children elsewhere copies
    // them its own way).
    virtual Widget* makeEmptyCopy() const;
    virtual void copyFrom(const Widget& other);
    virtual void copyChildrenFrom(const Widget& other);

    void prefetchWalkParts() const override;
    void prefetchReleaseParts() const override;

private:
    // The walks over the renderers meet them cold in a large tree.
    void prefetchRenderers() const;
    void registerListener();
    void applySize(const Size& size);
    bool interceptByAncestors(TouchPhase phase, Touch& touch);

    Node* const* rendererData() const
    {
        return m_RendererCapacity > kInlineRenderers ? m_pRenderers : m_InlineRenderers;
    }
    Node** rendererData() { return m_RendererCapacity > kInlineRenderers ? m_pRenderers : m_InlineRenderers; }
    void reserveRenderers(size_t count);

    // What the life-cycle walks read (the renderers and the flags) shares
    // the line that ends the node (its listeners and name); the destructor
    // reads the next line too (the listener and the callbacks). Up to two
    // renderers (a picture and a title) are kept in the widget itself: a
    // list of their own was one more block for every walk and the
    // destructor to fetch, and most of a layout's frees. Each is held.
    static constexpr uint16_t kInlineRenderers = 2;
    static constexpr size_t kMostRenderers = UINT16_MAX;
    union {
        Node* m_InlineRenderers[kInlineRenderers] = {};
        Node** m_pRenderers;
    };
    uint16_t m_RendererCount = 0;
    uint16_t m_RendererCapacity = kInlineRenderers;
    bool m_bTouchEnabled : 1 = false;
    bool m_bSwallow : 1 = true;
    bool m_bEnabled : 1 = true;
    bool m_bBright : 1 = true;
    bool m_bHighlighted : 1 = false;
    bool m_bAutoSize : 1 = false;
    // The current touch went to a scrolling view above.
    bool m_bTouchTaken : 1 = false;
    RefPtr<TouchListener> m_pListener;
    ClickListener m_Click;
    TouchEventListener m_TouchEvent;
    Size m_CustomSize;
    Vec2 m_TouchBegan, m_TouchMoved, m_TouchEnded;
};

// Copies a node of a kind that clones can hold (see Widget::clone); null
// for other kinds.
Node* CloneNode(const Node* node);

} // namespace zvengine
