/*
 * Sends every attribute addition through one shared atomic function pointer, with a plain 16-bit
 * add while none is installed.
 */
#include "data/zv_attr_rule.h"

#include <atomic>

namespace {

std::atomic<ZVAddAttrRule> g_rule{nullptr};

int PlainAdd(short* attributes, int kind, int value)
{
    // Slot 0 is never written; 127 is the last one.
    if (kind <= 0 || kind >= 128)
        return 0;
    attributes[kind] = short(attributes[kind] + value);
    return kind;
}

} // namespace

void ZVSetAddAttrRule(ZVAddAttrRule rule)
{
    g_rule.store(rule);
}

int ZVAddAttrByRule(short* attributes, int kind, int value)
{
    if (!attributes)
        return 0;
    ZVAddAttrRule rule = g_rule.load();
    return rule ? rule(attributes, kind, value) : PlainAdd(attributes, kind, value);
}
