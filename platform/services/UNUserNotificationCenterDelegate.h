#pragma once

#include <functional>
#include <memory>

#include "platform/services/UNNotification.h"
#include "platform/services/UNNotificationOptions.h"
#include "platform/services/UNNotificationResponse.h"

class UNUserNotificationCenter;

// What the notification centre asks its delegate. Both methods are optional; the default
// answers are the platform's: a notification that arrives while the application is active is not
// shown, and a response needs no work.
class UNUserNotificationCenterDelegate {
public:
    virtual ~UNUserNotificationCenterDelegate() = default;

    // A notification arrived while the application is active; the completion handler says how to
    // present it (a banner when the options hold banner or alert).
    virtual void willPresentNotification(const std::shared_ptr<UNUserNotificationCenter>& center,
                                         const std::shared_ptr<UNNotification>& notification,
                                         std::function<void(UNNotificationPresentationOptions)> completionHandler);

    // The user tapped a notification's banner.
    virtual void didReceiveNotificationResponse(const std::shared_ptr<UNUserNotificationCenter>& center,
                                                const std::shared_ptr<UNNotificationResponse>& response,
                                                std::function<void()> completionHandler);
};
