#include "platform/services/private/PrivateStorage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/foundation/FileDescriptorIO.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSError.h"

namespace {

bool fail(std::shared_ptr<NSError>* error, int code, const std::string& text) {
    if (error) *error = NSError::errorWithDomain(NSPOSIXErrorDomain, code, text);
    return false;
}

std::string systemMessage(int code) { return std::system_category().message(code); }

std::string parentFolder(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool preparePrivateDirectory(const std::string& path, std::shared_ptr<NSError>* error) {
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (!prefix.empty() && ::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            const int code = errno;
            return fail(error, code, "Could not create the folder \"" + prefix + "\": " + systemMessage(code));
        }
        if (slash == std::string::npos) break;
    }
    // lstat, not stat: a link planted in place of the folder could lead our files anywhere.
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        const int code = errno;
        return fail(error, code, "Could not inspect the folder \"" + path + "\": " + systemMessage(code));
    }
    if (!S_ISDIR(status.st_mode)) return fail(error, ENOTDIR, "\"" + path + "\" is not a folder");
    if (status.st_uid != ::geteuid()) {
        return fail(error, EPERM, "The folder \"" + path + "\" belongs to another user");
    }
    if ((status.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0) {
        const int code = errno;
        return fail(error, code, "Could not make the folder \"" + path + "\" private: " + systemMessage(code));
    }
    return true;
}

bool writePrivateFile(const std::string& path, const NSData& data, std::shared_ptr<NSError>* error) {
    if (!preparePrivateDirectory(parentFolder(path), error)) return false;
    if (!data.writeToFile(path, true, error)) return false;
    if (::chmod(path.c_str(), 0600) != 0) {
        const int code = errno;
        return fail(error, code, "Could not make \"" + path + "\" private: " + systemMessage(code));
    }
    return true;
}

std::optional<NSData> readPrivateFile(const std::string& path) {
    const int file = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) return std::nullopt;
    struct stat status {};
    std::optional<std::vector<uint8_t>> bytes;
    if (::fstat(file, &status) == 0 && S_ISREG(status.st_mode)) bytes = readAllBytes(file, SIZE_MAX - 1);
    ::close(file);
    if (!bytes) return std::nullopt;
    return NSData(std::move(*bytes));
}
