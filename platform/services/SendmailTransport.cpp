#include "platform/services/private/SendmailTransport.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <cstring>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/services/MailMessage.h"
#include "platform/services/NSUserDefaults.h"

extern char** environ;

namespace {

// What the program wrote that is kept for the user: its last words matter, not a flood.
constexpr size_t mostOutputKept = 4096;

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

std::string describeExit(int status, const std::string& output) {
    if (!output.empty()) return output;
    if (WIFSIGNALED(status)) return "The mail program was stopped by signal " + std::to_string(WTERMSIG(status)) + ".";
    return "The mail program exited with status " + std::to_string(WEXITSTATUS(status)) + ".";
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
    // gives a write error instead of a SIGPIPE that would end this whole process.
    int input[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, input) != 0) return failure(std::strerror(errno));
    Descriptor ours(input[0]), theirs(input[1]);
    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0) return failure(std::strerror(errno));
    Descriptor outputRead(output[0]), outputWrite(output[1]);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, theirs.get(), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outputWrite.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outputWrite.get(), STDERR_FILENO);
    std::vector<std::string> arguments = {program, "-t", "-oi"};
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return failure("The mail program " + program + " could not be started: " + std::strerror(spawned));
    theirs.reset();
    outputWrite.reset();

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeLimit);
    size_t written = 0;
    std::string said;
    bool outputOpen = true;
    bool timedOut = false;
    while (outputOpen) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd watched[2] = {{outputRead.get(), POLLIN, 0}, {ours.get(), POLLOUT, 0}};
        const bool writing = ours.get() >= 0;
        if (poll(watched, writing ? 2 : 1, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
        if (writing && (watched[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t sent =
                send(ours.get(), message.data() + written, message.size() - written, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent > 0) written += static_cast<size_t>(sent);
            // The end of the message, or a program that stopped reading: either way it has all it
            // will take, and closing tells it so.
            if (written == message.size() || (sent < 0 && errno != EAGAIN && errno != EINTR)) ours.reset();
        }
        if (watched[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            char buffer[1024];
            const ssize_t got = read(outputRead.get(), buffer, sizeof buffer);
            if (got > 0) {
                said.append(buffer, static_cast<size_t>(got));
                if (said.size() > mostOutputKept) said.erase(0, said.size() - mostOutputKept);
            } else if (got == 0 || errno != EINTR) {
                outputOpen = false;
            }
        }
    }
    ours.reset();
    // The program has closed its output, so it has finished or is about to; it still gets no
    // more than the time that is left.
    int status = 0;
    while (!timedOut) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child || (done < 0 && errno != EINTR)) break;
        if (std::chrono::steady_clock::now() >= deadline) {
            timedOut = true;
            break;
        }
        usleep(5000);
    }
    if (timedOut) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return failure("The mail program did not finish within " + std::to_string(static_cast<int>(timeLimit)) +
                       " seconds.");
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {true, ""};
    return failure(describeExit(status, trimmed(said)));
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
