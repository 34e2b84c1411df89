/*
 * Drives the settings box of a battle scene with real touches and direct callback calls, then
 * checks what it leaves in the shared settings, the audio recorder, the captured requests and the
 * player store. The outside world is replaced by recorders: the fixture hooks in the user
 * defaults, and single tests add the network, the screen capture and the Java bridge. Saving is
 * proved by overwriting a setting in memory and loading it again. The scene must have had its
 * snapshot before the box is fetched, and a city layer must be there before the box is first
 * shown, since that showing decides whether the LAN page is bound.
 */
#include "tests/battle/account_capture.h"
#include "tests/battle/battle_records_fixture.h"
#include "tests/battle/city_layer_fake.h"

#include "app/LANCScaner.h"
#include "app/ZVDeviceSDKCom.h"
#include "app/ZVLanNetwork.h"
#include "app/zv_texts.h"
#include "player/ZVUserDefaultsPort.h"
#include "battle/hud/BattleLoading.h"
#include "battle/hud/zvSettingBox.h"
#include "data/MapInfoTableManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Director.h"
#include "engine/platform/RecordingJavaBridge.h"
#include "engine/platform/ScreenCapture.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "ui/zvCom.h"
#include "ui/zvDialogBox.h"

#include <cstring>
#include <map>
#include <mutex>

namespace {

using battletest::kRecordsMap;
using zvengine::Node;
using zvengine::RecordingAudioBackend;

// Records what the scanner would send; nothing leaves the process.
class LanRecorder final : public ZVLanNetwork {
public:
    // Gives the scanner a loopback address, so the range it derives is 127.0.0.x, which the LAN
    // test checks on the recorded targets. size must be at least 1.
    bool GetLocalAddress(char* buf, int size) override
    {
        std::memset(buf, 0, size_t(size));
        // strncpy adds no terminator when it runs into its limit; copying at most size - 1 bytes
        // over the zeroed buffer keeps the last byte 0.
        std::strncpy(buf, "127.0.0.1", size_t(size - 1));
        return true;
    }
    bool SendDatagram(const char* address, uint16_t, const uint8_t*, size_t) override
    {
        // The test reads the list under this same lock, because a scan may still be adding to it
        // meanwhile.
        std::lock_guard<std::mutex> lock(mutex);
        sent.push_back(address);
        return true;
    }
    std::mutex mutex;
    std::vector<std::string> sent;
};

// The user defaults the settings record is saved in, in memory.
class MemoryDefaults final : public ZVUserDefaultsPort {
public:
    // The plain getters answer with the caller's default and the plain setters drop their value.
    // The settings record goes through the data calls, so those alone need storage.
    bool getBoolForKey(const std::string&, bool d) const override { return d; }
    int getIntegerForKey(const std::string&, int d) const override { return d; }
    std::string getStringForKey(const std::string&, const std::string& d) const override { return d; }
    std::vector<uint8_t> getDataForKey(const std::string& key) const override
    {
        auto it = data.find(key);
        // A key that was not saved gives an empty vector, so a caller can tell it by its size.
        return it == data.end() ? std::vector<uint8_t>() : it->second;
    }
    void setBoolForKey(const std::string&, bool) override {}
    void setIntegerForKey(const std::string&, int) override {}
    void setStringForKey(const std::string&, const std::string&) override {}
    void setDataForKey(const std::string& key, const void* bytes, size_t len) override
    {
        // assign replaces what an earlier save left and copies the bytes, so the caller's buffer
        // need not outlive the call.
        data[key].assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + len);
    }
    bool flush() override { return true; }
    std::map<std::string, std::vector<uint8_t>> data;
};

// Fixture with a running battle scene, its settings box and in-memory user defaults. It also
// undoes what a test changes in process-wide objects: the capture, the bridge, the scanner's
// network and the map table row.
class SettingBoxTest : public battletest::BattleRecordsTest {
protected:
    // The snapshot comes before the box is fetched because the scene's view must be ready first.
    // The audio log is cleared last, so sounds from building the scene don't count in a test.
    void SetUp() override
    {
        BattleRecordsTest::SetUp();
        Feed(BaseSnapshot());
        ASSERT_TRUE(scene->IsViewReady());
        account = std::make_unique<battletest::AccountCapture>();
        box = scene->GetSettingBox();
        ASSERT_NE(box, nullptr);
        // The links are read, changed in one field and set again, which keeps the base fixture's
        // other links in place.
        ZVPlayerLinks links = store->GetLinks();
        links.userDefaults = &defaults;
        store->SetLinks(links);
        Audio()->clear();
    }
    // Unhooks the global objects first, then closes the request capture, then runs the base's
    // tear-down. The city layer is released after that, so it is still there while the base cleans
    // up.
    void TearDown() override
    {
        zvengine::ScreenCapture::SetInstance(nullptr);
        ZVDeviceSDKCom::SetBridge(nullptr);
        if (LANCScaner::m_pLANCScaner) {
            // A scan may still be sending, so it gets up to 3000 to finish before its network is
            // taken off.
            LANCScaner::m_pLANCScaner->WaitScansSent(3000);
            LANCScaner::m_pLANCScaner->SetNetwork(nullptr);
        }
        // The table is a singleton that outlives the test, so a changed map mode would leak into
        // later tests. savedMode stays -1 when SetMapMode was not called.
        if (row && savedMode >= 0)
            row->m_nMapType = savedMode;
        account.reset();
        BattleRecordsTest::TearDown();
        city.reset();
    }
    // The cast gives null for another kind of backend, and callers use the result unchecked, so
    // the recording backend has to be installed.
    static RecordingAudioBackend* Audio()
    {
        return dynamic_cast<RecordingAudioBackend*>(zvengine::AudioEngine::Instance()->backend());
    }
    // Runs through the whole log and keeps the last match, or null if the file was not played
    // since the last clear. The pointer leads into the log, so read it before clearing.
    static const RecordingAudioBackend::Call* LastPlay(const std::string& file)
    {
        const RecordingAudioBackend::Call* last = nullptr;
        for (const auto& c : Audio()->calls())
            if (c.op == RecordingAudioBackend::Op::Play && c.file == file)
                last = &c;
        return last;
    }
    // Follows a path of child names one segment at a time. For "Node_Main/sld_music" the first
    // slash is at 9, so "Node_Main" is looked up, from becomes 10 and the rest is the last name. A
    // missing child ends the loop and gives null.
    Node* in(Node* root, const std::string& path) const
    {
        Node* n = root;
        size_t from = 0;
        while (n) {
            const size_t slash = path.find('/', from);
            n = n->getChildByName(path.substr(from, slash == std::string::npos ? std::string::npos : slash - from));
            if (slash == std::string::npos)
                break;
            from = slash + 1;
        }
        return n;
    }
    Node* find(const std::string& path) const { return in(box->GetRoot(), path); }
    // Sends a press and a release at the node's centre through the dispatcher, so the box has to
    // be visible first. A null node fails the test but returns from this helper alone; the test
    // body goes on.
    void Tap(Node* node)
    {
        ASSERT_NE(node, nullptr);
        const zvengine::Size size = node->getContentSize();
        const zvengine::Vec2 at = node->convertToWorldSpace({size.width / 2, size.height / 2});
        auto& events = director()->getEventDispatcher();
        events.dispatchTouch(zvengine::TouchPhase::Began, 1, at);
        events.dispatchTouch(zvengine::TouchPhase::Ended, 1, at);
    }
    // The newest dialog box on the running scene.
    zvDialogBox* Dialog() const
    {
        // Later matches overwrite earlier ones, so the last dialog among the children wins; null
        // if there is none.
        zvDialogBox* found = nullptr;
        for (Node* c : running()->getChildren())
            if (auto* d = dynamic_cast<zvDialogBox*>(c))
                found = d;
        return found;
    }
    // Changes the shared table row in place. The original mode is kept on the first call only, so
    // a second call can't replace it with a test value.
    void SetMapMode(int mode)
    {
        row = MapInfoTableManager::GetInstance()->GetDataById(kRecordsMap);
        ASSERT_NE(row, nullptr);
        if (savedMode < 0)
            savedMode = row->m_nMapType;
        row->m_nMapType = mode;
    }
    // The scene on a city map, so that its box binds the LAN page.
    void EnterCity()
    {
        // The layer has to exist and the player's map id has to be set before the snapshot for map
        // 501 is fed; the scene then takes this layer as its city scene.
        city = std::make_unique<battletest::CityLayerFake>();
        store->m_player->nMapId = 501;
        Feed(BaseSnapshot(501));
        ASSERT_EQ(scene->GetCityScene(), city.get());
        // Reads off the requests sent on entering; the result is dropped because they are not what
        // a test looks at.
        account->Frames(2, 50);
    }

    // The store holds a plain pointer to this; as a fixture member it lives until after TearDown.
    MemoryDefaults defaults;
    zvSettingBox* box = nullptr;
    std::unique_ptr<battletest::AccountCapture> account;
    std::unique_ptr<battletest::CityLayerFake> city;
    // Points into the map table and is not owned here.
    Table_MapInfo* row = nullptr;
    int savedMode = -1;
};

// The texts, the opening values, and each switch and slider written,
// saved and (for the music) applied at once.
TEST_F(SettingBoxTest, SwitchesAndSlidersWriteAndSaveTheSettings)
{
    SettingData& s = PlayerDataBase::m_settingdata;
    // These values must stand before the new box reads them in init_data. With the music off its
    // slider opens at 0, not at the stored 75, while the scale of 1.0 opens at 100.
    s.bMusicOn = 0;
    s.fMusicVolume = 0.75f;
    s.fViewScale = 1.0f;
    // This second box is not put on the scene, so its callbacks are called directly instead of
    // being reached by a tap.
    zvengine::RefPtr<zvSettingBox> fresh(zvSettingBox::create());
    ASSERT_TRUE(fresh->init_data());
    auto* music = dynamic_cast<zvengine::Slider*>(in(fresh->GetRoot(), "Node_Main/sld_music"));
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->getPercent(), 0);
    EXPECT_EQ(dynamic_cast<zvengine::Slider*>(in(fresh->GetRoot(), "Node_Main/sld_scale"))->getPercent(), 100);
    EXPECT_EQ(dynamic_cast<zvengine::Text*>(in(fresh->GetRoot(), "Node_Main/txf_music"))->getString(), ZVChatText(136));
    auto* restart = dynamic_cast<zvengine::Button*>(in(fresh->GetRoot(), "Node_Main/btn_restart"));
    EXPECT_EQ(restart->getTitleText(), ZVChatText(30));
    EXPECT_FLOAT_EQ(restart->getTitleFontSize(), 18);

    // Music off: moving its slider to 40 stores 0.4 and keeps it silent.
    store->nBgmAudioId = zvCom::playAudio("audio/bgm_battle.mp3", true, 0.0f);
    // Drops the record of starting the music, so calls()[0] is the first thing the slider's
    // callback does.
    Audio()->clear();
    music->setPercent(40);
    fresh->sliderMusicVolumeCallback(music);
    EXPECT_FLOAT_EQ(s.fMusicVolume, 0.4f);
    ASSERT_FALSE(Audio()->calls().empty());
    EXPECT_EQ(Audio()->calls()[0].op, RecordingAudioBackend::Op::SetVolume);
    EXPECT_EQ(Audio()->calls()[0].id, store->nBgmAudioId);
    // The stored volume is 0.4 by now, but the running music gets 0 because bMusicOn is still 0.
    EXPECT_FLOAT_EQ(Audio()->calls()[0].volume, 0.0f);
    // Switched on, the music takes the volume at once.
    auto* musicOn = in(fresh->GetRoot(), "Node_Main/ck_music");
    Audio()->clear();
    fresh->checkMusicVolumeCallback(musicOn);
    EXPECT_EQ(s.bMusicOn, 1);
    ASSERT_FALSE(Audio()->calls().empty());
    EXPECT_FLOAT_EQ(Audio()->calls()[0].volume, 0.4f);
    // Both fields are spoiled in memory first; getting 0.4 back instead of 0.1 shows that the
    // callbacks had saved the record.
    s.bMusicOn = 0;
    s.fMusicVolume = 0.1f;
    store->LoadSetting();
    EXPECT_FLOAT_EQ(s.fMusicVolume, 0.4f);

    // A tap on "ck_effect" while selected stores 0, saves, clicks silently.
    box->setVisible(true);
    auto* effect = dynamic_cast<zvengine::CheckBox*>(find("Node_Main/ck_effect"));
    ASSERT_NE(effect, nullptr);
    // The check box and the setting are brought to the same state first, so the tap is a switch
    // from on to off whatever the box opened with.
    effect->setSelected(true);
    s.bEffectOn = 1;
    Audio()->clear();
    Tap(effect);
    EXPECT_EQ(s.bEffectOn, 0);
    EXPECT_FALSE(effect->isSelected());
    const auto* click = LastPlay("audio/effect/move_click.mp3");
    ASSERT_NE(click, nullptr);
    // The click is still played, at volume 0, so the new state already counts for the sound of the
    // very tap that switched it off.
    EXPECT_FLOAT_EQ(click->volume, 0.0f);
    s.bEffectOn = 1;
    store->LoadSetting();
    EXPECT_EQ(s.bEffectOn, 0);

    // The display switches, each the opposite of the box's state.
    struct SwitchCase {
        const char* name;
        // A pointer to member lets one loop write and check a different field in each round, as
        // s.*c.field.
        uint8_t SettingData::*field;
    };
    for (SwitchCase c : {SwitchCase{"ck_showheadicon", &SettingData::bShowHeadIcon},
                         SwitchCase{"ck_showhudbar", &SettingData::bShowHpBar},
                         SwitchCase{"ck_showDamageTxf", &SettingData::bShowDamage},
                         SwitchCase{"ck_keepposControlTxf", &SettingData::bKeepJoystick}}) {
        SCOPED_TRACE(c.name);
        auto* ck = dynamic_cast<zvengine::CheckBox*>(find(std::string("Node_Main/") + c.name));
        ASSERT_NE(ck, nullptr);
        // Starting unselected makes the tap select the box, so 1 is expected whatever was saved
        // before.
        ck->setSelected(false);
        Tap(ck);
        EXPECT_EQ(s.*c.field, 1);
        // Set back to 0 in memory, so the 1 after loading can come only from the saved record.
        s.*c.field = 0;
        store->LoadSetting();
        EXPECT_EQ(s.*c.field, 1);
    }

    // The scale goes to the view at once.
    auto* scale = dynamic_cast<zvengine::Slider*>(find("Node_Main/sld_scale"));
    scale->setPercent(50);
    box->sliderEffectScaleCallback(scale);
    EXPECT_FLOAT_EQ(s.fViewScale, 0.5f);
    s.fViewScale = 1.0f;
    store->LoadSetting();
    EXPECT_FLOAT_EQ(s.fViewScale, 0.5f);
}

// Restart, give up and log out ask first; their OK acts by map mode.
TEST_F(SettingBoxTest, TheConfirmationsActOnOk)
{
    box->setVisible(true);
    Tap(find("Node_Main/btn_restart"));
    zvDialogBox* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->getCancelButton(), nullptr);
    // The dialog may have no text node; its wording is compared only if there is one.
    if (dialog->getText()) {
        EXPECT_EQ(dialog->getText()->getString(), ZVChatText(205));
    }
    EXPECT_TRUE(box->isVisible());
    dialog->confirmAction();
    // Mode 3: a local restart of the shown map.
    EXPECT_FALSE(box->isVisible());
    EXPECT_TRUE(PlayerDataBase::ctl_lock);
    EXPECT_EQ(scene->GetLoading()->GetLoadingType(), BattleLoading::close);
    EXPECT_TRUE(account->Frames(1, 50).empty());
    // The lock is static and the local restart leaves it set; it is released here so the following
    // steps start unlocked.
    PlayerDataBase::ctl_lock = false;

    // The same OK now goes to the host: in mode 1 it sends a reset request, where mode 3 sent
    // nothing.
    SetMapMode(1);
    zvSettingBox::restartCallbackOK(nullptr);
    // Comparing the whole list also proves that nothing else was sent. Reading takes the requests
    // off, so the give-up check below starts from an empty list.
    EXPECT_EQ(account->Types(), std::vector<int>{zvSettingBox::kResetRequest});

    box->setVisible(true);
    Tap(find("Node_Main/btn_gameover"));
    ASSERT_NE(Dialog(), nullptr);
    Dialog()->confirmAction();
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(account->Types(), std::vector<int>{zvSettingBox::kGiveUpRequest});

    // Without a scene the OKs do nothing.
    BattleFeildScene* saved = g_pBattleFeildScene;
    // The callbacks are static and find the scene through this global. It is put back right after
    // the two calls, before the fixture needs it again.
    g_pBattleFeildScene = nullptr;
    zvSettingBox::restartCallbackOK(nullptr);
    zvSettingBox::gameoverCallbackOK(nullptr);
    g_pBattleFeildScene = saved;
    EXPECT_TRUE(account->Frames(1, 50).empty());
}

// A share button hides the box, captures "MyCurScene.png" 0.1 s later and,
// once it succeeded, shares on that channel and reports the achievement.
TEST_F(SettingBoxTest, ShareCapturesTheScreenThenSharesAndReportsTheAchievement)
{
    zvengine::ScreenCaptureRecorder capture;
    zvengine::ScreenCapture::SetInstance(&capture);
    zvengine::RecordingJavaBridge bridge;
    // The channels' Java methods must be known to the bridge before a share can call them; each
    // takes three strings and returns nothing.
    for (const char* m : {"PavoShare", "DaxShare", "PavoFeedShare", "DaxFeedShare"})
        bridge.addMethod(ZVDeviceSDKCom::kJavaClass, m, "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
    ZVDeviceSDKCom::SetBridge(&bridge);

    box->setVisible(true);
    Tap(find("Node_Main/Btn_share3"));
    EXPECT_FALSE(box->isVisible());
    // No time has passed yet, so the capture is still waiting; the box is already hidden and stays
    // out of the picture.
    EXPECT_TRUE(capture.requests().empty());
    // 0.15 s passes the 0.1 s delay; the further run below lets the result arrive and the share
    // follow.
    run(0.15);
    ASSERT_EQ(capture.requests().size(), 1u);
    EXPECT_EQ(capture.requests()[0], "MyCurScene.png");
    run(0.1);
    EXPECT_EQ(box->GetShareChannel(), 3);
    // Channel 3 maps to PavoFeedShare, while Btn_share1 further down belongs to PavoShare.
    ASSERT_EQ(bridge.callsOf("PavoFeedShare").size(), 1u);
    EXPECT_TRUE(bridge.callsOf("PavoShare").empty());
    EXPECT_FALSE(ZVDeviceSDKCom::szCurScenePtc.empty());
    const auto frames = account->Frames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].type, zvSettingBox::kAchieveRequest);
    ZuvaPacket pk;
    pk.set(frames[0].body.data(), int(frames[0].body.size()));
    // The body travels encrypted, so it is decrypted before its length and content are compared.
    // The 180 bytes must equal the player's achievement record.
    ASSERT_TRUE(pk.xxtea_de());
    ASSERT_EQ(pk.get_msg_len(), 180u);
    EXPECT_EQ(std::memcmp(pk.data(), &store->m_player->achieve, 180), 0);

    // A failed capture shares nothing and reports nothing.
    capture.setSucceeds(false);
    // The bridge's log is emptied but the capture's is not, which is why two requests are expected
    // after the second tap.
    bridge.clear();
    box->setVisible(true);
    Tap(find("Node_Main/Btn_share1"));
    run(0.3);
    EXPECT_EQ(capture.requests().size(), 2u);
    EXPECT_TRUE(bridge.callsOf("PavoShare").empty());
    EXPECT_TRUE(account->Frames(1, 50).empty());
}

// On a scene with its city layer the first showing binds the LAN page: a
// scan on the scanner's own range, five host rows, choosing one and
// joining it as the enemy.
TEST_F(SettingBoxTest, TheLanPageListsFiveHostsAndPreparesTheJoin)
{
    EnterCity();
    LanRecorder network;
    // The recorder has to be in place before the refresh button starts a scan, or the scan would
    // use another network.
    LANCScaner::GetInstance()->SetNetwork(&network);
    ASSERT_FALSE(box->IsLanBound());
    box->setVisible(true);
    ASSERT_TRUE(box->IsLanBound());
    Node* open = find("Node_Main/btn_open_lan");
    EXPECT_TRUE(open->isVisible());
    EXPECT_FALSE(find("Node_Main/btn_open_bi")->isVisible());
    Tap(open);
    EXPECT_FALSE(find("Node_Main")->isVisible());
    EXPECT_TRUE(find("Node_LAN")->isVisible());

    Tap(find("Node_LAN/Btn_LAN_Fresh"));
    EXPECT_FALSE(find("Node_LAN/Btn_LAN_Fresh")->isVisible());
    ASSERT_TRUE(LANCScaner::GetInstance()->WaitScansSent(3000));
    {
        std::lock_guard<std::mutex> lock(network.mutex);
        ASSERT_FALSE(network.sent.empty());
        for (const std::string& a : network.sent)
            EXPECT_EQ(a.rfind("127.0.0.", 0), 0u) << a;
    }

    for (int i = 0; i < 6; ++i)
        box->addObjectToLANList("127.0.0." + std::to_string(10 + i), "host" + std::to_string(i));
    const auto hosts = box->GetLANList();
    ASSERT_EQ(hosts.size(), 5u);
    EXPECT_EQ(hosts[4].first, "127.0.0.14");
    auto* list = dynamic_cast<zvengine::ListView*>(find("Node_LAN/vl_LAN_List"));
    ASSERT_EQ(list->getItemCount(), 5u);
    // Despite the variable's name this is index 2, the third row: host2 at 127.0.0.12. Its tag
    // holds the same index.
    auto* second = dynamic_cast<zvengine::Button*>(list->getItem(2));
    EXPECT_EQ(second->getTitleText(), "127.0.0.12   host2");
    EXPECT_EQ(second->getTag(), 2);

    EXPECT_FALSE(find("Node_LAN/Btn_LAN_Join")->isVisible());
    box->selectLANPlayerInfoCallback(second);
    EXPECT_EQ(second->getColor(), (zvengine::Color3B{100, 100, 255}));
    EXPECT_EQ(list->getItem(0)->getColor(), (zvengine::Color3B{0, 0, 0}));
    EXPECT_TRUE(find("Node_LAN/Btn_LAN_Join")->isVisible());
    // The enemy box is read when joining, so it is set before the tap and comes out as nEnemyJoin
    // 1.
    dynamic_cast<zvengine::CheckBox*>(find("Node_LAN/cb_enemy"))->setSelected(true);
    Audio()->clear();
    Tap(find("Node_LAN/Btn_LAN_Join"));
    EXPECT_EQ(store->nBattleMode, 2);
    EXPECT_STREQ(store->szBattleHostIp, "127.0.0.12");
    EXPECT_EQ(store->nBattleHostPort, 28001);
    EXPECT_EQ(store->nEnemyJoin, 1);
    EXPECT_NE(LastPlay("audio/effect/ok.mp3"), nullptr);
    // The join is started at once: the box closes and the scene's switch to
    // the host's battle is under way (after the curtain).
    EXPECT_FALSE(box->isVisible());
    EXPECT_TRUE(PlayerDataBase::ctl_lock);
    // Releases the static lock that the started join holds, then shows the box again so its back
    // button can be tapped.
    PlayerDataBase::ctl_lock = false;
    box->setVisible(true);

    Tap(find("Node_LAN/Btn_LAN_Back"));
    EXPECT_TRUE(find("Node_Main")->isVisible());
    EXPECT_FALSE(find("Node_LAN")->isVisible());
    box->ClearObjectToLANList();
    EXPECT_TRUE(box->GetLANList().empty());
}

// Without the city layer the first showing hides the LAN button and binds
// nothing; a join without a chosen row does nothing.
TEST_F(SettingBoxTest, WithoutTheCityLayerTheLanPageStaysClosed)
{
    box->setVisible(true);
    EXPECT_FALSE(box->IsLanBound());
    EXPECT_FALSE(find("Node_Main/btn_open_lan")->isVisible());
    // A known value first, so the check below shows that the join left the mode alone. The
    // callback is called directly because the page can't be opened.
    store->nBattleMode = 0;
    box->startNetJoinCallback(nullptr);
    EXPECT_EQ(store->nBattleMode, 0);
}

} // namespace
