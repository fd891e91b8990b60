#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/services/UNNotificationContent.h"

// A notification's identity and content, as the sender asked for it.
class UNNotificationRequest {
public:
    UNNotificationRequest(std::string identifier, std::shared_ptr<UNNotificationContent> content)
        : identifier_(std::move(identifier)), content_(std::move(content)) {}

    const std::string& identifier() const { return identifier_; }
    const std::shared_ptr<UNNotificationContent>& content() const { return content_; }

private:
    std::string identifier_;
    std::shared_ptr<UNNotificationContent> content_;
};
