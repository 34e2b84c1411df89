/*
 * Drives a real battle scene and its in-process host without a window and measures where each
 * frame's time goes. Enter wires up the director, renderer, audio and host and builds the scene;
 * after it succeeds, each Frame call advances the director once. The Timing object sits between
 * the game and its pumps, message sink and renderer, and leaves durations in one shared record
 * that Frame clears beforehand and splits up afterwards. Added tanks and bullets are created
 * directly on the host's map, while Count reads host and view side by side.
 */
#include "tools/battle-view-run/zv_view_battle.h"

#include "app/GameProcessor.h"
#include "app/ZVGameInfo.h"
#include "battle/scene/BattleFeildScene.h"
#include "battle/scene/ZVBattlePumps.h"
#include "battle/view/BattleFeild.h"
#include "data/BuildingTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/TerrainTableManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Director.h"
#include "sim/host/GhostServer.h"
#include "sim/host/ZVAITankShp.h"
#include "sim/host/ZVLocalClientSink.h"
#include "sim/host/ZVUserTankShp.h"
#include "sim/world/ZVBattleMap.h"
#include "sim/world/ZVBtObjectShp.h"
#include "sprites/building/ZVBtObject.h"
#include "tools/service-wiring/zv_battle_wiring.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace zvview {

namespace {

constexpr int kAITank = 51;      // a 2 x 2 raider of the sample tables
constexpr int kInfantry = 200;   // 1 x 1, where no 2 x 2 footprint is left
constexpr int kEnemyTeam = 2;
// Set when a tank is added and again before each shot it fires, so damage does not build up over a
// long run.
constexpr int kLastingHp = 1'000'000'000;

// Nanoseconds of the steady clock; only the difference of two readings means anything.
uint64_t Now()
{
    return uint64_t(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// A tile a roaming AI tank may stand on (0: no tile).
bool OpenTile(uint8_t tile)
{
    if (tile == 0)
        return true;
    // A tile id without a terrain row counts as closed.
    const Table_Terrain* row = TerrainTableManager::GetInstance()->GetDataById(tile);
    return row && row->m_nBlockMove == 0 && row->m_nBlockAIFree == 0 && row->m_nWater == 0;
}

} // namespace

// The pumps, the local client sink and the renderer the frame runs through,
// each forwarding to the game's own and timing its part.
class ViewBattle::Timing final : public ZVBattlePumps, public ZVLocalClientSink, public zvengine::FrameRenderer {
public:
    Timing(ZVBattlePumps& pumps, zvengine::Renderer& renderer) : m_Pumps(pumps), m_Renderer(renderer)
    {
        setCullsOffScreen(true);
        m_Renderer.setCullsOffScreen(true);
        // The visit's kept screen boxes are the renderer's, as its tests are.
        cullWith(m_Renderer);
    }

    // Pumps: the host's tick holds the batch application (the sink below).
    void PumpAccountClient(float dt) override { m_Pumps.PumpAccountClient(dt); }
    void PumpHost(float dt) override
    {
        const uint64_t t = Now();
        m_Pumps.PumpHost(dt);
        // Added up, because both PumpHost and HostHeartBeat may contribute to one frame. Messages
        // delivered inside the tick are counted here and in batches; Frame takes the overlap out.
        stages.host += Now() - t;
    }
    void HostHeartBeat(unsigned ms) override
    {
        const uint64_t t = Now();
        m_Pumps.HostHeartBeat(ms);
        stages.host += Now() - t;
    }
    void PumpLanScanner(float dt) override { m_Pumps.PumpLanScanner(dt); }
    void PumpBattleClient(float dt) override
    {
        const uint64_t t = Now();
        m_Pumps.PumpBattleClient(dt);
        stages.batches += Now() - t;
    }

    void OnRecvPkMsgProcess(ZuvaPacket* pk) override
    {
        const uint64_t t = Now();
        // Until Wire sets the sink, a message is discarded here.
        if (sink)
            sink->OnRecvPkMsgProcess(pk);
        stages.batches += Now() - t;
    }

    void beginFrame(const zvengine::Color4F& clear) override
    {
        // The allocation counter is read before the clock starts and, in endFrame, after it stops,
        // so its own cost stays out of the visit time.
        if (allocCount)
            m_nAllocsAt = allocCount();
        m_nVisitAt = Now();
        m_Renderer.beginFrame(clear);
    }
    void endFrame() override
    {
        m_Renderer.endFrame();
        // Assigned, not added: a second begin and end pair within one Frame call would replace the
        // first one's time.
        stages.visit = Now() - m_nVisitAt;
        if (allocCount)
            stages.visitAllocs = allocCount() - m_nAllocsAt;
    }
    void fillRect(const zvengine::Mat4& t, const zvengine::Rect& r, const zvengine::Color4B& c, float z) override
    {
        m_Renderer.fillRect(t, r, c, z);
    }
    bool isRectVisible(const zvengine::Mat4& t, const zvengine::Rect& r) const override
    {
        return m_Renderer.isRectVisible(t, r);
    }
    uint32_t beginMaterialGroup() override { return m_Renderer.beginMaterialGroup(); }
    void endMaterialGroup(uint32_t previous) override { m_Renderer.endMaterialGroup(previous); }
    zvengine::Renderer* asRenderer() override { return &m_Renderer; }

    FrameStages stages;
    // Not owned; Wire points it at the game's processor.
    ZVLocalClientSink* sink = nullptr;
    uint64_t (*allocCount)() = nullptr;

    zvwiring::BattleWiring wiring;

private:
    ZVBattlePumps& m_Pumps;
    zvengine::Renderer& m_Renderer;
    uint64_t m_nVisitAt = 0;
    uint64_t m_nAllocsAt = 0;
};

ViewBattle::ViewBattle(const std::string& content) : m_Content(content)
{
    // mkdtemp writes the generated name into this buffer, so it must be a modifiable array. If it
    // fails, m_Writable stays empty and Enter refuses to start.
    char pattern[] = "/tmp/zvviewbattle-XXXXXX";
    if (mkdtemp(pattern))
        m_Writable = pattern;
    // The pumps are fetched here, before Wire installs the timing ones. Fetched after that, Timing
    // would wrap itself and forward without end.
    m_pTiming = std::make_unique<Timing>(ZVGetBattlePumps(), m_Renderer);
}

ViewBattle::~ViewBattle()
{
    // Unwiring comes before the folder is removed, as the wiring was given that folder to work in.
    // The error code overload keeps a failed removal from throwing out of the destructor.
    Unwire();
    std::error_code ignored;
    if (!m_Writable.empty())
        std::filesystem::remove_all(m_Writable, ignored);
}

void ViewBattle::Wire()
{
    // A fixed seed makes the rand sequence the same in each run, which comparing the draws of two
    // runs depends on.
    std::srand(7);
    zvengine::Director* d = zvengine::Director::Instance();
    d->purge();
    d->setView(zvengine::View::create("ZuvaGame", {1334, 750}));
    d->getView()->setDesignResolution({1334, 750}, zvengine::View::Policy::FixedHeight);
    d->setRenderer(m_pTiming.get());
    d->startDrawing();
    zvengine::AudioEngine::Instance()->setBackend(std::make_unique<zvengine::RecordingAudioBackend>());
    m_pTiming->wiring.Wire(m_Content, m_Writable + "/", m_pTiming.get());
    m_pHost = m_pTiming->wiring.host;
    m_pTiming->sink = GameProcessor::GetInstance();
    // From here on, code that asks for the battle pumps gets the timing ones, which forward to
    // those taken in the constructor.
    ZVSetBattlePumps(m_pTiming.get());
}

void ViewBattle::Unwire()
{
    zvengine::Director* d = zvengine::Director::Instance();
    m_pTiming->wiring.Unwire();
    // With scene and host cleared, the accessors return null or 0 instead of following stale
    // pointers.
    m_pScene = nullptr;
    m_pHost = nullptr;
    d->setRenderer(nullptr);
    d->setView(nullptr);
    zvengine::AutoreleasePool::frame().drain();
}

// On failure, why holds the reason and whatever was already wired stays so until the destructor
// unwires it.
bool ViewBattle::Enter(std::string& why)
{
    if (m_Writable.empty()) {
        why = "no writable folder";
        return false;
    }
    Wire();
    if (!ZVInitGameInfo()) {
        why = "the packed content does not load from " + m_Content;
        return false;
    }
    m_pScene = static_cast<BattleFeildScene*>(m_pTiming->wiring.entry.CreateBattleScene());
    if (!m_pScene) {
        why = "the battle scene does not build";
        return false;
    }
    zvengine::Director::Instance()->runWithScene(m_pScene);
    // One frame in which no time passes, then 30 of 0.05 s, which makes 1.5 s of scene time before
    // the checks below.
    Frame(0);
    // The loading curtain and the opening camera flight.
    for (int i = 0; i < 30; ++i)
        Frame(0.05f);
    if (!m_pScene->IsViewReady() || !OwnTank() || !HostMap()) {
        why = "the battle did not start in the view";
        return false;
    }
    return true;
}

void ViewBattle::MakeOwnTankGod()
{
    if (ZVUserTankShp* me = OwnTank())
        me->m_bGod = 1;
}

BattleFeild* ViewBattle::View() const
{
    return m_pScene ? m_pScene->GetBattleFeild() : nullptr;
}

ZVUserTankShp* ViewBattle::OwnTank() const
{
    // Looked up at each call, not kept, because the link's control tank can change or be missing.
    return m_pHost ? m_pHost->GetLocalLink().GetControlTank() : nullptr;
}

ZVBattleMap* ViewBattle::HostMap() const
{
    // The map is reached through the own tank, so without a control tank there is no map either,
    // and Count returns its defaults.
    ZVUserTankShp* me = OwnTank();
    return me ? me->m_pBattleMap : nullptr;
}

int ViewBattle::DroppedBatches() const
{
    return m_pScene ? m_pScene->GetDroppedBatches() : 0;
}

// Returns how many tanks were really placed, which is less than count when the open cells run out.
int ViewBattle::AddAITanks(int count)
{
    ZVBattleMap* map = HostMap();
    if (!map || count <= 0)
        return 0;
    const int w = map->GetWidth(), h = map->GetHeight();
    // Cells covered by tanks added in this call, row by row: with w = 50, cell (3, 2) is index 2 *
    // 50 + 3 = 103.
    std::vector<uint8_t> taken(size_t(w * h), 0);
    auto open = [&](int x, int y) {
        // The range test must come first, since it guards the index into taken.
        if (x < 0 || y < 0 || x >= w || y >= h || taken[size_t(y * w + x)])
            return false;
        const ZVPoint cell {x, y};
        return OpenTile(map->GetMapTileId(x, y)) && OpenTile(map->GetMapTileId2(x, y)) &&
            !map->GetCollisionTiled(ctt_tank, cell) && !map->GetCollisionTiled(ctt_building, cell) &&
            !map->GetCollisionTiled(ctt_gate, cell) && !map->FindBuildingByCollisionGrid(cell) &&
            !map->FindTankByCollision(cell, true);
    };
    // Away from the own tank, so its start stays free.
    ZVUserTankShp* me = OwnTank();
    // Tests a tank's top left cell only. With the own tank at x = 10 and on the same row, 7 to 13
    // are refused; a 2 x 2 tank at 6 reaches 7 and still leaves a gap.
    auto nearMe = [&](int x, int y) {
        return me && std::abs(x - me->m_GameBase.x) < 4 && std::abs(y - me->m_GameBase.y) < 4;
    };
    int added = 0;
    auto place = [&](int tankId, int x, int y, int size) {
        ZVTankGameBase state {};
        state.pTankData = TankDataTableManager::GetInstance()->GetDataById(tankId);
        if (!state.pTankData)
            return false;
        state.x = int16_t(x);
        state.y = int16_t(y);
        ZVAITankShp* ai = map->CreateTank(state, "", "", kEnemyTeam, ZVAITankShp::AI_Mode_Free,
                                          ZVAITankShp::AIDirect_Mode_Random, nullptr, tank_spwan_none);
        if (!ai)
            return false;
        ai->m_bAsleep = false;
        ai->m_GameBase.nHp = kLastingHp;
        // Marked only once the tank exists, so a failed creation leaves its cells open for the
        // second pass.
        for (int dy = 0; dy < size; ++dy)
            for (int dx = 0; dx < size; ++dx)
                taken[size_t((y + dy) * w + x + dx)] = 1;
        // Ids are kept instead of pointers, so TopUpBullets looks each tank up again and skips
        // those that are gone.
        m_Added.push_back(ai->GetBattleId());
        ++added;
        return true;
    };
    // 2 x 2 tanks with a free cell between them, then infantry in the gaps.
    for (int y = 1; y + 1 < h && added < count; y += 3)
        for (int x = 1; x + 1 < w && added < count; x += 3)
            if (!nearMe(x, y) && open(x, y) && open(x + 1, y) && open(x, y + 1) && open(x + 1, y + 1))
                place(kAITank, x, y, 2);
    // Only even columns and rows are used, which leaves a free cell between neighbouring infantry.
    for (int y = 0; y < h && added < count; ++y)
        for (int x = 0; x < w && added < count; ++x)
            if (!nearMe(x, y) && open(x, y) && (x % 2 == 0) && (y % 2 == 0))
                place(kInfantry, x, y, 1);
    return added;
}

void ViewBattle::TopUpBullets(int bullets)
{
    // Only tanks from AddAITanks shoot; without them the call does nothing, whatever number is
    // asked for.
    ZVBattleMap* map = HostMap();
    if (!map || m_Added.empty())
        return;
    // The limit of four rounds ends the loop when shooters are dead, gone or unarmed: 10 added
    // tanks give at most 40 tries.
    for (size_t tries = 0; int(map->GetBullets().count()) < bullets && tries < 4 * m_Added.size(); ++tries) {
        const int id = m_Added[m_nNextShooter];
        // The position carries over between calls, so the shots go round all added tanks instead
        // of starting at the first each time.
        m_nNextShooter = (m_nNextShooter + 1) % m_Added.size();
        ZVAITankShp* shooter = map->FindTankById(id);
        if (!shooter || !shooter->IsLive() || !shooter->m_GameBase.pTankData)
            continue;
        shooter->m_GameBase.nHp = kLastingHp;
        Table_Weapon* gun = shooter->m_GameBase.pTankData->m_pWeapons[0];
        if (!gun)
            continue;
        const ZVTankGameBase& g = shooter->m_GameBase;
        map->CreateBullet(gun, shooter, false, g.x, g.y, bt_direction_type(g.nWeaponDirect), false, 0, 0, 0, 0);
    }
}

int ViewBattle::BulletsInFlight()
{
    ZVBattleMap* map = HostMap();
    return map ? int(map->GetBullets().count()) : 0;
}

int ViewBattle::AITanksOnMap()
{
    ZVBattleMap* map = HostMap();
    if (!map)
        return 0;
    int n = 0;
    for (ZVAITankShp* ai : map->GetAITanks())
        n += ai && ai->m_GameBase.pTankData && ai->IsLive();
    return n;
}

// The result refers to m_Last and is overwritten by the next call; copy what must outlive it.
const FrameStages& ViewBattle::Frame(float dt)
{
    m_pTiming->stages = {};
    m_pTiming->allocCount = m_pAllocCount;
    const uint64_t t = Now();
    zvengine::Director::Instance()->advance(dt);
    FrameStages& s = m_pTiming->stages;
    s.whole = Now() - t;
    // Subtracts batch time from the host's, with min keeping the unsigned value from wrapping
    // below zero. With host 5, batches 2, visit 4 and whole 10 ms, host becomes 3 and actions gets
    // the remaining 10 - 9 = 1.
    s.host -= std::min(s.host, s.batches);
    const uint64_t rest = s.host + s.batches + s.visit;
    s.actions = s.whole > rest ? s.whole - rest : 0;
    m_Last = s;
    return m_Last;
}

Counts ViewBattle::Count()
{
    Counts c;
    ZVBattleMap* map = HostMap();
    BattleFeild* view = View();
    if (!map || !view)
        return c;
    // Unlike AITanksOnMap, this also counts AI tanks that are not live, as long as they have table
    // data; the own tank below counts only while live.
    for (ZVAITankShp* ai : map->GetAITanks())
        c.hostTanks += ai && ai->m_GameBase.pTankData;
    if (ZVUserTankShp* me = OwnTank(); me && me->IsLive())
        ++c.hostTanks;
    for (ZVBtObjectShp* b : map->GetBuildings())
        c.hostBuildings += b && b->m_pBuilding && b->m_pBuilding->m_nId != BattleLatticeMap::kTileBuilding88;
    c.viewTanks = view->latticeMap.get_tank_count();
    // The view keeps items in a list apart from its buildings, so both are added to compare with
    // the host's single building list.
    c.viewBuildings = view->latticeMap.get_building_count() + int(view->latticeMap.vecItems.size());
    return c;
}

// Reorders the caller's series; an empty one gives the default Spread.
Spread SpreadOf(std::vector<uint64_t>& series)
{
    Spread s;
    if (series.empty())
        return s;
    auto at = [&](double q) {
        // Rounds to the nearest rank: for 1200 values the median is index 600 and the 99th
        // percentile index 1187. nth_element puts the value of that rank in place without a full
        // sort, and the second call works on the reordered series just as well.
        const size_t i = std::min(series.size() - 1, size_t(q * double(series.size() - 1) + 0.5));
        std::nth_element(series.begin(), series.begin() + long(i), series.end());
        return double(series[i]);
    };
    s.median = at(0.5);
    s.p99 = at(0.99);
    return s;
}

} // namespace zvview
