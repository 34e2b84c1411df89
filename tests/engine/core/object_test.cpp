#include "engine/core/EngineObject.h"
#include "engine/core/Node.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using namespace zvengine;

// Counts its destructions, so a test sees exactly when the last reference went.
class Counted : public Node {
public:
    explicit Counted(int* deaths) : m_pDeaths(deaths) {}
    ~Counted() override { ++*m_pDeaths; }
    bool init() override { return m_bInitOk; }
    static bool m_bInitOk;

private:
    int* m_pDeaths;
};
bool Counted::m_bInitOk = true;

TEST(EngineObject, CreateAutoreleasesAndTheDrainFreesWhatNobodyKept)
{
    int deaths = 0;
    Counted* kept = create<Counted>(&deaths);
    Counted* dropped = create<Counted>(&deaths);
    ASSERT_TRUE(kept && dropped);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->retain();
    AutoreleasePool::frame().drain();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(deaths, 2);
}

TEST(EngineObject, CreateGivesNullAndFreesTheObjectWhenInitFails)
{
    int deaths = 0;
    Counted::m_bInitOk = false;
    EXPECT_EQ(create<Counted>(&deaths), nullptr);
    Counted::m_bInitOk = true;
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(AutoreleasePool::frame().size(), 0u);
}

TEST(EngineObject, EachAutoreleaseGivesBackOneReference)
{
    int deaths = 0;
    Counted* n = create<Counted>(&deaths);
    n->retain();
    n->autorelease();
    EXPECT_EQ(n->getReferenceCount(), 2u);
    AutoreleasePool::frame().drain();
    EXPECT_EQ(deaths, 1);
}

TEST(EngineObject, AScopeDrainsItsOwnObjectsAndLeavesTheFramePool)
{
    int deaths = 0;
    Counted* outer = create<Counted>(&deaths);
    {
        AutoreleaseScope scope;
        for (int i = 0; i < 3; ++i)
            create<Counted>(&deaths);
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 3);
    EXPECT_EQ(outer->getReferenceCount(), 1u);
    AutoreleasePool::frame().drain();
    EXPECT_EQ(deaths, 4);
}

TEST(EngineObject, RefPtrRetainsWhatItHoldsAndReleasesWhatItDrops)
{
    int deaths = 0;
    Counted* a = create<Counted>(&deaths);
    Counted* b = create<Counted>(&deaths);
    RefPtr<Counted> p(a);
    RefPtr<Counted> q = p;
    EXPECT_EQ(a->getReferenceCount(), 3u);
    AutoreleasePool::frame().drain();
    EXPECT_EQ(deaths, 1); // b: nobody kept it
    (void)b;
    p = p.get(); // self-assignment keeps the object
    EXPECT_EQ(a->getReferenceCount(), 2u);
    RefPtr<Counted> moved = std::move(q);
    EXPECT_FALSE(q);
    EXPECT_EQ(a->getReferenceCount(), 2u);
    p.reset();
    EXPECT_EQ(deaths, 1);
    moved = nullptr;
    EXPECT_EQ(deaths, 2);
}

TEST(EngineObject, FreedObjectsGiveTheirBlocksToTheNextOfTheirSize)
{
    // A battle frame makes and drops views and actions of a few sizes: after
    // the first round no new block comes from the heap.
    int deaths = 0;
    auto round = [&] {
        std::vector<RefPtr<Counted>> kept;
        for (int i = 0; i < 64; ++i)
            kept.emplace_back(create<Counted>(&deaths));
        for (int i = 0; i < 16; ++i)
            EXPECT_NE(create<Node>(), nullptr);
        AutoreleasePool::frame().drain();
    };
    round();
    const EngineObjectPoolStats warm = GetEngineObjectPoolStats();
    // (Under the address sanitizer the blocks go back to the heap.)
    EXPECT_EQ(warm.freeBlocks >= 64u, warm.pooling);
    for (int i = 0; i < 20; ++i)
        round();
    const EngineObjectPoolStats after = GetEngineObjectPoolStats();
    EXPECT_EQ(after.heapBlocks, warm.heapBlocks);
    EXPECT_EQ(after.freeBlocks, warm.freeBlocks);
    EXPECT_EQ(deaths, 21 * 64);
    // A reused block is a whole new object.
    Counted* fresh = create<Counted>(&deaths);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->getReferenceCount(), 1u);
    EXPECT_EQ(fresh->getChildrenCount(), 0u);
    // Freed while its count of deaths still exists.
    AutoreleasePool::frame().drain();
}

// An engine object with a payload of N bytes, filled with its own byte so
// that two blocks that overlap show it.
template <size_t N>
class Sized : public EngineObject {
public:
    explicit Sized(unsigned char mark) { std::memset(m_Bytes, mark, N); }
    bool holds(unsigned char mark) const
    {
        for (unsigned char b : m_Bytes)
            if (b != mark)
                return false;
        return true;
    }

private:
    unsigned char m_Bytes[N];
};

template <size_t N>
void CheckBlocksOfSize(bool pooled)
{
    SCOPED_TRACE(N);
    std::vector<RefPtr<Sized<N>>> kept;
    for (int i = 0; i < 40; ++i) {
        kept.emplace_back(autoreleased(new Sized<N>(static_cast<unsigned char>(i))));
        // Pooled blocks start on a cache line; larger ones are the heap's.
        if (pooled) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(kept.back().get()) % 64, 0u);
        }
    }
    AutoreleasePool::frame().drain();
    for (int i = 0; i < 40; ++i)
        EXPECT_TRUE(kept[size_t(i)]->holds(static_cast<unsigned char>(i)));
    // The last block freed is the next one given out.
    Sized<N>* last = kept.back().get();
    kept.pop_back();
    Sized<N>* again = autoreleased(new Sized<N>(0xee));
    if (pooled) {
        EXPECT_EQ(again, last);
    }
    EXPECT_TRUE(again->holds(0xee));
    AutoreleasePool::frame().drain();
}

TEST(EngineObject, BlocksOfEverySizeAreWholeAndPooledOnesStartOnALine)
{
    const bool pooling = GetEngineObjectPoolStats().pooling;
    // The smallest class, a size inside one, the end of two classes, the
    // largest pooled size and two sizes past it.
    CheckBlocksOfSize<1>(pooling);
    CheckBlocksOfSize<100>(pooling);
    CheckBlocksOfSize<512 - sizeof(EngineObject)>(pooling);
    CheckBlocksOfSize<513 - sizeof(EngineObject)>(pooling);
    CheckBlocksOfSize<1024 - sizeof(EngineObject)>(pooling);
    CheckBlocksOfSize<1025 - sizeof(EngineObject)>(false);
    CheckBlocksOfSize<5000>(false);
}

TEST(EngineObject, ObjectsOutliveTheThreadThatMadeOrFreedThem)
{
    // Made on a thread that then ends, freed here; made here, freed on a
    // thread that ends with free blocks of its own: every block is freed
    // once and comes back whole.
    std::vector<RefPtr<Sized<200>>> made;
    std::thread([&] {
        for (int i = 0; i < 300; ++i)
            made.emplace_back(new Sized<200>(static_cast<unsigned char>(i)));
        for (auto& m : made)
            m->release(); // the reference new gave
        std::vector<RefPtr<Sized<200>>> own;
        for (int i = 0; i < 50; ++i)
            own.emplace_back(autoreleased(new Sized<200>(1)));
        AutoreleasePool::frame().drain();
    }).join();
    for (int i = 0; i < 300; ++i)
        EXPECT_TRUE(made[size_t(i)]->holds(static_cast<unsigned char>(i)));
    std::thread([&] { made.clear(); }).join();
    std::vector<RefPtr<Sized<200>>> later;
    for (int i = 0; i < 2000; ++i) {
        later.emplace_back(new Sized<200>(static_cast<unsigned char>(i)));
        later.back()->release();
    }
    for (int i = 0; i < 2000; ++i)
        EXPECT_TRUE(later[size_t(i)]->holds(static_cast<unsigned char>(i)));
}

} // namespace
