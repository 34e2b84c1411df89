#pragma once

#include "engine/core/Geometry.h"

#include <cstdint>

namespace zvengine {

// One vertex as every backend takes it: position in design points (the
// world space of the running scene, with the battle camera's z), colour,
// texture coordinates.
struct Vertex {
    float x = 0, y = 0, z = 0;
    Color4B color;
    float u = 0, v = 0;
};
static_assert(sizeof(Vertex) == 24, "backends upload vertices as they are");

// Corners in this order; two triangles (bl, br, tl) and (tl, br, tr).
struct Quad {
    Vertex bl, br, tl, tr;
};

enum class BlendFactor : uint8_t {
    Zero,
    One,
    SrcAlpha,
    OneMinusSrcAlpha,
    DstColor,
    OneMinusDstColor,
};

struct BlendFunc {
    BlendFactor src = BlendFactor::SrcAlpha;
    BlendFactor dst = BlendFactor::OneMinusSrcAlpha;
};

inline bool operator==(BlendFunc a, BlendFunc b) { return a.src == b.src && a.dst == b.dst; }

// Straight alpha (the default), premultiplied alpha, and additive light.
constexpr BlendFunc kBlendAlpha{BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha};
constexpr BlendFunc kBlendPremultiplied{BlendFactor::One, BlendFactor::OneMinusSrcAlpha};
constexpr BlendFunc kBlendAdditive{BlendFactor::SrcAlpha, BlendFactor::One};

// Texture 0 is none. Program ids below kFirstLoadedProgram are the built-in
// ones; the program cache numbers the programs it loads from there on.
constexpr uint32_t kNoTexture = 0;
constexpr uint32_t kProgramColor = 1;
constexpr uint32_t kProgramTextureColor = 2;
constexpr uint32_t kFirstLoadedProgram = 16;

// What a run of quads is drawn with; equal materials in a row are one draw.
struct Material {
    uint32_t texture = kNoTexture;
    uint32_t program = kProgramTextureColor;
    BlendFunc blend = kBlendAlpha;
};

inline bool operator==(const Material& a, const Material& b)
{
    return a.texture == b.texture && a.program == b.program && a.blend == b.blend;
}

} // namespace zvengine
