// The settings box's LAN join leaves the battle the phone hosts; a host
// that cannot be reached brings the phone back to hosting its own battle on
// its own listener port, with the join's failure dialog.

#include "tests/battle/battle_scene_fixture.h"

#include "player/ZVDialogLink.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using battletest::BattleSceneTest;

// The store's one-button dialogs, as texts.
class DialogTexts final : public ZVDialogLink {
public:
    void ShowOneButtonDialog(const char* text) override { texts.emplace_back(text ? text : ""); }
    std::vector<std::string> texts;
};

TEST_F(BattleSceneTest, AJoinThatCannotConnectHostsTheOwnBattleAgainOnItsOwnPort)
{
    DialogTexts dialogs;
    ZVPlayerLinks links;
    links.host = host;
    links.scene = &ZVBattleScene();
    links.battleClient = GameProcessor::GetInstance();
    links.dialog = &dialogs;
    store->SetLinks(links);
    BattleFeildScene* scene = Enter();
    ASSERT_NE(scene, nullptr);
    run(1.5);
    ASSERT_TRUE(scene->IsViewReady());
    ASSERT_TRUE(host->IsListening());
    const int ownPort = host->GetListenPort();
    const int map = scene->GetBattleFeild()->latticeMap.GetMapId();

    // What the LAN page's join stores: a host where nothing listens.
    store->nBattleMode = zvSettingBox::kJoinMode;
    std::memset(store->szBattleHostIp, 0, sizeof store->szBattleHostIp);
    std::strcpy(store->szBattleHostIp, "127.0.0.1");
    store->nBattleHostPort = 1;
    scene->JoinLanBattle();
    EXPECT_TRUE(PlayerDataBase::ctl_lock) << "a switch is under way";
    scene->JoinLanBattle(); // a second press while it runs does nothing
    run(3.0);

    EXPECT_EQ(dialogs.texts, std::vector<std::string>{"Connect GameServer fail!"});
    EXPECT_EQ(store->nBattleMode, 0);
    EXPECT_TRUE(BattleFeild::bLocalHost);
    ASSERT_TRUE(host->IsListening());
    EXPECT_EQ(host->GetListenPort(), ownPort) << "the own listener's port, not the host's";
    ASSERT_TRUE(scene->IsViewReady()) << "the own battle is shown again";
    EXPECT_EQ(scene->GetBattleFeild()->latticeMap.GetMapId(), map);
    EXPECT_NE(host->GetLocalLink().GetControlTank(), nullptr);
    EXPECT_FALSE(PlayerDataBase::ctl_lock);
}

} // namespace
