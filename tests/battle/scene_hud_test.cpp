/*
 * Drives the battle scene's on-screen panels and its server messages through public calls, then
 * checks nodes, texts, sounds and outgoing requests. A recording base panel is installed through
 * the scene's part factory before the scene is built, and a recording message box replaces the
 * real one for each test. Tests build packets by hand or call the scene directly, then step
 * simulated time to just before and just after a delay, so both sides of each deadline are
 * checked. Many of them share the battle save, the map row and the player store, so they set the
 * fields they depend on first.
 */
#include "tests/battle/hud_fixture.h"

#include "app/zv_texts.h"
#include "battle/input/ControlLayer.h"
#include "data/ChatTableManager.h"
#include "engine/platform/MessageBox.h"
#include "engine/render/FrameCache.h"
#include "engine/render/Sprite.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "foundation/ZuvaPacket.h"
#include "player/PlayerDataBase.h"
#include "player/ZVStorageTankPk.h"
#include "sim/host/ZVPlayerTankBasePk.h"
#include "sprites/tank/BattleTank.h"
#include "ui/zvDrawHudBar.h"
#include "ui/zvItem.h"

#include <cstdio>
#include <cstring>

namespace {

using battletest::HudTest;
using battletest::kOwnBattleId;
using battletest::kOtherBattleId;
using battletest::kTowerObject;

// The base panel as the scene holds it: it records what the storage and
// money messages ask of it.
class BasePanelFake final : public ZVBattleBasePanel {
public:
    void init_data(zvengine::Node*, zvengine::Node*) override {}
    void setVisible(bool v) override { visible = v; }
    bool isVisible() const override { return visible; }
    void Release() override {}
    // Calls are logged as text in arrival order, so one comparison checks the kind, the id and the
    // sequence together. The empty overrides leave no trace, so a test cannot tell whether they
    // were called.
    void ClearStorage() override { calls.push_back("clear"); }
    void AddStorage(const ZVStorageTankPk& e) override { calls.push_back("add " + std::to_string(e.nBattleId)); }
    void UpdateStorage(const ZVStorageTankPk& e) override { calls.push_back("update " + std::to_string(e.nBattleId)); }
    void RemoveStorage(int id) override { calls.push_back("remove " + std::to_string(id)); }
    void UpdatePayTFColor() override { calls.push_back("pay colour"); }
    void updateSelectBaseUpgradeTeamTims() override {}
    void updateSelectBaseUpgradeTeamTimOne(int, bt_BaseUpgradeInfo, uint64_t) override {}
    void updateBaseUpgradeCostColor() override { calls.push_back("cost colour"); }
    void cancelBaseUpgradeBuilding(int, bt_BaseUpgradeInfo) override {}
    void updateBaseUpgradeMune() override {}
    bool visible = false;
    // Static because the scene owns the panel through a unique_ptr and the test has no handle on
    // it. The log therefore outlives each panel and has to be cleared before a test relies on it.
    static inline std::vector<std::string> calls;
};

class SceneHudTest : public HudTest {
protected:
    // The factory must be in place before the base SetUp, which builds the scene that asks for the
    // panel. The message box recorder goes in afterwards, so box counts in the tests start from
    // the finished scene.
    void SetUp() override
    {
        BasePanelFake::calls.clear();
        ZVBattleUpperParts parts;
        parts.makeBasePanel = [] { return std::make_unique<BasePanelFake>(); };
        ZVSetBattleUpperParts(parts);
        HudTest::SetUp();
        zvengine::MessageBox::SetInstance(&box);
    }
    // Undoes SetUp in reverse: the recorder is a member of this fixture, so the global pointer to
    // it is dropped first, and the factory is reset only after the base has torn the scene down.
    void TearDown() override
    {
        zvengine::MessageBox::SetInstance(nullptr);
        HudTest::TearDown();
        ZVSetBattleUpperParts({});
    }
    void SetSaveMission(int32_t id)
    {
        // The mission id is the first four bytes of the 112-byte mission block at offset 1384 of
        // the battle save. An id of 0 means no mission. memcpy writes it without needing an
        // int-aligned address.
        std::memcpy(reinterpret_cast<uint8_t*>(store->m_game_save.get()) + 1384, &id, sizeof id);
    }
    std::string TopText(const char* name) const
    {
        // The cast is unchecked: the name must belong to an existing Text child of the top right
        // node.
        return static_cast<zvengine::Text*>(scene->GetTopRight()->getChildByName(name))->getString();
    }
    static float BarPercent(zvengine::Node* panel)
    {
        // The base bar and the target bar both name their fill "LoadingBar_Hp", so one helper
        // serves either panel.
        return static_cast<zvengine::LoadingBar*>(panel->getChildByName("LoadingBar_Hp"))->getPercent();
    }
    // Message 28: int8 kind, int tank id, four ints.
    void OwnValues(int8_t kind, int tankId, int a, int b, int c = 0, int d = 0)
    {
        ZuvaPacket pk;
        pk.set_int8(kind);
        // The order of the pushes is the wire order, so the tank id must come before the four
        // values.
        for (int v : {tankId, a, b, c, d})
            pk.set_int(v);
        scene->update_mydate(&pk);
    }
    void GameOver(int winner)
    {
        ZuvaPacket pk;
        // The winner is a team number; the scene decides between win and loss by comparing it with
        // the view's own team.
        pk.set_int(winner);
        pk.set_int8(0);
        scene->battle_gameover(&pk);
    }
    zvengine::MessageBoxRecorder box;
};

// Junka "%d" only with a mission in the battle save, else N/A (read back as
// 0); the map title, version and the mode's counters.
TEST_F(SceneHudTest, JunkaMapTitleVersionAndModeTexts)
{
    SetSaveMission(0);
    scene->SetJunka(120);
    EXPECT_EQ(TopText("Txf_Junka"), "N/A");
    EXPECT_EQ(scene->GetJunka(), 0);
    SetSaveMission(201);
    scene->SetJunka(120);
    EXPECT_EQ(TopText("Txf_Junka"), "120");
    EXPECT_EQ(scene->GetJunka(), 120);

    row->m_nDoorPlate[0] = 3;
    // The plate byte holds 254 but is shown as signed, -2. In the expected "3--2" the first dash
    // is the separator and the second is the minus sign.
    row->m_nDoorPlate[1] = uint8_t(-2);
    store->m_player->nLevelHard = 2;
    scene->UpdateMapInfoText();
    char title[256];
    std::snprintf(title, sizeof title, "%s(3--2)(%s)", ZVChatText(300).c_str(),
                  ChatTableManager::GetInstance()->GetMapLevelString(bt_map_levelhard(2)).c_str());
    auto text = [&](const char* name) {
        return static_cast<zvengine::Text*>(scene->GetMapInfoNode()->getChildByName(name))->getString();
    };
    EXPECT_EQ(text("Txf_Map"), title);
    // The space inside "Txf_ Version" is part of the node's name; without it the lookup finds
    // nothing.
    EXPECT_EQ(text("Txf_ Version"), ZVChatText(359) + ":1.0.36");

    row->m_nMapType = 4;
    scene->UpdateMapModeText();
    EXPECT_FALSE(scene->GetTopRight()->getChildByName("Txf_Junka")->isVisible());
    EXPECT_FALSE(scene->GetTopRight()->getChildByName("Image_Junka")->isVisible());
    EXPECT_TRUE(scene->GetTopRight()->getChildByName("Txf_Damge")->isVisible());
    EXPECT_TRUE(scene->GetTopRight()->getChildByName("Image_Damge")->isVisible());
    scene->SetXunLianDamage(4321);
    EXPECT_EQ(TopText("Txf_Damge"), "4321");
    // Going back from mode 4 to 3 shows that the switch restores the junka text as well as hiding
    // it.
    row->m_nMapType = 3;
    scene->UpdateMapModeText();
    EXPECT_TRUE(scene->GetTopRight()->getChildByName("Txf_Junka")->isVisible());
    EXPECT_FALSE(scene->GetTopRight()->getChildByName("Txf_Damge")->isVisible());
}

// Both bars show for 4 s, a new value restarts the 4 s; a zero base
// maximum shows 0 %; the target bar hides for an empty first layer and
// only for its own tank.
TEST_F(SceneHudTest, BaseAndTargetBars)
{
    zvengine::Node* base = scene->GetBaseHurBar();
    // 50 of 200 gives 25 %.
    scene->SetBaseHud(50, 200);
    advance(0);
    EXPECT_TRUE(base->isVisible());
    EXPECT_FLOAT_EQ(BarPercent(base), 25);
    run(3);
    // Sent 3 s into the first wait. The check 3.5 s later is 6.5 s after the first value, so the
    // bar is visible only if the wait restarted; 0.6 s more makes 4.1 s and it is gone.
    scene->SetBaseHud(0, 0);
    EXPECT_FLOAT_EQ(BarPercent(base), 0);
    run(3.5);
    EXPECT_TRUE(base->isVisible());
    run(0.6);
    EXPECT_FALSE(base->isVisible());

    zvengine::Node* target = scene->GetTargetHurBar();
    // The arguments are the filled fraction, the layer and the tank id, which is kept as the bar's
    // tag: 0.5 shows 50 %.
    scene->SetTargetHud(0.5f, 1, 7);
    advance(0);
    EXPECT_TRUE(target->isVisible());
    EXPECT_EQ(target->getTag(), 7);
    EXPECT_FLOAT_EQ(BarPercent(target), 50);
    scene->SetTargetHud(0, 1, 7);
    EXPECT_FALSE(target->isVisible());
    // An empty layer 3 still has layers below it, so the bar stays up at 0 %, unlike the same
    // value on layer 1 just before.
    scene->SetTargetHud(0, 3, 7);
    advance(0);
    EXPECT_TRUE(target->isVisible());
    EXPECT_FLOAT_EQ(BarPercent(target), 0);
    zvengine::Color4F front{0, 1, 0, 1}, back{1, 0, 0, 1};
    zvDrawHudBar::GETBARCOLOR(3, front, back);
    const auto c = target->getChildByName("LoadingBar_Hp")->getColor();
    // Colour parts from 0 to 1 become bytes by rounding: 0.5 * 255 + 0.5 gives 128.
    EXPECT_EQ(c.r, uint8_t(front.r * 255 + 0.5f));
    EXPECT_EQ(c.g, uint8_t(front.g * 255 + 0.5f));
    // Tank 8 does not match the tag 7, so a stop for another tank leaves the bar alone.
    scene->StopTargetHud(8);
    EXPECT_TRUE(target->isVisible());
    scene->StopTargetHud(7);
    EXPECT_FALSE(target->isVisible());
}

// Reward icons by type; a tank id of 0 or 50..999 is refused with the
// table-error box; an unknown type makes nothing.
TEST_F(SceneHudTest, RewardIconsByType)
{
    zvengine::RefPtr<zvengine::Node> parent(zvengine::Node::create());
    // The type mark sits on the icon button when the item has one, otherwise on the item itself.
    // It reads as type * 1000, so type 3 gives 3000.
    auto kind = [](zvItem* item) {
        zvengine::Node* icon = item->getIconButton() ? static_cast<zvengine::Node*>(item->getIconButton()) : item;
        return intptr_t(icon->getUserData());
    };
    zvItem* tank = scene->createRewardItemBox(parent.get(), 1, 1001, -1, 0, false);
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(tank->getParent(), parent.get());
    EXPECT_EQ(kind(tank), 1000);
    // A null parent is accepted: the item is still made and returned.
    zvItem* attachment = scene->createRewardItemBox(nullptr, 3, 7005, -1, 0, false);
    ASSERT_NE(attachment, nullptr);
    EXPECT_EQ(kind(attachment), 3000);
    zvItem* small = scene->createRewardItemBox(nullptr, 3, 7, -1, 0, false);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(kind(small), 3000);
    zvItem* item = scene->createRewardItemBox(nullptr, 2, 12003, -1, 0, false);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(kind(item), 2000);
    for (int type : {4, 5})
        EXPECT_NE(scene->createRewardItemBox(parent.get(), type, 300, 0, 0.5f, true), nullptr) << type;
    EXPECT_EQ(scene->createRewardItemBox(parent.get(), 9, 300, -1, 0, false), nullptr);

    // The values fit a tank id of nValue / 1000: 1001 gives 1 and is accepted, 60001 gives 60 and
    // 5 gives 0, both refused. The box text quotes the whole value, and each refusal adds one box
    // and returns null.
    EXPECT_EQ(scene->createRewardItemBox(parent.get(), 1, 60001, -1, 0, false), nullptr);
    ASSERT_EQ(box.shown().size(), 1u);
    EXPECT_EQ(box.shown()[0].title, "Table Error");
    EXPECT_EQ(box.shown()[0].text, "reward_tank nValue = 60001");
    EXPECT_EQ(scene->createRewardItemBox(parent.get(), 1, 5, -1, 0, false), nullptr);
    EXPECT_EQ(box.shown().size(), 2u);
}

// Accepting pulses the mission button, reports text 290 and plays the team
// sound; completing reports 293 silently. The mission block is copied
// into the result panel.
TEST_F(SceneHudTest, MissionPulsesAndRecord)
{
    // The two reports are told apart only by their text, so equal texts would make the line counts
    // below meaningless.
    ASSERT_NE(ZVChatText(290), ZVChatText(293));
    SetSaveMission(201);
    // Accepting also refreshes the junka text from this stored value, which shows as a number only
    // because a mission id was set above.
    store->nBattleJunka = 88;
    ClearSounds();
    scene->acceptMissionOK();
    zvengine::Button* mission = scene->GetMissionButton();
    EXPECT_TRUE(mission->isVisible());
    EXPECT_EQ(TopText("Txf_Junka"), "88");
    EXPECT_EQ(Played("audio/effect/team.mp3"), 1);
    run(0.1);
    EXPECT_GT(mission->getScale(), 1.3f);
    // The report comes later than the pulse: none at 0.1 s, one by 0.4 s.
    EXPECT_EQ(battletest::ChatLines(scene, ZVChatText(290)), 0);
    run(0.3);
    EXPECT_EQ(battletest::ChatLines(scene, ZVChatText(290)), 1);
    run(8);
    EXPECT_FLOAT_EQ(mission->getScale(), 1.0f);
    scene->doneMissionOK();
    run(0.4);
    EXPECT_EQ(battletest::ChatLines(scene, ZVChatText(293)), 1);
    // Still the single play from accepting, so completing added no sound.
    EXPECT_EQ(Played("audio/effect/team.mp3"), 1);

    uint8_t* block = reinterpret_cast<uint8_t*>(store->m_game_save.get()) + 1384;
    // Bytes 1 to 112 are all different and non-zero, so a shifted or short copy cannot match. This
    // also overwrites the mission id set earlier.
    for (int i = 0; i < 112; ++i)
        block[i] = uint8_t(i + 1);
    scene->SetMissionRecord();
    EXPECT_EQ(std::memcmp(scene->GetMissionRecord().missionData, block, 112), 0);
}

// The base panel hides the controls and blocks the battle; closing shows
// them again, except while the camera flies a path.
TEST_F(SceneHudTest, OpeningAndClosingTheBasePanel)
{
    ControlLayer* controls = scene->GetControlLayer();
    bar().openBaseCallback(skill(1));
    ASSERT_NE(scene->GetBaseManager(), nullptr);
    EXPECT_TRUE(scene->GetBaseManager()->isVisible());
    EXPECT_TRUE(scene->GetRoot()->getChildByName("Plane_Block")->isVisible());
    EXPECT_FALSE(controls->isVisible());
    EXPECT_EQ(scene->GetHelpText()->getString(), ZVChatText(17));
    scene->CloseBase();
    EXPECT_FALSE(scene->GetBaseManager()->isVisible());
    EXPECT_TRUE(controls->isVisible());
    EXPECT_EQ(scene->GetHelpText()->getString(), ZVChatText(281));

    // The view gets a bare pointer to this local path, so it must be set back to null before the
    // test ends.
    zvPlPath path;
    path.points = {{1, 1}, {2, 2}};
    scene->EnterBattleBase();
    view()->pCameraPath = &path;
    scene->CloseBase();
    // With a path set, closing the panel leaves the controls hidden; they return only through
    // showControlLayer once the path is gone.
    EXPECT_FALSE(controls->isVisible());
    view()->pCameraPath = nullptr;
    scene->showControlLayer();
    EXPECT_TRUE(controls->isVisible());
}

// Storage messages reach the base panel; own values by kind.
TEST_F(SceneHudTest, StorageAndOwnValues)
{
    BasePanelFake::calls.clear(); // the snapshot's own storage
    ZVStorageTankPk entry{};
    entry.nBattleId = 5;
    ZuvaPacket add, update, remove, cut;
    add.set(&entry, int(sizeof entry));
    update.set(&entry, int(sizeof entry));
    remove.set_int(5);
    // Only the first 10 bytes of the entry go in, so the packet is shorter than the structure the
    // handler reads.
    cut.set(&entry, 10);
    scene->store_tank_ok(&add);
    scene->store_tank_updateHp(&update);
    scene->store_tank_remove(&remove);
    scene->store_tank_ok(&cut); // cut short: dropped
    EXPECT_EQ(BasePanelFake::calls, (std::vector<std::string>{"add 5", "update 5", "remove 5"}));

    BasePanelFake::calls.clear();
    // Values for another tank must not touch the own bar: 10 of 100 would have shown 10 %, but it
    // stays at 100.
    OwnValues(0, kOtherBattleId, 10, 100, 0, 0);
    EXPECT_FLOAT_EQ(InfoBarPercent("LoadingBar_Hp"), 100);
    // Kind 0 carries two pairs: 10 of 100 fills the main bar to 10 %, and 20 of 40 fills the
    // second to 50 %.
    OwnValues(0, kOwnBattleId, 10, 100, 20, 40);
    EXPECT_FLOAT_EQ(InfoBarPercent("LoadingBar_Hp"), 10);
    EXPECT_FLOAT_EQ(InfoBarPercent("LoadingBar_HpAttc"), 50);
    OwnValues(2, kOwnBattleId, 30, 60);
    EXPECT_FLOAT_EQ(InfoBarPercent("LoadingBar_Exp"), 50);
    SetSaveMission(0);
    // Kind 3 stores the amount and refreshes both panel colours even without a mission; only the
    // text stays N/A. Two such messages therefore give the four calls expected below, and kinds 0
    // and 2 add none.
    OwnValues(3, kOwnBattleId, 250, 0);
    EXPECT_EQ(store->nBattleJunka, 250);
    EXPECT_EQ(TopText("Txf_Junka"), "N/A");
    SetSaveMission(201);
    OwnValues(3, kOwnBattleId, 250, 0);
    EXPECT_EQ(TopText("Txf_Junka"), "250");
    EXPECT_EQ(BasePanelFake::calls,
              (std::vector<std::string>{"pay colour", "cost colour", "pay colour", "cost colour"}));
    OwnValues(1, kOwnBattleId, 1, 1); // another kind: nothing
    EXPECT_EQ(BasePanelFake::calls.size(), 4u);
}

// Message 29 with (spawn 40, storage 7): the curtain closes, the old map
// goes, 0.5 s later the join without data goes out, and 1.0 s after the
// next snapshot the take (7, 40, 0, 0); a mission door's switch takes none.
TEST_F(SceneHudTest, TheMapSwitchJoinsAndTakesThePendingTank)
{
    scene->selectBattleMap(kTowerObject, 7);
    EXPECT_FALSE(scene->GetControlLayer()->isTouchEnabled());
    EXPECT_TRUE(scene->IsViewReady());
    run(1.5);
    EXPECT_FALSE(scene->IsViewReady());
    EXPECT_TRUE(Sent(1).empty());
    // This makes 2.05 s since the switch began; the join was still unsent at 1.5 s, when the old
    // map was already gone.
    run(0.55);
    ASSERT_EQ(Sent(1).size(), 1u);
    const battletest::Request join = Sent(1)[0];
    // The join has 298 bytes: 8, 32 and 256 copied from the player record, then two zero bytes.
    ASSERT_EQ(join.body.size(), 8u + 32 + 256 + 2);
    const auto* player = reinterpret_cast<const uint8_t*>(store->m_player.get());
    EXPECT_EQ(std::memcmp(join.body.data(), player, 8), 0);
    EXPECT_EQ(std::memcmp(join.body.data() + 8, player + 8, 32), 0);
    // The first 40 bytes match the record offset for offset, but the 256-byte part starts at 41
    // there and at 40 in the request: the record's byte 40 is not sent.
    EXPECT_EQ(std::memcmp(join.body.data() + 40, player + 41, 256), 0);
    EXPECT_EQ(join.body[296], 0);
    EXPECT_EQ(join.body[297], 0);

    Feed(BaseSnapshot(), false);
    run(0.9);
    EXPECT_TRUE(Sent(14).empty());
    run(0.2);
    ASSERT_EQ(Sent(14).size(), 1u);
    EXPECT_EQ(Sent(14)[0].body.size(), 16u);
    EXPECT_EQ(Sent(14)[0].i32(0), 7);
    EXPECT_EQ(Sent(14)[0].i32(4), kTowerObject);
    EXPECT_EQ(Sent(14)[0].i32(8), 0);
    EXPECT_EQ(Sent(14)[0].i32(12), 0);
    // The pending pair is cleared once the take is sent, so a later snapshot cannot repeat it.
    EXPECT_EQ(scene->GetTakeStorageTankId(), 0);
    EXPECT_EQ(scene->GetTakeSpawnBuildingId(), 0);

    // With both ids 0 a second join still goes out, but the count of takes stays at one, even 2 s
    // after the snapshot.
    scene->selectBattleMap(0, 0);
    run(2.1);
    EXPECT_EQ(Sent(1).size(), 2u);
    Feed(BaseSnapshot(), false);
    run(2);
    EXPECT_EQ(Sent(14).size(), 1u);
}

// Game over: the clock stops; 0.5 s later the result panel. A win on a
// mode-2 map plays the win jingle and the map music again 6.5 s later; on
// another mode the music stays off; a loss copies the mission first.
TEST_F(SceneHudTest, GameOverShowsTheResultWithItsJingle)
{
    struct Case {
        bool win;
        int mode;
        const char* jingle;
        bool musicBack;
    };
    for (const Case& c : {Case{true, 2, "audio/effect/win.mp3", true}, Case{true, 3, "audio/effect/win.mp3", false},
                          Case{false, 2, "audio/effect/lose.mp3", false}}) {
        SCOPED_TRACE(std::string(c.jingle) + " mode " + std::to_string(c.mode));
        // The same panel serves all three cases, so leftovers from the last one are wiped.
        // Btn_Back is set to the opposite of what the case expects, so the check passes only if
        // the scene sets it.
        scene->GetMissionRecord().setVisible(false);
        std::memset(scene->GetMissionRecord().missionData, 0, 112);
        zvengine::Node* record = scene->GetMissionRecord().GetLayout();
        ASSERT_NE(record, nullptr);
        record->getChildByName("sp_win_or_lose")->setVisible(false);
        record->getChildByName("Btn_Back")->setVisible(c.win);
        uint8_t* block = reinterpret_cast<uint8_t*>(store->m_game_save.get()) + 1384;
        // Byte 5 lies beyond the four-byte mission id, so it marks the copy without changing the
        // id. After a loss the panel holds 42; after a win it keeps the wiped 0.
        block[5] = 42;
        row->m_nMapType = c.mode;
        // The music to return to is taken from this name, hence "audio/map7.mp3" below.
        std::snprintf(store->m_music_name, sizeof store->m_music_name, "map7");
        store->nBattleStartTick = 1234;
        ClearSounds();
        ZVSeamCalls().clear();
        GameOver(c.win ? view()->nMyTeam : view()->nMyTeam + 1);
        EXPECT_EQ(store->nBattleStartTick, 0u);
        // The panel is still hidden at 0.45 s and shown at 0.55 s, on either side of the 0.5 s
        // delay.
        run(0.45);
        EXPECT_FALSE(scene->GetMissionRecord().isVisible());
        run(0.1);
        EXPECT_TRUE(scene->GetMissionRecord().isVisible());
        // The result's banner and buttons follow the outcome.
        auto* banner = dynamic_cast<zvengine::Sprite*>(record->getChildByName("sp_win_or_lose"));
        ASSERT_NE(banner, nullptr);
        EXPECT_TRUE(banner->isVisible());
        EXPECT_TRUE(banner->isFrameDisplayed(
            zvengine::FrameCache::Instance()->getFrame(c.win ? "bar_win.png" : "bar_lose.png")));
        EXPECT_EQ(record->getChildByName("Btn_OK")->isVisible(), c.win);
        EXPECT_EQ(record->getChildByName("Btn_ResetGame")->isVisible(), !c.win);
        EXPECT_EQ(record->getChildByName("Btn_Back")->isVisible(), !c.win);
        EXPECT_EQ(scene->GetMissionRecord().missionData[5], c.win ? 0 : 42);
        EXPECT_FALSE(scene->GetMissionButton()->isVisible());
        ASSERT_EQ(Played(c.jingle), 1);
        EXPECT_FLOAT_EQ(Plays().back().volume, PlayerDataBase::GetMusicVolume());
        // Now 7.15 s after the game over, past the 0.5 s delay plus the 6.5 s wait, so music that
        // has not returned by here is staying off.
        run(6.6);
        EXPECT_EQ(Played("audio/map7.mp3"), c.musicBack ? 1 : 0);
        if (c.musicBack) {
            EXPECT_TRUE(Plays().back().loop);
        }
    }
}

} // namespace
