#include "foundation/zv_seam_log.h"
#include "sprites/tank/BattleTank.h"

// Stand-ins of the full tank view: each notes its call; the cell moves so
// that the battlefield's look-ups follow the host.

void BattleTank::SetPosition(int x, int y)
{
    SetGridCell(x, y);
    ZVSeamCall("BattleTank::SetPosition %d %d %d", GetBattleId(), x, y);
}

void BattleTank::UpdateHenchPostion() { ZVSeamCall("BattleTank::UpdateHenchPostion %d", GetBattleId()); }

void BattleTank::SetLevel(int level, bool withEffect)
{
    m_tankBasePk.base.nLevel = int16_t(level);
    ZVSeamCall("BattleTank::SetLevel %d %d %d", GetBattleId(), level, int(withEffect));
}

void BattleTank::SetFly(int x, int y, int value) { ZVSeamCall("BattleTank::SetFly %d %d %d %d", GetBattleId(), x, y, value); }

void BattleTank::SetFlyBack(int x, int y, int direction)
{
    ZVSeamCall("BattleTank::SetFlyBack %d %d %d %d", GetBattleId(), x, y, direction);
}

void BattleTank::SetTagGo() { ZVSeamCall("BattleTank::SetTagGo %d", GetBattleId()); }

void BattleTank::SetHp(int hp, int maxHp, int attachHp, int attachMaxHp)
{
    ZVSeamCall("BattleTank::SetHp %d %d %d %d %d", GetBattleId(), hp, maxHp, attachHp, attachMaxHp);
}

void BattleTank::UpdateBuff(const int8_t* buffs)
{
    ZVSeamCall("BattleTank::UpdateBuff %d %d", GetBattleId(), int(buffs[0]));
}

void BattleTank::DoWeaponAnim() { ZVSeamCall("BattleTank::DoWeaponAnim %d", GetBattleId()); }

void BattleTank::DoFire(int slot) { ZVSeamCall("BattleTank::DoFire %d %d", GetBattleId(), slot); }

void BattleTank::SetDirectType(bt_direction_type d)
{
    m_tankBasePk.base.nWeaponDirect = d;
    ZVSeamCall("BattleTank::SetDirectType %d %d", GetBattleId(), int(d));
}

bool BattleTank::SetWeaponDirect(bt_direction_type d, float ms, float bodyMs, unsigned char clockwise)
{
    ZVSeamCall("BattleTank::SetWeaponDirect %d %d %g %g %d", GetBattleId(), int(d), double(ms), double(bodyMs),
               int(clockwise));
    return true;
}

void BattleTank::SetMoveForAction(bool moving, bool withSound)
{
    ZVSeamCall("BattleTank::SetMoveForAction %d %d %d", GetBattleId(), int(moving), int(withSound));
}

void BattleTank::SetAttachMent(int id, int level)
{
    m_tankBasePk.base.nAttachmentId = id;
    ZVSeamCall("BattleTank::SetAttachMent %d %d %d", GetBattleId(), id, level);
}

void BattleTank::ClearAttachMent()
{
    m_tankBasePk.base.nAttachmentId = 0;
    ZVSeamCall("BattleTank::ClearAttachMent %d", GetBattleId());
}
