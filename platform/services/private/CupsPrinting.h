#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/services/DesktopServices.h"

// Printing through the desktop's CUPS scheduler: the server that CUPS_SERVER, the user's
// client.conf or the local scheduler names, asked afresh for every call. Each call talks over a
// connection of its own with a time limit on every wait, so a server that stalls or hangs up ends
// the call within a bounded time. The blocking calls are safe on any thread but the main one.
class CupsPrinting {
public:
    // How long any one wait on the scheduler may take: listing the printers is kept short because
    // the print sheet waits for it; a job's document may take the scheduler longer to swallow.
    struct TimeLimits {
        double listing = 5;
        double job = 30;
    };
    static TimeLimits timeLimits();
    // For tests, which keep the limits short.
    static void setTimeLimits(TimeLimits limits);

    // Every printer and class of the server, the server's default marked; none when the server
    // cannot be reached or does not answer in time.
    static std::vector<PrintDestination> destinations();
    // The same off the main thread; the completion runs once, on the main queue. This is what the
    // desktop seam's printDestinations does.
    static void listDestinations(std::function<void(const std::vector<PrintDestination>&)> completion);

    // The size of a media name in any of the forms CUPS knows ("iso_a4_210x297mm", "A4",
    // "na_letter_8.5x11in", "Letter"); A4 for an empty or unknown name.
    static PrintMediaSize mediaSize(const std::string& media);

    // Submits the document as one job. Accepted only when the scheduler took the job and its
    // document; otherwise the message is the scheduler's own text, or libcups' account of the
    // connection when the scheduler stalled, hung up or could not be reached.
    static PrintResult print(const PrintRequest& request);
    // The same off the main thread; the completion runs once, on the main queue. This is what the
    // desktop seam's printDocument does.
    static void printDocument(const PrintRequest& request, std::function<void(const PrintResult&)> completion);
};
