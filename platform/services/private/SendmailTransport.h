#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/services/DesktopServices.h"

// Sends mail through a sendmail-compatible program, the interface every mail transfer agent on
// this system offers: the message goes to `PROGRAM -t -oi` on its standard input, and the program
// takes the recipients from the message's headers. The program is started directly (no shell), so
// nothing in the message can reach a command line.
class SendmailTransport {
public:
    static constexpr const char* systemProgram = "/usr/sbin/sendmail";
    static constexpr double defaultTimeLimit = 60;

    // The setting MailTransport (an absolute path), else /usr/sbin/sendmail; nothing when that is
    // not an executable file. Reads the settings, so main thread only.
    static std::optional<std::string> program();

    // Pipes the message to the program and waits for the program's exit at most timeLimit seconds
    // (then stops it and every process it started). Sent exactly when the program read the whole
    // message and exited with status 0; otherwise the message is the last few lines of what the
    // program wrote (the whole of it goes to the log), or what became of it. Blocks, so call it off
    // the main thread.
    static MailResult deliver(const std::string& program, const std::string& message, double timeLimit);

    // What the desktop seam's canSendMail and sendMail do: whether there is a program, and sending
    // the request as an RFC 5322 message from MailMessage::defaultSender() through it, off the main
    // thread. A request that cannot become a safe message, or no program, fails without starting
    // anything. The completion runs once, on the main queue. Call them on the main thread.
    static bool canSendMail() { return program().has_value(); }
    static void sendMail(const MailRequest& request, std::function<void(const MailResult&)> completion);
};
