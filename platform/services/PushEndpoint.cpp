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
#include <optional>
#include <system_error>
#include <utility>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/services/PrivateStorage.h"

namespace {

// A sender has this long to deliver its whole payload; the helper thread serves one sender at a
// time, so a stalled one must not keep the others waiting for ever.
constexpr std::chrono::seconds kSenderPatience{2};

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

enum class ReadOutcome { complete, tooLong, timedOut, stopped, failed };

// Reads until the sender closes its side, stopping one byte past the limit: that byte is enough to
// know the payload is too long.
ReadOutcome readPayload(int connection, int wake, std::string& bytes) {
    const auto deadline = std::chrono::steady_clock::now() + kSenderPatience;
    char buffer[PushEndpoint::kMaximumPayloadLength + 1];
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return ReadOutcome::timedOut;
        pollfd watched[2] = {{connection, POLLIN, 0}, {wake, POLLIN, 0}};
        if (::poll(watched, 2, static_cast<int>(left.count())) < 0) {
            if (errno == EINTR) continue;
            return ReadOutcome::failed;
        }
        if (watched[1].revents != 0) return ReadOutcome::stopped;
        if (watched[0].revents == 0) continue;
        const ssize_t count = ::read(connection, buffer, sizeof buffer - bytes.size());
        if (count < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return ReadOutcome::failed;
        }
        if (count == 0) return ReadOutcome::complete;
        bytes.append(buffer, static_cast<size_t>(count));
        if (bytes.size() > PushEndpoint::kMaximumPayloadLength) return ReadOutcome::tooLong;
    }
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

}  // namespace

std::string PushEndpoint::defaultDirectory() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') {
        struct stat status {};
        if (::stat(runtime, &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid()) {
            return stringByAppendingPathComponent(runtime, "quillabrontexa");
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

void PushEndpoint::serve() {
    while (true) {
        pollfd watched[2] = {{listener_, POLLIN, 0}, {wake_, POLLIN, 0}};
        if (::poll(watched, 2, -1) < 0) {
            if (errno == EINTR) continue;
            NSLog("The push endpoint stopped: %s", systemMessage(errno));
            return;
        }
        if (watched[1].revents != 0) return;
        if (watched[0].revents == 0) continue;
        UniqueDescriptor connection(::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC));
        if (connection.get() >= 0) serveConnection(connection.get());
    }
}

void PushEndpoint::serveConnection(int connection) {
    std::string bytes;
    switch (readPayload(connection, wake_, bytes)) {
        case ReadOutcome::stopped:
            return;
        case ReadOutcome::failed:
            NSLog("Could not read a push payload: %s", systemMessage(errno));
            return;
        case ReadOutcome::timedOut:
            refuse(connection, "the payload did not arrive completely within " +
                                   std::to_string(kSenderPatience.count()) + " seconds");
            return;
        case ReadOutcome::tooLong:
        case ReadOutcome::complete:
            break;
    }
    std::string refusal;
    std::optional<PayloadValue> payload = examinePayload(bytes, refusal);
    if (!payload) {
        refuse(connection, refusal);
        return;
    }
    std::weak_ptr<PayloadHandler> handler = handler_;
    dispatch_async(dispatch_get_main_queue(), [handler, userInfo = std::move(*payload)] {
        if (auto current = handler.lock(); current && *current) (*current)(userInfo);
    });
    reply(connection, "delivered");
}
