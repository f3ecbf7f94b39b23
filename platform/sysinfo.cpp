/*
 * Asks the C library and the kernel for the date, system version and memory; a query that fails
 * leaves its zeros or defaults in place.
 */
#include "platform/sysinfo.h"

#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace plat {

LocalTime localTime() {
    time_t now = time(nullptr);
    tm t{};
    localtime_r(&now, &t);
    // tm counts months from 0 and years from 1900.
    return LocalTime{t.tm_mday, t.tm_mon + 1, t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec};
}

OsVersion osVersion() {
    OsVersion v{"Linux", 0, 0, 0};
    utsname u{};
    if (uname(&u) == 0) {
        v.name = u.sysname;
        // "6.1.0-13-amd64": major, minor, patch level.
        char* p = u.release;
        // strtol moves p to the first character it did not use, so the example gives 6, 1 and 0
        // and stops at the '-'.
        v.major = strtol(p, &p, 10);
        if (*p == '.')
            v.minor = strtol(p + 1, &p, 10);
        if (*p == '.')
            v.build = strtol(p + 1, &p, 10);
    }
    return v;
}

MemoryStatus memoryStatus() {
    MemoryStatus m{0, 0};
    struct sysinfo si {};
    if (sysinfo(&si) == 0) {
        // The counts are in units of mem_unit bytes; widening first keeps the product in 64 bits.
        m.totalBytes = static_cast<uint64_t>(si.totalram) * si.mem_unit;
        m.availableBytes = static_cast<uint64_t>(si.freeram) * si.mem_unit;
    }
    // MemAvailable counts reclaimable caches too, which is what "available" means.
    if (FILE* f = fopen("/proc/meminfo", "r")) {
        char line[256];
        while (fgets(line, sizeof line, f)) {
            unsigned long long kb = 0;
            if (sscanf(line, "MemAvailable: %llu kB", &kb) == 1) {
                m.availableBytes = kb * 1024ull;
                break;
            }
        }
        fclose(f);
    }
    return m;
}

} // namespace plat
