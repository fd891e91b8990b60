#include "app/AppDelegate.h"

#include "platform/foundation/NSError.h"
#include "platform/foundation/NSLog.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/PushMessagingClient.h"
#include "platform/services/UNUserNotificationCenter.h"
#include "platform/uikit/ClassRegistry.h"
#include "platform/uikit/UIApplication.h"

namespace {

const auto registration = ClassRegistry::shared().registerClass<AppDelegate>("AppDelegate");

// A notification's top-level "badge" becomes the icon badge when it is a number of any kind
// (integer, floating-point or boolean), through its integer value; anything else leaves the badge
// as it is. A "badge" nested deeper in the payload is not the notification's badge.
void applyBadgeRule(const PayloadValue& userInfo) {
    const PayloadValue* badge = userInfo.objectForKey("badge");
    if (!badge || !badge->isNumber()) return;
    UIApplication::sharedApplication()->setApplicationIconBadgeNumber(static_cast<long>(badge->integerValue()));
}

}  // namespace

bool AppDelegate::didFinishLaunchingWithOptions(UIApplication& application, const UIApplicationLaunchOptions&) {
    AnalyticsClient::configure();
    const auto self = std::dynamic_pointer_cast<AppDelegate>(shared_from_this());
    PushMessagingClient::messaging()->setDelegate(self);
    const auto center = UNUserNotificationCenter::currentNotificationCenter();
    center->setDelegate(self);
    // Whatever the user answers, registration goes ahead: without permission, notifications still
    // arrive and carry their badge; only their banners depend on it.
    center->requestAuthorizationWithOptions(
        UNAuthorizationOptionBadge | UNAuthorizationOptionSound | UNAuthorizationOptionAlert,
        [](bool, const std::shared_ptr<NSError>&) {});
    application.registerForRemoteNotifications();
    return true;
}

void AppDelegate::applicationDidBecomeActive(UIApplication&) {
    UIApplication::sharedApplication()->setApplicationIconBadgeNumber(getCurrentBadgeNumber());
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(UIApplication&, const NSData& deviceToken) {
    PushMessagingClient::messaging()->setAPNSToken(deviceToken);
}

void AppDelegate::didFailToRegisterForRemoteNotificationsWithError(UIApplication&,
                                                                   const std::shared_ptr<NSError>& error) {
    NSLog("Unable to register for remote notifications: %@", error);
}

void AppDelegate::didReceiveRemoteNotification(UIApplication&, const PayloadValue& userInfo,
                                               std::function<void(UIBackgroundFetchResult)> completionHandler) {
    applyBadgeRule(userInfo);
    completionHandler(UIBackgroundFetchResultNoData);
}

void AppDelegate::willPresentNotification(const std::shared_ptr<UNUserNotificationCenter>&,
                                          const std::shared_ptr<UNNotification>& notification,
                                          std::function<void(UNNotificationPresentationOptions)> completionHandler) {
    applyBadgeRule(notification->request()->content()->userInfo());
    completionHandler(UNNotificationPresentationOptionBadge | UNNotificationPresentationOptionSound |
                      UNNotificationPresentationOptionBanner);
}

void AppDelegate::didReceiveNotificationResponse(const std::shared_ptr<UNUserNotificationCenter>&,
                                                 const std::shared_ptr<UNNotificationResponse>& response,
                                                 std::function<void()> completionHandler) {
    applyBadgeRule(response->notification()->request()->content()->userInfo());
    completionHandler();
}

void AppDelegate::didReceiveRegistrationToken(const std::shared_ptr<PushMessagingClient>&, const std::string&) {}
