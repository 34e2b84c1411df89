// The real battle host and the real battle scene in one process: the scene
// hosts the new player's first battle (map 501) through the host's local
// link, the player drives and fires by battle requests for a few hundred
// frames (one host tick each), and at the end the view's tanks and
// buildings are the host's.

#include "tests/battle/battle_scene_fixture.h"

#include "data/BuildingTableManager.h"
#include "foundation/ZuvaPacket.h"
#include "foundation/zv_seam_log.h"
#include "sim/host/MovePk.h"
#include "sim/host/ZVAITankShp.h"
#include "sim/host/ZVUserTankShp.h"
#include "sim/world/ZVBattleMap.h"
#include "sim/world/ZVBtObjectShp.h"
#include "sprites/building/ZVBtObject.h"
#include "sprites/bullet/zvBullet.h"
#include "sprites/tank/BattleTank.h"

#include <algorithm>
#include <cstdlib>
#include <set>

namespace {

using battletest::BattleSceneTest;

void Request(GhostServer* host, int16_t type, const void* body, int size)
{
    ZuvaPacket pk;
    pk.set_msg_type(type);
    if (size > 0)
        pk.set(body, size);
    host->SendMsgByLocalHost(&pk);
}

// The real host's first battle into the real scene: the player drives left
// and right and fires every 20 frames, for 400 frames.
class HostBattleTest : public BattleSceneTest {
protected:
    void PlayScriptedFight()
    {
        scene = Enter();
        ASSERT_NE(scene, nullptr);
        run(1.5);
        view = scene->GetBattleFeild();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(scene->IsViewReady());
        me = host->GetLocalLink().GetControlTank();
        ASSERT_TRUE(me && me->IsLive());
        map = me->m_pBattleMap;
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(view->latticeMap.GetMapId(), map->GetMapId());
        ASSERT_NE(view->GetControlTank(), nullptr);
        EXPECT_EQ(view->GetControlTank()->GetBattleId(), me->GetBattleId());

        ZVSeamCalls().clear();
        for (int frame = 1; frame <= 400 && !map->IsFree(); ++frame) {
            if (frame % 20 == 0) {
                const MovePk step {me->m_GameBase.x + (frame % 40 == 0 ? 1 : -1), me->m_GameBase.y, 0, 0};
                Request(host, 4, &step, int(sizeof step));
                uint8_t fire[5] = {0, 0, 0, 0, 0};
                Request(host, 7, fire, int(sizeof fire));
            }
            advance(0.05f);
            if (zvengine::Node* tiles = view->latticeMap.GetTileMapNode())
                fired += CountChildren<zvBullet>(tiles);
        }
        ASSERT_FALSE(map->IsFree());
    }

    BattleFeildScene* scene = nullptr;
    BattleFeild* view = nullptr;
    ZVUserTankShp* me = nullptr;
    ZVBattleMap* map = nullptr;
    int fired = 0;
};

TEST_F(HostBattleTest, TheHostsBattleShowsInTheView)
{
    ASSERT_NO_FATAL_FAILURE(PlayScriptedFight());
    EXPECT_EQ(scene->GetDroppedBatches(), 0);
    // Bullet views flew on the map.
    EXPECT_GT(fired, 0);

    // Every host tank on the map has its view, and no other.
    std::set<int> hostTanks;
    for (ZVAITankShp* ai : map->GetAITanks()) {
        if (!ai->m_GameBase.pTankData)
            continue;
        hostTanks.insert(ai->GetBattleId());
        ASSERT_NE(view->latticeMap.find_tank(ai->GetBattleId()), nullptr) << ai->GetBattleId();
    }
    // The own tank is shown while it lives (the AI may have killed it).
    if (me->IsLive())
        hostTanks.insert(me->GetBattleId());
    EXPECT_EQ(view->latticeMap.find_tank(me->GetBattleId()) != nullptr, me->IsLive());
    EXPECT_EQ(view->latticeMap.get_tank_count(), int(hostTanks.size()));

    int hostBuildings = 0;
    for (ZVBtObjectShp* b : map->GetBuildings()) {
        if (!b->m_pBuilding)
            continue;
        ZVBtObject* shown = view->latticeMap.find_bt_object(b->m_nClientObjId);
        if (b->m_pBuilding->m_nId == BattleLatticeMap::kTileBuilding88)
            continue; // a ground tile, not a view
        ++hostBuildings;
        ASSERT_NE(shown, nullptr) << b->m_nClientObjId;
        EXPECT_EQ(shown->nCellX, b->x);
        EXPECT_EQ(shown->nCellY, b->y);
        EXPECT_EQ(shown->nTeam, b->m_nTeam);
    }
    EXPECT_GT(hostBuildings, 0);
    EXPECT_EQ(view->latticeMap.get_building_count() + int(view->latticeMap.vecItems.size()), hostBuildings);
}

// Followed AI tanks stand where the host has them. A host at rest: the view
// is on its cell, or a cell from it while it ends its last step. A host
// moving toward an aim: the view is on the host's straight way, from the
// cell behind the host (each followed step takes 10 ms longer than the
// host's) up to the aim (the view enters a cell when its step starts, and
// the host may wait before the first step of an aim it has already sent).
TEST_F(HostBattleTest, OtherTanksStandWhereTheHostHasThem)
{
    ASSERT_NO_FATAL_FAILURE(PlayScriptedFight());
    int atCells = 0, moving = 0;
    for (ZVAITankShp* ai : map->GetAITanks()) {
        if (!ai->m_GameBase.pTankData)
            continue;
        BattleTank* shown = view->latticeMap.find_tank(ai->GetBattleId());
        ASSERT_NE(shown, nullptr) << ai->GetBattleId();
        const int vx = shown->GetGridX(), vy = shown->GetGridY();
        const int hx = ai->m_GameBase.x, hy = ai->m_GameBase.y;
        const int ax = ai->m_nAimX, ay = ai->m_nAimY;
        const bool atCell = vx == hx && vy == hy;
        bool placed = atCell;
        if (ai->m_nAIState != ZVAITankShp::zv_ai_state_move || (ax == hx && ay == hy)) {
            placed = placed || std::abs(vx - hx) + std::abs(vy - hy) == 1;
        } else {
            ++moving;
            // Along the host's line: -1 is the cell behind it, the aim is at n.
            const int n = std::abs(ax - hx) + std::abs(ay - hy);
            const int sx = (ax > hx) - (ax < hx), sy = (ay > hy) - (ay < hy);
            for (int k = -1; k <= n && !placed; ++k)
                placed = vx == hx + k * sx && vy == hy + k * sy;
        }
        EXPECT_TRUE(placed) << ai->GetBattleId() << " at " << vx << ", " << vy << "; host at " << hx << ", " << hy
                            << " aiming at " << ax << ", " << ay;
        atCells += atCell;
    }
    EXPECT_GT(atCells, 0);
    EXPECT_GT(moving, 0);
}

} // namespace
