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

void NSLogWriteLine(std::string_view message) {
    std::lock_guard lock(logMutex);
    if (activeCapture) {
        activeCapture->lines_.emplace_back(message);
        return;
    }
    const std::string line =
        timestamp() + " quillabrontexa[" + std::to_string(getpid()) + "] " + std::string(message) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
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
