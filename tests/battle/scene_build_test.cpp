#include "battle_scene_fixture.h"

#include "battle/hud/zvSettingBox.h"
#include "battle/input/ControlLayer.h"
#include "data/ChatTableManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"

#include <gmock/gmock.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using battletest::BattleSceneTest;
using zvengine::Node;

std::string ChatText(int id)
{
    const Table_Chat* row = ChatTableManager::GetInstance()->GetDataById(id);
    return row ? row->m_szText : std::string();
}

// The atlases, in the order the scene loads them, are all in the frame
// cache after the building step.
TEST_F(BattleSceneTest, BuildingLoadsTheTwentyThreeAtlasesInOrder)
{
    const std::vector<std::string> expected = {
        "main/ui/SkillIcon/anim.plist",      "main/ui/HeadIcon/anim.plist",       "main/ui/ItemIcon/anim.plist",
        "main/ui/baseUpgrade/anim.plist",    "main/ui/anim.plist",                "main/ui/loading.plist",
        "main/map/build/anim.plist",         "main/map/ground/anim/anim.plist",   "main/tank/attach/anim.plist",
        "main/tank/body/anim.plist",         "main/tank/body/jiqiangbing.plist",  "main/tank/body/huojianbing.plist",
        "main/tank/body/huoyanbing.plist",   "main/tank/body/dianchibing.plist",  "main/tank/body/bing_huoshao.plist",
        "main/tank/body/bing_etd.plist",     "main/tank/body/rz1_a.plist",        "main/tank/body/rz2_a.plist",
        "main/tank/body/rz3_a.plist",        "main/tank/effect/anim.plist",       "main/tank/bullet/anim.plist",
        "main/tank/explode/anim.plist",      "main/tank/weapon/anim.plist"};
    EXPECT_THAT(std::vector<std::string>(std::begin(BattleFeildScene::kAtlases), std::end(BattleFeildScene::kAtlases)),
                testing::ElementsAreArray(expected));
    ASSERT_NE(Build(), nullptr);
    for (const std::string& atlas : expected)
        EXPECT_TRUE(zvengine::FrameCache::Instance()->isAtlasLoaded(atlas)) << atlas;
}

// The building step's layers, bindings, hint and hidden parts.
TEST_F(BattleSceneTest, BuildingBindsTheLayoutAndAddsTheCurtainSettingsBoxAndControls)
{
    // No battle message reaches the scene: what shows is the building step's.
    battletest::PumpLog pumps;
    ZVSetBattlePumps(&pumps);
    BattleFeildScene* scene = Enter();
    ASSERT_NE(scene, nullptr);
    advance(0); // the hide actions run from the frame after the entry

    ASSERT_NE(scene->GetLoading(), nullptr);
    EXPECT_EQ(scene->GetLoading()->getParent(), scene);
    EXPECT_EQ(scene->GetLoading()->getLocalZOrder(), 10);
    ASSERT_NE(scene->GetSettingBox(), nullptr);
    EXPECT_EQ(scene->GetSettingBox()->getLocalZOrder(), 10);
    EXPECT_FALSE(scene->GetSettingBox()->isVisible());
    ASSERT_NE(scene->GetControlLayer(), nullptr);
    EXPECT_EQ(scene->GetControlLayer()->getParent(), scene);
    EXPECT_EQ(scene->GetControlLayer()->getLocalZOrder(), 1);
    ASSERT_NE(scene->GetRoot(), nullptr);
    EXPECT_EQ(scene->GetRoot()->getLocalZOrder(), 0);
    EXPECT_EQ(scene->GetRoot()->getPositionY(), 0);
    EXPECT_TRUE(scene->isScheduled("update1sec"));
    EXPECT_FLOAT_EQ(director()->getClearColor().r, 0.3f);

    Node* root = scene->GetRoot();
    for (const zvbattleui::SceneChild& c : zvbattleui::kSceneChildren) {
        Node* parent = c.under ? root->getChildByName(c.under) : root;
        ASSERT_NE(parent, nullptr) << c.under;
        EXPECT_NE(parent->getChildByName(c.name), nullptr) << c.name;
    }
    EXPECT_EQ(BattleFeildScene::s_Top_Right_pos, root->getChildByName("Node_TopRight")->getPosition());
    EXPECT_EQ(BattleFeildScene::s_pBattleTankInfoBar_pos, root->getChildByName("BattleTankInfoBar")->getPosition());

    for (const char* hidden : {"Plane_Block", "AssembleInfoDialogBox", "BattleTankInfoBar", "Node_SkillControl",
                               "BattleBaseManager", "BattleMissionRecord", "Btn_MissionRecord", "Plane_BaseHurBar",
                               "Plane_TargetHurBar"})
        EXPECT_FALSE(root->getChildByName(hidden)->isVisible()) << hidden;
    // The chat panel is built hidden; the host's first map greets with a
    // report line, which shows it in place of its open button.
    ASSERT_NE(scene->GetChatList(), nullptr);
    const bool reported = scene->GetChatList()->getItemCount() > 0;
    EXPECT_EQ(root->getChildByName("Node_Chat")->isVisible(), reported);
    EXPECT_EQ(root->getChildByName("btn_chat_open")->isVisible(), !reported);
    EXPECT_EQ(scene->GetTargetHurBar()->getTag(), 0);

    ASSERT_NE(scene->GetHelpText(), nullptr);
    EXPECT_EQ(scene->GetHelpText()->getString(), ChatText(BattleFeildScene::kStartHint));
    EXPECT_TRUE(scene->GetHelpText()->isVisible());
    EXPECT_EQ(scene->GetHelpText()->getTextArea().width, 800);
}

// The mission button shows exactly when the save holds a current mission.
TEST_F(BattleSceneTest, TheMissionButtonShowsWithASavedMission)
{
    const int32_t mission = 101;
    std::memcpy(store->m_game_save->baseState, &mission, sizeof mission);
    BattleFeildScene* scene = Build();
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->GetMissionButton()->isVisible());
}

// The hint line pulses after 3 s and shakes sideways 3 s later, forever.
TEST_F(BattleSceneTest, TheHintLinePulsesAndShakesEverySixSeconds)
{
    BattleFeildScene* scene = Enter();
    ASSERT_NE(scene, nullptr);
    advance(0); // the loop starts now
    zvengine::Text* help = scene->GetHelpText();
    const zvengine::Vec2 at = help->getPosition();
    const float step = 0.005f;
    const double t0 = director()->getTotalTime();
    auto until = [&](double t) {
        while (director()->getTotalTime() - t0 < t - 1e-6)
            advance(step);
    };
    until(2.9);
    EXPECT_FLOAT_EQ(help->getScale(), 1.0f);
    until(3.15);
    EXPECT_NEAR(help->getScale(), 1.25f, 0.01f);
    until(3.30);
    EXPECT_NEAR(help->getScale(), 1.0f, 0.01f);
    until(6.325);
    EXPECT_NEAR(help->getPositionX(), at.x + 10.5f, 0.3f);
    until(6.35);
    EXPECT_NEAR(help->getPositionX(), at.x - 10.5f, 0.3f);
    until(6.475);
    EXPECT_NEAR(help->getPositionX(), at.x, 0.3f);
    EXPECT_FLOAT_EQ(help->getPositionY(), at.y);
    until(6.475 + 3.15);
    EXPECT_NEAR(help->getScale(), 1.25f, 0.01f);
}

// A content folder that shadows one file of the packed content.
class BrokenContentTest : public BattleSceneTest {
protected:
    void Shadow(const std::string& rel, const std::string& bytes)
    {
        std::filesystem::path file = std::filesystem::path(shadow.path()) / rel;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
        zvengine::FileUtils::Instance()->addSearchPath(shadow.path(), true);
    }
    zvtest::TempDir shadow;
};

// A missing atlas or a broken layout fails the building: no scene, the
// switch lock cleared, and the login scene's dialog instead.
TEST_F(BrokenContentTest, AnAtlasOrLayoutThatDoesNotLoadFailsTheBuilding)
{
    for (const std::string rel : {"main/tank/weapon/anim.plist", "main/ui/ui_1334x750/BattleSceneUI.uib"}) {
        zvengine::FrameCache::Instance()->removeAllFrames();
        Shadow(rel, "not this file");
        PlayerDataBase::ctl_lock = true;
        testing::internal::CaptureStderr();
        EXPECT_EQ(entry.CreateBattleScene(), nullptr) << rel;
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find(rel.substr(rel.rfind('/') + 1)), std::string::npos) << log;
        EXPECT_EQ(g_pBattleFeildScene, nullptr);
        EXPECT_FALSE(PlayerDataBase::ctl_lock);
        std::filesystem::remove(std::filesystem::path(shadow.path()) / rel);
    }
}

// A layout without one of the bound children fails too, naming it.
TEST_F(BrokenContentTest, ALayoutWithoutABoundChildFailsTheBuilding)
{
    // The packed layout of the screen's class, one child renamed.
    std::ifstream in(std::string(ZV_PACKED_CONTENT_DIR) + "/main/ui/ui_1334x750/BattleSceneUI.uib", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    const std::string name = "Txf_Time";
    size_t at = bytes.find(name);
    ASSERT_NE(at, std::string::npos);
    bytes[at + 4] = 'X';
    Shadow("main/ui/ui_1334x750/BattleSceneUI.uib", bytes);
    testing::internal::CaptureStderr();
    EXPECT_EQ(entry.CreateBattleScene(), nullptr);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Txf_Time"), std::string::npos) << log;
}

} // namespace
