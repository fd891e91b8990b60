#include "platform/services/UNUserNotificationCenter.h"

#include <string>
#include <utility>

#include "platform/foundation/NSError.h"
#include "platform/services/CompletionHandler.h"
#include "platform/services/NSUserDefaults.h"
#include "platform/services/UNNotificationResponse.h"

namespace {

constexpr const char* kAuthorizationKey = "UNUserNotificationCenter.authorizationGranted";

}  // namespace

std::shared_ptr<UNUserNotificationCenter> UNUserNotificationCenter::currentNotificationCenter() {
    static const auto center = std::make_shared<UNUserNotificationCenter>();
    return center;
}

void UNUserNotificationCenter::requestAuthorizationWithOptions(UNAuthorizationOptions options,
                                                               AuthorizationCompletion completionHandler) {
    const std::shared_ptr<NSUserDefaults> settings = NSUserDefaults::standardUserDefaults();
    if (settings->objectForKey(kAuthorizationKey)) {
        if (completionHandler) completionHandler(settings->boolForKey(kAuthorizationKey), nullptr);
        return;
    }
    if (!promptHook_) {
        if (completionHandler) {
            completionHandler(false, NSError::errorWithDomain(UNErrorDomain, 1,
                                                              "Notifications are not allowed: there is no "
                                                              "way to ask the user"));
        }
        return;
    }
    waitingForAnswer_.push_back(std::move(completionHandler));
    if (prompting_) return;
    prompting_ = true;
    std::weak_ptr<UNUserNotificationCenter> weakSelf = weak_from_this();
    promptHook_(options, makeCompletionHandler<bool>("the notification permission prompt", [weakSelf](bool granted) {
                    if (auto self = weakSelf.lock()) self->finishAuthorization(granted);
                }));
}

void UNUserNotificationCenter::setPromptHook(PromptHook hook) {
    promptHook_ = std::move(hook);
    prompting_ = false;
    waitingForAnswer_.clear();
}

void UNUserNotificationCenter::finishAuthorization(bool granted) {
    prompting_ = false;
    NSUserDefaults::standardUserDefaults()->setBool(granted, kAuthorizationKey);
    std::vector<AuthorizationCompletion> waiting = std::exchange(waitingForAnswer_, {});
    for (const AuthorizationCompletion& completion : waiting) {
        if (completion) completion(granted, nullptr);
    }
}

void UNUserNotificationCenter::deliverRemoteNotification(PayloadValue userInfo) {
    const bool active = activeStateHook_ && activeStateHook_();
    if (!active) {
        if (remoteNotificationHook_) remoteNotificationHook_(userInfo);
        return;
    }
    const std::shared_ptr<UNUserNotificationCenterDelegate> currentDelegate = delegate();
    if (!currentDelegate) return;

    auto content = std::make_shared<UNNotificationContent>(std::move(userInfo));
    auto request = std::make_shared<UNNotificationRequest>("remote-" + std::to_string(++deliveredCount_),
                                                           std::move(content));
    auto notification = std::make_shared<UNNotification>(std::move(request));
    std::weak_ptr<UNUserNotificationCenter> weakSelf = weak_from_this();
    currentDelegate->willPresentNotification(
        shared_from_this(), notification,
        makeCompletionHandler<UNNotificationPresentationOptions>(
            "willPresentNotification", [weakSelf, notification](UNNotificationPresentationOptions options) {
                if (auto self = weakSelf.lock()) self->present(notification, options);
            }));
}

void UNUserNotificationCenter::present(const std::shared_ptr<UNNotification>& notification,
                                       UNNotificationPresentationOptions options) {
    const UNNotificationPresentationOptions shown =
        UNNotificationPresentationOptionBanner | UNNotificationPresentationOptionAlert;
    if ((options & shown) != 0 && bannerHook_) bannerHook_(notification, options);
}

void UNUserNotificationCenter::bannerTapped(const std::shared_ptr<UNNotification>& notification) {
    const std::shared_ptr<UNUserNotificationCenterDelegate> currentDelegate = delegate();
    if (!currentDelegate) return;
    auto response = std::make_shared<UNNotificationResponse>(notification, UNNotificationDefaultActionIdentifier);
    currentDelegate->didReceiveNotificationResponse(shared_from_this(), response,
                                                    makeCompletionHandler<>("didReceiveNotificationResponse", [] {}));
}
