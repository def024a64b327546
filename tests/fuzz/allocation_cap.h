// A cap on single allocations for the fuzz targets and the out-of-memory
// tests: a rewrite can multiply its text without end, and a target must tell
// that apart from a fault. The library replaces operator new of the program
// that links it; with no cap in force every allocation is served as usual.
#pragma once

#include <cstddef>

// While one of these lives, any single allocation of more than `bytes`
// throws std::bad_alloc, as it would when the memory cannot be had.
class allocationCap {
  public:
    explicit allocationCap(std::size_t bytes);
    ~allocationCap();
    allocationCap(const allocationCap&) = delete;
    allocationCap& operator=(const allocationCap&) = delete;

  private:
    std::size_t before;
};
