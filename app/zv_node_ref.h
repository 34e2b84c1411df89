#pragma once

// Retained node members of the scenes: stored with a retain, let go here.
template <class T>
void ZVReleaseNode(T*& node)
{
    if (node)
        node->release();
    node = nullptr;
}

template <class T>
void ZVRetainNode(T*& member, T* node)
{
    if (node)
        node->retain();
    ZVReleaseNode(member);
    member = node;
}
