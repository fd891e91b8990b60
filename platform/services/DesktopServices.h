#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The one way the program reaches the rest of the desktop: the applications that handle a URL
// scheme or a content type, launching one of them with files or a URL, printing a document and
// sending a mail. The screens never talk to GIO, CUPS or a mail transport themselves; they ask the
// shared instance, which tests may replace with a recording fake.
//
// Every completion runs once, on the main queue, after the call has returned. Slow work (printing,
// sending) runs off the main thread. Programs are started without a shell, their arguments as a
// list, so outside text only ever reaches them as data.

// A desktop application, as the desktop's own entry names it.
struct DesktopApplication {
    std::string identifier;  // the desktop entry's identifier, such as "org.example.Viewer.desktop"
    std::string name;        // the name shown to the user

    bool operator==(const DesktopApplication&) const = default;
};

struct LaunchResult {
    bool launched = false;
    std::string message;  // the desktop's own text when the application could not be started
};

// A page size in points (1/72 inch).
struct PrintMediaSize {
    double width = 0;
    double height = 0;

    // ISO A4, the page of a destination that names no media of its own.
    static PrintMediaSize a4() { return {595.2755905511812, 841.8897637795276}; }
};

// A printer the print sheet can offer.
struct PrintDestination {
    std::string name;
    bool isDefault = false;
    PrintMediaSize mediaSize = PrintMediaSize::a4();  // the page of the destination's default media
};

// A document ready to print (a PDF file) and how to print it.
struct PrintRequest {
    std::string documentPath;
    std::string destination;  // a PrintDestination's name
    std::string jobTitle;
    int copies = 1;
    // Job options by their printing-system names, such as {"sides", "two-sided-long-edge"}.
    std::map<std::string, std::string> options;
};

struct PrintResult {
    bool accepted = false;
    int jobIdentifier = 0;
    std::string message;  // the printing system's own text when the job was not accepted
};

// A mail to send. The transport reads the recipients from the message's headers, never from its
// command line.
struct MailRequest {
    std::vector<std::string> toRecipients;
    std::string subject;
    std::string body;
    bool bodyIsHTML = false;
};

struct MailResult {
    bool sent = false;
    std::string message;  // the transport's own text when the mail was not sent
};

class DesktopServices {
public:
    virtual ~DesktopServices() = default;

    // The instance the program uses: the real desktop unless a test has put another in its place.
    // Callers on any thread may use it; the reference they get keeps it alive if it is replaced.
    static std::shared_ptr<DesktopServices> shared();
    // Puts services in place of the real desktop; nullptr puts the real desktop back.
    static void setShared(std::shared_ptr<DesktopServices> services);

    // The application the desktop opens a URL scheme ("fb", "whatsapp") with, if any.
    virtual std::optional<DesktopApplication> defaultApplicationForURLScheme(const std::string& scheme) = 0;
    // Every application that opens a content type ("image/jpeg"), the default one first.
    virtual std::vector<DesktopApplication> applicationsForContentType(const std::string& contentType) = 0;

    // Launches an application with files (absolute paths) or with one URL; completion learns whether
    // the launch succeeded, and if not, why.
    virtual void launchApplicationWithFiles(const DesktopApplication& application,
                                            const std::vector<std::string>& filePaths,
                                            std::function<void(const LaunchResult&)> completion) = 0;
    virtual void launchApplicationWithURL(const DesktopApplication& application, const std::string& url,
                                          std::function<void(const LaunchResult&)> completion) = 0;
    // Hands a URL to the default application of its scheme.
    virtual void openURL(const std::string& url, std::function<void(const LaunchResult&)> completion) = 0;

    // The printers there are; none when the printing system cannot be reached in time.
    virtual void printDestinations(std::function<void(const std::vector<PrintDestination>&)> completion) = 0;
    virtual void printDocument(const PrintRequest& request, std::function<void(const PrintResult&)> completion) = 0;

    virtual bool canSendMail() = 0;
    virtual void sendMail(const MailRequest& request, std::function<void(const MailResult&)> completion) = 0;
};
