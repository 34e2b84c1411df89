#include "battle/hud/BattleMissionRecord.h"

#include "foundation/zv_seam_log.h"

// Stand-in of the result panel's screen: notes its call.

void BattleMissionRecord::SetWinOrLose(int win) { ZVSeamCall("BattleMissionRecord::SetWinOrLose %d", win); }
