#pragma once

// The local battle host and the real battle scene in one process, headless:
// the scene built as the login scene builds it over the packed content, its
// battlefield view drawn into the recording backend, both clocks driven.
// The view learns the battle only from the host's messages through the
// local link, as on the phone. Each frame's stages are timed: the host's
// tick (without the view's part), the application of the host's messages
// (batches) to the scene, the rest of the frame's updates and actions, and
// the draw visit with sorting and batching into render commands. Shared by
// the headless view run (zvbattleviewrun) and bench_battle_frame.

#include "engine/core/FrameRenderer.h"
#include "engine/platform/EngineClock.h"
#include "engine/render/RecordingBackend.h"
#include "engine/render/Renderer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BattleFeild;
class BattleFeildScene;
class GhostServer;
class ZVBattleMap;
class ZVUserTankShp;

namespace zvview {

// Nanoseconds of one frame's stages; host excludes the batch application
// nested in it.
struct FrameStages {
    uint64_t host = 0;
    uint64_t batches = 0;
    uint64_t actions = 0;
    uint64_t visit = 0;
    uint64_t whole = 0;
    // Heap allocations inside the visit and draw, when a counter is set.
    uint64_t visitAllocs = 0;
};

// Tank and building counts of the host's map and of the view, counted the
// way each side files them (the own tank while it lives; ground-tile
// buildings are no views; the view's items count as buildings).
struct Counts {
    int hostTanks = 0, viewTanks = 0;
    int hostBuildings = 0, viewBuildings = 0;
};

class ViewBattle {
public:
    // content: the packed content folder.
    explicit ViewBattle(const std::string& content);
    ~ViewBattle();
    ViewBattle(const ViewBattle&) = delete;
    ViewBattle& operator=(const ViewBattle&) = delete;

    // Builds and enters the scene, which hosts the new player's first battle
    // (map 501), and runs the opening seconds; false (with why) when the
    // content, the scene or the battle is not there.
    bool Enter(std::string& why);
    // The own tank cannot die from here on.
    void MakeOwnTankGod();

    // Adds up to count AI tanks of the enemy team on open cells of the
    // host's map, roaming freely, with hit points they never lose; the
    // number added.
    int AddAITanks(int count);
    // Fires the added tanks' guns until the map has bullets in flight.
    void TopUpBullets(int bullets);
    int BulletsInFlight();
    int AITanksOnMap();

    // One frame of dt seconds (the scene pumps the host's tick of 10 ms).
    const FrameStages& Frame(float dt);
    const FrameStages& Last() const { return m_Last; }
    // A function giving the process's heap allocation count, read around
    // the visit; null counts none.
    void SetAllocationCounter(uint64_t (*count)()) { m_pAllocCount = count; }

    Counts Count();
    // Draw calls and quads of the last frame.
    size_t DrawCalls() const { return m_Backend.drawCallCount(); }
    size_t Quads() const { return m_Backend.quadCount(); }
    // What the last frame drew, in order.
    const zvengine::RecordingBackend& Backend() const { return m_Backend; }
    // Batches whose rest the scene dropped.
    int DroppedBatches() const;

    BattleFeildScene* Scene() const { return m_pScene; }
    BattleFeild* View() const;
    ZVBattleMap* HostMap() const;
    ZVUserTankShp* OwnTank() const;

    class Timing; // the pumps, the local sink and the renderer that time the stages

private:
    void Wire();
    void Unwire();

    std::string m_Content;
    std::string m_Writable;
    zvengine::ClockDriver m_Clock;
    zvengine::RecordingBackend m_Backend;
    zvengine::Renderer m_Renderer{&m_Backend};
    std::unique_ptr<Timing> m_pTiming;
    BattleFeildScene* m_pScene = nullptr;
    GhostServer* m_pHost = nullptr;
    FrameStages m_Last;
    uint64_t (*m_pAllocCount)() = nullptr;
    std::vector<int> m_Added; // battle ids of the added tanks
    size_t m_nNextShooter = 0;
};

// Median and 99th percentile of a series, in place (it is reordered).
struct Spread {
    double median = 0, p99 = 0;
};
Spread SpreadOf(std::vector<uint64_t>& series);

} // namespace zvview
