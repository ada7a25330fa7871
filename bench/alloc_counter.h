#pragma once
// Heap allocations counted by the benchmark program's replaced global operator new.

#include <cstdint>

namespace Bench {

std::uint64_t AllocationCount();

// Counts allocations between construction and Stop() (or destruction).
class AllocationScope {
public:
    AllocationScope() : start(AllocationCount()) {}
    std::uint64_t Count() const { return AllocationCount() - start; }

private:
    std::uint64_t start;
};

}  // namespace Bench
