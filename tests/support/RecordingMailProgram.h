#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A sendmail-compatible program for tests: a small script that keeps each message it is given
// (its standard input) and its arguments in files of its folder, writes an optional text to its
// standard error, and exits with the given status, after an optional pause.
class RecordingMailProgram {
public:
    struct Behaviour {
        int exitStatus = 0;
        std::string errorText;
        int pauseSeconds = 0;
    };

    explicit RecordingMailProgram(std::filesystem::path folder) : RecordingMailProgram(std::move(folder), Behaviour()) {}
    RecordingMailProgram(std::filesystem::path folder, Behaviour behaviour);

    const std::filesystem::path& path() const { return path_; }
    // The messages received, oldest first, and the arguments each run was given.
    std::vector<std::string> messages() const;
    std::vector<std::string> arguments(size_t run) const;

private:
    std::filesystem::path folder_;
    std::filesystem::path path_;
};

// A received message taken apart: its headers by name (the last one of a name wins) and its body
// with the transfer encoding undone.
struct ParsedMail {
    std::map<std::string, std::string> headers;
    std::string rawBody;
    std::optional<std::string> decodedBody;

    static ParsedMail parse(const std::string& message);
};
