#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/foundation/NSPathUtilities.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDirectory.h"

inline mode_t permissionsOf(const std::filesystem::path& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return 0;
    return status.st_mode & 07777;
}

inline std::string contentsOf(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

inline void writeText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Gives one test a fresh application container of its own.
class ScopedContainer {
public:
    ScopedContainer() { NSSetHomeDirectory(path().string()); }
    ~ScopedContainer() { NSSetHomeDirectory(""); }
    ScopedContainer(const ScopedContainer&) = delete;
    ScopedContainer& operator=(const ScopedContainer&) = delete;

    std::filesystem::path path() const { return temp_.path() / "container"; }

private:
    TempDirectory temp_;
};
