#pragma once

#include <string>
#include <string_view>

// The sending side of the push endpoint, for `quillabrontexa --push FILE`.

struct PushSendResult {
    bool delivered = false;
    // The running application's refusal, or why it could not be reached.
    std::string message;
};

// Sends `payload` to the endpoint listening at `socketPath` and waits for its answer. Only the
// first kMaximumPayloadLength + 1 bytes are sent: that is enough for the endpoint to refuse a
// payload that is too long.
PushSendResult sendPushPayload(const std::string& socketPath, std::string_view payload);

// Sends the JSON file at `path` (a simulator push file: its whole dictionary, "aps" included, is
// the notification's user information) to the running application's endpoint in
// PushEndpoint::defaultDirectory() of the current container. Prints one line saying what happened, on stdout when the
// payload was delivered and on stderr otherwise, and returns the process's exit code: 0 when it
// was delivered, 1 when not.
int sendPushPayloadFile(const std::string& path);
