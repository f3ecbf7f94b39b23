#pragma once
// Counts the whole program's heap allocations: included in one source file
// of a benchmark (the one with its main), it replaces the global operator
// new and delete with ones that count each allocation and hand the memory to
// the C library.
#include <cstdlib>
#include <new>

namespace bench {
inline long allocations = 0;
} // namespace bench

void* operator new(std::size_t size) {
    ++bench::allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
