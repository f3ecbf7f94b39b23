/*
 * Routes time reads and sleeps to the clock set by setClock, or to the monotonic system clock when
 * none is set.
 */
#include "platform/timer.h"

#include <cerrno>
#include <ctime>

namespace plat {
namespace {

class RealClock : public Clock {
public:
    uint32_t nowMs() override {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        const uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
        // Dropping the high bits gives the wrap at 2^32 ms.
        return static_cast<uint32_t>(ms);
    }
    void sleepMs(uint32_t ms) override {
        timespec req{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
        // An interrupted nanosleep writes the time left into req, so the loop sleeps only the
        // rest.
        while (nanosleep(&req, &req) != 0 && errno == EINTR) {
        }
    }
};

Clock* g_clock = nullptr;
uint32_t g_period = 0;

} // namespace

Clock& systemClock() {
    static RealClock real;
    return real;
}

Clock& clock() { return g_clock ? *g_clock : systemClock(); }

void setClock(Clock* c) { g_clock = c; }

void timeBeginPeriod(uint32_t ms) { g_period = ms; }

uint32_t timerPeriod() { return g_period; }

} // namespace plat
