#pragma once

// The attribute-adding rule (change, max, weapon-packed, bit-set and 32-bit
// kinds) belongs to the player data, which sits above the tables. Table rows
// that add attributes call it through this seam; the player layer installs
// its rule at start-up. Without one, a value is added to its 16-bit slot.

using ZVAddAttrRule = int (*)(short* attributes, int kind, int value);

void ZVSetAddAttrRule(ZVAddAttrRule rule);
// Adds value of kind into a 128-entry block; returns the kind.
int ZVAddAttrByRule(short* attributes, int kind, int value);
