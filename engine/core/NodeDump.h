#pragma once

#include <string>

namespace zvengine {

class Node;

// One line per node of the subtree, children in draw order, two spaces of
// indent per level:
//   Kind "name" tag=T z=Z pos=(x,y) visible|hidden opacity=O
// The position shows a third value when the node has a z position; an empty
// name shows as "", a node without tag as tag=-. For focused test
// assertions and debug logs.
std::string DumpTree(const Node& root);

} // namespace zvengine
