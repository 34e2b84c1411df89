// The building view: life stages, special rows, team looks, shield, life
// bar, hit looks, wounded cycle, door animation, other-data bits and marks.
#include "battle_view_util.h"
#include "data/MapInfoTableManager.h"
#include "data/UserAttachmentTableManager.h"
#include "engine/core/Actions.h"
#include "engine/ui/Text.h"
#include "ui/zvDrawHudBar.h"
#include "ui/zvShadowLabel.h"
#include "ui/zvUVSprite.h"

using namespace zvengine;
using zvtest::Shown;

namespace {

// Nothing is added to the shared fixture; the class gives these tests a suite of their own.
class BuildingViewTest : public zvtest::BattleViewTest {};

TEST_F(BuildingViewTest, LifeStagesFromTheFramesThatExist)
{
    ZVBtObject* b = building(BuildingRecord(52, 4, 4, 1, 100));
    ASSERT_EQ(b->vecFrames.size(), 4u);
    EXPECT_EQ(m_Map.buildings.size(), 1u);
    EXPECT_EQ(b->getParent(), m_Map.map.get());
    EXPECT_EQ(b->getLocalZOrder(), 3);
    struct Case {
        int life;
        const char* frame;
    } cases[] = {{100, "build_52_1.png"}, {50, "build_52_3.png"}, {1, "build_52_4.png"}, {0, "build_52_4.png"}};
    // Half life is on the third of the four pictures. Life 0 stays on the last picture together
    // with life 1 and does not run past the end of the list.
    for (const Case& c : cases) {
        b->set_life_state(c.life);
        EXPECT_EQ(Shown(b->pMainSprite.get()), c.frame) << c.life;
    }
    // Centre cells and the footprint centre.
    ZVBtObject* big = building(BuildingRecord(53, 10, 10, 1, 100));
    // The wider object covers three cells from column 10, so its centre is column 11. The other is
    // two cells wide and has no middle cell, and the left one is taken, column 4.
    EXPECT_EQ(big->GetCenterX(), 11);
    EXPECT_EQ(b->GetCenterX(), 4);
    Vec2 p = m_Map.GetGroundLayerNode()->getPositionAt(10, 10);
    // The cell's position is its lower left corner. Adding 24 goes to the top edge of the first
    // row, and half of the 3 x 24 = 72 footprint, 36, then leads right and down to the centre.
    EXPECT_EQ(big->getPosition(), (Vec2{p.x + 36, p.y + 24 - 36}));
    EXPECT_EQ(big->pSignNode->getPosition(), big->getPosition());
    // The animated part and the life bar on the sign node.
    Node* part = b->getChildByName("AnimObj");
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(Shown(dynamic_cast<Sprite*>(part)), "bd_tower_1.png");
    // The life bar hangs on the sign node, not on the building, and exists from the start but
    // stays hidden until SetHud shows it.
    ASSERT_NE(b->pHudBar, nullptr);
    EXPECT_EQ(b->pHudBar->getParent(), b->pSignNode.get());
    EXPECT_FALSE(b->pHudBar->isVisible());
    // No row: nothing filed.
    RefPtr<ZVBtObject> none(ZVBtObject::create());
    // A failed init_data must leave the map's list as it was, so the count of 2 below still covers
    // just the two buildings made above.
    EXPECT_FALSE(none->init_data(&m_Map, nullptr, BuildingRecord(999, 1, 1, 1, 1)));
    EXPECT_EQ(m_Map.buildings.size(), 2u);
}

TEST_F(BuildingViewTest, SpecialRows)
{
    ZVBtObject* belt = building(BuildingRecord(401, 2, 2, 0, 100));
    ASSERT_NE(belt->pConveyer, nullptr);
    // The belt picture belongs to the ground layer at z -1 and not to the building view, so it has
    // to be looked for there.
    EXPECT_EQ(belt->pConveyer->getParent(), m_Map.GetGroundLayerNode());
    EXPECT_EQ(belt->pConveyer->getLocalZOrder(), -1);
    advance(0.01f);
    EXPECT_EQ(Shown(belt->pConveyer.get()), "conveyer_hl_1.png");
    ZVBtObject* up = building(BuildingRecord(402, 6, 2, 0, 100));
    EXPECT_EQ(Shown(up->pConveyer.get()), "conveyer_vl_1.png");
    struct Case {
        int id;
        float rotation;
    } turns[] = {{406, 90}, {407, 180}, {408, -90}};
    for (const Case& c : turns)
        EXPECT_FLOAT_EQ(building(BuildingRecord(c.id, 10, 10, 0, 100))->pMainSprite->getRotation(), c.rotation);

    size_t before = m_Map.map->getChildrenCount();
    building(BuildingRecord(430, 14, 14, 0, 100));
    // The view, its sign node and the crystal at z 6.
    ASSERT_EQ(m_Map.map->getChildrenCount(), before + 3);
    bool crystal = false;
    // The crystal is a separate child of the map, not of the building, and is recognised by its z
    // and picture together.
    for (Node* n : m_Map.map->getChildren())
        crystal |= n->getLocalZOrder() == 6 && Shown(dynamic_cast<Sprite*>(n)) == "bd_sj_1.png";
    EXPECT_TRUE(crystal);

    // The door plate from the map row's column 25.
    Table_MapInfo row{};
    row.m_nDoorPlate[0] = 3;
    // Stored in an unsigned byte, -2 is 254. The expected text "3--2" shows that the view reads
    // the byte as signed: 3, the separating dash, then -2.
    row.m_nDoorPlate[1] = uint8_t(-2);
    m_Map.mapRow = &row;
    ZVBtObject* door = building(BuildingRecord(418, 20, 20, 0, 100));
    auto* plate = dynamic_cast<Text*>(door->getChildByName("doorplate"));
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->getString(), "3--2");
    EXPECT_EQ(plate->getPosition(), (Vec2{0, 20}));
    // The row is a local of this test while the map belongs to the fixture, so the pointer is
    // cleared before the row goes out of scope.
    m_Map.mapRow = nullptr;

    // Kind 6 scrolls its picture.
    ZVBtObject* scroll = building(BuildingRecord(426, 24, 24, 0, 100));
    auto* uv = dynamic_cast<zvUVSprite*>(scroll->pMainSprite.get());
    ASSERT_NE(uv, nullptr);
    // The picture moves by shifting its texture coordinates, in v only. It has no life stage
    // pictures, so vecFrames stays empty.
    EXPECT_EQ(uv->getUvVelocity(), (Vec2{0, 0.03f}));
    EXPECT_TRUE(uv->getUvAlphaFilter());
    EXPECT_FALSE(uv->getUvStretch());
    EXPECT_TRUE(scroll->vecFrames.empty());

    // A named object of a team gets its green name.
    ZVBtObject* named = building(BuildingRecord(52, 28, 2, 1, 100, "depot"));
    auto* name = dynamic_cast<zvShadowLabel*>(named->GetNameTxf());
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getText()->getColor(), (Color3B{70, 255, 70}));
    // With team 0 the same named row gets no label at all, not one in another colour.
    EXPECT_EQ(building(BuildingRecord(52, 28, 8, 0, 100, "depot"))->GetNameTxf(), nullptr);
}

TEST_F(BuildingViewTest, TeamOverlaysAndAllianceFlags)
{
    ZVBuildingPk rec = BuildingRecord(53, 4, 4, 2, 100);
    // Two values decide the look: nTeamCode picks the alliance picture, here number 3, and the
    // team picks the tint, red for 2, blue for 1 and white for 0.
    rec.nTeamCode = 3;
    ZVBtObject* base = building(rec);
    ASSERT_NE(base->pTeamOverlay, nullptr);
    EXPECT_EQ(Shown(base->pTeamOverlay.get()), "alliance_3_c.png");
    EXPECT_EQ(base->pTeamOverlay->getColor(), (Color3B{255, 0, 0}));
    EXPECT_EQ(Shown(dynamic_cast<Sprite*>(base->getChildByName("sp_Alliance"))), "alliance_3.png");
    base->SetTeam(1);
    EXPECT_EQ(base->pTeamOverlay->getColor(), (Color3B{0, 0, 255}));
    base->SetTeam(0);
    EXPECT_EQ(base->pTeamOverlay->getColor(), (Color3B{255, 255, 255}));
    // Only one overlay at a time.
    int overlays = 0;
    // After two changes of team there must still be one overlay. A leftover one would show under
    // the new tint, and pTeamOverlay alone would not reveal it.
    for (Node* n : base->getChildren())
        overlays += Shown(dynamic_cast<Sprite*>(n)) == "alliance_3_c.png";
    EXPECT_EQ(overlays, 1);

    EXPECT_EQ(building(BuildingRecord(420, 10, 10, 2, 100))->pTeamOverlay, nullptr);
    EXPECT_EQ(building(BuildingRecord(52, 16, 16, 2, 100))->pTeamOverlay, nullptr); // no "build_52_c.png"
}

TEST_F(BuildingViewTest, ShieldAndLifeBar)
{
    ZVBtObject* small = building(BuildingRecord(52, 4, 4, 1, 100));
    ZVBtObject* wide = building(BuildingRecord(86, 10, 10, 1, 100)); // 6 wide
    small->SetShield();
    wide->SetShield();
    // The second call is deliberate: with a shield already up it must not add another child with
    // tag 100, which the count below checks.
    wide->SetShield();
    // One small step lets the shield animation put its first picture on the sprite before the
    // pictures are compared.
    advance(0.01f);
    EXPECT_EQ(Shown(dynamic_cast<Sprite*>(small->getChildByTag(100))), "effect8_1.png");
    EXPECT_FLOAT_EQ(small->getChildByTag(100)->getScale(), 1.0f);
    EXPECT_EQ(Shown(dynamic_cast<Sprite*>(wide->getChildByTag(100))), "effect26_1.png");
    EXPECT_FLOAT_EQ(wide->getChildByTag(100)->getScale(), 2.0f);
    int shields = 0;
    for (Node* n : wide->getChildren())
        shields += n->getTag() == 100;
    EXPECT_EQ(shields, 1);
    wide->StopShield();
    EXPECT_FALSE(wide->IsHaveShield());

    small->SetHud(60);
    EXPECT_TRUE(small->pHudBar->isVisible());
    // The second SetHud comes at 3 s and starts the wait again. The bar is still visible 4 s
    // later, at 7 s in all, and hidden 5.1 s after that second call. A timer left over from the
    // first call would have hidden it earlier.
    run(3);
    small->SetHud(50);
    run(4);
    EXPECT_TRUE(small->pHudBar->isVisible());
    run(1.1);
    EXPECT_FALSE(small->pHudBar->isVisible());
    // A life of 0 does not bring the hidden bar back.
    small->SetHud(0);
    EXPECT_FALSE(small->pHudBar->isVisible());
}

TEST_F(BuildingViewTest, ShakeExplodesAlongTheBorderInOrder)
{
    ZVBtObject* row = building(BuildingRecord(60, 5, 7, 1, 100)); // 3 x 1
    // The list may already hold explosions, so the checks index from the earlier size and look at
    // the new ones alone.
    size_t before = m_Map.explosions(2).size();
    row->SetShake();
    std::vector<zvExplode*> e = m_Map.explosions(2);
    ASSERT_EQ(e.size(), before + 5);
    // The border is walked as top row, left column, bottom row and right column, and the last
    // three each skip their first cell. In a building one row high the bottom row is the top row
    // again, giving 5, 6, 7 and then 6, 7, while both columns are empty.
    const int cells[5] = {5, 6, 7, 6, 7};
    for (int i = 0; i < 5; ++i) {
        Vec2 p = m_Map.GetGroundLayerNode()->getPositionAt(cells[i], 7);
        EXPECT_EQ(e[before + size_t(i)]->getPosition(), (Vec2{p.x + 12, p.y + 12})) << i;
        EXPECT_EQ(e[before + size_t(i)]->m_nType, 13);
        EXPECT_FLOAT_EQ(e[before + size_t(i)]->getScale(), 0.5f);
    }
    auto* shake = dynamic_cast<TimedAction*>(row->pMainSprite->getActionByTag(ZVBtObject::kTagShake));
    ASSERT_NE(shake, nullptr);
    EXPECT_NEAR(shake->getDuration(), 6 * 0.03, 1e-6);
    // The shake lasts 6 x 0.03 = 0.18 s, so 0.3 s is well past its end. The picture must be back
    // at its origin, or repeated shakes would make it drift.
    run(0.3);
    EXPECT_EQ(row->pMainSprite->getPosition(), (Vec2{0, 0}));

    // 2 x 2: the top row, the left column, the bottom row, the right column.
    ZVBtObject* sq = building(BuildingRecord(52, 20, 20, 1, 100));
    before = m_Map.explosions(2).size();
    sq->SetShake();
    e = m_Map.explosions(2);
    ASSERT_EQ(e.size(), before + 5);
    // The lower right cell comes twice: once as the end of the bottom row and once as the end of
    // the right column, since neither walk skips its last cell.
    const ZVPoint order[5] = {{20, 20}, {21, 20}, {20, 21}, {21, 21}, {21, 21}};
    for (int i = 0; i < 5; ++i) {
        Vec2 p = m_Map.GetGroundLayerNode()->getPositionAt(order[i].x, order[i].y);
        EXPECT_EQ(e[before + size_t(i)]->getPosition(), (Vec2{p.x + 12, p.y + 12})) << i;
    }
}

TEST_F(BuildingViewTest, FlashThrottleAndTheWoundedCycle)
{
    ZVBtObject* b = building(BuildingRecord(54, 4, 4, 1, 100)); // 4 x 4
    b->SetFlash(2);
    Action* flash = b->pMainSprite->getActionByTag(ZVBtObject::kTagFlash);
    ASSERT_NE(flash, nullptr);
    // A flash already running is kept and the new request dropped, so the action found by its tag
    // is still the same object.
    b->SetFlash(3);
    EXPECT_EQ(b->pMainSprite->getActionByTag(ZVBtObject::kTagFlash), flash);
    // At 0.12 s per blink, two blinks take 0.24 s and three 0.36 s. Nothing running after 0.3 s
    // therefore also shows that the second call did not lengthen the flash.
    run(0.3);
    EXPECT_EQ(b->pMainSprite->getActionByTag(ZVBtObject::kTagFlash), nullptr);

    // Lower life makes the cycle quicker and the flash longer: at 60 it looks again after 1.6 s
    // and blinks twice, at 30 after 0.8 s and blinks five times. At 80 the building is not yet
    // wounded enough for a cycle.
    struct Case {
        int life;
        double recheck; // 0: no cycle
        double flash;
    } cases[] = {{80, 0, 0}, {60, 1.6, 2 * 0.12}, {30, 0.8, 5 * 0.12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.life);
        ZVBtObject* v = building(BuildingRecord(54, 10, 10, 1, 100));
        size_t before = m_Map.explosions(9).size();
        v->set_life_state(c.life);
        auto* again = dynamic_cast<TimedAction*>(v->pMainSprite->getActionByTag(ZVBtObject::kTagWounded));
        if (c.recheck == 0) {
            EXPECT_EQ(again, nullptr);
            EXPECT_EQ(m_Map.explosions(9).size(), before);
            continue;
        }
        ASSERT_NE(again, nullptr);
        EXPECT_NEAR(again->getDuration(), c.recheck, 1e-6);
        // The number of explosions follows the footprint: 4 x 4 = 16 cells divided by 12 in whole
        // numbers is 1.
        ASSERT_EQ(m_Map.explosions(9).size(), before + 1); // 16 / 12
        EXPECT_FLOAT_EQ(m_Map.explosions(9).back()->getScale(), 0.7f);
        auto* f = dynamic_cast<TimedAction*>(v->pMainSprite->getActionByTag(ZVBtObject::kTagFlash));
        ASSERT_NE(f, nullptr);
        EXPECT_NEAR(f->getDuration(), c.flash, 1e-6);
        // A second hit starts no second chain.
        v->set_life_state(c.life - 5);
        EXPECT_EQ(v->pMainSprite->getActionByTag(ZVBtObject::kTagWounded), again);
        EXPECT_EQ(m_Map.explosions(9).size(), before + 1);
        // Repaired: the chain stops at once.
        v->set_life_state(90);
        EXPECT_EQ(v->pMainSprite->getActionByTag(ZVBtObject::kTagWounded), nullptr);
    }
}

TEST_F(BuildingViewTest, AnimActionPlaysTheStagesOnce)
{
    ZVBtObject* door = building(BuildingRecord(60, 4, 4, 1, 100));
    door->SetAnimAction(true); // the state it was built with
    // Asking for the state the door is already in starts nothing, so a repeated message does not
    // replay the movement.
    EXPECT_EQ(door->pMainSprite->getNumberOfRunningActions(), 0u);
    door->SetAnimAction(false);
    advance(0.01f);
    EXPECT_EQ(Shown(door->pMainSprite.get()), "build_60_1.png");
    // The run of four pictures is over within 0.46 s and the last one stays. Going back to true
    // plays the same pictures in reverse, from 4 to 1.
    run(0.45);
    EXPECT_EQ(Shown(door->pMainSprite.get()), "build_60_4.png");
    door->SetAnimAction(true);
    advance(0.01f);
    EXPECT_EQ(Shown(door->pMainSprite.get()), "build_60_4.png");
    run(0.45);
    EXPECT_EQ(Shown(door->pMainSprite.get()), "build_60_1.png");
}

TEST_F(BuildingViewTest, OtherDataBitsAndBaseMarks)
{
    ZVBuildingPk rec = BuildingRecord(53, 4, 4, 1, 100);
    // Upgrade n is stored in bit n - 1, so 21 is bit 20 and 5 is bit 4. The casts to 64 bits are
    // needed, because shifting a plain int by 63 is undefined.
    rec.nOtherData = (uint64_t(1) << 20) | (uint64_t(1) << 4) | (uint64_t(1) << 63); // upgrades 21, 5, bit 63
    ZVBtObject* base = building(rec);
    EXPECT_TRUE(base->CheckOtherData(63));
    // Bits outside 0 to 63 read as unset, and writes to them are ignored. The comparison of the
    // whole value below shows that such a write changes no other bit.
    EXPECT_FALSE(base->CheckOtherData(64));
    EXPECT_FALSE(base->CheckOtherData(-1));
    EXPECT_TRUE(base->CheckBaseUpgrade(bt_BaseUpgradeInfo(5)));
    base->SetOtherData(64, true);
    base->SetOtherData(-1, true);
    EXPECT_EQ(base->nOtherData, rec.nOtherData);
    // The lowest upgrade number is 1 and lands in bit 0.
    base->SetBaseUpgrade(bt_BaseUpgradeInfo(1), true);
    EXPECT_TRUE(base->CheckOtherData(0));
    base->SetOtherData(63, false);
    EXPECT_FALSE(base->CheckOtherData(63));
    // Marks of 10, 21 and 5 in that order: 21 and 5 are active.
    EXPECT_EQ(base->getChildByName("base_ad_1"), nullptr);
    ASSERT_NE(base->getChildByName("base_ad_2"), nullptr);
    ASSERT_NE(base->getChildByName("base_ad_3"), nullptr);
    EXPECT_EQ(Shown(dynamic_cast<Sprite*>(base->getChildByName("base_ad_2"))), "base_ad_2.png");
    base->SetBaseUpgrade(bt_BaseUpgradeInfo(10), true);
    // The marks are refreshed by this call after the bits have changed. It adds a mark for an
    // upgrade that has become active but does not take away one whose upgrade was switched off.
    base->UpdateBaseView();
    ASSERT_NE(base->getChildByName("base_ad_1"), nullptr);
    base->SetBaseUpgrade(bt_BaseUpgradeInfo(21), false);
    base->UpdateBaseView();
    EXPECT_NE(base->getChildByName("base_ad_2"), nullptr); // an inactive mark stays

    // The value is the sum of column 11 over the active upgrades that have a row. Upgrade 5 gives
    // 7, while 12 is not active and its 30 is left out; once 20 is set, the sum is 7 + 500 = 507.
    ASSERT_TRUE(zvtest::LoadTableRows<BaseUpgradeTableManager>({
        zvtest::Row(5, 11, {{11, "7"}}), zvtest::Row(12, 11, {{11, "30"}}), zvtest::Row(20, 11, {{11, "500"}})}));
    EXPECT_EQ(base->GetBaseUpgradeProjValue(), 7);
    base->SetBaseUpgrade(bt_BaseUpgradeInfo(20), true);
    EXPECT_EQ(base->GetBaseUpgradeProjValue(), 507);
    // The table is a shared instance, so it is released here to keep these rows out of later
    // tests.
    BaseUpgradeTableManager::ReleaseInstance();
}

TEST_F(BuildingViewTest, AtMostNineteenLifeStages)
{
    SpriteFrame* frame = FrameCache::Instance()->getFrame("build_52_1.png");
    ASSERT_NE(frame, nullptr);
    // One existing picture is registered under 25 names, so the test needs no image files of its
    // own. The names run without a gap, and the count can therefore stop only at kMaxLifeStages.
    for (int i = 1; i <= 25; ++i)
        FrameCache::Instance()->addFrame(frame, "build_77_" + std::to_string(i) + ".png");
    ASSERT_TRUE(zvtest::LoadTableRows<BuildingTableManager>({zvtest::BuildingRow(77, 77, 2, 2, 100, 1)}));
    EXPECT_EQ(building(BuildingRecord(77, 4, 4, 1, 100))->vecFrames.size(), size_t(ZVBtObject::kMaxLifeStages));
}

TEST_F(BuildingViewTest, PickUpItemsShowTheirTankAndAttachmentAndPulse)
{
    ZVBuildingPk rec = BuildingRecord(250, 6, 6, 0, 0);
    rec.nData1 = 1;   // tank row 1
    rec.nData2 = 101; // attachment row 101 (picture 1, offset 0.5, -2.5)
    // The generation counts from 0 and the pictures from 1, so a value of 1 shows "attach1_2.png".
    rec.nData4 = 1;
    ZVBtObject* item = building(rec);
    EXPECT_EQ(item->getLocalZOrder(), ZVBtObject::kItemZ);
    // Pick-up items have no sign node, so code that handles both kinds of object has to allow for
    // null here.
    EXPECT_EQ(item->pSignNode, nullptr);
    EXPECT_EQ(item->nObjData1, 1);
    EXPECT_EQ(item->nObjData2, 101);
    zvTank* tank = nullptr;
    // The item keeps its tank as an ordinary child, so it is found by its type.
    for (Node* n : item->getChildren())
        if (auto* t = dynamic_cast<zvTank*>(n))
            tank = t;
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(tank->m_pTankData->m_nId, 1);
    ASSERT_NE(item->pItemSprite, nullptr);
    EXPECT_EQ(Shown(item->pItemSprite.get()), "attach1_2.png");
    // The sprite sits at x = 0 although the row's x offset is 0.5; only the y offset of -2.5 shows
    // in the position.
    EXPECT_EQ(item->pItemSprite->getPosition(), (Vec2{0, -2.5f}));
    // One pulse takes a second: the item shrinks to 0.8 in the first half and is back at full size
    // at the end of the second.
    run(0.5);
    EXPECT_NEAR(item->getScale(), 0.8f, 0.02f);
    run(0.5);
    EXPECT_NEAR(item->getScale(), 1.0f, 0.02f);
}

// A changed item id shows its attachment at the player's generation of it,
// and at the first picture without a player.
TEST_F(BuildingViewTest, ItemIdChangeShowsTheAttachmentGeneration)
{
    ASSERT_TRUE(zvtest::LoadTableRows<UserAttachmentTableManager>({zvtest::Row(1, UserAttachmentTableManager::kHighestColumn, {{3, "101"}})}));
    ASSERT_TRUE(zvtest::LoadTableRows<TankAttachmentTableManager>(
        {zvtest::Row(101, 13, {{3, "1"}, {4, "1"}, {5, "101"}, {7, "0"}, {11, "0.5"}, {12, "-2.5"}, {13, "pick1"}})}));
    // The new row names attachment 101 in column 14, the same one the record gives item 250. Only
    // the generation can therefore change the attachment's picture when the id changes.
    ASSERT_TRUE(zvtest::LoadTableRows<BuildingTableManager>({zvtest::Row(
        251, BuildingTableManager::kHighestColumn, {{2, "201"}, {3, "1"}, {4, "1"}, {10, "2"}, {14, "101"}})}));
    ZVBuildingPk rec = BuildingRecord(250, 6, 6, 0, 0);
    rec.nData2 = 101;
    rec.nData4 = 2;
    ZVBtObject* item = building(rec);
    ASSERT_NE(item->pItemSprite, nullptr);
    EXPECT_EQ(Shown(item->pItemSprite.get()), "attach1_3.png");
    // The record's generation of 2 showed picture 3. After the change that value is not carried
    // over: the generation is looked up for the player, and with no player the item falls back to
    // picture 1.
    item->SetId(251);
    EXPECT_EQ(item->pBuildingRow->m_nId, 251);
    EXPECT_EQ(Shown(item->pMainSprite.get()), "build_201_1.png");
    EXPECT_EQ(Shown(item->pItemSprite.get()), "attach1_1.png");
    // The attachment rows sit in a shared instance and are released so that other tests do not
    // find them.
    UserAttachmentTableManager::ReleaseInstance();
}

} // namespace
