/*
 * Checks MemoryPool with a small counting type: order of reuse, reset on Free, growth beyond the
 * initial fill, a null argument and use from several threads. Ids come from a shared counter that
 * the fixture zeroes before each test, so a test can tell which object came back and how many were
 * made.
 */
#include "core/pool/memory_pool.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace Nimbra::Core::Runtime::Pool {
namespace {

// Numbers itself in construction order and counts its resets.
class Numbered : public IPoolable {
public:
    Numbered() : id(++made) {}
    void Reset() override {
        ++resets;
        value = 0;
    }
    // A plain int is enough even in the threaded test: objects are made there before the threads
    // start, or inside Get under the pool's mutex.
    static inline int made = 0;
    int id;
    int resets = 0;
    int value = 0;
};

class MemoryPoolTest : public ::testing::Test {
protected:
    void SetUp() override { Numbered::made = 0; }
};

TEST_F(MemoryPoolTest, HandsOutPrefilledObjectsLastMadeFirstThenMakesNewOnes) {
    MemoryPool<Numbered> pool(3);
    EXPECT_EQ(Numbered::made, 3);
    std::vector<int> ids;
    std::vector<std::unique_ptr<Numbered>> taken;
    for (int i = 0; i < 4; ++i) {
        taken.push_back(pool.Get());
        ids.push_back(taken.back()->id);
    }
    // The three pre-made objects come off the top as 3, 2, 1; the fourth Get finds the pool empty
    // and makes number 4.
    EXPECT_EQ(ids, (std::vector<int>{3, 2, 1, 4}));
    EXPECT_EQ(Numbered::made, 4);
}

TEST_F(MemoryPoolTest, FreedObjectIsResetOnceAndComesBackFirst) {
    MemoryPool<Numbered> pool(2);
    std::unique_ptr<Numbered> a = pool.Get();
    std::unique_ptr<Numbered> b = pool.Get();
    // Kept to compare identity later, since moving a into Free leaves it empty.
    Numbered* rawA = a.get();
    a->value = 7;
    // b goes back first, so a ends up on top and is the next one taken.
    pool.Free(std::move(b));
    pool.Free(std::move(a));
    std::unique_ptr<Numbered> again = pool.Get();
    EXPECT_EQ(again.get(), rawA);
    EXPECT_EQ(again->value, 0);
    EXPECT_EQ(again->resets, 1);  // reset when freed, not again when taken
}

TEST_F(MemoryPoolTest, NoUpperBoundAndEmptyInitialFill) {
    MemoryPool<Numbered> pool(0);
    EXPECT_EQ(pool.Count(), 0u);
    // Free also accepts objects that the pool did not make, and keeps all five despite an initial
    // fill of 0.
    for (int i = 0; i < 5; ++i) pool.Free(std::make_unique<Numbered>());
    EXPECT_EQ(pool.Count(), 5u);
    // The constructor returns before it would cast a negative count to an unsigned size.
    MemoryPool<Numbered> negative(-2);
    EXPECT_EQ(negative.Count(), 0u);
}

TEST_F(MemoryPoolTest, FreeingNullLogsAndKeepsNothing) {
    MemoryPool<Numbered> pool(1);
    Platform::LogCapture capture;
    pool.Free(nullptr);
    EXPECT_EQ(capture.Texts(Platform::LogLevel::Error),
              (std::vector<std::string>{"MemoryPool.Free: the freed item is null"}));
    EXPECT_EQ(pool.Count(), 1u);
}

TEST_F(MemoryPoolTest, ConcurrentGetAndFreeLoseNoObject) {
    MemoryPool<Numbered> pool(8);
    constexpr int threads = 4;
    constexpr int rounds = 2000;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&pool] {
            for (int i = 0; i < rounds; ++i) {
                std::unique_ptr<Numbered> item = pool.Get();
                // Written without a lock, because an object taken out belongs to this thread until
                // it is freed.
                item->value = i;
                pool.Free(std::move(item));
            }
        });
    // The workers use pool by reference, so they must finish before it is counted and destroyed.
    for (std::thread& w : workers) w.join();
    // Every object ever made is back in the pool, and at most one extra per thread was needed.
    EXPECT_EQ(pool.Count(), static_cast<std::size_t>(Numbered::made));
    EXPECT_LE(Numbered::made, 8 + threads);
}

}  // namespace
}  // namespace Nimbra::Core::Runtime::Pool
