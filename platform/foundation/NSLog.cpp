#include "platform/foundation/NSLog.h"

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
    static constexpr char kHexDigits[] = "0123456789abcdef";
    std::string escaped;
    escaped.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (byte == '\n') {
            escaped += "\\n";
        } else if (byte == '\r') {
            escaped += "\\r";
        } else if (byte == '\t') {
            escaped += "\\t";
        } else if (byte < 0x20 || byte == 0x7f) {
            escaped += {'\\', 'x', kHexDigits[byte >> 4], kHexDigits[byte & 15]};
        } else if (byte == 0xc2 && next >= 0x80 && next <= 0x9f) {
            escaped += {'\\', 'u', '0', '0', kHexDigits[next >> 4], kHexDigits[next & 15]};
            ++i;
        } else {
            escaped += static_cast<char>(byte);
        }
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
        std::string spec = "%";
        while (!format.empty()) {
            const char c = format.front();
            format.remove_prefix(1);
            if (c == 'l' || c == 'h' || c == 'z' || c == 'j' || c == 't' || c == 'q' || c == 'L') continue;
            spec += c;
            if (std::isalpha(static_cast<unsigned char>(c)) || c == '@') return spec;
        }
        literal += spec;
        return {};
    }
    return {};
}

}  // namespace nslog_detail
