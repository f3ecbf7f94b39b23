// The allocation probe's counting: one running tally per thread, armed by the
// probe. The normal build replaces the malloc family with thin wrappers over
// the C library's own entry points; the AddressSanitizer build, whose runtime
// owns malloc, registers the sanitizer's allocation hooks instead.
#include "tests/support/alloc_probe.h"

#include <cstdint>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#define TBX_PROBE_SANITIZER_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports the sanitizer through __has_feature. The test is nested because a preprocessor
// without that macro could not parse the call on the same line as the defined check.
#define TBX_PROBE_SANITIZER_HOOKS 1
#endif
#endif

namespace {

struct Tally {
    bool armed = false;
    // Signed, because a block taken before the probe was armed may be freed while it is, which
    // brings the balance below zero.
    int64_t live = 0;
    int64_t peak = 0;
    size_t largest = 0;
};

// Each thread counts only its own calls, so no lock is needed; a block freed on another thread is
// charged to that thread's tally. The constant initializers mean no constructor has to run inside
// malloc.
thread_local Tally t_tally;

// Taking 100 and 50 bytes, freeing the 100 and taking 30 leaves live at 80, peak at 150 and
// largest at 100.
inline void counted(size_t bytes) {
    Tally& t = t_tally;
    if (!t.armed)
        return;
    t.live += static_cast<int64_t>(bytes);
    if (t.live > t.peak)
        t.peak = t.live;
    if (bytes > t.largest)
        t.largest = bytes;
}

inline void released(size_t bytes) {
    Tally& t = t_tally;
    if (t.armed)
        t.live -= static_cast<int64_t>(bytes);
}

} // namespace

#if defined(TBX_PROBE_SANITIZER_HOOKS)

extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                              void (*freeHook)(const volatile void*));
size_t __sanitizer_get_allocated_size(const volatile void* p);
}

namespace {

void onMalloc(const volatile void*, size_t size) { counted(size); }
void onFree(const volatile void* p) {
    if (p && t_tally.armed)
        released(__sanitizer_get_allocated_size(p));
}

void installCounting() {
    static std::once_flag once;
    // Installed hooks stay for the life of the process, so a second installation by a later probe
    // must not happen.
    std::call_once(once, [] { __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree); });
}

} // namespace

#else

#include <malloc.h>

#include <cstdlib>

// The C library's own allocator, under the names it exports for wrappers.
extern "C" {
// The wrappers must call these names, since calling malloc from within its own replacement would
// recurse.
void* __libc_malloc(size_t size) noexcept;
void* __libc_calloc(size_t count, size_t size) noexcept;
void* __libc_realloc(void* p, size_t size) noexcept;
void* __libc_memalign(size_t alignment, size_t size) noexcept;
void __libc_free(void* p) noexcept;
}

namespace {

inline void* countedBlock(void* p) {
    // The usable size can exceed the size asked for; counting it here lets a free subtract exactly
    // what was added. A failed allocation counts nothing.
    if (p)
        counted(malloc_usable_size(p));
    return p;
}

inline void releasedBlock(void* p) {
    if (p && t_tally.armed)
        released(malloc_usable_size(p));
}

void installCounting() {}

} // namespace

extern "C" {

void* malloc(size_t size) noexcept { return countedBlock(__libc_malloc(size)); }

void* calloc(size_t count, size_t size) noexcept { return countedBlock(__libc_calloc(count, size)); }

void* realloc(void* p, size_t size) noexcept {
    // Read before the call, which may free the old block.
    const size_t before = p ? malloc_usable_size(p) : 0;
    void* q = __libc_realloc(p, size);
    // A null result for a nonzero size means failure, with the old block still held, so the tally
    // stays. Releasing before counting keeps a move from 100 to 150 bytes at a peak of 150, not
    // 250.
    if (q || size == 0) {
        released(before);
        countedBlock(q);
    }
    return q;
}

void free(void* p) noexcept {
    // The size has to be read while the block still exists.
    releasedBlock(p);
    __libc_free(p);
}

void* memalign(size_t alignment, size_t size) noexcept { return countedBlock(__libc_memalign(alignment, size)); }

void* aligned_alloc(size_t alignment, size_t size) noexcept { return countedBlock(__libc_memalign(alignment, size)); }

int posix_memalign(void** out, size_t alignment, size_t size) noexcept {
    // A power of two shares no bit with the number below it: 32 & 31 is 0, while 24 & 23 is 16 and
    // is refused.
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
        return 22; // EINVAL
    void* p = __libc_memalign(alignment, size);
    if (!p)
        return 12; // ENOMEM
    *out = countedBlock(p);
    return 0;
}

} // extern "C"

#endif

namespace tbxtest {

AllocationProbe::AllocationProbe() {
    installCounting();
    // Clears the figures of an earlier probe before counting starts. The tally is shared by the
    // thread, so only one probe at a time may live on it.
    t_tally = Tally{};
    t_tally.armed = true;
}

AllocationProbe::~AllocationProbe() { t_tally.armed = false; }

size_t AllocationProbe::largestBlock() const { return t_tally.largest; }

long long AllocationProbe::heldBytes() const { return static_cast<long long>(t_tally.live); }

size_t AllocationProbe::peakBytes() const { return t_tally.peak > 0 ? static_cast<size_t>(t_tally.peak) : 0; }

} // namespace tbxtest
