#pragma once

#include "engine/core/EngineObject.h"
#include "engine/core/FrameRenderer.h"
#include "engine/core/Geometry.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zvengine {

class Action;
class EventDispatcher;
class EventListener;
class Scene;

// One node of the scene tree. Children are kept in draw order: by local z,
// equal z in the order they were added (or last given their z); children
// with a negative z draw before their parent, the others after it. A parent
// retains its children. Opacity and colour cascade to the children unless a
// node turns cascading off (a class that passes its opacity on to its parts
// itself does). The setters that actions drive are virtual, so a game class
// that overrides them sees every step.
class Node : public EngineObject {
public:
    static constexpr int kNoTag = -1;

    // Nodes live on the heap and go by reference count (see create()).
    Node();
    static Node* create();
    virtual bool init() { return true; }
    // The class name shown by the tree dump.
    virtual const char* kindName() const { return "Node"; }

    // ---- Tree -----------------------------------------------------------
    // A child that already has a parent is refused (logged).
    void addChild(Node* child) { addChild(child, 0); }
    void addChild(Node* child, int localZ);
    void addChild(Node* child, int localZ, int tag);
    void addChild(Node* child, int localZ, const std::string& name);
    Node* getParent() const { return m_pParent; }
    const std::vector<Node*>& getChildren() const { return m_Children; }
    size_t getChildrenCount() const { return m_Children.size(); }
    // Room for children about to be added (a layout builds a known count).
    void reserveChildren(size_t count) { m_Children.reserve(m_Children.size() + count); }
    // Direct children only, first in draw order.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(std::string_view name) const;
    // Every descendant, depth first in draw order (a layout root's lookup).
    Node* findDescendantByName(std::string_view name) const;
    Node* findDescendantByTag(int tag) const;
    // Removal from a running parent runs the exit steps; with cleanup the
    // child's whole subtree also loses its actions, schedules and listeners.
    void removeFromParent(bool cleanup = true);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(std::string_view name, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    // A new z places the child after the children that already have it.
    void reorderChild(Node* child, int localZ);
    void setLocalZOrder(int localZ);
    int getLocalZOrder() const { return m_LocalZ; }
    // The key the renderer sorts the frame's commands by (stably).
    void setGlobalZOrder(float z) { m_GlobalZ = z; }
    float getGlobalZOrder() const { return m_GlobalZ; }
    // The scene at the root of this node's tree, or null.
    Scene* getScene() const;

    // ---- Properties -----------------------------------------------------
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    const Vec2& getPosition() const { return m_Position; }
    float getPositionX() const { return m_Position.x; }
    float getPositionY() const { return m_Position.y; }
    // The z of the battle camera; setPosition3D sets z, then the 2D position
    // through setPosition.
    virtual void setPosition3D(const Vec3& position);
    Vec3 getPosition3D() const { return {m_Position.x, m_Position.y, m_PositionZ}; }
    void setPositionZ(float z);
    float getPositionZ() const { return m_PositionZ; }
    // In parts of the content size; (0, 0) is the bottom left corner.
    void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return m_Anchor; }
    // Degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return m_Rotation; }
    virtual void setScale(float scale);
    virtual void setScaleX(float scale);
    virtual void setScaleY(float scale);
    // The x scale (the uniform scale when both agree).
    float getScale() const { return m_ScaleX; }
    float getScaleX() const { return m_ScaleX; }
    float getScaleY() const { return m_ScaleY; }
    virtual void setContentSize(const Size& size);
    virtual Size getContentSize() const { return m_ContentSize; }
    virtual void setVisible(bool visible) { m_bVisible = visible; }
    bool isVisible() const { return m_bVisible; }
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return m_Opacity; }
    // The opacity drawn: own opacity times the cascading parent's.
    uint8_t getDisplayedOpacity() const { return m_DisplayedOpacity; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return m_Color; }
    const Color3B& getDisplayedColor() const { return m_DisplayedColor; }
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return m_bCascadeOpacity; }
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return m_bCascadeColor; }
    void setTag(int tag) { m_Tag = tag; }
    int getTag() const { return m_Tag; }
    void setName(const std::string& name) { m_Name = name; }
    const std::string& getName() const { return m_Name; }
    void setUserValue(int value) { m_UserValue = value; }
    int getUserValue() const { return m_UserValue; }
    void setUserData(void* data) { m_pUserData = data; }
    void* getUserData() const { return m_pUserData; }

    // ---- Transforms -----------------------------------------------------
    const Mat4& getNodeToParentTransform() const;
    Mat4 getNodeToWorldTransform() const;
    Mat4 getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    // The content rectangle in the parent's space (axis-aligned bounds).
    Rect getBoundingBox() const;
    // A rectangle in the node's space that holds everything the node and its
    // subtree draw: when it lies outside the camera's visible area the
    // whole subtree is skipped by the draw visit. Off by default (a subtree
    // is only skipped where its owner declares how far it reaches).
    void setSubtreeBounds(const Rect& bounds);
    void clearSubtreeBounds() { m_bHasSubtreeBounds = false; }
    bool hasSubtreeBounds() const { return m_bHasSubtreeBounds; }
    const Rect& getSubtreeBounds() const { return m_SubtreeBounds; }
    // The subtree's quads may be drawn grouped by material (a layer of many
    // units of a few atlases): a quad moves ahead only past quads it does
    // not overlap, so what is seen never changes.
    void setGroupsByMaterial(bool group) { m_bGroupsByMaterial = group; }
    bool groupsByMaterial() const { return m_bGroupsByMaterial; }

    // ---- Life cycle -----------------------------------------------------
    // onEnter when the node joins a running tree, onEntryTransitionDone
    // once its scene's entry transition is over (at once without one),
    // onExitTransitionDidStart and onExit when it leaves. Overrides call the
    // base first (enter) or last (exit).
    virtual void onEnter();
    virtual void onEntryTransitionDone();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions, schedules and listeners of this node and its subtree.
    virtual void cleanup();
    bool isRunning() const { return m_bRunning; }
    // Paused nodes keep their actions, schedules and listeners but run none.
    void pause();
    void resume();
    bool isPaused() const { return m_bPaused; }

    // ---- Drawing --------------------------------------------------------
    // Visits the visible subtree in draw order with the world transform of
    // each node.
    virtual void visit(FrameRenderer& renderer, const Mat4& parentTransform);
    // Emits this node's own commands; plain nodes draw nothing.
    virtual void draw(FrameRenderer& renderer, const Mat4& transform) {}

    // ---- Actions (through the director's action manager) ---------------
    // Runs the action on this node (paused until the node runs); null when
    // the action already runs somewhere.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    // Stops every action with the tag.
    void stopActionByTag(int tag);
    // A running action with the tag (also while it waits in a delay), or null.
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // The director's dispatcher, where the node's listeners are registered.
    EventDispatcher& getEventDispatcher() const;

    // ---- Schedules (through the director's scheduler) ------------------
    virtual void update(float dt) {}
    // update(dt) every frame; lower priorities run first.
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    // fn after delay (or after one interval without a delay), then every
    // interval, times calls in all (-1: until unscheduled). A key scheduled
    // again is replaced.
    void schedule(const std::string& key, std::function<void(float)> fn, float interval, int64_t times = -1,
                  float delay = 0);
    void scheduleOnce(const std::string& key, std::function<void(float)> fn, float delay);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();

protected:
    ~Node() override;

    // Shared by the overridable setters and their base versions.
    void setOpacityValue(uint8_t opacity);
    void setColorValue(const Color3B& color);
    void updateDisplayedOpacity(uint8_t parentOpacity);
    void updateDisplayedColor(const Color3B& parentColor);
    uint8_t opacityForChildren() const { return m_bCascadeOpacity ? m_DisplayedOpacity : 255; }
    Color3B colorForChildren() const;
    // A childless node whose own drawing lies inside bounds (node space) and
    // whose draw() draws nothing else can declare them: when they are off
    // the screen the visit skips the node without calling draw().
    void setDrawBounds(const Rect& bounds);
    void clearDrawBounds()
    {
        m_bHasDrawBounds = false;
        m_CullBoxFor = kNoBox;
    }
    // Whether the visit has already left the node out when its draw bounds
    // are off the screen (a draw() need not test them again).
    bool isCulledByDrawBounds(const FrameRenderer& renderer) const
    {
        return m_bHasDrawBounds && m_Children.empty() && renderer.cullsOffScreen();
    }
    // The local transform changed: it is rebuilt when next asked for, and
    // the world transforms of the node and its subtree when next visited.
    void markTransformDirty()
    {
        m_bTransformDirty = true;
        markWorldDirty();
    }
    // The node's world transform for a visit from parentTransform, cached:
    // rebuilt only when the node or an ancestor changed since the last
    // visit. A visit override that wraps its children uses it and hands the
    // result to visitChildrenAndDraw.
    const Mat4& updateWorldTransform(const Mat4& parentTransform);
    // The children visit with the node's draw between the negative and the
    // other z (visit() overrides that wrap the children reuse it).
    void visitChildrenAndDraw(FrameRenderer& renderer, const Mat4& world);

    // Ask for the lines the enter, exit and clean-up walks read of a node
    // (a large tree's walks meet every node cold), and those its
    // destructors read.
    static void prefetchLifeCycle(const Node* node);
    static void prefetchForRelease(const Node* node);
    // Asks for what the walks reach through the node's lines (its list of
    // children; an override adds the parts of its own it walks), while an
    // earlier sibling is walked.
    virtual void prefetchWalkParts() const;
    // The same for the destructors: asked for while the sibling before the
    // node is freed (its own lines were asked for one sibling earlier).
    virtual void prefetchReleaseParts() const;

private:
    // fn on each child of the list at the time of the call, held.
    template <class Fn>
    static void forEachChild(const std::vector<Node*>& children, Fn fn);
    // Takes the node's actions, schedules and listeners away (a destroyed
    // node's action entry too), asking only whom it was registered with.
    void forgetRegistrations(bool destroyed);

    friend class EventDispatcher;

    void insertChild(Node* child);
    void eraseChild(size_t index);
    // Marks the node and its subtree, down to nodes already marked (the
    // subtree of a marked node is always marked).
    void markWorldDirty()
    {
        if (!m_bWorldDirty)
            markSubtreeWorldDirty();
    }
    void markSubtreeWorldDirty();
    void detachChild(size_t index, bool cleanup);
    size_t indexOf(const Node* child) const;

    // The draw bounds' box on the screen (min x, min y, max x, max y) of the
    // last world transform, kept while the world is (see m_CullBoxFor).
    static constexpr uint8_t kNoBox = 0, kFlatBox = 255;
    void updateCullBox(FrameRenderer& renderer, const Mat4& world);
    bool cullBoxHolds(FrameRenderer& renderer) const;

    // What the draw visit reads of every node comes first, together: a
    // visit of many nodes that mostly draw nothing touches few cache lines,
    // and a still childless node off the screen one (the flags fill the
    // base's tail, the box ends the first line). The running flags share
    // that line, so the enter, exit and clean-up walks read one line of a
    // node that has no children.
    bool m_bVisible : 1 = true;
    // The world transform of the last visit; valid while the flag is clear.
    bool m_bWorldDirty : 1 = true;
    bool m_bHasDrawBounds : 1 = false;
    bool m_bRunning : 1 = false;
    bool m_bPaused : 1 = false;
    bool m_bTransitionDone : 1 = false;
    // What the kept box holds for: kNoBox, kFlatBox (a plane at z 0, which
    // no camera changes) or the stamp of the camera it was taken through.
    uint8_t m_CullBoxFor = 0;
    Node* m_pParent = nullptr;
    std::vector<Node*> m_Children;
    float m_CullBox[4] = {};
    bool m_bHasSubtreeBounds = false;
    bool m_bGroupsByMaterial = false;
    // The children of negative z, which lead the list: the visit draws the
    // node after them without reading a child's z (a line the visit would
    // not read otherwise). It fills the padding before the bounds; past
    // kManyNegative it is not counted until the list empties, and the visit
    // reads the z again.
    static constexpr uint16_t kManyNegative = 0xffff;
    uint16_t m_NegativeChildren = 0;
    Rect m_DrawBounds;
    Mat4 m_World;
    Rect m_SubtreeBounds;
    int m_LocalZ = 0;
    uint64_t m_Arrival = 0;
    float m_GlobalZ = 0;

    Vec2 m_Position;
    float m_PositionZ = 0;
    Vec2 m_Anchor;
    float m_Rotation = 0;
    float m_ScaleX = 1;
    float m_ScaleY = 1;
    Size m_ContentSize;
    mutable Mat4 m_LocalTransform;
    mutable bool m_bTransformDirty = true;

    uint8_t m_Opacity = 255;
    uint8_t m_DisplayedOpacity = 255;
    Color3B m_Color;
    Color3B m_DisplayedColor;
    bool m_bCascadeOpacity = true;
    bool m_bCascadeColor = true;

    int m_Tag = kNoTag;
    int m_UserValue = 0;
    void* m_pUserData = nullptr;

    // Draw order of the dispatcher's last walk (front nodes higher), valid
    // when m_EventWalk is that walk's number.
    int m_EventOrder = -1;
    uint32_t m_EventWalk = 0;
    // What clean-up and the destructor read past the first line (the
    // listeners and the name) ends the node, on the line where a class made
    // on Node keeps what its own walks read (a widget's renderers). The
    // first of the listeners bound to this node (they link on):
    EventListener* m_pListeners = nullptr;
    std::string m_Name;
};

} // namespace zvengine
