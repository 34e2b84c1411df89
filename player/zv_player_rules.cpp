/*
 * Registers a function that forwards attribute adds, arguments and result unchanged, to
 * zv_addAttrData2.
 */
#include "player/zv_player_rules.h"

#include "data/zv_attr_rule.h"
#include "player/zv_attr_add.h"

namespace {

int AddAttrRule(short* attributes, int kind, int value)
{
    return zv_addAttrData2(attributes, kind, value);
}

} // namespace

void ZVInstallPlayerRules()
{
    ZVSetAddAttrRule(&AddAttrRule);
}
