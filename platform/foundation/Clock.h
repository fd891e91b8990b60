#pragma once

#include <cstdint>

// The program's one source of time, in seconds on a monotonic scale.
//
// The window host reads the real clock. Tests and automation switch to the virtual clock, which
// stands still until the run loop advances it to the next thing that is due, so waits cost no real
// time and every run sees exactly the same times. The switch happens once, at start-up; readings
// never go backwards, because the virtual clock starts from whatever the clock read at that moment.
//
// Schedulers work in whole nanoseconds so that a block due "0.3 s from now" and a run loop told to
// run "for 0.3 s" agree exactly, with no rounding between them.
class Clock {
public:
    static double now();
    static int64_t nanoseconds();

    static void useVirtualTime();
    static bool isVirtual();

    // Moving the clock by hand only makes sense for virtual time; doing it to the real clock is a
    // programming error and aborts.
    static void advance(double seconds);
    static void advanceTo(int64_t nanoseconds);

    static int64_t secondsToNanoseconds(double seconds);
};
