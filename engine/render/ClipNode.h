#pragma once

#include "engine/core/Node.h"

namespace zvengine {

// Draws its children only where its stencil node draws (or, inverted, only
// where it does not), counting stencil pixels whose alpha is above the alpha
// threshold (1, the default, counts every drawn pixel). The stencil is no
// child: it is drawn with the clip node's transform between the clip's begin
// and content commands, and runs (actions included) while the clip runs.
class ClipNode : public Node {
public:
    ClipNode();
    static ClipNode* create(Node* stencil = nullptr);
    const char* kindName() const override { return "ClipNode"; }

    void setStencil(Node* stencil);
    Node* getStencil() const { return m_pStencil.get(); }
    void setAlphaThreshold(float threshold) { m_AlphaThreshold = threshold; }
    float getAlphaThreshold() const { return m_AlphaThreshold; }
    void setInverted(bool inverted) { m_bInverted = inverted; }
    bool isInverted() const { return m_bInverted; }
    // The id of its clip commands.
    uint32_t getClipId() const { return m_Id; }

    void onEnter() override;
    void onEntryTransitionDone() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;
    void visit(FrameRenderer& renderer, const Mat4& parentTransform) override;

protected:
    ~ClipNode() override;

private:
    RefPtr<Node> m_pStencil;
    float m_AlphaThreshold = 1;
    bool m_bInverted = false;
    uint32_t m_Id;
};

} // namespace zvengine
