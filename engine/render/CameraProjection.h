#pragma once

#include "engine/core/Geometry.h"

namespace zvengine {

// The battle camera. The scene is seen from an eye at distance d in front of
// the centre of the design area, with a vertical view of 60 degrees: d =
// (design height / 2) / tan(30 degrees). A node whose world z is z draws
// d / (d - z) times larger about that centre (at height 750 a z of 250 draws
// about 1.63 times larger); z = 0 is drawn as it is. The renderer applies it
// to every command, so backends draw design points orthographically.
struct CameraProjection {
    Vec2 centre;
    // 0: no perspective at all.
    float distance = 0;

    static CameraProjection forDesignArea(const Rect& area);

    // d / (d - z); 0 for a plane at or behind the eye (not drawn).
    float scaleAt(float z) const;
    Vec2 project(Vec3 point) const;
    // The transform of a node's plane after the camera: the node's local z
    // is 0, so its whole plane lies at the transform's z and the camera only
    // scales it about the centre. False when the plane is not visible.
    bool apply(const Mat4& transform, Mat4& out) const;
};

} // namespace zvengine
