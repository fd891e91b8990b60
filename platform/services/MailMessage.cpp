#include "platform/services/MailMessage.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "platform/foundation/NSData.h"
#include "platform/services/NSUserDefaults.h"

namespace {

constexpr size_t base64LineLength = 76;
// An encoded word may be 75 characters long and its line no longer than 78; this much UTF-8 keeps
// the first one within that even after "Subject: ".
constexpr size_t bytesPerEncodedWord = 39;

bool holdsLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

bool isPlainASCII(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char character) {
        const auto byte = static_cast<unsigned char>(character);
        return byte >= 0x20 && byte < 0x7f;
    });
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string hostName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
    return name;
}

// RFC 5322's date, always in English and in UTC whatever the locale says.
std::string rfc5322Date(std::time_t date) {
    static constexpr const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm utc{};
    gmtime_r(&date, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d +0000", days[utc.tm_wday], utc.tm_mday,
                  months[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

std::string messageIdentifier() {
    std::random_device source;
    char text[40];
    std::snprintf(text, sizeof text, "%08x%08x%08x", source(), source(), source());
    return "<" + std::string(text) + "@" + hostName() + ">";
}

// Where a UTF-8 text may be cut at or before `limit` without splitting a character.
size_t characterBoundary(const std::string& text, size_t limit) {
    if (limit >= text.size()) return text.size();
    while (limit > 0 && (static_cast<unsigned char>(text[limit]) & 0xC0) == 0x80) --limit;
    return limit;
}

}  // namespace

std::vector<std::string> MailMessage::addresses(const std::vector<std::string>& recipients) {
    std::vector<std::string> kept;
    for (const auto& recipient : recipients) {
        std::string address = trimmed(recipient);
        if (!address.empty()) kept.push_back(std::move(address));
    }
    return kept;
}

std::string MailMessage::defaultSender() {
    if (auto configured = NSUserDefaults::standardUserDefaults()->stringForKey("MailFrom")) {
        if (!trimmed(*configured).empty()) return trimmed(*configured);
    }
    const char* user = std::getenv("USER");
    return std::string(user && *user ? user : "user") + "@" + hostName();
}

std::string MailMessage::headerWord(const std::string& text) {
    if (isPlainASCII(text)) return text;
    // RFC 2047: text outside ASCII travels as encoded words, each on a line of its own.
    std::string encoded;
    for (size_t start = 0; start < text.size();) {
        size_t end = characterBoundary(text, start + bytesPerEncodedWord);
        if (end == start) end = std::min(text.size(), start + bytesPerEncodedWord);
        if (!encoded.empty()) encoded += "\n ";
        encoded += "=?utf-8?B?" + NSData(text.data() + start, end - start).base64EncodedString() + "?=";
        start = end;
    }
    return encoded;
}

std::optional<std::string> MailMessage::compose(const MailRequest& request, const std::string& from, std::time_t date,
                                                std::string* problem) {
    const auto refuse = [problem](std::string why) -> std::optional<std::string> {
        if (problem) *problem = std::move(why);
        return std::nullopt;
    };
    const std::vector<std::string> recipients = addresses(request.toRecipients);
    for (const auto& recipient : recipients) {
        if (holdsLineBreak(recipient)) return refuse("An address holds a line break.");
    }
    if (holdsLineBreak(request.subject)) return refuse("The subject holds a line break.");
    if (holdsLineBreak(from)) return refuse("The sender's address holds a line break.");

    std::string to;
    for (const auto& recipient : recipients) to += (to.empty() ? "" : ", ") + recipient;
    std::string message;
    message += "From: " + from + "\n";
    // A draft may not have its recipients yet.
    if (!to.empty()) message += "To: " + to + "\n";
    message += "Subject:" + (request.subject.empty() ? "" : " " + headerWord(request.subject)) + "\n";
    message += "Date: " + rfc5322Date(date) + "\n";
    message += "Message-ID: " + messageIdentifier() + "\n";
    message += "MIME-Version: 1.0\n";
    message += std::string("Content-Type: ") + (request.bodyIsHTML ? "text/html" : "text/plain") + "; charset=utf-8\n";
    message += "Content-Transfer-Encoding: base64\n";
    message += "\n";
    const std::string body = NSData(request.body.data(), request.body.size()).base64EncodedString();
    for (size_t start = 0; start < body.size(); start += base64LineLength) {
        message += body.substr(start, base64LineLength) + "\n";
    }
    return message;
}
