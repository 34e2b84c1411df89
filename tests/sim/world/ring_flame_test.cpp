// Ring auras and ground flames on the battle map.
#include "combat_test_util.h"

#include "sim/world/ZVEventObjectShp.h"

#include <gtest/gtest.h>

namespace zvcombattest {
namespace {

class RingFlameTest : public CombatTest {
protected:
    // Buff records (action 22) naming a tank in the current batch.
    size_t BuffMessages(const ZVTankShp& tank)
    {
        // This counts over the whole batch, so a test must call DropBatch before a pass to see the
        // messages of that pass alone.
        const DecodedBatch batch = Batch();
        size_t n = 0;
        for (const ZVActionEntry& e : ActionsOf(batch, battle_tank_buff))
            if (e.Int(0) == tank.GetBattleId())
                ++n;
        return n;
    }
    std::vector<ZVEventObjectShp*> Flames()
    {
        std::vector<ZVEventObjectShp*> out;
        for (ZVEventObjectShp* e : m_pMap->GetEventObjects())
            if (e->kind == 9)
                out.push_back(e);
        return out;
    }
    // The player list is empty here, yet AI tanks are still handled. A player is handed over in
    // the list, as the test of the leaving player does.
    void Ring() { m_pMap->ProcessRingEffect(nullptr, 0); }
};

TEST_F(RingFlameTest, EnteringARingSendsOneMessageStayingNoneLeavingOne)
{
    ZVAITankShp* holder = AI(kT, 10, 10, 1);
    holder->m_GameBase.attr.attr[ttt_ring_a] = 5;
    ZVAITankShp* friendTank = AI(kT, 14, 10, 1);
    ZVAITankShp* enemy = AI(kT, 12, 10, 2);
    DropBatch();

    Ring();
    EXPECT_EQ(friendTank->m_GameBase.buffs[tank_buff_16], 5);
    EXPECT_EQ(BuffMessages(*friendTank), 1u);
    EXPECT_EQ(enemy->m_GameBase.buffs[tank_buff_16], 0);
    // The holder stands in its own ring.
    EXPECT_EQ(holder->m_GameBase.buffs[tank_buff_16], 5);

    DropBatch();
    Ring();
    EXPECT_EQ(friendTank->m_GameBase.buffs[tank_buff_16], 5);
    // The strength was already 5 and stays 5. Only a change is sent, so tanks resting in a ring
    // cause no traffic.
    EXPECT_EQ(BuffMessages(*friendTank), 0u);

    // Out of reach (distance 9): cleared in the next second, with one message.
    m_pMap->SetCollisionTiled(ctt_tank, friendTank->m_GameBase.x, friendTank->m_GameBase.y, false);
    // The position is written directly and not through a move, which is why the tank's collision
    // bit at the old cell is cleared by hand first. The distance to the holder grows from 4 to 9.
    friendTank->m_GameBase.x = 19;
    DropBatch();
    Ring();
    EXPECT_EQ(friendTank->m_GameBase.buffs[tank_buff_16], 0);
    EXPECT_EQ(BuffMessages(*friendTank), 1u);
}

TEST_F(RingFlameTest, TwoHoldersOfOneRingGiveTheLargerStrength)
{
    // The holders stand at x = 13 with strength 3 and at x = 19 with strength 9. The friend must
    // get 9, not the sum of 12 and not the value of the nearer holder.
    for (int strength : {3, 9}) {
        ZVAITankShp* holder = AI(kT, 10 + strength, 10, 1);
        holder->m_GameBase.attr.attr[ttt_ring_b] = int16_t(strength);
    }
    ZVAITankShp* friendTank = AI(kT, 11, 12, 1);
    Ring();
    EXPECT_EQ(friendTank->m_GameBase.buffs[tank_buff_17], 9);
}

TEST_F(RingFlameTest, APlayerWhoLeavesEveryRingLosesTheBuff)
{
    ZVAITankShp* holder = AI(kT, 10, 10, 1);
    holder->m_GameBase.attr.attr[ttt_ring_c] = 4;
    ZVUserTankShp* player = Player(kT, 12, 10, 1, true);
    ZVTankShp* players[] = {player};
    m_pMap->ProcessRingEffect(players, 1);
    EXPECT_EQ(player->m_GameBase.buffs[tank_buff_18], 4);
    // The player does not move; the ring itself goes out when its strength becomes 0, and the next
    // pass must clear the buff all the same.
    holder->m_GameBase.attr.attr[ttt_ring_c] = 0;
    m_pMap->ProcessRingEffect(players, 1);
    EXPECT_EQ(player->m_GameBase.buffs[tank_buff_18], 0);
}

TEST_F(RingFlameTest, RelightingABurningCellRenewsItSilently)
{
    m_pMap->CreateGroundFlame(5, 5, 7, 40, 4000);
    EXPECT_EQ(CountEvents(bce_ground_flame), 1u);
    DropBatch();
    Advance(1000);
    m_pMap->CreateGroundFlame(5, 5, 8, 60, 9000);
    // The cell still holds a single flame object with the values of the second call. Its end is
    // counted from the new time, 9000 ms ahead, and not added to the 3000 ms that the first flame
    // had left.
    const auto flames = Flames();
    ASSERT_EQ(flames.size(), 1u);
    EXPECT_EQ(flames[0]->value1, 8);
    EXPECT_EQ(flames[0]->value2, 60);
    EXPECT_EQ(flames[0]->timer, Now() + 9000);
    EXPECT_EQ(CountEvents(bce_ground_flame), 0u);
}

TEST_F(RingFlameTest, FlamesSkipCellsThatStopMovesOrBulletsAndCellsOffTheMap)
{
    // The map is open ground; a flame request outside it makes nothing.
    m_pMap->CreateGroundFlameByTankBody(-1, -1, 1, 1, 0, 10, false, 4, 4);
    // kSide is one past the last column, so this tries the far edge as the call before tried the
    // near one.
    m_pMap->CreateGroundFlame(kSide, 0, 0, 10, 1000);
    EXPECT_TRUE(Flames().empty());
    // Without the checker every open cell of the rectangle burns: not rock
    // (stops moves), a gate (stops bullets) or a tile without a terrain row.
    m_pMap->SetMapTileId(2, 2, uint8_t(kRock));
    m_pMap->SetMapTileId2(3, 2, uint8_t(kGateA));
    m_pMap->SetMapTileId(4, 2, 250);
    m_pMap->SetMapTileId(2, 3, uint8_t(kGrass));
    // The 3 x 2 rectangle covers x 2 to 4 and y 2 to 3. All three cells of row 2 are unfit, each
    // for a different reason, so the three flames must all lie in row 3, the grass cell included.
    m_pMap->CreateGroundFlameByTankBody(2, 2, 3, 2, 0, 10, false, 4, 4);
    EXPECT_EQ(Flames().size(), 3u);
    for (ZVEventObjectShp* f : Flames())
        EXPECT_EQ(f->y, 3);
}

TEST_F(RingFlameTest, ADelayedBlastFiresSixSecondsLaterOnNormalDifficulty)
{
    m_pMap->TouchChaObjEvent(3, 4);
    ZVEventObjectShp* blast = nullptr;
    for (ZVEventObjectShp* e : m_pMap->GetEventObjects())
        if (e->id == 105)
            blast = e;
    ASSERT_NE(blast, nullptr);
    EXPECT_EQ(blast->kind, 0);
    // The delay follows the field's difficulty, 5000 ms above level 1 and 6000 ms otherwise, and
    // the timer holds the moment of firing, not the time left.
    const uint64_t delay = m_Field.GetLevelHard() > 1 ? 5000 : 6000;
    EXPECT_EQ(blast->timer, Now() + delay);
}

} // namespace
} // namespace zvcombattest
