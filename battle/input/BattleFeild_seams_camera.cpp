#include "battle/hud/BattleTankInfoBar.h"
#include "battle/input/ControlLayer.h"

// Stand-ins until the touch controls and the tank info bar have their own
// bodies: the controls keep what the prompts point them at, and the info
// bar accepts followers.

bool BattleTankInfoBar::EnableAcceptAI()
{
    return true;
}

void ControlLayer::SetInteractive(int icon, bt_promptt kind, int value, int x, int y)
{
    m_nInteractiveIcon = icon;
    if (icon == 0)
        return;
    nPromptKind = kind;
    nPromptValue = value;
    nPromptX = x;
    nPromptY = y;
}

void ControlLayer::SetLookat(uint64_t playerId, bool show)
{
    nLookatGuid = playerId;
    m_bLookatShown = show;
}
