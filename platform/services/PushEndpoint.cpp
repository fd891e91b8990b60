#include "platform/services/PushEndpoint.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <memory>
#include <vector>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/services/private/PrivateStorage.h"

namespace {

// A sender has this long from the moment it connects to deliver its whole payload. It is well
// inside the sender's own patience (PushSender), so every sender hears its answer.
constexpr std::chrono::seconds kSenderPatience{2};
// Senders served at the same time; one more is turned away at once rather than left waiting.
constexpr size_t kMostWaitingSenders = 64;

// Owns a descriptor until it is released to the endpoint, so that a failed open leaks nothing.
class UniqueDescriptor {
public:
    explicit UniqueDescriptor(int fd = -1) : fd_(fd) {}
    ~UniqueDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    UniqueDescriptor(const UniqueDescriptor&) = delete;
    UniqueDescriptor& operator=(const UniqueDescriptor&) = delete;

    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

std::shared_ptr<PushEndpoint> fail(std::shared_ptr<NSError>* error, int code, const std::string& text) {
    if (error) *error = NSError::errorWithDomain(NSPOSIXErrorDomain, code, text);
    return nullptr;
}

std::string systemMessage(int code) { return std::system_category().message(code); }

const char* kindName(PayloadValue::Kind kind) {
    switch (kind) {
        case PayloadValue::Kind::array: return "an array";
        case PayloadValue::Kind::string: return "a string";
        case PayloadValue::Kind::null: return "null";
        case PayloadValue::Kind::dictionary: return "an object";
        default: return "a number";
    }
}

// The payload as user information, or nothing with the reason for refusing it.
std::optional<PayloadValue> examinePayload(const std::string& bytes, std::string& refusal) {
    if (bytes.size() > PushEndpoint::kMaximumPayloadLength) {
        refusal = "the payload is larger than " + std::to_string(PushEndpoint::kMaximumPayloadLength) + " bytes";
        return std::nullopt;
    }
    std::string parseError;
    std::optional<PayloadValue> payload = PayloadValue::fromJSON(bytes, &parseError);
    if (!payload) {
        refusal = "the payload is not JSON (" + parseError + ")";
        return std::nullopt;
    }
    if (!payload->isDictionary()) {
        refusal = std::string("the payload is ") + kindName(payload->kind()) + ", not a JSON object";
        return std::nullopt;
    }
    return payload;
}

enum class ReadOutcome { waiting, complete, tooLong, failed };

// Reads what the sender has sent so far, without waiting for more. The payload is complete when
// the sender closes its side; reading stops one byte past the limit: that byte is enough to know
// the payload is too long.
ReadOutcome readAvailable(int connection, std::string& bytes) {
    char buffer[PushEndpoint::kMaximumPayloadLength + 1];
    while (true) {
        const ssize_t count = ::read(connection, buffer, sizeof buffer - bytes.size());
        if (count < 0) {
            if (errno == EINTR) continue;
            return errno == EAGAIN || errno == EWOULDBLOCK ? ReadOutcome::waiting : ReadOutcome::failed;
        }
        if (count == 0) return ReadOutcome::complete;
        bytes.append(buffer, static_cast<size_t>(count));
        if (bytes.size() > PushEndpoint::kMaximumPayloadLength) return ReadOutcome::tooLong;
    }
}

// Whether the sender has closed its connection entirely, having given up on hearing the answer.
bool senderLeft(int connection) {
    pollfd watched{connection, 0, 0};
    return ::poll(&watched, 1, 0) > 0 && (watched.revents & (POLLHUP | POLLERR)) != 0;
}

void reply(int connection, const std::string& line) {
    const std::string text = line + "\n";
    // MSG_NOSIGNAL: a sender that has already gone must not take the application down with SIGPIPE.
    [[maybe_unused]] const ssize_t sent = ::send(connection, text.data(), text.size(), MSG_NOSIGNAL);
}

void refuse(int connection, const std::string& reason) {
    NSLog("Refused a push payload: %s", reason);
    reply(connection, "refused: " + reason);
}

// Names the container in the shared runtime folder, so that instances of different containers
// (--data) each have an endpoint, and `--push FILE --data DIR` finds the one of DIR: "c" and 16
// hexadecimal digits of the FNV-1a hash of the container's real path.
std::string containerKey(const std::string& container) {
    std::error_code ignored;
    const std::string path = std::filesystem::weakly_canonical(container, ignored).string();
    uint64_t hash = 0xcbf29ce484222325u;
    for (const char c : path.empty() ? container : path) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
    }
    char key[24];
    std::snprintf(key, sizeof key, "c%016llx", static_cast<unsigned long long>(hash));
    return key;
}

}  // namespace

std::string PushEndpoint::defaultDirectory() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') {
        struct stat status {};
        if (::stat(runtime, &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid()) {
            return stringByAppendingPathComponent(runtime, "quillabrontexa/" + containerKey(NSHomeDirectory()));
        }
    }
    return stringByAppendingPathComponent(NSHomeDirectory(), "run");
}

std::string PushEndpoint::socketPathInDirectory(const std::string& directory) {
    return stringByAppendingPathComponent(directory, "push.sock");
}

std::shared_ptr<PushEndpoint> PushEndpoint::open(const std::string& directory, PayloadHandler handler,
                                                 std::shared_ptr<NSError>* error) {
    if (!preparePrivateDirectory(directory, error)) return nullptr;
    const std::string socketPath = socketPathInDirectory(directory);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.size() >= sizeof address.sun_path) {
        return fail(error, ENAMETOOLONG,
                    "The push endpoint cannot listen at \"" + socketPath + "\": the path is too long for a Unix socket (" +
                        std::to_string(socketPath.size()) + " bytes, at most " +
                        std::to_string(sizeof address.sun_path - 1) + ")");
    }
    socketPath.copy(address.sun_path, socketPath.size());

    const std::string lockPath = stringByAppendingPathComponent(directory, "push.lock");
    UniqueDescriptor lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (lock.get() < 0) {
        const int code = errno;
        return fail(error, code, "Could not open \"" + lockPath + "\": " + systemMessage(code));
    }
    if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
        return fail(error, EADDRINUSE, "Another quillabrontexa is already receiving pushes at \"" + socketPath + "\"");
    }
    // Holding the lock means no live instance uses the socket: whatever is there was left behind.
    if (::unlink(socketPath.c_str()) != 0 && errno != ENOENT) {
        const int code = errno;
        return fail(error, code, "Could not remove the old push socket \"" + socketPath + "\": " + systemMessage(code));
    }

    UniqueDescriptor listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    const bool listening =
        listener.get() >= 0 &&
        ::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ::chmod(socketPath.c_str(), 0600) == 0 && ::listen(listener.get(), 16) == 0;
    if (!listening) {
        const int code = errno;
        ::unlink(socketPath.c_str());
        return fail(error, code, "Could not listen for pushes at \"" + socketPath + "\": " + systemMessage(code));
    }
    UniqueDescriptor wake(::eventfd(0, EFD_CLOEXEC));
    if (wake.get() < 0) {
        const int code = errno;
        ::unlink(socketPath.c_str());
        return fail(error, code, "Could not start the push endpoint: " + systemMessage(code));
    }
    return std::shared_ptr<PushEndpoint>(
        new PushEndpoint(socketPath, listener.release(), lock.release(), wake.release(), std::move(handler)));
}

PushEndpoint::PushEndpoint(std::string socketPath, int listener, int lock, int wake, PayloadHandler handler)
    : socketPath_(std::move(socketPath)),
      listener_(listener),
      lock_(lock),
      wake_(wake),
      handler_(std::make_shared<PayloadHandler>(std::move(handler))) {
    thread_ = std::thread([this] { serve(); });
}

PushEndpoint::~PushEndpoint() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wake_, &one, sizeof one);
    thread_.join();
    // The socket goes before the lock is released, so the next instance never finds ours.
    ::unlink(socketPath_.c_str());
    ::close(listener_);
    ::close(wake_);
    ::close(lock_);
}

// One thread serves every sender at once, each with its own deadline, so a sender that stalls
// holds up nobody else.
void PushEndpoint::serve() {
    struct Sender {
        Sender(int fd, std::chrono::steady_clock::time_point until) : connection(fd), deadline(until) {}
        UniqueDescriptor connection;
        std::string bytes;
        std::chrono::steady_clock::time_point deadline;
    };
    std::vector<std::unique_ptr<Sender>> senders;
    while (true) {
        std::vector<pollfd> watched = {{listener_, POLLIN, 0}, {wake_, POLLIN, 0}};
        auto nextDeadline = std::chrono::steady_clock::time_point::max();
        for (const auto& sender : senders) {
            watched.push_back({sender->connection.get(), POLLIN, 0});
            nextDeadline = std::min(nextDeadline, sender->deadline);
        }
        int timeout = -1;
        if (!senders.empty()) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(nextDeadline - std::chrono::steady_clock::now());
            timeout = static_cast<int>(std::max<long long>(left.count(), 0));
        }
        if (::poll(watched.data(), watched.size(), timeout) < 0) {
            if (errno == EINTR) continue;
            NSLog("The push endpoint stopped: %s", systemMessage(errno));
            return;
        }
        if (watched[1].revents != 0) return;

        const auto now = std::chrono::steady_clock::now();
        std::vector<std::unique_ptr<Sender>> stillSending;
        for (size_t index = 0; index < senders.size(); ++index) {
            Sender& sender = *senders[index];
            ReadOutcome outcome = ReadOutcome::waiting;
            if (watched[index + 2].revents != 0) outcome = readAvailable(sender.connection.get(), sender.bytes);
            if (outcome == ReadOutcome::waiting && now >= sender.deadline) {
                refuse(sender.connection.get(), "the payload did not arrive completely within " +
                                                    std::to_string(kSenderPatience.count()) + " seconds");
            } else if (outcome == ReadOutcome::waiting) {
                stillSending.push_back(std::move(senders[index]));
            } else if (outcome == ReadOutcome::failed) {
                NSLog("Could not read a push payload: %s", systemMessage(errno));
            } else {
                finish(sender.connection.get(), sender.bytes);
            }
        }
        senders = std::move(stillSending);

        if (watched[0].revents == 0) continue;
        while (true) {
            UniqueDescriptor connection(::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
            if (connection.get() < 0) break;
            if (senders.size() >= kMostWaitingSenders) {
                refuse(connection.get(), "too many senders are waiting; try again in a moment");
                continue;
            }
            senders.push_back(std::make_unique<Sender>(connection.release(), now + kSenderPatience));
        }
    }
}

void PushEndpoint::finish(int connection, const std::string& bytes) {
    std::string refusal;
    std::optional<PayloadValue> payload = examinePayload(bytes, refusal);
    if (!payload) {
        refuse(connection, refusal);
        return;
    }
    // A sender that has gone reported a failure; delivering its payload anyway would make that
    // report untrue.
    if (senderLeft(connection)) {
        NSLog("Dropped a push payload: its sender left before hearing that it was delivered");
        return;
    }
    // Queued before the answer, so that whoever hears "delivered" finds the payload on the main
    // queue.
    std::weak_ptr<PayloadHandler> handler = handler_;
    dispatch_async(dispatch_get_main_queue(), [handler, userInfo = std::move(*payload)] {
        if (auto current = handler.lock(); current && *current) (*current)(userInfo);
    });
    reply(connection, "delivered");
}
