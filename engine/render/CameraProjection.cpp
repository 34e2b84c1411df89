#include "engine/render/CameraProjection.h"

#include <cmath>
#include <cstring>

namespace zvengine {

CameraProjection CameraProjection::forDesignArea(const Rect& area)
{
    CameraProjection p;
    p.centre = {area.origin.x + area.size.width / 2, area.origin.y + area.size.height / 2};
    p.distance = area.size.height > 0 ? float((area.size.height / 2) / std::tan(30.0 * M_PI / 180.0)) : 0;
    return p;
}

float CameraProjection::scaleAt(float z) const
{
    if (distance <= 0)
        return 1;
    float depth = distance - z;
    // Closer than a thousandth of d to the eye (or behind it): not drawn.
    return depth > distance * 1e-3f ? distance / depth : 0;
}

Vec2 CameraProjection::project(Vec3 point) const
{
    float s = scaleAt(point.z);
    return {centre.x + (point.x - centre.x) * s, centre.y + (point.y - centre.y) * s};
}

bool CameraProjection::apply(const Mat4& transform, Mat4& out) const
{
    out = transform;
    float z = transform.m[14];
    if (z == 0 || distance <= 0)
        return true;
    float s = scaleAt(z);
    if (s == 0)
        return false;
    // out = T(centre) * S(s) * T(-centre) * transform, on the x and y rows:
    // x' = s x + ((1 - s) centre.x) w, a column at a time (the same
    // operations in the same order as one float at a time; z and w kept).
    using Column = float __attribute__((vector_size(16)));
    const Column scale = {s, s, 1, 1};
    const Column shift = {(1 - s) * centre.x, (1 - s) * centre.y, 0, 0};
    for (int col = 0; col < 4; ++col) {
        float* c = out.m + col * 4;
        Column v;
        std::memcpy(&v, c, sizeof v);
        const Column r = scale * v + shift * v[3];
        c[0] = r[0];
        c[1] = r[1];
    }
    return true;
}

} // namespace zvengine
