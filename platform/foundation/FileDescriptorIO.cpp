#include "platform/foundation/FileDescriptorIO.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <mutex>

namespace {

// The default action of SIGXFSZ kills the process, leaving a half-written file behind; ignored,
// the write that crosses the limit fails with EFBIG and the caller reports it.
void reportFileSizeLimitAsAnError() {
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGXFSZ, SIG_IGN); });
}

}  // namespace

bool writeAllBytes(int descriptor, const void* bytes, size_t length) {
    reportFileSizeLimitAsAnError();
    auto next = static_cast<const uint8_t*>(bytes);
    while (length > 0) {
        const ssize_t written = ::write(descriptor, next, length);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        next += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

std::optional<std::vector<uint8_t>> readAllBytes(int descriptor, size_t limit) {
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    while (bytes.size() <= limit) {
        const ssize_t count = ::read(descriptor, buffer, std::min(sizeof buffer, limit + 1 - bytes.size()));
        if (count < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (count == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + count);
    }
    return bytes;
}

int renameWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system that cannot rename without replacing can still link without replacing.
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    ::unlink(from.c_str());
    return 0;
}
