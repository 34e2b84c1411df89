/*
 * Keeps one shared set of part makers, replaced as a whole by each set call.
 */
#include "battle/scene/ZVBattleUpperParts.h"

namespace {
ZVBattleUpperParts s_parts;
}

void ZVSetBattleUpperParts(const ZVBattleUpperParts& parts)
{
    s_parts = parts;
}

const ZVBattleUpperParts& ZVGetBattleUpperParts()
{
    return s_parts;
}
