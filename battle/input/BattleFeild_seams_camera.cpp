#include "battle/hud/BattleTankInfoBar.h"

// A stand-in until the tank info bar has its own body: it accepts followers.

bool BattleTankInfoBar::EnableAcceptAI()
{
    return true;
}
