#pragma once

// Random levels and generations for AI tanks, their attachments and drops,
// from a map's battle levels: callers pass the map's AI level as the level
// input and its difficulty value as the generation input, and preset both
// outputs (to 0). An input outside every band leaves that output unchanged.
// Rolls use GetRandom; a chance step of n adds 1 when GetRandom(0, 100) < n.

// The tank id is not used.
void GetLevelAndGenerationByBtLevel(int tankId, int levelInput, int generationInput, int& level, int& generation);
// level is a position 1..3 in the attachment's level chain.
void GetAttachmentLevelAndGenerationByBtLevel(int levelInput, int generationInput, int& level, int& generation);
