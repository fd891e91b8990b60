#include "platform/foundation/UniqueFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/foundation/FileDescriptorIO.h"
#include "platform/foundation/NSPathUtilities.h"

namespace {

constexpr std::string_view kStagingPrefix = ".saving_";

// A hidden file of the folder that holds the bytes until they have their name. Its writer keeps an
// exclusive lock on it until the name is claimed, so a staging file that nobody holds was left by
// a write that never finished (the process was killed) and can safely be removed.
class StagingFile {
public:
    StagingFile() = default;
    ~StagingFile() {
        if (descriptor_ >= 0) close(descriptor_);
    }
    StagingFile(const StagingFile&) = delete;
    StagingFile& operator=(const StagingFile&) = delete;

    // Writes the bytes to a new staging file in the folder and flushes them to disk; 0, or the
    // errno of the failure (the file is then gone).
    int write(const NSData& bytes, const std::string& directory) {
        path_ = stringByAppendingPathComponent(directory, std::string(kStagingPrefix) + "XXXXXX");
        descriptor_ = mkostemp(path_.data(), O_CLOEXEC);
        if (descriptor_ < 0) return errno;
        int code = holdsItsName() ? 0 : ENOENT;
        if (code == 0 && !(writeAllBytes(descriptor_, bytes.bytes(), bytes.length()) && fsync(descriptor_) == 0)) {
            code = errno;
        }
        if (code != 0) discard();
        return code;
    }

    const std::string& path() const { return path_; }
    void discard() const { unlink(path_.c_str()); }

private:
    // Locks the new file and checks that the name still leads to it: another writer's clean-up may
    // have taken it for a leftover in the instant between its creation and the lock.
    bool holdsItsName() const {
        struct stat byDescriptor {}, byName {};
        return flock(descriptor_, LOCK_EX | LOCK_NB) == 0 && fstat(descriptor_, &byDescriptor) == 0 &&
               lstat(path_.c_str(), &byName) == 0 && byDescriptor.st_ino == byName.st_ino &&
               byDescriptor.st_dev == byName.st_dev;
    }

    std::string path_;
    int descriptor_ = -1;
};

void removeAbandonedStagingFiles(const std::string& directory) {
    DIR* folder = opendir(directory.c_str());
    if (!folder) return;
    while (const dirent* entry = readdir(folder)) {
        if (!std::string_view(entry->d_name).starts_with(kStagingPrefix)) continue;
        const int descriptor = openat(dirfd(folder), entry->d_name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (descriptor < 0) continue;
        struct stat status {};
        if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
            unlinkat(dirfd(folder), entry->d_name, 0);
        }
        close(descriptor);
    }
    closedir(folder);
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
    removeAbandonedStagingFiles(directory);
    StagingFile staged;
    if (const int code = staged.write(bytes, directory); code != 0) return fail(code);
    for (int counter = 1; counter <= mostNames; ++counter) {
        const std::string path = stringByAppendingPathComponent(directory, nameForCounter(counter));
        const int result = renameWithoutReplacing(staged.path(), path);
        if (result == 0) {
            flushDirectory(directory);
            return path;
        }
        if (result != EEXIST) {
            staged.discard();
            return fail(result);
        }
    }
    staged.discard();
    return fail(EEXIST);
}
