/*
 * Draws its children clipped by a second node, the stencil. The stencil is held apart from the
 * children, so the lifecycle overrides pass their calls on to it, and setStencil() catches up when
 * the node is already running. visit() draws the stencil and then the children between three clip
 * calls that share one z and one id.
 */
#include "engine/render/ClipNode.h"

#include "engine/render/Renderer.h"

namespace zvengine {

namespace {

uint32_t NextClipId()
{
    static uint32_t next = 0;
    return ++next;
}

} // namespace

ClipNode::ClipNode() : m_Id(NextClipId()) {}

ClipNode::~ClipNode() = default;

ClipNode* ClipNode::create(Node* stencil)
{
    ClipNode* n = zvengine::create<ClipNode>();
    if (n)
        n->setStencil(stencil);
    return n;
}

void ClipNode::setStencil(Node* stencil)
{
    // Setting the same stencil again must not send it through exit and enter.
    if (stencil == m_pStencil.get())
        return;
    if (m_pStencil && isRunning()) {
        m_pStencil->onExitTransitionDidStart();
        m_pStencil->onExit();
    }
    m_pStencil = stencil;
    if (m_pStencil && isRunning()) {
        m_pStencil->onEnter();
        m_pStencil->onEntryTransitionDone();
    }
}

void ClipNode::onEnter()
{
    Node::onEnter();
    if (m_pStencil)
        m_pStencil->onEnter();
}

void ClipNode::onEntryTransitionDone()
{
    Node::onEntryTransitionDone();
    if (m_pStencil)
        m_pStencil->onEntryTransitionDone();
}

void ClipNode::onExitTransitionDidStart()
{
    // Leaving runs in the reverse order of entering: the stencil first, then Node.
    if (m_pStencil)
        m_pStencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClipNode::onExit()
{
    if (m_pStencil)
        m_pStencil->onExit();
    Node::onExit();
}

void ClipNode::cleanup()
{
    if (m_pStencil)
        m_pStencil->cleanup();
    Node::cleanup();
}

void ClipNode::visit(FrameRenderer& renderer, const Mat4& parentTransform)
{
    if (!isVisible())
        return;
    Renderer* r = renderer.asRenderer();
    if (!r || !m_pStencil) {
        // Without a stencil nothing is clipped away.
        Node::visit(renderer, parentTransform);
        return;
    }
    const Mat4& world = updateWorldTransform(parentTransform);
    float z = getGlobalZOrder();
    r->beginClip(z, m_Id, m_AlphaThreshold, m_bInverted);
    // The stencil gets this node's world transform as its parent's, so it moves with the node.
    m_pStencil->visit(renderer, world);
    r->beginClipContent(z, m_Id);
    visitChildrenAndDraw(renderer, world);
    r->endClip(z, m_Id);
}

} // namespace zvengine
