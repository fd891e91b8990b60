#include "tests/support/PrivateDesktop.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

constexpr const char* kDesktopVariable = "QB_PRIVATE_DESKTOP";

std::filesystem::path applicationsFolder(const std::filesystem::path& root) { return root / "data" / "applications"; }

}  // namespace

PrivateDesktop::PrivateDesktop() : folder_(std::make_shared<TempDirectory>()), root_(folder_->path()) {
    std::filesystem::create_directories(applicationsFolder(root_));
    std::filesystem::create_directories(root_ / "config");
    std::filesystem::create_directories(root_ / "system");
}

std::optional<PrivateDesktop> PrivateDesktop::attached() {
    const char* root = std::getenv(kDesktopVariable);
    if (!root) return std::nullopt;
    return PrivateDesktop(root);
}

void PrivateDesktop::addRecorder(const std::string& id, const std::string& name,
                                 const std::vector<std::string>& contentTypes, bool takesURLs) {
    const std::filesystem::path script = root_ / (id + ".sh");
    const std::string output = received(id).string();
    writeFile(script, "#!/bin/sh\nfor argument in \"$@\"; do printf '%s\\n' \"$argument\"; done > '" + output +
                          ".part' && mv '" + output + ".part' '" + output + "'\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    addEntry(id, name, contentTypes, script.string() + (takesURLs ? " %U" : " %F"));
}

void PrivateDesktop::addTerminalApplication(const std::string& id, const std::string& name,
                                            const std::vector<std::string>& contentTypes) {
    addEntry(id, name, contentTypes, "/bin/true %U", "Terminal=true\n");
}

void PrivateDesktop::addEntry(const std::string& id, const std::string& name,
                              const std::vector<std::string>& contentTypes, const std::string& command,
                              const std::string& moreKeys) {
    std::string types;
    for (const std::string& type : contentTypes) types += type + ";";
    writeFile(applicationsFolder(root_) / (id + ".desktop"), "[Desktop Entry]\nType=Application\nName=" + name +
                                                                 "\nExec=" + command + "\nMimeType=" + types + "\n" +
                                                                 moreKeys);
    // GIO finds the applications of a content type through the cache that a desktop's
    // update-desktop-database keeps beside the entries.
    for (const std::string& type : contentTypes) applicationsByType_[type] += id + ".desktop;";
    std::string cache = "[MIME Cache]\n";
    for (const auto& [type, entries] : applicationsByType_) cache += type + "=" + entries + "\n";
    writeFile(applicationsFolder(root_) / "mimeinfo.cache", cache);
}

void PrivateDesktop::setDefault(const std::string& contentType, const std::string& id) {
    defaults_.emplace_back(contentType, id + ".desktop");
    std::string list = "[Default Applications]\n";
    for (const auto& [type, entry] : defaults_) list += type + "=" + entry + "\n";
    writeFile(root_ / "config" / "mimeapps.list", list);
}

std::optional<std::vector<std::string>> PrivateDesktop::argumentsReceived(const std::string& id) const {
    const std::filesystem::path file = received(id);
    for (int attempt = 0; attempt < 100 && !std::filesystem::exists(file); ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::ifstream input(file);
    if (!input) return std::nullopt;
    std::vector<std::string> arguments;
    for (std::string line; std::getline(input, line);) arguments.push_back(line);
    return arguments;
}

ChildRun PrivateDesktop::runChild(const std::string& filter) const {
    const auto quoted = [](const std::filesystem::path& path) { return "'" + path.string() + "'"; };
    return runThisProgram(filter, std::string(kDesktopVariable) + "=" + quoted(root_) +
                                      " XDG_DATA_HOME=" + quoted(root_ / "data") +
                                      " XDG_CONFIG_HOME=" + quoted(root_ / "config") +
                                      " XDG_DATA_DIRS=" + quoted(root_ / "system"));
}
