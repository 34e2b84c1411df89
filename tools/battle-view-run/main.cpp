// zvbattleviewrun <packed-content-dir> [--frames n] [--every n] [--drive k]
//                 [--ai n] [--bullets n]
// The headless view run: the game's battle scene hosts the new player's
// first battle (map 501) on the in-process battle host, as the guest login
// enters it, and the host's messages are applied to the real scene and its
// battlefield view, drawn on the recording render backend; frames of 1/60 s
// on a driven clock. Every k-th frame (--drive) the player's tank steps left
// or right and fires through its battle requests. With --ai n, n more AI
// tanks of the enemy team roam the map; with --bullets n their guns keep n
// bullets in flight. Every n-th frame (--every) a line with the frame's
// stages; at the end the tank and building views made, removed and left,
// the host's tank and building counts beside the view's, and each stage's
// median and 99th percentile per frame. Exit code 1 when the battle does not
// start in the view, a batch was dropped, or the counts differ at the end.
// The last line is a digest of every frame's recorded draws (their kinds,
// materials, quads, vertices and indices in order): two builds that print
// the same digest drew the same frames.
#include "tools/battle-view-run/zv_view_battle.h"

#include "battle/scene/BattleFeildScene.h"
#include "battle/view/BattleFeild.h"
#include "foundation/ZuvaPacket.h"
#include "sim/host/GhostServer.h"
#include "sim/host/MovePk.h"
#include "sim/host/ZVUserTankShp.h"
#include "sim/world/ZVBattleMap.h"
#include "sprites/building/ZVBtObject.h"
#include "sprites/tank/BattleTank.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

struct Options {
    std::string content;
    int frames = 1200;
    int every = 300;
    int drive = 20;
    int ai = 0;
    int bullets = 0;
};

bool Parse(int argc, char** argv, Options& o)
{
    if (argc < 2)
        return false;
    o.content = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc)
            return false;
        char* end = nullptr;
        const long v = std::strtol(argv[++i], &end, 10);
        if (!end || *end || v < 0 || v > 10'000'000)
            return false;
        if (a == "--frames")
            o.frames = int(v);
        else if (a == "--every")
            o.every = int(v);
        else if (a == "--drive")
            o.drive = int(v);
        else if (a == "--ai")
            o.ai = int(v);
        else if (a == "--bullets")
            o.bullets = int(v);
        else
            return false;
    }
    return true;
}

void Request(int16_t type, const void* body, int size)
{
    ZuvaPacket pk;
    pk.set_msg_type(type);
    if (size > 0)
        pk.set(body, size);
    GhostServer::GetInstance()->SendMsgByLocalHost(&pk);
}

// The views of one kind made and removed, from the ids shown frame by frame.
struct ViewLedger {
    std::set<int> shown;
    int made = 0, removed = 0;

    void Update(const std::set<int>& now)
    {
        for (int id : now)
            made += !shown.count(id);
        for (int id : shown)
            removed += !now.count(id);
        shown = now;
    }
};

// Nodes in a subtree, the root included.
size_t CountNodes(const zvengine::Node* node)
{
    size_t n = 1;
    for (const zvengine::Node* c : node->getChildren())
        n += CountNodes(c);
    return n;
}

double Ms(double ns)
{
    return ns / 1e6;
}

// FNV-1a over the bytes, carried on from h.
uint64_t Digest(uint64_t h, const void* data, size_t size)
{
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

template <class T>
uint64_t DigestOf(uint64_t h, const T& value)
{
    return Digest(h, &value, sizeof value);
}

// The frame's draws field by field (the records have padding), then the
// quads, vertices and indices they name.
uint64_t FrameDigest(uint64_t h, const zvengine::RecordingBackend& b)
{
    for (const auto& d : b.draws()) {
        h = DigestOf(h, d.kind);
        h = DigestOf(h, d.material.texture);
        h = DigestOf(h, d.material.program);
        h = DigestOf(h, d.material.blend.src);
        h = DigestOf(h, d.material.blend.dst);
        h = DigestOf(h, d.first);
        h = DigestOf(h, d.count);
        h = DigestOf(h, d.firstIndex);
        h = DigestOf(h, d.indexCount);
        h = DigestOf(h, d.id);
    }
    h = Digest(h, b.quads().data(), b.quads().size() * sizeof(zvengine::Quad));
    h = Digest(h, b.vertices().data(), b.vertices().size() * sizeof(zvengine::Vertex));
    return Digest(h, b.indices().data(), b.indices().size() * sizeof(uint16_t));
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!Parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: zvbattleviewrun <packed-content-dir> [--frames n] [--every n] [--drive k] "
                             "[--ai n] [--bullets n]\n");
        return 2;
    }
    int code = 0;
    {
        zvview::ViewBattle battle(o.content);
        std::string why;
        if (!battle.Enter(why)) {
            std::fprintf(stderr, "zvbattleviewrun: %s\n", why.c_str());
            return 1;
        }
        if (o.ai > 0) {
            battle.MakeOwnTankGod();
            std::printf("added %d AI tanks\n", battle.AddAITanks(o.ai));
        }
        ViewLedger tanks, buildings;
        std::vector<uint64_t> host, batches, actions, visit, whole;
        size_t draws = 0, maxDraws = 0;
        uint64_t digest = 14695981039346656037ull;
        for (int frame = 1; frame <= o.frames; ++frame) {
            ZVUserTankShp* me = battle.OwnTank();
            if (o.drive > 0 && frame % o.drive == 0 && me && me->IsLive()) {
                const MovePk step {me->m_GameBase.x + (frame % (2 * o.drive) == 0 ? 1 : -1), me->m_GameBase.y, 0,
                                   0};
                Request(4, &step, int(sizeof step));
                uint8_t fire[5] = {0, 0, 0, 0, 0};
                Request(7, fire, int(sizeof fire));
            }
            battle.TopUpBullets(o.bullets);
            const zvview::FrameStages& s = battle.Frame(1.0f / 60);
            host.push_back(s.host);
            batches.push_back(s.batches);
            actions.push_back(s.actions);
            visit.push_back(s.visit);
            whole.push_back(s.whole);
            draws = battle.DrawCalls();
            maxDraws = std::max(maxDraws, draws);
            digest = FrameDigest(digest, battle.Backend());
            if (BattleFeild* view = battle.View()) {
                std::set<int> t, b;
                for (int i = 0; i < view->latticeMap.get_tank_count(); ++i)
                    if (BattleTank* v = view->latticeMap.get_tank_byindex(i))
                        t.insert(v->GetBattleId());
                for (int i = 0; i < view->latticeMap.get_building_count(); ++i)
                    if (ZVBtObject* v = view->latticeMap.get_building_byindex(i))
                        b.insert(v->nObjectId);
                for (const auto& item : view->latticeMap.vecItems)
                    if (item)
                        b.insert(item->nObjectId);
                tanks.Update(t);
                buildings.Update(b);
            }
            if (o.every > 0 && frame % o.every == 0) {
                const zvview::Counts c = battle.Count();
                std::printf("frame %5d: host %.3f ms, batches %.3f ms, actions %.3f ms, visit %.3f ms, whole %.3f "
                            "ms; %zu draws; tanks %d (host %d), buildings %d (host %d), bullets %d\n",
                            frame, Ms(double(s.host)), Ms(double(s.batches)), Ms(double(s.actions)),
                            Ms(double(s.visit)), Ms(double(s.whole)), draws, c.viewTanks, c.hostTanks,
                            c.viewBuildings, c.hostBuildings, battle.BulletsInFlight());
            }
        }
        // One frame more: the last requests' answers are in the view.
        battle.Frame(1.0f / 60);
        const zvview::Counts c = battle.Count();
        std::printf("tank views: %d made, %d removed, %zu left\n", tanks.made, tanks.removed, tanks.shown.size());
        std::printf("building views: %d made, %d removed, %zu left\n", buildings.made, buildings.removed,
                    buildings.shown.size());
        std::printf("at the end: host %d tanks, %d buildings; view %d tanks, %d buildings\n", c.hostTanks,
                    c.hostBuildings, c.viewTanks, c.viewBuildings);
        auto line = [](const char* name, std::vector<uint64_t>& series) {
            const zvview::Spread sp = zvview::SpreadOf(series);
            std::printf("  %-8s median %.3f ms, 99th percentile %.3f ms\n", name, Ms(sp.median), Ms(sp.p99));
        };
        std::printf("frame costs over %d frames:\n", o.frames);
        line("host", host);
        line("batches", batches);
        line("actions", actions);
        line("visit", visit);
        line("whole", whole);
        std::printf("draw calls: %zu in the last frame, at most %zu\n", draws, maxDraws);
        if (BattleFeild* view = battle.View(); view && view->latticeMap.GetTileMapNode()) {
            zvengine::Node* tiles = view->latticeMap.GetTileMapNode();
            std::printf("nodes: %zu in the scene, %zu on the tile map (%zu children)\n",
                        CountNodes(battle.Scene()), CountNodes(tiles), tiles->getChildren().size());
        }
        std::printf("draw digest: %016llx\n", (unsigned long long)digest);
        if (battle.DroppedBatches() > 0) {
            std::fprintf(stderr, "zvbattleviewrun: %d batches dropped\n", battle.DroppedBatches());
            code = 1;
        }
        if (c.hostTanks != c.viewTanks || c.hostBuildings != c.viewBuildings) {
            std::fprintf(stderr, "zvbattleviewrun: the view's tanks or buildings differ from the host's\n");
            code = 1;
        }
    }
    return code;
}
