// Every frame name the sample tables make the tank views and explosions ask
// for is in the placeholder art: views of every tank row at every picture
// stage, their fire, every attachment level and every infantry posture.
#include "data/TerrainTableManager.h"
#include "data/WeaponTableManager.h"
#include "data/ZVGameDataLoader.h"
#include "engine/core/Actions.h"
#include "engine/render/Animation.h"
#include "sprites/bullet/zvExplode.h"
#include "battle_view_util.h"
#include "data/LevelUpTableManager.h"
#include "sprites/tank/zvTankParts.h"
#include "sprites_test_util.h"

#include <filesystem>
#include <map>
#include <set>

using namespace zvengine;
using zvtest::Shown;

namespace {

// Fixture on the full sample tables and the atlases under main/tank. It derives from RenderTest
// and not from SpriteTest, whose small tables would stand in for the sample rows.
class SampleArtTest : public zvtest::RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        // Tables are shared by the whole program, so rows left by another test are dropped before
        // the sample data is loaded.
        zvgametest::ReleaseAllTables();
        zvengine::FileUtils::Instance()->addSearchPath(ZV_PACKED_CONTENT_DIR);
        // Each .plist in the tree is added, so a new atlas below main/tank is picked up without a
        // list to maintain. One that fails to load ends the setup.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(zvtest::ContentFile("main/tank")))
            if (entry.path().extension() == ".plist") {
                ASSERT_TRUE(FrameCache::Instance()->addAtlas(entry.path().string())) << entry.path();
            }
        // root has to stay alive over both loaders, so it is a named object; a temporary would end
        // with its own statement.
        zvgametest::ContentRoot root(ZV_PACKED_CONTENT_DIR);
        ASSERT_TRUE(ZVLoadBaseChat());
        ASSERT_TRUE(ZVLoadGameTables());
    }
    void TearDown() override
    {
        // Views hold pointers to table rows (m_pTankData), so the render side is torn down before
        // the tables are released.
        RenderTest::TearDown();
        zvgametest::ReleaseAllTables();
    }

    // Every part picture of the tree has its frame (a missing one is an
    // empty part named after the frame).
    void expectPictures(Node* node, const std::string& where)
    {
        // Nodes of other types are not judged, but their children are still visited.
        if (auto* part = dynamic_cast<ZVEffectSprite*>(node)) {
            EXPECT_NE(part->getFrame(), nullptr) << where << ": " << part->getName();
        }
        for (Node* child : node->getChildren())
            expectPictures(child, where);
    }
    // The frames an animation on the sprite shows over seconds, distinct.
    std::set<std::string> shownOver(Sprite* sprite, double seconds)
    {
        std::set<std::string> out;
        advance(0);
        // A step of 0.05 s is half a frame of a 0.1 s animation, so no frame is jumped over. A
        // sprite without a frame adds the empty string, which callers look for with count("").
        for (double t = 0; t < seconds; t += 0.05) {
            out.insert(Shown(sprite));
            advance(0.05f);
        }
        return out;
    }
    zvtest::RecordedSound m_Sound;
};

TEST_F(SampleArtTest, EveryTankRowFindsItsFrames)
{
    const auto& rows = TankDataTableManager::GetInstance()->GetDataMap();
    // With an empty table the loop would pass without checking anything.
    ASSERT_FALSE(rows.empty());
    for (const auto& [id, row] : rows) {
        for (int generation = 0; generation <= 2; ++generation) {
            std::string where = "row " + std::to_string(id) + " stage " + std::to_string(generation + 1);
            zvTank* view = zvTank::create();
            view->init_data(row, generation, true);
            scene()->addChild(view);
            expectPictures(view, where);
            zvBody* body = view->GetBody();
            ASSERT_NE(body, nullptr) << where;
            if (!view->isInfantry()) {
                ASSERT_NE(body->GetMoveAnimation(), nullptr) << where;
                // The first offset counts the move pictures beyond the first: a row with 0 has one
                // frame, a row with 1 has two.
                EXPECT_EQ(body->GetMoveAnimation()->getFrameCount(), size_t(row->m_nBodyOffsets[0] + 1)) << where;
            }
            for (int slot = 0; slot < Table_TankData::kWeaponSlots; ++slot) {
                // An empty slot is null. Infantry is left out because its shots are animations of
                // the body, which the next test covers.
                const Table_Weapon* weapon = row->m_pWeapons[slot];
                if (!weapon || view->isInfantry())
                    continue;
                view->DoFire(slot);
                advance(0);
                // A tank with a turret shows the muzzle effect there, one without shows it on the
                // hull.
                Sprite* muzzle = view->GetWeapon() ? view->GetWeapon()->GetFireBitmap() : body->GetFireBitmap();
                // Effect ids below 1 name no picture. Otherwise the first frame has to be on show
                // after advance(0): id 3 gives "effect3_1.png".
                if (weapon->m_nFireEffect[0] >= 1) {
                    EXPECT_EQ(Shown(muzzle), "effect" + std::to_string(weapon->m_nFireEffect[0]) + "_1.png")
                        << where << " weapon " << weapon->m_nId;
                }
            }
            // The same view gets each attachment in turn, at the level of the current stage, and
            // the whole tree is checked again after each change.
            for (const auto& [attachmentId, attachment] : TankAttachmentTableManager::GetInstance()->GetDataMap()) {
                view->SetAttachMent(attachmentId, generation);
                expectPictures(view, where + " attachment " + std::to_string(attachmentId));
            }
            // Without this the scene would gather three views for each row, and every advance
            // would step them all.
            view->removeFromParent();
        }
    }
}

// Every infantry row walks, crawls and fires through its whole run in each
// direction and dies in every way.
TEST_F(SampleArtTest, EveryInfantryPostureFindsItsFrames)
{
    // Counted so that a table without infantry rows fails the test at the end.
    int soldiers = 0;
    for (const auto& [id, row] : TankDataTableManager::GetInstance()->GetDataMap()) {
        if (row->m_nKind != 7)
            continue;
        ++soldiers;
        int kind = row->m_nBodyId;
        // These two kinds have a lying shot of 16 frames, twice the usual eight.
        bool wide = kind == 202 || kind == 203;
        // Kinds above 203 have no lying pictures, so their shot keeps its eight frames even when
        // the lying flag is set.
        bool canLie = kind <= 203;
        for (int d = 1; d <= 4; ++d) {
            std::string where = "row " + std::to_string(id) + " direction " + std::to_string(d);
            struct Posture {
                bool lying, fire;
                size_t frames;
            };
            const Posture postures[] = {
                {false, false, 6},
                {true, false, 4},
                {false, true, 8},
                {true, true, !canLie ? 8u : wide ? 16u : kind == 201 ? 10u : 8u},
            };
            for (const Posture& p : postures) {
                // Each posture gets a fresh view, so no direction, lying state or running
                // animation carries over from the one before.
                zvTank* view = zvTank::create();
                view->init_data(row, 0, true);
                scene()->addChild(view);
                zvBody* body = view->GetBody();
                body->setInfantryDropGround(p.lying, bt_direction_type(d));
                if (p.fire)
                    body->setInfantryDoFire(bt_direction_type(d));
                else
                    body->setInfantryBodyActionState(true, bt_direction_type(d), false);
                // The time covers one full run, so the count of distinct names has to equal its
                // length: a shot of 16 frames is watched for 1.6 s.
                EXPECT_EQ(shownOver(body->GetBitmap(), 0.1 * double(p.frames)).size(), p.frames)
                    << where << (p.lying ? " lying" : "") << (p.fire ? " firing" : " moving");
                expectPictures(view, where);
                view->removeFromParent();
            }
        }
        for (int death = 0; death <= 3; ++death) {
            // A death can pick among several runs at random, so each is tried under six fixed
            // seeds.
            for (unsigned seed = 1; seed <= 6; ++seed) {
                std::srand(seed);
                zvTank* view = zvTank::create();
                view->init_data(row, 0, true);
                scene()->addChild(view);
                view->setInfantryDeath(bt_infantry_deathtype(death));
                std::set<std::string> shown = shownOver(view->GetBody()->GetBitmap(), 0.8);
                EXPECT_EQ(shown.count(""), 0u) << id << " death " << death;
                // Eight frames of 0.1 s fit into the 0.8 s watched. Death 3 may be a single still
                // picture, so one name is enough there.
                EXPECT_GE(shown.size(), death == 3 ? 1u : 8u) << id << " death " << death;
                view->removeFromParent();
            }
        }
    }
    EXPECT_GT(soldiers, 0);
}

// The explosion kinds of the terrain rows and the sounded kinds play their
// twenty frames.
TEST_F(SampleArtTest, ExplosionKindsFindTheirFrames)
{
    // Kinds 1 to 6 are tested even if no terrain row names them. The set drops duplicates, and
    // rows with an effect of 0 or less add nothing.
    std::set<int> kinds = {1, 2, 3, 4, 5, 6};
    for (const auto& [id, row] : TerrainTableManager::GetInstance()->GetDataMap())
        if (row->m_nDestroyEffect[0] > 0)
            kinds.insert(row->m_nDestroyEffect[0]);
    for (int kind : kinds) {
        zvExplode* e = zvExplode::create();
        ASSERT_TRUE(e->init_data(kind, {0, 0}, 0.05f, 0, 1.0f, false, 1));
        scene()->addChild(e);
        // Twenty samples 0.05 s apart give twenty names only if each meets a different frame, so a
        // skipped or repeated frame lowers the count.
        EXPECT_EQ(shownOver(e, 1.0).size(), size_t(zvExplode::kMaxFrames)) << "kind " << kind;
    }
}

// Every building row of the sample table shows its picture, life stages,
// animated part and team overlay; every team and level has its sign art.
TEST_F(SampleArtTest, BuildingRowsAndSignsFindTheirFrames)
{
    // SetUp loads only what lies under main/tank; buildings and signs need these two atlases as
    // well.
    for (const char* atlas : {"main/map/build/anim.plist", "main/ui/anim.plist"})
        ASSERT_TRUE(FrameCache::Instance()->addAtlas(zvtest::ContentFile(atlas))) << atlas;
    zvtest::FakeLattice map;
    ASSERT_TRUE(map.map);
    // Actions advance only in a running scene, so the map that the buildings are given is put into
    // it first.
    scene()->addChild(map.map.get());
    int n = 0;
    for (const auto& [id, row] : BuildingTableManager::GetInstance()->GetDataMap()) {
        if (id == 88)
            continue; // a ground tile, never a view
        ZVBuildingPk rec{};
        rec.nBuildingId = id;
        // Counted row by row, this is the third cell of the third row.
        rec.nCellIndex = 2 * zvtest::FakeLattice::kSize + 2;
        rec.nTeam = 1;
        rec.nTeamCode = 1;
        // The state is a single byte: negative hit points become 0 and large ones keep the
        // remainder, so 300 turns into 44.
        rec.nState = uint8_t(std::max(row->m_nMaxHp, 0) % 256);
        ZVBtObject* b = ZVBtObject::create();
        ASSERT_TRUE(b->init_data(&map, row, rec));
        EXPECT_NE(b->pMainSprite->getFrame(), nullptr) << id;
        // Kinds 2 and 6 may come without life-stage pictures; a row of another kind must have at
        // least one.
        if (row->m_nKind != 2 && row->m_nKind != 6) {
            EXPECT_GE(b->vecFrames.size(), 1u) << id;
        }
        if (Node* part = b->getChildByName("AnimObj"); part && row->m_nFrameCount > 0) {
            // At 0.25 s a frame, 4 frames are watched for 1.1 s. The extra 0.1 s makes sure the
            // last one is sampled, and if the run starts over it only adds a name the set already
            // holds. A part that is no Sprite arrives as null, for which Shown gives the empty
            // string caught below.
            std::set<std::string> shown = shownOver(dynamic_cast<Sprite*>(part), 0.25 * row->m_nFrameCount + 0.1);
            EXPECT_EQ(shown.count(""), 0u) << id;
            EXPECT_EQ(shown.size(), size_t(row->m_nFrameCount)) << id;
        }
        if (id == 53 || id == 410 || id == 428) {
            EXPECT_NE(b->pTeamOverlay, nullptr) << id;
        }
        b->Release();
        b->removeFromParent();
        ++n;
    }
    EXPECT_GT(n, 0);
    for (int team = 1; team <= 2; ++team)
        EXPECT_TRUE(FrameCache::Instance()->hasFrame(ZVFrameName("team_tag_%d.png", team))) << team;
    for (const auto& [level, row] : LevelUpTableManager::GetInstance()->GetDataMap())
        EXPECT_TRUE(FrameCache::Instance()->hasFrame(ZVFrameName("lvstar%d.png", level))) << level;
    EXPECT_TRUE(FrameCache::Instance()->hasFrame("tag_go.png"));
}

// The bullet views of the sample weapons: the still of every type that
// shows one, all nine frames of the animated ones, the planes of the air
// strikes and the aim grid's pieces.
TEST_F(SampleArtTest, SampleWeaponBulletsFindTheirFrames)
{
    auto has = [](const std::string& name) { return FrameCache::Instance()->getFrame(name) != nullptr; };
    // Rows with these bullet types are counted but skipped, as no picture is expected for them.
    const std::set<int> noLook = {0, 2, 5, 12, 26, 29, 62, 63, 67};
    // Types that need frames 1 to 9. A type in neither set needs only its frame 1.
    const std::set<int> animated = {4, 7, 8, 10, 11, 17, 18, 20, 22, 23, 24, 25, 27, 37, 39, 41, 44, 46, 56};
    // Maps a bullet type to the body picture of its plane: 28 needs "body21_1a1.png" besides its
    // own "bullet28_1.png".
    const std::map<int, int> planes = {{28, 21}, {30, 22}, {42, 30}, {48, 46}, {51, 46}, {57, 60}};
    int rows = 0;
    for (const auto& [id, row] : WeaponTableManager::GetInstance()->GetDataMap()) {
        const int t = row->m_nKind;
        ++rows;
        if (noLook.count(t))
            continue;
        if (animated.count(t)) {
            for (int f = 1; f <= 9; ++f) {
                EXPECT_TRUE(has("bullet" + std::to_string(t) + "_" + std::to_string(f) + ".png")) << id << " " << f;
            }
        } else {
            EXPECT_TRUE(has("bullet" + std::to_string(t) + "_1.png")) << "weapon " << id;
        }
        if (auto plane = planes.find(t); plane != planes.end()) {
            EXPECT_TRUE(has("body" + std::to_string(plane->second) + "_1a1.png")) << "weapon " << id;
        }
    }
    EXPECT_GT(rows, 0);
    // The pieces of the aim grid are not tied to a weapon row, so they are checked once, outside
    // the loop.
    for (int f = 1; f <= 5; ++f) {
        EXPECT_TRUE(has("effect18_" + std::to_string(f) + ".png")) << f;
    }
}

} // namespace
