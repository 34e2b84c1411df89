// Bullet views made by the battlefield view: looks by bullet type, child
// bullets, cluster waves, plane passes, the aim-range grid, the drawing
// point, lookups and removal.
#include "battlefield_fixture.h"

#include "engine/render/FrameCache.h"
#include "ui/zvBattleEffects.h"
#include "ui/zvCom.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using battletest::FieldTest;
using battletest::WeaponSpec;
using zvengine::Node;
using zvengine::Vec2;

// Checks what the battlefield view builds from bullet records: how each bullet looks and sounds,
// where it is drawn, which children, planes and grids it brings along, and how it is found and
// ended by id. The fixture loads weapon rows first, then the tests fire records through
// CreateBullet and read the results from the returned view, the map's nodes or the sound recorder.
// Map and recorder are shared by all shots within a test, so cases that count nodes or sounds
// clear the earlier ones first.
constexpr int kLook = 1000; // weapon 1000 + t shoots bullet type t

class FieldBullets : public FieldTest {
protected:
    // The weapon rows must be in place before a shot, because CreateBullet gives null for a weapon
    // without a row. The team is set last, once the base SetUp has run; the mine test depends on
    // it to tell own mines from foreign ones.
    void SetUp() override
    {
        FieldTest::SetUp();
        std::vector<WeaponSpec> rows;
        for (int t : {0, 1, 3, 4, 6, 9, 11, 13, 14, 17, 28, 31, 33, 35, 43, 46, 48, 49, 50, 53, 58, 65, 66})
            rows.push_back({kLook + t, t});
        // Weapons 105 and 106 are never fired directly here. The cluster bomb makes its children
        // from 105 and the type 14 carrier from 106, so those tests need both rows.
        rows.push_back({105, 1});
        rows.push_back({106, 1});
        // Rows 2001 to 2004 differ in what moves the drawing point: one cell wide, two cells wide,
        // two wide with step 0, and two wide of type 12.
        rows.push_back({2001, 1, 100, 10, "1_0"});
        rows.push_back({2002, 1, 100, 10, "2_1"});
        rows.push_back({2003, 1, 100, 10, "2_1", "1_1", 0});
        rows.push_back({2004, 12, 100, 10, "2_1"});
        // Mines stay on their cell (step 0).
        rows.push_back({3001, 15, 100, 60, "1_1", "1_1", 0});
        rows.push_back({3002, 15, 100, 61, "1_1", "1_1", 0});
        // For the cluster bomb the first number of "3_2" is N, which sets the second wave, and the
        // second is C, the size of the first wave. Row 4002 sets N to 0.
        rows.push_back({4001, 5, 100, 10, "1_1", "3_2"});
        rows.push_back({4002, 5, 100, 10, "1_1", "0_2"});
        // The last two numbers are the step and the flag that asks for an aim grid. 5003 is 5002
        // with step 0, so its grid lies round its own cell instead of a landing cell.
        rows.push_back({5001, 1, 100, 10, "1_1", "3_3", 1, 1});
        rows.push_back({5002, 1, 100, 10, "1_1", "4_4", 1, 1});
        rows.push_back({5003, 1, 100, 10, "1_1", "4_4", 0, 1});
        LoadWeapons(rows);
        LoadTanks({battletest::TankRow(1, 2, 2)});
        m_pView->nMyTeam = 1;
    }
    // Builds a record and hands it to the view. The result is null when the view refuses the shot,
    // so callers check it before use. With a delay above 0 the view is on the map at once but
    // stays invisible until its start.
    zvBullet* fire(int id, int weapon, int x = 10, int y = 10, int dir = 4, int cells = 5, float delay = 0,
                   int team = 1)
    {
        ZVBulletBasePk rec = BulletRec(id, weapon, x, y, dir, cells, team);
        return m_pView->CreateBullet(rec, delay);
    }
    // Compares frame pointers from the shared cache, not names. The test for a null frame matters:
    // without it a misspelt picture would match a bullet that has no frame at all.
    bool shows(zvBullet* b, const std::string& frame)
    {
        zvengine::SpriteFrame* f = zvengine::FrameCache::Instance()->getFrame(frame);
        return f && b->getFrame() == f;
    }
};

TEST_F(FieldBullets, EachBulletTypeHasItsLook)
{
    struct Case {
        int type;
        const char* picture; // null: no still picture is set at once
        bool frames, spin, blink;
        float scale;
    } cases[] = {
        {0, nullptr, false, false, false, 1},    {1, "bullet1_1.png", false, false, false, 1},
        {3, "bullet3_1.png", false, true, false, 1}, {6, "bullet6_1.png", false, false, false, 1},
        {4, nullptr, true, false, false, 1},     {9, nullptr, true, true, false, 1},
        {11, nullptr, true, false, false, 1},    {13, "bullet13_1.png", false, false, true, 1},
        {17, nullptr, true, true, false, 1},     {43, nullptr, true, true, false, 2},
        {58, nullptr, true, true, false, 1.5f},  {46, nullptr, true, false, false, 1},
        {53, "bullet53_1.png", false, false, false, 1}, {66, "bullet66_1.png", false, false, false, 1},
    };
    int id = 0;
    for (const Case& c : cases) {
        zvBullet* b = fire(++id, kLook + c.type);
        ASSERT_NE(b, nullptr) << c.type;
        EXPECT_EQ(b->GetBulletType(), c.type);
        if (c.picture) {
            EXPECT_TRUE(shows(b, c.picture)) << c.type;
        } else if (!c.frames) {
            // A type with neither picture nor frame animation must start empty. For animated types
            // the current frame is left unchecked, as the animation decides it.
            EXPECT_EQ(b->getFrame(), nullptr) << c.type;
        }
        // The flags are compared in both directions, so an action that a type should not have
        // fails just like a missing one.
        EXPECT_EQ(b->getActionByTag(zvBullet::kTagFrames) != nullptr, c.frames) << c.type;
        EXPECT_EQ(b->getActionByTag(zvBullet::kTagSpin) != nullptr, c.spin) << c.type;
        EXPECT_EQ(b->getActionByTag(zvBullet::kTagBlink) != nullptr, c.blink) << c.type;
        EXPECT_FLOAT_EQ(b->getScale(), c.scale) << c.type;
    }
    // The scale flash has no column in the table, so type 46 is fired again to check it by itself.
    zvBullet* flash = fire(++id, kLook + 46);
    EXPECT_NE(flash->getActionByTag(zvBullet::kTagScaleFlash), nullptr);
    // 65: stretched picture 54 that fades in to 160.
    zvBullet* beam = fire(++id, kLook + 65);
    EXPECT_TRUE(shows(beam, "bullet54_1.png"));
    EXPECT_FLOAT_EQ(beam->getScaleY(), 1.8f);
    EXPECT_EQ(beam->getOpacity(), 0);
    // Three steps of 0.25 s give the fade 0.75 s to finish; it has to stop at 160, not at full
    // opacity.
    advance(0.25f, 3);
    EXPECT_EQ(beam->getOpacity(), 160);
    // 50: a picture-only child glows on it.
    zvBullet* glow = fire(++id, kLook + 50);
    ASSERT_EQ(glow->getChildrenCount(), 1u);
    auto* inner = dynamic_cast<zvBullet*>(glow->getChildren()[0]);
    ASSERT_NE(inner, nullptr);
    EXPECT_TRUE(shows(inner, "bullet13_1.png"));
    EXPECT_EQ(inner->getPosition(), (Vec2{30, 24}));
    // 35: the firing tank's stage picks the frame.
    zvBullet* drill = fire(++id, kLook + 35);
    EXPECT_TRUE(shows(drill, "attach12_1.png"));
    ZVPlayerTankBasePk rec = PlayerRec(77, 1, 30, 30);
    // Generation 2 leads to picture 3, one above the generation. The tank has to be in the view
    // before the shot, since the bullet finds it through owner id 77 while it is being created.
    rec.base.nGeneration = 2;
    ASSERT_NE(m_pView->create_tank(rec, tank_spwan_none), nullptr);
    ZVBulletBasePk shot = BulletRec(++id, kLook + 35, 10, 10, 4);
    shot.nOwnerId = 77;
    zvBullet* staged = m_pView->CreateBullet(shot, 0);
    ASSERT_NE(staged, nullptr);
    EXPECT_TRUE(shows(staged, "attach12_3.png"));
    // The plain bullet's sound: the row's, at distance volume x effect volume.
    m_Sound.recorder().clear();
    fire(++id, kLook + 1, 18, 10);
    auto plays = Plays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].file, "audio/effect/gun1.mp3");
    EXPECT_FLOAT_EQ(plays[0].volume, 0.75f * 0.5f);
    m_Sound.recorder().clear();
    fire(++id, kLook + 1, 40, 10);
    EXPECT_TRUE(Plays().empty()) << "too far to hear";
}

TEST_F(FieldBullets, DirectionsTurnTheBulletAQuarterAhead)
{
    // Directions start at 1, so entry 0 is only a filler. The angle is the direction times 90,
    // wrapped at 360: direction 3 gives 270 and direction 4 gives 0.
    const float expected[] = {0, 90, 180, 270, 0};
    for (int d = 1; d <= 4; ++d) {
        zvBullet* b = fire(d, kLook + 1, 10, 10, d);
        ASSERT_NE(b, nullptr);
        EXPECT_FLOAT_EQ(b->getRotation(), expected[d]) << d;
        EXPECT_EQ(b->nDirect, d);
    }
}

TEST_F(FieldBullets, TheBulletPointFollowsWidthStepAndDiagonal)
{
    // The cell's lower left corner, with y growing upwards. Adding half of the 24 pixel cell on
    // both axes gives the centre, and adding nothing to y gives the lower edge.
    const Vec2 p = Cell(10, 10);
    const float w = 24, h = 24;
    struct Case {
        int weapon, dir;
        bool diagonal;
        Vec2 at;
    } cases[] = {
        {2001, 2, false, {p.x + w / 2, p.y + h / 2}}, // one cell: the cell's centre
        {2001, 1, false, {p.x + w / 2, p.y + h / 2}},
        {2002, 2, false, {p.x + w / 2, p.y}},         // wider: the lower edge
        {2002, 1, false, {p.x + w, p.y + h / 2}},     // the right edge
        {2003, 2, false, {p.x + w, p.y}},             // a staying bullet keeps the corner
        {2004, 2, false, {p.x + w, p.y}},             // so does a lightning strike
        {2002, 4, true, {p.x + w, p.y + h}},
        {2002, 1, true, {p.x + w, p.y}},
        {2002, 3, true, {p.x, p.y + h}},
        {2002, 2, true, {p.x, p.y}},
    };
    int id = 0;
    for (const Case& c : cases) {
        ZVBulletBasePk rec = BulletRec(++id, c.weapon, 10, 10, c.dir);
        rec.nDiagonal = c.diagonal;
        zvBullet* b = m_pView->CreateBullet(rec, 0);
        ASSERT_NE(b, nullptr) << id;
        EXPECT_FLOAT_EQ(b->getPosition().x, c.at.x) << id;
        EXPECT_FLOAT_EQ(b->getPosition().y, c.at.y) << id;
    }
    // Flight steps always take the half-cell shift.
    zvBullet* still = fire(++id, 2003, 10, 10, 2);
    // Weapon 2003 has step 0 and would be drawn a whole cell to the right, at p.x + 24. The last
    // argument asks for a flight step and brings that down to p.x + 12.
    EXPECT_EQ(still->BulletPoint(10, 10, bt_direction_right, true), (Vec2{p.x + w / 2, p.y}));
    // A newer record moves it.
    ZVBulletBasePk later = BulletRec(id, 2002, 12, 10, 2);
    // The id stays the same while cell and weapon change. The new point has the half-cell shift of
    // the moving weapon 2002, not the whole-cell shift the bullet was created with.
    still->update_data(later);
    EXPECT_EQ(still->getPosition(), (Vec2{Cell(12, 10).x + w / 2, Cell(12, 10).y}));
    EXPECT_EQ(still->nGridX, 12);
}

TEST_F(FieldBullets, BulletsJoinTheMapOnlyWithCellsLeftAndAreFoundById)
{
    EXPECT_EQ(fire(1, kLook + 1, 10, 10, 4, 0), nullptr);
    EXPECT_EQ(fire(2, kLook + 1, 10, 10, 4, 0, 0.5f), nullptr);
    EXPECT_TRUE(OnMap<zvBullet>().empty());
    EXPECT_EQ(fire(3, 999), nullptr) << "no weapon row";
    ZVBulletBasePk elsewhere = BulletRec(4, kLook + 1, 10, 10, 4);
    elsewhere.nMapId += 1;
    EXPECT_EQ(m_pView->CreateBullet(elsewhere, 0), nullptr);
    EXPECT_TRUE(OnMap<zvBullet>().empty());

    zvBullet* a = fire(5, kLook + 1);
    zvBullet* b = fire(6, kLook + 1, 12, 12, 4, 3, 0.5f);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->getLocalZOrder(), 5) << "the row's z-order";
    EXPECT_FALSE(b->isVisible()) << "waiting for its start";
    // Two steps of 0.3 s pass the 0.5 s delay. Bullet 6 has 3 cells to go, so it is still there
    // for the lookups below.
    advance(0.3f, 2);
    EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(BattleFeild::FindBullet(&lattice(), 5), a);
    EXPECT_EQ(BattleFeild::FindBullet(&lattice(), 6), b);
    EXPECT_EQ(BattleFeild::FindBullet(&lattice(), 7), nullptr);
    EXPECT_EQ(BattleFeild::FindBullet(&lattice(), 0), nullptr);
    EXPECT_EQ(BattleFeild::FindBullet(nullptr, 5), nullptr);
    // RemoveBullet ends the flight by setting the cells left to 0, and its last argument ends up
    // in bHitEnd. The view can still be read afterwards.
    BattleFeild::RemoveBullet(&lattice(), 6, true);
    EXPECT_EQ(b->nMoveLeft, 0);
    EXPECT_EQ(b->bHitEnd, 1);
    BattleFeild::RemoveBullet(&lattice(), 5, false);
    EXPECT_EQ(a->bHitEnd, 0);
    BattleFeild::RemoveBullet(&lattice(), 0, true);
}

// The view finds bullets by id through the map's index: under the id a
// record renames it to, not while off the map, and not once destroyed.
TEST_F(FieldBullets, BulletsAreFoundByTheirCurrentIdWhileOnTheMap)
{
    zvengine::RefPtr<zvBullet> a(fire(5, kLook + 1));
    // Two views share id 5 here. Which of them a lookup returns is left open, but renaming one
    // must not lose the other's entry.
    zvengine::RefPtr<zvBullet> twin(fire(5, kLook + 1, 12, 12));
    ASSERT_TRUE(a && twin);
    zvBullet* first = BattleFeild::FindBullet(&lattice(), 5);
    EXPECT_TRUE(first == a.get() || first == twin.get());
    ZVBulletBasePk renamed = BulletRec(8, kLook + 1, 10, 11, 4);
    a->update_data(renamed);
    EXPECT_EQ(BattleFeild::FindBullet(&lattice(), 8), a.get());
    EXPECT_EQ(BattleFeild::FindBullet(&lattice(), 5), twin.get()) << "the other view of the old id";
    // The test's own reference keeps the bullet alive after it leaves the map, so this lookup
    // fails because the bullet is off the map and not because it is gone.
    a->removeFromParent();
    EXPECT_EQ(BattleFeild::FindBullet(&lattice(), 8), nullptr) << "off the map";
    a = nullptr; // destroyed: its entry goes
    zvBullet* c = fire(8, kLook + 1);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(BattleFeild::FindBullet(&lattice(), 8), c);
}

TEST_F(FieldBullets, CarriersMakeTheirChildren)
{
    // 14: one child of weapon 106 with id 0 after 0.2 s.
    fire(5, kLook + 14);
    auto all = OnMap<zvBullet>();
    ASSERT_EQ(all.size(), 2u);
    // The order of the nodes is not relied on. The child is recognised by id 0, which it has
    // because no host record stands for it.
    zvBullet* child = all[0]->nBulletId == 0 ? all[0] : all[1];
    EXPECT_EQ(child->nBulletId, 0);
    EXPECT_EQ(child->pWeapon->m_nId, 106);
    EXPECT_FALSE(child->isVisible());
    advance(0.25f, 2);
    EXPECT_TRUE(child->isVisible());

    // 31: two children one cell shorter, and they make none of their own.
    struct Case {
        // The last field is the nMoveLeft expected of each child of a 5-cell shot: type 31
        // shortens it to 4, while 33 and 53 pass on the full 5.
        int type, id;
        size_t children;
        int cells;
    } cases[] = {{31, 8, 2, 4}, {31, 0, 0, 0}, {33, 9, 2, 5}, {53, 10, 1, 5}};
    for (const Case& c : cases) {
        for (zvBullet* b : OnMap<zvBullet>())
            b->removeFromParent();
        fire(c.id, kLook + c.type, 10, 10, 4, 5);
        std::vector<zvBullet*> kids;
        for (zvBullet* b : OnMap<zvBullet>())
            if (b->nBulletId == 0 && c.id != 0)
                kids.push_back(b);
        EXPECT_EQ(kids.size(), c.children) << c.type << "/" << c.id;
        for (zvBullet* k : kids)
            EXPECT_EQ(k->nMoveLeft, c.cells) << c.type;
    }
    EXPECT_EQ(OnMap<zvBullet>().size(), 2u) << "53 and its child";
}

TEST_F(FieldBullets, TheClusterBombSpreadsTwoWavesWithLegs)
{
    zvBullet* bomb = fire(40, 4001, 20, 20, 1, 6);
    ASSERT_NE(bomb, nullptr);
    std::vector<zvBullet*> kids;
    for (zvBullet* b : OnMap<zvBullet>())
        if (b != bomb)
            kids.push_back(b);
    // C = 2 first-wave children, N = 3 x 4 second-wave children.
    ASSERT_EQ(kids.size(), 2u + 12u);
    // A multiset keeps duplicates, so two children with 7 cells each would fail, while the order
    // in which they are found does not matter.
    std::multiset<int> firstCells;
    int legsA = 0, legsB = 0;
    for (zvBullet* k : kids) {
        EXPECT_EQ(k->nBulletId, 0) << "host records for id 40 reach only the bomb";
        EXPECT_EQ(k->pWeapon->m_nId, 105);
        // A child without a leg belongs to the first wave and stays in the bomb's column 20. Those
        // of the second wave start beside it and carry one sideways leg, six to the right and six
        // to the left.
        if (k->listMoveLeg.empty()) {
            EXPECT_EQ(k->nGridX, 20);
            firstCells.insert(k->nMoveLeft);
            continue;
        }
        ASSERT_EQ(k->listMoveLeg.size(), 1u);
        const auto& leg = k->listMoveLeg.front();
        EXPECT_GE(leg.second, 0);
        // Integer division makes 3 / 2 equal 1, so a leg starts after 0 to 2 cells.
        EXPECT_LE(leg.second, 3 / 2 + 1);
        EXPECT_NE(k->nGridX, 20) << "one cell aside";
        if (leg.first == bt_direction_right)
            ++legsA;
        else if (leg.first == bt_direction_left)
            ++legsB;
        EXPECT_TRUE(k->nMoveLeft == 7 || k->nMoveLeft == 6) << k->nMoveLeft;
    }
    EXPECT_EQ(firstCells, (std::multiset<int>{7, 6}));
    EXPECT_EQ(legsA, 6);
    EXPECT_EQ(legsB, 6);
    EXPECT_EQ(BattleFeild::FindBullet(&lattice(), 40), bomb);
    BattleFeild::RemoveBullet(&lattice(), 40, true);
    EXPECT_EQ(bomb->nMoveLeft, 0);

    // An extent below 1 makes no children and no view.
    for (zvBullet* b : OnMap<zvBullet>())
        b->removeFromParent();
    fire(41, 4002, 20, 20, 1, 6);
    EXPECT_LE(OnMap<zvBullet>().size(), 1u);
}

TEST_F(FieldBullets, PlanesPassOverTheTarget)
{
    struct Case {
        int type, dir;
        Vec2 from, to;
        float rotation;
        uint8_t opacity;
    };
    // The passes are laid out round this corner. Vertical ones are shifted by one cell width of
    // 24, horizontal ones keep the corner's height.
    const Vec2 p = Cell(20, 20);
    const Case cases[] = {
        {28, 1, {p.x + 24, p.y - 600}, {p.x + 24, p.y + 600}, 0, 255},
        {28, 2, {p.x + 600, p.y}, {p.x - 600, p.y}, -90, 255},
        {28, 3, {p.x + 24, p.y + 600}, {p.x + 24, p.y - 600}, 180, 255},
        {48, 4, {p.x - 1200, p.y}, {p.x + 1200, p.y}, 90, 128},
    };
    int id = 0;
    for (const Case& c : cases) {
        for (zvPlane* old : OnMap<zvPlane>())
            old->removeFromParent();
        zvBullet* b = fire(++id, kLook + c.type, 20, 20, c.dir, 4);
        ASSERT_NE(b, nullptr);
        // One more step, less the first step taken at once.
        EXPECT_EQ(b->nMoveLeft, 4);
        auto planes = OnMap<zvPlane>();
        ASSERT_EQ(planes.size(), 1u) << c.type;
        // The reference keeps the plane readable while time advances.
        zvengine::RefPtr<zvPlane> plane(planes[0]);
        EXPECT_EQ(plane->getLocalZOrder(), 9);
        EXPECT_EQ(plane->getPosition(), c.from) << id;
        EXPECT_FLOAT_EQ(plane->getRotation(), c.rotation);
        EXPECT_EQ(plane->getOpacity(), c.opacity);
        // Halfway after 1.5 s of its 3 s.
        advance(0.75f, 2);
        // The midpoint of each pass is the target itself. Type 28 covers 1,200 pixels in 3 s and
        // type 48 covers 2,400 in the same time, so it flies twice as fast.
        EXPECT_NEAR(plane->getPosition().x, (c.from.x + c.to.x) / 2, 0.5f) << id;
        EXPECT_NEAR(plane->getPosition().y, (c.from.y + c.to.y) / 2, 0.5f) << id;
    }
}

TEST_F(FieldBullets, TheAimGridCoversTheLandingArea)
{
    // An odd grid has a middle cell, so 3 x 3 reaches 3 / 2 = 1 cell back on both axes. An even
    // one has none: 4 x 4 goes 2 back along the flight and 1 across it. Rows count downwards, so
    // flying down from row 10 lands on row 14.
    struct Case {
        int weapon, dir, extra;
        int cx, cy; // expected top-left cell of the grid
    } cases[] = {
        // 3 x 3, flying 4 cells right from (10, 10): lands on (14, 10).
        {5001, 2, 0, 14 - 1, 10 - 1},
        // 4 x 4 flying right: x takes N / 2, y N / 2 - 1.
        {5002, 2, 0, 14 - 2, 10 - 1},
        // flying down: y takes C / 2, x N / 2 - 1.
        {5002, 3, 0, 10 - 1, 14 - 2},
        // staying: the own cell, both N / 2 - 1.
        {5003, 2, 0, 10 - 1, 10 - 1},
        // one extra cell makes 4 x 4 of the 3 x 3 row.
        {5001, 2, 1, 14 - 2, 10 - 1},
    };
    int id = 0;
    for (const Case& c : cases) {
        for (zvAimRangeGrid* g : OnMap<zvAimRangeGrid>())
            g->removeFromParent();
        ZVBulletBasePk rec = BulletRec(++id, c.weapon, 10, 10, c.dir, 4);
        rec.nBlastBonus = uint8_t(c.extra);
        ASSERT_NE(m_pView->CreateBullet(rec, 0), nullptr);
        auto grids = OnMap<zvAimRangeGrid>();
        ASSERT_EQ(grids.size(), 1u) << id;
        EXPECT_EQ(grids[0]->getLocalZOrder(), 9);
        EXPECT_EQ(grids[0]->getPosition(), Cell(c.cx, c.cy)) << id;
    }
    // One grid may remain from the last case above; a second one could only come from this shot.
    fire(++id, kLook + 1);
    EXPECT_TRUE(OnMap<zvAimRangeGrid>().size() <= 1u) << "rows without the flag make none";
}

TEST_F(FieldBullets, LongLivedMinesHideAndTheEndTakesBeamsAndLoops)
{
    // 100 ms x 60 = 6,000: never hidden; 6,100: hidden after 6 s.
    // 100 waits of 0.1 s: the mines outlive the 6 s of the hide.
    zvBullet* mine = fire(1, 3001, 10, 10, 4, 100);
    zvBullet* ours = fire(2, 3002, 11, 10, 4, 100, 0, 1);
    zvBullet* theirs = fire(3, 3002, 12, 10, 4, 100, 0, 2);
    ASSERT_TRUE(mine && ours && theirs);
    EXPECT_EQ(mine->getActionByTag(zvBullet::kTagHide), nullptr);
    EXPECT_NE(ours->getActionByTag(zvBullet::kTagHide), nullptr);
    // Thirteen steps of 0.5 s make 6.5 s, just past the hide at 6 s. By then a mine of the
    // player's team is half transparent and the other team's is invisible.
    for (int i = 0; i < 13; ++i)
        advance(0.5f);
    EXPECT_EQ(ours->getOpacity(), 127);
    EXPECT_TRUE(ours->isVisible());
    EXPECT_FALSE(theirs->isVisible());
    EXPECT_TRUE(mine->isVisible());
    EXPECT_EQ(mine->getOpacity(), 255);
    int beeps = 0;
    for (const auto& c : Plays())
        beeps += c.file == "audio/effect/beep.mp3";
    // Three mines give three beeps over the whole time, so the sound does not repeat with each
    // step.
    EXPECT_EQ(beeps, 3);

    // Beams on the map and the loop sound go with the bullet.
    zvengine::RefPtr<Node> beam(Node::create());
    lattice().pTiledMap->addChild(beam.get());
    {
        // The inner block drops the test's reference to the bullet before the checks, while the
        // beam's own reference outside keeps it readable. The loop needs a sound id above 0, or
        // there would be nothing to stop.
        zvengine::RefPtr<zvBullet> last(fire(4, kLook + 1));
        ASSERT_TRUE(last);
        last->pBeamNode[1] = beam;
        last->nLoopSoundId = zvCom::playAudio("audio/effect/laser.mp3", true, 1);
        ASSERT_GT(last->nLoopSoundId, 0);
        last->removeFromParent();
    }
    advance(0);
    EXPECT_EQ(beam->getParent(), nullptr);
    // Stop has to be the very last call recorded, so no other sound may follow the bullet's
    // removal.
    EXPECT_EQ(m_Sound.recorder().calls().back().op, zvengine::RecordingAudioBackend::Op::Stop);
}

} // namespace
