#pragma once

#include <atomic>
#include <filesystem>
#include <optional>
#include <thread>

#include "tests/support/ScopedEnvironment.h"

// A socket that takes the place of a CUPS scheduler and misbehaves, with CUPS_SERVER pointing at
// it for as long as the object lives. It serves one connection at a time.
class MisbehavingPrintServer {
public:
    enum class Behaviour {
        neverAnswers,          // accepts and reads, but never answers
        hangsUp,               // closes the connection once it has read a request
        stallsAfterCreateJob,  // answers the first request with job 7, then never answers again
    };

    MisbehavingPrintServer(const std::filesystem::path& socket, Behaviour behaviour);
    ~MisbehavingPrintServer();
    MisbehavingPrintServer(const MisbehavingPrintServer&) = delete;
    MisbehavingPrintServer& operator=(const MisbehavingPrintServer&) = delete;

    bool isListening() const { return listener_ >= 0; }

private:
    void serve();
    void serveConnection(int connection);

    std::filesystem::path socket_;
    Behaviour behaviour_;
    int listener_ = -1;
    std::atomic<int> connection_{-1};
    std::atomic<bool> stopping_{false};
    std::optional<ScopedEnvironment> server_;
    std::thread thread_;
};
