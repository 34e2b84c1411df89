#include "tests/battle/battle_records_fixture.h"
#include "tests/battle/city_layer_fake.h"

#include "data/MapInfoTableManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

using battletest::kRecordsMap;
using zvengine::RecordingAudioBackend;
using zvengine::Vec2;

// The city overlay and the background music over the recorded audio.
class CityMusicTest : public battletest::BattleRecordsTest {
protected:
    void SetUp() override
    {
        BattleRecordsTest::SetUp();
        PlayerDataBase::m_settingdata.fMusicVolume = 0.5f;
        // Nothing plays: the host's own start played its map's music.
        std::memset(store->m_music_name, 0, sizeof store->m_music_name);
        Audio()->clear();
    }
    void TearDown() override
    {
        BattleRecordsTest::TearDown();
        city.reset();
    }
    static RecordingAudioBackend* Audio()
    {
        return dynamic_cast<RecordingAudioBackend*>(zvengine::AudioEngine::Instance()->backend());
    }
    static std::vector<RecordingAudioBackend::Call> Plays()
    {
        std::vector<RecordingAudioBackend::Call> out;
        for (const auto& c : Audio()->calls())
            if (c.op == RecordingAudioBackend::Op::Play)
                out.push_back(c);
        return out;
    }
    static int Count(RecordingAudioBackend::Op op)
    {
        int n = 0;
        for (const auto& c : Audio()->calls())
            n += c.op == op;
        return n;
    }
    zvengine::Node* TopRight() const { return scene->GetRoot()->getChildByName("Node_TopRight"); }
    zvengine::Node* InfoBar() const { return scene->GetRoot()->getChildByName("BattleTankInfoBar"); }
    std::string MusicName() const { return std::string(store->m_music_name, strnlen(store->m_music_name, 32)); }

    // Kept past the scene, which holds the layer until it is purged.
    std::unique_ptr<battletest::CityLayerFake> city;
};

// Entering slides both nodes 150 up in 0.25 s and starts the city music
// once; a second enter without force does nothing; leaving slides back.
TEST_F(CityMusicTest, TheOverlaySlidesAndPlaysTheCityMusicOnce)
{
    Feed(BaseSnapshot());
    ASSERT_FALSE(scene->IsInCityScene());
    Audio()->clear();
    const Vec2 lift{0, 150};

    scene->EnterCityScene(false, false);
    EXPECT_TRUE(scene->IsInCityScene());
    EXPECT_TRUE(scene->IsRunningEnterCityScene());
    auto plays = Plays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].file, "audio/main.mp3");
    EXPECT_TRUE(plays[0].loop);
    EXPECT_FLOAT_EQ(plays[0].volume, 0.5f);
    EXPECT_EQ(MusicName(), "main");
    EXPECT_EQ(store->nBgmAudioId, plays[0].id);
    run(0.2);
    EXPECT_TRUE(scene->IsRunningEnterCityScene());
    run(0.1);
    EXPECT_FALSE(scene->IsRunningEnterCityScene());
    EXPECT_EQ(TopRight()->getPosition(), BattleFeildScene::s_Top_Right_pos + lift);
    EXPECT_EQ(InfoBar()->getPosition(), BattleFeildScene::s_pBattleTankInfoBar_pos + lift);

    // Again: nothing; forced: the slide is redone but "main" is not restarted.
    scene->EnterCityScene(false, false);
    EXPECT_FALSE(scene->IsRunningEnterCityScene());
    scene->EnterCityScene(false, true);
    EXPECT_TRUE(scene->IsRunningEnterCityScene());
    EXPECT_EQ(Plays().size(), 1u);
    run(0.3);

    scene->OutCityScene(false, false);
    EXPECT_FALSE(scene->IsInCityScene());
    EXPECT_EQ(TopRight()->getPosition(), BattleFeildScene::s_Top_Right_pos + lift);
    run(0.3);
    EXPECT_EQ(TopRight()->getPosition(), BattleFeildScene::s_Top_Right_pos);
    EXPECT_EQ(InfoBar()->getPosition(), BattleFeildScene::s_pBattleTankInfoBar_pos);
    // Leaving leaves the music to the caller; a second leave does nothing.
    EXPECT_EQ(Plays().size(), 1u);
    scene->OutCityScene(false, false);
    EXPECT_FALSE(scene->IsRunningEnterCityScene());

    // Instant: placed at once, nothing runs.
    scene->EnterCityScene(true, false);
    EXPECT_FALSE(scene->IsRunningEnterCityScene());
    EXPECT_EQ(TopRight()->getPosition(), BattleFeildScene::s_Top_Right_pos + lift);
}

// The lowest frame y that the node or one of its shown children covers.
float LowestY(const zvengine::Node* node)
{
    float low = node->convertToWorldSpace({0, 0}).y;
    if (node->getContentSize().height <= 0)
        low = std::numeric_limits<float>::max();
    for (const zvengine::Node* child : node->getChildren())
        if (child->isVisible())
            low = std::min(low, node->convertToWorldSpace(child->getBoundingBox().origin).y);
    return low;
}

// In the city both nodes are lifted wholly above the frame, out of the city
// screen's way; back on the battlefield both are in view again. Sliding and
// instant switches end alike.
TEST_F(CityMusicTest, TheOverlayLiftsTheTopNodesOutOfTheFrame)
{
    Feed(BaseSnapshot());
    const float top = director()->getVisibleSize().height;
    for (const bool instant : {true, false}) {
        SCOPED_TRACE(instant ? "instant" : "sliding");
        scene->EnterCityScene(instant, true);
        run(0.3);
        EXPECT_GE(LowestY(TopRight()), top);
        EXPECT_GE(LowestY(InfoBar()), top) << "the tank info bar stays in the city's frame";
        scene->OutCityScene(instant, true);
        run(0.3);
        EXPECT_LT(LowestY(TopRight()), top);
        EXPECT_LT(LowestY(InfoBar()), top);
    }
}

// A city map's snapshot hands the forced instant switch to the city layer.
TEST_F(CityMusicTest, CityMapsHandTheSwitchToTheCityLayer)
{
    city = std::make_unique<battletest::CityLayerFake>();
    store->m_player->nMapId = 501;
    Feed(BaseSnapshot(501));
    ASSERT_EQ(scene->GetCityScene(), city.get());
    EXPECT_EQ(city->enters, std::vector<int>{3});
    EXPECT_EQ(MusicName(), "main");
    scene->OutCityScene(false, false);
    EXPECT_EQ(city->outs, std::vector<int>{0});
}

// The map row's music plays once per map; "?" (or empty) stops every sound.
TEST_F(CityMusicTest, MapMusicFollowsTheMapRow)
{
    Feed(BaseSnapshot());
    auto plays = Plays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].file, "audio/bgm_battle.mp3");
    EXPECT_TRUE(plays[0].loop);
    EXPECT_FLOAT_EQ(plays[0].volume, 0.5f);
    EXPECT_EQ(Count(RecordingAudioBackend::Op::StopAll), 1);
    EXPECT_EQ(Count(RecordingAudioBackend::Op::UncacheAll), 1);
    EXPECT_EQ(MusicName(), "bgm_battle");

    Feed(BaseSnapshot());
    EXPECT_EQ(Plays().size(), 1u);

    Table_MapInfo* row = MapInfoTableManager::GetInstance()->GetDataById(kRecordsMap);
    ASSERT_NE(row, nullptr);
    char saved[sizeof row->m_szName];
    std::memcpy(saved, row->m_szName, sizeof saved);
    for (const char* silent : {"?", "?bgm", ""}) {
        SCOPED_TRACE(silent);
        std::memset(row->m_szName, 0, sizeof row->m_szName);
        std::strcpy(row->m_szName, silent);
        std::strcpy(store->m_music_name, "bgm_battle");
        Audio()->clear();
        scene->CheckBGMTrans();
        EXPECT_TRUE(Plays().empty());
        EXPECT_EQ(Count(RecordingAudioBackend::Op::StopAll), 1);
        EXPECT_EQ(MusicName(), "");
    }
    // A name that fills all 32 bytes stays bounded.
    std::memset(row->m_szName, 'm', sizeof row->m_szName);
    Audio()->clear();
    scene->CheckBGMTrans();
    ASSERT_EQ(Plays().size(), 1u);
    EXPECT_EQ(Plays()[0].file, "audio/" + std::string(32, 'm') + ".mp3");
    EXPECT_EQ(MusicName(), std::string(32, 'm'));
    std::memcpy(row->m_szName, saved, sizeof saved);

    // Without a ready view nothing happens.
    view()->Release();
    Audio()->clear();
    scene->CheckBGMTrans();
    EXPECT_TRUE(Audio()->calls().empty());
}

// The boss warning plays once, then map 12's music looped 6.5 s later; a
// second warning within the wait restarts it.
TEST_F(CityMusicTest, BossWarningReturnsToTheBossMusicAfterSixAndAHalfSeconds)
{
    Feed(BaseSnapshot());
    Audio()->clear();
    scene->PushBossWarningBGMTrans(12);
    auto plays = Plays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].file, "audio/warning.mp3");
    EXPECT_FALSE(plays[0].loop);
    EXPECT_EQ(MusicName(), "map12");
    EXPECT_NE(scene->getActionByTag(BattleFeildScene::kMusicReturnTag), nullptr);
    run(6.0);
    scene->PushBossWarningBGMTrans(12);
    run(6.0);
    EXPECT_EQ(Plays().size(), 2u);
    run(0.6);
    plays = Plays();
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays[2].file, "audio/map12.mp3");
    EXPECT_TRUE(plays[2].loop);
    EXPECT_EQ(store->nBgmAudioId, plays[2].id);
    EXPECT_EQ(scene->getActionByTag(BattleFeildScene::kMusicReturnTag), nullptr);
}

} // namespace
