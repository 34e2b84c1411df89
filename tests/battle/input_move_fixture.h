/*
 * Drives the battlefield view's move and fire code with no host behind it. SetUp points the view's
 * send hook at RecordSend, which appends each packet to one shared log, and creates the player
 * store. Tests place tanks with Own or AddTank, push stick values in through Feed and read the
 * outcome from the log, the tanks and the view. TearDown takes away the hook and the store, so
 * neither outlives its test.
 */
#pragma once

// The battlefield view on a 64 x 64 map with the own tank (and others) on
// it, the driven clock, and every battle request the view sends recorded
// instead of going to a host.

#include "battle/view/BattleFeild.h"
#include "data/WeaponTableManager.h"
#include "data/zv_ground_rules.h"
#include "foundation/ZuvaPacket.h"
#include "player/PlayerDataBase.h"
#include "sprites/tank/BattleTank.h"
#include "tests/battle/lattice_fixture.h"
#include "tests/support/zv_sent_packet.h"
#include "ui/zvBattleEffects.h"
#include "ui/zvTag.h"

#include <functional>
#include <vector>

namespace battletest {

// One sent request: its type and body bytes.
using SentMsg = zvtest::SentPacket;

// One log for the whole program, made on first use. It grows until SetUp or a test clears it.
inline std::vector<SentMsg>& SentLog()
{
    static std::vector<SentMsg> log;
    return log;
}

inline void RecordSend(ZuvaPacket* pk) { SentLog().push_back(SentMsg::Of(pk)); }

// The first terrain type (1..255) the rule holds for; 0 when none.
inline int TerrainWhere(const std::function<bool(int)>& rule)
{
    // The trigger area type is passed over even when the rule holds for it.
    for (int t = 1; t < 256; ++t)
        if (t != btgrd_trigger_area && rule(t))
            return t;
    return 0;
}

inline Table_TankData MakeTankRow(int id, int w, int h, int kind = 0)
{
    Table_TankData row;
    row.m_nId = id;
    row.m_nWidth = w;
    row.m_nHeight = h;
    row.m_nKind = kind;
    row.m_nBodyId = 1;
    return row;
}

class InputMoveTest : public LatticeTest {
protected:
    void SetUp() override
    {
        LatticeTest::SetUp();
        SentLog().clear();
        BattleFeild::pSendRoute = RecordSend;
        store = PlayerDataBase::CreateSingleInstance();
        store->nInputStepX = store->nInputStepY = 0;
        store->bAutoAttack = 0;
        initMap(Bytes(64, 64));
        ASSERT_TRUE(lattice().pGroundLayer);
    }
    void TearDown() override
    {
        BattleFeild::pSendRoute = nullptr;
        m_pView->pControlTank.reset();
        LatticeTest::TearDown();
        // The store goes after the base teardown, and the pointer is cleared so that nothing is
        // left pointing at freed memory.
        delete PlayerDataBase::m_pPlayerDataBase;
        PlayerDataBase::m_pPlayerDataBase = nullptr;
    }
    BattleTank* AddTank(Table_TankData& row, int id, int x, int y, int team = 1, int moveMs = 200)
    {
        BattleTank* t = BattleTank::create();
        // The tank keeps a pointer to the row, not a copy, so the row must live as long as the
        // tank uses it.
        t->m_pTankData = &row;
        t->m_pMap = &lattice();
        t->m_tankBasePk.base.nBattleId = id;
        t->m_tankBasePk.base.nTeamId = int16_t(team);
        t->m_tankBasePk.base.nMoveSpeed = int16_t(moveMs);
        t->m_tankBasePk.base.nDirectSpeed = 100;
        t->SetGridCell(x, y);
        // The target starts as the tank's own cell, so there is nowhere to go until a test sets
        // another one.
        t->m_nMoveTargetX = x;
        t->m_nMoveTargetY = y;
        lattice().add_tank(t);
        return t;
    }
    BattleTank* Own(Table_TankData& row, int x, int y)
    {
        // The own tank gets battle id 1 and AddTank's defaults, team 1 and 200 ms a cell.
        BattleTank* t = AddTank(row, 1, x, y);
        m_pView->pControlTank = t;
        // The viewer's own side: its hidden tanks stay half seen.
        m_pView->nMyTeam = t->GetTeamId();
        if (lattice().pBattleFeild)
            lattice().pBattleFeild->nMyTeam = t->GetTeamId();
        return t;
    }
    // Phase 0 is a press, 1 a held input and 2 a release. The values are written into the view's
    // own input object, so they stay there after the call unless the view changes them.
    void Feed(double x, double y, double z, int phase = 1)
    {
        ZVAccInput* a = m_pView->GetAcceleration();
        a->x = x;
        a->y = y;
        a->z = z;
        m_pView->onAcceleration(a, phase);
    }
    std::vector<int> Types() const
    {
        std::vector<int> out;
        for (const SentMsg& m : SentLog())
            out.push_back(m.type);
        return out;
    }
    void SetGround(int x, int y, int type) { lattice().pGroundLayer->setGid(x, y, uint32_t(type)); }
    void SetUpper(int x, int y, int type) { lattice().pUpperLayer->setGid(x, y, uint32_t(type)); }

    PlayerDataBase* store = nullptr;
    Table_TankData one = MakeTankRow(1, 1, 1), two = MakeTankRow(2, 2, 2);
};

} // namespace battletest
