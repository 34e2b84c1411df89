/*
 * Places a host tank on a test map, gives it escorts through CreateHenchman, and checks where they
 * stand, which way they aim and how the link between the two ends. The host keeps its henchmen in
 * numbered slots with a count, and a henchman keeps a pointer to its host and the offset it was
 * given. When the host moves or turns, the henchmen's cells are expected to follow from that
 * offset. The tests work on the map, its AI tank pool and a batch of action records, so looping
 * cases have to clean up before the next one starts.
 */
#include "tank_test_util.h"

#include "foundation/zv_geometry.h"

namespace zvtanktest {
namespace {

using TankHenchmanTest = TankMapTest;

// The offset here is the expected result after turning, not the (0, -2) handed to CreateHenchman.
struct PlacementCase {
    int host;
    int escort;
    bt_direction_type dir;
    Cell offset; // from the host's top-left cell
    int weaponDirect;
};

// A henchman given at (0, -2), two cells above a 3 x 3 host facing up.
TEST_F(TankHenchmanTest, OffsetsTurnWithTheHostUnlessItsPlacementIsFixed)
{
    // The given (0, -2) makes quarter turns with the direction: (2, 0) right, (0, 2) down, (-2, 0)
    // left. The expected cells then add a shift that also depends on the direction: (1, 1) up, (2,
    // 1) right, (2, 2) down, (1, 2) left. Facing down therefore gives (0 + 2, 2 + 2) = (2, 4). The
    // 2 x 2 escort is shifted by only (1, 0) facing right. Under the fixed host the offset is
    // added as it is and the weapon stays up.
    const PlacementCase cases[] = {
        {kBoss, kEscort, bt_direction_up, {1, -1}, bt_direction_up},
        {kBoss, kEscort, bt_direction_right, {4, 1}, bt_direction_right},
        {kBoss, kEscort, bt_direction_down, {2, 4}, bt_direction_down},
        {kBoss, kEscort, bt_direction_left, {-1, 2}, bt_direction_left},
        {kBoss, kTank, bt_direction_right, {3, 0}, bt_direction_right}, // a 2 x 2 escort is not centred
        {kFixedBoss, kEscort, bt_direction_right, {0, -2}, bt_direction_up},
        {kFixedBoss, kEscort, bt_direction_left, {0, -2}, bt_direction_up},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "host " << c.host << " dir " << c.dir << " escort " << c.escort);
        ZVTankShp* host = Place(c.host, 6, 6, 2);
        ZVAITankShp* h = host->CreateHenchman(c.escort, 0, -2, c.dir, false);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->m_GameBase.x, 6 + c.offset.x);
        EXPECT_EQ(h->m_GameBase.y, 6 + c.offset.y);
        EXPECT_EQ(h->m_GameBase.nWeaponDirect, c.weaponDirect);
        // The body takes the host's direction; the direction argument decides only the cell and
        // the weapon.
        EXPECT_EQ(h->m_GameBase.nBodyDirect, host->m_GameBase.nBodyDirect);
        EXPECT_EQ(h->m_nHenchOffsetX, 0) << "the offset is kept as given";
        // The pair must stay unturned, because turning an already turned offset again would add
        // the angles up.
        EXPECT_EQ(h->m_nHenchOffsetY, -2);
        EXPECT_EQ(h->GetHost(), host);
        EXPECT_EQ(h->GetTeamId(), 2);
        EXPECT_EQ(h->m_GameBase.nHp, h->GetMaxHp());
        EXPECT_EQ(h->m_GameBase.nLevel, 0);
        // Nine is the 3 x 3 host alone; an escort in the layer would raise the number.
        EXPECT_EQ(LayerCount(ctt_tank), 9) << "henchmen stay out of the collision layers";
        EXPECT_EQ(host->m_nHenchmanCount, 1);
        EXPECT_EQ(host->GetHenchman(0), h);
        EXPECT_TRUE(Actions().empty()) << "not announced";
        // Both tanks leave before the next case, since a host left standing would double the layer
        // count.
        TakeOff(h);
        host->ClearFromMap();
    }
}

// Fills every slot, then checks that one more request fails without side effects and that a freed
// slot can be used again.
TEST_F(TankHenchmanTest, TheThirtyThirdHenchmanIsRefused)
{
    ZVTankShp* host = Place(kBoss, 6, 6);
    std::vector<ZVAITankShp*> escorts;
    for (int i = 0; i < ZVTankShp::kHenchmen; ++i) {
        ZVAITankShp* h = host->CreateHenchman(kEscort, 0, -2, bt_direction_up, false);
        ASSERT_NE(h, nullptr) << i;
        escorts.push_back(h);
    }
    // Counted after the slots are full, so any tank drawn from the pool by the refused call would
    // show as a difference.
    const int pooled = m_pMap->GetAITanks().count();
    EXPECT_EQ(host->CreateHenchman(kEscort, 0, -2, bt_direction_up, false), nullptr);
    EXPECT_EQ(m_pMap->GetAITanks().count(), pooled) << "no tank taken from the pool";
    EXPECT_EQ(host->m_nHenchmanCount, 32);

    // A henchman's own clean-up gives its slot back.
    escorts[5]->DoFree();
    EXPECT_EQ(host->m_nHenchmanCount, 31);
    EXPECT_EQ(host->GetHenchman(5), nullptr);
    EXPECT_NE(host->CreateHenchman(kEscort, 0, -2, bt_direction_up, false), nullptr);
    EXPECT_EQ(host->GetHenchman(5) != nullptr, true) << "the first free slot";
}

// An unknown escort id and a host that was never placed both give a null pointer, and the failed
// call leaves the count at 0.
TEST_F(TankHenchmanTest, RefusedWithoutAHostRowOrAnEscortRow)
{
    ZVTankShp* host = Place(kBoss, 6, 6);
    EXPECT_EQ(host->CreateHenchman(999, 0, 0, bt_direction_up, false), nullptr);
    EXPECT_EQ(host->m_nHenchmanCount, 0);
    ZVTankShp unplaced;
    EXPECT_EQ(unplaced.CreateHenchman(kEscort, 0, 0, bt_direction_up, false), nullptr);
}

TEST_F(TankHenchmanTest, AnAnnouncedHenchmanCarriesItsHostAndOffsetInItsRecord)
{
    ZVTankShp* host = Place(kBoss, 6, 6);
    ZVAITankShp* h = host->CreateHenchman(kEscort, 0, -2, bt_direction_right, true);
    ASSERT_NE(h, nullptr);
    const std::vector<ZVActionEntry> a = Actions();
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(a[0].code, battle_tank_create);
    // The record's body starts one byte into the entry, so the view skips that byte and the
    // offsets below count from the body.
    const ZVActionEntry pk {0, a[0].data + 1, 392};
    EXPECT_EQ(pk.Int(328), h->GetBattleId());
    EXPECT_EQ(pk.Int(336), kEscort);
    // The cell in the record is the turned one: the right-facing offset (4, 1) added to the host
    // at (6, 6) gives (10, 7). The offset sent further on is still the given (0, -2), read as
    // signed bytes.
    EXPECT_EQ(pk.Get<int16_t>(332), 10);
    EXPECT_EQ(pk.Get<int16_t>(334), 7);
    EXPECT_EQ(pk.Int(360), host->GetBattleId());
    EXPECT_EQ(pk.Get<int8_t>(364), 0);
    EXPECT_EQ(pk.Get<int8_t>(365), -2);
    EXPECT_EQ(pk.Int(308), 300) << "announced at full hit points";
}

TEST_F(TankHenchmanTest, HenchmenMoveWithTheirHost)
{
    ZVTankShp* host = Place(kBoss, 4, 6);
    // Set by hand to agree with the direction passed to CreateHenchman, so the cell after the move
    // can be checked against the right-facing offset (4, 1).
    host->m_GameBase.nWeaponDirect = bt_direction_right;
    ZVAITankShp* turning = host->CreateHenchman(kEscort, 0, -2, bt_direction_right, false);
    // Offset (0, 4) puts this henchman at (4, 4), and one step down takes it to (4, 5) although it
    // was created facing right.
    ZVTankShp* fixedHost = Place(kFixedBoss, 4, 0);
    ZVAITankShp* fixed = fixedHost->CreateHenchman(kEscort, 0, 4, bt_direction_right, false);
    ASSERT_NE(turning, nullptr);
    ASSERT_NE(fixed, nullptr);

    int time = 400;
    ASSERT_TRUE(host->VectorMove(1, 0, time, true, nullptr));
    EXPECT_EQ(turning->m_GameBase.x, 5 + 4);
    EXPECT_EQ(turning->m_GameBase.y, 6 + 1);
    ASSERT_TRUE(fixedHost->VectorMove(0, 1, time, true, nullptr));
    EXPECT_EQ(fixed->m_GameBase.x, 4);
    EXPECT_EQ(fixed->m_GameBase.y, 1 + 4);
    // Two 3 x 3 hosts make 18 cells, so moving the henchmen must not write them into the layer
    // either.
    EXPECT_EQ(LayerCount(ctt_tank), 18) << "only the hosts' footprints";
}

TEST_F(TankHenchmanTest, HenchmenTurnWithTheirHostsWeapon)
{
    ZVTankShp* host = Place(kBoss, 6, 6);
    ZVAITankShp* side = host->CreateHenchman(kEscort, 0, -2, bt_direction_up, false);
    ZVAITankShp* centre = host->CreateHenchman(kEscort, 0, 0, bt_direction_up, false);
    ASSERT_NE(side, nullptr);
    ASSERT_NE(centre, nullptr);
    // A direction that is neither the old nor the new one of the host, so a turn that wrongly
    // reached this henchman would be noticed.
    centre->m_GameBase.nWeaponDirect = bt_direction_left;

    host->m_GameBase.nWeaponDirect = bt_direction_down;
    host->HenchmanDirect(bt_direction_down);
    EXPECT_EQ(side->m_GameBase.x, 6 + 2);
    EXPECT_EQ(side->m_GameBase.y, 6 + 4);
    EXPECT_EQ(side->m_GameBase.nWeaponDirect, zv_add_direct(bt_direction_down, 1 - bt_direction_down));
    // Even a zero offset moves when the host turns, because the shift for facing down is (2, 2).
    EXPECT_EQ(centre->m_GameBase.x, 6 + 2);
    EXPECT_EQ(centre->m_GameBase.y, 6 + 2);
    EXPECT_EQ(centre->m_GameBase.nWeaponDirect, bt_direction_left) << "the centre henchman keeps its own";
    const std::vector<ZVActionEntry> a = Actions();
    // One record for two henchmen: the centre one changes its cell but not its weapon, so no turn
    // is sent for it.
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].code, battle_tank_fire_direct);
    EXPECT_EQ(a[0].Int(0), side->GetBattleId());
    EXPECT_EQ(a[0].Get<int8_t>(4), side->m_GameBase.nWeaponDirect);
    EXPECT_EQ(a[0].Get<int8_t>(5), 1);
    EXPECT_EQ(a[0].Int(6), 200) << "the host's turn speed";
    // Without this the side henchman's record would spoil the empty check for the fixed host.
    ClearBatch();

    ZVTankShp* fixedHost = Place(kFixedBoss, 0, 12);
    ZVAITankShp* fixed = fixedHost->CreateHenchman(kEscort, 3, 0, bt_direction_up, false);
    fixedHost->HenchmanDirect(bt_direction_left);
    EXPECT_EQ(fixed->m_GameBase.x, 3);
    EXPECT_EQ(fixed->m_GameBase.y, 12);
    EXPECT_EQ(fixed->m_GameBase.nWeaponDirect, bt_direction_up);
    EXPECT_TRUE(Actions().empty()) << "fixed placement sends no turn";
}

TEST_F(TankHenchmanTest, LookupAndRelease)
{
    ZVTankShp* host = Place(kBoss, 6, 6);
    ZVAITankShp* a = host->CreateHenchman(kEscort, 0, -2, bt_direction_up, false);
    ZVAITankShp* b = host->CreateHenchman(kEscort, 2, -2, bt_direction_up, false);
    ZVAITankShp* c = host->CreateHenchman(kEscort, 4, -2, bt_direction_up, false);
    ZVAITankShp* other = host->CreateHenchman(kTank, 0, 4, bt_direction_up, false);
    ASSERT_TRUE(a && b && c && other);
    // Zero hit points make it dead for the search only; it keeps its slot and still counts below.
    b->m_GameBase.nHp = 0;

    ZVTankShp* out[4] = {};
    EXPECT_EQ(host->FindHechmanByType(kEscort, out, 4), 2) << "the dead one is skipped";
    EXPECT_EQ(out[0], a);
    EXPECT_EQ(out[1], c);
    // Two escorts match, but the search stops at the size of the output array.
    EXPECT_EQ(host->FindHechmanByType(kEscort, out, 1), 1);

    host->ClearHenchman(c);
    host->ClearHenchman(nullptr);
    // Four were created and one cleared; the null pointer changes nothing.
    EXPECT_EQ(host->m_nHenchmanCount, 3);
    EXPECT_EQ(host->GetHenchman(2), nullptr);

    host->ClearAllHenchmen(nullptr);
    EXPECT_EQ(host->m_nHenchmanCount, 0);
    // Goes through all the slots rather than trusting the count, which could be 0 with a pointer
    // left behind.
    for (int i = 0; i < ZVTankShp::kHenchmen; ++i)
        EXPECT_EQ(host->GetHenchman(i), nullptr) << i;
}

// Freeing the host must cut both ends, the slot and the henchman's pointer back, or the henchman
// would keep pointing at a freed host.
TEST_F(TankHenchmanTest, AFreedHostLetsItsHenchmenGo)
{
    ZVTankShp* host = Place(kBoss, 6, 6);
    ZVAITankShp* h = host->CreateHenchman(kEscort, 0, -2, bt_direction_up, false);
    ASSERT_NE(h, nullptr);
    host->DoFree();
    EXPECT_EQ(h->GetHost(), nullptr);
    EXPECT_EQ(host->m_nHenchmanCount, 0);
    EXPECT_EQ(host->GetHenchman(0), nullptr);
}

TEST_F(TankHenchmanTest, ARecycledPoolBlockIsNotTakenForTheOldHenchman)
{
    ZVTankShp* host = Place(kBoss, 6, 6);
    ZVAITankShp* h = host->CreateHenchman(kEscort, 0, -2, bt_direction_up, false);
    ASSERT_NE(h, nullptr);
    // Dropped from the pool without its clean-up; the next tank takes the block.
    m_pMap->GetAITanks().remove_obj(h);
    ZVAITankShp* stranger = PlaceAI(kEscort, 1, 1, 1);
    // The rest of the test means something only if the pool hands out the same block again. The
    // slot's old pointer then leads to a live tank, so comparing addresses cannot tell the two
    // apart.
    ASSERT_EQ(static_cast<void*>(stranger), static_cast<void*>(h));
    EXPECT_EQ(host->GetHenchman(0), nullptr);

    int time = 400;
    // Moving and freeing the host both go through its henchmen, so each of them has to pass over
    // the stale slot.
    ASSERT_TRUE(host->VectorMove(1, 0, time, true, nullptr));
    EXPECT_EQ(stranger->m_GameBase.x, 1) << "the new tank is not moved as a henchman";
    host->DoFree();
    EXPECT_EQ(stranger->GetHost(), nullptr);
    EXPECT_EQ(stranger->m_GameBase.x, 1);
    EXPECT_TRUE(stranger->IsLive()) << "a stale slot is never freed as a henchman";
}

TEST_F(TankHenchmanTest, AStaleSlotIsReusedByTheNextHenchman)
{
    ZVTankShp* host = Place(kBoss, 6, 6);
    for (int i = 0; i < ZVTankShp::kHenchmen; ++i)
        ASSERT_NE(host->CreateHenchman(kEscort, 0, -2, bt_direction_up, false), nullptr);
    // Slot 3 is made stale while all the others are in use, so it is the only place the next
    // henchman can go.
    ZVTankShp* third = host->GetHenchman(3);
    m_pMap->GetAITanks().remove_obj(static_cast<ZVAITankShp*>(third));
    PlaceAI(kEscort, 1, 1, 1);
    EXPECT_NE(host->CreateHenchman(kEscort, 0, -2, bt_direction_up, false), nullptr);
    // The stale slot was still counted, so filling it again keeps the count at 32 instead of
    // reaching 33.
    EXPECT_EQ(host->m_nHenchmanCount, 32);
    EXPECT_NE(host->GetHenchman(3), nullptr);
}

struct SideCase {
    const char* what;
    std::vector<Cell> walls;
    bool copter;
    bool found;
    Cell expected;
};

// The side is picked at random, so each case leaves at most one side open to make the result
// certain. A side is a 2 x 2 block and one wall in it rules it out: (9, 7) lies in the right
// block, which covers columns 8 to 9 and rows 6 to 7.
TEST_F(TankHenchmanTest, ASideBlockIsPickedByItsTiles)
{
    // Sides of a tank at (6, 6): up (6, 4), right (8, 6), down (6, 8), left (4, 6).
    const SideCase cases[] = {
        {"only the left side is open", {{6, 4}, {9, 7}, {7, 9}}, false, true, {4, 6}},
        {"every side walled", {{6, 4}, {9, 7}, {7, 9}, {5, 6}}, false, false, {0, 0}},
        {"copters are refused by walls too", {{6, 5}, {8, 6}, {7, 8}}, true, true, {4, 6}},
    };
    for (const SideCase& c : cases) {
        SCOPED_TRACE(c.what);
        ZVTankShp* tank = Place(kTank, 6, 6);
        for (const Cell& w : c.walls)
            m_pMap->SetMapTileId(w.x, w.y, kWall);
        ZVPoint out {-1, -1};
        EXPECT_EQ(tank->GetSideRand(out, c.copter), c.found);
        if (c.found) {
            EXPECT_EQ(out.x, c.expected.x);
            EXPECT_EQ(out.y, c.expected.y);
        }
        // The map outlives the case, so its walls have to go before the next one.
        for (const Cell& w : c.walls)
            m_pMap->SetMapTileId(w.x, w.y, 0);
        tank->ClearFromMap();
    }
}

TEST_F(TankHenchmanTest, FollowersNeedAMapThatSpawnsThem)
{
    ZVTankShp unplaced;
    EXPECT_EQ(unplaced.CreateFollower(kEscort, 10'000), nullptr);
}

} // namespace
} // namespace zvtanktest
