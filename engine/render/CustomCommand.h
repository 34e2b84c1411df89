#pragma once

#include "engine/core/FrameRenderer.h"
#include "engine/render/RenderCommand.h"

#include <functional>

namespace zvengine {

// A node's own drawing step as a custom draw command: the node keeps one as
// a member and queues it from its draw(); the backend runs the function in
// command order with the node's transform (after the battle camera), and
// the function draws straight into the backend (a ShapeBuilder's submit,
// a program's use, its own quads).
class CustomCommand final : public CustomDraw {
public:
    using Function = std::function<void(RenderBackend& backend, const Mat4& transform)>;

    CustomCommand() = default;
    explicit CustomCommand(Function fn) : m_Fn(std::move(fn)) {}

    void setFunction(Function fn) { m_Fn = std::move(fn); }
    // Queues the command into the frame (nothing on a renderer that only
    // counts frames).
    void submit(FrameRenderer& renderer, float globalZ, const Mat4& transform);
    void onDraw(RenderBackend& backend, const Mat4& transform) override;

private:
    Function m_Fn;
};

} // namespace zvengine
