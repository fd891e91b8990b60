#include "platform/services/UNUserNotificationCenterDelegate.h"

void UNUserNotificationCenterDelegate::willPresentNotification(
    const std::shared_ptr<UNUserNotificationCenter>&, const std::shared_ptr<UNNotification>&,
    std::function<void(UNNotificationPresentationOptions)> completionHandler) {
    completionHandler(UNNotificationPresentationOptionNone);
}

void UNUserNotificationCenterDelegate::didReceiveNotificationResponse(
    const std::shared_ptr<UNUserNotificationCenter>&, const std::shared_ptr<UNNotificationResponse>&,
    std::function<void()> completionHandler) {
    completionHandler();
}
