#include "platform/uikit/UIPasteboard.h"

namespace {

class MemoryStorage : public UIPasteboard::Storage {
public:
    std::optional<std::string> read() override { return text_; }
    void write(const std::string& text) override { text_ = text; }

private:
    std::optional<std::string> text_;
};

}  // namespace

UIPasteboard::UIPasteboard() : storage_(std::make_shared<MemoryStorage>()) {}

UIPasteboard& UIPasteboard::generalPasteboard() {
    static UIPasteboard pasteboard;
    return pasteboard;
}

std::optional<std::string> UIPasteboard::string() const { return storage_->read(); }

void UIPasteboard::setString(const std::string& text) { storage_->write(text); }

void UIPasteboard::setStorage(std::shared_ptr<Storage> storage) {
    storage_ = storage ? std::move(storage) : std::make_shared<MemoryStorage>();
}
