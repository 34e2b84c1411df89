#pragma once

// Helpers the tank view, its hull and its weapon share: the direction a
// rotation encodes, the part sprites of named frames, the shadow program and
// bounded copies of the tables' fixed-width names.

#include "foundation/zv_types.h"

#include <cstddef>
#include <functional>
#include <string>

namespace zvengine {
class Action;
class Node;
class ShaderProgram;
} // namespace zvengine

class ZVEffectSprite;

// Rotation of a tank part facing d: 1 up 0, 2 right 90, 3 down 180, 4 left
// 270. False, and angle untouched, for any other value.
bool ZVRotationOfDirect(bt_direction_type d, float& angle);

// The direction a rotation encodes, by 45-degree sectors; exactly 45 reads as
// none. Negative angles are raised by whole turns first; the hull (reduce
// true) also brings an angle above 360 down to its integer part modulo 360.
bt_direction_type ZVDirectOfRotation(float degrees, bool reduce);

// The angle the hull rule normalises a rotation to before reading it.
float ZVNormalisedRotation(float degrees);

// An effect sprite of the named frame. A frame the cache lacks gives an
// empty sprite (named after the frame, so a tree dump shows what is missing)
// and one log line, never null. Autoreleased.
ZVEffectSprite* ZVPartSprite(const std::string& frameName);

// printf-style frame name ("body%d_%da1.png").
std::string ZVFrameName(const char* format, int a);
std::string ZVFrameName(const char* format, int a, int b);

// "Shader_shadow" of the program cache, made from "shader/shadow.vsh" and
// "shader/shadow.fsh" when the cache lacks it (then declared to draw as the
// textured program in translucent black); null when the files are missing.
zvengine::ShaderProgram* ZVShadowProgram();

// A fixed-width name of a record or table row (not always NUL-terminated),
// copied up to its first NUL or its width.
std::string ZVBoundedName(const char* text, size_t width);

template <size_t N>
std::string ZVBoundedName(const char (&text)[N])
{
    return ZVBoundedName(text, N);
}

// Forever: a blink of 10 flashes per second; a turn of 360 degrees per second.
zvengine::Action* ZVBlinkForever();
zvengine::Action* ZVSpinForever();

// The attachment picture of row id at the level, added to parent at z 1,
// swaying forever; null when the row or its picture is missing.
ZVEffectSprite* ZVMakeAttachment(zvengine::Node* parent, int id, int level);

// n times a warm tint and back, then the end call-back, under the tag; skipped
// while an action of that tag runs (n <= 0: only the call-back).
void ZVFlashPicture(zvengine::Node* picture, int times, int tag, std::function<void()> end);

// Takes a node a view keeps on another parent off it when that parent is
// alive; while the parent is being destroyed (no references left) only the
// node's actions and schedules stop, so nothing calls back into the view.
void ZVDetachFromLiveParent(zvengine::Node* node);
