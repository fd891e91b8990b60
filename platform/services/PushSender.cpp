#include "platform/services/PushSender.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/foundation/NSLog.h"
#include "platform/services/PushEndpoint.h"

namespace {

constexpr size_t kLargestUsefulPayload = PushEndpoint::kMaximumPayloadLength + 1;
// How long the sender waits for the application to answer; it answers as soon as it has read
// the payload, so this only matters when the application hangs.
constexpr time_t kReplyPatienceSeconds = 5;

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

std::string systemMessage(int code) { return std::system_category().message(code); }

// The start of the file, up to the most the endpoint would read; nothing with the reason when the
// file cannot be read.
std::optional<std::string> readPushFile(const std::string& path, std::string& problem) {
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        problem = systemMessage(errno);
        return std::nullopt;
    }
    std::string bytes(kLargestUsefulPayload, '\0');
    size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t count = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            problem = systemMessage(errno);
            return std::nullopt;
        }
        if (count == 0) break;
        filled += static_cast<size_t>(count);
    }
    bytes.resize(filled);
    return bytes;
}

bool sendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
}

std::string readReply(int fd) {
    std::string reply;
    char buffer[512];
    while (reply.size() < 4096) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        reply.append(buffer, static_cast<size_t>(count));
    }
    while (!reply.empty() && (reply.back() == '\n' || reply.back() == '\r')) reply.pop_back();
    return reply;
}

}  // namespace

PushSendResult sendPushPayload(const std::string& socketPath, std::string_view payload) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.size() >= sizeof address.sun_path) {
        return {false, "the push socket's path \"" + socketPath + "\" is too long"};
    }
    socketPath.copy(address.sun_path, socketPath.size());

    Descriptor connection(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (connection.get() < 0) return {false, "cannot make a socket: " + systemMessage(errno)};
    if (::connect(connection.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int code = errno;
        if (code == ENOENT || code == ECONNREFUSED) {
            return {false, "no running quillabrontexa to deliver to (nothing listens at \"" + socketPath + "\")"};
        }
        return {false, "cannot reach the running quillabrontexa at \"" + socketPath + "\": " + systemMessage(code)};
    }
    const timeval patience{kReplyPatienceSeconds, 0};
    ::setsockopt(connection.get(), SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);

    // A failed send is not the end: the application may have refused the payload and closed
    // before reading it all, and its answer is still waiting to be read.
    if (sendAll(connection.get(), payload.substr(0, kLargestUsefulPayload))) {
        ::shutdown(connection.get(), SHUT_WR);
    }
    const std::string reply = readReply(connection.get());
    if (reply == "delivered") return {true, "delivered"};
    constexpr std::string_view refusedPrefix = "refused: ";
    if (reply.starts_with(refusedPrefix)) {
        return {false, "the running quillabrontexa refused the payload: " + reply.substr(refusedPrefix.size())};
    }
    return {false, "the running quillabrontexa did not answer"};
}

int sendPushPayloadFile(const std::string& path) {
    std::string problem;
    const std::optional<std::string> payload = readPushFile(path, problem);
    if (!payload) {
        std::fprintf(stderr, "quillabrontexa: cannot read the push file \"%s\": %s\n",
                     stringByEscapingControlCharacters(path).c_str(), problem.c_str());
        return 1;
    }
    const PushSendResult result =
        sendPushPayload(PushEndpoint::socketPathInDirectory(PushEndpoint::defaultDirectory()), *payload);
    if (!result.delivered) {
        std::fprintf(stderr, "quillabrontexa: %s\n", stringByEscapingControlCharacters(result.message).c_str());
        return 1;
    }
    std::printf("quillabrontexa: delivered \"%s\" to the running quillabrontexa\n",
                stringByEscapingControlCharacters(path).c_str());
    return 0;
}
