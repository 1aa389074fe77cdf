// The allocator keeps the memory it has: no heap trimmed back to the system
// between iterations, no large buffer mapped afresh each time. So each
// iteration finds memory as a program that has been running a while does,
// whatever the iterations and benchmarks before it left; otherwise whether
// an iteration pays for page faults depends on how earlier allocations
// happened to move the allocator's thresholds (the same benchmark run alone
// or after others differs several times over).
#pragma once

#include <malloc.h>

namespace vlm::bench {

inline void keepAllocatorMemory() {
  mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
}

}  // namespace vlm::bench
