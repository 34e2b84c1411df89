// Checks of the battle host's mended rules that no other test shows: a
// passive shot without a weapon row is refused by every tank, and
// references into the tank and building pools never follow a block that
// was freed or now holds another object.

#include "tank_combat_test_util.h"

#include "data/BuildingTableManager.h"

#include <string>

namespace zvcombattest {
namespace {

class AuditDecisionTest : public TankCombatTest {
protected:
    ZVBtObjectShp* PlaceCarrier(int x, int y)
    {
        ZVBtObjectShp* b = m_pMap->GetBuildings().create_obj();
        b->m_pBuilding = BuildingTableManager::GetInstance()->GetDataById(ItemBuilding(200));
        b->m_nClientObjId = m_Feild.CreateClientObjIdx();
        b->x = x;
        b->y = y;
        return b;
    }
};

// The cost check of a passive shot is asked with the weapon that pays for
// it; without that weapon row neither an AI tank nor a player's tank may
// shoot, and the charge takes nothing.
TEST_F(AuditDecisionTest, APassiveShotWithoutAWeaponRowIsRefusedByEveryTank)
{
    ZVTankShp* ai = Place(kSingle, 2, 2);
    ZVUserTankShp* player = PlacePlayer(kGunner, 8, 8);
    player->SetJunka(40);
    Table_Weapon* gun = Weapon(kGun);
    ASSERT_NE(gun, nullptr);

    EXPECT_TRUE(ai->CheckProcessAttachmentPssCost(gun));
    EXPECT_FALSE(ai->CheckProcessAttachmentPssCost(nullptr));
    EXPECT_TRUE(player->CheckProcessAttachmentPssCost(gun));
    EXPECT_FALSE(player->CheckProcessAttachmentPssCost(nullptr));
    player->ProcessAttachmentPssCost(nullptr);
    EXPECT_EQ(player->GetJunka(), 40);
    EXPECT_EQ(ai->GetMinShootDist(nullptr), 0);
    EXPECT_FALSE(m_pMap->ProcessPlaneFight(ai, nullptr, 2, 2, 1, true));
    EXPECT_FALSE(m_pMap->ProcessPlaneFightNetBomb(nullptr, gun, 2, 2, 1, true));
    TakeOff(player);
}

// The energy attachment's automatic attack is paid by its third weapon.
// When that row is missing, the attack is refused instead of being fired
// for free.
TEST_F(AuditDecisionTest, AnAutomaticAttackWhosePriceWeaponIsMissingDoesNotFire)
{
    Table_TankAttachment* energy = Attachment(kEnergy);
    ASSERT_NE(energy, nullptr);
    ASSERT_GE(energy->m_nWeaponCount, 3);
    Table_Weapon* const price = energy->m_pWeapons[2];
    ASSERT_NE(price, nullptr);
    for (bool priceRow : {true, false}) {
        SCOPED_TRACE(priceRow ? "price weapon present" : "price weapon missing");
        energy->m_pWeapons[2] = priceRow ? price : nullptr;
        ZVTankShp* tank = PlaceWith(kSingle, 4, 9, kEnergy);
        ZVAITankShp* enemy = PlaceAI(kSingle, 4, 5, 2);
        ASSERT_NE(enemy, nullptr);
        m_pMap->GetBullets().clear_objs();
        ClearBatch();

        tank->ProcessAttachmentPss();
        EXPECT_EQ(m_pMap->GetBullets().count() > 0, priceRow);
        TakeOff(enemy);
        tank->ClearFromMap();
    }
    energy->m_pWeapons[2] = price;
}

struct PoolReferenceCase {
    const char* what;
    // Links the watcher to the watched tank.
    void (*link)(ZVAITankShp& watcher, ZVTankShp& watched);
    // What the watcher still sees of it.
    ZVTankShp* (*seen)(ZVAITankShp& watcher);
};

// A target or host that is freed leaves the pool with no AI tank still
// pointing at it; one that left without its clean-up, its block then taken
// by the next tank, is not taken for the new tank.
TEST_F(AuditDecisionTest, AnAITanksTargetAndHostAreNotTakenFromAFreedOrRecycledBlock)
{
    const PoolReferenceCase cases[] = {
        {"target", [](ZVAITankShp& w, ZVTankShp& t) { w.SetTarget(&t); },
         [](ZVAITankShp& w) { return w.GetTarget(); }},
        {"host", [](ZVAITankShp& w, ZVTankShp& t) { w.SetHost(&t); }, [](ZVAITankShp& w) { return w.GetHost(); }},
    };
    for (const PoolReferenceCase& c : cases) {
        for (bool cleanUp : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (cleanUp ? ", freed" : ", dropped without its clean-up"));
            ZVAITankShp* watcher = PlaceAI(kSingle, 2, 2, 1);
            ZVAITankShp* watched = PlaceAI(kSingle, 9, 9, 2);
            ASSERT_NE(watcher, nullptr);
            ASSERT_NE(watched, nullptr);
            c.link(*watcher, *watched);
            ASSERT_EQ(c.seen(*watcher), watched);

            if (cleanUp) {
                // The map's own order: freed, then parked.
                watched->DoFree();
                m_pMap->GetAITanks().remove_obj(watched);
                EXPECT_EQ(c.seen(*watcher), nullptr);
            } else {
                m_pMap->GetAITanks().remove_obj(watched);
            }
            ZVAITankShp* stranger = PlaceAI(kSingle, 12, 3, 2);
            ASSERT_EQ(static_cast<void*>(stranger), static_cast<void*>(watched)) << "the block is reused";
            EXPECT_EQ(c.seen(*watcher), nullptr);
            TakeOff(stranger);
            EXPECT_EQ(c.seen(*watcher), nullptr);
            TakeOff(watcher);
        }
    }
}

// A building that carries a tank: the tank's end clears the building's
// pointer; a building block that now holds another building is not the
// tank's carrier, and the tank's end leaves that building's own rider alone.
TEST_F(AuditDecisionTest, ACarriedTankAndItsCarrierForgetEachOtherAcrossPoolReuse)
{
    ZVBtObjectShp* carrier = PlaceCarrier(3, 3);
    ZVAITankShp* rider = PlaceAI(kSingle, 3, 3, 1);
    carrier->m_pCarryTank = rider;
    rider->SetBindBuilding(carrier);
    ASSERT_EQ(rider->GetBindBuilding(), carrier);
    rider->DoFree();
    EXPECT_EQ(carrier->m_pCarryTank, nullptr);
    EXPECT_EQ(rider->GetBindBuilding(), nullptr);
    m_pMap->GetAITanks().remove_obj(rider);

    ZVAITankShp* first = PlaceAI(kSingle, 6, 6, 1);
    carrier->m_pCarryTank = first;
    first->SetBindBuilding(carrier);
    m_pMap->GetBuildings().remove_obj(carrier);
    ZVBtObjectShp* other = PlaceCarrier(10, 10);
    ASSERT_EQ(static_cast<void*>(other), static_cast<void*>(carrier)) << "the block is reused";
    EXPECT_EQ(first->GetBindBuilding(), nullptr);
    ZVAITankShp* second = PlaceAI(kSingle, 10, 10, 1);
    other->m_pCarryTank = second;
    second->SetBindBuilding(other);

    first->DoFree();
    EXPECT_EQ(other->m_pCarryTank, second);
    EXPECT_EQ(second->GetBindBuilding(), other);
    m_pMap->GetAITanks().remove_obj(first);
    TakeOff(second);
}

} // namespace
} // namespace zvcombattest
