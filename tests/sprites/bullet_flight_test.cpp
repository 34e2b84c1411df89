// The bullet view's own flight: the cells it covers, the rules that end a
// step (map edge, barriers, tanks, range), the legs and the delayed start,
// the step actions of the special types, and the impact table.
#include "bullet_field.h"

#include "ui/zvBattleEffects.h"

#include <gtest/gtest.h>

namespace {

using zvengine::Node;
using zvengine::Sprite;
using zvengine::Vec2;
using zvtest::BulletRow;

constexpr float kW = 24, kH = 24;

// Weapon ids: 600 + bullet type for the impact rows; the rest named here.
enum : int {
    kPlain = 501,    // type 1, one cell wide
    kWide3 = 502,    // width 3
    kWide2 = 503,    // width 2
    kWide10 = 504,   // width 10: at most 8 cells
    kPierce = 505,   // piercing flag
    kOwnSide = 506,  // column 6 = 5
    kPassTank = 507, // tank-passing flag
    kStay = 508,     // step 0
    kFlame = 509,    // type 2
    kOvershoot = 510, // type 3
    kStill = 511,    // type 67
    kMine45 = 512,   // type 45
    kCarpet = 513,   // type 30, 3 x 3
    kFlames = 514,   // type 57, 3 x 3
    kNarrow = 515,   // type 1, width (1, 0)
    kImpact = 600,
};

class BulletFlightTest : public zvtest::BulletFieldTest {
protected:
    void SetUp() override
    {
        BulletFieldTest::SetUp();
        std::vector<BulletRow> rows = {
            {kPlain, 1},
            {kWide3, 1, "3_1"},
            {kWide2, 1, "2_1"},
            {kWide10, 1, "10_1"},
            {kPierce, 1, "1_1", "1_1", 1, 0, 1},
            {kOwnSide, 1, "1_1", "1_1", 1, 5},
            {kPassTank, 1, "1_1", "1_1", 1, 0, 0, 1},
            {kStay, 1, "1_1", "1_1", 0},
            {kFlame, 2},
            {kOvershoot, 3},
            {kStill, 67},
            {kMine45, 45},
            {kCarpet, 30, "1_1", "3_3"},
            {kFlames, 57, "1_1", "3_3"},
            {kNarrow, 1, "1_0"},
        };
        for (int t : {1, 3, 5, 6, 7, 11, 13, 16, 19, 20, 24, 31, 41, 43, 46, 47, 50, 53, 58, 64, 66, 0, 17})
            rows.push_back({kImpact + t, t, "1_1", "4_2"});
        LoadRows(rows);
        ASSERT_TRUE(zvtest::LoadTableRows<BuildingTableManager>(
            {zvtest::Row(700, BuildingTableManager::kHighestColumn, {{2, "52"}, {3, "2"}, {4, "2"}, {8, "1"}, {10, "1"}})}));
    }
    BattleTank* TankAt(int row, int x, int y, int team, int id)
    {
        ZVTankBasePk rec = Record(row, x, y, team);
        rec.nBattleId = id;
        return aiTank(rec);
    }
    ZVBtObject* BuildingAt(int row, int x, int y, int team, int id)
    {
        ZVBtObject* b = building(BuildingRecord(row, x, y, team, 100));
        b->nObjectId = id;
        return b;
    }
    // The impact's explosions (tile-map node, z 9) with their kinds.
    std::vector<zvExplode*> Blasts() const { return m_Map.explosions(zvBullet::kEffectZ); }
    void ClearEffects()
    {
        for (Node* n : std::vector<Node*>(m_Map.map->getChildren().begin(), m_Map.map->getChildren().end()))
            if (!dynamic_cast<BattleTank*>(n) && !dynamic_cast<ZVBtObject*>(n) && !dynamic_cast<zvBullet*>(n))
                n->removeFromParent();
        m_Field.quakes.clear();
        m_Sound.recorder().clear();
        m_Random.Clear();
    }
};

TEST_F(BulletFlightTest, TheCollisionRangeSpansTheWidthAcrossTheFlight)
{
    struct Case {
        int weapon, dir;
        std::vector<ZVPoint> cells;
    } cases[] = {
        {kPlain, 4, {{10, 5}}},
        {kWide3, 1, {{9, 5}, {10, 5}, {11, 5}}},
        {kWide3, 2, {{10, 4}, {10, 5}, {10, 6}}},
        // Even: the own cell and the one to the right (or below).
        {kWide2, 3, {{10, 5}, {11, 5}}},
        {kWide2, 4, {{10, 5}, {10, 6}}},
        {kWide10, 1, {{6, 5}, {7, 5}, {8, 5}, {9, 5}, {10, 5}, {11, 5}, {12, 5}, {13, 5}}},
        // No straight direction: the own cell whatever the width.
        {kWide3, 0, {{10, 5}}},
    };
    for (const Case& c : cases) {
        zvengine::RefPtr<zvBullet> b(Build(Rec(c.weapon, 10, 5, c.dir, 4)));
        ZVPoint out[zvBullet::kMaxRange];
        int count = -1;
        b->GetBulletCollisionRange(out, count);
        ASSERT_EQ(count, int(c.cells.size())) << c.weapon << " " << c.dir;
        for (int i = 0; i < count; ++i)
            EXPECT_TRUE(out[i].x == c.cells[size_t(i)].x && out[i].y == c.cells[size_t(i)].y) << i;
    }
}

TEST_F(BulletFlightTest, BarriersStopByTileLayerPiercingAndDirection)
{
    struct Case {
        const char* what;
        int weapon, dir;
        uint32_t ground, upper;
        bool stops;
    } cases[] = {
        {"open ground", kPlain, 4, 0, 0, false},
        {"brick", kPlain, 4, 3, 0, true},
        {"brick in the upper layer", kPlain, 4, 0, 3, true},
        {"brick pierced", kPierce, 4, 3, 0, false},
        {"steel stops even piercing", kPierce, 4, 4, 0, true},
        {"the slit lets bullets flying up pass", kPlain, 1, 120, 0, false},
        {"the slit stops other directions", kPlain, 4, 120, 0, true},
        {"a wide bullet's side cell", kWide3, 1, 0, 0, true},
        {"staying bullets test no barrier", kStay, 4, 3, 0, false},
    };
    for (const Case& c : cases) {
        m_Field.ground = {{{10, 5}, c.ground}};
        m_Field.upper = {{{10, 5}, c.upper}};
        if (c.weapon == kWide3)
            m_Field.ground = {{{11, 5}, 3}};
        zvengine::RefPtr<zvBullet> b(Build(Rec(c.weapon, 10, 5, c.dir, 4)));
        EXPECT_EQ(b->move_bullet(10, 5, bt_direction_type(c.dir)), !c.stops) << c.what;
        EXPECT_EQ(b->bHitEnd, c.stops ? 1 : 0) << c.what;
        if (!c.stops && c.weapon != kStay) {
            EXPECT_EQ(b->nMoveLeft, 3) << c.what;
        }
    }
    // The map edge ends the flight with the hit flag and the impact at once.
    ClearEffects();
    zvengine::RefPtr<zvBullet> off(Build(Rec(kPlain, 32, 5, 4, 4)));
    m_Random.Script({1});
    EXPECT_FALSE(off->move_bullet(32, 5, bt_direction_left));
    EXPECT_EQ(off->bHitEnd, 1);
    EXPECT_EQ(Blasts().size(), 1u);
}

TEST_F(BulletFlightTest, BuildingGroundStopsByShieldTeamAndPassFlag)
{
    // Building ground (183) under a 2 x 2 building at (10, 5).
    m_Field.ground = {{{10, 5}, 183}, {{11, 5}, 183}, {{10, 6}, 183}, {{11, 6}, 183}};
    struct Case {
        const char* what;
        int row, team, weapon;
        bool stops;
    } cases[] = {
        {"an enemy building", 52, 2, kPlain, true},
        {"an own building", 52, 1, kPlain, false},
        {"an enemy building bullets pass", 700, 2, kPlain, false},
        {"piercing passes building ground", 52, 2, kPierce, false},
    };
    for (const Case& c : cases) {
        for (auto& b : m_Map.buildings)
            b->Release();
        m_Map.buildings.clear();
        BuildingAt(c.row, 10, 5, c.team, 40);
        ASSERT_EQ(m_Map.buildings.size(), 1u);
        zvengine::RefPtr<zvBullet> b(Build(Rec(c.weapon, 10, 5, 4, 4)));
        EXPECT_EQ(b->col_barrier(10, 5, bt_direction_left), c.stops) << c.what;
    }
    // A shield makes even an own building a barrier, but not for piercing.
    for (auto& b : m_Map.buildings)
        b->Release();
    m_Map.buildings.clear();
    ZVBtObject* own = BuildingAt(52, 10, 5, 1, 40);
    own->addChild(Node::create(), 0, ZVBtObject::kShieldTag);
    ASSERT_TRUE(own->IsHaveShield());
    zvengine::RefPtr<zvBullet> plain(Build(Rec(kPlain, 10, 5, 4, 4)));
    EXPECT_TRUE(plain->col_barrier(10, 5, bt_direction_left));
    zvengine::RefPtr<zvBullet> pierce(Build(Rec(kPierce, 10, 5, 4, 4)));
    EXPECT_FALSE(pierce->col_barrier(10, 5, bt_direction_left));
}

TEST_F(BulletFlightTest, TanksStopBulletsOfTheRightSide)
{
    TankAt(60, 10, 5, 2, 31);   // enemy, 2 x 2
    TankAt(60, 10, 8, 1, 32);   // own
    TankAt(200, 11, 11, 2, 33); // enemy infantry
    TankAt(61, 10, 14, 2, 34);  // enemy copter
    ASSERT_EQ(m_Map.tanks.size(), 4u);
    for (auto& t : m_Map.tanks)
        if (!t->getParent())
            m_Map.map->addChild(t.get());
    struct Case {
        int weapon, y;
        bool stops;
    } cases[] = {
        {kPlain, 5, true},    {kPlain, 6, true},     {kPlain, 8, false},   {kPlain, 11, false},
        {kPlain, 14, false},  {kOwnSide, 5, false},  {kOwnSide, 8, true},  {kPassTank, 5, false},
        {kPlain, 20, false},
    };
    for (const Case& c : cases) {
        zvengine::RefPtr<zvBullet> b(Build(Rec(c.weapon, 11, c.y, 4, 4, 1)));
        ASSERT_EQ(b->getParent(), m_Map.map.get());
        EXPECT_EQ(b->move_bullet(11, c.y, bt_direction_left), !c.stops) << c.weapon << " y " << c.y;
    }
    // A tank view on another parent is never hit.
    m_Map.tanks[0]->removeFromParent();
    zvengine::RefPtr<zvBullet> b(Build(Rec(kPlain, 11, 5, 4, 4, 1)));
    EXPECT_FALSE(b->col_tanks(&m_Map));
}

// A step passes over the tanks whose footprint lies apart from its cells
// before it looks at anything else of them; what stops it must stay what a
// test of every tank against every cell finds: footprints of 2 x 2, 2 x 3
// and 4 x 4 at every place around the cells of bullets 1, 2 and 3 wide (the
// footprint's last row or column just on or just off a cell), with the hit
// tank last behind tanks apart, and a tank moved between two tests of one
// view.
TEST_F(BulletFlightTest, TanksApartFromTheCellsArePassedOverAsATestOfEveryCellFinds)
{
    for (int i = 0; i < 6; ++i)
        TankAt(60, 30 + 3 * i, 30, 2, 40 + i); // apart, ahead of the tested tank in the list
    for (auto& t : m_Map.tanks)
        if (!t->getParent())
            m_Map.map->addChild(t.get());
    auto everyCell = [](const zvBullet& b, const BattleTank& t) {
        ZVPoint range[zvBullet::kMaxRange];
        int count = 0;
        b.GetBulletCollisionRange(range, count);
        for (int k = 0; k < count; ++k)
            if (range[k].x >= t.GetGridX() && range[k].x < t.GetGridX() + t.GetGridWidth() &&
                range[k].y >= t.GetGridY() && range[k].y < t.GetGridY() + t.GetGridHeight())
                return true;
        return false;
    };
    struct Bullet {
        int weapon, dir;
    } bullets[] = {{kPlain, 4}, {kWide2, 3}, {kWide2, 4}, {kWide3, 1}, {kWide3, 2}};
    int hits = 0, misses = 0;
    for (int row : {60, 63, 64}) {
        BattleTank* tank = TankAt(row, 0, 0, 2, 50);
        if (!tank->getParent())
            m_Map.map->addChild(tank);
        for (const Bullet& c : bullets) {
            zvengine::RefPtr<zvBullet> b(Build(Rec(c.weapon, 10, 10, c.dir, 4, 1)));
            for (int y = 4; y <= 13; ++y)
                for (int x = 4; x <= 13; ++x) {
                    tank->SetGridCell(x, y);
                    const bool expected = everyCell(*b, *tank);
                    (expected ? hits : misses) += 1;
                    EXPECT_EQ(b->col_tanks(&m_Map), expected) << row << " " << c.weapon << " " << x << "," << y;
                }
        }
        tank->removeFromParent();
        m_Map.tanks.pop_back();
    }
    EXPECT_GT(hits, 0);
    EXPECT_GT(misses, hits);
}

TEST_F(BulletFlightTest, TheFlightStepsCellByCellAndEndsWhenTheRangeIsSpent)
{
    zvengine::RefPtr<zvBullet> b(Build(Rec(kPlain, 10, 5, 2, 3)));
    ASSERT_TRUE(b->move_bullet(10, 5, bt_direction_right));
    EXPECT_EQ(b->nGridX, 11);
    EXPECT_EQ(b->nMoveLeft, 2);
    advance(0.1f);
    EXPECT_EQ(b->nGridX, 12);
    EXPECT_EQ(b->getPosition(), (Vec2{CellAt(11, 5).x + kW / 2, CellAt(11, 5).y}));
    EXPECT_TRUE(Blasts().empty());
    m_Random.Script({0});
    advance(0.1f);
    // One cell left: the impact at (12, 5), then the view leaves.
    EXPECT_EQ(b->getParent(), nullptr);
    ASSERT_EQ(Blasts().size(), 1u);
    EXPECT_EQ(Blasts()[0]->m_nType, 8);
    EXPECT_EQ(b->bHitEnd, 0);
    EXPECT_EQ(played("audio/effect/expld1.mp3"), 1);

    // A record with one cell left plays its impact at its first cell.
    ClearEffects();
    zvengine::RefPtr<zvBullet> one(Build(Rec(kPlain, 4, 4, 2, 1)));
    m_Random.Script({1});
    EXPECT_FALSE(one->move_bullet(4, 4, bt_direction_right));
    ASSERT_EQ(Blasts().size(), 1u);
    EXPECT_EQ(Blasts()[0]->m_nType, 9);
    EXPECT_EQ(Blasts()[0]->getPosition(), CellAt(4, 4)) << "flying right: the cell point itself";

    // The host's destroy record: the running step ends in the impact.
    ClearEffects();
    zvengine::RefPtr<zvBullet> hit(Build(Rec(kImpact + 31, 4, 4, 2, 5)));
    ASSERT_TRUE(hit->move_bullet(4, 4, bt_direction_right));
    hit->nMoveLeft = 0;
    hit->bHitEnd = 1;
    advance(0.1f);
    ASSERT_EQ(Blasts().size(), 1u);
    EXPECT_EQ(Blasts()[0]->m_nType, 1);
    EXPECT_FLOAT_EQ(Blasts()[0]->getScale(), 0.5f);
    // Without the flag a machine-gun bullet ends without an explosion.
    ClearEffects();
    zvengine::RefPtr<zvBullet> spent(Build(Rec(kImpact + 31, 4, 4, 2, 1)));
    EXPECT_FALSE(spent->move_bullet(4, 4, bt_direction_right));
    EXPECT_TRUE(Blasts().empty());
}

TEST_F(BulletFlightTest, QueuedLegsFlyOnAfterEachImpactAndADelayedStartShowsTheBullet)
{
    zvengine::RefPtr<zvBullet> b(Build(Rec(kPlain, 10, 5, 2, 2)));
    b->push_move(bt_direction_down, 2);
    b->setVisible(false);
    b->delayMove(b.get());
    EXPECT_TRUE(b->isVisible());
    // Once when built (type 1's look), once when the delay ends.
    EXPECT_EQ(played("audio/effect/gun1.mp3"), 2);
    EXPECT_EQ(b->nGridX, 11);
    m_Random.Script({0, 0});
    advance(0.1f);
    // The straight flight's impact, then the leg from the same cell.
    EXPECT_EQ(Blasts().size(), 1u);
    EXPECT_EQ(b->nDirect, bt_direction_down);
    EXPECT_EQ(b->nGridY, 6);
    advance(0.1f);
    EXPECT_EQ(Blasts().size(), 2u);
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_TRUE(b->listMoveLeg.empty());
    // Without a battlefield view a delayed start does nothing.
    zvengine::RefPtr<zvBullet> quiet(Build(Rec(kPlain, 3, 3, 2, 4)));
    m_Map.battleView = false;
    quiet->setVisible(false);
    quiet->delayMove(quiet.get());
    EXPECT_FALSE(quiet->isVisible());
    m_Map.battleView = true;
}

TEST_F(BulletFlightTest, StepActionsByType)
{
    // Type 2 lays a flame on every new cell (flying right: half a cell back).
    zvengine::RefPtr<zvBullet> flame(Build(Rec(kFlame, 10, 5, 2, 4)));
    ASSERT_TRUE(flame->move_bullet(10, 5, bt_direction_right));
    std::vector<Sprite*> flames;
    for (Sprite* s : OnMap<Sprite>())
        if (!dynamic_cast<zvBullet*>(s) && !dynamic_cast<zvExplode*>(s) && !dynamic_cast<BattleTank*>(s))
            flames.push_back(s);
    ASSERT_EQ(flames.size(), 1u);
    EXPECT_EQ(flames[0]->getPosition(), (Vec2{CellAt(11, 5).x - kW / 2, CellAt(11, 5).y}));
    EXPECT_EQ(flames[0]->getLocalZOrder(), 5);
    // Type 3 overshoots its target cell along the flight.
    zvengine::RefPtr<zvBullet> lob(Build(Rec(kOvershoot, 10, 5, 1, 4)));
    ASSERT_TRUE(lob->move_bullet(10, 5, bt_direction_up));
    advance(0.1f);
    EXPECT_NEAR(lob->getPosition().y, CellAt(10, 4).y + kH / 2 + 17, 0.01f);
    // Type 67 has no step; a staying bullet waits on its cell.
    zvengine::RefPtr<zvBullet> still(Build(Rec(kStill, 10, 5, 1, 4)));
    EXPECT_FALSE(still->move_bullet(10, 5, bt_direction_up));
    zvengine::RefPtr<zvBullet> stay(Build(Rec(kStay, 10, 5, 1, 4)));
    const Vec2 at = stay->getPosition();
    ASSERT_TRUE(stay->move_bullet(10, 5, bt_direction_up));
    run(0.05);
    EXPECT_EQ(stay->getPosition(), at);
    EXPECT_EQ(stay->nGridY, 5);
    EXPECT_EQ(stay->nMoveLeft, 3);
    // A one-cell bullet's explosion is re-centred across the flight.
    ClearEffects();
    zvengine::RefPtr<zvBullet> narrow(Build(Rec(kNarrow, 4, 4, 2, 1)));
    m_Random.Script({0});
    narrow->move_bullet(4, 4, bt_direction_right);
    ASSERT_EQ(Blasts().size(), 1u);
    EXPECT_EQ(Blasts()[0]->getPosition(), (Vec2{CellAt(4, 4).x, CellAt(4, 4).y + kH / 2}));
}

TEST_F(BulletFlightTest, TheImpactTableByBulletType)
{
    struct Case {
        int type;
        int kind;       // 0: no animated explosion
        float scale;
        int quakes;     // the quake's count, 0 for none
        const char* sound;
        bool crater;
    } cases[] = {
        {1, 8, 0.4f, 0, "expld1", false},   {3, 8, 0.4f, 0, "expld1", false},
        {5, 0, 0, 8, nullptr, false},        {6, 3, 0.8f, 2, "expld2", true},
        {66, 3, 0.8f, 2, "expld2", false},   {7, 4, 1.0f, 2, "expld2", false},
        {11, 5, 1.0f, 0, "dianqiu", false},  {16, 6, 1.0f, 0, "expld1", false},
        {19, 8, 0.75f, 0, "expld1", false},  {24, 8, 0.9f, 2, "expld6", false},
        {41, 8, 1.0f, 2, "expld2", false},   {43, 4, 2.0f, 3, "expld2", false},
        {58, 4, 1.25f, 3, "expld2", false},  {46, 11, 1.5f, 0, "repair_ball", false},
        {53, 14, 1.25f, 0, nullptr, false},  {0, 0, 0, 0, nullptr, false},
        {17, 0, 0, 0, nullptr, false},
    };
    for (const Case& c : cases) {
        ClearEffects();
        zvengine::RefPtr<zvBullet> b(Build(Rec(kImpact + c.type, 12, 10, 4, 1)));
        m_Random.Script({0});
        b->col_event(bt_direction_left, 12, 10, false);
        auto blasts = Blasts();
        if (c.kind == 0) {
            EXPECT_TRUE(blasts.empty()) << c.type;
        } else {
            ASSERT_EQ(blasts.size(), 1u) << c.type;
            EXPECT_EQ(blasts[0]->m_nType, c.kind) << c.type;
            EXPECT_FLOAT_EQ(blasts[0]->getScale(), c.scale) << c.type;
        }
        ASSERT_EQ(m_Field.quakes.size(), c.quakes ? 1u : 0u) << c.type;
        if (c.quakes) {
            EXPECT_EQ(m_Field.quakes[0].count, c.quakes) << c.type;
        }
        if (c.sound) {
            EXPECT_EQ(played("audio/effect/" + std::string(c.sound) + ".mp3"), 1) << c.type;
        }
        EXPECT_EQ(OnMap<zvBlackKeng>().size(), c.crater ? 1u : 0u) << c.type;
    }
    // Type 11 is moved down half a cell after its own raise (kind 5).
    ClearEffects();
    zvengine::RefPtr<zvBullet> ball(Build(Rec(kImpact + 11, 12, 10, 4, 1)));
    ball->col_event(bt_direction_left, 12, 10, false);
    ASSERT_EQ(Blasts().size(), 1u);
    EXPECT_EQ(Blasts()[0]->getPosition(), (Vec2{CellAt(12, 10).x + kW, CellAt(12, 10).y}));
    // The second draw picks explosion 9 at its own scale.
    ClearEffects();
    zvengine::RefPtr<zvBullet> big(Build(Rec(kImpact + 19, 12, 10, 4, 1)));
    m_Random.Script({1});
    big->col_event(bt_direction_left, 12, 10, false);
    ASSERT_EQ(Blasts().size(), 1u);
    EXPECT_EQ(Blasts()[0]->m_nType, 9);
    EXPECT_FLOAT_EQ(Blasts()[0]->getScale(), 1.5f);
    // Quakes only within 32 cells of the camera.
    ClearEffects();
    zvengine::RefPtr<zvBullet> far(Build(Rec(kImpact + 6, 10, 30, 4, 1)));
    PlayerDataBase::CreateSingleInstance()->nCameraCellY = 62;
    far->col_event(bt_direction_left, 10, 30, false);
    EXPECT_TRUE(m_Field.quakes.empty());
    PlayerDataBase::CreateSingleInstance()->nCameraCellY = 61;
    far->col_event(bt_direction_left, 10, 30, false);
    EXPECT_EQ(m_Field.quakes.size(), 1u);
    // Sounds need a distance volume above 0.2.
    ClearEffects();
    m_fHeard = 0.2f;
    far->col_event(bt_direction_left, 10, 30, false);
    EXPECT_EQ(played("audio/effect/expld2.mp3"), 0);
    // Type 45 shows nothing when its range ran out, and explodes on a hit.
    m_fHeard = 1;
    ClearEffects();
    zvengine::RefPtr<zvBullet> mine(Build(Rec(kMine45, 12, 10, 4, 1)));
    mine->col_event(bt_direction_left, 12, 10, true);
    EXPECT_TRUE(Blasts().empty());
    mine->col_event(bt_direction_left, 12, 10, false);
    EXPECT_EQ(Blasts().size(), 1u);
}

TEST_F(BulletFlightTest, HeavyBlastsAndTheShockWave)
{
    struct Case {
        int type;
        float effectScale, craterScale;
        int quakes;
    } cases[] = {{13, 1.2f, 3.0f, 30}, {50, 0.45f, 1.0f, 15}, {64, 0.72f, 1.0f, 15}};
    for (const Case& c : cases) {
        ClearEffects();
        zvengine::RefPtr<zvBullet> b(Build(Rec(kImpact + c.type, 12, 10, 1, 1)));
        b->col_event(bt_direction_up, 12, 10, false);
        auto blasts = Blasts();
        ASSERT_EQ(blasts.size(), 1u) << c.type;
        EXPECT_EQ(blasts[0]->getPosition(), (Vec2{CellAt(12, 10).x + kW, CellAt(12, 10).y})) << c.type;
        EXPECT_FLOAT_EQ(blasts[0]->getScale(), c.effectScale) << c.type;
        EXPECT_EQ(zvtest::Shown(blasts[0]), "effect13_1.png");
        auto craters = OnMap<zvBlackKeng>();
        ASSERT_EQ(craters.size(), 1u);
        EXPECT_FLOAT_EQ(craters[0]->getScale(), c.craterScale);
        EXPECT_EQ(craters[0]->getLocalZOrder(), 1);
        EXPECT_EQ(craters[0]->getPosition(), (Vec2{CellAt(12, 10).x + kW, CellAt(12, 10).y - kH / 2}));
        ASSERT_EQ(m_Field.quakes.size(), 1u);
        EXPECT_EQ(m_Field.quakes[0].count, c.quakes);
        EXPECT_EQ(played("audio/effect/expld4.mp3"), 1);
    }
    // Heavy blasts shake only within 16 cells.
    ClearEffects();
    zvengine::RefPtr<zvBullet> far(Build(Rec(kImpact + 13, 12, 27, 1, 1)));
    far->col_event(bt_direction_up, 12, 27, false);
    EXPECT_TRUE(m_Field.quakes.empty());
    // Flying right with an even width the blast moves one column left.
    ClearEffects();
    zvengine::RefPtr<zvBullet> right(Build(Rec(kImpact + 13, 12, 10, 2, 1)));
    right->col_event(bt_direction_right, 12, 10, false);
    ASSERT_EQ(Blasts().size(), 1u);
    EXPECT_EQ(Blasts()[0]->getPosition(), (Vec2{CellAt(11, 10).x + kW, CellAt(11, 10).y}));
    // The shock wave of type 47: radius (4 + 2) / 2 x 24 / 3.
    ClearEffects();
    zvengine::RefPtr<zvBullet> wave(Build(Rec(kImpact + 47, 12, 10, 2, 1)));
    wave->col_event(bt_direction_right, 12, 10, false);
    auto waves = OnMap<zvEffcShockWave>();
    ASSERT_EQ(waves.size(), 1u);
    EXPECT_EQ(waves[0]->getPosition(), (Vec2{CellAt(12, 10).x + kW, CellAt(12, 10).y}));
    EXPECT_TRUE(Blasts().empty());
}

TEST_F(BulletFlightTest, CarpetsLayLinesFromTheFarSide)
{
    // 3 x 3 flying up from (10, 10): rows 10..12, the lowest (12) first.
    zvengine::RefPtr<zvBullet> b(Build(Rec(kCarpet, 10, 10, 1, 1)));
    b->col_event(bt_direction_up, 10, 10, false);
    auto blasts = Blasts();
    ASSERT_EQ(blasts.size(), 9u);
    for (zvExplode* e : blasts) {
        EXPECT_EQ(e->m_nType, 1);
        EXPECT_FLOAT_EQ(e->getScale(), 0.5f);
    }
    // Placed on (x, y) for a bullet flying in no direction (+w), then moved
    // by (-1.5 w, +1.5 h).
    EXPECT_EQ(blasts[0]->getPosition(), (Vec2{CellAt(10, 12).x + kW - 1.5f * kW, CellAt(10, 12).y + 1.5f * kH}));
    EXPECT_EQ(blasts[3]->getPosition().y, CellAt(10, 11).y + 1.5f * kH);
    EXPECT_EQ(blasts[8]->getPosition(), (Vec2{CellAt(12, 10).x + kW - 1.5f * kW, CellAt(12, 10).y + 1.5f * kH}));
    // The first line plays at once, the later ones after 0.1 s each.
    run(0.05);
    int shown = 0;
    for (zvExplode* e : blasts)
        shown += !zvtest::Shown(e).empty();
    EXPECT_EQ(shown, 3);
    run(0.1);
    shown = 0;
    for (zvExplode* e : blasts)
        shown += !zvtest::Shown(e).empty();
    EXPECT_EQ(shown, 6);

    // Flames of type 57 flying left: columns from the left.
    ClearEffects();
    zvengine::RefPtr<zvBullet> f(Build(Rec(kFlames, 10, 10, 4, 1)));
    f->col_event(bt_direction_left, 10, 10, false);
    std::vector<Sprite*> flames;
    for (Sprite* s : OnMap<Sprite>())
        if (!dynamic_cast<zvBullet*>(s) && !dynamic_cast<BattleTank*>(s))
            flames.push_back(s);
    ASSERT_EQ(flames.size(), 9u);
    EXPECT_TRUE(flames[0]->isVisible());
    EXPECT_FALSE(flames[3]->isVisible()) << "the second column waits 0.1 s";
    // A flame of no direction stays on the cell point before the shift.
    EXPECT_EQ(flames[0]->getPosition(), (Vec2{CellAt(10, 10).x - 1.5f * kW, CellAt(10, 10).y + 1.5f * kH}));
}

} // namespace
