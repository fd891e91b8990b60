#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/DesktopServices.h"

// Internet mail (RFC 5322 with MIME) made from a request: From, To, Subject, Date, Message-ID,
// MIME-Version, and the body as UTF-8 text in base64 lines of 76 characters, so the message stays
// valid however long the body's lines are. Lines end in LF, as a sendmail-compatible program and
// a mail file on this system expect.
class MailMessage {
public:
    // The recipients without surrounding white space, empty entries dropped.
    static std::vector<std::string> addresses(const std::vector<std::string>& recipients);

    // The sender: the setting MailFrom, else USER@HOST. Reads the settings, so main thread only.
    static std::string defaultSender();

    // The message, or nothing with `problem` saying why: a sender, recipient or subject holding a
    // line break, which would let it add headers of its own. Without recipients (a draft) there is
    // no To header.
    static std::optional<std::string> compose(const MailRequest& request, const std::string& from, std::time_t date,
                                              std::string* problem);

private:
    static std::string headerWord(const std::string& text);
};
