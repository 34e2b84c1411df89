/*
 * Runs the scene's once-a-second work and draws the battle clock. The battle view is updated
 * first; the clock is then worked out afresh from the start tick in the player store, the map row
 * and the save's mission offset. Timed missions and training count down in green, other maps count
 * up in white.
 */
#include "battle/scene/BattleFeildScene.h"

#include "battle/view/BattleFeild.h"
#include "data/BtMissionTableManager.h"
#include "data/MapInfoTableManager.h"
#include "engine/ui/Text.h"
#include "foundation/zv_clock.h"
#include "player/PlayerDataBase.h"

#include <algorithm>
#include <cstdio>

using namespace zvengine;

void BattleFeildScene::update1sec(float dt)
{
    // UpdateClock uses the map row without a check of its own, so this test has to come first.
    if (!pBattleFeild || !pBattleFeild->GetMapRow())
        return;
    pBattleFeild->update1sec(dt);
    UpdateClock();
}

void BattleFeildScene::ShowClock(Text* text, int64_t seconds, Color4B colour)
{
    char buf[32];
    // Minutes are not turned into hours: 3725 seconds shows as 62:05.
    std::snprintf(buf, sizeof buf, "%02d:%02d", int(seconds / 60), int(seconds % 60));
    text->setString(buf);
    text->setTextColor(colour);
}

void BattleFeildScene::UpdateClock()
{
    if (!pTxfTime)
        return;
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    const uint64_t start = store->nBattleStartTick;
    // A start tick of 0 means no start has been recorded, so the clock stands at 00:00.
    if (start == 0) {
        ShowClock(pTxfTime.get(), 0, kClockWhite);
        return;
    }
    const Table_MapInfo* row = pBattleFeild->GetMapRow();
    const ZV_DB_GameSaveTemp* save = store->m_game_save.get();
    // Signed, and never below 0: a host offset or a start tick moved past
    // now by the foreground's adjustment shows 00:00, not a wrapped number.
    const int64_t sinceStart = int64_t(ZVGetTimeTick() - start);
    const int64_t offset = save ? ZVSaveMissionTimeOffset(*save) : 0;
    const int64_t elapsed = std::max<int64_t>(0, sinceStart + offset) / 1000;

    if (row->m_nMapType == kMissionMapMode && !row->m_vMissions.empty()) {
        const Table_BtMission* mission = BtMissionTableManager::GetInstance()->GetDataById(row->m_vMissions.front());
        // Only the map's first mission counts; if it is missing or not timed, the text stays as it
        // was.
        if (!mission || mission->m_nType != kTimedMission)
            return;
        // The goal is in minutes: a goal of 5 with 130 seconds elapsed leaves 300 - 130 = 170,
        // shown as 02:50.
        const int64_t left = std::max<int64_t>(0, int64_t(mission->m_nGoal) * 60 - elapsed);
        ShowClock(pTxfTime.get(), left, kClockGreen);
        return;
    }
    if (row->m_nMapType == kTrainingMapMode) {
        // Training leaves the save's mission offset out and counts from the start tick alone.
        const int64_t left = kTrainingSeconds - std::max<int64_t>(0, sinceStart) / 1000;
        ShowClock(pTxfTime.get(), std::max<int64_t>(0, left), kClockGreen);
        return;
    }
    ShowClock(pTxfTime.get(), elapsed, kClockWhite);
}

// Restarts the countdown on mission and training maps by moving the start tick to now; on other
// maps, or without a map row, the clock runs on.
void BattleFeildScene::setLeftTime(int64_t)
{
    const Table_MapInfo* row = pBattleFeild ? pBattleFeild->GetMapRow() : nullptr;
    if (row && (row->m_nMapType == kMissionMapMode || row->m_nMapType == kTrainingMapMode))
        PlayerDataBase::CreateSingleInstance()->nBattleStartTick = ZVGetTimeTick();
}
