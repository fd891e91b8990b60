#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/services/UNNotification.h"

// The action identifier of a response made by tapping the notification itself.
inline constexpr const char* UNNotificationDefaultActionIdentifier =
    "com.apple.UNNotificationDefaultActionIdentifier";

// What the user did with a notification.
class UNNotificationResponse {
public:
    UNNotificationResponse(std::shared_ptr<UNNotification> notification, std::string actionIdentifier)
        : notification_(std::move(notification)), actionIdentifier_(std::move(actionIdentifier)) {}

    const std::shared_ptr<UNNotification>& notification() const { return notification_; }
    const std::string& actionIdentifier() const { return actionIdentifier_; }

private:
    std::shared_ptr<UNNotification> notification_;
    std::string actionIdentifier_;
};
