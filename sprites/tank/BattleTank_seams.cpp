#include "foundation/zv_seam_log.h"
#include "sprites/tank/BattleTank.h"

// Stand-ins of the buff looks and the row's weapon animation, until the
// buff code fills them; each notes its call.

void BattleTank::UpdateBuff(const int8_t* buffs)
{
    ZVSeamCall("BattleTank::UpdateBuff %d %d", GetBattleId(), int(buffs[0]));
}

void BattleTank::DoWeaponAnim() { ZVSeamCall("BattleTank::DoWeaponAnim %d", GetBattleId()); }

void BattleTank::SetFat() { ZVSeamCall("BattleTank::SetFat %d", GetBattleId()); }
