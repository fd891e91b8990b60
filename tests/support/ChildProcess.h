#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

// Runs one test of this same program in a child process with extra environment settings (given
// as NAME=VALUE words for env(1)) in front of its command; answers its exit status and output.
struct ChildRun {
    int status = -1;
    std::string output;
};

inline ChildRun runThisProgram(const std::string& filter, const std::string& environment,
                               const std::string& wrapper = "") {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command =
        wrapper + " env " + environment + " '" + self + "' --gtest_filter='" + filter + "' 2>&1";
    ChildRun result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    size_t length;
    while ((length = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, length);
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
