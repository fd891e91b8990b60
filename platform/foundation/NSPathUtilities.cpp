#include "platform/foundation/NSPathUtilities.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>

#include "platform/foundation/NSLog.h"

namespace {

constexpr const char* kApplicationFolder = "quillabrontexa";

std::mutex overrideMutex;
std::string homeOverride;

std::string userHome() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return "/";
}

std::string defaultContainer() {
    // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const std::string base = (dataHome && dataHome[0] == '/')
                                 ? std::string(dataHome)
                                 : stringByAppendingPathComponent(userHome(), ".local/share");
    return stringByAppendingPathComponent(base, kApplicationFolder);
}

std::string errnoText(int error) { return std::system_category().message(error); }

// Every part of the program asks for the container, many times over; a container that cannot be
// used is worth one line in the log, not one per question.
template <typename... Args>
void reportOnce(const char* format, const Args&... args) {
    static std::mutex reportedMutex;
    static std::set<std::string> reported;
    std::string message = NSStringWithFormat(format, args...);
    {
        const std::lock_guard lock(reportedMutex);
        if (!reported.insert(message).second) return;
    }
    NSLogWriteLine(message);
}

// Creates every missing folder on the way to `path` with mode 0700, as the XDG rules ask for the
// folders they name. Folders that already exist on the way are left as they are: they belong to
// the user, not to us.
bool createFolders(const std::string& path) {
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            reportOnce("Could not create the folder \"%s\": %s", prefix, errnoText(errno));
            return false;
        }
        if (slash == std::string::npos) return true;
    }
}

// Makes sure one of our own folders exists and that nobody else can read it. A folder found with
// wider permissions is tightened to 0700. One we cannot tighten (another user's, or not a folder
// at all) is logged and its path still answered: the callers have no way to handle a missing
// path, and whatever they then try to read or write there fails on its own with a clear error,
// which is safer than quietly falling back to some other place.
// Answers whether the folder is there to hold others.
bool preparePrivateFolder(const std::string& path) {
    if (!createFolders(path)) return false;
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        reportOnce("Could not inspect the folder \"%s\": %s", path, errnoText(errno));
        return false;
    }
    if (!S_ISDIR(status.st_mode)) {
        reportOnce("\"%s\" is not a folder", path);
        return false;
    }
    if ((status.st_mode & 077) != 0 && (status.st_uid != geteuid() || chmod(path.c_str(), 0700) != 0)) {
        reportOnce("The folder \"%s\" is readable by other users and cannot be made private", path);
    }
    return true;
}

// The container, prepared; `usable` says whether folders can be made inside it.
std::string preparedContainer(bool& usable) {
    std::string home;
    {
        const std::lock_guard lock(overrideMutex);
        home = homeOverride;
    }
    if (home.empty()) home = defaultContainer();
    usable = preparePrivateFolder(home);
    // A read-only container has already been reported; its Documents/ would only say it again.
    if (usable) usable = preparePrivateFolder(stringByAppendingPathComponent(home, "Documents"));
    return home;
}

}  // namespace

void NSSetHomeDirectory(const std::string& path) {
    // A relative path is resolved now, so that the container does not move if the working
    // directory changes later.
    std::string resolved;
    if (!path.empty()) {
        std::error_code ignored;
        const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
        resolved = stringByAppendingPathComponent(absolute.empty() ? path : absolute.string(), "");
    }
    const std::lock_guard lock(overrideMutex);
    homeOverride = resolved;
}

std::string NSHomeDirectory() {
    bool usable = false;
    return preparedContainer(usable);
}

std::string NSTemporaryDirectory() {
    bool usable = false;
    const std::string folder = stringByAppendingPathComponent(preparedContainer(usable), "tmp");
    if (usable) preparePrivateFolder(folder);
    return folder + "/";
}

std::string stringByAppendingPathComponent(const std::string& base, const std::string& component) {
    const std::string joined = base.empty() ? component : base + "/" + component;
    std::string result;
    for (char c : joined) {
        if (c == '/' && !result.empty() && result.back() == '/') continue;
        result += c;
    }
    if (result.size() > 1 && result.back() == '/') result.pop_back();
    return result;
}
