#pragma once
// The millisecond timer and the 1 ms sleep that the OS driver and the random
// seed read (the stand-in for WinMM's timeGetTime / timeBeginPeriod and Sleep).
//
// All timer reads and sleeps go through one process-wide clock, so that a test
// can put a steppable clock in place and run the frame loop without real time
// passing.
#include <cstdint>

namespace plat {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start; wraps at 2^32 (differences are
    // taken in unsigned 32-bit arithmetic).
    virtual uint32_t nowMs() = 0;
    virtual void sleepMs(uint32_t ms) = 0;
};

// The real clock: CLOCK_MONOTONIC, nanosleep.
Clock& systemClock();

// The clock in use (the system clock unless a test has set another).
Clock& clock();
// Put a clock in place; null restores the system clock.
void setClock(Clock* c);

inline uint32_t timeGetTime() { return clock().nowMs(); }
inline void sleepMs(uint32_t ms) { clock().sleepMs(ms); }
// The timer resolution request of the original platform; nanosleep already
// sleeps to about a millisecond here, so this only records the request.
void timeBeginPeriod(uint32_t ms);
uint32_t timerPeriod();

// A clock for tests. Time is kept in microseconds; every read costs readCostUs
// (so a loop that spins on the timer makes progress) and a sleep of n ms
// advances n * sleepUs. Time can also be moved on by hand.
class SteppableClock : public Clock {
public:
    explicit SteppableClock(uint64_t startUs = 0, uint32_t readCostUs = 10, uint32_t sleepUs = 1000)
        : us_(startUs), readCostUs_(readCostUs), sleepUs_(sleepUs) {}
    uint32_t nowMs() override {
        us_ += readCostUs_;
        ++reads_;
        return static_cast<uint32_t>(us_ / 1000);
    }
    void sleepMs(uint32_t ms) override {
        us_ += static_cast<uint64_t>(ms) * sleepUs_;
        ++sleeps_;
    }
    void advanceMs(uint32_t ms) { us_ += static_cast<uint64_t>(ms) * 1000; }
    void advanceUs(uint64_t us) { us_ += us; }
    uint64_t us() const { return us_; }
    uint32_t ms() const { return static_cast<uint32_t>(us_ / 1000); }
    uint64_t reads() const { return reads_; }
    uint64_t sleeps() const { return sleeps_; }

private:
    uint64_t us_;
    uint32_t readCostUs_;
    uint32_t sleepUs_;
    uint64_t reads_ = 0;
    uint64_t sleeps_ = 0;
};

// RAII: a test clock in place for a scope; the clock in place before comes
// back when it ends.
class ScopedClock {
public:
    explicit ScopedClock(Clock& c) : previous_(&clock()) { setClock(&c); }
    ~ScopedClock() { setClock(previous_ == &systemClock() ? nullptr : previous_); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock* previous_;
};

} // namespace plat
