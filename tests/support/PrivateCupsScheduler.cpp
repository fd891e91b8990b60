#include "tests/support/PrivateCupsScheduler.h"

#include <cups/cups.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace {

std::filesystem::path socketPath(const std::filesystem::path& folder) { return folder / "cups.sock"; }

bool answers(const std::filesystem::path& socket) {
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
    const bool connected = connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(descriptor);
    return connected;
}

pid_t spawn(const std::vector<std::string>& command) {
    std::vector<std::string> arguments = command;
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

void write(const std::filesystem::path& path, const std::string& text) { std::ofstream(path) << text; }

}  // namespace

bool PrivateCupsScheduler::isInstalled() { return access(cupsdPath, X_OK) == 0; }

PrivateCupsScheduler::PrivateCupsScheduler() {
    const auto& root = folder_.path();
    for (const char* name : {"spool", "cache", "state", "log", "tmp", "out"}) std::filesystem::create_directories(root / name);
    const bool asRoot = geteuid() == 0;
    std::string user = "lp";
    std::string groupName = "lp";
    if (asRoot) {
        // The scheduler's jobs run as lp, which must reach the folder and write the output files.
        const passwd* lp = getpwnam("lp");
        std::filesystem::permissions(root, std::filesystem::perms(0755));
        std::filesystem::permissions(root / "tmp", std::filesystem::perms(01777));
        if (lp) {
            for (const char* name : {"spool", "out"}) {
                if (chown((root / name).c_str(), lp->pw_uid, lp->pw_gid) != 0) problem_ = "could not hand the spool to lp";
            }
        }
    } else if (const passwd* self = getpwuid(geteuid())) {
        user = self->pw_name;
        if (const struct group* primary = getgrgid(self->pw_gid)) groupName = primary->gr_name;
    }
    const std::string folder = root.string();
    write(root / "cupsd.conf", "Listen " + socketPath(root).string() +
                                   "\n"
                                   "LogLevel warn\n"
                                   "Browsing No\n"
                                   "PreserveJobFiles Yes\n"
                                   "PreserveJobHistory Yes\n"
                                   "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                   "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n"
                                   "</Policy>\n");
    write(root / "cups-files.conf", "User " + user + "\nGroup " + groupName +
                                        "\n"
                                        "FileDevice Yes\n"
                                        "SystemGroup root\n"
                                        "ServerRoot " + folder + "\n"
                                        "RequestRoot " + folder + "/spool\n"
                                        "CacheDir " + folder + "/cache\n"
                                        "StateDir " + folder + "/state\n"
                                        "TempDir " + folder + "/tmp\n"
                                        "Printcap " + folder + "/printcap\n"
                                        "ErrorLog " + folder + "/log/error_log\n"
                                        "AccessLog " + folder + "/log/access_log\n"
                                        "PageLog " + folder + "/log/page_log\n");
    server_.emplace("CUPS_SERVER", socketPath(root).string());
    // libcups remembers the server per thread; forget it so CUPS_SERVER is read again.
    cupsSetServer(nullptr);
    pid_ = spawn({cupsdPath, "-f", "-c", folder + "/cupsd.conf", "-s", folder + "/cups-files.conf"});
    if (pid_ <= 0) {
        problem_ = "cupsd could not be started";
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!answers(socketPath(root))) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_ || std::chrono::steady_clock::now() > deadline) {
            std::ifstream log(root / "log" / "error_log");
            problem_ = "cupsd did not come up: " + std::string(std::istreambuf_iterator<char>(log), {});
            stop();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

PrivateCupsScheduler::~PrivateCupsScheduler() {
    stop();
    server_.reset();
    cupsSetServer(nullptr);
}

std::filesystem::path PrivateCupsScheduler::socket() const { return socketPath(folder()); }

void PrivateCupsScheduler::pause() {
    if (pid_ > 0) kill(pid_, SIGSTOP);
}

void PrivateCupsScheduler::resume() {
    if (pid_ > 0) kill(pid_, SIGCONT);
}

void PrivateCupsScheduler::stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // A paused scheduler only hears the signal once it runs again.
    kill(pid_, SIGCONT);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

bool PrivateCupsScheduler::runTool(const std::string& tool, const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {tool};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const pid_t pid = spawn(command);
    if (pid <= 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool PrivateCupsScheduler::addQueue(const std::string& name, const std::vector<std::string>& extraArguments) {
    std::vector<std::string> arguments = {"-p", name, "-E", "-v", "file://" + (folder() / "out" / name).string()};
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    return runTool("/usr/sbin/lpadmin", arguments);
}

bool PrivateCupsScheduler::makeDefault(const std::string& name) { return runTool("/usr/sbin/lpadmin", {"-d", name}); }

bool PrivateCupsScheduler::rejectJobs(const std::string& name) { return runTool("/usr/sbin/cupsreject", {name}); }

std::optional<std::vector<uint8_t>> PrivateCupsScheduler::keptDocument(int job) const {
    char name[32];
    std::snprintf(name, sizeof name, "d%05d-001", job);
    std::ifstream file(folder() / "spool" / name, std::ios::binary);
    if (!file) return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

std::map<std::string, std::string> PrivateCupsScheduler::jobAttributes(int job) const {
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const std::string uri = "ipp://localhost/jobs/" + std::to_string(job);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "all");
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    std::map<std::string, std::string> attributes;
    if (!response) return attributes;
    for (ipp_attribute_t* attribute = ippFirstAttribute(response); attribute; attribute = ippNextAttribute(response)) {
        if (!ippGetName(attribute)) continue;
        char value[1024];
        ippAttributeString(attribute, value, sizeof value);
        attributes[ippGetName(attribute)] = value;
    }
    ippDelete(response);
    return attributes;
}
