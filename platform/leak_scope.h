#pragma once
// Third-party libraries that keep allocations alive in libraries they load
// and unload themselves (the desktop's message bus, the OpenGL driver) would
// make the leak checker report what is not ours and cannot be freed. Calls
// into them that allocate such state run inside this scope; in a build
// without the address sanitizer it does nothing.
#if defined(__SANITIZE_ADDRESS__)
#define TBX_HAS_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TBX_HAS_LSAN 1
#endif
#endif

#ifdef TBX_HAS_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace plat {

class ThirdPartyAllocations {
public:
#ifdef TBX_HAS_LSAN
    ThirdPartyAllocations() { __lsan_disable(); }
    ~ThirdPartyAllocations() { __lsan_enable(); }
#else
    ThirdPartyAllocations() {}
    ~ThirdPartyAllocations() {}
#endif
    ThirdPartyAllocations(const ThirdPartyAllocations&) = delete;
    ThirdPartyAllocations& operator=(const ThirdPartyAllocations&) = delete;
};

} // namespace plat
