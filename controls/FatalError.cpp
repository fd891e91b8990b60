#include "controls/FatalError.h"

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void stop() {
    std::fflush(stderr);
    std::abort();
}

}  // namespace

void fatalError(const char* message) {
    std::fprintf(stderr, "fatal error: %s\n", message);
    stop();
}

void fatalError(const char* message, const char* location) {
    std::fprintf(stderr, "fatal error: %s: file %s\n", message, location);
    stop();
}
