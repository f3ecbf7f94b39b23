#pragma once
// Measures what the code under test allocates on the calling thread while a
// probe exists: the largest single block asked for and the most bytes held
// at once beyond what the thread held when the probe started. Other threads'
// allocations are not counted.
//
// The normal build counts through its own malloc family, which hands every
// call on to the C library; the AddressSanitizer build counts through the
// sanitizer's allocation hooks.
#include <cstddef>

namespace tbxtest {

class AllocationProbe {
public:
    AllocationProbe();
    ~AllocationProbe();
    AllocationProbe(const AllocationProbe&) = delete;
    AllocationProbe& operator=(const AllocationProbe&) = delete;

    size_t largestBlock() const;
    size_t peakBytes() const;
    // Bytes held now beyond what the thread held when the probe started
    // (below 0 when it freed more than it took meanwhile).
    long long heldBytes() const;
};

} // namespace tbxtest
