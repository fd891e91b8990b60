#include "platform/services/private/DeviceToken.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

#include "platform/foundation/NSError.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/services/private/PrivateStorage.h"

namespace {

bool fillFromDevice(uint8_t* bytes, size_t length) {
    const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    size_t filled = 0;
    while (filled < length) {
        const ssize_t count = ::read(fd, bytes + filled, length - filled);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        filled += static_cast<size_t>(count);
    }
    ::close(fd);
    return filled == length;
}

// getrandom is the first choice; /dev/urandom serves kernels or sandboxes that refuse the call.
bool fillRandom(uint8_t* bytes, size_t length) {
    size_t filled = 0;
    while (filled < length) {
        const ssize_t count = ::getrandom(bytes + filled, length - filled, 0);
        if (count < 0) {
            if (errno == EINTR) continue;
            return fillFromDevice(bytes, length);
        }
        filled += static_cast<size_t>(count);
    }
    return true;
}

}  // namespace

std::string defaultDeviceTokenPath() {
    return stringByAppendingPathComponent(NSHomeDirectory(), "Library/Push/device-token");
}

std::optional<NSData> loadOrCreateDeviceToken(const std::string& path, std::shared_ptr<NSError>* error) {
    if (std::optional<NSData> stored = readPrivateFile(path)) {
        if (stored->length() == kDeviceTokenLength) {
            struct stat status {};
            if (::stat(path.c_str(), &status) == 0 && (status.st_mode & 077) != 0) ::chmod(path.c_str(), 0600);
            return stored;
        }
        NSLog("The stored device token in \"%s\" is damaged; a new one replaces it", path);
    }
    std::vector<uint8_t> bytes(kDeviceTokenLength);
    if (!fillRandom(bytes.data(), bytes.size())) {
        const int code = errno != 0 ? errno : EIO;
        if (error) {
            *error = NSError::errorWithDomain(NSPOSIXErrorDomain, code,
                                              "Could not make a device token: no random numbers are "
                                              "available (" + std::system_category().message(code) + ")");
        }
        return std::nullopt;
    }
    NSData token(std::move(bytes));
    if (!writePrivateFile(path, token, error)) return std::nullopt;
    return token;
}
