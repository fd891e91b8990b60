#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSError.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIWindow.h"

// An application delegate that writes down what it is told, in order.
class RecordingAppDelegate : public UIApplicationDelegate {
public:
    std::vector<std::string> calls;
    std::shared_ptr<UIWindow> launchWindow;
    NSData deviceToken;
    std::shared_ptr<NSError> registrationError;
    std::vector<PayloadValue> remoteNotifications;
    std::function<void(UIBackgroundFetchResult)> lastFetchHandler;

    std::shared_ptr<UIWindow> window() const override { return window_; }
    void setWindow(const std::shared_ptr<UIWindow>& window) override { window_ = window; }

    bool didFinishLaunchingWithOptions(UIApplication&, const UIApplicationLaunchOptions&) override {
        calls.push_back("didFinishLaunching");
        launchWindow = window_;
        return true;
    }
    void applicationDidBecomeActive(UIApplication&) override { calls.push_back("didBecomeActive"); }
    void applicationWillResignActive(UIApplication&) override { calls.push_back("willResignActive"); }
    void applicationDidEnterBackground(UIApplication&) override { calls.push_back("didEnterBackground"); }
    void applicationWillEnterForeground(UIApplication&) override { calls.push_back("willEnterForeground"); }
    void applicationWillTerminate(UIApplication&) override { calls.push_back("willTerminate"); }
    void didRegisterForRemoteNotificationsWithDeviceToken(UIApplication&, const NSData& token) override {
        calls.push_back("didRegister");
        deviceToken = token;
    }
    void didFailToRegisterForRemoteNotificationsWithError(UIApplication&,
                                                          const std::shared_ptr<NSError>& error) override {
        calls.push_back("didFailToRegister");
        registrationError = error;
    }
    void didReceiveRemoteNotification(UIApplication&, const PayloadValue& userInfo,
                                      std::function<void(UIBackgroundFetchResult)> completionHandler) override {
        calls.push_back("didReceiveRemoteNotification");
        remoteNotifications.push_back(userInfo);
        lastFetchHandler = completionHandler;
        completionHandler(UIBackgroundFetchResultNoData);
    }

private:
    std::shared_ptr<UIWindow> window_;
};
