#include "platform/foundation/FatalError.h"

#include <cstdlib>
#include <string>

#include "platform/foundation/NSLog.h"

void fatalError(std::string_view message, std::string_view where) {
    std::string line = "fatal error: " + std::string(message);
    if (!where.empty()) line += ": file " + std::string(where);
    NSLogWriteLineToStderr(line);
    std::abort();
}
