/*
 * Checks two services through recorders: message boxes are kept in order, or go to stderr when
 * none is installed, and captures complete only when the main queue is drained. Each recorder is a
 * local of its test.
 */
#include "engine/platform/FileUtils.h"
#include "engine/platform/MainQueue.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/ScreenCapture.h"

#include <gtest/gtest.h>

using zvengine::MainQueue;
using zvengine::MessageBox;
using zvengine::MessageBoxRecorder;
using zvengine::ScreenCapture;
using zvengine::ScreenCaptureRecorder;

TEST(MessageBox, TheInstalledRecorderKeepsTitleAndTextInOrder)
{
    MessageBoxRecorder rec;
    MessageBox::SetInstance(&rec);
    MessageBox::Instance()->show("Table Error", "reward_tank nValue = 7");
    MessageBox::Instance()->show("Error", "Error! MapFile is unvalid.nW = 10 ,nH = 20");
    // The installed pointer refers to a local, so it is cleared before rec goes out of scope.
    MessageBox::SetInstance(nullptr);

    ASSERT_EQ(rec.shown().size(), 2u);
    EXPECT_EQ(rec.shown()[0].title, "Table Error");
    EXPECT_EQ(rec.shown()[0].text, "reward_tank nValue = 7");
    EXPECT_EQ(rec.shown()[1].title, "Error");

    // Without a box installed the message still reaches the log.
    testing::internal::CaptureStderr();
    MessageBox::Instance()->show("Errror", "case bce_barrier nSelectLayer unvalid.");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("case bce_barrier nSelectLayer unvalid."), std::string::npos);
    EXPECT_EQ(rec.shown().size(), 2u);
}

TEST(ScreenCapture, TheRecorderCompletesInALaterFrameWithTheFullPath)
{
    MainQueue queue;
    ScreenCaptureRecorder rec(&queue);
    struct Result {
        bool ok;
        std::string path;
    };
    std::vector<Result> results;
    auto done = [&](bool ok, const std::string& path) { results.push_back({ok, path}); };

    rec.capture("MyCurScene.png", done);
    // The setting changes before the queue is drained, so each result must carry the value from
    // its own request: true, then false.
    rec.setSucceeds(false);
    rec.capture("/tmp/zv-elsewhere.png", done);
    EXPECT_TRUE(results.empty());
    queue.drain();

    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[0].ok);
    // A bare name is reported under the writable folder, an absolute path unchanged, while
    // requests() keeps both as asked.
    EXPECT_EQ(results[0].path, zvengine::FileUtils::Instance()->getWritablePath() + "MyCurScene.png");
    EXPECT_FALSE(results[1].ok);
    EXPECT_EQ(results[1].path, "/tmp/zv-elsewhere.png");
    EXPECT_EQ(rec.requests(), (std::vector<std::string>{"MyCurScene.png", "/tmp/zv-elsewhere.png"}));
}
