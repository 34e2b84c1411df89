// The tank views' sounds: one looping move sound shared by all views, one
// fire sound of all views at a time, heard by distance.
#include "sprites_test_util.h"

#include <map>

using namespace zvengine;
using Op = RecordingAudioBackend::Op;

namespace {

class TankSoundTest : public zvtest::SpriteTest {
protected:
    std::vector<RecordingAudioBackend::Call> calls(Op op) const
    {
        std::vector<RecordingAudioBackend::Call> out;
        for (const auto& c : m_Sound.recorder().calls())
            if (c.op == op)
                out.push_back(c);
        return out;
    }
};

// A view the battle layer would make: its hull moves with unit 635.
class BattleLikeTank : public zvTank {
public:
    bool IsBattleTankView() const override { return true; }
};

TEST_F(TankSoundTest, OneLoopingMoveSoundServesEveryTank)
{
    zvTank* a = tank(1); // "move1"
    zvTank* b = tank(3); // "move1"
    zvTank* c = tank(2); // "move2"
    a->SetMoveForAction(true, true);
    auto plays = calls(Op::Play);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].file, "audio/effect/move1.mp3");
    EXPECT_TRUE(plays[0].loop);
    EXPECT_FLOAT_EQ(plays[0].volume, 0.5f * 0.8f);
    int first = zvTank::m_nAudioMoveId;
    EXPECT_GT(first, 0);
    EXPECT_NE(a->GetBody()->GetBitmap()->getActionByTag(zvBody::kTagMove), nullptr);

    a->SetMoveForAction(false, true);
    EXPECT_EQ(calls(Op::Pause).size(), 1u);
    EXPECT_EQ(a->GetBody()->GetBitmap()->getActionByTag(zvBody::kTagMove), nullptr);
    // The same sound name resumes the paused sound.
    b->SetMoveForAction(true, true);
    EXPECT_EQ(calls(Op::Play).size(), 1u);
    ASSERT_EQ(calls(Op::Resume).size(), 1u);
    EXPECT_EQ(calls(Op::Resume)[0].id, first);
    EXPECT_EQ(zvTank::m_nAudioMoveId, first);
    // Another name stops it and starts its own.
    c->SetMoveForAction(true, true);
    ASSERT_EQ(calls(Op::Stop).size(), 1u);
    EXPECT_EQ(calls(Op::Stop)[0].id, first);
    ASSERT_EQ(calls(Op::Play).size(), 2u);
    EXPECT_EQ(calls(Op::Play)[1].file, "audio/effect/move2.mp3");
    // After a release the next mover starts afresh, even with the same name.
    int second = zvTank::m_nAudioMoveId;
    a->Release();
    EXPECT_EQ(zvTank::m_nAudioMoveId, 0);
    EXPECT_EQ(calls(Op::Stop).back().id, second);
    c->SetMoveForAction(true, true);
    EXPECT_EQ(calls(Op::Play).size(), 3u);
    // Without sound, and for infantry, nothing is heard.
    m_Sound.recorder().clear();
    b->SetMoveForAction(true, false);
    tank(200)->SetMoveForAction(true, true);
    EXPECT_TRUE(m_Sound.recorder().calls().empty());
}

// A move sound name that fills its 32 bytes without an end names the file
// by exactly those 32 characters.
TEST_F(TankSoundTest, FullWidthSoundNamesAreCopiedBounded)
{
    tank(40)->SetMoveForAction(true, true);
    auto plays = calls(Op::Play);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].file, "audio/effect/abcdefghijklmnopqrstuvwxyz012345.mp3");
    // The same full-width name counts as the same sound.
    tank(40)->SetMoveForAction(true, true);
    EXPECT_EQ(calls(Op::Play).size(), 1u);
}

TEST_F(TankSoundTest, FireSoundsByBulletKindAndDistance)
{
    std::map<std::pair<int, int>, float> factors;
    ZVSetSoundDistance([&factors](int x, int y) { return factors[{x, y}]; });
    m_Sound.recorder().setAutoEnd(true);
    struct Case {
        int row, slot;
        float factor;
        const char* file; // null: silent
        float volume;
    };
    const Case cases[] = {
        {1, 0, 0.5f, "audio/effect/gun1.mp3", 0.25f},
        {1, 0, 0.2f, nullptr, 0},
        {1, 0, 0.21f, "audio/effect/gun1.mp3", 0.105f},
        {1, 1, 0.0f, "audio/effect/cannon.mp3", 0.5f},  // kind 52: everywhere
        {2, 0, 0.0f, "audio/effect/missile.mp3", 0.5f}, // kind 61
        {2, 1, 1.0f, nullptr, 0},                       // kind 1: never
    };
    int x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " slot " << c.slot << " factor " << c.factor);
        zvTank* view = tank(c.row);
        view->m_tankBasePk.base.x = int16_t(++x);
        view->m_tankBasePk.base.y = 7;
        factors[{x, 7}] = c.factor;
        m_Sound.recorder().clear();
        view->DoFire(c.slot);
        auto plays = calls(Op::Play);
        if (!c.file) {
            EXPECT_TRUE(plays.empty());
        } else {
            ASSERT_EQ(plays.size(), 1u);
            EXPECT_EQ(plays[0].file, c.file);
            EXPECT_FALSE(plays[0].loop);
            EXPECT_NEAR(plays[0].volume, c.volume, 1e-6);
        }
        advance(0.01f); // the one-shot sound ends
    }
    // Slots outside 0..5 or without a weapon fire nothing.
    m_Sound.recorder().clear();
    tank(1)->DoFire(6);
    tank(1)->DoFire(2);
    EXPECT_TRUE(m_Sound.recorder().calls().empty());
}

// Two tanks firing in the same frame are heard once; when the sound has
// ended the next shot is heard again.
TEST_F(TankSoundTest, OneFireSoundOfAllTanksAtATime)
{
    zvTank* a = tank(1);
    zvTank* b = tank(2);
    a->DoFire(0);
    b->DoFire(0);
    a->DoFire(1);
    ASSERT_EQ(calls(Op::Play).size(), 1u);
    int id = calls(Op::Play)[0].id;
    m_Sound.recorder().endSound(id);
    b->DoFire(0);
    ASSERT_EQ(calls(Op::Play).size(), 2u);
    EXPECT_EQ(calls(Op::Play)[1].file, "audio/effect/missile.mp3");
    // The looks still play for every shot.
    EXPECT_TRUE(a->GetWeapon()->GetFireBitmap()->isVisible());
    EXPECT_TRUE(b->GetWeapon()->GetFireBitmap()->isVisible());
}

// Unit 635 leaves its own hull alone and moves the hulls of the battle
// views of body 53 it carries.
TEST_F(TankSoundTest, CarrierMovesTheHullsItCarries)
{
    zvTank* carrier = tank(635);
    auto* rider = zvengine::create<BattleLikeTank>();
    rider->init_data(653, 0, false);
    carrier->addChild(rider);
    zvTank* picture = zvTank::create();
    picture->init_data(653, 0, false);
    carrier->addChild(picture);
    carrier->SetMoveForAction(true, true);
    EXPECT_EQ(carrier->GetBody()->GetBitmap()->getActionByTag(zvBody::kTagMove), nullptr);
    EXPECT_NE(rider->GetBody()->GetBitmap()->getActionByTag(zvBody::kTagMove), nullptr);
    EXPECT_EQ(picture->GetBody()->GetBitmap()->getActionByTag(zvBody::kTagMove), nullptr);
    EXPECT_EQ(calls(Op::Play).size(), 1u);
    carrier->SetMoveForAction(false, true);
    EXPECT_EQ(rider->GetBody()->GetBitmap()->getActionByTag(zvBody::kTagMove), nullptr);
}

} // namespace
