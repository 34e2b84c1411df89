#include "engine/core/Node.h"

#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace zvengine {

namespace {

// Order of arrival among siblings of equal z; global, so a child that gets
// a new z goes after every sibling that already had it.
uint64_t g_NextArrival = 0;

bool DrawsBefore(const Node* a, int z, uint64_t arrival, uint64_t aArrival)
{
    return a->getLocalZOrder() != z ? a->getLocalZOrder() < z : aArrival < arrival;
}

// Exact sine and cosine at whole quarter turns, so a node turned by 90
// degrees maps grid points to grid points.
void SinCosDegrees(float degrees, float& s, float& c)
{
    float r = std::fmod(degrees, 360.0f);
    if (r < 0)
        r += 360;
    if (r == 0) {
        s = 0;
        c = 1;
    } else if (r == 90) {
        s = 1;
        c = 0;
    } else if (r == 180) {
        s = 0;
        c = -1;
    } else if (r == 270) {
        s = -1;
        c = 0;
    } else {
        double rad = double(degrees) * 3.14159265358979323846 / 180.0;
        s = float(std::sin(rad));
        c = float(std::cos(rad));
    }
}

// A setter given the value a property already holds (the same bits) marks
// nothing: an animation sets its frame's size every frame, a tank its z on
// every move, and a mark makes the visit compute the node again.
template <class T>
bool SameBits(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

} // namespace

Node::Node() = default;

Node* Node::create()
{
    return zvengine::create<Node>();
}

Node::~Node()
{
    forgetRegistrations(true);
    // Every child is orphaned before any is released: a child's destructor
    // may take a sibling off this node (a bullet its beams), which must then
    // find nothing to remove rather than change the list being walked.
    std::vector<Node*> children;
    children.swap(m_Children);
    m_NegativeChildren = 0;
    for (Node* child : children)
        prefetchLifeCycle(child);
    for (Node* child : children)
        child->m_pParent = nullptr;
    // Freeing a large tree meets each node cold: the lines of the siblings
    // two ahead are asked for while this one's subtree goes.
    constexpr size_t kAhead = 2;
    for (size_t i = 0; i < children.size() && i < kAhead; ++i)
        prefetchForRelease(children[i]);
    for (size_t i = 0; i < children.size(); ++i) {
        if (i + kAhead < children.size())
            prefetchForRelease(children[i + kAhead]);
        if (i + 1 < children.size())
            children[i + 1]->prefetchReleaseParts();
        children[i]->release();
    }
}

void Node::prefetchLifeCycle(const Node* node)
{
    // The first line (a node's block starts on a line) and the line that
    // ends the node, where a class made on Node keeps what its walks read
    // (a widget's renderers).
    const char* at = reinterpret_cast<const char*>(node);
    __builtin_prefetch(at);
    __builtin_prefetch(at + sizeof(Node) - 1);
}

void Node::prefetchForRelease(const Node* node)
{
    // The destructors read the first line and the fields from the
    // listeners on (the transforms between them have nothing to free); 640
    // bytes hold the widgets and sprites of a layout.
    const char* at = reinterpret_cast<const char*>(node);
    __builtin_prefetch(at);
    for (const char* line = reinterpret_cast<const char*>(&node->m_pListeners); line < at + 640; line += 64)
        __builtin_prefetch(line);
}

void Node::prefetchReleaseParts() const
{
    Node::prefetchWalkParts();
}

void Node::forgetRegistrations(bool destroyed)
{
    // Most nodes of a large tree never had an action, a schedule or a
    // listener; their clean-up asks nobody.
    const uint8_t had = m_Registrations;
    if (!had)
        return;
    Director* director = Director::Instance();
    if (had & kHadActions) {
        if (destroyed)
            director->getActionManager().forgetTarget(this);
        else
            director->getActionManager().removeAllActionsFromTarget(this);
    }
    if (had & kHadSchedules)
        director->getScheduler().unscheduleAllForTarget(this);
    if (had & kHadListeners)
        director->getEventDispatcher().removeListenersForNode(this);
}

// ---- Tree -----------------------------------------------------------------

void Node::insertChild(Node* child)
{
    // Children stay sorted; a child goes after every sibling that draws
    // before it.
    auto at = std::partition_point(m_Children.begin(), m_Children.end(), [child](const Node* c) {
        return DrawsBefore(c, child->m_LocalZ, child->m_Arrival, c->m_Arrival);
    });
    m_Children.insert(at, child);
    if (child->m_LocalZ < 0 && m_NegativeChildren != kManyNegative)
        ++m_NegativeChildren;
}

void Node::eraseChild(size_t index)
{
    if (m_Children[index]->m_LocalZ < 0 && m_NegativeChildren != kManyNegative)
        --m_NegativeChildren;
    m_Children.erase(m_Children.begin() + std::ptrdiff_t(index));
    if (m_Children.empty())
        m_NegativeChildren = 0;
}

void Node::addChild(Node* child, int localZ)
{
    if (!child || child == this)
        return;
    if (child->m_pParent) {
        std::fprintf(stderr, "error! addChild: the node already has a parent\n");
        return;
    }
    child->retain();
    child->m_pParent = this;
    child->m_LocalZ = localZ;
    child->m_Arrival = ++g_NextArrival;
    insertChild(child);
    child->markWorldDirty();
    child->updateDisplayedOpacity(opacityForChildren());
    child->updateDisplayedColor(colorForChildren());
    if (m_bRunning) {
        child->onEnter();
        if (m_bTransitionDone)
            child->onEntryTransitionDone();
    }
}

void Node::addChild(Node* child, int localZ, int tag)
{
    if (child && !child->m_pParent)
        child->m_Tag = tag;
    addChild(child, localZ);
}

void Node::addChild(Node* child, int localZ, const std::string& name)
{
    if (child && !child->m_pParent)
        child->m_Name = name;
    addChild(child, localZ);
}

Node* Node::getChildByTag(int tag) const
{
    for (Node* c : m_Children)
        if (c->m_Tag == tag)
            return c;
    return nullptr;
}

Node* Node::getChildByName(std::string_view name) const
{
    for (Node* c : m_Children)
        if (c->m_Name == name)
            return c;
    return nullptr;
}

Node* Node::findDescendantByName(std::string_view name) const
{
    for (Node* c : m_Children) {
        if (c->m_Name == name)
            return c;
        if (Node* found = c->findDescendantByName(name))
            return found;
    }
    return nullptr;
}

Node* Node::findDescendantByTag(int tag) const
{
    for (Node* c : m_Children) {
        if (c->m_Tag == tag)
            return c;
        if (Node* found = c->findDescendantByTag(tag))
            return found;
    }
    return nullptr;
}

size_t Node::indexOf(const Node* child) const
{
    auto it = std::find(m_Children.begin(), m_Children.end(), child);
    return it == m_Children.end() ? m_Children.size() : size_t(it - m_Children.begin());
}

void Node::detachChild(size_t index, bool cleanup)
{
    Node* child = m_Children[index];
    // Kept alive until it has heard everything; the exit steps may remove
    // other children, so it is found again before it is erased.
    child->retain();
    if (m_bRunning) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup)
        child->cleanup();
    size_t at = indexOf(child);
    if (at < m_Children.size() && child->m_pParent == this) {
        eraseChild(at);
        child->m_pParent = nullptr;
        child->markWorldDirty();
        child->release();
    }
    child->release();
}

void Node::removeFromParent(bool cleanup)
{
    if (m_pParent)
        m_pParent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup)
{
    if (!child || child->m_pParent != this)
        return;
    size_t at = indexOf(child);
    if (at < m_Children.size())
        detachChild(at, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup)
{
    if (Node* c = getChildByTag(tag))
        removeChild(c, cleanup);
}

void Node::removeChildByName(std::string_view name, bool cleanup)
{
    if (Node* c = getChildByName(name))
        removeChild(c, cleanup);
}

void Node::removeAllChildren(bool cleanup)
{
    while (!m_Children.empty())
        detachChild(m_Children.size() - 1, cleanup);
}

void Node::reorderChild(Node* child, int localZ)
{
    if (!child || child->m_pParent != this)
        return;
    if (child->m_LocalZ == localZ)
        return;
    eraseChild(indexOf(child));
    child->m_LocalZ = localZ;
    child->m_Arrival = ++g_NextArrival;
    insertChild(child);
}

void Node::setLocalZOrder(int localZ)
{
    if (m_pParent)
        m_pParent->reorderChild(this, localZ);
    else
        m_LocalZ = localZ;
}

Scene* Node::getScene() const
{
    const Node* n = this;
    while (n->m_pParent)
        n = n->m_pParent;
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

// ---- Properties -----------------------------------------------------------

void Node::setPosition(const Vec2& position)
{
    if (SameBits(m_Position, position))
        return;
    m_Position = position;
    markTransformDirty();
}

void Node::setPosition3D(const Vec3& position)
{
    setPositionZ(position.z);
    setPosition(Vec2{position.x, position.y});
}

void Node::setPositionZ(float z)
{
    if (SameBits(m_PositionZ, z))
        return;
    m_PositionZ = z;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor)
{
    if (SameBits(m_Anchor, anchor))
        return;
    m_Anchor = anchor;
    markTransformDirty();
}

void Node::setRotation(float degrees)
{
    if (SameBits(m_Rotation, degrees))
        return;
    m_Rotation = degrees;
    markTransformDirty();
}

void Node::setScale(float scale)
{
    if (SameBits(m_ScaleX, scale) && SameBits(m_ScaleY, scale))
        return;
    m_ScaleX = m_ScaleY = scale;
    markTransformDirty();
}

void Node::setScaleX(float scale)
{
    if (SameBits(m_ScaleX, scale))
        return;
    m_ScaleX = scale;
    markTransformDirty();
}

void Node::setScaleY(float scale)
{
    if (SameBits(m_ScaleY, scale))
        return;
    m_ScaleY = scale;
    markTransformDirty();
}

void Node::setContentSize(const Size& size)
{
    if (SameBits(m_ContentSize, size))
        return;
    m_ContentSize = size;
    markTransformDirty();
}

void Node::setOpacity(uint8_t opacity)
{
    setOpacityValue(opacity);
}

void Node::setOpacityValue(uint8_t opacity)
{
    m_Opacity = opacity;
    uint8_t parent = 255;
    if (m_pParent)
        parent = m_pParent->opacityForChildren();
    updateDisplayedOpacity(parent);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity)
{
    m_DisplayedOpacity = uint8_t(unsigned(m_Opacity) * parentOpacity / 255);
    uint8_t down = opacityForChildren();
    for (Node* c : m_Children)
        c->updateDisplayedOpacity(down);
}

void Node::setColor(const Color3B& color)
{
    setColorValue(color);
}

void Node::setColorValue(const Color3B& color)
{
    m_Color = color;
    updateDisplayedColor(m_pParent ? m_pParent->colorForChildren() : Color3B{});
}

Color3B Node::colorForChildren() const
{
    return m_bCascadeColor ? m_DisplayedColor : Color3B{};
}

void Node::updateDisplayedColor(const Color3B& parentColor)
{
    m_DisplayedColor = {uint8_t(unsigned(m_Color.r) * parentColor.r / 255),
                        uint8_t(unsigned(m_Color.g) * parentColor.g / 255),
                        uint8_t(unsigned(m_Color.b) * parentColor.b / 255)};
    Color3B down = colorForChildren();
    for (Node* c : m_Children)
        c->updateDisplayedColor(down);
}

void Node::setCascadeOpacityEnabled(bool enabled)
{
    m_bCascadeOpacity = enabled;
    uint8_t down = opacityForChildren();
    for (Node* c : m_Children)
        c->updateDisplayedOpacity(down);
}

void Node::setCascadeColorEnabled(bool enabled)
{
    m_bCascadeColor = enabled;
    Color3B down = colorForChildren();
    for (Node* c : m_Children)
        c->updateDisplayedColor(down);
}

// ---- Transforms -----------------------------------------------------------

const Mat4& Node::getNodeToParentTransform() const
{
    if (!m_bTransformDirty)
        return m_LocalTransform;
    float s, c;
    SinCosDegrees(m_Rotation, s, c);
    // Clockwise rotation with y up: x' = x c + y s, y' = -x s + y c.
    float a = c * m_ScaleX, b = -s * m_ScaleX;
    float cc = s * m_ScaleY, d = c * m_ScaleY;
    float ax = m_Anchor.x * m_ContentSize.width;
    float ay = m_Anchor.y * m_ContentSize.height;
    Mat4& m = m_LocalTransform;
    m = Mat4{};
    m.m[0] = a;
    m.m[1] = b;
    m.m[4] = cc;
    m.m[5] = d;
    m.m[12] = m_Position.x - (a * ax + cc * ay);
    m.m[13] = m_Position.y - (b * ax + d * ay);
    m.m[14] = m_PositionZ;
    m_bTransformDirty = false;
    return m;
}

Mat4 Node::getNodeToWorldTransform() const
{
    Mat4 t = getNodeToParentTransform();
    for (const Node* p = m_pParent; p; p = p->m_pParent)
        t = p->getNodeToParentTransform() * t;
    return t;
}

Mat4 Node::getWorldToNodeTransform() const
{
    return getNodeToWorldTransform().inverted();
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const
{
    return getWorldToNodeTransform().transform(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const
{
    return getNodeToWorldTransform().transform(nodePoint);
}

Rect Node::getBoundingBox() const
{
    Size size = getContentSize();
    const Mat4& t = getNodeToParentTransform();
    Vec2 corners[4] = {t.transform(Vec2{0, 0}), t.transform(Vec2{size.width, 0}),
                       t.transform(Vec2{0, size.height}), t.transform(Vec2{size.width, size.height})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {{minX, minY}, {maxX - minX, maxY - minY}};
}

void Node::setSubtreeBounds(const Rect& bounds)
{
    m_SubtreeBounds = bounds;
    m_bHasSubtreeBounds = true;
}

void Node::markSubtreeWorldDirty()
{
    m_bWorldDirty = true;
    // A moved map marks its thousands of children, each met cold: the flags
    // and child list of a child a few ahead (the first 48 bytes, at most two
    // lines) are asked for while this one is marked.
    constexpr size_t kAhead = 8;
    const size_t n = m_Children.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) {
            const char* at = reinterpret_cast<const char*>(m_Children[i + kAhead]);
            __builtin_prefetch(at, 1);
            __builtin_prefetch(at + 47, 1);
        }
        if (Node* c = m_Children[i]; !c->m_bWorldDirty)
            c->markSubtreeWorldDirty();
    }
}

const Mat4& Node::updateWorldTransform(const Mat4& parentTransform)
{
    // The cache holds only for a visit from the parent's own clean world
    // transform (a root's: from the identity). Any other base (a widget's
    // renderer, a node an override visits from elsewhere) is computed
    // afresh each time and leaves the node marked, so the marks stay sound.
    static const Mat4 kIdentity{};
    bool fromCache = m_pParent ? (&parentTransform == &m_pParent->m_World && !m_pParent->m_bWorldDirty)
                               : std::equal(parentTransform.m, parentTransform.m + 16, kIdentity.m);
    if (fromCache && !m_bWorldDirty)
        return m_World;
    multiply(parentTransform, getNodeToParentTransform(), m_World);
    // The visit takes the box again, through the frame's camera.
    m_CullBoxFor = kNoBox;
    if (fromCache) {
        m_bWorldDirty = false;
    } else {
        // Children may hold transforms cached from an earlier base.
        markSubtreeWorldDirty();
    }
    return m_World;
}

void Node::setDrawBounds(const Rect& bounds)
{
    m_DrawBounds = bounds;
    m_bHasDrawBounds = true;
    m_CullBoxFor = kNoBox;
}

bool Node::cullBoxHolds(FrameRenderer& renderer) const
{
    return m_CullBoxFor == kFlatBox || (m_CullBoxFor != kNoBox && m_CullBoxFor == renderer.cameraStamp());
}

void Node::updateCullBox(FrameRenderer& renderer, const Mat4& world)
{
    if (!renderer.screenBoxOf(world, m_DrawBounds, m_CullBox)) {
        // The plane is not drawn: a box nothing reaches.
        m_CullBox[0] = m_CullBox[1] = std::numeric_limits<float>::infinity();
        m_CullBox[2] = m_CullBox[3] = -std::numeric_limits<float>::infinity();
    }
    // Kept only for the node's cached world; a plane at z 0 whatever the
    // camera, another through this camera only.
    if (&world != &m_World || m_bWorldDirty)
        m_CullBoxFor = kNoBox;
    else
        m_CullBoxFor = world.m[14] == 0 ? kFlatBox : renderer.cameraStamp();
}

// ---- Life cycle -----------------------------------------------------------

// The children at the time of the call, held: a callback may change the list.
// Most nodes have a few children; those are held on the stack, so the exit
// and clean-up walks of a large tree do not allocate per node. The holds
// are let go last first, also when a callback throws.
template <class Fn>
void Node::forEachChild(const std::vector<Node*>& children, Fn fn)
{
    struct Held {
        Node** items;
        size_t count;
        ~Held()
        {
            for (size_t i = count; i-- > 0;)
                items[i]->release();
        }
    };
    constexpr size_t kOnStack = 16;
    const size_t n = children.size();
    if (n == 0)
        return;
    Node* onStack[kOnStack];
    std::vector<Node*> onHeap;
    Node** items = onStack;
    if (n > kOnStack) {
        onHeap.resize(n);
        items = onHeap.data();
    }
    Held held{items, 0};
    for (Node* const* from = children.data(); held.count < n; ++held.count) {
        Node* c = from[held.count];
        c->retain();
        prefetchLifeCycle(c);
        items[held.count] = c;
    }
    // The lines of the next child's own parts (a widget's renderers, a
    // node's list of children) come in while this one is walked: they hang
    // off lines asked for above, so they could not be asked for together.
    for (size_t i = 0; i < n; ++i) {
        if (i + 1 < n)
            items[i + 1]->prefetchWalkParts();
        fn(items[i]);
    }
}

void Node::prefetchWalkParts() const
{
    const size_t n = m_Children.size();
    if (n == 0)
        return;
    const char* at = reinterpret_cast<const char*>(m_Children.data());
    __builtin_prefetch(at);
    __builtin_prefetch(at + std::min<size_t>(n, 16) * sizeof(Node*) - 1);
}

void Node::onEnter()
{
    m_bRunning = true;
    m_bTransitionDone = false;
    resume();
    forEachChild(m_Children, [this](Node* c) {
        if (c->m_pParent == this && !c->m_bRunning)
            c->onEnter();
    });
}

void Node::onEntryTransitionDone()
{
    m_bTransitionDone = true;
    forEachChild(m_Children, [this](Node* c) {
        if (c->m_pParent == this && c->m_bRunning)
            c->onEntryTransitionDone();
    });
}

void Node::onExitTransitionDidStart()
{
    forEachChild(m_Children, [this](Node* c) {
        if (c->m_pParent == this)
            c->onExitTransitionDidStart();
    });
}

void Node::onExit()
{
    pause();
    m_bRunning = false;
    m_bTransitionDone = false;
    forEachChild(m_Children, [this](Node* c) {
        if (c->m_pParent == this && c->m_bRunning)
            c->onExit();
    });
}

void Node::cleanup()
{
    forgetRegistrations(false);
    forEachChild(m_Children, [](Node* c) { c->cleanup(); });
}

void Node::pause()
{
    m_bPaused = true;
    if (!(m_Registrations & (kHadActions | kHadSchedules)))
        return;
    Director* director = Director::Instance();
    if (m_Registrations & kHadActions)
        director->getActionManager().pauseTarget(this);
    if (m_Registrations & kHadSchedules)
        director->getScheduler().pauseTarget(this);
}

void Node::resume()
{
    m_bPaused = false;
    if (!(m_Registrations & (kHadActions | kHadSchedules)))
        return;
    Director* director = Director::Instance();
    if (m_Registrations & kHadActions)
        director->getActionManager().resumeTarget(this);
    if (m_Registrations & kHadSchedules)
        director->getScheduler().resumeTarget(this);
}

// ---- Drawing --------------------------------------------------------------

void Node::visit(FrameRenderer& renderer, const Mat4& parentTransform)
{
    if (!m_bVisible)
        return;
    // A still childless node off the screen: the box of its last visit says
    // so without any transform work.
    const bool culls = m_bHasDrawBounds && m_Children.empty() && renderer.cullsOffScreen();
    if (culls && m_CullBoxFor != kNoBox && !m_bWorldDirty && m_pParent && &parentTransform == &m_pParent->m_World &&
        !m_pParent->m_bWorldDirty && cullBoxHolds(renderer) && !renderer.isWorldBoxVisible(m_CullBox))
        return;
    const Mat4& world = updateWorldTransform(parentTransform);
    if (m_bHasSubtreeBounds && !renderer.isRectVisible(world, m_SubtreeBounds))
        return;
    if (culls) {
        if (!cullBoxHolds(renderer))
            updateCullBox(renderer, world);
        if (!renderer.isWorldBoxVisible(m_CullBox))
            return;
    }
    if (!m_bGroupsByMaterial) {
        visitChildrenAndDraw(renderer, world);
        return;
    }
    uint32_t outer = renderer.beginMaterialGroup();
    visitChildrenAndDraw(renderer, world);
    renderer.endMaterialGroup(outer);
}

void Node::visitChildrenAndDraw(FrameRenderer& renderer, const Mat4& world)
{
    // A layer of many children meets each cold: the first line of a child a
    // few ahead is asked for while this one is visited, and the first few
    // together before any, so a small parent's children do not come in one
    // after another (a node's first 64 bytes may span two lines).
    constexpr size_t kAhead = 8;
    const size_t n = m_Children.size();
    for (size_t k = 0; k < n && k < kAhead; ++k) {
        const char* at = reinterpret_cast<const char*>(m_Children[k]);
        __builtin_prefetch(at);
        __builtin_prefetch(at + 63);
    }
    size_t i = 0;
    if (m_NegativeChildren != kManyNegative) {
        for (const size_t negative = std::min<size_t>(m_NegativeChildren, n); i < negative; ++i)
            m_Children[i]->visit(renderer, world);
    } else {
        for (; i < n && m_Children[i]->m_LocalZ < 0; ++i)
            m_Children[i]->visit(renderer, world);
    }
    draw(renderer, world);
    for (; i < n; ++i) {
        if (i + kAhead < n) {
            const char* at = reinterpret_cast<const char*>(m_Children[i + kAhead]);
            __builtin_prefetch(at);
            __builtin_prefetch(at + 63);
        }
        // One that moved is rebuilt and drawn: the rest of its node too, and
        // the first lines of what a drawing class adds (a prefetch past an
        // object reads nothing and never faults).
        if (i + kAhead / 2 < n) {
            const Node* next = m_Children[i + kAhead / 2];
            if (next->m_bWorldDirty) {
                const char* at = reinterpret_cast<const char*>(next);
                for (size_t line = 64; line < sizeof(Node) + 192; line += 64)
                    __builtin_prefetch(at + line);
            }
        }
        m_Children[i]->visit(renderer, world);
    }
}

// ---- Actions and schedules ------------------------------------------------

Action* Node::runAction(Action* action)
{
    if (!Director::Instance()->getActionManager().addAction(action, this, !m_bRunning || m_bPaused))
        return nullptr;
    return action;
}

void Node::stopAllActions()
{
    Director::Instance()->getActionManager().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action)
{
    if (action && action->getTarget() == this)
        Director::Instance()->getActionManager().removeAction(action);
}

void Node::stopActionByTag(int tag)
{
    Director::Instance()->getActionManager().removeActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const
{
    return Director::Instance()->getActionManager().getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const
{
    return Director::Instance()->getActionManager().getNumberOfRunningActionsInTarget(this);
}

EventDispatcher& Node::getEventDispatcher() const
{
    return Director::Instance()->getEventDispatcher();
}

void Node::scheduleUpdate(int priority)
{
    Director::Instance()->getScheduler().scheduleUpdate(
        this, priority, [this](float dt) { update(dt); }, !m_bRunning || m_bPaused);
}

void Node::unscheduleUpdate()
{
    Director::Instance()->getScheduler().unscheduleUpdate(this);
}

void Node::schedule(const std::string& key, std::function<void(float)> fn, float interval, int64_t times,
                    float delay)
{
    Director::Instance()->getScheduler().schedule(this, key, std::move(fn), interval, times, delay,
                                                  !m_bRunning || m_bPaused);
}

void Node::scheduleOnce(const std::string& key, std::function<void(float)> fn, float delay)
{
    schedule(key, std::move(fn), 0, 1, delay);
}

void Node::unschedule(const std::string& key)
{
    Director::Instance()->getScheduler().unschedule(this, key);
}

bool Node::isScheduled(const std::string& key) const
{
    return Director::Instance()->getScheduler().isScheduled(const_cast<Node*>(this), key);
}

void Node::unscheduleAllCallbacks()
{
    Director::Instance()->getScheduler().unscheduleAllForTarget(this);
}

} // namespace zvengine
