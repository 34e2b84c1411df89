/*
 * Compares the incoming mission block with the saved one, reports at most one change to the battle
 * scene and then overwrites the saved block.
 */
#include "app/ZVMissionBlock.h"

#include "app/ZVBattleFeildSceneLink.h"
#include "foundation/ZuvaPacket.h"
#include "player/PlayerDataBase.h"

#include <cstring>

namespace {

constexpr int kMissionEntries = 4;
constexpr int kMissionEntryLen = 16;
constexpr int kMissionDoneOffset = 4;

} // namespace

void ZVApplyMissionBlock(ZuvaPacket& pk, PlayerDataBase& store, ZVBattleFeildSceneLink* battle)
{
    uint8_t block[sizeof(ZV_DB_GameSaveTemp::baseState)];
    static_assert(sizeof block == kMissionEntries * kMissionEntryLen);
    pk.get(block, int(sizeof block));
    int32_t notify = pk.get_int();
    if (!battle)
        return;
    uint8_t* saved = store.m_game_save->baseState;
    if (notify) {
        for (int e = 0; e < kMissionEntries; ++e) {
            int32_t savedId = 0;
            int32_t newId = 0;
            std::memcpy(&savedId, saved + e * kMissionEntryLen, 4);
            std::memcpy(&newId, block + e * kMissionEntryLen, 4);
            uint8_t savedDone = saved[e * kMissionEntryLen + kMissionDoneOffset];
            uint8_t newDone = block[e * kMissionEntryLen + kMissionDoneOffset];
            // Saved id 7 not done and new id 7 done reports a completion; saved 0 and new 7
            // reports an acceptance below; 7 replaced by 9 reports nothing.
            if (savedId != 0 && newId == savedId && savedDone != 1 && newDone == 1) {
                battle->doneMissionOK();
                break;
            }
            if (savedId == 0 && newId != 0) {
                battle->acceptMissionOK();
                break;
            }
        }
    }
    // Copied last, because the loop needs the old entries for its comparison.
    std::memcpy(saved, block, sizeof block);
}
