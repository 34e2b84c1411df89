/*
 * Hands the renderer a pointer to the command itself, so it must live until drawn; an empty
 * function draws nothing.
 */
#include "engine/render/CustomCommand.h"

#include "engine/render/Renderer.h"

namespace zvengine {

void CustomCommand::submit(FrameRenderer& renderer, float globalZ, const Mat4& transform)
{
    if (Renderer* r = renderer.asRenderer())
        r->addCustom(globalZ, this, transform);
}

void CustomCommand::onDraw(RenderBackend& backend, const Mat4& transform)
{
    if (m_Fn)
        m_Fn(backend, transform);
}

} // namespace zvengine
