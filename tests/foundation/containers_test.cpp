/*
 * Checks the pooled list and map: which memory block an object gets, when it is constructed and
 * destroyed, and in which order. Removing an object parks its block in a pool, creating one takes
 * from the pool before asking the allocator, and only free_objs or the container's destructor
 * gives blocks back. CountingBlocks and Tracked keep static counters shared by the containers in a
 * test. The fixture resets them beforehand and compares them afterwards, so each test that uses it
 * also checks for leaks.
 */
#include "foundation/ZVList.h"
#include "foundation/ZVMap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <vector>

namespace {

// Counts the blocks the containers take from and give back to the allocator;
// `fail` makes the next requests fail.
struct CountingBlocks {
    // Static because the containers take this class as a template argument and call it without an
    // instance. Two lists in one test therefore add to the same counts.
    static inline int allocs = 0;
    static inline int frees = 0;
    static inline bool fail = false;
    static void Reset()
    {
        allocs = frees = 0;
        fail = false;
    }
    static void* Alloc(std::size_t size)
    {
        // A refused request is not counted, so allocs stays equal to the number of blocks that
        // must come back.
        if (fail)
            return nullptr;
        ++allocs;
        return std::malloc(size);
    }
    static void Free(void* block)
    {
        ++frees;
        std::free(block);
    }
};

// A plain record with padding: the pool must zero every byte of it.
struct PlainRecord {
    // On common 64-bit platforms three padding bytes follow kind and three follow name, for a size
    // of 32. Comparing the raw bytes covers these gaps, which a check of the fields would miss.
    int8_t kind;
    int32_t value;
    char name[13];
    int64_t stamp;
};
// The zeroing tests need an element without a constructor of its own. Giving a member a default
// value would break this condition.
static_assert(std::is_trivially_default_constructible_v<PlainRecord>);

// A class element that counts its constructions and destructions and records
// the order in which objects are destroyed.
class Tracked {
public:
    static inline int constructed = 0;
    static inline int destroyed = 0;
    // Holds the m_nId each object had when it was destroyed, so ids must be set before removal to
    // be of use in a comparison.
    static inline std::vector<int> destroyOrder;
    static void Reset()
    {
        constructed = destroyed = 0;
        destroyOrder.clear();
    }

    // The value 7 tells a constructed object from a merely zeroed block and from one that kept its
    // old content.
    Tracked() : m_nValue(7) { ++constructed; }
    virtual ~Tracked()
    {
        ++destroyed;
        destroyOrder.push_back(m_nId);
    }

    int m_nId = 0;
    int m_nValue;
};

using PlainList = ZVList<PlainRecord, CountingBlocks>;
using TrackedList = ZVList<Tracked, CountingBlocks>;
using TrackedMap = ZVMap<int, Tracked, CountingBlocks>;

bool AllZero(const void* p, std::size_t n)
{
    std::vector<unsigned char> zero(n, 0);
    return std::memcmp(p, zero.data(), n) == 0;
}

// Collects addresses without reading the objects, so the result can be compared even after some of
// them have been destroyed.
template <class List>
std::vector<const void*> LiveOrder(const List& list)
{
    std::vector<const void*> out;
    for (auto* obj : list)
        out.push_back(obj);
    return out;
}

class PooledContainers : public ::testing::Test {
protected:
    void SetUp() override
    {
        CountingBlocks::Reset();
        Tracked::Reset();
    }
    void TearDown() override
    {
        // Every container of a test is gone by now: nothing may stay behind.
        EXPECT_EQ(CountingBlocks::allocs, CountingBlocks::frees);
        // Objects on a test's stack count too. They are gone by now, since the locals of the test
        // body end before TearDown runs.
        EXPECT_EQ(Tracked::constructed, Tracked::destroyed);
    }
};

TEST_F(PooledContainers, CreateRemoveCreateReusesOneZeroedBlock)
{
    PlainList list;
    PlainRecord* first = list.create_obj();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(AllZero(first, sizeof(PlainRecord)));
    // Dirties the whole block, padding included, so the later zero check cannot pass on memory
    // that simply was never written.
    std::memset(static_cast<void*>(first), 0xAB, sizeof(PlainRecord));

    list.remove_obj(first);
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.pool_count(), 1);

    PlainRecord* second = list.create_obj();
    EXPECT_EQ(second, first);
    EXPECT_TRUE(AllZero(second, sizeof(PlainRecord)));
    EXPECT_EQ(CountingBlocks::allocs, 1);
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(list.pool_count(), 0);
}

TEST_F(PooledContainers, ClassElementIsDestroyedAndConstructedAfreshInItsBlock)
{
    TrackedList list;
    Tracked* first = list.create_obj();
    ASSERT_NE(first, nullptr);
    first->m_nValue = 99;
    list.remove_obj(first);
    // The destructor runs at removal, not when the block is reused. A parked block holds raw
    // memory, not a live object.
    EXPECT_EQ(Tracked::destroyed, 1);

    Tracked* second = list.create_obj();
    EXPECT_EQ(second, first);
    EXPECT_EQ(Tracked::constructed, 2);
    EXPECT_EQ(second->m_nValue, 7);
    EXPECT_EQ(CountingBlocks::allocs, 1);
}

TEST_F(PooledContainers, OldestPooledBlockIsHandedOutFirst)
{
    PlainList list;
    PlainRecord* a = list.create_obj();
    PlainRecord* b = list.create_obj();
    PlainRecord* c = list.create_obj();
    EXPECT_EQ(LiveOrder(list), (std::vector<const void*>{a, b, c}));

    // Removing b before a makes the pool order differ from both creation and address order. The
    // pool is first in, first out, so b returns first, then a, and only the third request takes a
    // fourth block.
    list.remove_obj(b);
    list.remove_obj(a);
    EXPECT_EQ(LiveOrder(list), (std::vector<const void*>{c}));

    EXPECT_EQ(list.create_obj(), b);
    EXPECT_EQ(list.create_obj(), a);
    PlainRecord* fresh = list.create_obj();
    EXPECT_NE(fresh, a);
    EXPECT_NE(fresh, b);
    EXPECT_NE(fresh, c);
    EXPECT_EQ(CountingBlocks::allocs, 4);
    // A reused block joins the end of the live list instead of its former place.
    EXPECT_EQ(LiveOrder(list), (std::vector<const void*>{c, b, a, fresh}));
    EXPECT_EQ(list.count(), 4);
}

TEST_F(PooledContainers, ClearObjsParksBlocksInLiveOrderAndTheyComeBackZeroed)
{
    PlainList list;
    std::vector<const void*> blocks;
    for (int i = 0; i < 4; ++i) {
        PlainRecord* r = list.create_obj();
        r->value = 100 + i;
        std::memset(r->name, 'x', sizeof(r->name));
        blocks.push_back(r);
    }
    list.clear_objs();
    EXPECT_EQ(list.count(), 0);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.pool_count(), 4);

    for (int i = 0; i < 4; ++i) {
        PlainRecord* r = list.create_obj();
        // clear_objs parks from front to back, and the pool hands out its oldest block first, so
        // the original order repeats.
        EXPECT_EQ(r, blocks[i]) << "block " << i;
        EXPECT_TRUE(AllZero(r, sizeof(PlainRecord))) << "block " << i;
    }
    EXPECT_EQ(CountingBlocks::allocs, 4);
    EXPECT_EQ(list.count(), 4);
}

TEST_F(PooledContainers, RemovingAForeignObjectChangesNothing)
{
    TrackedList list;
    TrackedList other;
    Tracked* a = list.create_obj();
    Tracked* b = list.create_obj();
    Tracked* c = list.create_obj();
    // Leaves b as a stale pointer to a pooled block for the loop below.
    list.remove_obj(b);
    Tracked* stranger = other.create_obj();
    Tracked onStack;
    const auto before = LiveOrder(list);
    const int destroyedBefore = Tracked::destroyed;

    // An object of another list, one on the stack, null and one already removed must be ignored
    // alike. Parking b a second time would later hand the same block to two owners.
    for (Tracked* foreign : {stranger, &onStack, static_cast<Tracked*>(nullptr), b}) {
        list.remove_obj(foreign);
        EXPECT_EQ(list.count(), 2);
        EXPECT_EQ(list.pool_count(), 1);
        EXPECT_EQ(LiveOrder(list), before);
        EXPECT_EQ(Tracked::destroyed, destroyedBefore);
    }
    EXPECT_EQ(other.count(), 1);
    EXPECT_EQ(LiveOrder(list), (std::vector<const void*>{a, c}));
}

TEST_F(PooledContainers, WalkMayRemoveTheObjectItHasPassed)
{
    TrackedList list;
    for (int i = 0; i < 6; ++i)
        list.create_obj()->m_nId = i;
    for (auto it = list.begin(); it != list.end();) {
        // The iterator moves on before the removal. Advancing it afterwards would start from a
        // position that no longer exists.
        Tracked* obj = *it++;
        if (obj->m_nId % 2 == 0)
            list.remove_obj(obj);
    }
    EXPECT_EQ(Tracked::destroyOrder, (std::vector<int>{0, 2, 4}));
    std::vector<int> left;
    for (Tracked* obj : list)
        left.push_back(obj->m_nId);
    EXPECT_EQ(left, (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(list.count(), 3);
}

// A walk that holds the position removes the object there without searching
// for it; the walk goes on from the position returned, and the blocks are
// parked in removal order as remove_obj parks them.
TEST_F(PooledContainers, WalkRemovesTheObjectAtItsPosition)
{
    TrackedList list;
    std::vector<const void*> blocks;
    for (int i = 0; i < 6; ++i) {
        Tracked* t = list.create_obj();
        t->m_nId = i;
        blocks.push_back(t);
    }
    std::vector<int> visited;
    for (auto it = list.begin(); it != list.end();) {
        visited.push_back((*it)->m_nId);
        // Ids 0, 2, 3 and 5 are removed, while 1 and 4 stay because their remainder is 1. The two
        // neighbours 2 and 3 show that remove_at returns the next position without skipping one,
        // and 5 shows that it returns the end.
        it = (*it)->m_nId % 3 != 1 ? list.remove_at(it) : std::next(it);
    }
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(Tracked::destroyOrder, (std::vector<int>{0, 2, 3, 5}));
    EXPECT_EQ(LiveOrder(list), (std::vector<const void*>{blocks[1], blocks[4]}));
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.pool_count(), 4);

    // The four parked blocks come back in the order they were removed, so the allocation count
    // stays at 6.
    for (size_t i : {0u, 2u, 3u, 5u}) {
        Tracked* again = list.create_obj();
        EXPECT_EQ(again, blocks[i]);
        EXPECT_EQ(again->m_nValue, 7) << "constructed afresh";
    }
    EXPECT_EQ(CountingBlocks::allocs, 6);
    EXPECT_EQ(list.count(), 6);
}

TEST_F(PooledContainers, FreeObjsDestroysInLiveOrderAndFreesThePool)
{
    TrackedList list;
    for (int i = 0; i < 4; ++i)
        list.create_obj()->m_nId = i;
    list.remove_obj(list.front());
    // Drops the entry made by removing object 0. What follows then shows only what free_objs
    // destroys, and a second destruction of the pooled object would appear as an extra 0.
    Tracked::destroyOrder.clear();

    list.free_objs();
    EXPECT_EQ(Tracked::destroyOrder, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.pool_count(), 0);
    EXPECT_TRUE(list.empty());
    // Three live blocks and one pooled block.
    EXPECT_EQ(CountingBlocks::frees, 4);
}

TEST_F(PooledContainers, FreeObjsWithOnlyPooledBlocks)
{
    PlainList list;
    PlainRecord* a = list.create_obj();
    PlainRecord* b = list.create_obj();
    list.remove_obj(a);
    list.remove_obj(b);
    ASSERT_EQ(list.pool_count(), 2);
    // An empty list can still own blocks, so free_objs must not stop early just because nothing is
    // live.
    ASSERT_TRUE(list.empty());

    list.free_objs();
    EXPECT_EQ(list.pool_count(), 0);
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(CountingBlocks::frees, 2);
    // Still usable after a full release.
    EXPECT_NE(list.create_obj(), nullptr);
    EXPECT_EQ(list.count(), 1);
}

TEST_F(PooledContainers, DestructorGivesEveryBlockBack)
{
    {
        TrackedList list;
        list.create_obj();
        // The block parked here is taken again by the next create_obj. That makes three objects in
        // two blocks, which the counts after the scope confirm.
        list.remove_obj(list.create_obj());
        list.create_obj();
    }
    EXPECT_EQ(CountingBlocks::allocs, 2);
    EXPECT_EQ(CountingBlocks::frees, 2);
    EXPECT_EQ(Tracked::destroyed, 3);
}

// The C allocator path; LeakSanitizer checks that the destructors free it all.
TEST_F(PooledContainers, DefaultBlocksComeFromTheCAllocator)
{
    ZVList<PlainRecord> list;
    PlainRecord* a = list.create_obj();
    list.remove_obj(a);
    EXPECT_EQ(list.create_obj(), a);
    list.create_obj();

    ZVMap<int, Tracked> maps;
    Tracked* m = maps.create_obj(3);
    maps.remove_obj(m);
    // A pooled block is not tied to its former key: the block used for key 3 now serves key 4.
    EXPECT_EQ(maps.create_obj(4), m);
    maps.create_obj(5);
    EXPECT_EQ(maps.count(), 2);
}

TEST_F(PooledContainers, AllocationFailureLeavesTheListUnchanged)
{
    TrackedList list;
    Tracked* a = list.create_obj();
    Tracked* b = list.create_obj();
    list.remove_obj(b);
    // Affects Alloc only, so the list can still release its blocks when the test ends.
    CountingBlocks::fail = true;

    // The pooled block needs no allocation.
    EXPECT_EQ(list.create_obj(), b);
    const auto before = LiveOrder(list);
    const int constructedBefore = Tracked::constructed;

    EXPECT_EQ(list.create_obj(), nullptr);
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.pool_count(), 0);
    EXPECT_EQ(LiveOrder(list), before);
    // The block has to be obtained before the constructor runs, so a failed request constructs
    // nothing.
    EXPECT_EQ(Tracked::constructed, constructedBefore);
    EXPECT_EQ(LiveOrder(list), (std::vector<const void*>{a, b}));
}

TEST_F(PooledContainers, MapInsertionUsesTheExistingObjectUnderAKey)
{
    TrackedMap maps;
    Tracked* m5 = maps.create_obj(5);
    ASSERT_NE(m5, nullptr);
    m5->m_nValue = 55;
    // Asking for a key that is present returns its object as it is. The value 55 would be back at
    // 7 if the object had been constructed again.
    EXPECT_EQ(maps.create_obj(5), m5);
    EXPECT_EQ(m5->m_nValue, 55);
    EXPECT_EQ(Tracked::constructed, 1);
    EXPECT_EQ(maps.count(), 1);
    EXPECT_EQ(maps.find(5), m5);
    EXPECT_EQ(maps.find(6), nullptr);
}

TEST_F(PooledContainers, MapKeyReinsertedAfterRemoveIsConstructedAnewInThePooledBlock)
{
    TrackedMap maps;
    Tracked* m5 = maps.create_obj(5);
    Tracked* m9 = maps.create_obj(9);
    m5->m_nValue = 55;

    // The map removes by object address, not by key, and the key disappears along with the object.
    maps.remove_obj(m5);
    EXPECT_EQ(maps.find(5), nullptr);
    EXPECT_EQ(maps.count(), 1);
    EXPECT_EQ(maps.pool_count(), 1);
    EXPECT_EQ(Tracked::destroyed, 1);

    Tracked* again = maps.create_obj(5);
    EXPECT_EQ(again, m5);
    EXPECT_EQ(again->m_nValue, 7);
    // Two objects for key 5 and one for key 9, held in only two blocks.
    EXPECT_EQ(Tracked::constructed, 3);
    EXPECT_EQ(maps.pool_count(), 0);
    EXPECT_EQ(maps.count(), 2);
    EXPECT_EQ(CountingBlocks::allocs, 2);
    EXPECT_EQ(maps.find(9), m9);
}

TEST_F(PooledContainers, MapWalksInKeyOrderAndIgnoresForeignObjects)
{
    TrackedMap maps;
    // Keys go in unsorted, and each id equals its key, so the destruction order can be compared
    // with the key order later.
    for (int key : {30, 10, 20})
        maps.create_obj(key)->m_nId = key;
    std::vector<int> keys;
    for (const auto& entry : maps)
        keys.push_back(entry.first);
    EXPECT_EQ(keys, (std::vector<int>{10, 20, 30}));

    Tracked onStack;
    maps.remove_obj(&onStack);
    maps.remove_obj(nullptr);
    EXPECT_EQ(maps.count(), 3);
    EXPECT_EQ(maps.pool_count(), 0);
    EXPECT_EQ(Tracked::destroyed, 0);

    maps.free_objs();
    EXPECT_EQ(Tracked::destroyOrder, (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(maps.count(), 0);
    EXPECT_TRUE(maps.empty());
    EXPECT_EQ(CountingBlocks::frees, 3);
    // The stack object lives past the checks above, so its own destruction is not in the recorded
    // order.
    onStack.m_nId = -1;
}

TEST_F(PooledContainers, MapAllocationFailureInsertsNothing)
{
    TrackedMap maps;
    maps.create_obj(1);
    CountingBlocks::fail = true;
    EXPECT_EQ(maps.create_obj(2), nullptr);
    EXPECT_EQ(maps.find(2), nullptr);
    EXPECT_EQ(maps.count(), 1);
    // Counts the entries themselves, so a key left behind with a null object would be noticed.
    EXPECT_EQ(std::distance(maps.begin(), maps.end()), 1);
    // An existing key needs no block.
    EXPECT_NE(maps.create_obj(1), nullptr);
}

} // namespace
