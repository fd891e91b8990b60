#include "platform/services/PushMessagingClient.h"

std::shared_ptr<PushMessagingClient> PushMessagingClient::messaging() {
    static const auto client = std::make_shared<PushMessagingClient>();
    return client;
}

void PushMessagingClient::setAPNSToken(const NSData& token) {
    if (apnsToken_ == token) return;
    apnsToken_ = token;
    if (const std::shared_ptr<PushMessagingDelegate> current = delegate()) {
        current->didReceiveRegistrationToken(shared_from_this(), *registrationToken());
    }
}

std::optional<std::string> PushMessagingClient::registrationToken() const {
    if (!apnsToken_) return std::nullopt;
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(apnsToken_->length() * 2);
    for (const uint8_t byte : apnsToken_->vector()) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return text;
}
