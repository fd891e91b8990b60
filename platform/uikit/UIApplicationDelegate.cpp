#include "platform/uikit/UIApplicationDelegate.h"

UIApplicationDelegate::~UIApplicationDelegate() = default;

void UIApplicationDelegate::setWindow(const std::shared_ptr<UIWindow>&) {}

bool UIApplicationDelegate::didFinishLaunchingWithOptions(UIApplication&, const UIApplicationLaunchOptions&) {
    return true;
}

void UIApplicationDelegate::applicationDidBecomeActive(UIApplication&) {}

void UIApplicationDelegate::applicationWillResignActive(UIApplication&) {}

void UIApplicationDelegate::applicationDidEnterBackground(UIApplication&) {}

void UIApplicationDelegate::applicationWillEnterForeground(UIApplication&) {}

void UIApplicationDelegate::applicationWillTerminate(UIApplication&) {}

void UIApplicationDelegate::didRegisterForRemoteNotificationsWithDeviceToken(UIApplication&, const NSData&) {}

void UIApplicationDelegate::didFailToRegisterForRemoteNotificationsWithError(UIApplication&,
                                                                             const std::shared_ptr<NSError>&) {}

void UIApplicationDelegate::didReceiveRemoteNotification(
    UIApplication&, const PayloadValue&, std::function<void(UIBackgroundFetchResult)> completionHandler) {
    if (completionHandler) completionHandler(UIBackgroundFetchResultNoData);
}
