#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/foundation/PayloadValue.h"

class NSError;

// The local stand-in for the push service: a Unix-domain stream socket in a private runtime folder
// that `quillabrontexa --push FILE` writes payloads to, the way a simulator's push command does.
//
// The folder is 0700 and the socket 0600, so only the user's own processes can push. One endpoint
// per folder: the running instance holds a lock there; a socket left behind by a dead process is
// replaced, and a second instance that finds the lock taken gets an error instead of stealing the
// first one's pushes.
//
// A sender writes one payload, closes its writing side and reads one reply line: "delivered", or
// "refused: REASON" for a payload over kMaximumPayloadLength bytes, one that is not JSON, or JSON
// that is not an object. A refusal is logged once and changes nothing. Connections are served by
// a helper thread, all at once, so a slow sender holds up neither the main thread nor another
// sender; an accepted payload is handed to the handler on the main queue, and its dictionary is
// the notification's user information. A payload whose sender has already left is not delivered,
// since that sender has reported a failure.
class PushEndpoint {
public:
    using PayloadHandler = std::function<void(PayloadValue userInfo)>;
    static constexpr size_t kMaximumPayloadLength = 4096;

    // The endpoint's folder for the current container (NSHomeDirectory()): a folder named after
    // the container inside $XDG_RUNTIME_DIR/quillabrontexa when XDG_RUNTIME_DIR names a folder of
    // ours, otherwise NSHomeDirectory()/run. Only the container is created.
    static std::string defaultDirectory();
    static std::string socketPathInDirectory(const std::string& directory);

    // Listens in `directory` (created 0700 if needed). Nothing, with a readable reason in `error`,
    // when the socket cannot be made: a path too long for a Unix socket, a folder that is not ours,
    // another instance already listening.
    static std::shared_ptr<PushEndpoint> open(const std::string& directory, PayloadHandler handler,
                                              std::shared_ptr<NSError>* error);

    // Stops listening and removes the socket. Payloads already accepted but not yet handled are
    // dropped.
    ~PushEndpoint();
    PushEndpoint(const PushEndpoint&) = delete;
    PushEndpoint& operator=(const PushEndpoint&) = delete;

    const std::string& socketPath() const { return socketPath_; }

private:
    PushEndpoint(std::string socketPath, int listener, int lock, int wake, PayloadHandler handler);
    void serve();
    void finish(int connection, const std::string& bytes);

    std::string socketPath_;
    int listener_;
    int lock_;
    int wake_;
    // Shared with the blocks on the main queue, which hold it weakly: once the endpoint is gone
    // they find nothing to call.
    std::shared_ptr<PayloadHandler> handler_;
    std::thread thread_;
};
