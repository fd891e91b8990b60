#pragma once

#include <memory>
#include <utility>

#include "platform/services/UNNotificationRequest.h"

// A notification as it was delivered to the application.
class UNNotification {
public:
    explicit UNNotification(std::shared_ptr<UNNotificationRequest> request) : request_(std::move(request)) {}

    const std::shared_ptr<UNNotificationRequest>& request() const { return request_; }

private:
    std::shared_ptr<UNNotificationRequest> request_;
};
