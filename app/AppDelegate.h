#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/PayloadValue.h"
#include "platform/services/PushMessagingDelegate.h"
#include "platform/services/UNUserNotificationCenterDelegate.h"
#include "platform/uikit/UIApplicationDelegate.h"
#include "platform/uikit/UIResponder.h"

// The application's delegate. At launch it starts the analytics client, takes the push-messaging
// client's and the notification centre's delegation, asks for permission to notify and registers
// for remote notifications. From then on it mirrors the "badge" number of every notification onto
// the icon badge, and resets the badge whenever the application becomes active. It builds no
// window: the main storyboard supplies it.
class AppDelegate : public UIResponder,
                    public UIApplicationDelegate,
                    public UNUserNotificationCenterDelegate,
                    public PushMessagingDelegate {
public:
    std::shared_ptr<UIWindow> window() const override { return window_; }
    void setWindow(const std::shared_ptr<UIWindow>& window) override { window_ = window; }

    // The badge to show when the application becomes active.
    long getCurrentBadgeNumber() const { return 0; }

    bool didFinishLaunchingWithOptions(UIApplication& application,
                                       const UIApplicationLaunchOptions& launchOptions) override;
    void applicationDidBecomeActive(UIApplication& application) override;

    void didRegisterForRemoteNotificationsWithDeviceToken(UIApplication& application,
                                                          const NSData& deviceToken) override;
    void didFailToRegisterForRemoteNotificationsWithError(UIApplication& application,
                                                          const std::shared_ptr<NSError>& error) override;
    void didReceiveRemoteNotification(UIApplication& application, const PayloadValue& userInfo,
                                      std::function<void(UIBackgroundFetchResult)> completionHandler) override;

    void willPresentNotification(const std::shared_ptr<UNUserNotificationCenter>& center,
                                 const std::shared_ptr<UNNotification>& notification,
                                 std::function<void(UNNotificationPresentationOptions)> completionHandler) override;
    void didReceiveNotificationResponse(const std::shared_ptr<UNUserNotificationCenter>& center,
                                        const std::shared_ptr<UNNotificationResponse>& response,
                                        std::function<void()> completionHandler) override;

    void didReceiveRegistrationToken(const std::shared_ptr<PushMessagingClient>& messaging,
                                     const std::string& registrationToken) override;

private:
    std::shared_ptr<UIWindow> window_;
};
