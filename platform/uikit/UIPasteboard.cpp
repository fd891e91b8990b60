#include "platform/uikit/UIPasteboard.h"

#include <utility>

UIPasteboard& UIPasteboard::generalPasteboard() {
    static UIPasteboard pasteboard;
    return pasteboard;
}

std::optional<std::string> UIPasteboard::string() const { return read_ ? read_() : text_; }

void UIPasteboard::setString(const std::string& text) {
    if (write_) {
        write_(text);
    } else {
        text_ = text;
    }
}

void UIPasteboard::connect(std::function<std::optional<std::string>()> read, std::function<void(const std::string&)> write) {
    read_ = std::move(read);
    write_ = std::move(write);
}
