#include "platform/foundation/NSLog.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <mutex>
#include <unistd.h>

namespace {
std::mutex logMutex;
NSLogCapture* activeCapture = nullptr;

std::string timestamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char buffer[64];
    const size_t length = std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
    std::snprintf(buffer + length, sizeof buffer - length, ".%03lld", static_cast<long long>(millis));
    return buffer;
}
// Called with the log's lock held, so lines from different threads never interleave.
void writeToStderr(const std::string& message) {
    const std::string line = timestamp() + " quillabrontexa[" + std::to_string(getpid()) + "] " + message + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

constexpr char kHexDigits[] = "0123456789abcdef";

// The length of the well-formed UTF-8 sequence at the start of text and the code point it holds,
// or 0 when the first byte starts none: a stray continuation byte, a cut or overlong sequence, a
// surrogate, or a value past U+10FFFF.
size_t decodeUTF8(std::string_view text, char32_t& codePoint) {
    const auto byte = static_cast<unsigned char>(text[0]);
    size_t length = 0;
    char32_t smallest = 0;
    if (byte < 0x80) {
        codePoint = byte;
        return 1;
    } else if (byte >= 0xc2 && byte <= 0xdf) {
        length = 2;
        codePoint = byte & 0x1f;
        smallest = 0x80;
    } else if (byte >= 0xe0 && byte <= 0xef) {
        length = 3;
        codePoint = byte & 0x0f;
        smallest = 0x800;
    } else if (byte >= 0xf0 && byte <= 0xf4) {
        length = 4;
        codePoint = byte & 0x07;
        smallest = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xc0) != 0x80) return 0;
        codePoint = codePoint << 6 | (next & 0x3f);
    }
    const bool surrogate = codePoint >= 0xd800 && codePoint <= 0xdfff;
    return codePoint < smallest || codePoint > 0x10ffff || surrogate ? 0 : length;
}

// The C1 controls, and the characters that change the direction of the text after them or break
// the line without a line feed: a name holding them could make a log line read other than it is.
bool isControlCodePoint(char32_t c) {
    return (c >= 0x80 && c <= 0x9f) || c == 0x061c || c == 0x200e || c == 0x200f || c == 0x2028 || c == 0x2029 ||
           (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

void appendHexByte(std::string& out, unsigned char byte) {
    out += {'\\', 'x', kHexDigits[byte >> 4], kHexDigits[byte & 15]};
}

}  // namespace

NSLogCapture::NSLogCapture() {
    std::lock_guard lock(logMutex);
    previous_ = activeCapture;
    activeCapture = this;
}

NSLogCapture::~NSLogCapture() {
    std::lock_guard lock(logMutex);
    activeCapture = previous_;
}

std::string stringByEscapingControlCharacters(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    while (!text.empty()) {
        char32_t c = 0;
        const size_t length = decodeUTF8(text, c);
        if (length == 0) {
            appendHexByte(escaped, static_cast<unsigned char>(text[0]));
            text.remove_prefix(1);
            continue;
        }
        if (c == '\n') {
            escaped += "\\n";
        } else if (c == '\r') {
            escaped += "\\r";
        } else if (c == '\t') {
            escaped += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            appendHexByte(escaped, static_cast<unsigned char>(c));
        } else if (isControlCodePoint(c)) {
            escaped += {'\\', 'u', kHexDigits[c >> 12], kHexDigits[(c >> 8) & 15], kHexDigits[(c >> 4) & 15],
                        kHexDigits[c & 15]};
        } else {
            escaped += text.substr(0, length);
        }
        text.remove_prefix(length);
    }
    return escaped;
}

void NSLogWriteLine(std::string_view rawMessage) {
    const std::string message = stringByEscapingControlCharacters(rawMessage);
    std::lock_guard lock(logMutex);
    if (activeCapture) {
        activeCapture->lines_.push_back(message);
        return;
    }
    writeToStderr(message);
}

void NSLogWriteLineToStderr(std::string_view rawMessage) {
    const std::string message = stringByEscapingControlCharacters(rawMessage);
    std::lock_guard lock(logMutex);
    writeToStderr(message);
}

namespace nslog_detail {

std::string nextConversion(std::string_view& format, std::string& literal) {
    literal.clear();
    while (!format.empty()) {
        const size_t percent = format.find('%');
        if (percent == std::string_view::npos) {
            literal += format;
            format = {};
            return {};
        }
        literal += format.substr(0, percent);
        format.remove_prefix(percent + 1);
        if (!format.empty() && format.front() == '%') {
            literal += '%';
            format.remove_prefix(1);
            continue;
        }
        std::string conversion = "%";
        while (!format.empty()) {
            const char c = format.front();
            format.remove_prefix(1);
            if (c == 'l' || c == 'h' || c == 'z' || c == 'j' || c == 't' || c == 'q' || c == 'L') continue;
            conversion += c;
            if (std::isalpha(static_cast<unsigned char>(c)) || c == '@') return conversion;
        }
        literal += conversion;
        return {};
    }
    return {};
}

void replaceStar(std::string& conversion, long long number) {
    constexpr long long kWidest = 511;
    const size_t star = conversion.find('*');
    const bool precision = star > 0 && conversion[star - 1] == '.';
    if (precision && number < 0) {
        conversion.erase(star - 1, 2);
        return;
    }
    conversion.replace(star, 1, std::to_string(std::clamp(number, -kWidest, kWidest)));
}

}  // namespace nslog_detail
