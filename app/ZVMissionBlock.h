#pragma once

class PlayerDataBase;
class ZVBattleFeildSceneLink;
class ZuvaPacket;

// The mission block of a running battle, as battle message 23 and account
// reply 66 carry it. Body: 64-byte block (four 16-byte entries: int mission
// id, int8 done at 4, the rest carried); int notify flag. Nothing happens
// without the battle scene (battle null). With a notify flag the first entry
// that was just completed reports doneMissionOK, or the first that was just
// accepted acceptMissionOK; then the block replaces the battle save's. The
// caller has checked that the body holds both fields.
void ZVApplyMissionBlock(ZuvaPacket& pk, PlayerDataBase& store, ZVBattleFeildSceneLink* battle);
