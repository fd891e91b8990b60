#include "platform/foundation/NSURL.h"

#include <cctype>

#include "platform/foundation/NSPathUtilities.h"

namespace {

bool isAlphanumeric(unsigned char c) { return std::isalnum(c) != 0 && c < 128; }

bool isAllowed(unsigned char c, NSCharacterSet set) {
    if (isAlphanumeric(c)) return true;
    std::string_view allowed;
    switch (set) {
    case NSCharacterSet::URLQueryAllowed: allowed = "!$&'()*+,-./:;=?@_~"; break;
    case NSCharacterSet::URLPathAllowed: allowed = "!$&'()*+,-./:=@_~"; break;
    case NSCharacterSet::URLQueryValueAllowed: allowed = "-._~"; break;
    }
    return allowed.find(static_cast<char>(c)) != std::string_view::npos;
}

bool isHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// The characters RFC 3986 allows in a URL outside escapes: the unreserved and reserved ones.
bool isURLCharacter(unsigned char c) {
    return isAlphanumeric(c) || std::string_view("-._~:/?#[]@!$&'()*+,;=").find(static_cast<char>(c)) !=
                                    std::string_view::npos;
}

}  // namespace

std::shared_ptr<NSURL> NSURL::URLWithString(std::string_view text) {
    const size_t colon = text.find(':');
    if (colon == 0 || colon == std::string_view::npos || !std::isalpha(static_cast<unsigned char>(text[0]))) {
        return nullptr;
    }
    for (size_t index = 0; index < colon; ++index) {
        const unsigned char c = static_cast<unsigned char>(text[index]);
        if (!isAlphanumeric(c) && c != '+' && c != '-' && c != '.') return nullptr;
    }
    for (size_t index = colon + 1; index < text.size(); ++index) {
        const char c = text[index];
        if (c == '%') {
            if (index + 2 >= text.size() || !isHexDigit(text[index + 1]) || !isHexDigit(text[index + 2])) {
                return nullptr;
            }
            index += 2;
        } else if (!isURLCharacter(static_cast<unsigned char>(c))) {
            return nullptr;
        }
    }
    std::string scheme(text.substr(0, colon));
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return std::shared_ptr<NSURL>(new NSURL(std::move(scheme), std::string(text.substr(colon + 1))));
}

std::shared_ptr<NSURL> NSURL::fileURLWithPath(const std::string& path) {
    if (path.empty() || path.front() != '/') return nullptr;
    return std::shared_ptr<NSURL>(new NSURL("file", stringByAppendingPathComponent(path, "")));
}

std::shared_ptr<NSURL> NSURL::URLByAppendingPathComponent(const std::string& component) const {
    if (!isFileURL()) return nullptr;
    return fileURLWithPath(stringByAppendingPathComponent(path_, component));
}

std::string NSURL::absoluteString() const {
    if (!isFileURL()) return scheme_ + ":" + path_;
    return "file://" + stringByAddingPercentEncodingWithAllowedCharacters(path_, NSCharacterSet::URLPathAllowed);
}

std::string stringByAddingPercentEncodingWithAllowedCharacters(std::string_view text, NSCharacterSet allowed) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (isAllowed(byte, allowed)) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += hex[byte >> 4];
            encoded += hex[byte & 0xF];
        }
    }
    return encoded;
}
