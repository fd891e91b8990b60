#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/foundation/NSData.h"
#include "platform/foundation/PayloadValue.h"

class NSError;
class UIApplication;
class UIWindow;

// What the application's delegate reports back for a background fetch.
enum UIBackgroundFetchResult {
    UIBackgroundFetchResultNewData = 0,
    UIBackgroundFetchResultNoData = 1,
    UIBackgroundFetchResultFailed = 2,
};

// The launch options the application hands to didFinishLaunchingWithOptions; this platform has none
// to offer, so the map is always empty, but its shape keeps the delegate's signature.
using UIApplicationLaunchOptions = std::map<std::string, std::string>;

// The application's delegate. Every method is optional: the base versions do nothing, and
// didFinishLaunchingWithOptions answers true.
class UIApplicationDelegate {
public:
    virtual ~UIApplicationDelegate();

    // The window that the main interface supplies; the application sets it before launching.
    virtual std::shared_ptr<UIWindow> window() const { return nullptr; }
    virtual void setWindow(const std::shared_ptr<UIWindow>& window);

    virtual bool didFinishLaunchingWithOptions(UIApplication& application,
                                               const UIApplicationLaunchOptions& launchOptions);
    virtual void applicationDidBecomeActive(UIApplication& application);
    virtual void applicationWillResignActive(UIApplication& application);
    virtual void applicationDidEnterBackground(UIApplication& application);
    virtual void applicationWillEnterForeground(UIApplication& application);
    virtual void applicationWillTerminate(UIApplication& application);

    virtual void didRegisterForRemoteNotificationsWithDeviceToken(UIApplication& application,
                                                                  const NSData& deviceToken);
    virtual void didFailToRegisterForRemoteNotificationsWithError(UIApplication& application,
                                                                  const std::shared_ptr<NSError>& error);
    // The handler must be called once; the application makes sure a second call does nothing.
    virtual void didReceiveRemoteNotification(UIApplication& application, const PayloadValue& userInfo,
                                              std::function<void(UIBackgroundFetchResult)> completionHandler);
};
