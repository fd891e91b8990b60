#include "platform/foundation/UniqueFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/foundation/NSPathUtilities.h"

namespace {

bool writeAll(int descriptor, const uint8_t* bytes, size_t length) {
    while (length > 0) {
        const ssize_t written = write(descriptor, bytes, length);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return false;
        bytes += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

// Writes the bytes to a new hidden file of the folder and flushes them to disk; the file's path,
// or nothing with errno set.
std::optional<std::string> writeStagingFile(const NSData& bytes, const std::string& directory) {
    std::string path = stringByAppendingPathComponent(directory, ".saving_XXXXXX");
    const int descriptor = mkostemp(path.data(), O_CLOEXEC);
    if (descriptor < 0) return std::nullopt;
    int code = writeAll(descriptor, bytes.bytes(), bytes.length()) && fsync(descriptor) == 0 ? 0 : errno;
    // A full disk may only show when the file is closed.
    if (close(descriptor) != 0 && code == 0) code = errno;
    if (code == 0) return path;
    unlink(path.c_str());
    errno = code;
    return std::nullopt;
}

// Gives the staged file the name without ever replacing a file of that name: 0 on success,
// otherwise the errno (EEXIST when the name is taken).
int claimName(const std::string& staged, const std::string& target) {
    if (renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system that cannot rename without replacing can still link without replacing.
    if (link(staged.c_str(), target.c_str()) != 0) return errno;
    unlink(staged.c_str());
    return 0;
}

// Makes the new name itself survive a crash, not just the bytes behind it.
void flushDirectory(const std::string& directory) {
    const int descriptor = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    fsync(descriptor);
    close(descriptor);
}

}  // namespace

std::optional<std::string> writeFileUnderUnusedName(const NSData& bytes, const std::string& directory,
                                                    const std::function<std::string(int counter)>& nameForCounter,
                                                    int mostNames, int* errorCode) {
    const auto fail = [errorCode](int code) -> std::optional<std::string> {
        if (errorCode) *errorCode = code;
        return std::nullopt;
    };
    const std::optional<std::string> staged = writeStagingFile(bytes, directory);
    if (!staged) return fail(errno);
    for (int counter = 1; counter <= mostNames; ++counter) {
        const std::string path = stringByAppendingPathComponent(directory, nameForCounter(counter));
        const int result = claimName(*staged, path);
        if (result == 0) {
            flushDirectory(directory);
            return path;
        }
        if (result != EEXIST) {
            unlink(staged->c_str());
            return fail(result);
        }
    }
    unlink(staged->c_str());
    return fail(EEXIST);
}
