// The battle tank view: its two builds and sign node, team colours and tags,
// stealth, flying, escorts and the buildings it stands in.
#include "battle_view_util.h"
#include "engine/core/Actions.h"
#include "ui/zvDrawHudBar.h"
#include "ui/zvShadowLabel.h"

using namespace zvengine;
using zvtest::Shown;

namespace {

class BattleTankTest : public zvtest::BattleViewTest {};

const Color3B kYellow{255, 234, 0}, kGreen{70, 255, 70}, kRed{255, 0, 0};

TEST_F(BattleTankTest, BothBuildsLayOutTheSignNode)
{
    // A 2 x 3 tank (H = 36) in the tank form, and the player form.
    BattleTank* ai = aiTank(Record(63, 5, 5, 2, "enemy"));
    // The sign node hangs on the map beside its view, not under it, so the view's own turning does
    // not tilt it. Its order of 10 draws it over the views, which stand at 4 to 7 in these tests.
    ASSERT_NE(ai->GetSignNode(), nullptr);
    EXPECT_EQ(ai->GetSignNode()->getParent(), m_Map.map.get());
    EXPECT_EQ(ai->GetSignNode()->getLocalZOrder(), 10);
    // H is half the height in points: 3 cells of 24 give 72, so 36. The name sits at H + 2, the HP
    // bar at H and the attachment bar at H - 3.
    EXPECT_EQ(ai->GetNickLabel()->getPosition(), (Vec2{-18, 38}));
    EXPECT_EQ(ai->GetHpBar()->getPosition(), (Vec2{0, 36}));
    EXPECT_EQ(ai->GetAttachHpBar()->getPosition(), (Vec2{-6.6f, 33}));
    EXPECT_FALSE(ai->GetHpBar()->isVisible());
    EXPECT_FALSE(ai->GetAttachHpBar()->isVisible());

    BattleTank* two = aiTank(Record(1, 9, 9, 1, "friend")); // 2 cells high: 26 / 24 / 21
    EXPECT_EQ(two->GetNickLabel()->getPosition(), (Vec2{-18, 26}));
    EXPECT_EQ(two->GetHpBar()->getPosition(), (Vec2{0, 24}));
    EXPECT_EQ(two->GetAttachHpBar()->getPosition(), (Vec2{-6.6f, 21}));

    // The same 2 x 3 row in the player form does not use its height: name and bar sit at 24 and
    // the attachment bar at 21, not at the 36 its size would give.
    BattleTank* mine = playerTank(Record(63, 12, 12, 1, "me"));
    EXPECT_EQ(mine->GetNickLabel()->getPosition(), (Vec2{-18, 24}));
    EXPECT_EQ(mine->GetHpBar()->getPosition(), (Vec2{0, 24}));
    EXPECT_EQ(mine->GetAttachHpBar()->getPosition(), (Vec2{-6.6f, 21}));
    EXPECT_EQ(mine->m_bPlayerTank, 1);

    // Team tags only on named non-player tanks, of the record's team.
    Node* tag = ai->GetNickLabel()->getChildByName("sptag");
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(Shown(dynamic_cast<Sprite*>(tag)), "team_tag_2.png");
    EXPECT_FLOAT_EQ(tag->getPositionX(), -12 - ai->GetNickLabel()->getContentSize().width / 2);
    EXPECT_EQ(mine->GetNickLabel()->getChildByName("sptag"), nullptr);
    BattleTank* nameless = aiTank(Record(1, 20, 20, 2, ""));
    EXPECT_EQ(nameless->GetNickLabel()->getChildByName("sptag"), nullptr);

    // Name colours: own yellow, team green, enemy red.
    EXPECT_EQ(mine->GetNickLabel()->getText()->getColor(), kYellow);
    EXPECT_EQ(two->GetNickLabel()->getText()->getColor(), kGreen);
    EXPECT_EQ(ai->GetNickLabel()->getText()->getColor(), kRed);
    // A team change recolours the name at once, but adds no tag where the name is empty; on a tank
    // that has a tag it swaps the picture, as the next lines check.
    nameless->SetTeamId(1);
    EXPECT_EQ(nameless->GetNickLabel()->getText()->getColor(), kGreen);
    EXPECT_EQ(nameless->GetNickLabel()->getChildByName("sptag"), nullptr);
    ai->SetTeamId(1);
    EXPECT_EQ(ai->GetNickLabel()->getText()->getColor(), kGreen);
    EXPECT_EQ(Shown(dynamic_cast<Sprite*>(ai->GetNickLabel()->getChildByName("sptag"))), "team_tag_1.png");

    // The views are filed and stand on the tile map with their sign nodes.
    EXPECT_EQ(m_Map.tanks.size(), 4u);
    EXPECT_EQ(ai->GetSignNode()->getPosition(), ai->getPosition());
}

TEST_F(BattleTankTest, DrawOrderScaleAndTheSignOnTheView)
{
    // Row 61 is kind 8 and row 62 has AI class 2; in the tank form these raise the draw order to 7
    // and 5, while row 61 in the player form stays at 4. Row 658 shrinks to 0.65 in both forms,
    // and the sign node takes the same scale.
    struct Case {
        int id;
        bool player;
        int z;
        float scale;
    } cases[] = {{1, false, 4, 1}, {61, false, 7, 1}, {62, false, 5, 1}, {61, true, 4, 1},
                 {658, false, 4, 0.65f}, {658, true, 4, 0.65f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        BattleTank* t = c.player ? playerTank(Record(c.id, 3, 3, 1, "x")) : aiTank(Record(c.id, 3, 3, 1, "x"));
        EXPECT_EQ(t->getParent(), m_Map.map.get());
        EXPECT_EQ(t->getLocalZOrder(), c.z);
        EXPECT_FLOAT_EQ(t->getScale(), c.scale);
        EXPECT_FLOAT_EQ(t->GetSignNode()->getScale(), c.scale);
    }
    // Kind 3 carries its sign on itself, without a level star or tag.
    BattleTank* k3 = aiTank(Record(60, 3, 3, 1, "x"));
    EXPECT_EQ(k3->GetSignNode()->getParent(), k3);
    EXPECT_EQ(k3->GetSignNode()->getLocalZOrder(), 10);
    EXPECT_EQ(k3->GetNickLabel()->getPosition(), (Vec2{0, 26}));
    EXPECT_EQ(k3->GetLevelStar(), nullptr);
    EXPECT_EQ(k3->GetNickLabel()->getChildByName("sptag"), nullptr);

    // A row-less record builds and files nothing.
    size_t filed = m_Map.tanks.size();
    // The failed view is never put on the map or filed, so this reference is what keeps the object
    // alive.
    RefPtr<BattleTank> none(BattleTank::create());
    EXPECT_FALSE(none->init_data(&m_Map, Record(999, 1, 1, 1), nullptr, true));
    EXPECT_FALSE(none->init_data(nullptr, Record(1, 1, 1, 1), nullptr, true));
    EXPECT_EQ(none->getParent(), nullptr);
    EXPECT_EQ(m_Map.tanks.size(), filed);
}

TEST_F(BattleTankTest, LevelStarAndGoMarker)
{
    ZVTankBasePk rec = Record(1, 4, 4, 1, "x");
    rec.nLevel = 3;
    BattleTank* t = aiTank(rec);
    ASSERT_NE(t->GetLevelStar(), nullptr);
    EXPECT_TRUE(t->GetLevelStar()->isVisible());
    EXPECT_EQ(Shown(t->GetLevelStar()), "lvstar3.png");
    EXPECT_EQ(t->GetLevelStar()->getPosition(), (Vec2{26, 20}));
    t->SetLevel(0, false);
    EXPECT_FALSE(t->GetLevelStar()->isVisible());

    t->SetTagGo();
    Node* go = t->GetSignNode()->getChildByName("tag_go");
    ASSERT_NE(go, nullptr);
    EXPECT_FALSE(t->GetNickLabel()->isVisible());
    t->EndTagGo();
    t->EndTagGo(); // scheduled once
    // The first EndTagGo leaves two actions on the marker; a second schedule would raise the
    // number.
    EXPECT_EQ(go->getNumberOfRunningActions(), 2u);
    run(2.9);
    EXPECT_EQ(t->GetSignNode()->getChildByName("tag_go"), nullptr);
    EXPECT_TRUE(t->GetNickLabel()->isVisible());
}

TEST_F(BattleTankTest, StealthOpacitiesAndTheCloak)
{
    BattleTank* own = aiTank(Record(1, 4, 4, 1));
    BattleTank* enemy = aiTank(Record(1, 8, 8, 2));
    // The second argument asks for the change at once, without fade or sound; that is why a single
    // play is counted after the later fade.
    own->SetHide(true, true);
    enemy->SetHide(true, true);
    EXPECT_EQ(own->getOpacity(), 127);
    EXPECT_EQ(enemy->getOpacity(), 0);
    EXPECT_FALSE(own->GetSignNode()->isVisible());
    own->SetHide(false, false); // a 0.5 s fade with the sound
    EXPECT_TRUE(own->GetSignNode()->isVisible());
    EXPECT_EQ(played("audio/effect/Stealth.mp3"), 1);
    run(0.6);
    EXPECT_EQ(own->getOpacity(), 255);

    // Hull 58 cloaks: hiding is at once with frames 6..1; showing waits 0.6 s.
    BattleTank* cloak = aiTank(Record(58, 12, 12, 2));
    size_t children = m_Map.map->getChildrenCount();
    cloak->SetHide(true, false);
    EXPECT_EQ(cloak->getOpacity(), 0);
    ASSERT_EQ(m_Map.map->getChildrenCount(), children + 1);
    Sprite* fx = nullptr;
    // The effect shares the cloaking tank's draw order. The loop keeps the last match, so the
    // effect has to come after other sprites of that order.
    for (Node* n : m_Map.map->getChildren())
        if (auto* s = dynamic_cast<Sprite*>(n); s && n->getLocalZOrder() == cloak->getLocalZOrder())
            fx = s;
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->getPosition(), cloak->getPosition());
    advance(0.01f);
    EXPECT_EQ(Shown(fx), "effect29_6.png");
    run(0.7);
    EXPECT_EQ(m_Map.map->getChildrenCount(), children); // removed itself
    cloak->SetHide(false, false);
    EXPECT_EQ(cloak->getOpacity(), 0);
    // 0.5 s falls inside the 0.6 s wait, 0.7 s after it, when the tank is fully drawn.
    run(0.5);
    EXPECT_EQ(cloak->getOpacity(), 0);
    run(0.2);
    EXPECT_EQ(cloak->getOpacity(), 255);

    // Without a battlefield view nothing happens.
    m_Map.battleView = false;
    own->SetHide(true, true);
    EXPECT_EQ(own->getOpacity(), 255);
}

TEST_F(BattleTankTest, FlyAwayAndBack)
{
    BattleTank* t = aiTank(Record(1, 4, 4, 1));
    t->SetPosition(4, 4);
    Vec2 start = t->getPosition();
    // The record's cell and move target change at once, while the view lifts off first: in 1.5 s
    // the body grows to 1.5 and its picture fades out, and only later does the view move. Code
    // that reads the cell in flight sees the landing place.
    t->SetFly(10, 12, 99);
    EXPECT_EQ(t->GetGridX(), 10);
    EXPECT_EQ(t->GetGridY(), 12);
    EXPECT_EQ(t->m_nMoveTargetX, 10);
    EXPECT_EQ(played("audio/effect/plane2.mp3"), 1);
    run(1.5);
    EXPECT_NEAR(t->GetBody()->getScale(), 1.5f, 0.01f);
    EXPECT_EQ(t->GetBody()->GetBitmap()->getOpacity(), 0);
    EXPECT_EQ(t->getPosition(), start); // the move waits 1.75 s
    run(1.6);
    // Facing up: 800 points up, then the view lands on its record cell.
    run(0.2);
    EXPECT_EQ(t->GetBody()->getScale(), 1.0f);
    EXPECT_EQ(t->GetBody()->GetBitmap()->getOpacity(), 255);
    Vec2 land = t->getPosition();
    t->SetPosition(10, 12);
    EXPECT_EQ(t->getPosition(), land);

    // The return sets cell, direction, scale 1.5 and a clear picture at once, then comes down
    // within 1.6 s to scale 1 and full opacity.
    t->SetFlyBack(3, 5, bt_direction_right);
    EXPECT_EQ(t->GetGridX(), 3);
    EXPECT_EQ(t->GetBody()->GetDirectType(), bt_direction_right);
    EXPECT_EQ(t->GetBody()->getScale(), 1.5f);
    EXPECT_EQ(t->GetBody()->GetBitmap()->getOpacity(), 0);
    run(1.6);
    EXPECT_EQ(t->GetBody()->getScale(), 1.0f);
    EXPECT_EQ(t->GetBody()->GetBitmap()->getOpacity(), 255);
}

TEST_F(BattleTankTest, EscortOnAHullKeepsItsSignUpright)
{
    BattleTank* host = aiTank(Record(64, 10, 10, 1, "boss"));
    ZVTankBasePk rec = Record(1, 0, 0, 1);
    // The offset is in cells relative to the host, so the record's own cell of 0, 0 plays no part.
    rec.nHenchOffsetX = 1;
    rec.nHenchOffsetY = 2;
    BattleTank* escort = aiTank(rec, host->GetBody());
    EXPECT_EQ(escort->getParent(), host->GetBody());
    EXPECT_EQ(escort->getLocalZOrder(), 4);
    Node* sign = escort->GetSignNode();
    EXPECT_EQ(sign->getParent(), host->GetBody());
    EXPECT_EQ(sign->getTag(), 100);
    // An escort gets no name label at all, unlike a nameless tank on the map, so callers must
    // allow for null.
    EXPECT_EQ(escort->GetNickLabel(), nullptr);
    host->GetBody()->setRotation(90);
    // The sign gets its counter-turn as the frame advances: 360 - 90 = 270 keeps it upright on the
    // turned body.
    advance(0.02f);
    EXPECT_FLOAT_EQ(sign->getRotation(), 270);
    escort->UpdateHenchPostion(); // host cell + offset (host row turns: rotated)
    int dx = 1, dy = 2;
    // The expected cell uses the same transform with the escort's 2 x 2 size, so this checks that
    // the host's cell and direction go in, not the transform's own numbers.
    RotTransOffset(host->m_pTankData, dx, dy, bt_direction_up, 2, 2);
    EXPECT_EQ(escort->GetGridX(), 10 + dx);
    EXPECT_EQ(escort->GetGridY(), 10 + dy);
    escort->setPosition((Vec2{5, 6}));
    // The map position is the plain sum of the escort, body and host positions; the body's 90
    // degree turn is left out of it.
    EXPECT_EQ(escort->getMapPosition(), (Vec2{5 + host->GetBody()->getPositionX() + host->getPositionX(),
                                             6 + host->GetBody()->getPositionY() + host->getPositionY()}));
}

TEST_F(BattleTankTest, TriggeredBuildingsOpenAndCloseDoors)
{
    ZVBtObject* door = building(BuildingRecord(60, 5, 5, 1, 100)); // 3 x 1 door (kind 3)
    ZVBtObject* house = building(BuildingRecord(52, 20, 20, 1, 100));
    BattleTank* t = aiTank(Record(1, 5, 4, 1)); // 2 x 2 over (5..6, 4..5)
    t->AddTriggleObject(door);
    t->AddTriggleObject(door);
    t->AddTriggleObject(house);
    t->AddTriggleObject(nullptr);
    EXPECT_EQ(t->GetTriggleObjectCount(), 2u);
    // For a door bAnimState false means open and true closed; the start of a move opens it.
    t->CheckMoveStartEventForTriggleObject(nullptr);
    EXPECT_FALSE(door->bAnimState);
    EXPECT_TRUE(house->bAnimState); // not a door
    // The end of a move drops each building the tank no longer overlaps. The tank covers row 5,
    // where the door is, but is far from the house at 20, 20.
    t->CheckMoveEndEventForTriggleObject(nullptr);
    // Still in the door; left the house.
    ASSERT_EQ(t->GetTriggleObjectCount(), 1u);
    EXPECT_EQ(t->m_vecTriggleObject[0].get(), door);
    // Moves the record's cell clear of the door; the next move end then lets go of it and closes
    // it.
    t->SetGridCell(0, 0);
    t->CheckMoveEndEventForTriggleObject(nullptr);
    EXPECT_EQ(t->GetTriggleObjectCount(), 0u);
    EXPECT_TRUE(door->bAnimState);
    t->AddTriggleObject(door);
    t->CheckMoveStartEventForTriggleObject(nullptr);
    // Clearing the list closes an open door too, or it would stay open with no tank left to close
    // it.
    t->RemoveAllTriggleObject();
    EXPECT_EQ(t->GetTriggleObjectCount(), 0u);
    EXPECT_TRUE(door->bAnimState);
}

TEST_F(BattleTankTest, ReleaseTakesTheSignNodeAway)
{
    BattleTank* t = aiTank(Record(1, 4, 4, 1, "x"));
    RefPtr<Node> sign = t->GetSignNode();
    t->m_bRemoteMove = 1;
    t->Release();
    EXPECT_EQ(sign->getParent(), nullptr);
    EXPECT_EQ(t->GetSignNode(), nullptr);
    EXPECT_EQ(t->GetHpBar(), nullptr);
    EXPECT_EQ(t->GetBody(), nullptr);
    EXPECT_EQ(t->m_bRemoteMove, 0);
}

TEST_F(BattleTankTest, TurnsForAStep)
{
    // With a turret the hull only aligns with the step's axis.
    BattleTank* turret = aiTank(Record(1, 4, 4, 1)); // facing up (0)
    turret->m_tankBasePk.base.nMoveSpeed = 200;
    // UpdateDirect takes the step's target cell and measures it from the record's cell, which it
    // leaves at 4, 4, so all the turret's steps start from there. y grows downwards: 4, 3 is up
    // and 4, 5 is down.
    turret->UpdateDirect(4, 4); // no step: nothing
    EXPECT_EQ(turret->GetBody()->getActionByTag(101), nullptr);
    turret->UpdateDirect(4, 3); // along y while facing up: already aligned
    EXPECT_EQ(turret->GetBody()->getActionByTag(101), nullptr);
    turret->UpdateDirect(5, 4);
    ASSERT_NE(turret->GetBody()->getActionByTag(101), nullptr);
    ASSERT_NE(turret->GetShadowNode()->getActionByTag(101), nullptr);
    run(0.25);
    EXPECT_FLOAT_EQ(turret->GetBody()->getRotation(), 90);
    EXPECT_FLOAT_EQ(turret->GetShadowNode()->getRotation(), 90);
    turret->UpdateDirect(4, 5); // along y while facing right: to 180
    run(0.25);
    EXPECT_FLOAT_EQ(turret->GetBody()->getRotation(), 180);

    // Without a turret the record takes the step's direction; none for no step.
    BattleTank* raider = aiTank(Record(3, 8, 8, 1));
    ASSERT_EQ(raider->GetWeapon(), nullptr);
    raider->m_tankBasePk.base.nMoveSpeed = 100;
    raider->UpdateDirect(9, 8);
    EXPECT_EQ(raider->m_tankBasePk.base.nWeaponDirect, bt_direction_right);
    run(0.3);
    EXPECT_EQ(raider->GetBody()->GetDirectType(), bt_direction_right);
    raider->UpdateDirect(8, 8);
    EXPECT_EQ(raider->m_tankBasePk.base.nWeaponDirect, bt_direction_none);
}

TEST_F(BattleTankTest, TheSignNodeFollowsPositionAndScale)
{
    BattleTank* t = aiTank(Record(1, 4, 4, 1, "x"));
    t->SetPosition(6, 7);
    EXPECT_EQ(t->GetGridX(), 6);
    EXPECT_EQ(t->m_nMoveTargetY, 7);
    Vec2 p = m_Map.GetGroundLayerNode()->getPositionAt(6, 7);
    EXPECT_EQ(t->getPosition(), (Vec2{p.x + 24, p.y}));
    EXPECT_EQ(t->GetSignNode()->getPosition(), t->getPosition());
    // The sign is a sibling, not a child, so a move by an action must reach it through the view;
    // the grid cell takes no part.
    t->runAction(MoveAction::by(0.1, {30, 0}));
    run(0.2);
    EXPECT_EQ(t->GetSignNode()->getPosition(), t->getPosition());
    t->setScale(1.5f);
    EXPECT_FLOAT_EQ(t->GetSignNode()->getScale(), 1.5f);
    EXPECT_EQ(t->getContentSize(), t->GetBody()->getContentSize());
}

// A view that goes without Release takes its sign node (and the bar timer
// that calls back into it) along.
TEST_F(BattleTankTest, AViewGoneWithoutReleaseTakesItsSignAlong)
{
    RefPtr<Node> sign;
    {
        BattleTank* t = aiTank(Record(1, 4, 4, 1, "x"));
        t->SetHp(50, 100, 10, 100);
        sign = t->GetSignNode();
        // Both holders must let go, the list and the map. A reference left in either would keep
        // the view alive and the test would prove nothing.
        m_Map.tanks.clear();
        t->removeFromParent();
    }
    advance(0.01f); // the view goes with the frame's autorelease pool
    EXPECT_EQ(sign->getParent(), nullptr);
    // Runs past the five seconds of the bar timer started by SetHp; a timer that outlived its view
    // would call into freed memory here.
    run(5.2);

    ZVBtObject* b = building(BuildingRecord(401, 4, 4, 1, 100));
    b->SetHud(50);
    RefPtr<Node> bSign = b->pSignNode;
    // This building has two nodes outside itself, the sign and the belt, and both must go with it.
    RefPtr<Node> belt = b->pConveyer;
    m_Map.buildings.clear();
    b->removeFromParent();
    advance(0.01f);
    EXPECT_EQ(bSign->getParent(), nullptr);
    EXPECT_EQ(belt->getParent(), nullptr);
    run(5.2);
}

TEST_F(BattleTankTest, LevelUpLookAndThePictureOnlyBuild)
{
    BattleTank* t = aiTank(Record(1, 4, 4, 1, "x"));
    size_t children = t->getChildrenCount();
    t->SetLevel(4, true);
    EXPECT_EQ(zvtest::Shown(t->GetLevelStar()), "lvstar4.png");
    EXPECT_EQ(played("audio/effect/levelup.mp3"), 1);
    ASSERT_EQ(t->getChildrenCount(), children + 1);
    Node* fx = t->getChildren().back();
    EXPECT_EQ(fx->getPosition(), (Vec2{0, 67}));
    EXPECT_EQ(fx->getLocalZOrder(), 10);
    run(0.5); // six frames of 0.075 s, then gone
    EXPECT_EQ(t->getChildrenCount(), children);

    // The tank info bar's picture: parts and sign, but not on the map.
    ZVPlayerTankBasePk rec{};
    rec.base = Record(1, 4, 4, 1, "me");
    size_t filed = m_Map.tanks.size();
    RefPtr<BattleTank> picture(BattleTank::create());
    // The false third argument keeps the view off the map and its list; playerTank passes true.
    ASSERT_TRUE(picture->init_data(&m_Map, rec, false, true));
    EXPECT_EQ(picture->getParent(), nullptr);
    EXPECT_EQ(m_Map.tanks.size(), filed);
    EXPECT_NE(picture->GetBody(), nullptr);
    EXPECT_NE(picture->GetHpBar(), nullptr);
    // A second build reuses the sign, name and bars.
    zvDrawHudBar* bar = picture->GetHpBar();
    ASSERT_TRUE(picture->init_data(&m_Map, rec, false, true));
    EXPECT_EQ(picture->GetHpBar(), bar);
    // The picture is not in m_Map.tanks, so TearDown would not release it.
    picture->Release();
}

TEST_F(BattleTankTest, EscortOnAHostTank)
{
    BattleTank* host = aiTank(Record(64, 10, 10, 1, "carrier"));
    host->SetPosition(10, 10);
    // Here the host is the tank itself, not its body as above, so the rider's map position adds
    // the host's position only.
    BattleTank* rider = aiTank(Record(1, 0, 0, 1), host);
    EXPECT_EQ(rider->getParent(), host);
    EXPECT_EQ(rider->GetSignNode()->getParent(), host);
    EXPECT_EQ(rider->GetSignNode()->getTag(), 100);
    rider->setPosition(Vec2{3, 4});
    EXPECT_EQ(rider->GetSignNode()->getPosition(), (Vec2{3, 4}));
    EXPECT_EQ(rider->getMapPosition(), (host->getPosition() + Vec2{3, 4}));
}

// The tile map going first (with views only it holds) frees views whose
// sign nodes stand beside them on it.
TEST_F(BattleTankTest, ATileMapGoingWithItsViews)
{
    BattleTank* t = aiTank(Record(1, 4, 4, 1, "x"));
    t->SetHp(50, 100, 10, 100);
    ZVBtObject* b = building(BuildingRecord(401, 10, 10, 1, 100));
    b->SetHud(50);
    // With the lists emptied the map's children are the last holders of the views, so removing the
    // map frees view and sign in one go.
    m_Map.tanks.clear();
    m_Map.buildings.clear();
    m_Map.map->removeFromParent();
    m_Map.map = nullptr;
    run(5.2);
    // A one-cell map goes back in, so that m_Map.map is not null when the fixture is torn down.
    m_Map.map = TileMap::createWithXml("<map orientation=\"orthogonal\" width=\"1\" height=\"1\" tilewidth=\"24\" "
                                       "tileheight=\"24\"><layer name=\"ground\" width=\"1\" height=\"1\">"
                                       "<data encoding=\"csv\">0</data></layer></map>",
                                       "");
}

} // namespace
