/*
 * Checks the queue that carries work from other threads to the main one: post may be called from
 * any thread, and drain runs the waiting tasks on its caller's thread and returns how many ran.
 */
#include "engine/platform/MainQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using zvengine::MainQueue;

TEST(MainQueue, RunsWorkerTasksOnTheDrainingThreadInPostingOrder)
{
    MainQueue q;
    const auto mainId = std::this_thread::get_id();
    std::vector<int> order;
    std::atomic<int> wrongThread{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        workers.emplace_back([&q, &order, &wrongThread, mainId, w] {
            for (int i = 0; i < 100; ++i)
                q.post([&order, &wrongThread, mainId, w, i] {
                    if (std::this_thread::get_id() != mainId)
                        ++wrongThread;
                    // Needs no lock, as tasks run on the draining thread. The value holds both
                    // numbers: 2057 is task 57 of worker 2.
                    order.push_back(w * 1000 + i);
                });
        });
    }
    for (auto& t : workers)
        t.join();
    EXPECT_EQ(q.drain(), 400u);
    EXPECT_EQ(wrongThread.load(), 0);
    ASSERT_EQ(order.size(), 400u);
    // Each worker's own tasks keep their order.
    std::vector<int> last(4, -1);
    for (int v : order) {
        EXPECT_GT(v % 1000, last[v / 1000]);
        last[v / 1000] = v % 1000;
    }
}

TEST(MainQueue, ATaskPostedWhileDrainingWaitsForTheNextFrame)
{
    MainQueue q;
    int runs = 0;
    // The task posts itself again; if drain also took new tasks, it would never return.
    std::function<void()> again = [&] {
        ++runs;
        q.post(again);
    };
    q.post(again);
    EXPECT_EQ(q.drain(), 1u);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(q.pending(), 1u);
    EXPECT_EQ(q.drain(), 1u);
    EXPECT_EQ(runs, 2);
    // An empty function is ignored; the one pending task is the repost from the second run.
    q.post(nullptr);
    EXPECT_EQ(q.pending(), 1u);
}
