#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDirectory.h"

// A CUPS scheduler of the test's own: cupsd in the foreground with its configuration, spool and
// logs in a temporary folder, listening only on a Unix socket there, and CUPS_SERVER pointing at
// that socket for as long as the object lives. Queues print into files of the same folder, and
// the scheduler keeps every job's document, so tests can read what was printed.
//
// cupsd refuses to run jobs as root, so when the tests run as root the scheduler works as the
// user "lp" and the folder is opened up for it.
class PrivateCupsScheduler {
public:
    static constexpr const char* cupsdPath = "/usr/sbin/cupsd";
    static bool isInstalled();

    PrivateCupsScheduler();
    ~PrivateCupsScheduler();
    PrivateCupsScheduler(const PrivateCupsScheduler&) = delete;
    PrivateCupsScheduler& operator=(const PrivateCupsScheduler&) = delete;

    // Whether the scheduler came up and answers; when not, why.
    bool isRunning() const { return pid_ > 0; }
    const std::string& problem() const { return problem_; }
    const std::filesystem::path& folder() const { return folder_.path(); }
    // The Unix socket it listens on, which CUPS_SERVER names.
    std::filesystem::path socket() const;

    // Adds an enabled queue that accepts jobs and prints into a file (lpadmin -p NAME -E -v
    // file:///...), with extra lpadmin arguments such as {"-o", "media-default=na_letter_8.5x11in"}.
    bool addQueue(const std::string& name, const std::vector<std::string>& extraArguments = {});
    bool makeDefault(const std::string& name);
    bool rejectJobs(const std::string& name);
    // Stops the scheduler (CUPS_SERVER still points at its socket).
    void stop();
    // Freezes the scheduler (SIGSTOP): its socket still takes connections, which nobody answers,
    // until resume.
    void pause();
    void resume();

    // The document the scheduler kept for the job's first file.
    std::optional<std::vector<uint8_t>> keptDocument(int job) const;
    // The job's attributes by name, each value as text (several values joined with ",").
    std::map<std::string, std::string> jobAttributes(int job) const;

private:
    bool runTool(const std::string& tool, const std::vector<std::string>& arguments);

    TempDirectory folder_;
    std::optional<ScopedEnvironment> server_;
    pid_t pid_ = -1;
    std::string problem_;
};
