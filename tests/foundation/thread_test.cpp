/*
 * Checks that a ZvThread runs its body once however often it is started, that joining in a
 * subclass destructor outlasts the body, and that the static entry function can be called
 * directly.
 */
#include "foundation/ZvThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

class CountingThread : public ZvThread {
public:
    explicit CountingThread(bool stopEarly = false) : m_bStopEarly(stopEarly) {}
    // The join belongs in this destructor: once it returns, the atomics and the run() override are
    // gone, and a body still running would use them.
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
        // A second start() also reports true but must not run the body again, as the count of 1
        // shows.
        EXPECT_TRUE(t.start());
        EXPECT_TRUE(t.IsStarted());
        t.Wait();
        EXPECT_EQ(t.runs, 1);
        // exit() ends the thread where it is called.
        EXPECT_EQ(t.reachedEnd, !stopEarly);
    }
}

// A body that is still sleeping when its object goes out of scope.
class SlowThread : public ZvThread {
public:
    explicit SlowThread(std::atomic<int>& done) : m_Done(done) {}
    ~SlowThread() override { Join(); }
    void run() override
    {
        // Long enough that the scope normally ends first; without the join, done would still be i.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ++m_Done;
    }

private:
    std::atomic<int>& m_Done;
};

TEST(ZvThreadTest, DestructorWaitsForTheBody)
{
    std::atomic<int> done{0};
    for (int i = 0; i < 10; ++i) {
        {
            SlowThread t(done);
            ASSERT_TRUE(t.start());
        }
        EXPECT_EQ(done, i + 1) << "the body ended before its object went";
    }
}

TEST(ZvThreadTest, EntryRunsTheBodyAndReturnsTheObject)
{
    CountingThread t;
    // Called on the test's own thread, so runs needs no wait and IsStarted() stays false. A
    // stopEarly object would end this thread instead.
    EXPECT_EQ(ZvThread::MyThreadProcess(&t), &t);
    EXPECT_EQ(t.runs, 1);
    EXPECT_FALSE(t.IsStarted());
}

} // namespace
