#include "platform/foundation/Clock.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>

#include "platform/foundation/FatalError.h"

namespace {

std::atomic<bool> virtualMode{false};
std::atomic<int64_t> virtualNanoseconds{0};

// Real readings count from the first time anyone asks, which keeps them small and makes a clock
// switched to virtual time at start-up begin at exactly zero.
int64_t realNanoseconds() {
    static const auto origin = std::chrono::steady_clock::now();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - origin)
        .count();
}


}  // namespace

double Clock::now() { return static_cast<double>(nanoseconds()) / 1e9; }

int64_t Clock::nanoseconds() {
    return virtualMode.load() ? virtualNanoseconds.load() : realNanoseconds();
}

void Clock::useVirtualTime() {
    if (virtualMode.load()) return;
    virtualNanoseconds.store(realNanoseconds());
    virtualMode.store(true);
}

bool Clock::isVirtual() { return virtualMode.load(); }

void Clock::advance(double seconds) { advanceTo(nanoseconds() + secondsToNanoseconds(seconds)); }

void Clock::advanceTo(int64_t target) {
    if (!virtualMode.load()) fatalError("Clock::advance needs the virtual clock (Clock::useVirtualTime)");
    int64_t current = virtualNanoseconds.load();
    while (current < target && !virtualNanoseconds.compare_exchange_weak(current, target)) {
    }
}

int64_t Clock::secondsToNanoseconds(double seconds) {
    // Half the range is plenty for "forever" and leaves room to add it to a reading without overflow.
    constexpr int64_t limit = std::numeric_limits<int64_t>::max() / 2;
    if (std::isnan(seconds) || seconds <= 0) return 0;
    if (seconds >= static_cast<double>(limit) / 1e9) return limit;
    return std::llround(seconds * 1e9);
}
