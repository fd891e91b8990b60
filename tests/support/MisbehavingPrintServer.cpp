/*
 * Stands in for a CUPS scheduler on a Unix socket so that printing can be tested against failures.
 * The constructor binds and listens, points CUPS_SERVER at the socket, and starts a thread that
 * accepts one connection at a time. Each connection is handled according to the chosen Behaviour.
 * The destructor raises stopping_ and shuts down the listening socket and the connection_ in use,
 * which wakes the thread out of accept or read. It then joins the thread before closing anything.
 */
#include "tests/support/MisbehavingPrintServer.h"

#include <cups/cups.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

// Reads a request's header and as much of its body as its Content-Length names; false at the end
// of the connection.
bool readRequest(int connection) {
    // The header is read until its blank line. After that, body bytes are only counted, never
    // kept.
    std::string received;
    char buffer[4096];
    size_t headerEnd = std::string::npos;
    while (headerEnd == std::string::npos) {
        const ssize_t count = read(connection, buffer, sizeof buffer);
        if (count <= 0) return false;
        received.append(buffer, static_cast<size_t>(count));
        headerEnd = received.find("\r\n\r\n");
    }
    size_t length = 0;
    if (const size_t field = received.find("Content-Length: "); field != std::string::npos) {
        // 16 is the length of "Content-Length: "; when that field is missing, the body is taken to
        // be empty.
        length = std::stoul(received.substr(field + 16));
    }
    // Bytes that arrived with the header already count toward the body: with 100 bytes read and
    // the blank line at 60, 100 − 60 − 4 = 36 of them are body.
    size_t bodyRead = received.size() - headerEnd - 4;
    while (bodyRead < length) {
        const ssize_t count = read(connection, buffer, sizeof buffer);
        if (count <= 0) return false;
        bodyRead += static_cast<size_t>(count);
    }
    return true;
}

// Returns only when the peer closes or the destructor shuts the connection down.
void readUntilClosed(int connection) {
    char buffer[4096];
    while (read(connection, buffer, sizeof buffer) > 0) {
    }
}

// The output callback for ippWriteIO: the context is the std::string being built, and returning
// the full length reports that every byte was taken.
ssize_t appendTo(void* text, ipp_uchar_t* data, size_t length) {
    static_cast<std::string*>(text)->append(reinterpret_cast<const char*>(data), length);
    return static_cast<ssize_t>(length);
}

// An HTTP answer holding an IPP response that says a job was created.
std::string jobCreatedAnswer() {
    ipp_t* response = ippNew();
    ippSetVersion(response, 2, 0);
    ippSetStatusCode(response, IPP_STATUS_OK);
    ippSetRequestId(response, 1);
    ippAddString(response, IPP_TAG_OPERATION, IPP_TAG_CHARSET, "attributes-charset", nullptr, "utf-8");
    ippAddString(response, IPP_TAG_OPERATION, IPP_TAG_LANGUAGE, "attributes-natural-language", nullptr, "en");
    ippAddInteger(response, IPP_TAG_JOB, IPP_TAG_INTEGER, "job-id", 7);
    std::string body;
    // ippWriteIO only starts writing a message from the idle state.
    ippSetState(response, IPP_STATE_IDLE);
    ippWriteIO(&body, appendTo, 1, nullptr, response);
    ippDelete(response);
    return "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

}  // namespace

MisbehavingPrintServer::MisbehavingPrintServer(const std::filesystem::path& socket, Behaviour behaviour)
    : socket_(socket), behaviour_(behaviour) {
    // A socket file left over from an earlier run would make bind fail.
    std::filesystem::remove(socket_);
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path is cut to fit sun_path, and the zeroed address keeps its last byte as the
    // terminator.
    std::strncpy(address.sun_path, socket_.c_str(), sizeof address.sun_path - 1);
    // If any step fails, listener_ stays −1, so isListening is false and neither CUPS_SERVER nor
    // the thread is set up.
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 8) != 0) {
        if (listener_ >= 0) close(listener_);
        listener_ = -1;
        return;
    }
    // CUPS_SERVER is set only once the socket is listening, and it names the socket path.
    server_.emplace("CUPS_SERVER", socket_.string());
    thread_ = std::thread([this] { serve(); });
}

MisbehavingPrintServer::~MisbehavingPrintServer() {
    // stopping_ must be set before the shutdowns, so that the thread sees it once accept or read
    // returns.
    stopping_ = true;
    if (listener_ >= 0) shutdown(listener_, SHUT_RDWR);
    if (const int connection = connection_.load(); connection >= 0) shutdown(connection, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    // The sockets are closed only after the join, so the thread never uses a descriptor that has
    // already been closed.
    if (listener_ >= 0) close(listener_);
    std::filesystem::remove(socket_);
}

void MisbehavingPrintServer::serve() {
    while (!stopping_) {
        const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        // Shutting the listener down makes accept fail, and that ends the thread.
        if (connection < 0) return;
        connection_ = connection;
        // Catches the case where the destructor read connection_ before this connection was stored
        // in it.
        if (stopping_) shutdown(connection, SHUT_RDWR);
        serveConnection(connection);
        connection_ = -1;
        close(connection);
    }
}

void MisbehavingPrintServer::serveConnection(int connection) {
    switch (behaviour_) {
    case Behaviour::neverAnswers:
        readUntilClosed(connection);
        return;
    case Behaviour::hangsUp:
        // Whether or not a whole request arrived, serve then closes the connection without
        // answering.
        readRequest(connection);
        return;
    case Behaviour::stallsAfterCreateJob: {
        if (!readRequest(connection)) return;
        const std::string answer = jobCreatedAnswer();
        // Only the first request gets the job 7 answer. After that the connection is read until it
        // closes, and nothing more is ever sent.
        if (write(connection, answer.data(), answer.size()) < 0) return;
        readUntilClosed(connection);
        return;
    }
    }
}
