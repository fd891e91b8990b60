#include "tests/support/RecordingMailProgram.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/foundation/NSData.h"

namespace {

std::string contents(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The text as one single-quoted word of the shell.
std::string quoted(const std::string& text) {
    std::string result = "'";
    for (const char character : text) result += character == '\'' ? std::string("'\\''") : std::string(1, character);
    return result + "'";
}

}  // namespace

RecordingMailProgram::RecordingMailProgram(std::filesystem::path folder, Behaviour behaviour)
    : folder_(std::move(folder)), path_(folder_ / "sendmail") {
    std::filesystem::create_directories(folder_);
    std::ofstream script(path_);
    script << "#!/bin/sh\n"
           << "folder=" << quoted(folder_.string()) << "\n"
           << "run=$(ls \"$folder\" | grep -c '^message\\.')\n"
           << "printf '%s\\n' \"$@\" > \"$folder/arguments.$run\"\n"
           << "cat > \"$folder/message.$run\"\n";
    if (!behaviour.errorText.empty()) script << "printf '%s\\n' " << quoted(behaviour.errorText) << " >&2\n";
    if (behaviour.pauseSeconds > 0) script << "sleep " << behaviour.pauseSeconds << "\n";
    script << "exit " << behaviour.exitStatus << "\n";
    script.close();
    std::filesystem::permissions(path_, std::filesystem::perms(0755));
}

std::vector<std::string> RecordingMailProgram::messages() const {
    std::vector<std::string> found;
    for (size_t run = 0; std::filesystem::exists(folder_ / ("message." + std::to_string(run))); ++run) {
        found.push_back(contents(folder_ / ("message." + std::to_string(run))));
    }
    return found;
}

std::vector<std::string> RecordingMailProgram::arguments(size_t run) const {
    std::istringstream lines(contents(folder_ / ("arguments." + std::to_string(run))));
    std::vector<std::string> found;
    for (std::string line; std::getline(lines, line);) found.push_back(line);
    return found;
}

ParsedMail ParsedMail::parse(const std::string& message) {
    ParsedMail mail;
    const size_t end = message.find("\n\n");
    std::istringstream lines(message.substr(0, end));
    std::string name;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && (line[0] == ' ' || line[0] == '\t') && !name.empty()) {
            mail.headers[name] += line;
            continue;
        }
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        name = line.substr(0, colon);
        const size_t value = line.find_first_not_of(' ', colon + 1);
        mail.headers[name] = value == std::string::npos ? "" : line.substr(value);
    }
    mail.rawBody = end == std::string::npos ? "" : message.substr(end + 2);
    std::string joined;
    for (const char character : mail.rawBody) {
        if (character != '\n' && character != '\r') joined += character;
    }
    if (const auto decoded = NSData::fromBase64(joined)) {
        mail.decodedBody = std::string(decoded->vector().begin(), decoded->vector().end());
    }
    return mail;
}
