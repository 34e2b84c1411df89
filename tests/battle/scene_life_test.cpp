#include "battle_scene_fixture.h"

#include "app/LoginMainScene.h"
#include "engine/render/Font.h"
#include "engine/render/FrameCache.h"
#include "engine/render/SpriteFrame.h"
#include "engine/ui/Text.h"

#include <gmock/gmock.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace {

using battletest::BattleSceneTest;
using battletest::PumpLog;

// A TCP socket bound and listening on a loopback port, which the host then
// cannot take.
class HeldPort {
public:
    HeldPort()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(m_fd, 1) == 0) {
            socklen_t len = sizeof a;
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
            m_port = ntohs(a.sin_port);
        }
    }
    ~HeldPort()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

class SceneLifeTest : public BattleSceneTest {
protected:
    BattleFeildScene* EnterWithPumps()
    {
        ZVSetBattlePumps(&pumps);
        BattleFeildScene* scene = Enter();
        run(1.5); // the curtain is open
        return scene;
    }
    bool DialogShows(const std::string& text) const
    {
        zvengine::Scene* scene = director()->getRunningScene();
        for (zvengine::Node* child : scene ? scene->getChildren() : std::vector<zvengine::Node*>{})
            if (dynamic_cast<zvDialogBox*>(child))
                for (zvengine::Node* part : child->getChildren())
                    if (auto* t = dynamic_cast<zvengine::Text*>(part); t && t->getString() == text)
                        return true;
        return false;
    }
    PumpLog pumps;
};

// Leaving closes the curtain, and 1.5 s later the scene is released and a
// login scene replaces it; the connections close at once with reason 0,
// "UseCheckVersion" is stored, and a second request meanwhile does nothing.
TEST_F(SceneLifeTest, ExitClosesTheCurtainAndReplacesTheSceneWithTheLoginSceneLater)
{
    BattleFeildScene* scene = EnterWithPumps();
    ASSERT_NE(scene, nullptr);
    zvengine::RefPtr<BattleFeildScene> kept(scene); // past its replacement
    ASSERT_TRUE(host->IsListening());
    ASSERT_GT(host->GetBattleFeild().GetPlayerCount(), 0);

    BattleFeildScene::exitGameScene(nullptr);
    EXPECT_TRUE(PlayerDataBase::ctl_lock);
    EXPECT_TRUE(store->bUseCheckVersion);
    EXPECT_TRUE(zvengine::UserDefaults::Instance()->getBoolForKey("UseCheckVersion", false));
    EXPECT_FALSE(host->IsListening());
    EXPECT_EQ(host->GetBattleFeild().GetPlayerCount(), 0);
    EXPECT_LT(ClientProcessor::GetInstance()->GetSocket(), 0);
    EXPECT_LT(GameProcessor::GetInstance()->GetSocket(), 0);
    EXPECT_EQ(scene->GetLoading()->GetLoadingType(), BattleLoading::close);
    EXPECT_FLOAT_EQ(director()->getClearColor().r, 0.0f);

    const int closing = BattleLoading::m_3dActionType;
    BattleFeildScene::exitGameScene(nullptr);
    BattleFeildScene::restartBattleFeild(0);
    EXPECT_EQ(BattleLoading::m_3dActionType, closing) << "ignored while the switch is under way";

    run(1.4);
    EXPECT_EQ(running(), scene);
    EXPECT_EQ(g_pBattleFeildScene, scene);
    run(0.2);
    EXPECT_EQ(g_pBattleFeildScene, nullptr);
    EXPECT_EQ(scene->GetBattleFeild(), nullptr) << "released";
    advance(0);
    EXPECT_NE(dynamic_cast<LoginMainScene*>(running()), nullptr);

    // Without a scene both requests are ignored.
    PlayerDataBase::ctl_lock = false;
    BattleFeildScene::exitGameScene(nullptr);
    BattleFeildScene::restartBattleFeild(0);
    EXPECT_FALSE(PlayerDataBase::ctl_lock);
}

// While the scene runs the labels' glyphs go into the clear room of the
// units' page, so the tanks' names join the units' batches; the room goes
// back when the login scene replaces the battle.
TEST_F(SceneLifeTest, TheRunningSceneLendsTheUnitsPagesGlyphRoomToTheLabels)
{
    zvengine::FontCache* fonts = zvengine::FontCache::Instance();
    EXPECT_EQ(fonts->getGlyphAreaTexture(), nullptr);
    BattleFeildScene* scene = EnterWithPumps();
    ASSERT_NE(scene, nullptr);
    zvengine::FrameCache* frames = zvengine::FrameCache::Instance();
    const zvengine::SpriteFrame* room = frames->getFrame(BattleFeildScene::kGlyphRoomFrame);
    const zvengine::SpriteFrame* bullet = frames->getFrame("bullet1_1.png");
    ASSERT_TRUE(room && bullet);
    EXPECT_EQ(room->getTexture(), bullet->getTexture());
    EXPECT_EQ(fonts->getGlyphAreaTexture(), bullet->getTexture());
    const zvengine::FontCache::Chain* chain = fonts->chain("");
    ASSERT_TRUE(chain);
    const zvengine::Glyph& g = fonts->glyph(*chain, 15, 'W');
    EXPECT_EQ(g.texture, bullet->getTexture()->getId());
    EXPECT_TRUE(room->getRect().contains(g.rect.origin));

    // The leaving may drop the frames.
    const uint32_t unitsPage = bullet->getTexture()->getId();
    BattleFeildScene::exitGameScene(nullptr);
    run(1.6);
    advance(0);
    EXPECT_NE(dynamic_cast<LoginMainScene*>(running()), nullptr);
    EXPECT_EQ(fonts->getGlyphAreaTexture(), nullptr);
    EXPECT_NE(fonts->glyph(*fonts->chain(""), 15, 'W').texture, unitsPage);
}

// Restart: the curtain closes, 1.5 s later the host's battle is freed, the
// listener reopened and a battle started on the saved map at its
// difficulty, or the record's map raised to 1000, or the map asked for.
TEST_F(SceneLifeTest, RestartStartsTheSavedTheRecordsOrTheGivenMap)
{
    BattleFeildScene* scene = EnterWithPumps();
    ASSERT_NE(scene, nullptr);
    struct Case {
        int saveMap, saveHard, recordMap, recordHard, asked;
        int map, hard;
    };
    const Case cases[] = {
        {2001, 2, 501, 1, 0, 2001, 2},
        {0, 3, 501, 1, 0, 1000, 1},
        {0, 0, 1002, 2, 0, 1002, 2},
        {2001, 2, 501, 1, 2002, 2002, 2},
    };
    for (const Case& c : cases) {
        store->m_game_save->nMapId = c.saveMap;
        store->m_game_save->nLevelHard = c.saveHard;
        store->m_player->nMapId = c.recordMap;
        store->m_player->nLevelHard = c.recordHard;
        BattleFeild::bLocalHost = false;
        BattleFeildScene::restartBattleFeild(c.asked);
        EXPECT_TRUE(PlayerDataBase::ctl_lock);
        run(1.4);
        EXPECT_TRUE(PlayerDataBase::ctl_lock) << "not yet";
        run(0.2);
        EXPECT_TRUE(host->IsListening());
        EXPECT_TRUE(BattleFeild::bLocalHost);
        EXPECT_FALSE(PlayerDataBase::ctl_lock) << "the new battle's snapshot clears it";
        GhostBattleFeild& battle = host->GetBattleFeild();
        ASSERT_GT(battle.GetPlayerCount(), 0) << c.map;
        EXPECT_NE(battle.GetMaps().find(c.map), nullptr) << c.map;
        EXPECT_EQ(int(battle.GetLevelHard()), c.hard) << c.map;
        run(1.5);
        EXPECT_FALSE(scene->GetLoading()->isVisible());
    }
}

// A listener that cannot be opened shows the dialog and clears the lock,
// so the player can try again.
TEST_F(SceneLifeTest, RestartOnAPortInUseShowsTheDialogAndClearsTheLock)
{
    BattleFeildScene* scene = EnterWithPumps();
    ASSERT_NE(scene, nullptr);
    HeldPort held;
    ASSERT_GT(held.port(), 0);
    store->m_battle_port = held.port();
    BattleFeildScene::restartBattleFeild(0);
    run(1.6);
    EXPECT_FALSE(PlayerDataBase::ctl_lock);
    EXPECT_FALSE(host->IsListening());
    EXPECT_TRUE(DialogShows(BattleFeildScene::kHostFailText));
    EXPECT_EQ(g_pBattleFeildScene, scene);
}

// What the layers below reach through the scene's links: nothing without
// a scene, the scene's parts with one.
TEST_F(SceneLifeTest, TheLinksForwardToTheSceneWhileItExists)
{
    ZVBattleSceneLinks& links = ZVBattleScene();
    EXPECT_FALSE(links.HasBattleScene());
    EXPECT_EQ(links.GetBattleFeild(), nullptr);
    EXPECT_EQ(links.GetSettingBox(), nullptr);
    links.start_battle_game(nullptr); // nothing to do, no crash

    BattleFeildScene* scene = Build();
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(links.HasBattleScene());
    EXPECT_EQ(links.GetBattleFeild(), nullptr);
    links.start_battle_game(nullptr);
    EXPECT_EQ(links.GetBattleFeild(), scene->GetBattleFeild());
    EXPECT_EQ(links.GetSettingBox(), scene->GetSettingBox());
    EXPECT_EQ(links.GetControlLayer(), scene->GetControlLayer());
    EXPECT_TRUE(links.IsBattleSceneWithView(scene));
    links.SetControlsTouchEnabled(false);
    EXPECT_FALSE(scene->GetControlLayer()->isTouchEnabled());
    links.ClearHeldInput(0.4f);
    EXPECT_FLOAT_EQ(scene->GetBattleFeild()->fInputDelay, 0.4f);
    links.selectBattleMap(12, 34);
    EXPECT_EQ(scene->GetTakeSpawnBuildingId(), 12);
    EXPECT_EQ(scene->GetTakeStorageTankId(), 34);
    links.SetLockAttchment(1);
    EXPECT_EQ(scene->GetLockAttachment(), 1);
    links.GetSettingBox()->addObjectToLANList("127.0.0.1", "host");
    EXPECT_EQ(scene->GetSettingBox()->GetLANList().size(), 1u);
    EXPECT_FALSE(scene->IsBusyForUI());
    EXPECT_FALSE(scene->IsBaseVisible());
}

} // namespace

namespace {

// A dialog opened on the running battle scene turns its touch controls off
// through the scene's links, once the view exists.
TEST_F(SceneLifeTest, ADialogOnTheBattleSceneTurnsTheTouchControlsOff)
{
    BattleFeildScene* scene = EnterWithPumps();
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->GetBattleFeild(), nullptr);
    ASSERT_TRUE(scene->GetControlLayer()->isTouchEnabled());
    ASSERT_TRUE(dialogs.init_data2("Hello", nullptr, 1, 24, nullptr, nullptr, ""));
    EXPECT_FALSE(scene->GetControlLayer()->isTouchEnabled());
    EXPECT_TRUE(DialogShows("Hello"));
}

} // namespace
