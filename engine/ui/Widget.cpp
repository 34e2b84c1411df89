/*
 * Gives a node touch handling, renderers of its own and deep copying. A touch enters at
 * onTouchBegan, goes to the listeners and the ancestors that may intercept it, and ends as a click
 * or a cancel; the highlight flag and the taken flag carry its state between phases. Look and size
 * changes end in the hooks onLookChanged and onSizeChanged, where subclasses adjust their
 * pictures. Renderers sit in a retained list outside the child list, so each life-cycle step and
 * the drawing must be passed on to them here. Cloning makes an empty widget, then copies
 * properties, then children.
 */
#include "engine/ui/Widget.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/render/Label.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Sprite.h"
#include "engine/ui/SlicedSprite.h"

#include <algorithm>
#include <cstdio>
#include <typeinfo>

namespace zvengine {

namespace {

// Leaves out the content size and the local z order: the callers set the size in the way each kind
// needs, and CopyChildren passes the order to addChild.
void CopyNodeProperties(Node& to, const Node& from)
{
    to.setName(from.getName());
    to.setTag(from.getTag());
    to.setUserValue(from.getUserValue());
    to.setAnchorPoint(from.getAnchorPoint());
    to.setPosition3D(from.getPosition3D());
    to.setRotation(from.getRotation());
    to.setScaleX(from.getScaleX());
    to.setScaleY(from.getScaleY());
    to.setVisible(from.isVisible());
    to.setCascadeOpacityEnabled(from.isCascadeOpacityEnabled());
    to.setCascadeColorEnabled(from.isCascadeColorEnabled());
    to.setOpacity(from.getOpacity());
    to.setColor(from.getColor());
    to.setGlobalZOrder(from.getGlobalZOrder());
}

// A child that CloneNode answers with null is skipped together with everything under it.
void CopyChildren(Node& to, const Node& from)
{
    for (Node* child : from.getChildren())
        if (Node* copy = CloneNode(child))
            to.addChild(copy, child->getLocalZOrder());
}

} // namespace

Node* CloneNode(const Node* node)
{
    if (!node)
        return nullptr;
    // Widgets are asked first and return at once, because clone() already copies the properties
    // and children that the end of this function would copy again.
    if (auto* w = dynamic_cast<const Widget*>(node))
        return w->clone();
    Node* copy = nullptr;
    // The exact type is compared, not a cast: a class derived from Sprite would pass a cast and
    // come back as a plain Sprite without its own state. It gets null instead.
    if (typeid(*node) == typeid(Sprite)) {
        auto* from = static_cast<const Sprite*>(node);
        Sprite* s = from->getFrame() ? Sprite::createWithFrame(from->getFrame()) : Sprite::create();
        if (!s)
            return nullptr;
        // The size is set after creation, so a sprite that was resized keeps its size instead of
        // the one it was created with.
        s->setContentSize(from->getContentSize());
        s->setProgram(from->getProgram());
        s->setBlendFunc(from->getBlendFunc());
        copy = s;
    } else if (typeid(*node) == typeid(Label)) {
        auto* from = static_cast<const Label*>(node);
        Label* l = Label::create(from->getString(), from->getFontFile(), from->getFontSize(), from->getDimensions(),
                                 from->getHorizontalAlignment(), from->getVerticalAlignment());
        if (!l)
            return nullptr;
        l->setTextColor(from->getTextColor());
        if (from->isShadowEnabled())
            l->enableShadow(from->getShadowColor(), from->getShadowOffset());
        copy = l;
    } else if (typeid(*node) == typeid(Node)) {
        copy = Node::create();
        if (!copy)
            return nullptr;
        copy->setContentSize(node->getContentSize());
    } else {
        return nullptr;
    }
    CopyNodeProperties(*copy, *node);
    CopyChildren(*copy, *node);
    return copy;
}

Widget::Widget() = default;

Widget::~Widget()
{
    // Asked for together: the renderers are freed below.
    for (Node* r : getRenderers())
        prefetchForRelease(r);
    // Renderers were entered with the widget; a widget freed while running
    // (its scene torn down) takes them out of the running state first.
    for (Node* r : getRenderers())
        if (r->isRunning())
            r->onExit();
    for (Node* r : getRenderers())
        r->release();
    // The inline array is part of the widget; only a list that outgrew it was allocated.
    if (m_RendererCapacity > kInlineRenderers)
        delete[] m_pRenderers;
}

Widget* Widget::create()
{
    return zvengine::create<Widget>();
}

bool Widget::init()
{
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

// ---- Touches ----------------------------------------------------------------

void Widget::setTouchEnabled(bool enabled)
{
    if (enabled == m_bTouchEnabled)
        return;
    m_bTouchEnabled = enabled;
    if (enabled) {
        registerListener();
    } else if (m_pListener) {
        // The dispatcher lets go of the listener while m_pListener still holds it, so the pointer
        // passed is valid.
        getEventDispatcher().removeListener(m_pListener.get());
        m_pListener.reset();
        m_bHighlighted = false;
    }
}

// Can be called repeatedly: a listener that is still registered is kept, while one that the
// dispatcher has dropped is replaced by a new one. The callbacks capture a plain this, so the
// listener does not keep the widget alive.
void Widget::registerListener()
{
    if (m_pListener && m_pListener->isRegistered())
        return;
    TouchListener* l = TouchListener::create();
    l->setSwallowTouches(m_bSwallow);
    l->began = [this](Touch& t, Event& e) { return onTouchBegan(t, e); };
    l->moved = [this](Touch& t, Event& e) { onTouchMoved(t, e); };
    l->ended = [this](Touch& t, Event& e) { onTouchEnded(t, e); };
    l->cancelled = [this](Touch& t, Event& e) { onTouchCancelled(t, e); };
    // Kept only when the dispatcher accepts it; otherwise onEnter tries again.
    if (getEventDispatcher().addListenerWithSceneGraphPriority(l, this))
        m_pListener = l;
}

void Widget::setSwallowTouches(bool swallow)
{
    // Stored even without a listener, since registerListener reads it when it makes one.
    m_bSwallow = swallow;
    if (m_pListener)
        m_pListener->setSwallowTouches(swallow);
}

void Widget::setEnabled(bool enabled)
{
    m_bEnabled = enabled;
    // Cleared directly, not through setHighlighted, so that setBright reports one look change with
    // both flags already final.
    if (!enabled)
        m_bHighlighted = false;
    setBright(enabled);
}

void Widget::setBright(bool bright)
{
    m_bBright = bright;
    onLookChanged();
}

void Widget::setHighlighted(bool highlighted)
{
    // Moves call this repeatedly while the finger stays on the widget; without the check each
    // would trigger a look change.
    if (highlighted == m_bHighlighted)
        return;
    m_bHighlighted = highlighted;
    onLookChanged();
}

Widget::Look Widget::getLook() const
{
    // Disabled wins over pressed, whatever the highlight flag says.
    if (!m_bBright)
        return Look::Disabled;
    return m_bHighlighted ? Look::Pressed : Look::Normal;
}

bool Widget::isShownInTree() const
{
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible())
            return false;
    return true;
}

bool Widget::hitTest(Vec2 worldPoint) const
{
    // The point is taken into each node's own space, where the content rectangle starts at the
    // origin. With a size of 100 x 40, a local point (30, 20) is inside and (30, 50) is not.
    auto inside = [&](const Node& n) {
        Vec2 p = n.convertToNodeSpace(worldPoint);
        Size s = n.getContentSize();
        return Rect{{0, 0}, s}.contains(p);
    };
    if (!inside(*this))
        return false;
    for (const Node* n = getParent(); n; n = n->getParent()) {
        auto* w = dynamic_cast<const Widget*>(n);
        if (w && w->clipsChildren() && !inside(*w))
            return false;
    }
    return true;
}

void Widget::fireTouchEvent(TouchEventType type)
{
    if (m_TouchEvent) {
        // The listener may replace itself (or drop the widget's last owner).
        TouchEventListener fn = m_TouchEvent;
        fn(this, type);
    }
}

// Asks the nearest ancestor first and stops at the first that answers true, so those further up do
// not hear that phase.
bool Widget::interceptByAncestors(TouchPhase phase, Touch& touch)
{
    for (Node* n = getParent(); n; n = n->getParent())
        if (auto* w = dynamic_cast<Widget*>(n))
            if (w->interceptChildTouch(phase, touch, this))
                return true;
    return false;
}

bool Widget::onTouchBegan(Touch& touch, Event&)
{
    if (!m_bEnabled || !isShownInTree() || !hitTest(touch.getLocation()))
        return false;
    // The listeners called below may drop the last outside reference; this one keeps the widget
    // alive until the method returns.
    RefPtr<Widget> keep(this);
    m_TouchBegan = m_TouchMoved = touch.getLocation();
    m_bTouchTaken = false;
    setHighlighted(true);
    fireTouchEvent(TouchEventType::Began);
    // The answer is not used here: a touch can be taken over only by a later move.
    interceptByAncestors(TouchPhase::Began, touch);
    return true;
}

void Widget::onTouchMoved(Touch& touch, Event&)
{
    RefPtr<Widget> keep(this);
    m_TouchMoved = touch.getLocation();
    // After a takeover the ancestors still get the moves, so that the drag goes on, but the
    // widget's own listener hears nothing more.
    if (m_bTouchTaken) {
        interceptByAncestors(TouchPhase::Moved, touch);
        return;
    }
    if (interceptByAncestors(TouchPhase::Moved, touch)) {
        // Set before the listener runs, so the later phases know that Cancelled was already
        // reported.
        m_bTouchTaken = true;
        setHighlighted(false);
        fireTouchEvent(TouchEventType::Cancelled);
        return;
    }
    // Sliding off the widget removes the highlight and sliding back restores it; onTouchEnded
    // decides on a click by this flag.
    setHighlighted(hitTest(touch.getLocation()));
    fireTouchEvent(TouchEventType::Moved);
}

void Widget::onTouchEnded(Touch& touch, Event&)
{
    RefPtr<Widget> keep(this);
    m_TouchEnded = touch.getLocation();
    // Told first, and also when the touch was taken, so the view that took it can finish its drag.
    interceptByAncestors(TouchPhase::Ended, touch);
    if (m_bTouchTaken) {
        m_bTouchTaken = false;
        return;
    }
    // Read before the highlight is cleared. The enabled flag is needed too: a listener may disable
    // the widget during the touch, and a later move would highlight it again.
    bool click = m_bHighlighted && m_bEnabled;
    setHighlighted(false);
    if (!click) {
        fireTouchEvent(TouchEventType::Cancelled);
        return;
    }
    fireTouchEvent(TouchEventType::Ended);
    if (m_Click) {
        ClickListener fn = m_Click;
        fn(this);
    }
    onClicked();
}

void Widget::onTouchCancelled(Touch& touch, Event&)
{
    RefPtr<Widget> keep(this);
    interceptByAncestors(TouchPhase::Cancelled, touch);
    setHighlighted(false);
    // A touch that was taken over has already reported Cancelled in onTouchMoved.
    if (!m_bTouchTaken)
        fireTouchEvent(TouchEventType::Cancelled);
    m_bTouchTaken = false;
}

// ---- Size -------------------------------------------------------------------

void Widget::setAutoSize(bool autoSize)
{
    m_bAutoSize = autoSize;
    // Turning auto size off brings back the last size set. If 200 x 50 was set while it was on,
    // the widget stayed at its picture's size and becomes 200 x 50 now.
    applySize(autoSize ? getRendererSize() : m_CustomSize);
}

void Widget::setContentSize(const Size& size)
{
    m_CustomSize = size;
    if (!m_bAutoSize)
        applySize(size);
}

void Widget::updateContentSize()
{
    // With a fixed size the rectangle stays, but the renderers still have to be placed anew for
    // their changed size.
    if (m_bAutoSize)
        applySize(getRendererSize());
    else
        onSizeChanged();
}

void Widget::applySize(const Size& size)
{
    // The call names Node because the virtual one would return to Widget::setContentSize, which
    // with auto size off calls applySize again without end.
    Node::setContentSize(size);
    onSizeChanged();
}

bool Widget::initWithPictures(std::initializer_list<SlicedSprite*> pictures)
{
    // All are checked before the first is added, so a false answer leaves the renderer list
    // untouched.
    for (SlicedSprite* s : pictures)
        if (!s)
            return false;
    if (!Widget::init())
        return false;
    // Room for the pictures and a title, grown once.
    reserveRenderers(size_t(m_RendererCount) + pictures.size() + 1);
    for (SlicedSprite* s : pictures)
        addRenderer(s);
    setAutoSize(true);
    setTouchEnabled(true);
    onLookChanged();
    return true;
}

bool Widget::loadStatePicture(SlicedSprite* picture, const std::string& name, PictureSource source)
{
    bool ok = picture->loadPicture(name, source);
    // Size and look are refreshed even when the load failed; the result only goes back to the
    // caller.
    updateContentSize();
    onLookChanged();
    return ok;
}

// ---- Renderers and life cycle -----------------------------------------------

void Widget::reserveRenderers(size_t count)
{
    if (count <= m_RendererCapacity)
        return;
    // At least doubles, within the limit of the 16-bit count. From 2 places a request for 3 gives
    // 4; from 40000 a request for 40001 gives 65535 instead of 80000.
    count = std::min(std::max<size_t>(count, size_t(m_RendererCapacity) * 2), kMostRenderers);
    auto* grown = new Node*[count];
    std::copy_n(rendererData(), m_RendererCount, grown);
    if (m_RendererCapacity > kInlineRenderers)
        delete[] m_pRenderers;
    // The pointer shares its storage with the inline array, so this must follow the copying above.
    // The capacity then tells rendererData which of the two is in use, so both change together.
    m_pRenderers = grown;
    m_RendererCapacity = uint16_t(count);
}

void Widget::insertRenderer(Node* renderer, size_t index)
{
    if (!renderer)
        return;
    if (m_RendererCount == kMostRenderers) {
        std::fprintf(stderr, "error! Widget: more than %zu renderers\n", kMostRenderers);
        return;
    }
    reserveRenderers(size_t(m_RendererCount) + 1);
    Node** items = rendererData();
    // An index past the end appends.
    index = std::min<size_t>(index, m_RendererCount);
    // Copied from the back because the ranges overlap: inserting at 1 in A, B, C first gives A, B,
    // B, C, then the new renderer takes place 1.
    std::copy_backward(items + index, items + m_RendererCount, items + m_RendererCount + 1);
    // Balanced by the release in removeRenderer or in the destructor.
    renderer->retain();
    items[index] = renderer;
    ++m_RendererCount;
    // A renderer added to a running widget missed both entry steps, so it gets them now.
    if (isRunning()) {
        renderer->onEnter();
        renderer->onEntryTransitionDone();
    }
}

void Widget::removeRenderer(Node* renderer)
{
    auto find = [this, renderer] {
        const auto list = getRenderers();
        return size_t(std::find(list.begin(), list.end(), renderer) - list.begin());
    };
    // A renderer that is not in the list is found at the end position, which equals the count.
    if (find() == m_RendererCount)
        return;
    if (renderer->isRunning()) {
        renderer->onExitTransitionDidStart();
        renderer->onExit();
    }
    renderer->cleanup();
    // Found again: the exit steps may have changed the list.
    const size_t at = find();
    if (at == m_RendererCount)
        return;
    Node** items = rendererData();
    std::copy(items + at + 1, items + m_RendererCount, items + at);
    --m_RendererCount;
    // Comes last, as it may free the renderer.
    renderer->release();
}

void Widget::onEnter()
{
    Node::onEnter();
    prefetchRenderers();
    for (Node* r : getRenderers())
        r->onEnter();
    // A clean-up (a removal, the end of a scene) took the listener away;
    // the widget takes touches again once it is back in a running tree.
    if (m_bTouchEnabled)
        registerListener();
}

void Widget::onEntryTransitionDone()
{
    Node::onEntryTransitionDone();
    for (Node* r : getRenderers())
        r->onEntryTransitionDone();
}

void Widget::prefetchRenderers() const
{
    // A picture's or a text's walk reads its first line only.
    for (Node* r : getRenderers())
        __builtin_prefetch(r);
}

void Widget::prefetchWalkParts() const
{
    Node::prefetchWalkParts();
    prefetchRenderers();
}

void Widget::prefetchReleaseParts() const
{
    Node::prefetchReleaseParts();
    for (Node* r : getRenderers())
        prefetchForRelease(r);
    // The listener's callbacks are destroyed with it.
    if (const TouchListener* l = m_pListener.get()) {
        // Steps through the object by 64-byte lines: 160 bytes would be asked for at offsets 0, 64
        // and 128.
        const char* at = reinterpret_cast<const char*>(l);
        for (size_t line = 0; line < sizeof(TouchListener); line += 64)
            __builtin_prefetch(at + line);
    }
}

void Widget::onExitTransitionDidStart()
{
    prefetchRenderers();
    for (Node* r : getRenderers())
        r->onExitTransitionDidStart();
    // The exit steps run in the reverse order of the entry: renderers first, then the node and its
    // children.
    Node::onExitTransitionDidStart();
}

void Widget::onExit()
{
    prefetchRenderers();
    for (Node* r : getRenderers())
        r->onExit();
    m_bHighlighted = false;
    Node::onExit();
}

void Widget::cleanup()
{
    prefetchRenderers();
    for (Node* r : getRenderers())
        r->cleanup();
    Node::cleanup();
}

void Widget::draw(FrameRenderer& renderer, const Mat4& transform)
{
    // Renderers have no parent, so the widget hands them what it would
    // cascade to a child.
    uint8_t opacity = opacityForChildren();
    Color3B colour = colorForChildren();
    // A colour or opacity set directly on a renderer does not last: each draw replaces it with the
    // widget's. Comparing first spares the calls when nothing changed.
    for (Node* r : getRenderers()) {
        if (r->getOpacity() != opacity)
            r->setOpacity(opacity);
        if (!(r->getColor() == colour))
            r->setColor(colour);
        r->visit(renderer, transform);
    }
}

// ---- Cloning ----------------------------------------------------------------

Widget* Widget::clone() const
{
    // Virtual, so the copy can have the subclass's type; a subclass that does not override it gets
    // a plain Widget.
    Widget* copy = makeEmptyCopy();
    if (!copy)
        return nullptr;
    copy->copyFrom(*this);
    copy->copyChildrenFrom(*this);
    return copy;
}

Widget* Widget::makeEmptyCopy() const
{
    return Widget::create();
}

void Widget::copyFrom(const Widget& other)
{
    CopyNodeProperties(*this, other);
    // The fields are set directly and the source's current size is applied, because setAutoSize
    // would measure the copy's own renderers, which may not be filled yet.
    m_CustomSize = other.m_CustomSize;
    m_bAutoSize = other.m_bAutoSize;
    applySize(other.getContentSize());
    setSwallowTouches(other.m_bSwallow);
    setTouchEnabled(other.m_bTouchEnabled);
    // Set without setEnabled, which would also overwrite the bright flag: an enabled widget may be
    // showing its disabled look.
    m_bEnabled = other.m_bEnabled;
    setBright(other.m_bBright);
    // The callables are copied, so whatever they captured by pointer still refers to the
    // original's objects. The highlight is not copied; a clone starts unpressed.
    m_Click = other.m_Click;
    m_TouchEvent = other.m_TouchEvent;
}

void Widget::copyChildrenFrom(const Widget& other)
{
    CopyChildren(*this, other);
}

} // namespace zvengine
