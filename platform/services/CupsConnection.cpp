#include "platform/services/private/CupsConnection.h"

#include <cmath>
#include <cstring>

namespace {

// Called by libcups when a wait has run out; 0 gives up instead of waiting again.
int giveUp(http_t*, void*) { return 0; }

bool isRefusal(ipp_status_t status) {
    return status > IPP_STATUS_OK_EVENTS_COMPLETE && status != IPP_STATUS_ERROR_INTERNAL;
}

}  // namespace

CupsConnection::CupsConnection(double timeLimitSeconds) {
    // Forget the server this thread remembers, so that the one the desktop names now is asked.
    cupsSetServer(nullptr);
    const int milliseconds = static_cast<int>(std::lround(timeLimitSeconds * 1000));
    http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, milliseconds, nullptr);
    if (http_) httpSetTimeout(http_, timeLimitSeconds, giveUp, nullptr);
}

CupsConnection::~CupsConnection() {
    if (http_) httpClose(http_);
}

std::string CupsConnection::failure(const std::string& fallback) const {
    const ipp_status_t status = cupsLastError();
    const char* text = cupsLastErrorString();
    if (isRefusal(status) && text && *text) return text;
    if (http_ && httpError(http_) != 0) return std::strerror(httpError(http_));
    return fallback;
}
