#pragma once

#include <string>
#include <vector>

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
