// Bullet allocates now and then inside a step (pair and tree nodes when bodies come and go, arrays that
// grow). Its allocator is routed here: small blocks are recycled by size class and never handed back, so a
// world in steady state allocates nothing, and whatever Bullet does allocate goes through operator new, where
// the benchmarks count it. Sanitizer builds skip the recycling so freed blocks stay poisoned.

#include <LinearMath/btAlignedAllocator.h>

#include <array>
#include <cstddef>
#include <mutex>
#include <new>

#include "platform/physics/physics_internal.h"

namespace Platform {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kRecycle = false;
#else
constexpr bool kRecycle = true;
#endif

constexpr std::size_t kHeader = 16;  // keeps the block 16-byte aligned; holds the size class
constexpr int kClasses = 13;         // 16 bytes .. 64 KiB
constexpr int kLarge = kClasses;     // larger blocks go straight to operator new

struct Pool {
    std::mutex mutex;
    std::array<void*, kClasses> free{};
};

Pool& ThePool() {
    static Pool* pool = new Pool();  // never destroyed: Bullet may free after static destructors run
    return *pool;
}

int ClassOf(std::size_t size) {
    std::size_t capacity = 16;
    for (int c = 0; c < kClasses; ++c, capacity <<= 1)
        if (size <= capacity) return c;
    return kLarge;
}

void* Allocate(std::size_t size) {
    const int c = kRecycle ? ClassOf(size) : kLarge;
    unsigned char* raw = nullptr;
    if (c != kLarge) {
        Pool& pool = ThePool();
        std::lock_guard lock(pool.mutex);
        if (void* head = pool.free[static_cast<std::size_t>(c)]) {
            raw = static_cast<unsigned char*>(head);
            pool.free[static_cast<std::size_t>(c)] = *reinterpret_cast<void**>(raw + kHeader);
        }
    }
    if (raw == nullptr) {
        const std::size_t bytes = c != kLarge ? std::size_t{16} << c : size;
        raw = static_cast<unsigned char*>(::operator new(bytes + kHeader));
    }
    *reinterpret_cast<int*>(raw) = c;
    return raw + kHeader;
}

void Free(void* block) {
    if (block == nullptr) return;
    unsigned char* raw = static_cast<unsigned char*>(block) - kHeader;
    const int c = *reinterpret_cast<int*>(raw);
    if (c == kLarge) {
        ::operator delete(raw);
        return;
    }
    Pool& pool = ThePool();
    std::lock_guard lock(pool.mutex);
    *reinterpret_cast<void**>(raw + kHeader) = pool.free[static_cast<std::size_t>(c)];
    pool.free[static_cast<std::size_t>(c)] = raw;
}

}  // namespace

void InstallBulletAllocator() {
    static const bool installed = [] {
        btAlignedAllocSetCustom(&Allocate, &Free);
        return true;
    }();
    (void)installed;
}

}  // namespace Platform
