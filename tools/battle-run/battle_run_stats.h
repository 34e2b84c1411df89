#pragma once

// What zvbattlerun measures: the local player's view as a sink that decodes
// every action batch with the shared action-code table and counts records
// per code, and the cost of the host steps.

#include "sim/host/ZVActionCodes.h"
#include "sim/host/ZVLocalClientSink.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

namespace zvbattlerun {

constexpr int kCollisionKinds = 15; // action 9 kinds 1..14

class CountingSink : public ZVLocalClientSink {
public:
    void OnRecvPkMsgProcess(ZuvaPacket* pk) override;
    // Starts the counts of one step; the totals run on.
    void BeginStep();
    // With a stream, one line for every tank that enters and every kill,
    // base fall and capture the player sees, and for the battle's end, each
    // headed by the step it happened in.
    void SetEventLog(std::FILE* out) { m_pLog = out; }
    void SetStep(int step) { m_nStep = step; }
    // A tank the player knew before the fight (the join snapshot).
    void NoteTank(int battleId, int row, int team) { m_Tanks[battleId] = {row, team}; }
    // A line of the event log.
    void Line(const char* format, ...);
    // Bullets whose owner carries this battle id count as the player's.
    void AddPlayerId(int battleId) { m_PlayerIds.insert(battleId); }
    // Distinct bullets announced (action 8), and those of the player.
    long BulletCount() const { return long(m_BulletIds.size()); }
    long PlayerBulletCount() const { return m_nPlayerBullets; }

    // This step.
    int m_nMessages = 0;
    size_t m_nBatchBytes = 0;
    size_t m_nRecords = 0;
    // The whole run.
    long m_nTotalMessages = 0;
    long m_nByCode[battle_action_END] = {};
    long m_nByCollisionKind[kCollisionKinds] = {};
    // Batches that did not decode to their end.
    long m_nBadBatches = 0;
    // What happened, by side (index = team 0..2).
    long m_nEntered[3] = {};
    long m_nKilled[3] = {};
    long m_nCaptured[3] = {};
    long m_nBasesFallen = 0;
    long m_nPlayerDeaths = 0;
    // Message 43: the battle's result for the player, -1 while it runs; the
    // step it came in.
    int m_nResult = -1;
    int m_nResultStep = -1;

private:
    struct SeenTank {
        int row;
        int team;
    };
    void Note(const ZVActionEntry& e);

    std::FILE* m_pLog = nullptr;
    int m_nStep = 0;
    std::unordered_map<int, SeenTank> m_Tanks;
    std::unordered_set<int> m_PlayerIds;
    std::unordered_set<int> m_BulletIds;
    long m_nPlayerBullets = 0;
};

// Step costs in microseconds.
class StepTimes {
public:
    void Add(double us);
    double Mean() const { return m_nCount ? m_fTotal / double(m_nCount) : 0.0; }
    double Max() const { return m_fMax; }
    long Count() const { return m_nCount; }

private:
    double m_fTotal = 0;
    double m_fMax = 0;
    long m_nCount = 0;
};

// One line per action code that occurred, then the kinds of action 9.
void PrintRecordCounts(std::FILE* out, const CountingSink& sink);

} // namespace zvbattlerun
