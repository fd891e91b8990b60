#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDirectory.h"

// A desktop of the test's own for GIO: data and configuration folders inside a temporary folder,
// holding desktop entries whose command records the arguments it was started with.
//
// GIO reads the desktop's folders once per process, so the checks run in a child process of the
// test program (runChild) whose environment points at this desktop; inside it, attached() finds
// the same desktop again.
class PrivateDesktop {
public:
    PrivateDesktop();

    // The desktop of the parent test, when this process is the child it started.
    static std::optional<PrivateDesktop> attached();

    // An application "ID.desktop" called name that opens the content types (scheme handlers are
    // "x-scheme-handler/SCHEME"). It takes files as paths, or URLs when takesURLs is set, and
    // writes its arguments, one a line, to received(id).
    void addRecorder(const std::string& id, const std::string& name, const std::vector<std::string>& contentTypes,
                     bool takesURLs = false);
    // An application that runs in a terminal (Terminal=true). GIO looks for the terminal program on
    // the PATH when it launches one, so on a PATH without a terminal it cannot start it.
    void addTerminalApplication(const std::string& id, const std::string& name,
                                const std::vector<std::string>& contentTypes);
    // Makes the application the default for the content type (mimeapps.list).
    void setDefault(const std::string& contentType, const std::string& id);

    std::filesystem::path root() const { return root_; }
    std::filesystem::path received(const std::string& id) const { return root_ / (id + ".received"); }
    // The arguments the recorder was started with, once it has written them (waits up to five
    // seconds of real time, as the recorder is another process); nothing when it never ran.
    std::optional<std::vector<std::string>> argumentsReceived(const std::string& id) const;

    // Runs the test named by filter in a child process on this desktop.
    ChildRun runChild(const std::string& filter) const;

private:
    explicit PrivateDesktop(std::filesystem::path root) : root_(std::move(root)) {}
    void addEntry(const std::string& id, const std::string& name, const std::vector<std::string>& contentTypes,
                  const std::string& command, const std::string& moreKeys = "");

    std::shared_ptr<TempDirectory> folder_;
    std::filesystem::path root_;
    std::vector<std::pair<std::string, std::string>> defaults_;
    std::map<std::string, std::string> applicationsByType_;
};
