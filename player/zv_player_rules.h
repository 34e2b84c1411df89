#pragma once

// Installs the player layer's rules into the seams of the table layer (the
// attribute-adding rule that Table_TankData::SetConfigAttr uses). Call it
// before the tables load; calling it again changes nothing.
void ZVInstallPlayerRules();
