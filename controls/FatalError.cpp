#include "controls/FatalError.h"

#include <cstdio>
#include <cstdlib>

void fatalError(const char* message) {
    std::fprintf(stderr, "fatal error: %s\n", message);
    std::fflush(stderr);
    std::abort();
}
