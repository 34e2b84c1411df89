#pragma once

#include "engine/core/EngineObject.h"

#include <cstdint>

namespace zvengine {
class Node;
class Text;
class TextAtlas;
} // namespace zvengine
class BattleFeild;
class BattleFeildScene;
struct Table_MapInfo;

// The battle-end result panel, held by value in the battle scene and bound
// to the layout node "BattleMissionRecord". Opened from the mission button
// it shows the map's missions; at a battle end (`SetWinOrLose`) it shows
// the banner, the figures, the storage cards and the rewards, and after a
// win counts the junka (or, on the training ground, the damage) up. Its
// buttons leave the battle screen. Main thread only; nodes are looked up by
// name when used, none is held but the panel.
class BattleMissionRecord {
public:
    static constexpr int kRewardTag = 8634711;
    static constexpr int kRewardSlots = 12;
    static constexpr int kMissions = 4;
    static constexpr int kDiscoverKinds = 12;
    static constexpr int kMissionBytes = 112;
    static constexpr int kNoTickMapMode = 1;
    static constexpr int kTrainingMapMode = 4;
    static constexpr int kCountSteps = 80;
    static constexpr float kCountDelay = 2.0f;
    static constexpr float kCountStepSeconds = 0.025f;
    static constexpr int16_t kResetRequest = 5;
    static constexpr int16_t kClearSaveRequest = 7;
    static constexpr int16_t kTrainingBestRequest = 71;

    BattleMissionRecord() = default;
    BattleMissionRecord(const BattleMissionRecord&) = delete;
    BattleMissionRecord& operator=(const BattleMissionRecord&) = delete;
    virtual ~BattleMissionRecord();

    bool init_data(zvengine::Node* panel);
    // Shows or hides the panel; shown, it refreshes the mission view.
    void setVisible(bool visible);
    bool isVisible() const;
    // The battle-end view of a win or a loss.
    void SetWinOrLose(bool win);
    void Release();

    void OnClickOK(zvengine::EngineObject* sender);
    void OnResetGame(zvengine::EngineObject* sender);
    void OnGameOverBack(zvengine::EngineObject* sender);

    // One step of a count-up: the label's number plus step, stopped at the
    // target.
    static void CountUpStep(zvengine::Text* label, int step, int target);
    void CountUpRecordStep(zvengine::TextAtlas* label, int step, int target, zvengine::Node* newBest);

    zvengine::Node* GetLayout() const { return pPanel.get(); }

    // Bytes 1384..1495 of the battle save: mission entries 0..3 of 16 bytes
    // (int32 id, uint8 state, .., int32 progress at 8), then the discovered
    // kinds (12 int32 at 64). Written by the scene before the panel opens.
    uint8_t missionData[kMissionBytes] = {};

private:
    struct Entry {
        int32_t id = 0;
        uint8_t state = 0;
        int32_t progress = 0;
    };
    Entry GetEntry(int i) const;
    int32_t GetDiscovered(int k) const;

    void ShowMissions(BattleFeild* view);
    void ShowMissionLine(BattleFeild* view, int i);
    void CountUpScore();
    void FillRewards();
    void PlaceStorageCards(zvengine::Node* start);
    // Scene, view and map row, or null.
    static BattleFeildScene* Scene();
    static const Table_MapInfo* MapRow();
    zvengine::Node* Find(const char* path) const;

    zvengine::RefPtr<zvengine::Node> pPanel;
    // Request 71 goes once per count-up.
    bool bBestSent = false;
};
