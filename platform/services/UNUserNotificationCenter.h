#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/foundation/PayloadValue.h"
#include "platform/services/UNNotification.h"
#include "platform/services/UNNotificationOptions.h"
#include "platform/services/UNUserNotificationCenterDelegate.h"

class NSError;

// The error domain of the notification centre's own failures.
inline constexpr const char* UNErrorDomain = "UNErrorDomain";

// The application's notifications: the user's permission, and the routing of a pushed payload to
// the delegate, the in-app banner or the application.
//
// The centre knows nothing of windows or of the application object. The host installs four hooks:
// how to ask the user for permission, whether the application is active, how to show a banner,
// and where a notification goes while the application is not active (the application object hands
// it to its delegate's remote-notification handler). Everything runs on the main thread.
//
// A centre is always owned by a std::shared_ptr, because it hands itself to its delegate.
class UNUserNotificationCenter : public std::enable_shared_from_this<UNUserNotificationCenter> {
public:
    using AuthorizationCompletion = std::function<void(bool granted, std::shared_ptr<NSError> error)>;
    // Shows the question for these options and calls the answer once the user has chosen.
    using PromptHook = std::function<void(UNAuthorizationOptions options, std::function<void(bool granted)> answer)>;
    using ActiveStateHook = std::function<bool()>;
    using BannerHook = std::function<void(const std::shared_ptr<UNNotification>& notification,
                                          UNNotificationPresentationOptions options)>;
    using RemoteNotificationHook = std::function<void(const PayloadValue& userInfo)>;

    // The application's centre.
    static std::shared_ptr<UNUserNotificationCenter> currentNotificationCenter();

    // The delegate is held weakly, as on the platform.
    void setDelegate(std::weak_ptr<UNUserNotificationCenterDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<UNUserNotificationCenterDelegate> delegate() const { return delegate_.lock(); }

    // Asks the user once through the prompt hook and keeps the answer in the settings
    // (NSUserDefaults::standardUserDefaults()); later requests are answered from there without
    // asking again, and requests made while the question is still open share its answer. Without a
    // prompt hook nobody can be asked: the completion gets false and an error, and nothing is
    // remembered.
    void requestAuthorizationWithOptions(UNAuthorizationOptions options, AuthorizationCompletion completionHandler);

    // The payload's whole dictionary becomes the notification's user information. While the
    // application is active the delegate decides how to present it; otherwise it goes to the
    // remote-notification hook.
    void deliverRemoteNotification(PayloadValue userInfo);

    // The host reports a tap on a banner that it showed for `notification`; the delegate receives
    // it as a response with the default action.
    void bannerTapped(const std::shared_ptr<UNNotification>& notification);

    // Setting the prompt hook (a host that ends clears it) forgets a question still open, so the
    // next request asks again instead of waiting for an answer that can no longer come.
    void setPromptHook(PromptHook hook);
    // Without this hook the application counts as not active.
    void setActiveStateHook(ActiveStateHook hook) { activeStateHook_ = std::move(hook); }
    void setBannerHook(BannerHook hook) { bannerHook_ = std::move(hook); }
    void setRemoteNotificationHook(RemoteNotificationHook hook) { remoteNotificationHook_ = std::move(hook); }

private:
    void finishAuthorization(bool granted);
    void present(const std::shared_ptr<UNNotification>& notification, UNNotificationPresentationOptions options);

    std::weak_ptr<UNUserNotificationCenterDelegate> delegate_;
    PromptHook promptHook_;
    ActiveStateHook activeStateHook_;
    BannerHook bannerHook_;
    RemoteNotificationHook remoteNotificationHook_;
    bool prompting_ = false;
    std::vector<AuthorizationCompletion> waitingForAnswer_;
    uint64_t deliveredCount_ = 0;
};
