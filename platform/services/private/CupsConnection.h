#pragma once

#include <cups/cups.h>

#include <string>

// One connection of our own to the CUPS scheduler that the desktop names at the moment it is
// opened: CUPS_SERVER, the user's client.conf or the local scheduler, in that order. libcups
// otherwise keeps one connection per thread to the server it first met, so a worker thread would
// go on talking to a scheduler that has long gone; and its default connection waits minutes for a
// server that accepts and never answers. Every wait here (connecting, sending, an answer) gives up
// after the time limit.
class CupsConnection {
public:
    explicit CupsConnection(double timeLimitSeconds);
    ~CupsConnection();
    CupsConnection(const CupsConnection&) = delete;
    CupsConnection& operator=(const CupsConnection&) = delete;

    // Null when the scheduler could not be reached; failure() says why.
    http_t* http() const { return http_; }

    // Why the last request on this connection failed, in libcups' words: the scheduler's own text
    // for a refusal, the connection's error for a server that stalled or hung up. libcups reports
    // the latter as an internal error whose text is whatever errno held at the time ("Success",
    // "No such file or directory"), so the connection's own error comes first there.
    std::string failure(const std::string& fallback) const;

private:
    http_t* http_ = nullptr;
};
