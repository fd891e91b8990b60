#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/services/DesktopServices.h"

// A page size in points (1/72 inch).
struct PrintMediaSize {
    double width = 0;
    double height = 0;
};

// Printing through the desktop's CUPS scheduler: the default server, which libcups takes from
// CUPS_SERVER, the user's client.conf or the local scheduler, in that order. Every call may block
// on the network and is safe on any thread (libcups keeps one connection per thread).
class CupsPrinting {
public:
    // Every destination of the default server, the default one marked; none when the server cannot
    // be reached.
    static std::vector<PrintDestination> destinations();

    // The size of a media name in any of the forms CUPS knows ("iso_a4_210x297mm", "A4",
    // "na_letter_8.5x11in", "Letter"); A4 for an empty or unknown name.
    static PrintMediaSize mediaSize(const std::string& media);

    // Submits the document as one job. Accepted only when the scheduler took the job; otherwise
    // the message is the scheduler's own text, or libcups' when the scheduler could not be asked.
    static PrintResult print(const PrintRequest& request);
    // The same off the main thread; the completion runs once, on the main queue. This is what the
    // desktop seam's printDocument does.
    static void printDocument(const PrintRequest& request, std::function<void(const PrintResult&)> completion);
};
