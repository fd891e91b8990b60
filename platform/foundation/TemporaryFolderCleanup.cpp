#include "platform/foundation/TemporaryFolderCleanup.h"

#include <chrono>
#include <filesystem>
#include <system_error>

#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSPathUtilities.h"

void removeStaleTemporaryFiles(double maxAgeSeconds) {
    namespace fs = std::filesystem;
    const auto oldest = fs::file_time_type::clock::now() -
                        std::chrono::duration_cast<fs::file_time_type::duration>(std::chrono::duration<double>(maxAgeSeconds));
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(NSTemporaryDirectory(), error)) {
        std::error_code entryError;
        if (!entry.is_regular_file(entryError) || entry.last_write_time(entryError) >= oldest || entryError) continue;
        if (!fs::remove(entry.path(), entryError)) {
            NSLog("Could not remove the old temporary file %s: %s", entry.path().string(), entryError.message());
        }
    }
}
