#include "platform/services/private/SendmailTransport.h"

#include <fcntl.h>
#include <glib.h>
#include <linux/sockios.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <cstring>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSLog.h"
#include "platform/services/MailMessage.h"
#include "platform/services/NSUserDefaults.h"

extern char** environ;

namespace {

// What the program wrote that is kept for the log: all that a failing transport has to say, and
// no more than this when it floods.
constexpr size_t mostOutputKept = 64 * 1024;
// What the alert shows of it: the last few lines, each cut to about what an alert shows in two
// lines, so that the alert and its OK always fit on the screen.
constexpr size_t linesShown = 3;
constexpr long charactersShownPerLine = 80;
// How often the wait looks at whether the program has exited while it has nothing to read or write.
constexpr int exitCheckMilliseconds = 10;

bool isExecutableFile(const std::string& path) {
    struct stat status {};
    return !path.empty() && path.front() == '/' && stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

std::string trimmed(std::string text) {
    const auto last = text.find_last_not_of(" \t\r\n");
    text.erase(last == std::string::npos ? 0 : last + 1);
    const auto first = text.find_first_not_of(" \t\r\n");
    return first == std::string::npos ? "" : text.substr(first);
}

// The descriptors of one run of the program, closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int descriptor = -1) : descriptor_(descriptor) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return descriptor_; }
    void reset() {
        if (descriptor_ >= 0) close(descriptor_);
        descriptor_ = -1;
    }

private:
    int descriptor_;
};

MailResult failure(std::string message) { return {false, std::move(message)}; }

// The program's words as the user sees them: valid UTF-8 (a program may write any bytes), its last
// few non-empty lines, each cut at a character boundary.
std::string shortened(std::string output) {
    std::replace(output.begin(), output.end(), '\0', ' ');
    gchar* valid = g_utf8_make_valid(output.data(), static_cast<gssize>(output.size()));
    const std::string text = valid;
    g_free(valid);
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string line = trimmed(text.substr(start, end - start));
        if (!line.empty()) lines.push_back(std::move(line));
        start = end + 1;
    }
    std::string shown;
    for (size_t index = lines.size() > linesShown ? lines.size() - linesShown : 0; index < lines.size(); ++index) {
        std::string line = lines[index];
        if (g_utf8_strlen(line.c_str(), -1) > charactersShownPerLine) {
            line.resize(static_cast<size_t>(g_utf8_offset_to_pointer(line.c_str(), charactersShownPerLine - 1) -
                                            line.c_str()));
            line += "\u2026";
        }
        shown += (shown.empty() ? "" : "\n") + line;
    }
    return shown;
}

// A failure in the program's own words: all of them go to the log, a few to the user.
MailResult failureWithOutput(const std::string& program, const std::string& output) {
    NSLog("The mail program %s failed: %s", program, output);
    return failure(shortened(output));
}

std::string describeExit(int status) {
    if (WIFSIGNALED(status)) return "The mail program was stopped by signal " + std::to_string(WTERMSIG(status)) + ".";
    return "The mail program exited with status " + std::to_string(WEXITSTATUS(status)) + ".";
}

// Whether the program took every byte written to its input: a program that quit with bytes still
// unread leaves the socket reset, and one whose input lives on in a child leaves them queued.
bool everythingWasRead(int socket) {
    int error = 0;
    socklen_t length = sizeof error;
    int queued = 0;
    return getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0 &&
           ioctl(socket, SIOCOUTQ, &queued) == 0 && queued == 0;
}

// Keeps the end of what the program says, from the start of a line once the beginning is cut.
void keepOutput(std::string& kept, const char* data, size_t size) {
    kept.append(data, size);
    if (kept.size() <= mostOutputKept) return;
    kept.erase(0, kept.size() - mostOutputKept);
    size_t start = kept.find('\n');
    start = start == std::string::npos ? 0 : start + 1;
    // A line longer than all that is kept at least starts with a whole character.
    while (start < kept.size() && (static_cast<unsigned char>(kept[start]) & 0xc0) == 0x80) ++start;
    kept.erase(0, start);
}

}  // namespace

std::optional<std::string> SendmailTransport::program() {
    const auto configured = NSUserDefaults::standardUserDefaults()->stringForKey("MailTransport");
    const std::string path = configured && !configured->empty() ? *configured : systemProgram;
    if (!isExecutableFile(path)) return std::nullopt;
    return path;
}

MailResult SendmailTransport::deliver(const std::string& program, const std::string& message, double timeLimit) {
    // The message goes through a socket rather than a pipe so that a program that quits early
    // gives a write error instead of a SIGPIPE that would end this whole process, and so that
    // what it left unread can be told afterwards.
    int input[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, input) != 0) return failure(std::strerror(errno));
    Descriptor ours(input[0]), theirs(input[1]);
    int output[2];
    if (pipe2(output, O_CLOEXEC | O_NONBLOCK) != 0) return failure(std::strerror(errno));
    Descriptor outputRead(output[0]), outputWrite(output[1]);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, theirs.get(), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outputWrite.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outputWrite.get(), STDERR_FILENO);
    // A process group of its own, so that at the time limit the program goes together with every
    // process it started.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    std::vector<std::string> arguments = {program, "-t", "-oi"};
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return failure("The mail program " + program + " could not be started: " + std::strerror(spawned));
    theirs.reset();
    outputWrite.reset();

    // The program's exit decides, not the end of its output (a child of it may hold that open
    // long after), and the message is written until it is all written, whether or not the
    // program still has its output open.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeLimit);
    size_t written = 0;
    bool writing = true;
    std::string said;
    const auto readOutput = [&] {
        char buffer[4096];
        for (;;) {
            const ssize_t got = read(outputRead.get(), buffer, sizeof buffer);
            if (got > 0) {
                keepOutput(said, buffer, static_cast<size_t>(got));
            } else {
                if (got == 0 || (errno != EINTR && errno != EAGAIN)) outputRead.reset();
                if (got == 0 || errno != EINTR) return;
            }
            if (std::chrono::steady_clock::now() >= deadline) return;
        }
    };
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) break;
        if (done < 0 && errno != EINTR) return failure(std::strerror(errno));
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            kill(-child, SIGKILL);
            waitpid(child, &status, 0);
            return failure("The mail program did not finish within " + std::to_string(static_cast<int>(timeLimit)) +
                           " seconds.");
        }
        pollfd watched[2] = {{outputRead.get(), POLLIN, 0}, {writing ? ours.get() : -1, POLLOUT, 0}};
        poll(watched, 2, static_cast<int>(std::min<long long>(left.count(), exitCheckMilliseconds)));
        if (writing && (watched[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t sent =
                send(ours.get(), message.data() + written, message.size() - written, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent > 0) written += static_cast<size_t>(sent);
            // The end of the message tells the program so; a program that stopped reading gets no more.
            if (written == message.size()) shutdown(ours.get(), SHUT_WR);
            if (written == message.size() || (sent < 0 && errno != EAGAIN && errno != EINTR)) writing = false;
        }
        if (watched[0].revents & (POLLIN | POLLHUP | POLLERR)) readOutput();
    }
    // What the program wrote before it exited is in the pipe now.
    if (outputRead.get() >= 0) readOutput();
    const std::string words = trimmed(said);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return words.empty() ? failure(describeExit(status)) : failureWithOutput(program, words);
    }
    if (written < message.size() || !everythingWasRead(ours.get())) {
        return failure("The mail program stopped reading before the end of the message.");
    }
    return {true, ""};
}

void SendmailTransport::sendMail(const MailRequest& request, std::function<void(const MailResult&)> completion) {
    const auto report = [completion = std::move(completion)](MailResult result) {
        dispatch_async(dispatch_get_main_queue(), [completion, result = std::move(result)] {
            if (completion) completion(result);
        });
    };
    const auto path = program();
    if (!path) return report(failure("No mail program is set up on this computer."));
    std::string problem;
    const auto message = MailMessage::compose(request, MailMessage::defaultSender(), std::time(nullptr), &problem);
    if (!message) return report(failure(problem));
    dispatch_async(dispatch_get_global_queue(0, 0), [report, path = *path, message = *message] {
        report(deliver(path, message, defaultTimeLimit));
    });
}
