#include "engine/core/FrameRenderer.h"

#include <cmath>

namespace zvengine {

namespace {

// Stamps go to renderers one by one and are never handed out twice, so a
// box kept through one camera is never taken for another's.
uint8_t g_LastCameraStamp = 0;
constexpr uint8_t kLastCameraStamp = 254;

} // namespace

bool FrameRenderer::takeScreenBox(const Mat4& transform, const Rect& rect, float box[4]) const
{
    // The corners' bounds of an affine map: the centre plus the spread.
    const float* m = transform.m;
    float cx = rect.origin.x + rect.size.width / 2, cy = rect.origin.y + rect.size.height / 2;
    float hx = rect.size.width / 2, hy = rect.size.height / 2;
    float px = m[0] * cx + m[4] * cy + m[12], py = m[1] * cx + m[5] * cy + m[13];
    float ex = std::fabs(m[0] * hx) + std::fabs(m[4] * hy), ey = std::fabs(m[1] * hx) + std::fabs(m[5] * hy);
    box[0] = px - ex;
    box[1] = py - ey;
    box[2] = px + ex;
    box[3] = py + ey;
    return true;
}

uint8_t FrameRenderer::cameraStamp()
{
    return m_pCuller->takeCameraStamp();
}

uint8_t FrameRenderer::takeCameraStamp()
{
    if (m_CameraStamp == 0 && g_LastCameraStamp < kLastCameraStamp)
        m_CameraStamp = ++g_LastCameraStamp;
    return m_CameraStamp;
}

} // namespace zvengine
