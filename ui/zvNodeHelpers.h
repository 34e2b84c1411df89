#pragma once

#include "engine/core/Node.h"
#include "engine/render/Sprite.h"

#include <cstdio>

// The content size of a node's first child in draw order, or the node's own
// without children: the size of markers and effects whose picture is their
// first child while the node itself pulses or moves.
inline zvengine::Size ZVFirstChildContentSize(const zvengine::Node& node, const zvengine::Size& own)
{
    const auto& children = node.getChildren();
    return children.empty() ? own : children.front()->getContentSize();
}

// A node of class T made by the engine's create pattern and then given its
// picture by init (a file, a texture or a frame); null when init fails (the
// frame's pool frees the node).
template <class T, class Init>
T* ZVCreateWith(Init init)
{
    T* node = zvengine::create<T>();
    if (node && !init(*node))
        return nullptr;
    return node;
}

// The sprite of the frame whose name the printf format gives with the values
// ("effect%d_%d.png"); null when the frame cache lacks it.
template <class... Values>
zvengine::Sprite* ZVFrameSprite(const char* format, Values... values)
{
    char name[64];
    std::snprintf(name, sizeof name, format, values...);
    return zvengine::Sprite::createWithFrameName(name);
}
