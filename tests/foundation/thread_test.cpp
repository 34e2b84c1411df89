#include "foundation/ZvThread.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

class CountingThread : public ZvThread {
public:
    explicit CountingThread(bool stopEarly = false) : m_bStopEarly(stopEarly) {}
    ~CountingThread() override { Join(); }
    void Wait() { Join(); }

    void run() override
    {
        ++runs;
        if (m_bStopEarly)
            exit(nullptr);
        reachedEnd = true;
    }

    std::atomic<int> runs{0};
    std::atomic<bool> reachedEnd{false};

private:
    bool m_bStopEarly;
};

TEST(ZvThreadTest, StartsOnceAndRunsTheBodyOnce)
{
    for (bool stopEarly : {false, true}) {
        CountingThread t(stopEarly);
        EXPECT_FALSE(t.IsStarted());
        EXPECT_TRUE(t.start());
        EXPECT_TRUE(t.start());
        EXPECT_TRUE(t.IsStarted());
        t.Wait();
        EXPECT_EQ(t.runs, 1);
        // exit() ends the thread where it is called.
        EXPECT_EQ(t.reachedEnd, !stopEarly);
    }
}

TEST(ZvThreadTest, DestructorWaitsForTheBody)
{
    for (int i = 0; i < 20; ++i) {
        CountingThread t;
        t.start();
    }
}

TEST(ZvThreadTest, EntryRunsTheBodyAndReturnsTheObject)
{
    CountingThread t;
    EXPECT_EQ(ZvThread::MyThreadProcess(&t), &t);
    EXPECT_EQ(t.runs, 1);
    EXPECT_FALSE(t.IsStarted());
}

} // namespace
