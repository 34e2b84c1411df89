/*
 * Builds the text of a node tree in one string owned by DumpTree: DumpNode appends its node's
 * line, then recurses into the children one level deeper, so a parent's line comes first even
 * where a child of negative z draws before it.
 */
#include "engine/core/NodeDump.h"

#include "engine/core/Node.h"

#include <cstdio>

namespace zvengine {

namespace {

void Number(std::string& out, float v)
{
    char buf[32];
    // %g keeps six significant digits: 12.50 prints as 12.5, 1234567 as 1.23457e+06.
    std::snprintf(buf, sizeof buf, "%g", double(v));
    out += buf;
}

void DumpNode(const Node& node, int depth, std::string& out)
{
    out.append(size_t(depth) * 2, ' ');
    out += node.kindName();
    out += " \"";
    out += node.getName();
    out += "\" tag=";
    out += node.getTag() == Node::kNoTag ? std::string("-") : std::to_string(node.getTag());
    out += " z=" + std::to_string(node.getLocalZOrder());
    out += " pos=(";
    Number(out, node.getPositionX());
    out += ',';
    Number(out, node.getPositionY());
    if (node.getPositionZ() != 0) {
        out += ',';
        Number(out, node.getPositionZ());
    }
    out += node.isVisible() ? ") visible" : ") hidden";
    out += " opacity=" + std::to_string(node.getOpacity());
    out += '\n';
    for (const Node* child : node.getChildren())
        DumpNode(*child, depth + 1, out);
}

} // namespace

std::string DumpTree(const Node& root)
{
    std::string out;
    DumpNode(root, 0, out);
    return out;
}

} // namespace zvengine
